// The credits dialog: emblem, title, version and credits, all fixed in its
// form; its OK button ends the modal showing.
#pragma once

#include <QDialog>

#include "ui_Sobre.h"

class TAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TAbout(QWidget* parent = nullptr);

  Ui::TAbout ui;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool placed_ = false;
};
