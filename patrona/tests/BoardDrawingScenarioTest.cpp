// The board as a pattern maker sees the sample design: notches, grain lines and label
// blocks show with the outlines, the display menu switches to bare outlines and back, a
// fill mode without a fabric picture falls back to outlines, and a clicked point shows
// its selection mark. Judged by the board's pixels at known world points.
#include <algorithm>
#include <filesystem>

#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/notches/Notch.h"
#include "patrona/output/PieceLabels.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/ProgramTest.h"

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
};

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
