// The text editor in remote mode against an admind: a private copy (0600)
// stands for the server's file, every save uploads it, the copy goes when
// the window closes (also with the console), and a failed download opens
// nothing.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QWidget>

#include "accounts_ui/editor_fixture.h"
#include "platform/win_path.h"
#include "shell/ui/qt_text.h"

namespace corvanta::testing {
namespace {

using RemoteEditorTest = EditorFixture;

int Mode(const std::string& path) {
  struct stat info {};
  if (stat(NativePath(path).c_str(), &info) != 0) return -1;
  return static_cast<int>(info.st_mode & 0777);
}

TEST_F(RemoteEditorTest, EditsTheServersFileThroughAPrivateCopy) {
  LogOnRemote();
  const std::string bytes = "\x80\x81\x9d\xff line\nsecond\n";
  ServerWrite("relay.dat", bytes);
  TEditForm* editor = Open(ConsoleConfig() + "relay.dat", "relay.dat");
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->Remote());
  EXPECT_EQ(ToAnsi(editor->windowTitle()), "Quorm\\config\\relay.dat");
  const std::string copy = editor->WorkingPath();
  EXPECT_NE(copy, ConsoleConfig() + "relay.dat");
  EXPECT_EQ(Mode(copy), 0600);

  const std::size_t end = Text(editor)->Buffer().Size();
  Text(editor)->SetSelection(end, end);
  Text(editor)->insertPlainText(QStringLiteral("\nthird"));
  EXPECT_EQ(ToAnsi(editor->windowTitle()), "Quorm\\config\\relay.dat *");
  Find<QAction>(editor, "SaveItem")->trigger();
  EXPECT_TRUE(prompt.shown().empty());
  EXPECT_EQ(Bytes(ServerConfig() + "relay.dat"), "\x80\x81\x9d\xff line\r\nsecond\r\nthird\r\n");
  EXPECT_EQ(Mode(copy), 0600);
  EXPECT_FALSE(FileExists(ConsoleConfig() + "relay.dat"));  // nothing local stands in
  EXPECT_TRUE(CloseAndDelete(editor));
  EXPECT_FALSE(FileExists(copy));
}

TEST_F(RemoteEditorTest, AnAbsentFileOpensEmptyAndTheCopyGoesWithTheConsole) {
  LogOnRemote();
  auto window = std::make_unique<QWidget>();
  TEditForm* editor =
      OpenFileEditor(env, memory, window.get(), "newlist.dat", "bypass.dat", false, false, false);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(Text(editor)->toPlainText().isEmpty());
  const std::string copy = editor->WorkingPath();
  EXPECT_TRUE(FileExists(copy));
  window.reset();  // the console closes with the editor open
  EXPECT_FALSE(FileExists(copy));
  EXPECT_EQ(Bytes(ServerConfig() + "newlist.dat"), "(absent)");
}

TEST_F(RemoteEditorTest, FailedTransfersAreErrors) {
  LogOnRemote();
  ServerWrite("rbl.dat", "a\r\n");
  TEditForm* editor = Open("rbl.dat");
  ASSERT_NE(editor, nullptr);
  Text(editor)->setPlainText(QStringLiteral("b"));
  server->Server().Stop();
  // The upload fails: reported, still modified.
  EXPECT_FALSE(editor->Save());
  EXPECT_TRUE(editor->Modified());
  EXPECT_FALSE(prompt.shown().empty());
  prompt.QueueAnswer(PromptAnswer::No);
  EXPECT_TRUE(CloseAndDelete(editor));
  // A download that fails opens no editor.
  prompt.ClearShown();
  EXPECT_EQ(Open("rbl.dat"), nullptr);
}

}  // namespace
}  // namespace corvanta::testing
