#pragma once
// EditorWatch: runs `saved` when an "Edit File..." window that saved its
// file closes, so the page that opened it reads the file again. The window
// is deleted once closed.

#include <QEvent>
#include <QObject>
#include <functional>

#include "accounts/ui/text_editor.h"

namespace corvanta {

class EditorWatch : public QObject {
 public:
  EditorWatch(TEditForm* editor, std::function<void()> saved)
      : QObject(editor), editor_(editor), saved_(std::move(saved)) {
    editor->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == editor_ && event->type() == QEvent::Hide && !editor_->isVisible()) {
      editor_->removeEventFilter(this);
      if (editor_->Saved()) saved_();
      editor_->deleteLater();
    }
    return false;
  }

 private:
  TEditForm* editor_;
  std::function<void()> saved_;
};

}  // namespace corvanta
