// The analysis windows' frame, their palette styling and the saving of a
// chart area as a PNG picture or an SVG drawing, written whole or not at all.
#include "charts.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QFile>
#include <QHBoxLayout>
#include <QLegend>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QSvgGenerator>
#include <QVBoxLayout>

#include "dialogs.h"
#include "io/safe_write.h"
#include "window_places.h"

namespace {

const QStringList& ImageFilters() {
  static const QStringList filters = {QStringLiteral("Imagem PNG (*.png)"),
                                      QStringLiteral("Desenho SVG (*.svg)")};
  return filters;
}

}  // namespace

TChartWindow::TChartWindow(const QString& caption, const QString& imageStem, QWidget* parent)
    : QWidget(parent, Qt::Window), imageStem_(imageStem) {
  setWindowTitle(caption);
  new WindowPlace(*this);  // kept on the screen at any scale
  auto* layout = new QVBoxLayout(this);
  controls_ = new QHBoxLayout;
  layout->addLayout(controls_);
  chartArea_ = new QWidget(this);
  chartArea_->setObjectName(QStringLiteral("chartArea"));
  layout->addWidget(chartArea_, 1);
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

void TChartWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TChartWindow::SalvarClick() {
  Guarded([this] {
    int filter = 0;
    const QString path = dialogs().saveTarget(QStringLiteral("Salvar imagem"),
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
