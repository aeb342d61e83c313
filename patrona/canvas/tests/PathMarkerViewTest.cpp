// Point markers of a path drawn in a view, with their owner's test.

#include <gtest/gtest.h>

#include <vector>

#include "patrona/canvas/ContourPathView.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/tests/BoardContourFixture.h"
#include "platform/gdi.h"

namespace {

using platform::RecordingDC;

using PathMarkerView = BoardContourFixture;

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

TEST_F(PathMarkerView, ViewMarkersFollowTheOwnersTest)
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

}  // namespace
