// Every message the core can raise, each a named form in English with
// numbered places, {1}, {2} ..., for what varies (a name, a number, another
// message). The command line prints the English; the desktop words each form
// from its own catalog and fills the same places. A new message is one line
// here and one in the desktop's catalog; a test finds any form without it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// X(Id, "English form")
#define ZV_MESSAGE_FORMS(X)                                                                                  \
  /* A text of the system's or of a library's own, shown as it is. */                                      \
  X(OutsideText, "{1}")                                                                                      \
  /* Files. */                                                                                               \
  X(FileNotFound, "File not found")                                                                          \
  X(AccessDenied, "Access denied")                                                                           \
  X(DiskFull, "Disk full")                                                                                   \
  X(NotRegularFile, "Not a regular file")                                                                    \
  X(FileNameTooLong, "File name too long")                                                                   \
  X(NotADirectory, "Not a directory")                                                                        \
  X(TooManyLinks, "Too many levels of symbolic links")                                                       \
  X(InputOutputError, "Input/output error")                                                                  \
  X(FileTooLarge, "File too large")                                                                          \
  X(TooManyOpenFiles, "Too many open files")                                                                 \
  X(DeviceBusy, "Device or resource busy")                                                                   \
  X(Cancelled, "Cancelled")                                                                                  \
  X(FolderNotEmpty, "the folder is not empty; import into a new folder")                                     \
  X(LinkOutOfFolder, "a link out of the folder is not followed")                                             \
  X(LineTooLong, "Line longer than {1} bytes")                                                               \
  X(TooLargeBeforeLastValue, "File too large: more than {1} bytes before its last value")                    \
  X(TooLargeBytes, "File too large: more than {1} bytes")                                                    \
  X(Utf16File, "the file is UTF-16 text; save it as Windows-1252 (ANSI) text")                               \
  X(InvalidNumericInput, "Invalid numeric input")                                                            \
  X(NotAnInteger, "'{1}' is not a valid integer value")                                                      \
  X(OutOfMemory, "out of memory")                                                                            \
  /* The clubs and their distances. */                                                                       \
  X(TooManyClubNames, "more than {1} club names (the limit is {2})")                                         \
  X(TableWithoutClubs, "the table holds no club (times.txt was not read)")                                   \
  X(PairDistanceTooLarge, "the distance {1} ({2}) is beyond {3} km either way: a club's travel could overflow") \
  X(DistanceTooLarge, "a distance beyond {1} km either way: a club's travel could overflow")                \
  /* A line of a file; {2} is what is wrong with it. */                                                     \
  X(AtLine, "line {1}: {2}")                                                                                 \
  X(LineHoldsLf, "the line holds an LF; lines end in CR LF (or CR)")                                         \
  X(Expected, "expected {1}")                                                                                \
  X(ExpectedEither, "expected {1} or {2}")                                                                   \
  /* The planner's rules. */                                                                                 \
  X(TooManyRules, "more than {1} rules")                                                                     \
  X(ClubPlaysItself, "a club cannot play itself")                                                            \
  X(RoundsBackwards, "rounds {1}-{2} run backwards")                                                         \
  X(SameClubs, "the two clubs are the same")                                                                 \
  X(UnknownRule, "unknown rule '{1}' (use jogo, mando, sem-casa or nao-juntos)")                             \
  X(VenueInTwoTurns, "in a league of two turns each pair plays once at each ground: 'mando' fixes nothing")  \
  X(NoClubNamed, "no club named '{1}' in times.txt")                                                         \
  X(RoundNotWhole, "round '{1}' is not a whole number from 1 to {2}")                                        \
  X(GameAlreadyFixed, "the game {1} x {2} is already fixed on line {3}")                                     \
  X(RoundAlreadyFixed, "{1} already has a game fixed in round {2} (line {3})")                               \
  X(HostForbidden, "{1} hosts in round {2}, which line {3} forbids")                                         \
  X(BothWouldHost, "{1} and {2} would both host in round {3} (line {4}), which line {5} forbids")            \
  X(VenueElsewhere, "{1} hosts {2} here, but line {3} puts that game at {4}'s ground")                       \
  X(HomeGameForbidden, "{1} cannot host in round {2}, but line {3} fixes a home game there")                 \
  X(BothHost, "{1} and {2} both host in round {3} (lines {4} and {5})")                                      \
  X(TooManyHomeGames, "{1} must host {2} games but may host in only {3} rounds")                             \
  X(TooFewHomeRounds, "{1} may host in only {2} rounds; with fewer than {3} home games {4} cannot be avoided") \
  X(TooManyAwayGames, "{1} must play {2} away games; more than {3} make {4} unavoidable")                    \
  X(ThirdAwayGame, "a third away game in a row")                                                             \
  X(LongerAwayRun, "more than {1} away games in a row")                                                      \
  /* The league file and its round dates. */                                                                 \
  X(NoValue, "'{1}' has no value")                                                                           \
  X(AlreadyGiven, "'{1}' was already given on line {2}")                                                     \
  X(ClubsNotWhole, "clubs '{1}' is not a whole number from {2} to {3}")                                      \
  X(TurnsNotWhole, "turns '{1}' is not a whole number from {2} to {3}")                                      \
  X(RoundsNotWhole, "rounds '{1}' is not a whole number from {2} to {3}")                                    \
  X(RunNotWhole, "run '{1}' is not a whole number from {2} to {3}")                                          \
  X(NeitherYesNorNo, "'{1}' is neither sim nor nao")                                                         \
  X(NotAFileOfTheFolder, "'{1}' is not the name of a file in the league's folder")                           \
  X(UnknownKey, "unknown key '{1}' (use {2} or {3})")                                                        \
  X(NoClubsLine, "the league has no 'clubes' line")                                                          \
  X(FewerRoundsOneTurn, "{1} rounds are fewer than the {2} a round robin of {3} clubs needs")                \
  X(FewerRoundsTwoTurns, "{1} rounds are fewer than the {2} a double round robin of {3} clubs needs")        \
  X(OneTurnMirrored, "a league of one turn cannot be mirrored")                                              \
  X(MirroredOddRounds, "a mirrored league needs an even number of rounds, one half for each turn")           \
  X(NoRunsTwoClubs, "with no two home and no two away games in a row only two clubs can play a round robin") \
  X(NotADate, "'{1}' is not a date AAAA-MM-DD")                                                              \
  X(MoreDatesThanRounds, "more dates than the league's {1} rounds")                                          \
  X(DateBeforeLast, "{1} comes before the round before it ({2})")                                            \
  X(NoDateForRound, "the league has no date for round {1} ('datas' in liga.txt)")                            \
  /* A league's table as played. */                                                                          \
  X(NoTableAsPlayed, "the league names no table as played ('tabela')")                                       \
  X(NameNotInTeams, "no club of times.txt has this name")                                                    \
  X(NameNotInTeamsLf,                                                                                        \
    "no club of times.txt has this name (the file's lines end in LF, not CR LF, and are read as one)")       \
  X(MoreGamesThanRounds, "more games than the league's {1} rounds of {2} games hold")                        \
  X(PlaysItself, "{1} cannot play itself")                                                                   \
  X(PlaysTwiceInRound, "{1} plays twice in round {2}")                                                       \
  X(MeetAgainInTurn, "{1} and {2} meet again in one turn (round {3} and round {4})")                         \
  X(MeetThirdTime, "{1} and {2} meet a third time (rounds {3}, {4} and {5})")                                \
  /* The clubs' cities. */                                                                                   \
  X(LatitudeNotDegrees, "latitude '{1}' is not a number of degrees from -{2} to {3}")                        \
  X(LongitudeNotDegrees, "longitude '{1}' is not a number of degrees from -{2} to {3}")                      \
  X(AlreadyPlaced, "'{1}' was already placed on line {2}")                                                   \
  X(CityOrStateEmpty, "the city and its state may not be empty")                                             \
  /* A move typed by the user. */                                                                            \
  X(RoundOutsideTable, "Rodada {1} fora da tabela (use 1 a {2})")                                            \
  X(GameOutsideTable, "Jogo {1} fora da tabela (use 1 a {2})")                                               \
  /* The searches. */                                                                                        \
  X(ThreadsNotStarted, "the optimizer could not start its threads: {1}")                                     \
  X(NoTableWithoutSurplus, "no table without surplus games was found")                                       \
  X(GameLostOrChanged, "the optimizer lost or changed a game")                                               \
  X(MeasuresDiffer, "the optimizer's measures differ from a full evaluation")                                \
  X(GameWithoutTwoClubs, "the table holds a game without two different clubs")                               \
  X(NotEveryPairOnce, "the table does not hold every pair of clubs exactly once")                            \
  X(RoundRobinNotBuilt, "the league's round robin could not be built")                                       \
  X(SearchThreadNotStarted, "a thread of the search could not be started")                                   \
  /* Why the planner's rules cannot all be kept: {1} names the rules' lines. */                              \
  X(OneLine, "line {1}")                                                                                     \
  X(Lines, "lines {1} and {2}")                                                                              \
  X(NamesAnd, "{1} and {2}")                                                                                 \
  X(Reasons, "{1}; {2}")                                                                                     \
  X(GameAtBothGrounds, "{1} put the game {2} x {3} at both grounds")                                         \
  X(GameInTwoRounds, "{1} fix the game {2} x {3} in two rounds")                                             \
  X(TwoGamesInRound, "{1} fix two games of {2} in round {3}")                                                \
  X(FixedHomeForbidden, "{1} fix a home game of {2} in round {3} and forbid it")                             \
  X(FixedHomesApart, "{1} fix home games of {2} and {3} in round {4} and forbid them both at home")          \
  X(TooFewRoundsToMeet, "{1} leave {2} too few rounds to meet {3}")                                          \
  X(LeagueSearchMeasuresDiffer, "the league search's measures differ from a full evaluation")             \
  X(BeamCannotPlan, "the beam search cannot plan {1}")                                                       \
  X(BeamCannotPlanUseAnneal, "the beam search cannot plan {1}; use --search anneal")                         \
  X(BeamCannotGuide, "the beam search cannot guide {1}")                                                     \
  X(BeamNoRules, "the planner's rules, which the beam search does not keep")                                 \
  X(BeamSpareRounds, "a league of more rounds than its two turns need")                                      \
  X(BeamOddClubs, "a league of an odd number of clubs")                                                      \
  X(BeamNegativeDistances, "a league with negative distances")                                               \
  X(BeamTablesTooLarge, "its bound tables would take {1} MiB, more than the {2} MiB allowed")                \
  X(MirrorReturnRound, "in a mirrored league this game is the return of {1} x {2} on line {3} (round {4}) and must be in round {5}") \
  X(MirrorHostForbidden, "{1} hosts the mirror of this game in round {2}, which line {3} forbids") \
  X(MirrorHomeGameThere, "{1} cannot host in round {2}, but the mirror of line {3}'s game is a home game there") \
  X(NoHostRoundNorMirrorLine, "{1} may host in neither round {2} nor round {3} (line {4}), its mirror: playing every round, a club hosts in one of the two") \
  X(NoHostRoundNorMirror, "{1} may host in neither round {2} nor round {3}, its mirror: playing every round, a club hosts in one of the two") \
  X(NoHostRunLine, "{1} may host in none of rounds {2}-{3} (with line {4}); as every club plays every round, that is {5} away games in a row where the league allows {6}") \
  X(NoHostRun, "{1} may host in none of rounds {2}-{3}; as every club plays every round, that is {4} away games in a row where the league allows {5}") \
  X(CalendarsNeedFolder, "a file has this name, and the calendars need a folder: give the name of a new one") \
  X(NameLacksCp1252, "'{1}' holds a character that Windows-1252 lacks, so no other file can name it; write it without that character") \
  X(NamesShort, "only {1} of the league's {2} club names are given") \
  X(DistancesShort, "only {1} of the {2} distances between its {3} clubs are given; the league needs them all") \
  X(NoRoundOfLeague, "'{1}' is no round of the league's {2}") \
  X(NoClubNamedInTeams, "no club of times.txt is named '{1}'") \
  X(NoClubNamedMixed, "no club of times.txt is named '{1}', which is '{2}' read as UTF-8: the file mixes UTF-8 and Windows-1252; save it whole in one of them") \
  X(IsTeamsFile, "this is the league's club and distance file, which the program reads: save under another name") \
  X(IsStadiumsFile, "this is the league's stadium list, which the program reads: save under another name") \
  X(IsLeagueFile, "this is the league's league file, which the program reads: save under another name") \
  X(IsRulesFile, "this is the league's rules file, which the program reads: save under another name") \
  X(IsFixturesFile, "this is the league's table as played, which the program reads: save under another name") \
  X(IsDatesFile, "this is the league's round dates, which the program reads: save under another name") \
  X(IsPlacesFile, "this is the league's city list, which the program reads: save under another name") \
  X(OptimizerRounds, "the optimizer holds leagues of one turn in at most {1} rounds")                       \
  X(ThreeFixedAway, "{1} leave {2} three away games in a row (rounds {3}, {4} and {5})")                     \
  X(FixedAwayBeyondRun, "{1} leave {2} {3} away games in a row (rounds {4})")                                 \
  /* The lower bounds. */                                                                                    \
  X(BoundNoMemory, "Not enough memory for the lower bound")                                                  \
  X(BoundSolverCrashed, "the lower bound's solver crashed ({1}), probably for lack of memory")               \
  X(BoundSolverNotStarted, "the lower bound's solver could not be started: {1}")                             \
  X(BoundSolverNoAnswer,                                                                                     \
    "the lower bound's solver ended without an answer (exit status {1}), probably for lack of memory")       \
  X(BoundSolverFailed, "the lower bound's solver failed")                                                    \
  X(BoundNotComputed, "the lower bound was not computed")                                                    \
  X(NoBoundFor, "no lower bound is computed yet for {1}")                                                    \
  X(NoBoundOneTurnLongRuns, "a league of one turn with runs of away games longer than two or free")          \
  X(NoBoundOneTurn, "a league of one turn")                                                                  \
  X(NoBoundLongRuns, "runs of away games longer than three or free")                                         \
  X(NoBoundManyClubs, "a league of more than {1} clubs")                                                     \
  X(BoundLateInBudget, "the lower bound was not known within the time budget")                               \
  X(BoundFailedBeside, "lower bound: {1}")                                                                   \
  X(BoundGaveVenues, "the child computed venues, not a bound")                                               \
  X(EndBoundNotProven, "the end-aware bound was not proven within its time")                                 \
  X(NoVenues, "the relaxation gave no venues")                                                               \
  X(VenuesGarbled, "the relaxation's venues came back garbled")                                              \
  /* The import of another program's instance. */                                                            \
  X(TeamNameUnfit, "the team name '{1}' cannot be a club's name here")                                       \
  X(ConstraintsNotKept, "constraints this program cannot keep: {1}")                                         \
  X(ConstraintsNotKeptAndMore, "constraints this program cannot keep: {1}; and {2} more")                    \
  X(TeamCount, "{1} teams; a league has 2 to {2}")                                                           \
  X(RoundRobinCount, "numberRoundRobin {1}; a league plays one or two turns")                                \
  X(SlotCount, "{1} slots; this league needs {2} to {3}")                                                    \
  X(TeamsSameName, "two teams are named '{1}'")                                                              \
  X(DistanceToItself, "a team's distance to itself is not 0")                                                \
  X(DistanceByDirection, "the distance between teams {1} and {2} differs by direction")                      \
  X(GameBeyondInstance, "a game names a team or slot beyond the instance's")                                 \
  X(SolutionOfOtherInstance, "the solution is of instance '{1}', not '{2}'")                                 \
  X(SolutionTeamsDiffer, "the solution's teams are not the instance's")                                      \
  X(TeamTwiceInSlot, "{1} plays twice in slot {2}")                                                          \
  X(PairMeetsMoreThanOnce, "{1} and {2} meet more often than once")                                          \
  X(PairMeetsMoreThanTwice, "{1} and {2} meet more often than twice")                                        \
  X(CompactnessUnfit, "compactness '{1}' does not fit {2} slots of {3} teams")                               \
  X(NoDistances, "the instance has no distances")                                                            \
  X(NoDistanceBetween, "no distance between teams {1} and {2}")                                              \
  X(FolderHoldsFile, "the folder already holds this file; import into a new folder")                         \
  X(TeamIdsNotDense, "team ids are not 0 to {1}")                                                            \
  X(DistanceNamesTeam, "a distance names team {1}, beyond the teams")                                        \
  X(AttributeMissing, "'{1}' is missing")                                                                    \
  X(AttributeNotWhole, "'{1}' is not a whole number from {2} to {3}")                                        \
  X(DoctypeRefused, "a document type declaration is not accepted")                                          \
  X(RoundRobinsNotNumber, "numberRoundRobin '{1}' is not a number of round robins")

