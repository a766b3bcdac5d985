// The settings cycle of the main window: the settings panels, the full
// reload, the change handler with the enabling rules, Apply, "Reload
// Config", the check that "settings.cfg" did not change underneath, and the
// notification of the running services.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTime>
#include <QTreeWidget>
#include <exception>

#include "link/operations.h"
#include "platform/win_path.h"
#include "shell/settings_binding/settings_apply_rules.h"
#include "shell/ui/config_form.h"
#include "shell/ui/navigation_pane.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/settings_binder.h"
#include "store/settings/settings_record.h"
#include "store/storage/store.h"

namespace corvanta {

namespace s = settings_fields;

namespace {

// The message every running service takes as "reload your configuration".
constexpr std::int32_t kReloadConfigMessage = 1280;
// The services told, in this order: SMTP, POP3, Instant Messaging,
// GroupWare, Control.
constexpr std::uint8_t kNotifiedServices[] = {0, 1, 3, 4, 2};
// By service code 0..4.
constexpr const char* kNotifiedServiceNames[] = {"SMTP", "POP3", "Control", "Instant Messaging",
                                                 "GroupWare"};

// Holds a flag set for as long as it lives, whatever way the scope ends.
class FlagGuard {
 public:
  explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagGuard() { flag_ = false; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  bool& flag_;
};

// Counts a running reload or save for as long as it lives.
class BusyScope {
 public:
  explicit BusyScope(int& depth) : depth_(depth) { ++depth_; }
  ~BusyScope() { --depth_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  int& depth_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Panels

void TConfigForm::BuildSettingsPanels() {
  binder_ = new TSettingsBinder(this);
  for (QWidget* panel : binder_->BuildPanels(pages_)) RegisterPanel(panel);
  binder_->BindAction(MenuItem("RequireAuthenticationToAccessTheSettings"));
  binder_->BindAction(MenuItem("SafeConfirm"));
  connect(binder_, &TSettingsBinder::changed, this, &TConfigForm::SettingsControlChanged);
  connect(binder_, &TSettingsBinder::buttonClicked, this, &TConfigForm::SettingsButtonClicked);
  SetButtonAction("FlushButton", [this] { NotifyServices(); });
}

bool TConfigForm::EmbedInPanel(std::string_view panel, QWidget* view,
                               std::function<void()> on_enter) {
  auto* scroll = qobject_cast<QScrollArea*>(FindComponent(panel));
  if (!scroll || !view || !scroll->widget() || !scroll->widget()->layout()) return false;
  auto* column = qobject_cast<QBoxLayout*>(scroll->widget()->layout());
  if (!column) return false;
  // Above the closing stretch.
  column->insertWidget(column->count() - 1, view);
  if (on_enter) {
    auto& action = enter_actions_[scroll];
    action = [before = std::move(action), after = std::move(on_enter)] {
      if (before) before();
      after();
    };
  }
  return true;
}

void TConfigForm::SetButtonAction(std::string_view button, std::function<void()> action) {
  button_actions_[std::string(button)] = std::move(action);
}

bool TConfigForm::ClaimButton(std::string_view button, std::function<void()> action) {
  if (!action || button_actions_.contains(button)) return false;
  button_actions_.emplace(std::string(button), std::move(action));
  return true;
}

bool TConfigForm::ReloadKeepingEdits(std::initializer_list<std::string_view> changed_fields) {
  std::vector<PendingEdit> edits;
  if (apply_button_->isEnabled()) edits = binder_->PendingEdits();
  std::erase_if(edits, [&](const PendingEdit& edit) {
    return std::find(changed_fields.begin(), changed_fields.end(), edit.row->field) !=
           changed_fields.end();
  });
  if (!FullReload()) return false;
  if (!edits.empty()) binder_->Restore(edits);
  return true;
}

void TConfigForm::SettingsButtonClicked(const QString& button) {
  auto it = button_actions_.find(ToAnsi(button));
  if (it != button_actions_.end() && it->second) {
    it->second();
    return;
  }
  Say(PromptKind::Information, "cNotAvailableYet");
}

void TConfigForm::SettingsControlChanged(const QString& control) {
  if (loading_guard_) return;
  ConfigChange();
  if (control == QStringLiteral("UseDomainExpiration")) accounts().DomainExpirationSwitched();
}

void TConfigForm::RegisterEmbeddedView(EmbeddedView view, EmbeddedViewHooks hooks) {
  embedded_views_.Register(view, std::move(hooks));
}

// ---------------------------------------------------------------------------
// Change handler and enabling rules

void TConfigForm::ConfigChange() {
  if (loading_guard_) return;
  const bool local = !connection().RemoteMode();
  if (NavigationNode* wizard = navigation_->tree().Find("WizardPanel"))
    navigation_->SetNodeHidden(wizard, !local || !wizard->Visible);
  MenuItem("OpenLogDirectoryItem")->setEnabled(local);
  MenuItem("OpenArchiveDirectoryItem")->setEnabled(local);
  apply_button_->setEnabled(true);
  EvaluateEnablingRules();
}

void TConfigForm::EvaluateEnablingRules() {
  binder_->EvaluateRules(connection().RemoteMode(), [this](std::string_view control, bool enabled) {
    accounts().SetControlEnabled(control, enabled);
  });
}

// ---------------------------------------------------------------------------
// Loading

std::string TConfigForm::ServerIdentity() {
  return connection().RemoteMode() ? "remote " + connection().RemoteServerText()
                                   : std::string("local");
}

bool TConfigForm::SettingsLoadedFromCurrentServer() {
  return settings_loaded_from_ && *settings_loaded_from_ == ServerIdentity();
}

void TConfigForm::TakeSettingsStamp() {
  // Remotely there is no file of ours to compare: no check.
  settings_stamp_.reset();
  if (!connection().RemoteMode())
    settings_stamp_ =
        StatFile(IncludeTrailingBackslash(env_.layout->Paths.ConfigDir) + "settings.cfg");
}

void TConfigForm::CopySettingsToControls() {
  SettingsRecord& record = env_.settings->Record();
  {
    const FlagGuard guard(loading_guard_);
    SetInterfaceMarks(InterfaceModeOf(record.Get(s::InterfaceMode)));
    binder_->Load(record);
  }
  ConfigChange();  // evaluates the enabling rules; the caller leaves Apply as it wants
}

bool TConfigForm::FullReload() {
  const BusyScope busy(settings_busy_);
  // Until this reload ends well, Apply is refused: settings that were not
  // (wholly) loaded are never saved over the server's.
  reload_succeeded_ = false;
  settings_loaded_from_.reset();
  settings_stamp_.reset();
  bool loaded = false;
  try {
    accounts().MarkNeedsReload();
    {
      const FlagGuard guard(loading_guard_);
      loaded = env_.settings->Load();
    }
    if (loaded) {
      settings_loaded_from_ = ServerIdentity();
      TakeSettingsStamp();
    }
    accounts().SettingsChanged();
    if (!ConsoleLogin()) return false;

    CopySettingsToControls();
    services().RefreshServiceStates();
    ApplyInterfaceInForce();
    embedded_views_.ResetAll();
    // The panel on show enters again, so its view shows the data just loaded.
    if (auto action = enter_actions_.find(shown_panel_);
        action != enter_actions_.end() && action->second)
      action->second();

    apply_button_->setEnabled(false);
    if (QAction* paste = MenuItem("PasteItem")) paste->setEnabled(false);
    const bool any_domain = env_.settings->DomainCount() > 0;
    for (std::string_view item : NewAccountItems()) MenuItem(item)->setEnabled(any_domain);
    UpdateStatusBar();
    navigation_->view()->setFocus();
  } catch (...) {
    // A failure inside the reload ends it where it happened; the controls
    // keep what was copied so far, and nothing of it may be saved.
    loaded = false;
  }
  if (!loaded) {
    settings_loaded_from_.reset();
    settings_stamp_.reset();
    std::string why = Text("cReloadFailed");
    if (const std::string detail = env_.settings->FailureDetail(); !detail.empty())
      why += "\r\n" + detail;
    reload_error_->setText(FromAnsi(why).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    reload_error_->show();
    Say(PromptKind::Error, "cReloadFailed");
    return false;
  }
  reload_error_->hide();
  reload_succeeded_ = true;
  return true;
}

// ---------------------------------------------------------------------------
// Saving

bool TConfigForm::CheckSettingsFileUnchanged() {
  // The stamp belongs to a good local load (and the saves after it);
  // remotely, or without such a load, there is nothing to compare.
  if (connection().RemoteMode() || !SettingsLoadedFromCurrentServer()) return true;
  const std::optional<FileStamp> now =
      StatFile(IncludeTrailingBackslash(env_.layout->Paths.ConfigDir) + "settings.cfg");
  if (now == settings_stamp_) return true;
  switch (Say(PromptKind::Warning, "cConfigChange", PromptButtons::YesNoCancel)) {
    case PromptAnswer::Yes:
      FullReload();
      return false;
    case PromptAnswer::No:
      return true;
    default:
      return false;
  }
}

bool TConfigForm::Apply(bool enable_first, bool force_reload) {
  const BusyScope busy(settings_busy_);
  if (enable_first) apply_button_->setEnabled(true);
  // Nothing changed: nothing is written (Apply, F2 and Ctrl+S alike).
  if (!apply_button_->isEnabled() && !force_reload) {
    status_saved_->setText(tr("No changes to save"));
    return true;
  }
  // Settings that were not read from this server are never sent to it, and
  // defaults never replace a file that could not be read.
  if (!SettingsLoadedFromCurrentServer()) {
    operation_failed_ = true;
    Say(PromptKind::Warning, "cSettingsNotLoaded");
    return false;
  }
  if (!CheckSettingsFileUnchanged()) return false;
  return SaveSettingsNow(force_reload);
}

bool TConfigForm::SaveSettingsNow(bool force_reload) {
  operation_failed_ = false;
  SettingsRecord& record = env_.settings->Record();
  const std::uint8_t storage_before = record.Get(s::AccountStorage);
  const std::string stored_host = record.Get(s::HostName);

  // Validation comes first and works on a copy: when it fails, nothing is
  // saved and the record stays as loaded.
  SettingsRecord edited = record;
  binder_->Save(edited);
  if (!ValidHostName(edited.Get(s::HostName))) {
    operation_failed_ = true;
    Say(PromptKind::Warning, "cErrHostName");
    return false;
  }

  bool failed = !embedded_views_.SaveAll();
  ApplySaveRules(edited, stored_host);
  record = edited;
  const bool reload_needed = force_reload || record.Get(s::AccountStorage) != storage_before;

  bool saved = false;
  {
    const QSignalBlocker no_clicks(apply_button_);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    saved = env_.settings->Save();
    QApplication::restoreOverrideCursor();
  }
  if (saved) TakeSettingsStamp();
  NotifyServices();
  // Any failed step keeps the edits and Apply, even when later steps went well.
  failed = failed || !saved;
  operation_failed_ = failed;
  if (failed) return false;
  // The directory mirror reads "slapd.conf" again before its next operation.
  if (env_.operations && !env_.operations->RemoteMode())
    env_.operations->LocalStore().DirectoryConfigChanged();

  // The controls now show what was stored (texts cut to their fields, zeros
  // replaced), and later edits are measured against it.
  CopySettingsToControls();
  apply_button_->setEnabled(false);
  status_saved_->setText(tr("Configuration saved at %1")
                             .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
  if (reload_needed) ReloadConfig();
  services().RefreshServiceStates();
  accounts().SettingsChanged();
  return true;
}

void TConfigForm::NotifyServices() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // A service that does not run reads the configuration when it starts; a
  // running one that did not take the notice works on with the old one, so
  // the user is told which.
  std::string missed;
  for (std::uint8_t service : kNotifiedServices) {
    if (env_.settings->PostServiceMessage(service, kReloadConfigMessage, 0, 0) == Delivery::Failed)
      missed += "\r\n" + std::string(kNotifiedServiceNames[service]);
  }
  QApplication::restoreOverrideCursor();
  if (!missed.empty())
    env_.prompt->Message(PromptKind::Warning,
                         FormatMessage(Text("cServicesNotNotified"), {missed}));
}

void TConfigForm::ReloadConfig() {
  const BusyScope busy(settings_busy_);
  if (!accounts().CanClose()) return;
  if (apply_button_->isEnabled()) {
    switch (Say(PromptKind::Question, "cSaveAll", PromptButtons::YesNoCancel)) {
      case PromptAnswer::Cancel:
        return;
      case PromptAnswer::Yes:
        // A failed apply keeps the edits rather than reloading over them.
        if (!Apply()) return;
        break;
      default:
        break;
    }
  }
  FullReload();
}

bool TConfigForm::CloseQuery() {
  if (!accounts().CanClose()) return false;
  if (!apply_button_->isEnabled()) return true;
  switch (Say(PromptKind::Question, "cSaveAll", PromptButtons::YesNoCancel)) {
    case PromptAnswer::Yes:
      // A failed apply (invalid input, a write that failed) keeps the
      // window open with the changes, so nothing is lost unseen.
      return Apply();
    case PromptAnswer::No:
      return true;
    default:
      return false;
  }
}

}  // namespace corvanta
