/*
 * Runs the accounts panel: a tree of domains, categories and accounts with paging spin boxes on
 * the left, and a stacked right side that switches between a read-only record view, the account
 * editor and the domain editor. A change of the current node goes through CurrentChanged, which
 * first offers to save a dirty editor. ShowRecord then picks the right-side page and sets
 * edit_row_, edit_item_ and edit_remote_, which the save paths rely on. Saves and menu commands
 * change AccountsTree, reset the model and reselect through a deferred timer. AddAccountsView
 * claims the menu commands by name, and UpdateCommands enables them.
 */
#include "accounts/ui/frame_accounts.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "accounts/account_save_check.h"
#include "accounts/password_policy.h"
#include "accounts/record_text.h"
#include "accounts/remote_account_save.h"
#include "link/operations.h"
#include "platform/ansi_text.h"
#include "shell/prompt.h"
#include "shell/strings/console_strings.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/view_host.h"
#include "store/records/account_conversions.h"
#include "store/settings/settings_record.h"

namespace corvanta {
namespace {

namespace opt = console_option_fields;
using Level = TAccountsModel::Level;

// The upper bound of both paging spin boxes.
constexpr int kMaxShown = 1000000;

}  // namespace

TFrameAccounts::TFrameAccounts(const ConsoleEnvironment& environment, ConsoleOptions& options,
                               QWidget* parent)
    : QWidget(parent), env_(environment), options_(options), tree_(*environment.operations) {
  setObjectName(QStringLiteral("AccountsPanel"));
  model_ = new TAccountsModel(tree_, this);

  auto* box = form::Named(new QWidget(this), "UserPanelBox");
  view_ = form::Named(new QTreeView(box), "AccountsTree");
  view_->setModel(model_);
  view_->setHeaderHidden(true);
  view_->setUniformRowHeights(true);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  show_edit_ = form::Named(new QSpinBox(box), "ShowUsersEdit");
  // At least one account is shown per page; the start position may be 0.
  show_edit_->setRange(1, kMaxShown);
  position_edit_ = form::Named(new QSpinBox(box), "PositionUsersEdit");
  position_edit_->setRange(0, kMaxShown);
  count_label_ = form::Named(new QLabel(box), "NumbUserPanel");
  auto* paging = new QHBoxLayout;
  paging->addWidget(form::Label(box, tr("Show:"), show_edit_));
  paging->addWidget(show_edit_);
  paging->addWidget(form::Label(box, tr("From:"), position_edit_));
  paging->addWidget(position_edit_);
  paging->addStretch();
  paging->addWidget(count_label_);
  auto* left = new QVBoxLayout(box);
  left->setContentsMargins(0, 0, 0, 0);
  left->addWidget(view_);
  left->addLayout(paging);

  right_ = form::Named(new QStackedWidget(this), "AccountsRightSide");
  auto* shown = new QWidget(right_);
  header_ = form::Named(new QLabel(shown), "HeaderLabel");
  record_ = form::Named(new QPlainTextEdit(shown), "RecordView");
  record_->setReadOnly(true);
  auto* right_layout = new QVBoxLayout(shown);
  right_layout->setContentsMargins(0, 0, 0, 0);
  right_layout->addWidget(header_);
  right_layout->addWidget(record_);
  right_->addWidget(shown);
  editor_ = new TAccountEditor(env_, right_);
  // The editor asks through this callback, when it needs to, whether more than one account is
  // selected.
  editor_->SetSeveralSelected([this] { return SelectedAccounts().size() > 1; });
  right_->addWidget(editor_);
  // The result is dropped; SaveEditor reports its own failures.
  connect(editor_, &TAccountEditor::saveRequested, this, [this] { (void)SaveEditor(); });
  connect(editor_, &TAccountEditor::connectNowRequested, this, &TFrameAccounts::ConnectNow);
  domain_editor_ = new TDomainEditor(env_, right_);
  right_->addWidget(domain_editor_);
  connect(domain_editor_, &TDomainEditor::saveRequested, this,
          [this] { (void)SaveDomainEditor(); });

  auto* splitter = form::Named(new QSplitter(this), "AccountsSplitter");
  splitter->addWidget(box);
  splitter->addWidget(right_);
  splitter->setStretchFactor(1, 1);
  // A stored width above 0 sizes the tree and gives the right side twice as much (200 gives 200
  // and 400); otherwise the splitter keeps its default sizes.
  if (const int width = options_.Get(opt::AccountsTreeWidth); width > 0)
    splitter->setSizes({width, width * 2});
  // Each move stores the tree's current width for the next start.
  connect(splitter, &QSplitter::splitterMoved, this,
          [this, splitter] { options_.Set(opt::AccountsTreeWidth, splitter->sizes().value(0)); });
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(splitter);

  delete_form_ = new TAccountDeleteForm(this);
  delete_form_->SetDeleteFolders(options_.Get(opt::DeleteAccountOption) != 0);
  search_form_ = new TAccountSearchForm(this);

  // Only a change of the current node switches the right side; a selection change just re-enables
  // the commands.
  connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { CurrentChanged(); });
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UpdateCommands(); });
  // Expanding a domain loads its accounts. The progress dialog this may open is then closed, and
  // the count label is updated now that the total is known.
  connect(view_, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    model_->EnsureLoaded(model_->NodeOf(index).domain_row);
    EndProgress();
    ShowCount();
  });
  // A right-click makes the clicked row current first, so the window's AccountsMenu (found by
  // object name) acts on it.
  connect(view_, &QTreeView::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex index = view_->indexAt(at);
    if (index.isValid()) view_->setCurrentIndex(index);
    if (auto* menu = window()->findChild<QMenu*>(QStringLiteral("AccountsMenu")))
      menu->popup(view_->viewport()->mapToGlobal(at));
  });
  connect(view_, &QTreeView::doubleClicked, this,
          [this](const QModelIndex& index) { ShowUserQueue(index); });
  // WidgetShortcut: Delete works only while the tree has focus.
  auto* del =
      new QShortcut(QKeySequence(Qt::Key_Delete), view_, nullptr, nullptr, Qt::WidgetShortcut);
  connect(del, &QShortcut::activated, this, [this] { DeleteSelected(); });
  // The paging values are stored in the options, and the tree is reloaded only once it has been
  // loaded; before that, Enter picks them up.
  const auto paging_changed = [this] {
    options_.Set(opt::ShowUsersEdit, show_edit_->value());
    options_.Set(opt::PositionUsersEdit, position_edit_->value());
    if (tree_.Loaded()) Reload();
  };
  connect(show_edit_, &QSpinBox::editingFinished, this, paging_changed);
  connect(position_edit_, &QSpinBox::editingFinished, this, paging_changed);
  ReadOptions();
}

