// The rows of the result windows for the counts only some leagues have (home
// runs, repeats, a pair's two games at one ground, unmirrored rounds).
#pragma once

#include "model/tournament.h"

class QBoxLayout;
class QWidget;

// Shows in window, after its NI3 row, a row for each count of a rule t's
// league has, with its value; rows of rules the league lacks are hidden. A
// window that never showed such a league gets no rows at all. NI3's caption
// ("LB4") names the league's longest away run where it is not two.
void ShowLeagueCounts(QWidget& window, QBoxLayout& rows, const zv::Tournament& t);
