/*
 * Builds and runs the small modal dialogs that edit one value of a content filter condition or
 * action. Each dialog is a ValueDialog subclass whose constructor fills its controls from the
 * record, block or string it is given. The public Edit* functions all follow one order: construct
 * the dialog, Run it, and only when it was accepted call its Store or read its text back, so
 * Cancel leaves the caller's data as it was. Checks and conversions happen in Valid, which runs
 * from accept before the dialog closes, so Store can rely on text that Valid has already parsed.
 * The flag dialogs keep the bits they show no control for, and the language export at the end
 * builds every dialog once on empty values.
 */
#include "policies/ui/content_filter_value_forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <tuple>

#include "platform/day_date.h"
#include "policies/content_filter_files.h"
#include "policies/content_filter_vocabulary.h"
#include "shell/prompt.h"
#include "shell/text_case.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"

namespace corvanta {
namespace {

namespace c = content_condition;
namespace f = content_filter;
namespace a = content_action;

// The one filter that every browse button hands to OpenFileName, so any file can be picked.
constexpr std::string_view kAllFiles = "All files (*.*)|*.*";

// A value dialog: a form of controls above OK and Cancel. Each dialog is a
// class of its own whose constructor builds every control from the value
// it is given (and does nothing else, so the language export can build it
// too); Run shows it, and the dialog's Store takes the edited value back.
// The class Qt sees is QDialog for all of them, so their object names are
// their forms in language files. `Valid` runs on OK; false keeps the dialog
// open.
class ValueDialog : public QDialog {
 public:
  // Names the dialog before any child exists and puts the form rows at the top of the vertical
  // box. Controls added later through box, Check or Radio go below the rows, and AddButtons, which
  // every subclass calls last, puts OK and Cancel at the bottom.
  ValueDialog(QWidget* parent, const char* name, const char* caption) : QDialog(parent) {
    form::Named(this, name);
    setWindowTitle(QString::fromLatin1(caption));
    box = new QVBoxLayout(this);
    rows = new QFormLayout;
    box->addLayout(rows);
  }
  // exec blocks until the dialog closes, so the Edit* functions can read the controls straight
  // after a true result.
  bool Run() { return exec() == QDialog::Accepted; }
  // OK, and Enter through the default button, both reach this override, so a false Valid keeps the
  // dialog open either way; Cancel goes to reject and never runs Valid.
  void accept() override {
    if (Valid()) QDialog::accept();
  }

 protected:
  // Dialogs with no typed text to convert accept as they are; NumberDialog, TimeCriteriaDialog and
  // HeadersDialog override this.
  virtual bool Valid() { return true; }
  // Ends the build: OK and Cancel below the controls, last in the tab order.
  void AddButtons() {
    auto* ok = form::Button(this, "OKButton", tr("OK"));
    auto* cancel = form::Button(this, "CancelButton", tr("Cancel"), false);
    // Being the default button, OK also answers Enter in a line edit, and that still goes through
    // accept and Valid.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    box->addLayout(form::ButtonRow({}, {ok, cancel}));
  }
  QLineEdit* Edit(std::string_view name, const std::string& text, std::size_t max_length) {
    auto* edit = form::Edit(this, name);
    // The limit is set before the text, so a longer stored value is cut to max_length characters
    // when shown, and the cut text is what Store later writes back. Text enters through FromAnsi
    // and the Store methods take it out through ToAnsi.
    edit->setMaxLength(static_cast<int>(max_length));
    edit->setText(FromAnsi(text));
    return edit;
  }
  // A row of the form: a label for `buddy`, named after it so that language
  // files reach it, and `field` (the buddy itself when there is none).
  QLabel* Row(const QString& caption, QWidget* buddy, QWidget* field = nullptr) {
    QLabel* label = form::Label(this, caption, buddy);
    // With a separate field, such as the edit-and-browse row from WithBrowse, the label's mnemonic
    // still targets the buddy edit while the form shows the whole composite row.
    rows->addRow(label, field ? field : buddy);
    return label;
  }
  // A "..." button that fills `edit` from a file-open dialog.
  QWidget* WithBrowse(QLineEdit* edit, Prompt& prompt) {
    // The edit is moved into this row widget, so callers place the returned row in the form, not
    // the edit itself.
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The button's name is built from the edit's, so "ExecutableEdit" gives "ExecutableEditBrowse"
    // and each browse button has a name of its own in language files.
    auto* browse = form::Button(row, edit->objectName().toStdString() + "Browse", "...", false);
    layout->addWidget(edit);
    layout->addWidget(browse);
    // The lambda holds prompt by reference, so the Prompt must outlive the dialog, as it does
    // while an Edit* call runs the dialog modally. The window title serves as the file dialog's
    // caption and the current text as its starting name; when no name comes back the edit keeps
    // its text.
    connect(browse, &QPushButton::clicked, this, [this, edit, &prompt] {
      if (auto name = prompt.OpenFileName(ToAnsi(windowTitle()), kAllFiles, ToAnsi(edit->text())))
        edit->setText(FromAnsi(*name));
    });
    return row;
  }
  QCheckBox* Check(std::string_view name, const QString& caption, bool on) {
    // Check boxes go into the vertical box below the form rows, in the order they are made.
    auto* box_control = form::CheckBox(this, name, caption);
    box_control->setChecked(on);
    box->addWidget(box_control);
    return box_control;
  }
  QRadioButton* Radio(std::string_view name, const QString& caption, bool on,
                      QLayout* into = nullptr) {
    // Qt makes radio buttons exclusive among children of the same parent widget. A radio added to
    // a layout set on another QWidget is reparented to that widget, which is how
    // SenderRecipientDialog and MessageDialog build separate groups.
    auto* radio = form::Named(new QRadioButton(caption, this), name);
    radio->setChecked(on);
    (into ? into : box)->addWidget(radio);
    return radio;
  }

