// The unit codes' lengths and areas in centimetres, the same for every program.
#include <gtest/gtest.h>

#include "misc/UnitLength.h"

namespace {

TEST(UnitLength, EachCodeHasItsLengthAndAreaAndAnyOtherIsTheCentimetre)
{
    const struct {
        int unit;
        double cm, cm2;
    } cases[] = {
        {1, 0.1, 0.01},      {2, 1.0, 1.0}, {3, 2.54, 6.4516}, {4, 30.48, 929.0304}, {5, 91.44, 8361.2736},
        {6, 100.0, 10000.0}, {0, 1.0, 1.0}, {7, 1.0, 1.0},     {-1, 1.0, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnitLengthCm(c.unit), c.cm) << c.unit;
        EXPECT_EQ(UnitAreaCm2(c.unit), c.cm2) << c.unit;
    }
}

}  // namespace
