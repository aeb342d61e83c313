#include <cmath>
#include <memory>
#include <vector>

#include "PieceTestEnv.h"
#include "patrona/designfile/records/DesignMemoryStream.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/PathPieces.h"

namespace {

class PieceAxisTest : public PieceModelFixture {
protected:
    // Ten points round a 4 by 1 box, clockwise.
    static std::unique_ptr<Celement> Ten()
    {
        return PieceBuilder({{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 0}, {3, 0}, {2, 0}, {1, 0}})
            .Loose();
    }
    static Caxe* Hang(CContourPoint& anchor, int span)
    {
        auto* axis = new Caxe(span, 1, anchor.GetFirstAttached(), -1, "");
        anchor.SetFirstAttached(axis);
        return axis;
    }
};

}  // namespace

TEST_F(PieceAxisTest, SpanWalksAndTheirRules)
{
    auto piece = Ten();
    CContourPoint& a = *piece->GetPointAt(2);
    struct Case {
        int span, end, afterIncrease, afterDecrease;
    } cases[] = {{3, 5, 4, 2}, {-3, 9, -4, -2}, {0, 2, -1, 1}, {12, 4, 13, 11}};
    for (const Case& c : cases) {
        Caxe axis(c.span, 0, nullptr, -1, "");
        EXPECT_EQ(axis.GetSizeCount(), 1);
        EXPECT_EQ(axis.GetEndPoint(a, *piece)->GetIndex(), c.end) << c.span;
        axis.IncreaseSpan(1);
        EXPECT_EQ(axis.GetSpan(), c.afterIncrease) << c.span;
        axis.SetSpan(c.span);
        EXPECT_EQ(axis.DecreaseSpan(1), c.afterDecrease != 0);
        EXPECT_EQ(axis.GetSpan(), c.afterDecrease) << c.span;
    }
    // Span 0 has no end distinct from the anchor: no end positions, nothing to pick.
    Caxe flat(0, 1, nullptr, -1, "");
    double x1, y1, x2, y2;
    EXPECT_EQ(flat.GetEndPositions(0, x1, y1, x2, y2, *piece, a), 0);
    EXPECT_GT(flat.DistanceTo(*piece, a, 0, 1, 1), 1e9);
}

