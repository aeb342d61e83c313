// The piece table's lock for work over many records, handle lookup, record copies (shallow
// and deep) and the cut chains of pieces and placed items.
#pragma once

#include <vector>

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// Locks the table (only the handles added since, when it is locked already); returns
// whether it was locked before, so that only the caller that locked it unlocks it.
int LockAllPieces();
void UnlockAllPieces();
// The record at a table index through the locked pointers while the table is locked.
PieceRecord* LockedPiece(int index);
int FindPieceIndex(const PieceRecord* handle);

void CopyPieceHeader(PieceRecord* destination, const PieceRecord* source);
// Header and points; the destination refers to the source's blocks afterwards.
int CopyPieceRecord(PieceRecord* destination, const PieceRecord* source);

// A copy of a whole record block (header and its room of points); null for none.
PieceRecord* DuplicateGlobalBlock(const PieceRecord* handle);
void DuplicatePieceParts(PieceRecord* piece, int arcs, int netOutline, int holes, int internals);
PieceRecord* DuplicatePieceRecord(const PieceRecord* handle, int arcs, int netOutline, int holes,
                                  int internals, int refuseBlocks);
// Deep copies of hole and internal lists (holes that cannot be copied are left out; null
// and a count of 0 when none is left), and of a piece's own lists in place. Contours and
// texts are copied; a mirror kind (1 about a vertical line, other positive values about a
// horizontal one) rewrites the stripe adjust method of buttons and notches.
HoleBlock* DuplicateHoleList(const HoleBlock* list, int count, int* newCount, int negate);
void DuplicatePieceHoles(PieceRecord* piece, int negate);
InternalBlock* DuplicateInternalList(const InternalBlock* list, int count, int* newCount, int mirror);
void DuplicatePieceInternals(PieceRecord* piece, int mirror);

int DuplicateCutChain(CutSegment* first, std::vector<CutSegment*>* handlesOut);
void FreeCutChain(CutSegment* first);
void ReverseCutChain(CutSegment* first, int n);
void SetCutChainTool(CutSegment* first, int tool);
void ShiftCutChain(CutSegment* first, int offset, int n);

}  // namespace laymor
