// The swap contours tool driven by clicks, its dialogs and its undo step.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/SwapContoursDlg.h"
#include "patrona/edittools/EditTools.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/geomops/SwapContours.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/canvas/ToolState.h"
#include "patrona/piece/StatusPanes.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

// Plays the swap contours tool on a square piece that carries an open internal contour b and a
// closed triangle. Clicks pass through SwapContoursClick, which takes A's start and end, then B's
// start and end, and opens the swap dialog inside the fourth click. An answer must therefore be
// queued with AnswerDialog before that click. Progress shows in the shared ToolModeState and in
// status pane 1, whose text Click saves for comparison. The last two tests come in by other ways:
// the installed board handler, and the ends dialog run on a SwapState filled by hand.
class SwapContoursDlgTest : public PieceModelFixture {
protected:
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        CreateUndoManager();
        piece = PieceBuilder({{0, 0}, {0, 10}, {10, 10}, {10, 0}}).AsNewPiece().Current().Add();
        b = Add(Points{{-2, 10}, {0, 12}, {5, 14}, {10, 12}, {12, 10}}, false);
        Add(Points{{3, 3}, {3, 5}, {5, 5}}, true);
        OnSwapContours();
    }
    // The temporary piece from MakePiece owns the points that the list borrows, so it has to live
    // until the contour is built. Since c ends with this function, use the pointer that AddSpecial
    // returns.
    CspContour* Add(const Points& points, bool closed)
    {
        auto line = MakePiece(points);
        std::vector<const CContourPoint*> list;
        for (int i = 0; i < line->GetPointCount(); ++i)
            list.push_back(line->GetPointAt(i));
        CspContour c(std::span<const CContourPoint* const>(list), closed, nullptr, 10001, -1, "");
        return dynamic_cast<CspContour*>(piece->AddSpecial(&c, 0, 0, 0, 0));
    }
    // A click, and the prompt it leaves in the status line.
    void Click(double x, double y)
    {
        SwapContoursClick(x, y, 0.3);
        status.push_back(GetStatusPaneText(1));
    }
    // Reads a prompt by writing it to pane 1, so it overwrites whatever the tool last showed
    // there. Collect the expected prompts before the first click.
    static std::string Prompt(int id)
    {
        SetStatusPaneTextId(1, id);
        return GetStatusPaneText(1);
    }

    Celement* piece = nullptr;
    CspContour* b = nullptr;
    std::vector<std::string> status;
};

TEST_F(SwapContoursDlgTest, FourClicksAndOkSwapInOneUndoStep)
{
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeSwapContours);
    bool okEnabled = false;
    const std::vector<std::string> prompts{Prompt(SwapStatusAEnd), Prompt(SwapStatusBStart),
                                           Prompt(SwapStatusBEnd), Prompt(SwapStatusStart)};
    auto ran = AnswerDialog([&](platform::Dialog& d) {
        okEnabled = DlgEnabled(d, CSwapContoursDlg::OkButton);
        EXPECT_TRUE(DlgChecked(d, CSwapContoursDlg::StartKeep));
        d.SendCommand(platform::IDOK);
    });
    Click(0, 10);
    Click(10, 10);
    Click(0, 12);
    Click(10, 12);
    EXPECT_TRUE(*ran);
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(status, prompts);
    // A's two-point stretch gives way to B's three points: 4 - 2 + 3 = 5. Point 2 is then B's peak
    // (5, 14).
    ASSERT_EQ(piece->GetPointCount(), 5);
    EXPECT_EQ(piece->GetPointAt(2)->GetY(), 14.0);
    GetUndoManager()->Undo();
    // Undo may put another piece object in the design, so the pointer is fetched again.
    piece = Design().PieceArray->GetAt(0);
    ASSERT_EQ(piece->GetPointCount(), 4);
    EXPECT_EQ(piece->GetPointAt(2)->GetY(), 10.0);
}

TEST_F(SwapContoursDlgTest, WrongKindsOfContourAreIgnored)
{
    // An open internal contour is no A; a closed one is no B.
    Click(0, 12);
    // (0, 12) is a point of b, so the click does hit a contour and is turned down for its kind.
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    Click(0, 10);
    Click(10, 10);
    EXPECT_EQ(ToolModeState().ToolSubState, SwapStepBStart);
    Click(3, 5);
    EXPECT_EQ(ToolModeState().ToolSubState, SwapStepBStart);
}

TEST_F(SwapContoursDlgTest, CancelAndDisabledOk)
{
    // Starts as true so that false at the end can come from nothing but the handler.
    bool okEnabled = true;
    auto ran = AnswerDialog([&](platform::Dialog& d) {
        okEnabled = DlgEnabled(d, CSwapContoursDlg::OkButton);
        d.SendCommand(platform::IDCANCEL);
    });
    // A's stretch from a point to itself: OK stays disabled.
    Click(0, 10);
    Click(0, 10);
    Click(0, 12);
    Click(10, 12);
    EXPECT_TRUE(*ran);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(piece->GetPointCount(), 4);
    EXPECT_EQ(b->GetPointCount(), 5);
}

TEST_F(SwapContoursDlgTest, BoardClicksReachTheTool)
{
    InstallEditTools();
    ASSERT_TRUE(ToolHandlers().click[ToolModeSwapContours]);
    const CDeviceMapping& board = BoardMapping();
    // The handler takes device coordinates, so the world point (0, 10) goes through the board's
    // mapping first.
    ToolHandlers().click[ToolModeSwapContours](0, board.WorldToDeviceX(0.0), board.WorldToDeviceY(10.0), 0);
    EXPECT_EQ(ToolModeState().ToolSubState, SwapStepAEnd);
    EXPECT_NE(PointMarkerList(), nullptr);
}

TEST_F(SwapContoursDlgTest, EndsDialogMovesAnEnd)
{
    CSwapState& s = SwapState();
    s.contourA = piece;
    s.contourB = &b->Contour();
    s.aStart = piece->GetPointAt(1);
    s.aEnd = piece->GetPointAt(2);
    s.bStart = b->GetPointAt(0);
    s.bEnd = b->GetPointAt(4);
    AnswerDialog([](platform::Dialog& d) {
        d.SendCommand(CSwapEndsDlg::BStart);
        // b is open and its start is at point 0, so there is nothing before it to step to.
        EXPECT_FALSE(DlgEnabled(d, CSwapEndsDlg::Previous));
        d.SendCommand(CSwapEndsDlg::Next);
        // Choosing another end redirects Next and Previous: B's start has gone from point 0 to 1,
        // and A's start now goes from 1 to 0.
        d.SendCommand(CSwapEndsDlg::AStart);
        d.SendCommand(CSwapEndsDlg::Previous);
        d.SendCommand(platform::IDOK);
    });
    EXPECT_TRUE(RunSwapEndsDialog());
    EXPECT_EQ(s.bStart, b->GetPointAt(1));
    EXPECT_EQ(s.aStart, piece->GetPointAt(0));
}

}  // namespace
