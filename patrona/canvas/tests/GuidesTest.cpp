// Guides on the board: their geometry, the drags that make, move, copy and delete them
// (from the board's edge and from a ruler, driven by scripted mouse events), the guide
// dialog's offset, snapping, the origin marker, and the control-id pool.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "patrona/canvas/CtrlIdPool.h"
#include "patrona/canvas/Guides.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/PathPieces.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/gdi.h"

namespace {

using platform::MouseEvent;
constexpr double Pi = std::numbers::pi;

TEST(CtrlIdPool, HandsOutTheLowestFreeIdOfTwentyOne)
{
    ResetCtrlIdPool();
    CCtrlIdPool a, b;
    EXPECT_EQ(a.Allocate(), 1726);
    EXPECT_EQ(b.Allocate(), 1727);  // one table for every pool
    EXPECT_EQ(a.Allocate(), 1728);
    a.Release(1727);
    EXPECT_EQ(b.Allocate(), 1727);
    for (int i = 3; i < 21; ++i)
        EXPECT_EQ(a.Allocate(), 1726 + i);
    EXPECT_EQ(a.Allocate(), 0);
    // Ids the pool never gave change nothing.
    a.Release(0);
    a.Release(1747);
    EXPECT_EQ(a.Allocate(), 0);
    a.Release(1746);
    EXPECT_EQ(a.Allocate(), 1746);
    ResetCtrlIdPool();
}

TEST(BoardGuide, KindsIntersectionsAndOffsets)
{
    ResetDesign();
    CBoardGuide g(GuideAngled, 1.0, 0, 0);
    g.SetKind(GuideVertical);
    EXPECT_DOUBLE_EQ(g.angle, Pi / 2);
    g.SetKind(GuideHorizontal);
    EXPECT_DOUBLE_EQ(g.angle, 0.0);
    g.angle = 0.7;
    g.SetKind(GuideAngled);
    EXPECT_DOUBLE_EQ(g.angle, 0.7);

    const CBoardGuide h1(GuideHorizontal, 0, 5, 3), h2(GuideHorizontal, 0, 1, 8),
        v(GuideVertical, Pi / 2, 7, 0);
    const CBoardGuide diagonal(GuideAngled, Pi / 4, 0, 0);
    Cpoint_type x;
    EXPECT_EQ(h1.Intersect(h2, x), 0);
    ASSERT_EQ(h1.Intersect(v, x), 1);
    EXPECT_NEAR(x.x, 7, 1e-12);
    EXPECT_NEAR(x.y, 3, 1e-12);
    ASSERT_EQ(diagonal.Intersect(v, x), 1);
    EXPECT_NEAR(x.y, 7, 1e-9);
    ASSERT_EQ(diagonal.Intersect(h1, x), 1);
    EXPECT_NEAR(x.x, 3, 1e-9);

    // Offsets: +y, +x, and across an angled line towards larger x.
    struct Case {
        CBoardGuide guide;
        double dx, dy;
    };
    const double s = 2.0 / std::sqrt(2.0);
    for (Case c : {Case{h1, 0, 2}, Case{v, 2, 0}, Case{CBoardGuide(GuideAngled, 3 * Pi / 4, 0, 0), s, s},
                   Case{CBoardGuide(GuideOrigin, 0, 0, 0), 0, 0}}) {
        c.guide.Offset(Cpoint_type(1, 1), 2.0);
        EXPECT_NEAR(c.guide.point.x, 1 + c.dx, 1e-9);
        EXPECT_NEAR(c.guide.point.y, 1 + c.dy, 1e-9);
    }

    // Snapping: within the distance (strictly), onto the line; a nearly flat angled
    // guide never snaps.
    Cpoint_type out(50, 50);
    EXPECT_EQ(h1.SnapPointWithin(Cpoint_type(9, 3.9), out, 1, 1.0), 1);
    EXPECT_EQ(out.x, 50);  // a horizontal guide fixes y only
    EXPECT_EQ(out.y, 3);
    EXPECT_EQ(h1.SnapPointWithin(Cpoint_type(9, 4.0), out, 1, 1.0), 0);
    EXPECT_EQ(diagonal.SnapPointWithin(Cpoint_type(2, 0), out, 1, 1.5), 1);
    EXPECT_NEAR(out.x, 1, 1e-9);
    EXPECT_NEAR(out.y, 1, 1e-9);
    EXPECT_EQ(CBoardGuide(GuideAngled, 0.01, 0, 0).SnapPointWithin(Cpoint_type(1, 0), out, 1, 5.0), 0);
}

class GuidesTest : public BoardEventTest {
protected:
    void SetUp() override
    {
        BoardEventTest::SetUp();
        m_piece = AddBoxPiece(10, 10, 40, 40);
        m_piece->RecalcBounds(0);
        SetToolMode(ToolModeSelect);
    }
    static const std::vector<CBoardGuide>& Stored() { return DesignRecords().Guides; }
    // A guide stored straight away.
    static void Add(int kind, double x, double y, double angle = 0.0)
    {
        CBoardGuide g(kind, angle, x, y);
        g.SetKind(kind);
        BoardGuides().AddGuide(g);
    }
    // Presses on the board that the select tool does not take go to the guides; the drag
    // ends at the release on the board.
    void DragAt(int x0, int y0, int x1, int y1, unsigned flags = 0)
    {
        m_now += 1000;
        SendAt(MouseEvent::Move, x0, y0, flags);
        SendAt(MouseEvent::LDown, x0, y0, flags | platform::MK_LBUTTON);
        SendAt(MouseEvent::Move, x1, y1, flags | platform::MK_LBUTTON);
        SendAt(MouseEvent::LUp, x1, y1, flags);
    }
    Celement* m_piece = nullptr;
};

struct FakeRuler : CGuideRuler {
    explicit FakeRuler(int horizontal) : horizontal(horizontal) {}
    int IsHorizontalRuler() const override { return horizontal; }
    int horizontal;
};

TEST_F(GuidesTest, ANewGuideComesFromTheBoardEdgeAndFromARuler)
{
    // From the top edge: a horizontal guide where it is dropped (away from the piece).
    DragAt(120, 3, 120, Dy(50));
    ASSERT_EQ(Stored().size(), 1u);
    EXPECT_EQ(Stored()[0].kind, GuideHorizontal);
    EXPECT_EQ(Stored()[0].index, 0);
    EXPECT_NEAR(Stored()[0].point.y, 50, 0.2);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeSelect);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);

    // From the left ruler with the guides hidden: they show again; a vertical guide.
    BoardGuides().ToggleVisible();
    ASSERT_EQ(BoardGuides().IsVisible(), 0);
    const FakeRuler left(0);
    BoardGuides().OnButtonDown(0, 5, 100, &left);
    EXPECT_EQ(BoardGuides().IsVisible(), 1);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeDragGuide);
    EXPECT_EQ(ToolModeState().ToolSubState, 42);
    SendAt(MouseEvent::Move, Dx(52), 100);
    SendAt(MouseEvent::LUp, Dx(52), 100);
    ASSERT_EQ(Stored().size(), 2u);
    EXPECT_EQ(Stored()[1].kind, GuideVertical);
    EXPECT_NEAR(Stored()[1].point.x, 52, 0.2);
    // A new guide dropped back at the edge is not added; guides open no undo step.
    BoardGuides().OnButtonDown(0, 30, 5, &left);
    SendAt(MouseEvent::LUp, 2, 120);
    EXPECT_EQ(Stored().size(), 2u);
    EXPECT_EQ(GetUndoManager()->CanUndo(), 0);
    EXPECT_EQ(Design().DocumentModified, 0);
}

