/*
 * Implements the two dialogs over a domain's small server files. Each Run stores the path, reads
 * the file through ReadOrEmpty, parses it into the controls and shows the dialog modally.
 * AddButtons wires OK to the form's Write, which combines the state kept from the read with the
 * controls, uploads the result, and closes the dialog only on success. TDomainAdminForm's Advanced
 * writes first, hands the file to the text editor, and reads it back afterwards.
 */
#include "accounts/ui/domain_dialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/operations.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"

namespace corvanta {
namespace {

// The condition bits in the order of the checkboxes L2L, L2R, R2L, R2R: conditions_[i] stands for
// kConditionBits[i].
constexpr int kConditionBits[4] = {kTagsLocalToLocal, kTagsLocalToRemote, kTagsRemoteToLocal,
                                   kTagsRemoteToRemote};

// The file's bytes; "" when it is absent or cannot be read (a failure has
// shown its error).
std::string ReadOrEmpty(Operations& ops, const std::string& path) {
  FileRead read = ops.ReadServerFile(path);
  return read.ok() ? std::string(read.data) : std::string();
}

// OK and Cancel under `layout`; OK runs `write` and closes only when it
// succeeded.
template <class Form>
void AddButtons(Form* form, QVBoxLayout* layout, bool (Form::*write)()) {
  auto* ok = form::Button(form, "OKButton", QObject::tr("&OK"));
  auto* cancel = form::Button(form, "CancelButton", QObject::tr("Cancel"));
  ok->setDefault(true);
  // A failed write leaves the dialog open with the user's edits, so they can try again or cancel.
  QObject::connect(ok, &QPushButton::clicked, form, [form, write] {
    if ((form->*write)()) form->accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, form, &QDialog::reject);
  layout->addLayout(form::ButtonRow({}, {ok, cancel}));
}

}  // namespace

THeaderFooterForm::THeaderFooterForm(Operations& operations, QWidget* parent)
    : QDialog(parent), ops_(operations) {
  setObjectName(QStringLiteral("THeaderFooterForm"));
  setWindowTitle(tr("Header/Footer"));
  auto* layout = new QVBoxLayout(this);
  auto* files = new QFormLayout;
  const auto edit = [this, files](const char* name, const QString& caption) {
    QLineEdit* e = form::Edit(this, name);
    files->addRow(form::Label(this, caption, e), e);
    return e;
  };
  header_ = edit("HeaderEdit", tr("Header text file:"));
  header_html_ = edit("HeaderHTMLEdit", tr("Header HTML file:"));
  footer_ = edit("FooterEdit", tr("Footer text file:"));
  footer_html_ = edit("FooterHTMLEdit", tr("Footer HTML file:"));
  layout->addLayout(files);
  // The box names must stay in the same order as kConditionBits.
  const char* names[4] = {"L2L", "L2R", "R2L", "R2R"};
  const QString captions[4] = {tr("Local to local"), tr("Local to remote"), tr("Remote to local"),
                               tr("Remote to remote")};
  for (int i = 0; i < 4; ++i) {
    conditions_[i] = form::CheckBox(this, names[i], captions[i]);
    layout->addWidget(conditions_[i]);
  }
  AddButtons(this, layout, &THeaderFooterForm::Write);
}

bool THeaderFooterForm::Run(const std::string& path) {
  path_ = path;
  // tags_ keeps the whole parsed file, so Write can carry over the parts that have no control in
  // this dialog.
  tags_ = ParseHeaderFooterTags(ReadOrEmpty(ops_, path));
  header_->setText(FromAnsi(tags_.header_text));
  header_html_->setText(FromAnsi(tags_.header_html));
  footer_->setText(FromAnsi(tags_.footer_text));
  footer_html_->setText(FromAnsi(tags_.footer_html));
  for (int i = 0; i < 4; ++i)
    conditions_[i]->setChecked((tags_.condition & kConditionBits[i]) != 0);
  return exec() == QDialog::Accepted;
}

bool THeaderFooterForm::Write() {
  // Starting from the parsed copy keeps the fields and condition bits that the dialog does not
  // show.
  HeaderFooterTags tags = tags_;
  tags.header_text = ToAnsi(header_->text());
  tags.header_html = ToAnsi(header_html_->text());
  tags.footer_text = ToAnsi(footer_->text());
  tags.footer_html = ToAnsi(footer_html_->text());
  for (int i = 0; i < 4; ++i) {
    // Each of the four bits is cleared and then set from its box; other bits are left alone. For
    // example, a condition holding L2L and a bit outside the four, saved with only R2R checked,
    // becomes R2R plus that other bit.
    tags.condition &= ~kConditionBits[i];
    if (conditions_[i]->isChecked()) tags.condition |= kConditionBits[i];
  }
  // Writes to the path stored by Run; the result decides whether AddButtons closes the dialog.
  return ops_.WriteServerFile(path_, ComposeHeaderFooterTags(tags));
}

TDomainAdminForm::TDomainAdminForm(const ConsoleEnvironment& environment, QWidget* parent)
    : QDialog(parent), env_(environment) {
  setObjectName(QStringLiteral("TDomainAdminForm"));
  setWindowTitle(tr("Domain Admin Rights"));
  auto* layout = new QVBoxLayout(this);
  // Box i stands for kRightsLetters[i], so this order must match that table index by index.
  const char* names[8] = {"User",   "List",    "ListServ", "Remote",
                          "Static", "Catalog", "Notify",   "Exec"};
  const QString captions[8] = {tr("Users"),           tr("Mailing lists"), tr("List servers"),
                               tr("Remote accounts"), tr("Static routes"), tr("Catalogs"),
                               tr("Notifications"),   tr("Executables")};
  for (int i = 0; i < 8; ++i) {
    rights_[i] = form::CheckBox(this, names[i], captions[i]);
    layout->addWidget(rights_[i]);
  }
  auto* advanced = form::Button(this, "AdvancedButton", tr("&Advanced..."), false);
  connect(advanced, &QPushButton::clicked, this, &TDomainAdminForm::Advanced);
  layout->addWidget(advanced);
  AddButtons(this, layout, &TDomainAdminForm::Write);
}

bool TDomainAdminForm::Run(const std::string& path) {
  path_ = path;
  Read();
  return exec() == QDialog::Accepted;
}

void TDomainAdminForm::Read() {
  // text_ keeps the whole file, so Write replaces only the rights in it.
  text_ = ReadOrEmpty(*env_.operations, path_);
  const std::string letters = DomainAdminRights(text_);
  for (int i = 0; i < 8; ++i)
    rights_[i]->setChecked(letters.find(kRightsLetters[static_cast<std::size_t>(i)]) !=
                           std::string::npos);
}

void TDomainAdminForm::Advanced() {
  // Writing first lets the editor open the file with the current boxes. A failed write cancels
  // Advanced.
  if (!Write()) return;
  TEditForm* editor = OpenFileEditor(env_, memory_, this, path_, "domain.dat", true, false, false);
  // Rights are read again only when the editor opened and RunEditorModal returned true; this
  // refreshes both text_ and the boxes.
  if (editor && RunEditorModal(editor)) Read();
}

bool TDomainAdminForm::Write() {
  std::string letters;
  for (int i = 0; i < 8; ++i)
    if (rights_[i]->isChecked()) letters += kRightsLetters[static_cast<std::size_t>(i)];
  const std::string text = WithDomainAdminRights(text_, letters);
  if (!env_.operations->WriteServerFile(path_, text)) return false;
  // text_ is updated only after a successful upload, so it keeps matching the file on the server.
  text_ = text;
  return true;
}

// The factory gives null when the environment has no operations, because the form holds a
// reference to them.
CORVANTA_LANGUAGE_DIALOG(THeaderFooterForm,
                         environment.operations
                             ? new THeaderFooterForm(*environment.operations, parent)
                             : nullptr);
CORVANTA_LANGUAGE_DIALOG(TDomainAdminForm, new TDomainAdminForm(environment, parent));

}  // namespace corvanta