void TFrameAccounts::ReadOptions() {
  AccountsTree::Options o;
  // A stored show limit of 0 or less becomes 1000; a negative start position becomes 0.
  o.show_limit = options_.Get(opt::ShowUsersEdit) > 0 ? options_.Get(opt::ShowUsersEdit) : 1000;
  o.start_position = std::max(0, options_.Get(opt::PositionUsersEdit));
  if (env_.settings) {
    const SettingsRecord& settings = env_.settings->Record();
    o.show_descriptions = settings.Get(settings_fields::ShowDomainDescription);
    // Accounts count as file-stored unless the settings select the database storage.
    o.file_storage = settings.Get(settings_fields::AccountStorage) != kStorageDatabase;
  }
  tree_.SetOptions(o);
  // Signals are blocked so that putting the values back into the spin boxes triggers no handlers.
  QSignalBlocker show_block(show_edit_), position_block(position_edit_);
  show_edit_->setValue(o.show_limit);
  position_edit_->setValue(o.start_position);
}

void TFrameAccounts::SetCommand(std::string_view name, QAction* action) {
  // A null action is not stored, but enabling is still updated for the commands already
  // registered.
  if (action) commands_[std::string(name)] = action;
  UpdateCommands();
}

// Loads only on the first visit or after MarkNeedsReload; later visits keep the tree as it is.
void TFrameAccounts::Enter() {
  if (tree_.Loaded()) return;
  Reload();
  // An installation without a domain starts with making one.
  if (env_.operations->Domains().Count() == 0) (void)NewDomain();
}

void TFrameAccounts::MarkNeedsReload() {
  tree_.MarkNotLoaded();
}

// Only a change of the description setting marks the tree for reloading on the next Enter. The
// editors are told in every case so that their rules follow the new settings.
void TFrameAccounts::SettingsChanged() {
  const bool descriptions = tree_.options().show_descriptions;
  ReadOptions();
  if (descriptions != tree_.options().show_descriptions) tree_.MarkNotLoaded();
  domain_editor_->SettingsChanged();
  editor_->ServicesChanged();
}

void TFrameAccounts::SetControlEnabled(std::string_view control, bool enabled) {
  domain_editor_->SetGlobalEnabled(control, enabled);
}

// An override is returned as it is. Otherwise each call of the callback shares one dialog, made on
// the first call. The maximum is at least 1, so a total of 0 still gives a valid range.
// processEvents lets the dialog paint and take Cancel, and the callback returns false once Cancel
// was pressed.
WalkProgress TFrameAccounts::Progress(const QString& title) {
  if (progress_override_) return progress_override_;
  return [this, title](int done, int total) {
    if (!progress_) {
      progress_ = new QProgressDialog(title, tr("Cancel"), 0, total, this);
      progress_->setObjectName(QStringLiteral("AccountsProgress"));
      progress_->setWindowModality(Qt::WindowModal);
      progress_->setMinimumDuration(500);
    }
    progress_->setMaximum(std::max(total, 1));
    progress_->setValue(std::min(done, std::max(total, 1)));
    QCoreApplication::processEvents();
    return !progress_->wasCanceled();
  };
}

void TFrameAccounts::EndProgress() {
  // deleteLater, since this can run while the dialog's events are still being handled; the pointer
  // is cleared so the next progress call makes a new dialog.
  if (progress_) progress_->deleteLater();
  progress_ = nullptr;
}

// Finding accounts and loading them during the model reset each get their own progress title; both
// share the one dialog until EndProgress. The reload's result is dropped.
void TFrameAccounts::Reload() {
  ReadOptions();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  (void)tree_.Reload(Progress(tr("Finding accounts...")));
  model_->SetLoadProgress(Progress(tr("Loading accounts...")));
  model_->Reset();
  QApplication::restoreOverrideCursor();
  EndProgress();
  SelectFirst();
}

void TFrameAccounts::SelectFirst() {
  const QModelIndex first = model_->index(0, 0);
  view_->selectionModel()->clearSelection();
  // Without any row, setting an index would not report a change, so CurrentChanged is called
  // directly to clear the right side.
  if (first.isValid()) {
    view_->setCurrentIndex(first);
  } else {
    CurrentChanged();
  }
  UpdateCommands();
}

