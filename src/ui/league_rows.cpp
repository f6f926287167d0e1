// Builds the league count rows on first need, in the caption and value styles
// of the window's own rows, and fills or hides them for the league in force.
#include "league_rows.h"

#include <QBoxLayout>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <map>
#include <string>

#include "window_places.h"
#include "model/league_counts.h"

namespace {

// Each count the model names (ForEachLeagueCount), with its caption.
struct CountRow {
  const char* name;  // the count's name and its value label's object name; its caption's is "LB" + name
  QString (*caption)(const zv::League&);
};

const CountRow kRows[] = {
    {"HomeRunExcess",
     [](const zv::League& l) {
       return QStringLiteral("N. de vezes que os times jogaram mais de %1 vezes seguidas em casa:").arg(l.MaxHomeRun);
     }},
    {"Repeats", [](const zv::League&) { return QStringLiteral("N. de jogos que repetem o confronto da rodada anterior:"); }},
    {"SameVenuePairs",
     [](const zv::League&) { return QStringLiteral("N. de pares que jogam os dois jogos no mesmo campo:"); }},
    {"UnmirroredRounds",
     [](const zv::League&) { return QStringLiteral("N. de rodadas do 2º turno que não espelham o 1º turno:"); }},
};

}  // namespace

void ShowLeagueCounts(QWidget& window, QBoxLayout& rows, const zv::Tournament& t) {
  const zv::League& l = t.league;
  // NI3's caption names the designed run of two; another league's run by its length.
  if (auto* away = window.findChild<QLabel*>(QStringLiteral("LB4"))) {
    if (!away->property("zvDesigned").isValid()) away->setProperty("zvDesigned", away->text());
    away->setText(l.MaxAwayRun == 2 ? away->property("zvDesigned").toString()
                  : l.MaxAwayRun == 0
                      ? QStringLiteral("N. de vezes que os times jogaram fora de casa além do permitido (livre nesta liga):")
                      : QStringLiteral("N. de vezes que os times jogaram mais de %1 vezes seguidas fora de casa:")
                            .arg(l.MaxAwayRun));
  }
  // The counts this league has, by name.
  std::map<std::string, int32_t> counts;
  zv::ForEachLeagueCount(l, t, [&](const char* name, int32_t count) { counts[name] = count; });
  const bool any = !counts.empty();
  if (!any && !window.findChild<QLabel*>(QString::fromLatin1(kRows[0].name))) return;
  int at = std::min(4, rows.count());  // after NI3, as the rules' NR row
  for (const CountRow& r : kRows) {
    const QString name = QString::fromLatin1(r.name);
    auto* value = window.findChild<QLabel*>(name);
    if (!value) {
      auto* row = new QHBoxLayout;
      row->setSpacing(12);
      auto* caption = new QLabel(&window);
      caption->setObjectName(QStringLiteral("LB") + name);
      caption->setProperty("role", QStringLiteral("caption"));
      value = new QLabel(&window);
      value->setObjectName(name);
      value->setProperty("role", QStringLiteral("value"));
      row->addWidget(caption);
      row->addWidget(value);
      rows.insertLayout(at, row);
      LetCaptionsWrap(window);
    }
    ++at;
    auto* caption = window.findChild<QLabel*>(QStringLiteral("LB") + name);
    const auto count = counts.find(r.name);
    const bool shown = count != counts.end();
    caption->setText(r.caption(l));
    caption->setVisible(shown);
    value->setVisible(shown);
    value->setText(QString::number(shown ? count->second : 0));
  }
}
