/*
 * Reads and writes language files, the XML that translates forms, strings and navigation titles,
 * and splits multi-line values. ParseLanguageFile walks APPLICATION/FORMS and APPLICATION/STRINGS
 * plus MENUITEMS under the first element, counting skipped entries in one malformed counter;
 * FormatLanguageFile writes the same layout back with values cut to their limits, and the split
 * helpers recognize values that writing cut.
 */
#include "shell/language/language_file.h"

#include <algorithm>
#include <array>

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "shell/xml/xml_object.h"

namespace corvanta {

namespace {

namespace k = language_kind;

// A CLASS found in neither array makes an item malformed on reading.
constexpr std::array kCaptionKinds{k::kLabel,    k::kRadioButton, k::kMenuItem, k::kButton,
                                   k::kCheckBox, k::kDynPanel,    k::kTabSheet, k::kGroupBox};
constexpr std::array kListKinds{k::kHeaderList, k::kListView, k::kComboBox, k::kListBox};

std::string_view Cut(std::string_view text, std::size_t limit) {
  return text.substr(0, std::min(text.size(), limit));
}

// List controls keep their lines in ITEMSTEXT and every other kind in CAPTION, both when reading
// and when writing.
std::string_view TextAttribute(std::string_view kind) {
  return IsListKind(kind) ? "ITEMSTEXT" : "CAPTION";
}

// `malformed` is shared by all forms of the file, so it counts bad items across every form.
LanguageForm ReadForm(const TXMLObject& element, std::size_t& malformed) {
  LanguageForm form;
  form.id = element.GetAttribute("ID");
  form.caption = element.GetAttribute("CAPTION");
  for (const auto& child : element.children()) {
    LanguageItem item;
    item.id = child->GetAttribute("ID");
    item.kind = child->GetAttribute("CLASS");
    if (item.id.empty() || !(IsCaptionKind(item.kind) || IsListKind(item.kind))) {
      ++malformed;
      continue;
    }
    item.text = child->GetAttribute(TextAttribute(item.kind));
    item.hint = child->GetAttribute("HINT");
    form.items.push_back(std::move(item));
  }
  return form;
}

// True when the text fills a whole attribute value and its last line has
// no line break: FormatLanguageFile cut it there.
bool WasCut(std::string_view text) {
  return text.size() >= kMaxLanguageValue && text.back() != '\n' && text.back() != '\r';
}

}  // namespace

bool IsCaptionKind(std::string_view kind) {
  return std::find(kCaptionKinds.begin(), kCaptionKinds.end(), kind) != kCaptionKinds.end();
}

bool IsListKind(std::string_view kind) {
  return std::find(kListKinds.begin(), kListKinds.end(), kind) != kListKinds.end();
}

std::optional<LanguageFile> ParseLanguageFile(std::string_view text) {
  // Empty text and text over the size limit give nothing before any parsing.
  if (text.empty() || text.size() > kMaxLanguageFileSize) return std::nullopt;
  TXMLObject document;
  document.Parse(text);
  // A document that Parse leaves without children gives nothing.
  if (document.ChildCount() == 0) return std::nullopt;

  LanguageFile file;
  // APPLICATION is looked up among the document's top-level children; without it the file still
  // succeeds with titles only.
  if (const TXMLObject* application = document.FindChild("APPLICATION")) {
    if (const TXMLObject* forms = application->FindChild("FORMS")) {
      for (const auto& element : forms->children()) {
        LanguageForm form = ReadForm(*element, file.malformed);
        // A form without ID is counted once and dropped along with its items, whose own faults
        // ReadForm has already counted.
        if (form.id.empty()) {
          ++file.malformed;
        } else {
          file.forms.push_back(std::move(form));
        }
      }
    }
    if (const TXMLObject* strings = application->FindChild("STRINGS")) {
      for (const auto& element : strings->children()) {
        LanguageString entry{element->GetAttribute("ID"), TLocalizationStrings::ItemText(*element)};
        if (entry.id.empty()) {
          ++file.malformed;
        } else {
          file.strings.push_back(std::move(entry));
        }
      }
    }
  }
  // Node titles are read from the first element, whatever it is, so they
  // apply even when the forms and strings cannot.
  if (const TXMLObject* titles = document.Child(0).FindChild("MENUITEMS")) {
    // Titles are cut to kMaxNodeTitle on reading, just as on writing.
    for (const auto& element : titles->children()) {
      LanguageTitle title{element->GetAttribute("ID"),
                          std::string(Cut(element->GetAttribute("TITLE"), kMaxNodeTitle))};
      if (title.id.empty()) {
        ++file.malformed;
      } else {
        file.titles.push_back(std::move(title));
      }
    }
  }
  return file;
}

std::optional<LanguageFile> ReadLanguageFile(std::string_view path) {
  if (path.empty()) return std::nullopt;
  // One byte more than allowed tells a file that is too large.
  const FileContent content = ReadFileBytes(path, kMaxLanguageFileSize + 1);
  if (content.outcome != ReadOutcome::Read) return std::nullopt;
  return ParseLanguageFile(content.data);
}

std::string FormatLanguageFile(const std::vector<LanguageForm>& forms,
                               const TLocalizationStrings& strings,
                               const std::vector<LanguageTitle>& titles) {
  TXMLObject document;
  TXMLObject& application = document.AddChild("APPLICATION");
  TXMLObject& forms_element = application.AddChild("FORMS");
  for (const LanguageForm& form : forms) {
    TXMLObject& form_element = forms_element.AddChild("FORM");
    form_element.AddAnsiAttribute("ID", Cut(form.id, kMaxLanguageValue));
    form_element.AddAnsiAttribute("CAPTION", Cut(form.caption, kMaxLanguageValue));
    for (const LanguageItem& item : form.items) {
      TXMLObject& item_element = form_element.AddChild("ITEM");
      // ID, text and hint are cut to kMaxLanguageValue, while CLASS is written as given.
      item_element.AddAnsiAttribute("ID", Cut(item.id, kMaxLanguageValue));
      item_element.AddAnsiAttribute("CLASS", item.kind);
      item_element.AddAnsiAttribute(TextAttribute(item.kind), Cut(item.text, kMaxLanguageValue));
      item_element.AddAnsiAttribute("HINT", Cut(item.hint, kMaxLanguageValue));
    }
  }
  strings.WriteStrings(application.AddChild("STRINGS"));
  TXMLObject& titles_element = application.AddChild("MENUITEMS");
  for (const LanguageTitle& title : titles) {
    TXMLObject& item = titles_element.AddChild("ITEM");
    item.AddAnsiAttribute("ID", Cut(title.id, kMaxLanguageValue));
    item.AddAnsiAttribute("TITLE", Cut(title.title, kMaxNodeTitle));
  }
  return document.AsText(true);
}

std::vector<std::string> SplitColumnCaptions(std::string_view text) {
  // A value cut on writing ends in a partial line, which is dropped: at the limit, "A\nB\nCol"
  // keeps "A\nB\n", and a cut value without any line break gives no captions.
  if (WasCut(text)) {
    const std::size_t last = text.rfind('\n');
    text = last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
  }
  std::vector<std::string> pieces;
  for (std::string& piece : SplitAll(text, '\n')) {
    piece = Trim(piece);
    if (!piece.empty()) pieces.push_back(std::move(piece));
  }
  return pieces;
}

// CRLF, CR or LF each end an entry, so "a\r\nb\nc" gives "a", "b" and "c"; empty lines in between
// stay as empty entries, and a last entry without a line break is dropped when the value was cut.
std::vector<std::string> SplitEntries(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      if (!WasCut(text)) lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// Every entry, the last included, is followed by CRLF, so SplitEntries gives the same entries back
// when none holds a line break; no entries give "".
std::string JoinEntries(const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& entry : entries) {
    text += entry;
    text += "\r\n";
  }
  return text;
}

}  // namespace corvanta
