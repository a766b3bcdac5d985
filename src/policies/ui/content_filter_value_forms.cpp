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

#include "platform/day_date.h"
#include "policies/content_filter_files.h"
#include "policies/content_filter_vocabulary.h"
#include "shell/prompt.h"
#include "shell/text_case.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"

namespace corvanta {
namespace {

namespace c = content_condition;
namespace f = content_filter;
namespace a = content_action;

constexpr std::string_view kAllFiles = "All files (*.*)|*.*";

// A value dialog: a form of controls above OK and Cancel. `validate` runs
// on OK; false keeps the dialog open.
class ValueDialog : public QDialog {
 public:
  ValueDialog(QWidget* parent, const char* name, const char* caption) : QDialog(parent) {
    form::Named(this, name);
    setWindowTitle(QString::fromLatin1(caption));
    box = new QVBoxLayout(this);
    rows = new QFormLayout;
    box->addLayout(rows);
  }
  bool Run() {
    auto* ok = form::Button(this, "OKButton", tr("OK"));
    auto* cancel = form::Button(this, "CancelButton", tr("Cancel"), false);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    box->addLayout(form::ButtonRow({}, {ok, cancel}));
    return exec() == QDialog::Accepted;
  }
  void accept() override {
    if (!validate || validate()) QDialog::accept();
  }
  QLineEdit* Edit(std::string_view name, const std::string& text, std::size_t max_length) {
    auto* edit = form::Edit(this, name);
    edit->setMaxLength(static_cast<int>(max_length));
    edit->setText(FromAnsi(text));
    return edit;
  }
  // A "..." button that fills `edit` from a file-open dialog.
  QWidget* WithBrowse(QLineEdit* edit, Prompt& prompt) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* browse = form::Button(row, edit->objectName().toStdString() + "Browse", "...", false);
    layout->addWidget(edit);
    layout->addWidget(browse);
    connect(browse, &QPushButton::clicked, this, [this, edit, &prompt] {
      if (auto name = prompt.OpenFileName(ToAnsi(windowTitle()), kAllFiles, ToAnsi(edit->text())))
        edit->setText(FromAnsi(*name));
    });
    return row;
  }
  QCheckBox* Check(std::string_view name, const QString& caption, bool on) {
    auto* box_control = form::CheckBox(this, name, caption);
    box_control->setChecked(on);
    box->addWidget(box_control);
    return box_control;
  }
  QRadioButton* Radio(std::string_view name, const QString& caption, bool on,
                      QLayout* into = nullptr) {
    auto* radio = form::Named(new QRadioButton(caption, this), name);
    radio->setChecked(on);
    (into ? into : box)->addWidget(radio);
    return radio;
  }

  std::function<bool()> validate;
  QVBoxLayout* box;
  QFormLayout* rows;
};

std::uint8_t SetBit(std::uint8_t value, int bit, bool on) {
  return static_cast<std::uint8_t>(on ? value | (1 << bit) : value & ~(1 << bit));
}

void ShowConversionError(Prompt& prompt, const QString& text) {
  prompt.Message(PromptKind::Error, "'" + ToAnsi(text) + "' is not a valid value.");
}

// "hh:mm" ("." counts as ":") as a fraction of a day.
std::optional<double> ParseTime(const QString& text) {
  QString t = text.trimmed();
  t.replace('.', ':');
  const QStringList parts = t.split(':');
  bool ok_h = false, ok_m = false;
  if (parts.size() != 2) return std::nullopt;
  const int hours = parts[0].toInt(&ok_h);
  const int minutes = parts[1].toInt(&ok_m);
  if (!ok_h || !ok_m || hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return std::nullopt;
  return (hours * 60 + minutes) / 1440.0;
}

QString FormatTime(double value) {
  const int minutes = static_cast<int>(std::lround(value * 1440)) % 1440;
  return QString::asprintf("%02d:%02d", minutes / 60, minutes % 60);
}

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
  if (value == 0) return {};
  const std::optional<DateTimeParts> parts = DecodeDayDate(value);
  if (!parts) return {};
  return QString::asprintf("%04d/%02d/%02d", parts->year, parts->month, parts->day);
}

}  // namespace

