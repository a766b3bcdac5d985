#pragma once
// Find in the text editor's text area, and its dialog.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace corvanta {

class Prompt;
class TextBufferEdit;

struct TextSearch {
  QString text;
  bool whole_word = false;
  bool match_case = false;
  bool down = true;
};

// Down: the first match from the end of the selection on; up: the last
// match that ends at or before the start of the selection. Selects the
// match and returns true; false (selection unchanged) when there is none.
bool FindInTextView(TextBufferEdit* view, const TextSearch& search);

// The find dialog ("TFindDialog"): FindTextEdit, WholeWordBox, MatchCaseBox,
// UpRadio, DownRadio, FindNextButton, CancelButton. Each "Find Next" runs
// the search on the view; without a match it shows "Cannot find "%s""
// and closes. A request that arrives while that message shows is ignored.
class TFindDialog : public QDialog {
  Q_OBJECT
 public:
  TFindDialog(TextBufferEdit* view, Prompt& prompt, QWidget* parent);
  void FindNext();

 private:
  TextBufferEdit* view_;
  Prompt& prompt_;
  QLineEdit* text_;
  QCheckBox* whole_word_;
  QCheckBox* match_case_;
  QRadioButton* up_;
  bool reporting_ = false;
};

}  // namespace corvanta
