// The planner's rules on the desktop: the rules in force, read from the
// working directory, and the window "Restrições" that lists them, tells which
// the current table breaks and edits the file.
#pragma once

#include <QString>
#include <QWidget>

#include "model/rules.h"
#include "ui_Restricoes.h"

class QBoxLayout;
class QTableWidgetItem;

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

class TRestricoes : public QWidget {
  Q_OBJECT

 public:
  explicit TRestricoes(QWidget* parent = nullptr);

  void FormShow();
  // False when the text was refused or could not be written.
  bool SalvarClick();
  void RecarregarClick();
  void Button1Click();
  // The list of rules with each one's state in the current table.
  void ListRules();
  // Asks before edited text that was not saved is thrown away; false when
  // the planner stays with it.
  bool MayDiscardText();

  Ui::TRestricoes ui;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

extern TRestricoes* Restricoes;
