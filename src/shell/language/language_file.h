#pragma once
// The language file: the translatable texts of the console's windows, its
// message texts and its navigation titles in one XML document of
// Windows-1252 text, written without an XML declaration:
//
//   <APPLICATION>
//   <FORMS>
//   <FORM ID='TConnectForm' CAPTION='Remote Server Administration'>
//   <ITEM ID='SSLBox' CLASS='tcheckbox' CAPTION='Use SSL connection' HINT='...'/>
//   <ITEM ID='ModeBox' CLASS='tcombobox' ITEMSTEXT='Local&#13;&#10;Remote&#13;&#10;'/>
//   </FORM>
//   </FORMS>
//   <STRINGS><ITEM ID='cdelete' VALUE='Are you sure to remove this item?'/>...</STRINGS>
//   <MENUITEMS><ITEM ID='GeneralNode' TITLE='General'/>...</MENUITEMS>
//   </APPLICATION>
//
// A FORM names a window, an ITEM of it one of the window's controls by
// object name; CLASS says how the text applies (the kind keys below).
// Captions go in "CAPTION", entry lists and column captions in "ITEMSTEXT"
// (each entry followed by CR LF). Attribute values hold at most 255
// characters; an empty value is not written. A message text longer than 255
// characters is the ITEM's element text instead of "VALUE".

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/strings/localization_strings.h"

namespace corvanta {

// Kind keys ("CLASS"). The caption kinds carry "CAPTION", the list kinds
// "ITEMSTEXT".
namespace language_kind {
inline constexpr std::string_view kLabel = "tlabel";
inline constexpr std::string_view kRadioButton = "tradiobutton";
inline constexpr std::string_view kMenuItem = "tmenuitem";
inline constexpr std::string_view kButton = "tbutton";
inline constexpr std::string_view kCheckBox = "tcheckbox";
inline constexpr std::string_view kDynPanel = "tdynpanel";
inline constexpr std::string_view kTabSheet = "ttabsheet";
inline constexpr std::string_view kGroupBox = "tgroupbox";
inline constexpr std::string_view kHeaderList = "tadvancedheaderlist";
inline constexpr std::string_view kListView = "tcustomlistview";
inline constexpr std::string_view kComboBox = "tcombobox";
// A list box whose entries the form fixes (choices, check lists); lists of
// the user's own entries are never written.
inline constexpr std::string_view kListBox = "tlistbox";
}  // namespace language_kind

bool IsCaptionKind(std::string_view kind);
bool IsListKind(std::string_view kind);

// A language file larger than this is not read: the document tree of a
// file costs several times its size, and real files stay far below it.
inline constexpr std::size_t kMaxLanguageFileSize = 2u << 20;
// Attribute values are cut to this many characters when written.
inline constexpr std::size_t kMaxLanguageValue = 255;
// Node titles hold at most this many characters.
inline constexpr std::size_t kMaxNodeTitle = 127;
// List views export the captions of at most this many columns.
inline constexpr std::size_t kMaxListColumns = 16;

struct LanguageItem {
  std::string id;    // the control's object name
  std::string kind;  // a kind key
  std::string text;  // "CAPTION" or "ITEMSTEXT", by kind
  std::string hint;
  friend bool operator==(const LanguageItem&, const LanguageItem&) = default;
};

struct LanguageForm {
  std::string id;  // the window's form identifier
  std::string caption;
  std::vector<LanguageItem> items;
  friend bool operator==(const LanguageForm&, const LanguageForm&) = default;
};

struct LanguageString {
  std::string id;
  std::string text;
  friend bool operator==(const LanguageString&, const LanguageString&) = default;
};

struct LanguageTitle {
  std::string id;     // the navigation node's ID
  std::string title;  // at most kMaxNodeTitle characters
  friend bool operator==(const LanguageTitle&, const LanguageTitle&) = default;
};

struct LanguageFile {
  std::vector<LanguageForm> forms;
  std::vector<LanguageString> strings;
  std::vector<LanguageTitle> titles;
  // Elements passed over while reading: a FORM, ITEM or title without "ID",
  // an ITEM of an unknown "CLASS".
  std::size_t malformed = 0;
};

// Reads a language file's text. Nothing when it is empty, larger than
// kMaxLanguageFileSize or holds no element. Forms and strings come from
// "FORMS" and "STRINGS" of the top-level "APPLICATION"; titles from
// "MENUITEMS" of the first top-level element. A document cut short keeps
// what was read before the cut.
std::optional<LanguageFile> ParseLanguageFile(std::string_view text);
// Reads the file at `path` (Windows form); nothing when it is missing,
// unreadable, or ParseLanguageFile gives nothing.
std::optional<LanguageFile> ReadLanguageFile(std::string_view path);

// The document of `forms`, every message of `strings` (table order) and
// `titles`, with a CR LF after every element. Values are cut to
// kMaxLanguageValue characters (titles to kMaxNodeTitle).
std::string FormatLanguageFile(const std::vector<LanguageForm>& forms,
                               const TLocalizationStrings& strings,
                               const std::vector<LanguageTitle>& titles);

// Splits an "ITEMSTEXT" into entries. Columns: pieces between LFs, trimmed
// of blanks and control characters, empty ones dropped. Entries: lines ending
// at CR, LF or CR LF. A text of kMaxLanguageValue characters or more whose
// last line has no line break was cut on writing; that last line is dropped,
// so an import leaves the entries it cannot carry as they are.
std::vector<std::string> SplitColumnCaptions(std::string_view text);
std::vector<std::string> SplitEntries(std::string_view text);
// Joins entries, each followed by CR LF.
std::string JoinEntries(const std::vector<std::string>& entries);

}  // namespace corvanta