namespace zv {

enum class MessageId : int {
#define ZV_MESSAGE_ID(id, english) id,
  ZV_MESSAGE_FORMS(ZV_MESSAGE_ID)
#undef ZV_MESSAGE_ID
};

inline constexpr int kMessageForms = 0
#define ZV_MESSAGE_COUNT(id, english) +1
    ZV_MESSAGE_FORMS(ZV_MESSAGE_COUNT)
#undef ZV_MESSAGE_COUNT
    ;

// The form's English, and its name in the list above.
std::string_view EnglishForm(MessageId id);
std::string_view MessageName(MessageId id);

// A form with its places filled. A place holds a plain text (a name, a
// number, a system's text: never translated) or another message.
class Message {
 public:
  template <class... Args>
  explicit Message(MessageId id, const Args&... args) : id_(id) {
    args_.reserve(sizeof...(Args));
    (Add(args), ...);
  }

  Message() : plain_(true) {}  // an empty plain text

  // A plain text; as a whole message, one that no catalog words.
  static Message Plain(std::string text);
  static Message WithArgs(MessageId id, std::vector<Message> args);

  bool plain() const { return plain_; }
  bool empty() const { return plain_ && text_.empty(); }  // no message at all
  MessageId id() const { return id_; }
  const std::string& text() const { return text_; }  // of a plain text
  const std::vector<Message>& args() const { return args_; }

