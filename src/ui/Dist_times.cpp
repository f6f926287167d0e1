// Fills both lists with the league's club names at every showing and shows the
// distance of the two clubs picked; list position p stands for club p + 1.
#include "Dist_times.h"

#include <QShowEvent>

#include "appdata.h"
#include "dialogs.h"
#include "window_places.h"
#include "session.h"

namespace {

const char* const kPickBoth = "Escolha um time em cada lista.";

// The club picked in a list, or 0 when nothing was picked or the edit field
// holds text typed over the pick.
int PickedClub(const zv::Tournament& t, const QComboBox& list) {
  const int index = list.currentIndex();
  if (index < 0 || index >= t.Teams() || list.currentText() != list.itemText(index)) return 0;
  return index + 1;
}

void FillList(const zv::Tournament& t, QComboBox& list) {
  list.clear();
  for (int club = 1; club <= t.Teams(); ++club) list.addItem(ShownName(t.TeamNames[club]));
  list.setCurrentIndex(-1);  // nothing is picked until the user picks
}

}  // namespace

TDistancias::TDistancias(Session& session, QWidget* parent) : QDialog(parent), s_(session) {
  ui.setupUi(this);
  new WindowPlace(*this);  // kept on the screen at any scale
  // Shows a result only; a typed number would pass for one.
  ui.Edit1->setReadOnly(true);
  connect(ui.Button1, &QPushButton::clicked, this, &TDistancias::Button1Click);
  connect(ui.Button2, &QPushButton::clicked, this, &TDistancias::Button2Click);
}

void TDistancias::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TDistancias::FormShow() {
  FillList(s_.data(), *ui.ComboBox1);
  FillList(s_.data(), *ui.ComboBox2);
}

void TDistancias::Button1Click() { close(); }

void TDistancias::Button2Click() {
  const int x = PickedClub(s_.data(), *ui.ComboBox1);
  const int y = PickedClub(s_.data(), *ui.ComboBox2);
  if (x == 0 || y == 0) {
    ui.Edit1->clear();  // the last distance belongs to another pair
    dialogs().information(QString::fromUtf8(kPickBoth));
    return;
  }
  ui.Edit1->setText(QString::number(zv::TeamDistance(s_.data(), x, y)));
}
