// What the desktop's windows share: the league and its current table, the
// rules in force, the undo steps, the course of the last run and the league
// folder. One object, made before the windows and handed to each; whoever
// changes it says so by one of its signals, and the windows that show it
// follow, so no window needs to know another.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "convergence.h"
#include "model/rules.h"
#include "model/tournament.h"
#include "table_history.h"

class Session : public QObject {
  Q_OBJECT

 public:
  Session();

  // The league and its current table; windows keep no copies of it.
  zv::Tournament& data() { return *data_; }
  const zv::Tournament& data() const { return *data_; }

  // The rules in force; no rules (Present false) without a file or while the
  // file is refused.
  zv::Rules rules;
  // Why the rules file was refused when last read, or empty; and the line of
  // the file that message names, or 0.
  QString rulesError;
  int rulesErrorLine = 0;

  TableHistory history;
  // The last annealing run's or optimization's course, for "Convergência".
  ConvergenceTrace trace;

  // The league folder the desktop reads and writes its files in: the working
  // directory until the planner opens another.
  const std::string& WorkDir() const { return workDir_; }
  void SetWorkDir(const std::string& dir) { workDir_ = dir; }
  // The same, for the file dialogs to open in.
  QString Folder() const { return QString::fromLocal8Bit(workDir_); }

  // The rules for a search or an export: null without a file.
  const zv::Rules* RulesInForce() const { return rules.Present ? &rules : nullptr; }
  // Reads "restricoes.txt" of the league folder. A bad file leaves no rules
  // in force and is shown as an error. Announces nothing: the caller does.
  void LoadRules();
  // The rules saved from the editor, now in force; announces RulesChanged.
  void TakeRules(zv::Rules edited);

  // Runs a command that may change the table: the table it found becomes an
  // undo step named step when it changed; TableChanged follows in any case.
  void Changing(const char* step, const std::function<void()>& body);
  // The table one step back or forward; false (nothing announced) when none.
  bool Undo();
  bool Redo();

 signals:
  // The current table, its measures or the undo steps changed.
  void TableChanged();
  // The rules in force were saved, read again or replaced; the table's
  // views follow as for TableChanged.
  void RulesChanged();
  // Another league's folder became the current one (or the first was read):
  // what a window keeps of the league before it (a file compared with, the
  // table as played) goes.
  void LeagueOpened();

 private:
  std::unique_ptr<zv::Tournament> data_;
  std::string workDir_ = ".";
};
