/*
 * Edits one content filter in a modal dialog. Edit copies the record and content into record_ and
 * content_ and copies them back only on OK, so Cancel leaves the caller's data as it was. Each
 * change to the two check lists, the buttons or the description links updates record_ or content_,
 * then calls RebuildDescription. RebuildDescription renders DescribeFilter as HTML, derives the
 * check marks again in RefreshChecks and restores the caret line and the scroll position.
 * CurrentCondition treats caret line n, when below the condition count, as condition n, which Up,
 * Down, Delete, the brackets and NOT act on.
 */
#include "policies/ui/content_filter_item_form.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include "policies/content_filter_description.h"
#include "policies/content_filter_vocabulary.h"
#include "policies/ui/content_filter_value_forms.h"
#include "shell/prompt.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"

namespace corvanta {
namespace {

namespace f = content_filter;
namespace c = content_condition;
namespace a = content_action;

QString Latin(std::string_view text) {
  // The texts are read as Latin-1 here, while filter data goes through FromAnsi.
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QListWidget* CheckList(QWidget* parent, std::string_view name) {
  return form::FixedList(parent, name);
}

// "[0x" + the ID in upper-case hexadecimal with an even number of digits + "]".
QString IdTag(std::uint32_t id) {
  // For example, 0xABC becomes "ABC", then gets a leading zero to give "[0x0ABC]"; 255 gives
  // "[0xFF]".
  QString hex = QString::number(id, 16).toUpper();
  if (hex.size() % 2) hex.prepend('0');
  return "[0x" + hex + "]";
}

}  // namespace

TContentFilterItemForm::TContentFilterItemForm(Prompt& prompt, QWidget* parent)
    : QDialog(parent), prompt_(prompt) {
  form::Named(this, "TContentFilterItemForm");
  setWindowTitle(tr("Filter"));
  auto* layout = new QVBoxLayout(this);
  hint_ = form::Named(new QLabel(tr("Select conditions and actions and specify values in the "
                                    "content filter description."),
                                 this),
                      "HintLabel");
  layout->addWidget(hint_);
  conditions_ = CheckList(this, "ConditionListBox");
  // Row i is entry i of kConditionKinds, so row indexes are the kind indexes that ConditionKindOf
  // and NewConditionOfKind use; the action rows match action indexes in the same way.
  for (const ConditionKind& kind : kConditionKinds) {
    auto* item =
        new QListWidgetItem(Latin(CheckListText(kind.text, kind.placeholder)), conditions_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  layout->addWidget(conditions_);
  actions_ = CheckList(this, "ActionListBox");
  for (const FilterAction& action : kFilterActions) {
    auto* item =
        new QListWidgetItem(Latin(CheckListText(action.text, action.placeholder)), actions_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  layout->addWidget(actions_);
  description_ = form::Named(new QTextBrowser(this), "Description");
  // Links are not followed by the browser; anchorClicked below decodes them.
  description_->setOpenLinks(false);
  description_->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
  layout->addWidget(description_);
  up_ = form::Button(this, "UpButton", tr("Up"), false);
  down_ = form::Button(this, "DownButton", tr("Down"), false);
  delete_ = form::Button(this, "ConditionDeleteButton", tr("Delete"), false);
  round_left_ = form::Button(this, "RoundLButton", "(", false);
  round_right_ = form::Button(this, "RoundRButton", ")", false);
  not_ = form::Button(this, "NotButton", tr("NOT"), false);
  layout->addLayout(form::ButtonRow({up_, down_, delete_, round_left_, round_right_, not_}, {}));
  title_ = form::Edit(this, "TitleEdit");
  title_->setMaxLength(62);
  flags_ = form::Named(new QLabel(this), "FilterFlags");
  layout->addLayout(form::ButtonRow({title_, flags_}, {}));
  ok_ = form::Button(this, "OKButton", tr("OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("Cancel"), false);
  layout->addLayout(form::ButtonRow({}, {ok_, cancel}));

  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(conditions_, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { ConditionChecked(item); });
  // Checking an unchecked row goes through ConditionChecked, which already adds a condition of
  // that kind; AddCondition then appends one more of that kind.
  connect(conditions_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    const std::size_t kind = static_cast<std::size_t>(conditions_->row(item));
    if (item->checkState() != Qt::Checked) {
      item->setCheckState(Qt::Checked);  // adds the first
    }
    AddCondition(kind, false);
  });
  connect(actions_, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { ActionChecked(item); });
  connect(description_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    // Opened once the click has been processed.
    QTimer::singleShot(0, this, [this, anchor = url.toString()] { OpenLink(anchor); });
  });
  // Caret moves set current_line_; RebuildDescription and SelectLine block this signal and set
  // current_line_ themselves.
  connect(description_, &QTextBrowser::cursorPositionChanged, this, [this] {
    current_line_ = description_->textCursor().blockNumber();
    UpdateButtons();
  });
  connect(up_, &QPushButton::clicked, this, [this] { MoveCondition(-1); });
  connect(down_, &QPushButton::clicked, this, [this] { MoveCondition(1); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteCondition(); });
  connect(round_left_, &QPushButton::clicked, this, [this] { ChangeBrackets(true); });
  connect(round_right_, &QPushButton::clicked, this, [this] { ChangeBrackets(false); });
  connect(not_, &QPushButton::clicked, this, [this] { ToggleNot(); });
  connect(title_, &QLineEdit::textChanged, this,
          [this](const QString& text) { record_.Set(f::Title, ToAnsi(text)); });
}

bool TContentFilterItemForm::Edit(ContentFilterRecord& record, FilterContent& content,
                                  bool conditions_only) {
  Load(record, content, conditions_only);
  if (exec() != QDialog::Accepted) return false;
  record = record_;
  content = content_;
  return true;
}

void TContentFilterItemForm::Load(const ContentFilterRecord& record, const FilterContent& content,
                                  bool conditions_only) {
  record_ = record;
  content_ = content;
  conditions_only_ = conditions_only;
  and_choice_ = true;
  // New conditions take their join from and_choice_, which starts from the last condition's And
  // flag, or AND when there are no conditions.
  if (!content_.conditions.empty()) and_choice_ = content_.conditions.back().Get(c::And);
  current_line_ = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{actions_, title_, flags_})
    w->setVisible(!conditions_only);
  {
    const QSignalBlocker block(title_);
    title_->setText(FromAnsi(record_.Get(f::Title)));
  }
  QString flags;
  if (record_.Get(f::ReadOnly)) flags = tr("(Read Only) ");
  if (record_.Get(f::Id) != 0) flags += IdTag(record_.Get(f::Id));
  flags_->setText(flags);
  // A read-only filter can be viewed, but with OK disabled Edit can only return false.
  ok_->setEnabled(!record_.Get(f::ReadOnly));
  RebuildDescription();
}

void TContentFilterItemForm::RefreshChecks() {
  updating_ = true;
  // A kind is checked when at least one condition of it exists; updating_ keeps ConditionChecked
  // and ActionChecked from treating these changes as user clicks.
  std::vector<bool> used(kConditionKindCount, false);
  for (const ContentConditionRecord& condition : content_.conditions)
    used[ConditionKindOf(condition)] = true;
  for (int i = 0; i < conditions_->count(); ++i)
    conditions_->item(i)->setCheckState(used[static_cast<std::size_t>(i)] ? Qt::Checked
                                                                          : Qt::Unchecked);
  for (int i = 0; i < actions_->count(); ++i)
    actions_->item(i)->setCheckState(
        ActionOn(static_cast<std::size_t>(i), record_, content_.action.block) ? Qt::Checked
                                                                              : Qt::Unchecked);
  updating_ = false;
}

void TContentFilterItemForm::RebuildDescription() {
  // Saved before setHtml, which moves the cursor.
  const int keep_line = current_line_;
  QString html;
  for (const DescriptionLine& line : DescribeFilter(record_, content_, conditions_only_)) {
    html += "<p style=\"margin:0\">";
    for (const DescriptionPart& part : line.parts) {
      QString text = FromAnsi(part.text).toHtmlEscaped();
      // Non-breaking spaces keep runs of spaces that HTML would collapse.
      text.replace(' ', "&nbsp;");
      if (part.target == DescriptionTarget::None) {
        html += text;
        continue;
      }
      QString anchor;
      // Anchors are a letter plus an index: "j" for a join on a condition line, "n" for a join on
      // another line (OpenLink ignores it), "c" for a condition value, "a" for an action value;
      // condition 2's value links to "c2".
      if (part.target == DescriptionTarget::Join)
        anchor = (line.is_condition ? "j" : "n") + QString::number(part.index);
      else if (part.target == DescriptionTarget::ConditionValue)
        anchor = "c" + QString::number(part.index);
      else
        anchor = "a" + QString::number(part.index);
      html += "<a href=\"" + anchor + "\">" + text + "</a>";
    }
    html += "</p>";
  }
  // setHtml resets the scroll bar, so its value is saved and restored.
  const int scroll = description_->verticalScrollBar()->value();
  {
    const QSignalBlocker block(description_);
    description_->setHtml(html);
  }
  RefreshChecks();
  SelectLine(keep_line);
  description_->verticalScrollBar()->setValue(scroll);
}

void TContentFilterItemForm::SelectLine(int line) {
  QTextBlock block = description_->document()->findBlockByNumber(line);
  // A line number that is no longer in the document selects the first line instead.
  if (!block.isValid()) block = description_->document()->firstBlock();
  QTextCursor cursor(block);
  {
    const QSignalBlocker blocker(description_);
    description_->setTextCursor(cursor);
  }
  current_line_ = block.blockNumber();
  UpdateButtons();
}

QString TContentFilterItemForm::DescriptionText() const {
  return description_->toPlainText();
}

int TContentFilterItemForm::CurrentCondition() const {
  const int count = static_cast<int>(content_.conditions.size());
  return current_line_ >= 0 && current_line_ < count ? current_line_ : -1;
}

void TContentFilterItemForm::UpdateButtons() {
  const int current = CurrentCondition();
  const bool on = current >= 0;
  const int last = static_cast<int>(content_.conditions.size()) - 1;
  up_->setEnabled(on && current > 0);
  down_->setEnabled(on && current < last);
  for (QPushButton* b : {delete_, round_left_, round_right_, not_}) b->setEnabled(on);
}

void TContentFilterItemForm::ConditionChecked(QListWidgetItem* item) {
  if (updating_) return;
  const std::size_t kind = static_cast<std::size_t>(conditions_->row(item));
  if (item->checkState() == Qt::Checked) {
    const bool ctrl = QApplication::keyboardModifiers() & Qt::ControlModifier;
    // Ctrl held while checking inserts the new condition at the caret's condition; with no
    // conditions it is appended.
    AddCondition(kind, ctrl && !content_.conditions.empty());
    return;
  }
  // Unchecking removes every condition of that kind, not just one.
  std::erase_if(content_.conditions, [kind](const ContentConditionRecord& condition) {
    return ConditionKindOf(condition) == kind;
  });
  RebuildDescription();
}

void TContentFilterItemForm::AddCondition(std::size_t kind, bool at_caret) {
  const ContentConditionRecord condition = NewConditionOfKind(kind, and_choice_);
  const int current = CurrentCondition();
  if (at_caret && current >= 0)
    content_.conditions.insert(content_.conditions.begin() + current, condition);
  else
    content_.conditions.push_back(condition);
  RebuildDescription();
}

void TContentFilterItemForm::ActionChecked(QListWidgetItem* item) {
  if (updating_) return;
  SetActionOn(static_cast<std::size_t>(actions_->row(item)), item->checkState() == Qt::Checked,
              record_, content_.action.block);
  RebuildDescription();
}

void TContentFilterItemForm::MoveCondition(int by) {
  const int current = CurrentCondition();
  const int target = current + by;
  // With 2 conditions, moving condition 1 by +1 gives target 2, so nothing moves.
  if (current < 0 || target < 0 || target >= static_cast<int>(content_.conditions.size())) return;
  std::swap(content_.conditions[static_cast<std::size_t>(current)],
            content_.conditions[static_cast<std::size_t>(target)]);
  // The caret follows the moved condition.
  current_line_ = target;
  RebuildDescription();
}

void TContentFilterItemForm::DeleteCondition() {
  const int current = CurrentCondition();
  if (current < 0) return;
  content_.conditions.erase(content_.conditions.begin() + current);
  RebuildDescription();
}

void TContentFilterItemForm::ChangeBrackets(bool left) {
  const int current = CurrentCondition();
  if (current < 0) return;
  ContentConditionRecord& condition = content_.conditions[static_cast<std::size_t>(current)];
  const U16Field field = left ? c::BracketsLeft : c::BracketsRight;
  const std::uint16_t count = condition.Get(field);
  // Ctrl or Alt removes one bracket, stopping at 0; otherwise one is added, up to 0xFFFF.
  const bool remove = QApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier);
  if (remove && count > 0) condition.Set(field, static_cast<std::uint16_t>(count - 1));
  if (!remove && count < 0xFFFF) condition.Set(field, static_cast<std::uint16_t>(count + 1));
  RebuildDescription();
}

void TContentFilterItemForm::ToggleNot() {
  const int current = CurrentCondition();
  if (current < 0) return;
  ContentConditionRecord& condition = content_.conditions[static_cast<std::size_t>(current)];
  condition.Set(c::LogicalNot, !condition.Get(c::LogicalNot));
  RebuildDescription();
}

void TContentFilterItemForm::OpenLink(const QString& anchor) {
  if (anchor.size() < 2) return;
  bool ok = false;
  // For "c12" the kind is 'c' and the index is 12; a suffix that is not a number is ignored.
  const std::size_t index = anchor.mid(1).toULongLong(&ok);
  if (!ok) return;
  const QChar kind = anchor[0];
  // Indexes are checked against the current conditions and actions before use.
  if (kind == 'j' && index < content_.conditions.size()) {
    bool and_join = content_.conditions[index].Get(c::And);
    if (EditJoin(this, and_join)) {
      content_.conditions[index].Set(c::And, and_join);
      // The chosen join also becomes the default for conditions added later.
      and_choice_ = and_join;
    }
  } else if (kind == 'c' && index < content_.conditions.size()) {
    OpenConditionValue(index);
  } else if (kind == 'a' && index < kFilterActionCount) {
    OpenActionValue(index);
  } else {
    return;
  }
  // The description is rebuilt after each value dialog, whether or not it was cancelled.
  RebuildDescription();
}

void TContentFilterItemForm::OpenConditionValue(std::size_t index) {
  ContentConditionRecord& condition = content_.conditions[index];
  // The kind's entry in kConditionKinds picks the value editor; kinds with no value open nothing.
  switch (kConditionKinds[ConditionKindOf(condition)].value) {
    case ConditionValue::None:
      break;
    case ConditionValue::String:
      EditStringCondition(this, condition, false);
      break;
    case ConditionValue::StringXml:
      EditStringCondition(this, condition, true);
      break;
    case ConditionValue::Antivirus:
      EditAntivirus(this, condition);
      break;
    case ConditionValue::Size:
      EditNumberCondition(this, prompt_, condition, NumberCondition::SizeKb);
      break;
    case ConditionValue::Probability:
      EditNumberCondition(this, prompt_, condition, NumberCondition::Probability);
      break;
    case ConditionValue::SpamScore:
      EditNumberCondition(this, prompt_, condition, NumberCondition::Hits);
      break;
    case ConditionValue::Executable: {
      std::string path = condition.Get(c::Contain);
      const std::int32_t size = condition.Get(c::MessageSize);
      // The type is the low byte of MessageSize, and the upper bits are kept on write-back: 0x1203
      // gives type 3, and choosing 5 writes 0x1205.
      std::uint8_t type = static_cast<std::uint8_t>(size & 0xFF);
      if (EditExecutable(this, prompt_, path, type, nullptr, 255)) {
        condition.Set(c::Contain, path);
        condition.Set(c::MessageSize, static_cast<std::int32_t>((size & ~0xFF) | type));
      }
      break;
    }
    case ConditionValue::Dnsbl: {
      std::string server = condition.Get(c::DummyString);
      if (EditTextValue(this, TextValue::DnsblServer, server, 249))
        condition.Set(c::DummyString, server);
      break;
    }
    case ConditionValue::SenderRecipient:
      EditSenderRecipient(this, condition);
      break;
    case ConditionValue::Rfc822:
      EditRfc822(this, condition);
      break;
    case ConditionValue::TimeWindow:
      EditTimeCriteria(this, prompt_, condition);
      break;
  }
}

void TContentFilterItemForm::OpenActionValue(std::size_t action) {
  ContentActionBlock& block = content_.action.block;
  // `action` is the action row index; indexes with no case here open nothing.
  switch (action) {
    case 0:
      EditMessageAction(this, record_);
      break;
    case 2: {
      std::string forward = record_.Get(f::Forward);
      // An empty forward is stored as ";", so it appears empty in the editor and an empty answer
      // is written back as ";".
      if (forward == ";") forward.clear();
      if (EditTextValue(this, TextValue::EmailAddress, forward, 242))
        record_.Set(f::Forward, forward.empty() ? std::string(";") : forward);
      break;
    }
    case 3: {
      std::string to = block.Get(a::CopyMessageTo);
      if (EditTextValue(this, TextValue::EmailAddress, to, 127)) block.Set(a::CopyMessageTo, to);
      break;
    }
    case 4:
      EditMessage(this, prompt_, block, false);
      break;
    case 5:
      EditMessage(this, prompt_, block, true);
      break;
    case 6: {
      std::string path = record_.Get(f::ExecuteFilter);
      std::uint8_t type = record_.Get(f::ExternalFilterType);
      bool external = record_.Get(f::ExternalCondition);
      if (EditExecutable(this, prompt_, path, type, &external, 127)) {
        record_.Set(f::ExecuteFilter, path);
        record_.Set(f::ExternalFilterType, type);
        record_.Set(f::ExternalCondition, external);
      }
      break;
    }
    case 7:
      // The header text is edited in place in content_.
      EditHeaders(this, prompt_, content_.header_text);
      break;
    case 8:
      EditHeaderFooter(this, prompt_, block);
      break;
    case 10:
      EditExtract(this, block);
      break;
    case 11:
      EditAppend(this, prompt_, block);
      break;
    case 12: {
      std::string response = record_.Get(f::SmtpResponse);
      if (EditTextValue(this, TextValue::SmtpResponse, response, 255))
        record_.Set(f::SmtpResponse, response);
      break;
    }
    case 14:
      EditSpamGenuine(this, record_);
      break;
    default:
      break;
  }
}

CORVANTA_LANGUAGE_DIALOG(TContentFilterItemForm, new TContentFilterItemForm(prompt, parent));

}  // namespace corvanta
