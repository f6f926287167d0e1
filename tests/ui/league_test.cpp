// The desktop on another league: a league folder opened from the menu (or
// reopened at start) drives every window; a bad one changes nothing.
#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QChart>
#include <QGraphicsItem>
#include <QLegend>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>
#include <utility>

#include "Comparacao.h"
#include "Convergencia.h"
#include "Dist_times.h"
#include "ListaTimes.h"
#include "Otimizar.h"
#include "Principal.h"
#include "Restricoes.h"
#include "Resultados.h"
#include "RotaTime.h"
#include "Tabela_2002.h"
#include "appdata.h"
#include "commands/tables.h"
#include "convergence.h"
#include "model/rules.h"
#include "rodadas.h"
#include "solver/bound/league_bound.h"
#include "table_history.h"
#include "work_folder.h"

using uitest::Menu;

namespace {

const QString kLeagueTitle = QString::fromUtf8("Zidizuzade Deviruzera - Campeonato Brasileiro Série A 2024");
// The 2024 table as played, each club going home after its last game.
constexpr double kPlayedKm = 717445;

// A copy of a shipped folder's files (no subfolders) in dest.
bool CopyFolder(const QString& from, const QString& dest) {
  if (!QDir().mkpath(dest)) return false;
  for (const QString& name : QDir(from).entryList(QDir::Files))
    if (!QFile::copy(QDir(from).filePath(name), QDir(dest).filePath(name))) return false;
  return true;
}

QString Cell(const QTableWidget& grid, int row, int column) {
  const QTableWidgetItem* item = grid.item(row, column);
  return item ? item->text() : QString();
}

bool Shown(QWidget& window, const char* label) {
  auto* l = window.findChild<QLabel*>(QString::fromLatin1(label));
  return l && l->isVisibleTo(&window);
}

}  // namespace

class LeagueTest : public QObject, protected uitest::WorkFolder {
  Q_OBJECT

 private:
  QString league_;  // the 2024 folder's copy

  void OpenLeague(const QString& folder) {
    script_.folders = QStringList{folder};
    Menu("AbrirLiga1")->trigger();
  }

 private slots:
  void initTestCase() { uitest::QuietenOffscreenNotices(); }

  void init() {
    EnterWorkFolder();
    league_ = dir_->filePath(QStringLiteral("serie-a-2024"));
    QVERIFY(CopyFolder(QStringLiteral(ZV_LEAGUE_DIR), league_));
  }

  void cleanup() { LeaveWorkFolder(); }

