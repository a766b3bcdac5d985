#pragma once
// The shared folders page (TSharedFoldersForm, panel FolderPanel inside
// SharedFoldersPanel): the lines of "sharedimap.dat" in List ("Folder",
// "Bound IMAP account") with AddButton, EditButton and DeleteButton, and the
// item dialog TSharedFolderItemForm ("Shared Folder") with EditAccess, which
// opens the access control list of the folder.
//
// The file is read when the page is first shown (again after the full
// reload) and written at once after every change (deleted when no line is
// left); a write that failed stays pending for Apply. A file that exists
// but could not be read blocks every change.

#include <QDialog>
#include <QWidget>
#include <functional>

#include "other/shared_folders.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace corvanta {

class ViewHost;
struct ConsoleEnvironment;

class TSharedFolderItemForm : public QDialog {
  Q_OBJECT
 public:
  TSharedFolderItemForm(const ConsoleEnvironment& environment, std::string_view line,
                        QWidget* parent);
  // The line rebuilt from the edits.
  std::string Line() const;
  void EditAccessClick();
  // Refuses fields that would break the line (a warning; the dialog stays).
  void accept() override;

 private:
  SharedFolderLine Fields() const;

  const ConsoleEnvironment& environment_;
  QLineEdit* imap_;
  QLineEdit* folder_;
  QLineEdit* name_;
  QLineEdit* domain_;
};

class TSharedFoldersForm : public QWidget {
  Q_OBJECT
 public:
  TSharedFoldersForm(const ConsoleEnvironment& environment, std::function<void()> changed,
                     QWidget* parent);

  void Enter();
  bool SavePending();
  void Forget();

  void AddClick();
  void EditClick();
  void DeleteClick();

  const TSharedFolders& Folders() const { return folders_; }

 private:
  void Load();
  bool Store();
  bool RefuseWhenUnread();
  void Redraw(int current);
  int Current() const;
  std::string FilePath() const;

  const ConsoleEnvironment& environment_;
  std::function<void()> changed_;
  TSharedFolders folders_;
  bool loaded_ = false;
  bool unread_ = false;
  bool pending_ = false;
  QTreeWidget* list_;
  QPushButton* edit_;
  QPushButton* delete_;
};

void AddSharedFoldersView(ViewHost& host);

}  // namespace corvanta
