// What the analysis windows share: a window frame with its chart area and the
// buttons to save, refresh and close, and charts styled by the platform palette.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QAbstractAxis;
class QChart;
class QHBoxLayout;
class QPushButton;
class Session;

// A window that shows one or more charts, filled each time it is shown and
// by "Atualizar"; "Salvar imagem..." writes the chart area as PNG or SVG.
class TChartWindow : public QWidget {
  Q_OBJECT

 public:
  TChartWindow(Session& session, const QString& caption, const QString& imageStem, QWidget* parent);

  virtual void FormShow() = 0;
  void SalvarClick();
  // By the file's suffix: ".svg" a drawing, anything else a PNG picture.
  // Throws zv::Error naming the file when it cannot be written.
  void SaveImage(const QString& path);

  QPushButton* Salvar;
  QPushButton* Atualizar;
  QPushButton* Fechar;

 protected:
  void showEvent(QShowEvent* event) override;
  // Where a window puts its controls above the charts.
  QHBoxLayout* controls() const { return controls_; }
  // What is saved: the charts, side by side.
  QWidget* chartArea() const { return chartArea_; }
  // The least room the charts need for their texts to stay whole, in lines
  // of the application's font; a smaller window scrolls over them instead.
  void SetLeastChartSize(double widthInLines, double heightInLines);

  Session& s_;  // what the charts show

 private:
  QString imageStem_;
  QHBoxLayout* controls_;
  QWidget* chartArea_;
};

// A chart in the colours and font of the platform palette, with a title and
// its legend at the bottom.
QChart* NewChart(const QString& title);
// An axis with its title, in the palette's colours.
void StyleAxis(QAbstractAxis* axis, const QString& title);
// Colours of the data series: the palette's highlight first, then a
// neutral one that stands apart from it, then further distinct hues.
QColor SeriesColor(int index);
