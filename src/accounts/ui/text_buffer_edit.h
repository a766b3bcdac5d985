#pragma once
// The text area of the text editor: a TextBuffer shown line by line.
//
// Only the lines in view are laid out and painted, and every edit costs
// work in proportion to its own size, so a list file of many megabytes
// opens, scrolls and takes keystrokes as fast as a short one. Characters
// are Windows-1252 bytes in fixed-width cells (a tab reaches the next
// multiple of eight); positions are byte offsets.
//
// It offers the caret and a selection moved by keys and mouse, typing,
// Delete and Backspace, the clipboard, undo and redo, and a read-only mode.

#include <QAbstractScrollArea>
#include <QString>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/text_buffer.h"

class QTimer;

namespace corvanta {

class TextBufferEdit : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TextBufferEdit(QWidget* parent = nullptr);

  // The whole text (Windows-1252, "\n" between lines): the caret goes to the
  // start, the undo history is cleared and textChanged is not signalled.
  void SetText(std::string text);
  std::string Text() const { return buffer_.Text(); }
  // The whole text in one piece, without a copy.
  std::string_view View() { return buffer_.View(); }
  const TextBuffer& Buffer() const { return buffer_; }

  // The text as Qt text; setPlainText replaces it as an edit (signalled,
  // undoable), insertPlainText replaces the selection.
  QString toPlainText() const;
  void setPlainText(const QString& text);
  void insertPlainText(const QString& text);

  bool isReadOnly() const { return read_only_; }
  void setReadOnly(bool read_only);

  std::size_t Caret() const { return caret_; }
  std::size_t SelectionStart() const { return std::min(anchor_, caret_); }
  std::size_t SelectionEnd() const { return std::max(anchor_, caret_); }
  // Selects [anchor, caret) (either way round; positions are clamped) and
  // scrolls the caret into view.
  void SetSelection(std::size_t anchor, std::size_t caret);

 public slots:
  void undo();
  void redo();
  void cut();
  void copy() const;
  void paste();
  void selectAll();

 signals:
  void textChanged();

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  enum class Move {
    Left,
    Right,
    WordLeft,
    WordRight,
    Up,
    Down,
    PageUp,
    PageDown,
    LineStart,
    LineEnd,
    TextStart,
    TextEnd
  };
  // One change: `removed` at `at` replaced by `inserted`, with the
  // selection before it.
  struct Edit {
    std::size_t at = 0;
    std::string removed;
    std::string inserted;
    std::size_t anchor_before = 0;
    std::size_t caret_before = 0;
  };

  // Replaces the selection with `bytes`; `typing` joins a run of typed
  // characters into one undo step.
  void ReplaceSelection(std::string_view bytes, bool typing = false);
  void Apply(std::size_t at, std::size_t removed, std::string_view inserted);
  // The key's command or move, and typed text; false for other keys.
  bool HandleShortcut(QKeyEvent* event);
  bool HandleTyping(QKeyEvent* event);
  void MoveCaret(Move move, bool extend);
  std::size_t Moved(Move move) const;
  void DeleteSideways(bool forward);

  // The display column of `position` on its line, and the position whose
  // cell holds `column` (the nearer edge) on `line`.
  std::size_t ColumnOf(std::size_t position) const;
  std::size_t PositionAt(std::size_t line, double column) const;
  std::size_t PositionAt(const QPoint& point) const;
  void UpdateMetrics();
  int VisibleLines() const;
  int FirstLine() const;
  void UpdateScrollBars();
  void EnsureCaretVisible();
  void CaretMoved();
  void PaintLine(QPainter& painter, std::size_t line, int y, std::size_t first_column,
                 std::size_t last_column);

  TextBuffer buffer_;
  std::size_t anchor_ = 0;
  std::size_t caret_ = 0;
  std::size_t goal_column_ = 0;  // Up and Down keep to it
  bool goal_set_ = false;
  bool read_only_ = false;
  bool caret_shown_ = true;
  std::size_t widest_ = 0;  // columns of the widest line painted
  std::vector<Edit> undo_;
  std::vector<Edit> redo_;
  bool typing_open_ = false;  // the last undo step may take more typing
  QTimer* blink_;
  QTimer* indexer_;
  int line_height_ = 1;
  int ascent_ = 0;
  double cell_width_ = 1;
};

}  // namespace corvanta
