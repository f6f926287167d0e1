// How the windows that show a table mark the planner's rules in force
// (Session::rules): the fixed games, the hosts that break a rule, NR.
#pragma once

#include "model/rules.h"
#include "model/tournament.h"

class QBoxLayout;
class QTableWidgetItem;
class QWidget;
class Session;

// Marks a cell of "Solução" whose game a rule fixes (bold, with a tooltip;
// red when the table breaks that rule).
void MarkFixedGame(const Session& session, QTableWidgetItem& item, const zv::GameSlot& cell);
// Marks a cell of "Solução" whose host breaks a sem-casa or nao-juntos rule
// in that round (a pale red background, the rules in its tooltip).
void MarkBrokenHosting(const Session& session, QTableWidgetItem& item, const zv::Table& table, int slot, int round);
// The row "NR" of "Nossa FO", added to its value rows on first use and shown
// only when a rules file exists.
void ShowBrokenRules(const Session& session, QWidget& window, QBoxLayout& rows);
