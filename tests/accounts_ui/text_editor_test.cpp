// The text editor locally: loading, the example pane, saving in CR LF with
// every byte kept, the closing question, failed writes, Find, and files
// deleted on close.

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "accounts/ui/text_search.h"
#include "accounts_ui/editor_fixture.h"
#include "shell/ui/qt_text.h"

namespace corvanta::testing {
namespace {

using TextEditorTest = EditorFixture;

TEST_F(TextEditorTest, LoadsEditsAndSavesKeepingEveryByte) {
  std::string line;
  for (int b = 0; b < 256; ++b)
    if (b != '\n') line += static_cast<char>(b);     // a bare CR is text
  home.Write("config/relay.dat", line + "\nold\n");  // LF-only lines
  TEditForm* editor = Open("relay.dat", "relay.dat");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->DisplayPath(), ConsoleConfig() + "relay.dat");
  EXPECT_EQ(ToAnsi(editor->windowTitle()), ConsoleConfig() + "relay.dat");
  EXPECT_FALSE(editor->Modified());
  // A file with content hides the example, which "Example" shows.
  EXPECT_TRUE(editor->HasExample());
  auto* example = Find<TextBufferEdit>(editor, "ExampleEdit");
  EXPECT_FALSE(example->isVisible());
  Find<QToolButton>(editor, "SpeedButton")->click();
  EXPECT_TRUE(example->isVisible());
  EXPECT_TRUE(example->isReadOnly());
  EXPECT_TRUE(example->toPlainText().contains(QStringLiteral("Trusted relay")));

  // The last line selected from its end back to its start, then replaced.
  const TextBuffer& buffer = Text(editor)->Buffer();
  Text(editor)->SetSelection(buffer.Size(), buffer.LineStart(buffer.LineCount() - 1));
  Text(editor)->insertPlainText(QStringLiteral("new"));
  EXPECT_TRUE(editor->Modified());
  EXPECT_TRUE(editor->windowTitle().endsWith(QStringLiteral(" *")));
  Find<QAction>(editor, "SaveItem")->trigger();
  EXPECT_FALSE(editor->Modified());
  EXPECT_TRUE(editor->Saved());
  EXPECT_FALSE(editor->windowTitle().endsWith(QStringLiteral("*")));
  EXPECT_EQ(Bytes(ConsoleConfig() + "relay.dat"), line + "\r\nnew\r\n");
  EXPECT_TRUE(CloseAndDelete(editor));
  EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(TextEditorTest, ExamplePaneAndBar) {
  // A missing file opens empty with the example shown; saving creates it
  // with its folders.
  TEditForm* empty = Open("sub\\dir\\new.dat", "domain.dat");
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(Text(empty)->toPlainText().isEmpty());
  EXPECT_TRUE(Find<QToolButton>(empty, "SpeedButton")->isChecked());
  EXPECT_TRUE(Find<TextBufferEdit>(empty, "ExampleEdit")->isVisible());
  Text(empty)->setPlainText(QStringLiteral("x"));
  ASSERT_TRUE(empty->Save());
  EXPECT_EQ(Bytes(ConsoleConfig() + "sub\\dir\\new.dat"), "x\r\n");
  EXPECT_TRUE(CloseAndDelete(empty));
  // No such example: no bar.
  TEditForm* bare = Open("other.dat", "nosuch.dat");
  ASSERT_NE(bare, nullptr);
  EXPECT_FALSE(bare->HasExample());
  EXPECT_FALSE(Find(bare, "HeaderControl")->isVisible());
  EXPECT_TRUE(CloseAndDelete(bare));
  // An empty path opens nothing.
  EXPECT_EQ(Open(""), nullptr);
}

// The editor is a window of its own, which the system would place anywhere:
// it opens over the middle of the window it was opened from.
TEST_F(TextEditorTest, OpensCentredOverItsParent) {
  QWidget parent;
  parent.setGeometry(100, 100, 1000, 800);
  parent.show();
  TEditForm* editor = OpenFileEditor(env, memory, &parent, "centred.dat", {}, false, false, false);
  ASSERT_NE(editor, nullptr);
  const QPoint offset = editor->frameGeometry().center() - parent.frameGeometry().center();
  EXPECT_LE(offset.manhattanLength(), 40) << offset.x() << "," << offset.y();
  EXPECT_TRUE(CloseAndDelete(editor));
}

TEST_F(TextEditorTest, ClosingAsksAboutChanges) {
  home.Write("config/rbl.dat", "one\r\n");
  TEditForm* editor = Open("rbl.dat");
  ASSERT_NE(editor, nullptr);
  Text(editor)->setPlainText(QStringLiteral("two"));
  prompt.QueueAnswer(PromptAnswer::Cancel);
  EXPECT_FALSE(CloseAndDelete(editor));
  EXPECT_EQ(Text(editor)->toPlainText(), QStringLiteral("two"));
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].text, "Save changes to the file?");
  EXPECT_EQ(prompt.shown()[0].buttons, PromptButtons::YesNoCancel);
  // Saved once, then changed and closed with No: the file keeps the save,
  // and the saved flag stays for a modal caller.
  ASSERT_TRUE(editor->Save());
  Text(editor)->setPlainText(QStringLiteral("three"));
  QPointer<TEditForm> guard(editor);
  prompt.QueueAnswer(PromptAnswer::No);
  editor->close();
  EXPECT_TRUE(editor->Saved());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
  EXPECT_EQ(Bytes(ConsoleConfig() + "rbl.dat"), "two\r\n");
  // Yes saves.
  TEditForm* again = Open("rbl.dat");
  Text(again)->setPlainText(QStringLiteral("four"));
  prompt.QueueAnswer(PromptAnswer::Yes);
  EXPECT_TRUE(CloseAndDelete(again));
  EXPECT_EQ(Bytes(ConsoleConfig() + "rbl.dat"), "four\r\n");
}

