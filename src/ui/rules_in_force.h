// The planner's rules in force on the desktop: read from the working
// directory, shared by every window that shows NR or a fixed game.
#pragma once

#include <QString>

#include "model/rules.h"
#include "model/tournament.h"

class QBoxLayout;
class QTableWidgetItem;
class QWidget;

// The rules in force; no rules (Present false) without a file or while the
// file is refused.
extern zv::Rules DataRules;
// Why the file was refused when last read, or empty.
extern QString DataRulesError;
// The line of the rules file that message names, or 0.
extern int DataRulesErrorLine;

// Reads "restricoes.txt" of the working directory. A bad file leaves no rules
// in force and is shown as an error.
void LoadDataRules();
// The rules for a search or an export: null without a file.
const zv::Rules* RulesInForce();

// Marks a cell of "Solução" whose game a rule fixes (bold, with a tooltip;
// red when the table breaks that rule).
void MarkFixedGame(QTableWidgetItem& item, const zv::GameSlot& cell);
// Marks a cell of "Solução" whose host breaks a sem-casa or nao-juntos rule
// in that round (a pale red background, the rules in its tooltip).
void MarkBrokenHosting(QTableWidgetItem& item, const zv::Table& table, int slot, int round);
// The row "NR" of "Nossa FO", added to its value rows on first use and shown
// only when a rules file exists.
void ShowBrokenRules(QWidget& window, QBoxLayout& rows);
