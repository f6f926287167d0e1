// "Comparação": km per club of the current table beside the official 2002
// table (or a league's table as played), grouped bars sorted by the
// difference, with both totals, NI2 and NI3.
#pragma once

#include <QList>
#include <QStringList>

#include "charts.h"

class QChartView;
class QPushButton;

class Session;

class TComparacao : public TChartWindow {
  Q_OBJECT

 public:
  explicit TComparacao(Session& session, QWidget* parent = nullptr);

  // Measures the current table and reads the official one afresh.
  void FormShow() override;

  // What the chart shows, club by club in the bars' order (largest saving
  // of the current table first); the official side is empty when
  // "Campeonato_2002.txt" could not be read.
  QStringList clubs;
  QList<double> currentKm, officialKm;
  double currentTotal = 0, officialTotal = 0;
  int currentNI2 = 0, officialNI2 = 0;
  int currentNI3 = 0, officialNI3 = 0;
  bool haveOfficial = false;

  QChartView* View;
  // Beside the designed comparison: the other side may be any table file (a
  // saved table or a report), chosen with "Comparar com arquivo…"; "Tabela
  // jogada" goes back to the table as played.
  QPushButton *CompararArquivo, *CompararJogada;
  void CompararArquivoClick();
  void CompararJogadaClick();
  QString otherFile;  // the file compared with; empty: the table as played

 private:
  QString designedTitle_;
};
