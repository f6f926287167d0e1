// The undo and redo steps: whole copies of the table and its measures, a few
// kilobytes each, so that any command, however it changed the table, can be
// taken back exactly.
#include "table_history.h"

#include <algorithm>
#include <utility>

TableHistory History;

TableState TableState::Of(const zv::Tournament& t) {
  TableState s;
  zv::CopyTable(t.Schedule, s.Schedule);
  zv::CopyTable(t.SavedSchedule, s.SavedSchedule);
  s.NI2 = t.NI2;
  s.NI3 = t.NI3;
  std::copy(std::begin(t.TeamNI3), std::end(t.TeamNI3), s.TeamNI3.begin());
  std::copy(std::begin(t.TeamTravel), std::end(t.TeamTravel), s.TeamTravel.begin());
  s.TotalDistance = t.TotalDistance;
  s.SavedDistance = t.SavedDistance;
  s.FO = t.FO;
  s.StartTime = t.StartTime;
  s.EndTime = t.EndTime;
  return s;
}

void TableState::RestoreInto(zv::Tournament& t) const {
  zv::CopyTable(Schedule, t.Schedule);
  zv::CopyTable(SavedSchedule, t.SavedSchedule);
  t.NI2 = NI2;
  t.NI3 = NI3;
  std::copy(TeamNI3.begin(), TeamNI3.end(), std::begin(t.TeamNI3));
  std::copy(TeamTravel.begin(), TeamTravel.end(), std::begin(t.TeamTravel));
  t.TotalDistance = TotalDistance;
  t.SavedDistance = SavedDistance;
  t.FO = FO;
  t.StartTime = StartTime;
  t.EndTime = EndTime;
}

bool operator==(const TableState& a, const TableState& b) {
  const auto sameTable = [](const zv::Table& x, const zv::Table& y) {
    for (int l = 0; l <= zv::kSlots; ++l)
      for (int k = 0; k <= zv::kRounds; ++k)
        if (!(x[l][k] == y[l][k])) return false;
    return true;
  };
  return sameTable(a.Schedule, b.Schedule) && sameTable(a.SavedSchedule, b.SavedSchedule) &&
         a.NI2 == b.NI2 && a.NI3 == b.NI3 && a.TeamNI3 == b.TeamNI3 &&
         a.TeamTravel == b.TeamTravel && a.TotalDistance == b.TotalDistance &&
         a.SavedDistance == b.SavedDistance && a.FO == b.FO && a.StartTime == b.StartTime &&
         a.EndTime == b.EndTime;
}

void TableHistory::Changed(TableState before, std::string name) {
  undo_.push_back({std::move(before), std::move(name)});
  if (undo_.size() > kSteps) undo_.pop_front();
  redo_.clear();
}

// Restores the newest state of `from`; the table it replaces goes onto `to`.
bool TableHistory::Move(std::deque<Step>& from, std::deque<Step>& to, zv::Tournament& t) {
  if (from.empty()) return false;
  to.push_back({TableState::Of(t), from.back().name});
  from.back().state.RestoreInto(t);
  from.pop_back();
  return true;
}

bool TableHistory::Undo(zv::Tournament& t) { return Move(undo_, redo_, t); }

bool TableHistory::Redo(zv::Tournament& t) { return Move(redo_, undo_, t); }

void TableHistory::Clear() {
  undo_.clear();
  redo_.clear();
}
