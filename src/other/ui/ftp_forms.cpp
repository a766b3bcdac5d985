/*
 * Builds the four FTP editing dialogs: a site, with tabs for its users, options, sync jobs and
 * access rules; a user and its path permissions; a sync job; and a path permission. Each dialog
 * copies the record it is given into a member, and its list editors change that copy's vectors
 * through RowCallbacks. The getter (Site, User, Sync, Permission) returns the copy with the edit
 * fields read back. A nested dialog's result reaches its parent's copy only when that nested
 * dialog is accepted. Finish adds the shared OK and Cancel row.
 */
#include "other/ui/ftp_forms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "other/ui/item_list_editor.h"
#include "platform/ansi_text.h"
#include "shell/prompt.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"

namespace corvanta {

namespace {

// write_group puts the box in the Write group instead of Read. The caption is marked for
// translation in the TFTPPermissionsForm context, so the dialog's tr and PermissionSummary's
// translate look up the same text.
struct FlagControl {
  const char* name;
  const char* caption;
  bool write_group;
};
// Indexed by FTPFlag.
constexpr FlagControl kFlags[kFtpFlagCount] = {
    {"Read", QT_TRANSLATE_NOOP("TFTPPermissionsForm", "Get"), false},
    {"Rename", QT_TRANSLATE_NOOP("TFTPPermissionsForm", "Rename"), true},
    {"Write", QT_TRANSLATE_NOOP("TFTPPermissionsForm", "Put"), true},
    {"Delete", QT_TRANSLATE_NOOP("TFTPPermissionsForm", "Delete"), true},
    {"Append", QT_TRANSLATE_NOOP("TFTPPermissionsForm", "Append"), true},
    {"List", QT_TRANSLATE_NOOP("TFTPPermissionsForm", "List"), false},
    {"Access", QT_TRANSLATE_NOOP("TFTPPermissionsForm", "Access directory"), false},
    {"MakeDir", QT_TRANSLATE_NOOP("TFTPPermissionsForm", "Make directory"), true},
    {"RemoveDir", QT_TRANSLATE_NOOP("TFTPPermissionsForm", "Remove directory"), true},
};

// The index of each name is the stored Type or SourceType value. Stored values outside 0..2 are
// clamped before these arrays are used.
const char* const kUserTypes[] = {"Local", "System", "Anonymous"};
const char* const kSourceTypes[] = {"FTP", "HTTP", "Directory"};
// Each entry serves as both the box name and its caption. Index d matches TFTPSync::Days[d], with
// index 0 shown as "Su".
const char* const kDays[7] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

// OK and Cancel under `body`.
void Finish(QDialog* dialog, QLayout* body) {
  // OK is the default button, so Enter in a field runs accept, including any override's refusal.
  auto* ok = form::Button(dialog, "OKButton", QDialog::tr("OK"));
  auto* cancel = form::Button(dialog, "CancelButton", QDialog::tr("Cancel"));
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  // The column layout is installed on the dialog itself, so Finish is called once, after body is
  // complete.
  auto* column = new QVBoxLayout(dialog);
  column->addLayout(body);
  column->addLayout(form::ButtonRow({}, {ok, cancel}));
}

QLineEdit* TextEdit(QWidget* parent, std::string_view name, int max_length,
                    const std::string& text) {
  auto* edit = form::Edit(parent, name);
  edit->setMaxLength(max_length);
  edit->setText(FromAnsi(text));
  return edit;
}

// Reads the leading integer of the edit's text through LeadingInteger and narrows it to int.
int Number(const QLineEdit* edit) {
  return static_cast<int>(LeadingInteger(ToAnsi(edit->text())));
}

std::string Join(const std::vector<std::string>& items, std::string_view separator) {
  std::string joined;
  for (const std::string& item : items) {
    if (!joined.empty()) joined += separator;
    joined += item;
  }
  return joined;
}

// A text of only blanks counts as empty. A refusal shows an error naming the field, moves focus to
// it, and returns true.
bool RefuseEmpty(Prompt& prompt, QLineEdit* edit, const char* what) {
  if (!edit->text().trimmed().isEmpty()) return false;
  prompt.Message(PromptKind::Error, FormatMessage("Please, fill in \"%s\".", {what}));
  edit->setFocus();
  return true;
}

}  // namespace

// Lists the translated captions of the set flags in FTPFlag order, joined by ", ". For example,
// Read and List set give "Get, List", and no flags give an empty text.
QString PermissionSummary(const TFTPPermission& permission) {
  QStringList set;
  for (int f = 0; f < kFtpFlagCount; ++f)
    if (permission.Flags[f])
      set << QCoreApplication::translate("TFTPPermissionsForm", kFlags[f].caption);
  return set.join(QStringLiteral(", "));
}

// ---- Path permissions --------------------------------------------------------------------

TFTPPermissionsForm::TFTPPermissionsForm(const TFTPPermission& permission, QWidget* parent)
    : QDialog(parent), permission_(permission) {
  setObjectName(QStringLiteral("TFTPPermissionsForm"));
  setWindowTitle(tr("Path Permissions"));
  path_ = TextEdit(this, "PathEdit", 255, permission.Path);
  auto* read = form::GroupBox(this, "ReadGroup", tr("Read"));
  auto* write = form::GroupBox(this, "WriteGroup", tr("Write"));
  auto* read_layout = new QVBoxLayout(read);
  auto* write_layout = new QVBoxLayout(write);
  // Each flag's box goes into the Read or Write group according to kFlags, and flags_[f] keeps the
  // FTPFlag index.
  for (int f = 0; f < kFtpFlagCount; ++f) {
    QGroupBox* group = kFlags[f].write_group ? write : read;
    flags_[f] = form::CheckBox(group, kFlags[f].name, tr(kFlags[f].caption));
    flags_[f]->setChecked(permission.Flags[f]);
    (kFlags[f].write_group ? write_layout : read_layout)->addWidget(flags_[f]);
  }
  auto* body = new QVBoxLayout;
  auto* path_row = new QFormLayout;
  path_row->addRow(form::Label(this, tr("Relative path:"), path_), path_);
  body->addLayout(path_row);
  auto* groups = new QHBoxLayout;
  groups->addWidget(read);
  groups->addWidget(write);
  body->addLayout(groups);
  Finish(this, body);
}

TFTPPermission TFTPPermissionsForm::Permission() const {
  // Starts from the stored copy, so any members the dialog does not show are kept. The path is
  // trimmed and then passed through NormalizeFtpPath.
  TFTPPermission permission = permission_;
  permission.Path = NormalizeFtpPath(ToAnsi(path_->text().trimmed()));
  for (int f = 0; f < kFtpFlagCount; ++f) permission.Flags[f] = flags_[f]->isChecked();
  return permission;
}

// ---- User ----------------------------------------------------------------------------------

TFTPUserForm::TFTPUserForm(const TFTPAccess& user, Prompt& prompt, QWidget* parent)
    : QDialog(parent), user_(user), prompt_(prompt) {
  setObjectName(QStringLiteral("TFTPUserForm"));
  setWindowTitle(tr("User"));
  user_edit_ = TextEdit(this, "UserEdit", 255, user.User);
  name_edit_ = TextEdit(this, "NameEdit", 255, user.Name);
  type_ = form::Named(new QComboBox(this), "TypeCombo");
  for (const char* type : kUserTypes) type_->addItem(tr(type));
  // A stored type outside 0..2 is shown as the nearest end of the list.
  type_->setCurrentIndex(std::clamp(user.Type, 0, 2));
  pass_edit_ = form::PasswordEdit(this, "PassEdit");
  pass_edit_->setMaxLength(255);
  pass_edit_->setText(FromAnsi(user.Pass));
  account_edit_ = TextEdit(this, "AccountEdit", 127, user.Account);
  // Every callback works on user_, the dialog's copy, so User() returns the permission list as
  // edited.
  RowCallbacks rows;
  rows.count = [this] { return static_cast<int>(user_.Permissions.size()); };
  rows.texts = [this](int i) {
    const TFTPPermission& p = user_.Permissions[static_cast<std::size_t>(i)];
    return QStringList{FromAnsi(p.Path), PermissionSummary(p)};
  };
  // A new permission starts from a default TFTPPermission and is appended only if its dialog is
  // accepted. The return value says whether user_ changed.
  rows.add = [this] {
    TFTPPermissionsForm form(TFTPPermission{}, this);
    if (form.exec() != QDialog::Accepted) return false;
    user_.Permissions.push_back(form.Permission());
    return true;
  };
  // Overwrites the permission at row i only when its dialog is accepted.
  rows.edit = [this](int i) {
    TFTPPermission& p = user_.Permissions[static_cast<std::size_t>(i)];
    TFTPPermissionsForm form(p, this);
    if (form.exec() != QDialog::Accepted) return false;
    p = form.Permission();
    return true;
  };
  // Erases row i from the copy.
  rows.remove = [this](int i) { user_.Permissions.erase(user_.Permissions.begin() + i); };
  paths_ = new TCallbackListEditor(this, "PathsList", {tr("Path"), tr("Permissions")},
                                   std::move(rows), prompt_);
  auto* fields = new QFormLayout;
  fields->addRow(form::Label(this, tr("User:"), user_edit_), user_edit_);
  fields->addRow(form::Label(this, tr("Name:"), name_edit_), name_edit_);
  fields->addRow(form::Label(this, tr("Type:"), type_), type_);
  fields->addRow(form::Label(this, tr("Password:"), pass_edit_), pass_edit_);
  fields->addRow(form::Label(this, tr("Account:"), account_edit_), account_edit_);
  auto* body = new QVBoxLayout;
  body->addLayout(fields);
  body->addWidget(paths_);
  Finish(this, body);
}

TFTPAccess TFTPUserForm::User() const {
  // The permission list comes from user_ as edited, and only the text fields and type are read
  // from the controls. The password is not trimmed, unlike the other texts.
  TFTPAccess user = user_;
  user.User = ToAnsi(user_edit_->text().trimmed());
  user.Name = ToAnsi(name_edit_->text().trimmed());
  user.Type = type_->currentIndex();
  user.Pass = ToAnsi(pass_edit_->text());
  user.Account = ToAnsi(account_edit_->text().trimmed());
  return user;
}

void TFTPUserForm::accept() {
  // Only the user name is required.
  if (RefuseEmpty(prompt_, user_edit_, "User")) return;
  QDialog::accept();
}

// ---- Synchronisation job -------------------------------------------------------------------

TFTPSyncForm::TFTPSyncForm(const TFTPSync& sync, Prompt& prompt, QWidget* parent)
    : QDialog(parent), sync_(sync), prompt_(prompt) {
  setObjectName(QStringLiteral("TFTPSyncForm"));
  setWindowTitle(tr("Server Synchronization"));
  desc_ = TextEdit(this, "DescEdit", 127, sync.Description);
  type_ = form::Named(new QComboBox(this), "SourceTypeCombo");
  for (const char* type : kSourceTypes) type_->addItem(tr(type));
  type_->setCurrentIndex(std::clamp(sync.SourceType, 0, 2));
  server_ = TextEdit(this, "ServerEdit", 127, sync.Server);
  user_ = TextEdit(this, "UserEdit", 127, sync.User);
  pass_ = form::PasswordEdit(this, "PassEdit");
  pass_->setMaxLength(127);
  pass_->setText(FromAnsi(sync.Pass));
  directory_ = TextEdit(this, "DirectoryEdit", 127, sync.Directory);
  recursive_ = form::CheckBox(this, "Recursive", tr("Recursive (Synchronize subdirectories)"));
  recursive_->setChecked(sync.Recursive);
  dest_ = TextEdit(this, "DestDirectoryEdit", 127, sync.DestDirectory);
  auto* days = new QHBoxLayout;
  for (int d = 0; d < 7; ++d) {
    days_[d] = form::CheckBox(this, kDays[d], tr(kDays[d]));
    days_[d]->setChecked(sync.Days[d]);
    days->addWidget(days_[d]);
  }
  every_ = form::Named(new QRadioButton(tr("Every (Min):"), this), "Every");
  once_ = form::Named(new QRadioButton(tr("Once At:"), this), "Once");
  disabled_ = form::Named(new QRadioButton(tr("Disabled"), this), "Disabled");
  // The button group makes the three schedule radios exclusive.
  auto* group = new QButtonGroup(this);
  for (QRadioButton* radio : {every_, once_, disabled_}) group->addButton(radio);
  every_edit_ = form::NumberEdit(this, "EveryEdit", 9);
  // A stored interval of zero or less is shown as 1.
  every_edit_->setText(QString::number(sync.Every > 0 ? sync.Every : 1));
  at_edit_ = form::Edit(this, "AtEdit");
  // Shows the time as two-digit hours and minutes; for example, 7 and 5 become "07:05".
  at_edit_->setText(QStringLiteral("%1:%2")
                        .arg(sync.AtHour, 2, 10, QLatin1Char('0'))
                        .arg(sync.AtMinute, 2, 10, QLatin1Char('0')));
  (sync.ScheduleType == 1 ? once_ : sync.ScheduleType == 2 ? disabled_ : every_)->setChecked(true);
  // Each toggle updates which fields are enabled. toggled fires for the radio that turns off as
  // well as for the one that turns on.
  for (QRadioButton* radio : {every_, once_, disabled_})
    connect(radio, &QRadioButton::toggled, this, &TFTPSyncForm::UpdateEnabled);

  auto* fields = new QFormLayout;
  fields->addRow(form::Label(this, tr("Description:"), desc_), desc_);
  fields->addRow(form::Label(this, tr("Type:"), type_), type_);
  fields->addRow(form::Label(this, tr("Server:"), server_), server_);
  fields->addRow(form::Label(this, tr("User:"), user_), user_);
  fields->addRow(form::Label(this, tr("Password:"), pass_), pass_);
  fields->addRow(form::Label(this, tr("Directory:"), directory_), directory_);
  fields->addRow(recursive_);
  fields->addRow(form::Label(this, tr("Destination directory:"), dest_), dest_);
  fields->addRow(days);
  auto* every_row = new QHBoxLayout;
  every_row->addWidget(every_);
  every_row->addWidget(every_edit_);
  auto* once_row = new QHBoxLayout;
  once_row->addWidget(once_);
  once_row->addWidget(at_edit_);
  fields->addRow(every_row);
  fields->addRow(once_row);
  fields->addRow(disabled_);
  Finish(this, fields);
  // Runs once after the layout is built, so the initial enabled state matches the checked radio.
  UpdateEnabled();
}

// Disabled greys out the day boxes, and only the edit that belongs to the checked schedule kind is
// usable.
void TFTPSyncForm::UpdateEnabled() {
  for (QCheckBox* day : days_) day->setEnabled(!disabled_->isChecked());
  every_edit_->setEnabled(every_->isChecked());
  at_edit_->setEnabled(once_->isChecked());
}

TFTPSync TFTPSyncForm::Sync() const {
  // Starts from sync_, so members that have no control here are kept.
  TFTPSync sync = sync_;
  sync.Description = ToAnsi(desc_->text().trimmed());
  sync.SourceType = type_->currentIndex();
  sync.Server = ToAnsi(server_->text().trimmed());
  sync.User = ToAnsi(user_->text().trimmed());
  sync.Pass = ToAnsi(pass_->text());
  sync.Directory = ToAnsi(directory_->text().trimmed());
  sync.Recursive = recursive_->isChecked();
  sync.DestDirectory = ToAnsi(dest_->text().trimmed());
  for (int d = 0; d < 7; ++d) sync.Days[d] = days_[d]->isChecked();
  // Maps the radios to ScheduleType as the constructor does in reverse: Once 1, Disabled 2,
  // otherwise Every 0.
  sync.ScheduleType = once_->isChecked() ? 1 : disabled_->isChecked() ? 2 : 0;
  // The interval is read even when another kind is chosen, and a typed 0 is kept as 0.
  sync.Every = Number(every_edit_);
  // "H:MM"; a time that cannot be read is midnight.
  const QStringList parts = at_edit_->text().trimmed().split(QLatin1Char(':'));
  bool hours_ok = false;
  bool minutes_ok = false;
  // For example, "9:30" gives 9 and 30. "24:00", "9:75" and "9" fail the checks, so the time
  // becomes 0:00.
  const int hours = parts.size() == 2 ? parts[0].toInt(&hours_ok) : 0;
  const int minutes = parts.size() == 2 ? parts[1].toInt(&minutes_ok) : 0;
  const bool valid =
      hours_ok && minutes_ok && hours >= 0 && hours < 24 && minutes >= 0 && minutes < 60;
  sync.AtHour = valid ? hours : 0;
  sync.AtMinute = valid ? minutes : 0;
  return sync;
}

void TFTPSyncForm::accept() {
  // Only the description is required.
  if (RefuseEmpty(prompt_, desc_, "Description")) return;
  QDialog::accept();
}

// ---- Site ----------------------------------------------------------------------------------

TFTPServiceItemForm::TFTPServiceItemForm(const TFTPService& site, Prompt& prompt, QWidget* parent)
    : QDialog(parent), site_(site), prompt_(prompt) {
  setObjectName(QStringLiteral("TFTPServiceItemForm"));
  setWindowTitle(tr("FTP Service"));
  auto* tabs = form::Named(new QTabWidget(this), "FTPSitePages");

  auto* site_page = new QWidget;
  host_ = TextEdit(site_page, "HostEdit", 255, site.Name);
  desc_ = TextEdit(site_page, "DescEdit", 255, site.Description);
  path_ = TextEdit(site_page, "PathEdit", 255, site.Path);
  // Bind addresses are shown joined by ";" and split back on ";" in Site.
  ip_ = TextEdit(site_page, "IPEdit", 32767, Join(site.BindIPs, ";"));
  logging_ = form::CheckBox(site_page, "Logging", tr("W3C logging"));
  logging_->setChecked(site.Logging);
  log_ = TextEdit(site_page, "LogEdit", 255, site.LoggingPath);
  auto* site_fields = new QFormLayout(site_page);
  site_fields->addRow(form::Label(site_page, tr("Site:"), host_), host_);
  site_fields->addRow(form::Label(site_page, tr("Description:"), desc_), desc_);
  site_fields->addRow(form::Label(site_page, tr("Home directory:"), path_), path_);
  site_fields->addRow(form::Label(site_page, tr("IP Address:"), ip_), ip_);
  site_fields->addRow(logging_);
  site_fields->addRow(log_);
  tabs->addTab(site_page, tr("FTP Site"));

  RowCallbacks users;
  // These callbacks edit site_.Users, the dialog's copy, which Site returns.
  users.count = [this] { return static_cast<int>(site_.Users.size()); };
  users.texts = [this](int i) {
    const TFTPAccess& u = site_.Users[static_cast<std::size_t>(i)];
    return QStringList{FromAnsi(u.User), FromAnsi(u.Name)};
  };
  // A new user starts with one default permission row, and is added only if its dialog is
  // accepted.
  users.add = [this] {
    TFTPAccess user;
    user.Permissions.push_back(TFTPPermission{});
    TFTPUserForm form(user, prompt_, this);
    if (form.exec() != QDialog::Accepted) return false;
    site_.Users.push_back(form.User());
    return true;
  };
  // Overwrites the user at row i only when its dialog is accepted.
  users.edit = [this](int i) {
    TFTPAccess& user = site_.Users[static_cast<std::size_t>(i)];
    TFTPUserForm form(user, prompt_, this);
    if (form.exec() != QDialog::Accepted) return false;
    user = form.User();
    return true;
  };
  users.remove = [this](int i) { site_.Users.erase(site_.Users.begin() + i); };
  auto* users_page = new QWidget;
  users_ = new TCallbackListEditor(users_page, "UsersList", {tr("User"), tr("Name")},
                                   std::move(users), prompt_);
  (new QVBoxLayout(users_page))->addWidget(users_);
  tabs->addTab(users_page, tr("Users"));

  auto* options_page = new QWidget;
  welcome_ = form::Named(new QPlainTextEdit(options_page), "WelcomeMemo");
  welcome_->setPlainText(FromAnsi(site.Welcome));
  max_users_ = form::NumberEdit(options_page, "MaxUsers", 9);
  max_users_->setText(QString::number(site.MaxUsers));
  passive_from_ = form::NumberEdit(options_page, "PassiveFrom", 5);
  passive_from_->setText(QString::number(site.PassiveFrom));
  passive_to_ = form::NumberEdit(options_page, "PassiveTo", 5);
  passive_to_->setText(QString::number(site.PassiveTo));
  auto* options = new QFormLayout(options_page);
  options->addRow(form::Label(options_page, tr("Welcome message:"), welcome_), welcome_);
  options->addRow(form::Label(options_page, tr("Max users:"), max_users_), max_users_);
  options->addRow(form::Label(options_page, tr("Passive ports from:"), passive_from_),
                  passive_from_);
  options->addRow(form::Label(options_page, tr("Passive ports to:"), passive_to_), passive_to_);
  tabs->addTab(options_page, tr("Options"));

  RowCallbacks syncs;
  syncs.count = [this] { return static_cast<int>(site_.Syncs.size()); };
  syncs.texts = [this](int i) {
    const TFTPSync& s = site_.Syncs[static_cast<std::size_t>(i)];
    // The type column clamps SourceType to 0..2 before indexing kSourceTypes.
    return QStringList{FromAnsi(s.Description), tr(kSourceTypes[std::clamp(s.SourceType, 0, 2)]),
                       FromAnsi(s.DestDirectory)};
  };
  syncs.add = [this] {
    TFTPSyncForm form(TFTPSync{}, prompt_, this);
    if (form.exec() != QDialog::Accepted) return false;
    site_.Syncs.push_back(form.Sync());
    return true;
  };
  syncs.edit = [this](int i) {
    TFTPSync& sync = site_.Syncs[static_cast<std::size_t>(i)];
    TFTPSyncForm form(sync, prompt_, this);
    if (form.exec() != QDialog::Accepted) return false;
    sync = form.Sync();
    return true;
  };
  syncs.remove = [this](int i) { site_.Syncs.erase(site_.Syncs.begin() + i); };
  // Only the sync list gets a swap callback; it exchanges two jobs in site_.Syncs.
  syncs.swap = [this](int a, int b) {
    std::swap(site_.Syncs[static_cast<std::size_t>(a)], site_.Syncs[static_cast<std::size_t>(b)]);
  };
  auto* sync_page = new QWidget;
  syncs_ = new TCallbackListEditor(sync_page, "SyncList",
                                   {tr("Description"), tr("Type"), tr("Destination")},
                                   std::move(syncs), prompt_, true);
  (new QVBoxLayout(sync_page))->addWidget(syncs_);
  tabs->addTab(sync_page, tr("Server Sync"));

  auto* access_page = new QWidget;
  // Aliases and IP rules are held as string rows by the editors rather than in site_, and Site
  // reads them back from the editors.
  aliases_ = new TItemListEditor(access_page, "AliasList", tr("Alias"),
                                 {{tr("Alias"), {}, true}, {tr("Path"), {}, false}}, prompt_);
  ips_ = new TItemListEditor(access_page, "IPList", tr("IP Access"),
                             {{tr("IP"), {}, true}, {tr("Access"), {tr("Deny"), tr("Grant")}}},
                             prompt_, true);
  std::vector<ItemRow> rows;
  for (const TFTPAlias& alias : site.Aliases) rows.push_back({alias.Source, alias.Dest});
  aliases_->SetRows(std::move(rows));
  rows.clear();
  // An IP rule's Mode is shown as its number text, and Site turns it back with LeadingInteger.
  for (const TFTPIPRule& rule : site.IPAccess) rows.push_back({rule.IP, std::to_string(rule.Mode)});
  ips_->SetRows(std::move(rows));
  auto* access = new QVBoxLayout(access_page);
  access->addWidget(aliases_);
  access->addWidget(ips_);
  tabs->addTab(access_page, tr("Access"));

  // The log path is editable only while W3C logging is checked.
  connect(logging_, &QCheckBox::toggled, log_, &QWidget::setEnabled);
  log_->setEnabled(site.Logging);
  auto* body = new QVBoxLayout;
  body->addWidget(tabs);
  Finish(this, body);
}

TFTPService TFTPServiceItemForm::Site() const {
  // Users and sync jobs come from site_ as edited, while the remaining fields are read from the
  // controls below.
  TFTPService site = site_;
  site.Name = ToAnsi(host_->text().trimmed());
  site.Description = ToAnsi(desc_->text().trimmed());
  site.Path = ToAnsi(path_->text().trimmed());
  // The path is read back with a trailing "\"; store it so.
  if (site.Path.empty() || site.Path.back() != '\\') site.Path += '\\';
  site.Logging = logging_->isChecked();
  site.LoggingPath = ToAnsi(log_->text().trimmed());
  site.Welcome = Trim(ToAnsi(welcome_->toPlainText()));
  // The memo's lines are CR LF in the file, as the server's texts are.
  site.Welcome = ReplaceAll(ReplaceAll(site.Welcome, "\r\n", "\n"), "\n", "\r\n");
  site.MaxUsers = Number(max_users_);
  site.PassiveFrom = Number(passive_from_);
  site.PassiveTo = Number(passive_to_);
  // A port that reads as 0 is replaced by a fixed default.
  if (site.PassiveFrom == 0) site.PassiveFrom = 4048;
  if (site.PassiveTo == 0) site.PassiveTo = 5191;
  site.BindIPs.clear();
  for (const std::string& ip : SplitAll(ToAnsi(ip_->text()), ';'))
    if (!Trim(ip).empty()) site.BindIPs.push_back(Trim(ip).substr(0, 63));
  site.Aliases.clear();
  // Column 0 is the alias and column 1 its path.
  for (const ItemRow& row : aliases_->Rows()) site.Aliases.push_back({row[0], row[1]});
  site.IPAccess.clear();
  for (const ItemRow& row : ips_->Rows())
    site.IPAccess.push_back({row[0], static_cast<int>(LeadingInteger(row[1]))});
  return site;
}

// Each factory builds its dialog from a default-constructed record.
CORVANTA_LANGUAGE_DIALOG(TFTPPermissionsForm, new TFTPPermissionsForm(TFTPPermission{}, parent));
CORVANTA_LANGUAGE_DIALOG(TFTPUserForm, new TFTPUserForm(TFTPAccess{}, prompt, parent));
CORVANTA_LANGUAGE_DIALOG(TFTPSyncForm, new TFTPSyncForm(TFTPSync{}, prompt, parent));
CORVANTA_LANGUAGE_DIALOG(TFTPServiceItemForm,
                         new TFTPServiceItemForm(TFTPService{}, prompt, parent));

}  // namespace corvanta
