// What the harnesses share: a private scratch directory per fuzzing process,
// whole-file writes into it, and a check that measures describe the table.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "commands/tables.h"
#include "io/readers.h"
#include "model/error.h"
#include "model/tournament.h"

namespace zv::fuzz {

// The shipped club list alone, read once per process.
inline const Tournament& ShippedClubs() {
  static const std::unique_ptr<Tournament> base = [] {
    auto t = std::make_unique<Tournament>();
    LoadTeams(*t, std::string(ZV_DATA_DIR) + "/" + kTeamsFile);
    return t;
  }();
  return *base;
}

// The shipped club list with the official 2002 table, read once per process.
inline const Tournament& OfficialTournament() {
  static const std::unique_ptr<Tournament> base = [] {
    auto t = std::make_unique<Tournament>();
    PrepareSolution(*t, ZV_DATA_DIR);
    LoadOfficialTable(*t, ZV_DATA_DIR);
    return t;
  }();
  return *base;
}

// A fresh directory under $TMPDIR (or /tmp), removed when the process exits.
inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/zv_fuzz_XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    static std::string made = templ;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(made, ec);
    });
    return templ;
  }();
  return dir;
}

inline std::string InScratch(const std::string& name) { return ScratchDir() + "/" + name; }

// The whole file, or "" when it cannot be read.
inline std::string Slurp(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

// Writes the bytes as the whole file; a failure here is the harness's, not the code's.
inline void PutFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
}

inline int CountEntries(const std::string& dir) {
  int n = 0;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) ++n;
    ::closedir(d);
  }
  return n;
}

// FNV-1a of the input: what a harness draws from it beyond what it reads.
inline uint32_t Hash(const uint8_t* data, size_t size) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}

[[noreturn]] inline void Fault(const char* what) {
  std::fprintf(stderr, "harness check failed: %s\n", what);
  std::abort();
}

// A file that starts with a UTF-16 byte-order mark is refused whole, before
// anything of it is read; true (after checking read refuses it so) for such a file.
template <class Read>
bool RefusedAsUtf16(const uint8_t* data, size_t size, Read read) {
  if (size < 2 || !((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF)))
    return false;
  try {
    read();
  } catch (const Error& e) {
    if (std::strcmp(e.what(), "the file is UTF-16 text; save it as Windows-1252 (ANSI) text") != 0)
      Fault("a UTF-16 file refused with another message");
    return true;
  }
  Fault("a UTF-16 file was read");
}

// The measures of a table worked out afresh in one pass over its cells, apart
// from the evaluation under test: each club's games in playing order, then
// its walk (travel from home or from the last away venue, back home before a
// home game, none at the end; third and later away games in a row; games
// beyond the first in a round). A side that is no club (0) is no venue.
struct Measures {
  int32_t NI2 = 0, NI3 = 0;
  int32_t TeamNI3[kTeams + 1] = {};
  uint32_t TeamTravel[kTeams + 1] = {};  // wraps like the 32-bit sum it is
  double TotalDistance = 0;
};

inline Measures Measure(const Tournament& t) {
  Measures m;
  int32_t streak[kTeams + 1] = {}, at[kTeams + 1] = {};
  for (int team = 1; team <= kTeams; ++team) at[team] = team;
  for (int k = 1; k <= kRounds; ++k) {
    int32_t games[kTeams + 1] = {};
    for (int l = 1; l <= kSlots; ++l) {
      const GameSlot& c = t.Schedule[l][k];
      const int32_t a = c.TeamA < 0 ? -c.TeamA : c.TeamA;
      const int32_t venue = c.TeamA > 0 ? c.TeamA : (c.TeamA < 0 ? c.TeamB : 0);
      const int32_t sides[2] = {a, c.TeamB == a ? 0 : c.TeamB};
      for (int32_t team : sides) {
        if (team < 1 || team > kTeams) continue;
        ++games[team];
        if (venue != team) {
          if (streak[team] == 0) at[team] = team;
          m.TeamTravel[team] += uint32_t(TeamDistance(t, at[team], venue));
          at[team] = venue;
          if (++streak[team] > 2) ++m.TeamNI3[team];
        } else {
          if (streak[team] > 0) m.TeamTravel[team] += uint32_t(TeamDistance(t, at[team], team));
          streak[team] = 0;
          at[team] = team;
        }
      }
    }
    for (int team = 1; team <= kTeams; ++team)
      if (games[team] > 1) m.NI2 += games[team] - 1;
  }
  for (int team = 1; team <= kTeams; ++team) {
    m.NI3 += m.TeamNI3[team];
    m.TotalDistance += int32_t(m.TeamTravel[team]);
  }
  return m;
}

// The measures the moves and the run keep must equal those of the table.
inline void ExpectMeasuresDescribeTable(const Tournament& t) {
  const Measures m = Measure(t);
  if (m.NI2 != t.NI2) Fault("NI2 differs from the table's");
  if (m.NI3 != t.NI3) Fault("NI3 differs from the table's");
  if (m.TotalDistance != t.TotalDistance) Fault("TotalDistance differs from the table's");
  for (int i = 1; i <= kTeams; ++i) {
    if (m.TeamNI3[i] != t.TeamNI3[i]) Fault("TeamNI3 differs from the table's");
    if (int32_t(m.TeamTravel[i]) != t.TeamTravel[i]) Fault("TeamTravel differs from the table's");
  }
}

// Every cell names clubs 0..26 only, as the readers and the initial table give.
inline void ExpectCellsInRange(const Tournament& t) {
  for (int l = 1; l <= kSlots; ++l)
    for (int k = 1; k <= kRounds; ++k) {
      const GameSlot& c = t.Schedule[l][k];
      if (c.TeamA < -kTeams || c.TeamA > kTeams || c.TeamB < 0 || c.TeamB > kTeams)
        Fault("a cell names a team outside 0..26");
    }
}

}  // namespace zv::fuzz
