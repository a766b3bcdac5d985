#include "accounts/ui/text_search.h"

#include <algorithm>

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

bool FindInTextView(QPlainTextEdit* view, const TextSearch& search) {
  if (search.text.isEmpty()) return false;
  QTextDocument::FindFlags flags;
  if (search.whole_word) flags |= QTextDocument::FindWholeWords;
  if (search.match_case) flags |= QTextDocument::FindCaseSensitively;
  QTextDocument* document = view->document();
  const QTextCursor current = view->textCursor();
  QTextCursor found;
  if (search.down) {
    found = document->find(search.text, current.selectionEnd(), flags);
  } else {
    // A backward search may return a match that overlaps the selection;
    // step back until the match ends at or before its start.
    const int start = current.selectionStart();
    int from = start;
    flags |= QTextDocument::FindBackward;
    for (;;) {
      found = document->find(search.text, from, flags);
      if (found.isNull() || found.selectionEnd() <= start) break;
      // Search again from before this match's start.
      from = std::min(from, found.selectionStart()) - 1;
      if (from < 0) {
        found = QTextCursor();
        break;
      }
    }
  }
  if (found.isNull()) return false;
  view->setTextCursor(found);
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
