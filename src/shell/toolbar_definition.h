#pragma once
// The tool bar definition (registry value "Toolbar"): one line per button,
// four fields separated by ";": caption, image, type, value.
//
// The image is an index into the tool bar's image list, or an index followed
// by "|MENUIMAGES" for an index into the navigation's small image list; an
// empty image means no picture. The type is "PANEL", "URL", "LIST",
// "FUNCTION" or "DIVIDER" (upper-cased on reading); fields are trimmed.
// Written lines end with CR LF. An empty definition means the built-in one
// (kDefaultToolbarText).

#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

struct ToolbarButtonDef {
  std::string caption;
  int image = -1;           // -1: no picture
  bool menu_image = false;  // the index is into the navigation's small images
  std::string type;         // upper-cased
  std::string value;

  bool IsDivider() const { return type == "DIVIDER"; }
  friend bool operator==(const ToolbarButtonDef&, const ToolbarButtonDef&) = default;
};

// Lines may end in CR LF, LF or CR; blank lines are skipped, missing fields
// are empty.
std::vector<ToolbarButtonDef> ParseToolbarDefinition(std::string_view text);
// One line per button: caption ";" image ["|MENUIMAGES"] ";" type ";" value CR LF.
// A ";" in a caption is written as ",", a line break as a space.
std::string FormatToolbarDefinition(const std::vector<ToolbarButtonDef>& buttons);
// The definition in force: the stored text, or `built_in` (the built-in
// definition, as a language file may have translated it) when empty.
std::vector<ToolbarButtonDef> ToolbarDefinitionOrDefault(std::string_view stored,
                                                         std::string_view built_in);

// A function of a "FUNCTION" node or button: a name, optionally followed by
// an argument in parentheses; the name is compared upper-cased and only the
// part of the argument before a "," counts.
struct ConsoleFunction {
  enum class Kind { None, NewDomain, NewAccount };
  Kind kind = Kind::None;
  int account_kind = 0;  // NEWACCOUNT: 0 user ... 7 catalog
};
ConsoleFunction ParseConsoleFunction(std::string_view value);

}  // namespace corvanta
