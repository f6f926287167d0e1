// The round table window: the current table as a grid of rounds by game
// slots, host first, filled each time the window becomes visible.
#pragma once

#include <QWidget>

#include "ui_rodadas.h"

class Session;

class TSolucao : public QWidget {
  Q_OBJECT

 public:
  explicit TSolucao(Session& session, QWidget* parent = nullptr);

  void Rodadas();
  void Button1Click();
  void FormShow();
  // Beside the specified window: the two games selected in the grid change
  // places, as "TROCAR JOGOS" would move them, one undo step.
  void TrocarSelecionadosClick();
  // The two game cells selected, as (round, slot) each; empty unless exactly two.
  QList<QPair<int, int>> SelectedGames() const;

  Ui::TSolucao ui;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Session& s_;
};
