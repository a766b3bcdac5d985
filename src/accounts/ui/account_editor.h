#pragma once
// TAccountEditor: the right-hand side of the accounts panel while an
// account is selected or a new one is made. It shows the page control of
// the account's kind over a copy of its record, keeps the header
// (UserNamePanel) and the "Save" button (SaveUserButton), marks itself
// dirty on every change the administrator makes, applies the enabling
// rules and the typing helpers of a new account, and moves the changed
// controls back into a record. Checking and storing are the panel's
// (TFrameAccounts::SaveEditor), which knows the selection.

#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/services_availability.h"
#include "accounts/ui/account_binder.h"
#include "accounts/ui/account_pages.h"
#include "accounts/ui/list_header_footer_form.h"
#include "accounts/ui/text_editor.h"
#include "shell/console_environment.h"
#include "store/records/account_record.h"
#include "store/records/remote_account_conversions.h"
#include "store/records/remote_account_record.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace corvanta {

class TAccountEditor final : public QWidget {
  Q_OBJECT

 public:
  explicit TAccountEditor(const ConsoleEnvironment& environment, QWidget* parent = nullptr);

  // Whether the editor has pages for `variant`.
  bool Edits(AccountVariant variant) const;
  // Shows `record` (of a kind Edits() accepts) of the domain `domain`.
  // `is_new` turns the typing helpers on.
  void Show(const AccountRecord& record, const std::string& domain, bool is_new);

  // Moves the changed controls into `record` (and, unless `several`
  // accounts are saved, a changed comment) and marks it as the shown kind.
  // Refused values leave the record as it was and return their message.
  Status Apply(AccountRecord& record, bool several) const;
  // A remote account of `domain`: its pages over `record`. `is_new` only
  // marks the editor dirty from the start. `stems_in_use` are the FileStem
  // values of the other remote accounts, which a new stem must not repeat.
  void ShowRemote(const RemoteAccountRecord& record, bool is_new, const std::string& domain,
                  std::vector<std::string> stems_in_use);
  bool ShowsRemote() const { return remote_; }
  // Moves the changed controls, a schedule changed with ScheduleButton and
  // a FileStem made by one of the list buttons into `record`; refused values
  // leave it as it was.
  Status ApplyRemote(RemoteAccountRecord& record) const;

  // Tells whether several accounts are selected: a user's mailbox is then
  // not converted when its type changes (only one folder would be).
  void SetSeveralSelected(std::function<bool()> several) { several_ = std::move(several); }

  // The password confirmation of a user; nothing for the other kinds.
  std::optional<std::string> Confirmation() const;

  bool Dirty() const { return dirty_; }
  bool IsNew() const { return is_new_; }
  AccountVariant Variant() const { return variant_; }
  // After a successful save: not dirty, not new, "Save" disabled.
  void MarkSaved();

  TAccountBinder* binder() const;
  QLabel* header() const { return header_; }

  // The settings were loaded or applied, or a domain record was saved: the
  // services entries are evaluated again without a domain (its access
  // flags clear) and shown on the current account; the editor stays as
  // dirty as it was.
  void ServicesChanged();

 signals:
  // "Save" was pressed.
  void saveRequested();
  // "Connect Now" was pressed for the shown (stored) remote account.
  void connectNowRequested();