void TFrameAccounts::CurrentChanged() {
  // While a save is running, the selection changes it causes are ignored.
  if (saving_) return;
  // The selection has already moved, so no Cancel is offered; the user can only save or drop the
  // changes.
  if (editor_->Dirty() || domain_editor_->Dirty()) (void)OfferSave(false);
  const QModelIndex current = view_->currentIndex();
  right_->setCurrentIndex(0);
  // All edit targets are reset, so a later save acts only on what ShowRecord sets for the new
  // node.
  edit_row_ = edit_item_ = edit_remote_ = -1;
  if (!current.isValid()) {
    header_->clear();
    record_->clear();
    count_label_->clear();
  } else {
    ShowRecord(model_->NodeOf(current));
  }
  UpdateCommands();
}

// Handles four cases: a remote account opens the editor in remote mode; an account whose variant
// the editor can edit opens the editor; any other account shows as read-only text; a domain or
// category node opens the domain editor.
void TFrameAccounts::ShowRecord(const TAccountsModel::Node& node) {
  const TDomain& d = tree_.Domains()[static_cast<std::size_t>(node.domain_row)];
  ShowCount();
  if (node.level == Level::Account && node.category == kRemoteAccountsCategory) {
    const TRemoteAccount& r = tree_.RemoteAccounts()[static_cast<std::size_t>(node.item)];
    edit_row_ = node.domain_row;
    edit_remote_ = node.item;
    // The file stems of all other remote accounts are passed, leaving out this account's own stem.
    editor_->ShowRemote(r.record, false, d.name, RemoteStemsExcept(node.item));
    right_->setCurrentWidget(editor_);
    return;
  }
  if (node.level == Level::Account) {
    const AccountRecord record = d.users[static_cast<std::size_t>(node.item)].Record();
    if (editor_->Edits(VariantOf(record))) {
      edit_row_ = node.domain_row;
      edit_item_ = node.item;
      editor_->Show(record, d.name, false);
      right_->setCurrentWidget(editor_);
      return;
    }
    header_->setText(FromAnsi(records::AccountHeaderText(
        record.Get(account::common::Name), record.Get(account::common::Alias), d.name)));
    record_->setPlainText(FromAnsi(AccountText(record)));
    return;
  }
  ShowDomain(node.domain_row);
}

void TFrameAccounts::ShowDomain(int row) {
  const TDomain& d = tree_.Domains()[static_cast<std::size_t>(row)];
  Operations& ops = *env_.operations;
  // Selecting an existing domain ends any new domain that was being made.
  ops.SetCreatingDomain(false);
  const auto record = ops.ReadDomainRecord(d.number);
  // On a failed read, the header shows the domain's name over an empty record view, which
  // CurrentChanged has already made current.
  if (!record) {  // the read showed its error
    header_->setText(FromAnsi(d.name));
    record_->clear();
    return;
  }
  const std::string bind = ops.DomainBindList(d.number).value_or(std::string());
  // The Info page's account count is given only once the domain's accounts are loaded.
  domain_editor_->Show(*record, d.name, bind, d.number, false,
                       d.loaded ? std::optional<int>(d.total) : std::nullopt);
  right_->setCurrentWidget(domain_editor_);
}

bool TFrameAccounts::DomainEditorShown() const {
  return right_->currentWidget() == domain_editor_;
}

void TFrameAccounts::ShowCount() {
  const QModelIndex current = view_->currentIndex();
  QString text;
  if (current.isValid()) {
    const TDomain& d =
        tree_.Domains()[static_cast<std::size_t>(model_->NodeOf(current).domain_row)];
    // Empty until the current node's domain is loaded.
    if (d.loaded) text = tr("Accounts: %1").arg(d.total);
  }
  count_label_->setText(text);
}

void TFrameAccounts::UpdateCommands() {
  const QModelIndex current = view_->currentIndex();
  const bool any = current.isValid();
  // For an invalid index, every test below is guarded by `any` before the node is used.
  const TAccountsModel::Node node = model_->NodeOf(current);
  const bool account = any && node.level == Level::Account;
  const bool domain = any && node.level == Level::Domain;
  const bool copyable = account && node.category != kRemoteAccountsCategory;
  const auto set = [this](std::string_view name, bool on) {
    if (auto it = commands_.find(name); it != commands_.end()) it->second->setEnabled(on);
  };
  set("DeleteItem", account || domain);
  set("CutItem", copyable);
  set("CopyItem", copyable);
  set("PasteItem", any && tree_.HasClipboard());
  set("MakePrimaryItem",
      any && tree_.Domains()[static_cast<std::size_t>(node.domain_row)].number > 0);
  set("FindItem", true);
  set("ExportAccountsItem", any);
  set("ImportAccountsItem", true);
  set("ImportNTUsersItem", any);
}

// In remote mode the domain table is refreshed from the server; locally it is stored with the
// settings, through env_.settings when present and otherwise through Operations.
bool TFrameAccounts::CommitDomainTable() {
  Operations& ops = *env_.operations;
  if (ops.RemoteMode()) return ops.RefreshDomainTable();
  return env_.settings ? env_.settings->Save() : ops.SaveSettings();
}

void TFrameAccounts::Say(PromptKind kind, const std::string& text) {
  if (env_.prompt) env_.prompt->Message(kind, text);
}

