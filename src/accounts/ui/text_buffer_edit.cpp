/*
 * Edits and drawing both work from byte offsets into buffer_. Every change, whether typed,
 * deleted, pasted or cut, goes through ReplaceSelection. It records an Edit in undo_ and hands the
 * change to Apply, and undo and redo replay those records through Apply as well. Caret moves go
 * through MoveCaret and Moved, or through the mouse handlers, and end in CaretMoved, which
 * restarts the blink and scrolls the caret into view. paintEvent hands each visible row to
 * PaintLine, which also records the widest line it walked so the horizontal range can grow.
 * UpdateMetrics has to run before UpdateScrollBars, because the scroll ranges divide by the line
 * height and the cell width.
 */
#include "accounts/ui/text_buffer_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <iterator>

#include "accounts/text_find.h"
#include "shell/ui/qt_text.h"

namespace corvanta {
namespace {

constexpr int kMargin = 4;       // pixels left of the first column
constexpr std::size_t kTab = 8;  // columns from one tab stop to the next

// The character each byte is drawn as: control bytes as their pictures, the
// bytes Windows-1252 leaves undefined and invisible ones as a replacement
// mark, so every byte of a list file can be seen.
const std::array<QChar, 256>& Glyphs() {
  // Built once, on the first call, by the immediately invoked lambda; every later call returns the
  // same table.
  static const std::array<QChar, 256> glyphs = [] {
    std::array<QChar, 256> table{};
    for (int b = 0; b < 256; ++b) {
      if (b < 0x20) {
        table[b] = QChar(0x2400 + b);
      } else if (b == 0x7F) {
        table[b] = QChar(0x2421);
      } else {
        // Any other byte is decoded on its own. If it does not give exactly one printable
        // character, it is drawn as the replacement mark.
        const char byte = static_cast<char>(b);
        const QString text = FromAnsi(std::string_view(&byte, 1));
        table[b] =
            text.size() == 1 && text[0].isPrint() ? text[0] : QChar(QChar::ReplacementCharacter);
      }
    }
    return table;
  }();
  return glyphs;
}

// A tab jumps to the next multiple of kTab and any other byte takes one cell. From column 3 a tab
// reaches 8, and from column 8 it reaches 16.
std::size_t NextColumn(std::size_t column, char byte) {
  return byte == '\t' ? (column / kTab + 1) * kTab : column + 1;
}

// Qt text as editor bytes: every line break "\n", the rest Windows-1252.
std::string BytesOf(QString text) {
  // "\r\n" is collapsed first so the pair becomes one "\n". A lone "\r" stays as a byte and is
  // drawn with the control glyphs.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return ToAnsi(text);
}

// Shift is allowed, so capitals count as typing. Empty text, as from a bare modifier key, does
// not.
bool Typed(const QKeyEvent* event) {
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = event->text();
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint() || c == '\t'; });
}

