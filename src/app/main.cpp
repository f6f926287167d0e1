// zuvodevezi: the desktop program. Makes the state the windows share, creates
// the windows hidden over it, shows the main one and runs the message loop.
#include <QApplication>
#include <memory>

#include "Principal.h"
#include "io/temp_cleanup.h"
#include "session.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Ctrl-C or a kill during a report's write leaves no temporary file behind.
  zv::RemoveTemporaryFilesOnSignals();
  QApplication::setApplicationName(QStringLiteral("Zuvodevezi"));
  // Made first and gone last: every window holds it.
  const auto session = std::make_unique<Session>();
  const std::unique_ptr<TZuvodevezi> window = CreateForms(*session);
  window->show();  // runs the start-up preparation
  return app.exec();
}
