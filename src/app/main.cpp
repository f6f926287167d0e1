// zuvodevezi: the desktop program. Creates the seven windows hidden, the main
// one first, shows the main window and runs the message loop.
#include <QApplication>
#include <memory>

#include "Principal.h"
#include "io/temp_cleanup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Ctrl-C or a kill during a report's write leaves no temporary file behind.
  zv::RemoveTemporaryFilesOnSignals();
  QApplication::setApplicationName(QStringLiteral("Zuvodevezi"));
  CreateForms();
  const std::unique_ptr<TZuvodevezi> owner(Zuvodevezi);
  Zuvodevezi->show();  // runs the start-up preparation
  return app.exec();
}
