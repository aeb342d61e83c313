// The Join tool through scripted presses: the line between the presses picks the edges,
// the second piece is laid on the first (aligned only, or merged into one outline), each
// join is one undo step and every refusal leaves the pieces and the undo list alone.
#include "patrona/edittools/tests/ConstructionToolFixture.h"

#include <algorithm>
#include <cmath>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/edittools/JoinTool.h"
#include "patrona/edittools/ToolSupport.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/Axis.h"
#include "platform/clock.h"
#include "platform/headless.h"

namespace {

class JoinToolTest : public ConstructionToolTest {
protected:
    void SetUp() override
    {
        ConstructionToolTest::SetUp();
        ToolHandlers().statusText = [this](int id) { m_status.push_back(id); };
        // A square 10..30 and a lying rectangle 50..70 x 60..70, both clockwise.
        m_a = AddPiece({{10, 10}, {10, 30}, {30, 30}, {30, 10}});
        m_b = AddPiece({{50, 60}, {50, 70}, {70, 70}, {70, 60}});
        for (Celement* piece : {m_a, m_b})
            for (int i = 0; i < piece->GetPointCount(); ++i)
                piece->GetPointAt(i)->SetSeamWidth(1.0);
        SetCurrentPieceIndex(0);
        ASSERT_TRUE(RunToolCommand(202));
        ASSERT_EQ(ToolModeState().ToolMode, ToolModeJoin);
    }
    void TearDown() override
    {
        platform::headless::Reset();
        ConstructionToolTest::TearDown();
    }
    // The options dialog answered: the boxes set as given, then OK (or Cancel).
    void Answer(int removeSeam, int alignOnly, bool ok = true)
    {
        platform::headless::PushDialogHandler([=](platform::Dialog& d) {
            EXPECT_EQ(d.IsDlgButtonChecked(CJoinOptionsDlg::RemoveSeamBox), 1);
            EXPECT_EQ(d.IsDlgButtonChecked(CJoinOptionsDlg::AlignOnlyBox), 1);
            d.CheckDlgButton(CJoinOptionsDlg::RemoveSeamBox, removeSeam);
            d.SendCommand(CJoinOptionsDlg::RemoveSeamBox);
            d.CheckDlgButton(CJoinOptionsDlg::AlignOnlyBox, alignOnly);
            d.SendCommand(CJoinOptionsDlg::AlignOnlyBox);
            d.SendCommand(ok ? platform::IDOK : platform::IDCANCEL);
        });
    }
    static std::vector<P> Sorted(std::vector<P> v)
    {
        for (P& p : v)
            p = {std::round(p.first * 1e6) / 1e6, std::round(p.second * 1e6) / 1e6};
        std::sort(v.begin(), v.end());
        return v;
    }
    static double SeamSum(const Celement& piece)
    {
        double sum = 0;
        for (int i = 0; i < piece.GetPointCount(); ++i)
            sum += piece.GetPointAt(i)->GetSeamWidth();
        return sum;
    }
    int Count() const { return Design().PieceArray->GetSize(); }

    Celement* m_a = nullptr;
    Celement* m_b = nullptr;
    std::vector<int> m_status;
};

TEST_F(JoinToolTest, AlignOnlyTurnsTheSecondPieceOntoTheCrossedEdge)
{
    Press(25, 20);
    EXPECT_EQ(ToolModeState().ToolSubState, JoinFirstPicked);
    EXPECT_EQ(m_status.back(), 60304);
    const int steps = Steps();
    Answer(1, 1);   // the defaults
    Press(60, 65);  // the line crosses A's right side and B's bottom side
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(m_status.back(), 60305);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Count(), 2);
    // B's bottom side (20 long) lies on A's right side, running the other way, B outside A.
    EXPECT_POINTS_NEAR(Sorted(Points(*m_b)), (std::vector<P>{{30, 10}, {30, 30}, {40, 10}, {40, 30}}));
    // A keeps its outline and its first point; both lose their seam allowances.
    EXPECT_POINTS_NEAR(Points(*m_a), (std::vector<P>{{10, 10}, {10, 30}, {30, 30}, {30, 10}}));
    EXPECT_EQ(SeamSum(*m_a), 0.0);
    EXPECT_EQ(SeamSum(*m_b), 0.0);
    EXPECT_EQ(Design().DocumentModified, 1);
    GetUndoManager()->Undo();
    EXPECT_POINTS_NEAR(Points(*Design().PieceArray->GetAt(1)),
                       (std::vector<P>{{50, 60}, {50, 70}, {70, 70}, {70, 60}}));
}