void TFrameAccounts::Report(const AccountsTree::Outcome& outcome) {
  using Problem = AccountsTree::Problem;
  const TMessageTexts& texts = env_.strings->texts();
  switch (outcome.problem) {
    case Problem::None:
    case Problem::OperationFailed:  // the operation said so already
      break;
    case Problem::AdminAddressBlank:
      Say(PromptKind::Warning, texts.cPostMasterError);
      break;
    case Problem::AliasInUse:
      Say(PromptKind::Warning, texts.cCheckAliasDuplicity);
      break;
    case Problem::FolderNotDeleted: {
      std::string list;
      // The folder paths are joined with ", ".
      for (const std::string& path : outcome.detail) list += (list.empty() ? "" : ", ") + path;
      Say(PromptKind::Warning,
          ToAnsi(tr("These folders were not deleted (only folders inside the mail folder, "
                    "below a domain's folder, are): %1")
                     .arg(FromAnsi(list))));
      break;
    }
  }
}

// A category node as the current node deletes nothing. An empty selection falls back to the
// current node. The list is reversed so the user is asked about the most recently selected item
// first.
void TFrameAccounts::DeleteSelected() {
  const QModelIndex current = view_->currentIndex();
  if (!current.isValid() || model_->NodeOf(current).level == Level::Category) return;
  QModelIndexList selected = view_->selectionModel()->selectedIndexes();
  if (selected.isEmpty()) selected.push_back(current);
  std::reverse(selected.begin(), selected.end());  // the last selected first

  const bool safe = env_.settings && env_.settings->Record().Get(settings_fields::SafeConfirm);
  std::map<int, std::vector<int>> users;  // domain row -> user indexes
  std::vector<int> remote;                // indexes into RemoteAccounts()
  std::vector<int> domains;               // domain rows
  std::vector<std::string> domain_names;
  bool all = false;
  for (const QModelIndex& index : selected) {
    const TAccountsModel::Node node = model_->NodeOf(index);
    if (node.level == Level::Category) continue;
    const TDomain& d = tree_.Domains()[static_cast<std::size_t>(node.domain_row)];
    std::string path;
    if (node.level == Level::Domain) {
      path = d.name;
    } else if (node.category == kUsersCategory) {
      // Only user accounts show a mailbox path in the question; domains show their name, and any
      // other account shows an empty path.
      path = d.users[static_cast<std::size_t>(node.item)].Record().Get(account::user::MailBoxPath);
    }
    // After "All", every later item counts as Yes without asking. Cancel stops the asking, but the
    // items already answered Yes are still deleted below.
    const DeleteAnswer answer = all ? DeleteAnswer::Yes : delete_form_->Ask(path, safe);
    if (answer == DeleteAnswer::Cancel) break;
    if (answer == DeleteAnswer::No) continue;
    if (answer == DeleteAnswer::All) all = true;
    if (node.level == Level::Domain) {
      domains.push_back(node.domain_row);
    } else if (node.category == kRemoteAccountsCategory) {
      remote.push_back(node.item);
    } else {
      users[node.domain_row].push_back(node.item);
    }
  }
  const bool folders = delete_form_->DeleteFolders();
  // The folder choice is stored even when nothing ends up being deleted.
  options_.Set(opt::DeleteAccountOption, static_cast<std::uint8_t>(folders ? 1 : 0));
  if (users.empty() && remote.empty() && domains.empty()) return;

  // Accounts first (one batch per domain), then remote accounts from the
  // highest index, then domains from the highest row: each step leaves the
  // rows and indexes of the later ones as they were.
  for (const auto& [row, list] : users) {
    // Accounts of a domain that is itself being deleted are skipped; the domain deletion covers
    // them.
    if (std::find(domains.begin(), domains.end(), row) != domains.end()) continue;
    Report(tree_.DeleteAccounts(row, list, folders));
  }
  // Deleting in descending order keeps the lower indexes valid: deleting 5 before 2 leaves 2 in
  // place.
  std::sort(remote.rbegin(), remote.rend());
  for (int index : remote) Report(tree_.DeleteRemoteAccount(index));
  std::sort(domains.rbegin(), domains.rend());
  for (int row : domains)
    Report(tree_.DeleteDomain(row, folders, [this] { return CommitDomainTable(); }));
  model_->Reset();
  SelectFirst();
}

void TFrameAccounts::CopySelected() {
  const TAccountsModel::Node node = model_->NodeOf(view_->currentIndex());
  // Only the current node is copied, and only when it is a local account (remote accounts are
  // excluded).
  if (!view_->currentIndex().isValid() || node.level != Level::Account ||
      node.category == kRemoteAccountsCategory)
    return;
  tree_.Copy(node.domain_row, node.item);
  UpdateCommands();
}

void TFrameAccounts::CutSelected() {
  CopySelected();
  // The deletion goes through DeleteSelected, with its confirmation, over the whole selection.
  if (tree_.HasClipboard()) DeleteSelected();
}

void TFrameAccounts::Paste() {
  const QModelIndex current = view_->currentIndex();
  if (!current.isValid() || !tree_.HasClipboard()) return;
  const int row = model_->NodeOf(current).domain_row;
  // The target domain's accounts are loaded before pasting.
  model_->EnsureLoaded(row);
  EndProgress();
  const AccountsTree::Outcome outcome = tree_.Paste(row);
  Report(outcome);
  if (!outcome.ok()) return;
  const int number = tree_.Domains()[static_cast<std::size_t>(row)].number;
  model_->Reset();
  // Rows can move after the reset, so the domain is found again by its number before it is
  // expanded and selected.
  const int again = tree_.RowOfDomain(number);
  if (again >= 0) {
    view_->expand(model_->DomainIndex(again));
    view_->setCurrentIndex(model_->DomainIndex(again));
  }
}

