// Tests of the windows beside the specified ones, on the offscreen platform:
// the optimizer dialog, the three charts, saving them and the exports.
#include <QAbstractSeries>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLogValueAxis>
#include <QThread>
#include <QValueAxis>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QCategoryAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>

#include "Comparacao.h"
#include "Convergencia.h"
#include "Otimizar.h"
#include "Principal.h"
#include "Resultados.h"
#include "RotaTime.h"
#include "appdata.h"
#include "charts.h"
#include "commands/tables.h"
#include "convergence.h"
#include "export/facts_2002.h"
#include "io/formats.h"
#include "io/optimized_report.h"
#include "io/report.h"
#include "rodadas.h"
#include "scripted_dialogs.h"
#include "solver/run2002/anneal.h"
#include "model/evaluate.h"
#include "table_history.h"
#include "tournament_diff.h"
#include "work_folder.h"

using uitest::Menu;

namespace {

constexpr int kSearchTimeoutMs = 120000;
constexpr double kOfficialKm = 475297;
constexpr int kOfficialNI3 = 8;
constexpr int kRunLevels = 638;
constexpr int kMoves = 20000;  // per thread: a short search

}  // namespace

class AnalysisTest : public QObject, protected uitest::WorkFolder {
  Q_OBJECT

 private:
  // Runs the dialog's search to its end; moves > 0 makes it short and
  // reproducible, cancelAfterMs > 0 presses "Cancelar" that long after the start.
  void Search(int moves, int threads, int seconds, int cancelAfterMs = 0, int seed = 1) {
    Menu("OTIMIZAR1")->trigger();
    QVERIFY(Otimizar->isVisible());
    Otimizar->ui.Semente->setValue(seed);
    Otimizar->ui.Movimentos->setValue(moves);
    Otimizar->ui.Threads->setValue(threads);
    Otimizar->ui.Segundos->setValue(seconds);
    QSignalSpy finished(Otimizar, &TOtimizar::SearchFinished);
    Otimizar->ui.Iniciar->click();
    if (cancelAfterMs > 0) {
      QTest::qWait(cancelAfterMs);
      if (Otimizar->Running()) {
        // The window kept running its event loop: the time left counts down.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{1,3}(\\.\\d{3})* s$")).match(Otimizar->ui.Restante->text()).hasMatch());
        QVERIFY(!Otimizar->ui.Iniciar->isEnabled());
        QVERIFY(!Otimizar->ui.Fechar->isEnabled());
        // Closing while it runs only asks it to stop.
        Otimizar->close();
        QVERIFY(Otimizar->isVisible());
      }
    }
    if (finished.isEmpty()) QVERIFY(finished.wait(kSearchTimeoutMs));
    QCOMPARE(finished.size(), 1);
    QVERIFY(!Otimizar->Running());
  }

 private slots:
  void initTestCase() { uitest::QuietenOffscreenNotices(); }

  void init() {
    EnterWorkFolder();
    Desk().trace = ConvergenceTrace{};
  }

  void cleanup() { LeaveWorkFolder(); }

  void analysisMenu() {
    Start();
    QStringList items;
    for (QAction* a : Zuvodevezi->ui.Analise1->actions())
      if (!a->isSeparator()) items << a->text();
    QCOMPARE(items, QStringList({QString::fromUtf8("&Comparação"), QString::fromUtf8("Con&vergência"),
                                 QStringLiteral("&Rota do time"), QStringLiteral("Tabela do &time"),
                                 QString::fromUtf8("&Exportar…"), QString::fromUtf8("&Imprimir tabela…"),
                                 QString::fromUtf8("Tabela em P&DF…")}));
  }

  // "Comparação" against a table from a file (a saved table or a report),
  // and back to the table as played; a file that cannot be read is told
  // and changes nothing.
  void comparisonWithATableFile() {
    Start();
    const double initialKm = Desk().data().TotalDistance;
    const QString saved = dir_->filePath(QStringLiteral("inicial.txt"));
    script_.targets = QStringList{saved};
    Menu("SalvarTabela1")->trigger();
    Menu("RODAR1")->trigger();  // the current table is now the run's
    Menu("Comparacao1")->trigger();
    QCOMPARE(Comparacao->officialTotal, kOfficialKm);
    QVERIFY(!Comparacao->CompararJogada->isEnabled());
    script_.sources = QStringList{saved};
    Comparacao->CompararArquivo->click();
    QVERIFY2(script_.errors.isEmpty(), qPrintable(script_.errors.join('\n')));
    QVERIFY(Comparacao->haveOfficial);
    QCOMPARE(Comparacao->officialTotal, initialKm);
    QCOMPARE(Comparacao->currentTotal, Desk().data().TotalDistance);
    QVERIFY(Comparacao->windowTitle().contains(QStringLiteral("inicial.txt")));
    QVERIFY(Comparacao->View->chart()->title().contains(QStringLiteral("inicial.txt")));
    // The run's report against the current table: the same km on both sides.
    const QStringList reports = QDir(dir_->path()).entryList({QStringLiteral("tabela*.txt")}, QDir::Files);
    QCOMPARE(reports.size(), 1);
    script_.sources = QStringList{dir_->filePath(reports[0])};
    Comparacao->CompararArquivo->click();
    QCOMPARE(Comparacao->officialTotal, Comparacao->currentTotal);
    script_.sources = QStringList{dir_->filePath(QStringLiteral("nada.txt"))};
    Comparacao->CompararArquivo->click();
    QCOMPARE(script_.errors.size(), 1);
    QCOMPARE(Comparacao->officialTotal, Comparacao->currentTotal);
    QVERIFY(Comparacao->CompararJogada->isEnabled());
    Comparacao->CompararJogada->click();
    QCOMPARE(Comparacao->officialTotal, kOfficialKm);
    QVERIFY(!Comparacao->CompararJogada->isEnabled());
  }

