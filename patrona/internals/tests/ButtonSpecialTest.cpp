/*
 * Checks how a button special draws, filters, sizes, saves and mirrors itself. Tests take a fresh
 * button from one helper, change it or the shared state it reads, then compare what it reports
 * with worked numbers. That shared state is the design's display mode and the "Import" section of
 * the profile, where a button without a size of its own finds its default. The record tests go
 * through a temporary file or a hand-filled data structure, so they cover both the full read path
 * and the constructor on its own.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/SpecialDefaults.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/output/SpecialChainDrawing.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/profile.h"

namespace {

class ButtonSpecial : public PatronaTest {
protected:
    // The assertions rely on the helper placing the centre at (2, 3) in size 0. They subtract 2.0
    // and 3.0 from absolute coordinates to get arm lengths and half sides.
    static std::unique_ptr<CspButton> Make(int code, double size, const std::string& name = "")
    {
        return MakeTestButton(code, size, name);
    }
};

TEST_F(ButtonSpecial, MarksByStyle)
{
    // The style is the tens digit of the code, so 10030 is style 3. For that row the arm is 0.3,
    // one and a half times the radius 0.2, and the extents grow with the arm instead of stopping
    // at the circle.
    struct Case {
        int code;
        double size;
        double radius;
        size_t strokes;
        double arm;
        double extent;  // half side of the extents
    } cases[] = {
        {10020, 0.4, 0.2, 2, 0.2, 0.2},      // circle and cross
        {10030, 0.4, 0.2, 2, 0.3, 0.3},      // circle and long cross, larger hit square
        {10050, 0.4, 0.2, 1, 0.2, 0.2},      // drawn as style 9: circle and vertical stroke
        {10010, 0.4, 0.0, 2, 0.2, 0.2},      // cross only
        {10000, 0.0, 0.125, 0, 0.0, 0.125},  // no size: half the default diameter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto button = Make(c.code, c.size);
        const CspButton::Mark mark = button->MarkAt(0);
        EXPECT_DOUBLE_EQ(mark.radius, c.radius);
        ASSERT_EQ(mark.strokes.size(), c.strokes);
        // The 10000 row has no strokes, and back() on an empty vector is undefined. Where strokes
        // exist, the vertical one comes last, running through x = 2.
        if (!mark.strokes.empty()) {
            const auto& vertical = mark.strokes.back();
            EXPECT_NEAR(vertical.second.y - 3.0, c.arm, 1e-12);
            EXPECT_DOUBLE_EQ(vertical.first.x, 2.0);
        }
        double x0, y0, x1, y1;
        button->GetExtents(0, x0, y0, x1, y1);
        EXPECT_NEAR(x1 - 2.0, c.extent, 1e-12);
    }
}

TEST_F(ButtonSpecial, TheDisplayFilterReadsTheTensDigit)
{
    auto style5 = Make(10050, 0.4);  // its display depends only on the button bit
    // 0x20 alone shows style 5 but not style 2, which needs both bits. 0x8000 without 0x20 does
    // not show style 2 either.
    Design().ShowModeInternal = 0x20;
    EXPECT_TRUE(style5->IsShown());
    EXPECT_FALSE(Make(10020, 0.4)->IsShown());  // needs 0x8000 as well
    Design().ShowModeInternal = 0x20 | 0x8000;
    EXPECT_TRUE(Make(10020, 0.4)->IsShown());
    Design().ShowModeInternal = 0x8000;
    EXPECT_FALSE(Make(10020, 0.4)->IsShown());
}

TEST_F(ButtonSpecial, SizesAndTheDefault)
{
    auto button = Make(10020, 0.4);
    // A negative size is stored as 0, which means "no size of its own". The draw size then comes
    // from the profile: half of the default 1.0 is 0.5.
    button->SetSize(-1, false);
    EXPECT_EQ(button->GetSize(), 0.0);
    platform::WriteProfileString(platform::kVelmoraIni, "Import", "ButtonSize", "1.0");
    EXPECT_DOUBLE_EQ(button->GetDrawSize(), 0.5);
    // 1.0005 is only 0.0005 away from the stored 1.0, so the profile keeps its text "1.0" and is
    // not rewritten in the program's own format.
    button->SetSize(1.0005, true);  // not a real change of the default
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Import", "ButtonSize", ""), "1.0");
    // A real change is written nine characters wide with four decimals, hence the three leading
    // blanks.
    button->SetSize(2.0, true);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Import", "ButtonSize", ""), "   2.0000");
    EXPECT_DOUBLE_EQ(DefaultButtonSize(), 2.0);
}

TEST_F(ButtonSpecial, DefaultsHeldAreReadOnceAndReadAnewOnceTheHoldEnds)
{
    platform::WriteProfileString(platform::kVelmoraIni, "Import", "ButtonSize", "1.5");
    platform::WriteProfileString(platform::kVelmoraIni, "Import", "TextSize", "2.5");
    {
        const CSpecialDefaultsHeld outer;
        EXPECT_DOUBLE_EQ(DefaultButtonSize(), 1.5);
        EXPECT_DOUBLE_EQ(DefaultTextHeight(), 2.5);
        // The profile changes while its value is held, so 1.5 must go on being returned. A nested
        // hold must neither read anew when it starts nor release the value when it ends.
        platform::WriteProfileString(platform::kVelmoraIni, "Import", "ButtonSize", "3.0");
        {
            const CSpecialDefaultsHeld inner;
            EXPECT_DOUBLE_EQ(DefaultButtonSize(), 1.5);
        }
        EXPECT_DOUBLE_EQ(DefaultButtonSize(), 1.5) << "held until the outer hold ends";
    }
    EXPECT_DOUBLE_EQ(DefaultButtonSize(), 3.0);
    EXPECT_DOUBLE_EQ(DefaultTextHeight(), 2.5);
}

// In a drawn nest of sizes a button that stands still until the next size is drawn once.
TEST_F(ButtonSpecial, RecordsReadBackWithTheirSizeAndCode)
{
    // Size 0 must survive as 0 and not turn into the default on the way through the file.
    for (double size : {0.0, 0.8}) {
        auto button = Make(13025, size, "B1");
        TempDesignFile file;
        SaveSpecialChain(button.get(), file.get(), 0, -1, 0);
        std::rewind(file.get());
        // The caller consumes the tag byte 13 first; ReadSpecial starts right behind it.
        ASSERT_EQ(ReadDesignByte(file.get()), 13);
        std::unique_ptr<Cspecial_list> back(ReadSpecial(file.get()));
        auto* read = dynamic_cast<CspButton*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetCode(), 13025);
        EXPECT_NEAR(read->GetSize(), size, 1e-6);  // reals travel as floats
        EXPECT_EQ(read->GetName(), "B1");
        EXPECT_TRUE(read->IsEqual(button.get(), 0, 0));
    }
}

// A record whose code no int holds (a damaged file) makes a button without a code.
TEST_F(ButtonSpecial, ARecordsCodeBeyondAnyIntIsNoCode)
{
    struct Case {
        double value;
        int code;
    };
    // Converting a double outside the range of int, or a NaN, to int is undefined in C++, so the
    // range has to be checked before the cast. -7 fits and is kept, while -3e9 lies below the
    // smallest 32-bit int and gives 0.
    for (const Case c : {Case{13025.0, 13025}, Case{-7.0, -7}, Case{1.71995e34, 0}, Case{-3e9, 0},
                         Case{std::numeric_limits<double>::quiet_NaN(), 0}}) {
        SCOPED_TRACE(c.value);
        CSpecialData data;
        data.value5 = c.value;
        data.value6 = 0.5;
        const CspButton button(data);
        EXPECT_EQ(button.GetCode(), c.code);
    }
}

TEST_F(ButtonSpecial, MirroringTogglesTheNamesFlipSuffix)
{
    auto button = Make(10020, 0.4, "B1");
    // The mirror axis is x = 5, so the centre goes from 2 to 2 * 5 - 2 = 8. A second mirror takes
    // the suffix off again instead of adding another.
    button->Mirror(0, 5.0, 0.0);
    EXPECT_EQ(button->GetName(), "B1/fX");
    EXPECT_DOUBLE_EQ(button->PositionAt(0).x, 8.0);
    button->Mirror(0, 5.0, 0.0);
    EXPECT_EQ(button->GetName(), "B1");
    button->SetMovieName("m");
    // A clone does not take over the movie name.
    std::unique_ptr<Cspecial_list> copy(button->Clone(0));
    EXPECT_EQ(copy->GetMovieName(), "");
    // The size takes the x factor without its sign: 0.4 * 2 = 0.8, not 1.2 from the y factor.
    button->Scale(-2.0, 3.0, 0);
    EXPECT_DOUBLE_EQ(button->GetSize(), 0.8);
    // Distance counts from the circle, not the centre: 1.0 minus the radius 0.4 is 0.6.
    EXPECT_DOUBLE_EQ(button->DistanceTo(button->PositionAt(0).x + 1.0, button->PositionAt(0).y, 0), 0.6);
}

}  // namespace
