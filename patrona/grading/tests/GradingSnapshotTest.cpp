/*
 * Tests two containers: CSizeArray, a snapshot of size records together with a base index, and
 * CPositionList, the flat list that CollectPiecePositions fills from a piece. The snapshot holds
 * records of its own, so a change in one copy must not reach another or the design's table. The
 * list merely points at positions that stay with the piece and its darts. Its positions, owners
 * and indices are parallel, so one subscript describes one entry in all three.
 */
#include <cstring>

#include "GradingTestEnv.h"
#include "patrona/grading/PositionList.h"
#include "patrona/grading/SizeSnapshot.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PieceBuilder.h"

using GradingSnapshot = GradingTestBase;

TEST_F(GradingSnapshot, SnapshotsCopyRecordsIndependently)
{
    CSizeArray empty;
    EXPECT_EQ(empty.baseIndex, -1);
    EXPECT_EQ(empty.GetCount(), 0);
    // The base index is stored as given, whatever the count: no records, yet base 3.
    empty.SetFrom(Design().SizeTable, 0, 3);
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(empty.baseIndex, 3);

    Design().SizeTable[0].SetName("36");
    Design().SizeTable[1].SetName("38");
    Design().SizeTable[1].colour = 0x123456;
    Design().SizeTable[1].enabled = 0;
    CSizeArray snap(Design().SizeTable, 2, 1);
    ASSERT_EQ(snap.GetCount(), 2);
    EXPECT_STREQ(snap.GetAt(1)->GetName(), "38");
    EXPECT_EQ(snap.GetAt(1)->colour, 0x123456u);
    EXPECT_EQ(snap.GetAt(1)->enabled, 0);
    EXPECT_EQ(snap.GetAt(2), nullptr);
    EXPECT_EQ(snap.GetRecord(-1), nullptr);

    CSizeArray copy;
    copy.Add(new CSizeRecord);  // freed by CopyFrom
    copy.CopyFrom(snap);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.baseIndex, 1);
    copy.GetAt(0)->SetName("XL");
    EXPECT_STREQ(snap.GetAt(0)->GetName(), "36");
    EXPECT_STREQ(Design().SizeTable[0].GetName(), "36");

    CSizeArray assigned;
    assigned = copy;
    // The array takes over the records handed to it; this one at the front pushes XL to index 1.
    assigned.InsertAt(0, new CSizeRecord);
    assigned.InsertAt(99, new CSizeRecord);  // clamped to the end
    EXPECT_EQ(assigned.GetCount(), 4);
    EXPECT_STREQ(assigned.GetAt(1)->GetName(), "XL");
    assigned.RemoveAll();
    EXPECT_EQ(assigned.baseIndex, -1);
    EXPECT_EQ(assigned.Add(nullptr), -1);

    CSizeArray huge(Design().SizeTable, 100000, 0);  // cut to the table's slots
    EXPECT_EQ(huge.GetCount(), SizeTableSlots);
}

namespace {
class GradingPositionList : public GradingTestBase {
protected:
    void SetUp() override
    {
        GradingTestBase::SetUp();
        piece = PieceBuilder({{0, 0}, {1, 1}, {2, 4}, {3, 9}}).Add();
    }
    void TearDown() override
    {
        for (int i = 0; i < piece->GetPointCount(); ++i)
            piece->GetPointAt(i)->DeleteAttached();
        GradingTestBase::TearDown();
    }
    // Hangs a new dart at the head of the point's attached chain. The old head goes into the
    // record before SetFirstAttached replaces it, or objects already hanging there would drop out
    // of the chain.
    Cmatper* HangDart(int pointIndex)
    {
        CDartRecord r;
        r.x[0] = 5;
        r.y[0] = 5;
        CContourPoint* p = piece->GetPointAt(pointIndex);
        r.before = p->GetFirstAttached();
        auto* dart = new Cmatper(r);
        p->SetFirstAttached(dart);
        return dart;
    }
    Celement* piece = nullptr;
};
}  // namespace

// A null piece means the design's current one, so the first call adds nothing and returns 0. Darts
// come after all contour points: the one on point 2 is entry 4, its owner is the dart itself and
// its index that of the contour point, 2.
TEST_F(GradingPositionList, CollectsPointsDartsInOrder)
{
    Cmatper* dart = HangDart(2);
    CPositionList list;
    EXPECT_EQ(CollectPiecePositions(list, 0, 0, nullptr), 0) << "no current piece";
    Design().CurrentPieceIndex = 0;
    EXPECT_EQ(CollectPiecePositions(list, 0, 0, nullptr), 1);
    ASSERT_EQ(list.GetCount(), 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.GetPositions()[static_cast<size_t>(i)], piece->GetPointAt(i));
        EXPECT_EQ(list.GetOwners()[static_cast<size_t>(i)], piece);
        EXPECT_EQ(list.GetIndices()[static_cast<size_t>(i)], i);
    }
    EXPECT_EQ(list.GetPositions()[4], &dart->DartPoint());
    EXPECT_EQ(list.GetOwners()[4], static_cast<void*>(dart));
    EXPECT_EQ(list.GetIndices()[4], 2);

    EXPECT_EQ(CollectPiecePositions(list, 0, 0, piece), 1);
    EXPECT_EQ(list.GetCount(), 10) << "a second call appends again";
    list.RemoveAt(0);
    list.RemoveAt(99);
    EXPECT_EQ(list.GetCount(), 9);
    EXPECT_EQ(list.GetPositions()[0], piece->GetPointAt(1));
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(piece->GetPointCount(), 4);
}

// The second argument limits the list to grade points, the third to selected ones, and together
// they demand both: points 2 and 3 are selected, but 2 is no grade point, so 3 alone remains.
TEST_F(GradingPositionList, SelectionAndGradePointFilters)
{
    piece->GetPointAt(1)->SetGradePoint(0);
    piece->GetPointAt(2)->SetGradePoint(0);
    CPositionList list;
    EXPECT_EQ(CollectPiecePositions(list, 1, 0, piece), 1);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetIndices()[0], 0);
    EXPECT_EQ(list.GetIndices()[1], 3);

    // No point selected and selected only: no contour points at all.
    CPositionList none;
    EXPECT_EQ(CollectPiecePositions(none, 0, 1, piece), 0);
    piece->GetPointAt(2)->SetSelected(1);
    piece->GetPointAt(3)->SetSelected(1);
    CPositionList sel;
    EXPECT_EQ(CollectPiecePositions(sel, 0, 1, piece), 1);
    ASSERT_EQ(sel.GetCount(), 2);
    EXPECT_EQ(sel.GetIndices()[0], 2);
    CPositionList selGraded;
    EXPECT_EQ(CollectPiecePositions(selGraded, 1, 1, piece), 1);
    ASSERT_EQ(selGraded.GetCount(), 1);
    EXPECT_EQ(selGraded.GetIndices()[0], 3);
}