bool EditJoin(QWidget* parent, bool& and_join) {
  ValueDialog d(parent, "AndOrForm", "And/Or");
  auto* and_radio = d.Radio("AndRadio", d.tr("&AND (All conditions must be true)"), and_join);
  d.Radio("OrRadio", d.tr("&OR (Some conditions must be true)"), !and_join);
  if (!d.Run()) return false;
  and_join = and_radio->isChecked();
  return true;
}

bool EditStringCondition(QWidget* parent, ContentConditionRecord& condition, bool parse_xml) {
  ValueDialog d(parent, "StringConditionForm", "String Condition");
  auto* contain = d.Edit("ContainEdit", condition.Get(c::Contain), 255);
  d.rows->addRow(contain);
  auto* operators = form::Named(new QListWidget(&d), "ContainListBox");
  for (const ContentOperator& op : kContentOperators)
    operators->addItem(QString::fromLatin1(op.text.data(), static_cast<int>(op.text.size())));
  const std::optional<OperatorChoice> choice = OperatorOf(condition.Get(c::ContainType));
  operators->setCurrentRow(choice ? static_cast<int>(choice->index) : 0);
  d.box->addWidget(operators);
  auto* not_box = d.Check("NotBox", d.tr("NOT"), choice && choice->negated);
  const std::uint8_t flags = condition.Get(c::Case);
  auto* case_box = d.Check("CaseSensitive", d.tr("Case sensitive"), flags & 1);
  auto* xml_box = d.Check("IgnoreXML", d.tr("Parse XML"), flags & 2);
  xml_box->setVisible(parse_xml);
  if (!d.Run()) return false;
  condition.Set(c::Contain, ToAnsi(contain->text()));
  const ContentOperator& op = kContentOperators[std::max(0, operators->currentRow())];
  condition.Set(c::ContainType, not_box->isChecked() ? op.negated : op.code);
  std::uint8_t new_flags = SetBit(flags, 0, case_box->isChecked());
  if (parse_xml) new_flags = SetBit(new_flags, 1, xml_box->isChecked());
  condition.Set(c::Case, new_flags);
  return true;
}

bool EditAntivirus(QWidget* parent, ContentConditionRecord& condition) {
  ValueDialog d(parent, "AntivirusForm", "Antivirus");
  const std::uint8_t flags = condition.Get(c::Case);
  auto* virus = d.Check("HasVirus", d.tr("Message contains a virus"), flags & 2);
  auto* prot = d.Check("PassProt", d.tr("Message contains a password protected file"), flags & 4);
  auto* none = d.Check("NoVirus", d.tr("Message does not contain a virus"), flags & 8);
  if (!d.Run()) return false;
  std::uint8_t value = SetBit(flags, 1, virus->isChecked());
  value = SetBit(value, 2, prot->isChecked());
  condition.Set(c::Case, SetBit(value, 3, none->isChecked()));
  return true;
}

bool EditNumberCondition(QWidget* parent, Prompt& prompt, ContentConditionRecord& condition,
                         NumberCondition kind) {
  const char* caption = kind == NumberCondition::SizeKb        ? "Message Size"
                        : kind == NumberCondition::Probability ? "Spam Probability"
                                                               : "Spam Hits";
  ValueDialog d(parent, "MessageSizeForm", caption);
  auto* smaller = form::Named(new QComboBox(&d), "MessageSizeSmallerBox");
  smaller->addItems({d.tr("Lower"), d.tr("Greater")});
  smaller->setCurrentIndex(condition.Get(c::MessageSizeSmaller) ? 0 : 1);
  const std::int32_t stored = condition.Get(c::MessageSize);
  QString shown = kind == NumberCondition::SizeKb ? QString::number(stored / 1024)
                  : kind == NumberCondition::Hits ? QString::number(stored / 100.0, 'f', 2)
                                                  : QString::number(stored);
  auto* edit = form::Edit(&d, "MessageSizeEdit");
  edit->setText(shown);
  const char* label = kind == NumberCondition::SizeKb        ? "Size Is:"
                      : kind == NumberCondition::Probability ? "Probability Is:"
                                                             : "Hits Value Is:";
  d.rows->addRow(QString::fromLatin1(label), smaller);
  const char* unit = kind == NumberCondition::SizeKb        ? "kB"
                     : kind == NumberCondition::Probability ? "%"
                                                            : "";
  d.rows->addRow(QString::fromLatin1(unit), edit);
  std::int32_t value = stored;
  d.validate = [&] {
    bool ok = false;
    const QString text = edit->text().trimmed();
    if (kind == NumberCondition::Hits) {
      const double number = text.toDouble(&ok);
      // Sizes and scores are range-checked before they are scaled.
      ok = ok && std::fabs(number) < 21474836.0;
      // Hundredths are rounded: 0.29 is stored as 29, not 28.
      if (ok) value = static_cast<std::int32_t>(std::lround(number * 100));
    } else {
      const qlonglong number = text.toLongLong(&ok);
      const qlonglong limit = kind == NumberCondition::SizeKb ? 2147483647 / 1024 : 2147483647;
      ok = ok && number >= 0 && number <= limit;
      if (ok)
        value = static_cast<std::int32_t>(kind == NumberCondition::SizeKb ? number * 1024 : number);
    }
    if (!ok) ShowConversionError(prompt, text);
    return ok;
  };
  if (!d.Run()) return false;
  condition.Set(c::MessageSizeSmaller, smaller->currentIndex() == 0);
  condition.Set(c::MessageSize, value);
  return true;
}

