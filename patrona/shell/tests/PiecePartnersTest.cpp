// Bringing a piece onto the board renews its seam partner (a fresh copy of the piece) and
// the partner's linked piece, and hands both the piece's equal points and equal segments.

#include <cstdlib>
#include <memory>

#include "patrona/designfile/UndoManager.h"
#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/geomops/tests/EqualSegmentTestEnv.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/shell/PiecesBar.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

class PiecePartners : public EqualSegmentFixture {
protected:
    void SetUp() override
    {
        EqualSegmentFixture::SetUp();
        Sizes(2, 0);
    }
    // A 4 x 4 piece off the board with an internal contour over its outline, an equal-point
    // set at its corner (4, 4), a two-member equal-segment set, a linked piece (optional)
    // and a partner that is out of date: the piece's corner moved in size 1 since.
    Celement* StalePiece(bool withLinked)
    {
        Celement* piece = CreateRectanglePiece(4, 4, 0);
        std::unique_ptr<Cspecial_list> inner(piece->MakeInternalContour(1));
        piece->AddSpecial(inner.get(), 0, 0, 0, 0);
        if (withLinked) {
            Celement* linked = PieceBuilder().Box(-1, -1, 5, 5).Grade(1).Loose().release();
            linked->SetSeamPiece(1);
            piece->LinkPiece(linked);
        }
        piece->CopySeamPartner(piece, 0);
        piece->GetPointAt(2)->SetYAtSize(1, 7);
        CreateEqualPointSet(Index(piece), piece, 4, 4, nullptr, 0, nullptr);
        ValidateEqualPoints(0);
        set = new CEqualSegmentSet("S", EqualSegmentShape);
        AddRawMember(set, piece, 0, 1);
        AddRawMember(set, piece, 2, 3);
        piece->SetOnBoard(0);
        return piece;
    }
    static int Index(const Celement* piece) { return Design().PieceArray->IndexOf(piece); }
    // The equal-point sets of a piece (with its cut-line piece): active or suspended.
    static int SetsOf(const Celement* piece)
    {
        int n = 0;
        for (CEqualPointSet* s = EqualPointSets(); s; s = s->Next)
            if (std::abs(s->PieceId) == piece->GetId())
                ++n;
        return n;
    }
    static int ShadowsOf(const CEqualSegmentSet* of, const Celement* piece)
    {
        int n = 0;
        for (const CEqualSegment* m = of->Members; m; m = m->Next)
            n += m->PieceId == -piece->GetId();
        return n;
    }
    static DesignBytes EqualPointBytes()
    {
        TempDesignFile file;
        WriteEqualPoints(file.get());
        return file.Bytes();
    }
    static void ExpectSameShape(const Celement& a, const Celement& b)
    {
        ASSERT_EQ(a.GetPointCount(), b.GetPointCount());
        for (int i = 0; i < a.GetPointCount(); ++i)
            for (int size = 0; size < 2; ++size) {
                EXPECT_DOUBLE_EQ(At(*a.GetPointAt(i), size).x, At(*b.GetPointAt(i), size).x)
                    << i << " " << size;
                EXPECT_DOUBLE_EQ(At(*a.GetPointAt(i), size).y, At(*b.GetPointAt(i), size).y)
                    << i << " " << size;
            }
    }
    CEqualSegmentSet* set = nullptr;
};

TEST_F(PiecePartners, BroughtPieceGetsAFreshPartnerWithItsMemberships)
{
    Celement* piece = StalePiece(true);
    Celement* linked = piece->GetLinkedPiece();
    const Celement* stale = piece->GetSeamPartner();
    EXPECT_DOUBLE_EQ(At(*stale->GetPointAt(2), 1).y, 4);

    Cparts::BringPieceToBoard(Index(piece), 1, 1);

    EXPECT_TRUE(piece->IsOnBoard());
    Celement* partner = piece->GetSeamPartner();
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(partner->GetSeamPartner(), nullptr);
    ExpectSameShape(*partner, *piece);
    // The partner's linked piece is a copy of the piece's.
    Celement* linkedCopy = partner->GetLinkedPiece();
    ASSERT_NE(linkedCopy, nullptr);
    EXPECT_NE(linkedCopy, linked);
    ExpectSameShape(*linkedCopy, *linked);
    // One suspended set for the partner (the copies made twice are one after validation),
    // the piece's own set still active.
    EXPECT_EQ(SetsOf(piece), 1);
    EXPECT_EQ(SetsOf(partner), 1);
    for (CEqualPointSet* s = EqualPointSets(); s; s = s->Next)
        if (std::abs(s->PieceId) == partner->GetId()) {
            EXPECT_TRUE(s->IsSuspended());
            EXPECT_EQ(s->MemberCount(), 2);
        }
    // Shadow members on the partner, one per member of the piece, still there after the
    // revalidation.
    ASSERT_EQ(EqualSegmentSets(), set);
    EXPECT_EQ(set->MemberCount(), 4);
    EXPECT_EQ(ShadowsOf(set, partner), 2);
    EXPECT_TRUE(partner->HasEqualSegments());

    // Bringing it again replaces the partner and its memberships rather than adding more.
    piece->SetOnBoard(0);
    Cparts::BringPieceToBoard(Index(piece), 1, 1);
    EXPECT_NE(piece->GetSeamPartner(), nullptr);
    EXPECT_EQ(SetsOf(piece->GetSeamPartner()), 1);
    EXPECT_EQ(set->MemberCount(), 4);
    EXPECT_EQ(ShadowsOf(set, piece->GetSeamPartner()), 2);
}

TEST_F(PiecePartners, QuantityZeroRenewsThePartnerButCopiesNoSegments)
{
    Celement* piece = StalePiece(false);
    piece->SetQuantity(0);
    Cparts::BringPieceToBoard(Index(piece), 1, 1);
    ASSERT_NE(piece->GetSeamPartner(), nullptr);
    ExpectSameShape(*piece->GetSeamPartner(), *piece);
    EXPECT_EQ(set->MemberCount(), 2);
    EXPECT_EQ(ShadowsOf(set, piece->GetSeamPartner()), 0);
}

TEST_F(PiecePartners, OneUndoRestoresThePartnerAndTheSets)
{
    Celement* piece = StalePiece(true);
    const int index = Index(piece);
    const DesignBytes points = EqualPointBytes();
    CUndoManager& undo = *GetUndoManager();
    const int steps = undo.GetStepCount();

    Cparts::PlacePieceOnBoard(index, 1);
    EXPECT_EQ(undo.GetStepCount(), steps + 1);
    EXPECT_EQ(set->MemberCount(), 4);
    EXPECT_NE(EqualPointBytes(), points);

    undo.Undo();
    Celement* restored = Design().PieceArray->GetAt(index);
    EXPECT_FALSE(restored->IsOnBoard());
    ASSERT_NE(restored->GetSeamPartner(), nullptr);
    EXPECT_DOUBLE_EQ(At(*restored->GetSeamPartner()->GetPointAt(2), 1).y, 4);  // the stale one
    ASSERT_NE(EqualSegmentSets(), nullptr);
    EXPECT_EQ(EqualSegmentSets()->MemberCount(), 2);
    EXPECT_EQ(EqualPointBytes(), points);
}

}  // namespace
