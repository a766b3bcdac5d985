/*
 * Lets the user edit an IMAP account's rules file and its default delivery mailbox in one dialog.
 * Load reads the rules text into rules_ and fills the folder choices, and Rebuild fills the list
 * from rules_; choosing a row parses that line and shows it in the controls. Add and Edit each
 * take two clicks: the first enters editing mode (editing_, adding_), and the second builds a line
 * from the controls and appends it or replaces the current rule. OK completes a pending rule,
 * writes rules_ to path_, and only after a successful write stores the new IMAPMailbox text in
 * result_. Load must run before exec, and Run does both in that order.
 */
#include "accounts/ui/imap_rules_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/operations.h"
#include "link/server_path.h"
#include "platform/ansi_text.h"
#include "policies/bwlist/imap_folders.h"
#include "policies/bwlist/imap_rules.h"
#include "shell/console_environment.h"
#include "shell/delete_question.h"
#include "shell/prompt.h"
#include "shell/strings/console_strings.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"

namespace corvanta {
namespace {

using namespace bwlist;

// The rules offer the items up to "SMTP Recipient".
constexpr int kRuleItems = static_cast<int>(Item::SmtpRecipient) + 1;
// The mailbox edit takes at most this many characters, through setMaxLength in the constructor.
constexpr int kMailboxLength = 63;

}  // namespace

TIMAPSettingForm::TIMAPSettingForm(const ConsoleEnvironment& environment, QWidget* parent)
    : QDialog(parent), environment_(environment), files_(*environment.operations) {
  form::Named(this, "TIMAPSettingForm");
  setWindowTitle(tr("IMAP Rules"));
  auto* rules = form::GroupBox(this, "RulesBox", tr("Rules"));
  list_ = form::Named(new QListWidget(rules), "List");
  item_ = form::Named(new QComboBox(rules), "ItemBox");
  // The item combo holds items 0 through SmtpRecipient in enum order, so a combo index equals the
  // Item value; ShowRule and BuildLine cast between the two on that basis.
  for (int i = 0; i < kRuleItems; ++i) item_->addItem(FromAnsi(Info(static_cast<Item>(i)).name));
  condition_ = form::Named(new QComboBox(rules), "ConditionBox");
  // The operator combo is filled in Operator order for the same reason: BuildLine casts its index
  // straight to Operator.
  for (int i = 0; i < kOperatorCount; ++i)
    condition_->addItem(FromAnsi(Info(static_cast<Operator>(i)).name));
  not_ = form::CheckBox(rules, "NotBox", tr("NOT"));
  string_ = form::Edit(rules, "StringEdit");
  case_sensitive_ = form::CheckBox(rules, "CaseSensitive", tr("Case sensitive"));
  parse_xml_ = form::CheckBox(rules, "IgnoreXML", tr("Parse XML"));
  folders_ = form::Named(new QComboBox(rules), "FolderList");
  add_ = form::Button(rules, "AddButton", tr("&Add"), false);
  change_ = form::Button(rules, "ChangeButton", tr("&Edit"), false);
  delete_ = form::Button(rules, "DeleteButton", tr("&Delete"), false);
  auto* fields = new QFormLayout;
  fields->addRow(tr("Item:"), item_);
  fields->addRow(tr("Function:"), condition_);
  fields->addRow(QString(), not_);
  fields->addRow(tr("String:"), string_);
  fields->addRow(QString(), case_sensitive_);
  fields->addRow(QString(), parse_xml_);
  fields->addRow(tr("Move to:"), folders_);
  auto* rules_layout = new QVBoxLayout(rules);
  rules_layout->addWidget(list_);
  rules_layout->addLayout(fields);
  rules_layout->addLayout(form::ButtonRow({add_, change_, delete_}, {}));

  auto* settings = form::GroupBox(this, "SettingsBox", tr("Settings"));
  mailbox_ = form::Edit(settings, "IMAPMailboxEdit");
  mailbox_->setMaxLength(kMailboxLength);
  direct_ = form::CheckBox(settings, "DirectDelivery", tr("Direct mailbox SMTP delivery"));
  auto* settings_layout = new QFormLayout(settings);
  form::LabelledRow(settings_layout, tr("Default SMTP delivery mailbox:"), mailbox_);
  settings_layout->addRow(QString(), direct_);

  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"), false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rules);
  layout->addWidget(settings);
  layout->addLayout(form::ButtonRow({}, {ok, cancel}));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Choosing another row leaves editing mode first, so a half-entered rule is dropped and the
  // chosen rule replaces it in the controls.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    SetEditing(false, false);
    ShowRule(row);
  });
  // A double-click acts like the Edit button: outside editing it starts editing the row, and while
  // editing an existing rule it stores the controls into that row.
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { ChangeButtonClick(); });
  connect(item_, &QComboBox::currentIndexChanged, this, [this] { UpdateItemEnabling(); });
  connect(add_, &QPushButton::clicked, this, [this] { AddButtonClick(); });
  connect(change_, &QPushButton::clicked, this, [this] { ChangeButtonClick(); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteButtonClick(); });
}

