// The marks the windows that show a table give the planner's rules in force.
#include "rules_in_force.h"

#include <QBoxLayout>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QTableWidgetItem>
#include <algorithm>

#include "io/rules_file.h"
#include "session.h"
#include "window_places.h"

namespace {

constexpr const char* kRulesCaption = "N. de restrições não cumpridas (NR):";

QString RuleShown(const zv::Tournament& t, const zv::Rule& r) { return QString::fromUtf8(zv::RuleText(t, r)); }

}  // namespace

void MarkFixedGame(const Session& session, QTableWidgetItem& item, const zv::GameSlot& cell) {
  const zv::Tournament& data = session.data();
  if (zv::IsEmpty(cell)) return;
  const int32_t a = zv::ClubA(cell), b = zv::ClubB(cell);
  bool fixed = false, broken = false;
  QString tip = item.toolTip();
  for (const zv::Rule& r : session.rules.List) {
    if (r.Kind != zv::RuleKind::Game && r.Kind != zv::RuleKind::Venue) continue;
    if (!((r.A == a && r.B == b) || (r.A == b && r.B == a))) continue;
    fixed = true;
    const bool ruleBroken = zv::RuleBroken(data.Schedule, r);
    broken = broken || ruleBroken;
    tip += QStringLiteral("\nFixo (restricoes.txt, linha %1): %2%3")
               .arg(r.Line)
               .arg(RuleShown(data, r))
               .arg(ruleBroken ? QStringLiteral(" - não cumprida") : QString());
  }
  if (!fixed) return;
  QFont font = item.font();
  font.setBold(true);
  item.setFont(font);
  item.setToolTip(tip);
  item.setData(Qt::UserRole, QStringLiteral("fixo"));
  if (broken) item.setForeground(Qt::red);
}

void MarkBrokenHosting(const Session& session, QTableWidgetItem& item, const zv::Table& table, int slot,
                       int round) {
  const zv::Tournament& data = session.data();
  const zv::GameSlot& cell = table[slot][round];
  if (zv::IsEmpty(cell)) return;
  const int32_t host = zv::HostOf(cell);
  const auto hosts = [&](int32_t club) {
    for (int l = 1; l <= data.Slots(); ++l)
      if (!zv::IsEmpty(table[l][round]) && zv::HostOf(table[l][round]) == club) return true;
    return false;
  };
  QString tip = item.toolTip();
  bool broken = false;
  for (const zv::Rule& r : session.rules.List) {
    const bool breaks =
        (r.Kind == zv::RuleKind::NoHome && r.A == host && round >= r.First && round <= r.Last) ||
        (r.Kind == zv::RuleKind::NotTogether && (r.A == host || r.B == host) && hosts(r.A == host ? r.B : r.A));
    if (!breaks) continue;
    broken = true;
    tip += QStringLiteral("\nNão cumpre (restricoes.txt, linha %1): %2").arg(r.Line).arg(RuleShown(data, r));
  }
  if (!broken) return;
  item.setBackground(QColor(255, 215, 215));
  item.setToolTip(tip);
  item.setData(Qt::UserRole + 1, QStringLiteral("quebra"));
}

void ShowBrokenRules(const Session& session, QWidget& window, QBoxLayout& rows) {
  auto* value = window.findChild<QLabel*>(QStringLiteral("NR"));
  if (!value) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* caption = new QLabel(QString::fromUtf8(kRulesCaption), &window);
    caption->setObjectName(QStringLiteral("LBNR"));
    caption->setProperty("role", QStringLiteral("caption"));
    value = new QLabel(&window);
    value->setObjectName(QStringLiteral("NR"));
    value->setProperty("role", QStringLiteral("value"));
    row->addWidget(caption);
    row->addWidget(value);
    // After NI3, before the run's times.
    rows.insertLayout(std::min(4, rows.count()), row);
    LetCaptionsWrap(window);
  }
  auto* caption = window.findChild<QLabel*>(QStringLiteral("LBNR"));
  const bool shown = session.rules.Present;
  caption->setVisible(shown);
  value->setVisible(shown);
  const int broken = zv::CountBroken(session.data().Schedule, session.rules);
  value->setText(QString::number(broken));
  // Red as a warning, as the run's times are; the designed green when every rule is kept.
  value->setStyleSheet(broken > 0 ? QStringLiteral("color: red;") : QString());
}
