// Draws the recorded trace: for a run the objective on a log scale (penalties
// make it fall by orders of magnitude) beside the km; for an optimization the
// best km over time against the lower bound.
#include "Convergencia.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QCategoryAxis>
#include <QLogValueAxis>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "appdata.h"
#include "convergence.h"
#include "io/formats.h"
#include "session.h"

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

// "10⁵": a decade as a reader writes it, not as printf's "1e+05".
QString DecadeText(int exponent) {
  static const char16_t digits[] = u"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079";
  QString text = QStringLiteral("10");
  if (exponent < 0) text += QChar(0x207B);
  for (QChar c : QString::number(std::abs(exponent))) text += QChar(digits[c.digitValue()]);
  return text;
}

// A step of 1, 2 or 5 times a power of ten giving at most about six ticks
// over [0, end], so that time ticks fall on round numbers.
double RoundStep(double end) {
  const double raw = end / 6;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0})
    if (m * power >= raw) return m * power;
  return 10 * power;
}

QPen SeriesPen(int index) {
  QPen pen(SeriesColor(index));
  pen.setWidthF(2);
  return pen;
}

}  // namespace

TConvergencia::TConvergencia(Session& session, QWidget* parent)
    : TChartWindow(session, QStringLiteral("Convergência"), QStringLiteral("convergencia"), parent) {
  setObjectName(QStringLiteral("TConvergencia"));
  resize(900, 560);
  // Room for the distance axis's six-digit labels beside the plot.
  SetLeastChartSize(46, 22);
  View = new QChartView(chartArea());
  View->setRenderHint(QPainter::Antialiasing);
  auto* layout = new QVBoxLayout(chartArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(View);
  // Open, it follows the current table.
  connect(&s_, &Session::TableChanged, this, [this] {
    if (isVisible()) FormShow();
  });
}

void TConvergencia::FormShow() {
  const ConvergenceTrace& trace = s_.trace;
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
    StyleAxis(y, QString());
    y->setMinorTickCount(8);
    // The log axis scales and draws the grid; its labels would read "1e+05",
    // so a category axis over the same decades writes them as 10⁵.
    y->setLabelsVisible(false);
    y->setLineVisible(false);
    auto* decades = new QCategoryAxis;
    StyleAxis(decades, QStringLiteral("FO"));
    decades->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    decades->setGridLineVisible(false);
    if (foMin > 0) {
      const auto [from, to] = Decades(foMin, foMax);
      y->setRange(from, to);
      const int first = int(std::lround(std::log10(from))), last = int(std::lround(std::log10(to)));
      decades->setStartValue(first);
      for (int e = first; e <= last; ++e) decades->append(DecadeText(e), e);
      decades->setRange(first, last);
    }
    // An axis is laid out only with a series on it: one drawn in no colour.
    auto* frame = new QLineSeries;
    frame->setPen(Qt::NoPen);
    frame->append(0, decades->min());
    frame->append(0, decades->max());
    auto* y2 = new QValueAxis;
    y2->setLabelFormat(QStringLiteral("%.0f"));
    StyleAxis(y2, QStringLiteral("distância total (km)"));
    // One grid only: the km axis's ticks fall elsewhere than the decades'.
    y2->setGridLineVisible(false);
    chart->addSeries(frame);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(decades, Qt::AlignLeft);
    chart->addAxis(y, Qt::AlignLeft);
    chart->addAxis(y2, Qt::AlignRight);
    frame->attachAxis(x);
    frame->attachAxis(decades);
    frame->setProperty("zvLegendHidden", true);  // the fitting of the legend's texts leaves it out
    for (QLegendMarker* m : chart->legend()->markers(frame)) m->setVisible(false);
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
    // Ticks at round seconds from 0, however long the search ran.
    const double step = RoundStep(end);
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(0);
    x->setTickInterval(step);
    x->setLabelFormat(step >= 1 ? QStringLiteral("%.0f") : QStringLiteral("%.1f"));
    y->setRange(lo * 0.98, hi * 1.02);
    y->applyNiceNumbers();
  }
  QChart* old = View->chart();
  View->setChart(chart);
  delete old;
}
