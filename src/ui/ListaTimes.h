// The club list window: the 26 names in a three-column grid, written again
// each time the window is shown.
#pragma once

#include <QDialog>

#include "ui_ListaTimes.h"

class Session;

class TTimes : public QDialog {
  Q_OBJECT

 public:
  explicit TTimes(Session& session, QWidget* parent = nullptr);

  void Button1Click();
  void ListaTimes();
  void FormShow();

  Ui::TTimes ui;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Session& s_;
};