  // Opened over the 2002 league, the 2024 folder becomes the one the program
  // works on: its name in the title bar, every window sized to its 20 clubs
  // and 38 rounds of 10 games, nothing left of the 2002 clubs or their undo
  // steps, and the folder remembered.
  void openedLeagueDrivesEveryWindow() {
    Start();
    // The command stands last in GERAR, after the specified items and the table files.
    QStringList gerar;
    for (QAction* a : Zuvodevezi->ui.GerarSoluoInicial1->actions()) gerar << a->objectName();
    QCOMPARE(gerar, QStringList({"SoluoInicial1", "", "AbrirTabela1", "SalvarTabela1", "", "AbrirLiga1"}));
    QCOMPARE(Menu("AbrirLiga1")->text(), QString::fromUtf8("Abrir &liga…"));
    Menu("Times1")->trigger();  // the 2002 names first: 26 cells filled
    Times->close();
    script_.answers = QStringList{QStringLiteral("1"), QStringLiteral("1")};
    Zuvodevezi->Button2Click();
    QVERIFY(Menu("Desfazer1")->isEnabled());
    Menu("Restricoes1")->trigger();  // open on the 2002 folder, which has no rules file
    script_.unsavedAnswers = {Dialogs::Unsaved::Discard};
    OpenLeague(league_);
    QVERIFY(Restricoes->ui.Texto->toPlainText().contains(QStringLiteral("nao-juntos")));
    QCOMPARE(script_.errors, QStringList());
    QCOMPARE(script_.unsavedQuestions.size(), 1);
    QCOMPARE(Desk().data().Teams(), 20);
    QCOMPARE(QString::fromLocal8Bit(Desk().WorkDir()), league_);
    QCOMPARE(Zuvodevezi->windowTitle(), kLeagueTitle);
    QVERIFY(!Menu("Desfazer1")->isEnabled());
    QCOMPARE(Menu("tabela2002")->text(), QStringLiteral("&Resultados da tabela jogada"));
    QCOMPARE(DesktopSettings()->value(QStringLiteral("liga/pasta")).toString(), QDir(league_).absolutePath());

    Menu("Solinicial1")->trigger();
    const QTableWidget& grid = *Solucao->ui.StringGrid1;
    QCOMPARE(grid.rowCount(), 39);
    QCOMPARE(grid.columnCount(), 11);
    // The league's rounds with their dates (rodadas.txt).
    QCOMPARE(Cell(grid, 1, 0), QString::fromUtf8("Rodada 1 – 13/04"));
    QCOMPARE(Cell(grid, 38, 0), QString::fromUtf8("Rodada 38 – 08/12"));
    QVERIFY(Cell(grid, 38, 10).contains(QStringLiteral(" X ")));

    Menu("Times1")->trigger();
    const QTableWidget& names = *Times->ui.StringGrid1;
    QCOMPARE(Cell(names, 0, 0), QStringLiteral("Athletico-PR"));
    QCOMPARE(Cell(names, 1, 2), QString::fromUtf8("Vitória"));  // club 20, the last
    QCOMPARE(Cell(names, 2, 2), QString());                      // the 2002 club 21 gone
    QCOMPARE(Cell(names, 7, 2), QString());                      // and club 26
    Times->close();

    Menu("Distncias1")->trigger();
    QCOMPARE(Distancias->ui.ComboBox1->count(), 20);
    Distancias->ui.ComboBox1->setCurrentIndex(12);  // Grêmio
    Distancias->ui.ComboBox2->setCurrentIndex(14);  // Juventude, in Caxias do Sul
    Distancias->Button2Click();
    QCOMPARE(Distancias->ui.Edit1->text(), QStringLiteral("96"));  // between their cities
    Distancias->close();

    // The league's own counts in "Nossa FO", each in its own row.
    Menu("FO1")->trigger();
    for (const char* row : {"HomeRunExcess", "Repeats", "SameVenuePairs", "UnmirroredRounds"})
      QVERIFY2(Shown(*Resultado, row), row);
  }

