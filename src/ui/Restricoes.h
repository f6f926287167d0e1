// The window "Restrições": lists the rules in force (Session::rules), tells
// which the current table breaks and edits the file.
#pragma once

#include <QString>
#include <QWidget>

#include "ui_Restricoes.h"

class Session;

class TRestricoes : public QWidget {
  Q_OBJECT

 public:
  explicit TRestricoes(Session& session, QWidget* parent = nullptr);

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

 private:
  Session& s_;
};
