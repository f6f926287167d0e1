// The RobinX reader: expat's stream parser over the file in pieces; the
// elements the program knows are taken, every constraint it cannot express
// is named, and a document type declaration stops the parse at once.
#include "io/robinx_reader.h"

#include <expat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

#include "io/file_error.h"
#include "model/error.h"

namespace zv {

namespace {

constexpr int kMaxTeamsInFile = 1000;  // beyond any league: a larger id is a fault
constexpr int kMaxSlotsInFile = 10000;

class Parser {
 public:
  explicit Parser(const std::string& path) : path_(path), parser_(XML_ParserCreate("UTF-8")) {
    if (!parser_) throw Error(Message(MessageId::OutOfMemory), path);
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &Parser::Start, &Parser::End);
    XML_SetCharacterDataHandler(parser_, &Parser::Text);
    // No document type: no entity of the file's own can be declared or expanded.
    XML_SetStartDoctypeDeclHandler(parser_, &Parser::Doctype);
  }
  ~Parser() { XML_ParserFree(parser_); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  void Feed(const char* bytes, size_t size, bool last) {
    if (XML_Parse(parser_, bytes, int(size), last) == XML_STATUS_ERROR) {
      if (problem_) Fail(*problem_);
      Fail(Message(MessageId::OutsideText, XML_ErrorString(XML_GetErrorCode(parser_))));
    }
  }

  RobinXInstance Take() {
    RobinXInstance& x = x_;
    const int n = int(teamNames_.size());
    x.teams.assign(size_t(n), "");
    for (const auto& [id, name] : teamNames_) {
      if (id < 0 || id >= n) Fail0(Message(MessageId::TeamIdsNotDense, n - 1));
      x.teams[size_t(id)] = name;
    }
    x.distance.assign(size_t(n), std::vector<int64_t>(size_t(n), 0));
    for (const auto& [pair, d] : distances_) {
      if (pair.first >= n || pair.second >= n)
        Fail0(Message(MessageId::DistanceNamesTeam, std::max(pair.first, pair.second)));
      x.distance[size_t(pair.first)][size_t(pair.second)] = d;
    }
    return std::move(x_);
  }

 private:
  [[noreturn]] void Fail(const Message& message) const {
    const int line = int(XML_GetCurrentLineNumber(parser_));
    throw Error(Message(MessageId::AtLine, line, message), path_, line);
  }
  [[noreturn]] void Fail0(const Message& message) const { throw Error(Message(message), path_); }

  // Stops the parse with a message of ours (reported by Feed).
  void Stop(const Message& message) {
    if (!problem_) problem_ = message;
    XML_StopParser(parser_, XML_FALSE);
  }

  static const char* Attr(const char** attrs, const char* name) {
    for (int i = 0; attrs[i]; i += 2)
      if (std::strcmp(attrs[i], name) == 0) return attrs[i + 1];
    return nullptr;
  }
  // A whole number within [least, most], else the parse stops naming it.
  bool Number(const char** attrs, const char* name, int64_t least, int64_t most, int64_t& out) {
    const char* v = Attr(attrs, name);
    if (!v) {
      Stop(Message(MessageId::AttributeMissing, name));
      return false;
    }
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(v, &end, 10);
    if (errno || end == v || *end || value < least || value > most) {
      Stop(Message(MessageId::AttributeNotWhole, name, least, most));
      return false;
    }
    out = value;
    return true;
  }

  static void Doctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<Parser*>(self)->Stop(Message(MessageId::DoctypeRefused));
  }
  static void Text(void* self, const XML_Char* s, int len) {
    auto* p = static_cast<Parser*>(self);
    if (p->collect_ && p->text_.size() < 4096) p->text_.append(s, size_t(len));
  }
  static void Start(void* self, const XML_Char* name, const XML_Char** attrs) {
    static_cast<Parser*>(self)->Open(name, attrs);
  }
  static void End(void* self, const XML_Char* name) { static_cast<Parser*>(self)->Close(name); }

