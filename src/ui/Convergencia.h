// "Convergência": the objective and the km of the last run per temperature
// level, or of the last optimization per second, with the lower bound.
#pragma once

#include "charts.h"

class QChartView;

class Session;

class TConvergencia : public TChartWindow {
  Q_OBJECT

 public:
  explicit TConvergencia(Session& session, QWidget* parent = nullptr);

  // Draws the trace recorded last (LastTrace).
  void FormShow() override;

  int points = 0;  // points drawn per series
  QChartView* View;

};