TEST_F(TextEditorTest, AFailedWriteIsReportedAndKeepsTheChanges) {
  home.Write("config/blocker", "a file where a folder should be");
  TEditForm* editor = Open("blocker\\list.dat");
  ASSERT_NE(editor, nullptr);
  Text(editor)->setPlainText(QStringLiteral("text"));
  EXPECT_FALSE(editor->Save());
  EXPECT_TRUE(editor->Modified());
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].kind, PromptKind::Error);
  // Closing with Yes and a failing save keeps the window open.
  prompt.QueueAnswer(PromptAnswer::Yes);
  EXPECT_FALSE(CloseAndDelete(editor));
  prompt.QueueAnswer(PromptAnswer::No);
  EXPECT_TRUE(CloseAndDelete(editor));
}

TEST_F(TextEditorTest, FindUpAndDown) {
  home.Write("config/words.dat", "word word word");
  TEditForm* editor = Open("words.dat");
  ASSERT_NE(editor, nullptr);
  TextBufferEdit* text = Text(editor);
  auto caret = [text](std::size_t position) { text->SetSelection(position, position); };
  auto selection = [text] {
    return std::pair(static_cast<int>(text->SelectionStart()),
                     static_cast<int>(text->SelectionEnd()));
  };
  caret(9);  // after the second word
  ASSERT_TRUE(FindInTextView(text, {QStringLiteral("word"), false, false, false}));
  EXPECT_EQ(selection(), std::pair(5, 9));
  caret(9);
  ASSERT_TRUE(FindInTextView(text, {QStringLiteral("word"), false, false, true}));
  EXPECT_EQ(selection(), std::pair(10, 14));
  EXPECT_FALSE(FindInTextView(text, {QStringLiteral("word"), false, false, true}));
  EXPECT_EQ(selection(), std::pair(10, 14));
  // Upward from inside a match skips it; case and whole words count.
  caret(7);
  ASSERT_TRUE(FindInTextView(text, {QStringLiteral("word"), false, false, false}));
  EXPECT_EQ(selection(), std::pair(0, 4));
  caret(0);
  EXPECT_FALSE(FindInTextView(text, {QStringLiteral("WORD"), false, true, true}));
  EXPECT_FALSE(FindInTextView(text, {QStringLiteral("wor"), true, false, true}));

  // The dialog: not found shows the message and closes.
  Find<QAction>(editor, "FindItem")->trigger();
  auto* dialog = editor->findChild<TFindDialog*>();
  ASSERT_NE(dialog, nullptr);
  Find<QLineEdit>(dialog, "FindTextEdit")->setText(QStringLiteral("absent"));
  Find<QPushButton>(dialog, "FindNextButton")->click();
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].text, "Cannot find \"absent\"");
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(CloseAndDelete(editor));
}

TEST_F(TextEditorTest, GeneratedFilesAreDeletedOnClose) {
  home.Write("config/report.txt", "generated\r\n");
  TEditForm* editor = Open(ConsoleConfig() + "report.txt", {}, true);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->Save());
  EXPECT_TRUE(CloseAndDelete(editor));
  EXPECT_FALSE(FileExists(ConsoleConfig() + "report.txt"));
  // Saved under another name, that file is kept.
  home.Write("config/report.txt", "generated\r\n");
  editor = Open(ConsoleConfig() + "report.txt", {}, true);
  prompt.QueueFileName(ConsoleConfig() + "kept.txt");
  editor->SaveAs();
  EXPECT_EQ(editor->DisplayPath(), ConsoleConfig() + "kept.txt");
  EXPECT_TRUE(CloseAndDelete(editor));
  EXPECT_EQ(Bytes(ConsoleConfig() + "kept.txt"), "generated\r\n");
}

}  // namespace
}  // namespace corvanta::testing
