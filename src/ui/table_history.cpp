// The undo and redo steps: whole copies of the table and its measures, a few
// kilobytes each, so that any command, however it changed the table, can be
// taken back exactly.
#include "table_history.h"

#include <algorithm>
#include <utility>

TableState TableState::Of(const zv::Tournament& t) {
  TableState s;
  zv::CopyTable(t.Schedule, s.Schedule);
  zv::CopyTable(t.SavedSchedule, s.SavedSchedule);
  s.Measures = static_cast<const zv::Measures&>(t);
  s.SavedDistance = t.SavedDistance;
  s.StartTime = t.StartTime;
  s.EndTime = t.EndTime;
  return s;
}

void TableState::RestoreInto(zv::Tournament& t) const {
  zv::CopyTable(Schedule, t.Schedule);
  zv::CopyTable(SavedSchedule, t.SavedSchedule);
  static_cast<zv::Measures&>(t) = Measures;
  t.SavedDistance = SavedDistance;
  t.StartTime = StartTime;
  t.EndTime = EndTime;
}

bool operator==(const TableState& a, const TableState& b) {
  const auto sameTable = [](const zv::Table& x, const zv::Table& y) {
    for (int l = 0; l <= zv::kMaxSlots; ++l)
      for (int k = 0; k <= zv::kMaxRounds; ++k)
        if (!(x[l][k] == y[l][k])) return false;
    return true;
  };
  return sameTable(a.Schedule, b.Schedule) && sameTable(a.SavedSchedule, b.SavedSchedule) &&
         a.Measures == b.Measures && a.SavedDistance == b.SavedDistance && a.StartTime == b.StartTime &&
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