bool EditExecutable(QWidget* parent, Prompt& prompt, std::string& path, std::uint8_t& type,
                    bool* external_condition, std::size_t max_length) {
  ValueDialog d(parent, "ExecutableForm", "Executable");
  auto* edit = d.Edit("ExecutableEdit", path, max_length);
  d.rows->addRow(d.tr("&Application:"), d.WithBrowse(edit, prompt));
  auto* kind = form::Named(new QComboBox(&d), "ExecType");
  kind->addItems({d.tr("Executable"), d.tr("StdCall DLL"), d.tr("Cdecl DLL")});
  // List order Executable, StdCall, Cdecl; stored 2, 0, 1.
  kind->setCurrentIndex(type == 2 ? 0 : type == 1 ? 2 : 1);
  d.rows->addRow(d.tr("&Type:"), kind);
  QCheckBox* external = nullptr;
  if (external_condition)
    external = d.Check("ExternalCondition", d.tr("&Use as condition"), *external_condition);
  if (!d.Run()) return false;
  path = ToAnsi(edit->text());
  static constexpr std::uint8_t kTypes[] = {2, 0, 1};
  type = kTypes[std::max(0, kind->currentIndex())];
  if (external) *external_condition = external->isChecked();
  return true;
}

bool EditTextValue(QWidget* parent, const char* caption, const char* label, std::string& text,
                   std::size_t max_length) {
  ValueDialog d(parent, "TextValueForm", caption);
  auto* edit = d.Edit("ValueEdit", text, max_length);
  d.rows->addRow(form::Label(&d, QString::fromLatin1(label), edit), edit);
  if (!d.Run()) return false;
  text = ToAnsi(edit->text());
  return true;
}

bool EditSenderRecipient(QWidget* parent, ContentConditionRecord& condition) {
  ValueDialog d(parent, "SenderRecipientForm", "Sender/Recipient");
  const std::int32_t bits = condition.Get(c::MessageSize);
  auto* who = new QHBoxLayout;
  d.box->addLayout(who);
  auto* group1 = new QWidget(&d);
  auto* l1 = new QHBoxLayout(group1);
  d.Radio("Sender", d.tr("&Sender"), !(bits & 1), l1);
  auto* recipient = d.Radio("Recipient", d.tr("&Recipient"), bits & 1, l1);
  auto* group2 = new QWidget(&d);
  auto* l2 = new QHBoxLayout(group2);
  d.Radio("Local", d.tr("&Local"), !(bits & 2), l2);
  auto* remote = d.Radio("Remote", d.tr("Re&mote"), bits & 2, l2);
  auto* group3 = new QWidget(&d);
  auto* l3 = new QHBoxLayout(group3);
  d.Radio("None", d.tr("&Ignore"), !(bits & 4), l3);
  auto* exists = d.Radio("Exists", d.tr("Account &exists"), (bits & 4) && (bits & 8), l3);
  auto* not_exists =
      d.Radio("NotExists", d.tr("Account does &not exist"), (bits & 4) && !(bits & 8), l3);
  for (QWidget* group : {group1, group2, group3}) d.box->addWidget(group);
  if (!d.Run()) return false;
  std::int32_t value = bits & ~0xF;
  if (recipient->isChecked()) value |= 1;
  if (remote->isChecked()) value |= 2;
  if (exists->isChecked() || not_exists->isChecked()) value |= 4;
  if (exists->isChecked()) value |= 8;
  condition.Set(c::MessageSize, value);
  return true;
}

