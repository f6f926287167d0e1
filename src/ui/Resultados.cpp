// Writes the measures into the value labels each time the window becomes
// visible; an open window keeps the values it was shown with.
#include "Resultados.h"

#include <QShowEvent>

#include "rules_in_force.h"
#include "appdata.h"
#include "league_rows.h"
#include "window_places.h"
#include "session.h"

TResultado::TResultado(Session& session, QWidget* parent) : QWidget(parent, Qt::Window), s_(session) {
  ui.setupUi(this);
  new WindowPlace(*this);
  ScrollRows(*this, *ui.verticalLayout, *ui.valueRows);  // scrolled, never cut, in a small window
  LetCaptionsWrap(*this);  // at a large scale the window is narrower than its rows
  connect(ui.Button1, &QPushButton::clicked, this, &TResultado::Button1Click);
  // Open, it follows the current table.
  connect(&s_, &Session::TableChanged, this, [this] {
    if (isVisible()) FormShow();
  });
}

void TResultado::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TResultado::FormShow() {
  ui.FO->setText(RealText(s_.data().FO));
  ui.NI2->setText(QString::number(s_.data().NI2));
  ui.NI3->setText(QString::number(s_.data().NI3));
  ui.Dist_Star->setText(DistanceText(s_.data().TotalDistance));
  ui.termino->setText(QString::fromUtf8(s_.data().EndTime));
  ui.inicio->setText(QString::fromUtf8(s_.data().StartTime));
  ShowLeagueCounts(*this, *ui.valueRows, s_.data());
  ShowBrokenRules(s_, *this, *ui.valueRows);
  FitValuesAndGrow(*this);  // another league may have more rows or longer captions
}

void TResultado::Button1Click() { close(); }
