#pragma once
// The list-file tags: every button, menu item and page that opens a list
// file carries a small number, and one dispatcher (ListFileViewClick) maps
// it to the file, the example shown beside it and the editor that opens it.
// This is the table and the name resolution; the widgets are in ui/.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "store/server_layout.h"

namespace corvanta {

// Where a row's file name is joined.
enum class ListFileFolder {
  Config,   // ConfigDir + file
  Program,  // ProgramDir + file
  Field,    // the text of the edit named by file (resolved in ConfigDir by the editor)
  Editor,   // worked out by the account or domain editor that sent the tag
};

// What opens the file.
enum class ListFileOpener {
  TextEditor,
  ReadOnlyEditor,
  AccountDefaults,       // both pages
  AccountDefaultsUsers,  // the "Users" page only
  BlackWhiteList,
  HeaderFooter,
  DomainRights,
};

struct ListFileTag {
  int tag;
  std::string_view sender;  // the object name of the control carrying it; "" for none
  ListFileFolder folder;
  std::string_view file;     // name, ProgramDir-relative path or edit name
  std::string_view example;  // "" for none
  ListFileOpener opener;
  int bypass_tag = 0;  // the black and white list's "B" button
};

// Every tag the dispatcher handles, in tag order.
std::span<const ListFileTag> ListFileTags();
// Nothing for a tag the table lacks (6, 45, 46, 49, 50, 61 and any other).
const ListFileTag* FindListFileTag(int tag);
// The first row whose sender is `name` ("BypassButton" sends three tags;
// its owner passes the tag it was given).
const ListFileTag* FindListFileSender(std::string_view name);

// What the sender's window knows: the text of an edit by name, and for the
// Editor rows the file the account or domain editor works out (it may fill
// in its own edit first). Either may be empty when no such editor is open.
struct ListFileFields {
  std::function<std::string(std::string_view edit)> text;
  std::function<std::string(int tag)> editor_file;
};

struct ListFileTarget {
  std::string path;  // Windows form; relative names are left for ResolveConfigFile
  std::string example;
  ListFileOpener opener = ListFileOpener::TextEditor;
};

// The file of `row`; nothing when its name comes out empty (an empty edit,
// no editor to ask).
std::optional<ListFileTarget> ResolveListFile(const ListFileTag& row, const ServerPaths& paths,
                                              const ListFileFields& fields);

}  // namespace corvanta