// Shift+Return still counts as a line break; Ctrl or Alt with Return is left to other handlers.
bool LineBreakKey(const QKeyEvent* event) {
  return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool BackspaceKey(const QKeyEvent* event) {
  return event->key() == Qt::Key_Backspace &&
         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

TextBufferEdit::TextBufferEdit(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  blink_ = new QTimer(this);
  // The interval is half the system flash time but never under 100 ms, so a flash time of zero
  // still gives a usable timer.
  blink_->setInterval(std::max(QApplication::cursorFlashTime() / 2, 100));
  connect(blink_, &QTimer::timeout, this, [this] {
    caret_shown_ = !caret_shown_;
    viewport()->update();
  });
  // The line index of a large text is completed while the window is idle.
  indexer_ = new QTimer(this);
  // A zero interval fires whenever the event loop is idle. Each tick indexes one slice. When
  // IndexSome reports the work done, the timer stops and the scroll range is recomputed; until
  // then it rests on the estimated line count.
  indexer_->setInterval(0);
  connect(indexer_, &QTimer::timeout, this, [this] {
    if (!buffer_.IndexSome()) return;
    indexer_->stop();
    UpdateScrollBars();
  });
  // Metrics come first because UpdateScrollBars uses line_height_ and cell_width_.
  UpdateMetrics();
  UpdateScrollBars();
}

void TextBufferEdit::UpdateMetrics() {
  const QFontMetricsF metrics(font());
  // The height is kept at least 1 so VisibleLines and PositionAt never divide by zero.
  line_height_ = std::max(1, static_cast<int>(std::ceil(metrics.height())));
  ascent_ = static_cast<int>(std::ceil(metrics.ascent()));
  // The width of 'M' is taken as the cell of the fixed-width font. It is kept at least 1 so
  // pixel-to-column division stays finite.
  cell_width_ = std::max(1.0, metrics.horizontalAdvance(QLatin1Char('M')));
}

void TextBufferEdit::SetText(std::string text) {
  buffer_.Assign(std::move(text));
  anchor_ = caret_ = 0;
  goal_set_ = false;
  typing_open_ = false;
  undo_.clear();
  redo_.clear();
  // widest_ is cleared so the horizontal range fits the new text. It grows again as lines are
  // painted.
  widest_ = 0;
  // The idle indexer runs only when the new buffer's line index is incomplete.
  if (buffer_.Indexed())
    indexer_->stop();
  else
    indexer_->start();
  UpdateScrollBars();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
}

QString TextBufferEdit::toPlainText() const {
  return FromAnsi(buffer_.Text());
}

// This goes through SetText, so the caret returns to the start and undo_ and redo_ are emptied,
// and only then is textChanged emitted.
void TextBufferEdit::setPlainText(const QString& text) {
  SetText(BytesOf(text));
  emit textChanged();
}

void TextBufferEdit::insertPlainText(const QString& text) {
  // The insert becomes one undo step, with its line breaks normalised to "\n".
  ReplaceSelection(BytesOf(text));
}

void TextBufferEdit::setReadOnly(bool read_only) {
  // MoveCaret does not check read_only_, so a read-only view still moves and selects. paintEvent
  // skips the caret bar.
  read_only_ = read_only;
  viewport()->setCursor(read_only ? Qt::ArrowCursor : Qt::IBeamCursor);
  viewport()->update();
}

void TextBufferEdit::SetSelection(std::size_t anchor, std::size_t caret) {
  anchor_ = std::min(anchor, buffer_.Size());
  caret_ = std::min(caret, buffer_.Size());
  goal_set_ = false;
  // Clearing typing_open_ makes the next typed character start a new undo step.
  typing_open_ = false;
  CaretMoved();
}

// Editing

void TextBufferEdit::Apply(std::size_t at, std::size_t removed, std::string_view inserted) {
  // The change is removed first, then inserted at the same offset. undo and redo call this with
  // the two texts swapped.
  buffer_.Remove(at, at + removed);
  buffer_.Insert(at, inserted);
  // The line count and longest line may have changed, so the scroll ranges are refreshed.
  UpdateScrollBars();
  viewport()->update();
}

void TextBufferEdit::ReplaceSelection(std::string_view bytes, bool typing) {
  const std::size_t from = SelectionStart();
  const std::size_t to = SelectionEnd();
  // Nothing happens in read-only mode, or when nothing is selected and nothing is inserted, as
  // with Backspace at offset 0.
  if (read_only_ || (from == to && bytes.empty())) return;
  // A typed character joins the last step only while no selection exists and it lands where that
  // step's insert ended. Typing "a" at 10 records {10, "", "a"}; "b" at 11 then meets 10+1 == 11
  // and the step becomes "ab". Any caret move clears typing_open_ and ends the run.
  const bool join = typing && typing_open_ && from == to && !undo_.empty() &&
                    undo_.back().at + undo_.back().inserted.size() == from;
  if (join)
    undo_.back().inserted.append(bytes);
  else
    undo_.push_back(Edit{from, buffer_.Text(from, to), std::string(bytes), anchor_, caret_});
  // Any new edit discards the redo history.
  redo_.clear();
  // A non-typing edit, such as paste or a line break, closes the run so it stays its own undo
  // step.
  typing_open_ = typing;
  Apply(from, to - from, bytes);
  anchor_ = caret_ = from + bytes.size();
  goal_set_ = false;
  CaretMoved();
  emit textChanged();
}

void TextBufferEdit::DeleteSideways(bool forward) {
  if (read_only_) return;
  if (anchor_ == caret_) {
    // With no selection, one byte toward the given side is selected and then replaced by nothing.
    // At either end of the text nothing gets selected, and ReplaceSelection returns early. A "\n"
    // is one byte, so Backspace at a line start joins two lines.
    if (forward && caret_ < buffer_.Size())
      anchor_ = caret_ + 1;
    else if (!forward && caret_ > 0)
      anchor_ = caret_ - 1;
  }
  ReplaceSelection({});
}

void TextBufferEdit::undo() {
  if (read_only_ || undo_.empty()) return;
  Edit step = std::move(undo_.back());
  undo_.pop_back();
  // The edit is reversed in place. For {at 5, removed "xy", inserted "abc"}, the 3 inserted bytes
  // at 5 are removed and "xy" goes back.
  Apply(step.at, step.inserted.size(), step.removed);
  anchor_ = step.anchor_before;
  caret_ = step.caret_before;
  redo_.push_back(std::move(step));
  typing_open_ = false;
  goal_set_ = false;
  CaretMoved();
  emit textChanged();
}

void TextBufferEdit::redo() {
  if (read_only_ || redo_.empty()) return;
  Edit step = std::move(redo_.back());
  redo_.pop_back();
  Apply(step.at, step.removed.size(), step.inserted);
  // The caret lands after the reinserted text, the same place ReplaceSelection left it.
  anchor_ = caret_ = step.at + step.inserted.size();
  undo_.push_back(std::move(step));
  typing_open_ = false;
  goal_set_ = false;
  CaretMoved();
  emit textChanged();
}

void TextBufferEdit::copy() const {
  // With no selection the clipboard is left untouched. The bytes are decoded back to Qt text.
  if (anchor_ != caret_)
    QApplication::clipboard()->setText(FromAnsi(buffer_.Text(SelectionStart(), SelectionEnd())));
}

void TextBufferEdit::cut() {
  if (read_only_ || anchor_ == caret_) return;
  // The text is copied before it is removed, so the clipboard receives the selected bytes.
  copy();
  ReplaceSelection({});
}

void TextBufferEdit::paste() {
  // An empty clipboard with no selection does nothing, because ReplaceSelection sees nothing to
  // change.
  ReplaceSelection(BytesOf(QApplication::clipboard()->text()));
}

void TextBufferEdit::selectAll() {
  SetSelection(0, buffer_.Size());
}

// Caret movement

std::size_t TextBufferEdit::ColumnOf(std::size_t position) const {
  std::size_t column = 0;
  // Only the bytes from the line start are walked, so the cost follows the caret's column and not
  // the file size.
  for (std::size_t at = buffer_.LineStart(buffer_.LineOf(position)); at < position; ++at)
    column = NextColumn(column, buffer_.At(at));
  return column;
}

std::size_t TextBufferEdit::PositionAt(std::size_t line, double column) const {
  const std::size_t end = buffer_.LineEnd(line);
  std::size_t cell = 0;
  for (std::size_t at = buffer_.LineStart(line); at < end; ++at) {
    const std::size_t next = NextColumn(cell, buffer_.At(at));
    // The walk stops at the nearer cell edge. On "\tb" the tab spans cells 0–8 with its midpoint
    // at 4, so column 3 gives the tab's offset and column 5 moves on to 'b', whose midpoint is
    // 8.5, so 5 gives the offset of 'b'. A column past the end gives LineEnd.
    if (column < (static_cast<double>(cell) + static_cast<double>(next)) / 2) return at;
    cell = next;
  }
  return end;
}

std::size_t TextBufferEdit::PositionAt(const QPoint& point) const {
  // Integer division would round small negative y toward row 0, so -1 is set explicitly. Dragging
  // above the view then reaches the line above.
  const int row = point.y() < 0 ? -1 : point.y() / line_height_;
  std::size_t line = static_cast<std::size_t>(std::max(0, FirstLine() + row));
  // A point below the last line is clamped to the last line.
  if (!buffer_.HasLine(line)) line = buffer_.LineCount() - 1;
  const double column = (point.x() + horizontalScrollBar()->value() - kMargin) / cell_width_;
  // Clicks in the left margin clamp to column 0.
  return PositionAt(line, std::max(0.0, column));
}

std::size_t TextBufferEdit::Moved(Move move) const {
  const std::size_t size = buffer_.Size();
  const std::size_t line = buffer_.LineOf(caret_);
  std::size_t at = caret_;
  // A target above the text gives offset 0 and one past the last line gives the text end. Any
  // other line uses goal_column_.
  auto to_line = [&](long long target) {
    if (target < 0) return std::size_t{0};
    if (!buffer_.HasLine(static_cast<std::size_t>(target))) return size;
    return PositionAt(static_cast<std::size_t>(target), static_cast<double>(goal_column_));
  };
  switch (move) {
    case Move::Left:
      return at == 0 ? 0 : at - 1;
    case Move::Right:
      return std::min(at + 1, size);
    // Non-word bytes are skipped first, then word bytes, as IsWordByte decides, landing at the
    // start of the word before the caret.
    case Move::WordLeft:
      while (at > 0 && !IsWordByte(buffer_.At(at - 1))) --at;
      while (at > 0 && IsWordByte(buffer_.At(at - 1))) --at;
      return at;
    // The rest of the current word is skipped, then the separators, landing at the start of the
    // next word.
    case Move::WordRight:
      while (at < size && IsWordByte(buffer_.At(at))) ++at;
      while (at < size && !IsWordByte(buffer_.At(at))) ++at;
      return at;
    case Move::Up:
      return to_line(static_cast<long long>(line) - 1);
    case Move::Down:
      return to_line(static_cast<long long>(line) + 1);
    case Move::PageUp:
      // A page is VisibleLines lines, and the goal column is kept.
      return to_line(static_cast<long long>(line) - VisibleLines());
    case Move::PageDown:
      return to_line(static_cast<long long>(line) + VisibleLines());
    case Move::LineStart:
      return buffer_.LineStart(line);
    case Move::LineEnd:
      return buffer_.LineEnd(line);
    case Move::TextStart:
      return 0;
    case Move::TextEnd:
      return size;
  }
  // Reached only for a value outside the listed moves, which leaves the caret where it is.
  return at;
}

void TextBufferEdit::MoveCaret(Move move, bool extend) {
  const bool vertical =
      move == Move::Up || move == Move::Down || move == Move::PageUp || move == Move::PageDown;
  if (!extend && anchor_ != caret_ && (move == Move::Left || move == Move::Right)) {
    // An arrow without Shift first collapses the selection to its side.
    caret_ = move == Move::Left ? SelectionStart() : SelectionEnd();
  } else {
    // The goal column is taken only at the first of a run of vertical moves. From column 20, a
    // down move onto a 5-column line lands at 5. The next down move aims at 20 again.
    if (vertical && !goal_set_) goal_column_ = ColumnOf(caret_);
    caret_ = Moved(move);
  }
  // Without extend the anchor follows the caret, collapsing the selection.
  if (!extend) anchor_ = caret_;
  // goal_set_ survives only vertical moves, so any other move ends the run.
  goal_set_ = vertical;
  typing_open_ = false;
  CaretMoved();
}

// Keys and mouse

bool TextBufferEdit::HandleShortcut(QKeyEvent* event) {
  struct KeyMove {
    QKeySequence::StandardKey key;
    Move move;
    bool extend;
  };
  // Entries are tried in order and the first match wins. Each Select variant sets extend.
  static const KeyMove moves[] = {
      {QKeySequence::MoveToPreviousChar, Move::Left, false},
      {QKeySequence::SelectPreviousChar, Move::Left, true},
      {QKeySequence::MoveToNextChar, Move::Right, false},
      {QKeySequence::SelectNextChar, Move::Right, true},
      {QKeySequence::MoveToPreviousWord, Move::WordLeft, false},
      {QKeySequence::SelectPreviousWord, Move::WordLeft, true},
      {QKeySequence::MoveToNextWord, Move::WordRight, false},
      {QKeySequence::SelectNextWord, Move::WordRight, true},
      {QKeySequence::MoveToPreviousLine, Move::Up, false},
      {QKeySequence::SelectPreviousLine, Move::Up, true},
      {QKeySequence::MoveToNextLine, Move::Down, false},
      {QKeySequence::SelectNextLine, Move::Down, true},
      {QKeySequence::MoveToPreviousPage, Move::PageUp, false},
      {QKeySequence::SelectPreviousPage, Move::PageUp, true},
      {QKeySequence::MoveToNextPage, Move::PageDown, false},
      {QKeySequence::SelectNextPage, Move::PageDown, true},
      {QKeySequence::MoveToStartOfLine, Move::LineStart, false},
      {QKeySequence::SelectStartOfLine, Move::LineStart, true},
      {QKeySequence::MoveToEndOfLine, Move::LineEnd, false},
      {QKeySequence::SelectEndOfLine, Move::LineEnd, true},
      {QKeySequence::MoveToStartOfDocument, Move::TextStart, false},
      {QKeySequence::SelectStartOfDocument, Move::TextStart, true},
      {QKeySequence::MoveToEndOfDocument, Move::TextEnd, false},
      {QKeySequence::SelectEndOfDocument, Move::TextEnd, true},
  };
  for (const KeyMove& entry : moves) {
    if (event->matches(entry.key)) {
      MoveCaret(entry.move, entry.extend);
      return true;
    }
  }
  // The member-pointer type is non-const, so the const copy cannot sit in this table and is
  // checked separately below.
  const std::pair<QKeySequence::StandardKey, void (TextBufferEdit::*)()> commands[] = {
      {QKeySequence::Undo, &TextBufferEdit::undo},
      {QKeySequence::Redo, &TextBufferEdit::redo},
      {QKeySequence::Cut, &TextBufferEdit::cut},
      {QKeySequence::Paste, &TextBufferEdit::paste},
      {QKeySequence::SelectAll, &TextBufferEdit::selectAll},
  };
  for (const auto& [key, command] : commands) {
    if (event->matches(key)) {
      (this->*command)();
      return true;
    }
  }
  if (event->matches(QKeySequence::Copy)) {
    copy();
    return true;
  }
  if (event->matches(QKeySequence::Delete)) {
    DeleteSideways(true);
    return true;
  }
  // Keys not matched here go on to HandleTyping.
  return false;
}

bool TextBufferEdit::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // Keys the text area handles itself win over the window's shortcuts.
    auto* key = static_cast<QKeyEvent*>(event);
    static const QKeySequence::StandardKey own[] = {QKeySequence::Undo,
                                                    QKeySequence::Redo,
                                                    QKeySequence::Cut,
                                                    QKeySequence::Copy,
                                                    QKeySequence::Paste,
                                                    QKeySequence::SelectAll,
                                                    QKeySequence::Delete,
                                                    QKeySequence::MoveToStartOfDocument,
                                                    QKeySequence::MoveToEndOfDocument,
                                                    QKeySequence::MoveToPreviousWord,
                                                    QKeySequence::MoveToNextWord};
    if (Typed(key) || LineBreakKey(key) || BackspaceKey(key) ||
        std::any_of(std::begin(own), std::end(own), [key](auto k) { return key->matches(k); })) {
      // Accepting the override makes Qt deliver the key to keyPressEvent instead of to a window
      // action with the same shortcut. Typed characters, line breaks and Backspace are included
      // along with the listed commands.
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

bool TextBufferEdit::HandleTyping(QKeyEvent* event) {
  // Return's text is not printable, so the line-break test comes first. The inserted "\n" is a
  // separate, non-typing undo step.
  if (LineBreakKey(event))
    ReplaceSelection("\n");
  else if (BackspaceKey(event))
    DeleteSideways(false);
  else if (Typed(event))
    ReplaceSelection(BytesOf(event->text()), true);
  else
    return false;
  return true;
}

void TextBufferEdit::keyPressEvent(QKeyEvent* event) {
  if (HandleShortcut(event) || HandleTyping(event))
    event->accept();
  else
    QAbstractScrollArea::keyPressEvent(event);
}

void TextBufferEdit::inputMethodEvent(QInputMethodEvent* event) {
  // Only committed text is inserted, joined to the typing run; composition text in progress is not
  // shown.
  if (!event->commitString().isEmpty()) ReplaceSelection(BytesOf(event->commitString()), true);
  event->accept();
}

void TextBufferEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const std::size_t at = PositionAt(event->position().toPoint());
  caret_ = at;
  // A Shift-click keeps the old anchor and extends the selection to the click.
  if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = at;
  goal_set_ = false;
  typing_open_ = false;
  CaretMoved();
}

void TextBufferEdit::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  // While the left button is held, dragging moves only the caret. CaretMoved scrolls when the
  // pointer passes an edge, but only on move events.
  caret_ = PositionAt(event->position().toPoint());
  CaretMoved();
}

void TextBufferEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  std::size_t from = PositionAt(event->position().toPoint());
  std::size_t to = from;
  while (from > 0 && IsWordByte(buffer_.At(from - 1))) --from;
  while (to < buffer_.Size() && IsWordByte(buffer_.At(to))) ++to;
  SetSelection(from, to);
}

void TextBufferEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const bool selected = anchor_ != caret_;
  // Each item's enabled state is fixed when the menu opens.
  auto add = [&](const QString& caption, bool enabled, auto slot) {
    menu.addAction(caption, this, slot)->setEnabled(enabled);
  };
  add(tr("&Undo"), !read_only_ && !undo_.empty(), &TextBufferEdit::undo);
  add(tr("&Redo"), !read_only_ && !redo_.empty(), &TextBufferEdit::redo);
  menu.addSeparator();
  add(tr("Cu&t"), !read_only_ && selected, &TextBufferEdit::cut);
  add(tr("&Copy"), selected, &TextBufferEdit::copy);
  add(tr("&Paste"), !read_only_ && !QApplication::clipboard()->text().isEmpty(),
      &TextBufferEdit::paste);
  // Delete removes the selection without touching the clipboard.
  add(tr("Delete"), !read_only_ && selected, [this] { ReplaceSelection({}); });
  menu.addSeparator();
  add(tr("Select All"), buffer_.Size() > 0, &TextBufferEdit::selectAll);
  menu.exec(event->globalPos());
}

void TextBufferEdit::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The caret shows at once on focus. focusOutEvent stops the blink, and paintEvent draws no caret
  // without focus.
  caret_shown_ = true;
  blink_->start();
  viewport()->update();
}

