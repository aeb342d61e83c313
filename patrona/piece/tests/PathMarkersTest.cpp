// Dart marks and the folded outline of paths built from contours with real darts, and
// recalculation while the board is dragged.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/tests/BoardContourFixture.h"
#include "platform/changes.h"
#include "platform/ui.h"

namespace {

class PathMarksFixture : public BoardContourFixture {
protected:
    void TearDown() override
    {
        platform::Window::ReleaseCapture();
        BoardContourFixture::TearDown();
    }
    // A dart hung on point `at`, its tip at (x, y) in every size.
    Cmatper* HangDart(int at, int offset, double x, double y)
    {
        CDartRecord r;
        r.x.SetAt(0, x);
        r.y.SetAt(0, y);
        r.pointOffset = offset;
        auto* dart = new Cmatper(r);
        contour.GetPointAt(at)->SetFirstAttached(dart);
        return dart;
    }
};

TEST_F(PathMarksFixture, DartMarksFollowTheOffsetInBothDirections)
{
    const struct {
        int offset;
        std::vector<int> marks;
    } rows[] = {
        {2, {0, 0, 0, 0, 0, 1, 3, 2, 0, 0}},
        {-2, {0, 0, 0, 1, 3, 2, 0, 0, 0, 0}},
        {4, {0, 0, 0, 0, 0, 1, 3, 3, 3, 2}},
        {6, {3, 2, 0, 0, 0, 1, 3, 3, 3, 3}},  // wraps past the first point
    };
    Zigzag(10);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.offset);
        HangDart(5, r.offset, 6.0, 8.0);
        CPathOptions o;
        o.wantDartMarks = 1;
        CContourPath path(&contour, contour.GetPointAt(0), nullptr, 0, o);
        ASSERT_EQ(path.GetCount(), 10);
        ASSERT_NE(path.GetDartMarks(), nullptr);
        EXPECT_EQ(path.DartMarks, r.marks);
        contour.GetPointAt(5)->DeleteAttached();
    }
    // Without the option there are no marks.
    HangDart(5, 2, 6.0, 8.0);
    CContourPath plain(&contour, contour.GetPointAt(0), nullptr, 0);
    EXPECT_EQ(plain.GetDartMarks(), nullptr);
}

TEST_F(PathMarksFixture, FoldedOutlineReplacesTheDartInteriorByItsPoint)
{
    Zigzag(10);
    auto unfolded = CContourPath::FoldedBaseOutline(&contour, contour.GetPointAt(0));
    ASSERT_EQ(unfolded->GetCount(), 10);

    HangDart(2, 3, 4.5, 9.0);
    auto folded = CContourPath::FoldedBaseOutline(&contour, contour.GetPointAt(0), nullptr,
                                                  &BoardViewState().ViewTransform);
    ASSERT_EQ(folded->GetCount(), 9);  // two interior points out, the dart point in
    EXPECT_EQ(folded->IsClosed(), 1);
    const std::vector<double> xs = {1, 2, 3, 4.5, 6, 7, 8, 9, 10};
    const std::vector<double> ys = {1, 3, 1, 9.0, 3, 1, 3, 1, 3};
    EXPECT_EQ(folded->WorldX, xs);
    EXPECT_EQ(folded->WorldY, ys);
    EXPECT_EQ(folded->DeviceX[3], BoardViewState().ViewTransform.WorldToDeviceX(4.5));

    // Started after the dart, the outline wraps round to it.
    auto later = CContourPath::FoldedBaseOutline(&contour, contour.GetPointAt(6));
    ASSERT_EQ(later->GetCount(), 9);
    EXPECT_EQ(later->WorldX.front(), 7.0);
    EXPECT_EQ(later->WorldX[7], 4.5);
}

// A board window that keeps the rectangles it is asked to repaint.
class RecordingPeer : public platform::WindowPeer {
public:
    explicit RecordingPeer(std::vector<platform::Rect>& rects) : rects(rects) {}
    void Changed(platform::Window&, Change) override {}
    void Invalidate(const platform::Rect* r) override { rects.push_back(r ? *r : platform::Rect{}); }
    void Update() override {}

private:
    std::vector<platform::Rect>& rects;
};

TEST_F(PathMarksFixture, RecalcDuringABoardDragInvalidatesNothingUnlessForced)
{
    std::vector<platform::Rect> invalidated;
    platform::Window board;
    board.SetPeer(std::make_unique<RecordingPeer>(invalidated));
    BoardViewState().BoardWindow = &board;
    InstallBoardHooks();
    Celement* piece = CreateRectanglePiece(4, 2, 0);
    ASSERT_NE(piece, nullptr);
    piece->SetOnBoard(1, 0);

    board.SetCapture();
    piece->SetDirty(0);
    piece->Recalc(-1, 1, 0);
    EXPECT_EQ(piece->IsDirty(), 1);  // marked all the same
    piece->Recalc(-1, 0, 0);
    platform::Changes().Deliver();
    EXPECT_TRUE(invalidated.empty());

    // Forced, or with the mouse held by another window, the area is repainted.
    // The repaint comes with the pass.
    piece->Recalc(-1, 1, 1);
    EXPECT_TRUE(invalidated.empty());
    platform::Changes().Deliver();
    ASSERT_EQ(invalidated.size(), 1u);
    platform::Window other;
    other.SetCapture();
    piece->Recalc(-1, 1, 0);
    platform::Changes().Deliver();
    ASSERT_EQ(invalidated.size(), 2u);
    platform::Window::ReleaseCapture();
    // The device rectangle (40 x 20 pixels, one more on each side) and 10 pixels round.
    EXPECT_EQ(invalidated[1].right - invalidated[1].left, 42 + 20);
    EXPECT_EQ(invalidated[1].bottom - invalidated[1].top, 22 + 20);
}

}  // namespace