TEST_F(GuidesTest, TheSelectToolTakesItsPressesFirst)
{
    // A guide through a corner: the press selects the corner and drags no guide.
    Add(GuideVertical, 40, 0);
    DragAt(Dx(40), Dy(40), Dx(50), Dy(40));
    EXPECT_TRUE(m_piece->GetPointAt(2)->IsSelected());
    EXPECT_EQ(Stored()[0].point.x, 40);
    // Away from the piece's objects the same press moves the guide.
    DragAt(Dx(40), Dy(55), Dx(50), Dy(55));
    EXPECT_NEAR(Stored()[0].point.x, 50, 0.2);
}

TEST_F(GuidesTest, DroppedAtAnEdgeAGuideGoesOnlyWhereItsKindMatches)
{
    struct Case {
        int kind;
        int toX, toY;
        size_t left;
    };
    const int angledY = Dy(50);
    for (const Case& c :
         {Case{GuideHorizontal, 120, 2, 0}, Case{GuideHorizontal, 120, 236, 0},
          Case{GuideHorizontal, 2, 120, 1}, Case{GuideVertical, 2, 120, 0}, Case{GuideVertical, 120, 2, 1},
          Case{GuideAngled, 120, 2, 0}, Case{GuideAngled, 236, 120, 0}}) {
        BoardGuides().RemoveAll();
        Add(c.kind, 50, 50, Pi / 3);
        const CBoardGuide before = Stored()[0];
        DragAt(Dx(50), angledY, c.toX, c.toY);
        ASSERT_EQ(Stored().size(), c.left) << c.kind << " " << c.toX << "," << c.toY;
        if (c.left) {
            EXPECT_EQ(Stored()[0].point.x, before.point.x);
            EXPECT_EQ(Stored()[0].point.y, before.point.y);
        }
    }
}