  // A short search hands its table to the shared data with measures of its
  // own, writes its report, and the result windows show that table.
  void searchUpdatesTheWindows_data() {
    QTest::addColumn<bool>("official");
    QTest::addColumn<int>("threads");
    QTest::newRow("initial, 1 thread") << false << 1;
    QTest::newRow("official, 2 threads") << true << 2;
  }

  void searchUpdatesTheWindows() {
    QFETCH(bool, official);
    QFETCH(int, threads);
    Start();
    if (official) Menu("tabela2002")->trigger();
    const uint32_t generator = Desk().data().RandomState;
    const double startKm = Desk().data().TotalDistance;
    const bool startClean = Desk().data().NI2 == 0 && Desk().data().NI3 == 0;

    const TableState before = TableState::Of(Desk().data());
    Search(kMoves, threads, 600);
    QVERIFY2(script_.errors.isEmpty(), qPrintable(script_.errors.join('\n')));
    const TableState searched = TableState::Of(Desk().data());
    QVERIFY(Otimizar->ui.Situacao->text().startsWith(QStringLiteral("Terminada")));

    // Measures are those of the table, as after a run.
    zv::Tournament fresh = Desk().data();
    zv::EvaluateSchedule(fresh);
    zv::ComputeObjective(fresh, zv::kWeightNI2, zv::kWeightNI3);
    QCOMPARE(Desk().data().NI2, fresh.NI2);
    QCOMPARE(Desk().data().NI3, fresh.NI3);
    QCOMPARE(Desk().data().TotalDistance, fresh.TotalDistance);
    QCOMPARE(Desk().data().FO, fresh.FO);
    QCOMPARE(QString::fromStdString(zvtest::TableDifference(Desk().data().Schedule, Desk().data().SavedSchedule)), QString());
    QCOMPARE(Desk().data().RandomState, generator);  // a later run draws as before
    QVERIFY(!Desk().data().StartTime.empty());
    QVERIFY(!Desk().data().EndTime.empty());

    // The report: the run's layout with the search's settings.
    const QString name = Otimizar->ReportName();
    QVERIFY(name.startsWith(QStringLiteral("otimizada-")));
    QFile report(dir_->filePath(name));
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QByteArray got = report.readAll();
    QCOMPARE(got, QByteArray::fromStdString(
                      zv::ReportText(Desk().data(), zv::OptimizerParameters(1, threads, kMoves, 600))));
    QVERIFY(got.contains("\r\nMovimentos: 20000\r\n"));

    // "Nossa FO" and "Solução" show the new table.
    Menu("FO1")->trigger();
    QCOMPARE(Resultado->ui.FO->text(), RealText(Desk().data().FO));
    QCOMPARE(Resultado->ui.Dist_Star->text(), DistanceText(Desk().data().TotalDistance));
    Menu("Solinicial1")->trigger();
    const zv::GameSlot& g = Desk().data().Schedule[1][1];
    const int host = zv::HostOf(g);
    QCOMPARE(Solucao->ui.StringGrid1->item(1, 1)->text(),
             ShownName(Desk().data().TeamNames[host]) + " X " + ShownName(Desk().data().TeamNames[zv::GuestOf(g)]));
    QCOMPARE(Otimizar->ui.Melhor->text(), KmText(Desk().data().TotalDistance));
    if (Otimizar->LowerBound() < 0) {
      QSignalSpy bound(Otimizar, &TOtimizar::BoundKnown);
      QVERIFY(bound.wait(kSearchTimeoutMs));
    }
    QCOMPARE(Otimizar->ui.Limite->text(), KmText(Otimizar->LowerBound()));
    QVERIFY(Otimizar->LowerBound() <= Desk().data().TotalDistance);
    // The figure says which relaxation proved it; the root bound stays in its tooltip.
    QVERIFY(Otimizar->ui.LabelLimite->text().contains(
        Otimizar->LowerBoundKind() == zv::BoundKind::Root ? QStringLiteral("raiz")
                                                          : QStringLiteral("fim da temporada")));
    QVERIFY(Otimizar->RootBound() > 0 && Otimizar->RootBound() <= Otimizar->LowerBound());
    QCOMPARE(Otimizar->ui.Limite->toolTip(),
             QStringLiteral("Relaxação raiz: %1").arg(KmText(Otimizar->RootBound())));

    QCOMPARE(Desk().trace.source, ConvergenceTrace::Source::Optimization);
    QVERIFY(!Desk().trace.points.empty());
    QCOMPARE(Desk().trace.points.back().km, Desk().data().TotalDistance);
    QCOMPARE(Desk().trace.lowerBound, Otimizar->LowerBound());
    for (size_t i = 1; i < Desk().trace.points.size(); ++i) {
      QVERIFY(Desk().trace.points[i].x >= Desk().trace.points[i - 1].x);  // seconds
      QVERIFY(Desk().trace.points[i].km <= Desk().trace.points[i - 1].km);  // the best so far
    }
    Menu("Convergencia1")->trigger();
    QCOMPARE(Convergencia->points, int(Desk().trace.points.size()));
    // Its seconds are ticked at a round step from 0: 1, 2 or 5 times a power of ten.
    QValueAxis* seconds = nullptr;
    for (QAbstractAxis* a : Convergencia->View->chart()->axes(Qt::Horizontal))
      seconds = qobject_cast<QValueAxis*>(a);
    QVERIFY(seconds);
    QCOMPARE(seconds->tickType(), QValueAxis::TicksDynamic);
    QCOMPARE(seconds->tickAnchor(), 0.0);
    const double mantissa =
        seconds->tickInterval() / std::pow(10.0, std::floor(std::log10(seconds->tickInterval())));
    QVERIFY2(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 || std::abs(mantissa - 5) < 1e-9,
             qPrintable(QString::number(seconds->tickInterval())));
    QVERIFY(seconds->max() / seconds->tickInterval() <= 6.01);

    QCOMPARE(Desk().data().NI2, 0);
    QCOMPARE(Desk().data().NI3, 0);
    if (startClean) QVERIFY(Desk().data().TotalDistance <= startKm);

    // The table the search replaced is one "Desfazer" away, and the open
    // windows and the status line follow it back.
    Otimizar->close();
    Menu("Desfazer1")->trigger();
    QVERIFY(TableState::Of(Desk().data()) == before);
    QCOMPARE(Resultado->ui.Dist_Star->text(), DistanceText(startKm));
    QVERIFY(Zuvodevezi->ui.StatusLine->text().contains(KmText(startKm)));
    Menu("Refazer1")->trigger();
    QVERIFY(TableState::Of(Desk().data()) == searched);
  }

