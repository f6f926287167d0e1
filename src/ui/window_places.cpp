// Places windows: the designed place moved onto the screen the first time,
// then the place and size they were hidden with, kept on the screen.
#include "window_places.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QVariant>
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

QSize FitInside(const QSize& client, const QMargins& frame, const QRect& area) {
  return client.boundedTo(area.size().shrunkBy(frame)).expandedTo(QSize(1, 1));
}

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
      PlaceOnScreen(*left_);
    else
      PlaceFirstTime();
  } else if (event->type() == QEvent::Hide) {
    left_ = window_.geometry();
  }
  return false;
}

void WindowPlace::PlaceFirstTime() {
  const QVariant designed = window_.property("designedPlace");
  if (!designed.isValid()) {
    PlaceOnScreen(window_.geometry());
    return;
  }
  // The designed place is the frame's corner; the client area lies inside it.
  const QMargins margins = Margins();
  PlaceOnScreen(QRect(designed.toPoint() + QPoint(margins.left(), margins.top()), window_.size()));
}

QMargins WindowPlace::Margins() const {
  // Before its first showing the window's own frame is unknown; the frame
  // of the window it belongs to is the best guess.
  QMargins margins = FrameMargins(window_);
  const QWidget* owner = window_.parentWidget() ? window_.parentWidget()->window() : nullptr;
  if (margins.isNull() && owner) margins = FrameMargins(*owner);
  return margins;
}

void WindowPlace::PlaceOnScreen(QRect client) {
  const QWidget* owner = window_.parentWidget() ? window_.parentWidget()->window() : nullptr;
  const QScreen* screen = QGuiApplication::screenAt(client.center());
  if (!screen) screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QMargins margins = Margins();
  // The designed size holds where it fits. Where the layout's minimum does not,
  // the window is squeezed: its ends clipped rather than its buttons off the screen.
  const QSize fitted = FitInside(client.size(), margins, area);
  const QSize least = window_.minimumSizeHint();
  if (least.isValid() && (least.width() > fitted.width() || least.height() > fitted.height()))
    window_.setMinimumSize(fitted.boundedTo(least));
  client.setSize(fitted);
  const QPoint corner = KeepInside(client.marginsAdded(margins), area);
  window_.setGeometry(QRect(corner + QPoint(margins.left(), margins.top()), client.size()));
}
