// Where a window opens: the first time at its designed place (or where the
// platform puts it), after that where the user left it; either way shrunk to
// the screen's free area when larger and moved entirely onto it.
#pragma once

#include <QObject>
#include <QPoint>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

// Rows of a caption and its value (labels with the role "caption" and "value"
// or "time"): where the window is narrower than a row, the caption wraps
// onto a second line and the value keeps the width of its text.
void LetCaptionsWrap(QWidget& window);

class QBoxLayout;
class QLayout;

// Moves rows, a layout of the window's main layout outer, into a scroll area
// at its place: where the window is smaller than its rows they scroll
// instead of being cut. Call LetCaptionsWrap after it.
void ScrollRows(QWidget& window, QBoxLayout& outer, QLayout& rows);
// Each value label ("value" or "time") asks for its text's width, so that
// no value is ever cut (the rows scroll instead); then the window grows
// (never shrinks) to what its content asks for, within the screen's free
// area, e.g. after a league with more rows or longer captions.
void FitValuesAndGrow(QWidget& window);

// The top-left corner nearest to frame's own at which the frame lies inside
// area; a frame larger than the area keeps its top-left on the area.
QPoint KeepInside(const QRect& frame, const QRect& area);

// The client size a window of this size gets on an area, given its frame.
QSize FitInside(const QSize& client, const QMargins& frame, const QRect& area);

// Watches a window's showing and hiding. A window of the main window's (not a
// dialog) opens first beside it, off its menu, each later one a step further;
// a dialog at its "designedPlace" property (its frame's top-left, set in its
// form), or without one where the platform puts it.
class WindowPlace : public QObject {
 public:
  // Installs itself on the window, which owns it.
  explicit WindowPlace(QWidget& window);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr int kCascade = 28;     // pixels between windows opened in turn
  static constexpr int kCascadeSteps = 8;  // then the steps start again
  void PlaceFirstTime();
  // Moves the window below the owner's menu bar when it lies over it.
  void KeepOffTheMenu(const QWidget& owner);
  // Sets the client area, its right and bottom cut at the screen's edge.
  void MoveWithin(QRect client);
  // Sets the client area: shrunk to the screen's free area, moved onto it.
  void PlaceOnScreen(QRect client);
  QMargins Margins() const;

  QWidget& window_;
  std::optional<QRect> left_;  // the client area when last hidden
};