TEST_F(GuidesTest, CtrlDragsACopyAndRemovingRenumbers)
{
    Add(GuideVertical, 50, 0);
    Add(GuideHorizontal, 0, 50);
    DragAt(Dx(50), 120, Dx(55), 120, platform::MK_CONTROL);
    ASSERT_EQ(Stored().size(), 3u);
    EXPECT_EQ(Stored()[0].point.x, 50);
    EXPECT_NEAR(Stored()[2].point.x, 55, 0.2);
    EXPECT_EQ(Stored()[2].index, 2);
    BoardGuides().RemoveGuide(Stored()[0]);
    ASSERT_EQ(Stored().size(), 2u);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Stored()[static_cast<size_t>(i)].index, i);
    // A plain drag moves the guide itself.
    DragAt(Dx(30), Dy(50), Dx(30), Dy(54));
    EXPECT_NEAR(Stored()[0].point.y, 54, 0.2);
}

TEST_F(GuidesTest, DroppedOnAParallelGuideTheDialogSetsTheDistance)
{
    Add(GuideHorizontal, 0, 50);
    double askedOffset = 0;
    int asked = 0;
    GuideHooks().EditGuide = [&](CBoardGuide&, double& offset) {
        ++asked;
        offset = askedOffset;
        return askedOffset != 0;
    };
    askedOffset = 2.0;
    DragAt(120, 3, 120, Dy(50) + 1);
    ASSERT_EQ(asked, 1);
    ASSERT_EQ(Stored().size(), 2u);
    EXPECT_DOUBLE_EQ(Stored()[1].point.y, 52.0);
    // Cancel: the drop goes on as usual.
    askedOffset = 0;
    DragAt(120, 3, 120, Dy(50) - 1);
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(Stored().size(), 3u);
    EXPECT_NEAR(Stored()[2].point.y, 50, 0.7);

    // A double click edits the guide under it: the offset counts from its own line.
    GuideHooks().EditGuide = [](CBoardGuide& g, double& offset) {
        g.SetKind(GuideVertical);
        offset = -1.0;
        return true;
    };
    m_board->DoubleClickEdit(Dx(55), Dy(50), 1);
    EXPECT_EQ(Stored()[0].kind, GuideVertical);
    EXPECT_NEAR(Stored()[0].point.x, 54, 0.2);
}

TEST_F(GuidesTest, HiddenGuidesAreNeitherDrawnNorHitButStillSnap)
{
    Add(GuideHorizontal, 0, 50);
    Add(GuideVertical, 52, 0);
    Cpoint_type out;
    // The crossing comes first, then each guide near the point.
    ASSERT_EQ(BoardGuides().SnapPoint(Cpoint_type(52.5, 50.5), out), 1);
    EXPECT_DOUBLE_EQ(out.x, 52);
    EXPECT_DOUBLE_EQ(out.y, 50);
    ASSERT_EQ(BoardGuides().SnapPoint(Cpoint_type(20, 49.5), out), 1);
    EXPECT_DOUBLE_EQ(out.x, 20);
    EXPECT_DOUBLE_EQ(out.y, 50);
    EXPECT_EQ(BoardGuides().SnapPoint(Cpoint_type(20, 45), out), 0);

    BoardGuides().ToggleVisible();
    EXPECT_EQ(BoardGuides().HitTest(Dx(20), Dy(50), nullptr, nullptr, -1), 0);
    EXPECT_EQ(BoardGuides().SnapPoint(Cpoint_type(20, 49.5), out), 1);
    platform::RecordingDC dc;
    BoardGuides().DrawAll(dc);
    EXPECT_TRUE(dc.Records().empty());
    BoardGuides().ToggleVisible();
    BoardGuides().DrawAll(dc);
    ASSERT_EQ(dc.Records().size(), 2u);
    EXPECT_EQ(dc.Records()[0].pen.style, platform::PS_DASH);
}

