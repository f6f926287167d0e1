// The reference result window: the measures of the official 2002 table,
// which "Resultados 2002" loads right before showing it.
#pragma once

#include <QWidget>

#include "ui_Tabela_2002.h"

class TCBF : public QWidget {
  Q_OBJECT

 public:
  explicit TCBF(QWidget* parent = nullptr);

  void FormShow();
  void Button1Click();

  Ui::TCBF ui;

 protected:
  void showEvent(QShowEvent* event) override;
};

extern TCBF* CBF;
