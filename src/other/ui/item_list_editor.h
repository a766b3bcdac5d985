#pragma once
// The small list editors of the web site and FTP site dialogs: a list view
// with Add, Edit and Delete (and, when asked, Up and Down) buttons, each
// item edited in a two-field input dialog (TItemInputForm).
//
// Every item is a row of texts, one per field; a choice field holds the
// index of the chosen entry as its text ("0", "1"), and the list shows the
// entry's caption. A key field refuses "=" (the files write "key=value")
// and must not be empty. Controls are named after the list: "UsersList",
// "UsersListAddButton", "UsersListEditButton", "UsersListDeleteButton",
// "UsersListUpButton", "UsersListDownButton".

#include <QDialog>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace corvanta {

class Prompt;

struct ItemField {
  QString caption;      // "Username"
  QStringList choices;  // not empty: a choice of these
  bool key = false;     // refuses "=" and the empty text
  bool masked = false;  // a password
  int max_length = 255;
};

using ItemRow = std::vector<std::string>;

// The input dialog: "FirstEdit"/"FirstCombo" and "SecondEdit"/"SecondCombo",
// "OKButton", "CancelButton".
class TItemInputForm : public QDialog {
  Q_OBJECT
 public:
  TItemInputForm(const QString& caption, const std::vector<ItemField>& fields, const ItemRow& row,
                 Prompt& prompt, QWidget* parent);
  ItemRow Row() const;
  void accept() override;

 private:
  std::vector<ItemField> fields_;
  Prompt& prompt_;
  std::vector<QLineEdit*> edits_;
  std::vector<QComboBox*> combos_;
};

class TItemListEditor : public QWidget {
  Q_OBJECT
 public:
  TItemListEditor(QWidget* parent, std::string_view name, const QString& caption,
                  std::vector<ItemField> fields, Prompt& prompt, bool reorder = false);

  void SetRows(std::vector<ItemRow> rows);
  const std::vector<ItemRow>& Rows() const { return rows_; }
  QTreeWidget* List() const { return list_; }

 private:
  void Redraw(int current);
  int Current() const;
  void AddClick();
  void EditClick();
  void DeleteClick();
  void Move(int by);
  void UpdateButtons();

  QString caption_;
  std::vector<ItemField> fields_;
  Prompt& prompt_;
  std::vector<ItemRow> rows_;
  QTreeWidget* list_;
  QPushButton* edit_;
  QPushButton* delete_;
  QPushButton* up_ = nullptr;
  QPushButton* down_ = nullptr;
};

// A list editor over data its owner keeps: the owner says how many rows
// there are, what each shows, and runs the dialogs; the editor asks before
// a deletion and keeps the buttons' states. Buttons are named as above.
struct RowCallbacks {
  std::function<int()> count;
  std::function<QStringList(int)> texts;
  std::function<bool()> add;      // true when a row was appended
  std::function<bool(int)> edit;  // true when the row changed
  std::function<void(int)> remove;
  std::function<void(int, int)> swap;  // only for a reorderable list
};

class TCallbackListEditor : public QWidget {
  Q_OBJECT
 public:
  TCallbackListEditor(QWidget* parent, std::string_view name, const QStringList& headers,
                      RowCallbacks callbacks, Prompt& prompt, bool reorder = false);
  void Redraw(int current);
  QTreeWidget* List() const { return list_; }

 private:
  int Current() const;
  void Move(int by);
  void UpdateButtons();

  RowCallbacks callbacks_;
  Prompt& prompt_;
  QTreeWidget* list_;
  QPushButton* edit_;
  QPushButton* delete_;
  QPushButton* up_ = nullptr;
  QPushButton* down_ = nullptr;
};

}  // namespace corvanta
