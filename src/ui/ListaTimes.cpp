// Writes the club names into the grid column by column, nine a column for
// 2002 (clubs 1-9, 10-18, 19-26); a league of more than 27 clubs scrolls.
#include "ListaTimes.h"

#include <QShowEvent>
#include <algorithm>

#include "appdata.h"
#include "window_places.h"
#include "session.h"

namespace {
constexpr int kDesignedRows = 9;
}

TTimes::TTimes(Session& session, QWidget* parent) : QDialog(parent), s_(session) {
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
  // The designed nine rows, or as many as the league's clubs need in the three columns.
  grid.setRowCount(std::max(kDesignedRows, (s_.data().Teams() + grid.columnCount() - 1) / grid.columnCount()));
  int club = 1;
  for (int c = 0; c < grid.columnCount(); ++c)
    for (int r = 0; r < grid.rowCount(); ++r, ++club) {
      if (club <= s_.data().Teams()) grid.setItem(r, c, new QTableWidgetItem(ShownName(s_.data().TeamNames[club])));
      else delete grid.takeItem(r, c);  // a larger league's name opened before
    }
}
