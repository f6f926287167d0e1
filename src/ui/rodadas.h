// The round table window: the current table as a grid of rounds by game
// slots, host first, filled each time the window becomes visible.
#pragma once

#include <QWidget>

#include "ui_rodadas.h"

class TSolucao : public QWidget {
  Q_OBJECT

 public:
  explicit TSolucao(QWidget* parent = nullptr);

  void Rodadas();
  void Button1Click();
  void FormShow();

  Ui::TSolucao ui;

 protected:
  void showEvent(QShowEvent* event) override;
};

extern TSolucao* Solucao;
