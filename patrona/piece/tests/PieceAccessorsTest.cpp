// Per-size array copies, the notch shape's per-size setters and the device-to-world point.

#include <gtest/gtest.h>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/GradedArray.h"
#include "patrona/testing/PatronaTest.h"

namespace {

class PieceAccessors : public PatronaTest {};

CGradedValueArray Values(std::initializer_list<double> values)
{
    CGradedValueArray array;
    int i = 0;
    for (double v : values)
        array.SetAt(i++, v);
    return array;
}

TEST_F(PieceAccessors, ACopyTakesTheOthersCountAndValues)
{
    const struct {
        CGradedValueArray target;
        CGradedValueArray source;
    } cases[] = {
        {Values({9, 9, 9, 9, 9}), Values({1, 2, 3})},
        {Values({9}), Values({1, 2, 3})},
        {Values({9, 9}), Values({})},
    };
    for (const auto& c : cases) {
        CGradedValueArray target = c.target;
        target.Copy(c.source);
        EXPECT_TRUE(target.SameAs(c.source));
        // What the source does not hold reads as 0 afterwards, even where the target had values.
        EXPECT_EQ(target.GetValueOrZero(c.source.GetCount()), 0.0);
    }
    const CGradedValueArray three = Values({1, 2, 3});
    EXPECT_EQ(three.GetValueOrZero(2), 3.0);
    EXPECT_EQ(three.GetValueOrZero(-1), 0.0);
    EXPECT_EQ(three.GetValueOrZero(1 << 20), 0.0);
}

TEST_F(PieceAccessors, NotchShapeSettersCopyWholeArrays)
{
    CNotchShape shape;
    shape.BaseX = Values({7, 7, 7, 7});
    shape.SetBaseX(Values({1, 2}));
    shape.SetBaseY(Values({3}));
    shape.SetEndX(Values({4, 5, 6}));
    shape.SetEndY(Values({}));
    shape.SetPositionParameter(Values({0.5, 0.25}));
    EXPECT_EQ(shape.BaseX.GetCount(), 2);
    EXPECT_EQ(shape.BaseX.GetValueOrZero(2), 0.0);
    EXPECT_EQ(shape.BaseY.GetAt(0), 3.0);
    EXPECT_EQ(shape.EndX.GetAt(2), 6.0);
    EXPECT_EQ(shape.EndY.GetCount(), 0);
    EXPECT_EQ(shape.PointDistance.GetAt(1), 0.25);
}

TEST_F(PieceAccessors, DeviceToWorldIsTheInverseOfWorldToDevice)
{
    CViewTransform view;
    view.SetDeviceRect(0, 0, 200, 100);
    view.SetWorldWindow(0, 0, 20, 10, 1);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{200, 100}, std::pair{37, 81}}) {
        const Cpoint_type p = view.DeviceToWorld(x, y);
        EXPECT_EQ(view.WorldToDeviceX(p.x), x);
        EXPECT_EQ(view.WorldToDeviceY(p.y), y);
    }
    EXPECT_NEAR(view.DeviceToWorld(0, 100).y, 0.0, 1e-9);  // device y runs down
}

}  // namespace
