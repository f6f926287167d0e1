// The result window: FO, total distance, NI2, NI3 of the current table and
// the start and end time of the last run, read when the window is shown.
#pragma once

#include <QWidget>

#include "ui_Resultados.h"

class Session;

class TResultado : public QWidget {
  Q_OBJECT

 public:
  explicit TResultado(Session& session, QWidget* parent = nullptr);

  void FormShow();
  void Button1Click();

  Ui::TResultado ui;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Session& s_;
};
