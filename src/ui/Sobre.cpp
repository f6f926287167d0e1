// The credits dialog has no handlers; it is only centred on the screen the
// first time it is shown and keeps its place after that.
#include "Sobre.h"

#include <QScreen>
#include <QShowEvent>

#include "appdata.h"
#include "window_places.h"

TAbout::TAbout(QWidget* parent) : QDialog(parent) {
  InitResources();
  ui.setupUi(this);
  new WindowPlace(*this);  // kept on the screen at any scale
  setFixedSize(size());  // a dialog frame: the designed client area, never resized
  setWindowFlags(windowFlags() & ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint));
}

void TAbout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (placed_ || event->spontaneous()) return;
  placed_ = true;
  if (const QScreen* screen = this->screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}
