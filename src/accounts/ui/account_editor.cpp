/*
 * Account editor panel with one stacked page set per local account kind, plus one set for remote
 * accounts, each driven by its own TAccountBinder. Show and ShowRemote load a record into its
 * pages while filling_ is set, so binder signals do not mark the panel dirty. Afterwards Changed
 * or RemoteChanged reruns the page rules and enables Save. Side dialogs (comment, own file, IMAP
 * mailbox, header/footer, list connection, schedule, remote file stem) keep their results in
 * members, each with a *_changed_ flag. Apply and ApplyRemote build the stored record from the
 * binder's touched rows plus the flagged members, and MarkSaved clears the flags once the caller
 * has stored it.
 */
#include "accounts/ui/account_editor.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <span>

#include "accounts/mailbox_conversion.h"
#include "accounts/password_policy.h"
#include "accounts/ui/account_pickers.h"
#include "accounts/ui/account_rows.h"
#include "accounts/ui/catalog_forms.h"
#include "accounts/ui/comment_form.h"
#include "accounts/ui/database_settings_form.h"
#include "accounts/ui/domain_dialogs.h"
#include "accounts/ui/imap_rules_form.h"
#include "accounts/ui/members_form.h"
#include "accounts/ui/schedule_form.h"
#include "accounts/ui/services_items.h"
#include "accounts/ui/text_editor.h"
#include "link/operations.h"
#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "policies/bwlist/bw_list_file.h"
#include "policies/ui/bw_list_form.h"
#include "shell/ui/date_form.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"
#include "store/account_db_query.h"
#include "store/records/account_conversions.h"
#include "store/settings/settings_record.h"
#include "store/storage/store.h"