void TextBufferEdit::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blink_->stop();
  viewport()->update();
}

// Scrolling and painting

int TextBufferEdit::VisibleLines() const {
  // At least 1, so page moves and scroll ranges always advance.
  return std::max(1, viewport()->height() / line_height_);
}

int TextBufferEdit::FirstLine() const {
  // The vertical value counts lines, not pixels.
  return verticalScrollBar()->value();
}

void TextBufferEdit::UpdateScrollBars() {
  // The count is clamped to INT_MAX for the int range. The range lets the last line rest at the
  // bottom: with 100 lines and 30 visible it is 0..70.
  const int lines = static_cast<int>(std::min<std::size_t>(buffer_.EstimatedLineCount(), INT_MAX));
  verticalScrollBar()->setRange(0, std::max(0, lines - VisibleLines()));
  verticalScrollBar()->setPageStep(VisibleLines());
  verticalScrollBar()->setSingleStep(1);
  // One extra cell leaves room for the caret after the longest line. The width is capped at
  // INT_MAX / 2 before converting to int.
  const double columns = static_cast<double>(std::max(buffer_.LongestLine(), widest_) + 1);
  const double width = std::min(columns * cell_width_ + 2 * kMargin, double{INT_MAX / 2});
  horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(width) - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(static_cast<int>(std::ceil(cell_width_)));
}

