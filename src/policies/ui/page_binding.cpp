/*
 * Each helper looks up controls below `root` by object name and does one of four things: pushes
 * values into them, pulls values out, sets their enabled state, or connects their change signals
 * to one callback.
 */
#include "policies/ui/page_binding.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QWidget>
#include <functional>

#include "shell/ui/qt_text.h"

namespace corvanta {
namespace {

QWidget* Named(QWidget* root, const std::string& name) {
  // findChild searches all descendants and returns the first match or null; a null result makes
  // every qobject_cast below fail, so the name is skipped.
  return root->findChild<QWidget*>(QString::fromLatin1(name));
}

}  // namespace

void ShowPageValues(QWidget* root, const PageValues& values) {
  for (const auto& [name, checked] : values.checks)
    if (auto* button = qobject_cast<QAbstractButton*>(Named(root, name))) {
      // Radios of a group: only the checked one is set, so the group never
      // shows two.
      if (qobject_cast<QRadioButton*>(button) && !checked) continue;
      button->setChecked(checked);
    }
  for (const auto& [name, text] : values.texts) {
    QWidget* widget = Named(root, name);
    // A widget that is neither kind, or is missing, is left alone; text is converted with FromAnsi
    // on the way in and ToAnsi on the way out.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setText(FromAnsi(text));
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) plain->setPlainText(FromAnsi(text));
  }
}

PageValues ReadPageValues(QWidget* root, const PageValues& names) {
  // Starts from a copy of `names`, so a name with no matching control keeps the value it had in
  // `names`.
  PageValues values = names;
  for (auto& [name, checked] : values.checks)
    if (auto* button = qobject_cast<QAbstractButton*>(Named(root, name)))
      checked = button->isChecked();
  for (auto& [name, text] : values.texts) {
    QWidget* widget = Named(root, name);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) text = ToAnsi(edit->text());
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) text = ToAnsi(plain->toPlainText());
  }
  return values;
}

void ApplyEnabling(QWidget* root, const Enabling& enabling) {
  for (const auto& [name, enabled] : enabling)
    if (QWidget* widget = Named(root, name)) widget->setEnabled(enabled);
}

void WatchChanges(QWidget* root, const std::function<void()>& changed) {
  // Connections use `root` as context, so they end when `root` is destroyed. QLineEdit::textEdited
  // fires only on user edits, while toggled and QPlainTextEdit::textChanged also fire when
  // ShowPageValues sets those controls.
  for (auto* box : root->findChildren<QCheckBox*>())
    QObject::connect(box, &QCheckBox::toggled, root, [changed] { changed(); });
  for (auto* radio : root->findChildren<QRadioButton*>())
    QObject::connect(radio, &QRadioButton::toggled, root, [changed] { changed(); });
  for (auto* edit : root->findChildren<QLineEdit*>())
    QObject::connect(edit, &QLineEdit::textEdited, root, [changed] { changed(); });
  for (auto* plain : root->findChildren<QPlainTextEdit*>())
    QObject::connect(plain, &QPlainTextEdit::textChanged, root, [changed] { changed(); });
}

}  // namespace corvanta