TEST_F(JoinToolTest, AlignOnlyKeepsSeamsWhenAsked)
{
    Press(25, 20);
    Answer(0, 1);
    Press(60, 65);
    EXPECT_EQ(SeamSum(*m_a), 4.0);
    EXPECT_EQ(SeamSum(*m_b), 4.0);
}

TEST_F(JoinToolTest, MergeMakesOneOutlineWithoutTheSharedEdge)
{
    // An internal line of B and an axis on A travel into the merged piece.
    ASSERT_NE(CreateAxisBetween(m_a->GetPointAt(0), m_a->GetPointAt(2), *m_a), nullptr);
    Press(25, 20);
    const int steps = Steps();
    Answer(0, 0);
    Press(60, 65);
    EXPECT_EQ(m_status.back(), 60306);
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_EQ(Count(), 1);
    Celement* merged = Design().PieceArray->GetAt(0);
    EXPECT_EQ(merged, m_a);
    EXPECT_EQ(GetCurrentPiece(), merged);
    // A starts after its crossed edge; B's points follow; the joints went.
    EXPECT_POINTS_NEAR(Points(*merged),
                       (std::vector<P>{{30, 10}, {10, 10}, {10, 30}, {30, 30}, {40, 30}, {40, 10}}));
    // The axis still joins the same two corners.
    int axes = 0;
    for (int i = 0; i < merged->GetPointCount(); ++i)
        for (CAttachedObject* o = merged->GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached()) {
            auto* axis = dynamic_cast<Caxe*>(o);
            ASSERT_NE(axis, nullptr);
            CContourPoint* end = axis->GetEndPoint(*merged->GetPointAt(i), *merged);
            ASSERT_NE(end, nullptr);
            EXPECT_EQ(Sorted({{merged->GetPointAt(i)->GetX(), merged->GetPointAt(i)->GetY()},
                              {end->GetX(), end->GetY()}}),
                      (std::vector<P>{{10, 10}, {30, 30}}));
            ++axes;
        }
    EXPECT_EQ(axes, 1);
    GetUndoManager()->Undo();
    ASSERT_EQ(Count(), 2);
    EXPECT_POINTS_NEAR(Points(*Design().PieceArray->GetAt(0)),
                       (std::vector<P>{{10, 10}, {10, 30}, {30, 30}, {30, 10}}));
    EXPECT_POINTS_NEAR(Points(*Design().PieceArray->GetAt(1)),
                       (std::vector<P>{{50, 60}, {50, 70}, {70, 70}, {70, 60}}));
}

TEST_F(JoinToolTest, AutomaticReseamingSeamsTheMergedPieceOnceAtTheEnd)
{
    AutoReseamFlags() |= AutoReseamRebuild;
    Press(25, 20);
    Answer(0, 0);  // seams kept
    Press(60, 65);
    ASSERT_EQ(Count(), 1);
    EXPECT_TRUE(AutoReseamOn());  // handed back after the join
    // The cut-line piece follows the merged outline: 1 outside the 30 x 20 rectangle.
    Celement* seam = m_a->GetLinkedPiece();
    ASSERT_NE(seam, nullptr);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    seam->GetWorldBounds(x0, y0, x1, y1);
    EXPECT_NEAR(x0, 9, 1e-6);
    EXPECT_NEAR(x1, 41, 1e-6);
    EXPECT_NEAR(y0, 9, 1e-6);
    EXPECT_NEAR(y1, 31, 1e-6);
}

