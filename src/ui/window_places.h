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

// The top-left corner nearest to frame's own at which the frame lies inside
// area; a frame larger than the area keeps its top-left on the area.
QPoint KeepInside(const QRect& frame, const QRect& area);

// The client size a window of this size gets on an area, given its frame.
QSize FitInside(const QSize& client, const QMargins& frame, const QRect& area);

// Watches a window's showing and hiding. The designed place is the window's
// "designedPlace" property (its frame's top-left, set in its form); a window
// without one opens first where the platform puts it.
class WindowPlace : public QObject {
 public:
  // Installs itself on the window, which owns it.
  explicit WindowPlace(QWidget& window);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceFirstTime();
  // Sets the client area: shrunk to the screen's free area, moved onto it.
  void PlaceOnScreen(QRect client);
  QMargins Margins() const;

  QWidget& window_;
  std::optional<QRect> left_;  // the client area when last hidden
};
