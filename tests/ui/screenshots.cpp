// Renders the main window, "Solução" and "Nossa FO" after a run, and
// "Resultados 2002" to PNG files: zv_ui_screenshots OUTPUT_DIR, run in data/.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>
#include <memory>

#include "Principal.h"
#include "Resultados.h"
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
  Zuvodevezi->tabela2002Click();
  ok = Save(*CBF, out, "resultados-2002.png") && ok;
  for (const QString& e : script.errors + script.warnings)
    std::fprintf(stderr, "%s\n", qPrintable(e));
  return ok && script.errors.isEmpty() ? 0 : 1;
}
