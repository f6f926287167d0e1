// Writes the measures of the current table (the official one when opened by
// its command) into the value labels when the window becomes visible.
#include "Tabela_2002.h"

#include <QShowEvent>

#include "league_rows.h"
#include "appdata.h"
#include "window_places.h"
#include "session.h"

TCBF::TCBF(Session& session, QWidget* parent) : QWidget(parent, Qt::Window), s_(session) {
  ui.setupUi(this);
  new WindowPlace(*this);
  ScrollRows(*this, *ui.verticalLayout, *ui.valueRows);  // scrolled, never cut, in a small window
  LetCaptionsWrap(*this);  // at a large scale the window is narrower than its rows
  connect(ui.Button1, &QPushButton::clicked, this, &TCBF::Button1Click);
  designedTitle_ = windowTitle();
  designedHeading_ = ui.Label3->text();
  // It showed the league before's table as played.
  connect(&s_, &Session::LeagueOpened, this, [this] {
    LeagueShown();
    if (isVisible()) close();
  });
}

void TCBF::LeagueShown() {
  const QString league = LeagueTitle(s_);
  setWindowTitle(league.isEmpty() ? designedTitle_ : QStringLiteral("Resultados da tabela jogada - ") + league);
  ui.Label3->setText(league.isEmpty() ? designedHeading_ : QStringLiteral("RESULTADOS-TABELA JOGADA"));
}

void TCBF::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TCBF::FormShow() {
  ui.FO_CBF->setText(RealText(s_.data().FO));
  ui.Dist_CBF->setText(DistanceText(s_.data().TotalDistance));
  ui.NI2_CBF->setText(QString::number(s_.data().NI2));
  ui.NI3_CBF->setText(QString::number(s_.data().NI3));
  ShowLeagueCounts(*this, *ui.valueRows, s_.data());
  FitValuesAndGrow(*this);  // another league may have more rows or longer captions
}

void TCBF::Button1Click() { close(); }
