#pragma once
// The content filter widgets' tests: the store's fixture (local, or through
// an admind after Remote()) with a console environment around it, and a
// helper that answers the next modal dialog.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "policies/filter_fixture.h"
#include "policies/ui/content_filter_form.h"
#include "policies/ui/content_filter_item_form.h"
#include "shell/console_environment.h"
#include "shell/strings/console_strings.h"
#include "support/scripted_prompt.h"

namespace corvanta::testing {

template <typename T = QWidget>
T* Find(QObject* owner, const char* name) {
  return owner->findChild<T*>(QString::fromLatin1(name));
}

// Runs `step` on the next modal dialog once it shows (the dialog's exec
// returns when the step accepts or rejects it).
inline void OnNextDialog(std::function<void(QWidget*)> step) {
  QTimer::singleShot(0, [step] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    step(dialog);
  });
}

inline void Click(QWidget* dialog, const char* button) {
  auto* b = Find<QPushButton>(dialog, button);
  ASSERT_NE(b, nullptr) << button;
  b->click();
}

// Checks item `row` of a check list as a user would.
inline void CheckRow(QListWidget* list, int row, bool on = true) {
  list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

class FilterUiFixture : public FilterFixture {
 protected:
  FilterUiFixture() {
    active.setChecked(true);
    env.prompt = &prompt;
    env.strings = &strings;
  }
  // The page on the current store's operations (call after Remote()).
  void MakePage() {
    env.operations = remote_ ? remote_.get() : &local_;
    page = std::make_unique<TContentFilterForm>(env, &window, &active);
    page->Enter();
  }

  QWidget window;
  QCheckBox active;
  ScriptedPrompt prompt;
  TConsoleStrings strings;
  ConsoleEnvironment env;
  std::unique_ptr<TContentFilterForm> page;
};

}  // namespace corvanta::testing
