// Writes the club names into the grid column by column: clubs 1-9, 10-18,
// 19-26; the cells after club 26 keep what they hold.
#include "ListaTimes.h"

#include <QShowEvent>

#include "appdata.h"
#include "window_places.h"

TTimes* Times = nullptr;

TTimes::TTimes(QWidget* parent) : QDialog(parent) {
  ui.setupUi(this);
  new WindowPlace(*this);  // kept on the screen at any scale
  connect(ui.Button1, &QPushButton::clicked, this, &TTimes::Button1Click);
}

void TTimes::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TTimes::FormShow() { ListaTimes(); }

void TTimes::Button1Click() { close(); }

void TTimes::ListaTimes() {
  QTableWidget& grid = *ui.StringGrid1;
  int club = 1;
  for (int c = 0; c < grid.columnCount(); ++c)
    for (int r = 0; r < grid.rowCount() && club <= zv::kTeams; ++r, ++club)
      grid.setItem(r, c, new QTableWidgetItem(ShownName(Data.TeamNames[club])));
}