  // The dialog proposes as many threads as the machine has cores and says
  // when more are asked for.
  void threadsProposedAndWarned() {
    Start();
    Menu("OTIMIZAR1")->trigger();
    const int cores = std::max(1, QThread::idealThreadCount());
    QCOMPARE(Otimizar->ui.Threads->value(), cores);
    QVERIFY(Otimizar->ui.AvisoThreads->isHidden());
    Otimizar->ui.Threads->setValue(cores + 1);
    QVERIFY(!Otimizar->ui.AvisoThreads->isHidden());
    QVERIFY(Otimizar->ui.AvisoThreads->text().contains(QStringLiteral("%1 núcleos").arg(cores)));
    Otimizar->ui.Threads->setValue(cores);
    QVERIFY(Otimizar->ui.AvisoThreads->isHidden());
  }

  // A search given a time budget ends by itself, told as ended, not cancelled.
  void searchEndsAtItsBudget() {
    Start();
    QElapsedTimer clock;
    clock.start();
    Search(0, 1, 1);
    QVERIFY(clock.elapsed() < kSearchTimeoutMs);
    QVERIFY2(Otimizar->ui.Situacao->text().startsWith(QStringLiteral("Terminada")),
             qPrintable(Otimizar->ui.Situacao->text()));
    QCOMPARE(Otimizar->ui.Restante->text(), QStringLiteral("-"));
  }

  // Rules no table can keep together: the window names their lines instead
  // of blaming the budget, in Portuguese as every message of the core.
  void searchNamesRulesThatCannotAllBeKept() {
    QFile rules(dir_->filePath(QStringLiteral("restricoes.txt")));
    QVERIFY(rules.open(QIODevice::WriteOnly));
    rules.write("jogo; Vasco; Bahia; 1\r\njogo; Gama; Bahia; 2\r\njogo; Santos; Bahia; 3\r\n");
    rules.close();
    Start();
    Search(kMoves, 1, 600);
    const QString text = Otimizar->ui.Situacao->text();
    const QString why = QString::fromUtf8(
        " As restrições não podem ser todas cumpridas: as linhas 1, 2 e 3 deixam Bahia com três jogos seguidos "
        "fora de casa (rodadas 1, 2 e 3).");
    QVERIFY2(text.contains(QStringLiteral(", NR 1, ")) && text.contains(why), qPrintable(text));
  }

  // A search whose report cannot be written still hands over its table; the
  // error is shown.
  void searchWhoseReportFailsKeepsItsTable() {
    Start();
    const double startKm = Desk().data().TotalDistance;
    QVERIFY(QFile::remove(dir_->filePath(QStringLiteral("Estadios.txt"))));
    Search(kMoves, 1, 600);
    QCOMPARE(script_.errors, QStringList{QString::fromUtf8("A tabela encontrada foi mantida, mas o "
                                                           "relatório não foi gravado (Estadios.txt: "
                                                           "arquivo não encontrado).")});
    QCOMPARE(Desk().data().NI2, 0);
    QCOMPARE(Desk().data().NI3, 0);
    QVERIFY(Desk().data().TotalDistance != startKm);
    QCOMPARE(Desk().trace.source, ConvergenceTrace::Source::Optimization);
    QVERIFY(Otimizar->ReportName().isEmpty());
  }

