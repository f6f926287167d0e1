// Builds the league count rows on first need, in the caption and value styles
// of the window's own rows, and fills or hides them for the league in force.
#include "league_rows.h"

#include <QBoxLayout>
#include <QLabel>
#include <QWidget>
#include <algorithm>

#include "window_places.h"

namespace {

struct CountRow {
  const char* name;  // the value label's object name; its caption's is "LB" + name
  bool (*applies)(const zv::League&);
  QString (*caption)(const zv::League&);
  int32_t (*value)(const zv::Measures&);
};

const CountRow kRows[] = {
    {"HomeRunExcess", [](const zv::League& l) { return l.MaxHomeRun > 0; },
     [](const zv::League& l) {
       return QStringLiteral("N. de vezes que os times jogaram mais de %1 vezes seguidas em casa:").arg(l.MaxHomeRun);
     },
     [](const zv::Measures& m) { return m.HomeRunExcess; }},
    {"Repeats", [](const zv::League& l) { return l.NoRepeat; },
     [](const zv::League&) { return QStringLiteral("N. de jogos que repetem o confronto da rodada anterior:"); },
     [](const zv::Measures& m) { return m.Repeats; }},
    {"SameVenuePairs", [](const zv::League& l) { return l.Turns == 2; },
     [](const zv::League&) { return QStringLiteral("N. de pares que jogam os dois jogos no mesmo campo:"); },
     [](const zv::Measures& m) { return m.SameVenuePairs; }},
    {"UnmirroredRounds", [](const zv::League& l) { return l.Mirrored; },
     [](const zv::League&) { return QStringLiteral("N. de rodadas do 2º turno que não espelham o 1º turno:"); },
     [](const zv::Measures& m) { return m.UnmirroredRounds; }},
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
  const bool any = std::any_of(std::begin(kRows), std::end(kRows), [&](const CountRow& r) { return r.applies(l); });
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
    const bool shown = r.applies(l);
    caption->setText(r.caption(l));
    caption->setVisible(shown);
    value->setVisible(shown);
    value->setText(QString::number(r.value(t)));
  }
}
