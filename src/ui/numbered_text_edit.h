// A plain text editor with the line numbers in a margin on its left, for the
// rules file, whose messages name lines; and a jump to a line.
#pragma once

#include <QPlainTextEdit>

class NumberedTextEdit : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit NumberedTextEdit(QWidget* parent = nullptr);

  // Puts the cursor at the start of line (from 1) and selects the line, in view.
  void GoToLine(int line);
  // The margin's width: the widest number and a little room.
  int NumbersWidth() const;
  // Draws the numbers of the lines in view; called by the margin.
  void PaintNumbers(QPaintEvent* event);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* numbers_;
};
