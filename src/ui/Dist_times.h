// The distance window: two club lists and the distance between the two
// clubs chosen, looked up in the shared distance table.
#pragma once

#include <QDialog>

#include "ui_Dist_times.h"

class Session;

class TDistancias : public QDialog {
  Q_OBJECT

 public:
  explicit TDistancias(Session& session, QWidget* parent = nullptr);

  void FormShow();
  void Button1Click();
  void Button2Click();

  Ui::TDistancias ui;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Session& s_;
};
