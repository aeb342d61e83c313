// The board's picture through its memory canvas is the same with the repaint's shortcuts
// (markers drawn as the pixels they cover, outline points worked out without clipping,
// the canvas kept from one paint to the next, each outline's device calls kept for the
// next paint at the same view) as without them, pixel for pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/output/PointMarkBatch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/picture.h"
#include "platform/qt/RasterDC.h"
#include "platform/testing/QtOffscreen.h"

namespace {

constexpr int Width = 640, Height = 400;

struct View {
    const char* name;
    double x0, y0, x1, y1;
};

class BoardPictureTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        platform::testing::InstallQtOffscreen();
        InstallBoardHooks();
        // Graded pieces with dense points, every size shown, grade numbers as labels; the
        // first piece current with a selected point.
        BuildSyntheticDesign(6, 400, 5);
        ShowEveryPieceInEverySize();
        Design().ShowModePiece |= 0x400000u;
        SetCurrentPieceIndex(0);
        Design().PieceArray->GetAt(0)->GetPointAt(3)->SetSelected(1);
    }
    void TearDown() override
    {
        SetPointMarkBatchingAllowed(true);
        SetViewLineShortcutsAllowed(true);
        platform::headless::Install();
        PatronaTest::TearDown();
    }
    std::unique_ptr<CBoard> NewBoard()
    {
        auto board = std::make_unique<CBoard>();
        EXPECT_TRUE(board->Create({0, 0, Width, Height}, nullptr));
        return board;
    }
    // One paint of the board at the view into a fresh window picture.
    static platform::Bitmap Paint(CBoard& board, const View& v, const platform::Rect* clip = nullptr)
    {
        ViewTransform.SetWorldWindow(v.x0, v.y0, v.x1, v.y1, 1);
        ViewTransform.GetWorldWindow(BoardWorldWindow[0], BoardWorldWindow[1], BoardWorldWindow[2],
                                     BoardWorldWindow[3]);
        platform::qt::RasterDC window(Width, Height, platform::RGB(10, 20, 30));
        if (clip)
            window.SelectClipRect(clip);
        board.OnPaint(window);
        return window.ToBitmap();
    }
    static void SetShortcuts(bool on)
    {
        SetPointMarkBatchingAllowed(on);
        SetViewLineShortcutsAllowed(on);
    }
    static int Differing(const platform::Bitmap& a, const platform::Bitmap& b)
    {
        if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
            return -1;
        int n = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i)
            n += (a.pixels[i] & 0xFFFFFFu) != (b.pixels[i] & 0xFFFFFFu);
        return n;
    }
};

const View Views[] = {
    {"every piece, points closer than a pixel", -40, -40, 900, 500},
    {"a piece close up, outlines leaving the window", 5, 5, 40, 30},
    {"half the pieces beyond the window's edge", 150, -20, 700, 300},
};

TEST_F(BoardPictureTest, ShortcutsDrawTheSamePictureAsTheLineByLinePaint)
{
    // Every view on a new board: the first paint of each also makes the canvas.
    for (const View& v : Views) {
        SCOPED_TRACE(v.name);
        SetShortcuts(false);
        const platform::Bitmap plain = Paint(*NewBoard(), v);
        SetShortcuts(true);
        const platform::Bitmap fast = Paint(*NewBoard(), v);
        EXPECT_EQ(Differing(plain, fast), 0);
        // Something was drawn besides the background.
        int inked = 0;
        for (uint32_t p : plain.pixels)
            inked += (p & 0xFFFFFFu) != (plain.pixels[0] & 0xFFFFFFu);
        EXPECT_GT(inked, 500);
    }
}

TEST_F(BoardPictureTest, AKeptCanvasPaintsEachViewAsANewOne)
{
    // One board through every view and back: what one paint left in the canvas (pen,
    // clip, pixels) shows in none of the next.
    SetShortcuts(false);
    std::vector<platform::Bitmap> plain;
    for (const View& v : Views)
        plain.push_back(Paint(*NewBoard(), v));
    SetShortcuts(true);
    const std::unique_ptr<CBoard> board = NewBoard();
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < std::size(Views); ++i) {
            SCOPED_TRACE(Views[i].name);
            EXPECT_EQ(Differing(plain[i], Paint(*board, Views[i])), 0);
        }
}

