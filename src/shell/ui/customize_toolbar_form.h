#pragma once
// TCustomizeToolbarForm: edits the tool bar definition. MenuType chooses the
// source list ("Menu items": every visible navigation node with its small
// picture; "Functions": the function buttons of the built-in definition);
// ListView shows the source, ComboView the buttons chosen, starting from the
// definition in force. OK leaves the new definition in Result().

#include <QDialog>
#include <QIcon>
#include <functional>
#include <vector>

#include "shell/navigation_tree.h"
#include "shell/toolbar_definition.h"

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace corvanta {

class TCustomizeToolbarForm : public QDialog {
  Q_OBJECT

 public:
  explicit TCustomizeToolbarForm(QWidget* parent = nullptr);

  using IconFor = std::function<QIcon(const ToolbarButtonDef&)>;
  // `divider_caption` is how a divider is listed ("Divider"); `icon_for`
  // gives a button's picture.
  void Load(const std::vector<ToolbarButtonDef>& current, const NavigationTree& navigation,
            const QString& divider_caption, IconFor icon_for);
  const std::vector<ToolbarButtonDef>& Result() const { return chosen_; }

 private:
  void FillSource();
  void FillChosen(int select_row);
  void UpdateButtons();
  void SelectButtonClick();
  void RemoveButtonClick();
  void MoveSelected(int step);
  void DividerButtonClick();
  QListWidgetItem* MakeItem(const ToolbarButtonDef& button) const;

  QComboBox* menu_type_;
  QListWidget* list_view_;
  QListWidget* combo_view_;
  QPushButton* select_button_;
  QPushButton* remove_button_;
  QPushButton* up_button_;
  QPushButton* down_button_;
  QPushButton* divider_button_;
  QPushButton* ok_button_;
  QPushButton* cancel_button_;

  std::vector<ToolbarButtonDef> menu_items_;  // source "Menu items"
  std::vector<ToolbarButtonDef> functions_;   // source "Functions"
  std::vector<ToolbarButtonDef> chosen_;
  QString divider_caption_;
  IconFor icon_for_;
};

}  // namespace corvanta
