/*
 * Appends pieces to the marker's table that are built from a piece already there: a reflected
 * copy, or a rectangle with the piece as its hole. Both commands ask whether the other sizes take
 * part, settle one new number, list the covered indexes and then build a new piece for each. A new
 * record stays with its builder until the table accepts it, and is freed when the table refuses.
 * The commands compare the table's count before and after to pick the entry to refresh and to
 * decide whether the marker changed.
 */
#include "laymor/marker/MirroredPieces.h"

#include "laymor/placement/NetOutline.h"

#include <algorithm>
#include <new>
#include <vector>

#include "laymor/marker/Internals.h"
#include "laymor/marker/Labels.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceDeletion.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "platform/messagebox.h"
#include "platform/types.h"

namespace laymor {

namespace {

// Yes, No or Cancel to the sizes question; No without asking for a style of one size.
int AskAllSizes(const PieceRecord* piece)
{
    const StyleTable& styles = Marker().Styles;
    if (piece == nullptr || piece->styleIndex < 0 || piece->styleIndex >= styles.count ||
        styles.styles[static_cast<std::size_t>(piece->styleIndex)].sizeCount <= 1)
        return platform::IDNO;
    return platform::ShowMessage(kAllOtherSizesQuestion, kMarkerSettingsSection,
                                 platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
}

// The pieces an answer covers: every piece of the same style and number present now (Yes),
// or the piece alone.
std::vector<int> CoveredPieces(int pieceIndex, int answer)
{
    // The list is complete before the caller appends anything, so a new piece can't be copied in
    // its turn. The piece is read unchecked for Yes, since AskAllSizes asks the question only for
    // a piece that exists.
    std::vector<int> covered;
    const PieceRecord* piece = PieceAt(pieceIndex);
    const int count = Marker().Pieces.count;
    if (answer != platform::IDYES) {
        covered.push_back(pieceIndex);
        return covered;
    }
    for (int k = 0; k < count; ++k) {
        const PieceRecord* p = PieceAt(k);
        if (p != nullptr && p->styleIndex == piece->styleIndex && p->pieceNumber == piece->pieceNumber)
            covered.push_back(k);
    }
    return covered;
}

void AddToBar(int) { NoteMarkerChanged(kMarkerPieceBarChanged); }

void RefreshAfterAdding(int firstNew, int fallback)
{
    // A count still at firstNew means nothing was appended, and the notice then names the source
    // piece. With firstNew 12, a count of 13 or more names 12.
    NoteMarkerChanged(kMarkerPieceEntryChanged, firstNew < Marker().Pieces.count ? firstNew : fallback);
    NoteMarkerChanged(kMarkerStatusChanged);
}

}  // namespace

int AddMirroredPiece(int pieceIndex, int vertical, int newNumber)
{
    MarkerState& m = Marker();
    const PieceRecord* piece = PieceAt(pieceIndex);
    // The table holds fewer than kMaxPieces records: a full one takes no copy (as for holes).
    if (piece == nullptr || m.Pieces.count >= kMaxPieces - 1)
        return 0;
    PieceRecord* copy = DuplicatePieceRecord(piece, 1, 1, 1, 1, 0);
    if (copy == nullptr)
        return 0;
    copy->selected = 0;
    copy->pieceNumber = newNumber;
    copy->placedCount = 0;
    double minX, minY, maxX, maxY;
    // The sums passed on are twice the centre of the copy's box: bounds of 10 and 30 give 40 for a
    // centre of 20. They are taken before the reflection and reused for the net outline, so both
    // turn about the same line.
    GetPieceBounds(copy, &minX, &minY, &maxX, &maxY);
    const int axis = vertical ? 1 : 0;
    MirrorPieceRecord(copy, minX + maxX, minY + maxY, axis);
    if (PieceRecord* net = copy->netOutline; net != nullptr && net != copy) {
        // The net outline shares the piece's internals: mirrored once, with the piece.
        InternalBlock* shared = net->internals;
        const int sharedCount = net->internalCount;
        // With the shared block out of sight, the second reflection can't turn the internals back.
        net->internals = nullptr;
        net->internalCount = 0;
        MirrorPieceRecord(net, minX + maxX, minY + maxY, axis);
        net->internals = shared;
        net->internalCount = sharedCount;
        net->cutChain = copy->cutChain;
    }
    UpdatePieceGeometry(copy);
    if (!AppendPiece(copy)) {
        FreePieceRecord(copy, 1);
        return 0;
    }
    AddToBar(m.Pieces.count - 1);
    return 1;
}

void FlipPieceInBar(int vertical)
{
    MarkerState& m = Marker();
    const int index = GetSelectedPieceIndex();
    if (index < 0)
        return;
    UnlockAllPieces();
    const int answer = AskAllSizes(PieceAt(index));
    if (answer == platform::IDCANCEL)
        return;
    LockAllPieces();
    const int firstNew = m.Pieces.count;
    // The number is drawn once, before the loop, so copies of different sizes share style and
    // number, by which CoveredPieces later finds them together.
    const int number = NextPieceNumber(PieceAt(index)->styleIndex);
    for (int k : CoveredPieces(index, answer))
        AddMirroredPiece(k, vertical, number);
    UnlockAllPieces();
    RefreshAfterAdding(firstNew, index);
    if (m.Pieces.count > firstNew)
        m.MarkerModified = 1;
}

void MakeHolePiece(int pieceIndex)
{
    MarkerState& m = Marker();
    const PieceRecord* piece = PieceAt(pieceIndex);
    if (piece == nullptr)
        return;
    UnlockAllPieces();
    const int answer = AskAllSizes(piece);
    if (answer == platform::IDCANCEL)
        return;
    int number = piece->pieceNumber;
    // The new number is one above the highest in the style: 1, 2 and 5 give 6.
    for (int k = 0; k < m.Pieces.count; ++k)
        if (PieceAt(k)->styleIndex == piece->styleIndex)
            number = std::max(number, PieceAt(k)->pieceNumber);
    ++number;
    const int firstNew = m.Pieces.count;
    for (int k : CoveredPieces(pieceIndex, answer))
        AddHolePiece(k, number);
    RefreshAfterAdding(firstNew, pieceIndex);
    if (m.Pieces.count > firstNew)
        m.MarkerModified = 1;
}

int AddHolePiece(int pieceIndex, int newNumber)
{
    MarkerState& m = Marker();
    const PieceRecord* piece = PieceAt(pieceIndex);
    if (pieceIndex < 0 || piece == nullptr || m.Pieces.count >= kMaxPieces - 1)
        return 0;
    PieceRecord* record = NewPieceRecord(4);
    PieceRecord* hole = record != nullptr ? DuplicateGlobalBlock(piece) : nullptr;
    auto* holes = hole != nullptr ? new (std::nothrow) HoleBlock : nullptr;
    if (holes == nullptr) {
        if (hole != nullptr) {
            static_cast<PieceHeader&>(*hole) = PieceHeader{};  // its blocks are the piece's
            delete hole;
        }
        FreePieceRecord(record, 1);
        return 0;
    }
    InitPieceRecord(record, 4);
    // The byte copy shares the piece's blocks: it takes its own arcs, holes (numbers
    // negated) and cut path, and leaves what belongs to a placed piece.
    hole->name[0] = hole->code[0] = '\0';
    hole->description = nullptr;
    hole->netOutline = nullptr;
    hole->components = nullptr;
    hole->componentCount = 0;
    // The source piece's internals are read directly further down, where its cut contours are
    // copied as holes.
    hole->internals = nullptr;
    hole->internalCount = 0;
    hole->arcs = HasEntries(piece->arcs) ? new (std::nothrow) ArcBlock(*piece->arcs) : nullptr;
    hole->arcCount = hole->arcs != nullptr ? hole->arcCount : 0;
    DuplicateCutChain(&hole->cutChain, nullptr);
    DuplicatePieceHoles(hole, 1);
    hole->bufferCode = DirNone;
    hole->bufferSize = 0.0;
    hole->stripeMatchMode = 0;
    hole->stripeOffsetX = hole->stripeOffsetY = hole->stripeNode = hole->stripeRefX = hole->stripeRefY = 0.0;
    hole->matchGroup = 0;
    hole->matchOffsetX = hole->matchOffsetY = 0.0;
    hole->foldAllowance = 0;
    UpdatePieceGeometry(hole);
    // From here the hole hangs on the record, so a refused append has only the record to free.
    holes->push_back(hole);
    record->holes = holes;
    record->holeCount = 1;
    record->styleIndex = hole->styleIndex;
    record->sizeIndex = hole->sizeIndex;
    record->pieceNumber = newNumber;
    SetField(record->name, "...");
    record->quantity = 1;
    record->locked = 1;

    // Half the setting is added on every side: with a setting of 10, a hole spanning 0 to 100 by 0
    // to 50 gets a rectangle from -5 to 105 by -5 to 55.
    const double mg = m.ButtonSetting / 2.0;
    double minX, minY, maxX, maxY;
    GetPieceBounds(hole, &minX, &minY, &maxX, &maxY);
    record->points[0] = {minX - mg, minY - mg};
    record->points[1] = {minX - mg, maxY + mg};
    record->points[2] = {maxX + mg, maxY + mg};
    record->points[3] = {maxX + mg, minY - mg};

    // The piece's closed cut contours become holes of the hole.
    if (HasEntries(piece->internals)) {
        if (hole->holes == nullptr)
            hole->holes = new (std::nothrow) HoleBlock;
        for (const InternalObject& o : *piece->internals) {
            const PieceRecord* contour = o.contour;
            // Drawn-only objects, quality lines, sewn contours, open contours and those under two
            // points bound no cut-out area, so they are passed over.
            if (hole->holes == nullptr || o.kind != InternalContour || contour == nullptr ||
                IsDrawOnlyInternal(o) || IsQualityLine(o) || IsSewnContour(o) || contour->isOpen ||
                contour->pointCount < 2)
                continue;
            PieceRecord* inner = NewPieceRecord(contour->pointCount);
            // Running out of memory ends the loop but keeps the contours already added; the hole
            // piece is still built.
            if (inner == nullptr)
                break;
            CopyPieceRecord(inner, contour);
            DuplicatePieceParts(inner, 1, 0, 1, 1);
            try {
                hole->holes->push_back(inner);
            } catch (const std::bad_alloc&) {
                FreePieceRecord(inner, 1);
                break;
            }
            // The slot is the position counted from 1, taken after the push: behind two holes the
            // first contour gets 3.
            inner->holeSlot = static_cast<int>(hole->holes->size());
        }
        hole->holeCount = static_cast<int>(hole->holes != nullptr ? hole->holes->size() : 0);
    }
    // An empty block is not kept: no holes is stored as a null pointer with a count of -1.
    if (!HasEntries(hole->holes)) {
        delete hole->holes;
        hole->holes = nullptr;
        hole->holeCount = -1;
    }
    // A negative slot marks the record as a hole; GetInteriorAngle, for one, measures its angles
    // from the other side because of it.
    hole->holeSlot = -1;
    UpdatePieceGeometry(record);
    FitPieceLabel(record);
    if (!AppendPiece(record)) {
        FreePieceRecord(record, 1);
        return 0;
    }
    AddToBar(m.Pieces.count - 1);
    return 1;
}

}  // namespace laymor
