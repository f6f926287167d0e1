// The planner's rules on the desktop, on the offscreen platform: the window
// "Restrições" (list, state, editing with a checked atomic save), NR in
// "Nossa FO" only with a rules file, and the fixed games marked in "Solução".
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "Principal.h"
#include "Restricoes.h"
#include "numbered_text_edit.h"
#include "Resultados.h"
#include "appdata.h"
#include "io/encoding.h"
#include "model/rules.h"
#include "rodadas.h"
#include "scripted_dialogs.h"
#include "work_folder.h"

using uitest::Menu;

class RulesWindowTest : public QObject, protected uitest::WorkFolder {
  Q_OBJECT

 private:
  QByteArray ReadFile(const QString& name) {
    QFile f(dir_->filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  void CopyShippedRules() {
    QVERIFY(QFile::copy(QDir(QStringLiteral(ZV_DATA_DIR)).filePath(QStringLiteral("restricoes.txt")),
                        dir_->filePath(QStringLiteral("restricoes.txt"))));
  }
  // The cells of "Solução" marked as fixed.
  int MarkedCells() {
    int marked = 0;
    const QTableWidget& grid = *Solucao->ui.StringGrid1;
    for (int r = 1; r < grid.rowCount(); ++r)
      for (int c = 1; c < grid.columnCount(); ++c)
        if (const QTableWidgetItem* item = grid.item(r, c)) marked += item->font().bold();
    return marked;
  }

 private slots:
  void initTestCase() { uitest::QuietenOffscreenNotices(); }

  void init() {
    EnterWorkFolder();
  }

  void cleanup() { LeaveWorkFolder(); }

  // Without a rules file the specified windows look as they always did.
  void withoutAFileNothingIsAdded() {
    Start();
    QVERIFY(!Desk().rules.Present);
    Menu("FO1")->trigger();
    const auto* nr = Resultado->findChild<QLabel*>(QStringLiteral("NR"));
    QVERIFY(nr && !nr->isVisible());
    Menu("Solinicial1")->trigger();
    QCOMPARE(MarkedCells(), 0);
    Menu("Restricoes1")->trigger();
    QVERIFY(Restricoes->isVisible());
    QCOMPARE(Restricoes->ui.Regras->rowCount(), 0);
    QVERIFY(Restricoes->ui.Situacao->text().startsWith(QStringLiteral("Sem arquivo")));
    QVERIFY(script_.errors.isEmpty());
  }

  // The shipped rules against the official table: each rule's state, NR in
  // "Nossa FO" and the fixed games in "Solução".
  void shippedRulesAgainstTheOfficialTable() {
    CopyShippedRules();
    Start();
    QVERIFY(Desk().rules.Present);
    Menu("tabela2002")->trigger();
    const int broken = zv::CountBroken(Desk().data().Schedule, Desk().rules);
    QVERIFY(broken > 0);
    // The status line names the broken rules' lines.
    QStringList lines;
    for (const zv::Rule& r : Desk().rules.List)
      if (zv::RuleBroken(Desk().data().Schedule, r)) lines << QString::number(r.Line);
    if (lines.size() > 6) lines = lines.mid(0, 6) << QStringLiteral("…");
    QVERIFY2(Zuvodevezi->ui.StatusLine->text().endsWith(
                 QStringLiteral(" · NR %1 (restricoes.txt, linha%2 %3)")
                     .arg(broken)
                     .arg(lines.size() > 1 ? QStringLiteral("s") : QString(), lines.join(", "))),
             qPrintable(Zuvodevezi->ui.StatusLine->text()));

    Menu("Restricoes1")->trigger();
    QTableWidget& list = *Restricoes->ui.Regras;
    QCOMPARE(list.rowCount(), int(Desk().rules.List.size()));
    int shownBroken = 0;
    for (int i = 0; i < list.rowCount(); ++i) {
      const bool ruleBroken = zv::RuleBroken(Desk().data().Schedule, Desk().rules.List[size_t(i)]);
      QCOMPARE(list.item(i, 0)->text().toInt(), Desk().rules.List[size_t(i)].Line);
      QCOMPARE(list.item(i, 2)->text() == QStringLiteral("NÃO CUMPRIDA"), ruleBroken);
      shownBroken += ruleBroken;
    }
    QCOMPARE(shownBroken, broken);
    QCOMPARE(list.item(0, 1)->text(), QStringLiteral("nao-juntos; Flamengo; Fluminense"));
    QVERIFY(Restricoes->ui.Situacao->text().contains(QStringLiteral("NR = %1").arg(broken)));
    QVERIFY(Restricoes->ui.Texto->toPlainText().contains(QStringLiteral("nao-juntos; Grêmio; Internacional")));

    Menu("FO1")->trigger();
    const auto* nr = Resultado->findChild<QLabel*>(QStringLiteral("NR"));
    QVERIFY(nr && nr->isVisible());
    QCOMPARE(nr->text(), QString::number(broken));

    // Five pairs have a fixed game or venue; 2002's first game is one of them.
    Menu("Solinicial1")->trigger();
    QCOMPARE(MarkedCells(), 5);
    const QTableWidgetItem* opener = Solucao->ui.StringGrid1->item(1, 1);
    QCOMPARE(opener->text(), QStringLiteral("Vasco X Figueirense"));
    QVERIFY(opener->font().bold());
    QVERIFY(opener->toolTip().contains(QStringLiteral("linha 18")));
  }

  // A bad file is told at start-up, and no rule is in force.
  void badFileIsToldAndIgnored() {
    WriteFile(QStringLiteral("restricoes.txt"), "mando; Vasco; Bahia\r\nmando; Bahia; Vasco\r\n");
    Start();
    QVERIFY(!Desk().rules.Present);
    QCOMPARE(script_.errors.size(), 1);
    QVERIFY2(script_.errors[0].startsWith(
                 QStringLiteral("restricoes.txt, linha 2: Bahia recebe Vasco aqui, mas a linha 1")),
             qPrintable(script_.errors[0]));
    // The box and the status line say that the league is open without rules.
    QVERIFY2(script_.errors[0].contains(QStringLiteral("Nenhuma restrição está em vigor")),
             qPrintable(script_.errors[0]));
    QVERIFY2(Zuvodevezi->ui.StatusLine->text().endsWith(QStringLiteral(" · sem restrições (restricoes.txt recusado)")),
             qPrintable(Zuvodevezi->ui.StatusLine->text()));
    Menu("Restricoes1")->trigger();
    QVERIFY(Restricoes->ui.Situacao->text().contains(QStringLiteral("recusado")));
    QVERIFY(Restricoes->ui.Texto->toPlainText().startsWith(QStringLiteral("mando; Vasco; Bahia\n")));
  }

  // A times.txt saved in UTF-8 by a modern editor: the names are the same
  // clubs, the rules are in force and every window shows the accents right.
  void clubsSavedInUtf8KeepTheRules() {
    CopyShippedRules();
    const QByteArray cp1252 = ReadFile(QStringLiteral("times.txt"));
    WriteFile(QStringLiteral("times.txt"), QByteArray::fromStdString(zv::Cp1252ToUtf8(cp1252.toStdString())));
    Start();
    QVERIFY2(script_.errors.isEmpty(), qPrintable(script_.errors.join('\n')));
    QVERIFY(Desk().rules.Present);
    QVERIFY(Zuvodevezi->ui.StatusLine->text().contains(QStringLiteral(" · NR ")));
    Menu("Solinicial1")->trigger();
    QStringList names;
    for (int i = 1; i <= Desk().data().Teams(); ++i) names << ShownName(Desk().data().TeamNames[i]);
    QVERIFY(names.contains(QStringLiteral("Grêmio")));
    QVERIFY(names.contains(QStringLiteral("São Paulo")));
  }

  // The editor numbers its lines; a refused save, and a file refused at
  // start-up, put the cursor on the line the message names.
  void editorGoesToTheLineAnErrorNames() {
    WriteFile(QStringLiteral("restricoes.txt"), "# regras\r\nmando; Vasco; Bahia\r\nmando; Bahia; Vasco\r\n");
    Start();
    QCOMPARE(script_.errors.size(), 1);
    Menu("Restricoes1")->trigger();
    NumberedTextEdit& editor = *Restricoes->ui.Texto;
    QCOMPARE(editor.textCursor().blockNumber() + 1, 3);
    QCOMPARE(editor.textCursor().selectedText(), QStringLiteral("mando; Bahia; Vasco"));
    const QWidget* numbers = editor.findChild<QWidget*>(QStringLiteral("numeros"));
    QVERIFY(numbers && numbers->isVisible());
    QVERIFY(numbers->width() >= editor.fontMetrics().horizontalAdvance(QStringLiteral("99")));
    QCOMPARE(editor.viewport()->geometry().left(), numbers->geometry().right() + 1);

    editor.setPlainText(QStringLiteral("mando; Vasco; Bahia\n\n\n\njogo; Bahia; Gama; 99\n"));
    editor.moveCursor(QTextCursor::Start);
    Restricoes->ui.Salvar->click();
    QCOMPARE(script_.errors.size(), 2);
    QVERIFY(script_.errors[1].startsWith(QStringLiteral("restricoes.txt, linha 5:")));
    QCOMPARE(editor.textCursor().blockNumber() + 1, 5);
  }

  // Saving checks the text as start-up would: a good text is written in the
  // files' encoding and comes into force; a bad one leaves file and rules alone.
  void saveChecksTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("accents kept in Windows-1252")
        << QStringLiteral("# só um\nsem-casa; Grêmio; 3-4") << QString()
        << QByteArray("# s\xF3 um\r\nsem-casa; Gr\xEAmio; 3-4\r\n");
    QTest::newRow("a character Windows-1252 lacks: UTF-8")
        << QStringLiteral("# Ω\nmando; Goiás; Gama\n") << QString()
        << QByteArray("# \xCE\xA9\r\nmando; Goi\xC3\xA1s; Gama\r\n");
    QTest::newRow("contradiction refused")
        << QStringLiteral("jogo; Vasco; Bahia; 3\njogo; Bahia; Gama; 3\n")
        << QString::fromUtf8("restricoes.txt, linha 2: Bahia já tem um jogo fixado na rodada 3 (linha 1).")
        << QByteArray();
    QTest::newRow("unknown club refused")
        << QStringLiteral("mando; Gremio; Vasco")
        << QStringLiteral("restricoes.txt, linha 1: nenhum time chamado 'Gremio' em times.txt.") << QByteArray();
  }
  void saveChecksTheText() {
    QFETCH(QString, text);
    QFETCH(QString, error);
    QFETCH(QByteArray, written);
    CopyShippedRules();
    const QByteArray before = ReadFile(QStringLiteral("restricoes.txt"));
    Start();
    const size_t rulesBefore = Desk().rules.List.size();
    Menu("Restricoes1")->trigger();
    Restricoes->ui.Texto->setPlainText(text);
    Restricoes->ui.Salvar->click();
    if (error.isEmpty()) {
      QVERIFY2(script_.errors.isEmpty(), qPrintable(script_.errors.join('\n')));
      QCOMPARE(ReadFile(QStringLiteral("restricoes.txt")), written);
      QCOMPARE(Desk().rules.List.size(), size_t(1));
      QCOMPARE(Restricoes->ui.Regras->rowCount(), 1);
      // Nothing but the file is left in the folder: no temporary file.
      QCOMPARE(QDir(dir_->path()).entryList(QDir::Files).size(), 4);
    } else {
      QCOMPARE(script_.errors, QStringList{error});
      QCOMPARE(ReadFile(QStringLiteral("restricoes.txt")), before);
      QCOMPARE(Desk().rules.List.size(), rulesBefore);
    }
  }
};

QTEST_MAIN(RulesWindowTest)
#include "rules_window_test.moc"
