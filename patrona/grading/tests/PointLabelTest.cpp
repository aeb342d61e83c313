#include <gtest/gtest.h>

#include <string>

#include "patrona/grading/PointLabels.h"
#include "patrona/grading/PointPosition.h"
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

using PointLabel = PatronaTest;

TEST_F(PointLabel, LabelTexts)
{
    CPointPosition linked;
    linked.SetRuleLink("Front", 3, 1, 1, "");
    CPointPosition plain;
    const std::string name = "A12", none;
    EXPECT_EQ(PointLabelText(plain, "7", &name), "'A12',7");
    EXPECT_EQ(PointLabelText(plain, nullptr, &name), "'A12'");
    EXPECT_EQ(PointLabelText(plain, "7", nullptr), "7");
    EXPECT_EQ(PointLabelText(plain, "", &none), "");
    Design().ShowModePiece |= 0x40000;
    EXPECT_EQ(PointLabelText(linked, nullptr, nullptr), "Front #4 ");
    EXPECT_EQ(PointLabelText(linked, "2", nullptr), "2,Front #4 ");
    EXPECT_EQ(PointLabelText(plain, "2", nullptr), "2");
    Design().ShowModePiece &= ~0x40000u;
    EXPECT_EQ(PointLabelText(linked, "2", nullptr), "2");
}

TEST_F(PointLabel, TheLabelSitsBySideOfItsNeighbour)
{
    const platform::Point p{50, 50};
    struct Case {
        const char* what;
        bool neighbour;
        platform::Point n;
        platform::Point at;
    } cases[] = {
        {"none", false, {}, {50, 52}},
        {"on the point", true, {50, 50}, {50, 52}},
        {"below left", true, {40, 60}, {50, 52}},
        {"above left", true, {40, 40}, {30, 52}},
        {"below right", true, {60, 60}, {50, 38}},
        {"straight above", true, {50, 40}, {50, 38}},
        {"above right", true, {60, 40}, {30, 38}},
    };
    for (const Case& c : cases) {
        const CLabelPlace place = PlaceLabel(p, c.neighbour ? &c.n : nullptr, 20, 10);
        EXPECT_EQ(place.at.x, c.at.x) << c.what;
        EXPECT_EQ(place.at.y, c.at.y) << c.what;
        // The rectangle holds the text and its edge on the point's side is the point's row.
        EXPECT_LE(place.rect.left, place.at.x) << c.what;
        EXPECT_TRUE(place.rect.top == p.y || place.rect.bottom == p.y) << c.what;
    }
}

TEST_F(PointLabel, DrawingAgreesWithTheRectangle)
{
    platform::RecordingDC dc(100, 100);
    TenPixels view;
    CPointPosition point, next;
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
    EXPECT_EQ(dc.Records().back().pts[0].y, 92);
    EXPECT_TRUE(GetNameLabelRect(measure, view, 1, 1, "").IsEmpty());
}

}  // namespace