  void Open(const std::string& e, const char** a) {
    inConstraints_ += e == "Constraints";
    collect_ = e == "InstanceName" || e == "numberRoundRobin" || e == "compactness";
    text_.clear();
    int64_t v1 = 0, v2 = 0, v3 = 0;
    if (e == "distance") {
      if (Number(a, "team1", 0, kMaxTeamsInFile - 1, v1) && Number(a, "team2", 0, kMaxTeamsInFile - 1, v2) &&
          Number(a, "dist", -1'000'000'000'000LL, 1'000'000'000'000LL, v3))
        distances_[{int(v1), int(v2)}] = v3;
    } else if (e == "team") {
      const char* name = Attr(a, "name");
      if (Number(a, "id", 0, kMaxTeamsInFile - 1, v1)) teamNames_[int(v1)] = name ? name : "";
    } else if (e == "slot") {
      if (Number(a, "id", 0, kMaxSlotsInFile - 1, v1)) x_.slots = std::max(x_.slots, int(v1) + 1);
    } else if (e == "ScheduledMatch") {
      if (Number(a, "home", 0, kMaxTeamsInFile - 1, v1) && Number(a, "away", 0, kMaxTeamsInFile - 1, v2) &&
          Number(a, "slot", 0, kMaxSlotsInFile - 1, v3))
        x_.games.push_back({int(v1), int(v2), int(v3)});
    } else if (inConstraints_ && e.size() == 3 && e[0] >= 'A' && e[0] <= 'Z') {
      Constraint(e, a);
    }
  }

  // A CA3 over every team (group 0 or every id) with max m in m + 1 games is
  // a run limit; an SE1 with min 1 is no-repeat; anything else is named.
  void Constraint(const std::string& e, const char** a) {
    std::string shown = "<" + e;
    for (int i = 0; a[i]; i += 2) shown += std::string(" ") + a[i] + "=\"" + a[i + 1] + "\"";
    shown += "/>";
    const auto is = [&](const char* name, const char* value) {
      const char* v = Attr(a, name);
      return v && std::strcmp(v, value) == 0;
    };
    const bool hard = is("type", "HARD");
    const bool everyone = (is("teamGroups1", "0") && is("teamGroups2", "0")) || is("teamGroups", "0");
    if (e == "CA3" && hard && everyone && is("mode2", "GAMES") && is("min", "0") &&
        (is("mode1", "H") || is("mode1", "A"))) {
      const char* max = Attr(a, "max");
      const char* intp = Attr(a, "intp");
      const int m = max ? std::atoi(max) : 0;
      if (m >= 1 && intp && std::atoi(intp) == m + 1) {
        (is("mode1", "H") ? x_.maxHome : x_.maxAway) = m;
        return;
      }
    }
    if (e == "SE1" && hard && everyone && is("min", "1")) {
      x_.noRepeat = true;
      return;
    }
    x_.unsupported.push_back(shown);
  }

  void Close(const std::string& e) {
    if (e == "Constraints") --inConstraints_;
    if (!collect_) return;
    if (e == "InstanceName") x_.name = text_;
    if (e == "compactness") x_.compactness = text_;
    if (e == "numberRoundRobin") {
      x_.roundRobins = std::atoi(text_.c_str());
      if (x_.roundRobins < 1 || x_.roundRobins > 100) Stop(Message(MessageId::RoundRobinsNotNumber, text_));
    }
    collect_ = false;
  }

  std::string path_;
  XML_Parser parser_;
  std::optional<Message> problem_;  // the first of ours that stopped the parse
  RobinXInstance x_;
  std::map<int, std::string> teamNames_;
  std::map<std::pair<int, int>, int64_t> distances_;
  int inConstraints_ = 0;
  bool collect_ = false;
  std::string text_;
};

}  // namespace

RobinXInstance ReadRobinX(const std::string& path) {
  FdGuard fd(OpenRegularFile(path));
  Parser p(path);
  char piece[1 << 16];
  uint64_t total = 0;
  for (;;) {
    const ssize_t got = ::read(fd.get(), piece, sizeof piece);
    if (got < 0) {
      if (errno == EINTR) continue;
      FailFile(errno, path);
    }
    total += uint64_t(got);
    if (total > kMaxRobinXBytes)
      throw Error(Message(MessageId::TooLargeBytes, kMaxRobinXBytes), path);
    p.Feed(piece, size_t(got), got == 0);
    if (got == 0) break;
  }
  return p.Take();
}

}  // namespace zv
