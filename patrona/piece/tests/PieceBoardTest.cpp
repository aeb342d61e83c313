#include <map>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "PieceTestEnv.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/PieceBoard.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

class PieceBoardTest : public PieceModelFixture {
protected:
    // A piece on the board with a seam partner 1 cm larger all round.
    Celement* PieceWithPartner(double x)
    {
        Celement* piece = CreateRectanglePiece(4, 2, 0);
        piece->Move(x, 0, 1);
        piece->SetSeamPartner(PieceBuilder().Box(x - 1, -1, x + 5, 3).Loose().release());
        piece->SetOnBoard(1, 1);
        return piece;
    }
    static CPieceArray& Pieces() { return *Design().PieceArray; }
    // One equal-segment member and one equal-point set held under a piece id.
    static void HoldReferences(int pieceId)
    {
        auto* set = new CEqualSegmentSet("S", EqualSegmentShape);
        auto* member = new CEqualSegment;
        member->PieceId = pieceId;
        set->AppendMember(member);
        auto* points = new CEqualPointSet();
        points->PieceId = pieceId;
        LinkEqualPointSet(points, nullptr);
    }
    // The ids the references are held under, in any order.
    static std::multiset<int> Holders()
    {
        std::multiset<int> ids;
        for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next)
            ids.insert(set->Members->PieceId);
        for (CEqualPointSet* set = EqualPointSets(); set; set = set->Next)
            ids.insert(set->PieceId);
        return ids;
    }
};

}  // namespace

TEST_F(PieceBoardTest, CodeZeroKeepsThePartnerAndTheLastPieceLeavesNoCurrent)
{
    Celement* piece = PieceWithPartner(0);
    Celement* partner = piece->GetSeamPartner();
    Design().CurrentPieceIndex = 0;
    EXPECT_EQ(TakePieceOffBoard(0, 0, 0, 0), 1);
    EXPECT_EQ(piece->IsOnBoard(), 0);
    EXPECT_EQ(piece->GetSeamPartner(), partner);
    EXPECT_EQ(Design().CurrentPieceIndex, -1);
    // Not on the board any more, or out of range: refused.
    EXPECT_EQ(TakePieceOffBoard(0, 0, 0, 0), 0);
    EXPECT_EQ(TakePieceOffBoard(5, 0, 0, 0), 0);
}

TEST_F(PieceBoardTest, AnswersForTheSeamPartner)
{
    struct Case {
        int code;
        int count;
        bool partnerFirst;
    } cases[] = {{2, 1, false}, {3, 1, true}, {4, 2, true}};
    for (const Case& c : cases) {
        ResetPatronaState();
        Celement* piece = PieceWithPartner(0);
        Celement* partner = piece->GetSeamPartner();
        ASSERT_EQ(TakePieceOffBoard(0, c.code, 0, 0), 1) << c.code;
        ASSERT_EQ(Pieces().GetSize(), c.count) << c.code;
        EXPECT_EQ(Pieces().GetAt(0) == partner, c.partnerFirst) << c.code;
        if (c.code == 2) {
            EXPECT_EQ(piece->GetSeamPartner(), nullptr);
        }
        if (c.code == 4) {
            EXPECT_EQ(Pieces().GetAt(1), piece);
            EXPECT_EQ(piece->GetSeamPartner(), nullptr);
            EXPECT_NE(piece->GetPreviewPath(), nullptr);
            EXPECT_NE(partner->GetPreviewPath(), nullptr);
            EXPECT_NE(piece->GetPreviewPath(), partner->GetPreviewPath());
        }
    }
}

TEST_F(PieceBoardTest, ASeparatedPartnersMirrorPairGetsASetOfItsOwn)
{
    Celement* piece = PieceWithPartner(0);
    Celement* partner = piece->GetSeamPartner();
    const int p0 = partner->GetPointAt(0)->GetId(), p2 = partner->GetPointAt(2)->GetId();
    // The partner's two halves, held under its negated id, share a set with the piece.
    auto* set = new CEqualSegmentSet("Mirror", EqualSegmentShape);
    for (auto [start, end, flip] : std::vector<std::tuple<int, int, int>>{{p0, p2, 0}, {p2, p0, 1}}) {
        auto* member = new CEqualSegment;
        member->Init(-partner->GetId(), 0, start, end, 3, flip, flip, flip, -1.0);
        member->PieceIndex = EqualMemberToResolve;  // as a design read back leaves it
        set->AppendMember(member);
    }
    auto* own = new CEqualSegment;
    own->Init(piece->GetId(), 0, piece->GetPointAt(0)->GetId(), piece->GetPointAt(1)->GetId(), 2, 0, 0, 0,
              -1.0);
    own->PieceIndex = EqualMemberToResolve;
    set->AppendMember(own);
    ASSERT_EQ(TakePieceOffBoard(0, 4, 0, 0), 1);
    ASSERT_EQ(Pieces().GetAt(0), partner);
    std::map<std::string, std::multiset<int>> holders;
    for (CEqualSegmentSet* s = EqualSegmentSets(); s; s = s->Next)
        for (CEqualSegment* m = s->Members; m; m = m->Next)
            holders[s->Name].insert(m->PieceId);
    const std::map<std::string, std::multiset<int>> expected = {
        {"Mirror", {piece->GetId()}}, {"Mirror1", {partner->GetId(), partner->GetId()}}};
    EXPECT_EQ(holders, expected);
}