TEST_F(PieceAxisTest, DistanceToTheAxisSegment)
{
    auto piece = Ten();
    Caxe vertical(1, 1, nullptr, -1, "");  // from point 0 (0, 0) to point 1 (0, 1)
    Caxe across(4, 1, nullptr, -1, "");    // from point 1 (0, 1) to point 5 (4, 1)
    Caxe diagonal(5, 1, nullptr, -1, "");  // from point 2 (1, 1) to point 7 (3, 0)
    struct Case {
        const Caxe* axis;
        int anchor;
        double x, y, distance;
    } cases[] = {
        {&vertical, 0, 2, 0.5, 2},
        {&vertical, 0, 0.5, 3, std::hypot(0.5, 2)},  // beyond the end: the nearer end
        {&across, 1, 2, 3, 2},
        {&across, 1, 6, 1, 2},
        {&diagonal, 2, 2, 0.5, 0},
        {&diagonal, 2, 0, 2, std::hypot(1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.axis->DistanceTo(*piece, *piece->GetPointAt(c.anchor), 0, c.x, c.y), c.distance, 1e-9)
            << c.x << " " << c.y;
    double px = 0, py = 0;
    across.NearestPointTo(*piece, *piece->GetPointAt(1), 0, 6, 3, px, py);
    EXPECT_EQ(px, 4);
    EXPECT_EQ(py, 1);
}

TEST_F(PieceAxisTest, InsertedAndRemovedPointsKeepTheEndsOnTheirPoints)
{
    auto piece = Ten();
    Caxe* forward = CreateAxisBetween(piece->GetPointAt(2), piece->GetPointAt(5), *piece);
    ASSERT_EQ(forward->GetSpan(), 3);
    EXPECT_EQ(piece->GetPointAt(2)->GetFirstAttached(), forward);
    Caxe* backward = Hang(*piece->GetPointAt(8), -2);  // ends at point 6
    CContourPoint* forwardEnd = piece->GetPointAt(5);
    CContourPoint* backwardEnd = piece->GetPointAt(6);

    // A point between anchor and end of the forward axis; one just before the backward
    // axis's anchor.
    const CContourPoint* inserted = piece->InsertPointCopyAt(3, *piece->GetPointAt(3), 1);
    GrowAxesAtInsertedPoint(*inserted, *piece);
    inserted = piece->InsertPointCopyAt(8, *piece->GetPointAt(8), 1);
    GrowAxesAtInsertedPoint(*inserted, *piece);
    EXPECT_EQ(forward->GetSpan(), 4);
    EXPECT_EQ(backward->GetSpan(), -3);
    EXPECT_EQ(forward->GetEndPoint(*piece->GetPointAt(2), *piece), forwardEnd);
    EXPECT_EQ(backward->GetEndPoint(*piece->GetPointAt(10), *piece), backwardEnd);

    // A point strictly inside shortens the axis; with inner-only an end leaves it alone.
    piece->Ccont::RemovePoint(piece->GetPointAt(4), 0, 1, 1);
    EXPECT_EQ(forward->GetSpan(), 3);
    ShrinkAxesAtRemovedPoint(*forwardEnd, *piece, 1);
    EXPECT_EQ(forward->GetSpan(), 3);
    EXPECT_EQ(forward->GetEndPoint(*piece->GetPointAt(2), *piece), forwardEnd);

    // An axis over half the contour or more shortens when an end goes; at span 0 it goes.
    auto small = Ten();
    Caxe* longAxis = Hang(*small->GetPointAt(0), 6);
    Caxe* shortAxis = Hang(*small->GetPointAt(3), 1);
    ShrinkAxesAtRemovedPoint(*small->GetPointAt(6), *small, 1);
    EXPECT_EQ(longAxis->GetSpan(), 5);
    small->Ccont::RemovePoint(small->GetPointAt(4), 0, 1, 0);
    EXPECT_EQ(small->GetPointAt(3)->GetFirstAttached(), nullptr);
    (void)shortAxis;
}

TEST_F(PieceAxisTest, ReversalAndForwardSpansKeepTheEndPoint)
{
    auto piece = Ten();
    Caxe* axis = Hang(*piece->GetPointAt(5), -2);
    CContourPoint* anchor = piece->GetPointAt(5);
    CContourPoint* end = axis->GetEndPoint(*anchor, *piece);
    EXPECT_EQ(piece->MakeSpansForward(), 10);
    EXPECT_EQ(axis->GetSpan(), 8);
    EXPECT_EQ(axis->GetEndPoint(*anchor, *piece), end);
    piece->EnsureClockwise(1);
    EXPECT_EQ(axis->GetSpan(), -8);
    EXPECT_EQ(axis->GetEndPoint(*anchor, *piece), end);
    Celement copy(*piece, 1, nullptr, 0);
    EXPECT_EQ(copy.IsSameAs(piece.get(), 0, 0, 0), 1);
}

TEST_F(PieceAxisTest, DesignRecordInBothFormats)
{
    CDesignMemoryStream stream;
    DesignStreamState().CurrentDesignMemoryStream = &stream;
    Caxe axis(-3, 1, nullptr, 7, std::string(200, 'a'));
    struct Case {
        int oldFormat;
        std::vector<int> tags;
    } cases[] = {{0, {9, 86, 84, 126}}, {1, {9, 86}}};
    for (const Case& c : cases) {
        stream.Seek(0, 0);
        DesignStreamState().OldPointFormat = c.oldFormat;
        axis.Save(nullptr);
        const unsigned end = stream.Tell();
        WriteDesignByte(0xEE, nullptr);  // marks the end of the record
        stream.Seek(0, 0);
        std::vector<int> tags;
        tags.push_back(ReadDesignByte(nullptr));
        EXPECT_EQ(ReadDesignInt(nullptr), -3);
        for (int tag = ReadDesignByte(nullptr); tag != 0xEE; tag = ReadDesignByte(nullptr)) {
            tags.push_back(tag);
            if (tag == 86) {
                EXPECT_EQ(ReadDesignInt(nullptr), 7);
            } else if (tag == 84) {
                EXPECT_EQ(ReadDesignLong(nullptr), axis.GetId());
            } else if (tag == 126) {
                EXPECT_EQ(ReadDesignString(nullptr, 300), std::string(127, 'a'));
            }
        }
        EXPECT_EQ(tags, c.tags) << c.oldFormat;
        EXPECT_EQ(stream.Tell(), end + 1);
    }
    DesignStreamState().OldPointFormat = 0;
    DesignStreamState().CurrentDesignMemoryStream = nullptr;
}

TEST_F(PieceAxisTest, KindDialogInAnUndoStepAndPathPieces)
{
    Celement* piece = CreateRectanglePiece(4, 2, 0);
    Design().CurrentPieceIndex = Design().PieceArray->IndexOf(piece);
    Caxe* axis = CreateAxisBetween(piece->GetPointAt(0), piece->GetPointAt(2), *piece);
    std::vector<int> shown;
    int answer = -1;
    ModelHooks().AxisKindDialog = [&](int kind) {
        shown.push_back(kind);
        return answer;
    };
    EditAxisKind(axis);  // cancelled: nothing recorded
    EXPECT_EQ(axis->GetKind(), 1);
    EXPECT_FALSE(GetUndoManager()->CanUndo());
    answer = 9;
    EditAxisKind(axis);
    EXPECT_EQ(axis->GetKind(), 9);
    EXPECT_TRUE(GetUndoManager()->CanUndo());
    EXPECT_EQ(Design().DocumentModified, 1);
    EXPECT_EQ(shown, (std::vector<int>{1, 1}));
    // A copy keeps the kind.
    std::unique_ptr<CAttachedObject> copy(axis->Clone(nullptr));
    EXPECT_EQ(static_cast<Caxe*>(copy.get())->GetKind(), 9);

    CPathPieceNode* list = axis->MakePathPieces(0, *piece->GetPointAt(0), *piece);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->next, nullptr);
    FreePathPieceList(list);
    Caxe flat(0, 1, nullptr, -1, "");
    EXPECT_EQ(flat.MakePathPieces(0, *piece->GetPointAt(0), *piece), nullptr);
}
