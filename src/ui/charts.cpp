// The analysis windows' frame, their palette styling and the saving of a
// chart area as a PNG picture or an SVG drawing, written whole or not at all.
#include "charts.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QFile>
#include <QHBoxLayout>
#include <QBarCategoryAxis>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLegend>
#include <QAbstractSeries>
#include <QLegendMarker>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSvgGenerator>
#include <QVBoxLayout>

#include "dialogs.h"
#include "io/safe_write.h"
#include "session.h"
#include "window_places.h"

namespace {

const QStringList& ImageFilters() {
  static const QStringList filters = {QStringLiteral("Imagem PNG (*.png)"),
                                      QStringLiteral("Desenho SVG (*.svg)")};
  return filters;
}

}  // namespace

TChartWindow::TChartWindow(Session& session, const QString& caption, const QString& imageStem, QWidget* parent)
    : QWidget(parent, Qt::Window), s_(session), imageStem_(imageStem) {
  setWindowTitle(caption);
  new WindowPlace(*this);  // kept on the screen at any scale
  auto* layout = new QVBoxLayout(this);
  controls_ = new QHBoxLayout;
  layout->addLayout(controls_);
  // A window shorter than its charts' least size (a large scale factor, a
  // small screen) scrolls over them rather than squeezing texts out.
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("chartScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  chartArea_ = new QWidget;
  chartArea_->setObjectName(QStringLiteral("chartArea"));
  scroll->setWidget(chartArea_);
  layout->addWidget(scroll, 1);
  auto* buttons = new QHBoxLayout;
  Salvar = new QPushButton(QStringLiteral("&Salvar imagem..."), this);
  Atualizar = new QPushButton(QStringLiteral("&Atualizar"), this);
  Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
  buttons->addWidget(Salvar);
  buttons->addWidget(Atualizar);
  buttons->addStretch(1);
  buttons->addWidget(Fechar);
  layout->addLayout(buttons);
  connect(Salvar, &QPushButton::clicked, this, &TChartWindow::SalvarClick);
  connect(Atualizar, &QPushButton::clicked, this, [this] { FormShow(); });
  connect(Fechar, &QPushButton::clicked, this, &QWidget::close);
}

void TChartWindow::SetLeastChartSize(double widthInLines, double heightInLines) {
  const double line = QFontMetricsF(QApplication::font()).height();
  chartArea_->setMinimumSize(int(std::ceil(widthInLines * line)), int(std::ceil(heightInLines * line)));
}

void TChartWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TChartWindow::SalvarClick() {
  Guarded([this] {
    int filter = 0;
    const QString path = dialogs().saveTarget(s_.Folder(), QStringLiteral("Salvar imagem"),
                                              imageStem_ + QStringLiteral(".png"), ImageFilters(),
                                              &filter);
    if (path.isEmpty()) return;
    QString file = path;
    // A name typed without a suffix takes the chosen kind's.
    if (!file.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) &&
        !file.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
      file += filter == 1 ? QStringLiteral(".svg") : QStringLiteral(".png");
    SaveImage(file);
  });
}

void TChartWindow::SaveImage(const QString& path) {
  QWidget& area = *chartArea_;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(area.size());
    svg.setViewBox(QRect(QPoint(0, 0), area.size()));
    svg.setTitle(windowTitle());
    QPainter painter(&svg);
    area.render(&painter);
  } else {
    area.grab().save(&buffer, "PNG");
  }
  zv::WriteFileReplacing(QFile::encodeName(path).toStdString(), bytes.toStdString());
}