bool EditRfc822(QWidget* parent, ContentConditionRecord& condition) {
  ValueDialog d(parent, "RFC822Form", "RFC822 Message Violation");
  const std::uint8_t flags = condition.Get(c::Case);
  auto* lf = d.Check("BareLFs", d.tr("Bare LFs"), flags & 1);
  auto* dot = d.Check("CRLFDOTCRLF", d.tr("CRLF.CRLF inside of the message"), flags & 2);
  auto* eof = d.Check("EOF", d.tr("EOF inside of the message"), flags & 4);
  if (!d.Run()) return false;
  std::uint8_t value = SetBit(flags, 0, lf->isChecked());
  value = SetBit(value, 1, dot->isChecked());
  condition.Set(c::Case, SetBit(value, 2, eof->isChecked()));
  return true;
}

bool EditTimeCriteria(QWidget* parent, Prompt& prompt, ContentConditionRecord& condition) {
  namespace t = time_window;
  TimeWindow window = DecodeTimeWindow(condition.Get(c::Contain));
  ValueDialog d(parent, "TimeCriteriaForm", "Time Criteria");
  auto* weekdays = d.Check("Weekdays", d.tr("Weekdays:"), window.Get(t::WeekdaysOn));
  auto* days_row = new QHBoxLayout;
  d.box->addLayout(days_row);
  static constexpr const char* kDayNames[7] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
  QCheckBox* days[7];
  for (int i = 0; i < 7; ++i) {
    days[i] = form::CheckBox(&d, kDayNames[i], QString::fromLatin1(kDayNames[i]));
    days[i]->setChecked(window.Get(t::kDays[i]));
    days_row->addWidget(days[i]);
  }
  auto* times = d.Check("Times", d.tr("Between times (hh:mm):"), window.Get(t::TimesOn));
  auto* from_time = form::Edit(&d, "FFromTime");
  auto* to_time = form::Edit(&d, "FToTime");
  from_time->setText(FormatTime(window.Get(t::FromTime)));
  to_time->setText(FormatTime(window.Get(t::ToTime)));
  d.box->addLayout(form::ButtonRow({from_time, to_time}, {}));
  auto* dates = d.Check("Dates", d.tr("Between dates (yyyy/mm/dd):"), window.Get(t::DatesOn));
  auto* from_date = form::Edit(&d, "FFromDate");
  auto* to_date = form::Edit(&d, "FToDate");
  from_date->setText(FormatDate(window.Get(t::FromDate)));
  to_date->setText(FormatDate(window.Get(t::ToDate)));
  d.box->addLayout(form::ButtonRow({from_date, to_date}, {}));
  auto enable = [&] {
    for (QCheckBox* day : days) day->setEnabled(weekdays->isChecked());
    from_time->setEnabled(times->isChecked());
    to_time->setEnabled(times->isChecked());
    from_date->setEnabled(dates->isChecked());
    to_date->setEnabled(dates->isChecked());
  };
  enable();
  for (QCheckBox* group : {weekdays, times, dates})
    QObject::connect(group, &QCheckBox::toggled, &d, enable);
  d.validate = [&] {
    // Only the groups that are on must convert; the others keep their values.
    for (auto [on, edit, parse] :
         {std::tuple{times, from_time, &ParseTime}, std::tuple{times, to_time, &ParseTime},
          std::tuple{dates, from_date, &ParseDate}, std::tuple{dates, to_date, &ParseDate}}) {
      if (on->isChecked() && !parse(edit->text())) {
        ShowConversionError(prompt, edit->text());
        return false;
      }
    }
    return true;
  };
  if (!d.Run()) return false;
  window.Set(t::WeekdaysOn, weekdays->isChecked());
  for (int i = 0; i < 7; ++i) window.Set(t::kDays[i], days[i]->isChecked());
  window.Set(t::TimesOn, times->isChecked());
  window.Set(t::DatesOn, dates->isChecked());
  if (times->isChecked()) {
    window.Set(t::FromTime, *ParseTime(from_time->text()));
    window.Set(t::ToTime, *ParseTime(to_time->text()));
  }
  if (dates->isChecked()) {
    window.Set(t::FromDate, *ParseDate(from_date->text()));
    window.Set(t::ToDate, *ParseDate(to_date->text()));
  }
  condition.Set(c::Contain, EncodeTimeWindow(window));
  return true;
}

