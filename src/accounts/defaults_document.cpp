/*
 * Reads the option catalogue from XML and keeps a key=value text file as its raw lines, so edits
 * touch only the lines they must. Split is the one place a line is read as a pair, and Get and Set
 * both match keys through it, so comments and letter case are treated alike when reading and
 * writing. Text rejoins the lines with CR LF.
 */
#include "accounts/defaults_document.h"

#include <algorithm>
#include <charconv>

#include "platform/ansi_text.h"
#include "shell/xml/xml_object.h"
#include "store/text_conventions.h"

namespace corvanta {
namespace {

struct KeyValue {
  std::string key, value;
};

// Comments are removed before the first "=" is sought, and a line without one never matches;
// "Quota = 50" gives key "Quota" and value "50".
std::optional<KeyValue> Split(std::string_view line) {
  const std::string text = StripComments(line);
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos) return std::nullopt;
  return KeyValue{Trim(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

void ReadOptions(const TXMLObject* group, std::vector<DefaultsOption>& options) {
  // A missing DOMAIN or USER group leaves its page empty.
  if (!group) return;
  for (std::size_t i = 0; i < group->ChildCount(); ++i) {
    const TXMLObject& element = group->Child(i);
    DefaultsOption option{element.GetAttribute("name"), element.GetAttribute("type"),
                          element.GetAttribute("label"), element.GetAttribute("labels")};
    if (!Trim(option.name).empty()) options.push_back(std::move(option));
  }
}

}  // namespace

DefaultsCatalogue ParseDefaultsCatalogue(std::string_view xml) {
  TXMLObject root;
  root.Parse(xml);
  DefaultsCatalogue catalogue;
  if (const TXMLObject* objects = root.FindChild("OBJECTS")) {
    ReadOptions(objects->FindChild("DOMAIN"), catalogue.domain);
    ReadOptions(objects->FindChild("USER"), catalogue.user);
  }
  return catalogue;
}

DefaultsDocument::DefaultsDocument(std::string_view text) {
  // A final LF ends the loop without an extra empty line, so "a\r\nb\r\n" gives two lines and Text
  // writes it back unchanged; a last line without LF gains a CR LF.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.emplace_back(line);
    start = end + 1;
  }
}

std::optional<std::string> DefaultsDocument::Get(std::string_view name) const {
  for (const std::string& line : lines_)
    if (const auto pair = Split(line); pair && EqualsNoCase(pair->key, name)) return pair->value;
  return std::nullopt;
}

void DefaultsDocument::Set(std::string_view name, std::string_view value) {
  const auto has_key = [name](const std::string& line) {
    const auto pair = Split(line);
    return pair && EqualsNoCase(pair->key, name);
  };
  if (value.empty()) {
    // Clearing removes every line with the key, whereas setting rewrites only the first; later
    // duplicates stay, and Get never reads them.
    lines_.erase(std::remove_if(lines_.begin(), lines_.end(), has_key), lines_.end());
    return;
  }
  // The replaced line is written as name=value, so its former spacing and any comment on it are
  // lost.
  const std::string line = std::string(name) + "=" + std::string(value);
  const auto first = std::find_if(lines_.begin(), lines_.end(), has_key);
  if (first == lines_.end()) {
    lines_.push_back(line);
  } else {
    *first = line;
  }
}

std::string DefaultsDocument::Text() const {
  std::string text;
  for (const std::string& line : lines_) text += line + "\r\n";
  return text;
}

std::optional<std::size_t> ChoiceIndex(std::string_view value, std::size_t count) {
  std::size_t index = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), index);
  // The whole string must be digits: "2" with count 3 gives 2, while " 2", "2x" and "-1" give
  // nothing.
  if (error == std::errc() && end == value.data() + value.size() && index < count) return index;
  return std::nullopt;
}

}  // namespace corvanta
