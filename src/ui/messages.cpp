// Each message the core throws, as a pattern and its Portuguese wording; the
// captured parts (names, numbers) carry over unchanged.
#include "messages.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <new>
#include <vector>

#include "commands/run.h"
#include "model/error.h"

namespace {

struct Wording {
  QRegularExpression english;
  QString portuguese;  // \1, \2, ... stand for the captured parts
};

// The wordings added by the desktop's later work, kept in their own block at the end.
using WordingPairs = std::vector<std::pair<const char*, const char*>>;
const WordingPairs& LaterWordings();
Wording Worded(const char* english, const char* portuguese) {
  return {QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(english)),
                             QRegularExpression::DotMatchesEverythingOption),
          QString::fromUtf8(portuguese)};
}

const std::vector<Wording>& Wordings() {
  static const std::vector<Wording> list = [] {
    const std::pair<const char*, const char*> pairs[] = {
        // Files.
        {"File not found", "arquivo não encontrado"},
        {"Access denied", "acesso negado"},
        {"Disk full", "disco cheio"},
        {"Not a regular file", "não é um arquivo comum"},
        {"File name too long", "nome de arquivo longo demais"},
        // The system's own texts for the rarer failures.
        {"Not a directory", "uma parte do caminho não é uma pasta"},
        {"Too many levels of symbolic links", "links simbólicos demais no caminho"},
        {"Input/output error", "erro de entrada e saída"},
        {"File too large", "arquivo grande demais"},
        {"Too many open files", "arquivos abertos demais"},
        {"Device or resource busy", "dispositivo ou recurso ocupado"},
        {"Cancelled", "cancelado"},
        {"Line longer than (\\d+) bytes", "linha com mais de \\1 bytes"},
        {"File too large: more than (\\d+) bytes before its last value",
         "arquivo grande demais: mais de \\1 bytes antes do último valor"},
        {"the file is UTF-16 text; save it as Windows-1252 \\(ANSI\\) text",
         "o arquivo está em UTF-16; salve-o como texto Windows-1252 (ANSI)"},
        {"Invalid numeric input", "valor numérico inválido"},
        {"more than (\\d+) club names \\(the limit is (\\d+)\\)", "mais de \\1 nomes de times (o limite é \\2)"},
        {"the table holds no club \\(times.txt was not read\\)",
         "a tabela não tem nenhum time (times.txt não foi lido); nada foi executado"},
        // Typed numbers.
        {"'(.*)' is not a valid integer value", "'\\1' não é um número inteiro válido"},
        // The search and its bound.
        {"the distance (.+) \\((-?\\d+)\\) is beyond (\\d+) km either way: a club's travel could overflow",
         "a distância \\1 (\\2) passa de \\3 km, para mais ou para menos: o percurso de um time "
         "poderia estourar"},
        {"a distance beyond (\\d+) km either way: a club's travel could overflow",
         "uma distância além de \\1 km, para mais ou para menos: o percurso de um time poderia "
         "estourar"},
        {"Not enough memory for the lower bound", "memória insuficiente para o limite inferior"},
        {"the lower bound's solver crashed \\((.*)\\), probably for lack of memory",
         "o resolvedor do limite inferior parou (\\1), provavelmente por falta de memória"},
        {"the lower bound's solver could not be started: (.*)",
         "o resolvedor do limite inferior não pôde ser iniciado: \\1"},
        {"the lower bound's solver ended without an answer \\((.*)\\)",
         "o resolvedor do limite inferior terminou sem resposta (\\1)"},
        {"the lower bound was not computed", "o limite inferior não foi calculado"},
        {"the relaxation gave no venues", "a relaxação não deu os mandos"},
        {"the relaxation's venues came back garbled", "os mandos da relaxação voltaram corrompidos"},
        {"the optimizer could not start its threads: (.*)",
         "o otimizador não conseguiu iniciar suas threads: \\1"},
        {"no table without surplus games was found",
         "nenhuma tabela sem jogos excedentes foi encontrada"},
        {"the optimizer lost or changed a game", "o otimizador perdeu ou alterou um jogo"},
        {"the optimizer's measures differ from a full evaluation",
         "as medidas do otimizador diferem das de uma avaliação completa"},
        {"the table holds a game without two different clubs",
         "a tabela tem um jogo sem dois times diferentes"},
        {"the table does not hold every pair of clubs exactly once",
         "a tabela não tem cada par de times exatamente uma vez"},
        // The planner's rules, one line each.
        {"the line holds an LF; lines end in CR LF \\(or CR\\)",
         "a linha contém um LF; as linhas terminam em CR LF (ou CR)"},
        {"more than (\\d+) rules", "mais de \\1 regras"},
        {"expected sem-casa; CLUBE; RODADA or sem-casa; CLUBE; RODADA-RODADA",
         "esperado sem-casa; CLUBE; RODADA ou sem-casa; CLUBE; RODADA-RODADA"},
        {"expected (.*)", "esperado \\1"},
        {"a club cannot play itself", "um time não pode jogar contra si mesmo"},
        {"rounds (\\d+)-(\\d+) run backwards", "as rodadas \\1-\\2 estão em ordem decrescente"},
        {"the two clubs are the same", "os dois times são o mesmo"},
        {"unknown rule '(.*)' \\(use jogo, mando, sem-casa or nao-juntos\\)",
         "regra desconhecida '\\1' (use jogo, mando, sem-casa ou nao-juntos)"},
        {"no club named '(.*)' in times.txt", "nenhum time chamado '\\1' em times.txt"},
        {"round '(.*)' is not a whole number from 1 to (\\d+)",
         "a rodada '\\1' não é um número inteiro de 1 a \\2"},
        {"the game (.+) x (.+) is already fixed on line (\\d+)",
         "o jogo \\1 x \\2 já está fixado na linha \\3"},
        {"(.+) already has a game fixed in round (\\d+) \\(line (\\d+)\\)",
         "\\1 já tem um jogo fixado na rodada \\2 (linha \\3)"},
        {"(.+) and (.+) would both host in round (\\d+) \\(line (\\d+)\\), which line (\\d+) forbids",
         "\\1 e \\2 jogariam ambos em casa na rodada \\3 (linha \\4), o que a linha \\5 proíbe"},
        {"(.+) hosts in round (\\d+), which line (\\d+) forbids",
         "\\1 joga em casa na rodada \\2, o que a linha \\3 proíbe"},
        {"(.+) hosts (.+) here, but line (\\d+) puts that game at (.+)'s ground",
         "\\1 recebe \\2 aqui, mas a linha \\3 põe esse jogo no campo de \\4"},
        {"(.+) cannot host in round (\\d+), but line (\\d+) fixes a home game there",
         "\\1 não pode jogar em casa na rodada \\2, mas a linha \\3 fixa ali um jogo em casa"},
        {"(.+) and (.+) both host in round (\\d+) \\(lines (\\d+) and (\\d+)\\)",
         "\\1 e \\2 jogam ambos em casa na rodada \\3 (linhas \\4 e \\5)"},
        {"(.+) must host (\\d+) games but may host in only (\\d+) rounds",
         "\\1 precisa jogar \\2 jogos em casa, mas só pode jogar em casa em \\3 rodadas"},
        {"(.+) may host in only (\\d+) rounds; with fewer than (\\d+) home games a third away game "
         "in a row cannot be avoided",
         "\\1 só pode jogar em casa em \\2 rodadas; com menos de \\3 jogos em casa não há como "
         "evitar um terceiro jogo seguido fora de casa"},
        {"(.+) must play (\\d+) away games; more than (\\d+) make a third away game in a row "
         "unavoidable",
         "\\1 precisa jogar \\2 jogos fora de casa; mais de \\3 tornam inevitável um terceiro jogo "
         "seguido fora de casa"},
        // The league file, its round dates, its table as played and its cities; after
        // the rules' texts, which the broader patterns here would take too.
        {"'(.*)' has no value", "'\\1' não tem valor"},
        {"'(.*)' was already given on line (\\d+)", "'\\1' já foi dado na linha \\2"},
        {"clubs '(.*)' is not a whole number from (\\d+) to (\\d+)",
         "clubes '\\1' não é um número inteiro de \\2 a \\3"},
        {"turns '(.*)' is not a whole number from (\\d+) to (\\d+)",
         "turnos '\\1' não é um número inteiro de \\2 a \\3"},
        {"rounds '(.*)' is not a whole number from (\\d+) to (\\d+)",
         "rodadas '\\1' não é um número inteiro de \\2 a \\3"},
        {"run '(.*)' is not a whole number from (\\d+) to (\\d+)",
         "sequência '\\1' não é um número inteiro de \\2 a \\3"},
        {"'(.*)' is neither sim nor nao", "'\\1' não é sim nem nao"},
        {"'(.*)' is not the name of a file in the league's folder",
         "'\\1' não é o nome de um arquivo da pasta da liga"},
        {"unknown key '(.*)' \\(use (.*) or (.*)\\)", "chave desconhecida '\\1' (use \\2 ou \\3)"},
        {"the league has no 'clubes' line", "a liga não tem a linha 'clubes'"},
        {"(\\d+) rounds are fewer than the (\\d+) a round robin of (\\d+) clubs needs",
         "\\1 rodadas são menos que as \\2 de que um turno de \\3 times precisa"},
        {"(\\d+) rounds are fewer than the (\\d+) a double round robin of (\\d+) clubs needs",
         "\\1 rodadas são menos que as \\2 de que dois turnos de \\3 times precisam"},
        {"a league of one turn cannot be mirrored", "uma liga de um turno só não pode ser espelhada"},
        {"a mirrored league needs an even number of rounds, one half for each turn",
         "uma liga espelhada precisa de um número par de rodadas, metade para cada turno"},
        {"with no two home and no two away games in a row only two clubs can play a round robin",
         "sem dois jogos seguidos em casa nem dois fora, só dois times podem jogar um turno completo"},
        {"'(.*)' is not a date AAAA-MM-DD", "'\\1' não é uma data AAAA-MM-DD"},
        {"more dates than the league's (\\d+) rounds", "mais datas que as \\1 rodadas da liga"},
        {"(.*) comes before the round before it \\((.*)\\)", "\\1 vem antes da rodada anterior (\\2)"},
        {"the league names no table as played \\('tabela'\\)",
         "a liga não indica uma tabela jogada ('tabela')"},
        {"no club of times.txt has this name", "nenhum time de times.txt tem este nome"},
        {"more games than the league's (\\d+) rounds of (\\d+) games hold",
         "mais jogos do que cabem nas \\1 rodadas de \\2 jogos da liga"},
        {"(.+) cannot play itself", "\\1 não pode jogar contra si mesmo"},
        {"(.+) plays twice in round (\\d+)", "\\1 joga duas vezes na rodada \\2"},
        {"(.+) and (.+) meet again in one turn \\(round (\\d+) and round (\\d+)\\)",
         "\\1 e \\2 se enfrentam de novo no mesmo turno (rodada \\3 e rodada \\4)"},
        {"(.+) and (.+) meet a third time \\(rounds (\\d+), (\\d+) and (\\d+)\\)",
         "\\1 e \\2 se enfrentam pela terceira vez (rodadas \\3, \\4 e \\5)"},
        {"(latitude|longitude) '(.*)' is not a number of degrees from -(\\d+) to (\\d+)",
         "\\1 '\\2' não é um número de graus de -\\3 a \\4"},
        {"'(.*)' was already placed on line (\\d+)", "'\\1' já foi localizado na linha \\2"},
        {"the city and its state may not be empty", "a cidade e o estado não podem ficar vazios"},
        {"the league has no date for round (\\d+) \\('datas' in liga.txt\\)",
         "a liga não tem data para a rodada \\1 ('datas' em liga.txt)"},
        // The search on another league.
        {"the league's round robin could not be built", "não foi possível montar os turnos da liga"},
        {"a thread of the search could not be started", "uma thread da busca não pôde ser iniciada"},
    };
    std::vector<Wording> out;
    for (const auto& [english, portuguese] : LaterWordings()) out.push_back(Worded(english, portuguese));
    for (const auto& [english, portuguese] : pairs)
      out.push_back({QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(english)),
                                        QRegularExpression::DotMatchesEverythingOption),
                     QString::fromUtf8(portuguese)});
    return out;
  }();
  return list;
}

