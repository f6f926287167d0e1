// "OTIMIZAR" on leagues other than 2002: the best km while the search runs,
// the gap to the league's bound and the convergence chart's points, as the
// 2002 league has them.
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>

#include "Otimizar.h"
#include "Principal.h"
#include "appdata.h"
#include "commands/import.h"
#include "convergence.h"
#include "work_folder.h"

using uitest::Menu;

namespace {

// The 2024 clubs and distances as a league of one turn in 21 rounds: every
// club rests in two, runs of two at most, home after the last game.
const QByteArray kOneTurnLeague =
    "nome; Um turno\r\nclubes; 20\r\nturnos; 1\r\nrodadas; 21\r\nfora-seguidos; 2\r\nvolta-ao-fim; sim\r\n";

}  // namespace

class OptimizerLeaguesTest : public QObject, protected uitest::WorkFolder {
  Q_OBJECT

 private:
  // The one-turn league's folder in the test's own; "" when it could not be made.
  QString OneTurnLeague() {
    const QString league = dir_->filePath(QStringLiteral("um-turno"));
    if (!QDir().mkpath(league)) return {};
    for (const char* name : {"times.txt", "Estadios.txt"})
      if (!QFile::copy(QDir(QStringLiteral(ZV_LEAGUE_DIR)).filePath(QLatin1String(name)),
                       QDir(league).filePath(QLatin1String(name))))
        return {};
    QFile liga(QDir(league).filePath(QStringLiteral("liga.txt")));
    if (!liga.open(QIODevice::WriteOnly)) return {};
    liga.write(kOneTurnLeague);
    return league;
  }

 private slots:
  void initTestCase() { uitest::QuietenOffscreenNotices(); }
  void init() { EnterWorkFolder(); }
  void cleanup() { LeaveWorkFolder(); }

  void bestKmGapAndChartOnAnotherLeague() {
    const QString league = OneTurnLeague();
    QVERIFY(!league.isEmpty());

    Start();
    script_.folders = QStringList{league};
    Menu("AbrirLiga1")->trigger();
    QCOMPARE(script_.errors, QStringList());
    QCOMPARE(Desk().data().Teams(), 20);
    const double start = Desk().data().TotalDistance;

    Menu("OTIMIZAR1")->trigger();
    // A league of one turn whose runs are of two games has the relaxation's bound.
    QTRY_VERIFY_WITH_TIMEOUT(Otimizar->LowerBound() > 0, 60000);
    // The beam asked for a league it cannot plan: told in Portuguese, the table kept.
    {
      const double before = Desk().data().TotalDistance;
      Otimizar->ui.Busca->setCurrentIndex(1);
      QSignalSpy refused(Otimizar, &TOtimizar::SearchFinished);
      Otimizar->ui.Iniciar->click();
      if (refused.isEmpty()) QVERIFY(refused.wait(60000));
      QCOMPARE(script_.errors, QStringList{QString::fromUtf8(
                                   "A busca em feixe não planeja uma liga de um turno; escolha o recozimento.")});
      QCOMPARE(Desk().data().TotalDistance, before);
      script_.errors.clear();
      Otimizar->ui.Busca->setCurrentIndex(0);
    }
    Otimizar->ui.Semente->setValue(1);
    Otimizar->ui.Movimentos->setValue(400000);
    Otimizar->ui.Threads->setValue(1);
    QSignalSpy finished(Otimizar, &TOtimizar::SearchFinished);
    Otimizar->ui.Iniciar->click();
    if (finished.isEmpty()) QVERIFY(finished.wait(120000));
    QCOMPARE(script_.errors, QStringList());
    QVERIFY(Desk().data().TotalDistance < start);
    QCOMPARE(Desk().data().NI2 + Desk().data().NI3 + Desk().data().LeagueBreaks(), 0);
    QCOMPARE(Otimizar->ui.Melhor->text(), KmText(Desk().data().TotalDistance));
    QVERIFY(Otimizar->ui.Diferenca->text() != QStringLiteral("-"));
    // Points heard while it ran, each with a best km, then the table taken.
    QVERIFY(Desk().trace.points.size() >= 2);
    for (const ConvergencePoint& p : Desk().trace.points) QVERIFY(std::isfinite(p.km) && p.km > 0);
    QCOMPARE(Desk().trace.points.back().km, Desk().data().TotalDistance);
    QVERIFY(Desk().trace.lowerBound > 0);
    Otimizar->close();
  }

