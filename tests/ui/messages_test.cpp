// The desktop's catalog of the core's messages: every form the core declares
// has a Portuguese form with the same places, no message of the core is
// written out past the forms, and the boxes word what the core raises.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "commands/tables.h"
#include "io/rules_file.h"
#include "io/text_reader.h"
#include "message_catalog.h"
#include "messages.h"
#include "model/error.h"

Q_DECLARE_METATYPE(zv::Message)

namespace {

// The numbers of the places a form holds: {1}, {2} ...
QSet<int> Places(const QString& form) {
  QSet<int> out;
  static const QRegularExpression place(QStringLiteral("\\{(\\d+)\\}"));
  for (auto it = place.globalMatch(form); it.hasNext();) out.insert(it.next().captured(1).toInt());
  return out;
}

// The source with its comments blanked, string literals kept, lines kept.
QString WithoutComments(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == u'"' || c == u'\'') {
      const qsizetype start = i;
      for (++i; i < s.size() && s[i] != c; ++i)
        if (s[i] == u'\\') ++i;
      out += s.mid(start, i - start + 1);
    } else if (s.mid(i, 2) == QLatin1String("//")) {
      while (i < s.size() && s[i] != u'\n') ++i;
      out += u'\n';
    } else if (s.mid(i, 2) == QLatin1String("/*")) {
      const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
      for (const QChar k : s.mid(i, (end < 0 ? s.size() : end + 2) - i))
        if (k == u'\n') out += k;
      i = end < 0 ? s.size() : end + 1;
    } else {
      out += c;
    }
  }
  return out;
}

// The first argument of the call whose parenthesis opens at open.
QString FirstArgument(const QString& s, qsizetype open) {
  int depth = 0;
  for (qsizetype i = open + 1; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == u'"' || c == u'\'') {
      for (++i; i < s.size() && s[i] != c; ++i)
        if (s[i] == u'\\') ++i;
    } else if (c == u'(' || c == u'{' || c == u'[') {
      ++depth;
    } else if ((c == u')' || c == u'}' || c == u']') && depth > 0) {
      --depth;
    } else if ((c == u',' || c == u')') && depth == 0) {
      return s.mid(open + 1, i - open - 1).simplified();
    }
  }
  return s.mid(open + 1).simplified();
}

QString English(zv::MessageId id) {
  const std::string_view e = zv::EnglishForm(id);
  return QString::fromUtf8(e.data(), qsizetype(e.size()));
}

}  // namespace

class MessagesTest : public QObject {
  Q_OBJECT

 private slots:
  // Each form has its Portuguese, with exactly the places of its English,
  // and the English numbers its places from 1 without a gap.
  void everyFormHasItsPortuguese() {
    for (int i = 0; i < zv::kMessageForms; ++i) {
      const auto id = zv::MessageId(i);
      const QString name = QString::fromUtf8(zv::MessageName(id).data(), qsizetype(zv::MessageName(id).size()));
      const char* portuguese = PortugueseForm(id);
      QVERIFY2(portuguese && *portuguese, qPrintable(name + QStringLiteral(" has no Portuguese form")));
      const QSet<int> places = Places(English(id));
      QVERIFY2(Places(QString::fromUtf8(portuguese)) == places,
               qPrintable(name + QStringLiteral(": the places differ from the English form's")));
      for (int n = 1; n <= places.size(); ++n)
        QVERIFY2(places.contains(n), qPrintable(name + QStringLiteral(": place {%1} missing").arg(n)));
    }
  }

  // Two forms with one English would be one message worded twice.
  void everyFormIsItsOwn() {
    QSet<QString> seen;
    for (int i = 0; i < zv::kMessageForms; ++i) {
      const QString english = English(zv::MessageId(i));
      QVERIFY2(!seen.contains(english), qPrintable(english));
      seen.insert(english);
    }
  }

