#pragma once
// TToolPanel: the main window's tool bar ("ToolPanel"). Three fixed
// buttons (ConnectSpeed, DisconnectSpeed, HelpButton) and the configurable
// buttons of the tool bar definition (ToolButton<i>, ToolDivider<i>), with
// a context menu that opens the customization.

#include <QToolBar>
#include <cstddef>
#include <functional>
#include <vector>

#include "shell/toolbar_definition.h"

class QHBoxLayout;

namespace corvanta {

class TToolPanel : public QToolBar {
  Q_OBJECT

 public:
  // The connect buttons trigger the menu's items; `icon_of` draws a
  // configurable button's picture.
  TToolPanel(QWidget* parent, QAction* connect_item, QAction* disconnect_item,
             std::function<QIcon(const ToolbarButtonDef&)> icon_of);

  const std::vector<ToolbarButtonDef>& definition() const { return definition_; }
  // Replaces the configurable buttons.
  void SetDefinition(std::vector<ToolbarButtonDef> buttons);
  // Enables Connect or Disconnect.
  void SetConnected(bool connected);

 signals:
  void buttonClicked(std::size_t index);
  void helpClicked();
  void customizeRequested();

 private:
  void Rebuild();

  std::function<QIcon(const ToolbarButtonDef&)> icon_of_;
  std::vector<ToolbarButtonDef> definition_;
  QAction* connect_speed_ = nullptr;
  QAction* disconnect_speed_ = nullptr;
  QWidget* custom_panel_ = nullptr;
  QHBoxLayout* custom_layout_ = nullptr;
};

}  // namespace corvanta
