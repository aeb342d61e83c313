/*
 * Writes pieces into a memory stream in the tagged design format and reads them back into the
 * design's piece array. Both directions make the given stream the target of the shared design read
 * and write calls, which is why these get a null file. A stream starts with mode markers, the
 * object id counter and optional equal lists; further pieces are appended behind a separator. The
 * reader takes tag after tag until one it does not handle or a failed record stops it, then
 * recalculates what it added.
 */
#include "patrona/designfile/records/PieceStreams.h"

#include <cstdint>
#include <vector>

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/records/DesignMemoryStream.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/DesignBlockUndoOp.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/designfile/records/PieceRecords.h"

namespace {

// Must not be -1: ReadOneRecord takes that as a record without an index and drops the piece.
constexpr int PieceIndexInMemory = -2;

// One piece record into a new piece; null when the record fails or carries no index.
Celement* ReadOneRecord()
{
    Celement* piece = nullptr;
    int index = -1;
    int sizeIndex = -1;
    // The final 1 reads the record as second-section data, so stored ids and a quantity of 0
    // survive the round trip.
    if (!ReadPieceRecords(nullptr, 0, piece, index, sizeIndex, 1))
        return nullptr;
    if (index == -1) {
        // The read succeeded, so the piece already belongs to this function and has to be freed
        // here.
        delete piece;
        return nullptr;
    }
    return piece;
}

}  // namespace

// Returns 0 for a null piece, leaving the stream untouched. When appending, withEqualLists has no
// effect, since the lists belong to the opening part.
int WritePiecesToMemory(CDesignMemoryStream& stream, Celement* piece, int appending, int withEqualLists)
{
    if (!piece)
        return 0;
    CDesignStreamState& state = DesignStreamState();
    const CDesignKeyScope key;
    const CDesignMemoryTarget target(stream);
    const int wasOk = state.DesignWriteOk;
    state.DesignWriteOk = 1;
    if (appending) {
        WriteDesignByte(DesignTagPieceSeparator, nullptr);
    } else {
        stream.Reset();
        // Doubles: undo and paste give every value back exactly (floats would round
        // them); readers follow the stream's mode marker.
        stream.SetRealMode(1);
        WriteDesignModeMarkers(nullptr);
        WriteDesignByte(DesignTagObjectIds, nullptr);
        WriteDesignLong(Design().NextObjectId, nullptr);
        if (withEqualLists) {
            WriteEqualSegments(nullptr);
            WriteEqualPoints(nullptr);
        }
    }
    WritePieceRecords(*piece, PieceIndexInMemory, nullptr, 0, 1, -1, 0);
    // A stream used before may hold older bytes here: end it, and let the next
    // appended piece write over the end.
    const long end = TellDesign(nullptr);
    WriteDesignByte(DesignTagEnd, nullptr);
    // If the record ends at offset 500, the end tag stands at 500 and the next append puts its
    // separator there.
    SeekDesign(nullptr, end, SEEK_SET);
    const int ok = state.DesignWriteOk;
    state.DesignWriteOk = wasOk;  // reported by the result, not left for the next writer
    return ok;
}

// Returns the net growth of the array, so a piece and its linked piece, joined by a link end,
// count as 1.
int ReadPiecesFromMemory(CDesignMemoryStream& stream, int pasting)
{
    CPieceArray* array = Design().PieceArray.get();
    if (!array)
        return 0;
    const CDesignKeyScope key;
    const CDesignMemoryTarget target(stream);
    stream.Reset();
    // The id tag overwrites the design's counter while reading; this value is put back after the
    // loop.
    const int counter = Design().NextObjectId;
    const int before = array->GetSize();
    // Index where the current group starts. With 5 pieces counted before, two records raise the
    // count to 7, and the link end joins 5 and 6 because 5 + 1 < 7.
    int n = array->GetCount(1);
    std::vector<Celement*> added;
    for (bool more = true; more;) {
        int tag = ReadDesignByte(nullptr);
        // The optional tags are tested in one fixed order; one that comes out of order reaches the
        // switch and ends the reading.
        if (tag == 'p' || tag == 'r') {
            SetDesignRealMode(tag == 'p');
            tag = ReadDesignByte(nullptr);
        }
        if (tag == 'q' || tag == 's') {
            SetDesignIntMode(tag == 'q');
            tag = ReadDesignByte(nullptr);
        }
        if (tag == DesignTagObjectIds) {
            Design().NextObjectId = ReadDesignLong(nullptr);
            tag = ReadDesignByte(nullptr);
        }
        // The lists must be consumed even when not pasting, or the next tag would be read from
        // inside them.
        if (tag == DesignTagEqualSegments) {
            if (pasting)
                MergeEqualSegments(nullptr);
            else
                SkipEqualSegments(nullptr);
            tag = ReadDesignByte(nullptr);
        }
        if (tag == DesignTagEqualPoints) {
            if (pasting)
                ReadMoreEqualPoints(nullptr);
            else
                SkipEqualPoints(nullptr);
            tag = ReadDesignByte(nullptr);
        }
        switch (tag) {
        case DesignTagPiece:
        case DesignTagLinkedPiece:
            if (Celement* piece = ReadOneRecord()) {
                array->AddPiece(piece);
                added.push_back(piece);
            } else {
                // Pieces read before the failure stay in the array and in the result.
                more = false;
            }
            break;
        case DesignTagLinkEnd:
            if (n + 1 < array->GetCount(1)) {
                // The piece with seam side 0 has to come first, as the one at n becomes the owner.
                if (array->GetAt(n)->GetSeamSide() < 0 && array->GetAt(n + 1)->GetSeamSide() == 0) {
                    Celement* first = array->RemoveAt(n + 1);
                    array->InsertAt(n, first);
                }
                Celement* owner = array->GetAt(n);
                Celement* linked = array->RemoveAt(n + 1);
                // The linked piece has left the array, so the final recalculation must not visit
                // it.
                std::erase(added, linked);
                for (Cspecial_list* s = linked->GetFirstSpecial(); s;)
                    s = linked->DeleteSpecial(s, 0);
                owner->LinkPiece(linked);
                linked->UpdateLayerSectionAnchors();
                linked->SetSeamPiece(1);
                NoteDesignChanged(kDesignPiecesChanged);
                owner->Recalc();
            }
            break;
        case DesignTagPieceSeparator: n = array->GetCount(1); break;
        default: more = false; break;
        }
    }
    Design().NextObjectId = counter;
    for (Celement* piece : added)
        piece->Recalc();
    if (pasting) {
        UpdateEqualSegments(1);
        ModelValidateEqualPoints();
    }
    return array->GetSize() - before;
}
