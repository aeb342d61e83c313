// A pattern maker drafts a piece whose top is a curve through two points at one height,
// so that the curve rises between them above every point of the piece. Fit all pieces
// shows the whole rise, and a zoom rectangle over the crest alone, where no point of the
// piece lies, still shows the outline: the piece's bounds, which decide what the board
// draws, hold the bulge of its curve and not only its points.
#include <algorithm>
#include <map>
#include <vector>

#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioCurveBounds : public ProgramScreenTest {
protected:
    void ClickAt(WorldPoint p, unsigned flags = 0) { Click(p.x, p.y, flags); }

    // Pixels other than the board's most common colour (its background), within `radius`
    // of a point, or everywhere with a negative radius.
    static int Drawn(const platform::Bitmap& b, platform::Point p = {}, int radius = -1)
    {
        std::map<uint32_t, int> counts;
        for (uint32_t px : b.pixels)
            ++counts[px & 0xFFFFFF];
        const uint32_t background = std::max_element(counts.begin(), counts.end(), [](auto& l, auto& r) {
                                        return l.second < r.second;
                                    })->first;
        int n = 0;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                if (radius >= 0 && (std::abs(x - p.x) > radius || std::abs(y - p.y) > radius))
                    continue;
                n += (b.pixels[size_t(y) * size_t(b.width) + size_t(x)] & 0xFFFFFF) != background;
            }
        return n;
    }
};

TEST_F(ProgramScenarioCurveBounds, TheBoardShowsACurveWhereItBulgesPastThePointsOfItsPiece)
{
    Start("");
    // Shift makes the two top points curve points; the bottom corners stay corners.
    SwitchOffCoordinateEntry();
    ASSERT_TRUE(Choose({"Tools", "Draft"}));
    ClickAt(OnBoard(0.3, 0.65));
    ClickAt(OnBoard(0.42, 0.4), platform::MK_SHIFT);
    ClickAt(OnBoard(0.58, 0.4), platform::MK_SHIFT);
    const WorldPoint last = OnBoard(0.7, 0.65);
    ClickAt(last);
    RightDoubleClick(last.x, last.y);
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    Celement* piece = Design().PieceArray->GetAt(0);
    ASSERT_EQ(piece->GetPointCount(), 4);
    ASSERT_EQ(piece->GetPointAt(1)->IsCurvePoint() + piece->GetPointAt(2)->IsCurvePoint(), 2);

    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    // The crest of the curve between the two top points, found along the outline itself.
    CContourPath* path = piece->GetSizePath(Design().BaseSizeIndex);
    ASSERT_NE(path, nullptr);
    double pointsTop = -1e9;
    for (int i = 0; i < path->GetCount(); ++i)
        pointsTop = std::max(pointsTop, path->GetY(i));
    WorldPoint crest{0, -1e9};
    for (int i = 0; i < path->GetCount(); ++i)
        for (int k = 0; k <= 400; ++k) {
            double x, y;
            path->GetCurveSegment(i)->PointAtFraction(k / 400.0, &x, &y);
            if (y > crest.y)
                crest = {x, y};
        }
    const double rise = crest.y - pointsTop;
    ASSERT_GT(rise, 1.0) << "the curve rises well above its points";

    // Fitted: the crest is on the board with the outline drawn through it.
    double wx0, wy0, wx1, wy1;
    BoardViewState().ViewTransform.GetWorldWindow(wx0, wy0, wx1, wy1);
    EXPECT_LT(crest.y, std::max(wy0, wy1));
    EXPECT_GT(Drawn(GrabBoard(), At(crest.x, crest.y), 3), 0) << "the outline at its crest";

    // A zoom rectangle round the crest, wholly above the piece's points.
    ASSERT_TRUE(Choose({"View", "Zoom to rectangle"}));
    const double half = 0.4 * rise;
    Drag(crest.x - half, crest.y - half, crest.x + half, crest.y + half);
    BoardViewState().ViewTransform.GetWorldWindow(wx0, wy0, wx1, wy1);
    ASSERT_GT(std::min(wy0, wy1), pointsTop) << "no point of the piece is in view";
    const platform::Bitmap crestView = GrabBoard();
    EXPECT_GT(Drawn(crestView), 20) << "the curve crosses the zoomed board";
    EXPECT_GT(Drawn(crestView, At(crest.x, crest.y), 3), 0) << "the outline at its crest";
}

}  // namespace
