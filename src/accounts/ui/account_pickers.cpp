/*
 * Holds the table of "..." buttons for each account variant. AddPickerButton finds a picker's edit
 * by name under a root widget and moves it into a new row widget with its button. A FollowEnabled
 * filter then keeps the button's enabled state matched to a named control, or to the edit itself.
 */
#include "accounts/ui/account_pickers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>

#include "shell/ui/form_builder.h"

namespace corvanta {
namespace {

// Keeps a button's enabled state equal to another control's.
class FollowEnabled final : public QObject {
 public:
  // The filter is parented to the follower, so it is deleted along with the button. The follower's
  // enabled state is synced once at construction.
  FollowEnabled(QWidget* followed, QWidget* follower)
      : QObject(follower), followed_(followed), follower_(follower) {
    followed->installEventFilter(this);
    follower->setEnabled(followed->isEnabled());
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == followed_ && event->type() == QEvent::EnabledChange)
      follower_->setEnabled(followed_->isEnabled());
    // Returning false lets every event continue to the followed widget.
    return false;
  }

 private:
  QWidget* followed_;
  QWidget* follower_;
};

}  // namespace

// The table is built once, on the first call. The date buttons carry calendar Tags 2 to 4, and the
// file buttons carry -1.
const std::vector<PickerButton>& PickerButtons() {
  using V = AccountVariant;
  // The calendar Tags 2 to 4 are the account editor's date boxes.
  static const std::vector<PickerButton> buttons = {
      {V::User, "ValidTillDate", "ValidTill", "ValidTill", 2},
      {V::User, "RespondFromBut", "RespondPeriodFrom", "RespondPeriodFrom", 3},
      {V::User, "RespondToBut", "RespondPeriodTo", "RespondPeriodTo", 4},
      {V::User, "RespondEditButton", "RespondWithEdit", "RespondWithEdit", -1},
      {V::User, "ValdityButtonFile", "ValidityFileEdit", "ValidityFileEdit", -1},
      // The list file is chosen only for members from a text file, as
      // MembersButton is enabled.
      {V::MailingList, "ListFileButton", "ListFileEdit", "MembersButton", -1},
      {V::MailingList, "ListFileSubBut", "SubListFileEdit", "SubListFileEdit", -1},
      {V::MailingList, "LeaveEditOpenButt", "LeaveEdit", "LeaveEdit", -1},
      {V::MailingList, "AllowSubEdit", "AllowEdit", "AllowEdit", -1},
      {V::ListServer, "ListServListFileButton", "ListServerListFile", "ListServerListFile", -1},
      {V::ListServer, "ListServHelpBut", "ListServHelpEdit", "ListServHelpEdit", -1},
      {V::Notification, "TextFileEditButton", "TextFileNEdit", "TextFileNEdit", -1},
      {V::Executable, "ApplicationButton", "ApplicationEdit", "ApplicationEdit", -1},
      {V::StaticRoute, "ExternalFilterButton", "ExternalFilterEdit", "ExternalFilterEdit", -1},
  };
  return buttons;
}

QPushButton* AddPickerButton(QWidget* root, const PickerButton& picker) {
  auto* edit = root->findChild<QWidget*>(QString::fromLatin1(picker.edit));
  QWidget* page = edit ? edit->parentWidget() : nullptr;
  // Returns nullptr when the edit is missing or its page has no layout.
  if (!page || !page->layout()) return nullptr;
  auto* row = new QWidget(page);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  // The replaced layout item is deleted, and the edit is then moved into the row with stretch 1 so
  // it takes the spare width.
  delete page->layout()->replaceWidget(edit, row);
  line->addWidget(edit, 1);
  auto* button = form::Button(row, picker.button, QStringLiteral("..."), false);
  line->addWidget(button);
  auto* followed = root->findChild<QWidget*>(QString::fromLatin1(picker.follows));
  // If the followed control is not found, the button follows its own edit.
  new FollowEnabled(followed ? followed : edit, button);
  return button;
}

}  // namespace corvanta
