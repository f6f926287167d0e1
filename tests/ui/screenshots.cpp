// Renders the windows to PNG files for the documentation: the main window,
// "Solução" (also scrolled sideways), "Nossa FO" and the three analysis charts
// after a run, "Resultados 2002", a short search from the official table and
// the export's file dialog, the table's save and open dialogs, a rule
// refused by the rules editor, "Tabela do time", two games selected in
// "Solução", the print preview, and the table and a season as PDF files. zv_ui_screenshots OUTPUT_DIR [SUFFIX], run in a
// copy of data/. Under X (a real server with a window manager) each picture
// is taken from the screen, frame included; offscreen, the window alone.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "Comparacao.h"
#include "Convergencia.h"
#include "Otimizar.h"
#include "Principal.h"
#include "Restricoes.h"
#include "Resultados.h"
#include "RotaTime.h"
#include "TabelaTime.h"
#include "Tabela_2002.h"
#include "appdata.h"
#include "desktop.h"
#include "rodadas.h"
#include "scripted_dialogs.h"

namespace {

QString g_suffix;

void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool Save(QWidget& window, const QDir& out, const char* name) {
  QPixmap picture;
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    window.raise();
    window.activateWindow();
    // The window manager maps and decorates it in its own time.
    for (int tries = 0; tries < 10 && picture.width() < 50; ++tries) {
      Wait(600);
      const QRect frame = window.frameGeometry();
      picture = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    }
  } else {
    Wait(300);  // the layouts, and the charts' fitting after them
    picture = window.grab();
  }
  const QString path = out.filePath(QString::fromLatin1(name) + g_suffix + QStringLiteral(".png"));
  if (!picture.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: zv_ui_screenshots OUTPUT_DIR [SUFFIX]  (working directory: data/)\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (argc == 3) g_suffix = QString::fromLocal8Bit(argv[2]);
  ScriptedDialogs script;
  SetDialogs(&script);
  // The pictures show the folder the tool runs in, whatever league the user opened last.
  const QTemporaryDir settings;
  UseSettingsFile(settings.filePath(QStringLiteral("settings.ini")));

  uitest::NewSession();
  uitest::CreateWindows();
  Zuvodevezi->show();

  bool ok = true;
  Zuvodevezi->RODAR1Click();
  ok = Save(*Zuvodevezi, out, "main-window") && ok;
  Zuvodevezi->Solinicial1Click();
  ok = Save(*Solucao, out, "solucao-after-run") && ok;
  QScrollBar& sideways = *Solucao->ui.StringGrid1->horizontalScrollBar();
  sideways.setValue(sideways.maximum());  // the fixed row and column stay
  ok = Save(*Solucao, out, "solucao-scrolled") && ok;
  Solucao->close();
  Zuvodevezi->FO1Click();
  ok = Save(*Resultado, out, "nossa-fo-after-run") && ok;
  Resultado->close();
  Zuvodevezi->Comparacao1Click();
  ok = Save(*Comparacao, out, "comparacao-after-run") && ok;
  Comparacao->close();
  Zuvodevezi->Convergencia1Click();
  ok = Save(*Convergencia, out, "convergencia-after-run") && ok;
  Convergencia->close();
  Zuvodevezi->RotaTime1Click();
  // A club from the far north, whose trips cross the whole map.
  const int club = RotaTime->ComboBox1->findText(QStringLiteral("Paysandu"));
  RotaTime->ComboBox1->setCurrentIndex(club >= 0 ? club : 0);
  ok = Save(*RotaTime, out, "rota-do-time-after-run") && ok;
  RotaTime->close();
  // Beside "Rota do time": the same club's season as a list.
  Zuvodevezi->TabelaTime1Click();
  TabelaTime->ComboBox1->setCurrentIndex(club >= 0 ? club : 0);
  ok = Save(*TabelaTime, out, "tabela-do-time-after-run") && ok;
  // The table by rounds and the club's season as PDF, for the script to
  // render as pictures.
  script.targets = QStringList{QStringLiteral("impressao-tabela.pdf")};
  Zuvodevezi->TabelaPdf1Click();
  script.targets = QStringList{QStringLiteral("impressao-temporada.pdf")};
  TabelaTime->PdfClick();
  TabelaTime->close();
  // Two games selected in "Solução", ready to change places.
  Zuvodevezi->Solinicial1Click();
  sideways.setValue(0);
  Solucao->ui.StringGrid1->item(1, 1)->setSelected(true);
  Solucao->ui.StringGrid1->item(2, 3)->setSelected(true);
  ok = Save(*Solucao, out, "solucao-dois-selecionados") && ok;
  Solucao->close();

  // The export's own file dialog, as Qt draws it in Portuguese.
  SetDialogs(nullptr);
  QTimer::singleShot(0, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      ok = Save(*box, out, "exportar-dialogo") && ok;
      box->close();
    }
  });
  Zuvodevezi->Exportar1Click();
  // "Salvar tabela…" and "Abrir tabela…", and a rule refused in Portuguese.
  const auto shootModal = [&](const char* name) {
    // Time for a file dialog to list the folder.
    QTimer::singleShot(800, [&, name] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        ok = Save(*box, out, name) && ok;
        box->close();
      }
    });
  };
  shootModal("salvar-tabela-dialogo");
  Zuvodevezi->SalvarTabela1Click();
  shootModal("abrir-tabela-dialogo");
  Zuvodevezi->AbrirTabela1Click();
  Zuvodevezi->Restricoes1Click();
  Restricoes->ui.Texto->setPlainText(QStringLiteral("# Regras do planejador\nmando; Barcelona; Vasco\n"));
  shootModal("restricoes-erro");
  Restricoes->SalvarClick();
  Restricoes->ui.Texto->document()->setModified(false);
  Restricoes->close();
  // Qt's print preview of the table, from "Imprimir tabela…".
  shootModal("imprimir-previa");
  Zuvodevezi->Imprimir1Click();
  SetDialogs(&script);

  Zuvodevezi->tabela2002Click();
  ok = Save(*CBF, out, "resultados-2002") && ok;
  CBF->close();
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
  ok = Save(*Otimizar, out, "otimizar-after-search") && ok;
  for (const QString& e : script.errors + script.warnings)
    std::fprintf(stderr, "%s\n", qPrintable(e));
  const bool clean = ok && script.errors.isEmpty();
  uitest::CloseDesktop();
  return clean ? 0 : 1;
}
