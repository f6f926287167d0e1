// Placeholder body of the lower bound until the relaxation is solved: with no
// negative distance, no table travels less than nothing.
#include "solver/bound.h"

namespace zv {

LowerBoundResult ComputeLowerBound(const Tournament&) { return {}; }

}  // namespace zv
