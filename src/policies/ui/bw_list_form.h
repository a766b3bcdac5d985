#pragma once
// TBWForm: the black and white list editor. One list is open at a time (the
// global, a domain's or an account's "filter.dat"); its panel `BWPanel` is
// placed into the host of that level. The list shows one row per entry
// (blank lines are kept in the file but not shown) with the columns "Item",
// "Function" and "String"; every change is saved at once, the whole file
// through FilterFileAccess, locally or on the server.
//
// A file that exists but cannot be read opens as no list at all (nothing
// can be added), so an empty list is never saved over it. A failed save is
// reported.

#include <QAbstractTableModel>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "policies/bwlist/bw_list_text.h"
#include "policies/operations_filter_files.h"

class QPushButton;
class QTreeView;

namespace corvanta {

struct ConsoleEnvironment;
struct EditorMemory;
class TBWItemForm;

// The rows of a BWListText.
class TBWListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  TBWListModel(const bwlist::BWListText& list, QObject* parent)
      : QAbstractTableModel(parent), list_(list) {}
  int rowCount(const QModelIndex& parent) const override;
  int columnCount(const QModelIndex& parent) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // The list changed: the view asks again.
  void Refresh();

 private:
  const bwlist::BWListText& list_;
};

class TBWForm : public QWidget {
  Q_OBJECT
 public:
  // `window` parents the dialogs and holds the bypass list view.
  TBWForm(const ConsoleEnvironment& environment, QWidget* window);
  ~TBWForm() override;

  // Places the panel into `host` and opens the list at `path` (the list
  // already open is not read again). `active` tells whether the level's
  // lists are on; `bypass_tag` is the list-file tag of its bypass list.
  void OpenBWList(const std::string& path, int bypass_tag, QWidget* host,
                  std::function<bool()> active);
  // Forgets the open path, so the next OpenBWList reads the file again.
  void ForgetBWList();
  void UpdateBWButtons();

  const std::string& Path() const { return path_; }
  const bwlist::BWListText& List() const { return list_; }
  TBWItemForm* Editor() { return editor_; }
  QTreeView* View() { return view_; }
  int Selected() const;
  void Select(int row);

  void AddButtonClick(bool insert);
  void ChangeButtonClick();
  // Replaces the selected entry's line and saves (what OK in Edit does).
  void ReplaceSelected(std::string_view line);
  void DeleteButtonClick();
  void MoveButtonClick(int by);
  void EditFileClick();
  void BypassButtonClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Load();
  void Save();
  void Shown(int select);

  const ConsoleEnvironment& environment_;
  QWidget* window_;
  OperationsFilterFiles files_;
  std::unique_ptr<EditorMemory> memory_;  // the "Edit File..." windows' layout
  std::optional<std::string> opened_;     // the path OpenBWList was last given
  std::string path_;                      // the list's file; "" for no list
  int bypass_tag_ = 0;
  bool readable_ = false;  // the file was read (or is absent)
  std::function<bool()> active_;
  bwlist::BWListText list_;

  TBWListModel* model_;
  QTreeView* view_;
  QPushButton* add_;
  QPushButton* change_;
  QPushButton* delete_;
  QPushButton* up_;
  QPushButton* down_;
  QPushButton* edit_file_;
  QPushButton* bypass_;
  TBWItemForm* editor_;
};

}  // namespace corvanta
