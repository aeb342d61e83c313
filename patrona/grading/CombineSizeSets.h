#pragma once
// Combining the two size sets: a design graded in two sets (for example lengths and
// widths) becomes one set with a size for each pair. Combined size f = N x i + j pairs
// first-set size j with second-set size i, so the combined sizes run through the first
// set once for each second-set size. A combined size sits at its first-set place moved
// by the second-set size's offset from the second set's base.

#include <memory>
#include <string>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/DesignContext.h"

class Celement;
class Cnotch;
class CPointPosition;

// Undo string of the combine step.
constexpr int CombineSizeSetsStringId = 60106;

// Undo record of switching the second size set on or off: undone, it switches the
// flag over and records itself for redo.
class CUndoSizeVarOp final : public CUndoOp {
public:
    void Undo() override;
};

// The combine command may run: at least two first-set sizes, a second set in use, and
// fewer than 600 combined sizes.
bool CanCombineSizeSets();

// The combined table of n first-set and m second-set sizes (names "first-second" cut
// to 15 characters, a name equal to an earlier one ignoring case becomes "s<index>").
std::vector<CSizeRecord> CombinedSizeRecords(int n, int m);

// Combines the two size sets over the whole design in one undo step. 600 combined
// sizes or more are refused with a message and change nothing.
void CombineSizeSets();

// The per-object steps, with n the first set's size count before combining.
void CombinePositionSizeSets(CPointPosition& position, int n);
void CombineNotchSizeSets(Cnotch& notch, int n);
void CombineContourSizeSets(Celement& piece, int n);
