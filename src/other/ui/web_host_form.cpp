/*
 * Builds the dialog that edits one web site entry and hands the edited entry back. The constructor
 * lays out a first tab with the site's name, description, home directory and the options a site
 * may inherit, adds one tab per list editor, then copies every field of the given TWebHost into
 * the controls. UpdateEnabled enables the inherited options and the list tabs only when unique
 * settings are chosen, and ties each dependent field to its checkbox or radio. Host reads the
 * controls back into a copy of the entry, and accept keeps the dialog open while the host name is
 * unusable.
 */
#include "other/ui/web_host_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "other/ui/item_list_editor.h"
#include "platform/ansi_text.h"
#include "shell/prompt.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"

namespace corvanta {

namespace {

QRadioButton* Radio(QWidget* parent, std::string_view name, const QString& caption) {
  return form::Named(new QRadioButton(caption, parent), name);
}

// Turns key/value pairs into two-column rows for a TItemListEditor; RowPairs below does the
// reverse.
std::vector<ItemRow> PairRows(const std::vector<TWebPair>& pairs) {
  std::vector<ItemRow> rows;
  for (const TWebPair& pair : pairs) rows.push_back({pair.key, pair.value});
  return rows;
}

// Each row is read at cells 0 and 1, so every row given here must hold at least two cells; the
// flags lower the key, the value or both with LowerAnsi.
std::vector<TWebPair> RowPairs(const std::vector<ItemRow>& rows, bool lower_key, bool lower_value) {
  std::vector<TWebPair> pairs;
  for (const ItemRow& row : rows)
    pairs.push_back(
        {lower_key ? LowerAnsi(row[0]) : row[0], lower_value ? LowerAnsi(row[1]) : row[1]});
  return pairs;
}

// Forward slashes become backslashes and one trailing backslash is ensured: "cgi/bin" becomes
// "cgi\bin\", "cgi\" stays as it is, and an empty text becomes "\".
std::string WithBackslash(std::string text) {
  text = ReplaceAll(text, "/", "\\");
  if (text.empty() || text.back() != '\\') text += '\\';
  return text;
}

// Key builds the first column of every editor below and Text the others; both leave the second
// member empty, which the error source and IP access columns fill with a list of choices.
ItemField Key(const QString& caption) {
  return {caption, {}, true};
}
ItemField Text(const QString& caption) {
  return {caption, {}, false};
}

// The editors passed in here are created without a parent; adding them to this page's layout makes
// the page, and through the tab widget the dialog, their owner.
QWidget* Page(QWidget* list) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(list);
  return page;
}

}  // namespace