TEST_F(GuidesTest, ADroppedGuideSnapsToPiecePoints)
{
    // Near a corner: the guide runs through it. A vertical guide dropped above the
    // piece snaps its x onto the corner it passes.
    DragAt(120, 3, Dx(25), Dy(40.3));
    ASSERT_EQ(Stored().size(), 1u);
    EXPECT_DOUBLE_EQ(Stored()[0].point.y, 40);
    DragAt(2, 120, Dx(39.2), Dy(55));
    ASSERT_EQ(Stored().size(), 2u);
    EXPECT_DOUBLE_EQ(Stored()[1].point.x, 40);
    EXPECT_NEAR(Stored()[1].point.y, 55, 0.2);
}

TEST_F(GuidesTest, TheOriginMarkerMakesAPiecePointTheOrigin)
{
    Add(GuideHorizontal, 0, 50);
    Add(GuideVertical, 20, 0);
    const int cornerX = Dx(40), cornerY = Dy(40);
    const FakeRuler top(1);
    BoardGuides().OnButtonDown(0, 5, 5, &top);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeDragGuide);
    SendAt(MouseEvent::Move, Dx(40.5), Dy(39.5));
    SendAt(MouseEvent::LUp, Dx(40.5), Dy(39.5));
    EXPECT_DOUBLE_EQ(m_piece->GetPointAt(2)->GetX(), 0);
    EXPECT_DOUBLE_EQ(m_piece->GetPointAt(2)->GetY(), 0);
    EXPECT_DOUBLE_EQ(Stored()[0].point.y, 10);
    EXPECT_DOUBLE_EQ(Stored()[1].point.x, -20);
    ASSERT_EQ(Stored().size(), 2u);  // the marker itself is never stored
    // The view moved with it: the corner stays where it was on the screen.
    EXPECT_NEAR(Dx(0), cornerX, 1);
    EXPECT_NEAR(Dy(0), cornerY, 1);
    EXPECT_EQ(Design().DocumentModified, 1);
}

TEST_F(GuidesTest, AGuideThroughTheSelectedRange)
{
    EXPECT_EQ(BoardGuides().AddThroughRange(), 0);
    struct Case {
        int a, b, kind;
        double angle;
    };
    // Corners 0 (10, 10), 1 (10, 40), 2 (40, 40), 3 (40, 10).
    for (const Case& c : {Case{0, 1, GuideVertical, Pi / 2}, Case{2, 1, GuideHorizontal, 0},
                          Case{2, 0, GuideAngled, 5 * Pi / 4}}) {
        m_piece->SetMarkedPointA(m_piece->GetPointAt(c.a));
        m_piece->SetMarkedPointB(m_piece->GetPointAt(c.b));
        ASSERT_EQ(BoardGuides().AddThroughRange(), 1);
        const CBoardGuide& g = Stored().back();
        EXPECT_EQ(g.kind, c.kind);
        EXPECT_NEAR(g.angle, c.angle, 1e-12);
        EXPECT_EQ(g.point.x, m_piece->GetPointAt(c.a)->GetX());
    }
}

TEST_F(GuidesTest, TheVisiblePartOfAGuideIsAPathPiece)
{
    CBoardGuide g(GuideHorizontal, 0, 0, 30);
    Cpoint_type a, b;
    ASSERT_EQ(ClipGuideToView(g, a, b), 1);
    EXPECT_DOUBLE_EQ(a.y, 30);
    EXPECT_LT(std::min(a.x, b.x), BoardViewState().BoardWorldWindow[0]);
    EXPECT_GT(std::max(a.x, b.x), BoardViewState().BoardWorldWindow[2]);
    CPathPieceNode* list = CreateGuidePathPiece(g);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->next, nullptr);
    EXPECT_DOUBLE_EQ(list->piece->yStart, 30);
    FreePathPieceList(list);
    EXPECT_EQ(CreateGuidePathPiece(CBoardGuide(GuideHorizontal, 0, 0, 5000)), nullptr);
    EXPECT_EQ(GuideCrossesPieceBounds(CBoardGuide(GuideHorizontal, 0, 0, 40.4), *m_piece), 1);
    EXPECT_EQ(GuideCrossesPieceBounds(CBoardGuide(GuideHorizontal, 0, 0, 40.6), *m_piece), 0);
    EXPECT_EQ(GuideCrossesPieceBounds(CBoardGuide(GuideAngled, Pi / 4, 0, 0), *m_piece), 1);
}

}  // namespace