namespace corvanta {
namespace {

namespace user = account::user;
namespace catalog = account::catalog;
namespace mailing_list = account::mailing_list;

// `before` with each field whose value differs in `after` written once:
// a field several rows write (ListFile by its parts) keeps no bytes of an
// intermediate value past its text, and a text whose value is unchanged
// keeps its stored bytes.
AccountRecord ChangedFieldsOnly(const AccountRecord& before, const AccountRecord& after) {
  // Fields are taken from the common table and from the table of after's variant, which Apply has
  // set to the shown kind. Non-text fields are always copied byte for byte from `after`. Bytes
  // outside both tables keep before's values.
  AccountRecord result = before;
  for (const std::span<const FieldInfo> table :
       {std::span<const FieldInfo>(kAccountCommonFields), AccountVariantFields(VariantOf(after))}) {
    for (const FieldInfo& f : table) {
      if (f.kind == FieldKind::Text) {
        const TextField text{f.offset, f.width};
        if (after.Get(text) != before.Get(text)) result.Set(text, after.Get(text));
        continue;
      }
      // A non-text field's bytes are copied whole, width bytes starting at its offset.
      std::copy_n(after.Span().begin() + static_cast<std::ptrdiff_t>(f.offset), f.width,
                  result.Span().begin() + static_cast<std::ptrdiff_t>(f.offset));
    }
  }
  return result;
}

// The account's own file: the FilterFile of a notification or static route,
// the CatalogFile of a catalog; "" for other kinds.
std::string OwnFile(const AccountRecord& record) {
  switch (VariantOf(record)) {
    case AccountVariant::Notification:
      return record.Get(account::notification::FilterFile);
    case AccountVariant::StaticRoute:
      return record.Get(account::static_route::FilterFile);
    case AccountVariant::Catalog:
      return record.Get(account::catalog::CatalogFile);
    default:
      return {};
  }
}

// Other kinds are left unchanged, matching OwnFile's "" for them.
void SetOwnFile(AccountRecord& record, const std::string& name) {
  switch (VariantOf(record)) {
    case AccountVariant::Notification:
      return record.Set(account::notification::FilterFile, name);
    case AccountVariant::StaticRoute:
      return record.Set(account::static_route::FilterFile, name);
    case AccountVariant::Catalog:
      return record.Set(account::catalog::CatalogFile, name);
    default:
      return;
  }
}

}  // namespace

// Every local kind is added before Connect, ConnectPickers and ConnectKindBWPages run, since those
// look its pages up in kinds_ (Connect with at()). The remote pages get their own binder, whose
// changes go to RemoteChanged instead of Changed.
TAccountEditor::TAccountEditor(const ConsoleEnvironment& environment, QWidget* parent)
    : QWidget(parent), env_(environment) {
  setObjectName(QStringLiteral("AccountEditor"));
  header_ = form::Named(new QLabel(this), "UserNamePanel");
  save_ = form::Button(this, "SaveUserButton", tr("Save"));
  save_->setEnabled(false);
  stack_ = form::Named(new QStackedWidget(this), "AccountPages");
  auto* top = new QHBoxLayout;
  top->addWidget(header_, 1);
  top->addWidget(save_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(top);
  layout->addWidget(stack_, 1);
  connect(save_, &QPushButton::clicked, this, &TAccountEditor::saveRequested);

  AddKind(AccountVariant::User, BuildUserPages(stack_));
  AddKind(AccountVariant::MailingList, BuildMailingListPages(stack_));
  AddKind(AccountVariant::ListServer, BuildListServerPages(stack_));
  AddKind(AccountVariant::Executable, BuildExecutablePages(stack_));
  AddKind(AccountVariant::Notification, BuildNotificationPages(stack_));
  AddKind(AccountVariant::StaticRoute, BuildStaticRoutePages(stack_));
  AddKind(AccountVariant::Catalog, BuildCatalogPages(stack_));
  remote_pages_ = BuildRemoteAccountPages(stack_);
  stack_->addWidget(remote_pages_.control);
  remote_binder_ = new TAccountBinder(remote_pages_.control, remote_pages_.rows, this);
  connect(remote_binder_, &TAccountBinder::changed, this, &TAccountEditor::RemoteChanged);
  connect(remote_pages_.control->findChild<QPushButton*>(QStringLiteral("ScheduleButton")),
          &QPushButton::clicked, this, &TAccountEditor::EditRemoteSchedule);
  connect(remote_pages_.control->findChild<QPushButton*>(QStringLiteral("RemoteCheckNowButton")),
          &QPushButton::clicked, this, &TAccountEditor::connectNowRequested);
  // Each of these remote-page buttons opens its list file through OpenRemoteList.
  for (const auto& [button, list] :
       {std::pair{"OtherRAHeader", records::RemoteList::Headers},
        std::pair{"ConvertDomainName", records::RemoteList::Domains},
        std::pair{"EmaiLAddrRouteButton", records::RemoteList::Routing}})
    connect(remote_pages_.control->findChild<QPushButton*>(QString::fromLatin1(button)),
            &QPushButton::clicked, this, [this, list = list] { OpenRemoteList(list); });
  Connect();
  ConnectPickers();
  ConnectKindBWPages();
}

// Each kind's binder works over that kind's page control and rows only, and its changed() signal
// feeds Changed.
void TAccountEditor::AddKind(AccountVariant variant, AccountPages pages) {
  stack_->addWidget(pages.control);
  Kind kind{std::move(pages), nullptr};
  kind.binder = new TAccountBinder(kind.pages.control, kind.pages.rows, this);
  connect(kind.binder, &TAccountBinder::changed, this, &TAccountEditor::Changed);
  kinds_.emplace(variant, std::move(kind));
}

bool TAccountEditor::Edits(AccountVariant variant) const {
  return kinds_.count(variant) != 0;
}

// The remote binder while a remote account is shown; otherwise the binder of variant_, or nullptr
// when variant_ has no pages (for example Unknown).
TAccountBinder* TAccountEditor::binder() const {
  if (remote_) return remote_binder_;
  const auto it = kinds_.find(variant_);
  return it == kinds_.end() ? nullptr : it->second.binder;
}

void TAccountEditor::Connect() {
  for (auto& [variant, kind] : kinds_) {
    // Each file-view button opens the file named by its edit's text up to the first ';', trimmed;
    // "a.dat ; more" opens "a.dat".
    for (const auto& [button, edit] : kind.pages.file_views) {
      auto* push = kind.pages.control->findChild<QPushButton*>(QString::fromStdString(button));
      connect(push, &QPushButton::clicked, this, [this, edit = edit] {
        const std::string text = binder()->Text(edit);
        OpenAccountFile(Trim(text.substr(0, text.find(';'))));
      });
    }
  }
  // MembersButton: a list without a member file gets the usual one first.
  QWidget* list_pages = kinds_.at(AccountVariant::MailingList).pages.control;
  connect(list_pages->findChild<QPushButton*>(QStringLiteral("MembersButton")),
          &QPushButton::clicked, this, [this] {
            // SetValue counts as a change, so a member file name filled in from the first alias is
            // touched and written by the next save.
            TAccountBinder* b = binder();
            const std::string first = records::FirstAlias(b->Text("AliasMailEdit"));
            if (Trim(b->Text("ListFileEdit")).empty() && !first.empty())
              b->SetValue("ListFileEdit", records::MembersFileForAlias(domain_, first));
            EditMembers(Trim(b->Text("ListFileEdit")));
          });

  for (const auto& [variant, button_name] :
       {std::pair{AccountVariant::Notification, "SMSFilterButton"},
        std::pair{AccountVariant::StaticRoute, "FiltersShowButton"}})
    connect(
        kinds_.at(variant).pages.control->findChild<QPushButton*>(QString::fromLatin1(button_name)),
        &QPushButton::clicked, this, &TAccountEditor::EditOwnFilter);
  connect(list_pages->findChild<QPushButton*>(QStringLiteral("MailODBCButton")),
          &QPushButton::clicked, this, &TAccountEditor::EditListConnection);
  connect(list_pages->findChild<QPushButton*>(QStringLiteral("TestSQL")), &QPushButton::clicked,
          this, &TAccountEditor::TestListQuery);
  connect(list_pages->findChild<QPushButton*>(QStringLiteral("HeaderFooterButton")),
          &QPushButton::clicked, this, &TAccountEditor::EditListHeaderFooter);
  connect(kinds_.at(AccountVariant::Catalog)
              .pages.control->findChild<QPushButton*>(QStringLiteral("CatalogsButton")),
          &QPushButton::clicked, this, &TAccountEditor::EditCatalogs);

  QWidget* user_pages = kinds_.at(AccountVariant::User).pages.control;
  const auto button = [user_pages](const char* name) {
    return user_pages->findChild<QPushButton*>(QString::fromLatin1(name));
  };
  // Typing a password empties the confirmation, which then has to be typed
  // again; copying it there would make the confirmation check meaningless.
  auto* pass = user_pages->findChild<QLineEdit*>(QStringLiteral("PassEdit"));
  connect(pass, &QLineEdit::textEdited, this, [user_pages] {
    user_pages->findChild<QLineEdit*>(QStringLiteral("ConfirmEdit"))->clear();
  });
  auto* confirm = user_pages->findChild<QLineEdit*>(QStringLiteral("ConfirmEdit"));
  // The confirmation edit reports to Changed directly, so editing it enables Save; Show's setText
  // happens while filling_ is set, which stops this.
  connect(confirm, &QLineEdit::textChanged, this,
          [this] { Changed(QStringLiteral("ConfirmEdit")); });
  // The user pages are a tab widget; switching tabs may bring up the Black & White list.
  connect(static_cast<QTabWidget*>(user_pages), &QTabWidget::currentChanged, this,
          &TAccountEditor::ShowUserBWList);
  connect(user_pages->findChild<QCheckBox*>(QStringLiteral("UserBW")), &QCheckBox::toggled, this,
          [this] {
            if (auto* bw = window()->findChild<TBWForm*>(QStringLiteral("BWPanel")))
              bw->UpdateBWButtons();
          });
  connect(button("CommentButton"), &QPushButton::clicked, this, &TAccountEditor::EditComment);
  connect(button("IMAPSettingButton"), &QPushButton::clicked, this, &TAccountEditor::EditImapRules);
  connect(button("GenPassButton"), &QPushButton::clicked, this, &TAccountEditor::GeneratePassword);
  // The domain administrator's rights, in the mailbox folder (for a new
  // user the one MailBoxPathEdit names).
  connect(button("DomainIndexButton"), &QPushButton::clicked, this, [this] {
    auto* form = findChild<TDomainAdminForm*>();
    if (!form) form = new TDomainAdminForm(env_, this);
    (void)form->Run(MailboxFolder() + "domain.dat");
  });
  connect(button("NoRespondFor"), &QPushButton::clicked, this,
          [this] { OpenAccountFile(MailboxFolder() + "norespond.dat"); });
  connect(button("SpamAdminUsers"), &QPushButton::clicked, this,
          [this] { OpenAccountFile(MailboxFolder() + "spamadmin.dat"); });
  // An empty responder name is filled from the first alias (touching the row). The file is then
  // opened in the domain's "autoresp\" folder, with "variables.dat" as its example.
  connect(button("RespondButView"), &QPushButton::clicked, this, [this] {
    TAccountBinder* b = binder();
    if (Trim(b->Text("RespondWithEdit")).empty())
      b->SetValue("RespondWithEdit",
                  records::ResponderFileForAlias(records::FirstAlias(b->Text("AliasEdit"))));
    const std::string name = Trim(b->Text("RespondWithEdit"));
    OpenAccountFile(env_.operations->Layout().ResolveDomainFile(domain_, "autoresp\\", name),
                    "variables.dat");
  });
}

// Callers check Edits() first, since kinds_.at throws for a kind without pages. Every side member
// is reset before Load. filling_ stays set across Load, the confirmation text, ApplyRules and
// ShowServiceItems so their signals do not mark changes. SetDirty(is_new) lets a new account be
// saved unchanged. shown_record_ keeps the stored record for the mailbox conversion and the
// service items.
void TAccountEditor::Show(const AccountRecord& record, const std::string& domain, bool is_new) {
  remote_ = false;
  variant_ = VariantOf(record);
  Kind& kind = kinds_.at(variant_);
  domain_ = domain;
  is_new_ = is_new;
  const records::NameAndComment name = records::GetNameComment(record);
  comment_ = name.comment;
  comment_changed_ = false;
  own_file_ = OwnFile(record);
  own_file_changed_ = false;
  imap_mailbox_ = variant_ == AccountVariant::User ? record.Get(user::IMAPMailbox) : std::string();
  imap_mailbox_changed_ = false;
  header_footer_ = {};
  if (variant_ == AccountVariant::MailingList)
    header_footer_ = {record.Get(mailing_list::HeaderFile), record.Get(mailing_list::FooterFile)};
  header_footer_changed_ = false;
  list_connection_.clear();
  if (variant_ == AccountVariant::MailingList)
    list_connection_ = records::SplitListFile(record.Get(mailing_list::ListFile),
                                              record.Get(mailing_list::MembersSource))
                           .connection;
  list_connection_changed_ = false;
  filling_ = true;
  stack_->setCurrentWidget(kind.pages.control);
  kind.binder->Load(record);
  if (variant_ == AccountVariant::User)
    kind.pages.control->findChild<QLineEdit*>(QStringLiteral("ConfirmEdit"))
        ->setText(FromAnsi(record.Get(user::Password)));
  header_->setText(
      FromAnsi(records::AccountHeaderText(name.name, record.Get(account::common::Alias), domain)));
  shown_record_ = record;
  // AccountType 0 is treated as POP and any other value as IMAP, the same test
  // OfferMailboxConversion applies to the shown choice.
  remembered_imap_ = variant_ == AccountVariant::User && record.Get(user::AccountType) != 0;
  ApplyRules();
  ShowServiceItems();
  filling_ = false;
  SetDirty(is_new);
  ShowUserBWList();
}

// variant_ becomes Unknown, so Changed ignores signals from the local pages and binder() returns
// the remote binder. stems_in_use is what OpenRemoteList avoids when it picks a file stem.
void TAccountEditor::ShowRemote(const RemoteAccountRecord& record, bool is_new,
                                const std::string& domain, std::vector<std::string> stems_in_use) {
  remote_ = true;
  remote_domain_ = domain;
  remote_stem_ = record.Get(remote_account::FileStem);
  remote_stem_changed_ = false;
  remote_stems_in_use_ = std::move(stems_in_use);
  variant_ = AccountVariant::Unknown;
  is_new_ = is_new;
  schedule_ = GetSchedule(record);
  schedule_changed_ = false;
  filling_ = true;
  stack_->setCurrentWidget(remote_pages_.control);
  remote_binder_->Load(record);
  header_->setText(FromAnsi(record.Get(remote_account::RemoteName)));
  remote_pages_.rules(*remote_binder_, remote_pages_.control);
  // A new account has no index the server could collect by.
  pages::Enable(remote_pages_.control, {"RemoteCheckNowButton"}, !is_new);
  filling_ = false;
  SetDirty(is_new);
}

void TAccountEditor::RemoteChanged() {
  if (filling_) return;
  remote_pages_.rules(*remote_binder_, remote_pages_.control);
  SetDirty(true);
}

// A cancelled schedule edit changes nothing; the dial flag comes from the DialUp or DialOnDemand
// setting.
void TAccountEditor::EditRemoteSchedule() {
  if (!env_.prompt) return;
  bool dial = false;
  if (env_.settings) {
    const SettingsRecord& settings = env_.settings->Record();
    dial = settings.Get(settings_fields::DialUp) || settings.Get(settings_fields::DialOnDemand);
  }
  if (!EditSchedule(this, *env_.prompt, schedule_, dial)) return;
  schedule_changed_ = true;
  SetDirty(true);
}

// Works on a copy, so a refused value leaves `record` untouched. The schedule and file stem are
// written only when they were edited.
Status TAccountEditor::ApplyRemote(RemoteAccountRecord& record) const {
  RemoteAccountRecord changed = record;
  if (Status status = remote_binder_->Save(changed); !status.ok()) return status;
  if (schedule_changed_) SetSchedule(changed, schedule_);
  if (remote_stem_changed_) changed.Set(remote_account::FileStem, remote_stem_);
  record = changed;
  return Status::Ok();
}

void TAccountEditor::Changed(const QString& control) {
  if (filling_) return;
  // A page of a kind not shown (nothing loaded yet, or a remote account
  // shown) changes nothing the editor holds.
  const auto shown = kinds_.find(variant_);
  if (shown == kinds_.end()) return;
  Kind& kind = shown->second;
  // For a new account, typing its alias shows "<first@domain>" in the header and lets the kind's
  // helper fill other controls from it. The guard at the top of Changed stops those controls'
  // signals from re-entering here.
  if (is_new_ && control == QString::fromStdString(kind.pages.alias_control)) {
    const std::string first = records::FirstAlias(kind.binder->Text(kind.pages.alias_control));
    header_->setText(FromAnsi("<" + first + "@" + domain_ + ">"));
    filling_ = true;  // the helpers' own changes are part of this one
    if (kind.pages.new_alias_typed) kind.pages.new_alias_typed(*kind.binder, domain_, first);
    filling_ = false;
  }
  ApplyRules();
  SetDirty(true);
  // Runs after the change is recorded, so a declined or failed conversion still leaves the new
  // type to be saved.
  if (variant_ == AccountVariant::User && control == QLatin1String("AccountType"))
    OfferMailboxConversion();
}

// Offered only for an existing local account edited alone. After a successful conversion
// remembered_imap_ follows the new type, so switching back offers the reverse conversion. After a
// refusal it keeps the stored type, so switching back to that type offers nothing.
void TAccountEditor::OfferMailboxConversion() {
  if (!env_.operations || !env_.prompt || !env_.strings || is_new_ ||
      env_.operations->RemoteMode() || (several_ && several_()))
    return;
  const bool imap = binder()->Index("AccountType") != 0;
  if (imap == remembered_imap_) return;
  // The messages lie where the stored record put them.
  const MailboxConversion plan =
      PlanMailboxConversion(env_.operations->Layout(), shown_record_.Get(user::MailBoxPath),
                            shown_record_.Get(user::IMAPMailbox), imap);
  if (plan.messages.empty()) return;
  const TMessageTexts& texts = env_.strings->texts();
  if (env_.prompt->Message(PromptKind::Question, texts.cIMAPPOPConvert, PromptButtons::YesNo) !=
      PromptAnswer::Yes)
    return;
  int moved = 0;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // The wait cursor is restored before any message is shown.
  const Status converted = ConvertMailbox(plan, env_.operations->LocalStore().Files(), moved);
  QGuiApplication::restoreOverrideCursor();
  if (!converted.ok()) {
    env_.prompt->Message(PromptKind::Error, converted.message());
    return;
  }
  env_.prompt->Message(PromptKind::Information, texts.cIMAPPOPConvertDone);
  remembered_imap_ = imap;
}

void TAccountEditor::ApplyRules() {
  Kind& kind = kinds_.at(variant_);
  kind.pages.rules(*kind.binder, kind.pages.control);
  // The query runs on this machine's drivers, which remotely are not the
  // server's.
  if (variant_ == AccountVariant::MailingList && env_.operations && env_.operations->RemoteMode())
    pages::Enable(kind.pages.control, {"TestSQL"}, false);
}

void TAccountEditor::SetDirty(bool dirty) {
  dirty_ = dirty;
  save_->setEnabled(dirty);
}

// For the caller to run after the record is stored. Forgetting the touched rows makes the next
// Apply write only later edits. The connect-now button is enabled because the account now exists.
void TAccountEditor::MarkSaved() {
  is_new_ = false;
  comment_changed_ = false;
  own_file_changed_ = false;
  imap_mailbox_changed_ = false;
  header_footer_changed_ = false;
  list_connection_changed_ = false;
  schedule_changed_ = false;
  remote_stem_changed_ = false;
  if (TAccountBinder* b = binder()) b->ForgetTouched();
  pages::Enable(remote_pages_.control, {"RemoteCheckNowButton"}, true);
  SetDirty(false);
}

// Starts from a copy set to the shown kind and writes the binder's touched rows first; a refusal
// returns before `record` changes. The comment, own file and IMAP mailbox belong to one account,
// so they are skipped when several are selected. ChangedFieldsOnly then keeps every field of
// `record` whose value did not change.
Status TAccountEditor::Apply(AccountRecord& record, bool several) const {
  const Kind& kind = kinds_.at(variant_);
  AccountRecord changed = record;
  SetVariant(changed, variant_);
  if (Status status = kind.binder->Save(changed); !status.ok()) return status;
  if (comment_changed_ && !several) {
    if (Status status = records::SetNameComment(changed, records::GetNameComment(changed).name,
                                                rows::CommentPart(comment_));
        !status.ok())
      return status;
  }
  if (own_file_changed_ && !several) SetOwnFile(changed, own_file_);
  if (imap_mailbox_changed_ && !several && variant_ == AccountVariant::User)
    changed.Set(user::IMAPMailbox, imap_mailbox_);
  // Both names, like a control the user changed, go to every selected list.
  if (header_footer_changed_ && variant_ == AccountVariant::MailingList) {
    changed.Set(mailing_list::HeaderFile, header_footer_.header);
    changed.Set(mailing_list::FooterFile, header_footer_.footer);
  }
  if (list_connection_changed_ && variant_ == AccountVariant::MailingList) {
    // ListFile is split according to MembersSource, only its connection part is replaced, and it
    // is joined again. A join that fails or is longer than the field's capacity refuses the save.
    const std::uint8_t source = changed.Get(mailing_list::MembersSource);
    records::MailingListFile parts =
        records::SplitListFile(changed.Get(mailing_list::ListFile), source);
    parts.connection = list_connection_;
    const auto joined = records::JoinListFile(parts, source);
    if (!joined.ok()) return Status::Error(joined.reason());
    if (joined.value().size() > mailing_list::ListFile.Capacity())
      return Status::Error("The list's ODBC connection and query are too long.");
    changed.Set(mailing_list::ListFile, joined.value());
  }
  record = ChangedFieldsOnly(record, changed);
  return Status::Ok();
}

// An existing own file is returned trimmed, with fresh set to false. Otherwise a free name with
// `suffix` is sought in the domain's config folder, starting from `first`, and returned as
// "domain\name"; nothing is returned when no name is free.
std::optional<std::string> TAccountEditor::OwnFileOrNew(std::string_view suffix, int first,
                                                        bool& fresh) {
  std::string file = Trim(own_file_);
  fresh = file.empty();
  if (!fresh) return file;
  const auto chosen = env_.operations->FindFreeFileName(
      env_.operations->Layout().Paths.ConfigDir + domain_ + "\\", suffix, first);
  if (!chosen) return std::nullopt;
  return domain_ + "\\" + chosen->name;
}

void TAccountEditor::TakeOwnFile(const std::string& file) {
  own_file_ = file;
  own_file_changed_ = true;
  SetDirty(true);
}

void TAccountEditor::EditCatalogs() {
  if (!env_.operations || !env_.layout || !env_.prompt) return;
  bool fresh = false;
  const std::optional<std::string> file = OwnFileOrNew(".clg", 1, fresh);
  if (!file) return;
  TCatalogForm form(env_, env_.layout->ResolveConfigFile(*file), this);
  form.Open();
  // A new file name is taken only when the catalog form was accepted, so cancelling leaves
  // CatalogFile empty.
  if (form.exec() == QDialog::Accepted && fresh) TakeOwnFile(*file);
}

std::optional<std::string> TAccountEditor::Confirmation() const {
  if (variant_ != AccountVariant::User) return std::nullopt;
  return ToAnsi(kinds_.at(variant_)
                    .pages.control->findChild<QLineEdit*>(QStringLiteral("ConfirmEdit"))
                    ->text());
}

// A cancelled or unchanged comment leaves the editor clean.
void TAccountEditor::EditComment() {
  auto* form = findChild<TCommentForm*>();
  if (!form) form = new TCommentForm(this);
  const auto text = form->Run(header_->text(), comment_);
  if (!text || *text == comment_) return;
  comment_ = *text;
  comment_changed_ = true;
  SetDirty(true);
}

void TAccountEditor::EditListHeaderFooter() {
  if (!env_.prompt || variant_ != AccountVariant::MailingList) return;
  auto* form = findChild<TListHeaderFooterForm*>();
  if (!form) form = new TListHeaderFooterForm(*env_.prompt, this);
  const auto files = form->Run(header_footer_);
  if (!files || *files == header_footer_) return;
  header_footer_ = *files;
  header_footer_changed_ = true;
  SetDirty(true);
}

void TAccountEditor::EditListConnection() {
  if (!env_.operations || !env_.prompt || variant_ != AccountVariant::MailingList) return;
  auto* form = findChild<TDatabaseSettingsForm*>();
  if (!form) form = new TDatabaseSettingsForm(env_, this);
  const auto text = form->RunOnText(list_connection_);
  if (!text || *text == list_connection_) return;
  list_connection_ = *text;
  list_connection_changed_ = true;
  SetDirty(true);
}

void TAccountEditor::TestListQuery() {
  if (!env_.operations || !env_.prompt || !env_.layout ||
      variant_ != AccountVariant::MailingList || env_.operations->RemoteMode())
    return;
  Store& store = env_.operations->LocalStore();
  if (!env_.strings) return;
  const TMessageTexts& texts = env_.strings->texts();
  if (Status loaded = store.LoadAccountDb(); !loaded.ok()) {
    env_.prompt->Message(PromptKind::Error, texts.cDBError);
    return;
  }
  // The query runs with the connection as edited, even before it is saved. A database that does
  // not load, or a WithAccountDb that fails, reports cDBError. The result text goes to a unique
  // temporary .txt file, which opens in the file editor.
  const std::string sql = Trim(binder()->Text("SQLQuery"));
  AccountDbQueryResult result;
  {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (!store.WithAccountDb([&](AccountDbLibrary& db) {
          result = RunAccountDbQuery(db, list_connection_, sql);
        }))
      result.error = texts.cDBError;
    QGuiApplication::restoreOverrideCursor();
  }
  if (!result.ok) {
    env_.prompt->Message(PromptKind::Error, result.error);
    return;
  }
  const std::string name = env_.layout->MakeUniqueFileName(env_.layout->Paths.TempDir, ".txt");
  if (name.empty()) return;
  if (Status written = WriteFileAtomic(NativePath(name), result.text); !written.ok()) {
    env_.prompt->Message(PromptKind::Error, written.message());
    return;
  }
  (void)OpenFileEditor(env_, file_memory_, this, name, {}, false, true, true);
}

// Without settings the default policy is used. The password goes in through SetValue, so its row
// is touched and a change is emitted, and the confirmation gets the same text.
void TAccountEditor::GeneratePassword() {
  PasswordPolicy policy;
  if (env_.settings) policy = PasswordPolicy::FromSettings(env_.settings->Record());
  const std::string password = corvanta::GeneratePassword(policy);
  TAccountBinder* b = binder();
  b->SetValue("PassEdit", password);
  kinds_.at(variant_)
      .pages.control->findChild<QLineEdit*>(QStringLiteral("ConfirmEdit"))
      ->setText(FromAnsi(password));
}

// The list opens only while the Black & White sheet is the current tab. The Active callback reads
// the box at the moment it is called.
void TAccountEditor::ShowUserBWList() {
  // The list-file tag of the account-level bypass list.
  constexpr int kUserBypassTag = 69;
  if (remote_) return;
  if (variant_ != AccountVariant::User) return ShowKindBWList();
  auto* pages = static_cast<QTabWidget*>(kinds_.at(AccountVariant::User).pages.control);
  auto* bw = window()->findChild<TBWForm*>(QStringLiteral("BWPanel"));
  if (!bw || !pages->currentWidget() ||
      pages->currentWidget()->objectName() != QLatin1String("BWUserSheet"))
    return;
  auto* active = pages->findChild<QCheckBox*>(QStringLiteral("UserBW"));
  bw->OpenBWList(bwlist::AccountListPath(MailboxFolder()), kUserBypassTag,
                 pages->findChild<QWidget*>(QStringLiteral("BWUserArea")),
                 [active] { return active->isChecked(); });
}

// The form's title line is "name <first alias@domain>". A cancelled form leaves the IMAP mailbox
// as it was.
void TAccountEditor::EditImapRules() {
  if (!env_.operations || variant_ != AccountVariant::User) return;
  TAccountBinder* b = binder();
  const std::string name = Trim(b->Text("NameEdit"));
  const std::string address = records::FirstAlias(b->Text("AliasEdit")) + "@" + domain_;
  auto* form = findChild<TIMAPSettingForm*>();
  if (!form) form = new TIMAPSettingForm(env_, this);
  const std::optional<std::string> result =
      form->Run(MailboxFolder(), imap_mailbox_, name + " <" + address + ">");
  if (!result) return;
  imap_mailbox_ = *result;
  imap_mailbox_changed_ = true;
  SetDirty(true);
}

// Built from the edit's current text, so a new user's unsaved mailbox path is used.
std::string TAccountEditor::MailboxFolder() const {
  return env_.operations->Layout().MailboxFolder(Trim(binder()->Text("MailBoxPathEdit")), false,
                                                 {});
}

void TAccountEditor::EditMembers(const std::string& list_file) {
  if (list_file.empty() || !env_.layout || !env_.prompt) return;
  const std::string path = env_.layout->ResolveConfigFile(list_file);
  if (path.empty()) return;
  TListMembersForm form(env_, path, this);
  form.Open();
  (void)form.exec();
}

void TAccountEditor::OpenAccountFile(const std::string& path, std::string_view example) {
  if (Trim(path).empty()) return;
  (void)OpenFileEditor(env_, file_memory_, this, path, example, false, false, false);
}

// A file stem is picked first when the account has none, and it is marked changed so ApplyRemote
// stores it. The routing list opens with "redirect.dat" as its example.
void TAccountEditor::OpenRemoteList(records::RemoteList list) {
  if (!env_.operations || !env_.prompt) return;
  if (Trim(remote_stem_).empty()) {
    const ServerPaths& paths = env_.operations->Layout().Paths;
    const auto stem =
        records::PickFileStem(paths.ConfigDir + remote_domain_ + "\\", remote_domain_,
                              remote_binder_->Text("RemoteNameEdit"), remote_stems_in_use_);
    if (!stem) {
      env_.prompt->Message(PromptKind::Error, stem.reason());
      return;
    }
    remote_stem_ = *stem;
    remote_stem_changed_ = true;
    SetDirty(true);
  }
  const auto name = records::RemoteListFileName(remote_stem_, remote_domain_, list);
  if (!name) {
    env_.prompt->Message(PromptKind::Error, name.reason());
    return;
  }
  OpenAccountFile(env_.operations->Layout().ResolveConfigFile(*name),
                  list == records::RemoteList::Routing ? "redirect.dat" : "");
}

// Availability is read once, when first needed. Domain access is rebuilt whenever the shown domain
// differs from the one cached: the domain is found by name in the table and its record is applied.
void TAccountEditor::ShowServiceItems() {
  if (remote_ || !kinds_.count(variant_)) return;
  if (!availability_read_) {
    availability_ = ReadServicesAvailability(env_);
    availability_read_ = true;
    availability_domain_.reset();
  }
  if (!availability_) return;
  if (!domain_.empty() && availability_domain_ != domain_ && env_.operations) {
    availability_->domain_access = {};
    DomainTable& domains = env_.operations->Domains();
    for (int i = 0; i < domains.Count(); ++i) {
      if (domains.GetDomainName(i) != domain_) continue;
      if (const auto record = env_.operations->ReadDomainRecord(i))
        SetDomainAccess(*availability_, *record);
      break;
    }
    availability_domain_ = domain_;
  }
  Kind& kind = kinds_.at(variant_);
  ShowAccountServiceItems(*kind.binder, kind.pages.control, variant_, *availability_,
                          shown_record_);
}

// Resetting availability_domain_ makes the next ShowServiceItems rebuild the domain access for the
// shown domain.
void TAccountEditor::ServicesChanged() {
  availability_ = ReadServicesAvailability(env_);
  availability_read_ = true;
  availability_domain_.reset();
  if (remote_ || !kinds_.count(variant_) || !availability_) return;
  Kind& kind = kinds_.at(variant_);
  ShowAccountServiceItems(*kind.binder, kind.pages.control, variant_, *availability_,
                          shown_record_);
}

// A picker button is added only for a kind that has pages. Its click does nothing while another
// kind is shown. A picker with a date tag of 0 or more picks a day; any other picker opens a file
// dialog.
void TAccountEditor::ConnectPickers() {
  for (const PickerButton& picker : PickerButtons()) {
    const auto kind = kinds_.find(picker.variant);
    if (kind == kinds_.end()) continue;
    QPushButton* button = AddPickerButton(kind->second.pages.control, picker);
    if (!button) continue;
    connect(button, &QPushButton::clicked, this, [this, picker] {
      TAccountBinder* b = binder();
      if (!b || variant_ != picker.variant) return;
      std::string text = Trim(b->Text(picker.edit));
      if (picker.date_tag >= 0) {
        if (PickDayText(this, picker.date_tag, text)) b->SetValue(picker.edit, text);
        return;
      }
      if (!env_.prompt) return;
      const std::optional<std::string> chosen =
          env_.prompt->OpenFileName(ToAnsi(tr("Open")), "All files (*.*)|*.*", text);
      if (chosen) b->SetValue(picker.edit, *chosen);
    });
  }
}

namespace {

// The Black & White page of each kind other than users, its Active box and
// the widget the list editor is placed into.
struct KindBWPage {
  AccountVariant variant;
  const char* sheet;
  const char* active;
  const char* area;
};
// One row per non-user kind: the sheet, its Active box and the area that is added to the sheet.
constexpr KindBWPage kKindBWPages[] = {
    {AccountVariant::MailingList, "BWListSheet", "ListBW", "BWListArea"},
    {AccountVariant::ListServer, "BWListServSheet", "ListServBW", "BWListServArea"},
    {AccountVariant::Executable, "BWExecSheet", "ExecBW", "BWExecArea"},
    {AccountVariant::Notification, "BWNotifySheet", "NotifyBW", "BWNotifyArea"},
    {AccountVariant::StaticRoute, "BWStaticSheet", "StaticBW", "BWStaticArea"},
    {AccountVariant::Catalog, "BWCatalogSheet", "CatalogBW", "BWCatalogArea"},
};

}  // namespace

// A kind whose sheet has no form layout gets no area and no connections.
void TAccountEditor::ConnectKindBWPages() {
  for (const KindBWPage& page : kKindBWPages) {
    const auto kind = kinds_.find(page.variant);
    if (kind == kinds_.end()) continue;
    auto* control = static_cast<QTabWidget*>(kind->second.pages.control);
    auto* sheet = control->findChild<QWidget*>(QString::fromLatin1(page.sheet));
    auto* layout = sheet ? qobject_cast<QFormLayout*>(sheet->layout()) : nullptr;
    if (!layout) continue;
    auto* area = form::Named(new QWidget(sheet), page.area);
    new QVBoxLayout(area);
    layout->addRow(area);
    connect(control, &QTabWidget::currentChanged, this, &TAccountEditor::ShowKindBWList);
    if (auto* active = control->findChild<QCheckBox*>(QString::fromLatin1(page.active)))
      connect(active, &QCheckBox::toggled, this, [this] {
        if (auto* bw = window()->findChild<TBWForm*>(QStringLiteral("BWPanel")))
          bw->UpdateBWButtons();
      });
  }
}

// The list opens only while the kind's Black & White sheet is current and the account has a first
// alias, so a new account shows nothing until an alias is typed. A missing Active box reads as
// unchecked.
void TAccountEditor::ShowKindBWList() {
  // The list-file tag of the account-level bypass list.
  constexpr int kAccountBypassTag = 69;
  if (remote_ || !env_.operations) return;
  const auto page = std::find_if(std::begin(kKindBWPages), std::end(kKindBWPages),
                                 [this](const KindBWPage& p) { return p.variant == variant_; });
  if (page == std::end(kKindBWPages)) return;
  const Kind& kind = kinds_.at(variant_);
  auto* pages = static_cast<QTabWidget*>(kind.pages.control);
  auto* bw = window()->findChild<TBWForm*>(QStringLiteral("BWPanel"));
  if (!bw || !pages->currentWidget() ||
      pages->currentWidget()->objectName() != QLatin1String(page->sheet))
    return;
  // The account's folder under the mail folder: domain, "\\", first alias, "\\".
  const std::string first = records::FirstAlias(kind.binder->Text(kind.pages.alias_control));
  if (first.empty()) return;
  const std::string folder =
      env_.operations->Layout().MailboxFolder(domain_ + "\\" + first + "\\", false, {});
  auto* active = pages->findChild<QCheckBox*>(QString::fromLatin1(page->active));
  bw->OpenBWList(bwlist::AccountListPath(folder), kAccountBypassTag,
                 pages->findChild<QWidget*>(QString::fromLatin1(page->area)),
                 [active] { return active && active->isChecked(); });
}

}  // namespace corvanta