TWebHostForm::TWebHostForm(const TWebHost& host, bool default_site, Prompt& prompt, QWidget* parent)
    : QDialog(parent), host_(host), default_site_(default_site), prompt_(prompt) {
  setObjectName(QStringLiteral("TWebHostForm"));
  setWindowTitle(tr("Web Site"));

  // The site.
  host_edit_ = form::Edit(this, "HostEdit");
  desc_edit_ = form::Edit(this, "DescEdit");
  path_edit_ = form::Edit(this, "PathEdit");
  for (QLineEdit* edit : {host_edit_, desc_edit_, path_edit_}) edit->setMaxLength(255);
  default_settings_ = Radio(this, "DefaultSettings", tr("Use default settings"));
  unique_settings_ = Radio(this, "UniqueSettings", tr("Use unique settings"));
  auto* site = new QFormLayout;
  site->addRow(form::Label(this, tr("Host name:"), host_edit_), host_edit_);
  site->addRow(form::Label(this, tr("Description:"), desc_edit_), desc_edit_);
  site->addRow(form::Label(this, tr("Home directory:"), path_edit_), path_edit_);
  site->addRow(default_settings_);
  site->addRow(unique_settings_);

  // The settings a site may take from the default site.
  options_ = new QWidget(this);
  logging_ = form::CheckBox(options_, "Logging", tr("W3C logging"));
  log_edit_ = form::Edit(options_, "LogEdit");
  log_edit_->setMaxLength(255);
  scripts_ = form::CheckBox(options_, "Scripts", tr("Script execution"));
  keep_open_ = form::CheckBox(options_, "KeepHTTPOpen", tr("Keep HTTP connections open"));
  expire_none_ = Radio(options_, "ExpireNone", tr("No expiration"));
  expire_immediate_ = Radio(options_, "ExpireImmediate", tr("Expire immediately"));
  expire_after_ = Radio(options_, "ExpireAfter", tr("Expire after (min):"));
  expires_min_ = form::NumberEdit(options_, "ExpiresMin", 9);
  auth_anonymous_ = Radio(options_, "AuthAnonymous", tr("Anonymous access"));
  auth_login_ = Radio(options_, "AuthLogin", tr("Access based on user login"));
  auth_admin_ = form::CheckBox(options_, "AuthAdmin", tr("Server administrators"));
  auth_dom_admin_ = form::CheckBox(options_, "AuthDomAdmin", tr("Domain administrators"));
  auth_users_ = form::CheckBox(options_, "AuthUsers", tr("All server users"));
  // The groups make each set of radios exclusive; they are parented to the dialog, so they live as
  // long as it does.
  auto* expire = new QButtonGroup(this);
  for (QRadioButton* radio : {expire_none_, expire_immediate_, expire_after_})
    expire->addButton(radio);
  auto* auth = new QButtonGroup(this);
  auth->addButton(auth_anonymous_);
  auth->addButton(auth_login_);
  auto* settings = new QButtonGroup(this);
  settings->addButton(default_settings_);
  settings->addButton(unique_settings_);

  Prompt& p = prompt_;
  // The user list sits inside options_, so it is disabled together with the other inherited
  // settings as well as by the access mode.
  users_ = new TItemListEditor(options_, "UsersList", tr("User"),
                               {Key(tr("Username")), {tr("Password"), {}, false, true}}, p);
  filters_ = new TItemListEditor(nullptr, "FiltersList", tr("Application Mapping"),
                                 {Key(tr("Extension")), Text(tr("Application"))}, p);
  redirects_ = new TItemListEditor(nullptr, "RedirectList", tr("Redirect"),
                                   {Key(tr("Source URL")), Text(tr("Destination URL"))}, p);
  headers_ = new TItemListEditor(nullptr, "HTTPHeaders", tr("HTTP Header"),
                                 {Key(tr("Header")), Text(tr("Value"))}, p);
  errors_ = new TItemListEditor(
      nullptr, "ErrorList", tr("Custom Error"),
      {Key(tr("Error")), {tr("Source"), {tr("Default"), tr("File"), tr("URL")}}, Text(tr("Value"))},
      p);
  aliases_ = new TItemListEditor(nullptr, "AliasList", tr("Alias"),
                                 {Key(tr("Alias")), Text(tr("Path"))}, p);
  mime_ = new TItemListEditor(nullptr, "MIMEList", tr("MIME Type"),
                              {Key(tr("Extension")), Text(tr("MIME"))}, p);
  documents_ = new TItemListEditor(nullptr, "DocumentList", tr("Default Document"),
                                   {Key(tr("Document"))}, p, true);
  ips_ = new TItemListEditor(nullptr, "IPList", tr("IP Restriction"),
                             {Key(tr("IP")), {tr("Access"), {tr("Deny"), tr("Grant")}}}, p, true);

  auto* general = new QVBoxLayout(options_);
  general->setContentsMargins(0, 0, 0, 0);
  general->addWidget(logging_);
  general->addWidget(log_edit_);
  general->addWidget(scripts_);
  general->addWidget(keep_open_);
  general->addWidget(expire_none_);
  general->addWidget(expire_immediate_);
  auto* after = new QHBoxLayout;
  after->addWidget(expire_after_);
  after->addWidget(expires_min_);
  general->addLayout(after);
  general->addWidget(auth_anonymous_);
  general->addWidget(auth_login_);
  general->addWidget(auth_admin_);
  general->addWidget(auth_dom_admin_);
  general->addWidget(auth_users_);
  general->addWidget(users_);

  // Tab 0 holds the site fields and options_; tabs 1 to 8 are the list pages that UpdateEnabled
  // switches off when the default settings are chosen.
  tabs_ = form::Named(new QTabWidget(this), "WebHostPages");
  auto* first = new QWidget;
  auto* first_layout = new QVBoxLayout(first);
  first_layout->addLayout(site);
  first_layout->addWidget(options_);
  tabs_->addTab(first, tr("Web Site"));
  tabs_->addTab(Page(filters_), tr("Application Mapping"));
  tabs_->addTab(Page(redirects_), tr("Redirects"));
  tabs_->addTab(Page(headers_), tr("HTTP Headers"));
  tabs_->addTab(Page(errors_), tr("Custom Errors"));
  tabs_->addTab(Page(aliases_), tr("Aliases"));
  tabs_->addTab(Page(mime_), tr("MIME Types"));
  tabs_->addTab(Page(documents_), tr("Default Documents"));
  tabs_->addTab(Page(ips_), tr("IP Restrictions"));

  auto* ok = form::Button(this, "OKButton", tr("OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("Cancel"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* column = new QVBoxLayout(this);
  column->addWidget(tabs_);
  column->addLayout(form::ButtonRow({}, {ok, cancel}));

  // The entry into the controls.
  host_edit_->setText(FromAnsi(host.Name));
  // The default site's name can't be edited; Host writes an empty name for it anyway.
  host_edit_->setReadOnly(default_site);
  desc_edit_->setText(FromAnsi(host.Description));
  path_edit_->setText(FromAnsi(host.DefaultPath));
  (host.UseGlobal && !default_site ? default_settings_ : unique_settings_)->setChecked(true);
  default_settings_->setEnabled(!default_site);
  unique_settings_->setEnabled(!default_site);
  logging_->setChecked(host.Logging);
  log_edit_->setText(FromAnsi(host.LoggingPath));
  scripts_->setChecked(!host.NoScripts);
  keep_open_->setChecked(!host.NoKeepOpenHTTP);
  (host.ExpireMode == 1   ? expire_immediate_
   : host.ExpireMode == 2 ? expire_after_
                          : expire_none_)
      ->setChecked(true);
  expires_min_->setText(QString::number(host.ExpireMins));
  (host.AuthMode == 1 ? auth_login_ : auth_anonymous_)->setChecked(true);
  auth_admin_->setChecked(host.AuthAdmin);
  auth_dom_admin_->setChecked(host.AuthDomainAdmin);
  auth_users_->setChecked(host.AuthUser);
  users_->SetRows(PairRows(host.AuthUsers));
  std::vector<ItemRow> rows;
  // A filter with a parameter appears as one cell "application|parameter"; Host splits it again at
  // the first bar.
  for (const TWebFilter& f : host.Filters)
    rows.push_back(
        {f.extension, f.parameter.empty() ? f.application : f.application + "|" + f.parameter});
  filters_->SetRows(std::move(rows));
  redirects_->SetRows(PairRows(host.Redirects));
  rows.clear();
  // Each header is split at its first colon into a trimmed name and value: "X-Tag: a:b" gives
  // "X-Tag" and "a:b". A line without a colon becomes a name with an empty value, which Host
  // writes back as "name: ".
  for (const std::string& header : host.Headers) {
    const std::size_t colon = header.find(':');
    rows.push_back(colon == std::string::npos
                       ? ItemRow{header, ""}
                       : ItemRow{Trim(header.substr(0, colon)), Trim(header.substr(colon + 1))});
  }
  headers_->SetRows(std::move(rows));
  rows.clear();
  // The error source is shown as its number in text, and Host reads it back with LeadingInteger;
  // the IP access column below works the same way.
  for (const TWebError& e : host.Errors)
    rows.push_back({e.error, std::to_string(e.source), e.value});
  errors_->SetRows(std::move(rows));
  aliases_->SetRows(PairRows(host.Aliases));
  mime_->SetRows(PairRows(host.MimeTypes));
  rows.clear();
  for (const std::string& document : host.Documents) rows.push_back({document});
  documents_->SetRows(std::move(rows));
  rows.clear();
  for (const TWebIPRule& rule : host.IPRestrictions)
    rows.push_back({rule.ip, std::to_string(rule.access)});
  ips_->SetRows(std::move(rows));

  // setChecked above ran before these connections, so the explicit call after the loop sets the
  // first enabled state.
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
           default_settings_, unique_settings_, logging_, expire_none_, expire_immediate_,
           expire_after_, auth_anonymous_, auth_login_})
    connect(button, &QAbstractButton::toggled, this, &TWebHostForm::UpdateEnabled);
  UpdateEnabled();
}

