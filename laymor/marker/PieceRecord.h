// Life cycle and small queries of piece records: making, clearing, freeing (with the
// sharing rules of a net outline), the scratch ring of work records, names and numbers.
#pragma once

#include <string>

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// A new record with room for `room` points (a full outline unless told), header cleared.
PieceRecord* NewPieceRecord(int room = kMaxOutlinePoints);
// Gives a stored record exactly the room of its points in use.
void ShrinkPieceRecord(PieceRecord* record);
// Gives a record room for a full outline before it is built or edited.
void GrowPieceRecord(PieceRecord* record);

void InitPieceRecord(PieceRecord* record, int pointCount);
// Frees a record's net outline (its own parts too when told) and clears the handle.
void FreeNetOutline(PieceRecord* record, int freeNetParts);
void FreePieceRecordData(PieceRecord* record, int freeNetParts);
void FreePieceRecord(PieceRecord*& handle, int freeNetParts);
void FreeInternals(PieceRecord* record);
void FreeHoles(PieceRecord* record);
int IsCutSegmentEmpty(const CutSegment& segment);

// A work record from the ring, or null when all of them are in use (a caller that takes
// more than the ring holds without giving any back is at fault; it never gets a record
// that is still in use).
PieceRecord* AllocScratchPiece();
void ReleaseScratchPiece();

// A scratch record taken for one step and given back on every path (null when the ring
// is exhausted).
class ScratchPiece {
public:
    ScratchPiece() : m_record(AllocScratchPiece()) {}
    ~ScratchPiece()
    {
        if (m_record != nullptr)
            ReleaseScratchPiece();
    }
    ScratchPiece(const ScratchPiece&) = delete;
    ScratchPiece& operator=(const ScratchPiece&) = delete;
    PieceRecord* get() const { return m_record; }

private:
    PieceRecord* m_record;
};

std::string GetPieceName(const PieceRecord* record);
std::string GetPieceSizeName(const PieceRecord* record);
std::string GetPieceStyleName(const PieceRecord* record);
int NextPieceNumber(int styleIndex);
int NextPieceNumberOf(const PieceRecord* record);
int IsSameStyleSize(const PieceRecord* a, const PieceRecord* b);
int IsSameStyleSizeAllowances(const PieceRecord* a, const PieceRecord* b);
int IsSameStylePiece(const PieceRecord* a, const PieceRecord* b);
int GetSizeKey(const PieceRecord* record);
int GetSelectedPieceIndex();
void SelectOnlyPiece(int index, int repaint);
void SetFoldAllowanceAllSizes(int index, int bits);
void PurgeRemovedPieces(int from);
void SwapOrientationBits(PieceRecord* record);
// Pieces still to place: quantity less placed; a composite's smallest over its components.
int GetRemainingCount(const PieceRecord* piece);

inline bool IsComposite(const PieceRecord* record) { return record != nullptr && record->componentCount > 0; }

}  // namespace laymor