  // While the search runs, not only at its end: the best km it has found so
  // far stands in the window, below the start, with its gap to the bound.
  void bestKmShownWhileTheSearchRuns() {
    const QString league = OneTurnLeague();
    QVERIFY(!league.isEmpty());
    Start();
    script_.folders = QStringList{league};
    Menu("AbrirLiga1")->trigger();
    QCOMPARE(script_.errors, QStringList());
    const double start = Desk().data().TotalDistance;
    Menu("OTIMIZAR1")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(Otimizar->LowerBound() > 0, 60000);
    Otimizar->ui.Busca->setCurrentIndex(2);  // the annealing, which runs until stopped
    Otimizar->ui.Segundos->setValue(3600);
    Otimizar->ui.Movimentos->setValue(0);
    Otimizar->ui.Threads->setValue(1);
    QSignalSpy finished(Otimizar, &TOtimizar::SearchFinished);
    Otimizar->ui.Iniciar->click();
    QVERIFY(Otimizar->Running());
    const QString startText = KmText(start);
    QTRY_VERIFY_WITH_TIMEOUT(Otimizar->ui.Melhor->text() != startText, 60000);
    QVERIFY(Otimizar->Running());
    const QString shown = Otimizar->ui.Melhor->text();
    QVERIFY(Otimizar->ui.Diferenca->text() != QStringLiteral("-"));
    Otimizar->ui.Cancelar->click();
    if (finished.isEmpty()) QVERIFY(finished.wait(120000));
    QCOMPARE(script_.errors, QStringList());
    QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    bool ok = false;
    const double shownKm = pt.toDouble(shown.chopped(3), &ok);  // " km"
    QVERIFY2(ok, qPrintable(shown));
    QVERIFY(shownKm < start);
    // Cancelled with a better table found: the table taken is the search's.
    QVERIFY(Desk().data().TotalDistance < start);
    QCOMPARE(Otimizar->ui.Melhor->text(), KmText(Desk().data().TotalDistance));
    Otimizar->close();
  }

  // A travelling-tournament instance searched by the beam chosen in the
  // window, with a width: a valid table, its km shown as the best.
  void beamChosenInTheWindow() {
    const QString league = dir_->filePath(QStringLiteral("circ6"));
    zv::ImportRobinX(ZV_SOURCE_DIR "/bench/ttp/circ6.xml", league.toStdString());
    Start();
    script_.folders = QStringList{league};
    Menu("AbrirLiga1")->trigger();
    QCOMPARE(script_.errors, QStringList());
    QCOMPARE(Desk().data().Teams(), 6);
    Menu("OTIMIZAR1")->trigger();
    Otimizar->ui.Busca->setCurrentIndex(1);
    Otimizar->ui.Largura->setValue(64);
    Otimizar->ui.Threads->setValue(2);
    QSignalSpy finished(Otimizar, &TOtimizar::SearchFinished);
    Otimizar->ui.Iniciar->click();
    if (finished.isEmpty()) QVERIFY(finished.wait(120000));
    QCOMPARE(script_.errors, QStringList());
    QCOMPARE(Desk().data().NI2 + Desk().data().NI3 + Desk().data().LeagueBreaks(), 0);
    QCOMPARE(Otimizar->ui.Melhor->text(), KmText(Desk().data().TotalDistance));
    Otimizar->close();
  }

  // The search started from the table as played: it improves on that table,
  // not on the start-up one, and the current table stays until it ends.
  void searchFromTheTableAsPlayed() {
    const QString league = dir_->filePath(QStringLiteral("serie-a-2024"));
    QVERIFY(QDir().mkpath(league));
    for (const QString& name : QDir(QStringLiteral(ZV_LEAGUE_DIR)).entryList(QDir::Files))
      QVERIFY(QFile::copy(QDir(QStringLiteral(ZV_LEAGUE_DIR)).filePath(name), QDir(league).filePath(name)));
    Start();
    script_.folders = QStringList{league};
    Menu("AbrirLiga1")->trigger();
    QCOMPARE(script_.errors, QStringList());
    const double startKm = Desk().data().TotalDistance;
    Menu("OTIMIZAR1")->trigger();
    QVERIFY(Otimizar->ui.DaJogada->isEnabled());
    Otimizar->ui.DaJogada->setChecked(true);
    Otimizar->ui.Busca->setCurrentIndex(2);
    Otimizar->ui.Movimentos->setValue(20000);
    Otimizar->ui.Threads->setValue(1);
    QSignalSpy finished(Otimizar, &TOtimizar::SearchFinished);
    Otimizar->ui.Iniciar->click();
    QCOMPARE(Desk().data().TotalDistance, startKm);  // the current table, while the search runs
    if (finished.isEmpty()) QVERIFY(finished.wait(120000));
    QCOMPARE(script_.errors, QStringList());
    // The table as played travels 717,445 km; a short search keeps most of it.
    QVERIFY(Desk().data().TotalDistance <= 717445);
    QVERIFY(std::abs(Desk().data().TotalDistance - 717445) < std::abs(Desk().data().TotalDistance - startKm));
    Otimizar->close();
  }
};

QTEST_MAIN(OptimizerLeaguesTest)
#include "optimizer_leagues_test.moc"
