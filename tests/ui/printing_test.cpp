// The table on paper and a club's season: the PDF the desktop writes read
// back by poppler's pdfinfo and pdftotext (A4, pages, a header on each, the
// games and dates on them), the print preview's pages, and "Tabela do time"
// against the club measures.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>
#include <memory>

#include "Principal.h"
#include "TabelaTime.h"
#include "appdata.h"
#include "export/club_measures.h"
#include "export/facts_2002.h"
#include "work_folder.h"

using uitest::Menu;

namespace {

// A poppler tool's output for the file, "" when it is not installed.
QString Poppler(const char* tool, const QStringList& arguments) {
  const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
  if (program.isEmpty()) return {};
  QProcess p;
  p.start(program, arguments);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

int Pages(const QString& pdf) {
  const QString info = Poppler("pdfinfo", {pdf});
  const qsizetype at = info.indexOf(QStringLiteral("Pages:"));
  return at < 0 ? 0 : info.mid(at + 6).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
}

QString PageText(const QString& pdf, int page) {
  return Poppler("pdftotext", {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                               QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
}

QString Date(int round) {
  const std::string iso = zv::RoundDateOf(Desk().data(), round);
  return QString::fromStdString(iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4));
}

}  // namespace

class PrintingTest : public QObject, protected uitest::WorkFolder {
  Q_OBJECT

 private slots:
  void initTestCase() {
    uitest::QuietenOffscreenNotices();
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("poppler-utils (scripts/deps.sh) is not installed");
  }

  void init() { EnterWorkFolder(); }
  void cleanup() { LeaveWorkFolder(); }

  // "Tabela em PDF…": A4 pages, each with the program, the league, what is
  // printed and its number; every round with its date and games.
  void tableByRoundsAsPdf() {
    Start();
    Menu("tabela2002")->trigger();
    const QString pdf = dir_->filePath(QStringLiteral("tabela.pdf"));
    script_.targets = QStringList{pdf};
    Menu("TabelaPdf1")->trigger();
    QVERIFY2(script_.errors.isEmpty(), qPrintable(script_.errors.join('\n')));
    QVERIFY(!QFile::exists(pdf + QStringLiteral(".tmp")));
    const int pages = Pages(pdf);
    QVERIFY2(pages >= 5 && pages <= 20, qPrintable(QString::number(pages)));
    QVERIFY(Poppler("pdfinfo", {pdf}).contains(QStringLiteral("(A4)")));
    QString all;
    for (int page = 1; page <= pages; ++page) {
      const QString text = PageText(pdf, page);
      QVERIFY2(text.contains(QStringLiteral("Zidizuzade Deviruzera – Campeonato 2002 – Tabela por rodadas")),
               qPrintable(text.left(300)));
      QVERIFY(text.contains(QStringLiteral("página %1 de %2").arg(page).arg(pages)));
      all += text;
    }
    for (int round = 1; round <= Desk().data().Rounds(); ++round)
      QVERIFY2(all.contains(QStringLiteral("Rodada %1 – %2").arg(round).arg(Date(round))), qPrintable(Date(round)));
    // 2002's first game, with its stadium, on the first page.
    const QString first = PageText(pdf, 1).simplified();
    QVERIFY2(first.contains(QStringLiteral("Vasco X Figueirense São Januário")), qPrintable(first.left(600)));
    if (qEnvironmentVariableIsSet("ZV_KEEP_PDF")) QFile::copy(pdf, qEnvironmentVariable("ZV_KEEP_PDF"));
  }

  // Ctrl+P: the preview gets the same pages.
  void printPreviewByKeyboard() {
    Start();
    script_.previewFile = dir_->filePath(QStringLiteral("preview.pdf"));
    QApplication::setActiveWindow(Zuvodevezi);
    QTest::keySequence(Zuvodevezi, QKeySequence(QKeySequence::Print));
    QCOMPARE(script_.previews, 1);
    QVERIFY(Pages(script_.previewFile) >= 5);
    QVERIFY(PageText(script_.previewFile, 1).contains(QStringLiteral("Rodada 1")));
  }

  // "Tabela do time": the chosen club's games in round order, their km adding
  // up to its travel, its trips counted as the club measures count them; it
  // follows the table, and prints the same season.
  void clubSeasonWindow() {
    Start();
    Menu("tabela2002")->trigger();
    Menu("TabelaTime1")->trigger();
    TTabelaTime& w = *TabelaTime;
    QVERIFY(w.isVisible());
    QCOMPARE(w.ComboBox1->count(), 26);
    zv::ClubMeasures measures[zv::kMaxTeams + 1];
    for (int club : {1, 13, 25}) {
      w.ComboBox1->setCurrentIndex(club - 1);
      zv::MeasureClubs(Desk().data(), measures);
      const std::vector<zv::Visit> games = zv::ClubGames(Desk().data(), club);
      QCOMPARE(w.Grid->rowCount(), int(games.size()));
      int km = 0, trips = 0;
      for (int r = 0; r < w.Grid->rowCount(); ++r) {
        QCOMPARE(w.Grid->item(r, 1)->text().toInt(), games[size_t(r)].round);
        QCOMPARE(w.Grid->item(r, 0)->text(), Date(games[size_t(r)].round));
        QCOMPARE(w.Grid->item(r, 3)->text(), games[size_t(r)].away ? QStringLiteral("fora") : QStringLiteral("casa"));
        km += QLocale().toInt(w.Grid->item(r, 5)->text());
        trips = std::max(trips, w.Grid->item(r, 6)->text().toInt());
      }
      QCOMPARE(km, measures[club].km);
      QCOMPARE(trips, measures[club].trips);
      QVERIFY(w.Totals->text().contains(QStringLiteral("%1 viagens").arg(measures[club].trips)));
    }
    // The window follows a move.
    const QString before = w.Grid->item(0, 2)->text();
    script_.answers = QStringList{"1", "1", "2", "1"};
    Zuvodevezi->ui.Button1->click();
    QVERIFY(w.Grid->item(0, 2)->text() != before || w.Grid->item(0, 1)->text() != QStringLiteral("1"));

    const QString pdf = dir_->filePath(QStringLiteral("temporada.pdf"));
    script_.targets = QStringList{pdf};
    w.Pdf->click();
    QVERIFY2(script_.errors.isEmpty(), qPrintable(script_.errors.join('\n')));
    const QString text = PageText(pdf, 1);
    QVERIFY2(text.contains(QStringLiteral("Temporada de ") + w.ComboBox1->currentText()), qPrintable(text.left(300)));
    QVERIFY(text.contains(QStringLiteral("Total")));
    QCOMPARE(Pages(pdf), 1);
  }

  // A PDF is never written over the league's own files.
  void pdfNeverOverTheLeaguesFiles() {
    Start();
    const QByteArray before = [] {
      QFile f(QStringLiteral("times.txt"));
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    script_.targets = QStringList{dir_->filePath(QStringLiteral("times.txt"))};
    Menu("TabelaPdf1")->trigger();
    QCOMPARE(script_.errors.size(), 1);
    QVERIFY(script_.errors[0].startsWith(QStringLiteral("times.txt: este é o arquivo de times e distâncias")));
    QFile f(QStringLiteral("times.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
  }
};

QTEST_MAIN(PrintingTest)
#include "printing_test.moc"