  // Distances at which a club's travel could wrap are refused when the clubs
  // are read, at start-up, naming the pair; nothing of the file is kept.
  void distancesThatCouldWrapStartNoSearch() {
    QFile times(dir_->filePath(QStringLiteral("times.txt")));
    QVERIFY(times.open(QIODevice::ReadOnly));
    QByteArray bytes = times.readAll();
    times.close();
    const int distances = bytes.indexOf("\r\n\r\n") + 4;
    bytes.insert(distances, "2147483647\r\n");  // the first pair's; the others shift
    QVERIFY(times.open(QIODevice::WriteOnly | QIODevice::Truncate));
    times.write(bytes);
    times.close();
    Start();
    QCOMPARE(script_.errors.size(), 1);
    QVERIFY2(script_.errors[0].startsWith(QStringLiteral("times.txt: a distância ")), qPrintable(script_.errors[0]));
    QVERIFY2(script_.errors[0].contains(QStringLiteral("(2147483647) passa de 42949672 km")),
             qPrintable(script_.errors[0]));
    for (int c = 1; c <= zv::kTeams; ++c) QVERIFY(Desk().data().TeamNames[c].empty());
    Otimizar->close();
  }

  // "Cancelar" ends a long search early and keeps the best table found so far.
  void cancelKeepsTheBestTable() {
    Start();
    QElapsedTimer clock;
    clock.start();
    Search(0, 1, 3600, 500);
    QVERIFY(clock.elapsed() < kSearchTimeoutMs);
    QVERIFY(Otimizar->ui.Situacao->text().startsWith(QStringLiteral("Cancelada")));
    QVERIFY2(script_.errors.isEmpty(), qPrintable(script_.errors.join('\n')));
    zv::Tournament fresh = Desk().data();
    zv::EvaluateSchedule(fresh);
    QCOMPARE(Desk().data().TotalDistance, fresh.TotalDistance);
    QCOMPARE(Desk().data().NI2, fresh.NI2);
    QVERIFY(QFile::exists(dir_->filePath(Otimizar->ReportName())));
    // The report gives the seconds the search ran, not its budget of an hour.
    QFile report(dir_->filePath(Otimizar->ReportName()));
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch seconds =
        QRegularExpression(QStringLiteral("Segundos: ([0-9.]+)\\r")).match(QString::fromLatin1(report.readAll()));
    QVERIFY(seconds.hasMatch());
    QVERIFY2(seconds.captured(1).toDouble() > 0.1 && seconds.captured(1).toDouble() < 60,
             qPrintable(seconds.captured(1)));
    QCOMPARE(Menu("Desfazer1")->text(), QString::fromUtf8("&Desfazer otimização"));
    Otimizar->close();
    QVERIFY(!Otimizar->isVisible());
  }

  // Cancelled before it found anything better than the current table, a
  // search changes nothing: no undo step, no new times, no report.
  void cancelWithoutABetterTableChangesNothing() {
    Start();
    Menu("tabela2002")->trigger();
    const TableState official = TableState::Of(Desk().data());
    Menu("OTIMIZAR1")->trigger();
    Otimizar->ui.Movimentos->setValue(1000000000);
    Otimizar->ui.Threads->setValue(1);
    QSignalSpy finished(Otimizar, &TOtimizar::SearchFinished);
    Otimizar->ui.Iniciar->click();
    Otimizar->ui.Cancelar->click();  // before the first move
    QVERIFY(finished.wait(kSearchTimeoutMs));
    QVERIFY(TableState::Of(Desk().data()) == official);
    QCOMPARE(Desk().history.UndoSteps(), size_t(1));  // "Resultados 2002" only
    QCOMPARE(Menu("Desfazer1")->text(), QStringLiteral("&Desfazer Resultados 2002"));
    QVERIFY(Otimizar->ReportName().isEmpty());
    QVERIFY(QDir(dir_->path()).entryList({QStringLiteral("otimizada*")}).isEmpty());
    QVERIFY(Otimizar->ui.Situacao->text().startsWith(QStringLiteral("Cancelada antes")));
    Otimizar->close();
  }

