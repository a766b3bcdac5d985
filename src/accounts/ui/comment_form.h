#pragma once
// TCommentForm: the "Comment..." dialog of the account editor: a memo
// (CommentMemo) with the account's comment, titled with the editor's
// header. Tests set the memo and queue the answer instead of clicking.

#include <QDialog>
#include <deque>
#include <optional>
#include <string>

class QPlainTextEdit;

namespace corvanta {

class TCommentForm final : public QDialog {
  Q_OBJECT

 public:
  explicit TCommentForm(QWidget* parent);
  // Shows `comment`; the trimmed memo text on OK, nothing on Cancel.
  std::optional<std::string> Run(const QString& title, const std::string& comment);
  // The next Run answers at once without showing the dialog: `ok` for OK,
  // with `text` in the memo.
  void QueueAnswer(bool ok, std::string text) { answers_.push_back({ok, std::move(text)}); }

 private:
  QPlainTextEdit* memo_;
  std::deque<std::pair<bool, std::string>> answers_;
};

}  // namespace corvanta
