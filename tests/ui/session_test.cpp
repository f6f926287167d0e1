// The session the windows share, without windows: what each of its signals
// announces, and that a command's undo step is kept only when the table
// changed (a command stopped half-way included).
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <stdexcept>

#include "commands/tables.h"
#include "model/error.h"
#include "scripted_dialogs.h"
#include "session.h"

namespace {

// The first game of the start-up table changes places with the second's:
// one command a planner could give.
void SwapFirstTwoGames(zv::Tournament& t) { std::swap(t.Schedule[1][1], t.Schedule[2][1]); }

}  // namespace

Q_DECLARE_METATYPE(std::function<void(zv::Tournament&)>)

class SessionTest : public QObject {
  Q_OBJECT

 private:
  ScriptedDialogs script_;
  std::unique_ptr<Session> s_;

 private slots:
  void init() {
    script_ = ScriptedDialogs{};
    SetDialogs(&script_);
    s_ = std::make_unique<Session>();
    s_->SetWorkDir(ZV_DATA_DIR);
    zv::PrepareSolution(s_->data(), s_->WorkDir(), nullptr);
  }
  void cleanup() {
    s_.reset();
    SetDialogs(nullptr);
  }

  // Every command announces the table once, whatever it did; only one that
  // changed it leaves a step to undo, one that failed half-way too.
  void commandsAnnounceTheTable_data() {
    QTest::addColumn<std::function<void(zv::Tournament&)>>("body");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("errors");
    QTest::newRow("changes the table")
        << std::function<void(zv::Tournament&)>(SwapFirstTwoGames) << 1 << 0;
    QTest::newRow("changes nothing") << std::function<void(zv::Tournament&)>([](zv::Tournament&) {}) << 0 << 0;
    QTest::newRow("fails before a change")
        << std::function<void(zv::Tournament&)>([](zv::Tournament&) { throw std::runtime_error("x"); }) << 0 << 1;
    QTest::newRow("fails after a change") << std::function<void(zv::Tournament&)>([](zv::Tournament& t) {
      SwapFirstTwoGames(t);
      throw std::runtime_error("x");
    }) << 1 << 1;
  }

  void commandsAnnounceTheTable() {
    QFETCH(std::function<void(zv::Tournament&)>, body);
    QFETCH(int, steps);
    QFETCH(int, errors);
    QSignalSpy table(s_.get(), &Session::TableChanged);
    QSignalSpy rules(s_.get(), &Session::RulesChanged);
    s_->Changing("passo", [&] { body(s_->data()); });
    QCOMPARE(table.size(), 1);
    QCOMPARE(rules.size(), 0);
    QCOMPARE(int(s_->history.UndoSteps()), steps);
    QCOMPARE(script_.errors.size(), errors);
    QCOMPARE(QString::fromStdString(s_->history.UndoName()), steps ? QStringLiteral("passo") : QString());
  }

  // Undo and redo announce the table they put back, and nothing when there
  // is no step to take.
  void undoAndRedoAnnounceOnlyAStep() {
    QSignalSpy table(s_.get(), &Session::TableChanged);
    QVERIFY(!s_->Undo());
    QVERIFY(!s_->Redo());
    QCOMPARE(table.size(), 0);
    const zv::GameSlot first = s_->data().Schedule[1][1];
    s_->Changing("troca", [&] { SwapFirstTwoGames(s_->data()); });
    QVERIFY(s_->Undo());
    QVERIFY(s_->data().Schedule[1][1] == first);
    QVERIFY(s_->Redo());
    QVERIFY(!(s_->data().Schedule[1][1] == first));
    QCOMPARE(table.size(), 3);
  }

  // Rules taken from the editor are in force at once, an earlier refusal
  // forgotten, and every view of the table hears of it.
  void rulesTakenAreAnnouncedToTheTablesViews() {
    s_->rulesError = QStringLiteral("recusado");
    s_->rulesErrorLine = 3;
    QSignalSpy table(s_.get(), &Session::TableChanged);
    QSignalSpy rules(s_.get(), &Session::RulesChanged);
    zv::Rules edited;
    edited.Present = true;
    s_->TakeRules(edited);
    QCOMPARE(rules.size(), 1);
    QCOMPARE(table.size(), 1);
    QVERIFY(s_->RulesInForce() == &s_->rules);
    QVERIFY(s_->rulesError.isEmpty());
    QCOMPARE(s_->rulesErrorLine, 0);
  }

  // The rules file as the session reads it: none, the shipped one, or one
  // refused at its line, which leaves no rules in force and says why.
  void rulesFileRead_data() {
    QTest::addColumn<QByteArray>("bytes");  // empty: no file
    QTest::addColumn<bool>("inForce");
    QTest::addColumn<int>("errorLine");
    QFile shipped(QStringLiteral(ZV_DATA_DIR "/restricoes.txt"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QTest::newRow("no file") << QByteArray() << false << 0;
    QTest::newRow("the shipped one") << shipped.readAll() << true << 0;
    QTest::newRow("refused at line 2") << QByteArray("# ok\r\nmando; Nenhum; Outro\r\n") << false << 2;
  }

  void rulesFileRead() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, inForce);
    QFETCH(int, errorLine);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    s_->SetWorkDir(dir.path().toStdString());
    if (!bytes.isEmpty()) {
      QFile file(dir.filePath(QStringLiteral("restricoes.txt")));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(bytes);
    }
    s_->LoadRules();
    QCOMPARE(s_->RulesInForce() != nullptr, inForce);
    QCOMPARE(s_->rulesErrorLine, errorLine);
    QCOMPARE(s_->rulesError.isEmpty(), errorLine == 0);
    QCOMPARE(script_.errors.size(), errorLine ? 1 : 0);
  }
};

QTEST_MAIN(SessionTest)
#include "session_test.moc"
