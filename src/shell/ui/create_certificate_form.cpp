/*
 * Dialog that collects the subject and validity of a self-signed SSL certificate plus two file
 * names, then creates the certificate and writes it and its private key into the server's
 * configuration folder. accept drives the steps: it builds a CertificateRequest from the fields,
 * runs CheckCertificateRequest and then the form's own file-name rule (Refused), and asks before
 * overwriting either file (MayReplace). It then creates the pair and writes the key before the
 * certificate. A refusal or failure shows an error and keeps the dialog open; only full success
 * records certificate_path_ and closes the dialog as accepted.
 */
#include "shell/ui/create_certificate_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/operations.h"
#include "platform/ansi_text.h"
#include "shell/console_environment.h"
#include "shell/lists/ssl_certificate.h"
#include "shell/prompt.h"
#include "shell/strings/console_strings.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"
#include "store/server_layout.h"

namespace corvanta {
namespace {

// A plain file name: the files go into the configuration folder and nowhere
// else.
bool PlainFileName(std::string_view name) {
  // Rejects empty names, any backslash, slash or colon, and the names . and ..: "certs/server.crt"
  // and "C:x.crt" fail, while "server.crt" passes.
  return !name.empty() && name.find_first_of("\\/:") == std::string_view::npos && name != "." &&
         name != "..";
}

bool EndsWithKey(std::string_view name) {
  // The name needs more than four characters and a case-insensitive ".key" ending: "server.KEY"
  // passes, but ".key" alone does not.
  return name.size() > 4 && EqualsNoCase(name.substr(name.size() - 4), ".key");
}

}  // namespace

TCreateCertificateForm::TCreateCertificateForm(const ConsoleEnvironment& environment,
                                               QWidget* parent)
    : QDialog(parent), environment_(environment) {
  setObjectName(QStringLiteral("TCreateCertificateForm"));
  setWindowTitle(tr("Create SSL Certificate"));
  auto* subject = form::GroupBox(this, "SubjectBox", tr("Certificate"));
  host_ = form::Edit(subject, "HostEdit");
  organization_ = form::Edit(subject, "OrganizationEdit");
  unit_ = form::Edit(subject, "UnitEdit");
  city_ = form::Edit(subject, "CityEdit");
  state_ = form::Edit(subject, "StateEdit");
  country_ = form::Edit(subject, "CountryEdit");
  country_->setMaxLength(2);
  days_ = form::NumberEdit(subject, "DaysEdit", 5);
  days_->setText(QStringLiteral("365"));
  key_bits_ = form::Named(new QComboBox(subject), "KeyBitsCombo");
  key_bits_->addItems({QStringLiteral("2048"), QStringLiteral("4096")});
  auto* fields = new QFormLayout(subject);
  form::LabelledRow(fields, tr("Host name:"), host_);
  form::LabelledRow(fields, tr("Organization:"), organization_);
  form::LabelledRow(fields, tr("Department:"), unit_);
  form::LabelledRow(fields, tr("City:"), city_);
  form::LabelledRow(fields, tr("State:"), state_);
  form::LabelledRow(fields, tr("Country code:"), country_);
  form::LabelledRow(fields, tr("Valid for days:"), days_);
  form::LabelledRow(fields, tr("Key bits:"), key_bits_);

  auto* files = form::GroupBox(this, "FilesBox", tr("Files in the configuration folder"));
  certificate_file_ = form::Edit(files, "CertFileEdit");
  certificate_file_->setText(QStringLiteral("server.crt"));
  key_file_ = form::Edit(files, "KeyFileEdit");
  key_file_->setText(QStringLiteral("server.key"));
  auto* file_fields = new QFormLayout(files);
  form::LabelledRow(file_fields, tr("Certificate:"), certificate_file_);
  form::LabelledRow(file_fields, tr("Private key:"), key_file_);

  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"), false);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TCreateCertificateForm::accept);
  connect(cancel, &QPushButton::clicked, this, &TCreateCertificateForm::reject);
  auto* column = new QVBoxLayout(this);
  column->addWidget(subject);
  column->addWidget(files);
  column->addLayout(form::ButtonRow({}, {ok, cancel}));
  resize(440, sizeHint().height());
}

// Returns an empty string when the file names are acceptable, otherwise the message to show. The
// names are trimmed and converted with ToAnsi just as accept does when it builds the paths, so the
// check sees the same text. The same-name test ignores case, so "server.crt" and "SERVER.CRT"
// count as one file.
std::string TCreateCertificateForm::Refused() const {
  const std::string certificate = ToAnsi(certificate_file_->text().trimmed());
  const std::string key = ToAnsi(key_file_->text().trimmed());
  if (!PlainFileName(certificate) || !PlainFileName(key))
    return "Enter the file names without a folder: both files go into the configuration folder.";
  if (!EndsWithKey(key)) return "The private key's file name ends with \".key\".";
  if (EqualsNoCase(certificate, key)) return "The certificate and the key need two files.";
  return {};
}

bool TCreateCertificateForm::MayReplace(const std::string& path) {
  // Any outcome other than Read, a missing file included, lets the write go ahead without asking.
  // An existing file needs an explicit Yes, and the default answer is No.
  if (environment_.operations->ReadServerFile(path).outcome != FileReadOutcome::Read) return true;
  return environment_.prompt->Message(PromptKind::Question,
                                      FormatMessage("The file %s exists. Replace it?", {path}),
                                      PromptButtons::YesNoDefaultNo) == PromptAnswer::Yes;
}

void TCreateCertificateForm::accept() {
  Prompt& prompt = *environment_.prompt;
  const TMessageTexts& texts = environment_.strings->texts();
  CertificateRequest request;
  request.common_name = host_->text().trimmed().toStdString();
  request.organization = organization_->text().trimmed().toStdString();
  request.unit = unit_->text().trimmed().toStdString();
  request.locality = city_->text().trimmed().toStdString();
  request.state = state_->text().trimmed().toStdString();
  // The country code is sent upper-cased; the edit holds at most two characters.
  request.country = country_->text().trimmed().toUpper().toStdString();
  bool number = false;
  request.days = days_->text().toInt(&number);
  // A non-numeric or empty days field becomes 0, which CheckCertificateRequest then judges.
  if (!number) request.days = 0;
  request.key_bits = key_bits_->currentText().toInt();
  // The request's own check runs first, and the file-name check runs only when it passed, so at
  // most one message is shown.
  std::string refused = CheckCertificateRequest(request);
  if (refused.empty()) refused = Refused();
  if (!refused.empty()) {
    prompt.Message(PromptKind::Error, refused);
    return;
  }
  const std::string folder = environment_.layout->Paths.ConfigDir;
  // The folder and the name are joined as they stand, with no separator added here.
  const std::string certificate_path = folder + ToAnsi(certificate_file_->text().trimmed());
  const std::string key_path = folder + ToAnsi(key_file_->text().trimmed());
  // Both questions come before anything is created, and a No to either returns with the dialog
  // still open and nothing written. A No for the certificate file skips the key question.
  if (!MayReplace(certificate_path) || !MayReplace(key_path)) return;

  CertificatePem made;
  const Status created = CreateSelfSignedCertificate(request, made);
  if (!created.ok()) {
    prompt.Message(PromptKind::Error, texts.CCertFail + "\r\n" + created.message());
    return;
  }
  // The key first: a certificate without its key is of no use to anyone.
  Operations& operations = *environment_.operations;
  // || stops at the first failed write, so a failed key write leaves the certificate unwritten.
  if (!operations.WriteServerFile(key_path, made.private_key) ||
      !operations.WriteServerFile(certificate_path, made.certificate)) {
    prompt.Message(PromptKind::Error, texts.CCertFail);
    return;
  }
  // This is set only after both writes succeeded.
  certificate_path_ = certificate_path;
  prompt.Message(PromptKind::Information, texts.CCertOK);
  QDialog::accept();
}

CORVANTA_LANGUAGE_DIALOG(TCreateCertificateForm, new TCreateCertificateForm(environment, parent));

}  // namespace corvanta
