#pragma once
// TFrameAccounts: the accounts panel. On the left the tree of domains,
// their eight categories and their accounts (a TAccountsModel over
// AccountsTree) with the paging controls below it; on the right the
// domain editor (TDomainEditor) for the selected domain or a new one, the
// account editor (TAccountEditor) for the selected account or a new one,
// and the kinds the editor does not edit yet read-only.
//
// It provides the Accounts menu's commands on the selection (Delete, Cut,
// Copy, Paste, Make Primary, Find, Export and Import), enables them as the selection allows,
// and joins the window as its accounts hooks.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "accounts/accounts_tree.h"
#include "accounts/domain_save.h"
#include "accounts/system_users.h"
#include "accounts/ui/account_dialogs.h"
#include "accounts/ui/account_editor.h"
#include "accounts/ui/accounts_model.h"
#include "accounts/ui/domain_editor.h"
#include "shell/console_environment.h"
#include "shell/console_hooks.h"
#include "shell/console_options.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QProgressDialog;
class QSpinBox;
class QStackedWidget;
class QTreeView;

namespace corvanta {

class ViewHost;

class TFrameAccounts final : public QWidget, public AccountsViewHooks {
  Q_OBJECT

 public:
  TFrameAccounts(const ConsoleEnvironment& environment, ConsoleOptions& options,
                 QWidget* parent = nullptr);

  // The panel was entered: loads the tree the first time and after a
  // reload was asked for; without any domain a new domain is started.
  void Enter();
  // Rebuilds the tree from the store (cancelling an account search keeps
  // what was found so far).
  void Reload();

  // The commands.
  void DeleteSelected();
  void CopySelected();
  void CutSelected();
  void Paste();
  void MakePrimary();
  void Find();
  // "Export Accounts To File...": the accounts of the selected domains
  // (the current node's domain without a domain selection) into an account
  // file (accounts/account_transfer.h).
  void ExportAccountsToFile();
  // "Import Accounts From File...": the accounts of an account file, then
  // the tree is reloaded.
  void ImportAccountsFromFile();
  // "Import Windows NT Users...": user accounts for the system's regular
  // users chosen in TWinNTUsers, in the current node's domain; then the
  // tree is reloaded.
  void ImportWindowsUsers();

  // The menu items the commands use, by object name; enabling follows the
  // selection.
  void SetCommand(std::string_view name, QAction* action);

  // Checks and stores what the account editor shows, into every selected
  // account (the last selected first) or as the new account; says why
  // not. False when nothing was stored or a store failed.
  bool SaveEditor();
  // Checks and stores what the domain editor shows: the new domain, the
  // shown one, or each selected domain (only the changed controls, never
  // the name); says why not. False when nothing was stored or a store
  // failed.
  bool SaveDomainEditor();

  // AccountsViewHooks.
  bool CanClose() override;
  bool NewDomain() override;
  bool NewAccount(int kind) override;
  void MarkNeedsReload() override;
  void SettingsChanged() override;
  void SetControlEnabled(std::string_view control, bool enabled) override;

  AccountsTree& tree() { return tree_; }
  TAccountsModel& model() { return *model_; }
  QTreeView* view() { return view_; }
  TAccountDeleteForm* delete_form() { return delete_form_; }
  TAccountSearchForm* search_form() { return search_form_; }
  TAccountEditor* editor() { return editor_; }
  TDomainEditor* domain_editor() { return domain_editor_; }
  // Replaces the progress window of long walks (tests).
  void SetProgressOverride(WalkProgress progress) { progress_override_ = std::move(progress); }
  // Replaces the machine's user database for ImportWindowsUsers (tests).
  void SetSystemUsersSource(std::function<std::vector<SystemUser>()> source) {
    system_users_ = std::move(source);
  }

 private:
  void ReadOptions();
  WalkProgress Progress(const QString& title);
  void EndProgress();
  void CurrentChanged();
  void ShowRecord(const TAccountsModel::Node& node);
  // Opens the domain editor on the domain at `row`.
  void ShowDomain(int row);
  bool DomainEditorShown() const;
  // The selected domain nodes' rows, the last selected first, up to the
  // first selected node that is no domain node; the current domain alone
  // when no domain node is selected.
  std::vector<int> SelectedDomains() const;
  // Rebuilds the tree and selects domain `number` (after the current
  // event).
  void SelectDomain(int number);
  // The selected account nodes of the current node's domain, the last
  // selected first (the current one alone when nothing is selected).
  std::vector<TAccountsModel::Node> SelectedAccounts() const;
  // Offers to save the editor's changes; false when the administrator
  // cancelled or the save failed.
  bool OfferSave(bool may_cancel);
  // Rebuilds the view and selects account `item` of domain `domain_number`
  // (after the current event).
  void SelectAccount(int domain_number, int item);
  bool PasswordAccepted(const std::string& password, const AccountRecord& record);
  // SaveEditor for a remote account.
  bool SaveRemoteEditor();
  // A double click on a user: its mailbox queue on the monitor's queue page.
  void ShowUserQueue(const QModelIndex& index);
  // FileStem of every remote account but the one at `item` (-1: none left out).
  std::vector<std::string> RemoteStemsExcept(int item) const;
  // Asks the server to collect the shown remote account now.
  void ConnectNow();
  // Selects the remote account `item` of RemoteAccounts() (after the
  // current event).
  void SelectRemoteAccount(int item);
  void UpdateCommands();
  // The number of accounts of the current node's domain, once loaded.
  void ShowCount();
  void SelectFirst();
  bool CommitDomainTable();
  void Report(const AccountsTree::Outcome& outcome);
  void Report(DomainSaveProblem problem);
  void Say(PromptKind kind, const std::string& text);

  ConsoleEnvironment env_;
  ConsoleOptions& options_;
  AccountsTree tree_;
  TAccountsModel* model_;
  QTreeView* view_;
  QLabel* header_;
  QPlainTextEdit* record_;
  QStackedWidget* right_;
  TAccountEditor* editor_;
  TDomainEditor* domain_editor_;
  // What the editor shows: the domain row and the account (its index in
  // the domain's users; -1 while a new account is edited).
  int edit_row_ = -1;
  int edit_item_ = -1;
  AccountRecord new_record_;  // a new account's record before its controls
  DomainRecord new_domain_;   // a new domain's record before its controls
  // While a remote account is edited: its item in RemoteAccounts() (-1 for
  // a new one; edit_row_ is then its domain's row).
  int edit_remote_ = -1;
  bool saving_ = false;
  QSpinBox* show_edit_;
  QSpinBox* position_edit_;
  QLabel* count_label_;
  TAccountDeleteForm* delete_form_;
  TAccountSearchForm* search_form_;
  std::map<std::string, QAction*, std::less<>> commands_;
  WalkProgress progress_override_;
  std::function<std::vector<SystemUser>()> system_users_;
  QPointer<QProgressDialog> progress_;
};

// Builds the accounts panel and joins it to the window.
void AddAccountsView(ViewHost& host);

}  // namespace corvanta