  // A folder that cannot be read as a league shows why, at its file and line,
  // and leaves the league, its table, the title and the last folder as they were.
  void badLeagueFolderChangesNothing_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");  // empty: the file is removed
    QTest::addColumn<QString>("shown");
    QTest::newRow("clubs beyond 40") << "liga.txt" << QByteArray("nome; X\r\nclubes; 50\r\n")
                                     << QString::fromUtf8("liga.txt, linha 2: clubes '50' não é um número inteiro "
                                                          "de 2 a 40.");
    QTest::newRow("one turn mirrored")
        << "liga.txt" << QByteArray("clubes; 20\r\nturnos; 1\r\nespelhado; sim\r\n")
        << QString::fromUtf8("liga.txt, linha 3: uma liga de um turno só não pode ser espelhada.");
    QTest::newRow("no club list") << "times.txt" << QByteArray()
                                  << QString::fromUtf8("times.txt: arquivo não encontrado.");
    QTest::newRow("more names than clubs")
        << "liga.txt" << QByteArray("clubes; 19\r\nturnos; 2\r\n")
        << QString::fromUtf8("times.txt: mais de 19 nomes de times (o limite é 19).");
  }

  void badLeagueFolderChangesNothing() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const QString path = QDir(league_).filePath(file);
    QVERIFY(QFile::remove(path));
    if (!bytes.isEmpty()) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    Start();
    const TableState before = TableState::Of(Desk().data());
    const QString title = Zuvodevezi->windowTitle();
    OpenLeague(league_);
    QCOMPARE(script_.errors, QStringList{shown});
    QVERIFY(TableState::Of(Desk().data()) == before);
    QVERIFY(zv::Is2002(Desk().data().league));
    QCOMPARE(Desk().data().Teams(), 26);
    QCOMPARE(Zuvodevezi->windowTitle(), title);
    QCOMPARE(QString::fromLocal8Bit(Desk().WorkDir()), QStringLiteral("."));
    QVERIFY(!DesktopSettings()->contains(QStringLiteral("liga/pasta")));
    QCOMPARE(Menu("tabela2002")->text(), QStringLiteral("&Resultados 2002"));
  }

  // The command line's day on the league, from the desktop: the table as
  // played, a search that saves on it, and the table exported as CSV.
  void playedTableSearchAndExport() {
    Start();
    OpenLeague(league_);
    Menu("tabela2002")->trigger();
    QCOMPARE(script_.errors, QStringList());
    QVERIFY(CBF->isVisible());
    QCOMPARE(CBF->windowTitle(),
             QString::fromUtf8("Resultados da tabela jogada - Campeonato Brasileiro Série A 2024"));
    QCOMPARE(Desk().data().TotalDistance, kPlayedKm);
    QCOMPARE(CBF->ui.NI3_CBF->text(), QStringLiteral("0"));
    QVERIFY(Shown(*CBF, "UnmirroredRounds"));
    CBF->close();

    // The league's own bound: each club's cheapest trips, over the distances alone.
    Menu("OTIMIZAR1")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(Otimizar->ui.Limite->text(), KmText(zv::TripBound(Desk().data()).value()), 60000);
    QCOMPARE(Otimizar->ui.LabelLimite->text(), QStringLiteral("Limite inferior (viagens):"));
    Otimizar->ui.Semente->setValue(1);
    // Under a second of one thread.
    Otimizar->ui.Movimentos->setValue(300000);
    Otimizar->ui.Threads->setValue(1);
    QSignalSpy finished(Otimizar, &TOtimizar::SearchFinished);
    Otimizar->ui.Iniciar->click();
    if (finished.isEmpty()) QVERIFY(finished.wait(120000));
    QCOMPARE(script_.errors, QStringList());
    QVERIFY(Desk().data().TotalDistance < kPlayedKm);
    QCOMPARE(Desk().data().NI2 + Desk().data().NI3 + Desk().data().LeagueBreaks(), 0);
    QVERIFY(Zuvodevezi->ui.StatusLine->text().contains(QString::fromUtf8(" · NI3 0 · liga 0 · NR ")));
    // The search's progress carried its best km: the convergence chart has
    // its points besides the table taken, and the best km shown is that table's.
    QVERIFY(Desk().trace.points.size() >= 2);
    QCOMPARE(Otimizar->ui.Melhor->text(), KmText(Desk().data().TotalDistance));
    // The report goes into the league's folder, beside its files.
    QCOMPARE(QDir(league_).entryList({QStringLiteral("otimizada-*.txt")}, QDir::Files).size(), 1);
    Otimizar->close();

    script_.targets = QStringList{dir_->filePath(QStringLiteral("t.csv"))};
    script_.targetFilters = {0};
    Menu("Exportar1")->trigger();
    QCOMPARE(script_.errors, QStringList());
    QFile csv(dir_->filePath(QStringLiteral("t.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(csv.readAll().count('\n'), 1 + 380);  // a header and each game
  }

  // "EXECUTAR" on the league from its start-up table gives the command line's
  // run (start, run: 590,336 km), its report in the league's folder.
  void runOnTheLeague() {
    Start();
    OpenLeague(league_);
    Menu("RODAR1")->trigger();
    QCOMPARE(script_.errors, QStringList());
    QCOMPARE(script_.infos, QStringList{QString::fromUtf8("TERMINOU A EXECUÇÃO!!!")});
    QCOMPARE(Desk().data().TotalDistance, 590336.0);
    QCOMPARE(QDir(league_).entryList({QStringLiteral("tabela*.txt")}, QDir::Files).size(), 1);
  }

  // What the open windows kept of the league before goes when another is
  // opened, each told by the session alone: the file compared with, the
  // 2002 table as played, the run's course; the file dialogs open in the
  // new folder.
  void windowsLetGoOfTheLeagueBefore() {
    Start();
    const QString saved = dir_->filePath(QStringLiteral("inicial.txt"));
    script_.targets = QStringList{saved};
    Menu("SalvarTabela1")->trigger();
    Menu("RODAR1")->trigger();
    Menu("Convergencia1")->trigger();
    QVERIFY(Convergencia->points > 0);
    Menu("Comparacao1")->trigger();
    script_.sources = QStringList{saved};
    Comparacao->CompararArquivo->click();
    QVERIFY(Comparacao->CompararJogada->isEnabled());  // compared with the file
    Menu("tabela2002")->trigger();
    QVERIFY(CBF->isVisible());
    QCOMPARE(script_.errors, QStringList());

    QSignalSpy opened(&Desk(), &Session::LeagueOpened);
    QSignalSpy changed(&Desk(), &Session::TableChanged);
    OpenLeague(league_);
    QCOMPARE(script_.errors, QStringList());
    QCOMPARE(opened.size(), 1);
    QCOMPARE(changed.size(), 1);
    QVERIFY(!CBF->isVisible());
    QCOMPARE(CBF->windowTitle(), QString::fromUtf8("Resultados da tabela jogada - Campeonato Brasileiro Série A 2024"));
    QCOMPARE(Convergencia->points, 0);
    QVERIFY(!Comparacao->CompararJogada->isEnabled());  // back to the table as played
    QCOMPARE(Comparacao->officialTotal, kPlayedKm);
    QCOMPARE(Comparacao->clubs.size(), 20);
    script_.targets = QStringList{QString()};
    script_.targetFolders.clear();
    Menu("SalvarTabela1")->trigger();
    QCOMPARE(script_.targetFolders, QStringList{league_});
  }

  // "Comparação" and "Rota do time" on the league: per club the saving on
  // the table as played, and the trips over the clubs' own cities.
  void chartsFollowTheLeague() {
    Start();
    OpenLeague(league_);
    Menu("Comparacao1")->trigger();
    QCOMPARE(script_.errors, QStringList());
    QVERIFY(Comparacao->haveOfficial);
    QCOMPARE(Comparacao->clubs.size(), 20);
    QCOMPARE(Comparacao->officialTotal, kPlayedKm);
    QVERIFY(Comparacao->clubs.first().endsWith(QStringLiteral(" %)")));
    QVERIFY(Comparacao->windowTitle().endsWith(QString::fromUtf8("Série A 2024")));

    Menu("RotaTime1")->trigger();
    QCOMPARE(RotaTime->ComboBox1->count(), 20);
    RotaTime->ComboBox1->setCurrentIndex(14);  // Juventude
    QStringList labels;
    for (QGraphicsSimpleTextItem* label : RotaTime->Atual.labels) labels << label->text();
    // Two cities of Rio Grande do Sul by their names; a state of one city by its own.
    QVERIFY(labels.contains(QStringLiteral("Caxias do Sul")));
    QVERIFY(labels.contains(QStringLiteral("Porto Alegre")));
    QVERIFY(labels.contains(QStringLiteral("CE")));
    QVERIFY(RotaTime->Atual.placed);
    QVERIFY(RotaTime->haveOfficial);
    QCOMPARE(RotaTime->Oficial.km, 35835);  // Juventude's km as played
  }

  // The largest league the arrays hold, 40 clubs in two turns: every window
  // takes all of it (the club list scrolls past its designed nine rows).
  void largestLeagueFillsTheWindows() {
    const QString folder = dir_->filePath(QStringLiteral("quarenta"));
    QVERIFY(QDir().mkpath(folder));
    QByteArray times;
    for (int c = 1; c <= 40; ++c) times += "Clube " + QByteArray::number(c) + "\r\n";
    times += "\r\n";
    for (int pair = 0; pair < 40 * 39 / 2; ++pair) times += QByteArray::number(100 + pair % 7) + "\r\n";
    for (const auto& [name, bytes] : {std::pair<const char*, QByteArray>{"liga.txt", "clubes; 40\r\nturnos; 2\r\n"},
                                      {"times.txt", times}}) {
      QFile f(QDir(folder).filePath(QLatin1String(name)));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    Start();
    OpenLeague(folder);
    QCOMPARE(script_.errors, QStringList());
    QCOMPARE(script_.warnings, QStringList());
    QCOMPARE(Zuvodevezi->windowTitle(), QStringLiteral("Zidizuzade Deviruzera - quarenta"));
    Menu("Solinicial1")->trigger();
    QCOMPARE(Solucao->ui.StringGrid1->rowCount(), 78 + 1);
    QCOMPARE(Solucao->ui.StringGrid1->columnCount(), 20 + 1);
    QVERIFY(Cell(*Solucao->ui.StringGrid1, 78, 20).contains(QStringLiteral(" X ")));
    Menu("Times1")->trigger();
    QCOMPARE(Times->ui.StringGrid1->rowCount(), 14);
    QCOMPARE(Cell(*Times->ui.StringGrid1, 11, 2), QStringLiteral("Clube 40"));
    Times->close();
    Menu("Distncias1")->trigger();
    QCOMPARE(Distancias->ui.ComboBox2->count(), 40);
    Distancias->close();
    Menu("RotaTime1")->trigger();
    QCOMPARE(RotaTime->ComboBox1->count(), 40);
    QVERIFY(!RotaTime->Atual.placed);  // no cities file: the map says the ground is unknown
    // No table as played: compared with nothing, and no error for it.
    Menu("Comparacao1")->trigger();
    QCOMPARE(Comparacao->clubs.size(), 40);
    QVERIFY(!Comparacao->haveOfficial);
    QCOMPARE(script_.errors, QStringList());
  }

  // The league's map names every place apart: two cities close together
  // ("Caxias do Sul" beside Santa Catarina's capital) never share a spot;
  // its legend is never drawn a few pixels high.
  void placeNamesNeverOverlap() {
    Start();
    OpenLeague(league_);
    QCOMPARE(script_.errors, QStringList());
    Menu("RotaTime1")->trigger();
    QVERIFY(RotaTime->Atual.placed);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QStringList over;
    for (TRotaTime::Side* side : {&RotaTime->Atual, &RotaTime->Oficial})
      for (int a = 0; a < side->labels.size(); ++a)
        for (int b = a + 1; b < side->labels.size(); ++b)
          if (side->labels[a]->parentItem()->sceneBoundingRect().intersects(
                  side->labels[b]->parentItem()->sceneBoundingRect()))
            over << side->labels[a]->text() + QStringLiteral(" over ") + side->labels[b]->text();
    QVERIFY2(over.isEmpty(), qPrintable(over.join(QStringLiteral("; "))));
    // The legend stays legible: short names first, never a few pixels high.
    for (TRotaTime::Side* side : {&RotaTime->Atual, &RotaTime->Oficial}) {
      const int pixels = QFontInfo(side->view->chart()->legend()->font()).pixelSize();
      QVERIFY2(pixels >= 8 && pixels * RotaTime->devicePixelRatio() >= 11, qPrintable(QString::number(pixels)));
    }
  }

  // "Nossa FO" open over a league switch, and then made narrower than its
  // text: every caption whole, every value whole (scrolled to where the
  // window is too small); NR red while the table breaks rules, green when not.
  void nossaFoHoldsItsTextAtAnySize() {
    Start();
    Menu("FO1")->trigger();
    const QSize designed = Resultado->size();
    OpenLeague(league_);
    QCOMPARE(script_.errors, QStringList());
    QApplication::processEvents();
    const auto whole = [&](const char* when) {
      for (QLabel* label : Resultado->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(Resultado) || label->text().isEmpty()) continue;
        const QString where = QStringLiteral("%1: %2 \"%3\" at %4x%5 in %6x%7")
                                  .arg(QLatin1String(when), label->objectName(), label->text())
                                  .arg(label->width())
                                  .arg(label->height())
                                  .arg(Resultado->width())
                                  .arg(Resultado->height());
        if (label->wordWrap())
          QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(where));
        else
          QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                   qPrintable(where));
      }
    };
    whole("after the league switch");
    QVERIFY(Resultado->height() >= designed.height());
    Resultado->resize(260, 200);
    QApplication::processEvents();
    whole("narrow");
    auto* nr = Resultado->findChild<QLabel*>(QStringLiteral("NR"));
    QVERIFY(nr && nr->isVisibleTo(Resultado));
    const int broken = zv::CountBroken(Desk().data().Schedule, Desk().rules);
    QVERIFY(broken > 0);
    const auto color = [](QLabel* label) {
      label->ensurePolished();
      return label->palette().color(label->foregroundRole());
    };
    QCOMPARE(color(nr), QColor(Qt::red));
    QCOMPARE(color(Resultado->findChild<QLabel*>(QStringLiteral("NI2"))), QColor(QStringLiteral("green")));
    Desk().rules = zv::Rules{};
    Desk().rules.Present = true;
    emit Desk().RulesChanged();
    QCOMPARE(nr->text(), QStringLiteral("0"));
    QCOMPARE(color(nr), color(Resultado->findChild<QLabel*>(QStringLiteral("NI2"))));
  }

  // The last league opened comes back at the next start; a folder that is
  // gone by then is told and the program starts on its working directory.
  void lastLeagueReopensAtStart_data() {
    QTest::addColumn<bool>("gone");
    QTest::newRow("folder there") << false;
    QTest::newRow("folder gone") << true;
  }

  void lastLeagueReopensAtStart() {
    QFETCH(bool, gone);
    DesktopSettings()->setValue(QStringLiteral("liga/pasta"), league_);
    if (gone) QVERIFY(QDir(league_).removeRecursively());
    Start();
    QCOMPARE(script_.errors.size(), gone ? 1 : 0);
    QCOMPARE(Desk().data().Teams(), gone ? 26 : 20);
    QCOMPARE(Zuvodevezi->windowTitle(), gone ? QStringLiteral("Zidizuzade Deviruzera") : kLeagueTitle);
    QVERIFY(zv::HasClubs(Desk().data()));
  }

  // Back to the 2002 folder: the designed windows, without the league's rows.
  void back2002LooksAsDesigned() {
    Start();
    const double startKm = Desk().data().TotalDistance;
    Menu("FO1")->trigger();
    const QSize designed = Resultado->size();
    OpenLeague(league_);
    const QString data = dir_->filePath(QStringLiteral("dois-mil-e-dois"));
    QVERIFY(CopyFolder(QStringLiteral(ZV_DATA_DIR), data));
    OpenLeague(data);
    QCOMPARE(script_.errors, QStringList());
    QCOMPARE(Zuvodevezi->windowTitle(), QStringLiteral("Zidizuzade Deviruzera"));
    QCOMPARE(Menu("tabela2002")->text(), QStringLiteral("&Resultados 2002"));
    QCOMPARE(Solucao->ui.StringGrid1->rowCount(), 30);
    QVERIFY(!Shown(*Resultado, "Repeats"));
    QCOMPARE(Resultado->size(), designed);
    QCOMPARE(Desk().data().TotalDistance, startKm);  // the 2002 start-up table, as at the program's start
  }
};

QTEST_MAIN(LeagueTest)
#include "league_test.moc"
