// Where a modeless window opens: the first time at its designed place, moved
// entirely onto the screen; after that where the user left it.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <optional>

class QWidget;

// The top-left corner nearest to frame's own at which the frame lies inside
// area; a frame larger than the area keeps its top-left on the area.
QPoint KeepInside(const QRect& frame, const QRect& area);

// Watches a window's showing and hiding. The designed place is the window's
// "designedPlace" property (its frame's top-left, set in its form).
class WindowPlace : public QObject {
 public:
  // Installs itself on the window, which owns it.
  explicit WindowPlace(QWidget& window);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceFirstTime();

  QWidget& window_;
  std::optional<QRect> left_;  // the client area when last hidden
};