void TextBufferEdit::CaretMoved() {
  caret_shown_ = true;
  // Restarting an active timer resets its interval, so the caret stays shown for a full period
  // after each move. Without focus the timer stays stopped.
  if (blink_->isActive()) blink_->start();  // restarts the blink
  EnsureCaretVisible();
  viewport()->update();
}

void TextBufferEdit::EnsureCaretVisible() {
  const auto line = static_cast<long long>(buffer_.LineOf(caret_));
  const int rows = VisibleLines();
  if (line < FirstLine())
    verticalScrollBar()->setValue(static_cast<int>(line));
  else if (line >= FirstLine() + rows)
    verticalScrollBar()->setValue(static_cast<int>(line - rows + 1));
  const double x = static_cast<double>(ColumnOf(caret_)) * cell_width_;
  const int left = horizontalScrollBar()->value();
  const int room = std::max(1, viewport()->width() - 2 * kMargin);
  // The horizontal value keeps the caret's whole cell inside the viewport width less both margins.
  if (x < left)
    horizontalScrollBar()->setValue(static_cast<int>(x));
  else if (x + cell_width_ > left + room)
    horizontalScrollBar()->setValue(static_cast<int>(std::ceil(x + cell_width_)) - room);
}

void TextBufferEdit::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The viewport size sets the visible lines and the page steps, so the ranges are recomputed.
  UpdateScrollBars();
}