void TIMAPSettingForm::Load(const std::string& mailbox_folder, const std::string& imap_mailbox,
                            const std::string& title) {
  // Trim removes the trailing space when the title is empty, so the window reads "IMAP Rules -".
  setWindowTitle(FromAnsi(Trim("IMAP Rules - " + title)));
  // The file name is appended with no separator added, so mailbox_folder must already end with
  // one.
  path_ = mailbox_folder + std::string(kImapRulesFile);
  folders_->clear();
  for (const std::string& name : FolderNames(mailbox_folder)) folders_->addItem(FromAnsi(name));
  // A rules file that cannot be read counts as empty.
  const FileRead read = files_.Read(path_);
  rules_.Load(PrepareRulesText(read.ok() ? std::string_view(read.data) : std::string_view()));
  const ImapMailbox mailbox = ReadImapMailbox(imap_mailbox);
  mailbox_->setText(FromAnsi(mailbox.text));
  direct_->setChecked(mailbox.direct);
  // result_ starts as the given text, so Result() returns it unchanged unless OK writes the file
  // successfully.
  result_ = imap_mailbox;
  editing_ = adding_ = false;
  // Selects the first rule when there is one; with no rules the controls are reset and editing is
  // off.
  Rebuild(0);
  mailbox_->setFocus();
  mailbox_->selectAll();
}

// Both branches pass their list through WithInbox, so "Inbox" is offered even when nothing else is
// found.
std::vector<std::string> TIMAPSettingForm::FolderNames(const std::string& mailbox_folder) {
  Operations& operations = *environment_.operations;
  // Remotely the server walks its folders; a failed exchange leaves "Inbox".
  if (operations.RemoteMode()) {
    const std::optional<Bytes> reply = operations.DownloadPseudoPath(
        ImapFoldersPath(EncodeServerPath(mailbox_folder, operations.Layout().Paths)));
    return WithInbox(reply ? DecodeFolderNames(*reply) : std::vector<std::string>{});
  }
  // A shared folder file that cannot be read is passed on as empty text, so only the mailbox's own
  // folders are listed.
  const FileRead shared = files_.Read(files_.ConfigDir() + std::string(kSharedImapFile));
  FolderListSources sources{&operations.Layout(),
                            [&operations](std::string_view address) {
                              return operations.LookupAccount(address);
                            },
                            {}};
  return WithInbox(
      ListRuleFolders(mailbox_folder, shared.ok() ? std::string_view(shared.data) : "", sources));
}

std::optional<std::string> TIMAPSettingForm::Run(const std::string& mailbox_folder,
                                                 const std::string& imap_mailbox,
                                                 const std::string& title) {
  Load(mailbox_folder, imap_mailbox, title);
  if (exec() != QDialog::Accepted) return std::nullopt;
  return result_;
}

// Signals are blocked while the list is refilled, so currentRowChanged does not fire once per row;
// the rule is shown once after the block ends. select is clamped: with 5 rules, Rebuild(5) selects
// row 4 and Rebuild(-1) selects row 0. With no rules no row is current, and ShowRule(-1) leaves
// the controls reset.
void TIMAPSettingForm::Rebuild(int select) {
  {
    const QSignalBlocker block(list_);
    list_->clear();
    for (std::size_t k = 0; k < rules_.Count(); ++k)
      list_->addItem(FromAnsi(DescribeImapRule(rules_.Line(k))));
    if (list_->count() > 0) list_->setCurrentRow(std::clamp(select, 0, list_->count() - 1));
  }
  SetEditing(false, false);
  ShowRule(list_->currentRow());
}

// A folder name that is not in the combo makes findText return -1, so no folder is current; an
// empty name gives the same result for Load's folder list.
void TIMAPSettingForm::ResetControls(const std::string& folder) {
  item_->setCurrentIndex(0);
  condition_->setCurrentIndex(0);
  not_->setChecked(false);
  case_sensitive_->setChecked(false);
  parse_xml_->setChecked(false);
  string_->clear();
  folders_->setCurrentIndex(folders_->findText(FromAnsi(folder), Qt::MatchFixedString));
  kept_folder_.clear();
}

void TIMAPSettingForm::ShowRule(int row) {
  ResetControls({});
  // An out-of-range row, including -1 from an empty list, leaves every control reset and only
  // refreshes which ones are enabled.
  if (row < 0 || static_cast<std::size_t>(row) >= rules_.Count()) return UpdateItemEnabling();
  const ImapRule rule = ParseImapRule(rules_.Line(static_cast<std::size_t>(row)));
  if (rule.condition) {
    const Condition& c = *rule.condition;
    // An item value beyond the offered range is shown as the last offered item instead of leaving
    // the combo unset.
    item_->setCurrentIndex(std::min(static_cast<int>(c.item), kRuleItems - 1));
    condition_->setCurrentIndex(static_cast<int>(c.op));
    not_->setChecked(c.negated);
    case_sensitive_->setChecked(c.case_sensitive);
    parse_xml_->setChecked(c.parse_xml);
    string_->setText(FromAnsi(c.text));
  }
  folders_->setCurrentIndex(folders_->findText(FromAnsi(rule.folder), Qt::MatchFixedString));
  // When the rule's folder is not in the list, no folder is selected and kept_folder_ keeps the
  // name, so BuildLine writes the same folder back unless another one is picked.
  if (folders_->currentIndex() < 0) kept_folder_ = rule.folder;
  UpdateItemEnabling();
}

