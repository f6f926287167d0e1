// Fills the club's season from its games in round order, with the km each
// game costs the club by the walk rules, so that they add up to its travel.
#include "TabelaTime.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <memory>

#include "appdata.h"
#include "export/club_measures.h"
#include "export/facts_2002.h"
#include "export/game_legs.h"
#include "impressao.h"
#include "window_places.h"
#include "session.h"

namespace {

QString DateShown(const std::string& iso) {
  if (iso.size() != 10) return QString::fromStdString(iso);
  return QString::fromStdString(iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4));
}

}  // namespace

TTabelaTime::TTabelaTime(Session& session, QWidget* parent) : QWidget(parent, Qt::Window), s_(session) {
  setObjectName(QStringLiteral("TTabelaTime"));
  setWindowTitle(QStringLiteral("Tabela do time"));
  resize(760, 560);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("&Time:"), this);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setMinimumWidth(233);
  label->setBuddy(ComboBox1);
  top->addWidget(label);
  top->addWidget(ComboBox1);
  top->addStretch(1);
  layout->addLayout(top);
  Grid = new QTableWidget(0, 7, this);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Rodada"), QStringLiteral("Adversário"),
                                   QStringLiteral("Mando"), QStringLiteral("Estádio"), QStringLiteral("km"),
                                   QStringLiteral("Viagem")});
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->verticalHeader()->setVisible(false);
  Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  Grid->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
  layout->addWidget(Grid, 1);
  Totals = new QLabel(this);
  Totals->setObjectName(QStringLiteral("Totals"));
  layout->addWidget(Totals);
  auto* buttons = new QHBoxLayout;
  Imprimir = new QPushButton(QStringLiteral("&Imprimir…"), this);
  Pdf = new QPushButton(QStringLiteral("Salvar em &PDF…"), this);
  Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
  buttons->addStretch(1);
  for (QPushButton* b : {Imprimir, Pdf, Fechar}) buttons->addWidget(b);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  new WindowPlace(*this);
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TTabelaTime::Fill);
  connect(Imprimir, &QPushButton::clicked, this, &TTabelaTime::ImprimirClick);
  connect(Pdf, &QPushButton::clicked, this, &TTabelaTime::PdfClick);
  connect(Fechar, &QPushButton::clicked, this, &QWidget::close);
  // Open, it follows the current table.
  connect(&s_, &Session::TableChanged, this, [this] {
    if (isVisible()) FormShow();
  });
}

void TTabelaTime::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

int TTabelaTime::Club() const { return ComboBox1->currentIndex() + 1; }

void TTabelaTime::FormShow() {
  const int chosen = std::max(0, ComboBox1->currentIndex());
  {
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    for (int c = 1; c <= s_.data().Teams(); ++c) ComboBox1->addItem(ShownName(zv::SideName(s_.data(), c)));
    ComboBox1->setCurrentIndex(std::min(chosen, ComboBox1->count() - 1));
  }
  Fill();
}

void TTabelaTime::Fill() {
  const int club = Club();
  if (club < 1 || club > s_.data().Teams()) return;
  auto legs = std::make_unique<zv::CellLegs>();
  zv::ComputeLegs(s_.data(), *legs);
  const std::unique_ptr<zv::Tournament> named = DataWithStadiums(s_);  // the grounds' names
  const std::vector<zv::Visit> games = zv::ClubGames(s_.data(), club);
  Grid->setRowCount(int(games.size()));
  int trip = 0, km = 0, home = 0;
  bool wasAway = false;
  for (int row = 0; row < int(games.size()); ++row) {
    const zv::Visit& v = games[size_t(row)];
    const zv::GameSlot& g = s_.data().Schedule[v.slot][v.round];
    const int32_t other = v.away ? zv::HostOf(g) : zv::GuestOf(g);
    if (v.away && !wasAway) ++trip;  // each run of away games leaves home once
    wasAway = v.away;
    home += !v.away;
    const int32_t leg = legs->km[v.slot][v.round][club];
    km += leg;
    const QString texts[] = {DateShown(zv::RoundDateOf(s_.data(), v.round)),
                             QString::number(v.round),
                             ShownName(zv::SideName(s_.data(), other)),
                             v.away ? QStringLiteral("fora") : QStringLiteral("casa"),
                             zv::IsLeagueClub(s_.data(), v.venue) ? ShownName(named->StadiumNames[v.venue]) : QString(),
                             NumberText(leg),
                             v.away ? QString::number(trip) : QString()};
    for (int c = 0; c < 7; ++c) {
      auto* item = new QTableWidgetItem(texts[c]);
      if (c == 1 || c >= 5) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      Grid->setItem(row, c, item);
    }
  }
  Totals->setText(QStringLiteral("%1 jogos, %2 em casa e %3 fora; %4 viagens; %5")
                      .arg(games.size())
                      .arg(home)
                      .arg(int(games.size()) - home)
                      .arg(trip)
                      .arg(KmText(km)));
}

void TTabelaTime::ImprimirClick() { PrintWithPreview(s_, ClubSeasonPrinted(*DataWithStadiums(s_), Club())); }

void TTabelaTime::PdfClick() {
  SavePdfAsked(s_, ClubSeasonPrinted(*DataWithStadiums(s_), Club()),
               QStringLiteral("temporada-%1.pdf").arg(ComboBox1->currentText().simplified().replace(' ', '-')));
}