  // Without the script the dialog is modal, and ending the program during a
  // search stops it instead of waiting for its time to run out.
  void optimizerDialogIsModal() {
    Start();
    SetDialogs(nullptr);
    bool modal = false;
    bool running = false;
    QTimer::singleShot(0, [&] {
      modal = QApplication::activeModalWidget() == Otimizar;
      Otimizar->ui.Segundos->setValue(3600);
      Otimizar->ui.Iniciar->click();
      running = Otimizar->Running();
      Otimizar->ui.Cancelar->click();
    });
    QObject::connect(Otimizar, &TOtimizar::SearchFinished, Otimizar, &QDialog::close);
    QTimer guard;
    connect(&guard, &QTimer::timeout, [] {
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    guard.start(kSearchTimeoutMs);
    Menu("OTIMIZAR1")->trigger();
    QVERIFY(modal);
    QVERIFY(running);
    QVERIFY(!Otimizar->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
  }

  void closingTheProgramStopsTheSearch() {
    Start();
    Menu("OTIMIZAR1")->trigger();
    Otimizar->ui.Segundos->setValue(3600);
    Otimizar->ui.Iniciar->click();
    QVERIFY(Otimizar->Running());
    QElapsedTimer clock;
    clock.start();
    delete Zuvodevezi;  // the dialog goes with it
    Zuvodevezi = nullptr;
    QVERIFY(clock.elapsed() < kSearchTimeoutMs);
  }

  // With Qt's file dialog, the calendar filter takes the name typed as a
  // folder's, created for the 26 files, and adds no suffix to it.
  void exportDialogNamesAFolderForCalendars() {
    Start();
    SetDialogs(nullptr);
    const QString folder = dir_->filePath("cal");
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!box) return;
      const QString ics = box->nameFilters().value(1);
      box->selectNameFilter(ics);
      emit box->filterSelected(ics);
      box->setDirectory(dir_->path());
      box->selectFile(QStringLiteral("cal"));
      QMetaObject::invokeMethod(box, "accept");
    });
    QTimer guard;
    connect(&guard, &QTimer::timeout, [] {
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    guard.start(kSearchTimeoutMs);
    // The information box at the end is a real one too: close it as it comes.
    QTimer closer;
    connect(&closer, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
    });
    closer.start(50);
    Menu("Exportar1")->trigger();
    QCOMPARE(QDir(folder).entryList({"*.ics"}, QDir::Files).size(), zv::kTeams);
  }

  // The dialog's seed, threads and moves reach the search: the same ones from
  // the same table give the same table, another seed another one.
  void searchSettingsAreUsed() {
    Start();
    const zv::Tournament start = Desk().data();
    Search(5000, 2, 600);
    const zv::Tournament first = Desk().data();
    Desk().data() = start;
    Search(5000, 2, 600);
    QCOMPARE(QString::fromStdString(zvtest::TableDifference(Desk().data().Schedule, first.Schedule)), QString());
    Desk().data() = start;
    Search(5000, 2, 600, 0, 2);
    QVERIFY(!zvtest::TableDifference(Desk().data().Schedule, first.Schedule).empty());
  }

  // Two searches in the same second write two reports; neither replaces the other.
  void reportsAreNeverReplaced() {
    Start();
    Search(1000, 1, 600);
    const QString first = Otimizar->ReportName();
    Search(1000, 1, 600);
    const QString second = Otimizar->ReportName();
    QVERIFY(first != second);
    QVERIFY(QFile::exists(dir_->filePath(first)));
    QVERIFY(QFile::exists(dir_->filePath(second)));
  }

  void gapText_data() {
    QTest::addColumn<double>("km");
    QTest::addColumn<double>("bound");
    QTest::addColumn<QString>("text");
    QTest::newRow("5 % above") << 250000.0 << 237000.0 << QLocale().toString(5.5, 'f', 1) + " %";
    QTest::newRow("on the bound") << 237000.0 << 237000.0 << QLocale().toString(0.0, 'f', 1) + " %";
    QTest::newRow("no bound yet") << 250000.0 << -1.0 << "-";
    QTest::newRow("zero bound") << 250000.0 << 0.0 << "-";
    QTest::newRow("no table yet") << double(INFINITY) << 237000.0 << "-";
  }

  void gapText() {
    QFETCH(double, km);
    QFETCH(double, bound);
    QFETCH(QString, text);
    QCOMPARE(GapText(km, bound), text);
  }

  void comparisonAgainstTheOfficialTable() {
    Start();
    const zv::Tournament before = Desk().data();
    Menu("Comparacao1")->trigger();
    QVERIFY(Comparacao->isVisible());
    QVERIFY(Comparacao->haveOfficial);
    QCOMPARE(Comparacao->clubs.size(), zv::kTeams);
    QCOMPARE(Comparacao->officialTotal, kOfficialKm);
    QCOMPARE(Comparacao->officialNI3, kOfficialNI3);
    QCOMPARE(Comparacao->currentTotal, Desk().data().TotalDistance);
    QCOMPARE(Comparacao->currentNI3, Desk().data().NI3);
    // NI2 beside NI3 in the legend: the start-up table has surplus games.
    const auto* chart = Comparacao->View->chart();
    QStringList legend;
    for (QLegendMarker* m : chart->legend()->markers()) legend << m->label();
    QVERIFY2(legend.contains(QStringLiteral("Tabela atual: %1, NI2 %2, NI3 %3")
                                 .arg(KmText(Desk().data().TotalDistance))
                                 .arg(Desk().data().NI2)
                                 .arg(Desk().data().NI3)),
             qPrintable(legend.join(" | ")));
    QVERIFY(legend.contains(QStringLiteral("Tabela oficial de 2002: %1, NI2 0, NI3 %2")
                                .arg(KmText(kOfficialKm))
                                .arg(kOfficialNI3)));
    QCOMPARE(std::accumulate(Comparacao->currentKm.begin(), Comparacao->currentKm.end(), 0.0),
             Desk().data().TotalDistance);
    QCOMPARE(std::accumulate(Comparacao->officialKm.begin(), Comparacao->officialKm.end(), 0.0),
             kOfficialKm);
    for (int i = 1; i < zv::kTeams; ++i)
      QVERIFY(Comparacao->currentKm[i - 1] - Comparacao->officialKm[i - 1] >=
              Comparacao->currentKm[i] - Comparacao->officialKm[i]);
    QVERIFY(Comparacao->clubs.contains(ShownName(Desk().data().TeamNames[1])));
    // The current table is left as it was.
    QCOMPARE(QString::fromStdString(zvtest::TableDifference(Desk().data().Schedule, before.Schedule)), QString());
    QCOMPARE(Desk().data().FO, before.FO);
    QCOMPARE(Desk().data().TotalDistance, before.TotalDistance);
    QVERIFY(script_.errors.isEmpty());
  }

  void comparisonWithoutTheOfficialFile() {
    Start();
    QVERIFY(QFile::remove(dir_->filePath("Campeonato_2002.txt")));
    Menu("Comparacao1")->trigger();
    QCOMPARE(script_.errors.size(), 1);
    QVERIFY(!Comparacao->haveOfficial);
    QCOMPARE(Comparacao->clubs.size(), zv::kTeams);
    QVERIFY(Comparacao->officialKm.isEmpty());
  }

  // The run's course is recorded once per level and leaves the run as it was.
  void convergenceOfARun() {
    Start();
    Menu("Convergencia1")->trigger();
    QCOMPARE(Convergencia->points, 0);
    Convergencia->close();

    zv::Tournament alone = Desk().data();
    zv::AnnealHooks quiet;
    zv::AnnealSchedule(alone, zv::kRunSAmax, zv::kRunAlfa, zv::kRunT0, quiet);
    const double startFO = Desk().data().FO;
    const double startKm = Desk().data().TotalDistance;
    Menu("RODAR1")->trigger();
    QCOMPARE(QString::fromStdString(zvtest::TableDifference(Desk().data().Schedule, alone.SavedSchedule)), QString());
    QCOMPARE(Desk().data().RandomState, alone.RandomState);

    QCOMPARE(Desk().trace.source, ConvergenceTrace::Source::Run);
    QCOMPARE(int(Desk().trace.points.size()), kRunLevels + 1);
    QCOMPARE(Desk().trace.points.front().fo, startFO);
    QCOMPARE(Desk().trace.points.front().km, startKm);
    QCOMPARE(Desk().trace.points.back().km, Desk().data().TotalDistance);
    QCOMPARE(Desk().trace.points.back().fo, Desk().data().FO);
    for (size_t i = 0; i < Desk().trace.points.size(); ++i) QCOMPARE(Desk().trace.points[i].x, double(i));
    Menu("Convergencia1")->trigger();
    QCOMPARE(Convergencia->points, kRunLevels + 1);
  }

  // The objective's log axis always spans whole decades, so it has labelled
  // ticks, also for a run that starts without surplus games; only the left
  // axis draws a grid, so no two grids cross.
  void convergenceAxes_data() {
    QTest::addColumn<bool>("official");
    QTest::newRow("from the start-up table") << false;
    QTest::newRow("from the official table, no surplus games") << true;
  }

  void convergenceAxes() {
    QFETCH(bool, official);
    Start();
    if (official) Menu("tabela2002")->trigger();
    Menu("RODAR1")->trigger();
    Menu("Convergencia1")->trigger();
    QChart* chart = Convergencia->View->chart();
    QLogValueAxis* log = nullptr;
    QValueAxis* km = nullptr;
    for (QAbstractAxis* a : chart->axes(Qt::Vertical)) {
      if (auto* l = qobject_cast<QLogValueAxis*>(a)) log = l;
      if (auto* v = qobject_cast<QValueAxis*>(a)) km = v;
    }
    QVERIFY(log && km);
    const double from = std::log10(log->min()), to = std::log10(log->max());
    QCOMPARE(from, std::round(from));
    QCOMPARE(to, std::round(to));
    QVERIFY(to >= from + 1);
    for (const ConvergencePoint& p : Desk().trace.points)
      if (p.fo > 0) QVERIFY(p.fo >= log->min() && p.fo <= log->max());
    QVERIFY(log->isGridLineVisible());
    QVERIFY(!km->isGridLineVisible());
    QVERIFY(chart->localizeNumbers());
    // The decades read 10⁵, 10⁶, ..., not printf's "1E+05".
    QCategoryAxis* decades = nullptr;
    for (QAbstractAxis* a : chart->axes(Qt::Vertical))
      if (auto* c = qobject_cast<QCategoryAxis*>(a)) decades = c;
    QVERIFY(decades && decades->isVisible() && decades->labelsVisible());
    QVERIFY(!log->labelsVisible());
    QStringList expected;
    for (int e = int(from); e <= int(to); ++e) {
      QString text = QStringLiteral("10");
      for (QChar c : QString::number(e)) text += QString::fromUtf8(std::array<const char*, 10>{
          "⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"}[c.digitValue()]);
      expected << text;
    }
    QCOMPARE(decades->categoriesLabels(), expected);
    QCOMPARE(decades->min(), from);
    QCOMPARE(decades->max(), to);
  }

  void clubTrips_data() {
    QTest::addColumn<QList<int>>("games");  // venue per round, negative: away at that club
    QTest::addColumn<QList<QList<int>>>("trips");
    QTest::addColumn<QList<int>>("km");  // per trip; distance x-y is 100 x + y
    QTest::newRow("home only") << QList<int>{1, 1, 1} << QList<QList<int>>{} << QList<int>{};
    QTest::newRow("one away, back home")
        << QList<int>{1, -2, 1} << QList<QList<int>>{{1, 2, 1}} << QList<int>{204};
    QTest::newRow("two away in a row")
        << QList<int>{-2, -3, 1, 1} << QList<QList<int>>{{1, 2, 3, 1}} << QList<int>{408};
    QTest::newRow("season ends on the road")
        << QList<int>{1, -4, 1, -2, -3} << QList<QList<int>>{{1, 4, 1}, {1, 2, 3}}
        << QList<int>{208, 305};
    // The walk charges nothing from or to a venue of no club.
    QTest::newRow("venue of no club left out")
        << QList<int>{-2, 0, 1} << QList<QList<int>>{{1, 2, 1}} << QList<int>{102};
  }

  void clubTrips() {
    QFETCH(QList<int>, games);
    QFETCH(QList<QList<int>>, trips);
    QFETCH(QList<int>, km);
    zv::Tournament t;
    for (int x = 1; x <= zv::kTeams; ++x)
      for (int y = x + 1; y <= zv::kTeams; ++y) t.Distances[x][y] = 100 * x + y;
    for (int r = 0; r < games.size(); ++r)
      t.Schedule[1][r + 1] = games[r] > 0 ? zv::GameSlot{1, zv::kTeams}
                             : games[r] < 0 ? zv::GameSlot{-1, -games[r]}
                                            : zv::GameSlot{0, 1};
    const std::vector<Trip> got = ClubTrips(t, 1);
    QCOMPARE(int(got.size()), trips.size());
    int32_t total = 0;
    for (int i = 0; i < trips.size(); ++i) {
      QCOMPARE(QList<int>(got[i].stops.begin(), got[i].stops.end()), trips[i]);
      QCOMPARE(got[i].km, km[i]);
      total += got[i].km;
    }
    zv::EvaluateSchedule(t);
    QCOMPARE(total, t.TeamTravel[1]);  // the trips are the club's whole travel
  }

  void routeOfAClub() {
    Start();
    Menu("RotaTime1")->trigger();
    QVERIFY(RotaTime->isVisible());
    QCOMPARE(RotaTime->ComboBox1->count(), zv::kTeams);
    RotaTime->ComboBox1->setCurrentIndex(2);
    zv::Tournament official = Desk().data();
    zv::LoadOfficialTable(official, ".");
    QCOMPARE(RotaTime->Atual.km, zv::WalkClub(Desk().data(), 3).travel);
    QVERIFY(RotaTime->haveOfficial);
    QCOMPARE(RotaTime->Oficial.km, official.TeamTravel[3]);
    QVERIFY(script_.errors.isEmpty());
    QVERIFY(RotaTime->Atual.placed);
    QVERIFY(RotaTime->Oficial.placed);
    QVERIFY(!RotaTime->Oficial.trips.empty());
    // The official table has no surplus games, so its trips add up to the walk.
    int32_t sum = 0;
    for (const Trip& trip : RotaTime->Oficial.trips) sum += trip.km;
    QCOMPARE(sum, RotaTime->Oficial.km);

    // Each trip carries its number, over the lines; the home square sits on
    // the point the trips leave from; the state labels lie over the lines.
    const std::optional<zv::Place> home = zv::ClubPlace(Desk().data().TeamNames[3]);
    QVERIFY(home);
    for (TRotaTime::Side* side : {&RotaTime->Atual, &RotaTime->Oficial}) {
      QCOMPARE(side->order.size(), int(side->trips.size()));
      for (int i = 0; i < side->order.size(); ++i) {
        QCOMPARE(side->order[i]->text(), QString::number(i + 1));
        QVERIFY(side->order[i]->parentItem()->zValue() > side->home->zValue());
      }
      QChart* chart = side->view->chart();
      QAbstractSeries* any = chart->series().first();
      // Everything the chart draws itself (lines, points, axes, legend) lies below.
      QSet<QGraphicsItem*> ours{side->home};
      for (QGraphicsSimpleTextItem* t : side->order + side->labels) ours << t->parentItem();
      for (QGraphicsItem* item : chart->childItems())
        if (!ours.contains(item)) QVERIFY(item->zValue() < side->home->zValue());
      const QPointF at = chart->mapToPosition(QPointF(home->longitude, home->latitude), any);
      const QPointF centre = side->home->mapToParent(side->home->rect().center());
      QVERIFY2(std::abs(centre.x() - at.x()) < 0.5 && std::abs(centre.y() - at.y()) < 0.5,
               qPrintable(QStringLiteral("%1,%2 vs %3,%4").arg(centre.x()).arg(centre.y()).arg(at.x()).arg(at.y())));
      for (QGraphicsSimpleTextItem* label : side->labels)
        QVERIFY(label->parentItem()->zValue() > side->home->zValue());
    }
  }

  void saveChartImage_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("written");
    QTest::newRow("png") << "c.png" << 0 << "c.png";
    QTest::newRow("svg") << "c.svg" << 1 << "c.svg";
    QTest::newRow("no suffix, svg chosen") << "c" << 1 << "c.svg";
    QTest::newRow("no suffix, png chosen") << "c" << 0 << "c.png";
  }

