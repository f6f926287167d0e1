// Renders the main window, "Solução", "Nossa FO" and the three analysis charts
// after a run, "Resultados 2002", and a short search from the official table
// to PNG files: zv_ui_screenshots OUTPUT_DIR, run in data/.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QPushButton>
#include <QSpinBox>
#include <QPixmap>
#include <cstdio>
#include <memory>

#include "Comparacao.h"
#include "Convergencia.h"
#include "Otimizar.h"
#include "Principal.h"
#include "Resultados.h"
#include "RotaTime.h"
#include "Tabela_2002.h"
#include "rodadas.h"
#include "scripted_dialogs.h"

namespace {

bool Save(QWidget& window, const QDir& out, const char* name) {
  QApplication::processEvents();
  const QString path = out.filePath(QString::fromLatin1(name));
  if (!window.grab().save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: zv_ui_screenshots OUTPUT_DIR  (working directory: data/)\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  ScriptedDialogs script;
  SetDialogs(&script);

  CreateForms();
  const std::unique_ptr<TZuvodevezi> owner(Zuvodevezi);
  Zuvodevezi->show();

  bool ok = Save(*Zuvodevezi, out, "main-window.png");
  Zuvodevezi->RODAR1Click();
  Zuvodevezi->Solinicial1Click();
  ok = Save(*Solucao, out, "solucao-after-run.png") && ok;
  Zuvodevezi->FO1Click();
  ok = Save(*Resultado, out, "nossa-fo-after-run.png") && ok;
  Zuvodevezi->Comparacao1Click();
  ok = Save(*Comparacao, out, "comparacao-after-run.png") && ok;
  Zuvodevezi->Convergencia1Click();
  ok = Save(*Convergencia, out, "convergencia-after-run.png") && ok;
  Zuvodevezi->RotaTime1Click();
  // A club from the far north, whose trips cross the whole map.
  const int club = RotaTime->ComboBox1->findText(QStringLiteral("Paysandu"));
  RotaTime->ComboBox1->setCurrentIndex(club >= 0 ? club : 0);
  ok = Save(*RotaTime, out, "rota-do-time-after-run.png") && ok;
  Zuvodevezi->tabela2002Click();
  ok = Save(*CBF, out, "resultados-2002.png") && ok;
  // A short, reproducible search from the official table.
  Zuvodevezi->OTIMIZAR1Click();
  Otimizar->ui.Movimentos->setValue(200000);
  Otimizar->ui.Threads->setValue(2);
  QEventLoop wait;
  QObject::connect(Otimizar, &TOtimizar::SearchFinished, &wait, &QEventLoop::quit);
  Otimizar->ui.Iniciar->click();
  wait.exec();
  if (Otimizar->LowerBound() < 0) {  // the bound may take longer than the search
    QObject::connect(Otimizar, &TOtimizar::BoundKnown, &wait, &QEventLoop::quit);
    wait.exec();
  }
  ok = Save(*Otimizar, out, "otimizar-after-search.png") && ok;
  for (const QString& e : script.errors + script.warnings)
    std::fprintf(stderr, "%s\n", qPrintable(e));
  return ok && script.errors.isEmpty() ? 0 : 1;
}
