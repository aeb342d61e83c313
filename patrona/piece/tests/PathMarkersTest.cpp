// Dart marks and the folded outline of paths built from contours with real darts, point
// markers in a view with their owner's test, and recalculation while the board is dragged.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "patrona/canvas/ContourPathView.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "platform/gdi.h"
#include "platform/ui.h"

namespace {

using platform::RecordingDC;

class PathMarksFixture : public PieceModelFixture {
protected:
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        BoardViewState().ViewTransform.SetDeviceRect(0, 0, 200, 200);
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 20, 20, 1);  // 10 pixels a unit
    }
    void TearDown() override
    {
        for (int i = 0; i < contour.GetPointCount(); ++i)
            contour.GetPointAt(i)->DeleteAttached();
        contour.DeleteAll();
        platform::Window::ReleaseCapture();
        PieceModelFixture::TearDown();
    }
    // n corner points along a zigzag, point i at x = i.
    void Zigzag(int n)
    {
        for (int i = 0; i < n; ++i)
            contour.AppendNewPoint(1.0 + i, i % 2 ? 3.0 : 1.0);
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
    Ccont contour;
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

// Markers in a view: every 4 lines after a move are one marker.
struct Marker {
    platform::Point first;   // start of its first line
    platform::Point second;  // end of its first line
};
std::vector<Marker> MarkersOf(const RecordingDC& dc)
{
    std::vector<Marker> out;
    const auto& rec = dc.Records();
    for (size_t i = 0; i + 3 < rec.size(); i += 4)
        out.push_back({rec[i].pts.front(), rec[i].pts.back()});
    return out;
}

TEST_F(PathMarksFixture, ViewMarkersFollowTheOwnersTest)
{
    Sizes(2, 0);
    Zigzag(4);
    contour.GetPointAt(1)->SetDX(1, 0.5);   // moves 5 pixels in size 1
    contour.GetPointAt(2)->SetDY(1, 0.05);  // moves under the marker distance
    for (int i = 0; i < 4; ++i)
        contour.GetPointAt(i)->SetGradePoint(i == 3 ? 1 : 0);
    Design().ShowModePiece = 0x30000000u;  // squares for grade points, diamonds else
    CPathOptions o;
    o.drawEnabled = 1;
    CContourPath path(&contour, contour.GetPointAt(0), nullptr, 0, o);
    RecordingDC dc(200, 200);
    BoardViewState().ViewTransform.SetDC(&dc, 1);
    BoardViewState().ViewTransform.MarkerDistance = 0.1;

    const struct {
        const char* name;
        bool withOwner;
        int comparison;
        std::vector<int> shown;  // path indices with a marker
    } rows[] = {
        {"no owner: every point", false, -1, {0, 1, 2, 3}},
        {"no comparison size: every point", true, -1, {0, 1, 2, 3}},
        {"comparison size: only points that move", true, 1, {1}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        dc.Clear();
        CContourMarkerOwner owner(contour, r.comparison);
        DrawAllPathMarkers(path, BoardViewState().ViewTransform, 0, r.withOwner ? &owner : nullptr);
        const auto markers = MarkersOf(dc);
        ASSERT_EQ(markers.size(), r.shown.size());
        for (size_t k = 0; k < markers.size(); ++k) {
            const int i = r.shown[k];
            const int x = BoardViewState().ViewTransform.WorldToDeviceX(path.GetX(i));
            const int y = BoardViewState().ViewTransform.WorldToDeviceY(path.GetY(i));
            const bool square = i == 3;
            EXPECT_EQ(markers[k].first, (platform::Point{x - 2, square ? y - 2 : y})) << i;
            EXPECT_EQ(markers[k].second, (platform::Point{square ? x - 2 : x, y + 2})) << i;
        }
    }
    // The owner's grade points rule, not the path's flags.
    struct NoGrades : CContourMarkerOwner {
        using CContourMarkerOwner::CContourMarkerOwner;
        int IsGradePointAt(int) const override { return 0; }
    } noGrades(contour);
    dc.Clear();
    DrawAllPathMarkers(path, BoardViewState().ViewTransform, 0, &noGrades);
    const auto markers = MarkersOf(dc);
    ASSERT_EQ(markers.size(), 4u);
    EXPECT_EQ(markers[3].first.y, BoardViewState().ViewTransform.WorldToDeviceY(path.GetY(3)));  // a diamond
    // An owner with fewer points than the path shows nothing for the rest.
    Ccont shorter;
    shorter.AppendNewPoint(0, 0);
    CContourMarkerOwner partial(shorter, -1);
    dc.Clear();
    DrawAllPathMarkers(path, BoardViewState().ViewTransform, 0, &partial);
    EXPECT_EQ(MarkersOf(dc).size(), 1u);
    shorter.DeleteAll();
    BoardViewState().ViewTransform.SetDC(nullptr, 0);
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
    EXPECT_TRUE(invalidated.empty());
    piece->Recalc(-1, 0, 0);
    EXPECT_TRUE(invalidated.empty());

    // Forced, or with the mouse held by another window, the area is repainted.
    piece->Recalc(-1, 1, 1);
    ASSERT_EQ(invalidated.size(), 1u);
    platform::Window other;
    other.SetCapture();
    piece->Recalc(-1, 1, 0);
    ASSERT_EQ(invalidated.size(), 2u);
    platform::Window::ReleaseCapture();
    // The device rectangle (40 x 20 pixels, one more on each side) and 10 pixels round.
    EXPECT_EQ(invalidated[1].right - invalidated[1].left, 42 + 20);
    EXPECT_EQ(invalidated[1].bottom - invalidated[1].top, 22 + 20);
}

}  // namespace
