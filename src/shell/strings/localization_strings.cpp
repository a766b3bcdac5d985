#include "shell/strings/localization_strings.h"

#include "platform/ansi_text.h"
#include "shell/xml/xml_escape.h"

namespace corvanta {

namespace {

// Long texts go into element content, where only these three characters
// would break the document. Everything else, line breaks and ANSI bytes
// included, is written as it is, so a text reads back byte for byte.
std::string EscapeContent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

void TLocalizationStrings::RegisterString(std::string_view id, std::string* target) {
  std::string key = LowerAnsi(id.substr(0, kMaxIdLength));
  first_.emplace(key, entries_.size());  // keeps the first entry of an identifier
  entries_.push_back({std::move(key), target});
}

const TLocalizationStrings::Entry* TLocalizationStrings::Find(std::string_view id) const {
  const auto found = first_.find(LowerAnsi(id));
  return found == first_.end() ? nullptr : &entries_[found->second];
}

std::string TLocalizationStrings::LookupString(std::string_view id) const {
  const Entry* entry = Find(id);
  return entry ? *entry->target : std::string();
}

bool TLocalizationStrings::AssignString(std::string_view id, std::string_view text) {
  const Entry* entry = Find(id);
  if (entry) entry->target->assign(text);
  return entry != nullptr;
}

void TLocalizationStrings::WriteStrings(TXMLObject& element) const {
  for (const Entry& entry : entries_) {
    TXMLObject& item = element.AddChild("ITEM");
    item.AddAnsiAttribute("ID", entry.id);
    const std::string& text = *entry.target;
    if (text.size() <= kMaxValueLength) {
      item.AddAnsiAttribute("VALUE", text);
    } else {
      item.SetText(EscapeContent(text), false);
    }
  }
}

void TLocalizationStrings::ReadStrings(const TXMLObject& element) {
  for (const auto& child : element.children())
    AssignString(child->GetAttribute("ID"), ItemText(*child));
}

std::string TLocalizationStrings::ItemText(const TXMLObject& item) {
  if (!item.text().empty()) return UnescapeText(item.text(), true);
  return item.GetAttribute("VALUE");
}

}  // namespace corvanta