  void saveChartImage() {
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, written);
    Start();
    Menu("Comparacao1")->trigger();
    script_.targets << dir_->filePath(typed);
    script_.targetFilters << filter;
    Comparacao->Salvar->click();
    QVERIFY2(script_.errors.isEmpty(), qPrintable(script_.errors.join('\n')));
    QFile file(dir_->filePath(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (written.endsWith(".svg")) {
      QVERIFY(bytes.contains("<svg"));
      QVERIFY(bytes.contains("</svg>"));
    } else {
      const QImage image = QImage::fromData(bytes, "PNG");
      QVERIFY(!image.isNull());
      QVERIFY(image.width() > 100);
    }
  }

  void saveChartImageErrors() {
    Start();
    Menu("Convergencia1")->trigger();
    script_.targets << dir_->filePath("no/such/folder/c.png");
    Convergencia->Salvar->click();
    QCOMPARE(script_.errors.size(), 1);
    script_.targets << QString();  // Cancel writes nothing
    Convergencia->Salvar->click();
    QCOMPARE(script_.errors.size(), 1);
  }

  void exportTheTable_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("target");
    QTest::newRow("CSV") << 0 << "tabela.csv";
    QTest::newRow("iCalendar") << 1 << "calendarios";
    QTest::newRow("RobinX") << 2 << "tabela.xml";
  }

