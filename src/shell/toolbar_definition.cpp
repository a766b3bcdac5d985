/*
 * Reads and writes the tool bar definition text, and turns a function value into something the
 * console can run. ParseToolbarDefinition cuts each non-blank line into at most four ";" fields
 * and hands the image field to ParseImage. FormatToolbarDefinition writes the buttons back in the
 * same field order. ToolbarDefinitionOrDefault chooses between the stored text and the built-in
 * text before parsing. ParseConsoleFunction reads a name and an optional argument into a
 * ConsoleFunction kind and account kind.
 */
#include "shell/toolbar_definition.h"

#include <charconv>

#include "platform/file_io.h"
#include "shell/strings/message_texts.h"
#include "shell/text_case.h"

namespace corvanta {

namespace {

constexpr std::string_view kMenuImages = "MENUIMAGES";

// Splits at the first "|". The part after it sets menu_image only when it upper-cases to
// MENUIMAGES. The part before it must be a whole non-negative decimal, or image keeps its -1.
// Example: " 3 | menuimages " gives image 3 with menu_image true, while "3x" or "-2" leave image
// at -1.
void ParseImage(std::string_view text, ToolbarButtonDef& button) {
  std::string image = TrimAscii(text);
  const std::size_t bar = image.find('|');
  if (bar != std::string::npos) {
    button.menu_image = UpperAscii(TrimAscii(image.substr(bar + 1))) == kMenuImages;
    image = TrimAscii(image.substr(0, bar));
  }
  int index = 0;
  auto [end, error] = std::from_chars(image.data(), image.data() + image.size(), index);
  // The end check rejects trailing text such as "12a", which from_chars would otherwise read as
  // 12.
  if (!image.empty() && error == std::errc() && end == image.data() + image.size() && index >= 0)
    button.image = index;
}

}  // namespace

std::vector<ToolbarButtonDef> ParseToolbarDefinition(std::string_view text) {
  std::vector<ToolbarButtonDef> buttons;
  for (const std::string& line : SplitTextLines(text)) {
    if (TrimAscii(line).empty()) continue;
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Stops after three separators so the fourth field takes the rest of the line. Example:
    // "A;1;URL;x;y" gives "A", "1", "URL" and "x;y".
    while (fields.size() < 3) {
      const std::size_t semicolon = line.find(';', start);
      if (semicolon == std::string::npos) break;
      fields.push_back(line.substr(start, semicolon - start));
      start = semicolon + 1;
    }
    fields.push_back(line.substr(start));  // the value keeps any further ";"
    // Pads missing fields with empty strings, so a bare "Caption" line still yields a button with
    // an empty image, type and value.
    fields.resize(4);
    ToolbarButtonDef button;
    button.caption = TrimAscii(fields[0]);
    ParseImage(fields[1], button);
    button.type = UpperAscii(TrimAscii(fields[2]));
    button.value = TrimAscii(fields[3]);
    buttons.push_back(std::move(button));
  }
  return buttons;
}

// An image below zero writes an empty image field, and "|MENUIMAGES" is only written after an
// index. Type and value are written unchanged.
std::string FormatToolbarDefinition(const std::vector<ToolbarButtonDef>& buttons) {
  std::string text;
  for (const ToolbarButtonDef& button : buttons) {
    // A ";" or a line break in a caption (a node title) would split the
    // line; they become "," and " " so the button survives a restart.
    for (char c : button.caption) text += c == ';' ? ',' : (c == '\r' || c == '\n') ? ' ' : c;
    text += ';';
    if (button.image >= 0) {
      text += std::to_string(button.image);
      if (button.menu_image) {
        text += '|';
        text += kMenuImages;
      }
    }
    text += ';';
    text += button.type;
    text += ';';
    text += button.value;
    text += "\r\n";
  }
  return text;
}

std::vector<ToolbarButtonDef> ToolbarDefinitionOrDefault(std::string_view stored,
                                                         std::string_view built_in) {
  // Text that trims to nothing, such as "  \r\n", counts as empty and selects the built-in
  // definition.
  return ParseToolbarDefinition(TrimAscii(stored).empty() ? built_in : stored);
}

// The name is the text before the first "(", or the whole text when there is none. NEWDOMAIN
// ignores any argument. NEWACCOUNT needs an argument from 0 to 7, taken between "(" and the first
// "," or ")". Example: "NewAccount( 3 , x)" gives NewAccount with kind 3. "NEWACCOUNT" with no
// parentheses, "NEWACCOUNT(9)" and any other name all give Kind::None.
ConsoleFunction ParseConsoleFunction(std::string_view value) {
  ConsoleFunction function;
  const std::string text = TrimAscii(value);
  const std::size_t open = text.find('(');
  const std::string name = UpperAscii(TrimAscii(text.substr(0, open)));
  if (name == "NEWDOMAIN") {
    function.kind = ConsoleFunction::Kind::NewDomain;
  } else if (name == "NEWACCOUNT") {
    std::string argument;
    if (open != std::string::npos) {
      argument = text.substr(open + 1);
      const std::size_t stop = argument.find_first_of(",)");
      argument = TrimAscii(argument.substr(0, stop));
    }
    int kind = 0;
    auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), kind);
    if (error != std::errc() || end != argument.data() + argument.size() || kind < 0 || kind > 7)
      return function;  // not an account kind: the function does nothing
    function.kind = ConsoleFunction::Kind::NewAccount;
    function.account_kind = kind;
  }
  return function;
}

}  // namespace corvanta
