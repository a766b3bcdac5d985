/*
 * Builds the comment dialog, a memo above OK and Cancel, and runs it once per Run call. The memo
 * is first filled from the given comment. Then either the oldest queued answer replaces the memo
 * text and decides the result, or the dialog is shown modally. The result is the memo text,
 * converted back and trimmed, or nothing when the dialog was not accepted.
 */
#include "accounts/ui/comment_form.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ansi_text.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"

namespace corvanta {

TCommentForm::TCommentForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TCommentForm"));
  memo_ = form::Named(new QPlainTextEdit(this), "CommentMemo");
  auto* ok = form::Button(this, "OKButton", tr("OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("Cancel"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(memo_);
  layout->addLayout(form::ButtonRow({}, {ok, cancel}));
}

std::optional<std::string> TCommentForm::Run(const QString& title, const std::string& comment) {
  setWindowTitle(title);
  memo_->setPlainText(FromAnsi(comment));
  bool accepted = false;
  // Queued answers are used first in, first out, one per Run. While any answer is queued, the
  // dialog is never shown.
  if (!answers_.empty()) {
    auto [ok, text] = answers_.front();
    answers_.pop_front();
    memo_->setPlainText(FromAnsi(text));
    accepted = ok;
  } else {
    accepted = exec() == QDialog::Accepted;
  }
  if (!accepted) return std::nullopt;
  return Trim(ToAnsi(memo_->toPlainText()));
}

CORVANTA_LANGUAGE_DIALOG(TCommentForm, new TCommentForm(parent));

}  // namespace corvanta