  // The message with every form in English.
  std::string English() const;
  // The message with every form as formOf gives it; a place beyond the
  // arguments stays as it is written.
  template <class FormOf>
  std::string Text(const FormOf& formOf) const {
    if (plain_) return text_;
    std::vector<std::string> filled;
    filled.reserve(args_.size());
    for (const Message& a : args_) filled.push_back(a.Text(formOf));
    return Fill(formOf(id_), filled);
  }

  // A text that Decode turns back into the same message (each text kept
  // whole, with its length): how a child process hands its failure to its
  // parent. Decode is false, *out untouched, for any other text.
  std::string Encode() const;
  static bool Decode(std::string_view text, Message* out);

  // The form with {n} replaced by values[n - 1].
  static std::string Fill(std::string_view form, const std::vector<std::string>& values);

 private:
  void Add(const Message& m) { args_.push_back(m); }
  void Add(const std::string& s) { args_.push_back(Plain(s)); }
  void Add(const char* s) { args_.push_back(Plain(s)); }
  template <class N>
    requires std::is_integral_v<N>
  void Add(N n) {
    args_.push_back(Plain(std::to_string(n)));
  }

  MessageId id_ = MessageId::OutsideText;
  bool plain_ = false;
  std::string text_;
  std::vector<Message> args_;
};

}  // namespace zv
