/*
 * Checks piece records through their whole life: set to defaults, shrunk, named, numbered,
 * selected, copied, lent out as scratch and freed. Most of it works on the shared marker state
 * returned by Marker(), which holds the styles, the piece table, the removed pieces and the
 * scratch ring. A record belongs to the test until AppendPiece puts it in the table; after that,
 * resetting the marker frees it. FreePieceRecord also clears the pointer it is given, which the
 * tests rely on when they free records held in variables or lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using laymortest::MakePiece;
using laymortest::MarkerTest;
using laymortest::Rect;

using PieceRecordTest = MarkerTest;

TEST_F(PieceRecordTest, ANewRecordTakesTheDefaultsOfItsEdition)
{
    for (int edition : {1, 0}) {
        // The edition has to be set before the record is initialised, as the default rotation
        // allowance depends on it: 1 for edition 1, 3 for edition 0.
        ResetMarkerState(edition);
        PieceRecord* r = NewPieceRecord();
        // Leftovers of an earlier use, to show that InitPieceRecord clears the whole record and
        // does not only set the point count.
        std::strcpy(r->name, "stale");
        r->quantity = 7;
        r->points[1] = {3, 4};
        InitPieceRecord(r, 3);
        EXPECT_EQ(r->pointCount, 3);
        EXPECT_EQ(r->name[0], '\0');
        EXPECT_EQ(r->quantity, 0);
        EXPECT_EQ(r->points[1].x, 0.0);
        EXPECT_EQ(r->clockwise, 1u);
        EXPECT_EQ(r->styleIndex, -1);
        EXPECT_EQ(r->sizeIndex, -1);
        EXPECT_EQ(r->toolLayer, -1);
        EXPECT_EQ(r->bufferCode, 100);
        EXPECT_EQ(r->markPointA, -1);
        EXPECT_EQ(r->markPointB, -1);
        EXPECT_EQ(r->rotationAllowance, edition == 1 ? 1 : 3);
        FreePieceRecord(r, 1);
        EXPECT_EQ(r, nullptr);
    }
}

TEST_F(PieceRecordTest, AStoredRecordKeepsRoomForItsPointsOnly)
{
    PieceRecord* r = NewPieceRecord();
    EXPECT_EQ(r->points.size(), static_cast<std::size_t>(kMaxOutlinePoints));
    InitPieceRecord(r, 0);
    ShrinkPieceRecord(r);
    // A new record has room for the largest outline. Shrinking cuts that to pointCount, so with 0
    // points nothing is left and points must not be indexed.
    EXPECT_TRUE(r->points.empty());
    FreePieceRecord(r, 1);
}

TEST_F(PieceRecordTest, NamesComeFromTheRecordAndItsStyle)
{
    MarkerState& m = Marker();
    std::strcpy(m.Styles.styles[0].name, "Shirt");
    m.Styles.styles[0].sizeCount = 2;
    std::strcpy(m.Styles.styles[0].sizes[1].name, "M");
    m.Styles.count = 1;

    PieceRecord* piece = MakePiece(Rect(0, 0, 10, 10));
    std::strcpy(piece->code, "A12");
    piece->styleIndex = 0;
    piece->sizeIndex = 1;
    // While the name is empty the code stands in for it; once a name is set, the name wins.
    EXPECT_EQ(GetPieceName(piece), "A12");
    std::strcpy(piece->name, "Front");
    EXPECT_EQ(GetPieceName(piece), "Front");
    EXPECT_EQ(GetPieceSizeName(piece), "M");
    EXPECT_EQ(GetPieceStyleName(piece), "Shirt");
    EXPECT_EQ(GetSizeKey(piece), 2);

    piece->isBlock = 1;
    // A block gives empty texts even though its name and style index are still filled in, and a
    // null record gives an empty text too.
    EXPECT_EQ(GetPieceName(piece), "");
    EXPECT_EQ(GetPieceStyleName(piece), "");
    EXPECT_EQ(GetPieceName(nullptr), "");
    FreePieceRecord(piece, 1);
}

TEST_F(PieceRecordTest, NumbersSelectionAndStyleComparisons)
{
    EXPECT_EQ(NextPieceNumber(0), 0);
    PieceRecord* pieces[3];
    int numbers[3] = {0, 3, 1};
    for (int i = 0; i < 3; ++i) {
        pieces[i] = MakePiece(Rect(0, 0, 1, 1));
        pieces[i]->styleIndex = 0;
        pieces[i]->sizeIndex = i;
        pieces[i]->pieceNumber = numbers[i];
        AppendPiece(pieces[i]);
    }
    // One above the highest number in the style, 3 + 1 = 4. It is neither the piece count, 3, nor
    // the free number 2, so gaps are not filled.
    EXPECT_EQ(NextPieceNumber(0), 4);
    EXPECT_EQ(NextPieceNumberOf(pieces[0]), 4);
    EXPECT_EQ(NextPieceNumber(1), 0);

    // The result is an index only when exactly one piece is selected: -1 stands for none and -2
    // for several, so callers must test for negatives before using it.
    EXPECT_EQ(GetSelectedPieceIndex(), -1);
    pieces[0]->selected = 1;
    pieces[2]->selected = 1;
    EXPECT_EQ(GetSelectedPieceIndex(), -2);
    // Clears the pending changes first, so the count below covers SelectOnlyPiece alone: pieces 0
    // and 2 lose their selection and piece 1 gains it.
    platform::Changes().Deliver();
    SelectOnlyPiece(1, 1);
    const std::vector<platform::Change>& told = platform::Changes().PendingChanges();
    EXPECT_EQ(GetSelectedPieceIndex(), 1);
    // The three pieces whose choice changed have their slots drawn again.
    EXPECT_EQ(std::count_if(told.begin(), told.end(),
                            [](const platform::Change& c) { return c.kind == kMarkerPieceEntryChanged; }),
              3);

    EXPECT_TRUE(IsSameStyleSize(pieces[0], pieces[0]));
    EXPECT_FALSE(IsSameStyleSize(pieces[0], pieces[1]));
    EXPECT_FALSE(IsSameStylePiece(pieces[0], pieces[1]));
    // Now pieces 0 and 1 have the same style and number and differ only in size, which makes them
    // one pattern piece. The fold allowance test below needs this: it reaches piece 1 but not
    // piece 2, whose number is 1.
    pieces[1]->pieceNumber = 0;
    EXPECT_TRUE(IsSameStylePiece(pieces[0], pieces[1]));

    // A fold allowance reaches every size of the pattern piece.
    SetFoldAllowanceAllSizes(0, 2);
    EXPECT_EQ(pieces[1]->foldAllowance, 2);
    EXPECT_EQ(pieces[2]->foldAllowance, 0);
    SetFoldAllowanceAllSizes(0, 0);
    EXPECT_EQ(pieces[1]->foldAllowance, 0);
}

TEST_F(PieceRecordTest, TheScratchRingNeverHandsOutARecordInUse)
{
    std::vector<PieceRecord*> taken;
    for (int i = 0; i < kScratchRecords; ++i)
        taken.push_back(AllocScratchPiece());
    for (std::size_t i = 1; i < taken.size(); ++i)
        EXPECT_NE(taken[i], taken[0]);
    // The 101st take would be the first record again, still in use.
    EXPECT_EQ(AllocScratchPiece(), nullptr);
    // A refused request is counted, and it takes no place in the ring, so a single release is
    // enough to make the last record available again.
    EXPECT_EQ(Marker().Scratch.refused, 1);
    ReleaseScratchPiece();
    EXPECT_EQ(AllocScratchPiece(), taken.back());
    // The ring is full again after the take above, so it needs kScratchRecords releases to become
    // empty.
    for (int i = 0; i < kScratchRecords; ++i)
        ReleaseScratchPiece();
    // Released in reverse order, the ring starts again where it began.
    EXPECT_EQ(AllocScratchPiece(), taken[0]);
    ReleaseScratchPiece();
}

TEST_F(PieceRecordTest, AnInternalsBlockSharedWithTheNetOutlineIsFreedOnce)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, 10, 10));
    piece->internals = new InternalBlock(2);
    (*piece->internals)[0].kind = InternalText;
    (*piece->internals)[0].text = new TextBlock("label");
    (*piece->internals)[1].kind = InternalContour;
    (*piece->internals)[1].contour = MakePiece(Rect(1, 1, 2, 2));
    piece->internalCount = 2;
    piece->arcs = new ArcBlock{{0, 1, 5.0}};
    piece->arcCount = 1;
    // The chain's head lies inside the record, but the segments after it are allocated separately
    // and have to be freed.
    piece->cutChain.next = new CutSegment{1, 2, 0, nullptr};

    PieceRecord* net = MakePiece(Rect(1, 1, 9, 9));
    net->internals = piece->internals;  // shared
    net->internalCount = 2;
    net->arcs = new ArcBlock{{0, 2, 3.0}};  // its own
    // Copying the head copies its next pointer, so both records lead to the same segment. Freeing
    // the piece also has to deal with its net outline, where internals and chain are shared but
    // the arcs are a block of its own.
    net->cutChain = piece->cutChain;        // shared
    net->description = piece->description;
    piece->netOutline = net;
    piece->bufferCode = 200;
    // Under ASan a second free of a shared block is a failure of its own.
    FreePieceRecord(piece, 1);
    EXPECT_EQ(piece, nullptr);
}

TEST_F(PieceRecordTest, PurgingRemovedPiecesKeepsOnlyUsablePieces)
{
    // Style 0 has to exist, or the valid piece would be dropped for its style as well.
    Marker().Styles.count = 1;
    RemovedPieceList& list = Marker().RemovedPieces;
    PieceRecord* composite = MakePiece(Rect(0, 0, 1, 1));
    composite->styleIndex = 0;
    composite->components = new ComponentBlock(1);
    composite->componentCount = 1;
    PieceRecord* valid = MakePiece(Rect(0, 0, 1, 1));
    valid->styleIndex = 0;
    PieceRecord* noStyle = MakePiece(Rect(0, 0, 1, 1));
    PieceRecord* onePoint = MakePiece({{0, 0}});
    onePoint->styleIndex = 0;
    list.handles[0] = composite;
    list.handles[1] = valid;
    list.handles[2] = noStyle;
    list.handles[3] = onePoint;
    list.count = 4;
    PurgeRemovedPieces(0);
    // The composite, the piece without a style and the outline of a single point are dropped, and
    // the list closes up, so valid moves from slot 1 to slot 0. The other three pointers must not
    // be read any more.
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.handles[0], valid);
}

TEST_F(PieceRecordTest, OrientationBitsSwapOnAMirror)
{
    PieceRecord r;
    struct Case {
        int before, after;
    } cases[] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {1 | 4 | 8, 2 | 4 | 8}};
    // Bits 1 and 2 change places and the others stay, so 1 + 4 + 8 = 13 becomes 2 + 4 + 8 = 14.
    // With both bits or neither set, nothing changes.
    for (const Case& c : cases) {
        r.flags = c.before;
        SwapOrientationBits(&r);
        EXPECT_EQ(r.flags, c.after) << c.before;
    }
}

// The tally of records with notches standing out follows every way a record's count comes
// and goes: construction, copies of records and headers, assignment, duplication, freeing
// and the marker's reset. After each random edit it equals a fresh count of the records.
TEST_F(PieceRecordTest, TheProtrudingNotchTallyFollowsEveryRecord)
{
    // The tally covers more than this test's records, so everything is measured against its value
    // at the start.
    const long before = ProtrudingNotchRecords();
    std::vector<PieceRecord*> records;
    // Counts records with at least one such notch, not the notches themselves. Each record must be
    // either in the test's list or in the table, or it would be counted twice.
    auto fresh = [&] {
        long n = 0;
        for (const PieceRecord* r : records)
            n += r->offOutlineNotchCount != 0;
        for (int i = 0; i < Marker().Pieces.count; ++i)
            n += Marker().Pieces.handles[static_cast<std::size_t>(i)]->offOutlineNotchCount != 0;
        return before + n;
    };
    std::mt19937 rng(4242);
    for (int step = 0; step < 2000; ++step) {
        // An empty list gives index 0 and forces case 0, so there is no remainder by zero and no
        // access to a missing record.
        const std::size_t k = records.empty() ? 0 : rng() % records.size();
        switch (records.empty() ? 0 : rng() % 8) {
        case 0: records.push_back(MakePiece(Rect(0, 0, 5, 5))); break;
        case 1: records[k]->offOutlineNotchCount = static_cast<int>(rng() % 3); break;
        // Both picks can hit the same record, so copying a header onto itself is covered too.
        case 2: CopyPieceHeader(records[k], records[rng() % records.size()]); break;
        case 3: records.push_back(DuplicatePieceRecord(records[k], 1, 1, 1, 1, 0)); break;
        case 4: {
            PieceRecord copy = *records[k];  // a record of its own on the stack
            // Adding one makes the count nonzero whatever it was, so the copy raises the tally by
            // exactly one. It is destroyed at the end of the block, and the check after the switch
            // expects the tally to have dropped again.
            copy.offOutlineNotchCount = copy.offOutlineNotchCount + 1;
            EXPECT_EQ(ProtrudingNotchRecords(), fresh() + 1) << step;
            break;
        }
        case 5:
            FreePieceRecord(records[k], 1);
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(k));
            break;
        case 6:
            // On success the table owns the record, and keeping it in the list would count and
            // free it twice. When the table refuses it, the test remains the owner.
            if (AppendPiece(records[k]))
                records.erase(records.begin() + static_cast<std::ptrdiff_t>(k));
            break;
        default:
            if (rng() % 16 == 0)
                ResetMarkerState();  // frees the table's records
            break;
        }
        ASSERT_EQ(ProtrudingNotchRecords(), fresh()) << "step " << step;
    }
    // Taken by reference because FreePieceRecord clears the pointer. The reset afterwards frees
    // what went into the table, and only then can the tally be back at its starting value.
    for (PieceRecord*& r : records)
        FreePieceRecord(r, 1);
    records.clear();
    ResetMarkerState();
    EXPECT_EQ(ProtrudingNotchRecords(), before);
}
