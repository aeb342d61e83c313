// The board's picture through its memory canvas is the same with the repaint's shortcuts
// (markers drawn as the pixels they cover, outline points worked out without clipping,
// the canvas kept from one paint to the next, each outline's device calls kept for the
// next paint at the same view) as without them, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/PointPropertiesDlg.h"
#include "patrona/output/PointMarkBatch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/CurrentMaterial.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/image.h"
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
        BoardViewState().ViewTransform.SetWorldWindow(v.x0, v.y0, v.x1, v.y1, 1);
        BoardViewState().ViewTransform.GetWorldWindow(
            BoardViewState().BoardWorldWindow[0], BoardViewState().BoardWorldWindow[1],
            BoardViewState().BoardWorldWindow[2], BoardViewState().BoardWorldWindow[3]);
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
        [&] { other->GetPointAt(4)->SetRuleNo1(2); },
        [&] { piece->GetPointAt(11)->SetRuleLink("R1", -1, 1, 1, ""); },
        [&] { piece->GetPointAt(11)->RuleLink().BreakLink(true); },
        [&] { piece->GetPointAt(11)->RuleLink().BreakLink(false); },
        [&] { other->GetPointAt(2)->SetName("A"); },
        [&] { Design().ShowModeInternal ^= 0x100000u; },
        [&] { other->GetPointAt(2)->SetName(""); },
        [&] { Design().Tolerance = 2.0; },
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

TEST_F(BoardPictureTest, ARepaintShowsTheNotchesEachPointCarriesNow)
{
    // A piece's notches are gathered from its points once and handed over again while no
    // point's notches changed: notches taken off, put back or deleted between two paints
    // show in the second.
    Celement* piece = Design().PieceArray->GetAt(0);
    int at = -1;
    for (int i = 0; i < piece->GetPointCount() && at < 0; ++i)
        if (piece->GetPointAt(i)->GetNotches().GetSize() > 0)
            at = i;
    ASSERT_GE(at, 0);
    const CContourPoint* p = piece->GetPointAt(at);
    const View close{"the notch close up", p->GetX() - 4, p->GetY() - 3, p->GetX() + 4, p->GetY() + 3};
    CNotchArray taken;
    const std::function<void()> edits[] = {
        [&] { piece->GetPointAt(at)->GetNotches().MoveAllTo(taken); },
        [&] { taken.MoveAllTo(piece->GetPointAt(at)->GetNotches()); },
        [&] { piece->GetPointAt(at)->DeleteNotches(); },
    };
    const std::unique_ptr<CBoard> board = NewBoard();
    for (size_t e = 0; e < std::size(edits); ++e) {
        SCOPED_TRACE(e);
        SetShortcuts(true);
        const platform::Bitmap old = Paint(*board, close);
        edits[e]();
        const platform::Bitmap fast = Paint(*board, close);
        SetShortcuts(false);
        const platform::Bitmap plain = Paint(*NewBoard(), close);
        EXPECT_EQ(Differing(plain, fast), 0);
        EXPECT_GT(Differing(old, plain), 0);
    }
}

