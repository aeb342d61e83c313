/*
 * Checks that the selected element of the current piece is found, first in piece units and then in
 * device pixels. The current piece comes from the shared Design() state and the pixels from the
 * shared BoardViewState(), so a test must set these up before it asks. The answer 0 means nothing
 * was found.
 */
#include <gtest/gtest.h>

#include <string>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometrySelection.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/ui.h"

namespace {

class PlaneSelection : public PatronaTest {
protected:
};

TEST_F(PlaneSelection, NothingWithoutCurrentPieceOrSelection)
{
    // No corner of the piece below has the coordinate 7, so a failed call that wrote to the output
    // would show.
    Cpoint_type p(7, 7);
    EXPECT_EQ(SelectedElementPosition(&p), 0);
    Design().CurrentPieceIndex = 3;  // beyond the piece count
    EXPECT_EQ(SelectedElementPosition(&p), 0);
    PieceBuilder({{0, 0}, {10, 0}, {10, 5}}).Current().Add();
    EXPECT_EQ(SelectedElementPosition(&p), 0);
    EXPECT_EQ(p.x, 7);
}

TEST_F(PlaneSelection, MarkedPointComesBeforeSelectedNotch)
{
    Celement* piece = PieceBuilder({{0, 0}, {10, 0}, {10, 5}}).Current().Add();
    auto* notch = new Cnotch();
    notch->FirstSetShape.BaseX.SetAt(0, 4.0);
    notch->FirstSetShape.BaseY.SetAt(0, 0.5);
    piece->GetPointAt(1)->GetNotches().Add(notch);
    Cpoint_type p;
    EXPECT_EQ(SelectedElementPosition(&p), 0);  // not selected yet
    notch->Selected = 1;
    ASSERT_EQ(SelectedElementPosition(&p), 1);
    EXPECT_EQ(p.x, 4.0);
    EXPECT_EQ(p.y, 0.5);

    piece->SetMarkedPointA(piece->GetPointAt(2));
    ASSERT_EQ(SelectedElementPosition(&p), 1);
    EXPECT_EQ(p.x, 10.0);
    EXPECT_EQ(p.y, 5.0);

    // Device position through the board's view transform; none without a board.
    platform::Point d{-1, -1};
    EXPECT_EQ(SelectedElementDevicePosition(&d), 0);
    platform::Window board;
    BoardViewState().BoardWindow = &board;
    InstallBoardHooks();
    BoardViewState().ViewTransform = CViewTransform();
    BoardViewState().ViewTransform.SetDeviceRect(0, 0, 100, 100);
    BoardViewState().ViewTransform.SetWorldWindow(0, 0, 10, 10, 1);  // 10 pixels a unit, y downwards
    const int found = SelectedElementDevicePosition(&d);
    // Restored before the ASSERT, which leaves the test on failure and would keep the shared state
    // pointing at the local board.
    BoardViewState().BoardWindow = nullptr;
    BoardViewState().ViewTransform = CViewTransform();
    ASSERT_EQ(found, 1);
    // The marked point (10, 5) at 10 pixels a unit gives (100, 50).
    EXPECT_EQ(d.x, 100);
    EXPECT_EQ(d.y, 50);
}

TEST_F(PlaneSelection, SmallHelpers)
{
    // Both ends count: 7 - 3 + 1 = 5.
    EXPECT_EQ(TracePointCount(3, 7), 5);
    EXPECT_EQ(TracePointCount(4, 4), 1);
}

}  // namespace
