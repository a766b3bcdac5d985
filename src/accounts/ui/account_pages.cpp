/*
 * Builds the named controls of the account pages: each helper makes a widget, gives it the object
 * name passed in, adds it to a page's form layout and returns it where the caller needs it. The
 * row helpers take the layout's parent widget as the new control's parent, so the layout must
 * already sit on a page, as AddPage arranges. Enable later finds these controls under a root
 * widget by the same names.
 */
#include "accounts/ui/account_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "shell/ui/form_builder.h"

namespace corvanta::pages {

QFormLayout* AddPage(QTabWidget* control, std::string_view name, const QString& caption) {
  auto* page = form::Named(new QWidget(control), name);
  control->addTab(page, caption);
  // Constructing the form layout with the page installs it as that page's layout, which is what
  // makes layout->parentWidget() return the page in the row helpers below.
  return new QFormLayout(page);
}

QComboBox* Combo(QWidget* parent, std::string_view name, const QStringList& items) {
  auto* combo = form::Named(new QComboBox(parent), name);
  combo->addItems(items);
  return combo;
}

QLineEdit* EditRow(QFormLayout* layout, std::string_view name, const QString& caption,
                   bool password) {
  QWidget* page = layout->parentWidget();
  QLineEdit* edit = password ? form::PasswordEdit(page, name) : form::Edit(page, name);
  layout->addRow(form::Label(page, caption, edit), edit);
  return edit;
}

QComboBox* ComboRow(QFormLayout* layout, std::string_view name, const QString& caption,
                    const QStringList& items) {
  QWidget* page = layout->parentWidget();
  QComboBox* combo = Combo(page, name, items);
  layout->addRow(form::Label(page, caption, combo), combo);
  return combo;
}

void CheckRow(QFormLayout* layout, std::string_view name, const QString& caption) {
  layout->addRow(form::CheckBox(layout->parentWidget(), name, caption));
}

void ButtonsRow(QFormLayout* layout,
                std::initializer_list<std::pair<std::string_view, QString>> buttons) {
  auto* row = new QHBoxLayout;
  for (const auto& [name, caption] : buttons)
    row->addWidget(form::Button(layout->parentWidget(), name, caption, false));
  row->addStretch();
  layout->addRow(row);
}

// A name with no matching child under root is skipped without error, so a rule may list a control
// that a page set never builds.
void Enable(QWidget* root, std::initializer_list<const char*> names, bool on) {
  for (const char* name : names)
    if (auto* widget = root->findChild<QWidget*>(QString::fromLatin1(name))) widget->setEnabled(on);
}

}  // namespace corvanta::pages
