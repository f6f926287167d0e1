// Places windows: the designed place moved onto the screen the first time,
// then the place and size they were hidden with, kept on the screen.
#include "window_places.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QScrollArea>
#include <QBoxLayout>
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

namespace {

// A wrapped label asks for less than its text's width even where the window
// has room; each caption is kept on one line wherever its row fits.
class OneLineWhereRowsFit : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
        event->type() == QEvent::LayoutRequest)
      Fit(*static_cast<QWidget*>(watched));
    return false;
  }

  static void Fit(QWidget& window) {
    const QMargins margins = window.layout() ? window.layout()->contentsMargins() : QMargins();
    int room = window.width() - margins.left() - margins.right();
    // Rows in a scroll area have its viewport, less a scroll bar's width when one shows.
    if (auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("rowsScroll")))
      room = std::min(room, scroll->viewport()->width());
    bool changed = false;
    for (QLabel* caption : window.findChildren<QLabel*>()) {
      if (caption->property("role").toString() != QLatin1String("caption")) continue;
      const int whole = caption->fontMetrics().horizontalAdvance(caption->text()) + 1;
      int row = whole;
      // The value beside it in its row, with the row's spacing.
      if (QWidget* parent = caption->parentWidget())
        for (QLayout* l : parent->findChildren<QLayout*>())
          if (l->indexOf(caption) >= 0)
            for (int i = 0; i < l->count(); ++i)
              if (QWidget* other = l->itemAt(i)->widget(); other && other != caption && other->isVisible())
                row += l->spacing() + other->sizeHint().width();
      const int least = row <= room ? whole : 0;
      if (caption->minimumWidth() == least) continue;
      caption->setMinimumWidth(least);
      changed = true;
    }
    if (changed && window.layout()) window.layout()->activate();
  }
};

}  // namespace

void LetCaptionsWrap(QWidget& window) {
  if (!window.property("zvCaptionsWrap").toBool()) {
    window.setProperty("zvCaptionsWrap", true);
    window.installEventFilter(new OneLineWhereRowsFit(&window));
  }
  for (QLabel* label : window.findChildren<QLabel*>()) {
    const QString role = label->property("role").toString();
    if (role == QLatin1String("caption")) {
      label->setWordWrap(true);
      QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
      policy.setHeightForWidth(true);
      label->setSizePolicy(policy);
    } else if (role == QLatin1String("value") || role == QLatin1String("time")) {
      // Ignored: a value beyond any real table must not widen the window.
      QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      policy.setHorizontalStretch(1);
      label->setSizePolicy(policy);
    }
  }
}

namespace {

// A scroll area that asks for its rows' whole size, not the few lines a
// scroll area asks for by default.
class RowsScroll : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override {
    if (!widget()) return QScrollArea::sizeHint();
    return widget()->sizeHint().expandedTo(widget()->minimumSize()) + QSize(2 * frameWidth(), 2 * frameWidth());
  }
};

// Rows whose captions wrap are as tall as their width makes them: the scroll
// area by itself gives them only their minimum height.
class HeightForItsWidth : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
      auto* content = static_cast<QWidget*>(watched);
      if (QLayout* rows = content->layout(); rows && rows->hasHeightForWidth()) {
        const int height = rows->totalHeightForWidth(content->width());
        if (content->minimumHeight() != height) content->setMinimumHeight(height);
      }
      // Rows added or grown: the window's layout asks the scroll area anew.
      if (event->type() == QEvent::LayoutRequest && content->parentWidget())
        if (QWidget* scroll = content->parentWidget()->parentWidget()) scroll->updateGeometry();
    }
    return false;
  }
};

}  // namespace

