// Fills the round table grid from the shared table: header row and column,
// then every game as host + " X " + guest; the headers stay in view.
#include "rodadas.h"

#include <QShowEvent>
#include <QTableWidgetItem>

#include "commands/moves.h"
#include "export/facts_2002.h"
#include "rules_in_force.h"
#include "appdata.h"
#include "fixed_cells.h"
#include "window_places.h"
#include "session.h"

namespace {

QString GameText(const zv::Tournament& t, const zv::GameSlot& cell) {
  // A slot without a host is empty even when a guest was read into it.
  if (zv::IsEmpty(cell)) return QString();
  return ShownName(zv::SideName(t, zv::HostOf(cell))) + QStringLiteral(" X ") +
         ShownName(zv::SideName(t, zv::GuestOf(cell)));
}

}  // namespace

TSolucao::TSolucao(Session& session, QWidget* parent) : QWidget(parent, Qt::Window), s_(session) {
  ui.setupUi(this);
  new WindowPlace(*this);
  KeepFixedCellsInView(*ui.StringGrid1);
  connect(ui.Button1, &QPushButton::clicked, this, &TSolucao::Button1Click);
  connect(ui.TrocarSelecionados, &QPushButton::clicked, this, &TSolucao::TrocarSelecionadosClick);
  connect(ui.StringGrid1, &QTableWidget::itemSelectionChanged, this,
          [this] { ui.TrocarSelecionados->setEnabled(SelectedGames().size() == 2); });
  // Open, it follows the current table.
  connect(&s_, &Session::TableChanged, this, [this] {
    if (isVisible()) Rodadas();
  });
}

QList<QPair<int, int>> TSolucao::SelectedGames() const {
  QList<QPair<int, int>> games;
  for (const QTableWidgetItem* item : ui.StringGrid1->selectedItems()) {
    const int round = item->row(), slot = item->column();
    if (round >= 1 && slot >= 1 && !item->text().isEmpty()) games << qMakePair(round, slot);
  }
  if (games.size() != 2) games.clear();
  return games;
}

void TSolucao::TrocarSelecionadosClick() {
  const QList<QPair<int, int>> games = SelectedGames();
  if (games.size() != 2) return;
  // The numbers a planner would type into the four boxes, checked the same way.
  const std::string answers[] = {std::to_string(games[0].first), std::to_string(games[0].second),
                                 std::to_string(games[1].first), std::to_string(games[1].second)};
  size_t next = 0;
  s_.Changing("troca de jogos", [&] {
    zv::SwapGamesAsked(s_.data(), [&](zv::MovePrompt) -> std::optional<std::string> { return answers[next++]; });
  });
}

void TSolucao::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TSolucao::FormShow() { Rodadas(); }

void TSolucao::Button1Click() { close(); }

void TSolucao::Rodadas() {
  QTableWidget& grid = *ui.StringGrid1;
  // A row per round and a column per game slot of the league, beside the headers.
  grid.setRowCount(s_.data().Rounds() + 1);
  grid.setColumnCount(s_.data().Slots() + 1);
  for (int c = 0; c < grid.columnCount(); ++c) {
    for (int r = 0; r < grid.rowCount(); ++r) {
      if (c == 0 && r == 0) {
        SetFixedCell(grid, c, r, QStringLiteral("Rod/Jogos"));
      } else if (c == 0) {
        // Beside the designed 2002 window: another league's round with its date.
        const std::string date = DesignedTexts(s_.data().league) ? std::string() : zv::RoundDateOf(s_.data(), r);
        SetFixedCell(grid, c, r,
                     date.size() == 10 ? QStringLiteral("Rodada %1 – %2/%3")
                                             .arg(r)
                                             .arg(QString::fromStdString(date.substr(8, 2)),
                                                  QString::fromStdString(date.substr(5, 2)))
                                       : QStringLiteral("Rodada %1").arg(r));
      } else if (r == 0) {
        SetFixedCell(grid, c, r, QStringLiteral("Jogo %1").arg(c));
      } else {
        auto* item = new QTableWidgetItem(GameText(s_.data(), s_.data().Schedule[c][r]));
        item->setToolTip(item->text());  // long names do not fit the column
        MarkFixedGame(s_, *item, s_.data().Schedule[c][r]);
        MarkBrokenHosting(s_, *item, s_.data().Schedule, c, r);
        grid.setItem(r, c, item);
      }
    }
  }
  grid.setCurrentItem(nullptr);
  grid.clearSelection();
}
