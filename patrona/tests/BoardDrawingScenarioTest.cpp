// The board as a pattern maker sees the sample design: notches, grain lines and label
// blocks show with the outlines, the display menu switches to bare outlines and back, a
// fill mode without a fabric picture falls back to outlines, and a clicked point shows
// its selection mark. Judged by the board's pixels at known world points. A corner moved
// far out with Edit > Move points... leaves the current piece's frame reaching far beyond
// the board: the frame shows as before where it crosses the board, and its drawing takes
// only the dashes that show (it walked every dash of a billion pixels, half a minute a paint).
#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/PieceFrame.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/dialogs/RelativePointDlg.h"
#include "patrona/notches/Notch.h"
#include "patrona/output/PieceLabels.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/gdi.h"

namespace {

class BoardDrawingScenario : public ProgramScreenTest {
protected:
    // Pixels that are not the board's background within `radius` pixels of a device point.
    static int InkNear(const platform::Bitmap& b, platform::Point p, int radius)
    {
        const uint32_t ground = CColorTable::GetColor(0);
        const uint32_t groundRgb = ((ground & 0xFF) << 16) | (ground & 0xFF00) | ((ground >> 16) & 0xFF);
        int n = 0;
        for (int y = std::max(0, p.y - radius); y <= std::min(b.height - 1, p.y + radius); ++y)
            for (int x = std::max(0, p.x - radius); x <= std::min(b.width - 1, p.x + radius); ++x)
                n += (b.pixels[size_t(y) * size_t(b.width) + size_t(x)] & 0xFFFFFF) != groundRgb;
        return n;
    }
    static Celement* Piece(const char* name)
    {
        for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
            if (Design().PieceArray->GetAt(i)->GetName() == name)
                return Design().PieceArray->GetAt(i);
        return nullptr;
    }
    // The inner end of the first notch of a point, on the board.
    static platform::Point NotchTip(Celement& piece, int point)
    {
        const Cnotch* n = piece.GetPointAt(point)->GetNotches().GetAt(0);
        const int base = Design().BaseSizeIndex;
        return At(n->FirstSetShape.EndX.GetAt(base), n->FirstSetShape.EndY.GetAt(base));
    }
    // The left side of the piece's frame in the board's picture, between its ends or the
    // picture's: the column beside the frame's edge with the most ink, the rows it shows,
    // and those where it breaks the dashes' step (3 pixels of ink, 3 without, over and over).
    struct FrameSide {
        int shown = 0, ink = 0, offStep = 0;
    };
    static FrameSide LeftSideOfFrame(const platform::Bitmap& b, Celement& piece)
    {
        piece.UpdateDeviceRect();
        int l = 0, t = 0, r = 0, bottom = 0;
        piece.GetFrameRect(l, t, r, bottom);
        const uint32_t ground = CColorTable::GetColor(0);
        const uint32_t groundRgb = ((ground & 0xFF) << 16) | (ground & 0xFF00) | ((ground >> 16) & 0xFF);
        auto ink = [&](int x, int y) {
            return (b.pixels[size_t(y) * size_t(b.width) + size_t(x)] & 0xFFFFFF) != groundRgb;
        };
        // Clear of the corners' and the middle's handles.
        const int y0 = std::max(t, 0) + 8, y1 = std::min(bottom, b.height) - 8;
        FrameSide best;
        for (int x = std::max(l - 2, 0); x <= std::min(l + 2, b.width - 1); ++x) {
            FrameSide side;
            for (int y = y0; y + 6 < y1; ++y) {
                ++side.shown;
                side.ink += ink(x, y);
                side.offStep += ink(x, y) != ink(x, y + 6) || ink(x, y) == ink(x, y + 3);
            }
            if (side.ink > best.ink)
                best = side;
        }
        return best;
    }
    // A device that counts the lines drawn on it and keeps none.
    class LineCountingDC : public platform::RecordingDC {
    public:
        void Line(platform::Point, platform::Point) override { ++lines; }
        int64_t lines = 0;
    };
};

TEST_F(BoardDrawingScenario, AFrameReachingFarBeyondTheBoardShowsWhereItCrossesItAndDrawsNoMore)
{
    Start(SamplePath());
    ClickCell(0);
    Celement* front = Piece("Front");
    ASSERT_NE(front, nullptr);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    const Cpoint_type corner = PositionAt(*front->GetPointAt(2), Design().BaseSizeIndex);
    Click(corner.x, corner.y);
    ASSERT_TRUE(front->GetPointAt(2)->IsSelected());
    const FrameSide near = LeftSideOfFrame(GrabBoard(), *front);
    ASSERT_GT(near.shown, 300) << "the frame's left side on the board";
    EXPECT_NEAR(near.ink, near.shown / 2, 6) << "dashes as long as their gaps";
    EXPECT_LE(near.offStep, 12) << "in step but where the handle and the outline cross it";

    // The corner a hundred thousand billion billion cm up and to the right.
    AnswerDialog([](platform::Dialog& d) {
        DlgType(d, CRelativePointDlg::OffsetX, "1e29");
        DlgType(d, CRelativePointDlg::OffsetY, "1e29");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Edit", "Move points..."}));
    ASSERT_EQ(PositionAt(*front->GetPointAt(2), Design().BaseSizeIndex).x, corner.x + 1e29);
    Shot("board-far-frame");
    const FrameSide far = LeftSideOfFrame(GrabBoard(), *front);
    ASSERT_GT(far.shown, near.shown) << "the frame's left side runs up across the whole board";
    EXPECT_NEAR(far.ink, far.shown / 2, 6);
    EXPECT_LE(far.offStep, 12);

    // The frame's dashes that meet the board's window: a few hundred of them.
    LineCountingDC counting;
    DrawPieceSelectionFrame(*front, 0, &counting);
    EXPECT_GT(counting.lines, 50);
    EXPECT_LT(counting.lines, 2000);
}

TEST_F(BoardDrawingScenario, TheSampleShowsItsMarksTheDisplayMenuSwitchesThemAndAClickedPointIsMarked)
{
    // The sample's own settings show the label blocks (the standard ones hide them).
    std::filesystem::copy_file(SourceRoot() / "samples" / "settings" / "velmora.ini", env.Path("velmora.ini"),
                               std::filesystem::copy_options::overwrite_existing);
    Start(SamplePath());
    // The front piece from the pieces bar onto the board, zoomed in so that its notches and
    // label are many pixels big.
    ClickCell(0);
    Celement* front = Piece("Front");
    ASSERT_NE(front, nullptr);
    ASSERT_TRUE(front->IsOnBoard());
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    Shot("board-fit");
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    front->GetWorldBounds(x0, y0, x1, y1);
    const platform::Bitmap full = GrabBoard();
    Shot("board-full");

    double lx = 0, ly = 0, lh = 0, la = 0;
    ComputePieceLabelPlacement(*front, lx, ly, lh, la, "S,M,L", 1, nullptr, 0);
    const platform::Point label = At(lx, ly), tip = NotchTip(*front, 3);
    EXPECT_GT(InkNear(full, label, 12), 10) << "the label block at its centre";
    // Its lines stand across the base line: the upper ones clear of the grain line.
    const platform::Point upper = At(lx, ly + 1.5 * lh);
    EXPECT_GT(InkNear(full, upper, 4), 3) << "a line of the label block above the grain line";
    EXPECT_GT(InkNear(full, tip, 2), 0) << "the notch's inner end";

    // Bare outlines: the marks go, the outline stays.
    ASSERT_TRUE(Choose({"View", "Display", "Full piece drawing"}));
    EXPECT_EQ(GetDisplayModeFlags() & FullPieceDrawingBit, 0u);
    const platform::Bitmap bare = GrabBoard();
    Shot("board-bare");
    EXPECT_EQ(InkNear(bare, label, 12), 0) << "no label without full drawing";
    EXPECT_EQ(InkNear(bare, upper, 4), 0);
    EXPECT_EQ(InkNear(bare, tip, 1), 0) << "no notch without full drawing";
    const Cpoint_type corner = PositionAt(*front->GetPointAt(2), Design().BaseSizeIndex);
    EXPECT_GT(InkNear(bare, At(corner.x, corner.y), 1), 0) << "the outline polygon";
    ASSERT_TRUE(Choose({"View", "Display", "Full piece drawing"}));
    EXPECT_EQ(ChangedPixels(full, GrabBoard()), 0) << "the full drawing comes back as it was";

    // A fill mode needs a fabric picture: without one the board paints outlines again.
    ASSERT_TRUE(Choose({"View", "Display", "Filled with fabric"}));
    GrabBoard();
    EXPECT_EQ(GetDisplayModeFlags() & 3u, 0u);

    // A click on a grade point selects it: its selection square shows round it.
    const platform::Point at = At(corner.x, corner.y);
    const platform::Bitmap before = GrabBoard();
    Click(corner.x, corner.y);
    const platform::Bitmap after = GrabBoard();
    Shot("board-selected");
    int changed = 0;
    for (int y = at.y - 6; y <= at.y + 6; ++y)
        for (int x = at.x - 6; x <= at.x + 6; ++x)
            changed += (before.pixels[size_t(y) * size_t(before.width) + size_t(x)] & 0xFFFFFF) !=
                       (after.pixels[size_t(y) * size_t(after.width) + size_t(x)] & 0xFFFFFF);
    EXPECT_TRUE(front->GetPointAt(2)->IsSelected());
    EXPECT_GT(changed, 8) << "the selected point's mark";
}

}  // namespace