void TextBufferEdit::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // A new font changes the line height and the cell width, which the ranges and the painting
    // depend on.
    UpdateMetrics();
    UpdateScrollBars();
    viewport()->update();
  }
}

void TextBufferEdit::scrollContentsBy(int, int) {
  // Painting reads the scroll values directly, so a repaint replaces pixel scrolling.
  viewport()->update();
}

void TextBufferEdit::PaintLine(QPainter& painter, std::size_t line, int y, std::size_t first_column,
                               std::size_t last_column) {
  // Bytes left of first_column are still walked to find columns, but only the cells from
  // first_column to last_column go into `cells`. The walk stops past last_column, so a very long
  // line costs only its visible part.
  const std::size_t start = buffer_.LineStart(line);
  const std::size_t end = buffer_.LineEnd(line);
  // The part of the selection on this line; a selected line break shows as
  // one more cell.
  const std::size_t from = std::max(SelectionStart(), start);
  const std::size_t to = std::min(SelectionEnd(), end);
  // The line break counts as selected when the selection runs past this line's end.
  const bool break_selected = SelectionEnd() > end && SelectionStart() <= end;
  const bool selected = anchor_ != caret_ && (from < to || break_selected);
  std::size_t from_column = 0;
  std::size_t to_column = 0;
  bool from_seen = false;
  bool to_seen = false;

  QString cells;
  std::size_t column = 0;
  std::size_t at = start;
  for (; at < end && column <= last_column; ++at) {
    if (at == from) from_column = column, from_seen = true;
    if (at == to) to_column = column, to_seen = true;
    const char byte = buffer_.At(at);
    const std::size_t next = NextColumn(column, byte);
    // A tab is drawn as spaces filling its cells, and a tab straddling first_column adds only its
    // visible cells.
    const QChar glyph = byte == '\t' ? QChar(u' ') : Glyphs()[static_cast<unsigned char>(byte)];
    for (std::size_t cell = std::max(column, first_column); cell < next && cell <= last_column;
         ++cell)
      cells += glyph;
    column = next;
  }
  // Only a line walked to its end knows its full width, so only such lines feed widest_.
  if (at == end) widest_ = std::max(widest_, column);
  // A selection edge not met in the loop, at the line end or past last_column, takes the last
  // column walked.
  if (!from_seen) from_column = column;
  if (!to_seen) to_column = column;

  const double left = kMargin - horizontalScrollBar()->value();
  const QPointF origin(left + static_cast<double>(first_column) * cell_width_, y + ascent_);
  const QPalette& colours = palette();
  painter.setPen(colours.color(QPalette::Text));
  // The line is drawn once normally. Then the band is filled and the same text redrawn clipped to
  // it in the highlight colour, so the string is never split.
  painter.drawText(origin, cells);
  if (!selected) return;
  const QRectF band(
      left + static_cast<double>(from_column) * cell_width_, y,
      static_cast<double>(to_column - from_column + (break_selected ? 1 : 0)) * cell_width_,
      line_height_);
  painter.fillRect(band, colours.brush(QPalette::Highlight));
  painter.save();
  painter.setClipRect(band);
  painter.setPen(colours.color(QPalette::HighlightedText));
  painter.drawText(origin, cells);
  painter.restore();
}

