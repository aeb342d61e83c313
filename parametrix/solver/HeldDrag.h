#pragma once
// A drag solved with the dragged parameters held where they were taken: Newton steps of least
// change over the same parameters, entities and constraints the library is given. The
// library's own solve of one connected set grows faster than linear in the set; these steps
// factor a sparse system whose cost follows the set's size, which keeps a drag through a long
// chain of pieces as quick per piece as a short one.

// The library's header calls memset without including its header.
#include <cstring>

#include <slvs.h>

#include <vector>

namespace parametrix_solver {

// Moves the parameters of `group` that are not held until every constraint holds. False,
// with the parameters as they were, when the held ones leave no solution, the steps do not
// converge, a constraint of a kind not written here is met, or a constraint that no held
// parameter takes part in does not hold at the start (the set was not as its last solve left
// it: the library is asked instead).
bool SolveHeld(std::vector<Slvs_Param>& par, const std::vector<Slvs_Entity>& ent,
               const std::vector<Slvs_Constraint>& con, Slvs_hGroup group,
               const std::vector<Slvs_hParam>& held);

}  // namespace parametrix_solver