void TWebHostForm::UpdateEnabled() {
  const bool own = !default_settings_->isChecked();
  options_->setEnabled(own);
  // Page 0 stays enabled so the name, description and home directory remain editable; only
  // options_ on it is switched.
  for (int page = 1; page < tabs_->count(); ++page) tabs_->widget(page)->setEnabled(own);
  log_edit_->setEnabled(logging_->isChecked());
  expires_min_->setEnabled(expire_after_->isChecked());
  const bool login = auth_login_->isChecked();
  // These four only matter for login-based access, so anonymous access disables them.
  for (QWidget* w :
       std::initializer_list<QWidget*>{auth_admin_, auth_dom_admin_, auth_users_, users_})
    w->setEnabled(login);
}

// Starts from the entry given to the constructor, so fields without a control keep their values
// while every control-backed field is overwritten.
TWebHost TWebHostForm::Host() const {
  TWebHost h = host_;  // virtual directories and kept lines ride along
  // The default site's name is always stored empty, whatever its read-only edit shows.
  h.Name = default_site_ ? std::string() : ToAnsi(host_edit_->text().trimmed());
  h.Description = ToAnsi(desc_edit_->text().trimmed());
  h.DefaultPath = ToAnsi(path_edit_->text().trimmed());
  // UseGlobal can never be true for the default site.
  h.UseGlobal = !default_site_ && default_settings_->isChecked();
  h.Logging = logging_->isChecked();
  h.LoggingPath = ToAnsi(log_edit_->text().trimmed());
  h.NoScripts = !scripts_->isChecked();
  h.NoKeepOpenHTTP = !keep_open_->isChecked();
  h.ExpireMode = expire_immediate_->isChecked() ? 1 : expire_after_->isChecked() ? 2 : 0;
  // The minutes are stored even when another expiration mode is chosen; "15min" gives 15.
  h.ExpireMins = static_cast<int>(LeadingInteger(ToAnsi(expires_min_->text())));
  h.AuthMode = auth_login_->isChecked() ? 1 : 0;
  h.AuthAdmin = auth_admin_->isChecked();
  h.AuthDomainAdmin = auth_dom_admin_->isChecked();
  h.AuthUser = auth_users_->isChecked();
  // Stored as the reader would store them, so what is shown now is what
  // the file gives back.
  h.AuthUsers = RowPairs(users_->Rows(), true, false);
  h.Filters.clear();
  for (const ItemRow& row : filters_->Rows()) {
    // The whole cell is lowered before the split at the first bar: "C:\PHP\php.exe|-q" gives
    // application "c:\php\php.exe" and parameter "-q"; without a bar substr(0, npos) keeps the
    // whole cell and the parameter is empty.
    const std::string application = LowerAnsi(row[1]);
    const std::size_t bar = application.find('|');
    h.Filters.push_back({LowerAnsi(row[0]), application.substr(0, bar),
                         bar == std::string::npos ? std::string() : application.substr(bar + 1)});
  }
  h.Redirects = RowPairs(redirects_->Rows(), true, false);
  h.Headers.clear();
  // Headers are joined as name, ": " and value, the form the constructor splits again.
  for (const ItemRow& row : headers_->Rows()) h.Headers.push_back(row[0] + ": " + row[1]);
  h.Errors.clear();
  for (const ItemRow& row : errors_->Rows())
    h.Errors.push_back({row[0], static_cast<int>(LeadingInteger(row[1])), row[2]});
  h.Aliases.clear();
  for (const ItemRow& row : aliases_->Rows()) {
    // The alias gets backslashes and a trailing one, then a single leading backslash is dropped
    // unless the alias is only "\": "/Docs" becomes "\Docs\", then "docs\" after lowering. The
    // path gets the same slash treatment but keeps its case.
    std::string alias = WithBackslash(row[0]);
    if (alias.size() > 1 && alias.front() == '\\') alias.erase(0, 1);
    h.Aliases.push_back({LowerAnsi(alias), WithBackslash(row[1])});
  }
  h.MimeTypes.clear();
  // MIME rows go through the entry's SetMimeType instead of being appended directly like the other
  // lists.
  for (const ItemRow& row : mime_->Rows()) h.SetMimeType(row[0], row[1]);
  h.Documents.clear();
  for (const ItemRow& row : documents_->Rows()) h.Documents.push_back(LowerAnsi(row[0]));
  h.IPRestrictions.clear();
  for (const ItemRow& row : ips_->Rows())
    h.IPRestrictions.push_back({LowerAnsi(row[0]), static_cast<int>(LeadingInteger(row[1]))});
  return h;
}

void TWebHostForm::accept() {
  // The default site keeps its empty name, so only other sites have their name checked.
  if (!default_site_) {
    const std::string name = ToAnsi(host_edit_->text().trimmed());
    // The name is the key of the host's line in "[Virtual-Host]", where
    // "/" would make it a virtual directory.
    if (name.empty() || name.find_first_of("=/") != std::string::npos) {
      prompt_.Message(PromptKind::Error,
                      "The host name must not be empty and must not contain \"=\" or \"/\".");
      // The dialog stays open with the name focused; whether the name is already used by another
      // site is checked by the caller after OK.
      host_edit_->setFocus();
      return;
    }
  }
  QDialog::accept();
}

// The macro is given a dialog built on an empty entry as a site that isn't the default one.
CORVANTA_LANGUAGE_DIALOG(TWebHostForm, new TWebHostForm(TWebHost{}, false, prompt, parent));

}  // namespace corvanta
