#pragma once
// TCreateCertificateForm ("Create SSL Certificate"): makes a self-signed
// certificate and its private key (shell/lists/ssl_certificate.h) and writes
// both into the server's configuration folder, in the operations' mode: the
// key to a ".key" file kept private, the certificate beside it. Existing
// files are replaced only after the user agreed. OK closes the dialog only
// when both files were written; anything refused or failed is shown and
// the dialog stays open with the values as typed.

#include <QDialog>
#include <string>

class QComboBox;
class QLineEdit;

namespace corvanta {

struct ConsoleEnvironment;

class TCreateCertificateForm : public QDialog {
  Q_OBJECT
 public:
  TCreateCertificateForm(const ConsoleEnvironment& environment, QWidget* parent);

  void accept() override;
  // The certificate file written by the last OK (a path in ConfigDir).
  const std::string& CertificatePath() const { return certificate_path_; }

 private:
  std::string Refused() const;
  bool MayReplace(const std::string& path);

  const ConsoleEnvironment& environment_;
  QLineEdit* host_;
  QLineEdit* organization_;
  QLineEdit* unit_;
  QLineEdit* city_;
  QLineEdit* state_;
  QLineEdit* country_;
  QLineEdit* days_;
  QComboBox* key_bits_;
  QLineEdit* certificate_file_;
  QLineEdit* key_file_;
  std::string certificate_path_;
};

}  // namespace corvanta
