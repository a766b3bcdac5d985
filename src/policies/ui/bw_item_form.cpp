/*
 * Runs the "Black & White Item" dialog for one list line. Load parses the line with ParseLine and
 * fills the boxes, checkboxes and edits. UpdateEnabling greys out whatever the chosen item or
 * action does not use. BuildLine reads the controls back into an Entry and writes it with
 * WriteLine. Edit calls Load, runs the modal loop, then calls BuildLine. accept calls BuildLine
 * before closing, so OK cannot succeed while the forward parameters are unwritable. The combo
 * indices are used directly as Item, Operator and Action values, so each box is filled in enum
 * order from zero.
 */
#include "policies/ui/bw_item_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ansi_text.h"
#include "shell/prompt.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"

namespace corvanta {
namespace {

using namespace bwlist;

// Converts the ANSI names of the rule tables into text the combo boxes can show.
QString Text(std::string_view text) {
  return FromAnsi(text);
}

}  // namespace

TBWItemForm::TBWItemForm(Prompt& prompt, QWidget* parent) : QDialog(parent), prompt_(prompt) {
  form::Named(this, "TBWItemForm");
  setWindowTitle(tr("Black & White Item"));
  item_ = form::Named(new QComboBox(this), "ItemBox");
  // Filled in enum order so that an Item value and its combo index are the same number, which Load
  // and BuildLine depend on when they cast between them.
  for (int i = 0; i < kItemCount; ++i) item_->addItem(Text(Info(static_cast<Item>(i)).name));
  condition_ = form::Named(new QComboBox(this), "ConditionBox");
  for (int i = 0; i < kOperatorCount; ++i)
    condition_->addItem(Text(Info(static_cast<Operator>(i)).name));
  not_ = form::CheckBox(this, "NotBox", tr("NOT"));
  string_ = form::Edit(this, "StringEdit");
  case_sensitive_ = form::CheckBox(this, "CaseSensitive", tr("Case sensitive"));
  parse_xml_ = form::CheckBox(this, "IgnoreXML", tr("Parse XML"));
  action_ = form::Named(new QComboBox(this), "ActionBox");
  for (int i = 0; i < kActionCount; ++i) action_->addItem(Text(ActionName(static_cast<Action>(i))));
  email_ = form::Edit(this, "EmailEdit");
  message_ = form::Named(new QPlainTextEdit(this), "Message");

  auto* fields = new QFormLayout;
  fields->addRow(tr("Item:"), item_);
  fields->addRow(tr("Function:"), condition_);
  fields->addRow(QString(), not_);
  fields->addRow(tr("String:"), string_);
  fields->addRow(QString(), case_sensitive_);
  fields->addRow(QString(), parse_xml_);
  fields->addRow(tr("Action:"), action_);
  fields->addRow(tr("Email:"), email_);
  fields->addRow(tr("Message:"), message_);
  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"), false);
  ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(form::ButtonRow({}, {ok, cancel}));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Only the item and the action decide which other controls apply, so only these two boxes re-run
  // UpdateEnabling.
  for (QComboBox* box : {item_, action_})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { UpdateEnabling(); });
}

// Every control is reset first, because a default-action line or a raw line sets none of the rule
// fields and would otherwise show what the previous line left behind.
void TBWItemForm::Load(std::string_view line, int default_action) {
  item_->setCurrentIndex(static_cast<int>(Item::All));
  condition_->setCurrentIndex(0);
  not_->setChecked(false);
  string_->clear();
  case_sensitive_->setChecked(false);
  parse_xml_->setChecked(false);
  action_->setCurrentIndex(0);
  email_->clear();
  message_->clear();

  const Entry entry = ParseLine(line);
  // Kept for BuildLine, which may write this line back as a bare action.
  default_line_ = entry.kind == EntryKind::DefaultAction;
  // A line without an action of its own (below zero) shows the default action in force at its
  // place in the list.
  int action = entry.action >= 0 ? entry.action : default_action;
  if (entry.kind == EntryKind::Plain || entry.kind == EntryKind::Structured) {
    item_->setCurrentIndex(static_cast<int>(entry.item));
    condition_->setCurrentIndex(static_cast<int>(entry.op));
    not_->setChecked(entry.negated);
    case_sensitive_->setChecked(entry.case_sensitive);
    parse_xml_->setChecked(entry.parse_xml);
    string_->setText(FromAnsi(entry.text));
  } else if (entry.kind == EntryKind::Raw) {
    // A line the grammar does not know is offered as a plain rule's text.
    item_->setCurrentIndex(static_cast<int>(Item::Plain));
    string_->setText(FromAnsi(Trim(line)));
  }
  // Stored action 4 is the one forward action of a line. The instant flag in its parameters picks
  // which of the two forward entries of the action box it shows as.
  if (action == 4) {
    const std::optional<Forward> forward = ParseForward(entry.parameters.value_or(""));
    // A forward the dialog cannot edit shows as "Reject".
    action =
        forward ? static_cast<int>(forward->instant ? Action::ForwardIm : Action::ForwardEmail) : 0;
    if (forward) {
      email_->setText(FromAnsi(forward->address));
      message_->setPlainText(FromAnsi(forward->message));
    }
  }
  // An action number beyond the box's entries selects the last entry rather than leaving the box
  // without a selection.
  action_->setCurrentIndex(std::clamp(action, 0, kActionCount - 1));
  UpdateEnabling();
  // Focus and selection go to the text only when the chosen item takes text.
  if (string_->isEnabled()) {
    string_->setFocus();
    string_->selectAll();
  }
}

