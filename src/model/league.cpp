// The 2002 championship as a league description.
#include "model/league.h"

namespace zv {

League League2002() { return League{}; }

}  // namespace zv
