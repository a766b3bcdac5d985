/*
 * Builds the About dialog: a bold, enlarged product heading, then a form with the console version,
 * the build, the Qt versions and the licence, then a Close button. Every value is a plain-text
 * label that can be selected with the mouse. CORVANTA_BUILD falls back to "unknown" when the build
 * does not define it.
 */
#include "shell/ui/about_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/version_check.h"

// The build: the source revision the build was configured from (set by
// src/CMakeLists.txt for this file only).
#ifndef CORVANTA_BUILD
#define CORVANTA_BUILD "unknown"
#endif

namespace corvanta {

namespace {

// Each byte maps to exactly one character under Latin-1. The size is passed explicitly because a
// string_view need not be null-terminated.
QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Plain text format makes a "<" or "&" in a value show literally instead of being read as markup.
// Selection lets the user copy the value.
QLabel* Value(QWidget* parent, std::string_view name, const QString& text) {
  auto* label = form::Named(new QLabel(text, parent), name);
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(tr("About %1").arg(Latin1(kProductName)));

  auto* product = Value(this, "ProductLabel", Latin1(kProductName) + tr(" Administration"));
  QFont bold = product->font();
  bold.setBold(true);
  // Makes the heading 1.2 times the label's default point size.
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  product->setFont(bold);

  auto* fields = new QFormLayout;
  fields->addRow(tr("Version:"), Value(this, "VersionLabel", Latin1(kConsoleVersion)));
  fields->addRow(tr("Build:"), Value(this, "BuildLabel", QStringLiteral(CORVANTA_BUILD)));
  fields->addRow(
      tr("Qt version:"),
      Value(
          this, "QtVersionLabel",
          tr("%1 (built with %2)").arg(QLatin1String(qVersion()), QStringLiteral(QT_VERSION_STR))));
  fields->addRow(tr("Licence:"), Value(this, "LicenceLabel", Latin1(kProductLicence)));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("CloseButton"));
  // Close emits rejected, so the Close button and Escape both end the dialog through reject.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(product);
  layout->addLayout(fields);
  layout->addWidget(buttons);
}

CORVANTA_LANGUAGE_DIALOG(TAboutForm, new TAboutForm(parent));

}  // namespace corvanta