void ScrollRows(QWidget& window, QBoxLayout& outer, QLayout& rows) {
  const int at = outer.indexOf(&rows);
  outer.removeItem(&rows);
  rows.setParent(nullptr);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("rowsContent"));
  content->setLayout(&rows);  // the rows' labels go with it
  rows.setContentsMargins(0, 0, 0, 0);  // as they were inside the window's layout
  content->setAutoFillBackground(false);
  content->installEventFilter(new HeightForItsWidth(content));
  auto* scroll = new RowsScroll(&window);
  scroll->setObjectName(QStringLiteral("rowsScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(content);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  outer.insertWidget(at < 0 ? outer.count() : at, scroll);
}

void FitValuesAndGrow(QWidget& window) {
  for (QLabel* label : window.findChildren<QLabel*>()) {
    const QString role = label->property("role").toString();
    if (role == QLatin1String("value") || role == QLatin1String("time"))
      label->setMinimumWidth(label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin() + 1);
  }
  auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("rowsScroll"));
  if (!window.layout() || !scroll || !scroll->widget()) return;
  // Taller rows (another league's, a rules file's) make the window taller
  // where the screen has room; narrower than its rows, it scrolls them.
  QWidget& rows = *scroll->widget();
  rows.layout()->activate();
  if (rows.layout()->hasHeightForWidth())  // now, not when the rows' next layout request comes
    rows.setMinimumHeight(rows.layout()->totalHeightForWidth(std::max(rows.width(), scroll->viewport()->width())));
  scroll->updateGeometry();
  window.layout()->activate();
  int height = window.sizeHint().height();
  if (const QScreen* screen = window.screen()) height = std::min(height, screen->availableGeometry().height());
  // The height the window had before it grew comes back once the rows that
  // made it grow are gone (the rows' height against what they asked then).
  const QVariant before = window.property("zvHeightBeforeGrowing");
  const int askedThen = window.property("zvHeightAsked").toInt();
  if (height > window.height()) {
    if (!before.isValid()) window.setProperty("zvHeightBeforeGrowing", window.height());
    window.setProperty("zvHeightAsked", height);
    window.resize(window.width(), height);
  } else if (before.isValid() && height < askedThen) {
    const int shrunk = std::max(before.toInt(), window.height() - (askedThen - height));
    window.setProperty("zvHeightAsked", height);
    if (shrunk == before.toInt()) window.setProperty("zvHeightBeforeGrowing", QVariant());
    window.resize(window.width(), shrunk);
  }
}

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
  QWidget* owner = window_.parentWidget() ? window_.parentWidget()->window() : nullptr;
  const QMargins margins = Margins();
  if (owner && owner->isVisible() && !qobject_cast<QDialog*>(&window_)) {
    // Unlike the designed places, which lie over the main window's menu and
    // partly on one another: beside the main window, each later one a step
    // further down and to the right.
    const int placed = owner->property("zvWindowsPlaced").toInt();
    owner->setProperty("zvWindowsPlaced", placed + 1);
    const QRect main = owner->frameGeometry();
    PlaceOnScreen(QRect(QPoint(main.right() + 1 + margins.left(), main.top() + margins.top()),
                        window_.size()));
    KeepOffTheMenu(*owner);
    // The step comes after the screen's edge has had its say, so that large
    // windows pushed to one corner still stand apart; shortened to stay on it.
    const int step = kCascade * (placed % kCascadeSteps);
    if (step > 0) MoveWithin(window_.geometry().translated(step, step));
    return;
  }
  const QVariant designed = window_.property("designedPlace");
  if (!designed.isValid()) {
    PlaceOnScreen(window_.geometry());
    return;
  }
  // The designed place is the frame's corner; the client area lies inside it.
  PlaceOnScreen(QRect(designed.toPoint() + QPoint(margins.left(), margins.top()), window_.size()));
}

void WindowPlace::KeepOffTheMenu(const QWidget& owner) {
  const auto* menu = owner.findChild<QMenuBar*>();
  if (!menu || !menu->isVisible()) return;
  const QRect bar(menu->mapToGlobal(QPoint(0, 0)), menu->size());
  if (!window_.frameGeometry().intersects(bar)) return;
  // Too wide to stand beside it: below the menu, so every command stays in
  // reach, shortened when the screen has no room for all of it there.
  QRect client = window_.geometry();
  client.setHeight(client.height() - (bar.bottom() + 1 + Margins().top() - client.top()));
  client.moveTop(bar.bottom() + 1 + Margins().top());
  MoveWithin(client);
}

void WindowPlace::MoveWithin(QRect client) {
  const QScreen* screen = window_.screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QMargins margins = Margins();
  client.setRight(std::min(client.right(), area.right() - margins.right()));
  client.setBottom(std::min(client.bottom(), area.bottom() - margins.bottom()));
  if (client.width() < 1 || client.height() < 1) return;
  const QSize least = window_.minimumSizeHint().expandedTo(window_.minimumSize());
  if (least.width() > client.width() || least.height() > client.height())
    window_.setMinimumSize(least.boundedTo(client.size()));
  window_.setGeometry(client);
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