TEST_F(BoardPictureTest, ARepaintShowsWhichSizesRepeatTheNextOneNow)
{
    // A size's outline told from the next size's by a point's place is taken to differ
    // again while both size paths and that point stay: a size made to repeat the next one,
    // made to differ again, or told apart by a later point between two paints shows as on
    // a new board.
    Design().ShowModePiece &= ~0x400000u;
    Celement* piece = Design().PieceArray->GetAt(0);
    std::vector<std::pair<double, double>> steps;
    for (int i = 0; i < piece->GetPointCount(); ++i)
        steps.emplace_back(piece->GetPointAt(i)->GetDX(0), piece->GetPointAt(i)->GetDY(0));
    // The step from size 1 to size 0 of the points from `from` on: none, or as it was.
    auto stepOfSize0 = [&](int from, bool none) {
        for (int i = from; i < piece->GetPointCount(); ++i) {
            piece->GetPointAt(i)->SetDX(0, none ? 0.0 : steps[size_t(i)].first);
            piece->GetPointAt(i)->SetDY(0, none ? 0.0 : steps[size_t(i)].second);
        }
        piece->Recalc(-1, 1, 1);
    };
    const std::function<void()> edits[] = {
        [&] { stepOfSize0(0, true); },
        // The points the view shows differ again, the first 300 (below it) stay alike.
        [&] { stepOfSize0(300, false); },
        [&] { piece->RemovePoint(piece->GetPointAt(350), 1, 0, 0), piece->Recalc(-1, 1, 1); },
    };
    const View& v = Views[1];
    const std::unique_ptr<CBoard> board = NewBoard();
    for (size_t e = 0; e < std::size(edits); ++e) {
        SCOPED_TRACE(e);
        SetShortcuts(true);
        Paint(*board, v);
        const platform::Bitmap old = Paint(*board, v);
        edits[e]();
        const platform::Bitmap fast = Paint(*board, v);
        SetShortcuts(false);
        const platform::Bitmap plain = Paint(*NewBoard(), v);
        EXPECT_EQ(Differing(plain, fast), 0);
        EXPECT_GT(Differing(old, plain), 0);
    }
}

TEST_F(BoardPictureTest, EditsThroughTheProgramAndTheirUndoShowInTheNextPaint)
{
    // The points' state changed the way the program changes it (a key stepping the
    // selection, the point properties dialog, Undo and Redo putting other points in the
    // piece's place) between two paints of one board shows in the second as on a new board.
    // The dialogs answer through the headless peer; the canvas stays a Qt picture.
    platform::headless::Install();
    platform::PictureSurfaces surfaces;
    surfaces.memory = platform::qt::RasterMemoryCanvas;
    platform::SetPictureSurfaces(surfaces);
    ModelHooks().SavePieceForUndo = [](int index, int kind, Celement* piece) {
        GetUndoManager()->SavePiece(index, kind, piece);
    };
    Design().ShowModePiece &= ~0x400000u;
    // The dialog on the selected point: its kind turned the other way and a name.
    auto properties = [](const char* name) {
        const Celement* piece = GetCurrentPiece();
        int grade = platform::BST_CHECKED;
        for (int i = 0; piece && i < piece->GetPointCount(); ++i)
            if (piece->GetPointAt(i)->IsSelected() && piece->GetPointAt(i)->IsGradePoint())
                grade = platform::BST_UNCHECKED;
        platform::headless::PushDialogHandler([=](platform::Dialog& d) {
            d.CheckDlgButton(CPointPropertiesDlg::GradeCheck, grade);
            d.SetDlgItemText(CPointPropertiesDlg::NameBox, name);
            d.SendCommand(platform::IDOK);
        });
        RunPointPropertiesDialog(nullptr);
    };
    const std::unique_ptr<CBoard> board = NewBoard();
    auto key = [&](int vk) {
        platform::KeyEvent e;
        e.vk = vk;
        board->OnKey(e);
    };
    const std::function<void()> edits[] = {
        [&] { key(0x27); },
        [&] { key(0x27); },
        [&] { properties("N"); },
        [&] { key(0x25); },
        [&] { properties(""); },
        [&] { RunEditCommand(EditCmdUndo); },
        [&] { RunEditCommand(EditCmdUndo); },
        [&] { RunEditCommand(EditCmdRedo); },
        [&] { RunEditCommand(EditCmdUndo); },
    };
    // Besides the whole board, the first points of the first piece close up, where every
    // one of these edits shows.
    const Celement* first = Design().PieceArray->GetAt(0);
    double x0 = first->GetPointAt(0)->GetX(), x1 = x0, y0 = first->GetPointAt(0)->GetY(), y1 = y0;
    for (int i = 1; i < 8; ++i) {
        x0 = std::min(x0, first->GetPointAt(i)->GetX());
        x1 = std::max(x1, first->GetPointAt(i)->GetX());
        y0 = std::min(y0, first->GetPointAt(i)->GetY());
        y1 = std::max(y1, first->GetPointAt(i)->GetY());
    }
    const View closeUp{"the first points close up", x0 - 1, y0 - 1, x1 + 1, y1 + 1};
    for (const View* view : {&Views[0], &closeUp}) {
        const View& v = *view;
        SCOPED_TRACE(v.name);
        for (size_t e = 0; e < std::size(edits); ++e) {
            SCOPED_TRACE(e);
            SetShortcuts(true);
            const platform::Bitmap old = Paint(*board, v);
            edits[e]();
            const platform::Bitmap fast = Paint(*board, v);
            SetShortcuts(false);
            const platform::Bitmap plain = Paint(*NewBoard(), v);
            EXPECT_EQ(Differing(plain, fast), 0);
            // Each edit shows close up: a view where it would not is no test of the kept marks.
            if (view == &closeUp) {
                EXPECT_GT(Differing(old, fast), 0);
            }
        }
    }
}

