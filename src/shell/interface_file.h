#pragma once
// Interface files: XML documents whose first element holds "ITEM" children
// that show or hide parts of the console, so one installation can offer a
// basic, an advanced and a custom interface. Element names are not
// examined. Each item has TYPE ("NODE", "CONTROL", "MENUITEM", "SHEET", any
// case), ID and INVISIBLE, and a CONTROL item may place its control with
// LEFT, TOP, WIDTH and HEIGHT.
//
// An ID holding "." names a dialog and one of its components ("dialog.part");
// otherwise it names a component of the main window, or for NODE the ID of a
// navigation node.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/xml/xml_object.h"

namespace corvanta {

enum class InterfaceItemType { Node, Control, MenuItem, Sheet, Unknown };

struct InterfaceItem {
  InterfaceItemType type = InterfaceItemType::Unknown;
  std::string id;                               // as written
  std::string dialog;                           // the part before the first "." (empty without one)
  std::string component;                        // the part after it, or the whole ID
  bool visible = true;                          // INVISIBLE is not "TRUE"
  std::optional<int> left, top, width, height;  // only integers are taken
};

// The items of a parsed interface file, in file order. A document without
// elements gives none.
std::vector<InterfaceItem> ParseInterfaceFile(const TXMLObject& document);

// The interface files the settings field InterfaceMode chooses between; an
// empty field means the advanced one.
inline constexpr std::string_view kBasicInterface = "basic.xml";
inline constexpr std::string_view kAdvancedInterface = "advanced.xml";
inline constexpr std::string_view kCustomInterface = "custom.xml";

enum class InterfaceMode { Basic, Advanced, Custom };
// "basic.xml" is Basic, "custom.xml" Custom, anything else Advanced (letter
// case ignored).
InterfaceMode InterfaceModeOf(std::string_view interface_field);
std::string_view InterfaceFileOf(InterfaceMode mode);
// The file name in force for a settings field value: the field itself, or
// "advanced.xml" when it is empty.
std::string InterfaceFileName(std::string_view interface_field);
// Where an interface file is read from: the name itself when it is a full
// path, else program_dir + "xml\interface\" + name.
std::string InterfaceFilePath(std::string_view program_dir, std::string_view name);

}  // namespace corvanta
