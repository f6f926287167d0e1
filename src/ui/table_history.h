// Undo and redo over every command that replaces or changes the current
// table: what is kept is the table with its measures and the run's times.
#pragma once

#include <array>
#include <deque>
#include <string>

#include "model/tournament.h"

// The part of the shared data a command changes; the club list, distances and
// the generator's state stay as they are when a step is undone.
struct TableState {
  zv::Table Schedule = {};
  zv::Table SavedSchedule = {};
  zv::Measures Measures;
  double SavedDistance = 0;
  std::string StartTime, EndTime;

  static TableState Of(const zv::Tournament& t);
  void RestoreInto(zv::Tournament& t) const;
  friend bool operator==(const TableState&, const TableState&);
};

class TableHistory {
 public:
  static constexpr size_t kSteps = 100;  // the oldest steps go beyond this

  // A command changed the table; before is what it found, name what the
  // menu calls the step ("otimização"). Clears the redo steps.
  void Changed(TableState before, std::string name = {});
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  size_t UndoSteps() const { return undo_.size(); }
  // The names of the steps Undo and Redo would take; empty when none.
  std::string UndoName() const { return undo_.empty() ? std::string() : undo_.back().name; }
  std::string RedoName() const { return redo_.empty() ? std::string() : redo_.back().name; }
  // Put the table back one step; false (and nothing changed) when there is none.
  bool Undo(zv::Tournament& t);
  bool Redo(zv::Tournament& t);
  void Clear();

 private:
  struct Step {
    TableState state;
    std::string name;
  };
  static bool Move(std::deque<Step>& from, std::deque<Step>& to, zv::Tournament& t);
  std::deque<Step> undo_, redo_;
};
