// Places modeless windows: the designed place moved onto the screen the
// first time, then the place and size they were hidden with.
#include "window_places.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

// The window frame around the client area; zero until the window has been
// on the screen once.
QMargins FrameMargins(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

int KeepInside(int start, int length, int areaStart, int areaLength) {
  if (length >= areaLength) return areaStart;
  return std::clamp(start, areaStart, areaStart + areaLength - length);
}

}  // namespace

QPoint KeepInside(const QRect& frame, const QRect& area) {
  return {KeepInside(frame.left(), frame.width(), area.left(), area.width()),
          KeepInside(frame.top(), frame.height(), area.top(), area.height())};
}

WindowPlace::WindowPlace(QWidget& window) : QObject(&window), window_(window) {
  window.installEventFilter(this);
}

bool WindowPlace::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  // A show event comes before the window reaches the screen, so the place
  // set here is where it appears.
  if (event->type() == QEvent::Show && !event->spontaneous()) {
    if (left_)
      window_.setGeometry(*left_);
    else
      PlaceFirstTime();
  } else if (event->type() == QEvent::Hide) {
    left_ = window_.geometry();
  }
  return false;
}

void WindowPlace::PlaceFirstTime() {
  // Before its first showing the window's own frame is unknown; the frame
  // of the window it belongs to is the best guess.
  QMargins margins = FrameMargins(window_);
  const QWidget* owner = window_.parentWidget() ? window_.parentWidget()->window() : nullptr;
  if (margins.isNull() && owner) margins = FrameMargins(*owner);
  const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();

  // The designed size holds; a screen too small for it gets the top-left part.
  const QRect frame(window_.property("designedPlace").toPoint(),
                    window_.size().grownBy(margins));
  const QPoint corner = KeepInside(frame, area);
  window_.setGeometry(QRect(corner + QPoint(margins.left(), margins.top()), window_.size()));
}