TEST_F(BoardPictureTest, TheFabricIsTheViewsAndThePicturesOfEachPaint)
{
    // In display mode 1 the tiles of the last paint are handed over again while the tile
    // and its places are the same: another view, repeat or picture shows at once.
    const std::string file = env.Path("check.png");
    auto useFabric = [&](platform::Color a, platform::Color b, double repeat) {
        platform::Bitmap check;
        check.width = check.height = 64;
        check.pixels.resize(64 * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                check.pixels[size_t(y) * 64 + size_t(x)] = ((x / 16 + y / 16) % 2) ? a : b;
        platform::SaveImageFile(check, file);
        CCurrentMaterial* m = GetCurrentMaterial();
        std::snprintf(m->pictureFile, sizeof m->pictureFile, "%s", file.c_str());
        m->placement[0] = m->placement[1] = repeat;
        LoadCurrentMaterialImage();
        StoreCurrentMaterial();
        LoadCurrentMaterial();
        SetDisplayMode(1);
    };
    const std::function<void()> changes[] = {
        [&] { useFabric(0xFFE0C8A0u, 0xFFA0B8E0u, 10.0); }, [&] {},
        [&] { useFabric(0xFFE0C8A0u, 0xFFA0B8E0u, 7.0); },  [&] { useFabric(0xFF204080u, 0xFFA0B8E0u, 7.0); },
        [&] { GetCurrentMaterial()->placement[2] = 1.5; },
    };
    // Besides the views of the other cases, the close one scrolled by a fraction of the
    // repeat: the same tile at other places.
    const View& close = Views[1];
    const View views[] = {Views[0],
                          close,
                          {"scrolled", close.x0 + 3.3, close.y0 + 1.7, close.x1 + 3.3, close.y1 + 1.7},
                          close,
                          Views[2]};
    const std::unique_ptr<CBoard> board = NewBoard();
    for (size_t c = 0; c < std::size(changes); ++c) {
        SCOPED_TRACE(c);
        changes[c]();
        SetShortcuts(false);
        std::vector<platform::Bitmap> plain;
        for (const View& v : views)
            plain.push_back(Paint(*NewBoard(), v));
        ASSERT_EQ(GetDisplayModeFlags() & 3u, 1u);
        // The fabric shows close up: a quarter of the window in its second colour.
        EXPECT_GT(std::count_if(plain[1].pixels.begin(), plain[1].pixels.end(),
                                [](uint32_t p) { return (p & 0xFFFFFFu) == 0xA0B8E0u; }),
                  Width * Height / 4);
        SetShortcuts(true);
        for (int round = 0; round < 2; ++round)
            for (size_t v = 0; v < std::size(views); ++v) {
                SCOPED_TRACE(views[v].name);
                EXPECT_EQ(Differing(plain[v], Paint(*board, views[v])), 0);
            }
    }
}

}  // namespace
