// Writes the measures into the value labels each time the window becomes
// visible; an open window keeps the values it was shown with.
#include "Resultados.h"

#include <QShowEvent>

#include "rules_in_force.h"
#include "appdata.h"
#include "league_rows.h"
#include "window_places.h"

TResultado* Resultado = nullptr;

TResultado::TResultado(QWidget* parent) : QWidget(parent, Qt::Window) {
  ui.setupUi(this);
  new WindowPlace(*this);
  ScrollRows(*this, *ui.verticalLayout, *ui.valueRows);  // scrolled, never cut, in a small window
  LetCaptionsWrap(*this);  // at a large scale the window is narrower than its rows
  connect(ui.Button1, &QPushButton::clicked, this, &TResultado::Button1Click);
}

void TResultado::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TResultado::FormShow() {
  ui.FO->setText(RealText(Data.FO));
  ui.NI2->setText(QString::number(Data.NI2));
  ui.NI3->setText(QString::number(Data.NI3));
  ui.Dist_Star->setText(DistanceText(Data.TotalDistance));
  ui.termino->setText(QString::fromUtf8(Data.EndTime));
  ui.inicio->setText(QString::fromUtf8(Data.StartTime));
  ShowLeagueCounts(*this, *ui.valueRows, Data);
  ShowBrokenRules(*this, *ui.valueRows);
  FitValuesAndGrow(*this);  // another league may have more rows or longer captions
}

void TResultado::Button1Click() { close(); }
