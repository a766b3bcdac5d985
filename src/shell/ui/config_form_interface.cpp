// The main window's interface files: the interface mode (advanced, basic,
// custom) and the files that hide, show, move and size nodes, controls,
// menu items and sheets by name.

#include <QAction>
#include <QListWidget>
#include <QTabWidget>

#include "shell/ui/config_form.h"
#include "shell/ui/navigation_pane.h"
#include "shell/ui/qt_text.h"
#include "store/settings/settings_record.h"

namespace corvanta {

namespace s = settings_fields;

void TConfigForm::SetInterfaceMarks(InterfaceMode mode) {
  MenuItem("AdvancedMode")->setChecked(mode == InterfaceMode::Advanced);
  MenuItem("BasicMode")->setChecked(mode == InterfaceMode::Basic);
  MenuItem("CustomMode")->setChecked(mode == InterfaceMode::Custom);
}

void TConfigForm::ApplyInterfaceFile(std::string_view name, bool reset) {
  TXMLObject document;
  if (!document.LoadFromFile(InterfaceFilePath(env_.layout->Paths.ProgramDir, name))) return;
  // Undoing a file returns each item to what it was before any file touched
  // it, so switching modes never shows what menu.xml or the window hid.
  auto visible_for = [&](const InterfaceItem& item, bool was_visible) {
    if (reset) {
      auto it = design_visible_.find(item.id);
      return it == design_visible_.end() ? true : it->second;
    }
    design_visible_.try_emplace(item.id, was_visible);
    return item.visible;
  };
  for (const InterfaceItem& item : ParseInterfaceFile(document)) {
    switch (item.type) {
      case InterfaceItemType::Node:
        if (NavigationNode* node = navigation_->tree().Find(item.id)) {
          const bool visible = reset ? node->DesignVisible : item.visible;
          node->Visible = visible;
          navigation_->SetNodeHidden(node, !visible);
        }
        break;
      case InterfaceItemType::Control:
        if (QWidget* control = FindComponent(item.id); control && control != this) {
          // A control on a page never shown is hidden only if hidden on purpose.
          const bool hidden_on_purpose =
              control->testAttribute(Qt::WA_WState_ExplicitShowHide) && control->isHidden();
          control->setVisible(visible_for(item, !hidden_on_purpose));
          if (item.left || item.top)
            control->move(item.left.value_or(control->x()), item.top.value_or(control->y()));
          if (item.width || item.height)
            control->resize(item.width.value_or(control->width()),
                            item.height.value_or(control->height()));
        }
        break;
      case InterfaceItemType::MenuItem:
        if (QAction* action = FindMenuItem(item.id))
          action->setVisible(visible_for(item, action->isVisible()));
        break;
      case InterfaceItemType::Sheet:
        if (QWidget* sheet = FindComponent(item.id)) {
          for (QWidget* up = sheet->parentWidget(); up; up = up->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(up)) {
              const int index = tabs->indexOf(sheet);
              if (index >= 0)
                tabs->setTabVisible(index, visible_for(item, tabs->isTabVisible(index)));
              break;
            }
          }
        }
        break;
      case InterfaceItemType::Unknown:
        break;
    }
  }
}

void TConfigForm::ApplyInterfaceInForce() {
  const std::string wanted = InterfaceFileName(env_.settings->Record().Get(s::InterfaceMode));
  if (wanted == applied_interface_) return;
  if (!applied_interface_.empty()) ApplyInterfaceFile(applied_interface_, true);
  ApplyInterfaceFile(wanted, false);
  applied_interface_ = wanted;
  if (!branding_.LoadInterface.empty()) ApplyInterfaceFile(branding_.LoadInterface, false);
  // The selected node may have been hidden; the children list follows.
  if (shown_panel_ == children_nodes_ && selected_) ShowChildren(selected_);
  UpdateStatusBar();
}

void TConfigForm::SwitchInterfaceMode(InterfaceMode mode) {
  SetInterfaceMarks(mode);
  const std::string_view file = InterfaceFileOf(mode);
  env_.settings->Record().Set(s::InterfaceMode, file);
  ConfigChange();
  ApplyInterfaceInForce();
  UpdateStatusBar();
}

}  // namespace corvanta