bool EditMessageAction(QWidget* parent, ContentFilterRecord& record) {
  ValueDialog d(parent, "MessageActionForm", "Message Action");
  const bool reject = record.Get(f::Reject);
  const bool accept = !reject && record.Get(f::Accept);
  auto* r = d.Radio("Reject", d.tr("&Reject message"), reject);
  auto* ac = d.Radio("Accept", d.tr("&Accept message  (reset previous message rejection)"), accept);
  auto* de = d.Radio("Delete", d.tr("&Delete message"), !reject && !accept);
  if (!d.Run()) return false;
  record.Set(f::Reject, r->isChecked());
  record.Set(f::Accept, ac->isChecked());
  record.Set(f::Delete, de->isChecked());
  return true;
}

bool EditSpamGenuine(QWidget* parent, ContentFilterRecord& record) {
  ValueDialog d(parent, "SpamGenuineForm", "Spam/Genuine");
  const bool genuine = !record.Get(f::MarkSpam) && record.Get(f::MarkGenuine);
  auto* spam = d.Radio("SpamRadio", d.tr("Mark as &spam"), !genuine);
  d.Radio("GenuineRadio", d.tr("Mark as &genuine"), genuine);
  if (!d.Run()) return false;
  record.Set(f::MarkSpam, spam->isChecked());
  record.Set(f::MarkGenuine, !spam->isChecked());
  return true;
}

bool EditMessage(QWidget* parent, Prompt& prompt, ContentActionBlock& block, bool send) {
  const TextField from_field = send ? a::SendFrom : a::RespondFrom;
  const TextField subject_field = send ? a::SendSubject : a::RespondSubject;
  const TextField msg_field = send ? a::SendMsg : a::RespondMsg;
  const BoolField type_field = send ? a::SendType : a::RespondType;
  const U8Field send_type = send ? a::SendSendType : a::RespondSendType;
  ValueDialog d(parent, "MessageForm", "Message");
  auto* from = d.Edit("FromEdit", block.Get(from_field), 63);
  d.rows->addRow(form::Label(&d, d.tr("&From:"), from), from);
  QLineEdit* to = nullptr;
  if (send) {
    to = d.Edit("ToEdit", block.Get(a::SendTo), 63);
    d.rows->addRow(form::Label(&d, d.tr("&To:"), to), to);
  }
  auto* subject = d.Edit("SubjectEdit", block.Get(subject_field), 63);
  d.rows->addRow(form::Label(&d, d.tr("&Subject:"), subject), subject);
  const bool is_file = block.Get(type_field);
  auto* text_button = d.Radio("TextButton", d.tr("Text:"), !is_file);
  auto* memo = form::Named(new QPlainTextEdit(&d), "Memo");
  if (!is_file) memo->setPlainText(FromAnsi(block.Get(msg_field)));
  d.box->addWidget(memo);
  auto* patterns = form::Button(&d, "PatternsButton", d.tr("Message patterns..."), false);
  auto* menu = new QMenu(patterns);
  static constexpr std::pair<const char*, const char*> kPatterns[] = {
      {"Text message", "Text body of the message.\r\n"},
      {"HTML message",
       "$$SetPartBoundary --XX$$\r\n----XX\r\nContent-Type: text/plain\r\n\r\nThis is the text "
       "part of the message.\r\n----XX\r\nContent-Type: text/html\r\n\r\nThis is the <b>html</b> "
       "part of the message.\r\n----XX--\r\n"},
      {"Message with attachment",
       "$$SetHeader Content-Type: application/octet-stream; "
       "name=\"filename.ext\"$$$$SetHeader Content-Transfer-Encoding: base64$$\r\n"
       "%%Include_Base64 c:\\data\\filename.ext%%\r\n"},
  };
  for (const auto& [name, text] : kPatterns)
    menu->addAction(QString::fromLatin1(name),
                    [memo, text = text] { memo->setPlainText(QString::fromLatin1(text)); });
  patterns->setMenu(menu);
  d.box->addWidget(patterns);
  auto* file_button = d.Radio("FileNameButton", d.tr("Message file:"), is_file);
  auto* file = d.Edit("MessageFileEdit", is_file ? block.Get(msg_field) : std::string(), 255);
  d.box->addWidget(d.WithBrowse(file, prompt));
  auto* how = new QWidget(&d);
  auto* how_layout = new QHBoxLayout(how);
  const std::uint8_t delivery = block.Get(send_type);
  auto* email = d.Radio("EmailRadio", d.tr("&Email"), delivery == 0, how_layout);
  auto* im = d.Radio("IMRadio", d.tr("&Instant message"), delivery == 1, how_layout);
  d.Radio("EmaiLIMRadio", d.tr("Email &and instant message"), delivery >= 2, how_layout);
  d.box->addWidget(how);
  (void)text_button;
  if (!d.Run()) return false;
  block.Set(from_field, ToAnsi(from->text()));
  if (to) block.Set(a::SendTo, ToAnsi(to->text()));
  block.Set(subject_field, ToAnsi(subject->text()));
  block.Set(type_field, file_button->isChecked());
  // The memo's lines are stored with CR LF, as the server reads them.
  std::string text = ToAnsi(memo->toPlainText());
  std::string crlf;
  for (char ch : text) {
    if (ch == '\n') crlf += '\r';
    crlf += ch;
  }
  block.Set(msg_field, file_button->isChecked() ? ToAnsi(file->text()) : crlf);
  block.Set(send_type, static_cast<std::uint8_t>(email->isChecked() ? 0 : im->isChecked() ? 1 : 2));
  return true;
}