// Items All, Spam and SmtpAuth take neither text nor an operator. The size items and Plain take
// text but no operator. Plain also has no NOT and no case sensitivity. Parse XML is shown only for
// Body.
void TBWItemForm::UpdateEnabling() {
  const auto item = static_cast<Item>(item_->currentIndex());
  const bool no_text = item == Item::All || item == Item::Spam || item == Item::SmtpAuth;
  const bool no_operator =
      no_text || item == Item::SizeGreater || item == Item::SizeLower || item == Item::Plain;
  condition_->setEnabled(!no_operator);
  for (QWidget* w : {static_cast<QWidget*>(string_), static_cast<QWidget*>(case_sensitive_),
                     static_cast<QWidget*>(parse_xml_)})
    w->setEnabled(!no_text);
  parse_xml_->setVisible(item == Item::Body);
  not_->setEnabled(item != Item::Plain);
  if (item == Item::Plain) case_sensitive_->setEnabled(false);
  // Every action entry from ForwardEmail onward is a forward, and only forwards use the address
  // and message.
  const bool forward = action_->currentIndex() >= static_cast<int>(Action::ForwardEmail);
  email_->setEnabled(forward);
  message_->setEnabled(forward);
}

std::optional<std::string> TBWItemForm::BuildLine() const {
  const int action = action_->currentIndex();
  Entry entry;
  // Both forward entries are stored as action 4; only the instant flag inside the parameters tells
  // them apart.
  entry.action = std::min(action, 4);
  if (action >= static_cast<int>(Action::ForwardEmail)) {
    const std::optional<std::string> parameters =
        WriteForward({action == static_cast<int>(Action::ForwardIm),
                      ToAnsi(message_->toPlainText()), ToAnsi(email_->text())});
    // If WriteForward cannot produce parameters, the whole line cannot be built, and accept turns
    // that into its error message.
    if (!parameters) return std::nullopt;
    entry.parameters = *parameters;
  }
  entry.item = static_cast<Item>(item_->currentIndex());
  // Plain items are written as plain rules and every other item as a structured rule.
  entry.kind = entry.item == Item::Plain ? EntryKind::Plain : EntryKind::Structured;
  entry.op = static_cast<Operator>(condition_->currentIndex());
  entry.negated = not_->isChecked();
  entry.case_sensitive = case_sensitive_->isChecked();
  entry.parse_xml = parse_xml_->isChecked();
  entry.text = ToAnsi(string_->text());
  const bool untouched = entry.kind == EntryKind::Structured && entry.item == Item::All &&
                         entry.op == Operator::Contains && !entry.negated &&
                         !entry.case_sensitive && !entry.parse_xml && entry.text.empty();
  // Any change to the rule controls turns a default-action line into a full rule; otherwise only
  // the chosen action survives.
  if (default_line_ && untouched) {
    Entry digit;
    digit.kind = EntryKind::DefaultAction;
    digit.action = entry.action;
    return WriteLine(digit);
  }
  return WriteLine(entry);
}

// Overridden so that OK with an unwritable forward keeps the dialog open, shows the error and puts
// focus on the address.
void TBWItemForm::accept() {
  if (!BuildLine()) {
    prompt_.Message(PromptKind::Error,
                    "A forward address cannot hold \",\" or \")\": they would end the "
                    "forward settings of the line.");
    email_->setFocus();
    return;
  }
  QDialog::accept();
}

// Nothing on Cancel. On OK, BuildLine runs again on the same controls that accept already checked.
std::optional<std::string> TBWItemForm::Edit(std::string_view line, int default_action) {
  Load(line, default_action);
  if (exec() != QDialog::Accepted) return std::nullopt;
  return BuildLine();
}

CORVANTA_LANGUAGE_DIALOG(TBWItemForm, new TBWItemForm(prompt, parent));

}  // namespace corvanta