TEST_F(JoinToolTest, MergeAlongALongerSharedRunDropsItsInnerPoints)
{
    // A's right side and B's left side (B now the square 50..70 x 10..30) both have a
    // middle point, so the shared run is longer than the closing edges.
    const std::vector<P> square{{50, 10}, {50, 30}, {70, 30}, {70, 10}};
    for (int i = 0; i < 4; ++i) {
        m_b->GetPointAt(i)->SetX(square[size_t(i)].first);
        m_b->GetPointAt(i)->SetY(square[size_t(i)].second);
    }
    m_a->InsertPoint(CContourPoint(30, 20, 0, 0), m_a->GetPointAt(2), 1, 0)->SyncSizes();
    m_b->InsertPoint(CContourPoint(50, 20, 0, 0), m_b->GetPointAt(0), 1, 0)->SyncSizes();
    Press(25, 25);
    Answer(1, 0);
    Press(55, 25);  // crosses the upper halves of both sides
    ASSERT_EQ(Count(), 1);
    const std::vector<P> outline = Points(*m_a);
    // No point of the shared side survives inside the merged outline.
    for (const P& p : outline)
        EXPECT_FALSE(p.first > 29.99 && p.first < 30.01 && p.second > 10.01 && p.second < 29.99)
            << p.first << "," << p.second;
    // No two neighbours nearer than twice the tolerance.
    const double t = Design().Tolerance;
    for (size_t i = 0; i < outline.size(); ++i) {
        const P& p = outline[i];
        const P& q = outline[(i + 1) % outline.size()];
        EXPECT_GE(std::hypot(p.first - q.first, p.second - q.second), 2 * t);
    }
    EXPECT_POINTS_NEAR(outline, (std::vector<P>{{30, 10}, {10, 10}, {10, 30}, {30, 30}, {50, 30}, {50, 10}}));
    EXPECT_EQ(SeamSum(*m_a), 0.0);
}

TEST_F(JoinToolTest, AMergeLeavesNoNeighboursNearerThanTwiceTheTolerance)
{
    // A point 1.8 tolerances from A's corner (30, 10), off the line of the bottom side, so
    // that the collinear clean-up before the join keeps it; it becomes the merged
    // outline's second point, right after the first.
    const double t = Design().Tolerance;
    m_a->InsertPoint(CContourPoint(30 - 1.5 * t, 10 + t, 0, 0), m_a->GetPointAt(3), 1, 0)->SyncSizes();
    ASSERT_EQ(m_a->GetPointCount(), 5);
    Press(25, 20);
    Answer(0, 0);
    Press(60, 65);
    ASSERT_EQ(Count(), 1);
    const std::vector<P> outline = Points(*m_a);
    for (size_t i = 0; i < outline.size(); ++i) {
        const P& p = outline[i];
        const P& q = outline[(i + 1) % outline.size()];
        EXPECT_GE(std::hypot(p.first - q.first, p.second - q.second), 2 * t) << "point " << i;
    }
    EXPECT_EQ(outline.size(), 6u);
}

TEST_F(JoinToolTest, AMergedPieceKeepsOneBaseLineAndReadsBackFromItsFile)
{
    // Each piece brings its base line; the merged piece keeps the first piece's alone, so
    // that its file holds no grading for a line the reader would drop.
    RebuildBaseLine(*m_a);
    RebuildBaseLine(*m_b);
    const Cspecial_list* base = m_a->FindBaseLine();
    ASSERT_NE(base, nullptr);
    Press(25, 20);
    Answer(0, 0);
    Press(60, 65);
    ASSERT_EQ(Count(), 1);
    int baseLines = 0;
    for (const Cspecial_list* s = m_a->GetFirstSpecial(); s; s = s->GetNextSpecial())
        baseLines += s->GetSpecialKind() == SpecialKindBaseLine;
    EXPECT_EQ(baseLines, 1);
    EXPECT_EQ(m_a->FindBaseLine(), base);
    const std::vector<P> outline = Points(*m_a);
    const std::string path = env.Path("merged.dsn");
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
    ClearDesign(0, 0, 0);
    ASSERT_EQ(OpenDesignFile(path), DesignReadOk);
    CloseHeldDesignFile();
    ASSERT_EQ(Count(), 1);
    EXPECT_POINTS_NEAR(Points(*Design().PieceArray->GetAt(0)), outline);
}