bool EditHeaders(QWidget* parent, Prompt& prompt, std::string& text) {
  ValueDialog d(parent, "HeadersForm", "Headers");
  std::vector<HeaderAction> actions = ParseHeaderActions(text);
  auto* list = form::ListView(&d, "HeaderList", {d.tr("Action"), d.tr("Header")});
  d.box->addWidget(list);
  auto* kind = form::Named(new QComboBox(&d), "ActionBox");
  kind->addItems({d.tr("Add/Change"), d.tr("Remove")});
  auto* header = form::Edit(&d, "HeaderEdit");
  d.box->addLayout(form::ButtonRow({kind, header}, {}));
  auto* add = form::Button(&d, "AddButton", d.tr("Add"), false);
  auto* edit = form::Button(&d, "EditButton", d.tr("Edit"), false);
  auto* remove = form::Button(&d, "DeleteButton", d.tr("Delete"), false);
  d.box->addLayout(form::ButtonRow({add, edit, remove}, {}));
  enum class Entry { None, Adding, Editing };
  Entry entry = Entry::None;
  int editing_row = -1;
  auto refill = [&] {
    list->clear();
    for (const HeaderAction& action : actions)
      new QTreeWidgetItem(list, {action.code == '1' ? d.tr("Remove") : d.tr("Add/Change"),
                                 FromAnsi(action.header)});
  };
  auto show_entry = [&](bool on) {
    kind->setVisible(on);
    header->setVisible(on);
  };
  // Commits a pending entry; true when there was one.
  auto commit = [&] {
    if (entry == Entry::None) return false;
    const HeaderAction action{kind->currentIndex() == 1 ? '1' : '0', ToAnsi(header->text())};
    if (entry == Entry::Adding && !action.header.empty()) actions.push_back(action);
    if (entry == Entry::Editing && editing_row >= 0 &&
        editing_row < static_cast<int>(actions.size()))
      actions[static_cast<std::size_t>(editing_row)] = action;
    entry = Entry::None;
    show_entry(false);
    refill();
    return true;
  };
  QObject::connect(add, &QPushButton::clicked, &d, [&] {
    if (commit()) return;
    entry = Entry::Adding;
    kind->setCurrentIndex(0);
    header->clear();
    show_entry(true);
    header->setFocus();
  });
  QObject::connect(edit, &QPushButton::clicked, &d, [&] {
    if (commit()) return;
    const int row = list->indexOfTopLevelItem(list->currentItem());
    if (row < 0) return;
    entry = Entry::Editing;
    editing_row = row;
    const HeaderAction& action = actions[static_cast<std::size_t>(row)];
    kind->setCurrentIndex(action.code == '1' ? 1 : 0);
    header->setText(FromAnsi(action.header));
    show_entry(true);
  });
  QObject::connect(remove, &QPushButton::clicked, &d, [&] {
    const int row = list->indexOfTopLevelItem(list->currentItem());
    if (row < 0) return;
    if (prompt.Message(PromptKind::Question, "Are you sure to remove this item?",
                       PromptButtons::YesNo) != PromptAnswer::Yes)
      return;
    actions.erase(actions.begin() + row);
    refill();
  });
  refill();
  show_entry(false);
  d.validate = [&] {
    commit();
    return true;
  };
  if (!d.Run()) return false;
  text = EncodeHeaderActions(actions);
  return true;
}

