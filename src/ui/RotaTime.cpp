// Draws a club's routes: each trip a line from home over its away venues,
// numbered in the season's order and coloured from its start (light) to its
// end (dark); the capitals are placed by longitude and latitude, with their
// states as labels above the lines.
#include "RotaTime.h"

#include <QChart>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "appdata.h"
#include "commands/tables.h"
#include "dialogs.h"
#include "export/club_places.h"
#include "io/formats.h"
#include "model/club_walk.h"
#include "model/evaluate.h"
#include "session.h"

std::vector<Trip> ClubTrips(const zv::Tournament& t, int32_t club) {
  std::vector<Trip> trips;
  bool open = false;
  zv::WalkSeason(t, club, [&](const zv::Leg& leg) {
    if (!leg.away && !open) return;
    if (!open) trips.push_back({leg.round, {club}, 0});
    open = leg.away;
    trips.back().km += leg.km;
    if (zv::IsLeagueClub(t, leg.to)) trips.back().stops.push_back(leg.to);
  });
  return trips;
}

namespace {

constexpr double kMapMargin = 1.5;  // degrees around the capitals

QString Km(double km) { return NumberText(km); }

// Above the lines and points the chart draws.
constexpr qreal kOverSeries = 100;

// Where a map item stands: a point in degrees, and how the item sits there.
enum class Anchor { Beside, Centred };

void Pin(QGraphicsItem* item, QPointF at, Anchor anchor) {
  item->setData(0, at);
  item->setData(1, int(anchor));
  item->setZValue(kOverSeries);
}

// A small text on a backing of the plot's colour, so lines never run through it.
QGraphicsSimpleTextItem* MapText(const QString& text, QChart* chart, const QColor& colour, bool bold) {
  auto* backing = new QGraphicsRectItem(chart);
  backing->setPen(Qt::NoPen);
  QColor base = QApplication::palette().base().color();
  base.setAlpha(210);
  backing->setBrush(base);
  auto* label = new QGraphicsSimpleTextItem(text, backing);
  QFont font = QApplication::font();
  font.setBold(bold);
  label->setFont(font);
  label->setBrush(colour);
  backing->setRect(label->boundingRect().adjusted(-2, 0, 2, 0));
  return label;
}

// Moves the pinned items onto the plot as it is now laid out. A trip's
// number that would lie under a state's name or another number slides along
// its leg to the first free place.
void PlaceOnMap(QChart* chart, QAbstractSeries* series, const QList<QGraphicsItem*>& items) {
  QList<QRectF> taken;
  QList<QGraphicsItem*> numbers;
  for (QGraphicsItem* item : items) {
    const QPointF at = chart->mapToPosition(item->data(0).toPointF(), series);
    const QRectF box = item->boundingRect();
    if (Anchor(item->data(1).toInt()) == Anchor::Centred) {
      item->setPos(at - box.center());
      if (item->data(2).isValid()) numbers << item;
    } else {
      // Above right of its point; two cities close together (a state's
      // capital and another of its cities) put the later name below or left,
      // and where all four corners are taken, a line further up or down.
      QList<QPointF> sides;
      for (int step = 0; step <= 3; ++step) {
        const double up = -box.height() - 2 - step * (box.height() + 1), down = 2 + step * (box.height() + 1);
        sides << QPointF(5, up) << QPointF(5, down) << QPointF(-box.width() - 5, up)
              << QPointF(-box.width() - 5, down);
      }
      bool free = false;
      for (const QPointF& side : sides) {
        item->setPos(at + side);
        const QRectF there = item->mapRectToScene(box);
        free = std::none_of(taken.begin(), taken.end(), [&](const QRectF& t) { return t.intersects(there); });
        if (free) break;
      }
      if (!free) item->setPos(at + sides[0]);  // no place free: where a name stands alone
      taken << item->mapRectToScene(box);
    }
  }
  const auto free = [&](const QRectF& r) {
    return std::none_of(taken.begin(), taken.end(), [&](const QRectF& t) { return t.intersects(r); });
  };
  for (QGraphicsItem* number : numbers) {
    const QPointF from = number->data(2).toPointF(), to = number->data(3).toPointF();
    const QRectF box = number->boundingRect();
    QRectF chosen = number->mapRectToScene(box);
    // Along the leg first; on a short leg, beside it.
    const QPointF a = chart->mapToPosition(from, series), b = chart->mapToPosition(to, series);
    const QPointF leg = b - a;
    const double length = std::hypot(leg.x(), leg.y());
    const QPointF ahead = length > 0 ? leg / length : QPointF(1, 0);
    const QPointF across(-ahead.y(), ahead.x());
    // Beside the leg, then (a leg within one state has no length) around its point.
    QList<QPointF> offsets;
    for (int k = 0; k <= 3; ++k)
      for (int sign : {1, -1}) offsets << sign * 1.2 * k * box.height() * across;
    for (int k = 1; k <= 3; ++k)
      for (int sign : {1, -1}) offsets << sign * k * (box.width() + 3) * ahead;
    bool placed = free(chosen);
    for (const QPointF& aside : offsets) {
      for (double along : {0.5, 0.4, 0.6, 0.3, 0.7, 0.2, 0.8, 0.12, 0.88}) {
        if (placed) break;
        const QPointF at = a + along * leg + aside - box.center();
        const QRectF there = number->parentItem() ? number->parentItem()->mapRectToScene(box.translated(at))
                                                   : box.translated(at);
        if (!free(there)) continue;
        number->setPos(at);
        chosen = there;
        placed = true;
      }
    }
    taken << chosen;
  }
}

// The places of the clubs loaded (the capitals of 2002, by state; a league's
// cities), each with its label, and the map's frame around them.
struct Map {
  struct Point {
    zv::Place place;
    QString label;  // the state, or the city where the state has more than one
  };
  std::map<std::string, Point> points;  // by state and city
  std::optional<zv::Place> clubPlace[zv::kMaxTeams + 1];
  double west = 0, east = 0, south = 0, north = 0;
};

Map LoadMap(const zv::Tournament& t, const zv::ClubPlaces& places) {
  Map m;
  bool first = true;
  std::map<std::string, int> citiesOfState;
  for (int c = 1; c <= t.Teams() && size_t(c) < places.size(); ++c) {
    m.clubPlace[c] = places[size_t(c)];
    if (!m.clubPlace[c]) continue;
    const zv::Place& p = *m.clubPlace[c];
    if (m.points.emplace(p.state + '\n' + p.city, Map::Point{p, {}}).second) ++citiesOfState[p.state];
    if (first || p.longitude < m.west) m.west = p.longitude;
    if (first || p.longitude > m.east) m.east = p.longitude;
    if (first || p.latitude < m.south) m.south = p.latitude;
    if (first || p.latitude > m.north) m.north = p.latitude;
    first = false;
  }
  for (auto& [key, point] : m.points)
    point.label = QString::fromStdString(citiesOfState[point.place.state] > 1 ? point.place.city : point.place.state);
  return m;
}

QPointF At(const zv::Place& p) { return {p.longitude, p.latitude}; }

}  // namespace