TEST_F(JoinToolTest, AMergeLaysTheSecondPieceOnTheFirstAtEverySize)
{
    delete Design().PieceArray->RemoveAt(1);
    delete Design().PieceArray->RemoveAt(0);
    Design().SizeCount = 2;
    Design().BaseSizeIndex = 0;
    // At size 1 the square's right side stands at x = 32; the rectangle is the same.
    Celement* a = AddPiece({{10, 10}, {10, 30}, {30, 30}, {30, 10}});
    for (int i : {2, 3})
        a->GetPointAt(i)->SetXYAtSize(1, 32, a->GetPointAt(i)->GetY());
    AddPiece({{50, 60}, {50, 70}, {70, 70}, {70, 60}});
    SetCurrentPieceIndex(0);
    Press(25, 20);
    Answer(0, 0);
    Press(60, 65);
    ASSERT_EQ(Count(), 1);
    EXPECT_POINTS_NEAR(Points(*a, 0),
                       (std::vector<P>{{30, 10}, {10, 10}, {10, 30}, {30, 30}, {40, 30}, {40, 10}}));
    EXPECT_POINTS_NEAR(Points(*a, 1),
                       (std::vector<P>{{32, 10}, {10, 10}, {10, 30}, {32, 30}, {42, 30}, {42, 10}}));
}

TEST_F(JoinToolTest, AHoleClosedByTheMergeBecomesAnInternalContour)
{
    // A U laid open upwards and a bar over it: merged, the ring is pinched where the bar
    // meets the arms; the clean-up keeps the hole as a closed internal contour.
    delete Design().PieceArray->RemoveAt(1);
    delete Design().PieceArray->RemoveAt(0);
    Celement* u = AddPiece({{0, 0}, {0, 60}, {20, 60}, {20, 20}, {40, 20}, {40, 60}, {60, 60}, {60, 0}});
    AddPiece({{0, 60}, {0, 80}, {60, 80}, {60, 60}, {40, 60}, {20, 60}});
    SetCurrentPieceIndex(0);
    Press(10, 50);
    Answer(0, 0);
    Press(10, 70);
    ASSERT_EQ(Count(), 1);
    // The outer outline; the joints on its sides stay as plain points.
    EXPECT_EQ(Sorted(Points(*u)), (std::vector<P>{{0, 0}, {0, 60}, {0, 80}, {60, 0}, {60, 60}, {60, 80}}));
    int contours = 0;
    for (Cspecial_list* s = u->GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (auto* contour = dynamic_cast<CspContour*>(s)) {
            ++contours;
            EXPECT_EQ(Sorted(Points(contour->Contour())),
                      (std::vector<P>{{20, 20}, {20, 60}, {40, 20}, {40, 60}}));
        }
    EXPECT_EQ(contours, 1);
}

TEST_F(JoinToolTest, TwoPiecesOfOneGroupBecomeOnePieceWithHalfTheQuantity)
{
    struct Case {
        int quantity, expected;
    };
    for (const Case& c : {Case{-4, 2}, Case{-2, 1}}) {
        SCOPED_TRACE(c.quantity);
        // B counts as the head's copy; their indices differ by one (an odd pairing).
        m_a->SetQuantity(c.quantity);
        m_a->SetOrientationFlags(0x1F);
        m_b->SetQuantity(0);
        Press(25, 20);
        Answer(0, 0);
        Press(60, 65);
        ASSERT_EQ(Count(), 1);
        Celement* merged = Design().PieceArray->GetAt(0);
        EXPECT_EQ(merged->GetQuantity(), c.expected);
        EXPECT_EQ(merged->GetOrientationFlags(), 0x3);
        EXPECT_EQ(merged->GetPointCount(), 6);
        GetUndoManager()->Undo();
        ASSERT_EQ(Count(), 2);
        m_a = Design().PieceArray->GetAt(0);
        m_b = Design().PieceArray->GetAt(1);
    }
}

TEST_F(JoinToolTest, ACopyJoinedToItsGroupHeadMergesIntoTheHead)
{
    // A is the group's head, B its copy; the first press is on the copy. The group's end
    // takes its copies away: the merged outline stays, in the head.
    m_a->SetQuantity(-2);
    m_b->SetQuantity(0);
    Press(60, 65);
    ASSERT_EQ(ToolModeState().ToolSubState, JoinFirstPicked);
    Answer(0, 0);
    Press(25, 20);
    EXPECT_EQ(m_status.back(), 60306);
    ASSERT_EQ(Count(), 1);
    Celement* merged = Design().PieceArray->GetAt(0);
    EXPECT_EQ(merged->GetQuantity(), 1);
    EXPECT_EQ(merged->GetPointCount(), 6);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    merged->GetWorldBounds(x0, y0, x1, y1);
    // Both outlines: the square's 20 and the rectangle's 10 side by side.
    EXPECT_NEAR((x1 - x0) * (y1 - y0), 30.0 * 20.0, 1.0);
    GetUndoManager()->Undo();
    ASSERT_EQ(Count(), 2);
}

TEST_F(JoinToolTest, RefusedPressesChangeNothing)
{
    struct Case {
        const char* what;
        std::vector<P> presses;
        int status;
    };
    const std::vector<Case> cases{
        {"outside every piece", {{80, 20}}, 60303},
        {"on the outline", {{30, 20}}, 60303},
        {"second press on the same piece", {{25, 20}, {15, 15}}, 60307},
        {"second press outside", {{25, 20}, {80, 20}}, 60307},
        {"second press on the outline", {{25, 20}, {50, 65}}, 60307},
    };
    const int steps = Steps();
    for (const Case& c : cases) {
        for (const P& p : c.presses)
            Press(p.first, p.second);
        EXPECT_EQ(ToolModeState().ToolSubState, 0) << c.what;
        EXPECT_EQ(m_status.back(), c.status) << c.what;
        EXPECT_EQ(Steps(), steps) << c.what;
        EXPECT_EQ(Count(), 2) << c.what;
    }
    EXPECT_POINTS_NEAR(Points(*m_b), (std::vector<P>{{50, 60}, {50, 70}, {70, 70}, {70, 60}}));
}

TEST_F(JoinToolTest, APieceWithItsSeamOnTheOtherSideAsksFirst)
{
    m_a->LinkPiece(new Celement());
    m_a->SetSeamSide(-1);
    m_answers = {7, 6};  // No, then Yes
    Press(25, 20);
    EXPECT_EQ(m_questions, (std::vector<int>{60561}));
    EXPECT_EQ(m_status.back(), 60303);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    Press(25, 20);
    EXPECT_EQ(m_questions.size(), 2u);
    EXPECT_EQ(ToolModeState().ToolSubState, JoinFirstPicked);
}

TEST_F(JoinToolTest, CancelInTheOptionsAndEscapeLeaveNoStep)
{
    const int steps = Steps();
    Press(25, 20);
    Answer(1, 0, false);
    Press(60, 65);
    EXPECT_EQ(m_status.back(), 60308);
    EXPECT_EQ(Steps(), steps);
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());
    EXPECT_EQ(Count(), 2);
    Press(25, 20);
    ToolKeyDown(VkEscape);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
    // The right double click ends the pick as well; the tool stays.
    SetToolMode(ToolModeJoin);
    int now = 100000;
    platform::SetMillisecondsOfDaySource([&now] { return now; });
    Press(25, 20);
    ASSERT_EQ(ToolModeState().ToolSubState, JoinFirstPicked);
    for (int i = 0; i < 2; ++i, now += 150) {
        Mouse(platform::MouseEvent::RDown, 40, 40, platform::MK_RBUTTON);
        Mouse(platform::MouseEvent::RUp, 40, 40, 0);
    }
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeJoin);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(JoinToolTest, NeedsTwoPieces)
{
    delete Design().PieceArray->RemoveAt(1);
    Press(25, 20);
    EXPECT_EQ(m_status.back(), 60309);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
}