// Builds a line from the current controls only; the folder comes from the combo, or from
// kept_folder_ when no combo entry is current.
std::string TIMAPSettingForm::BuildLine() const {
  Condition c;
  c.item = static_cast<Item>(item_->currentIndex());
  c.op = static_cast<Operator>(condition_->currentIndex());
  c.negated = not_->isChecked();
  c.case_sensitive = case_sensitive_->isChecked();
  c.parse_xml = parse_xml_->isChecked();
  c.text = ToAnsi(string_->text());
  const std::string folder =
      folders_->currentIndex() >= 0 ? ToAnsi(folders_->currentText()) : kept_folder_;
  return WriteImapRule(folder, c);
}

void TIMAPSettingForm::SetEditing(bool editing, bool adding) {
  editing_ = editing;
  // adding_ can be true only while editing, so SetEditing(false, true) clears both flags.
  adding_ = editing && adding;
  UpdateEnabling();
}

// All and Spam take no text, and the size items take no operator. Parse XML is visible only for
// Body. Outside editing, every control this method handles is disabled, whatever the item.
void TIMAPSettingForm::UpdateItemEnabling() {
  const auto item = static_cast<Item>(item_->currentIndex());
  const bool no_text = item == Item::All || item == Item::Spam;
  parse_xml_->setVisible(item == Item::Body);
  condition_->setEnabled(editing_ && !no_text && item != Item::SizeGreater &&
                         item != Item::SizeLower);
  for (QWidget* w : std::initializer_list<QWidget*>{string_, case_sensitive_, parse_xml_})
    w->setEnabled(editing_ && !no_text);
}

// Not editing: Add is on, and Edit and Delete are on only when rules exist. Adding: only Add is
// on, to store the new rule. Changing: only Edit is on, to store the change.
void TIMAPSettingForm::UpdateEnabling() {
  item_->setEnabled(editing_);
  not_->setEnabled(editing_);
  folders_->setEnabled(editing_);
  const bool any = rules_.Count() > 0;
  add_->setEnabled(!editing_ || adding_);
  change_->setEnabled(editing_ ? !adding_ : any);
  delete_->setEnabled(!editing_ && any);
  UpdateItemEnabling();
}

void TIMAPSettingForm::AddButtonClick() {
  if (!editing_) {
    // The first click clears the controls with "Inbox" preselected; the second click, still in
    // adding mode, appends the line.
    ResetControls("Inbox");
    SetEditing(true, true);
    string_->setFocus();
    return;
  }
  // While an existing rule is being changed, Add does nothing; only Edit stores that change.
  if (!adding_) return;
  rules_.Append(BuildLine());
  // Selects the appended rule, which is the new last row.
  Rebuild(static_cast<int>(rules_.Count()) - 1);
}

void TIMAPSettingForm::ChangeButtonClick() {
  const int row = list_->currentRow();
  if (!editing_) {
    // With no rules or no current row, the click is ignored and editing does not start.
    if (rules_.Count() == 0 || row < 0) return;
    SetEditing(true, false);
    string_->setFocus();
    string_->selectAll();
    return;
  }
  // While adding, the Edit button is disabled, and a double-click is ignored here, so the new rule
  // does not overwrite the current row.
  if (adding_ || row < 0) return;
  rules_.Replace(static_cast<std::size_t>(row), BuildLine());
  Rebuild(row);
}

void TIMAPSettingForm::DeleteButtonClick() {
  const int row = list_->currentRow();
  // Deleting is refused while a rule is being edited and asks for confirmation first.
  if (editing_ || row < 0) return;
  if (!ConfirmDelete(environment_)) return;
  rules_.Remove(static_cast<std::size_t>(row));
  // Rebuild(row) selects the rule that moved into the deleted row's place, or the new last rule
  // when the last one was deleted.
  Rebuild(row);
}

void TIMAPSettingForm::accept() {
  // A pending rule is stored before the write, and Rebuild ends editing. If the write then fails,
  // the rule stays in rules_ while the dialog remains open.
  if (editing_) adding_ ? AddButtonClick() : ChangeButtonClick();
  if (!files_.Write(path_, rules_.Text())) {
    // The operations show remote failures themselves; a local one is shown here.
    if (!environment_.operations->RemoteMode())
      environment_.prompt->Message(PromptKind::Error, environment_.strings->texts().cCommandErr);
    return;
  }
  // result_ changes only after the rules file was written, so Cancel or a failed write keeps the
  // old mailbox text.
  result_ = WriteImapMailbox({ToAnsi(mailbox_->text()), direct_->isChecked()});
  QDialog::accept();
}

// The factory yields nullptr without operations because the constructor dereferences
// environment.operations to build files_.
CORVANTA_LANGUAGE_DIALOG(TIMAPSettingForm, environment.operations
                                               ? new TIMAPSettingForm(environment, parent)
                                               : nullptr);

}  // namespace corvanta
