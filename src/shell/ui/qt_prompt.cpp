/*
 * Implements Prompt with Qt dialogs, each parented through BoxParent so it opens over the active
 * modal dialog. Message maps the prompt kind to an icon and the button set to standard, Escape and
 * default buttons, then maps the button pressed back to a PromptAnswer, falling back by button set
 * for any other result. The file dialogs convert the filter, and convert paths between the
 * console's form and the native form in both directions; InputText converts encoding both ways.
 */
#include "shell/ui/qt_prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

#include "platform/win_path.h"
#include "shell/ui/qt_text.h"

namespace corvanta {

namespace {

// "Text files (*.txt)|*.txt|All files (*.*)|*.*" -> "Text files (*.txt);;All files (*.*)".
QString QtFilter(std::string_view filter) {
  const QStringList parts = FromAnsi(filter).split(QLatin1Char('|'));
  QStringList out;
  // The parts are read in description and pattern pairs; a lone last part is ignored. Example:
  // "Text files (*.txt)|*.txt;*.log" gives "Text files (*.txt *.log)": the description is cut at
  // its first '(' and ';' in the patterns becomes a space.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    out << QStringLiteral("%1 (%2)").arg(
        parts[i].section(QLatin1Char('('), 0, 0).trimmed(),
        QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
  return out.join(QStringLiteral(";;"));
}

}  // namespace

QWidget* QtPrompt::BoxParent() const {
  // An open modal dialog takes precedence over the given window.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return parent_;
}

PromptAnswer QtPrompt::Message(PromptKind kind, std::string_view text, PromptButtons buttons) {
  QMessageBox::Icon icon = QMessageBox::Information;
  switch (kind) {
    case PromptKind::Error:
      icon = QMessageBox::Critical;
      break;
    case PromptKind::Warning:
      icon = QMessageBox::Warning;
      break;
    case PromptKind::Question:
      icon = QMessageBox::Question;
      break;
    case PromptKind::Information:
      break;
  }
  QMessageBox::StandardButtons standard = QMessageBox::Ok;
  // For Ok alone, Escape answers Ok.
  QMessageBox::StandardButton escape = QMessageBox::Ok;
  // Only YesNoDefaultNo names a default button; otherwise Qt picks one.
  QMessageBox::StandardButton default_button = QMessageBox::NoButton;
  if (buttons == PromptButtons::YesNo || buttons == PromptButtons::YesNoDefaultNo) {
    standard = QMessageBox::Yes | QMessageBox::No;
    escape = QMessageBox::No;
    if (buttons == PromptButtons::YesNoDefaultNo) default_button = QMessageBox::No;
  } else if (buttons == PromptButtons::YesNoCancel) {
    standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    escape = QMessageBox::Cancel;
  }
  QString message = FromAnsi(text);
  // Windows line breaks become single newlines so the box shows no stray characters.
  message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QWidget* parent = BoxParent();
  QMessageBox box(icon, FromAnsi(PromptCaption(kind)), message, standard, parent);
  box.setEscapeButton(escape);
  if (default_button != QMessageBox::NoButton) box.setDefaultButton(default_button);
  // Window-modal over its parent, or application-modal when there is no window to attach to.
  box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return PromptAnswer::Yes;
    case QMessageBox::No:
      return PromptAnswer::No;
    case QMessageBox::Cancel:
      return PromptAnswer::Cancel;
    case QMessageBox::Ok:
      return PromptAnswer::Ok;
    default:
      break;
  }
  // Any other result falls back to the most cautious answer of the set: Cancel, No, or Ok.
  switch (buttons) {
    case PromptButtons::YesNoCancel:
      return PromptAnswer::Cancel;
    case PromptButtons::YesNo:
    case PromptButtons::YesNoDefaultNo:
      return PromptAnswer::No;
    case PromptButtons::Ok:
      break;
  }
  return PromptAnswer::Ok;
}

std::optional<std::string> QtPrompt::OpenFileName(std::string_view title, std::string_view filter,
                                                  std::string_view initial) {
  const QString name = QFileDialog::getOpenFileName(
      BoxParent(), FromAnsi(title), QString::fromStdString(NativePath(initial)), QtFilter(filter));
  // An empty name means the dialog was cancelled; a chosen path is converted back to the console's
  // form.
  if (name.isEmpty()) return std::nullopt;
  return FromNativePath(name.toStdString());
}

std::optional<std::string> QtPrompt::SaveFileName(std::string_view title, std::string_view filter,
                                                  std::string_view initial) {
  const QString name = QFileDialog::getSaveFileName(
      BoxParent(), FromAnsi(title), QString::fromStdString(NativePath(initial)), QtFilter(filter));
  if (name.isEmpty()) return std::nullopt;
  return FromNativePath(name.toStdString());
}

std::optional<std::string> QtPrompt::InputText(std::string_view caption, std::string_view label,
                                               std::string_view initial) {
  bool ok = false;
  const QString text = QInputDialog::getText(BoxParent(), FromAnsi(caption), FromAnsi(label),
                                             QLineEdit::Normal, FromAnsi(initial), &ok);
  // Cancel clears `ok`; accepting an empty field still returns "".
  if (!ok) return std::nullopt;
  return ToAnsi(text);
}

}  // namespace corvanta
