/*
 * Reads interface files into items and maps the settings' interface field to a mode, a file name
 * and a path. ParseInterfaceFile turns each child of the first element into one InterfaceItem, and
 * the other functions decide which file is read.
 */
#include "shell/interface_file.h"

#include <charconv>

#include "platform/win_path.h"
#include "shell/text_case.h"

namespace corvanta {

namespace {

// The whole trimmed text must be an int: " 12 " gives 12, while "12px", "" or a value beyond int's
// range give nothing.
std::optional<int> ParseInteger(std::string_view attribute) {
  const std::string text = TrimAscii(attribute);
  if (text.empty()) return std::nullopt;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

InterfaceItemType TypeOf(std::string_view text) {
  const std::string type = UpperAscii(TrimAscii(text));
  if (type == "NODE") return InterfaceItemType::Node;
  if (type == "CONTROL") return InterfaceItemType::Control;
  if (type == "MENUITEM") return InterfaceItemType::MenuItem;
  if (type == "SHEET") return InterfaceItemType::Sheet;
  return InterfaceItemType::Unknown;
}

}  // namespace

std::vector<InterfaceItem> ParseInterfaceFile(const TXMLObject& document) {
  std::vector<InterfaceItem> items;
  if (document.ChildCount() == 0) return items;
  // Only the first element's children are read, and their element names are never checked.
  for (const auto& element : document.Child(0).children()) {
    InterfaceItem item;
    item.type = TypeOf(element->GetAttribute("TYPE"));
    item.id = element->GetAttribute("ID");
    // The split is at the first dot: "Options.Save.Ok" gives dialog "Options" and component
    // "Save.Ok".
    const std::size_t dot = item.id.find('.');
    if (dot == std::string::npos) {
      item.component = item.id;
    } else {
      item.dialog = item.id.substr(0, dot);
      item.component = item.id.substr(dot + 1);
    }
    // The attribute is upper-cased before comparing, so "true" or "True" also hide the item.
    item.visible = UpperAscii(element->GetAttribute("INVISIBLE")) != "TRUE";
    // Other item types leave all four positions empty.
    if (item.type == InterfaceItemType::Control) {
      item.left = ParseInteger(element->GetAttribute("LEFT"));
      item.top = ParseInteger(element->GetAttribute("TOP"));
      item.width = ParseInteger(element->GetAttribute("WIDTH"));
      item.height = ParseInteger(element->GetAttribute("HEIGHT"));
    }
    items.push_back(std::move(item));
  }
  return items;
}

InterfaceMode InterfaceModeOf(std::string_view interface_field) {
  const std::string name = LowerAscii(TrimAscii(interface_field));
  if (name == kBasicInterface) return InterfaceMode::Basic;
  if (name == kCustomInterface) return InterfaceMode::Custom;
  return InterfaceMode::Advanced;
}

std::string_view InterfaceFileOf(InterfaceMode mode) {
  switch (mode) {
    case InterfaceMode::Basic:
      return kBasicInterface;
    case InterfaceMode::Custom:
      return kCustomInterface;
    case InterfaceMode::Advanced:
      break;
  }
  return kAdvancedInterface;
}

// Unlike InterfaceModeOf, the trimmed name keeps its letter case and may name any file.
std::string InterfaceFileName(std::string_view interface_field) {
  const std::string name = TrimAscii(interface_field);
  return name.empty() ? std::string(kAdvancedInterface) : name;
}

std::string InterfaceFilePath(std::string_view program_dir, std::string_view name) {
  if (IsAbsoluteName(name)) return std::string(name);
  return IncludeTrailingBackslash(program_dir) + "xml\\interface\\" + std::string(name);
}

}  // namespace corvanta
