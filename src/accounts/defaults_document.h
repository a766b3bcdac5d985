#pragma once
// What the account defaults dialog edits: the lines of a "default.ini"
// (store/account_defaults.h) and the option catalogue that says which
// options it offers ("accountdefaults.xml" in the program's "xml" folder).
//
// The document keeps the file's lines as they are; setting an option
// changes only the first line with its key (or adds one at the end), and
// clearing it removes the lines with its key. Lines the dialog does not
// show (other keys, comments, values outside a pick list) stay byte for
// byte, and so does every option that was not changed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

inline constexpr std::string_view kAccountDefaultsCatalogue = "accountdefaults.xml";

// One option of the catalogue: the key without "=", its type ("text",
// "number", "select", "boolean") and the string-table identifiers of its
// caption and, for "select" and "boolean", of its choices (one per line).
struct DefaultsOption {
  std::string name, type, label, labels;
  bool HasChoices() const { return type == "select" || type == "boolean"; }
};

struct DefaultsCatalogue {
  std::vector<DefaultsOption> domain;  // the "Domains" page
  std::vector<DefaultsOption> user;    // the "Users" page
};

// The catalogue from the XML text; options without a name are left out.
DefaultsCatalogue ParseDefaultsCatalogue(std::string_view xml);

class DefaultsDocument {
 public:
  explicit DefaultsDocument(std::string_view text = {});

  // The value of the first line whose key is `name` (letter case aside,
  // comments removed, blanks around the first "=" dropped); nothing when
  // no line has it.
  std::optional<std::string> Get(std::string_view name) const;
  // Sets the option: an empty value removes its lines.
  void Set(std::string_view name, std::string_view value);
  // The lines, each ended by CR LF; empty when no line is left.
  std::string Text() const;

 private:
  std::vector<std::string> lines_;
};

// The choice a stored value stands for: its index when it is a decimal
// number below `count`; nothing otherwise (it is shown as it is).
std::optional<std::size_t> ChoiceIndex(std::string_view value, std::size_t count);

}  // namespace corvanta
