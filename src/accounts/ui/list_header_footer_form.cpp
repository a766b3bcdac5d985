/*
 * A dialog for the names of a mailing list's header and footer files. The constructor builds both
 * rows in one loop, each with its own "..." button, and Browse fills the edit of the row whose
 * button was pressed. Run loads the given names, runs the dialog, and on OK returns both names
 * trimmed.
 */
#include "accounts/ui/list_header_footer_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ansi_text.h"
#include "shell/prompt.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"

namespace corvanta {
namespace {

// HeaderFile and FooterFile hold at most this many characters.
constexpr int kMaxFileName = 255;

}  // namespace

TListHeaderFooterForm::TListHeaderFooterForm(Prompt& prompt, QWidget* parent)
    : QDialog(parent), prompt_(prompt) {
  setObjectName(QStringLiteral("TListHeaderFooterForm"));
  setWindowTitle(tr("Header / Footer"));
  header_ = form::Edit(this, "HeaderEdit");
  footer_ = form::Edit(this, "FooterEdit");
  auto* rows = new QFormLayout;
  // Each tuple holds an edit, its browse button's object name and its caption, so both rows are
  // built the same way.
  for (auto [edit, button, caption] : {std::tuple{header_, "HeaderButton", tr("Header file:")},
                                       std::tuple{footer_, "FooterButton", tr("Footer file:")}}) {
    edit->setMaxLength(kMaxFileName);
    edit->setMinimumWidth(280);
    auto* browse = form::Button(this, button, QStringLiteral("..."), false);
    // The init-capture copies the edit pointer out of the structured binding, so each button's
    // lambda browses for its own row.
    connect(browse, &QPushButton::clicked, this, [this, edit = edit] { Browse(edit); });
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(browse);
    // The label is made for the edit, giving the caption and its field one row of the form.
    rows->addRow(form::Label(this, caption, edit), row);
  }
  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"), false);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(rows);
  layout->addLayout(form::ButtonRow({}, {ok, cancel}));
}

std::optional<ListHeaderFooter> TListHeaderFooterForm::Run(const ListHeaderFooter& files) {
  header_->setText(FromAnsi(files.header));
  footer_->setText(FromAnsi(files.footer));
  if (exec() != QDialog::Accepted) return std::nullopt;
  // Both names are trimmed: "  head.txt " becomes "head.txt", and a name of only spaces becomes
  // empty.
  return ListHeaderFooter{Trim(ToAnsi(header_->text())), Trim(ToAnsi(footer_->text()))};
}

void TListHeaderFooterForm::Browse(QLineEdit* edit) {
  const std::optional<std::string> chosen =
      prompt_.OpenFileName(ToAnsi(windowTitle()), "All files (*.*)|*.*", ToAnsi(edit->text()));
  // A chosen path is cut to kMaxFileName characters, the same limit the edits have; cancelling
  // leaves the edit as it was.
  if (chosen) edit->setText(FromAnsi(chosen->substr(0, kMaxFileName)));
}

CORVANTA_LANGUAGE_DIALOG(TListHeaderFooterForm, new TListHeaderFooterForm(prompt, parent));

}  // namespace corvanta