 private:
  struct Kind {
    AccountPages pages;
    TAccountBinder* binder = nullptr;
  };
  void AddKind(AccountVariant variant, AccountPages pages);
  void Changed(const QString& control);
  void RemoteChanged();
  void EditRemoteSchedule();
  void SetDirty(bool dirty);
  void EditComment();
  void GeneratePassword();
  void EditOwnFilter();
  // The account's own file (FilterFile, CatalogFile), or, when it has none
  // (`fresh`), a new numbered name with `suffix` in its domain's
  // configuration folder; nothing when no name is free.
  std::optional<std::string> OwnFileOrNew(std::string_view suffix, int first, bool& fresh);
  // Keeps a new name once its dialog wrote the file; the account then needs
  // saving.
  void TakeOwnFile(const std::string& file);
  // CatalogsButton: the catalogs dialog on the catalog's file; an account
  // without one first gets a new numbered ".clg" name in its domain's
  // configuration folder, kept only when the dialog ends with OK.
  void EditCatalogs();
  // IMAPSettingButton: the rules file in the user's mailbox folder and the
  // default delivery folder (IMAPMailbox), kept for the next save.
  void EditImapRules();
  // HeaderFooterButton: a mailing list's HeaderFile and FooterFile, kept for
  // the next save.
  void EditListHeaderFooter();
  // MailODBCButton: a mailing list's ODBC connection text, kept for the next
  // save, which writes it into the ListFile's ODBC form.
  void EditListConnection();
  // TestSQL (local mode only): the list's SQLQuery run on its ODBC
  // connection through the account database library; the rows open in the
  // text editor from a temporary file deleted when it closes, a failure
  // shows the library's message.
  void TestListQuery();
  // AccountType of an existing user switched between POP3 and IMAP against
  // the type remembered (local mode): when the mailbox holds messages to
  // move, asks whether to move them and does so.
  void OfferMailboxConversion();
  // The enabling rules of the shown kind, and what the mode adds to them.
  void ApplyRules();
  void OpenAccountFile(const std::string& path, std::string_view example = {});
  // OtherRAHeader, ConvertDomainName, EmaiLAddrRouteButton: the remote
  // account's list FileStem + ".hdr", ".dom" or ".rt"; a missing FileStem is
  // made first and kept for the next save.
  void OpenRemoteList(records::RemoteList list);
  // MembersButton: the members dialog on the list's member file.
  void EditMembers(const std::string& list_file);
  // On a user's Black & White page: the window's black and white list
  // editor on the account's list.
  void ShowUserBWList();
  std::string MailboxFolder() const;
  void Connect();
  // The services entries of the shown account's kind, from the settings'
  // processing modes and the domain's access flags (read again when the
  // domain differs from the last one evaluated).
  void ShowServiceItems();
  // The "..." date and file buttons beside their edits (account_pickers.h).
  void ConnectPickers();
  // The Black & White pages of the kinds other than users: each hosts the
  // window's black and white list editor on the account's list while shown.
  void ConnectKindBWPages();
  void ShowKindBWList();

  ConsoleEnvironment env_;
  EditorMemory file_memory_;  // the text editor windows' size memory
  QLabel* header_;
  QPushButton* save_;
  QStackedWidget* stack_;
  std::map<AccountVariant, Kind> kinds_;
  RemoteAccountPages remote_pages_;
  TAccountBinder* remote_binder_ = nullptr;
  ScheduleBlock schedule_;  // the shown remote account's schedule
  bool schedule_changed_ = false;
  bool remote_ = false;  // a remote account is shown
  std::string remote_domain_;
  std::string remote_stem_;  // FileStem of the shown remote account
  bool remote_stem_changed_ = false;
  std::vector<std::string> remote_stems_in_use_;
  AccountVariant variant_ = AccountVariant::Unknown;
  std::string domain_;
  std::string comment_;
  bool comment_changed_ = false;
  std::string imap_mailbox_;  // IMAPMailbox of a user as the IMAP rules dialog left it
  bool imap_mailbox_changed_ = false;
  ListHeaderFooter header_footer_;  // a mailing list's as the dialog left them
  bool header_footer_changed_ = false;
  std::string list_connection_;  // a mailing list's ODBC connection "c1;c2;c3"
  bool list_connection_changed_ = false;
  // The account's own file: a notification's or static route's FilterFile,
  // a catalog's CatalogFile; changed when "Filters..." or "Catalogs..." gave
  // it a new file.
  std::string own_file_;
  bool own_file_changed_ = false;
  bool is_new_ = false;
  bool dirty_ = false;
  bool filling_ = false;
  std::optional<ServicesAvailability> availability_;
  bool availability_read_ = false;
  std::optional<std::string> availability_domain_;  // the domain last evaluated
  AccountRecord shown_record_;  // the record Show filled the controls from
  bool remembered_imap_ = false;  // the user's mailbox type is IMAP (not POP3)
  std::function<bool()> several_;
};

}  // namespace corvanta