TEST_F(JoinToolTest, AnEdgeCrossedInOnePieceOnlyKeepsBothOrders)
{
    // The line from inside A to inside B leaves A through its top side but B's start is
    // inside B near a corner: with no crossed edge in B both keep their closing edges.
    double x = 0, y = 0;
    EXPECT_NE(FindCrossedEdge(*m_a, 25, 20, 60, 65, x, y), nullptr);
    EXPECT_NEAR(x, 30, 1e-9);
    EXPECT_EQ(FindCrossedEdge(*m_b, 52, 62, 60, 65, x, y), nullptr);
    OrientJoinEdges(0, 1, 52, 62, 60, 65);
    EXPECT_POINTS_NEAR(Points(*m_a), (std::vector<P>{{10, 10}, {10, 30}, {30, 30}, {30, 10}}));
    AlignJoinPiece(0, 1);
    // B's last point (70, 60) lies on A's first point (10, 10); its closing edge runs along
    // A's closing edge (30, 10) -> (10, 10) the other way.
    EXPECT_NEAR(m_b->GetLastPoint()->GetX(), 10, 1e-9);
    EXPECT_NEAR(m_b->GetLastPoint()->GetY(), 10, 1e-9);
    EXPECT_NEAR(m_b->GetFirstPoint()->GetX(), 30, 1e-9);
    EXPECT_NEAR(m_b->GetFirstPoint()->GetY(), 10, 1e-9);
}

