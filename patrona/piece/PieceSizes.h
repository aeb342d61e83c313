#pragma once
// Size-list edits at the level of one notch: the per-size blocks of a notch change the
// same way as the size table (the piece-level edits are members of Celement).

#include <vector>

class Ccont;
class Cnotch;

// First-set block; called after SizeCount already includes the new sizes.
void NotchInsertSizes(Cnotch& notch, int index, int count, int copyBase);
// First-set block; without keep the sizes beyond the removed one move by its step.
void NotchDeleteSize(Cnotch& notch, int index, int keep);
void NotchMoveSize(Cnotch& notch, int from, int to);
// New entry map[i] takes old entry i of the chosen set's block.
void NotchPermuteSizes(Cnotch& notch, const std::vector<int>& map, int secondSet);
void ContourPermuteNotchSizes(Ccont& contour, const std::vector<int>& map, int secondSet);
// Sizes marked 1 are spread evenly between the anchors (the others) of each set.
void NotchAverageSizes(Cnotch& notch, int firstSet, const std::vector<int>& mask, int secondSet);
// After the size sets were exchanged: the first set's base entry from the second set's.
void NotchTakeBaseFromSecondSet(Cnotch& notch);
