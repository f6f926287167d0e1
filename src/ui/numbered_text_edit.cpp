// The margin is a child widget over the editor's left viewport margin; it
// follows the text's scrolling and the number of lines.
#include "numbered_text_edit.h"

#include <QPainter>
#include <QTextBlock>

namespace {

class NumbersMargin : public QWidget {
 public:
  explicit NumbersMargin(NumberedTextEdit& editor) : QWidget(&editor), editor_(editor) {}
  QSize sizeHint() const override { return {editor_.NumbersWidth(), 0}; }

 protected:
  void paintEvent(QPaintEvent* event) override { editor_.PaintNumbers(event); }

 private:
  NumberedTextEdit& editor_;
};

}  // namespace

NumberedTextEdit::NumberedTextEdit(QWidget* parent) : QPlainTextEdit(parent), numbers_(new NumbersMargin(*this)) {
  numbers_->setObjectName(QStringLiteral("numeros"));
  const auto widen = [this] { setViewportMargins(NumbersWidth(), 0, 0, 0); };
  connect(this, &QPlainTextEdit::blockCountChanged, this, widen);
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
    if (dy != 0)
      numbers_->scroll(0, dy);
    else
      numbers_->update(0, rect.y(), numbers_->width(), rect.height());
  });
  widen();
}

int NumberedTextEdit::NumbersWidth() const {
  const int digits = QString::number(std::max(1, blockCount())).size();
  return fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(2, digits) + 8;
}

void NumberedTextEdit::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect area = contentsRect();
  numbers_->setGeometry(area.left(), area.top(), NumbersWidth(), area.height());
}

void NumberedTextEdit::PaintNumbers(QPaintEvent* event) {
  QPainter painter(numbers_);
  painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
  painter.setPen(palette().color(QPalette::PlaceholderText));
  painter.setFont(font());
  QTextBlock block = firstVisibleBlock();
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  while (block.isValid() && top <= event->rect().bottom()) {
    const int height = qRound(blockBoundingRect(block).height());
    if (block.isVisible() && top + height >= event->rect().top())
      painter.drawText(0, top, numbers_->width() - 4, fontMetrics().height(), Qt::AlignRight,
                       QString::number(block.blockNumber() + 1));
    block = block.next();
    top += height;
  }
}

void NumberedTextEdit::GoToLine(int line) {
  const QTextBlock block = document()->findBlockByNumber(std::max(0, line - 1));
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  centerCursor();
  setFocus();
}
