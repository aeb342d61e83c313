// The settings table and the number formats the settings dialogs write.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "import/settings/ImportSettings.h"
#include "platform/profile.h"
#include "platform/testing/TestEnv.h"

namespace {

TEST(ImportSettings, FormatRealRoundsAndTrims)
{
    // A value above largest is written as 0, not cut to the limit, and the test is made before
    // rounding: 12.00004 with a limit of 12 gives 0 although it would round to 12, while a limit
    // of 13 gives 12. A value equal to the limit passes, as 0.9999 does. An exact half goes to the
    // even digit, so 2.5 without decimals gives 2. NaN gives 0, and a request for 9 decimals comes
    // out with none.
    struct Case {
        double value;
        int decimals;
        double largest;
        const char* text;
    } cases[] = {
        {0.05, 4, 999999, "0.05"},    {1, 4, 999999, "1"},           {0.05 / 2.54, 4, 999999, "0.0197"},
        {2.5, 0, 999999, "2"},        {2.51, 0, 999999, "3"},        {1000000, 4, 999999, "0"},
        {-0.25, 2, 999999, "-0.25"},  {85.94366927, 1, 360, "85.9"}, {0.9999, 4, 0.9999, "0.9999"},
        {1.23456789, 9, 999999, "1"}, {0.000004, 5, 99999999, "0"},  {12.00004, 4, 12, "0"},
        {12.00004, 4, 13, "12"},      {3.1, 3, 999999, "3.1"},       {std::nan(""), 4, 999999, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_real(c.value, c.decimals, c.largest), c.text) << c.value << " with " << c.decimals;
}

TEST(ImportSettings, FixedTrimmedKeepsFourDecimals)
{
    EXPECT_EQ(format_fixed_trimmed(0.5), "0.5");
    // The product is 0.500126, so four decimals leave 0.5001.
    EXPECT_EQ(format_fixed_trimmed(0.1969 * 2.54), "0.5001");
    EXPECT_EQ(format_fixed_trimmed(36), "36");
    EXPECT_EQ(format_fixed_trimmed(0.033333), "0.0333");
    // The sign survives when the digits round away, so callers that compare or show this text must
    // expect -0.
    EXPECT_EQ(format_fixed_trimmed(-0.00001), "-0");
}

TEST(ImportSettings, LeadingRealTakesTheLongestDecimalNumber)
{
    // The used count includes leading blanks: two blanks plus -2.5e1 make 8. An exponent without
    // digits is left out, so 3e uses one character, and hexadecimal stops after the 0. A number
    // too large for a double is still consumed whole, but its value is 0.
    struct Case {
        const char* text;
        double value;
        std::size_t used;
    } cases[] = {
        {"0.5 cm", 0.5, 3}, {"  -2.5e1x", -25, 8}, {"1.", 1, 2},  {".5", 0.5, 2}, {"abc", 0, 0},
        {"", 0, 0},         {"0x10", 0, 1},        {"inf", 0, 0}, {"3e", 3, 1},   {"1e999", 0, 5},
    };
    for (const Case& c : cases) {
        // Starting from 99 exposes a call that fails to set the count when there is no number.
        std::size_t used = 99;
        EXPECT_DOUBLE_EQ(LeadingReal(c.text, &used), c.value) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
}

TEST(ImportSettings, RangesBringValuesIn)
{
    // Keys differ in how they treat a value outside their range. MinElemArea, Tolerance and Bulge
    // move to the nearest limit, so an area of 11 becomes 10. ButtonSize, StripeAdjust,
    // SelectNumberSizeName and ArcSectionNumber take a fixed replacement instead, so 101 arc
    // sections become 36. MaxVNotchAngle lets even 400 through.
    struct Case {
        const char* section;
        const char* key;
        double in, out;
    } cases[] = {
        {"Import", "MinElemArea", 0.000001, 0.01},
        {"Import", "MinElemArea", 11, 10},
        {"Import", "MinElemArea", 5, 5},
        {"Import", "Tolerance", 0.0001, 0.001},
        {"Import", "Bulge", 0.3, 0.2},
        {"Import", "Bulge", 0.001, 0.002},
        {"Import", "ButtonSize", 0.001, 2},
        {"Import", "TextSize", 0, 0.5},
        {"Import", "MaxNotchLength", 0, 3},
        {"Import", "StripeAdjust", 10, 0},
        {"Import", "SelectNumberSizeName", 16, 3},
        {"Export", "CurveBulge", 0.00001, 0.033333},
        {"Export", "CurveBulge", 0.6, 0.5},
        {"Export", "ArcSectionNumber", 0, 36},
        {"Export", "ArcSectionNumber", 101, 36},
        {"Export", "SplineStep", 0, 0.5},
        {"Import", "MaxVNotchAngle", 400, 400},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ClampSetting(ImportSetting(c.section, c.key), c.in), c.out) << c.key << " " << c.in;
    // The upper limit of the spline angle is 1.5 radians, about 85.94 degrees, hence the
    // conversion before comparing.
    const double spline = ClampSetting(ImportSetting("Import", "SplineAngle"), 90);
    EXPECT_NEAR(spline * 3.141592653589793 / 180, 1.5, 1e-12);
}

TEST(ImportSettings, EveryKeyOnceWithTheDefaultsTheDialogsShow)
{
    // The lookup ignores case in both the section and the key.
    EXPECT_STREQ(ImportSetting("import", "textsize").def, "0.5");
    EXPECT_STREQ(ImportSetting("Export", "CurveBulge").def, "0.033333");
    EXPECT_STREQ(ImportSetting("Dictionary", "PieceCode").def, "Category");
    EXPECT_STREQ(ImportSetting("IGES", "LayerSewLine").def, "14");
    EXPECT_THROW(ImportSetting("Import", "ExportFile"), std::out_of_range);
    EXPECT_THROW(ImportSetting("Layers", "LastLayerNum"), std::out_of_range);
    EXPECT_EQ(DictionaryKeys().size(), 21u);
    EXPECT_EQ(LayerKeys().size(), 21u);
    for (auto table : {ImportKeys(), ExportKeys(), DictionaryKeys(), LayerKeys()})
        for (const SettingKey& k : table)
            EXPECT_EQ(&ImportSetting(k.section, k.key), &k) << k.key << " is listed twice";
    const SettingKey& quality = ImportSetting("ASTM", "LayerQualityLine");
    EXPECT_EQ(LayerDefault(LayerStandardAstm, quality), "25");
    for (int standard : {LayerStandardAama, LayerStandardDxf, LayerStandardIges})
        EXPECT_EQ(LayerDefault(standard, quality), "15");
}

TEST(ImportSettings, ReadersTakeTheLeadingNumberOrTheDefault)
{
    platform::testing::TestEnv env{"import-settings"};
    const SettingKey& tolerance = ImportSetting("Import", "Tolerance");
    const SettingKey& names = ImportSetting("Import", "NamesFromLongTexts");
    EXPECT_DOUBLE_EQ(ReadSettingReal(tolerance), 0.05);
    EXPECT_EQ(ReadSettingInt(names), 1);
    // The second argument is what comes back while the key is absent.
    EXPECT_EQ(ReadSettingInt(ImportSetting("Import", "SelectNumberSizeName"), 0), 0);
    platform::WriteProfileString(platform::kVelmoraIni, "Import", "Tolerance", "0.07mm");
    platform::WriteProfileString(platform::kVelmoraIni, "Import", "NamesFromLongTexts", "two");
    EXPECT_DOUBLE_EQ(ReadSettingReal(tolerance), 0.07);
    // Text without a number reads as 0, not as the default of 1, which applies only when the key
    // is absent.
    EXPECT_EQ(ReadSettingInt(names), 0);
}

TEST(ImportSettings, TrimSeparatorsLeavesInnerOnes)
{
    // Blanks, tabs, line ends, colons and equals signs are stripped from both ends; the colon
    // inside the name stays.
    EXPECT_EQ(trim_separators(" Piece: Name := \t"), "Piece: Name");
    EXPECT_EQ(trim_separators(":= \r\n"), "");
}

}  // namespace
