#pragma once
// TLocalizationStrings: the table of translatable message texts. Each entry
// pairs an identifier with a text variable of the program; a language file
// replaces texts by identifier, and the account-defaults dialog looks its
// labels up by identifier. One table exists per program; it is created with
// the program's message texts and passed to whoever needs it.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shell/xml/xml_object.h"

namespace corvanta {

class TLocalizationStrings {
 public:
  static constexpr std::size_t kMaxIdLength = 255;
  // Texts up to this length are written as the "VALUE" attribute, longer
  // ones as the element's text (attributes are read back cut to 255).
  static constexpr std::size_t kMaxValueLength = TXMLObject::kMaxAttributeLength;

  struct Entry {
    std::string id;       // lower-cased, at most kMaxIdLength characters
    std::string* target;  // the variable holding the text; not owned
  };

  // Appends an entry. The identifier is stored lower-cased and cut to
  // kMaxIdLength. A second entry with the same identifier is accepted but
  // never reached: lookups and assignments take the first. `target` must
  // outlive the table's use.
  void RegisterString(std::string_view id, std::string* target);

  // The current text of the first entry whose identifier equals `id` in any
  // letter case; empty when there is none.
  std::string LookupString(std::string_view id) const;
  // Sets the text of the first entry whose identifier equals `id` in any
  // letter case; an unknown identifier changes nothing and gives false.
  bool AssignString(std::string_view id, std::string_view text);

  // Adds one "ITEM" child per entry, in table order, with "ID" (the
  // lower-cased identifier) and the text: as the attribute "VALUE" when it is
  // at most kMaxValueLength characters long (none when empty), otherwise as
  // the element's text, with "&", "<" and ">" escaped and other bytes kept.
  void WriteStrings(TXMLObject& element) const;
  // For every child of `element`, whatever its name: assigns the child's
  // text (unescaped, bytes kept) to the identifier in its "ID" when the text
  // is not empty, otherwise its "VALUE" (empty when absent).
  void ReadStrings(const TXMLObject& element);
  // The text one such child carries: its element text (unescaped, bytes
  // kept) when not empty, otherwise its "VALUE".
  static std::string ItemText(const TXMLObject& item);

  std::size_t Count() const { return entries_.size(); }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  const Entry* Find(std::string_view id) const;

  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> first_;  // identifier -> first entry
};

}  // namespace corvanta
