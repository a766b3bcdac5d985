#include "accounts/ui/text_search.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "shell/prompt.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"

namespace corvanta {

namespace {

bool IsWordCharacter(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool WholeWordAt(const QString& text, qsizetype at, qsizetype length) {
  return (at == 0 || !IsWordCharacter(text[at - 1])) &&
         (at + length >= text.size() || !IsWordCharacter(text[at + length]));
}

}  // namespace

bool FindInTextView(QPlainTextEdit* view, const TextSearch& search) {
  const qsizetype length = search.text.size();
  if (length == 0) return false;
  // The raw text has one character per document position (line ends are
  // paragraph separators), so an index in it is a cursor position; one
  // string search is much faster than walking the document's blocks.
  QTextDocument* document = view->document();
  const QString text = document->toRawText();
  const Qt::CaseSensitivity sensitivity =
      search.match_case ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const QTextCursor current = view->textCursor();
  auto accepted = [&](qsizetype at) { return !search.whole_word || WholeWordAt(text, at, length); };
  qsizetype found = -1;
  if (search.down) {
    for (qsizetype at = text.indexOf(search.text, current.selectionEnd(), sensitivity); at >= 0;
         at = text.indexOf(search.text, at + 1, sensitivity)) {
      if (accepted(at)) {
        found = at;
        break;
      }
    }
  } else {
    // The match must end at or before the start of the selection.
    const qsizetype last_start = current.selectionStart() - length;
    for (qsizetype at = last_start < 0 ? -1
                                       : text.lastIndexOf(search.text, last_start, sensitivity);
         at >= 0; at = at == 0 ? -1 : text.lastIndexOf(search.text, at - 1, sensitivity)) {
      if (accepted(at)) {
        found = at;
        break;
      }
    }
  }
  if (found < 0) return false;
  QTextCursor cursor(document);
  cursor.setPosition(static_cast<int>(found));
  cursor.setPosition(static_cast<int>(found + length), QTextCursor::KeepAnchor);
  view->setTextCursor(cursor);
  return true;
}

TFindDialog::TFindDialog(QPlainTextEdit* view, Prompt& prompt, QWidget* parent)
    : QDialog(parent), view_(view), prompt_(prompt) {
  setObjectName(QStringLiteral("TFindDialog"));
  setWindowTitle(tr("Find"));
  text_ = form::Edit(this, "FindTextEdit");
  whole_word_ = form::CheckBox(this, "WholeWordBox", tr("Match &whole word only"));
  match_case_ = form::CheckBox(this, "MatchCaseBox", tr("Match &case"));
  up_ = form::Named(new QRadioButton(tr("&Up"), this), "UpRadio");
  auto* down = form::Named(new QRadioButton(tr("&Down"), this), "DownRadio");
  down->setChecked(true);
  auto* next = form::Button(this, "FindNextButton", tr("&Find Next"));
  next->setDefault(true);
  auto* cancel = form::Button(this, "CancelButton", tr("Cancel"), false);
  connect(next, &QPushButton::clicked, this, &TFindDialog::FindNext);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* fields = new QFormLayout;
  form::LabelledRow(fields, tr("Fi&nd what:"), text_);
  auto* direction = form::GroupBox(this, "DirectionGroup", tr("Direction"));
  auto* directions = new QHBoxLayout(direction);
  directions->addWidget(up_);
  directions->addWidget(down);
  auto* column = new QVBoxLayout(this);
  column->addLayout(fields);
  column->addWidget(whole_word_);
  column->addWidget(match_case_);
  column->addWidget(direction);
  column->addLayout(form::ButtonRow({}, {next, cancel}));
}

void TFindDialog::FindNext() {
  if (reporting_) return;
  TextSearch search{text_->text(), whole_word_->isChecked(), match_case_->isChecked(),
                    !up_->isChecked()};
  if (FindInTextView(view_, search)) return;
  reporting_ = true;
  prompt_.Message(PromptKind::Information,
                  FormatMessage("Cannot find \"%s\"", {ToAnsi(search.text)}));
  reporting_ = false;
  close();
}

}  // namespace corvanta
