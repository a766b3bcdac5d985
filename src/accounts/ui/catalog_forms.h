#pragma once
// The catalogs dialog (TCatalogForm, "Catalogs") on one catalog file, and
// the dialog of one catalog (TCatalogItemForm, "Catalog Item").
//
// TCatalogForm reads the file in Open, which its opener calls before
// showing it (remotely by a download into memory: no copy of the file,
// which holds the catalogs' passwords, is left on disk, so closing it any
// way leaves nothing behind) and writes it on OK; a write that fails is
// shown and keeps the dialog open. A file that exists but could not be
// read, or was never opened, leaves the dialog read-only: OK then writes
// nothing.

#include <QDialog>
#include <string>
#include <vector>

#include "accounts/catalog_file.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace corvanta {

struct ConsoleEnvironment;
class Prompt;

class TCatalogItemForm : public QDialog {
  Q_OBJECT
 public:
  // `others` are the catalogs of the file; `self` the position of the one
  // edited (-1 for a new one), which is not compared with itself.
  TCatalogItemForm(const TCatalogItem& catalog, const std::vector<TCatalogItem>& others, int self,
                   Prompt& prompt, QWidget* parent);

  const TCatalogItem& Catalog() const { return catalog_; }

  void ItemAddClick();
  void ItemEditClick();
  void ItemDeleteClick();
  void FileClick();
  void accept() override;

 private:
  enum class ItemMode { None, Adding, Editing };
  void RedrawItems(int current);
  void ShowItem();
  void LeaveItemEditing();
  void CompleteItemEdit();
  void UpdateEnabling();
  int CurrentItem() const;

  const std::vector<TCatalogItem>& others_;
  int self_;
  Prompt& prompt_;
  TCatalogItem catalog_;
  std::vector<CatalogEntry> entries_;
  ItemMode mode_ = ItemMode::None;

  QLineEdit* name_;
  QLineEdit* pass_;
  QCheckBox* path_box_;
  QCheckBox* recursive_;
  QCheckBox* package_;
  QLineEdit* path_;
  QLineEdit* package_name_;
  QTreeWidget* items_;
  QLineEdit* item_edit_;
  QLineEdit* file_edit_;
  QPushButton* file_button_;
  QPushButton* item_add_;
  QPushButton* item_edit_button_;
  QPushButton* item_delete_;
};

class TCatalogForm : public QDialog {
  Q_OBJECT
 public:
  // `path` is the catalog file's Windows-form path (already resolved).
  // Builds the controls only (the language export makes one this way).
  TCatalogForm(const ConsoleEnvironment& environment, std::string path, QWidget* parent);

  // Reads the file and lists its catalogs.
  void Open();

  const TCatalogFile& File() const { return file_; }
  bool ReadOnly() const { return blocked_; }

  void AddClick();
  void EditClick();
  void DeleteClick();
  void accept() override;

 private:
  void Redraw(int current);
  void UpdateButtons();
  int Current() const;

  const ConsoleEnvironment& environment_;
  std::string path_;
  TCatalogFile file_;
  bool blocked_ = true;  // until Open has read the file
  QListWidget* list_;
  QPushButton* edit_;
  QPushButton* delete_;
};

}  // namespace corvanta