std::pair<std::string, std::string> SplitHeaderFooter(std::string_view value) {
  const std::size_t semicolon = value.find(';');
  if (semicolon == std::string_view::npos) return {TrimAscii(value), {}};
  return {TrimAscii(value.substr(0, semicolon)), TrimAscii(value.substr(semicolon + 1))};
}

std::string JoinHeaderFooter(std::string_view text_file, std::string_view html_file) {
  if (text_file.empty()) return std::string(html_file);
  if (html_file.empty()) return std::string(text_file);
  return std::string(text_file) + ";" + std::string(html_file);
}

bool EditHeaderFooter(QWidget* parent, Prompt& prompt, ContentActionBlock& block) {
  ValueDialog d(parent, "HeaderFooterForm", "Header/Footer");
  const auto [header_text, header_html] = SplitHeaderFooter(block.Get(a::HeaderFile));
  const auto [footer_text, footer_html] = SplitHeaderFooter(block.Get(a::FooterFile));
  auto* header = d.Edit("HeaderEdit", header_text, 127);
  auto* header_h = d.Edit("HeaderHTMLEdit", header_html, 127);
  auto* footer = d.Edit("FooterEdit", footer_text, 127);
  auto* footer_h = d.Edit("FooterHTMLEdit", footer_html, 127);
  d.rows->addRow(d.tr("Header text file:"), d.WithBrowse(header, prompt));
  d.rows->addRow(d.tr("Header HTML file:"), d.WithBrowse(header_h, prompt));
  d.rows->addRow(d.tr("Footer text file:"), d.WithBrowse(footer, prompt));
  d.rows->addRow(d.tr("Footer HTML file:"), d.WithBrowse(footer_h, prompt));
  if (!d.Run()) return false;
  block.Set(a::HeaderFile,
            JoinHeaderFooter(ToAnsi(header->text().trimmed()), ToAnsi(header_h->text().trimmed())));
  block.Set(a::FooterFile,
            JoinHeaderFooter(ToAnsi(footer->text().trimmed()), ToAnsi(footer_h->text().trimmed())));
  return true;
}

bool EditExtract(QWidget* parent, ContentActionBlock& block) {
  ValueDialog d(parent, "ExtractForm", "Extract Attachments");
  auto* directory = d.Edit("Directory", block.Get(a::ExtractTo), 127);
  d.rows->addRow(form::Label(&d, d.tr("&Directory:"), directory), directory);
  const std::uint8_t flags = block.Get(a::ExtractPackage);
  auto* package = d.Check("Package", d.tr("Extract Tessrok Data Packages"), flags & 1);
  auto* overwrite = d.Check("Overwrite", d.tr("Overwrite existing files"), flags & 2);
  if (!d.Run()) return false;
  block.Set(a::ExtractTo, ToAnsi(directory->text()));
  std::uint8_t value = SetBit(flags, 0, package->isChecked());
  block.Set(a::ExtractPackage, SetBit(value, 1, overwrite->isChecked()));
  return true;
}

bool EditAppend(QWidget* parent, Prompt& prompt, ContentActionBlock& block) {
  ValueDialog d(parent, "AppendForm", "Add Text");
  auto* text = d.Edit("AppendText", block.Get(a::AppendText), 255);
  auto* file = d.Edit("AppendFile", block.Get(a::AppendFile), 255);
  d.rows->addRow(form::Label(&d, d.tr("&Text:"), text), text);
  d.rows->addRow(d.tr("&File:"), d.WithBrowse(file, prompt));
  auto* rewrite =
      d.Check("AppendRewrite", d.tr("Always create a new file"), block.Get(a::AppendRewrite));
  if (!d.Run()) return false;
  block.Set(a::AppendText, ToAnsi(text->text()));
  block.Set(a::AppendFile, ToAnsi(file->text()));
  block.Set(a::AppendRewrite, rewrite->isChecked());
  return true;
}

}  // namespace corvanta
