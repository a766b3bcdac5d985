/*
 * Builds the tabbed anti-spam panel and moves its values between the controls and two server
 * files, the spam settings and the SpamAssassin file, plus two processing modes held in the
 * console's settings record. Enter loads the panel once. ShowFiles pushes the values into the
 * controls while loading_ is set, which keeps those updates out of Changed. User edits go through
 * Changed, which marks the panel and notifies the host. Save runs TakeControls and then writes the
 * files, and EditFileClick lets a file be edited as text through a private temporary copy.
 */
#include "policies/ui/antispam_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "accounts/ui/list_file_view.h"
#include "accounts/ui/text_editor.h"
#include "link/operations.h"
#include "link/private_temp_file.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "policies/antivirus/hygiene_files.h"
#include "policies/antivirus/spam_page.h"
#include "policies/ui/page_binding.h"
#include "policies/ui/server_mode_form.h"
#include "shell/console_environment.h"
#include "shell/prompt.h"
#include "shell/settings_source.h"
#include "shell/strings/console_strings.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/view_host.h"
#include "store/server_layout.h"

namespace corvanta {

TSpamEngineForm::TSpamEngineForm(const ConsoleEnvironment& environment, QWidget* window,
                                 std::function<void()> changed)
    : QWidget(window),
      environment_(environment),
      window_(window),
      on_change_(std::move(changed)),
      memory_(std::make_unique<EditorMemory>()) {
  form::Named(this, "AntiSpamPanel");
  setWindowTitle(tr("Anti-Spam"));
  auto* outer = new QVBoxLayout(this);
  sheets_ = form::Named(new QWidget(this), "AntiSpamSheetsPanel");
  outer->addWidget(sheets_);
  auto* sheets_layout = new QVBoxLayout(sheets_);
  auto* tabs = form::Named(new QTabWidget(sheets_), "AntiSpamSheets");
  sheets_layout->addWidget(tabs);
  // Small factories for the controls. The object names they give are used by findChild below and
  // by the page value functions, which work over sheets_.
  auto check = [](QWidget* parent, std::string_view name, const QString& caption) {
    return form::CheckBox(parent, name, caption);
  };
  auto radio = [](QWidget* parent, std::string_view name, const QString& caption) {
    return form::Named(new QRadioButton(caption, parent), name);
  };
  auto number = [](QWidget* parent, std::string_view name, const char* shown) {
    // The text given here is what the field shows until loaded values are shown.
    QLineEdit* edit = form::NumberEdit(parent, name, 5);
    edit->setText(QString::fromLatin1(shown));
    return edit;
  };
  // The click is connected with the form as context, so the connection ends when the form is
  // destroyed.
  auto button = [this](QWidget* parent, std::string_view name, const QString& caption,
                       std::function<void()> click) {
    QPushButton* b = form::Button(parent, name, caption);
    connect(b, &QPushButton::clicked, this, [click] { click(); });
    return b;
  };

  // "General"
  auto* general = new QWidget(tabs);
  auto* g = new QGridLayout(general);
  g->addWidget(check(general, "SpamEngineActive", tr("Active")), 0, 0);
  g->addWidget(
      button(general, "ModeButton", tr("Processing Mode..."), [this] { ModeClick(false); }), 0, 1);
  g->addWidget(check(general, "AddToSubject", tr("Add to subject:")), 1, 0);
  g->addWidget(form::Edit(general, "SubjectEdit"), 1, 1);
  g->addWidget(
      check(general, "SpamFoldersBox", tr("Move spam to the spam folder; delete after days:")), 2,
      0);
  g->addWidget(number(general, "SpamOlderEdit", "3"), 2, 1);
  g->addWidget(check(general, "UseIMAP", tr("Use IMAP folder:")), 3, 0);
  g->addWidget(form::Edit(general, "UseIMAPEdit"), 3, 1);
  g->addWidget(check(general, "BypassLocalIPs", tr("Bypass local IP addresses")), 4, 0);
  auto* general_buttons = new QHBoxLayout;
  general_buttons->addWidget(
      button(general, "SpamFileButton", tr("Settings File..."), [this] { EditFileClick(false); }));
  general_buttons->addWidget(
      button(general, "SpamEngineBypass", "B", [this] { OpenListFile(52); }));
  g->addLayout(general_buttons, 4, 1);
  auto* update = form::GroupBox(general, "UpdateGroup", tr("Update"));
  auto* u = new QGridLayout(update);
  u->addWidget(check(update, "Enable", tr("Enable updates at")), 0, 0);
  QLineEdit* at = form::Edit(update, "AtEdit");
  at->setText(QStringLiteral("0:00"));
  u->addWidget(at, 0, 1);
  u->addWidget(button(update, "UpdateButton", tr("Update Now"), [this] { UpdateNowClick(); }), 0,
               2);
  auto* days = new QHBoxLayout;
  // Object names and captions are kept in separate arrays because they differ for Friday: the
  // object is named "Fri" while the caption is "Fr".
  const char* day_names[] = {"Su", "Mo", "Tu", "We", "Th", "Fri", "Sa"};
  const char* day_captions[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
  for (int i = 0; i < 7; ++i)
    days->addWidget(check(update, day_names[i], QString::fromLatin1(day_captions[i])));
  u->addLayout(days, 1, 0, 1, 3);
  // Both labels are filled by Load from the spam database info and left blank when that info
  // cannot be fetched.
  lu_version_ = form::Named(new QLabel(update), "LUVersion");
  lu_date_ = form::Named(new QLabel(update), "LUDate");
  u->addWidget(new QLabel(tr("Version:"), update), 2, 0);
  u->addWidget(lu_version_, 2, 1);
  u->addWidget(new QLabel(tr("Last update:"), update), 3, 0);
  u->addWidget(lu_date_, 3, 1);
  g->addWidget(update, 5, 0, 1, 2);
  g->setRowStretch(6, 1);
  tabs->addTab(general, tr("General"));

  // "SpamAssassin"
  auto* sa = new QWidget(tabs);
  auto* s = new QGridLayout(sa);
  s->addWidget(check(sa, "SpamAssassin", tr("Use SpamAssassin")), 0, 0);
  s->addWidget(check(sa, "SpamAssassinApplyMarked", tr("Apply to messages already marked as spam")),
               1, 0);
  s->addWidget(check(sa, "SpamAssassinReport", tr("Report")), 2, 0);
  auto* reports = form::GroupBox(sa, "ReportGroup", QString());
  auto* r = new QVBoxLayout(reports);
  r->addWidget(radio(reports, "SAReport0", tr("Add report headers only")));
  r->addWidget(radio(reports, "SAReport1", tr("Attach the original as a message")));
  r->addWidget(radio(reports, "SAReport2", tr("Attach the original as text")));
  s->addWidget(reports, 3, 0, 1, 2);
  s->addWidget(new QLabel(tr("Score required to classify message as spam:"), sa), 4, 0);
  QLineEdit* score = form::Edit(sa, "SAScore");
  score->setText(QStringLiteral("3.00"));
  s->addWidget(score, 4, 1);
  s->addWidget(check(sa, "SAUseBayes", tr("Use the Bayesian filter")), 5, 0);
  s->addWidget(check(sa, "SAUseSPF", tr("Use SPF")), 6, 0);
  s->addWidget(check(sa, "SAUseSURBL", tr("Use SURBL")), 7, 0);
  s->addWidget(button(sa, "SAConfig", tr("Configuration File..."), [this] { EditFileClick(true); }),
               8, 0);
  s->addWidget(new QLabel(tr("Version:"), sa), 9, 0);
  // The version label comes from fixed text in the console and is not read from the server.
  s->addWidget(form::Named(new QLabel(FromAnsi(kSpamAssassinVersionText), sa), "SAVersion"), 9, 1);
  s->setRowStretch(10, 1);
  tabs->addTab(sa, tr("SpamAssassin"));

  // "Challenge Response"
  auto* cr = new QWidget(tabs);
  auto* c = new QGridLayout(cr);
  c->addWidget(check(cr, "SpamChallengeCheck", tr("Use challenge response")), 0, 0);
  c->addWidget(button(cr, "ChallengeMode", tr("Processing Mode..."), [this] { ModeClick(true); }),
               0, 1);
  c->addWidget(check(cr, "SpamChallengeAddOutbound", tr("Add recipients of outgoing messages")), 1,
               0);
  c->addWidget(button(cr, "ChallengeODBCSettings", tr("ODBC Settings..."), [this] { OdbcClick(); }),
               1, 1);
  c->addWidget(check(cr, "ChallengeMarked", tr("Challenge messages marked as spam")), 2, 0);
  c->addWidget(check(cr, "ChallengeUnmarked", tr("Challenge messages not marked as spam")), 3, 0);
  c->addWidget(new QLabel(tr("Expires (days):"), cr), 4, 0);
  c->addWidget(number(cr, "ChallengeExpires", "7"), 4, 1);
  auto* users = form::GroupBox(cr, "UsersGroup", QString());
  auto* ul = new QHBoxLayout(users);
  ul->addWidget(radio(users, "CRSeparateUsers", tr("Separate users")));
  ul->addWidget(radio(users, "CRUsers", tr("All users")));
  c->addWidget(users, 5, 0, 1, 2);
  c->addWidget(new QLabel(tr("URL:"), cr), 6, 0);
  c->addWidget(form::Edit(cr, "ChallengeURL"), 6, 1);
  c->addWidget(new QLabel(tr("Sender:"), cr), 7, 0);
  c->addWidget(form::Edit(cr, "ChallengeMailSender"), 7, 1);
  c->addWidget(new QLabel(tr("From:"), cr), 8, 0);
  c->addWidget(form::Edit(cr, "ChallengeMailFrom"), 8, 1);
  c->addWidget(button(cr, "ChallengeText", tr("Message..."), [this] { OpenListFile(66); }), 9, 0);
  c->addWidget(check(cr, "ApplyCRPerc", tr("Apply by Bayesian percentage (lower, upper):")), 10, 0);
  auto* perc = new QHBoxLayout;
  perc->addWidget(number(cr, "ChallengeGenuine", "5"));
  perc->addWidget(number(cr, "ChallengeSpam", "90"));
  c->addLayout(perc, 10, 1);
  c->addWidget(check(cr, "ApplyCRSA", tr("Apply by SpamAssassin score (lower, higher):")), 11, 0);
  auto* crsa = new QHBoxLayout;
  crsa->addWidget(number(cr, "CRSALower", "3"));
  crsa->addWidget(number(cr, "CRSAHigher", "1000"));
  c->addLayout(crsa, 11, 1);
  c->setRowStretch(12, 1);
  tabs->addTab(cr, tr("Challenge Response"));

  // "Bayesian Filters"
  auto* bayes = new QWidget(tabs);
  auto* b = new QGridLayout(bayes);
  b->addWidget(check(bayes, "UseBayesianFilters", tr("Use Bayesian filters")), 0, 0);
  b->addWidget(check(bayes, "BayesianTag", tr("Mark as spam at percentage:")), 1, 0);
  b->addWidget(number(bayes, "SpamPerc", "90"), 1, 1);
  b->addWidget(new QLabel(tr("Stop words:"), bayes), 2, 0);
  b->addWidget(form::Named(new QPlainTextEdit(bayes), "StopWordsList"), 3, 0, 1, 2);
  auto* bayes_buttons = new QHBoxLayout;
  bayes_buttons->addWidget(
      button(bayes, "SpamIndexNow", tr("Index Now"), [this] { IndexNowClick(); }));
  bayes_buttons->addWidget(
      button(bayes, "SpamQueueFile", tr("Queue Paths..."), [this] { OpenListFile(60); }));
  bayes_buttons->addWidget(
      button(bayes, "CompactButton", tr("Compact Database"), [this] { CompactClick(); }));
  b->addLayout(bayes_buttons, 4, 0, 1, 2);
  tabs->addTab(bayes, tr("Bayesian Filters"));

  // "Body"
  auto* body = new QWidget(tabs);
  auto* bo = new QGridLayout(body);
  bo->addWidget(check(body, "HTMLPartsOnly", tr("HTML parts only")), 0, 0);
  bo->addWidget(check(body, "HTMLExternalURL", tr("HTML with external URLs")), 1, 0);
  bo->addWidget(check(body, "HTMLNoText", tr("HTML without text")), 2, 0);
  bo->addWidget(check(body, "HTMLScripts", tr("HTML with scripts")), 3, 0);
  bo->addWidget(check(body, "HTMLEqual", tr("HTML with equal parts")), 4, 0);
  bo->addWidget(new QLabel(tr("Special character sets:"), body), 5, 0);
  bo->addWidget(form::Edit(body, "SpecialCharsets"), 5, 1);
  bo->addWidget(check(body, "MarkCharsetSpam", tr("Mark these character sets as spam")), 6, 0);
  bo->addWidget(check(body, "MissingCharsetBox", tr("Mark messages without a character set")), 7,
                0);
  bo->setRowStretch(8, 1);
  tabs->addTab(body, tr("Body"));

  // "Other"
  auto* other = new QWidget(tabs);
  auto* o = new QVBoxLayout(other);
  auto* outgoing = form::GroupBox(other, "OutgoingGroup", tr("Outgoing messages"));
  auto* ol = new QVBoxLayout(outgoing);
  ol->addWidget(radio(outgoing, "OutgoingDefault", tr("Process as the other messages")));
  ol->addWidget(radio(outgoing, "OutgoingIgnore", tr("Ignore")));
  ol->addWidget(radio(outgoing, "OutgoingReject", tr("Reject spam")));
  o->addWidget(outgoing);
  o->addStretch();
  tabs->addTab(other, tr("Other"));

  // One mode dialog, parented to the window, serves both Processing Mode buttons. ModeClick
  // chooses which mode it edits.
  mode_form_ = new TServerModeForm(window);
  // Change watching is set up only after every tab exists, so it covers all the controls under
  // sheets_.
  WatchChanges(sheets_, [this] { Changed(); });
  // Fills in the default challenge URL only when the user turns the check on and the field is
  // empty. A load that turns it on with an empty URL leaves the field blank.
  connect(findChild<QCheckBox*>(QStringLiteral("SpamChallengeCheck")), &QCheckBox::toggled, this,
          [this](bool on) {
            auto* url = findChild<QLineEdit*>(QStringLiteral("ChallengeURL"));
            if (!loading_ && on && url->text().isEmpty())
              url->setText(FromAnsi(DefaultChallengeUrl(environment_.settings->Record())));
          });
}

TSpamEngineForm::~TSpamEngineForm() = default;

// Hands the tag to the window's "ListFileView". If the window has no such view, the click does
// nothing.
void TSpamEngineForm::OpenListFile(int tag) {
  if (auto* lists = window_->findChild<TListFileView*>(QStringLiteral("ListFileView")))
    lists->Click(tag);
}

// Only the first entry loads from the server; later entries keep unsaved edits on screen.
void TSpamEngineForm::Enter() {
  if (!loaded_) Load();
}

// Both the current and the loaded copies are set here; Save compares them later to decide what to
// write. readable_ is false when either file could not be read, which makes Save refuse. settings_
// is reset first, so a failed spam-settings read leaves default values.
void TSpamEngineForm::Load() {
  loaded_ = true;
  Operations& operations = *environment_.operations;
  const auto spam = ReadHygieneFile(operations, SpamSettingsPath(operations));
  const auto cf = ReadHygieneFile(operations, SpamAssassinPath(operations));
  readable_ = spam.has_value() && cf.has_value();
  settings_ = SpamSettings();
  if (spam) settings_.Read(*spam);
  local_cf_ = loaded_local_cf_ = cf.value_or(std::string());
  const SettingsRecord& record = environment_.settings->Record();
  spam_mode_ = loaded_spam_mode_ = record.Get(settings_fields::SpamProcessingMode);
  challenge_mode_ = loaded_challenge_mode_ = record.Get(settings_fields::ChallengeProcessingMode);
  const auto info = FetchSpamDatabaseInfo(operations);
  lu_version_->setText(info ? FromAnsi(info->version) : QString());
  lu_date_->setText(info ? FromAnsi(info->update_date) : QString());
  ShowFiles();
  // The flags are cleared after ShowFiles, so a fresh load never counts as a change.
  changed_ = false;
  settings_edited_ = false;
}

void TSpamEngineForm::ShowFiles() {
  loading_ = true;
  const SettingsRecord& record = environment_.settings->Record();
  // The default challenge URL is passed along with the files and the settings record so that
  // LoadSpamValues can use it when building the values shown.
  loaded_values_ = LoadSpamValues(settings_, local_cf_, record, DefaultChallengeUrl(record));
  ShowPageValues(sheets_, loaded_values_);
  UpdateEnabling();
  loading_ = false;
}

void TSpamEngineForm::Changed() {
  if (loading_) return;
  changed_ = true;
  UpdateEnabling();
  if (on_change_) on_change_();
}

void TSpamEngineForm::UpdateEnabling() {
  // Enabling is computed from what the controls show right now, so it follows unsaved edits.
  ApplyEnabling(sheets_, SpamEnabling(ReadPageValues(sheets_, loaded_values_)));
}

// StoreSpamValues compares the shown values with the last loaded ones, updates settings_ and the
// settings record, and returns the new SpamAssassin text. The loaded values then become the shown
// ones, so repeated calls do not store the same edits twice.
void TSpamEngineForm::TakeControls() {
  SettingsRecord& record = environment_.settings->Record();
  const PageValues shown = ReadPageValues(sheets_, loaded_values_);
  local_cf_ = StoreSpamValues(shown, loaded_values_, settings_, local_cf_, record);
  loaded_values_ = shown;
  // A mode is written to the record only when it differs from the loaded one, and it then becomes
  // the loaded value.
  if (spam_mode_ != loaded_spam_mode_) record.Set(settings_fields::SpamProcessingMode, spam_mode_);
  if (challenge_mode_ != loaded_challenge_mode_)
    record.Set(settings_fields::ChallengeProcessingMode, challenge_mode_);
  loaded_spam_mode_ = spam_mode_;
  loaded_challenge_mode_ = challenge_mode_;
}

bool TSpamEngineForm::Save() {
  // Returns true when nothing needs saving, including when the panel was never entered.
  if (!loaded_ || !changed_) return true;
  const auto& texts = environment_.strings->texts();
  if (!readable_) {
    // A file that could not be read is not replaced by the page's defaults.
    environment_.prompt->Message(PromptKind::Error, texts.cCommandErr);
    return false;
  }
  TakeControls();
  Operations& operations = *environment_.operations;
  // Once anything has changed, the spam settings file is always rewritten. The SpamAssassin file
  // is written only if its text differs from what was last loaded or saved. After an error the
  // flags stay set, so a later Save tries again.
  if (!WriteHygieneFile(operations, SpamSettingsPath(operations), settings_.Write(), false) ||
      (local_cf_ != loaded_local_cf_ &&
       !WriteHygieneFile(operations, SpamAssassinPath(operations), local_cf_, false))) {
    environment_.prompt->Message(PromptKind::Error, texts.cCommandErr);
    return false;
  }
  loaded_local_cf_ = local_cf_;
  changed_ = false;
  settings_edited_ = false;
  return true;
}

// The request is posted through the console settings, and report decides whether the outcome is
// shown. Update Now reports it; Index Now and Compact do not.
void TSpamEngineForm::ServiceRequest(std::uint8_t service, std::int32_t message, std::int32_t w,
                                     std::int32_t l, bool report) {
  const Delivery delivery = environment_.settings->PostServiceMessage(service, message, w, l);
  if (!report) return;
  const auto& texts = environment_.strings->texts();
  if (delivery == Delivery::Delivered)
    environment_.prompt->Message(PromptKind::Information, texts.cConfigUpdateOk);
  else
    environment_.prompt->Message(PromptKind::Error, texts.cConfigUpdateError);
}

void TSpamEngineForm::UpdateNowClick() {
  ServiceRequest(2, 1280, 6, 0, true);
}

void TSpamEngineForm::IndexNowClick() {
  // Holding Ctrl sends 1 instead of 0 as the last argument.
  const bool ctrl = (QApplication::keyboardModifiers() & Qt::ControlModifier) != 0;
  ServiceRequest(0, 1440, 0, ctrl ? 1 : 0, false);
}

void TSpamEngineForm::CompactClick() {
  ServiceRequest(0, 1440, 3, 0, false);
}

// The dialog edits a copy, so Cancel or an unchanged result leaves both the mode and changed_
// untouched.
void TSpamEngineForm::ModeClick(bool challenge) {
  std::uint8_t& mode = challenge ? challenge_mode_ : spam_mode_;
  std::uint8_t edited = mode;
  // The anti-spam modes keep their outgoing bit: the box is hidden.
  if (!mode_form_->Edit(edited, true) || edited == mode) return;
  mode = edited;
  Changed();
}

void TSpamEngineForm::OdbcClick() {
  // The current connection value is prefilled. Cancelling or leaving it unchanged does not mark
  // the panel.
  const auto value = environment_.prompt->InputText(
      "ODBC Settings", "Connection:", settings_.Value("SpamChallengeConnection="));
  if (!value || *value == settings_.Value("SpamChallengeConnection=")) return;
  settings_.SetValue("SpamChallengeConnection=", *value);
  settings_edited_ = true;
  Changed();
}

void TSpamEngineForm::EditFileClick(bool local_cf) {
  // Loading first means editing before the panel was entered starts from the server's text.
  // TakeControls makes the temporary copy include edits that are still only in the controls.
  if (!loaded_) Load();
  TakeControls();
  Operations& operations = *environment_.operations;
  const std::string text = local_cf ? local_cf_ : settings_.Write();
  const std::string& temp = operations.Layout().Paths.TempDir;
  // If the temp folder cannot be created or the copy cannot be written, the editor is not opened
  // and an error is shown.
  const auto copy = EnsureFolder(temp) ? WritePrivateTempFile(temp, text) : std::nullopt;
  if (!copy) {
    environment_.prompt->Message(PromptKind::Error, environment_.strings->texts().cTempFileError);
    return;
  }
  TEditForm* editor = OpenFileEditor(environment_, *memory_, window_, *copy, {}, true, false, true);
  const bool saved = editor && RunEditorModal(editor);
  if (saved) {
    const FileContent content = ReadFileBytes(*copy);
    if (content.outcome == ReadOutcome::Read) {
      // The settings are rebuilt by parsing the edited text from scratch, so any key removed in
      // the editor is gone afterwards. If the copy cannot be read back, nothing is replaced.
      if (local_cf) {
        local_cf_ = content.data;
      } else {
        settings_ = SpamSettings();
        settings_.Read(content.data);
      }
      settings_edited_ = true;
    }
  }
  std::error_code error;
  // The copy is removed whether or not the edit was saved; a failed removal is ignored.
  std::filesystem::remove(NativePath(*copy), error);
  if (!saved) return;
  // After a saved edit the controls are reloaded from the new text and the panel is marked
  // changed, even when reading the copy back failed.
  ShowFiles();
  Changed();
}

void AddAntispamView(ViewHost& host) {
  // The host is captured by reference for the change callback, so the host must outlive the view.
  // Entering the panel runs Enter, and the embedded view hooks call Save and Reset.
  auto* view =
      new TSpamEngineForm(host.environment(), host.window(), [&host] { host.ConfigChange(); });
  host.RegisterPanel(view, [view] { view->Enter(); });
  host.RegisterEmbeddedView(EmbeddedView::AntiSpam,
                            {[view] { return view->Save(); }, [view] { view->Reset(); }});
}

}  // namespace corvanta
