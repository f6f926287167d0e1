// A planner's working day on the desktop: failures that must not wipe or fake
// a table, messages in Portuguese, views that follow every change of the
// table or the rules, the table saved and opened again, work not saved asked
// about, and the round grid drawn right while it scrolls.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "Otimizar.h"
#include "Principal.h"
#include "Restricoes.h"
#include "RotaTime.h"
#include "Resultados.h"
#include "appdata.h"
#include "commands/tables.h"
#include "messages.h"
#include "model/error.h"
#include "model/rules.h"
#include "rodadas.h"
#include "scripted_dialogs.h"
#include "commands/moves.h"
#include "table_history.h"
#include "work_folder.h"

Q_DECLARE_METATYPE(zv::Message)

using uitest::Menu;

namespace {

QString Name(int club) { return ShownName(Desk().data().TeamNames[club]); }

QString Value(QWidget& window, const char* label) {
  auto* l = window.findChild<QLabel*>(QString::fromLatin1(label));
  return l ? l->text() : QStringLiteral("<no label %1>").arg(QLatin1String(label));
}

// The same game (host and guest) in every cell, however the cell writes it.
bool SameGames(const zv::Table& a, const zv::Table& b) {
  for (int l = 1; l <= zv::kSlots; ++l)
    for (int k = 1; k <= zv::kRounds; ++k)
      if (zv::HostOf(a[l][k]) != zv::HostOf(b[l][k]) || zv::GuestOf(a[l][k]) != zv::GuestOf(b[l][k]))
        return false;
  return true;
}

// The same games in each round, whatever their slots (a file leaves out empty ones).
bool SameRounds(const zv::Table& a, const zv::Table& b) {
  for (int k = 1; k <= zv::kRounds; ++k) {
    QList<QPair<int, int>> x, y;
    for (int l = 1; l <= zv::kSlots; ++l) {
      if (!zv::IsEmpty(a[l][k])) x << qMakePair(zv::HostOf(a[l][k]), zv::GuestOf(a[l][k]));
      if (!zv::IsEmpty(b[l][k])) y << qMakePair(zv::HostOf(b[l][k]), zv::GuestOf(b[l][k]));
    }
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    if (x != y) return false;
  }
  return true;
}

QStringList Files(const char* pattern) {
  return QDir::current().entryList({QString::fromLatin1(pattern)}, QDir::Files);
}

}  // namespace

class WorkdayTest : public QObject, protected uitest::WorkFolder {
  Q_OBJECT

 private:
  // The host and guest of the first game of round 1 in the current table.
  QPair<int, int> FirstGame() const {
    const zv::GameSlot& g = Desk().data().Schedule[1][1];
    return {zv::HostOf(g), zv::GuestOf(g)};
  }

 private slots:
  void initTestCase() { uitest::QuietenOffscreenNotices(); }

  void init() {
    EnterWorkFolder();
  }

  void cleanup() { LeaveWorkFolder(); }

  // "Resultados 2002" without its file keeps the table it found: no "0 km",
  // no undo step, and the message names the file in Portuguese.
  void officialTableMissingKeepsTheTable() {
    Start();
    QVERIFY(QFile::remove(QStringLiteral("Campeonato_2002.txt")));
    const TableState before = TableState::Of(Desk().data());
    const QString status = Zuvodevezi->ui.StatusLine->text();
    Menu("tabela2002")->trigger();
    QCOMPARE(script_.errors,
             QStringList{QString::fromUtf8("Campeonato_2002.txt: arquivo não encontrado.")});
    QVERIFY(TableState::Of(Desk().data()) == before);
    QCOMPARE(Zuvodevezi->ui.StatusLine->text(), status);
    QVERIFY(!Menu("Desfazer1")->isEnabled());
  }

