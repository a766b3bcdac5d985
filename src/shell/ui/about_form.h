#pragma once
// TAboutForm: Help -> "About": the product, the console's version, the
// build, the Qt library it runs on and the licence.

#include <QDialog>

namespace corvanta {

class TAboutForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutForm(QWidget* parent);
};

}  // namespace corvanta
