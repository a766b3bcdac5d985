#pragma once
// What a settings page shows, by control object name: check boxes and radio
// buttons as booleans, edits as text (Windows-1252). The pages' models fill
// and read these; the widgets move them in and out by name.

#include <map>
#include <string>
#include <string_view>

namespace corvanta {

struct PageValues {
  std::map<std::string, bool, std::less<>> checks;
  std::map<std::string, std::string, std::less<>> texts;

  bool Check(std::string_view control) const {
    const auto it = checks.find(control);
    return it != checks.end() && it->second;
  }
  std::string Text(std::string_view control) const {
    const auto it = texts.find(control);
    return it == texts.end() ? std::string() : it->second;
  }
  friend bool operator==(const PageValues&, const PageValues&) = default;
};

// Whether each named control is enabled.
using Enabling = std::map<std::string, bool, std::less<>>;

}  // namespace corvanta