void TFrameAccounts::MakePrimary() {
  const QModelIndex current = view_->currentIndex();
  if (!current.isValid()) return;
  const int row = model_->NodeOf(current).domain_row;
  if (tree_.Domains()[static_cast<std::size_t>(row)].number <= 0) return;
  // Without a prompt, or without a Yes answer, nothing changes.
  if (!env_.prompt ||
      env_.prompt->Message(PromptKind::Question, env_.strings->texts().cConfirmPrimary,
                           PromptButtons::YesNo) != PromptAnswer::Yes)
    return;
  const AccountsTree::Outcome outcome =
      tree_.MakePrimary(row, [this] { return CommitDomainTable(); });
  Report(outcome);
  // Every other outcome, including a failed operation, reloads the tree.
  if (outcome.problem == AccountsTree::Problem::AdminAddressBlank) return;
  Reload();
}

void TFrameAccounts::Find() {
  search_form_->SetTexts(options_.Get(opt::FindAccountsUser),
                         options_.Get(opt::FindAccountsDomain));
  if (!search_form_->Run()) return;
  // The search texts are stored as the next defaults, and the filters apply from this reload on.
  options_.Set(opt::FindAccountsUser, search_form_->AccountText());
  options_.Set(opt::FindAccountsDomain, search_form_->DomainText());
  tree_.SetFilters(search_form_->AccountText(), search_form_->DomainText());
  Reload();
}

// Collects the selected local accounts in the current node's domain, last selected first. When
// there are none, the current node is used if it is an account.
std::vector<TAccountsModel::Node> TFrameAccounts::SelectedAccounts() const {
  std::vector<TAccountsModel::Node> nodes;
  const TAccountsModel::Node current = model_->NodeOf(view_->currentIndex());
  const QModelIndexList selected = view_->selectionModel()->selectedIndexes();
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    const TAccountsModel::Node node = model_->NodeOf(*it);
    if (node.level != Level::Account || node.domain_row != current.domain_row ||
        node.category == kRemoteAccountsCategory)
      continue;
    nodes.push_back(node);
  }
  if (nodes.empty() && view_->currentIndex().isValid() && current.level == Level::Account)
    nodes.push_back(current);
  return nodes;
}

bool TFrameAccounts::PasswordAccepted(const std::string& password, const AccountRecord& record) {
  // Accepts when there are no settings, the policy is off, or the password meets the policy.
  // Otherwise only a Yes answer accepts; a missing prompt refuses.
  if (!env_.settings) return true;
  const PasswordPolicy policy = PasswordPolicy::FromSettings(env_.settings->Record());
  if (!policy.enabled || CheckPassword(policy, password, record.Get(account::user::Mailbox),
                                       record.Get(account::common::Alias)))
    return true;
  return env_.prompt &&
         env_.prompt->Message(PromptKind::Question, env_.strings->texts().cMailboxPasswordPolicy,
                              PromptButtons::YesNoCancel) == PromptAnswer::Yes;
}

bool TFrameAccounts::SaveEditor() {
  // A negative edit_row_ means no editor target was set, so there is nothing to save.
  if (edit_row_ < 0 || !editor_->Dirty()) return false;
  if (editor_->ShowsRemote()) return SaveRemoteEditor();
  const TDomain& d = tree_.Domains()[static_cast<std::size_t>(edit_row_)];
  const int number = d.number;
  std::vector<int> items;
  // Item -1 stands for the new account, built from new_record_.
  if (edit_item_ < 0) {
    items.push_back(-1);
  } else {
    // Only accounts of the shown kind take its controls.
    const TDomain& shown = tree_.Domains()[static_cast<std::size_t>(edit_row_)];
    // When an existing account is edited, every selected account in the same domain with the
    // editor's variant gets the controls. If none matches, only the edited account does.
    for (const TAccountsModel::Node& node : SelectedAccounts())
      if (node.domain_row == edit_row_ &&
          VariantOf(shown.users[static_cast<std::size_t>(node.item)].Record()) ==
              editor_->Variant())
        items.push_back(node.item);
    if (items.empty()) items.push_back(edit_item_);
  }
  const bool several = items.size() > 1;
  int saved_item = edit_item_;
  for (int item : items) {
    const TDomain& domain = tree_.Domains()[static_cast<std::size_t>(edit_row_)];
    const AccountRecord old =
        item < 0 ? new_record_ : domain.users[static_cast<std::size_t>(item)].Record();
    AccountRecord record = old;
    // The first refusal stops the loop; accounts saved in earlier passes stay saved.
    if (Status applied = editor_->Apply(record, several); !applied.ok()) {
      Say(PromptKind::Warning, applied.message());
      return false;
    }
    SaveCheckInput input;
    input.domain_index = domain.number;
    input.domain = domain.name;
    input.old = item < 0 ? nullptr : &old;
    // The confirmation text is taken only for a single account.
    if (!several) input.confirmation = editor_->Confirmation();
    // `record` is captured by reference, so the password check sees the record with the editor's
    // values applied.
    input.accept_weak_password = [this, &record](const std::string& password) {
      return PasswordAccepted(password, record);
    };
    const SaveCheck check =
        PrepareAccountSave(*env_.operations, record, input, env_.strings->texts());
    if (!check.ok()) {
      if (!check.message.empty()) Say(PromptKind::Warning, check.message);
      return false;
    }
    const auto saved = tree_.SaveAccount(edit_row_, item, record);
    if (!saved) return false;
    // saved_item follows the edited account, or the new one, so the selection lands on it after
    // the save.
    if (item == edit_item_ || item < 0) saved_item = *saved;
  }
  editor_->MarkSaved();
  edit_item_ = saved_item;
  SelectAccount(number, saved_item);
  return true;
}

