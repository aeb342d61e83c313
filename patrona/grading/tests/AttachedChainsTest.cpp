/*
 * Tests the chains of objects attached to contour points: visibility by kind, span changes,
 * copying, size syncing, picking with the mouse position, plot tool choice and saving. The chains
 * are built by hand from axes linked with InsertAfter and hung on a point with SetFirstAttached.
 * The picking, plotting and saving tests share a fixture with one axis on a small square. The
 * tests that create axes with new also see to their removal, and they detach a chain from its
 * point once its objects are gone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "patrona/grading/AttachedChains.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/PatronaTest.h"

namespace {

class AttachedChains : public PatronaTest {};

TEST_F(AttachedChains, TheDisplayFilterByKind)
{
    Caxe one(2, 1, nullptr, 0, ""), two(2, 1, nullptr, 0, ""), nine(2, 1, nullptr, 0, "");
    one.SetKind(1);
    two.SetKind(2);
    nine.SetKind(9);
    // The value 0x4 shows kind 2 alone; kinds 1 and 9 appear once the two further bits are set.
    Design().ShowModeInternal = 0x4;
    EXPECT_FALSE(IsAttachedObjectVisible(one));
    EXPECT_TRUE(IsAttachedObjectVisible(two));
    EXPECT_FALSE(IsAttachedObjectVisible(nine));
    Design().ShowModeInternal = 0x4 | 0x1000 | 0x40000;
    EXPECT_TRUE(IsAttachedObjectVisible(one));
    EXPECT_TRUE(IsAttachedObjectVisible(nine));
    Design().ShowModeInternal = 0;
    EXPECT_FALSE(IsAttachedObjectVisible(two));
}

TEST_F(AttachedChains, SpansGrowShrinkAndDeleteAtZero)
{
    Celement piece;
    for (int i = 0; i < 6; ++i)
        piece.AppendNewPoint(i, 0);
    CContourPoint* anchor = piece.GetPointAt(1);
    auto* a = new Caxe(-3, 1, nullptr, 0, "a");
    auto* b = new Caxe(5, 1, nullptr, 0, "b");
    b->InsertAfter(a);
    anchor->SetFirstAttached(a);
    // A span grows away from zero whichever way it points: -3 becomes -4 and 5 becomes 6.
    // Shrinking by 4 then leaves 0 and 2.
    GrowSpans(anchor->GetFirstAttached(), 1);
    EXPECT_EQ(a->GetSpan(), -4);
    EXPECT_EQ(b->GetSpan(), 6);
    ShrinkSpans(*anchor, 4);
    ASSERT_EQ(anchor->GetFirstAttached(), b);  // a reached 0 and went
    EXPECT_EQ(b->GetSpan(), 2);
    // The remaining axis starts at point 1 with span 2, so points 1 and 3 are its ends and point 4
    // is not.
    EXPECT_TRUE(IsAttachedEndPoint(piece, piece.GetPointAt(3)));
    EXPECT_TRUE(IsAttachedEndPoint(piece, anchor));
    EXPECT_FALSE(IsAttachedEndPoint(piece, piece.GetPointAt(4)));

    // The copy keeps the far end at point 3, so seen from point 2 its span is 3 - 2 = 1.
    CopyAttachedChain(piece.GetPointAt(2), anchor, piece, false);
    ASSERT_NE(piece.GetPointAt(2)->GetFirstAttached(), nullptr);
    EXPECT_EQ(piece.GetPointAt(2)->GetFirstAttached()->GetSpan(), 1);

    // The chain held nothing but an axis, so no head is left. The anchor is not passed to the call
    // and has to be cleared by hand.
    EXPECT_EQ(DeleteAttachedOfKind(anchor->GetFirstAttached(), AttachedKind::Axis), nullptr);
    anchor->SetFirstAttached(nullptr);
}

TEST_F(AttachedChains, ChainOperationsReachEveryObject)
{
    Design().SizeCount = 4;
    auto* a = new Caxe(2, 1, nullptr, 0, "a");
    auto* b = new Caxe(3, 1, nullptr, 0, "b");
    b->InsertAfter(a);
    SyncSizesOfChain(a);
    EXPECT_EQ(a->GetSizeCount(), 4);
    EXPECT_EQ(b->GetSizeCount(), 4);
    // These axes hang on no point, so the test deletes them itself.
    delete b;
    delete a;
}

// An axis from (0, 0) to (10, 10), to (30, 10) in size 1.
class AttachedPick : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        Design().SizeCount = 2;
        for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}})
            piece.AppendNewPoint(x, y);
        // Size 1 moves the axis end from (10, 10) to (30, 10), which separates the two sizes
        // enough to be picked apart.
        piece.GetPointAt(2)->SetDX(1, 20.0);
        axis = new Caxe(2, 2, nullptr, 0, "a");
        piece.GetPointAt(0)->SetFirstAttached(axis);
    }
    void TearDown() override
    {
        // Detached before the delete, because the piece outlives this function and would otherwise
        // hold a dangling pointer.
        piece.GetPointAt(0)->SetFirstAttached(nullptr);
        delete axis;
        PatronaTest::TearDown();
    }
    Celement piece;
    Caxe* axis = nullptr;
};

TEST_F(AttachedPick, TheModeChoosesSizesAndSkipsSelected)
{
    // The point (24, 8) lies exactly on size 1's axis, since 24 * 10 / 30 = 8, and far from the
    // base one. The point (5, 6) is about 0.7 from the base diagonal and much further from size
    // 1's axis.
    const struct {
        double x, y;
        int mode;
        bool shown1, selected, dartsOnly, found;
    } cases[] = {
        {24, 8, 0, true, false, false, true},    // shown sizes: size 1's axis
        {24, 8, 0, false, false, false, false},  // size 1 hidden
        {24, 8, 1, false, false, false, true},   // all sizes
        {24, 8, 2, true, false, false, false},   // the base size alone
        {5, 6, 2, true, false, false, true},
        {5, 6, 4, true, true, false, false},  // selected objects skipped
        {5, 6, 1, true, true, false, true},
        {5, 6, 1, true, false, true, false},  // darts only
    };
    for (const auto& c : cases) {
        Design().SizeTable[1].enabled = c.shown1;
        axis->SetSelected(piece.GetPointAt(0), &piece, c.selected, 1);
        CContourPoint* point = nullptr;
        int size = -1;
        Cpoint_type at;
        const CAttachedObject* found =
            PickAttachedObjectAt(c.x, c.y, &piece, &at, &point, &size, c.mode, c.dartsOnly);
        EXPECT_EQ(found != nullptr, c.found) << c.x << " mode " << c.mode;
        if (found) {
            EXPECT_EQ(point, piece.GetPointAt(0));
            EXPECT_EQ(size, c.x == 24 ? 1 : 0);
        } else {
            EXPECT_EQ(point, nullptr);  // outputs written only when found
        }
    }
}

TEST_F(AttachedPick, PlotToolOfTheTableOrTheObjectsOwn)
{
    std::vector<std::pair<int, int>> chosen;
    int byNumber = 0;
    bool tableHasIt = true;
    // The hooks refer to the local variables above, so they must not be called after the test has
    // ended.
    CSpecialDrawHooks& hooks = SpecialDrawHooks();
    hooks.ToolPerElement = [] { return true; };
    hooks.IsCutter = [] { return false; };
    hooks.SelectToolByNumber = [&](int n) {
        byNumber = n;
        return tableHasIt;
    };
    hooks.SelectTool = [&](int tool, int option) { chosen.emplace_back(tool, option); };
    axis->SetPlotPen(7);
    SelectAttachedPlotTool(*axis, 3);
    EXPECT_EQ(byNumber, 0);  // no plot job open
    PathDrawState().PlottingInProgress = 1;
    SelectAttachedPlotTool(*axis, 3);
    // The tool number asked for is one above the argument: 3 asks for 4. As the table has it, the
    // axis's own pen is not used.
    EXPECT_EQ(byNumber, 4);
    EXPECT_TRUE(chosen.empty());
    tableHasIt = false;
    SelectAttachedPlotTool(*axis, 3);
    hooks.IsCutter = [] { return true; };
    SelectAttachedPlotTool(*axis, 3);
    PathDrawState().PlottingInProgress = 0;
    // Both calls without a table entry, pen plotter and cutter alike, fall back to the axis's pen
    // 7 with option 260; the two earlier calls add nothing.
    EXPECT_EQ(chosen, (std::vector<std::pair<int, int>>{{7, 260}, {7, 260}}));
}

TEST_F(AttachedPick, SavingTheChainWritesEachObject)
{
    auto* second = new Caxe(-1, 2, nullptr, 0, "");
    second->InsertAfter(axis);
    auto bytes = [](const CAttachedObject* head) {
        std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), &std::fclose);
        SaveAttachedChain(head, file.get(), 0, 0);
        // The position after writing to an empty file equals the number of bytes saved, and it is
        // read before the file closes.
        return std::ftell(file.get());
    };
    const long both = bytes(axis), one = bytes(second);
    EXPECT_GT(one, 0);
    EXPECT_GT(both, one);
    EXPECT_EQ(bytes(nullptr), 0);
    // Leaves the fixture's axis alone in its chain again before TearDown deletes it.
    second->Unlink();
    delete second;
}

}  // namespace
