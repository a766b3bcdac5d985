#pragma once
// The members dialog of a mailing list (TListMembersForm, "Members") on the
// list's member file, and the dialog of one member (TMemberItemForm,
// "Member"). The file format is accounts/member_file.h.
//
// The list is a model over the file's members (TMembersModel), so a list
// of a hundred thousand members opens without a widget item per row.
// The file is read by Open, which the opener calls before showing the
// dialog (remotely by a download), and written on OK (remotely by an
// upload); a write that fails is shown and keeps the dialog open. A file
// that exists but could not be read, whose download failed, or that was
// never opened leaves the dialog read-only: it shows the failure and OK
// writes nothing, so an unread list is never saved empty over the server's.

#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>
#include <string>

#include "accounts/member_file.h"
#include "accounts/ui/text_editor.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeView;

namespace corvanta {

struct ConsoleEnvironment;
class Prompt;

class TMembersModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  TMembersModel(TMemberFile& file, QObject* parent);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Column captions may be replaced (a language file's).
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                     int role) override;
  // Replaces the whole file (a new read).
  void Replace(TMemberFile loaded);
  void RowChanged(int row);
  void RowAdded();
  void RemoveRow(int row);

 private:
  TMemberFile& file_;
  QStringList headers_;
};

class TMemberItemForm : public QDialog {
  Q_OBJECT
 public:
  TMemberItemForm(const TMemberObject& member, Prompt& prompt, QWidget* parent);
  // The member as edited (after OK).
  const TMemberObject& Member() const { return member_; }
  void accept() override;

 private:
  Prompt& prompt_;
  TMemberObject member_;
  QLineEdit* address_;
  QCheckBox* receive_;
  QCheckBox* post_;
  QCheckBox* digest_;
  QPlainTextEdit* parameters_;
};

class TListMembersForm : public QDialog {
  Q_OBJECT
 public:
  // `path` is the member file's Windows-form path (already resolved). Builds
  // the controls only (the language export makes one this way).
  TListMembersForm(const ConsoleEnvironment& environment, std::string path, QWidget* parent);

  // Reads the file and lists its members.
  void Open();

  const TMemberFile& File() const { return file_; }
  bool ReadOnly() const { return blocked_; }
  QTreeView* List() const { return list_; }

  void AddClick();
  void EditClick();
  void DeleteClick();
  // "List File...": writes the file, opens it in the text editor and reads
  // it again after a saved edit.
  void ListFileClick();
  void accept() override;

 private:
  void Read();
  bool Write();
  void UpdateButtons();
  int Current() const;

  const ConsoleEnvironment& environment_;
  std::string path_;
  TMemberFile file_;
  bool blocked_ = true;  // until the file has been read
  EditorMemory memory_;
  TMembersModel* model_;
  QTreeView* list_;
  QPushButton* edit_;
  QPushButton* delete_;
};

}  // namespace corvanta
