#pragma once
// The list views of the settings panels: one table row per member, read by
// the one generic list view (shell/ui/list_form.h). Each member shows one
// file of ConfigDir as a list, saves the whole file after every change and
// offers the file in the text editor.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "shell/embedded_views.h"

namespace corvanta {

enum class ListFormat {
  Lines,          // one entry per line (one or two columns)
  TrustedLines,   // "relay.dat" lines after the settings field TrustedIPs
  TarpitRecords,  // "tarpit.dat": 64-byte records, only removed
};

// What the first value of a new or edited entry must be.
enum class ListValueCheck { Text, Address };

struct ListMember {
  std::string_view window_class;  // TRedirectForm
  std::string_view caption;       // the window caption, the input dialog's title
  std::string_view panel;         // the settings panel the view is placed into
  std::string_view box;           // the view's group box there; "" when the view fills the panel
  std::string_view file;          // in ConfigDir; also the editor's example name
  std::string_view list;          // the list control's object name
  std::array<std::string_view, 2> columns;  // second empty: one column
  char separator;                           // between the two values; 0 for one column
  bool move_buttons;
  ListFormat format;
  ListValueCheck check;
  std::size_t capacity;  // the longest value kept
  EmbeddedView slot;
};

std::span<const ListMember> ListMembers();
// The object name of the member's view: its box, or its window class when
// it has none.
std::string_view ListViewName(const ListMember& member);
// Nothing for a window class the table lacks.
const ListMember* FindListMember(std::string_view window_class);

}  // namespace corvanta