  // Without times.txt there is no club: a run, a search and an export are
  // refused with a message, and nothing is written or claimed.
  void tableWithoutClubsIsRefused_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("EXECUTAR") << "RODAR1";
    QTest::newRow("OTIMIZAR") << "OTIMIZAR1";
    QTest::newRow("Exportar") << "Exportar1";
  }

  void tableWithoutClubsIsRefused() {
    QFETCH(QString, command);
    QVERIFY(QFile::remove(QStringLiteral("times.txt")));
    Start();
    script_.errors.clear();
    script_.targets = QStringList{QStringLiteral("tabela.csv")};
    Menu(command.toLatin1().constData())->trigger();
    if (command == QLatin1String("OTIMIZAR1")) {
      QVERIFY(Otimizar->isVisible());
      Otimizar->ui.Iniciar->click();
      QVERIFY(!Otimizar->Running());
      Otimizar->close();
    }
    QCOMPARE(script_.errors,
             QStringList{QString::fromUtf8(
                 "times.txt: a tabela não tem nenhum time (times.txt não foi lido); nada foi executado.")});
    QVERIFY(script_.infos.isEmpty());  // no "TERMINOU A EXECUÇÃO!!!"
    QVERIFY(script_.targetCaptions.isEmpty());  // no file asked for
    QVERIFY(!Zuvodevezi->ui.ProgressBar1->isVisible());
    QCOMPARE(QDir::current().entryList(QDir::Files), QStringList({"Campeonato_2002.txt", "Estadios.txt"}));
  }

  // A run whose report cannot be written keeps its table, takes the bar
  // down, and says so.
  void runWithoutStadiumsKeepsItsTable() {
    Start();
    QVERIFY(QFile::remove(QStringLiteral("Estadios.txt")));
    const TableState before = TableState::Of(Desk().data());
    Menu("RODAR1")->trigger();
    QCOMPARE(script_.errors,
             QStringList{QString::fromUtf8("A tabela encontrada foi mantida, mas o relatório não foi "
                                           "gravado (Estadios.txt: arquivo não encontrado).")});
    QVERIFY(!Zuvodevezi->ui.ProgressBar1->isVisible());
    QVERIFY(!(TableState::Of(Desk().data()) == before));
    QVERIFY(Menu("Desfazer1")->isEnabled());
    QVERIFY(Files("tabela*.txt").isEmpty());
    QVERIFY(Zuvodevezi->ui.StatusLine->text().contains(KmText(Desk().data().TotalDistance)));
  }

  // Every message the desktop shows is in Portuguese, with the file and line
  // where there is one.
  void messagesInPortuguese_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("a distance that is no number")
        << "times.txt" << QByteArray() << QString::fromUtf8("times.txt, linha %1: valor numérico inválido.");
    QTest::newRow("a bad rules file at start-up")
        << "restricoes.txt" << QByteArray("# regras\r\njogo; Vasco; Figueirense; 40\r\n")
        << QString::fromUtf8("restricoes.txt, linha 2: a rodada '40' não é um número inteiro de 1 a 29.");
    QTest::newRow("a rule naming no club")
        << "restricoes.txt" << QByteArray("mando; Barcelona; Vasco\r\n")
        << QString::fromUtf8("restricoes.txt, linha 1: nenhum time chamado 'Barcelona' em times.txt.");
  }

  void messagesInPortuguese() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    if (bytes.isEmpty()) {
      // The distance on the times.txt line after the 26 names and 3 distances.
      QFile f(file);
      QVERIFY(f.open(QIODevice::ReadOnly));
      QList<QByteArray> lines = f.readAll().split('\n');
      f.close();
      lines[29] = "12km\r";
      bytes = lines.join('\n');
      error = error.arg(30);
    }
    WriteFile(file, bytes);
    Start();
    // A refused rules file leaves the league open without rules, and says so.
    const bool rules = file == QLatin1String("restricoes.txt");
    QCOMPARE(script_.errors,
             QStringList{rules ? error + QStringLiteral(" Nenhuma restrição está em vigor até que o arquivo "
                                                        "seja corrigido (EXIBIR, Restrições).")
                               : error});
    if (rules) {
      Menu("Restricoes1")->trigger();
      QVERIFY(Restricoes->ui.Situacao->text().contains(error));
    }
  }

  // The rules editor refuses a text in Portuguese; the move prompts do too.
  void typedTextRefusedInPortuguese() {
    Start();
    Menu("Restricoes1")->trigger();
    Restricoes->ui.Texto->setPlainText(QStringLiteral("\nmando; Barcelona; Vasco\n"));
    Restricoes->ui.Salvar->click();
    script_.answers = QStringList{QStringLiteral("abc")};
    Zuvodevezi->ui.Button1->click();
    QCOMPARE(script_.errors,
             QStringList({QString::fromUtf8("restricoes.txt, linha 2: nenhum time chamado 'Barcelona' em "
                                            "times.txt."),
                          QString::fromUtf8("'abc' não é um número inteiro válido.")}));
    QVERIFY(!QFile::exists(QStringLiteral("restricoes.txt")));
  }

  // The core's messages beyond those a test reaches through the windows.
  // A folder of another league at start-up is that league: the smallest
  // league file over the 2002 clubs makes a double round robin of 50 rounds,
  // drawn whole, named in the title bar, without a table as played.
  void anotherLeaguesFolderOpensAtStart() {
    WriteFile(QStringLiteral("liga.txt"), "nome; Liga de teste\r\nclubes; 26\r\nturnos; 2\r\n");
    Start();
    QCOMPARE(script_.errors, QStringList());
    QCOMPARE(Desk().data().Rounds(), 50);
    QCOMPARE(Zuvodevezi->windowTitle(), QStringLiteral("Zidizuzade Deviruzera - Liga de teste"));
    QVERIFY(zv::HasClubs(Desk().data()));
    QCOMPARE(Desk().data().NI2, 0);
    Menu("Solinicial1")->trigger();
    QCOMPARE(Solucao->ui.StringGrid1->rowCount(), 51);
    QCOMPARE(Solucao->ui.StringGrid1->columnCount(), 14);
    QVERIFY(!Solucao->ui.StringGrid1->item(50, 13)->text().isEmpty());  // the last round filled
    QVERIFY(!Menu("tabela2002")->isEnabled());
    // Its away runs are free: NI3's caption says so instead of "mais de duas vezes".
    Menu("FO1")->trigger();
    QVERIFY(Value(*Resultado, "LB4").contains(QStringLiteral("livre nesta liga")));
  }

  void coreMessagesInPortuguese_data() {
    using zv::Message;
    using enum zv::MessageId;
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("shown");
    QTest::newRow("optimizer, pairs")
        << Message(NotEveryPairOnce) << "the table does not hold every pair of clubs exactly once" << "" << 0
        << QString::fromUtf8("A tabela não tem cada par de times exatamente uma vez.");
    QTest::newRow("access") << Message(AccessDenied) << "Access denied" << "/tmp/x/tabela.csv" << 0
                            << QString::fromUtf8("tabela.csv: acesso negado.");
    QTest::newRow("rule contradiction")
        << Message(AtLine, 7, Message(BothHost, "Bahia", "Vasco", 3, 2, 5))
        << "line 7: Bahia and Vasco both host in round 3 (lines 2 and 5)" << "restricoes.txt" << 7
        << QString::fromUtf8("restricoes.txt, linha 7: Bahia e Vasco jogam ambos em casa na rodada 3 "
                             "(linhas 2 e 5).");
    QTest::newRow("too many away games")
        << Message(AtLine, 3, Message(TooManyAwayGames, "Bahia", 18, 17, Message(ThirdAwayGame)))
        << "line 3: Bahia must play 18 away games; more than 17 make a third away game in a row unavoidable"
        << "restricoes.txt" << 3
        << QString::fromUtf8("restricoes.txt, linha 3: Bahia precisa jogar 18 jogos fora de casa; mais de "
                             "17 tornam inevitável um terceiro jogo seguido fora de casa.");
    QTest::newRow("distances") << Message(DistanceTooLarge, 42949672)
                               << "a distance beyond 42949672 km either way: a club's travel could overflow"
                               << "times.txt" << 0
                               << QString::fromUtf8("times.txt: uma distância além de 42949672 km, para mais "
                                                    "ou para menos: o percurso de um time poderia estourar.");
    // A league's files, worded as such and not as the rules' messages.
    QTest::newRow("league, rounds too few")
        << Message(AtLine, 4, Message(FewerRoundsTwoTurns, 30, 38, 20))
        << "line 4: 30 rounds are fewer than the 38 a double round robin of 20 clubs needs" << "liga.txt" << 4
        << QString::fromUtf8("liga.txt, linha 4: 30 rodadas são menos que as 38 de que dois turnos de 20 "
                             "times precisam.");
    QTest::newRow("table as played, pair again")
        << Message(AtLine, 41, Message(MeetAgainInTurn, "Bahia", "Vasco", 1, 3))
        << "line 41: Bahia and Vasco meet again in one turn (round 1 and round 3)" << "Campeonato_2024.txt" << 41
        << QString::fromUtf8("Campeonato_2024.txt, linha 41: Bahia e Vasco se enfrentam de novo no mesmo turno "
                             "(rodada 1 e rodada 3).");
    QTest::newRow("table as played, pair a third time")
        << Message(AtLine, 7, Message(MeetThirdTime, "NYM", "ATL", 1, 2, 3))
        << "line 7: NYM and ATL meet a third time (rounds 1, 2 and 3)" << "solucao.txt" << 7
        << QString::fromUtf8("solucao.txt, linha 7: NYM e ATL se enfrentam pela terceira vez (rodadas 1, 2 e 3).");
    // A planner's own files, and rules against the league's form.
    QTest::newRow("a name Windows-1252 lacks")
        << Message(AtLine, 3, Message(NameLacksCp1252, "Łódź"))
        << "line 3: 'Łódź' holds a character that Windows-1252 lacks, so no other file can name it; write it "
           "without that character"
        << "times.txt" << 3
        << QString::fromUtf8("times.txt, linha 3: 'Łódź' tem um caractere que o Windows-1252 não tem, e nenhum "
                             "outro arquivo pode escrevê-lo; escreva o nome sem esse caractere.");
    QTest::newRow("a table mixing encodings")
        << Message(AtLine, 9, Message(NoClubNamedMixed, "GrÃªmio", "Grêmio"))
        << "line 9: no club of times.txt is named 'GrÃªmio', which is 'Grêmio' read as UTF-8: the file mixes "
           "UTF-8 and Windows-1252; save it whole in one of them"
        << "tabela.txt" << 9
        << QString::fromUtf8("tabela.txt, linha 9: nenhum time de times.txt se chama 'GrÃªmio', que lido como "
                             "UTF-8 é 'Grêmio': o arquivo mistura UTF-8 e Windows-1252; salve-o inteiro em um "
                             "dos dois.");
    QTest::newRow("missing distances")
        << Message(DistancesShort, 50, 190, 20)
        << "only 50 of the 190 distances between its 20 clubs are given; the league needs them all"
        << "times.txt" << 0
        << QString::fromUtf8("times.txt: só 50 das 190 distâncias entre os 20 times estão no arquivo; a liga "
                             "precisa de todas.");
    QTest::newRow("a return in the wrong round")
        << Message(AtLine, 4, Message(MirrorReturnRound, "Bahia", "Vasco", 2, 3, 22))
        << "line 4: in a mirrored league this game is the return of Bahia x Vasco on line 2 (round 3) and must "
           "be in round 22"
        << "restricoes.txt" << 4
        << QString::fromUtf8("restricoes.txt, linha 4: numa liga espelhada este jogo é a volta de Bahia x Vasco "
                             "da linha 2 (rodada 3) e tem de ser na rodada 22.");
    QTest::newRow("rounds without a home game in a row")
        << Message(AtLine, 6, Message(NoHostRunLine, "Bahia", 3, 5, 2, 3, 2))
        << "line 6: Bahia may host in none of rounds 3-5 (with line 2); as every club plays every round, that "
           "is 3 away games in a row where the league allows 2"
        << "restricoes.txt" << 6
        << QString::fromUtf8("restricoes.txt, linha 6: Bahia não pode jogar em casa em nenhuma das rodadas 3-5 "
                             "(com a linha 2); como todo time joga todas as rodadas, são 3 jogos seguidos fora "
                             "de casa, e a liga permite 2.");
    QTest::newRow("a report's round beyond the league")
        << Message(AtLine, 12, Message(NoRoundOfLeague, "Rodada 40", 38))
        << "line 12: 'Rodada 40' is no round of the league's 38" << "tabela101010.txt" << 12
        << QString::fromUtf8("tabela101010.txt, linha 12: 'Rodada 40' não é uma das 38 rodadas da liga.");
    QTest::newRow("saving over the club list")
        << Message(IsTeamsFile)
        << "this is the league's club and distance file, which the program reads: save under another name"
        << "/tmp/liga/times.txt" << 0
        << QString::fromUtf8("times.txt: este é o arquivo de times e distâncias da liga, que o programa lê: "
                             "salve com outro nome.");
    QTest::newRow("rules, round of the league")
        << Message(AtLine, 2, Message(RoundNotWhole, "39", 38))
        << "line 2: round '39' is not a whole number from 1 to 38" << "restricoes.txt" << 2
        << QString::fromUtf8("restricoes.txt, linha 2: a rodada '39' não é um número inteiro de 1 a 38.");
    QTest::newRow("rules, club against itself")
        << Message(AtLine, 5, Message(ClubPlaysItself)) << "line 5: a club cannot play itself" << "restricoes.txt"
        << 5 << QString::fromUtf8("restricoes.txt, linha 5: um time não pode jogar contra si mesmo.");
  }

  void coreMessagesInPortuguese() {
    QFETCH(zv::Message, message);
    QFETCH(QString, english);
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, shown);
    const zv::Error error(message, file.toStdString(), line);
    QCOMPARE(QString::fromUtf8(error.what()), english);
    QCOMPARE(ErrorText(error), shown);
  }

  // Qt's file dialog names a folder "Pasta" and writes dates in Portuguese,
  // whatever the system's locale (Qt has no Portuguese for these).
  void fileDialogColumnsInPortuguese() {
    Start();
    QVERIFY(QDir().mkdir(QStringLiteral("pasta")));
    QString type, date, size;
    QFile file(QStringLiteral("pasta/../tabela.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1536, 'x'));
    file.close();
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(box);
      auto* view = box->findChild<QTreeView*>(QStringLiteral("treeView"));
      QVERIFY(view);
      QTRY_VERIFY(view->model()->rowCount(view->rootIndex()) >= 3);
      for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r) {
        const QModelIndex name = view->model()->index(r, 0, view->rootIndex());
        if (name.data().toString() == QLatin1String("tabela.txt")) size = name.siblingAtColumn(1).data().toString();
        if (name.data().toString() != QLatin1String("pasta")) continue;
        type = name.siblingAtColumn(2).data().toString();
        date = name.siblingAtColumn(3).data().toString();
      }
      box->reject();
    });
    Dialogs qt;
    int filter = 0;
    qt.saveTarget(QStringLiteral("."), QStringLiteral("Salvar tabela"), QStringLiteral("tabela.txt"),
                  {QStringLiteral("Tabela (*.txt)")}, &filter);
    QCOMPARE(type, QStringLiteral("Pasta"));
    QCOMPARE(size, QStringLiteral("1,50 KiB"));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$")).match(date).hasMatch(),
             qPrintable(date));
  }

  // A rule saved in "Restrições" shows at once in every open view: NR in
  // "Nossa FO", the fixed game in bold in "Solução", the list itself.
  void openViewsFollowTheRules() {
    Start();
    Menu("Solinicial1")->trigger();
    Menu("FO1")->trigger();
    Menu("Restricoes1")->trigger();
    const auto [host, guest] = FirstGame();
    Restricoes->ui.Texto->setPlainText(QStringLiteral("mando; %1; %2\n").arg(Name(guest), Name(host)));
    Restricoes->ui.Salvar->click();
    QVERIFY(script_.errors.isEmpty());
    QCOMPARE(Value(*Resultado, "NR"), QStringLiteral("1"));
    QVERIFY(Resultado->findChild<QLabel*>(QStringLiteral("NR"))->isVisibleTo(Resultado));
    const QTableWidgetItem* cell = Solucao->ui.StringGrid1->item(1, 1);
    QVERIFY(cell->font().bold());
    QCOMPARE(cell->foreground().color(), QColor(Qt::red));
    QCOMPARE(Restricoes->ui.Regras->item(0, 2)->text(), QString::fromUtf8("NÃO CUMPRIDA"));
    QVERIFY2(Zuvodevezi->ui.StatusLine->text().endsWith(QString::fromUtf8(" · NR 1 (restricoes.txt, linha 1)")),
             qPrintable(Zuvodevezi->ui.StatusLine->text()));
  }

  // Two games selected in "Solução" change places as "TROCAR JOGOS" would
  // move them, one undo step; the button waits for exactly two games.
  void gamesSwappedBySelection() {
    Start();
    Menu("Solinicial1")->trigger();
    QTableWidget& grid = *Solucao->ui.StringGrid1;
    QPushButton& swap = *Solucao->ui.TrocarSelecionados;
    QVERIFY(!swap.isEnabled());
    zv::Tournament expected = Desk().data();
    script_.answers = QStringList{"1", "1", "3", "4"};
    QVERIFY(zv::SwapGamesAsked(expected, [&](zv::MovePrompt) -> std::optional<std::string> {
      return script_.answers.takeFirst().toStdString();
    }));
    const TableState before = TableState::Of(Desk().data());
    grid.item(1, 1)->setSelected(true);
    QVERIFY(!swap.isEnabled());
    grid.item(3, 4)->setSelected(true);
    QVERIFY(swap.isEnabled());
    grid.item(5, 5)->setSelected(true);
    QVERIFY(!swap.isEnabled());
    grid.item(5, 5)->setSelected(false);
    swap.click();
    QVERIFY2(script_.errors.isEmpty(), qPrintable(script_.errors.join('\n')));
    QVERIFY(SameGames(Desk().data().Schedule, expected.Schedule));
    QCOMPARE(Desk().data().TotalDistance, expected.TotalDistance);
    QCOMPARE(grid.item(1, 1)->text(), ShownName(zv::SideName(Desk().data(), zv::HostOf(Desk().data().Schedule[1][1]))) +
                                          QStringLiteral(" X ") +
                                          ShownName(zv::SideName(Desk().data(), zv::GuestOf(Desk().data().Schedule[1][1]))));
    QVERIFY(!swap.isEnabled());  // the grid drawn anew, nothing selected
    QCOMPARE(Menu("Desfazer1")->text(), QStringLiteral("&Desfazer troca de jogos"));
    Menu("Desfazer1")->trigger();
    QVERIFY(TableState::Of(Desk().data()) == before);
  }

  // The grid marks the games whose host breaks a sem-casa or nao-juntos rule.
  void gridMarksBrokenHostingRules() {
    Start();
    const int host1 = zv::HostOf(Desk().data().Schedule[1][1]), host2 = zv::HostOf(Desk().data().Schedule[2][1]);
    WriteFile(QStringLiteral("restricoes.txt"),
              (QStringLiteral("sem-casa; %1; 1\r\nnao-juntos; %2; %1\r\n").arg(Name(host1), Name(host2))).toLatin1());
    Menu("Restricoes1")->trigger();
    Restricoes->ui.Recarregar->click();
    QVERIFY2(script_.errors.isEmpty(), qPrintable(script_.errors.join('\n')));
    Menu("Solinicial1")->trigger();
    const QTableWidget& grid = *Solucao->ui.StringGrid1;
    QStringList marked;
    for (int r = 1; r < grid.rowCount(); ++r)
      for (int c = 1; c < grid.columnCount(); ++c)
        if (grid.item(r, c)->data(Qt::UserRole + 1).toString() == QStringLiteral("quebra"))
          marked << QStringLiteral("%1/%2").arg(r).arg(c);
    QVERIFY2(marked.mid(0, 2) == QStringList({"1/1", "1/2"}), qPrintable(marked.join(QLatin1Char(' '))));
    QVERIFY(grid.item(1, 1)->toolTip().contains(QStringLiteral("linha 1")));
    QVERIFY(grid.item(1, 1)->toolTip().contains(QStringLiteral("linha 2")));
    QVERIFY(grid.item(1, 2)->toolTip().contains(QStringLiteral("linha 2")));
    // Every marked game breaks one of the two rules in its round.
    for (const QString& at : marked) {
      const int r = at.section('/', 0, 0).toInt(), c = at.section('/', 1, 1).toInt();
      const int host = zv::HostOf(Desk().data().Schedule[c][r]);
      QVERIFY2(host == host1 || host == host2, qPrintable(at));
    }
  }

  // "Restrições" follows the table: a move that keeps the rule shows it kept.
  void rulesWindowFollowsTheTable() {
    Start();
    const auto [host, guest] = FirstGame();
    WriteFile(QStringLiteral("restricoes.txt"),
              QStringLiteral("mando; %1; %2\r\n").arg(Name(guest), Name(host)).toLatin1());
    Menu("SoluoInicial1")->trigger();  // reads the rules again, on a new table
    const auto [host2, guest2] = FirstGame();
    WriteFile(QStringLiteral("restricoes.txt"),
              QStringLiteral("mando; %1; %2\r\n").arg(Name(guest2), Name(host2)).toLatin1());
    Restricoes->ui.Recarregar->click();
    Menu("Restricoes1")->trigger();
    QVERIFY(Restricoes->ui.Situacao->text().contains(QStringLiteral("NR = 1")));
    script_.answers = QStringList{"1", "1"};
    Zuvodevezi->ui.Button2->click();  // the venue the rule asks for
    QVERIFY(script_.errors.isEmpty());
    QVERIFY2(Restricoes->ui.Situacao->text().contains(QStringLiteral("NR = 0")),
             qPrintable(Restricoes->ui.Situacao->text()));
    QCOMPARE(Restricoes->ui.Regras->item(0, 2)->text(), QStringLiteral("cumprida"));
  }

  // While "TERMINOU A EXECUÇÃO!!!" is shown, the status line and "Nossa FO"
  // already show the run's table.
  void runsNoticeOverTheNewTable() {
    Start();
    Menu("FO1")->trigger();
    QString status, distance;
    script_.onInformation = [&] {
      status = Zuvodevezi->ui.StatusLine->text();
      distance = Value(*Resultado, "Dist_Star");
    };
    Menu("RODAR1")->trigger();
    QCOMPARE(script_.infos, QStringList{QString::fromUtf8("TERMINOU A EXECUÇÃO!!!")});
    QCOMPARE(status, Zuvodevezi->ui.StatusLine->text());
    QVERIFY(status.contains(KmText(Desk().data().TotalDistance)));
    QCOMPARE(distance, DistanceText(Desk().data().TotalDistance));
  }

  // Scrolling "Solução" a little at a time leaves no piece of an old header
  // name behind: what the screen shows of each header is what a fresh
  // drawing of it gives.
  void roundGridScrollsWithoutStalePixels_data() {
    QTest::addColumn<bool>("vertical");
    QTest::newRow("rounds (wheel, PageDown)") << true;
    QTest::newRow("games") << false;
  }

  void roundGridScrollsWithoutStalePixels() {
    QFETCH(bool, vertical);
    Start();
    Menu("Solinicial1")->trigger();
    QTableWidget& grid = *Solucao->ui.StringGrid1;
    QVERIFY(QTest::qWaitForWindowExposed(Solucao));
    QHeaderView& header = vertical ? *grid.verticalHeader() : *grid.horizontalHeader();
    QScrollBar& bar = vertical ? *grid.verticalScrollBar() : *grid.horizontalScrollBar();
    const auto shown = [&] {
      const QPoint at = header.viewport()->mapTo(Solucao, QPoint(0, 0));
      const qreal dpr = Solucao->devicePixelRatioF();
      return Solucao->screen()
          ->grabWindow(Solucao->winId(), at.x(), at.y(), header.viewport()->width(),
                       header.viewport()->height())
          .toImage()
          .scaled(QSize(header.viewport()->width(), header.viewport()->height()) * dpr)
          .convertToFormat(QImage::Format_RGB32);
    };
    QVERIFY(bar.maximum() > 2);
    while (bar.value() < bar.maximum()) {
      bar.triggerAction(vertical ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderSingleStepAdd);
      QApplication::processEvents();
      QTest::qWait(5);
      const QImage screen = shown();
      header.viewport()->repaint();
      QApplication::processEvents();
      QVERIFY2(shown() == screen, qPrintable(QStringLiteral("stale pixels after scrolling to %1").arg(bar.value())));
    }
  }

  // At scale factors 1, 1.5 and 2 (the test runs once for each) on a
  // 1280 x 1024 screen, every text a window shows is whole: no label or
  // button cut short, none hidden behind another or the window's edge.
  void everyTextFitsAtEveryScale_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "" << "TZuvodevezi";
    QTest::newRow("Times") << "Times1" << "TTimes";
    QTest::newRow("Distâncias") << "Distncias1" << "TDistancias";
    QTest::newRow("Nossa FO") << "FO1" << "TResultado";
    QTest::newRow("Resultados 2002") << "tabela2002" << "TCBF";
    QTest::newRow("CRÉDITOS") << "Sobre1" << "TAbout";
    QTest::newRow("Restrições") << "Restricoes1" << "TRestricoes";
    QTest::newRow("OTIMIZAR") << "OTIMIZAR1" << "TOtimizar";
    QTest::newRow("Tabela do time") << "TabelaTime1" << "TTabelaTime";
  }

  void everyTextFitsAtEveryScale() {
    QFETCH(QString, action);
    QFETCH(QString, window);
    WriteFile(QStringLiteral("restricoes.txt"), "nao-juntos; Flamengo; Fluminense\r\n");
    Start();
    // The largest measures a real table gives, and a run's times.
    Desk().data().FO = 40543210987.0;
    Desk().data().TotalDistance = 543210;
    Desk().data().NI2 = 325;
    Desk().data().NI3 = 754;
    Desk().data().StartTime = Desk().data().EndTime = "23:59:59";
    QWidget* w = Zuvodevezi;
    if (!action.isEmpty()) Menu(action.toLatin1().constData())->trigger();
    for (QWidget* c : Zuvodevezi->findChildren<QWidget*>())
      if (c->isWindow() && c->objectName() == window) w = c;
    QCOMPARE(w->objectName(), window);
    if (auto* r = qobject_cast<TResultado*>(w)) r->FormShow();
    QVERIFY(w->isVisible());
    QApplication::processEvents();
    const auto where = [&](const QWidget* x, const QString& text) {
      return QStringLiteral("%1 \"%2\" at %3x%4 in %5x%6")
          .arg(x->objectName(), text)
          .arg(x->width())
          .arg(x->height())
          .arg(w->width())
          .arg(w->height());
    };
    for (QLabel* label : w->findChildren<QLabel*>()) {
      if (!label->isVisibleTo(w) || label->text().isEmpty() || !label->pixmap().isNull()) continue;
      const QRect room = label->contentsRect();
      QString text = label->text();
      if (label->buddy()) text.remove(QRegularExpression(QStringLiteral("&(?!&)")));  // its access letter
      if (label->wordWrap())
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(where(label, text)));
      else
        QVERIFY2(label->fontMetrics().horizontalAdvance(text) <= room.width() &&
                     label->fontMetrics().height() <= room.height(),
                 qPrintable(where(label, text)));
      QVERIFY2(label->visibleRegion().boundingRect() == label->rect(), qPrintable(where(label, text)));
    }
    // No two texts drawn over one another.
    QList<QPair<QRect, QString>> placed;
    for (QLabel* label : w->findChildren<QLabel*>()) {
      if (!label->isVisibleTo(w) || label->text().isEmpty()) continue;
      const QRect at(label->mapTo(w, QPoint(0, 0)), label->size());
      for (const auto& [other, name] : placed)
        QVERIFY2(!at.intersects(other), qPrintable(where(label, label->text()) + " over " + name));
      placed.append({at, label->objectName()});
    }
    for (QAbstractButton* button : w->findChildren<QAbstractButton*>()) {
      if (!button->isVisibleTo(w) || button->text().isEmpty()) continue;
      QVERIFY2(button->sizeHint().width() <= button->width() || button->minimumSizeHint().width() <= button->width(),
               qPrintable(where(button, button->text())));
      QVERIFY2(button->visibleRegion().boundingRect() == button->rect(), qPrintable(where(button, button->text())));
    }
  }

  // The charts at every scale: no title, legend or axis text cut short ("…"),
  // and all 26 club names on the comparison's axis; also in a window as
  // small as a window manager leaves one cascaded below the main window at
  // scale 2 on this screen (about 520 x 270).
  void chartsShowEveryTextWhole_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("small");
    for (bool small : {false, true}) {
      const char* size = small ? ", small window" : "";
      QTest::addRow("Comparação%s", size) << "Comparacao1" << "TComparacao" << small;
      QTest::addRow("Convergência%s", size) << "Convergencia1" << "TConvergencia" << small;
      QTest::addRow("Rota do time%s", size) << "RotaTime1" << "TRotaTime" << small;
    }
  }

  void chartsShowEveryTextWhole() {
    QFETCH(QString, action);
    QFETCH(QString, window);
    QFETCH(bool, small);
    Start();
    Menu("RODAR1")->trigger();
    Menu(action.toLatin1().constData())->trigger();
    QWidget* w = nullptr;
    for (QWidget* c : Zuvodevezi->findChildren<QWidget*>())
      if (c->isWindow() && c->objectName() == window) w = c;
    QVERIFY(w && w->isVisible());
    if (small) w->resize(w->size().boundedTo(QSize(520, 270)));
    for (int i = 0; i < 10; ++i) QApplication::processEvents();  // the layout and the fit after it
    QStringList names;
    for (int c = 1; c <= zv::kTeams; ++c) names << Name(c);
    QStringList cut;
    for (QGraphicsView* view : w->findChildren<QGraphicsView*>()) {
      int clubs = 0;
      for (QGraphicsItem* item : view->scene()->items()) {
        if (!item->isVisible()) continue;
        QString text;
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item)) text = t->toPlainText();
        else if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(item)) text = t->text();
        else continue;
        if (text.endsWith(QLatin1String("...")) || text.contains(QChar(0x2026))) cut << text;
        if (names.contains(text)) ++clubs;
      }
      if (window == QLatin1String("TComparacao")) QCOMPARE(clubs, zv::kTeams);
    }
    // The fitting settles: it changes nothing more once the window is idle.
    QList<int> fits;
    for (QChartView* view : w->findChildren<QChartView*>()) fits << view->chart()->property("zvFits").toInt();
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    QList<int> again;
    for (QChartView* view : w->findChildren<QChartView*>()) again << view->chart()->property("zvFits").toInt();
    QCOMPARE(again, fits);
    QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1 at %2x%3: %4")
                                           .arg(window)
                                           .arg(w->width())
                                           .arg(w->height())
                                           .arg(cut.join(QStringLiteral(" | ")))));
  }

  // "Rota do time": no trip's number lies under a state's name, for any club
  // of either table.
  void tripNumbersClearOfStateNames() {
    Start();
    Menu("RODAR1")->trigger();
    Menu("RotaTime1")->trigger();
    QVERIFY(RotaTime->isVisible());
    QStringList covered;
    for (int club = 0; club < zv::kTeams; ++club) {
      RotaTime->ComboBox1->setCurrentIndex(club);
      for (int i = 0; i < 5; ++i) QApplication::processEvents();
      for (TRotaTime::Side* side : {&RotaTime->Atual, &RotaTime->Oficial})
        for (QGraphicsSimpleTextItem* number : side->order)
          for (QGraphicsSimpleTextItem* state : side->labels)
            if (number->parentItem()->sceneBoundingRect().intersects(state->parentItem()->sceneBoundingRect()))
              covered << QStringLiteral("%1: %2 under %3").arg(Name(club + 1), number->text(), state->text());
    }
    QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QStringLiteral("; "))));
  }

  // "Salvar tabela…" writes the fixtures format; "Abrir tabela…" reads it
  // back as the current table, one undo step away from the one it replaced.
  void tableSavedAndOpenedAgain() {
    Start();
    script_.answers = QStringList{"1", "1"};
    Zuvodevezi->ui.Button2->click();
    zv::Table moved;
    zv::CopyTable(Desk().data().Schedule, moved);
    const double km = Desk().data().TotalDistance;
    script_.targets = QStringList{dir_->filePath(QStringLiteral("minha tabela.txt"))};
    Menu("SalvarTabela1")->trigger();
    QVERIFY(script_.errors.isEmpty());
    QFile saved(QStringLiteral("minha tabela.txt"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray::fromStdString(zv::FixturesText(Desk().data())));
    QVERIFY(!Zuvodevezi->TableUnsaved());

    Menu("tabela2002")->trigger();
    script_.sources = QStringList{dir_->filePath(QStringLiteral("minha tabela.txt"))};
    Menu("AbrirTabela1")->trigger();
    QVERIFY(script_.errors.isEmpty());
    QVERIFY(SameGames(Desk().data().Schedule, moved));
    QCOMPARE(Desk().data().TotalDistance, km);
    QVERIFY(!Zuvodevezi->TableUnsaved());
    Menu("Desfazer1")->trigger();
    QCOMPARE(Desk().data().TotalDistance, 475297.0);  // the official table it replaced

    // A file that is not there changes nothing.
    script_.sources = QStringList{dir_->filePath(QStringLiteral("nada.txt"))};
    Menu("AbrirTabela1")->trigger();
    QCOMPARE(script_.errors, QStringList{QString::fromUtf8("nada.txt: arquivo não encontrado.")});
    QCOMPARE(Desk().data().TotalDistance, 475297.0);
  }

  // A run's report opens as a table (Ctrl+O), as a saved table does; Ctrl+S saves.
  void reportOpensAsATableByKeyboard() {
    Start();
    Menu("RODAR1")->trigger();
    QVERIFY(script_.errors.isEmpty());
    zv::Table run;
    zv::CopyTable(Desk().data().Schedule, run);
    const double km = Desk().data().TotalDistance;
    const QStringList reports = QDir(dir_->path()).entryList({QStringLiteral("tabela*.txt")}, QDir::Files);
    QCOMPARE(reports.size(), 1);
    Menu("tabela2002")->trigger();
    QCOMPARE(Desk().data().TotalDistance, 475297.0);
    QApplication::setActiveWindow(Zuvodevezi);
    script_.sources = QStringList{dir_->filePath(reports[0])};
    QTest::keySequence(Zuvodevezi, QKeySequence(QKeySequence::Open));
    QVERIFY2(script_.errors.isEmpty(), qPrintable(script_.errors.join('\n')));
    QVERIFY(SameRounds(Desk().data().Schedule, run));
    QCOMPARE(Desk().data().TotalDistance, km);
    script_.answers = QStringList{"1", "1"};
    Zuvodevezi->ui.Button2->click();
    QVERIFY(Zuvodevezi->TableUnsaved());
    script_.targets = QStringList{dir_->filePath(QStringLiteral("pelo teclado.txt"))};
    QTest::keySequence(Zuvodevezi, QKeySequence(QKeySequence::Save));
    QVERIFY(!Zuvodevezi->TableUnsaved());
    QVERIFY(QFile::exists(dir_->filePath(QStringLiteral("pelo teclado.txt"))));
  }

  // A table changed by hand and not saved is asked about before "GERAR"
  // replaces it and before the program ends.
  void unsavedTableIsAskedAbout_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("saved");
    const int save = int(Dialogs::Unsaved::Save), discard = int(Dialogs::Unsaved::Discard),
              cancel = int(Dialogs::Unsaved::Cancel);
    QTest::newRow("GERAR, Cancelar") << "SoluoInicial1" << cancel << false << false;
    QTest::newRow("GERAR, Descartar") << "SoluoInicial1" << discard << true << false;
    QTest::newRow("GERAR, Salvar") << "SoluoInicial1" << save << true << true;
    QTest::newRow("SAIR, Cancelar") << "SAIR1" << cancel << false << false;
    QTest::newRow("SAIR, Descartar") << "SAIR1" << discard << true << false;
    QTest::newRow("SAIR, Salvar") << "SAIR1" << save << true << true;
  }

  void unsavedTableIsAskedAbout() {
    QFETCH(QString, command);
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    QFETCH(bool, saved);
    Start();
    Menu(command.toLatin1().constData())->trigger();  // nothing to lose yet: no question
    QVERIFY(script_.unsavedQuestions.isEmpty());
    if (!Zuvodevezi->isVisible()) Zuvodevezi->show();
    script_.infos.clear();
    script_.answers = QStringList{"2", "3"};
    Zuvodevezi->ui.Button2->click();
    const TableState moved = TableState::Of(Desk().data());
    script_.unsavedAnswers = {Dialogs::Unsaved(answer)};
    script_.targets = QStringList{dir_->filePath(QStringLiteral("antes.txt"))};
    Menu(command.toLatin1().constData())->trigger();
    QCOMPARE(script_.unsavedQuestions.size(), 1);
    QCOMPARE(QFile::exists(QStringLiteral("antes.txt")), saved);
    if (command == QLatin1String("SAIR1")) {
      QCOMPARE(Zuvodevezi->isVisible(), !replaced);
    } else {
      QCOMPARE(!(TableState::Of(Desk().data()) == moved), replaced);
      QCOMPARE(script_.infos.size(), replaced ? 1 : 0);
    }
  }

  // Text typed in "Restrições" and not saved is asked about before closing
  // or reloading throws it away.
  void unsavedRulesTextIsAskedAbout() {
    Start();
    Menu("Restricoes1")->trigger();
    const QString typed = QStringLiteral("# nada ainda\n");
    Restricoes->ui.Texto->setPlainText(typed);
    Restricoes->ui.Texto->document()->setModified(true);
    script_.unsavedAnswers = {Dialogs::Unsaved::Cancel, Dialogs::Unsaved::Cancel,
                              Dialogs::Unsaved::Cancel, Dialogs::Unsaved::Discard};
    Restricoes->ui.Button1->click();
    QVERIFY(Restricoes->isVisible());
    Restricoes->ui.Recarregar->click();
    QCOMPARE(Restricoes->ui.Texto->toPlainText(), typed);
    Zuvodevezi->close();
    QVERIFY(Zuvodevezi->isVisible());
    QCOMPARE(script_.unsavedQuestions.size(), 3);
    Restricoes->ui.Button1->click();
    QVERIFY(!Restricoes->isVisible());
    QCOMPARE(script_.unsavedQuestions.size(), 4);
    Menu("Restricoes1")->trigger();
    QCOMPARE(Restricoes->ui.Texto->toPlainText(), QString());
  }
};

QTEST_MAIN(WorkdayTest)
#include "workday_test.moc"