  // A chart fitted before its window is shown (under a window manager the
  // window is sized before it is mapped) counts the legend entries it shows,
  // not the hidden ones: every marker reads as invisible until then.
  void legendFittedBeforeTheWindowIsShown() {
    QChart* chart = NewChart(QStringLiteral("t"));
    QChartView view(chart);  // never shown
    for (int i = 0; i < 3; ++i) {
      auto* s = new QLineSeries;
      s->setName(QStringLiteral("uma entrada de legenda bem comprida %1").arg(i));
      s->append(0, i);
      s->append(1, i);
      chart->addSeries(s);
      if (i == 1) {
        s->setProperty("zvLegendHidden", true);
        chart->legend()->markers(s).first()->setVisible(false);
      }
    }
    const int before = QFontInfo(chart->legend()->font()).pixelSize();
    chart->resize(300, 200);
    QTRY_VERIFY(QFontInfo(chart->legend()->font()).pixelSize() < before);
  }

  void exportTheTable() {
    QFETCH(int, filter);
    QFETCH(QString, target);
    Start();
    script_.targets << dir_->filePath(target);
    script_.targetFilters << filter;
    Menu("Exportar1")->trigger();
    QVERIFY2(script_.errors.isEmpty(), qPrintable(script_.errors.join('\n')));
    QCOMPARE(script_.infos.size(), 1);
    const QString path = dir_->filePath(target);
    if (filter == 1) {
      QCOMPARE(QDir(path).entryList({"*.ics"}, QDir::Files).size(), zv::kTeams);
      return;
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (filter == 0)
      QCOMPARE(bytes.trimmed().count('\n'), 325);  // a header row and one row per game
    else
      QCOMPARE(bytes.count("<ScheduledMatch"), 325);
  }

  // Before any run or report has read them, the CSV still names each game's
  // stadium: the host's line of Estadios.txt.
  void exportedCsvNamesTheStadiums() {
    Start();
    QFile stadiumsFile(dir_->filePath(QStringLiteral("Estadios.txt")));
    QVERIFY(stadiumsFile.open(QIODevice::ReadOnly));
    const QList<QByteArray> stadiums = stadiumsFile.readAll().split('\n');
    QMap<QString, QString> stadiumOf;  // club name -> its stadium
    for (int club = 1; club <= zv::kTeams; ++club)
      stadiumOf[ShownName(Desk().data().TeamNames[club])] = ShownName(stadiums.at(club - 1).trimmed().toStdString());
    script_.targets << dir_->filePath(QStringLiteral("tabela.csv"));
    script_.targetFilters << 0;
    Menu("Exportar1")->trigger();
    QVERIFY2(script_.errors.isEmpty(), qPrintable(script_.errors.join('\n')));
    QFile csv(dir_->filePath(QStringLiteral("tabela.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(csv.readAll()).trimmed().split(QStringLiteral("\r\n"));
    QCOMPARE(rows.size(), 326);
    QCOMPARE(rows[0].section(',', 5, 5), QStringLiteral("stadium"));
    for (int i = 1; i < rows.size(); ++i) {
      const QString host = rows[i].section(',', 3, 3);
      QVERIFY2(!stadiumOf.value(host).isEmpty(), qPrintable(rows[i]));
      QCOMPARE(rows[i].section(',', 5, 5), stadiumOf.value(host));
    }
  }

  void exportCancelled() {
    Start();
    Menu("Exportar1")->trigger();  // no target scripted: Cancel
    QVERIFY(script_.errors.isEmpty());
    QVERIFY(script_.infos.isEmpty());
  }
};

QTEST_MAIN(AnalysisTest)
#include "analysis_test.moc"