bool TFrameAccounts::SaveRemoteEditor() {
  const TDomain& d = tree_.Domains()[static_cast<std::size_t>(edit_row_)];
  // A negative edit_remote_ means a new remote account.
  const bool is_new = edit_remote_ < 0;
  RemoteAccountRecord record =
      is_new ? NewRemoteAccountRecord()
             : tree_.RemoteAccounts()[static_cast<std::size_t>(edit_remote_)].record;
  if (Status applied = editor_->ApplyRemote(record); !applied.ok()) {
    Say(PromptKind::Warning, applied.message());
    return false;
  }
  // The stems passed leave out the edited account's own stem.
  if (Status prepared = PrepareRemoteAccountSave(*env_.operations, record, d.name, d.number, is_new,
                                                 RemoteStemsExcept(edit_remote_));
      !prepared.ok()) {
    if (!prepared.message().empty()) Say(PromptKind::Error, prepared.message());
    return false;
  }
  const auto saved = tree_.SaveRemoteAccount(edit_remote_, record, d.number);
  if (!saved) return false;
  editor_->MarkSaved();
  edit_remote_ = *saved;
  SelectRemoteAccount(*saved);
  return true;
}

// Acts only on a double-click on a user account that has an alias. The call goes through Qt's
// meta-object system by method name; when the window has no such panel, or the panel lacks the
// method, nothing happens.
void TFrameAccounts::ShowUserQueue(const QModelIndex& index) {
  // The user's mailbox on the monitor's queue page, when the window has it.
  constexpr int kMailboxQueue = 0;
  const TAccountsModel::Node node = model_->NodeOf(index);
  if (node.level != Level::Account || node.category != kUsersCategory) return;
  const TDomain& d = tree_.Domains()[static_cast<std::size_t>(node.domain_row)];
  const std::string alias = d.users[static_cast<std::size_t>(node.item)].first_alias;
  QWidget* queue = window()->findChild<QWidget*>(QStringLiteral("MessageQueuePanel"));
  if (alias.empty() || !queue) return;
  QMetaObject::invokeMethod(queue, "ShowAccountQueue",
                            Q_ARG(QString, FromAnsi(alias + "@" + d.name)),
                            Q_ARG(int, kMailboxQueue));
}

std::vector<std::string> TFrameAccounts::RemoteStemsExcept(int item) const {
  std::vector<std::string> stems;
  for (std::size_t i = 0; i < tree_.RemoteAccounts().size(); ++i)
    if (static_cast<int>(i) != item)
      stems.push_back(tree_.RemoteAccounts()[i].record.Get(remote_account::FileStem));
  return stems;
}

void TFrameAccounts::ConnectNow() {
  // Acts only while an existing remote account is shown.
  if (edit_remote_ < 0) return;
  // Message 1280 with an index: the POP3 service collects the remote
  // account at that index now. Posting is quiet; a service that does not
  // run simply collects at its next start.
  constexpr std::uint8_t kPop3Service = 1;
  constexpr std::int32_t kCollectMessage = 1280;
  (void)env_.operations->PostServiceMessage(
      kPop3Service, kCollectMessage,
      tree_.RemoteAccounts()[static_cast<std::size_t>(edit_remote_)].index, 0);
}

void TFrameAccounts::SelectRemoteAccount(int item) {
  // Runs from the event loop. The item is checked again there, because the list may have changed
  // in between.
  QTimer::singleShot(0, this, [this, item] {
    if (item < 0 || static_cast<std::size_t>(item) >= tree_.RemoteAccounts().size()) return;
    const int row =
        tree_.RowOfDomain(tree_.RemoteAccounts()[static_cast<std::size_t>(item)].domain_number);
    if (row < 0) return;
    model_->Reset();
    model_->EnsureLoaded(row);
    EndProgress();
    // The model row under the category is the item's position in the domain's remote-account row
    // list.
    const auto& rows = tree_.Domains()[static_cast<std::size_t>(row)].rows[kRemoteAccountsCategory];
    const auto at = std::find(rows.begin(), rows.end(), item);
    if (at == rows.end()) return;
    const QModelIndex category_index = model_->CategoryIndex(row, kRemoteAccountsCategory);
    view_->expand(model_->DomainIndex(row));
    view_->expand(category_index);
    view_->selectionModel()->clearSelection();
    view_->setCurrentIndex(model_->index(static_cast<int>(at - rows.begin()), 0, category_index));
  });
}

void TFrameAccounts::SelectAccount(int domain_number, int item) {
  // Selecting rebuilds the view: never inside the view's own signal.
  QTimer::singleShot(0, this, [this, domain_number, item] {
    const int row = tree_.RowOfDomain(domain_number);
    if (row < 0) return;
    const TDomain& d = tree_.Domains()[static_cast<std::size_t>(row)];
    if (item < 0 || static_cast<std::size_t>(item) >= d.users.size()) return;
    const int category = d.users[static_cast<std::size_t>(item)].category;
    // A negative category means the account is listed under no category, so there is nothing to
    // select.
    if (category < 0) return;
    const auto& rows = d.rows[static_cast<std::size_t>(category)];
    const auto at = std::find(rows.begin(), rows.end(), item);
    if (at == rows.end()) return;
    model_->Reset();
    model_->EnsureLoaded(row);
    EndProgress();
    const QModelIndex category_index = model_->CategoryIndex(row, category);
    view_->expand(model_->DomainIndex(row));
    view_->expand(category_index);
    view_->selectionModel()->clearSelection();
    view_->setCurrentIndex(model_->index(static_cast<int>(at - rows.begin()), 0, category_index));
  });
}

