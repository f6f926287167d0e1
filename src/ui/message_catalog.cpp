// One Portuguese form for each of the core's messages. A place may move
// within the sentence; each one the English has appears here too.
#include "message_catalog.h"

const char* PortugueseForm(zv::MessageId id) {
  using enum zv::MessageId;
  switch (id) {
    case OutsideText: return "{1}";
    // Files.
    case FileNotFound: return "arquivo não encontrado";
    case AccessDenied: return "acesso negado";
    case DiskFull: return "disco cheio";
    case NotRegularFile: return "não é um arquivo comum";
    case FileNameTooLong: return "nome de arquivo longo demais";
    case NotADirectory: return "uma parte do caminho não é uma pasta";
    case TooManyLinks: return "links simbólicos demais no caminho";
    case InputOutputError: return "erro de entrada e saída";
    case FileTooLarge: return "arquivo grande demais";
    case TooManyOpenFiles: return "arquivos abertos demais";
    case DeviceBusy: return "dispositivo ou recurso ocupado";
    case LinkOutOfFolder: return "um atalho para fora da pasta não é seguido";
    case FolderNotEmpty: return "a pasta não está vazia; importe numa pasta nova";
    case Cancelled: return "cancelado";
    case LineTooLong: return "linha com mais de {1} bytes";
    case TooLargeBeforeLastValue: return "arquivo grande demais: mais de {1} bytes antes do último valor";
    case TooLargeBytes: return "arquivo grande demais: mais de {1} bytes";
    case Utf16File: return "o arquivo está em UTF-16; salve-o como texto Windows-1252 (ANSI)";
    case InvalidNumericInput: return "valor numérico inválido";
    case NotAnInteger: return "'{1}' não é um número inteiro válido";
    case OutOfMemory: return "memória insuficiente";
    // The clubs and their distances.
    case TooManyClubNames: return "mais de {1} nomes de times (o limite é {2})";
    case TableWithoutClubs: return "a tabela não tem nenhum time (times.txt não foi lido); nada foi executado";
    case PairDistanceTooLarge:
      return "a distância {1} ({2}) passa de {3} km, para mais ou para menos: o percurso de um time poderia estourar";
    case DistanceTooLarge:
      return "uma distância além de {1} km, para mais ou para menos: o percurso de um time poderia estourar";
    // A line of a file.
    case AtLine: return "linha {1}: {2}";
    case LineHoldsLf: return "a linha contém um LF; as linhas terminam em CR LF (ou CR)";
    case Expected: return "esperado {1}";
    case ExpectedEither: return "esperado {1} ou {2}";
    // The planner's rules.
    case TooManyRules: return "mais de {1} regras";
    case ClubPlaysItself: return "um time não pode jogar contra si mesmo";
    case RoundsBackwards: return "as rodadas {1}-{2} estão em ordem decrescente";
    case SameClubs: return "os dois times são o mesmo";
    case UnknownRule: return "regra desconhecida '{1}' (use jogo, mando, sem-casa ou nao-juntos)";
    case VenueInTwoTurns:
      return "numa liga de dois turnos cada par joga uma vez no campo de cada um: 'mando' não fixa nada";
    case NoClubNamed: return "nenhum time chamado '{1}' em times.txt";
    case RoundNotWhole: return "a rodada '{1}' não é um número inteiro de 1 a {2}";
    case GameAlreadyFixed: return "o jogo {1} x {2} já está fixado na linha {3}";
    case RoundAlreadyFixed: return "{1} já tem um jogo fixado na rodada {2} (linha {3})";
    case HostForbidden: return "{1} joga em casa na rodada {2}, o que a linha {3} proíbe";
    case BothWouldHost: return "{1} e {2} jogariam ambos em casa na rodada {3} (linha {4}), o que a linha {5} proíbe";
    case VenueElsewhere: return "{1} recebe {2} aqui, mas a linha {3} põe esse jogo no campo de {4}";
    case HomeGameForbidden: return "{1} não pode jogar em casa na rodada {2}, mas a linha {3} fixa ali um jogo em casa";
    case BothHost: return "{1} e {2} jogam ambos em casa na rodada {3} (linhas {4} e {5})";
    case TooManyHomeGames: return "{1} precisa jogar {2} jogos em casa, mas só pode jogar em casa em {3} rodadas";
    case TooFewHomeRounds:
      return "{1} só pode jogar em casa em {2} rodadas; com menos de {3} jogos em casa não há como evitar {4}";
    case TooManyAwayGames: return "{1} precisa jogar {2} jogos fora de casa; mais de {3} tornam inevitável {4}";
    case ThirdAwayGame: return "um terceiro jogo seguido fora de casa";
    case LongerAwayRun: return "mais de {1} jogos seguidos fora de casa";
    // The league file and its round dates.
    case NoValue: return "'{1}' não tem valor";
    case AlreadyGiven: return "'{1}' já foi dado na linha {2}";
    case ClubsNotWhole: return "clubes '{1}' não é um número inteiro de {2} a {3}";
    case TurnsNotWhole: return "turnos '{1}' não é um número inteiro de {2} a {3}";
    case RoundsNotWhole: return "rodadas '{1}' não é um número inteiro de {2} a {3}";
    case RunNotWhole: return "sequência '{1}' não é um número inteiro de {2} a {3}";
    case NeitherYesNorNo: return "'{1}' não é sim nem nao";
    case NotAFileOfTheFolder: return "'{1}' não é o nome de um arquivo da pasta da liga";
    case UnknownKey: return "chave desconhecida '{1}' (use {2} ou {3})";
    case NoClubsLine: return "a liga não tem a linha 'clubes'";
    case FewerRoundsOneTurn: return "{1} rodadas são menos que as {2} de que um turno de {3} times precisa";
    case FewerRoundsTwoTurns: return "{1} rodadas são menos que as {2} de que dois turnos de {3} times precisam";
    case OneTurnMirrored: return "uma liga de um turno só não pode ser espelhada";
    case MirroredOddRounds: return "uma liga espelhada precisa de um número par de rodadas, metade para cada turno";
    case NoRunsTwoClubs:
      return "sem dois jogos seguidos em casa nem dois fora, só dois times podem jogar um turno completo";
    case NotADate: return "'{1}' não é uma data AAAA-MM-DD";
    case MoreDatesThanRounds: return "mais datas que as {1} rodadas da liga";
    case DateBeforeLast: return "{1} vem antes da rodada anterior ({2})";
    case NoDateForRound: return "a liga não tem data para a rodada {1} ('datas' em liga.txt)";
    // A league's table as played.
    case NoTableAsPlayed: return "a liga não indica uma tabela jogada ('tabela')";
    case NameNotInTeams: return "nenhum time de times.txt tem este nome";
    case NameNotInTeamsLf:
      return "nenhum time de times.txt tem este nome (as linhas do arquivo terminam em LF, não em CR LF, e são lidas como uma)";
    case MoreGamesThanRounds: return "mais jogos do que cabem nas {1} rodadas de {2} jogos da liga";
    case PlaysItself: return "{1} não pode jogar contra si mesmo";
    case PlaysTwiceInRound: return "{1} joga duas vezes na rodada {2}";
    case MeetAgainInTurn: return "{1} e {2} se enfrentam de novo no mesmo turno (rodada {3} e rodada {4})";
    case MeetThirdTime: return "{1} e {2} se enfrentam pela terceira vez (rodadas {3}, {4} e {5})";
    // The clubs' cities.
    case LatitudeNotDegrees: return "latitude '{1}' não é um número de graus de -{2} a {3}";
    case LongitudeNotDegrees: return "longitude '{1}' não é um número de graus de -{2} a {3}";
    case AlreadyPlaced: return "'{1}' já foi localizado na linha {2}";
    case CityOrStateEmpty: return "a cidade e o estado não podem ficar vazios";
    // A move typed by the user.
    case RoundOutsideTable: return "Rodada {1} fora da tabela (use 1 a {2})";
    case GameOutsideTable: return "Jogo {1} fora da tabela (use 1 a {2})";
    // The searches.
    case ThreadsNotStarted: return "o otimizador não conseguiu iniciar suas threads: {1}";
    case NoTableWithoutSurplus: return "nenhuma tabela sem jogos excedentes foi encontrada";
    case GameLostOrChanged: return "o otimizador perdeu ou alterou um jogo";
    case MeasuresDiffer: return "as medidas do otimizador diferem das de uma avaliação completa";
    case GameWithoutTwoClubs: return "a tabela tem um jogo sem dois times diferentes";
    case NotEveryPairOnce: return "a tabela não tem cada par de times exatamente uma vez";
    case RoundRobinNotBuilt: return "não foi possível montar os turnos da liga";
    case SearchThreadNotStarted: return "uma thread da busca não pôde ser iniciada";
    // Why the planner's rules cannot all be kept.
    case OneLine: return "a linha {1}";
    case Lines: return "as linhas {1} e {2}";
    case NamesAnd: return "{1} e {2}";
    case Reasons: return "{1}; {2}";
    case GameAtBothGrounds: return "{1} põem o jogo {2} x {3} nos dois campos";
    case GameInTwoRounds: return "{1} fixam o jogo {2} x {3} em duas rodadas";
    case TwoGamesInRound: return "{1} fixam dois jogos de {2} na rodada {3}";
    case FixedHomeForbidden: return "{1} fixam um jogo em casa de {2} na rodada {3} e o proíbem";
    case FixedHomesApart: return "{1} fixam jogos em casa de {2} e {3} na rodada {4} e proíbem os dois em casa juntos";
    case TooFewRoundsToMeet: return "{1} deixam {2} com rodadas de menos para enfrentar {3}";
    case ThreeFixedAway: return "{1} deixam {2} com três jogos seguidos fora de casa (rodadas {3}, {4} e {5})";
    case LeagueSearchMeasuresDiffer: return "as medidas da busca da liga diferem de uma avaliação completa";
    case BeamCannotPlan: return "a busca em feixe não planeja {1}";
    case BeamCannotPlanUseAnneal: return "a busca em feixe não planeja {1}; escolha o recozimento";
    case BeamCannotGuide: return "a busca em feixe não se orienta em {1}";
    case BeamNoRules: return "as restrições do planejador, que a busca em feixe não cumpre";
    case BeamSpareRounds: return "uma liga com mais rodadas do que seus dois turnos precisam";
    case BeamOddClubs: return "uma liga com número ímpar de clubes";
    case BeamNegativeDistances: return "uma liga com distâncias negativas";
    case BeamTablesTooLarge: return "suas tabelas de limite ocupariam {1} MiB, mais que os {2} MiB permitidos";
    case MirrorReturnRound: return "numa liga espelhada este jogo é a volta de {1} x {2} da linha {3} (rodada {4}) e tem de ser na rodada {5}";
    case MirrorHostForbidden: return "{1} recebe o espelho deste jogo na rodada {2}, o que a linha {3} proíbe";
    case MirrorHomeGameThere: return "{1} não pode jogar em casa na rodada {2}, mas o espelho do jogo da linha {3} é ali um jogo em casa";
    case NoHostRoundNorMirrorLine: return "{1} não pode jogar em casa nem na rodada {2} nem na rodada {3} (linha {4}), o seu espelho: jogando todas as rodadas, um time joga em casa numa das duas";
    case NoHostRoundNorMirror: return "{1} não pode jogar em casa nem na rodada {2} nem na rodada {3}, o seu espelho: jogando todas as rodadas, um time joga em casa numa das duas";
    case NoHostRunLine: return "{1} não pode jogar em casa em nenhuma das rodadas {2}-{3} (com a linha {4}); como todo time joga todas as rodadas, são {5} jogos seguidos fora de casa, e a liga permite {6}";
    case NoHostRun: return "{1} não pode jogar em casa em nenhuma das rodadas {2}-{3}; como todo time joga todas as rodadas, são {4} jogos seguidos fora de casa, e a liga permite {5}";
    case CalendarsNeedFolder: return "já existe um arquivo com este nome, e os calendários precisam de uma pasta: dê o nome de uma pasta nova";
    case NameLacksCp1252: return "'{1}' tem um caractere que o Windows-1252 não tem, e nenhum outro arquivo pode escrevê-lo; escreva o nome sem esse caractere";
    case NamesShort: return "só {1} dos {2} nomes de times da liga estão no arquivo";
    case DistancesShort: return "só {1} das {2} distâncias entre os {3} times estão no arquivo; a liga precisa de todas";
    case NoRoundOfLeague: return "'{1}' não é uma das {2} rodadas da liga";
    case NoClubNamedInTeams: return "nenhum time de times.txt se chama '{1}'";
    case NoClubNamedMixed: return "nenhum time de times.txt se chama '{1}', que lido como UTF-8 é '{2}': o arquivo mistura UTF-8 e Windows-1252; salve-o inteiro em um dos dois";
    case IsTeamsFile: return "este é o arquivo de times e distâncias da liga, que o programa lê: salve com outro nome";
    case IsStadiumsFile: return "esta é a lista de estádios da liga, que o programa lê: salve com outro nome";
    case IsLeagueFile: return "este é o arquivo que descreve a liga, que o programa lê: salve com outro nome";
    case IsRulesFile: return "este é o arquivo de restrições da liga, que o programa lê: salve com outro nome";
    case IsFixturesFile: return "esta é a tabela jogada da liga, que o programa lê: salve com outro nome";
    case IsDatesFile: return "este é o arquivo de datas das rodadas da liga, que o programa lê: salve com outro nome";
    case IsPlacesFile: return "esta é a lista de cidades da liga, que o programa lê: salve com outro nome";
    case OptimizerRounds: return "o otimizador trata ligas de um turno com até {1} rodadas";
    case NoBoundFor: return "ainda não se calcula limite inferior para {1}";
    case NoBoundOneTurnLongRuns: return "uma liga de um turno com sequências fora de casa maiores que dois jogos ou livres";
    case NoBoundOneTurn: return "uma liga de um turno";
    case NoBoundLongRuns: return "sequências fora de casa maiores que três jogos ou livres";
    case NoBoundManyClubs: return "uma liga de mais de {1} clubes";
    case BoundLateInBudget: return "o limite inferior não ficou pronto dentro do tempo";
    case BoundFailedBeside: return "limite inferior: {1}";
    case FixedAwayBeyondRun: return "{1} deixam {2} com {3} jogos seguidos fora de casa (rodadas {4})";
    // The lower bounds.
    case BoundNoMemory: return "memória insuficiente para o limite inferior";
    case BoundSolverCrashed: return "o resolvedor do limite inferior parou ({1}), provavelmente por falta de memória";
    case BoundSolverNotStarted: return "o resolvedor do limite inferior não pôde ser iniciado: {1}";
    case BoundSolverNoAnswer:
      return "o resolvedor do limite inferior terminou sem resposta (código de saída {1}), provavelmente por falta "
             "de memória";
    case BoundSolverFailed: return "o resolvedor do limite inferior falhou";
    case BoundNotComputed: return "o limite inferior não foi calculado";
    case BoundGaveVenues: return "o resolvedor do limite inferior deu mandos em vez de um limite";
    case EndBoundNotProven: return "o limite que conta o fim da temporada não foi provado no tempo dado";
    case NoVenues: return "a relaxação não deu os mandos";
    case VenuesGarbled: return "os mandos da relaxação voltaram corrompidos";
    // The import of another program's instance.
    case TeamNameUnfit: return "o nome de time '{1}' não pode ser o nome de um time aqui";
    case ConstraintsNotKept: return "restrições que este programa não sabe cumprir: {1}";
    case ConstraintsNotKeptAndMore: return "restrições que este programa não sabe cumprir: {1}; e mais {2}";
    case TeamCount: return "{1} times; uma liga tem de 2 a {2}";
    case RoundRobinCount: return "numberRoundRobin {1}; uma liga joga um ou dois turnos";
    case SlotCount: return "{1} rodadas; esta liga precisa de {2} a {3}";
    case TeamsSameName: return "dois times se chamam '{1}'";
    case DistanceToItself: return "a distância de um time a si mesmo não é 0";
    case DistanceByDirection: return "a distância entre os times {1} e {2} muda com o sentido";
    case SolutionOfOtherInstance: return "a solução é da instância '{1}', não de '{2}'";
    case SolutionTeamsDiffer: return "os times da solução não são os da instância";
    case TeamTwiceInSlot: return "{1} joga duas vezes no slot {2}";
    case PairMeetsMoreThanOnce: return "{1} e {2} se enfrentam mais de uma vez";
    case PairMeetsMoreThanTwice: return "{1} e {2} se enfrentam mais de duas vezes";
    case CompactnessUnfit: return "a compacidade '{1}' não cabe em {2} slots de {3} times";
    case NoDistances: return "a instância não tem distâncias";
    case NoDistanceBetween: return "não há distância entre os times {1} e {2}";
    case GameBeyondInstance: return "um jogo cita um time ou uma rodada que a instância não tem";
    case FolderHoldsFile: return "a pasta já tem este arquivo; importe para uma pasta nova";
    case TeamIdsNotDense: return "os números dos times não vão de 0 a {1}";
    case DistanceNamesTeam: return "uma distância cita o time {1}, além dos times";
    case AttributeMissing: return "falta '{1}'";
    case AttributeNotWhole: return "'{1}' não é um número inteiro de {2} a {3}";
    case DoctypeRefused: return "uma declaração de tipo de documento não é aceita";
    case RoundRobinsNotNumber: return "numberRoundRobin '{1}' não é um número de turnos";
  }
  return nullptr;
}
