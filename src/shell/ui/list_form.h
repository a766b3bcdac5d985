#pragma once
// TListForm: the one list view of the settings panels' list files (relay
// addresses, redirections, sub-domains, instant messaging hosts, IP
// certificates, SSL tunnels, time servers, tarpitted addresses). Each is an
// instance for one row of ListMembers() (shell/lists/list_members.h); the
// rows differ in file, columns, line format and buttons only.
//
// The list is loaded the first time its panel is shown after the window
// was made or reset, and every change (add, edit, delete, move) saves the
// whole file at once, in the mode noted at the load. A file that could not
// be read shows why and blocks editing until it is read again; a failed
// save is shown and the list keeps the change, so the next change writes
// it again.

#include <QGroupBox>
#include <functional>
#include <optional>
#include <utility>

#include "accounts/ui/text_editor.h"
#include "shell/lists/list_content.h"

class QLabel;
class QPushButton;
class QTreeView;

namespace corvanta {

struct ConsoleEnvironment;
class TListModel;
class ViewHost;

class TListForm : public QGroupBox {
  Q_OBJECT
 public:
  // `config_change` runs after every saved change of a text list (it
  // offers Apply, which also stores TrustedIPs for the relay list).
  TListForm(const ListMember& member, const ConsoleEnvironment& environment, EditorMemory& memory,
            std::function<void()> config_change, QWidget* parent);
  ~TListForm() override;

  const ListMember& Member() const { return member_; }
  // The panel was entered: loads the list unless it is loaded (a file
  // that could not be read is tried again).
  void Show();
  // Forgets the list; the next Show loads it again.
  void Reset() { loaded_ = false; }
  // Reads the file (and TrustedIPs) again.
  void Load();
  bool Loaded() const { return loaded_; }
  const ListContent& Content() const { return content_; }

  // The buttons' actions; each works on the current row.
  void AddClick();
  void ChangeClick();
  void DeleteClick();
  void MoveClick(bool up);
  void FileClick();
  // The certificate list only: the dialog that makes a certificate and its key.
  void CreateCertClick();

 private:
  std::string Path() const;
  std::optional<std::size_t> CurrentRow() const;
  std::vector<std::size_t> SelectedRows() const;
  void SelectRow(std::size_t row);
  // False (and the list loaded again) when the connection changed since
  // the load, so nothing is saved to the other side.
  bool ReadyToChange();
  bool Ask(std::string& first, std::string& second);
  // Shows and saves a change: `changed_rows` (first, last) when only their
  // values changed, nothing when rows came or went.
  void Changed(std::optional<std::size_t> select,
               std::optional<std::pair<std::size_t, std::size_t>> changed_rows);
  void UpdateButtons();

  const ListMember& member_;
  const ConsoleEnvironment& environment_;
  EditorMemory& memory_;
  std::function<void()> config_change_;
  ListContent content_;
  TListModel* model_;
  QTreeView* list_;
  QLabel* error_;
  QPushButton* add_ = nullptr;
  QPushButton* change_ = nullptr;
  QPushButton* delete_;
  QPushButton* up_ = nullptr;
  QPushButton* down_ = nullptr;
  bool loaded_ = false;
  bool readable_ = false;
  bool remote_ = false;  // the mode noted at the load
};

// Makes one TListForm per member, embedded in its settings panel, shown
// when the panel is entered and reset by the full reload.
void AddListForms(ViewHost& host);

}  // namespace corvanta