// Asks only about the editor that is shown. Without a prompt the answer counts as No and the
// changes are dropped. Yes returns the save's own result, so a failed save keeps the caller where
// it is. Cancel, offered only when may_cancel is set, returns false.
bool TFrameAccounts::OfferSave(bool may_cancel) {
  const bool domain = DomainEditorShown();
  if (!(domain ? domain_editor_->Dirty() : editor_->Dirty())) return true;
  const PromptAnswer answer =
      env_.prompt
          ? env_.prompt->Message(PromptKind::Question, env_.strings->texts().cLeave,
                                 may_cancel ? PromptButtons::YesNoCancel : PromptButtons::YesNo)
          : PromptAnswer::No;
  if (answer == PromptAnswer::Cancel) return false;
  if (answer == PromptAnswer::Yes) return domain ? SaveDomainEditor() : SaveEditor();
  // The changes are dropped.
  if (domain) {
    domain_editor_->DropChanges();
    // Dropping a new domain also ends its creation.
    env_.operations->SetCreatingDomain(false);
  } else {
    // MarkSaved clears the account editor's dirty state without storing anything.
    editor_->MarkSaved();
  }
  return true;
}

bool TFrameAccounts::CanClose() {
  return OfferSave(true);
}

// Returns false only for a kind outside 0–7 or one the editor cannot edit. Every other case
// returns true, even when the user cancels or no domain is current.
bool TFrameAccounts::NewAccount(int kind) {
  // The menu's order: user, mailing list, list server, executable, remote
  // account, static route, notification, catalog.
  constexpr AccountVariant kMenuKinds[] = {
      AccountVariant::User,         AccountVariant::MailingList, AccountVariant::ListServer,
      AccountVariant::Executable,   AccountVariant::Unknown,     AccountVariant::StaticRoute,
      AccountVariant::Notification, AccountVariant::Catalog};
  // Menu index 4 maps to Unknown in the table above and is handled separately as a remote account.
  constexpr int kRemoteKind = 4;
  if (kind < 0 || kind >= 8) return false;
  const AccountVariant variant = kMenuKinds[kind];
  if (kind != kRemoteKind && !editor_->Edits(variant)) return false;
  if (!OfferSave(true)) return true;
  const QModelIndex current = view_->currentIndex();
  if (!current.isValid()) {
    Say(PromptKind::Warning, env_.strings->texts().cChooseDomain);
    return true;
  }
  const int row = model_->NodeOf(current).domain_row;
  if (kind == kRemoteKind) {
    edit_row_ = row;
    edit_item_ = -1;
    edit_remote_ = -1;
    editor_->ShowRemote(NewRemoteAccountRecord(), true,
                        tree_.Domains()[static_cast<std::size_t>(row)].name, RemoteStemsExcept(-1));
    right_->setCurrentWidget(editor_);
    return true;
  }
  // The domain's accounts are loaded before the new record is built.
  model_->EnsureLoaded(row);
  EndProgress();
  const TDomain& d = tree_.Domains()[static_cast<std::size_t>(row)];
  PasswordPolicy policy;
  if (env_.settings) policy = PasswordPolicy::FromSettings(env_.settings->Record());
  AccountRecord record;
  bool defaults = false;
  // Account defaults apply only to users, and only with UseAccountDefaults set. If ApplyDefaults
  // fails, the plain new record is used. Only users get a generated password.
  if (variant == AccountVariant::User && env_.settings &&
      env_.settings->Record().Get(settings_fields::UseAccountDefaults))
    defaults = env_.operations->ApplyDefaults(record, {}, d.name);
  if (defaults) {
    ApplyInitialValues(record, variant, corvanta::GeneratePassword(policy));
  } else {
    record = NewAccountRecord(
        variant, variant == AccountVariant::User ? corvanta::GeneratePassword(policy) : "");
  }
  // new_record_ is the base that SaveEditor applies the controls to for item -1.
  new_record_ = record;
  edit_row_ = row;
  edit_item_ = edit_remote_ = -1;
  editor_->Show(record, d.name, true);
  right_->setCurrentWidget(editor_);
  return true;
}

// Walks the selection from its last entry and stops at the first node that is not a domain. For
// example, [domain A, account, domain B] yields only B.
std::vector<int> TFrameAccounts::SelectedDomains() const {
  std::vector<int> rows;
  const QModelIndexList selected = view_->selectionModel()->selectedIndexes();
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    const TAccountsModel::Node node = model_->NodeOf(*it);
    if (node.level != Level::Domain) break;
    rows.push_back(node.domain_row);
  }
  return rows;
}

void TFrameAccounts::Report(DomainSaveProblem problem) {
  const TMessageTexts& texts = env_.strings->texts();
  switch (problem) {
    case DomainSaveProblem::None:
    case DomainSaveProblem::StoreFailed:  // the operation said so already
      break;
    case DomainSaveProblem::NameEmpty:
      Say(PromptKind::Warning, texts.cBeName);
      break;
    case DomainSaveProblem::NameCharacters:
      Say(PromptKind::Warning, texts.cInvalidChar);
      break;
    case DomainSaveProblem::AdminAddressBlank:
      Say(PromptKind::Warning, texts.cPostMasterError);
      break;
    case DomainSaveProblem::Duplicate:
      Say(PromptKind::Warning, texts.cCheckDuplicityDomain);
      break;
  }
}