// A rules file's message begins with its line; the box names the line itself.
QString WithoutLinePrefix(const QString& message, int line) {
  const QString prefix = QStringLiteral("line %1: ").arg(line);
  return line > 0 && message.startsWith(prefix) ? message.mid(prefix.size()) : message;
}

}  // namespace

QString PortugueseMessage(const std::string& message) {
  const QString text = QString::fromUtf8(message);
  for (const Wording& w : Wordings()) {
    const QRegularExpressionMatch m = w.english.match(text);
    if (!m.hasMatch()) continue;
    QString out = w.portuguese;
    for (int i = m.lastCapturedIndex(); i >= 1; --i)
      out.replace(QStringLiteral("\\%1").arg(i), m.captured(i));
    return out;
  }
  return text;
}

QString ErrorText(const std::exception& e) {
  QString text;
  if (const auto* error = dynamic_cast<const zv::Error*>(&e)) {
    text = PortugueseMessage(WithoutLinePrefix(QString::fromUtf8(error->what()), error->line()).toStdString());
    QString place = QFileInfo(QString::fromLocal8Bit(error->file())).fileName();
    if (place.isEmpty()) place = QString::fromLocal8Bit(error->file());
    if (error->line() > 0) place += QStringLiteral(", linha %1").arg(error->line());
    if (place.isEmpty() && !text.isEmpty()) text[0] = text[0].toUpper();
    if (!place.isEmpty()) text = place + QStringLiteral(": ") + text;
    if (dynamic_cast<const zv::ReportNotWritten*>(&e))
      text = QStringLiteral("A tabela encontrada foi mantida, mas o relatório não foi gravado (%1)")
                 .arg(text);
  } else if (dynamic_cast<const std::bad_alloc*>(&e)) {
    text = QStringLiteral("memória insuficiente");
  } else {
    text = PortugueseMessage(e.what());
    if (!text.isEmpty()) text[0] = text[0].toUpper();
  }
  if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  return text;
}