TEST_F(BoardPictureTest, ARepaintAfterAnEditDrawsTheEditedOutlines)
{
    // The repaint hands each outline's device calls of the paint before over again while
    // neither the view nor the outline changed: an edit of the design or of a kept path in
    // place between two paints must show in the second.
    Celement* piece = Design().PieceArray->GetAt(0);
    const View& v = Views[1];
    const std::unique_ptr<CBoard> board = NewBoard();
    auto paintBoth = [&] {
        SetShortcuts(false);
        const platform::Bitmap plain = Paint(*NewBoard(), v);
        SetShortcuts(true);
        return std::pair{plain, Paint(*board, v)};
    };
    const auto [before, first] = paintBoth();
    EXPECT_EQ(Differing(before, first), 0);
    EXPECT_EQ(Differing(before, Paint(*board, v)), 0);
    // The points nearest the middle of the view.
    const double mx = (v.x0 + v.x1) / 2, my = (v.y0 + v.y1) / 2;
    auto nearest = [&](int count, auto x, auto y) {
        int best = 0;
        for (int i = 1; i < count; ++i)
            if (std::hypot(x(i) - mx, y(i) - my) < std::hypot(x(best) - mx, y(best) - my))
                best = i;
        return best;
    };
    // A point of the base size moved 3 cm, through the piece.
    CContourPoint* point = piece->GetPointAt(nearest(
        piece->GetPointCount(), [&](int i) { return piece->GetPointAt(i)->GetX(); },
        [&](int i) { return piece->GetPointAt(i)->GetY(); }));
    piece->MoveRangeAtSize(point, point, Design().BaseSizeIndex, 3.0, 2.0, 0);
    const auto [moved, repainted] = paintBoth();
    EXPECT_GT(Differing(before, moved), 0);
    EXPECT_EQ(Differing(moved, repainted), 0);
    // The kept paths of every size changed where they lie.
    for (int s = 0; s < Design().SizeCount; ++s) {
        CContourPath* path = piece->GetSizePath(s);
        ASSERT_NE(path, nullptr);
        const int i = nearest(
            path->GetCount(), [&](int k) { return path->GetX(k); }, [&](int k) { return path->GetY(k); });
        path->SetXY(path->GetX(i) + 4.0, path->GetY(i) - 3.0, i);
    }
    const auto [pathMoved, pathRepainted] = paintBoth();
    EXPECT_GT(Differing(moved, pathMoved), 0);
    EXPECT_EQ(Differing(pathMoved, pathRepainted), 0);
}

TEST_F(BoardPictureTest, AClippedPaintCopiesOnlyItsRectangleToTheWindow)
{
    const platform::Rect clip{100, 80, 300, 200};
    const platform::Bitmap whole = Paint(*NewBoard(), Views[0]);
    const platform::Bitmap part = Paint(*NewBoard(), Views[0], &clip);
    const platform::Bitmap ground =
        platform::qt::RasterDC(Width, Height, platform::RGB(10, 20, 30)).ToBitmap();
    int outside = 0, inside = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const size_t i = size_t(y) * Width + size_t(x);
            const bool in = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
            const uint32_t expected = (in ? whole : ground).pixels[i] & 0xFFFFFFu;
            (in ? inside : outside) += (part.pixels[i] & 0xFFFFFFu) != expected;
        }
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(outside, 0);
}

TEST_F(BoardPictureTest, ARepaintShowsEveryChangeOfThePointsMarks)
{
    // The markers of a walk are handed over again while the view, the size paths and the
    // points' state are the same: a change of any point's state between two paints shows
    // in the second, at the base size (no grade numbers: its walk is kept too) and at the
    // others.
    Design().ShowModePiece &= ~0x400000u;
    Celement* piece = Design().PieceArray->GetAt(0);
    Celement* other = Design().PieceArray->GetAt(1);
    const std::unique_ptr<CBoard> board = NewBoard();
    const std::function<void()> edits[] = {
        [&] { piece->GetPointAt(3)->SetSelected(0); },
        [&] { piece->GetPointAt(7)->SetSelected(1); },
        [&] { other->GetPointAt(5)->SetSeamWidth(1.0); },
        [&] { other->GetPointAt(9)->SetGradePoint(!other->GetPointAt(9)->IsGradePoint()); },
        [&] { SetCurrentPieceIndex(1); },
        [&] { Design().ShowModePiece ^= 0x800000u; },
    };
    for (const View& v : {Views[0], Views[1]}) {
        SCOPED_TRACE(v.name);
        SetShortcuts(true);
        Paint(*board, v);
        for (size_t e = 0; e < std::size(edits); ++e) {
            SCOPED_TRACE(e);
            SetShortcuts(true);
            Paint(*board, v);
            edits[e]();
            const platform::Bitmap fast = Paint(*board, v);
            SetShortcuts(false);
            const platform::Bitmap plain = Paint(*NewBoard(), v);
            EXPECT_EQ(Differing(plain, fast), 0);
        }
    }
}

}  // namespace
