/*
 * Finds text in the editor's text view and hosts the Find dialog that drives it. On each Find Next
 * the dialog copies its fields into a TextSearch and passes it to FindInTextView. FindInTextView
 * converts the pattern to Windows-1252, asks FindText for a match relative to the current
 * selection and selects it. On a miss the dialog reports through Prompt and closes.
 */
#include "accounts/ui/text_search.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "accounts/text_find.h"
#include "accounts/ui/text_buffer_edit.h"
#include "shell/prompt.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"

namespace corvanta {

bool FindInTextView(TextBufferEdit* view, const TextSearch& search) {
  // Text Windows-1252 cannot hold is in no list file.
  const std::string pattern = ToAnsi(search.text);
  // An empty pattern returns before searching, so the selection is left as it is.
  if (pattern.empty() || FromAnsi(pattern) != search.text) return false;
  const TextFind find{pattern, search.whole_word, search.match_case, search.down};
  // The search is anchored at the current selection: down from its end, so a match that is already
  // selected is passed over, and up from its start.
  const std::size_t found =
      FindText(view->View(), find, view->SelectionStart(), view->SelectionEnd());
  if (found == std::string_view::npos) return false;
  // `found` is an offset into View(). For example, a match at 10 for "abc" selects 10 to 13, and a
  // following down search starts at 13.
  view->SetSelection(found, found + pattern.size());
  return true;
}

TFindDialog::TFindDialog(TextBufferEdit* view, Prompt& prompt, QWidget* parent)
    : QDialog(parent), view_(view), prompt_(prompt) {
  setObjectName(QStringLiteral("TFindDialog"));
  setWindowTitle(tr("Find"));
  text_ = form::Edit(this, "FindTextEdit");
  whole_word_ = form::CheckBox(this, "WholeWordBox", tr("Match &whole word only"));
  match_case_ = form::CheckBox(this, "MatchCaseBox", tr("Match &case"));
  up_ = form::Named(new QRadioButton(tr("&Up"), this), "UpRadio");
  auto* down = form::Named(new QRadioButton(tr("&Down"), this), "DownRadio");
  // Down is the default. Only up_ is kept as a member because the direction is read as "not up".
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
  // The flag is set only around the Prompt call below, so the guard covers exactly the time the
  // message is shown.
  if (reporting_) return;
  TextSearch search{text_->text(), whole_word_->isChecked(), match_case_->isChecked(),
                    !up_->isChecked()};
  if (FindInTextView(view_, search)) return;
  reporting_ = true;
  prompt_.Message(PromptKind::Information,
                  FormatMessage("Cannot find \"%s\"", {ToAnsi(search.text)}));
  reporting_ = false;
  // The dialog closes only after a miss; a match leaves it open for the next Find Next.
  close();
}

CORVANTA_LANGUAGE_DIALOG(TFindDialog, new TFindDialog(nullptr, prompt, parent));

}  // namespace corvanta