// ---- The desktop's later messages (a planner's own files) ----
namespace {

const WordingPairs& LaterWordings() {
  static const WordingPairs pairs = {
      {"'(.*)' holds a character that Windows-1252 lacks, so no other file can name it; write it "
       "without that character",
       "'\\1' tem um caractere que o Windows-1252 não tem, e nenhum outro arquivo pode escrevê-lo; "
       "escreva o nome sem esse caractere"},
      {"no club of times.txt is named '(.*)', which is '(.*)' read as UTF-8: the file mixes UTF-8 and "
       "Windows-1252; save it whole in one of them",
       "nenhum time de times.txt se chama '\\1', que lido como UTF-8 é '\\2': o arquivo mistura UTF-8 e "
       "Windows-1252; salve-o inteiro em um dos dois"},
      {"no club of times.txt is named '(.*)'", "nenhum time de times.txt se chama '\\1'"},
      {"this is the league's club and distance file, which the program reads: save under another name",
       "este é o arquivo de times e distâncias da liga, que o programa lê: salve com outro nome"},
      {"this is the league's stadium list, which the program reads: save under another name",
       "esta é a lista de estádios da liga, que o programa lê: salve com outro nome"},
      {"this is the league's league file, which the program reads: save under another name",
       "este é o arquivo que descreve a liga, que o programa lê: salve com outro nome"},
      {"this is the league's rules file, which the program reads: save under another name",
       "este é o arquivo de restrições da liga, que o programa lê: salve com outro nome"},
      {"this is the league's table as played, which the program reads: save under another name",
       "esta é a tabela jogada da liga, que o programa lê: salve com outro nome"},
      {"this is the league's round dates, which the program reads: save under another name",
       "este é o arquivo de datas das rodadas da liga, que o programa lê: salve com outro nome"},
      {"this is the league's city list, which the program reads: save under another name",
       "esta é a lista de cidades da liga, que o programa lê: salve com outro nome"},
      {"a file has this name, and the calendars need a folder: give the name of a new one",
       "já existe um arquivo com este nome, e os calendários precisam de uma pasta: dê o nome de uma pasta nova"},
      {"'(.*)' is no round of the league's (\\d+)", "'\\1' não é uma das \\2 rodadas da liga"},
      // A league's folder and its rules against the league's form.
      {"only (\\d+) of the (\\d+) distances between its (\\d+) clubs are given; the league needs them all",
       "só \\1 das \\2 distâncias entre os \\3 times estão no arquivo; a liga precisa de todas"},
      {"only (\\d+) of the league's (\\d+) club names are given",
       "só \\1 dos \\2 nomes de times da liga estão no arquivo"},
      {"in a mirrored league this game is the return of (.+) x (.+) on line (\\d+) \\(round (\\d+)\\) and must "
       "be in round (\\d+)",
       "numa liga espelhada este jogo é a volta de \\1 x \\2 da linha \\3 (rodada \\4) e tem de ser na "
       "rodada \\5"},
      {"(.+) hosts the mirror of this game in round (\\d+), which line (\\d+) forbids",
       "\\1 recebe o espelho deste jogo na rodada \\2, o que a linha \\3 proíbe"},
      {"(.+) cannot host in round (\\d+), but the mirror of line (\\d+)'s game is a home game there",
       "\\1 não pode jogar em casa na rodada \\2, mas o espelho do jogo da linha \\3 é ali um jogo em casa"},
      {"(.+) may host in neither round (\\d+) nor round (\\d+) \\(line (\\d+)\\), its mirror: playing every "
       "round, a club hosts in one of the two",
       "\\1 não pode jogar em casa nem na rodada \\2 nem na rodada \\3 (linha \\4), o seu espelho: jogando "
       "todas as rodadas, um time joga em casa numa das duas"},
      {"(.+) may host in neither round (\\d+) nor round (\\d+), its mirror: playing every round, a club hosts "
       "in one of the two",
       "\\1 não pode jogar em casa nem na rodada \\2 nem na rodada \\3, o seu espelho: jogando todas as "
       "rodadas, um time joga em casa numa das duas"},
      {"(.+) may host in none of rounds (\\d+)-(\\d+) \\(with line (\\d+)\\); as every club plays every round, "
       "that is (\\d+) away games in a row where the league allows (\\d+)",
       "\\1 não pode jogar em casa em nenhuma das rodadas \\2-\\3 (com a linha \\4); como todo time joga "
       "todas as rodadas, são \\5 jogos seguidos fora de casa, e a liga permite \\6"},
      {"(.+) may host in none of rounds (\\d+)-(\\d+); as every club plays every round, that is (\\d+) away "
       "games in a row where the league allows (\\d+)",
       "\\1 não pode jogar em casa em nenhuma das rodadas \\2-\\3; como todo time joga todas as rodadas, "
       "são \\4 jogos seguidos fora de casa, e a liga permite \\5"},
  };
  return pairs;
}

}  // namespace