  // The dialog's top-level vertical layout; subclasses add their own controls and layouts to it.
  QVBoxLayout* box;
  // The labelled form at the top of box; Row adds to it.
  QFormLayout* rows;
};

// Sets or clears one bit and leaves the rest: SetBit(5, 1, true) gives 7 and SetBit(7, 0, false)
// gives 6. The flag dialogs use it so that bits they do not show survive a Store.
std::uint8_t SetBit(std::uint8_t value, int bit, bool on) {
  return static_cast<std::uint8_t>(on ? value | (1 << bit) : value & ~(1 << bit));
}

void ShowConversionError(Prompt& prompt, const QString& text) {
  // Called by the Valid overrides just before they return false; the text is quoted as the user
  // typed it (NumberDialog passes it trimmed).
  prompt.Message(PromptKind::Error, "'" + ToAnsi(text) + "' is not a valid value.");
}

// "hh:mm" ("." counts as ":") as a fraction of a day.
std::optional<double> ParseTime(const QString& text) {
  QString t = text.trimmed();
  t.replace('.', ':');
  const QStringList parts = t.split(':');
  bool ok_h = false, ok_m = false;
  // Exactly two parts are needed, so "8" or "8:30:00" fail, and the range test keeps hours in 0 to
  // 23 and minutes in 0 to 59.
  if (parts.size() != 2) return std::nullopt;
  const int hours = parts[0].toInt(&ok_h);
  const int minutes = parts[1].toInt(&ok_m);
  if (!ok_h || !ok_m || hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return std::nullopt;
  // For "8.30": 8 × 60 + 30 = 510 minutes, and 510 / 1440 is about 0.354 of a day.
  return (hours * 60 + minutes) / 1440.0;
}

QString FormatTime(double value) {
  // Rounds to whole minutes and wraps at a full day: 0.354 × 1440 rounds to 510, shown as "08:30",
  // while 1.0 gives 1440 % 1440 = 0, shown as "00:00".
  const int minutes = static_cast<int>(std::lround(value * 1440)) % 1440;
  return QString::asprintf("%02d:%02d", minutes / 60, minutes % 60);
}

// Expects three '/'-separated integers with the year first; only that they are numbers is checked
// here, and the rest is left to EncodeDayDate, whose result is returned unchanged.
std::optional<double> ParseDate(const QString& text) {
  const QStringList parts = text.trimmed().split('/');
  if (parts.size() != 3) return std::nullopt;
  bool ok[3] = {};
  DateTimeParts date;
  date.year = parts[0].toInt(&ok[0]);
  date.month = parts[1].toInt(&ok[1]);
  date.day = parts[2].toInt(&ok[2]);
  if (!ok[0] || !ok[1] || !ok[2]) return std::nullopt;
  return EncodeDayDate(date);
}

QString FormatDate(double value) {
  // Zero shows as an empty edit, as does any value DecodeDayDate cannot split; that empty text is
  // only parsed when the dates group is switched on.
  if (value == 0) return {};
  const std::optional<DateTimeParts> parts = DecodeDayDate(value);
  if (!parts) return {};
  return QString::asprintf("%04d/%02d/%02d", parts->year, parts->month, parts->day);
}

// ---------------------------------------------------------------------------
// The conditions' dialogs

class JoinDialog final : public ValueDialog {
 public:
  JoinDialog(QWidget* parent, bool and_join) : ValueDialog(parent, "AndOrForm", "And/Or") {
    // Only the AND button is kept, as the two radios are the dialog's only pair, so OR is simply
    // AND not being checked.
    and_ = Radio("AndRadio", tr("&AND (All conditions must be true)"), and_join);
    Radio("OrRadio", tr("&OR (Some conditions must be true)"), !and_join);
    AddButtons();
  }
  bool AndJoin() const { return and_->isChecked(); }

 private:
  QRadioButton* and_;
};

class StringConditionDialog final : public ValueDialog {
 public:
  // flags_ keeps the whole Case byte so Store changes only bit 0 (case) and, when parse_xml is
  // set, bit 1 (XML); every other bit goes back as it was read.
  StringConditionDialog(QWidget* parent, const ContentConditionRecord& condition, bool parse_xml)
      : ValueDialog(parent, "StringConditionForm", "String Condition"),
        flags_(condition.Get(c::Case)),
        parse_xml_(parse_xml) {
    contain_ = Edit("ContainEdit", condition.Get(c::Contain), 255);
    rows->addRow(contain_);
    operators_ = form::FixedList(this, "ContainListBox");
    // The list shows kContentOperators in their own order, so a row index picks the same entry
    // back in Store.
    for (const ContentOperator& op : kContentOperators)
      operators_->addItem(QString::fromLatin1(op.text.data(), static_cast<int>(op.text.size())));
    const std::optional<OperatorChoice> choice = OperatorOf(condition.Get(c::ContainType));
    // A stored ContainType that OperatorOf does not know opens on the first operator with NOT off;
    // a negated code opens on its base row with NOT ticked.
    operators_->setCurrentRow(choice ? static_cast<int>(choice->index) : 0);
    box->addWidget(operators_);
    not_ = Check("NotBox", tr("NOT"), choice && choice->negated);
    case_ = Check("CaseSensitive", tr("Case sensitive"), flags_ & 1);
    xml_ = Check("IgnoreXML", tr("Parse XML"), flags_ & 2);
    // Without parse_xml the XML box is built but hidden, and Store leaves its bit alone.
    xml_->setVisible(parse_xml_);
    AddButtons();
  }
  void Store(ContentConditionRecord& condition) const {
    condition.Set(c::Contain, ToAnsi(contain_->text()));
    // currentRow is -1 when nothing is selected, and max turns that into the first operator. The
    // NOT box then chooses between that entry's negated and plain code.
    const ContentOperator& op = kContentOperators[std::max(0, operators_->currentRow())];
    condition.Set(c::ContainType, not_->isChecked() ? op.negated : op.code);
    std::uint8_t flags = SetBit(flags_, 0, case_->isChecked());
    if (parse_xml_) flags = SetBit(flags, 1, xml_->isChecked());
    condition.Set(c::Case, flags);
  }

 private:
  std::uint8_t flags_;
  bool parse_xml_;
  QLineEdit* contain_;
  QListWidget* operators_;
  QCheckBox* not_;
  QCheckBox* case_;
  QCheckBox* xml_;
};

class AntivirusDialog final : public ValueDialog {
 public:
  AntivirusDialog(QWidget* parent, const ContentConditionRecord& condition)
      : ValueDialog(parent, "AntivirusForm", "Antivirus"), flags_(condition.Get(c::Case)) {
    // Bits 1, 2 and 3 of the Case byte are the three boxes; bit 0 and the higher bits pass through
    // Store unchanged.
    virus_ = Check("HasVirus", tr("Message contains a virus"), flags_ & 2);
    prot_ = Check("PassProt", tr("Message contains a password protected file"), flags_ & 4);
    none_ = Check("NoVirus", tr("Message does not contain a virus"), flags_ & 8);
    AddButtons();
  }
  void Store(ContentConditionRecord& condition) const {
    std::uint8_t value = SetBit(flags_, 1, virus_->isChecked());
    value = SetBit(value, 2, prot_->isChecked());
    condition.Set(c::Case, SetBit(value, 3, none_->isChecked()));
  }

 private:
  std::uint8_t flags_;
  QCheckBox* virus_;
  QCheckBox* prot_;
  QCheckBox* none_;
};

// The numeric conditions share the controls; each kind is a form of its own
// in language files, as its caption and label differ.
struct NumberDialogText {
  const char* name;
  const char* caption;
  const char* label;
  // The caption beside the number edit; hits have none.
  const char* unit;
};

// Hits, and any value outside the three cases, leave the switch and get the spam hits texts, so
// every kind yields a complete set of captions.
NumberDialogText TextOf(NumberCondition kind) {
  switch (kind) {
    case NumberCondition::SizeKb:
      return {"MessageSizeForm", "Message Size", "Size Is:", "kB"};
    case NumberCondition::Probability:
      return {"SpamProbabilityForm", "Spam Probability", "Probability Is:", "%"};
    case NumberCondition::Hits:
      break;
  }
  return {"SpamHitsForm", "Spam Hits", "Hits Value Is:", ""};
}

class NumberDialog final : public ValueDialog {
 public:
  NumberDialog(QWidget* parent, Prompt& prompt, const ContentConditionRecord& condition,
               NumberCondition kind)
      : ValueDialog(parent, TextOf(kind).name, TextOf(kind).caption),
        prompt_(prompt),
        kind_(kind),
        value_(condition.Get(c::MessageSize)) {
    // Index 0 (Lower) stands for a true MessageSizeSmaller and index 1 (Greater) for false; Store
    // maps it back the same way.
    smaller_ = form::Named(new QComboBox(this), "MessageSizeSmallerBox");
    smaller_->addItems({tr("Lower"), tr("Greater")});
    smaller_->setCurrentIndex(condition.Get(c::MessageSizeSmaller) ? 0 : 1);
    // MessageSize holds bytes for SizeKb, hundredths for Hits and the plain number for
    // Probability: 5120 shows as "5", 250 as "2.50" and 80 as "80".
    const std::int32_t stored = value_;
    const QString shown = kind == NumberCondition::SizeKb ? QString::number(stored / 1024)
                          : kind == NumberCondition::Hits ? QString::number(stored / 100.0, 'f', 2)
                                                          : QString::number(stored);
    edit_ = form::Edit(this, "MessageSizeEdit");
    edit_->setText(shown);
    // Both rows label a control: the caption stands beside the Lower/Greater box and the unit
    // beside the edit.
    Row(QString::fromLatin1(TextOf(kind).label), smaller_);
    Row(QString::fromLatin1(TextOf(kind).unit), edit_);
    AddButtons();
  }
  void Store(ContentConditionRecord& condition) const {
    // Store writes value_, which only Valid sets from the edit; as Store runs only after an
    // accepted dialog, Valid has always converted the text by then.
    condition.Set(c::MessageSizeSmaller, smaller_->currentIndex() == 0);
    condition.Set(c::MessageSize, value_);
  }

 private:
  bool Valid() override {
    bool ok = false;
    const QString text = edit_->text().trimmed();
    if (kind_ == NumberCondition::Hits) {
      // Hits may be fractional or negative; the bound keeps the scaled value inside int32, since
      // 21474836 × 100 = 2147483600, just below 2147483647.
      const double number = text.toDouble(&ok);
      // Sizes and scores are range-checked before they are scaled.
      ok = ok && std::fabs(number) < 21474836.0;
      // Hundredths are rounded: 0.29 is stored as 29, not 28.
      if (ok) value_ = static_cast<std::int32_t>(std::lround(number * 100));
    } else {
      // Sizes and probabilities must be whole and not negative, so toLongLong rejects "1.5" and
      // the test rejects "-1".
      const qlonglong number = text.toLongLong(&ok);
      // For kB the limit is 2147483647 / 1024 = 2097151, and 2097151 × 1024 = 2147482624 still
      // fits int32; the other kinds may reach 2147483647 itself.
      const qlonglong limit = kind_ == NumberCondition::SizeKb ? 2147483647 / 1024 : 2147483647;
      ok = ok && number >= 0 && number <= limit;
      if (ok)
        value_ =
            static_cast<std::int32_t>(kind_ == NumberCondition::SizeKb ? number * 1024 : number);
    }
    // On failure value_ keeps whatever it held before, and the dialog stays open.
    if (!ok) ShowConversionError(prompt_, text);
    return ok;
  }

  Prompt& prompt_;
  NumberCondition kind_;
  std::int32_t value_;
  QComboBox* smaller_;
  QLineEdit* edit_;
};

// "Executable" for the condition and for the action; only the action shows
// ExternalCondition.
class ExecutableDialog final : public ValueDialog {
 public:
  ExecutableDialog(QWidget* parent, Prompt& prompt, const std::string& path, std::uint8_t type,
                   const bool* external_condition, std::size_t max_length)
      : ValueDialog(parent, "ExecutableForm", "Executable") {
    // max_length comes from the caller, so the condition and the action can cap the path
    // differently.
    edit_ = Edit("ExecutableEdit", path, max_length);
    // The label's buddy is the edit, while the row shows the edit together with its browse button.
    Row(tr("&Application:"), edit_, WithBrowse(edit_, prompt));
    kind_ = form::Named(new QComboBox(this), "ExecType");
    kind_->addItems({tr("Executable"), tr("StdCall DLL"), tr("Cdecl DLL")});
    // List order Executable, StdCall, Cdecl; stored 2, 0, 1.
    kind_->setCurrentIndex(type == 2 ? 0 : type == 1 ? 2 : 1);
    Row(tr("&Type:"), kind_);
    // A null external_condition, as for the condition, hides the box, and Store then leaves it
    // unwritten as well.
    external_ = Check("ExternalCondition", tr("&Use as condition"),
                      external_condition && *external_condition);
    external_->setVisible(external_condition != nullptr);
    AddButtons();
  }
  void Store(std::string& path, std::uint8_t& type, bool* external_condition) const {
    path = ToAnsi(edit_->text());
    // The reverse of the constructor's mapping: index 0 gives 2, 1 gives 0 and 2 gives 1. A stored
    // type other than 1 or 2 opens on StdCall DLL and is written back as 0.
    static constexpr std::uint8_t kTypes[] = {2, 0, 1};
    type = kTypes[std::max(0, kind_->currentIndex())];
    if (external_condition) *external_condition = external_->isChecked();
  }

 private:
  QLineEdit* edit_;
  QComboBox* kind_;
  QCheckBox* external_;
};

struct TextValueText {
  const char* name;
  const char* caption;
  const char* label;
};

// As with the numeric texts, SmtpResponse and any unknown kind fall through to the SMTP response
// texts.
TextValueText TextOf(TextValue kind) {
  switch (kind) {
    case TextValue::DnsblServer:
      return {"DNSBLServerForm", "DNSBL Server", "&Server:"};
    case TextValue::EmailAddress:
      return {"EmailAddressForm", "Email Address", "&Email Address:"};
    case TextValue::SmtpResponse:
      break;
  }
  return {"SMTPResponseForm", "SMTP Response", "&Message:"};
}

class TextValueDialog final : public ValueDialog {
 public:
  TextValueDialog(QWidget* parent, TextValue kind, const std::string& text, std::size_t max_length)
      : ValueDialog(parent, TextOf(kind).name, TextOf(kind).caption) {
    edit_ = Edit("ValueEdit", text, max_length);
    Row(QString::fromLatin1(TextOf(kind).label), edit_);
    AddButtons();
  }
  // Read by EditTextValue only after the dialog was accepted.
  std::string Text() const { return ToAnsi(edit_->text()); }

 private:
  QLineEdit* edit_;
};

class SenderRecipientDialog final : public ValueDialog {
 public:
  SenderRecipientDialog(QWidget* parent, const ContentConditionRecord& condition)
      : ValueDialog(parent, "SenderRecipientForm", "Sender/Recipient"),
        bits_(condition.Get(c::MessageSize)) {
    auto* who = new QHBoxLayout;
    box->addLayout(who);
    auto* group1 = new QWidget(this);
    auto* l1 = new QHBoxLayout(group1);
    // Each pair or triple sits in a QWidget of its own, so the three groups are exclusive one by
    // one. Bit 0 chooses Recipient over Sender, bit 1 Remote over Local.
    Radio("Sender", tr("&Sender"), !(bits_ & 1), l1);
    recipient_ = Radio("Recipient", tr("&Recipient"), bits_ & 1, l1);
    auto* group2 = new QWidget(this);
    auto* l2 = new QHBoxLayout(group2);
    Radio("Local", tr("&Local"), !(bits_ & 2), l2);
    remote_ = Radio("Remote", tr("Re&mote"), bits_ & 2, l2);
    auto* group3 = new QWidget(this);
    auto* l3 = new QHBoxLayout(group3);
    Radio("None", tr("&Ignore"), !(bits_ & 4), l3);
    // Bit 2 says whether the account is checked at all and bit 3 which way; Ignore is on whenever
    // bit 2 is clear, whatever bit 3 holds.
    exists_ = Radio("Exists", tr("Account &exists"), (bits_ & 4) && (bits_ & 8), l3);
    not_exists_ =
        Radio("NotExists", tr("Account does &not exist"), (bits_ & 4) && !(bits_ & 8), l3);
    for (QWidget* group : {group1, group2, group3}) box->addWidget(group);
    AddButtons();
  }
  void Store(ContentConditionRecord& condition) const {
    // Clears the low four bits and rebuilds them: Recipient, Remote and Account exists give 1 | 2
    // | 4 | 8 = 15, while Sender, Local and Ignore give 0; bit 3 is set only for Account exists.
    std::int32_t value = bits_ & ~0xF;
    if (recipient_->isChecked()) value |= 1;
    if (remote_->isChecked()) value |= 2;
    if (exists_->isChecked() || not_exists_->isChecked()) value |= 4;
    if (exists_->isChecked()) value |= 8;
    condition.Set(c::MessageSize, value);
  }

 private:
  std::int32_t bits_;
  QRadioButton* recipient_;
  QRadioButton* remote_;
  QRadioButton* exists_;
  QRadioButton* not_exists_;
};

class Rfc822Dialog final : public ValueDialog {
 public:
  Rfc822Dialog(QWidget* parent, const ContentConditionRecord& condition)
      : ValueDialog(parent, "RFC822Form", "RFC822 Message Violation"),
        flags_(condition.Get(c::Case)) {
    // Bits 0 to 2 of the Case byte are the three violations; the other bits pass through Store
    // unchanged.
    lf_ = Check("BareLFs", tr("Bare LFs"), flags_ & 1);
    dot_ = Check("CRLFDOTCRLF", tr("CRLF.CRLF inside of the message"), flags_ & 2);
    eof_ = Check("EOF", tr("EOF inside of the message"), flags_ & 4);
    AddButtons();
  }
  void Store(ContentConditionRecord& condition) const {
    std::uint8_t value = SetBit(flags_, 0, lf_->isChecked());
    value = SetBit(value, 1, dot_->isChecked());
    condition.Set(c::Case, SetBit(value, 2, eof_->isChecked()));
  }

 private:
  std::uint8_t flags_;
  QCheckBox* lf_;
  QCheckBox* dot_;
  QCheckBox* eof_;
};

class TimeCriteriaDialog final : public ValueDialog {
 public:
  // window_ is decoded once from the Contain text, and Store starts from a copy of it, so any
  // field this dialog does not edit is written back as it was.
  TimeCriteriaDialog(QWidget* parent, Prompt& prompt, const ContentConditionRecord& condition)
      : ValueDialog(parent, "TimeCriteriaForm", "Time Criteria"),
        prompt_(prompt),
        window_(DecodeTimeWindow(condition.Get(c::Contain))) {
    namespace t = time_window;
    weekdays_ = Check("Weekdays", tr("Weekdays:"), window_.Get(t::WeekdaysOn));
    auto* days_row = new QHBoxLayout;
    box->addLayout(days_row);
    // The two-letter names serve as both object names and captions of the day boxes, Sunday first,
    // matched to t::kDays by index.
    static constexpr const char* kDayNames[7] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
    for (int i = 0; i < 7; ++i) {
      days_[i] = form::CheckBox(this, kDayNames[i], QString::fromLatin1(kDayNames[i]));
      days_[i]->setChecked(window_.Get(t::kDays[i]));
      days_row->addWidget(days_[i]);
    }
    times_ = Check("Times", tr("Between times (hh:mm):"), window_.Get(t::TimesOn));
    from_time_ = form::Edit(this, "FFromTime");
    to_time_ = form::Edit(this, "FToTime");
    from_time_->setText(FormatTime(window_.Get(t::FromTime)));
    to_time_->setText(FormatTime(window_.Get(t::ToTime)));
    // The two edits of a group share one row, with nothing on its right-hand side.
    box->addLayout(form::ButtonRow({from_time_, to_time_}, {}));
    dates_ = Check("Dates", tr("Between dates (yyyy/mm/dd):"), window_.Get(t::DatesOn));
    from_date_ = form::Edit(this, "FFromDate");
    to_date_ = form::Edit(this, "FToDate");
    from_date_->setText(FormatDate(window_.Get(t::FromDate)));
    to_date_->setText(FormatDate(window_.Get(t::ToDate)));
    box->addLayout(form::ButtonRow({from_date_, to_date_}, {}));
    // Called once so the enabled state matches the loaded flags, then again on each toggle of the
    // three group boxes.
    Enable();
    for (QCheckBox* group : {weekdays_, times_, dates_})
      connect(group, &QCheckBox::toggled, this, [this] { Enable(); });
    AddButtons();
  }
  void Store(ContentConditionRecord& condition) const {
    namespace t = time_window;
    TimeWindow window = window_;
    window.Set(t::WeekdaysOn, weekdays_->isChecked());
    for (int i = 0; i < 7; ++i) window.Set(t::kDays[i], days_[i]->isChecked());
    window.Set(t::TimesOn, times_->isChecked());
    window.Set(t::DatesOn, dates_->isChecked());
    // A group that is off keeps the window's old times or dates even if its edits were changed.
    // When it is on, Valid has already run the same parse on the same text, so the dereference
    // finds a value.
    if (times_->isChecked()) {
      window.Set(t::FromTime, *ParseTime(from_time_->text()));
      window.Set(t::ToTime, *ParseTime(to_time_->text()));
    }
    if (dates_->isChecked()) {
      window.Set(t::FromDate, *ParseDate(from_date_->text()));
      window.Set(t::ToDate, *ParseDate(to_date_->text()));
    }
    condition.Set(c::Contain, EncodeTimeWindow(window));
  }

 private:
  // Each group's edits are enabled only while its box is checked.
  void Enable() {
    for (QCheckBox* day : days_) day->setEnabled(weekdays_->isChecked());
    from_time_->setEnabled(times_->isChecked());
    to_time_->setEnabled(times_->isChecked());
    from_date_->setEnabled(dates_->isChecked());
    to_date_->setEnabled(dates_->isChecked());
  }
  bool Valid() override {
    // Only the groups that are on must convert; the others keep their values.
    for (auto [on, edit, parse] :
         {std::tuple{times_, from_time_, &ParseTime}, std::tuple{times_, to_time_, &ParseTime},
          std::tuple{dates_, from_date_, &ParseDate}, std::tuple{dates_, to_date_, &ParseDate}}) {
      if (on->isChecked() && !parse(edit->text())) {
        ShowConversionError(prompt_, edit->text());
        return false;
      }
    }
    return true;
  }

  Prompt& prompt_;
  TimeWindow window_;
  QCheckBox* weekdays_;
  QCheckBox* days_[7];
  QCheckBox* times_;
  QCheckBox* dates_;
  QLineEdit* from_time_;
  QLineEdit* to_time_;
  QLineEdit* from_date_;
  QLineEdit* to_date_;
};

// ---------------------------------------------------------------------------
// The actions' dialogs

class MessageActionDialog final : public ValueDialog {
 public:
  MessageActionDialog(QWidget* parent, const ContentFilterRecord& record)
      : ValueDialog(parent, "MessageActionForm", "Message Action") {
    // Reject wins when both Reject and Accept are set, and a record with neither opens on Delete
    // whether or not its Delete flag is set.
    const bool reject = record.Get(f::Reject);
    const bool accept = !reject && record.Get(f::Accept);
    reject_ = Radio("Reject", tr("&Reject message"), reject);
    accept_ = Radio("Accept", tr("&Accept message  (reset previous message rejection)"), accept);
    delete_ = Radio("Delete", tr("&Delete message"), !reject && !accept);
    AddButtons();
  }
  void Store(ContentFilterRecord& record) const {
    // Exactly one radio is checked, so exactly one of the three flags is stored true.
    record.Set(f::Reject, reject_->isChecked());
    record.Set(f::Accept, accept_->isChecked());
    record.Set(f::Delete, delete_->isChecked());
  }

 private:
  QRadioButton* reject_;
  QRadioButton* accept_;
  QRadioButton* delete_;
};

class SpamGenuineDialog final : public ValueDialog {
 public:
  SpamGenuineDialog(QWidget* parent, const ContentFilterRecord& record)
      : ValueDialog(parent, "SpamGenuineForm", "Spam/Genuine") {
    // Genuine shows only when MarkGenuine is set and MarkSpam is not; any other mix, neither
    // included, opens on spam, and Store always writes the two flags as opposites.
    const bool genuine = !record.Get(f::MarkSpam) && record.Get(f::MarkGenuine);
    spam_ = Radio("SpamRadio", tr("Mark as &spam"), !genuine);
    Radio("GenuineRadio", tr("Mark as &genuine"), genuine);
    AddButtons();
  }
  void Store(ContentFilterRecord& record) const {
    record.Set(f::MarkSpam, spam_->isChecked());
    record.Set(f::MarkGenuine, !spam_->isChecked());
  }

 private:
  QRadioButton* spam_;
};

// "Message" for the respond and the send action; only sending shows ToEdit.
class MessageDialog final : public ValueDialog {
 public:
  MessageDialog(QWidget* parent, Prompt& prompt, const ContentActionBlock& block, bool send)
      : ValueDialog(parent, "MessageForm", "Message"), send_(send) {
    from_ = Edit("FromEdit", block.Get(FromField()), 63);
    Row(tr("&From:"), from_);
    to_ = Edit("ToEdit", send ? block.Get(a::SendTo) : std::string(), 63);
    Row(tr("&To:"), to_);
    // Hiding the row hides its label too; Store skips To when not sending, so a respond block's
    // SendTo is left untouched.
    rows->setRowVisible(to_, send);
    subject_ = Edit("SubjectEdit", block.Get(SubjectField()), 63);
    Row(tr("&Subject:"), subject_);
    // A true TypeField means MessageField holds a file name; the memo and the file edit are each
    // filled only for their own kind, and the other starts empty.
    const bool is_file = block.Get(TypeField());
    // TextButton is not kept: FileNameButton alone tells the two apart, as both are direct
    // children of the dialog and so exclusive with each other.
    Radio("TextButton", tr("Text:"), !is_file);
    memo_ = form::Named(new QPlainTextEdit(this), "Memo");
    if (!is_file) memo_->setPlainText(FromAnsi(block.Get(MessageField())));
    box->addWidget(memo_);
    auto* patterns = form::Button(this, "PatternsButton", tr("Message patterns..."), false);
    auto* menu = new QMenu(patterns);
    struct Pattern {
      const char* name;
      const char* caption;
      const char* text;
    };
    static constexpr Pattern kPatterns[] = {
        {"TextPatternItem", "Text message", "Text body of the message.\r\n"},
        {"HTMLPatternItem", "HTML message",
         "$$SetPartBoundary --XX$$\r\n----XX\r\nContent-Type: text/plain\r\n\r\nThis is the text "
         "part of the message.\r\n----XX\r\nContent-Type: text/html\r\n\r\nThis is the <b>html</b> "
         "part of the message.\r\n----XX--\r\n"},
        {"AttachmentPatternItem", "Message with attachment",
         "$$SetHeader Content-Type: application/octet-stream; "
         "name=\"filename.ext\"$$$$SetHeader Content-Transfer-Encoding: base64$$\r\n"
         "%%Include_Base64 c:\\data\\filename.ext%%\r\n"},
    };
    // Each menu item replaces the whole memo with its pattern; it does not switch the Text/File
    // radios.
    for (const Pattern& pattern : kPatterns) {
      QAction* item = menu->addAction(
          QString::fromLatin1(pattern.caption),
          [memo = memo_, text = pattern.text] { memo->setPlainText(QString::fromLatin1(text)); });
      form::Named(item, pattern.name);
    }
    patterns->setMenu(menu);
    box->addWidget(patterns);
    file_button_ = Radio("FileNameButton", tr("Message file:"), is_file);
    file_ = Edit("MessageFileEdit", is_file ? block.Get(MessageField()) : std::string(), 255);
    box->addWidget(WithBrowse(file_, prompt));
    // The delivery radios live in a widget of their own, so they form a group apart from Text and
    // File.
    auto* how = new QWidget(this);
    auto* how_layout = new QHBoxLayout(how);
    const std::uint8_t delivery = block.Get(SendTypeField());
    email_ = Radio("EmailRadio", tr("&Email"), delivery == 0, how_layout);
    im_ = Radio("IMRadio", tr("&Instant message"), delivery == 1, how_layout);
    // Any stored SendType of 2 or more selects this button, and Store writes it back as 2.
    Radio("EmaiLIMRadio", tr("Email &and instant message"), delivery >= 2, how_layout);
    box->addWidget(how);
    AddButtons();
  }
  void Store(ContentActionBlock& block) const {
    block.Set(FromField(), ToAnsi(from_->text()));
    if (send_) block.Set(a::SendTo, ToAnsi(to_->text()));
    block.Set(SubjectField(), ToAnsi(subject_->text()));
    block.Set(TypeField(), file_button_->isChecked());
    // The memo's lines are stored with CR LF, as the server reads them.
    const std::string text = ToAnsi(memo_->toPlainText());
    std::string crlf;
    // Puts a CR before each LF, so "a\nb" becomes "a\r\nb".
    for (char ch : text) {
      if (ch == '\n') crlf += '\r';
      crlf += ch;
    }
    // Only the chosen source is written: the memo's text is dropped when the file is chosen, and
    // the file name when the text is.
    block.Set(MessageField(), file_button_->isChecked() ? ToAnsi(file_->text()) : crlf);
    block.Set(SendTypeField(), static_cast<std::uint8_t>(email_->isChecked() ? 0
                                                         : im_->isChecked()  ? 1
                                                                             : 2));
  }

 private:
  // Each accessor picks the send or the respond twin of a field, so one dialog serves both blocks.
  TextField FromField() const { return send_ ? a::SendFrom : a::RespondFrom; }
  TextField SubjectField() const { return send_ ? a::SendSubject : a::RespondSubject; }
  TextField MessageField() const { return send_ ? a::SendMsg : a::RespondMsg; }
  BoolField TypeField() const { return send_ ? a::SendType : a::RespondType; }
  U8Field SendTypeField() const { return send_ ? a::SendSendType : a::RespondSendType; }

  bool send_;
  QLineEdit* from_;
  QLineEdit* to_;
  QLineEdit* subject_;
  QPlainTextEdit* memo_;
  QRadioButton* file_button_;
  QLineEdit* file_;
  QRadioButton* email_;
  QRadioButton* im_;
};

// "Headers": the header action list; Add and Edit switch to an entry that
// the next Add, Edit or OK commits.
class HeadersDialog final : public ValueDialog {
 public:
  HeadersDialog(QWidget* parent, Prompt& prompt, const std::string& text)
      : ValueDialog(parent, "HeadersForm", "Headers"),
        prompt_(prompt),
        actions_(ParseHeaderActions(text)) {
    list_ = form::ListView(this, "HeaderList", {tr("Action"), tr("Header")});
    box->addWidget(list_);
    kind_ = form::Named(new QComboBox(this), "ActionBox");
    kind_->addItems({tr("Add/Change"), tr("Remove")});
    header_ = form::Edit(this, "HeaderEdit");
    box->addLayout(form::ButtonRow({kind_, header_}, {}));
    auto* add = form::Button(this, "AddButton", tr("Add"), false);
    auto* edit = form::Button(this, "EditButton", tr("Edit"), false);
    auto* remove = form::Button(this, "DeleteButton", tr("Delete"), false);
    box->addLayout(form::ButtonRow({add, edit, remove}, {}));
    connect(add, &QPushButton::clicked, this, &HeadersDialog::AddClick);
    connect(edit, &QPushButton::clicked, this, &HeadersDialog::EditClick);
    connect(remove, &QPushButton::clicked, this, &HeadersDialog::DeleteClick);
    Refill();
    ShowEntry(false);
    AddButtons();
  }
  std::string Text() const { return EncodeHeaderActions(actions_); }

 private:
  // None shows no entry; Adding makes the next commit append; Editing makes it overwrite
  // editing_row_.
  enum class Entry { None, Adding, Editing };

  // The rows show the entry list's own words, so a translated list reads
  // the same in both places.
  void Refill() {
    // The tree is rebuilt from actions_ after every change, so the current selection does not
    // survive it.
    list_->clear();
    for (const HeaderAction& action : actions_)
      new QTreeWidgetItem(list_,
                          {kind_->itemText(action.code == '1' ? 1 : 0), FromAnsi(action.header)});
  }
  void ShowEntry(bool on) {
    kind_->setVisible(on);
    header_->setVisible(on);
  }
  // Commits a pending entry; true when there was one.
  bool Commit() {
    // Returns false, doing nothing, when no entry is open, which lets Add and Edit tell a first
    // click from a committing one.
    if (entry_ == Entry::None) return false;
    const HeaderAction action{kind_->currentIndex() == 1 ? '1' : '0', ToAnsi(header_->text())};
    // An add with an empty header is dropped; an edit writes its header, even an empty one, as
    // long as the row still exists.
    if (entry_ == Entry::Adding && !action.header.empty()) actions_.push_back(action);
    if (entry_ == Entry::Editing && editing_row_ >= 0 &&
        editing_row_ < static_cast<int>(actions_.size()))
      actions_[static_cast<std::size_t>(editing_row_)] = action;
    entry_ = Entry::None;
    ShowEntry(false);
    Refill();
    return true;
  }
  void AddClick() {
    // A click while an entry is open only commits it; the next Add then opens a fresh entry with
    // Add/Change and an empty header.
    if (Commit()) return;
    entry_ = Entry::Adding;
    kind_->setCurrentIndex(0);
    header_->clear();
    ShowEntry(true);
    header_->setFocus();
  }
  void EditClick() {
    if (Commit()) return;
    // indexOfTopLevelItem gives -1 when nothing is selected, and then no entry opens.
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    if (row < 0) return;
    entry_ = Entry::Editing;
    editing_row_ = row;
    const HeaderAction& action = actions_[static_cast<std::size_t>(row)];
    kind_->setCurrentIndex(action.code == '1' ? 1 : 0);
    header_->setText(FromAnsi(action.header));
    ShowEntry(true);
  }
  void DeleteClick() {
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    if (row < 0) return;
    // Asks before removing, and leaves an open entry neither committed nor closed.
    if (prompt_.Message(PromptKind::Question, "Are you sure to remove this item?",
                        PromptButtons::YesNo) != PromptAnswer::Yes)
      return;
    actions_.erase(actions_.begin() + row);
    Refill();
  }
  bool Valid() override {
    // OK commits an open entry, so it is kept without another Add or Edit click; Cancel drops it
    // along with every other change.
    Commit();
    return true;
  }

  Prompt& prompt_;
  std::vector<HeaderAction> actions_;
  Entry entry_ = Entry::None;
  int editing_row_ = -1;
  QTreeWidget* list_;
  QComboBox* kind_;
  QLineEdit* header_;
};

class HeaderFooterDialog final : public ValueDialog {
 public:
  HeaderFooterDialog(QWidget* parent, Prompt& prompt, const ContentActionBlock& block)
      : ValueDialog(parent, "HeaderFooterForm", "Header/Footer") {
    // Each file field holds the text file and the HTML file joined by ';', which SplitHeaderFooter
    // takes apart; each edit is capped at 127 characters.
    const auto [header_text, header_html] = SplitHeaderFooter(block.Get(a::HeaderFile));
    const auto [footer_text, footer_html] = SplitHeaderFooter(block.Get(a::FooterFile));
    header_ = Edit("HeaderEdit", header_text, 127);
    header_html_ = Edit("HeaderHTMLEdit", header_html, 127);
    footer_ = Edit("FooterEdit", footer_text, 127);
    footer_html_ = Edit("FooterHTMLEdit", footer_html, 127);
    Row(tr("Header text file:"), header_, WithBrowse(header_, prompt));
    Row(tr("Header HTML file:"), header_html_, WithBrowse(header_html_, prompt));
    Row(tr("Footer text file:"), footer_, WithBrowse(footer_, prompt));
    Row(tr("Footer HTML file:"), footer_html_, WithBrowse(footer_html_, prompt));
    AddButtons();
  }
  void Store(ContentActionBlock& block) const {
    // Each edit is trimmed before the join, so spaces around either name are not stored.
    block.Set(a::HeaderFile, JoinHeaderFooter(ToAnsi(header_->text().trimmed()),
                                              ToAnsi(header_html_->text().trimmed())));
    block.Set(a::FooterFile, JoinHeaderFooter(ToAnsi(footer_->text().trimmed()),
                                              ToAnsi(footer_html_->text().trimmed())));
  }

 private:
  QLineEdit* header_;
  QLineEdit* header_html_;
  QLineEdit* footer_;
  QLineEdit* footer_html_;
};

class ExtractDialog final : public ValueDialog {
 public:
  ExtractDialog(QWidget* parent, const ContentActionBlock& block)
      : ValueDialog(parent, "ExtractForm", "Extract Attachments"),
        flags_(block.Get(a::ExtractPackage)) {
    directory_ = Edit("Directory", block.Get(a::ExtractTo), 127);
    Row(tr("&Directory:"), directory_);
    package_ = Check("Package", tr("Extract Tessrok Data Packages"), flags_ & 1);
    overwrite_ = Check("Overwrite", tr("Overwrite existing files"), flags_ & 2);
    AddButtons();
  }
  void Store(ContentActionBlock& block) const {
    block.Set(a::ExtractTo, ToAnsi(directory_->text()));
    const std::uint8_t value = SetBit(flags_, 0, package_->isChecked());
    block.Set(a::ExtractPackage, SetBit(value, 1, overwrite_->isChecked()));
  }

 private:
  std::uint8_t flags_;
  QLineEdit* directory_;
  QCheckBox* package_;
  QCheckBox* overwrite_;
};

class AppendDialog final : public ValueDialog {
 public:
  AppendDialog(QWidget* parent, Prompt& prompt, const ContentActionBlock& block)
      : ValueDialog(parent, "AppendForm", "Add Text") {
    text_ = Edit("AppendText", block.Get(a::AppendText), 255);
    file_ = Edit("AppendFile", block.Get(a::AppendFile), 255);
    Row(tr("&Text:"), text_);
    Row(tr("&File:"), file_, WithBrowse(file_, prompt));
    // AppendRewrite is a plain flag, so the box maps straight onto it with no bits to keep.
    rewrite_ = Check("AppendRewrite", tr("Always create a new file"), block.Get(a::AppendRewrite));
    AddButtons();
  }
  void Store(ContentActionBlock& block) const {
    block.Set(a::AppendText, ToAnsi(text_->text()));
    block.Set(a::AppendFile, ToAnsi(file_->text()));
    block.Set(a::AppendRewrite, rewrite_->isChecked());
  }

 private:
  QLineEdit* text_;
  QLineEdit* file_;
  QCheckBox* rewrite_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Each dialog is built, run, and stored only when accepted.

bool EditJoin(QWidget* parent, bool& and_join) {
  // The dialog lives on the stack for this call only; EditJoin hands the choice back through
  // and_join instead of calling a Store.
  JoinDialog d(parent, and_join);
  if (!d.Run()) return false;
  and_join = d.AndJoin();
  return true;
}

bool EditStringCondition(QWidget* parent, ContentConditionRecord& condition, bool parse_xml) {
  StringConditionDialog d(parent, condition, parse_xml);
  if (!d.Run()) return false;
  d.Store(condition);
  return true;
}

bool EditAntivirus(QWidget* parent, ContentConditionRecord& condition) {
  AntivirusDialog d(parent, condition);
  if (!d.Run()) return false;
  d.Store(condition);
  return true;
}

bool EditNumberCondition(QWidget* parent, Prompt& prompt, ContentConditionRecord& condition,
                         NumberCondition kind) {
  NumberDialog d(parent, prompt, condition, kind);
  if (!d.Run()) return false;
  d.Store(condition);
  return true;
}

// One pointer decides both whether the Use as condition box shows and whether Store writes it.
bool EditExecutable(QWidget* parent, Prompt& prompt, std::string& path, std::uint8_t& type,
                    bool* external_condition, std::size_t max_length) {
  ExecutableDialog d(parent, prompt, path, type, external_condition, max_length);
  if (!d.Run()) return false;
  d.Store(path, type, external_condition);
  return true;
}

bool EditTextValue(QWidget* parent, TextValue kind, std::string& text, std::size_t max_length) {
  TextValueDialog d(parent, kind, text, max_length);
  if (!d.Run()) return false;
  text = d.Text();
  return true;
}

bool EditSenderRecipient(QWidget* parent, ContentConditionRecord& condition) {
  SenderRecipientDialog d(parent, condition);
  if (!d.Run()) return false;
  d.Store(condition);
  return true;
}

bool EditRfc822(QWidget* parent, ContentConditionRecord& condition) {
  Rfc822Dialog d(parent, condition);
  if (!d.Run()) return false;
  d.Store(condition);
  return true;
}

bool EditTimeCriteria(QWidget* parent, Prompt& prompt, ContentConditionRecord& condition) {
  TimeCriteriaDialog d(parent, prompt, condition);
  if (!d.Run()) return false;
  d.Store(condition);
  return true;
}

bool EditMessageAction(QWidget* parent, ContentFilterRecord& record) {
  MessageActionDialog d(parent, record);
  if (!d.Run()) return false;
  d.Store(record);
  return true;
}

bool EditSpamGenuine(QWidget* parent, ContentFilterRecord& record) {
  SpamGenuineDialog d(parent, record);
  if (!d.Run()) return false;
  d.Store(record);
  return true;
}

bool EditMessage(QWidget* parent, Prompt& prompt, ContentActionBlock& block, bool send) {
  MessageDialog d(parent, prompt, block, send);
  if (!d.Run()) return false;
  d.Store(block);
  return true;
}

bool EditHeaders(QWidget* parent, Prompt& prompt, std::string& text) {
  HeadersDialog d(parent, prompt, text);
  if (!d.Run()) return false;
  text = d.Text();
  return true;
}

// Splits at the first ';' only and trims both halves: " a.txt ; b.htm " gives "a.txt" and "b.htm".
// Without a ';' the whole trimmed value is the text file and the HTML part is empty.
std::pair<std::string, std::string> SplitHeaderFooter(std::string_view value) {
  const std::size_t semicolon = value.find(';');
  if (semicolon == std::string_view::npos) return {TrimAscii(value), {}};
  return {TrimAscii(value.substr(0, semicolon)), TrimAscii(value.substr(semicolon + 1))};
}

// With one side empty the other is returned alone, without ';', and two empty sides give an empty
// string; otherwise "a.txt" and "b.htm" give "a.txt;b.htm".
std::string JoinHeaderFooter(std::string_view text_file, std::string_view html_file) {
  if (text_file.empty()) return std::string(html_file);
  if (html_file.empty()) return std::string(text_file);
  return std::string(text_file) + ";" + std::string(html_file);
}

bool EditHeaderFooter(QWidget* parent, Prompt& prompt, ContentActionBlock& block) {
  HeaderFooterDialog d(parent, prompt, block);
  if (!d.Run()) return false;
  d.Store(block);
  return true;
}

bool EditExtract(QWidget* parent, ContentActionBlock& block) {
  ExtractDialog d(parent, block);
  if (!d.Run()) return false;
  d.Store(block);
  return true;
}

bool EditAppend(QWidget* parent, Prompt& prompt, ContentActionBlock& block) {
  AppendDialog d(parent, prompt, block);
  if (!d.Run()) return false;
  d.Store(block);
  return true;
}

// The language export builds every value dialog once, on empty values; the
// action's Executable dialog shows every control the condition's has.
namespace {
// Non-null so that the exported Executable dialog shows the Use as condition box, which a null
// pointer would hide; its false value only leaves the box unticked.
const bool kExternalCondition = false;
}  // namespace

// Each line registers a form under its object name, built through the macro's parent and prompt.
// The values are picked so that every optional control shows: parse_xml true for the XML box, send
// true for the To row, and the external flag for Executable.
CORVANTA_LANGUAGE_DIALOG(AndOrForm, new JoinDialog(parent, true));
CORVANTA_LANGUAGE_DIALOG(StringConditionForm,
                         new StringConditionDialog(parent, ContentConditionRecord{}, true));
CORVANTA_LANGUAGE_DIALOG(AntivirusForm, new AntivirusDialog(parent, ContentConditionRecord{}));
CORVANTA_LANGUAGE_DIALOG(MessageSizeForm, new NumberDialog(parent, prompt, ContentConditionRecord{},
                                                           NumberCondition::SizeKb));
CORVANTA_LANGUAGE_DIALOG(SpamProbabilityForm,
                         new NumberDialog(parent, prompt, ContentConditionRecord{},
                                          NumberCondition::Probability));
CORVANTA_LANGUAGE_DIALOG(SpamHitsForm, new NumberDialog(parent, prompt, ContentConditionRecord{},
                                                        NumberCondition::Hits));
CORVANTA_LANGUAGE_DIALOG(ExecutableForm,
                         new ExecutableDialog(parent, prompt, {}, 2, &kExternalCondition, 127));
CORVANTA_LANGUAGE_DIALOG(DNSBLServerForm,
                         new TextValueDialog(parent, TextValue::DnsblServer, {}, 249));
CORVANTA_LANGUAGE_DIALOG(EmailAddressForm,
                         new TextValueDialog(parent, TextValue::EmailAddress, {}, 242));
CORVANTA_LANGUAGE_DIALOG(SMTPResponseForm,
                         new TextValueDialog(parent, TextValue::SmtpResponse, {}, 255));
CORVANTA_LANGUAGE_DIALOG(SenderRecipientForm,
                         new SenderRecipientDialog(parent, ContentConditionRecord{}));
CORVANTA_LANGUAGE_DIALOG(RFC822Form, new Rfc822Dialog(parent, ContentConditionRecord{}));
CORVANTA_LANGUAGE_DIALOG(TimeCriteriaForm,
                         new TimeCriteriaDialog(parent, prompt, ContentConditionRecord{}));
CORVANTA_LANGUAGE_DIALOG(MessageActionForm, new MessageActionDialog(parent, ContentFilterRecord{}));
CORVANTA_LANGUAGE_DIALOG(SpamGenuineForm, new SpamGenuineDialog(parent, ContentFilterRecord{}));
CORVANTA_LANGUAGE_DIALOG(MessageForm,
                         new MessageDialog(parent, prompt, ContentActionBlock{}, true));
CORVANTA_LANGUAGE_DIALOG(HeadersForm, new HeadersDialog(parent, prompt, {}));
CORVANTA_LANGUAGE_DIALOG(HeaderFooterForm,
                         new HeaderFooterDialog(parent, prompt, ContentActionBlock{}));
CORVANTA_LANGUAGE_DIALOG(ExtractForm, new ExtractDialog(parent, ContentActionBlock{}));
CORVANTA_LANGUAGE_DIALOG(AppendForm, new AppendDialog(parent, prompt, ContentActionBlock{}));

}  // namespace corvanta
