// zuvodevezi: the desktop program. Creates the seven windows hidden, the main
// one first, shows the main window and runs the message loop.
#include <QApplication>
#include <memory>

#include "Principal.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zuvodevezi"));
  CreateForms();
  const std::unique_ptr<TZuvodevezi> owner(Zuvodevezi);
  Zuvodevezi->show();  // runs the start-up preparation
  return app.exec();
}
