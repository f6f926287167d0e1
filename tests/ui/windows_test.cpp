// Tests of the desktop windows on the offscreen platform: start-up, menu
// commands, grids, lists, result labels, manual moves, errors and one run.
#include <unistd.h>

#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "Dist_times.h"
#include "ListaTimes.h"
#include "Principal.h"
#include "Resultados.h"
#include "Sobre.h"
#include "Tabela_2002.h"
#include "appdata.h"
#include "io/encoding.h"
#include "io/formats.h"
#include "io/report.h"
#include "rodadas.h"
#include "scripted_dialogs.h"
#include "solver/run2002/anneal.h"
#include "table_history.h"
#include "tournament_diff.h"
#include "window_places.h"
#include "work_folder.h"

using uitest::Menu;

namespace {

// Measures of the initial table built from the shipped times.txt.
constexpr double kInitialFO = 17730408857.0;
constexpr int kInitialNI2 = 170;
constexpr int kInitialNI3 = 73;
constexpr int kEmptySlotsOfInitialTable = 52;
constexpr int kNoAnswerTimeoutMs = 5000;
// Seconds ahead whose report names are taken: far more than a run lasts.
constexpr int kTakenSeconds = 120;

QString Name(int club) { return ShownName(Desk().data().TeamNames[club]); }

QString Cell(const QTableWidget& grid, int column, int row) {
  const QTableWidgetItem* item = grid.item(row, column);
  return item ? item->text() : QString();
}

QString Text(const char* objectName) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* label = top->findChild<QLabel*>(QString::fromLatin1(objectName))) return label->text();
  return QStringLiteral("<no label %1>").arg(QString::fromLatin1(objectName));
}

QStringList GridTexts(const QTableWidget& grid) {
  QStringList texts;
  for (int r = 1; r < grid.rowCount(); ++r)
    for (int c = 1; c < grid.columnCount(); ++c) texts << Cell(grid, c, r);
  return texts;
}

// Width the grid's delegate has for a cell's text before it elides it: the
// style's text rectangle less the text margin on either side.
int TextRoom(const QTableWidget& grid, const QTableWidgetItem& item) {
  QStyleOptionViewItem option;
  option.initFrom(grid.viewport());
  option.rect = grid.visualItemRect(&item);
  option.font = grid.font();
  option.features = QStyleOptionViewItem::HasDisplay;
  option.text = item.text();
  QStyle* style = grid.style();
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
  return style->subElementRect(QStyle::SE_ItemViewItemText, &option, &grid).width() - 2 * margin;
}

}  // namespace

class WindowsTest : public QObject, protected uitest::WorkFolder {
  Q_OBJECT

 private slots:
  void initTestCase() { uitest::QuietenOffscreenNotices(); }

  void init() {
    EnterWorkFolder();
  }

  void cleanup() { LeaveWorkFolder(); }

  void startUpBuildsTheInitialTable() {
    Start();
    QVERIFY(Zuvodevezi->isVisible());
    QCOMPARE(Zuvodevezi->windowTitle(), QStringLiteral("Zidizuzade Deviruzera"));
    QProgressBar* bar = Zuvodevezi->ui.ProgressBar1;
    QVERIFY(!bar->isVisible());
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 1600);
    QCOMPARE(bar->value(), 0);
    QVERIFY(!Zuvodevezi->ui.Image1->pixmap().isNull());
    QCOMPARE(Desk().data().FO, kInitialFO);
    QCOMPARE(Desk().data().NI2, kInitialNI2);
    QCOMPARE(Desk().data().NI3, kInitialNI3);
    for (QWidget* w : {static_cast<QWidget*>(Solucao), static_cast<QWidget*>(Times),
                       static_cast<QWidget*>(Distancias), static_cast<QWidget*>(Resultado),
                       static_cast<QWidget*>(CBF), static_cast<QWidget*>(About)})
      QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    QVERIFY(script_.errors.isEmpty());
    QVERIFY(script_.warnings.isEmpty());

