// The RobinX reader: expat's stream parser over the whole file at once; the
// elements the program knows are taken, every constraint it cannot express
// is named, and a document type declaration stops the parse at once.
#include "io/robinx_reader.h"

#include <expat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "io/file_error.h"
#include "model/error.h"

namespace zv {

namespace {

constexpr int kMaxTeamsInFile = 1000;  // beyond any league: a larger id is a fault
constexpr int kMaxSlotsInFile = 10000;
constexpr int64_t kMaxDistanceInFile = 1'000'000'000'000LL;
constexpr size_t kMaxShown = 200;  // of a constraint quoted in a message

// The groups of elements inside <Constraints>; any other element there is a constraint.
const std::set<std::string> kConstraintGroups = {
    "BasicConstraints", "CapacityConstraints", "GameConstraints",
    "BreakConstraints", "FairnessConstraints", "SeparationConstraints"};

// The attributes a constraint's meaning is read from.
const std::set<std::string> kConstraintKeys = {"type",  "mode",   "mode1",      "mode2",      "min",
                                               "max",   "intp",   "teams",      "teamGroups", "teams1",
                                               "teams2", "teamGroups1", "teamGroups2", "slots", "meetings"};

// A whole number within [least, most], written in decimal digits with an
// optional minus sign and nothing else.
std::optional<int64_t> WholeNumber(const char* v, int64_t least, int64_t most) {
  if (!v) return std::nullopt;
  const char* p = v;
  if (*p == '-') ++p;
  if (*p < '0' || *p > '9' || std::strlen(p) > 18) return std::nullopt;
  for (const char* q = p; *q; ++q)
    if (*q < '0' || *q > '9') return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(v, &end, 10);
  if (errno || *end || value < least || value > most) return std::nullopt;
  return value;
}

// The ids of a list "0;1;2" (an empty item, e.g. a trailing ';', is skipped);
// none when an item is not an id.
std::optional<std::set<int>> IdList(const std::string& list) {
  std::set<int> ids;
  size_t from = 0;
  while (from <= list.size()) {
    size_t to = list.find(';', from);
    if (to == std::string::npos) to = list.size();
    const std::string item = list.substr(from, to - from);
    if (!item.empty()) {
      const auto id = WholeNumber(item.c_str(), 0, kMaxTeamsInFile - 1);
      if (!id) return std::nullopt;
      ids.insert(int(*id));
    }
    from = to + 1;
  }
  return ids;
}

struct Constraint {
  std::string element;
  std::map<std::string, std::string> attrs;  // the ones of kConstraintKeys
  std::string shown;                         // as the file writes it, cut short
};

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
    for (const auto& [pair, d] : distances_)
      if (pair.first >= n || pair.second >= n)
        Fail0(Message(MessageId::DistanceNamesTeam, std::max(pair.first, pair.second)));
    // A distance given one way only holds both ways; none either way is a fault.
    x.distance.assign(size_t(n), std::vector<int64_t>(size_t(n), 0));
    x.distancesGiven = distances_.size();
    if (!distances_.empty())
      for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
          if (a == b) {
            if (const auto it = distances_.find({a, b}); it != distances_.end()) x.distance[size_t(a)][size_t(b)] = it->second;
            continue;
          }
          auto it = distances_.find({a, b});
          if (it == distances_.end()) it = distances_.find({b, a});
          if (it == distances_.end())
            Fail0(Message(MessageId::NoDistanceBetween, std::min(a, b), std::max(a, b)));
          x.distance[size_t(a)][size_t(b)] = it->second;
        }
    for (const Constraint& c : constraints_) Interpret(c, n);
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
    const auto value = WholeNumber(v, least, most);
    if (!value) {
      Stop(Message(MessageId::AttributeNotWhole, name, least, most));
      return false;
    }
    out = *value;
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
    ++depth_;
    collect_ = e == "InstanceName" || e == "numberRoundRobin" || e == "compactness";
    text_.clear();
    int64_t v1 = 0, v2 = 0, v3 = 0;
    if (constraintsDepth_ && depth_ > constraintsDepth_) {
      // A group's children, or anything else: a constraint, kept or named.
      if (depth_ == constraintsDepth_ + 1 && kConstraintGroups.count(e)) return;
      if (depth_ <= constraintsDepth_ + 2) Keep(e, a);
      return;
    }
    if (e == "Constraints") {
      if (!constraintsDepth_) constraintsDepth_ = depth_;
    } else if (e == "distance") {
      if (Number(a, "team1", 0, kMaxTeamsInFile - 1, v1) && Number(a, "team2", 0, kMaxTeamsInFile - 1, v2) &&
          Number(a, "dist", 0, kMaxDistanceInFile, v3))
        distances_[{int(v1), int(v2)}] = v3;
    } else if (e == "team") {
      const char* name = Attr(a, "name");
      if (Number(a, "id", 0, kMaxTeamsInFile - 1, v1)) {
        teamNames_[int(v1)] = name ? name : "";
        const char* groups = Attr(a, "teamGroups");
        if (const auto ids = IdList(groups ? groups : ""))
          for (int g : *ids) groupMembers_[g].insert(int(v1));
      }
    } else if (e == "slot") {
      if (Number(a, "id", 0, kMaxSlotsInFile - 1, v1)) x_.slots = std::max(x_.slots, int(v1) + 1);
    } else if (e == "ScheduledMatch") {
      if (Number(a, "home", 0, kMaxTeamsInFile - 1, v1) && Number(a, "away", 0, kMaxTeamsInFile - 1, v2) &&
          Number(a, "slot", 0, kMaxSlotsInFile - 1, v3))
        x_.games.push_back({int(v1), int(v2), int(v3), int(XML_GetCurrentLineNumber(parser_))});
    }
  }

  // A constraint as the file writes it (cut short for a message) and the
  // attributes its meaning is read from.
  void Keep(const std::string& e, const char** a) {
    Constraint c;
    c.element = e;
    c.shown = "<" + e;
    int left = 0;
    for (int i = 0; a[i]; i += 2) {
      if (kConstraintKeys.count(a[i])) c.attrs[a[i]] = a[i + 1];
      if (c.shown.size() < kMaxShown) c.shown += std::string(" ") + a[i] + "=\"" + a[i + 1] + "\"";
      else ++left;
    }
    if (c.shown.size() > kMaxShown) c.shown.resize(kMaxShown);
    if (c.shown.size() >= kMaxShown || left) c.shown += " ...";
    c.shown += "/>";
    constraints_.push_back(std::move(c));
  }

  // Whether a constraint's team lists (teams, teamGroups, or both) cover every team.
  bool Everyone(const Constraint& c, const std::string& teamsKey, const std::string& groupsKey, int n) const {
    std::set<int> covered;
    bool named = false;
    if (const auto it = c.attrs.find(teamsKey); it != c.attrs.end()) {
      const auto ids = IdList(it->second);
      if (!ids) return false;
      covered.insert(ids->begin(), ids->end());
      named = true;
    }
    if (const auto it = c.attrs.find(groupsKey); it != c.attrs.end()) {
      const auto groups = IdList(it->second);
      if (!groups) return false;
      for (int g : *groups)
        if (const auto m = groupMembers_.find(g); m != groupMembers_.end()) covered.insert(m->second.begin(), m->second.end());
      named = true;
    }
    if (!named) return false;
    for (int t = 0; t < n; ++t)
      if (!covered.count(t)) return false;
    return true;
  }

  // A CA3 over every team with max m in m + 1 games is a run limit; an SE1
  // with min 1 over every team is no-repeat; anything else is named.
  void Interpret(const Constraint& c, int n) {
    const auto is = [&](const char* name, const char* value) {
      const auto it = c.attrs.find(name);
      return it != c.attrs.end() && it->second == value;
    };
    const auto has = [&](const char* name) { return c.attrs.count(name) > 0; };
    const bool hard = is("type", "HARD");
    if (c.element == "CA3" && hard && Everyone(c, "teams1", "teamGroups1", n) &&
        Everyone(c, "teams2", "teamGroups2", n) && is("mode2", "GAMES") && is("min", "0") &&
        (is("mode1", "H") || is("mode1", "A")) && has("max") && has("intp")) {
      const auto m = WholeNumber(c.attrs.at("max").c_str(), 1, kMaxRobinXRun);
      const auto intp = WholeNumber(c.attrs.at("intp").c_str(), 1, kMaxRobinXRun + 1);
      if (m && intp && *intp == *m + 1) {
        int& limit = is("mode1", "H") ? x_.maxHome : x_.maxAway;
        // Two limits on one kind of run: the tighter one holds.
        limit = limit ? std::min(limit, int(*m)) : int(*m);
        return;
      }
    }
    if (hard && Rule(c, n)) return;
    if (c.element == "SE1" && hard && Everyone(c, "teams", "teamGroups", n) && is("min", "1") &&
        (!has("mode1") || is("mode1", "SLOTS"))) {
      x_.noRepeat = true;
      return;
    }
    x_.unsupported.push_back(c.shown);
  }

  // The slots of a list when they run without a gap from first to last.
  bool SlotRun(const Constraint& c, int& first, int& last) const {
    const auto it = c.attrs.find("slots");
    if (it == c.attrs.end()) return false;
    const auto ids = IdList(it->second);
    if (!ids || ids->empty() || *ids->rbegin() >= x_.slots) return false;
    first = *ids->begin();
    last = *ids->rbegin();
    return int(ids->size()) == last - first + 1;
  }
  // A planner's rule as the export writes it: kept in rules, else false.
  bool Rule(const Constraint& c, int n) {
    const auto is = [&](const char* name, const char* value) {
      const auto it = c.attrs.find(name);
      return it != c.attrs.end() && it->second == value;
    };
    const auto only = [&](const char* key, size_t count) -> std::optional<std::set<int>> {
      const auto it = c.attrs.find(key);
      if (it == c.attrs.end()) return std::nullopt;
      auto ids = IdList(it->second);
      if (!ids || ids->size() != count || *ids->rbegin() >= n) return std::nullopt;
      return ids;
    };
    RobinXRule r;
    if (c.element == "CA4" && is("max", "1") && is("min", "0") && is("mode1", "H") && is("mode2", "EVERY") &&
        !c.attrs.count("teamGroups1") && SlotRun(c, r.first, r.last) && r.first == 0 && r.last == x_.slots - 1 &&
        Everyone(c, "teams2", "teamGroups2", n)) {
      const auto two = only("teams1", 2);
      if (!two) return false;
      r.kind = RobinXRule::NotTogether;
      r.a = *two->begin();
      r.b = *two->rbegin();
    } else if (c.element == "CA1" && is("max", "0") && is("min", "0") && is("mode", "H") &&
               !c.attrs.count("teamGroups") && SlotRun(c, r.first, r.last)) {
      const auto one = only("teams", 1);
      if (!one) return false;
      r.kind = RobinXRule::NoHome;
      r.a = *one->begin();
    } else if (c.element == "GA1" && is("max", "1") && is("min", "1") && SlotRun(c, r.first, r.last)) {
      const auto it = c.attrs.find("meetings");
      if (it == c.attrs.end()) return false;
      const std::string& m = it->second;
      const size_t comma = m.find(',');
      if (comma == std::string::npos || m.empty() || m.back() != ';') return false;
      const auto a = WholeNumber(m.substr(0, comma).c_str(), 0, n - 1);
      const auto b = WholeNumber(m.substr(comma + 1, m.size() - comma - 2).c_str(), 0, n - 1);
      if (!a || !b || *a == *b) return false;
      r.a = int(*a);
      r.b = int(*b);
      if (r.first == r.last) r.kind = RobinXRule::Game;
      else if (r.first == 0 && r.last == x_.slots - 1) r.kind = RobinXRule::Venue;
      else return false;
    } else {
      return false;
    }
    x_.rules.push_back(r);
    return true;
  }

  void Close(const std::string& e) {
    if (depth_ == constraintsDepth_ && e == "Constraints") constraintsDepth_ = 0;
    --depth_;
    if (!collect_) return;
    if (e == "InstanceName") x_.name = text_;
    if (e == "compactness") x_.compactness = text_;
    if (e == "numberRoundRobin") {
      const auto v = WholeNumber(text_.c_str(), 1, 100);
      if (!v) Stop(Message(MessageId::RoundRobinsNotNumber, text_.substr(0, 40)));
      x_.roundRobins = v ? int(*v) : 0;
    }
    collect_ = false;
  }

  std::string path_;
  XML_Parser parser_;
  std::optional<Message> problem_;  // the first of ours that stopped the parse
  RobinXInstance x_;
  std::map<int, std::string> teamNames_;
  std::map<int, std::set<int>> groupMembers_;  // group id -> its teams' ids
  std::map<std::pair<int, int>, int64_t> distances_;
  std::vector<Constraint> constraints_;
  int depth_ = 0;
  int constraintsDepth_ = 0;  // of the open <Constraints>; 0 outside
  bool collect_ = false;
  std::string text_;
};

}  // namespace

RobinXInstance ReadRobinX(const std::string& path) {
  FdGuard fd(OpenRegularFile(path));
  // The whole file in one buffer, parsed in one call: fed in pieces, expat
  // scans a token that spans them again with every piece.
  std::string bytes;
  char piece[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd.get(), piece, sizeof piece);
    if (got < 0) {
      if (errno == EINTR) continue;
      FailFile(errno, path);
    }
    if (got == 0) break;
    if (bytes.size() + uint64_t(got) > kMaxRobinXBytes)
      throw Error(Message(MessageId::TooLargeBytes, uint64_t(kMaxRobinXBytes)), path);
    bytes.append(piece, size_t(got));
  }
  Parser p(path);
  p.Feed(bytes.data(), bytes.size(), true);
  return p.Take();
}

}  // namespace zv