TEST_F(PieceBoardTest, TheTemplatePieceAlwaysGivesWayToItsPartner)
{
    Celement* piece = PieceWithPartner(0);
    Celement* partner = piece->GetSeamPartner();
    piece->SetTemplate(1);
    ASSERT_EQ(TakePieceOffBoard(0, 2, 0, 0), 1);
    EXPECT_EQ(Pieces().GetAt(0), partner);
}

TEST_F(PieceBoardTest, AllPiecesAskOnceAndTheAnswerAppliesToEach)
{
    PieceWithPartner(0);
    PieceWithPartner(10);
    PieceWithPartner(20);
    Design().CurrentPieceIndex = 0;
    std::vector<std::string> asked;
    ModelHooks().AskSeamPartnerQuestion = [&](const std::string& suffix) {
        asked.push_back(suffix);
        return TakeOffDiscardPartner;
    };
    ModelHooks().LoadResString = [](int id) { return id == 28808 ? std::string(" (all)") : std::string(); };
    ASSERT_EQ(TakePieceOffBoard(-1, 1, 1, 0), 1);
    EXPECT_EQ(asked, std::vector<std::string>{" (all)"});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Pieces().GetAt(i)->IsOnBoard(), 0) << i;
        EXPECT_EQ(Pieces().GetAt(i)->GetSeamPartner(), nullptr) << i;
    }
    EXPECT_EQ(Design().CurrentPieceIndex, -1);

    // A cancelled question changes nothing.
    ResetPatronaState();
    Celement* piece = PieceWithPartner(0);
    Design().CurrentPieceIndex = 0;
    ModelHooks().AskSeamPartnerQuestion = [](const std::string&) { return 2; };
    EXPECT_EQ(TakePieceOffBoard(0, 1, 0, 0), 0);
    EXPECT_EQ(piece->IsOnBoard(), 1);
}

TEST_F(PieceBoardTest, ExchangingWithTheSeamPartnerKeepsTheCentre)
{
    Celement* piece = PieceWithPartner(0);
    Celement* partner = piece->GetSeamPartner();
    partner->Move(30, 0, 1);  // the partner was drawn elsewhere
    Design().CurrentPieceIndex = 0;
    ASSERT_EQ(ExchangePieceWithSeamPartner(1), 1);
    EXPECT_EQ(Pieces().GetAt(0), partner);
    EXPECT_EQ(partner->GetSeamPartner(), piece);
    EXPECT_EQ(partner->IsOnBoard(), 1);
    double x0, y0, x1, y1;
    partner->GetExtents(0, x0, y0, x1, y1, 0, 0, 0, 0);
    EXPECT_DOUBLE_EQ((x0 + x1) / 2, 2);
    EXPECT_DOUBLE_EQ((y0 + y1) / 2, 1);
    piece->SetSeamPartner(nullptr);
    EXPECT_EQ(ExchangePieceWithSeamPartner(0), 1);  // the partner is current with its own partner
    EXPECT_EQ(Pieces().GetAt(0), piece);
    piece->SetSeamPartner(nullptr);
    EXPECT_EQ(ExchangePieceWithSeamPartner(0), 0);
    delete partner;
}

TEST_F(PieceBoardTest, TheSeamPartnerTakesOverItsSuspendedReferences)
{
    // The partner replaces the piece: what it held while out of play becomes active.
    Celement* piece = PieceWithPartner(0);
    const int partnerId = piece->GetSeamPartner()->GetId();
    HoldReferences(-partnerId);
    SeamPartnerTakesOver(*piece, *piece->GetSeamPartner());
    EXPECT_EQ(Holders(), (std::multiset<int>{partnerId, partnerId}));

    // Exchanging: the partner comes into play, the piece goes out of it.
    ResetPatronaState();
    piece = PieceWithPartner(0);
    Celement* partner = piece->GetSeamPartner();
    Design().CurrentPieceIndex = 0;
    HoldReferences(piece->GetId());
    HoldReferences(-partner->GetId());
    ASSERT_EQ(ExchangePieceWithSeamPartner(0), 1);
    const int p = piece->GetId(), q = partner->GetId();
    EXPECT_EQ(Holders(), (std::multiset<int>{q, q, -p, -p}));
}
