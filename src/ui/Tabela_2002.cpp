// Writes the measures of the current table (the official one when opened by
// its command) into the value labels when the window becomes visible.
#include "Tabela_2002.h"

#include <QShowEvent>

#include "league_rows.h"
#include "appdata.h"
#include "window_places.h"

TCBF* CBF = nullptr;

TCBF::TCBF(QWidget* parent) : QWidget(parent, Qt::Window) {
  ui.setupUi(this);
  new WindowPlace(*this);
  ScrollRows(*this, *ui.verticalLayout, *ui.valueRows);  // scrolled, never cut, in a small window
  LetCaptionsWrap(*this);  // at a large scale the window is narrower than its rows
  connect(ui.Button1, &QPushButton::clicked, this, &TCBF::Button1Click);
  designedTitle_ = windowTitle();
  designedHeading_ = ui.Label3->text();
}

void TCBF::LeagueShown() {
  const QString league = LeagueTitle(Data);
  setWindowTitle(league.isEmpty() ? designedTitle_ : QStringLiteral("Resultados da tabela jogada - ") + league);
  ui.Label3->setText(league.isEmpty() ? designedHeading_ : QStringLiteral("RESULTADOS-TABELA JOGADA"));
}

void TCBF::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TCBF::FormShow() {
  ui.FO_CBF->setText(RealText(Data.FO));
  ui.Dist_CBF->setText(DistanceText(Data.TotalDistance));
  ui.NI2_CBF->setText(QString::number(Data.NI2));
  ui.NI3_CBF->setText(QString::number(Data.NI3));
  ShowLeagueCounts(*this, *ui.valueRows, Data);
  FitValuesAndGrow(*this);  // another league may have more rows or longer captions
}

void TCBF::Button1Click() { close(); }