// Nothing is saved when the editor is not dirty or a save is already running.
bool TFrameAccounts::SaveDomainEditor() {
  if (!domain_editor_->Dirty() || saving_) return false;
  Operations& ops = *env_.operations;
  struct Target {
    int number;
    std::string name;
  };
  std::vector<Target> targets;
  const bool is_new = domain_editor_->IsNew();
  // An existing domain's changes go to every selected domain; if none is selected, they go to the
  // editor's own domain.
  if (!is_new) {
    for (int row : SelectedDomains()) {
      const TDomain& d = tree_.Domains()[static_cast<std::size_t>(row)];
      targets.push_back({d.number, d.name});
    }
  }
  if (targets.empty()) targets.push_back({domain_editor_->Number(), domain_editor_->StoredName()});
  // With several domains the name is none of the changed controls.
  const bool several = targets.size() > 1;
  int shown = domain_editor_->Number();
  std::string shown_name = domain_editor_->StoredName();
  for (const Target& target : targets) {
    DomainRecord record = new_domain_;
    // An existing domain is read again from the store, so fields the editor did not change keep
    // their stored values. A new domain starts from new_domain_.
    if (!is_new) {
      const auto read = ops.ReadDomainRecord(target.number);
      if (!read) return false;  // the read showed its error
      record = *read;
    }
    if (Status applied = domain_editor_->Apply(record); !applied.ok()) {
      Say(PromptKind::Warning, applied.message());
      return false;
    }
    DomainSaveRequest request;
    request.number = target.number;
    request.is_new = is_new;
    // With several targets each domain keeps its own name; otherwise the typed name is converted
    // with DomainNameFromEdit.
    request.name = several ? target.name : DomainNameFromEdit(domain_editor_->NameText());
    request.old_name = target.name;
    request.record = record;
    request.bind = domain_editor_->ChangedBind();
    const DomainSaveResult result =
        SaveDomain(ops, request, [this] { return CommitDomainTable(); });
    // The first failure stops the loop; domains saved before it stay saved.
    if (!result.ok()) {
      Report(result.problem);
      return false;
    }
    // The editor's own domain, or the new one, decides the number and name that are shown and
    // selected afterwards.
    if (is_new || target.number == domain_editor_->Number()) {
      shown = result.number;
      shown_name = result.name;
    }
  }
  domain_editor_->MarkSaved(shown_name, shown);
  // The account editor is told after a domain save, since its service-dependent controls may need
  // updating.
  editor_->ServicesChanged();
  SelectDomain(shown);
  return true;
}

void TFrameAccounts::SelectDomain(int number) {
  // Selecting rebuilds the view: never inside the view's own signal.
  QTimer::singleShot(0, this, [this, number] {
    Reload();
    const int row = tree_.RowOfDomain(number);
    if (row < 0) return;
    view_->selectionModel()->clearSelection();
    view_->setCurrentIndex(model_->DomainIndex(row));
  });
}

bool TFrameAccounts::NewDomain() {
  if (!OfferSave(true)) return true;
  // Clearing the filters lets the new domain appear after the reload that follows its save.
  tree_.SetFilters({}, {});
  // Nothing stays current, so any node selected next opens its editor.
  view_->selectionModel()->clearSelection();
  view_->setCurrentIndex({});
  Operations& ops = *env_.operations;
  DomainRecord record = DefaultDomainRecord();
  if (env_.settings && env_.settings->Record().Get(settings_fields::UseAccountDefaults)) {
    DomainRecord defaults = record;
    if (ops.ApplyDefaults(defaults, {}, {})) record = defaults;
  }
  // Creation stays on until the domain is saved, its changes are dropped, or an existing domain is
  // shown.
  ops.SetCreatingDomain(true);
  new_domain_ = record;
  edit_row_ = edit_item_ = edit_remote_ = -1;
  // The new domain's number is the current domain count; with 3 domains it becomes 3.
  domain_editor_->Show(record, {}, {}, ops.Domains().Count(), true, std::nullopt);
  right_->setCurrentWidget(domain_editor_);
  return true;
}

void AddAccountsView(ViewHost& host) {
  auto* frame = new TFrameAccounts(host.environment(), host.options(), host.window());
  // Enter is the panel's show hook, so the tree loads the first time the panel is shown.
  host.RegisterPanel(frame, [frame] { frame->Enter(); });
  host.AddAccountsHooks(*frame);
  host.RegisterDialog(frame->delete_form());
  host.RegisterDialog(frame->search_form());
  const std::pair<std::string_view, void (TFrameAccounts::*)()> commands[] = {
      {"DeleteItem", &TFrameAccounts::DeleteSelected},
      {"CutItem", &TFrameAccounts::CutSelected},
      {"CopyItem", &TFrameAccounts::CopySelected},
      {"PasteItem", &TFrameAccounts::Paste},
      {"MakePrimaryItem", &TFrameAccounts::MakePrimary},
      {"FindItem", &TFrameAccounts::Find},
      {"ExportAccountsItem", &TFrameAccounts::ExportAccountsToFile},
      {"ImportAccountsItem", &TFrameAccounts::ImportAccountsFromFile},
      {"ImportNTUsersItem", &TFrameAccounts::ImportWindowsUsers},
  };
  // Each menu item is claimed by its command name and bound to the frame's method through a member
  // pointer. SetCommand keeps the action so that UpdateCommands can enable or disable it.
  for (const auto& [name, command] : commands)
    frame->SetCommand(
        name, host.ClaimMenuItem(name, [frame, command = command] { (frame->*command)(); }));
}

}  // namespace corvanta
