/*
 * Checks how notch defaults are read from the profile and how kinds, letters and mode codes map to
 * each other. The tests write keys through the fixture, then call LoadNotchDefaults, which
 * refreshes the shared settings behind NotchDefaults and NotchKindDefaults. Grading and mode codes
 * need no such load: they follow the profile at the next call.
 */
#include <gtest/gtest.h>

#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/profile.h"

namespace {

class NotchKindsTest : public PatronaTest {
protected:
    void Set(const std::string& key, const std::string& value)
    {
        platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), key, value);
    }
    std::string Get(const std::string& key)
    {
        return platform::GetProfileString(platform::kVelmoraIni, NotchSettingsSection(), key, "<none>");
    }
};

TEST_F(NotchKindsTest, BuiltInsWithoutSettings)
{
    LoadNotchDefaults();
    const CNotchDefaultSettings& s = NotchDefaults();
    EXPECT_EQ(s.CurrentNotchType, 'T');
    EXPECT_DOUBLE_EQ(s.CurrentNotchWidth, 0.75);
    EXPECT_DOUBLE_EQ(s.CurrentNotchLength, 1.0);
    EXPECT_DOUBLE_EQ(NotchKindDefaults(NotchKindI).Width, 0.0);
    EXPECT_DOUBLE_EQ(NotchKindDefaults(NotchKindBox).Width, 0.75);
    EXPECT_EQ(GetNotchDefaultGrading(), 1);
    EXPECT_EQ(NewNotchModeCode(NotchKindU), 20000);
}

TEST_F(NotchKindsTest, LengthSettingsParseStrictly)
{
    struct Case {
        const char* text;
        double expect;
    } cases[] = {{"0", 1.0},   {"abc", 1.0},  {"-0.5", -0.5},
                 {"2.5", 2.5}, {"2.5x", 1.0}, {"0.01", 1.0} /* within Tolerance of 0 */,
                 {"", 1.0}};
    for (const Case& c : cases) {
        Set("V-NotchLength", c.text);
        // A rejected text gives the built-in 1.0, not the value loaded before: "2.5x" comes right
        // after 2.5 and still yields 1.0.
        LoadNotchDefaults();
        EXPECT_DOUBLE_EQ(NotchKindDefaults(NotchKindV).Length, c.expect) << c.text;
    }
}

TEST_F(NotchKindsTest, NotchTypeLetterAndWriteBack)
{
    Set("NotchType", "X");
    LoadNotchDefaults();
    EXPECT_EQ(NotchDefaults().CurrentNotchType, 'T');
    EXPECT_EQ(Get("NotchType"), "T");

    // The first letter decides, and a usable entry is left as written, whereas the unusable "X"
    // above was replaced by "T".
    Set("NotchType", "VX");
    Set("V-NotchWidth", "0.4");
    Set("I-NotchWidth", "3");  // ignored: an I notch has no width
    LoadNotchDefaults();
    EXPECT_EQ(NotchDefaults().CurrentNotchType, 'V');
    EXPECT_DOUBLE_EQ(NotchDefaults().CurrentNotchWidth, 0.4);
    EXPECT_EQ(Get("NotchType"), "VX");
    EXPECT_DOUBLE_EQ(NotchKindDefaults(NotchKindI).Width, 0.0);

    // The type letter of a box is P, yet its angle key is spelled with "Box".
    Set("NotchType", "P");
    Set("Box-NotchAngle", "15");
    LoadNotchDefaults();
    EXPECT_EQ(NotchDefaults().CurrentNotchType, 'P');
    EXPECT_DOUBLE_EQ(NotchDefaults().CurrentNotchAngle, 15.0);
}

TEST_F(NotchKindsTest, GradingAndModeSettings)
{
    struct Case {
        const char* text;
        int expect;
    } cases[] = {{"4", 1}, {"0", 1}, {"2", 2}, {"3", 3}, {"x", 1}};
    for (const Case& c : cases) {
        Set("NotchDefaultGrading", c.text);
        EXPECT_EQ(GetNotchDefaultGrading(), c.expect) << c.text;
    }
    WriteNotchKindOperation(NotchKindL, 1);
    WriteNotchKindCutTime(NotchKindL, 3);
    EXPECT_EQ(Get("NotchModeL"), "1");
    // Cut time 3 and operation 1 give 3 * 10000 + 1 * 10 = 30010. The keys belong to one kind, so
    // T keeps its default.
    EXPECT_EQ(NewNotchModeCode(NotchKindL), 30010);
    EXPECT_EQ(NewNotchModeCode(NotchKindT), 20000);
    Set("NotchCutTimeP", "77");  // no single digit: the default cut time
    EXPECT_EQ(NewNotchModeCode(NotchKindBox), 20000);
}

TEST_F(NotchKindsTest, KindLettersRoundTrip)
{
    // 14 is a gap in the range, so a plain test for 10 to 16 would be wrong; 0 means no match in
    // both directions.
    for (int kind : {10, 11, 12, 13, 15, 16}) {
        EXPECT_TRUE(IsNotchKind(kind));
        EXPECT_EQ(NotchKindFromLetter(NotchKindLetter(kind)), kind);
    }
    EXPECT_FALSE(IsNotchKind(14));
    EXPECT_EQ(NotchKindLetter(14), 0);
    EXPECT_EQ(NotchKindFromLetter('X'), 0);
}

}  // namespace