TRotaTime::TRotaTime(Session& session, QWidget* parent)
    : TChartWindow(session, QStringLiteral("Rota do time"), QStringLiteral("rota-do-time"), parent) {
  setObjectName(QStringLiteral("TRotaTime"));
  resize(1200, 640);
  // Two maps side by side, each wide enough for its title and its states' names apart.
  SetLeastChartSize(2 * 27 + 1, 24);
  auto* label = new QLabel(QStringLiteral("&Time:"), this);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setMinimumWidth(233);
  label->setBuddy(ComboBox1);
  controls()->addWidget(label);
  controls()->addWidget(ComboBox1);
  controls()->addStretch(1);
  auto* layout = new QHBoxLayout(chartArea());
  layout->setContentsMargins(0, 0, 0, 0);
  for (Side* side : {&Atual, &Oficial}) {
    side->view = new QChartView(chartArea());
    side->view->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(side->view);
  }
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TRotaTime::ComboBox1Change);
  // Open, it follows the current table.
  connect(&s_, &Session::TableChanged, this, [this] {
    if (isVisible()) FormShow();
  });
}

void TRotaTime::FormShow() {
  official_ = s_.data();
  haveOfficial = false;
  // A league without a table as played draws the current table only.
  if (!s_.data().league.FixturesFile.empty())
    Guarded([&] {
      zv::LoadOfficialTable(official_, s_.WorkDir());  // its notices were told by "Resultados 2002"
      haveOfficial = true;
    });
  places_.clear();
  Guarded([&] { places_ = zv::LoadClubPlaces(s_.data(), s_.WorkDir()); });
  const int chosen = std::max(0, ComboBox1->currentIndex());
  {
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    for (int c = 1; c <= s_.data().Teams(); ++c) ComboBox1->addItem(ShownName(s_.data().TeamNames[c]));
    ComboBox1->setCurrentIndex(std::min(chosen, ComboBox1->count() - 1));
  }
  ComboBox1Change();
}

