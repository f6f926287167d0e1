// The reference result window: the measures of the official 2002 table (or
// of another league's table as played), which "Resultados 2002" loads right
// before showing it.
#pragma once

#include <QWidget>

#include "ui_Tabela_2002.h"

class Session;

class TCBF : public QWidget {
  Q_OBJECT

 public:
  explicit TCBF(Session& session, QWidget* parent = nullptr);

  void FormShow();
  void Button1Click();
  // Named after the 2002 table as designed, else after the league's table as played.
  void LeagueShown();

  Ui::TCBF ui;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QString designedTitle_, designedHeading_;
  Session& s_;
};
