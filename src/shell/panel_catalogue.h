#pragma once
// The content panels of the main window. Every panel is a component of the
// main window found by its name; the navigation definition's panel nodes
// carry these names as their IDs.

#include <span>
#include <string_view>

namespace corvanta {

struct PanelInfo {
  std::string_view name;   // component name and panel node ID
  std::string_view title;  // the title shown until the navigation gives one
};

// Every panel, in the order the navigation definition lists them.
std::span<const PanelInfo> ConsolePanels();
// The entry of a panel name; nullptr when it is not a console panel.
const PanelInfo* FindConsolePanel(std::string_view name);

// The panel that shows a web address (URL nodes and tool bar buttons).
inline constexpr std::string_view kUrlPanel = "URLPanel";

}  // namespace corvanta
