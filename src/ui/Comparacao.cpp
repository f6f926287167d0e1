// Builds the comparison chart from a measured copy of the current table and
// a separate copy holding the official table, so the shared data is untouched.
#include "Comparacao.h"

#include <QBarCategoryAxis>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLocale>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

#include "appdata.h"
#include "commands/tables.h"
#include "dialogs.h"
#include "io/formats.h"
#include "model/evaluate.h"
#include "session.h"

namespace {

QString SideText(const char* name, double km, int ni2, int ni3) {
  return QStringLiteral("%1: %2, NI2 %3, NI3 %4").arg(QString::fromUtf8(name), KmText(km)).arg(ni2).arg(ni3);
}

}  // namespace

TComparacao::TComparacao(Session& session, QWidget* parent)
    : TChartWindow(session, QStringLiteral("Comparação com a tabela de 2002"), QStringLiteral("comparacao"),
                   parent) {
  setObjectName(QStringLiteral("TComparacao"));
  designedTitle_ = windowTitle();
  resize(900, 720);
  // A line and a little more for each club's name, and the title, axis and legend.
  SetLeastChartSize(30, s_.data().Teams() * 1.2 + 11);
  CompararArquivo = new QPushButton(QStringLiteral("Comparar com &arquivo…"), this);
  CompararArquivo->setObjectName(QStringLiteral("CompararArquivo"));
  CompararJogada = new QPushButton(QStringLiteral("Com a tabela &jogada"), this);
  CompararJogada->setObjectName(QStringLiteral("CompararJogada"));
  CompararJogada->setEnabled(false);
  controls()->addWidget(CompararArquivo);
  controls()->addWidget(CompararJogada);
  controls()->addStretch(1);
  connect(CompararArquivo, &QPushButton::clicked, this, &TComparacao::CompararArquivoClick);
  connect(CompararJogada, &QPushButton::clicked, this, &TComparacao::CompararJogadaClick);
  View = new QChartView(chartArea());
  View->setRenderHint(QPainter::Antialiasing);
  auto* layout = new QVBoxLayout(chartArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(View);
  // Open, it follows the current table.
  connect(&s_, &Session::TableChanged, this, [this] {
    if (isVisible()) FormShow();
  });
  // A table file of the league before is no side of this one.
  connect(&s_, &Session::LeagueOpened, this, [this] { otherFile.clear(); });
}

void TComparacao::FormShow() {
  // The 2002 texts as designed; another league's table as played under its own name.
  const QString league = LeagueTitle(s_);
  const bool y2002 = league.isEmpty();
  setWindowTitle(y2002 ? designedTitle_ : QStringLiteral("Comparação com a tabela jogada - ") + league);
  const QString fileName = QFileInfo(otherFile).fileName();
  const QByteArray otherName = fileName.toUtf8();
  const char* const officialName =
      !otherFile.isEmpty() ? otherName.constData() : y2002 ? "Tabela oficial de 2002" : "Tabela jogada";
  if (!otherFile.isEmpty()) setWindowTitle(QStringLiteral("Comparação com ") + fileName);
  CompararJogada->setEnabled(!otherFile.isEmpty());
  SetLeastChartSize(30, s_.data().Teams() * 1.2 + 11);
  // Both tables measured afresh: after a manual move the shared FO is stale.
  zv::Tournament current = s_.data();
  zv::EvaluateSchedule(current);
  zv::Tournament official = s_.data();
  haveOfficial = false;
  // A league without a table as played is compared with nothing, and says so.
  if (!otherFile.isEmpty())
    Guarded([&] {
      zv::ReadNotices notices;
      zv::OpenTable(official, QFile::encodeName(otherFile).toStdString(), &notices);
      ShowNotices(notices);
      haveOfficial = true;
    });
  else if (!s_.data().league.FixturesFile.empty())
    Guarded([&] {
      zv::ReadNotices notices;
      zv::LoadOfficialTable(official, s_.WorkDir(), &notices);
      ShowNotices(notices);
      haveOfficial = true;
    });

  std::vector<int> order(size_t(s_.data().Teams()));
  std::iota(order.begin(), order.end(), 1);
  const auto difference = [&](int c) {
    return double(current.TeamTravel[c]) - (haveOfficial ? double(official.TeamTravel[c]) : 0.0);
  };
  // Bars run bottom-up: the largest saving ends up on top.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return difference(a) > difference(b); });

  clubs.clear();
  currentKm.clear();
  officialKm.clear();
  auto* currentSet = new QBarSet(QString());
  auto* officialSet = new QBarSet(QString());
  for (int c : order) {
    // Beside another league's clubs, what the current table saves on the one played.
    const double played = haveOfficial ? official.TeamTravel[c] : 0;
    clubs << (y2002 || played <= 0 ? ShownName(current.TeamNames[c])
                                   : QStringLiteral("%1 (%2)").arg(ShownName(current.TeamNames[c]),
                                                                   PercentText(100.0 * (current.TeamTravel[c] - played) / played)));
    currentKm << current.TeamTravel[c];
    *currentSet << current.TeamTravel[c];
    if (haveOfficial) {
      officialKm << official.TeamTravel[c];
      *officialSet << official.TeamTravel[c];
    }
  }
  currentTotal = current.TotalDistance;
  currentNI2 = current.NI2;
  currentNI3 = current.NI3;
  officialTotal = haveOfficial ? official.TotalDistance : 0;
  officialNI2 = haveOfficial ? official.NI2 : 0;
  officialNI3 = haveOfficial ? official.NI3 : 0;
  currentSet->setLabel(SideText("Tabela atual", currentTotal, currentNI2, currentNI3));
  officialSet->setLabel(haveOfficial ? SideText(officialName, officialTotal, officialNI2, officialNI3)
                        : !y2002 && s_.data().league.FixturesFile.empty()
                            ? QStringLiteral("A liga não tem tabela jogada (chave 'tabela' de liga.txt)")
                            : QString::fromUtf8(officialName) + QStringLiteral(": não lida"));
  currentSet->setColor(SeriesColor(0));
  currentSet->setBorderColor(SeriesColor(0));
  officialSet->setColor(SeriesColor(1));
  officialSet->setBorderColor(SeriesColor(1));

  auto* series = new QHorizontalBarSeries;
  // Appended so that, bottom-up, each club's official bar sits under its current one.
  series->append(officialSet);
  series->append(currentSet);

  QString title = !otherFile.isEmpty() ? QStringLiteral("Km por time, tabela atual e ") + fileName
                  : y2002             ? QStringLiteral("Km por time, tabela atual e oficial de 2002")
                                      : QStringLiteral("Km por time, tabela atual e tabela jogada");
  if (haveOfficial && officialTotal > 0)
    title += QStringLiteral(": diferença de %1 (%2)")
                 .arg(KmText(currentTotal - officialTotal))
                 .arg(PercentText(100.0 * (currentTotal - officialTotal) / officialTotal));
  QChart* chart = NewChart(title);
  chart->addSeries(series);
  auto* names = new QBarCategoryAxis;
  names->append(clubs);
  StyleAxis(names, QStringLiteral("time (maior economia da tabela atual no alto)"));
  names->setTruncateLabels(false);
  auto* km = new QValueAxis;
  km->setLabelFormat(QStringLiteral("%.0f"));
  StyleAxis(km, QStringLiteral("distância percorrida na temporada (km)"));
  chart->addAxis(names, Qt::AlignLeft);
  chart->addAxis(km, Qt::AlignBottom);
  series->attachAxis(names);
  series->attachAxis(km);
  km->setMin(0);
  km->applyNiceNumbers();
  chart->legend()->setReverseMarkers(true);  // current table first, as in the bars

  QChart* old = View->chart();
  View->setChart(chart);
  delete old;
}

void TComparacao::CompararArquivoClick() {
  const QString source = dialogs().openSource(
      s_.Folder(),
      QStringLiteral("Comparar com a tabela de um arquivo"),
      {QStringLiteral("Tabela de jogos ou relatório (*.txt)"), QStringLiteral("Todos os arquivos (*)")});
  if (source.isEmpty()) return;
  const QString before = otherFile;
  otherFile = source;
  FormShow();
  if (!haveOfficial) {  // a file that cannot be read leaves the comparison as it was
    otherFile = before;
    FormShow();
  }
}

void TComparacao::CompararJogadaClick() {
  otherFile.clear();
  FormShow();
}
