// A queued message opens in the text editor, read-only, under its file
// name; its private copy goes with the window. And the accounts view's
// request to show an account's queue, made by name as a caller without the
// view's header would make it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "accounts/ui/text_buffer_edit.h"
#include "accounts/ui/text_editor.h"
#include "admind/admind_test_support.h"
#include "link/operations.h"
#include "platform/file_io.h"
#include "services/ui/message_queue_view.h"
#include "shell/prompt_operation_messages.h"
#include "shell_ui/console_fixture.h"

namespace corvanta::testing {
namespace {

class QueueMessageEditorTest : public ConsoleFixture {
 protected:
  QueueMessageEditorTest()
      : installation_(home.Folder()),
        link_(installation_.locks),
        messages_(prompt, strings),
        operations_(link_, installation_.store, installation_.channel, messages_) {
    env_ = Environment(settings);
    env_.operations = &operations_;
  }
  FolderInstallation installation_;
  LinkSession link_;
  PromptOperationMessages messages_;
  Operations operations_;
  ConsoleEnvironment env_;
  ConsoleOptions options_;
};

TEST_F(QueueMessageEditorTest, AMessageOpensReadOnlyInTheTextEditor) {
  const std::string message = "From: a@x\r\nSubject: one\r\n\r\n" + std::string(40000, 'x');
  home.Write("mail/forward/q1.tmp", message);
  QWidget window;
  TMessageQueueView view(env_, options_, &window);
  view.PanelEnter();
  auto* list = Find<QTreeWidget>(&view, "QueueList");
  ASSERT_EQ(list->topLevelItemCount(), 1);
  list->topLevelItem(0)->setSelected(true);
  view.ViewMessage();

  auto* editor = window.findChild<TEditForm*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->DisplayPath(), "q1.tmp");
  EXPECT_FALSE(editor->Modified());
  EXPECT_FALSE(editor->HasExample());
  auto* text = Find<TextBufferEdit>(editor, "TextMemo");
  EXPECT_TRUE(text->isReadOnly());
  // Only the start of the message (the editor shows line ends as "\n").
  std::string start = message.substr(0, 31744);
  for (std::size_t at; (at = start.find("\r\n")) != std::string::npos;) start.erase(at, 1);
  EXPECT_EQ(text->Text(), start);
  // The copy lies outside the server's folders (the incoming queue is its
  // temporary folder).
  const std::string copy = editor->WorkingPath();
  EXPECT_NE(copy.rfind(installation_.store.Layout().Paths.TempDir, 0), 0u) << copy;
  EXPECT_TRUE(FileExists(copy));
  editor->close();
  QApplication::processEvents();
  EXPECT_FALSE(FileExists(copy));
}

TEST_F(QueueMessageEditorTest, AnAccountsQueueIsShownAtTheNextEntry) {
  QWidget window;
  TMessageQueueView view(env_, options_, &window);
  view.PanelEnter();
  ASSERT_TRUE(QMetaObject::invokeMethod(&view, "ShowAccountQueue",
                                        Q_ARG(QString, QStringLiteral("john@example.com")),
                                        Q_ARG(int, 1)));
  EXPECT_EQ(Find<QLineEdit>(&view, "UsersQueueEmail")->text(), "john@example.com");
  EXPECT_TRUE(Find<QRadioButton>(&view, "MailboxQueueRadio")->isChecked());
  EXPECT_EQ(Find<QComboBox>(&view, "MailboxQueueType")->currentIndex(), 1);
}

}  // namespace
}  // namespace corvanta::testing
