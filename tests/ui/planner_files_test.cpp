// What a planner's own files do to the desktop: a table or an export never
// saved over the league's files, every re-read taken whole or not at all, a
// table naming no club refused at its line.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QtTest>

#include "Principal.h"
#include "appdata.h"
#include "commands/tables.h"
#include "io/encoding.h"
#include "table_history.h"
#include "work_folder.h"

using uitest::Menu;

namespace {

bool CopyFolder(const QString& from, const QString& dest) {
  if (!QDir().mkpath(dest)) return false;
  for (const QString& name : QDir(from).entryList(QDir::Files))
    if (!QFile::copy(QDir(from).filePath(name), QDir(dest).filePath(name))) return false;
  return true;
}

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool Put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Everything a re-read may change: the table with its measures, the clubs,
// their distances, the league and what the main window shows of them.
struct Shown {
  TableState table;
  std::vector<std::string> names;
  std::vector<int32_t> distances;
  std::string folder;
  QString title, status;

  static Shown Now() {
    Shown s{TableState::Of(Desk().data()), {}, {}, Desk().WorkDir(), Zuvodevezi->windowTitle(), Zuvodevezi->ui.StatusLine->text()};
    for (int i = 1; i <= Desk().data().Teams(); ++i) {
      s.names.push_back(Desk().data().TeamNames[i]);
      for (int j = i + 1; j <= Desk().data().Teams(); ++j) s.distances.push_back(Desk().data().Distances[i][j]);
    }
    return s;
  }
  bool operator==(const Shown& o) const {
    return table == o.table && names == o.names && distances == o.distances && folder == o.folder &&
           title == o.title && status == o.status;
  }
};

}  // namespace

class PlannerFilesTest : public QObject, protected uitest::WorkFolder {
  Q_OBJECT

 private:
  QString league_;  // the 2024 folder's copy

  void StartOnTheLeague() {
    Start();
    script_.folders = QStringList{league_};
    Menu("AbrirLiga1")->trigger();
    QVERIFY(script_.errors.isEmpty());
    QVERIFY(!zv::Is2002(Desk().data().league));
  }

 private slots:
  void initTestCase() { uitest::QuietenOffscreenNotices(); }

  void init() {
    EnterWorkFolder();
    league_ = dir_->filePath(QStringLiteral("serie-a-2024"));
    QVERIFY(CopyFolder(QStringLiteral(ZV_LEAGUE_DIR), league_));
  }

  void cleanup() { LeaveWorkFolder(); }

  // "Salvar tabela…" and "Exportar…" refuse each of the league's files in
  // Portuguese, naming what it is; the file stays as it was.
  void savingOverTheLeaguesFilesIsRefused_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("what");
    const std::pair<const char*, const char*> files[] = {
        {"times.txt", "este é o arquivo de times e distâncias da liga"},
        {"Estadios.txt", "esta é a lista de estádios da liga"},
        {"liga.txt", "este é o arquivo que descreve a liga"},
        {"restricoes.txt", "este é o arquivo de restrições da liga"},
        {"Campeonato_2024.txt", "esta é a tabela jogada da liga"},
        {"rodadas.txt", "este é o arquivo de datas das rodadas da liga"},
        {"cidades.txt", "esta é a lista de cidades da liga"},
    };
    for (const char* command : {"SalvarTabela1", "Exportar1"})
      for (const auto& [file, what] : files)
        QTest::newRow(qPrintable(QStringLiteral("%1 over %2").arg(command, file)))
            << command << file << QString::fromUtf8(what);
  }
  void savingOverTheLeaguesFilesIsRefused() {
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(QString, what);
    StartOnTheLeague();
    script_.answers = QStringList{QStringLiteral("1"), QStringLiteral("1")};
    Zuvodevezi->Button2Click();  // a change to save
    const QString path = QDir(league_).filePath(file);
    const QByteArray before = Bytes(path);
    script_.targets = QStringList{path};
    script_.targetFilters = {0};  // the CSV of "Exportar…"
    Menu(command.toLatin1().constData())->trigger();
    QCOMPARE(script_.errors, QStringList{file + QStringLiteral(": ") + what +
                                         QStringLiteral(", que o programa lê: salve com outro nome.")});
    QCOMPARE(Bytes(path), before);
    QVERIFY(Zuvodevezi->TableUnsaved());
    // Another name in the folder is written.
    script_.errors.clear();
    script_.targets = QStringList{QDir(league_).filePath(QStringLiteral("minha-tabela.txt"))};
    script_.targetFilters = {0};
    Menu(command.toLatin1().constData())->trigger();
    QCOMPARE(script_.errors, QStringList());
    QVERIFY(QFile::exists(QDir(league_).filePath(QStringLiteral("minha-tabela.txt"))));
  }

  // Each command that reads the folder again takes what it read whole, or
  // leaves everything as it was and says why.
  void rereadsAreAllOrNothing_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");     // in the league's folder, spoilt
    QTest::addColumn<QString>("shown");    // how the box starts
    QTest::newRow("Solução Inicial over a table saved as times.txt")
        << "SoluoInicial1" << "times.txt" << "times.txt";
    QTest::newRow("Resultados over a table naming no club")
        << "tabela2002" << "Campeonato_2024.txt"
        << QString::fromUtf8("Campeonato_2024.txt, linha 1: nenhum time de times.txt se chama 'Gremio'.");
    QTest::newRow("Abrir tabela… of a table naming no club")
        << "AbrirTabela1" << "tabela.txt"
        << QString::fromUtf8("tabela.txt, linha 1: nenhum time de times.txt se chama 'Gremio'.");
    QTest::newRow("Abrir liga… of a folder whose times.txt is a table")
        << "AbrirLiga1" << "times.txt" << "times.txt";
  }
  void rereadsAreAllOrNothing() {
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(QString, shown);
    StartOnTheLeague();
    script_.answers = QStringList{QStringLiteral("1"), QStringLiteral("1")};
    Zuvodevezi->Button2Click();
    const QString path = QDir(league_).filePath(file);
    if (file == QLatin1String("times.txt")) {
      QVERIFY(Put(path, QByteArray::fromStdString(zv::FixturesText(Desk().data()))));
    } else {
      QVERIFY(Put(path, QByteArray::fromStdString("Gremio\r\n" + zv::FixturesText(Desk().data()))));
    }
    const Shown before = Shown::Now();
    script_.unsavedAnswers = {Dialogs::Unsaved::Discard};
    script_.sources = QStringList{path};
    script_.folders = QStringList{league_};
    Menu(command.toLatin1().constData())->trigger();
    QCOMPARE(script_.errors.size(), 1);
    QVERIFY2(script_.errors[0].startsWith(shown), qPrintable(script_.errors[0]));
    QCOMPARE(script_.infos, QStringList());
    QVERIFY(Shown::Now() == before);
    QVERIFY(Zuvodevezi->TableUnsaved());
  }
};

QTEST_MAIN(PlannerFilesTest)
#include "planner_files_test.moc"