namespace {

// A font as first given, kept on the object so that each fit starts from it.
QFont BaseFont(QObject& owner, const char* key, const QFont& current) {
  const QVariant kept = owner.property(key);
  if (kept.isValid()) return kept.value<QFont>();
  owner.setProperty(key, current);
  return current;
}

// The font, made smaller (never below 5 pixels) until text of this width
// at the base font fits in room.
QFont Fitted(const QFont& base, double needed, double room) {
  QFont font = base;
  if (needed <= room || needed <= 0) return font;
  const double pixels = base.pixelSize() > 0 ? base.pixelSize() : QFontInfo(base).pixelSize();
  font.setPixelSize(std::max(5, int(std::floor(pixels * room / needed))));
  return font;
}

// Texts the chart would cut short ("Sed…", 13 of 26 names) are drawn
// smaller instead, wherever the window's size or scale leaves too little
// room: the title, the legend, the axis titles and the category labels.
void KeepTextsWhole(QChart& chart) {
  if (chart.property("zvFitting").toBool()) return;
  chart.setProperty("zvFitting", true);
  chart.setProperty("zvFits", chart.property("zvFits").toInt() + 1);  // tells that it settles
  const QRectF plot = chart.plotArea();
  const QMarginsF margins = chart.margins();
  // Room less the layout's own margins around the title and the legend.
  const double width = chart.size().width() - margins.left() - margins.right() - 40;

  const QFont title = BaseFont(chart, "zvTitleFont", chart.titleFont());
  chart.setTitleFont(Fitted(title, QFontMetricsF(title).horizontalAdvance(chart.title()), width));

  QLegend& legend = *chart.legend();
  const QFont legendFont = BaseFont(legend, "zvLegendFont", legend.font());
  // A legend too narrow for its row gives every marker the same share.
  const QFontMetricsF legendMetrics(legendFont);
  const auto row = [&](bool withOptional) {
    double widest = 0;
    int shown = 0;
    for (QLegendMarker* m : legend.markers()) {
      // Markers a chart hides on purpose say so on their series: isVisible()
      // is also false for every marker while the window is not yet shown.
      if (m->series()->property("zvLegendHidden").toBool()) continue;
      if (!withOptional && m->series()->property("zvLegendOptional").toBool()) continue;
      widest = std::max(widest, legendMetrics.horizontalAdvance(m->label()) + 4 * legendMetrics.height());
      ++shown;
    }
    return shown * widest;
  };
  // A marker its chart calls optional gives up its place, and then the
  // series take their short names, before the legend would shrink below a
  // size still read at a glance.
  constexpr double kLegiblePixels = 9.0;
  const double smallest = std::min(1.0, kLegiblePixels / QFontInfo(legendFont).pixelSize());
  for (QLegendMarker* m : legend.markers()) m->setLabel(m->series()->name());
  const bool all = row(true) * smallest <= width;
  for (QLegendMarker* m : legend.markers())
    if (m->series()->property("zvLegendOptional").toBool()) m->setVisible(all);
  // Still too long: the short names a chart gives its series, where it has.
  if (row(all) * smallest > width)
    for (QLegendMarker* m : legend.markers())
      if (const QString brief = m->series()->property("zvShortName").toString(); !brief.isEmpty())
        m->setLabel(brief);
  legend.setFont(Fitted(legendFont, row(all), width));

  for (QAbstractAxis* axis : chart.axes()) {
    const bool vertical = axis->orientation() == Qt::Vertical;
    const QFont titleFont = BaseFont(*axis, "zvTitleFont", axis->titleFont());
    axis->setTitleFont(Fitted(titleFont, QFontMetricsF(titleFont).horizontalAdvance(axis->titleText()),
                              (vertical ? plot.height() : plot.width()) - 4));
    if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis); categories && vertical) {
      const QFont labels = BaseFont(*axis, "zvLabelsFont", axis->labelsFont());
      const double line = QFontMetricsF(labels).height() * 1.6;
      axis->setLabelsFont(Fitted(labels, line * categories->count(), plot.height()));
    }
  }
  chart.setProperty("zvFitting", false);
}

}  // namespace

QChart* NewChart(const QString& title) {
  const QPalette palette = QApplication::palette();
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->setLocalizeNumbers(true);  // axis labels as the default locale writes numbers
  QFont font = QApplication::font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.2);
  chart->setTitleFont(font);
  chart->setTitleBrush(palette.windowText());
  chart->setBackgroundBrush(palette.window());
  chart->setBackgroundRoundness(0);
  chart->setPlotAreaBackgroundBrush(palette.base());
  chart->setPlotAreaBackgroundVisible(true);
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->legend()->setLabelBrush(palette.windowText());
  chart->legend()->setFont(QApplication::font());
  // After the layout has settled, and again whenever the chart is resized:
  // a font changed during a layout would be measured against the old one.
  QObject::connect(chart, &QChart::plotAreaChanged, chart, [chart] { KeepTextsWhole(*chart); },
                   Qt::QueuedConnection);
  QObject::connect(chart, &QGraphicsWidget::geometryChanged, chart, [chart] { KeepTextsWhole(*chart); },
                   Qt::QueuedConnection);
  return chart;
}

void StyleAxis(QAbstractAxis* axis, const QString& title) {
  const QPalette palette = QApplication::palette();
  axis->setTitleText(title);
  axis->setTitleBrush(palette.windowText());
  axis->setLabelsBrush(palette.text());
  axis->setLabelsFont(QApplication::font());
  axis->setLinePenColor(palette.color(QPalette::Mid));
  axis->setGridLineColor(palette.color(QPalette::Midlight));
}

QColor SeriesColor(int index) {
  const QPalette palette = QApplication::palette();
  switch (index) {
    case 0:
      return palette.color(QPalette::Highlight);
    case 1:
      return palette.color(QPalette::Dark);
    default:
      return QColor::fromHsv((palette.color(QPalette::Highlight).hue() + 120 * (index - 1)) % 360,
                             200, 200);
  }
}