void TRotaTime::ComboBox1Change() {
  const bool y2002 = DesignedTexts(s_.data().league);
  const QString officialName = y2002 ? QStringLiteral("Tabela oficial de 2002") : QStringLiteral("Tabela jogada");
  Draw(Atual, s_.data(), QStringLiteral("Tabela atual"));
  if (haveOfficial) {
    Draw(Oficial, official_, officialName);
  } else {
    Oficial.trips.clear();
    Oficial.km = 0;
    Oficial.placed = false;
    QChart* old = Oficial.view->chart();
    Oficial.view->setChart(NewChart(!y2002 && s_.data().league.FixturesFile.empty()
                                        ? QStringLiteral("A liga não tem tabela jogada")
                                        : officialName + QStringLiteral(": não lida")));
    delete old;
  }
}

void TRotaTime::Draw(Side& side, const zv::Tournament& t, const QString& tableName) {
  const int32_t club = ComboBox1->currentIndex() + 1;
  side.trips.clear();
  side.labels.clear();
  side.order.clear();
  side.home = nullptr;
  side.km = 0;
  side.placed = false;
  if (club < 1 || club > t.Teams()) return;
  side.km = zv::WalkClub(t, club).travel;
  side.trips = ClubTrips(t, club);
  const Map map = LoadMap(t, places_);
  // The compiled-in places of the 2002 clubs are their states' capitals.
  const bool y2002 = zv::Has2002Facts(t.league);
  side.placed = map.clubPlace[club].has_value();

  const QString name = ShownName(t.TeamNames[club]);
  QChart* chart = NewChart(QStringLiteral("%1: %2, %3 km em %4 viagens")
                               .arg(tableName, name, Km(side.km))
                               .arg(side.trips.size()));
  if (!side.placed) chart->setTitle(chart->title() + QStringLiteral(" (local da sede desconhecido)"));

  auto* x = new QValueAxis;
  auto* y = new QValueAxis;
  StyleAxis(x, QStringLiteral("longitude (°)"));
  StyleAxis(y, QStringLiteral("latitude (°)"));
  x->setLabelFormat(QStringLiteral("%.0f"));
  y->setLabelFormat(QStringLiteral("%.0f"));
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  const auto attach = [&](QAbstractSeries* s) {
    chart->addSeries(s);
    s->attachAxis(x);
    s->attachAxis(y);
  };

  auto* capitals = new QScatterSeries;
  capitals->setName(y2002 ? QStringLiteral("Capitais") : QStringLiteral("Cidades"));
  capitals->setProperty("zvLegendOptional", true);  // the grey dots tell themselves
  capitals->setMarkerSize(7);
  capitals->setColor(SeriesColor(1));
  capitals->setBorderColor(SeriesColor(1));
  for (const auto& [key, point] : map.points) capitals->append(At(point.place));
  attach(capitals);

  // Items drawn over the chart at map points, placed whenever the plot area changes.
  QList<QGraphicsItem*> pinned;
  if (side.placed) {
    // Trips from light (early in the season) to full colour (late).
    const QColor late = SeriesColor(0);
    const QColor early = QColor::fromHsvF(late.hsvHueF(), late.hsvSaturationF() * 0.35, 1.0);
    const size_t n = side.trips.size();
    for (size_t i = 0; i < n; ++i) {
      const Trip& trip = side.trips[i];
      auto* line = new QLineSeries;
      const double f = n > 1 ? double(i) / double(n - 1) : 1.0;
      QColor c;
      c.setRgbF(early.redF() + f * (late.redF() - early.redF()),
                early.greenF() + f * (late.greenF() - early.greenF()),
                early.blueF() + f * (late.blueF() - early.blueF()));
      QPen pen(c);
      pen.setWidthF(2);
      line->setPen(pen);
      line->setPointsVisible(true);
      for (int32_t stop : trip.stops)
        if (map.clubPlace[stop]) line->append(At(*map.clubPlace[stop]));
      line->setName(i == 0 ? QStringLiteral("1ª viagem (rodada %1)").arg(trip.firstRound)
                           : QStringLiteral("última (rodada %1)").arg(trip.firstRound));
      // What the legend says where the whole name would be cut.
      line->setProperty("zvShortName", i == 0 ? QStringLiteral("1ª (r. %1)").arg(trip.firstRound)
                                              : QStringLiteral("última (r. %1)").arg(trip.firstRound));
      attach(line);
      if (i != 0 && i + 1 != n) {
        line->setProperty("zvLegendHidden", true);
        chart->legend()->markers(line).first()->setVisible(false);
      }
      // The trip's number along its first leg, in the line's colour; trips that
      // leave by the same leg put theirs at different points of it.
      if (line->count() >= 2) {
        const double along = 0.3 + 0.4 * double(i % 4) / 3.0;
        QGraphicsSimpleTextItem* number =
            MapText(QString::number(i + 1), chart, late.darker(110 + int(40 * f)), true);
        QGraphicsItem* backing = number->parentItem();
        Pin(backing, line->at(0) + along * (line->at(1) - line->at(0)), Anchor::Centred);
        backing->setData(2, line->at(0));  // the leg it may slide along
        backing->setData(3, line->at(1));
        pinned << backing;
        side.order << number;
      }
    }
    // The home square is drawn over the map, centred on the point the trips
    // leave from; the empty series gives it its place in the legend.
    auto* home = new QScatterSeries;
    home->setName(QStringLiteral("Sede: %1").arg(QString::fromStdString(map.clubPlace[club]->city)));
    home->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    home->setMarkerSize(13);
    home->setColor(SeriesColor(2));
    attach(home);
    side.home = new QGraphicsRectItem(QRectF(0, 0, 13, 13), chart);
    side.home->setBrush(SeriesColor(2));
    side.home->setPen(QPen(SeriesColor(2).darker(150)));
    Pin(side.home, At(*map.clubPlace[club]), Anchor::Centred);
    side.home->setZValue(kOverSeries - 1);  // under the labels and numbers
    pinned << side.home;
  }

  if (!map.points.empty()) {
    x->setRange(map.west - kMapMargin, map.east + kMapMargin);
    y->setRange(map.south - kMapMargin, map.north + kMapMargin);
  }
  // State labels beside the capitals (a city's name where its state has more than one).
  for (const auto& [key, point] : map.points) {
    QGraphicsSimpleTextItem* label = MapText(point.label, chart, QApplication::palette().text().color(), false);
    Pin(label->parentItem(), At(point.place), Anchor::Beside);
    pinned << label->parentItem();
    side.labels << label;
  }
  const auto place = [chart, capitals, pinned] { PlaceOnMap(chart, capitals, pinned); };
  connect(chart, &QChart::plotAreaChanged, chart, place);

  QChart* old = side.view->chart();
  side.view->setChart(chart);
  delete old;
  place();
}
