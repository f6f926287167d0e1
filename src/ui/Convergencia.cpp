// Draws the recorded trace: for a run the objective on a log scale (penalties
// make it fall by orders of magnitude) beside the km; for an optimization the
// best km over time against the lower bound.
#include "Convergencia.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "appdata.h"
#include "convergence.h"
#include "io/formats.h"

TConvergencia* Convergencia = nullptr;

namespace {

QString Km(double km) { return NumberText(km); }
QString Objective(double fo) { return NumberText(fo); }

// Whole decades around [lo, hi], at least one, so the log axis always has
// labelled ticks at both ends.
std::pair<double, double> Decades(double lo, double hi) {
  const double from = std::pow(10.0, std::floor(std::log10(lo)));
  double to = std::pow(10.0, std::ceil(std::log10(hi)));
  if (to <= from) to = from * 10;
  return {from, to};
}

QPen SeriesPen(int index) {
  QPen pen(SeriesColor(index));
  pen.setWidthF(2);
  return pen;
}

}  // namespace

TConvergencia::TConvergencia(QWidget* parent)
    : TChartWindow(QStringLiteral("Convergência"), QStringLiteral("convergencia"), parent) {
  setObjectName(QStringLiteral("TConvergencia"));
  resize(900, 560);
  View = new QChartView(chartArea());
  View->setRenderHint(QPainter::Antialiasing);
  auto* layout = new QVBoxLayout(chartArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(View);
}

void TConvergencia::FormShow() {
  const ConvergenceTrace& trace = LastTrace;
  points = int(trace.points.size());
  QChart* chart = nullptr;
  if (trace.source == ConvergenceTrace::Source::None || trace.points.empty()) {
    chart = NewChart(QStringLiteral("Convergência: nenhuma execução ou otimização ainda"));
    points = 0;
  } else if (trace.source == ConvergenceTrace::Source::Run) {
    const ConvergencePoint& last = trace.points.back();
    chart = NewChart(QStringLiteral("Convergência da última execução: FO %1, %2 km ao final")
                         .arg(Objective(last.fo), Km(last.km)));
    auto* fo = new QLineSeries;
    fo->setName(QStringLiteral("FO (escala logarítmica, à esquerda)"));
    fo->setPen(SeriesPen(0));
    auto* km = new QLineSeries;
    km->setName(QStringLiteral("Distância total (km, à direita)"));
    km->setPen(SeriesPen(1));
    double foMin = last.fo, foMax = last.fo;
    for (const ConvergencePoint& p : trace.points) {
      if (p.fo > 0) {  // a log scale has no place for zero
        fo->append(p.x, p.fo);
        foMin = std::min(foMin, p.fo);
        foMax = std::max(foMax, p.fo);
      }
      km->append(p.x, p.km);
    }
    chart->addSeries(fo);
    chart->addSeries(km);
    auto* x = new QValueAxis;
    x->setLabelFormat(QStringLiteral("%.0f"));
    StyleAxis(x, QStringLiteral("nível de temperatura (T = 1600 × 0,95^nível)"));
    auto* y = new QLogValueAxis;
    y->setBase(10);
    y->setLabelFormat(QStringLiteral("%.0e"));
    StyleAxis(y, QStringLiteral("FO"));
    y->setMinorTickCount(8);
    if (foMin > 0) {
      const auto [from, to] = Decades(foMin, foMax);
      y->setRange(from, to);
    }
    auto* y2 = new QValueAxis;
    y2->setLabelFormat(QStringLiteral("%.0f"));
    StyleAxis(y2, QStringLiteral("distância total (km)"));
    // One grid only: the km axis's ticks fall elsewhere than the decades'.
    y2->setGridLineVisible(false);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    chart->addAxis(y2, Qt::AlignRight);
    fo->attachAxis(x);
    fo->attachAxis(y);
    km->attachAxis(x);
    km->attachAxis(y2);
    // Ticks every 100 levels, the axis ending at the last one.
    x->setRange(0, std::max(1.0, trace.points.back().x));
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(0);
    x->setTickInterval(100);
    y2->applyNiceNumbers();
  } else {
    const ConvergencePoint& last = trace.points.back();
    QString title = QStringLiteral("Convergência da última otimização: %1 km ao final").arg(Km(last.km));
    if (trace.lowerBound > 0)
      title += QStringLiteral(" (limite inferior %1 km)").arg(Km(trace.lowerBound));
    chart = NewChart(title);
    auto* km = new QLineSeries;
    km->setName(QStringLiteral("Melhor distância sem NI2 e NI3 (km)"));
    km->setPen(SeriesPen(0));
    double lo = last.km, hi = last.km;
    for (const ConvergencePoint& p : trace.points) {
      km->append(p.x, p.km);
      lo = std::min(lo, p.km);
      hi = std::max(hi, p.km);
    }
    chart->addSeries(km);
    auto* x = new QValueAxis;
    x->setLabelFormat(QStringLiteral("%.1f"));
    StyleAxis(x, QStringLiteral("tempo (s)"));
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    StyleAxis(y, QStringLiteral("distância total (km)"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    km->attachAxis(x);
    km->attachAxis(y);
    const double end = std::max(trace.points.back().x, 0.1);
    if (trace.lowerBound > 0) {
      auto* bound = new QLineSeries;
      bound->setName(QStringLiteral("Limite inferior provado (km)"));
      QPen pen = SeriesPen(1);
      pen.setStyle(Qt::DashLine);
      bound->setPen(pen);
      bound->append(0, trace.lowerBound);
      bound->append(end, trace.lowerBound);
      chart->addSeries(bound);
      bound->attachAxis(x);
      bound->attachAxis(y);
      lo = std::min(lo, trace.lowerBound);
    }
    x->setRange(0, end);
    y->setRange(lo * 0.98, hi * 1.02);
    y->applyNiceNumbers();
  }
  QChart* old = View->chart();
  View->setChart(chart);
  delete old;
}
