// The editor's text area driven by keys: typing, line breaks, deleting,
// moving and selecting, undo and redo of whole typed runs, the clipboard
// keeping every byte, the read-only mode, and painting what is in view.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

#include "accounts/ui/text_buffer_edit.h"

namespace corvanta::testing {
namespace {

using Range = std::pair<std::size_t, std::size_t>;

class TextBufferEditTest : public ::testing::Test {
 protected:
  TextBufferEditTest() {
    edit.resize(400, 200);
    edit.show();
    edit.setFocus();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&edit, key, modifiers);
  }
  void Keys(const char* text) { QTest::keyClicks(&edit, QString::fromLatin1(text)); }
  Range Selection() const { return {edit.SelectionStart(), edit.SelectionEnd()}; }

  TextBufferEdit edit;
};

TEST_F(TextBufferEditTest, TypingAndDeleting) {
  QSignalSpy changed(&edit, &TextBufferEdit::textChanged);
  Keys("abc");
  Key(Qt::Key_Return);
  Keys("de");
  EXPECT_EQ(edit.Text(), "abc\nde");
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Home);
  Key(Qt::Key_Delete);
  EXPECT_EQ(edit.Text(), "abc\n");
  // Backspace at a line's start joins it to the line before.
  Key(Qt::Key_Backspace);
  EXPECT_EQ(edit.Text(), "abc");
  EXPECT_EQ(edit.Caret(), 3u);
  EXPECT_EQ(changed.count(), 9);
  // A selection is replaced by what is typed.
  Key(Qt::Key_Left, Qt::ShiftModifier);
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), Range(1, 3));
  Keys("X");
  EXPECT_EQ(edit.Text(), "aX");
}

TEST_F(TextBufferEditTest, MovingKeepsTheColumn) {
  edit.SetText("abcdef\nx\n\tyz\nabcdef");
  edit.SetSelection(3, 3);
  Key(Qt::Key_Down);  // the short line's end
  EXPECT_EQ(edit.Caret(), 8u);
  Key(Qt::Key_Down);  // before the tab, which reaches column 8
  EXPECT_EQ(edit.Caret(), 9u);
  Key(Qt::Key_Down);  // back in column 3
  EXPECT_EQ(edit.Caret(), 16u);
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), Range(9, 16));
  Key(Qt::Key_Right);  // collapses to the selection's end
  EXPECT_EQ(Selection(), Range(16, 16));
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(edit.Caret(), edit.Buffer().Size());
  Key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(edit.Caret(), 13u);
  Key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Selection(), Range(0, 13));
}

TEST_F(TextBufferEditTest, UndoAndRedoWholeTypedRuns) {
  edit.SetText("one");
  edit.SetSelection(3, 3);
  Keys(" two");
  Key(Qt::Key_Left);
  Keys("!");
  EXPECT_EQ(edit.Text(), "one tw!o");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit.Text(), "one two");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit.Text(), "one");
  EXPECT_EQ(edit.Caret(), 3u);
  Key(Qt::Key_Z, Qt::ControlModifier);  // nothing more: the loaded text stays
  EXPECT_EQ(edit.Text(), "one");
  edit.redo();
  edit.redo();
  EXPECT_EQ(edit.Text(), "one tw!o");
  // A new edit drops what could be redone.
  edit.undo();
  edit.selectAll();
  Key(Qt::Key_Delete);
  edit.redo();
  EXPECT_EQ(edit.Text(), "");
  edit.undo();
  EXPECT_EQ(edit.Text(), "one two");
}

TEST_F(TextBufferEditTest, TheClipboardKeepsEveryByte) {
  std::string bytes;
  for (int b = 1; b < 256; ++b)
    if (b != '\n' && b != '\r') bytes += static_cast<char>(b);
  edit.SetText(bytes + "\nsecond");
  edit.selectAll();
  edit.copy();
  edit.SetSelection(0, 0);
  edit.paste();
  EXPECT_EQ(edit.Text(), bytes + "\nsecond" + bytes + "\nsecond");
  // CR LF from elsewhere becomes one line break.
  QApplication::clipboard()->setText(QStringLiteral("a\r\nb"));
  edit.SetText({});
  edit.paste();
  EXPECT_EQ(edit.Text(), "a\nb");
  edit.SetSelection(0, 2);
  edit.cut();
  EXPECT_EQ(edit.Text(), "b");
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\n"));
}

TEST_F(TextBufferEditTest, ReadOnlyRefusesEdits) {
  edit.SetText("fixed");
  edit.setReadOnly(true);
  Keys("x");
  Key(Qt::Key_Delete);
  edit.setPlainText(QStringLiteral("fixed"));  // replacing the text is still allowed
  edit.paste();
  edit.selectAll();
  edit.cut();
  EXPECT_EQ(edit.Text(), "fixed");
  EXPECT_EQ(Selection(), Range(0, 5));
}

TEST_F(TextBufferEditTest, PaintsWhatIsInView) {
  // Many lines, control bytes, tabs, a long line and a selection across
  // lines: painting shows a screen of them and leaves the text alone.
  std::string text = "\x01\x7f\x81\t\xa0\xad end\n" + std::string(5000, 'w') + "\n";
  for (int i = 0; i < 100000; ++i) text += "line " + std::to_string(i) + "\n";
  edit.SetText(text);
  edit.SetSelection(3, 6000);
  const QImage first = edit.grab().toImage();
  edit.SetSelection(text.size(), text.size());  // scrolls to the end
  const QImage last = edit.grab().toImage();
  EXPECT_FALSE(first.isNull());
  EXPECT_NE(first, last);
  EXPECT_EQ(edit.Text(), text);
}

}  // namespace
}  // namespace corvanta::testing