    Menu("FO1")->trigger();
    QCOMPARE(Text("FO"), QStringLiteral("17730408857"));
    QCOMPARE(Text("NI2"), QStringLiteral("170"));
    QCOMPARE(Text("NI3"), QStringLiteral("73"));
    QCOMPARE(Text("Dist_Star"), QString::fromUtf8(zv::FloatToStr(Desk().data().TotalDistance)) + " Km");
    QCOMPARE(Text("inicio"), QString());
    QCOMPARE(Text("termino"), QString());
  }

  void menuTexts() {
    Start();
    const struct {
      const char* name;
      const char* text;
    } items[] = {{"Times1", "&Times"},        {"Solinicial1", "&Solução"},
                 {"Distncias1", "&Distâncias"}, {"FO1", "&Nossa FO"},
                 {"tabela2002", "&Resultados 2002"}, {"RODAR1", "E&XECUTAR"},
                 {"SoluoInicial1", "Solução &Inicial"}, {"Sobre1", "&CRÉDITOS"},
                 {"SAIR1", "&SAIR"}};
    for (const auto& item : items) QCOMPARE(Menu(item.name)->text(), QString::fromUtf8(item.text));
    // Unlike the specified captions, every item has its access letter, and
    // no two items of one menu share theirs.
    for (QMenu* menu : Zuvodevezi->ui.MainMenu1->findChildren<QMenu*>()) {
      QStringList letters;
      for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        const qsizetype amp = a->text().indexOf(QLatin1Char('&'));
        QVERIFY2(amp >= 0, qPrintable(a->text()));
        const QString letter = a->text().mid(amp + 1, 1).toUpper();
        QVERIFY2(!letters.contains(letter), qPrintable(a->text()));
        letters << letter;
      }
    }
    // The bar's order: EXIBIR, EXECUTAR, GERAR, CRÉDITOS, SAIR, with the
    // optimizer and the analysis menus standing between GERAR and CRÉDITOS,
    // and undo/redo in a menu of its own after them all.
    QStringList bar;
    for (QAction* a : Zuvodevezi->ui.MainMenu1->actions()) bar << a->text();
    QCOMPARE(bar, QStringList({"&EXIBIR", "E&XECUTAR", "&GERAR", "&OTIMIZAR",
                               QString::fromUtf8("&ANÁLISE"), QString::fromUtf8("&CRÉDITOS"),
                               "&SAIR", "E&DITAR"}));
    // No two entries of the bar share a letter: Qt would cycle through them,
    // and every second Alt+E would run instead of opening EXIBIR.
    QStringList barLetters;
    for (const QString& text : bar) {
      const QString letter = text.mid(text.indexOf(QLatin1Char('&')) + 1, 1).toUpper();
      QVERIFY2(!barLetters.contains(letter), qPrintable(text));
      barLetters << letter;
    }
    // Every menu stands on the bar itself, none behind its overflow button.
    QMenuBar& menus = *Zuvodevezi->ui.MainMenu1;
    for (QAction* a : menus.actions()) {
      const QRect at = menus.actionGeometry(a);
      QVERIFY2(!at.isEmpty() && menus.rect().contains(at),
               qPrintable(a->text() + QStringLiteral(" at %1..%2 of %3").arg(at.left()).arg(at.right()).arg(menus.width())));
    }
    QStringList exibir;
    for (QAction* a : Zuvodevezi->ui.Exibir1->actions()) exibir << a->objectName();
    // The planner's rules come after the specified items.
    QCOMPARE(exibir, QStringList({"Times1", "Solinicial1", "Distncias1", "FO1", "tabela2002", "Restricoes1"}));
  }

  // Alt+E, however often, opens EXIBIR and never runs; Alt+X runs.
  void accessKeysReachTheirOwnEntries() {
    Start();
    QApplication::setActiveWindow(Zuvodevezi);
    QSignalSpy runs(Menu("RODAR1"), &QAction::triggered);
    for (int i = 0; i < 4; ++i) {
      QTest::keyClick(Zuvodevezi, Qt::Key_E, Qt::AltModifier);
      QTRY_VERIFY2(Zuvodevezi->ui.Exibir1->isVisible(), qPrintable(QStringLiteral("Alt+E number %1").arg(i + 1)));
      Zuvodevezi->ui.Exibir1->hide();
      QApplication::setActiveWindow(Zuvodevezi);
    }
    QCOMPARE(runs.count(), 0);
    QTest::keyClick(Zuvodevezi, Qt::Key_X, Qt::AltModifier);
    QTRY_COMPARE(runs.count(), 1);
  }

  void menuOpensItsWindow_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("modal");
    QTest::newRow("Times") << "Times1" << "TTimes" << true;
    QTest::newRow("Solução") << "Solinicial1" << "TSolucao" << false;
    QTest::newRow("Distâncias") << "Distncias1" << "TDistancias" << true;
    QTest::newRow("Nossa FO") << "FO1" << "TResultado" << false;
    QTest::newRow("Resultados 2002") << "tabela2002" << "TCBF" << false;
    QTest::newRow("CRÉDITOS") << "Sobre1" << "TAbout" << true;
  }

  void menuOpensItsWindow() {
    QFETCH(QString, action);
    QFETCH(QString, window);
    QFETCH(bool, modal);
    Start();
    Menu(action.toLatin1().constData())->trigger();
    QWidget* shown = nullptr;
    for (QWidget* w : Zuvodevezi->findChildren<QWidget*>())
      if (w->isWindow() && w->isVisible()) {
        QVERIFY2(!shown, "more than one window opened");
        shown = w;
      }
    QVERIFY(shown);
    QCOMPARE(shown->objectName(), window);
    QCOMPARE(shown->isModal(), modal);
    QCOMPARE(script_.modals.size(), modal ? 1 : 0);
    QVERIFY(script_.errors.isEmpty());
  }

  // Without the script the modal windows really block until they are closed.
  void modalWindowWaitsUntilClosed_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("window");
    QTest::newRow("Times") << "Times1" << "TTimes";
    QTest::newRow("Distâncias") << "Distncias1" << "TDistancias";
    QTest::newRow("CRÉDITOS") << "Sobre1" << "TAbout";
  }

  void modalWindowWaitsUntilClosed() {
    QFETCH(QString, action);
    QFETCH(QString, window);
    Start();
    SetDialogs(nullptr);
    QString seen;
    QTimer::singleShot(0, [&] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        seen = w->objectName();
        w->close();
      }
    });
    QTimer guard;  // closes whatever is left should the first timer miss it
    connect(&guard, &QTimer::timeout, [] {
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    guard.start(kNoAnswerTimeoutMs);
    Menu(action.toLatin1().constData())->trigger();
    QCOMPARE(seen, window);
    QVERIFY(!QApplication::activeModalWidget());
  }

  void roundGridShowsTheInitialTable() {
    Start();
    Menu("Solinicial1")->trigger();
    const QTableWidget& grid = *Solucao->ui.StringGrid1;
    QCOMPARE(Solucao->windowTitle(), QStringLiteral("Tabela de Jogos por Rodadas"));
    QCOMPARE(grid.columnCount(), 14);
    QCOMPARE(grid.rowCount(), 30);
    QVERIFY(grid.editTriggers() == QAbstractItemView::NoEditTriggers);
    QCOMPARE(Cell(grid, 0, 0), QStringLiteral("Rod/Jogos"));
    QCOMPARE(Cell(grid, 0, 1), QStringLiteral("Rodada 1"));
    QCOMPARE(Cell(grid, 0, 29), QStringLiteral("Rodada 29"));
    QCOMPARE(Cell(grid, 1, 0), QStringLiteral("Jogo 1"));
    QCOMPARE(Cell(grid, 13, 0), QStringLiteral("Jogo 13"));
    int empty = 0;
    for (int c = 1; c <= zv::kSlots; ++c)
      for (int r = 1; r <= zv::kRounds; ++r) {
        const zv::GameSlot& g = Desk().data().Schedule[c][r];
        if (Cell(grid, c, r).isEmpty()) {
          ++empty;
          QVERIFY(c == 13 || (c == 12 && r >= 7));
          continue;
        }
        const int host = g.TeamA > 0 ? g.TeamA : g.TeamB;
        const int guest = g.TeamA > 0 ? g.TeamB : -g.TeamA;
        QCOMPARE(Cell(grid, c, r), Name(host) + " X " + Name(guest));
      }
    QCOMPARE(empty, kEmptySlotsOfInitialTable);
  }

  // Scrolled to its last round and slot, the grid keeps its fixed row and
  // column in view, at their sizes, each header beside the cells it names.
  void roundGridHeadersStayInView() {
    Start();
    Menu("Solinicial1")->trigger();
    QTableWidget& grid = *Solucao->ui.StringGrid1;
    QApplication::processEvents();
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QApplication::processEvents();
    QVERIFY(grid.horizontalScrollBar()->value() > 0);
    QVERIFY(grid.verticalScrollBar()->value() > 0);

    const QRect view = grid.viewport()->geometry();
    const QHeaderView& top = *grid.horizontalHeader();
    const QHeaderView& left = *grid.verticalHeader();
    QVERIFY(top.isVisible());
    QVERIFY(left.isVisible());
    QCOMPARE(top.geometry(), QRect(view.left(), view.top() - 24, view.width(), 24));
    QCOMPARE(left.geometry(), QRect(view.left() - 145, view.top(), 145, view.height()));
    const auto* corner = grid.findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(corner && corner->isVisible());
    QCOMPARE(corner->geometry(), QRect(view.left() - 145, view.top() - 24, 145, 24));
    QCOMPARE(corner->text(), QStringLiteral("Rod/Jogos"));

    // The column cut at the fixed one's edge still shows its name in its header:
    // text is drawn in its piece (a blank piece would pass for part of the corner).
    const int cut = grid.columnAt(0);
    QVERIFY(grid.columnViewportPosition(cut) < 0);
    const int piece = grid.columnViewportPosition(cut) + grid.columnWidth(cut);
    QVERIFY(piece > 20);
    const QImage header = grid.horizontalHeader()->grab().toImage();
    int ink = 0;
    for (int x = 3; x < piece - 3; ++x)
      for (int y = 4; y < header.height() - 4; ++y)
        if (qGray(header.pixel(x, y)) < 96) ++ink;
    QVERIFY2(ink > 10, qPrintable(QStringLiteral("%1 dark pixels in a piece of %2").arg(ink).arg(piece)));
    // The last game is on view, under "Jogo 13" and beside "Rodada 29".
    const QRect last = grid.visualItemRect(grid.item(zv::kRounds, zv::kSlots));
    QVERIFY(QRect(QPoint(), view.size()).contains(last));
    QCOMPARE(top.logicalIndexAt(last.center().x()), zv::kSlots);
    QCOMPARE(left.logicalIndexAt(last.center().y()), zv::kRounds);
    // Every header on view names the cells under or beside it, as the fixed cells do.
    for (int x = 0; x < view.width(); x += 20) {
      const int column = grid.columnAt(x);
      QVERIFY(column >= 1);
      QCOMPARE(top.logicalIndexAt(x), column);
      QCOMPARE(grid.model()->headerData(column, Qt::Horizontal).toString(), Cell(grid, column, 0));
    }
    for (int y = 0; y < view.height(); y += 10) {
      const int row = grid.rowAt(y);
      if (row < 0) continue;  // below the last round
      QVERIFY(row >= 1);
      QCOMPARE(left.logicalIndexAt(y), row);
      QCOMPARE(grid.model()->headerData(row, Qt::Vertical).toString(), Cell(grid, 0, row));
    }
  }

  // With the font in use, the games of the initial and of the official table
  // fit their 145-pixel cells; a tooltip carries every game's whole text.
  void gamesFitTheirCells_data() {
    QTest::addColumn<bool>("official");
    QTest::newRow("initial table") << false;
    QTest::newRow("official table") << true;
  }

  void gamesFitTheirCells() {
    QFETCH(bool, official);
    if (!QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")))
      QSKIP("the designed font's stand-in, Liberation Sans, is not installed");
    Start();
    if (official) Menu("tabela2002")->trigger();
    Menu("Solinicial1")->trigger();
    const QTableWidget& grid = *Solucao->ui.StringGrid1;
    QCOMPARE(QFontInfo(grid.font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(grid.font().pixelSize(), 11);
    const QFontMetrics metrics(grid.font());
    int games = 0;
    int fit = 0;
    for (int c = 1; c <= zv::kSlots; ++c)
      for (int r = 1; r <= zv::kRounds; ++r) {
        const QTableWidgetItem* item = grid.item(r, c);
        if (item->text().isEmpty()) continue;
        ++games;
        QCOMPARE(grid.columnWidth(c), 145);
        QCOMPARE(item->toolTip(), item->text());
        if (metrics.horizontalAdvance(item->text()) <= TextRoom(grid, *item)) ++fit;
      }
    qInfo("%d of %d games fit their cells", fit, games);
    QCOMPARE(games, 325);
    QVERIFY2(fit >= 320, qPrintable(QStringLiteral("only %1 fit").arg(fit)));
  }

  void roundGridCellText_data() {
    QTest::addColumn<int>("teamA");
    QTest::addColumn<int>("teamB");
    QTest::addColumn<QString>("text");
    QTest::newRow("guest first in the cell, host 9") << -5 << 9 << "Flamengo X Corinthians";
    QTest::newRow("host 5") << 5 << 9 << "Corinthians X Flamengo";
    QTest::newRow("accented names") << 13 << 24 << QString::fromUtf8("Grêmio X São Paulo");
    QTest::newRow("no host: still a game") << 0 << 7 << "(sem time) X Cruzeiro";
    QTest::newRow("empty") << 0 << 0 << "";
    QTest::newRow("no guest") << 4 << 0 << "Botafogo X (sem time)";
  }

  void roundGridCellText() {
    QFETCH(int, teamA);
    QFETCH(int, teamB);
    QFETCH(QString, text);
    Start();
    Desk().data().Schedule[3][2] = {teamA, teamB};
    Menu("Solinicial1")->trigger();
    QCOMPARE(Cell(*Solucao->ui.StringGrid1, 3, 2), text);
  }

  void officialTableAfterResultados2002() {
    Start();
    Menu("Solinicial1")->trigger();
    const QString before = Cell(*Solucao->ui.StringGrid1, 1, 1);
    Menu("tabela2002")->trigger();
    QVERIFY(CBF->isVisible());
    QVERIFY(script_.errors.isEmpty());
    QVERIFY(script_.warnings.isEmpty());
    // Left open, the grid follows the table.
    QVERIFY(Cell(*Solucao->ui.StringGrid1, 1, 1) != before);
    Solucao->close();
    Menu("Solinicial1")->trigger();
    // The file's first game: Vasco at home against Figueirense.
    QCOMPARE(Cell(*Solucao->ui.StringGrid1, 1, 1), QStringLiteral("Vasco X Figueirense"));
    QCOMPARE(Cell(*Solucao->ui.StringGrid1, 2, 1), QString::fromUtf8("São Paulo X Paysandu"));
    QCOMPARE(Text("FO_CBF"), QString::fromUtf8(zv::FloatToStr(Desk().data().FO)));
    QCOMPARE(Text("NI2_CBF"), QString::number(Desk().data().NI2));
    QCOMPARE(Text("NI3_CBF"), QString::number(Desk().data().NI3));
    QCOMPARE(Text("Dist_CBF"), QString::fromUtf8(zv::FloatToStr(Desk().data().TotalDistance)) + " Km");
  }

  void clubListLayout() {
    Start();
    Menu("Times1")->trigger();
    const QTableWidget& grid = *Times->ui.StringGrid1;
    QCOMPARE(grid.columnCount(), 3);
    QCOMPARE(grid.rowCount(), 9);
    QCOMPARE(Cell(grid, 0, 0), Name(1));
    QCOMPARE(Cell(grid, 0, 0), QString::fromUtf8("Atlético-MG"));
    QCOMPARE(Cell(grid, 0, 8), Name(9));
    QCOMPARE(Cell(grid, 1, 0), Name(10));
    QCOMPARE(Cell(grid, 1, 3), QString::fromUtf8("Grêmio"));
    QCOMPARE(Cell(grid, 2, 7), Name(26));
    QCOMPARE(Cell(grid, 2, 8), QString());
    // A new name shows at the next opening.
    Times->close();
    Desk().data().TeamNames[10] = "Novo";
    Menu("Times1")->trigger();
    QCOMPARE(Cell(*Times->ui.StringGrid1, 1, 0), QStringLiteral("Novo"));
  }

  void distanceBetweenChosenClubs_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("km");
    QTest::newRow("Atlético-MG, Bahia") << 1 << 3 << "964";
    QTest::newRow("Bahia, Atlético-MG") << 3 << 1 << "964";
    QTest::newRow("São Paulo, Flamengo") << 24 << 9 << "358";
    QTest::newRow("Grêmio, Paysandu") << 13 << 19 << "3190";
    QTest::newRow("Paysandu, Grêmio") << 19 << 13 << "3190";
    QTest::newRow("same club") << 26 << 26 << "0";
    QTest::newRow("same state") << 22 << 24 << "0";
  }

  void distanceBetweenChosenClubs() {
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(QString, km);
    Start();
    Menu("Distncias1")->trigger();
    Ui::TDistancias& ui = Distancias->ui;
    QCOMPARE(ui.ComboBox1->count(), zv::kTeams);
    QVERIFY(ui.ComboBox1->isEditable());
    ui.ComboBox1->setCurrentIndex(left - 1);
    ui.ComboBox2->setCurrentIndex(right - 1);
    ui.Button2->click();
    QCOMPARE(ui.Edit1->text(), km);
    QCOMPARE(ui.Label5->text(), QStringLiteral("Km"));
    QVERIFY(script_.infos.isEmpty());
  }

  void distanceListsAreRefilledEachOpening() {
    Start();
    Menu("Distncias1")->trigger();
    Distancias->ui.ComboBox1->setCurrentIndex(0);
    Distancias->ui.ComboBox2->setCurrentIndex(2);
    Distancias->ui.Button2->click();
    Distancias->close();
    Menu("Distncias1")->trigger();
    for (QComboBox* list : {Distancias->ui.ComboBox1, Distancias->ui.ComboBox2}) {
      QCOMPARE(list->count(), zv::kTeams);
      for (int p = 0; p < zv::kTeams; ++p) QCOMPARE(list->itemText(p), Name(p + 1));
    }
    // The distance shown stays until a new one is asked for.
    QCOMPARE(Distancias->ui.Edit1->text(), QStringLiteral("964"));
  }

  void distanceNeedsAClubInEachList_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("typed");
    QTest::newRow("nothing picked on the left") << -1 << "";
    QTest::newRow("text typed over the pick") << 2 << "Bahi";
  }

  void distanceNeedsAClubInEachList() {
    QFETCH(int, left);
    QFETCH(QString, typed);
    Start();
    Menu("Distncias1")->trigger();
    Ui::TDistancias& ui = Distancias->ui;
    ui.Edit1->setText(QStringLiteral("123"));
    ui.ComboBox1->setCurrentIndex(left);
    if (!typed.isEmpty()) ui.ComboBox1->setEditText(typed);
    ui.ComboBox2->setCurrentIndex(4);
    ui.Button2->click();
    QCOMPARE(script_.infos, QStringList{QStringLiteral("Escolha um time em cada lista.")});
    // No distance stands beside a pair that has none, and none can be typed.
    QCOMPARE(ui.Edit1->text(), QString());
    QVERIFY(ui.Edit1->isReadOnly());
  }

  void resultLabelFormats() {
    Start();
    Desk().data().FO = 300104523;
    Desk().data().TotalDistance = 104523;
    Desk().data().NI2 = 3;
    Desk().data().NI3 = 0;
    Desk().data().StartTime = "10:11:12";
    Desk().data().EndTime = "10:11:40";
    Menu("FO1")->trigger();
    ShowModeless(*CBF);
    const struct {
      const char* label;
      const char* text;
    } expected[] = {{"FO", "300104523"},     {"Dist_Star", "104523 Km"}, {"NI2", "3"},
                    {"NI3", "0"},            {"inicio", "10:11:12"},     {"termino", "10:11:40"},
                    {"FO_CBF", "300104523"}, {"Dist_CBF", "104523 Km"}, {"NI2_CBF", "3"},
                    {"NI3_CBF", "0"}};
    for (const auto& e : expected) QCOMPARE(Text(e.label), QString::fromLatin1(e.text));
    QCOMPARE(Resultado->windowTitle(), QStringLiteral("Resultados"));
    QCOMPARE(CBF->windowTitle(), QStringLiteral("Resultados da tabela 2002 - CBF"));
  }

  // The windows keep their designed sizes whatever values they show, and a
  // label has the room its text needs while the values stay within reason.
  void windowsKeepTheirDesignedSizes_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("values");  // 0 zero, 1 the largest a real table gives, 2 extreme
    for (int values : {0, 1, 2}) {
      const QByteArray tag = values == 0 ? "zero" : values == 1 ? "largest real" : "extreme";
      QTest::newRow("Nossa FO, " + tag) << "TResultado" << QSize(696, 480) << values;
      QTest::newRow("Resultados 2002, " + tag) << "TCBF" << QSize(728, 480) << values;
    }
    QTest::newRow("Solução") << "TSolucao" << QSize(800, 600) << 1;
    QTest::newRow("Times") << "TTimes" << QSize(354, 382) << 1;
    QTest::newRow("Distâncias") << "TDistancias" << QSize(626, 298) << 1;
    QTest::newRow("CRÉDITOS") << "TAbout" << QSize(298, 213) << 1;
    QTest::newRow("main window") << "TZuvodevezi" << QSize(354, 300) << 1;
  }

  void windowsKeepTheirDesignedSizes() {
    QFETCH(QString, window);
    QFETCH(QSize, size);
    QFETCH(int, values);
    Start();
    const struct {
      double fo, distance;
      int ni2, ni3;
      const char* time;
    } sets[] = {{0, 0, 0, 0, ""},
                {40543210987.0, 543210, 325, 754, "23:59:59"},
                {1e20, 123456789012345.0, 2147483647, 2147483647, "23:59:59 da tarde de domingo"}};
    Desk().data().FO = sets[values].fo;
    Desk().data().TotalDistance = sets[values].distance;
    Desk().data().NI2 = sets[values].ni2;
    Desk().data().NI3 = sets[values].ni3;
    Desk().data().StartTime = Desk().data().EndTime = sets[values].time;
    QWidget* shown = Zuvodevezi;
    for (QWidget* w : Zuvodevezi->findChildren<QWidget*>())
      if (w->isWindow() && w->objectName() == window) shown = w;
    QCOMPARE(shown->objectName(), window);
    ShowModeless(*shown);
    QApplication::processEvents();
    if (shown == Zuvodevezi) {  // widened just enough to show all eight menus
      QCOMPARE(shown->height(), size.height());
      QVERIFY(shown->width() >= size.width() && shown->width() <= size.width() + 60);
    } else {
      QCOMPARE(shown->size(), size);
    }
    if (values == 2) return;  // beyond any real table a value may be cut short
    for (const QLabel* label : shown->findChildren<QLabel*>()) {
      if (!label->isVisible() || label->wordWrap() || label->text().isEmpty()) continue;
      const int needed = label->fontMetrics().horizontalAdvance(label->text());
      QVERIFY2(label->contentsRect().width() >= needed,
               qPrintable(label->objectName() + ": " + label->text()));
    }
  }

  // Each number is checked when its box closes, so a bad one stops the move
  // at its own box; Cancel stops it quietly. The venue change asks under its
  // own title, and the game prompts say which round they mean.
  void manualMoves_data() {
    QTest::addColumn<bool>("swap");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("boxesOpened");
    QTest::addColumn<QString>("error");
    QTest::newRow("swap slot 2 of round 1 with slot 4 of round 3")
        << true << QStringList{"1", "2", "3", "4"} << 4 << "";
    QTest::newRow("swap, Cancel in the third box") << true << QStringList{"1", "2", ""} << 3 << "";
    QTest::newRow("swap, OK on nothing typed")
        << true << QStringList{ScriptedDialogs::kEmptyAnswer} << 1
        << QString::fromUtf8("'' não é um número inteiro válido.");
    QTest::newRow("swap, no number in the first box")
        << true << QStringList{"x1"} << 1 << QString::fromUtf8("'x1' não é um número inteiro válido.");
    QTest::newRow("swap, round 0 refused at the first box")
        << true << QStringList{"0", "1", "1", "1"} << 1 << "Rodada 0 fora da tabela (use 1 a 29).";
    QTest::newRow("swap, round out of the table at the third box")
        << true << QStringList{"1", "1", "30", "1"} << 3 << "Rodada 30 fora da tabela (use 1 a 29).";
    QTest::newRow("swap, slot out of the table")
        << true << QStringList{"1", "1", "1", "0"} << 4 << "Jogo 0 fora da tabela (use 1 a 13).";
    QTest::newRow("venue of slot 7 in round 5") << false << QStringList{"5", "7"} << 2 << "";
    QTest::newRow("venue, Cancel in the first box") << false << QStringList{""} << 1 << "";
    QTest::newRow("venue, slot out of the table")
        << false << QStringList{"1", "14"} << 2 << "Jogo 14 fora da tabela (use 1 a 13).";
  }

  void manualMoves() {
    QFETCH(bool, swap);
    QFETCH(QStringList, answers);
    QFETCH(int, boxesOpened);
    QFETCH(QString, error);
    Start();
    zv::Table before;
    zv::CopyTable(Desk().data().Schedule, before);
    const double fo = Desk().data().FO;
    script_.answers = answers;
    (swap ? Zuvodevezi->ui.Button1 : Zuvodevezi->ui.Button2)->click();

    const QStringList prompts =
        swap ? QStringList{QString::fromUtf8("DIGITE A RODADA DO 1º JOGO"),
                           QString::fromUtf8("DIGITE O JOGO DA 1ª RODADA"),
                           QString::fromUtf8("DIGITE A RODADA DO 2º JOGO"),
                           QString::fromUtf8("DIGITE O JOGO DA 2ª RODADA")}
             : QStringList{"DIGITE A RODADA DO JOGO", "DIGITE O JOGO DA RODADA"};
    QCOMPARE(script_.prompts, prompts.mid(0, boxesOpened));
    QCOMPARE(script_.captions,
             QStringList(boxesOpened, swap ? QStringLiteral("TROCAR JOGOS")
                                           : QStringLiteral("Mudar LOCAL do JOGO")));
    QVERIFY(script_.infos.isEmpty());
    if (!error.isEmpty() || boxesOpened < (swap ? 4 : 2)) {
      QCOMPARE(Desk().data().FO, fo);
      QCOMPARE(script_.errors, error.isEmpty() ? QStringList() : QStringList{error});
      QCOMPARE(QString::fromStdString(zvtest::TableDifference(Desk().data().Schedule, before)), QString());
      QVERIFY(!Menu("Desfazer1")->isEnabled());
      return;
    }
    QVERIFY(script_.errors.isEmpty());
    zv::Table expected;
    zv::CopyTable(before, expected);
    if (swap) {
      std::swap(expected[2][1], expected[4][3]);
    } else {
      expected[7][5].TeamA = -expected[7][5].TeamA;
    }
    QCOMPARE(QString::fromStdString(zvtest::TableDifference(Desk().data().Schedule, expected)), QString());
    // A manual move recomputes FO: it belongs to the table the move left.
    QCOMPARE(Desk().data().FO, 1e8 * Desk().data().NI2 + 1e7 * Desk().data().NI3 + Desk().data().TotalDistance);
    QVERIFY(Desk().data().FO != fo);
  }

  // Windows left open follow every command that changes the table, and the
  // main window's status line always tells the current km, NI2 and NI3; the
  // 2002 window keeps the official measures it was opened with.
  void openWindowsFollowTheTable_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("manual swap") << "Button1" << QStringList{"1", "1", "3", "4"};
    QTest::newRow("manual venue change") << "Button2" << QStringList{"5", "7"};
    QTest::newRow("run") << "RODAR1" << QStringList{};
    QTest::newRow("Solução Inicial") << "SoluoInicial1" << QStringList{};
    QTest::newRow("undo") << "Desfazer1" << QStringList{};
  }

  void openWindowsFollowTheTable() {
    QFETCH(QString, command);
    QFETCH(QStringList, answers);
    Start();
    Menu("tabela2002")->trigger();
    Menu("Solinicial1")->trigger();
    Menu("FO1")->trigger();
    const QString cbf = Text("NI3_CBF") + Text("Dist_CBF") + Text("FO_CBF");
    const QStringList grid = GridTexts(*Solucao->ui.StringGrid1);
    const QString status = Zuvodevezi->ui.StatusLine->text();
    QCOMPARE(status, QString::fromUtf8("Tabela atual: 475.297 km · NI2 0 · NI3 8"));

    script_.answers = answers;
    if (command.startsWith(QLatin1String("Button")))
      Zuvodevezi->findChild<QPushButton*>(command)->click();
    else
      Menu(command.toLatin1().constData())->trigger();
    QVERIFY(script_.errors.isEmpty());
    QVERIFY(Solucao->isVisible() && Resultado->isVisible() && CBF->isVisible());
    QVERIFY(GridTexts(*Solucao->ui.StringGrid1) != grid);
    for (int r = 1; r <= zv::kRounds; ++r)
      for (int c = 1; c <= zv::kSlots; ++c) {
        const zv::GameSlot& g = Desk().data().Schedule[c][r];
        const QString shown = Cell(*Solucao->ui.StringGrid1, c, r);
        QCOMPARE(shown.isEmpty(), zv::IsEmpty(g));
        if (!zv::IsEmpty(g)) QVERIFY(shown.startsWith(Name(zv::HostOf(g)) + " X "));
      }
    QCOMPARE(Text("FO"), QString::fromUtf8(zv::FloatToStr(Desk().data().FO)));
    QCOMPARE(Desk().data().FO, 1e8 * Desk().data().NI2 + 1e7 * Desk().data().NI3 + Desk().data().TotalDistance);
    QCOMPARE(Text("NI2"), QString::number(Desk().data().NI2));
    QCOMPARE(Text("NI3"), QString::number(Desk().data().NI3));
    QCOMPARE(Text("Dist_Star"), QString::fromUtf8(zv::FloatToStr(Desk().data().TotalDistance)) + " Km");
    QCOMPARE(Text("inicio"), QString::fromUtf8(Desk().data().StartTime));
    QCOMPARE(Text("termino"), QString::fromUtf8(Desk().data().EndTime));
    QCOMPARE(Text("NI3_CBF") + Text("Dist_CBF") + Text("FO_CBF"), cbf);
    QCOMPARE(Zuvodevezi->ui.StatusLine->text(),
             QString::fromUtf8("Tabela atual: %1 km · NI2 %2 · NI3 %3")
                 .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(Desk().data().TotalDistance, 'f', 0))
                 .arg(Desk().data().NI2)
                 .arg(Desk().data().NI3));
    QVERIFY(Zuvodevezi->ui.StatusLine->text() != status);
  }

  // Every command that changes the table can be taken back with Ctrl+Z and
  // done again with Ctrl+Y or Ctrl+Shift+Z: the table, its measures and the
  // run's times, also when the command failed half-way.
  void undoRestoresEveryReplacedTable_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("removedFile");
    QTest::addColumn<QString>("step");  // as the menu names it
    QTest::newRow("manual swap") << "Button1" << QStringList{"1", "1", "3", "4"} << "" << "troca de jogos";
    QTest::newRow("manual venue change") << "Button2" << QStringList{"5", "7"} << "" << "mudança de local";
    QTest::newRow("a second run") << "RODAR1" << QStringList{} << "" << "execução";
    QTest::newRow("Solução Inicial") << "SoluoInicial1" << QStringList{} << "" << "solução inicial";
    QTest::newRow("Resultados 2002 over a better table")
        << "tabela2002" << QStringList{} << "" << "Resultados 2002";
    QTest::newRow("a run whose report could not be written")
        << "RODAR1" << QStringList{} << "Estadios.txt" << "execução";
  }

  void undoRestoresEveryReplacedTable() {
    QFETCH(QString, command);
    QFETCH(QStringList, answers);
    QFETCH(QString, removedFile);
    QFETCH(QString, step);
    Start();
    QVERIFY(!Menu("Desfazer1")->isEnabled());
    QVERIFY(!Menu("Refazer1")->isEnabled());
    Menu("RODAR1")->trigger();  // an annealed table, with its times
    const TableState annealed = TableState::Of(Desk().data());
    if (!removedFile.isEmpty()) QVERIFY(QFile::remove(removedFile));
    script_.answers = answers;
    if (command.startsWith(QLatin1String("Button")))
      Zuvodevezi->findChild<QPushButton*>(command)->click();
    else
      Menu(command.toLatin1().constData())->trigger();
    QCOMPARE(script_.errors.size(), removedFile.isEmpty() ? 0 : 1);
    const TableState replaced = TableState::Of(Desk().data());
    QVERIFY(!(replaced == annealed));
    QVERIFY(Menu("Desfazer1")->isEnabled());

    QCOMPARE(Menu("Desfazer1")->text(), QStringLiteral("&Desfazer ") + step);

    // The shortcuts work from whichever window is in front.
    Menu("FO1")->trigger();
    QApplication::setActiveWindow(Resultado);
    QTest::keySequence(Resultado, QKeySequence(QStringLiteral("Ctrl+Z")));
    QVERIFY(TableState::Of(Desk().data()) == annealed);
    QCOMPARE(Menu("Refazer1")->text(), QStringLiteral("&Refazer ") + step);
    QApplication::setActiveWindow(Zuvodevezi);
    QCOMPARE(Text("Dist_Star"), QString::fromUtf8(zv::FloatToStr(Desk().data().TotalDistance)) + " Km");
    QVERIFY(Menu("Refazer1")->isEnabled());
    QTest::keySequence(Zuvodevezi, QKeySequence(QStringLiteral("Ctrl+Y")));
    QVERIFY(TableState::Of(Desk().data()) == replaced);
    QTest::keySequence(Zuvodevezi, QKeySequence(QStringLiteral("Ctrl+Z")));
    QTest::keySequence(Zuvodevezi, QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    QVERIFY(TableState::Of(Desk().data()) == replaced);
    QCOMPARE(Menu("Desfazer1")->text(), QStringLiteral("&Desfazer ") + step);
    QCOMPARE(Menu("Refazer1")->text(), QStringLiteral("&Refazer"));
  }

  // Many steps back and forth: at least twenty are kept, a command that
  // changes nothing (a refused move) adds none, and a new command drops
  // the steps that were undone.
  void undoKeepsManySteps() {
    Start();
    const TableState start = TableState::Of(Desk().data());
    constexpr int kMoves = 25;
    for (int i = 0; i < kMoves; ++i) {
      script_.answers = QStringList{QString::number(1 + i % 29), QString::number(1 + i % 11)};
      Zuvodevezi->ui.Button2->click();
    }
    const TableState end = TableState::Of(Desk().data());
    script_.answers = QStringList{"30", "1"};  // refused: nothing changes
    Zuvodevezi->ui.Button2->click();
    QCOMPARE(script_.errors.size(), 1);
    for (int i = 0; i < kMoves; ++i) Menu("Desfazer1")->trigger();
    QVERIFY(TableState::Of(Desk().data()) == start);
    QVERIFY(!Menu("Desfazer1")->isEnabled());
    for (int i = 0; i < kMoves; ++i) Menu("Refazer1")->trigger();
    QVERIFY(TableState::Of(Desk().data()) == end);
    Menu("Desfazer1")->trigger();
    script_.answers = QStringList{"2", "2"};
    Zuvodevezi->ui.Button2->click();
    QVERIFY(!Menu("Refazer1")->isEnabled());
  }

  // Qt's own dialogs and buttons speak Portuguese, and the windows added
  // beside the specified ones write numbers as a Brazilian reader does.
  void qtTextsAndNumbersInPortuguese() {
    Start();
    QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                         QDialogButtonBox::No);
    QCOMPARE(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("Salvar"));
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    QCOMPARE(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Sim"));
    QCOMPARE(box.button(QDialogButtonBox::No)->text(), QString::fromUtf8("&Não"));
    QFileDialog files(Zuvodevezi);
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    const QLabel* lookIn = files.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    QVERIFY(lookIn);
    QVERIFY2(!lookIn->text().isEmpty() && lookIn->text() != QStringLiteral("Look in:"),
             qPrintable(lookIn->text()));
    const char* replace = "%1 already exists.\nDo you want to replace it?";
    QVERIFY(QCoreApplication::translate("QFileDialog", replace) != QLatin1String(replace));

    QCOMPARE(KmText(343900), QStringLiteral("343.900 km"));
    QCOMPARE(PercentText(43.3), QStringLiteral("43,3 %"));
    QCOMPARE(NumberText(1234567.25, 1), QStringLiteral("1.234.567,3"));
    QCOMPARE(Zuvodevezi->ui.StatusLine->text(),
             QString::fromUtf8("Tabela atual: 408.857 km · NI2 170 · NI3 73"));
  }

  // At scale factor 1 (and again at 1.5 and 2: the test runs once more for
  // each) every window opens wholly on the screen, shrunk where it must, and
  // one dragged mostly off the screen reopens wholly on it.
  void windowsFitTheScreen_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "" << "TZuvodevezi";
    QTest::newRow("Times") << "Times1" << "TTimes";
    QTest::newRow("Solução") << "Solinicial1" << "TSolucao";
    QTest::newRow("Distâncias") << "Distncias1" << "TDistancias";
    QTest::newRow("Nossa FO") << "FO1" << "TResultado";
    QTest::newRow("Resultados 2002") << "tabela2002" << "TCBF";
    QTest::newRow("CRÉDITOS") << "Sobre1" << "TAbout";
    QTest::newRow("OTIMIZAR") << "OTIMIZAR1" << "TOtimizar";
    QTest::newRow("Comparação") << "Comparacao1" << "TComparacao";
    QTest::newRow("Convergência") << "Convergencia1" << "TConvergencia";
    QTest::newRow("Rota do time") << "RotaTime1" << "TRotaTime";
    QTest::newRow("Tabela do time") << "TabelaTime1" << "TTabelaTime";
  }

  void windowsFitTheScreen() {
    QFETCH(QString, action);
    QFETCH(QString, window);
    Start();
    QWidget* w = Zuvodevezi;
    const auto open = [&] {
      if (action.isEmpty()) {
        w->show();
        return;
      }
      Menu(action.toLatin1().constData())->trigger();
      for (QWidget* c : Zuvodevezi->findChildren<QWidget*>())
        if (c->isWindow() && c->objectName() == window) w = c;
    };
    open();
    QCOMPARE(w->objectName(), window);
    QVERIFY(w->isVisible());
    QApplication::processEvents();
    const QRect area = w->screen()->availableGeometry();
    const auto onScreen = [&] {
      return QStringLiteral("%1: frame %2,%3 %4x%5 on %6x%7")
          .arg(window)
          .arg(w->frameGeometry().x())
          .arg(w->frameGeometry().y())
          .arg(w->frameGeometry().width())
          .arg(w->frameGeometry().height())
          .arg(area.width())
          .arg(area.height());
    };
    QVERIFY2(area.contains(w->frameGeometry()), qPrintable(onScreen()));
    QVERIFY2(area.contains(w->findChildren<QPushButton*>().value(0, nullptr)
                               ? w->findChildren<QPushButton*>().first()->mapToGlobal(QPoint(0, 0))
                               : w->geometry().topLeft()),
             qPrintable(onScreen()));

    w->move(area.right() - 40, area.bottom() - 30);  // dragged nearly off the screen
    w->hide();
    open();
    QVERIFY(w->isVisible());
    QApplication::processEvents();
    QVERIFY2(area.contains(w->frameGeometry()), qPrintable(onScreen()));
  }

  void solucaoInicialRebuildsTheTable() {
    Start();
    Menu("tabela2002")->trigger();
    Menu("SoluoInicial1")->trigger();
    QCOMPARE(script_.infos, QStringList{QString::fromUtf8("SOLUÇÃO GERADA!!!")});
    // A fresh initial table (the generator goes on, so not the first one again):
    // every pair once with the lower club in TeamA, 52 empty cells, fresh FO.
    int empty = 0;
    for (int l = 1; l <= zv::kSlots; ++l)
      for (int k = 1; k <= zv::kRounds; ++k) {
        const zv::GameSlot& g = Desk().data().Schedule[l][k];
        if (g.TeamA == 0 && g.TeamB == 0) {
          ++empty;
          continue;
        }
        QVERIFY(std::abs(g.TeamA) >= 1 && std::abs(g.TeamA) < g.TeamB && g.TeamB <= zv::kTeams);
      }
    QCOMPARE(empty, kEmptySlotsOfInitialTable);
    QCOMPARE(Desk().data().FO, 1e8 * Desk().data().NI2 + 1e7 * Desk().data().NI3 + Desk().data().TotalDistance);
    QVERIFY(Desk().data().StartTime.empty());
    QVERIFY(script_.errors.isEmpty());
  }

  void missingTimesAtStartUp() {
    QVERIFY(QFile::remove(QStringLiteral("times.txt")));
    Start();
    QCOMPARE(script_.errors, QStringList{QString::fromUtf8("times.txt: arquivo não encontrado.")});
    QVERIFY(Zuvodevezi->isVisible());
    QCOMPARE(Zuvodevezi->ui.ProgressBar1->minimum(), 0);
    QCOMPARE(Zuvodevezi->ui.ProgressBar1->maximum(), 100);
    // "Solução Inicial" fails the same way and does not claim success.
    Menu("SoluoInicial1")->trigger();
    QCOMPARE(script_.errors.size(), 2);
    QVERIFY(script_.infos.isEmpty());
  }

  void missingReferenceFile() {
    Start();
    QVERIFY(QFile::remove(QStringLiteral("Campeonato_2002.txt")));
    Menu("tabela2002")->trigger();
    QCOMPARE(script_.errors, QStringList{QString::fromUtf8("Campeonato_2002.txt: arquivo não encontrado.")});
    QVERIFY(!CBF->isVisible());
  }

  void referenceFileNotices() {
    QFile f(QStringLiteral("Campeonato_2002.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = f.readAll().split('\n');
    f.close();
    lines[4] = "Vasko\r";  // line 5
    lines[8] = "Flamengo FC\r";  // line 9
    WriteFile(QStringLiteral("Campeonato_2002.txt"), lines.join('\n'));
    Start();
    Menu("tabela2002")->trigger();
    QCOMPARE(script_.warnings,
             QStringList{QStringLiteral(
                 "Campeonato_2002.txt: nenhum time com o nome das linhas 5, 9; guardados como sem time.")});
    QVERIFY(CBF->isVisible());
    QVERIFY(script_.errors.isEmpty());
  }

  void noticeTexts_data() {
    QTest::addColumn<bool>("bareLineFeeds");
    QTest::addColumn<int>("dropped");
    QTest::addColumn<int>("missing");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing to tell") << false << 0 << 0 << "";
    QTest::newRow("LF-only lines")
        << true << 0 << 0
        << QString::fromUtf8("times.txt: as linhas terminam só em LF, sem CR; "
                             "o arquivo foi lido como uma linha só.");
    QTest::newRow("dropped lines")
        << false << 3 << 0 << QString::fromUtf8("times.txt: 3 linha(s) além do limite foram ignoradas.");
    QTest::newRow("fewer than 26 names")
        << false << 0 << 23
        << QString::fromUtf8("times.txt: faltam 23 nome(s) de time para os 26; esses times ficam sem nome.");
  }

  void noticeTexts() {
    QFETCH(bool, bareLineFeeds);
    QFETCH(int, dropped);
    QFETCH(int, missing);
    QFETCH(QString, text);
    zv::ReadNotices n;
    n.file = "./times.txt";
    n.bareLineFeeds = bareLineFeeds;
    n.droppedLines = dropped;
    n.missingNames = missing;
    n.namesExpected = 26;  // the reader says how many the league has
    QCOMPARE(NoticeText(n), text);
  }

  // The Qt dialogs behind the seam: OK on nothing typed is refused with the
  // error icon; Cancel stops the move quietly.
  void qtInputBoxAndErrorBox() {
    Start();
    SetDialogs(nullptr);
    QStringList seen;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int step = 0;
    QTimer driver;
    connect(&driver, &QTimer::timeout, [&] {
      QWidget* w = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QInputDialog*>(w)) {
        seen << box->windowTitle() + "|" + box->labelText() + "|" + box->textValue();
        ++step;
        if (step == 1) {
          box->setTextValue(QStringLiteral("5"));
          box->accept();
        } else if (step == 2) {
          box->accept();  // nothing typed
        } else {
          box->reject();
        }
      } else if (auto* msg = qobject_cast<QMessageBox*>(w)) {
        seen << msg->text();
        icon = msg->icon();
        msg->accept();
      }
    });
    driver.start(10);
    zv::Table before;
    zv::CopyTable(Desk().data().Schedule, before);
    Zuvodevezi->ui.Button2->click();
    QCOMPARE(seen, (QStringList{"Mudar LOCAL do JOGO|DIGITE A RODADA DO JOGO|",
                                "Mudar LOCAL do JOGO|DIGITE O JOGO DA RODADA|",
                                QString::fromUtf8("'' não é um número inteiro válido.")}));
    QCOMPARE(icon, QMessageBox::Critical);
    seen.clear();
    Zuvodevezi->ui.Button2->click();
    driver.stop();
    QCOMPARE(seen, QStringList{"Mudar LOCAL do JOGO|DIGITE A RODADA DO JOGO|"});
    QCOMPARE(QString::fromStdString(zvtest::TableDifference(Desk().data().Schedule, before)), QString());
  }

  // The four boxes of a swap open at one place over the main window, with a
  // title bar that leaves their caption room: no minimise or maximise button.
  void qtInputBoxesShareOnePlace() {
    Start();
    SetDialogs(nullptr);
    QList<QRect> places;
    QStringList captions;
    bool smallTitleBar = true;
    QTimer driver;
    connect(&driver, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (!box) return;
      places << box->frameGeometry();
      captions << box->windowTitle();
      const Qt::WindowFlags flags = box->windowFlags();
      smallTitleBar = smallTitleBar && (flags & Qt::CustomizeWindowHint) &&
                      !(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) &&
                      box->minimumSize() == box->maximumSize();
      box->setTextValue(QString::number(places.size()));
      box->accept();
    });
    driver.start(10);
    Zuvodevezi->ui.Button1->click();
    driver.stop();
    QCOMPARE(captions, QStringList(4, QStringLiteral("TROCAR JOGOS")));
    QVERIFY(smallTitleBar);
    for (const QRect& place : places) QCOMPARE(place, places.first());
    QVERIFY(Zuvodevezi->frameGeometry().contains(places.first().center()));
  }

  // "Escolha um time em cada lista." comes in the font of every other box,
  // although the distance window that asks for it has large labels.
  void qtMessageBoxesShareOneFont() {
    Start();
    SetDialogs(nullptr);
    QList<QFont> fonts;
    QList<int> widths;
    bool smallTitleBar = true;
    bool asked = false;
    QTimer driver;
    connect(&driver, &QTimer::timeout, [&] {
      QWidget* w = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        fonts << label->font();
        widths << box->width();
        const Qt::WindowFlags flags = box->windowFlags();
        smallTitleBar = smallTitleBar && !(flags & (Qt::WindowMinimizeButtonHint |
                                                    Qt::WindowMaximizeButtonHint));
        box->accept();
      } else if (w == Distancias) {
        if (asked) {
          Distancias->close();
        } else {
          asked = true;
          // Later, so that this timer is free to answer the box it opens.
          QTimer::singleShot(0, Distancias->ui.Button2, &QPushButton::click);  // nothing picked
        }
      }
    });
    driver.start(10);
    Menu("SoluoInicial1")->trigger();  // "SOLUÇÃO GERADA!!!"
    Menu("Distncias1")->trigger();
    driver.stop();
    QCOMPARE(fonts.size(), 2);
    QVERIFY(smallTitleBar);
    // Both short texts: the boxes take their least width, which leaves the
    // caption room beside the title bar's buttons.
    QCOMPARE(widths[1], widths[0]);
    QVERIFY(widths[0] > QFontMetrics(fonts[1]).horizontalAdvance(
                            QStringLiteral("Escolha um time em cada lista.")) + 60);
    const QFontInfo main(fonts[0]);
    const QFontInfo distance(fonts[1]);
    QCOMPARE(distance.family(), main.family());
    QCOMPARE(distance.pixelSize(), main.pixelSize());
    QCOMPARE(distance.bold(), main.bold());
    QCOMPARE(main.pixelSize(), 11);
  }

  void keepInside_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("corner");
    // The area is 1024 x 740 at (0, 28), as under a top panel.
    QTest::newRow("inside: stays") << QRect(120, 60, 800, 600) << QPoint(120, 60);
    QTest::newRow("past the bottom") << QRect(120, 300, 800, 600) << QPoint(120, 168);
    QTest::newRow("past the right") << QRect(400, 60, 800, 600) << QPoint(224, 60);
    QTest::newRow("above and left of the area") << QRect(-50, 0, 300, 200) << QPoint(0, 28);
    QTest::newRow("as large as the area") << QRect(5, 5, 1024, 740) << QPoint(0, 28);
    QTest::newRow("higher than the area") << QRect(100, 100, 300, 900) << QPoint(100, 28);
  }

  void keepInside() {
    QFETCH(QRect, frame);
    QFETCH(QPoint, corner);
    QCOMPARE(KeepInside(frame, QRect(0, 28, 1024, 740)), corner);
  }

  // A modeless window opens first at its designed place kept on the screen,
  // later where the user left it, and is not moved when chosen while open.
  // Windows opened one after another stand beside the main window, off its
  // menu, each at a place of its own rather than all at one point.
  void windowsOpenBesideTheMainWindow() {
    Start();
    const struct {
      const char* command;
      const char* window;
    } windows[] = {{"Solinicial1", "TSolucao"},       {"FO1", "TResultado"},
                   {"tabela2002", "TCBF"},            {"Restricoes1", "TRestricoes"},
                   {"Comparacao1", "TComparacao"},    {"Convergencia1", "TConvergencia"},
                   {"RotaTime1", "TRotaTime"}};
    const QMenuBar* menu = Zuvodevezi->ui.MainMenu1;
    const QRect bar(menu->mapToGlobal(QPoint(0, 0)), menu->size());
    QList<QPoint> corners;
    for (const auto& [command, window] : windows) {
      Menu(command)->trigger();
      QWidget* w = nullptr;
      for (QWidget* c : Zuvodevezi->findChildren<QWidget*>())
        if (c->isWindow() && c->objectName() == QLatin1String(window)) w = c;
      QVERIFY2(w && w->isVisible(), window);
      const QRect frame = w->frameGeometry();
      QVERIFY2(!frame.intersects(bar), window);
      QVERIFY2(!corners.contains(frame.topLeft()), window);
      corners << frame.topLeft();
    }
  }

  void modelessWindowsKeepTheirPlace_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("window");
    QTest::newRow("Solução") << "Solinicial1" << "TSolucao";
    QTest::newRow("Nossa FO") << "FO1" << "TResultado";
    QTest::newRow("Resultados 2002") << "tabela2002" << "TCBF";
  }

  void modelessWindowsKeepTheirPlace() {
    QFETCH(QString, action);
    QFETCH(QString, window);
    Start();
    QAction* command = Menu(action.toLatin1().constData());
    command->trigger();
    QWidget* w = nullptr;
    for (QWidget* c : Zuvodevezi->findChildren<QWidget*>())
      if (c->isWindow() && c->objectName() == window) w = c;
    QVERIFY(w && w->isVisible());
    const QRect area = w->screen()->availableGeometry();
    const QRect frame = w->frameGeometry();
    if (frame.width() <= area.width() && frame.height() <= area.height())
      QVERIFY(area.contains(frame));
    else  // a screen smaller than the window shows its top-left part
      QVERIFY(area.contains(frame.topLeft()));
    QVERIFY2(frame != w->geometry(), "no frame: the estimate of the frame goes untested");
    // Beside the main window where the screen has room, never over its menu.
    const QMenuBar* menu = Zuvodevezi->ui.MainMenu1;
    QVERIFY(!frame.intersects(QRect(menu->mapToGlobal(QPoint(0, 0)), menu->size())));
    if (Zuvodevezi->frameGeometry().right() + frame.width() < area.right())
      QCOMPARE(frame.left(), Zuvodevezi->frameGeometry().right() + 1);

    const QRect left(area.topLeft() + QPoint(17, 23), w->size() - QSize(40, 30));
    w->setGeometry(left);
    command->trigger();  // still open: only raised
    QCOMPARE(w->geometry(), left);
    w->close();
    command->trigger();
    QVERIFY(w->isVisible());
    QCOMPARE(w->geometry(), left);
  }

  void wholeRun() {
    Start();
    Menu("FO1")->trigger();
    const QString foBefore = Text("FO");
    bool barShownAtNotice = false;
    int barValueAtNotice = -1;
    script_.onInformation = [&] {
      barShownAtNotice = Zuvodevezi->ui.ProgressBar1->isVisible();
      barValueAtNotice = Zuvodevezi->ui.ProgressBar1->value();
    };
    Menu("RODAR1")->trigger();
    QCOMPARE(script_.infos, QStringList{QString::fromUtf8("TERMINOU A EXECUÇÃO!!!")});
    QVERIFY(script_.errors.isEmpty());
    QVERIFY(barShownAtNotice);
    QCOMPARE(barValueAtNotice, zv::kProgressMax - 1);  // the last temperature level
    QVERIFY(!Zuvodevezi->ui.ProgressBar1->isVisible());
    QVERIFY(!Desk().data().StartTime.empty());
    QVERIFY(!Desk().data().EndTime.empty());
    QCOMPARE(QDir().entryList({QStringLiteral("tabela*.txt")}).size(), 1);

    // Left open during the run, it shows the table the run left: the
    // specified run from the start-up table.
    QVERIFY(Text("FO") != foBefore);
    QCOMPARE(Text("FO"), QStringLiteral("343900"));
    Resultado->close();
    Menu("FO1")->trigger();
    QCOMPARE(Text("FO"), QString::fromUtf8(zv::FloatToStr(Desk().data().FO)));
    QCOMPARE(Text("Dist_Star"), QString::fromUtf8(zv::FloatToStr(Desk().data().TotalDistance)) + " Km");
    QCOMPARE(Text("NI2"), QString::number(Desk().data().NI2));
    QCOMPARE(Text("NI3"), QString::number(Desk().data().NI3));
    QCOMPARE(Text("inicio"), QString::fromUtf8(Desk().data().StartTime));
    QCOMPARE(Text("termino"), QString::fromUtf8(Desk().data().EndTime));
    QVERIFY(Desk().data().FO < kInitialFO);
  }

  // A run that ends in a second whose report name is taken keeps the older
  // report and says under which name its own went.
  void runWhoseReportNameIsTaken() {
    Start();
    QStringList taken;
    const std::time_t now = std::time(nullptr);
    for (int ahead = 0; ahead < kTakenSeconds; ++ahead) {
      const std::time_t at = now + ahead;
      std::tm clock{};
      localtime_r(&at, &clock);
      const QString name = QString::fromStdString(zv::ReportFileName(zv::LongTimeString(clock), clock));
      QFile f(name);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("kept");
      taken << name;
    }
    Menu("RODAR1")->trigger();
    QVERIFY(script_.errors.isEmpty());
    QCOMPARE(script_.warnings.size(), 1);
    const QStringList renamed = QDir().entryList({QStringLiteral("tabela*-2.txt")});
    QCOMPARE(renamed.size(), 1);
    QVERIFY(script_.warnings[0].contains(renamed[0]));
    for (const QString& name : taken) {
      QFile f(name);
      QVERIFY(f.open(QIODevice::ReadOnly));
      QCOMPARE(f.readAll(), QByteArray("kept"));
    }
  }

  // Closing the main window ends the message loop even with other windows open.
  void closingTheMainWindowEndsTheProgram_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("SAIR") << true;
    QTest::newRow("close box") << false;
  }

  void closingTheMainWindowEndsTheProgram() {
    QFETCH(bool, byMenu);
    Start();
    Menu("Solinicial1")->trigger();
    Menu("FO1")->trigger();
    QTimer::singleShot(0, [byMenu] {
      if (byMenu)
        Menu("SAIR1")->trigger();
      else
        Zuvodevezi->close();
    });
    QTimer::singleShot(kNoAnswerTimeoutMs, [] { QApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!Zuvodevezi->isVisible());
  }
};

QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
