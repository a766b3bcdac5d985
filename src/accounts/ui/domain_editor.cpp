/*
 * Implements the domain editor panel: a header label, a Save button, and the tab pages from
 * BuildDomainPages, whose fields a TAccountBinder loads from and saves to a DomainRecord. Show and
 * MarkSaved set filling_ while they fill the controls, so those fills do not mark the editor
 * dirty. Later edits arrive through Changed, which reruns Rules and enables Save. Rules combines
 * the global rule flags in global_, set by SettingsChanged and SetGlobalEnabled, with the domain's
 * number and stored name to enable controls. The owner calls Apply to collect edits, then
 * MarkSaved or DropChanges.
 */
#include "accounts/ui/domain_editor.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "accounts/ui/account_defaults_form.h"
#include "accounts/ui/domain_dialogs.h"
#include "accounts/ui/services_items.h"
#include "link/operations.h"
#include "platform/ansi_text.h"
#include "policies/bwlist/bw_list_file.h"
#include "policies/ui/bw_list_form.h"
#include "shell/prompt.h"
#include "shell/strings/console_strings.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"
#include "store/account_defaults.h"
#include "store/records/domain_conversions.h"
#include "store/settings/settings_record.h"

namespace corvanta {
namespace {

// The rules' settings, each by the first control the settings panel
// enables with it.
constexpr std::string_view kExpiration = "DomainExpires";
// Each constant is both the name of a panel control and the key of its rule in global_.
constexpr std::string_view kDiskQuota = "DiskQuotaEdit";
constexpr std::string_view kUserLimits = "DomainMailboxSize";
constexpr std::string_view kHeaderFooter = "DomainHeadFootButton";
// UseAccountDefaults: the panel's button and the editor's have one name.
constexpr std::string_view kAccountDefaults = "AccountDefButton";

// The settings panel's controls that follow the same setting.
std::string_view SettingOf(std::string_view control) {
  // For example, "DomainExpiresEdit" maps to the key "DomainExpires", so any of the three
  // expiration controls sets the same rule.
  for (std::string_view c : {"DomainExpires", "DomainExpiresEdit", "DomainExpiresButton"})
    if (control == c) return kExpiration;
  for (std::string_view c : {"DomainMailboxSize", "DomainMBLimit", "DomainNumberLimit",
                             "DomainMaxMsgLimit", "DisableAllUsers"})
    if (control == c) return kUserLimits;
  // These three controls are their own keys. Any other control gives an empty view, which
  // SetGlobalEnabled ignores.
  if (control == kDiskQuota || control == kHeaderFooter || control == kAccountDefaults)
    return control;
  return {};
}

}  // namespace

TDomainEditor::TDomainEditor(const ConsoleEnvironment& environment, QWidget* parent)
    : QWidget(parent), env_(environment) {
  setObjectName(QStringLiteral("DomainEditor"));
  header_ = form::Named(new QLabel(this), "DomainLabelPanel");
  save_ = form::Button(this, "SaveDomainButton", tr("Save"));
  save_->setEnabled(false);
  pages_ = BuildDomainPages(this);
  auto* top = new QHBoxLayout;
  top->addWidget(header_, 1);
  top->addWidget(save_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(top);
  layout->addWidget(pages_.control, 1);
  connect(save_, &QPushButton::clicked, this, &TDomainEditor::saveRequested);

  // The binder works over the pages' controls; its changed signal is what marks the editor dirty.
  binder_ = new TAccountBinder(pages_.control, pages_.rows, this);
  connect(binder_, &TAccountBinder::changed, this, &TDomainEditor::Changed);
  name_edit_ = findChild<QLineEdit*>(QStringLiteral("DomainNameEdit"));
  // The name edit is not bound to the record; its text reaches the owner through NameText.
  connect(name_edit_, &QLineEdit::textChanged, this, &TDomainEditor::Changed);
  // Return in any line edit of the pages asks for a save, but only when there is something to
  // save.
  for (QLineEdit* edit : pages_.control->findChildren<QLineEdit*>())
    connect(edit, &QLineEdit::returnPressed, this, [this] {
      if (dirty_) emit saveRequested();
    });
  connect(findChild<QPushButton*>(QStringLiteral("IPBindButton")), &QPushButton::clicked, this,
          &TDomainEditor::EditBinding);
  connect(findChild<QPushButton*>(QStringLiteral("DomainHeadFootButton")), &QPushButton::clicked,
          this, &TDomainEditor::EditHeaderFooter);
  connect(findChild<QPushButton*>(QString::fromLatin1(kAccountDefaults)), &QPushButton::clicked,
          this, &TDomainEditor::EditAccountDefaults);
  connect(pages_.control, &QTabWidget::currentChanged, this, &TDomainEditor::ShowDomainBWList);
  // Reads the global rules at construction, so controls are enabled correctly before the first
  // Show.
  SettingsChanged();
}

void TDomainEditor::Show(const DomainRecord& record, const std::string& name,
                         const std::string& bind, int number, bool is_new,
                         std::optional<int> accounts) {
  // filling_ keeps Changed from reacting to the binder's Load and to setText below.
  filling_ = true;
  number_ = number;
  is_new_ = is_new;
  name_ = name;
  // bind_read_ keeps the binding as read, so ChangedBind can tell whether the user edited it.
  bind_ = bind_read_ = bind;
  accounts_ = accounts;
  shown_ = record;
  binder_->Load(record);
  name_edit_->setText(FromAnsi(name));
  filling_ = false;
  // Rules runs after the fill, because it depends on number_ and name_ set above.
  Rules();
  ShowServiceItems();
  // A new domain starts dirty, so Save is available at once.
  SetDirty(is_new);
  FillInfo();
  if (is_new) {
    pages_.control->setCurrentIndex(0);
    name_edit_->setFocus();
  }
  ShowDomainBWList();
}

Status TDomainEditor::Apply(DomainRecord& record) const {
  // Saves into a copy, so a field that fails leaves the caller's record untouched; only a full
  // success is copied back.
  DomainRecord changed = record;
  if (Status status = binder_->Save(changed); !status.ok()) return status;
  record = changed;
  return Status::Ok();
}

std::string TDomainEditor::NameText() const {
  return ToAnsi(name_edit_->text());
}

std::optional<std::string> TDomainEditor::ChangedBind() const {
  if (bind_ == bind_read_) return std::nullopt;
  return bind_;
}

void TDomainEditor::MarkSaved(const std::string& name, int number) {
  name_ = name;
  number_ = number;
  is_new_ = false;
  // After a save, the current binding becomes the baseline for ChangedBind.
  bind_read_ = bind_;
  binder_->ForgetTouched();
  filling_ = true;
  // filling_ stops this textChanged from marking the editor dirty again.
  name_edit_->setText(FromAnsi(name));
  filling_ = false;
  Rules();
  SetDirty(false);
  FillInfo();
  ShowDomainBWList();
}

void TDomainEditor::DropChanges() {
  binder_->ForgetTouched();
  SetDirty(false);
}

void TDomainEditor::SettingsChanged() {
  if (env_.settings) {
    const SettingsRecord& s = env_.settings->Record();
    global_[std::string(kExpiration)] = s.Get(settings_fields::UseDomainExpiration);
    global_[std::string(kDiskQuota)] = s.Get(settings_fields::DomainDiskQuota);
    global_[std::string(kUserLimits)] = s.Get(settings_fields::DomainUserLimits);
    global_[std::string(kHeaderFooter)] = s.Get(settings_fields::HeaderFooterActive);
  }
  Rules();
  // Forces the availability to be read again, since the settings changed. The items are redrawn
  // only when number_ is not negative.
  availability_read_ = false;
  if (number_ >= 0) ShowServiceItems();
}

void TDomainEditor::SetGlobalEnabled(std::string_view control, bool enabled) {
  const std::string_view setting = SettingOf(control);
  if (setting.empty()) return;
  // For example, ("DomainMBLimit", true) stores true under "DomainMailboxSize" and reruns Rules.
  global_[std::string(setting)] = enabled;
  Rules();
}

void TDomainEditor::Changed() {
  if (filling_) return;
  Rules();
  SetDirty(true);
  // The header shows the edit's current text, whereas FillInfo uses the stored name_.
  header_->setText(
      FromAnsi(records::DomainHeaderText(NameText(), binder_->Text("DescriptionEdit"))));
}

void TDomainEditor::Rules() {
  const auto on = [this](std::string_view key) {
    const auto it = global_.find(key);
    // A key that is missing counts as off.
    return it != global_.end() && it->second;
  };
  DomainRuleInputs in;
  // Domain number 0 is passed to the rules as the primary domain.
  in.primary = number_ == 0;
  in.expiration = on(kExpiration);
  in.disk_quota = on(kDiskQuota);
  in.user_limits = on(kUserLimits);
  in.header_footer = on(kHeaderFooter);
  in.stored = !name_.empty();
  ApplyDomainRules(*binder_, pages_.control, in);
  // A domain's defaults live in its folder, which a new domain gets when
  // it is saved.
  if (auto* defaults = findChild<QPushButton*>(QString::fromLatin1(kAccountDefaults)))
    defaults->setEnabled(on(kAccountDefaults) && in.stored);
}

void TDomainEditor::SetDirty(bool dirty) {
  dirty_ = dirty;
  // The Save button's enabled state always mirrors dirty_.
  save_->setEnabled(dirty);
}

void TDomainEditor::FillInfo() {
  const std::string description = binder_->Text("DescriptionEdit");
  header_->setText(FromAnsi(records::DomainHeaderText(name_, description)));
  const auto set = [this](const char* panel, const std::string& text) {
    if (auto* label = pages_.control->findChild<QLabel*>(QString::fromLatin1(panel)))
      label->setText(FromAnsi(text));
  };
  set("DomNamePanel", name_);
  set("DomDescPanel", description);
  set("AdminFWBoxPanel", binder_->Text("AdminForwardEdit"));
  set("AdminAliasPanel", records::DefaultAliasInfoText(binder_->Text("DefaultAlias")));
  set("DomNumbUserPanel", accounts_ ? std::to_string(*accounts_) : std::string());
  set("IPBindPanel", bind_);
}

void TDomainEditor::EditBinding() {
  // Without a prompt the binding cannot be asked for, so nothing happens.
  if (!env_.prompt) return;
  const TMessageTexts& texts = env_.strings->texts();
  const auto text =
      env_.prompt->InputText(ToAnsi(tr("Virtual IP Binding")), texts.cDomainIP, bind_);
  // A cancelled input leaves bind_ and the dirty state untouched.
  if (!text) return;
  bind_ = *text;
  SetDirty(true);
  FillInfo();
}

void TDomainEditor::EditHeaderFooter() {
  // The stored name, never the edit's unsaved text: the file belongs to
  // the folder of the domain as it is stored.
  if (name_.empty() || !env_.operations) return;
  auto* form = findChild<THeaderFooterForm*>();
  // One header/footer form is created as a child on first use and found again through findChild
  // afterwards.
  if (!form) form = new THeaderFooterForm(*env_.operations, this);
  (void)form->Run(env_.operations->Layout().Paths.ConfigDir + name_ + "\\tags.dat");
}

void TDomainEditor::EditAccountDefaults() {
  // The stored name, as for the header and footer: the file belongs to the
  // folder of the domain as it is stored. Users page only.
  if (name_.empty() || !env_.operations) return;
  // The form lives on the stack only for this call; Open is given the Users page.
  TAccountDefaultsForm form(env_, this);
  (void)form.Open(
      env_.operations->Layout().Paths.ConfigDir + name_ + "\\" + std::string(kAccountDefaultsFile),
      kDefaultsUsersPage, false);
}

void TDomainEditor::ShowDomainBWList() {
  // The list-file tag of the domain-level bypass list ("dabypass.dat").
  constexpr int kDomainBypassTag = 27;
  QWidget* page = pages_.control->currentWidget();
  // Acts only while the domain's BW page is the current tab. It is called on every tab change and
  // again after Show and MarkSaved.
  if (!env_.operations || !page || page->objectName() != QLatin1String("BWDomainSheet")) return;
  auto* bw = window()->findChild<TBWForm*>(QStringLiteral("BWPanel"));
  if (!bw) return;
  // The domain lists are on with the global ones.
  QPointer<QCheckBox> active = window()->findChild<QCheckBox*>(QStringLiteral("GlobalAntiSpamBox"));
  // The list path uses the stored name_, as the header/footer and defaults files do.
  bw->OpenBWList(bwlist::DomainListPath(env_.operations->Layout().Paths.ConfigDir, name_),
                 kDomainBypassTag, page->findChild<QWidget*>(QStringLiteral("BWDomainArea")),
                 [active] { return active && active->isChecked(); });
}

void TDomainEditor::ShowServiceItems() {
  // The availability is read lazily and cached until SettingsChanged clears the flag.
  if (!availability_read_) {
    availability_ = ReadServicesAvailability(env_);
    availability_read_ = true;
  }
  // When reading gave no availability, the service items are left as they were.
  if (availability_) ShowDomainServiceItems(*binder_, pages_.control, *availability_, shown_);
}

}  // namespace corvanta
