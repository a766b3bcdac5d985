#pragma once
// The console's Prompt: Qt message boxes, file dialogs and input boxes,
// modal to the window the user is looking at: the active modal dialog when
// there is one (a login dialog that stays on top, an editor), else the
// window they are given. So a message never opens underneath the dialog
// that caused it.

#include <QPointer>
#include <QWidget>

#include "shell/prompt.h"

namespace corvanta {

class QtPrompt final : public Prompt {
 public:
  explicit QtPrompt(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  // The parent of the next box: the active modal widget, else the given
  // window (nullptr: none).
  QWidget* BoxParent() const;

  PromptAnswer Message(PromptKind kind, std::string_view text, PromptButtons buttons) override;
  std::optional<std::string> OpenFileName(std::string_view title, std::string_view filter,
                                          std::string_view initial) override;
  std::optional<std::string> SaveFileName(std::string_view title, std::string_view filter,
                                          std::string_view initial) override;
  std::optional<std::string> InputText(std::string_view caption, std::string_view label,
                                       std::string_view initial) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace corvanta