// Pieces read the program's settings: the fixture keeps them in the test's own folder.
class JoinSpans : public PatronaTest {};

// The spans of axes after a piece was appended behind point J: own points (index < c)
// and appended points, forward, at J, and wrapping backwards.
TEST_F(JoinSpans, AppendedPiecesKeepTheirAxisEnds)
{
    struct Case {
        int anchor, span, expected;
    };
    // 4 own points (c = 4) and 3 appended (m = 3), n = 7.
    const std::vector<Case> cases{
        {0, 2, 2},    // inside the own run
        {1, 2, 3},    // ends on J: one more
        {2, 3, 6},    // wrapped past J to own point 1: over the appended points
        {2, -1, -1},  // backwards inside the run
        {0, -1, -4},  // wrapped backwards past own point 0 to J: over the appended points
        {4, 1, 1},    // appended, inside its run
        {5, 1, 2},    // ends on the last point
        {5, 2, 6},    // wrapped past the last point to appended 0: over the own points
        {4, -1, -5},  // wrapped backwards to the last point: over the own points
        {0, 9, 1},    // an axis spanning further than its run is taken modulo the run first
    };
    for (const Case& c : cases) {
        Celement piece;
        for (int i = 0; i < 7; ++i)
            piece.AppendNewPoint(i, i * i);
        auto* axis = new Caxe(c.span, 1, nullptr, -1, "");
        piece.GetPointAt(c.anchor)->SetFirstAttached(axis);
        FixAttachedSpansAfterAppend(piece, piece.GetPointAt(3));
        EXPECT_EQ(axis->GetSpan(), c.expected) << c.anchor << " " << c.span;
    }
}

TEST_F(JoinSpans, AxesOfADeletedJoinPointKeepTheirOtherEnd)
{
    // A point of a merged outline goes: its axes move on to the next point and the point
    // is removed; each axis still ends on the point it ended on before, whichever way it
    // runs.
    struct Case {
        int span, expected;
    };
    for (const Case& c : {Case{3, 2}, Case{-2, -2}, Case{-1, -1}}) {
        Celement piece;
        for (int i = 0; i < 7; ++i)
            piece.AppendNewPoint(i, i * i);
        CContourPoint* gone = piece.GetPointAt(2);
        CContourPoint* end = piece.GetPointAt((2 + c.span + 7) % 7);
        auto* axis = new Caxe(c.span, 1, nullptr, -1, "");
        gone->SetFirstAttached(axis);
        MoveAttachedChain(piece, gone, true);
        piece.RemovePoint(gone, 1, 0, 0, 1);
        ASSERT_EQ(piece.GetPointAt(2)->GetFirstAttached(), axis) << c.span;
        EXPECT_EQ(axis->GetSpan(), c.expected) << c.span;
        EXPECT_EQ(axis->GetEndPoint(*piece.GetPointAt(2), piece), end) << c.span;
    }
}

TEST_F(JoinSpans, AChainMovedForwardShrinksAndJoinsTheNextPoint)
{
    Celement piece;
    for (int i = 0; i < 5; ++i)
        piece.AppendNewPoint(i, 0);
    auto* keep = new Caxe(3, 1, nullptr, -1, "");
    auto* gone = new Caxe(1, 1, nullptr, -1, "");
    gone->InsertAfter(keep);
    piece.GetPointAt(1)->SetFirstAttached(keep);
    auto* there = new Caxe(2, 1, nullptr, -1, "");
    piece.GetPointAt(2)->SetFirstAttached(there);
    MoveAttachedChain(piece, piece.GetPointAt(1), true);
    EXPECT_EQ(piece.GetPointAt(1)->GetFirstAttached(), nullptr);
    ASSERT_EQ(piece.GetPointAt(2)->GetFirstAttached(), there);
    ASSERT_EQ(there->GetNextAttached(), keep);
    EXPECT_EQ(keep->GetSpan(), 2);
    EXPECT_EQ(keep->GetNextAttached(), nullptr);  // the span that reached 0 was deleted
}

}  // namespace
