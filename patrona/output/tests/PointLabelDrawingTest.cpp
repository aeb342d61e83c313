/*
 * Draws point labels into a recording device context and compares the recorded texts with the
 * rectangles calculated for the same labels. The rectangle functions measure text through that
 * same context, so both sides rest on the same font widths.
 */
#include <gtest/gtest.h>

#include <string>

#include "patrona/grading/PointLabels.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/output/PointLabelDrawing.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/gdi.h"

namespace {

// A mapping of 10 pixels per cm, world (0, 0) at device (0, 100).
class TenPixels : public CDeviceMapping {
public:
    TenPixels()
    {
        wx0 = 0.0;
        wy0 = 0.0;
        wx1 = 10.0;
        wy1 = 10.0;
        left = 0;
        top = 0;
        right = 100;
        bottom = 100;
        xScale = 10.0;
        yScale = 10.0;
    }
};

using PointLabelDrawing = PatronaTest;

TEST_F(PointLabelDrawing, DrawingAgreesWithTheRectangle)
{
    platform::RecordingDC dc(100, 100);
    TenPixels view;
    CPointPosition point, next;
    // With this mapping the point falls at device (50, 50) and its neighbour at (40, 40), since
    // device y runs downwards.
    point.SetX(5);
    point.SetY(5);
    next.SetX(4);  // to the left and above on the device
    next.SetY(6);
    const std::string name = "P";
    platform::Rect bounds;
    DrawLabel(point, dc, view, "3", &name, &next, &bounds);
    ASSERT_EQ(dc.Records().size(), 1u);
    const auto& record = dc.Records()[0];
    EXPECT_EQ(record.text, "'P',3");
    const CTextMeasure measure = [&dc](const std::string& text) { return dc.GetTextExtent(text); };
    const platform::Rect rect = GetLabelRect(point, measure, view, "3", &name, &next);
    EXPECT_EQ(record.pts[0].x, rect.left);
    EXPECT_EQ(record.pts[0].y, rect.top + 2);
    EXPECT_EQ(bounds.left, rect.left);
    EXPECT_EQ(dc.GetBkMode(), platform::OPAQUE);  // restored
    DrawNameLabel(dc, view, 1, 1, "inner");
    EXPECT_EQ(dc.Records().back().text, "'inner'");
    // World y 1 is device 100 - 10 = 90, and the text starts 2 pixels below that, as in the point
    // label above.
    EXPECT_EQ(dc.Records().back().pts[0].y, 92);
    // An empty name gives an empty rectangle, not just a pair of quotes.
    EXPECT_TRUE(GetNameLabelRect(measure, view, 1, 1, "").IsEmpty());
}

}  // namespace
