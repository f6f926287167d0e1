// zuvodevezi: the desktop program. Creates the seven windows hidden, the main
// one first, shows the main window and runs the message loop.
#include <QApplication>

#include "Dist_times.h"
#include "ListaTimes.h"
#include "Principal.h"
#include "Resultados.h"
#include "Sobre.h"
#include "Tabela_2002.h"
#include "rodadas.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zuvodevezi"));

  // The other windows belong to the main one and go with it at exit.
  TZuvodevezi mainWindow;
  Zuvodevezi = &mainWindow;
  Solucao = new TSolucao(Zuvodevezi);
  Times = new TTimes(Zuvodevezi);
  Distancias = new TDistancias(Zuvodevezi);
  Resultado = new TResultado(Zuvodevezi);
  CBF = new TCBF(Zuvodevezi);
  About = new TAbout(Zuvodevezi);

  Zuvodevezi->show();  // runs the start-up preparation
  return app.exec();
}
