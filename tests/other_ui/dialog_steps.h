#pragma once
// Driving modal dialogs offscreen: a step runs on the next modal dialog of
// a type once it is shown, and the dialog is never left open.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace corvanta::testing {

template <typename T = QWidget>
T* Child(QObject* owner, const char* name) {
  T* found = owner->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

template <typename Dialog>
void OnNextDialog(std::function<void(Dialog*)> step) {
  QTimer::singleShot(0, [step] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr) << Dialog::staticMetaObject.className();
    step(dialog);
    if (dialog->isVisible()) dialog->reject();
  });
}

inline void Type(QObject* owner, const char* name, const QString& text) {
  Child<QLineEdit>(owner, name)->setText(text);
}

inline void Click(QObject* owner, const char* name) {
  Child<QPushButton>(owner, name)->click();
}

}  // namespace corvanta::testing