void TextBufferEdit::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(font());
  const int scrolled = horizontalScrollBar()->value();
  // first_column comes from the scroll offset. last_column gets one extra cell to cover a partly
  // visible cell.
  const auto first_column = static_cast<std::size_t>(scrolled / cell_width_);
  const auto last_column =
      static_cast<std::size_t>((scrolled + viewport()->width()) / cell_width_) + 1;
  // widest_ is saved so growth during this paint can be detected afterward.
  const std::size_t widest = widest_;
  const auto first = static_cast<std::size_t>(FirstLine());
  // One extra row paints a partly visible line at the bottom.
  const int rows = VisibleLines() + 1;
  for (int row = 0; row < rows && buffer_.HasLine(first + static_cast<std::size_t>(row)); ++row)
    PaintLine(painter, first + static_cast<std::size_t>(row), row * line_height_, first_column,
              last_column);
  if (hasFocus() && caret_shown_ && !read_only_) {
    const auto line = static_cast<long long>(buffer_.LineOf(caret_)) - FirstLine();
    if (line >= 0 && line < rows) {
      // The caret is a 1.5-pixel bar at the left edge of its cell.
      const double x = kMargin - scrolled + static_cast<double>(ColumnOf(caret_)) * cell_width_;
      painter.fillRect(QRectF(x, static_cast<double>(line * line_height_), 1.5, line_height_),
                       palette().brush(QPalette::Text));
    }
  }
  // A line wider than any before it widens the scroll range.
  if (widest_ != widest) QTimer::singleShot(0, this, &TextBufferEdit::UpdateScrollBars);
}

}  // namespace corvanta
