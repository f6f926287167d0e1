// "Rota do time": one club's season trips, in order, over the home-state
// capitals (a league's cities), for the current table and the official 2002
// table (the league's table as played) side by side.
#pragma once

#include <QList>
#include <vector>

#include "charts.h"
#include "export/club_places.h"
#include "export/club_measures.h"
#include "model/tournament.h"

class QChart;
class QChartView;
class QComboBox;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;

// One trip: home, the venues of a run of away games, and home again unless
// the season ends on the road (no way home is charged then).
struct Trip {
  int32_t firstRound = 0;
  std::vector<int32_t> stops;  // club numbers; stops[0] is the club itself
  int32_t km = 0;
};

// A club's trips along its club walk, each with the km of its legs, so that
// they add up to the club's travel; a venue of no club is no stop.
std::vector<Trip> ClubTrips(const zv::Tournament& t, int32_t club);

class Session;

class TRotaTime : public TChartWindow {
  Q_OBJECT

 public:
  explicit TRotaTime(Session& session, QWidget* parent = nullptr);

  // Refills the club list, keeping the choice, and draws both tables.
  void FormShow() override;
  // Draws the chosen club's routes.
  void ComboBox1Change();

  struct Side {
    QChartView* view = nullptr;
    std::vector<Trip> trips;
    int32_t km = 0;      // the club's travel by the walk rules
    bool placed = false;  // the club's capital is known, so the map is drawn
    QList<QGraphicsSimpleTextItem*> labels;  // the states beside their capitals
    QList<QGraphicsSimpleTextItem*> order;   // each trip's number, on its first leg
    QGraphicsRectItem* home = nullptr;       // the home square, on the club's capital
  };
  Side Atual, Oficial;
  bool haveOfficial = false;

  QComboBox* ComboBox1;

 private:
  void Draw(Side& side, const zv::Tournament& t, const QString& tableName);
  zv::Tournament official_;
  zv::ClubPlaces places_;  // of the league's clubs, read when the window is filled
};