  // The core raises its messages from the forms. An Error built from a
  // written-out or plain text is refused unless that text is the whole
  // English of a form without places; a text from outside the program passes
  // through OutsideText only where the system or a library gives it.
  void noCoreMessageBypassesTheForms() {
    QSet<QString> bare;
    for (int i = 0; i < zv::kMessageForms; ++i)
      if (Places(English(zv::MessageId(i))).isEmpty()) bare.insert(English(zv::MessageId(i)));
    static const QRegularExpression call(QStringLiteral("(?<![A-Za-z0-9_])Error\\("));
    static const QRegularExpression outside(QStringLiteral("MessageId::OutsideText\\s*,"));
    static const QRegularExpression accepted(QStringLiteral("^(Message\\(|FileErrorText\\()"));
    static const QRegularExpression outsideSource(QStringLiteral("strerror|what\\(\\)|XML_ErrorString|^text$"));
    const QDir src(QStringLiteral(ZV_DATA_DIR "/../src"));
    QStringList faults;
    int calls = 0;
    for (const char* part : {"model", "io", "solver", "export", "commands"}) {
      QDirIterator files(src.filePath(QString::fromLatin1(part)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                         QDir::Files, QDirIterator::Subdirectories);
      while (files.hasNext()) {
        const QString path = files.next();
        if (path.endsWith(QLatin1String("model/error.h"))) continue;  // the constructors themselves
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString code = WithoutComments(QString::fromUtf8(f.readAll()));
        const auto where = [&](qsizetype at) {
          return src.relativeFilePath(path) + QLatin1Char(':') + QString::number(code.left(at).count(u'\n') + 1);
        };
        for (auto it = call.globalMatch(code); it.hasNext();) {
          const QRegularExpressionMatch m = it.next();
          const QString arg = FirstArgument(code, m.capturedEnd() - 1);
          ++calls;
          if (code.mid(m.capturedStart() - 40, 40).contains(QLatin1String("(const Error& " + arg.toLatin1() + ")")))
            continue;  // an error passed on whole
          const bool literal = arg.size() >= 2 && arg.startsWith(u'"') && arg.endsWith(u'"') &&
                               !arg.mid(1, arg.size() - 2).contains(u'"');
          if (accepted.match(arg).hasMatch() || (literal && bare.contains(arg.mid(1, arg.size() - 2)))) continue;
          faults << where(m.capturedStart()) + QStringLiteral(": Error(") + arg + QLatin1Char(')');
        }
        for (auto it = outside.globalMatch(code); it.hasNext();) {
          const QRegularExpressionMatch m = it.next();
          const QString arg = FirstArgument(code, m.capturedEnd() - 1);
          if (!outsideSource.match(arg).hasMatch())
            faults << where(m.capturedStart()) + QStringLiteral(": OutsideText given ") + arg;
        }
      }
    }
    QVERIFY2(calls > 50, "the core's sources were not found");
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("messages without a form:\n") + faults.join(u'\n')));
  }

  // What a box shows for what the core raises: the English form, the
  // Portuguese form, each place filled, a message inside a message worded too.
  void boxesWordTheCoresMessages_data() {
    using zv::Message;
    using enum zv::MessageId;
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("shown");
    QTest::newRow("venue rule in two turns")
        << Message(AtLine, 4, Message(VenueInTwoTurns)) << "restricoes.txt" << 4
        << "line 4: in a league of two turns each pair plays once at each ground: 'mando' fixes nothing"
        << QString::fromUtf8("restricoes.txt, linha 4: numa liga de dois turnos cada par joga uma vez no campo "
                             "de cada um: 'mando' não fixa nada.");
    QTest::newRow("a run longer than three away games")
        << Message(AtLine, 2, Message(TooFewHomeRounds, "Bahia", 3, 5, Message(LongerAwayRun, 3)))
        << "restricoes.txt" << 2
        << "line 2: Bahia may host in only 3 rounds; with fewer than 5 home games more than 3 away games in a row "
           "cannot be avoided"
        << QString::fromUtf8("restricoes.txt, linha 2: Bahia só pode jogar em casa em 3 rodadas; com menos de 5 "
                             "jogos em casa não há como evitar mais de 3 jogos seguidos fora de casa.");
    QTest::newRow("places moved, a name with braces kept")
        << Message(VenueElsewhere, "{1} FC", "Vasco", 6, "Vasco") << "" << 0
        << "{1} FC hosts Vasco here, but line 6 puts that game at Vasco's ground"
        << QString::fromUtf8("{1} FC recebe Vasco aqui, mas a linha 6 põe esse jogo no campo de Vasco.");
    QTest::newRow("another line than the box's kept")
        << Message(AtLine, 9, Message(ClubPlaysItself)) << "restricoes.txt" << 3
        << "line 9: a club cannot play itself"
        << QString::fromUtf8("restricoes.txt, linha 3: linha 9: um time não pode jogar contra si mesmo.");
    QTest::newRow("the system's text as it is")
        << Message(BoundSolverNotStarted, "Resource temporarily unavailable") << "" << 0
        << "the lower bound's solver could not be started: Resource temporarily unavailable"
        << QString::fromUtf8("O resolvedor do limite inferior não pôde ser iniciado: Resource temporarily "
                             "unavailable.");
    QTest::newRow("the solver's end")
        << Message(BoundSolverNoAnswer, 3) << "" << 0
        << "the lower bound's solver ended without an answer (exit status 3), probably for lack of memory"
        << QString::fromUtf8("O resolvedor do limite inferior terminou sem resposta (código de saída 3), "
                             "provavelmente por falta de memória.");
    QTest::newRow("a text written out that is a form's whole English")
        << Message::Plain("the league's round robin could not be built") << "" << 0
        << "the league's round robin could not be built"
        << QString::fromUtf8("Não foi possível montar os turnos da liga.");
    QTest::newRow("a text of no form") << Message::Plain("window closed") << "" << 0 << "window closed"
                                       << QStringLiteral("Window closed.");
  }

  void boxesWordTheCoresMessages() {
    QFETCH(zv::Message, message);
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, english);
    QFETCH(QString, shown);
    const zv::Error error(message, file.toStdString(), line);
    QCOMPARE(QString::fromUtf8(error.what()), english);
    QCOMPARE(ErrorText(error), shown);
  }

  // Why the rules cannot all be kept, two reasons in one: the lists of lines
  // and of clubs joined as Portuguese joins them.
  void reasonsTheRulesCannotBeKeptInPortuguese() {
    using zv::Message;
    using enum zv::MessageId;
    const Message why(Reasons, Message(GameInTwoRounds, Message(Lines, "4", "7"), "Vasco", "Bahia"),
                      Message(TooFewRoundsToMeet, Message(Lines, "1, 2", "9"), "Gama",
                              Message(NamesAnd, "Vasco, Grêmio", "Santos")));
    QCOMPARE(QString::fromStdString(why.English()),
             QString::fromUtf8("lines 4 and 7 fix the game Vasco x Bahia in two rounds; lines 1, 2 and 9 leave Gama "
                               "too few rounds to meet Vasco, Grêmio and Santos"));
    QCOMPARE(PortugueseMessage(why),
             QString::fromUtf8("as linhas 4 e 7 fixam o jogo Vasco x Bahia em duas rodadas; as linhas 1, 2 e 9 "
                               "deixam Gama com rodadas de menos para enfrentar Vasco, Grêmio e Santos"));
  }

  // A rules file's 'mando' in a league of two turns, as the rules reader
  // raises it, reaches the box in Portuguese.
  void venueRuleOfATwoTurnLeagueInPortuguese() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto put = [&](const char* name, const char* bytes) {
      QFile f(dir.filePath(QString::fromLatin1(name)));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    };
    put("liga.txt", "clubes; 4\r\nturnos; 2\r\n");
    put("times.txt", "Bahia\r\nVasco\r\nSantos\r\nGoias\r\n\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
    auto t = std::make_unique<zv::Tournament>();
    zv::PrepareSolution(*t, dir.path().toStdString());
    zv::TextReader in(std::string("jogo; Bahia; Vasco; 1\r\nmando; Santos; Goias\r\n"), "restricoes.txt");
    QString shown;
    try {
      zv::ReadRules(*t, in);
    } catch (const zv::Error& e) {
      shown = ErrorText(e);
    }
    QCOMPARE(shown, QString::fromUtf8("restricoes.txt, linha 2: numa liga de dois turnos cada par joga uma vez no "
                                      "campo de cada um: 'mando' não fixa nada."));
  }
};

QTEST_APPLESS_MAIN(MessagesTest)
#include "messages_test.moc"
