// The marker settings read for every new marker: the clamps of each value, the pattern's
// plaid and stripe values, the defaults, and the empty marker it leaves.
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/shell/MarkerSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "laymor/internals/BumpLines.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/profile.h"

using namespace laymor;

namespace {

class MarkerSettingsTest : public laymortest::MarkerTest {
protected:
    static void Set(const char* key, const char* value)
    {
        platform::WriteProfileString("velmora.ini", kMarkerSettingsSection, key, value);
    }
};

struct ClampCase {
    const char* key;
    const char* value;
    std::function<double()> read;
    double expected;
};

TEST_F(MarkerSettingsTest, EveryValueIsClampedAsItIsRead)
{
    const MarkerSettingsState& s = MarkerSettings();
    const ClampCase cases[] = {
        {"TiltStep", "120", [&] { return s.TiltStep; }, 0.0},
        {"TiltStep", "90", [&] { return s.TiltStep; }, 90.0},
        {"TiltStep", "0.0005", [&] { return s.TiltStep; }, 0.0},
        {"ShiftManualStep", "0", [&] { return s.ShiftManualStep; }, 0.0},
        {"Interval", "-2", [&] { return s.Interval; }, 0.0},
        {"Interval", "0", [&] { return s.GapInUse; }, 0.001},
        {"Interval", "0.5", [&] { return s.GapInUse; }, 0.5},
        {"IntervalSingle", "0.0005", [&] { return s.IntervalSingle; }, 0.0},
        {"BlockBuffer", "0", [&] { return s.BlockBuffer; }, 0.001},
        {"MaxText", "0.05", [] { return Marker().LabelTextMax; }, 3.0},
        {"MinText", "5", [] { return Marker().LabelTextMin; }, 3.0},
        {"MinText", "0.01", [] { return Marker().LabelTextMin; }, 0.1},
        {"MinSpecText", "0.05", [&] { return s.MinSpecText; }, 0.1},
        {"MinSpecText", "9", [&] { return s.MinSpecText; }, 3.0},
        {"AutoJump", "7", [&] { return double(s.AutoJump); }, 1.0},
        {"HilightPlacedPieces", "7", [&] { return double(s.HilightPlacedPieces); }, 7.0},
        {"UseMargin", "2", [] { return double(Marker().NestingWindow.active); }, 1.0},
    };
    for (const ClampCase& c : cases) {
        laymortest::ResetLaymorState();
        platform::DeleteProfileSection("velmora.ini", kMarkerSettingsSection);
        Set(c.key, c.value);
        LoadMarkerSettings();
        EXPECT_NEAR(c.read(), c.expected, 1e-9) << c.key << " = " << c.value;
    }
}

TEST_F(MarkerSettingsTest, ThePatternNeedsTwoValuesForDistancesAndSixForAngles)
{
    Set("Pattern", "2.5");
    Marker().StripeAdjust = 1;
    LoadMarkerSettings();
    EXPECT_EQ(Marker().Stripes.xStep, 0.0);
    EXPECT_EQ(Marker().Stripes.yStep, 0.0);
    EXPECT_EQ(Marker().StripeAdjust, 0) << "stripe adjusting is off without distances";

    Set("Pattern", "4 6 1 2 0 0");
    LoadMarkerSettings();
    EXPECT_DOUBLE_EQ(Marker().Stripes.xStep, 4.0);
    EXPECT_DOUBLE_EQ(Marker().Stripes.yStep, 6.0);
    EXPECT_DOUBLE_EQ(Marker().Stripes.xStart, 1.0);
    EXPECT_DOUBLE_EQ(Marker().Stripes.yStart, 2.0);
}

TEST_F(MarkerSettingsTest, DefaultsAndTheEmptyMarker)
{
    laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(0, 0, 5, 5)), 0, 0);
    Marker().MarkerLength = 100;
    Marker().MarkerWidth = 50;
    Marker().MarkerModified = 1;
    BumpLines().AddLine(40.0, true, 0);
    MarkerPaint().BoardToolMode = 57;
    LoadMarkerSettings();
    const MarkerState& m = Marker();
    EXPECT_EQ(m.Pieces.count, 0);
    EXPECT_EQ(m.Items.count, 0);
    EXPECT_EQ(m.MarkerLength, 0.0);
    EXPECT_EQ(m.MarkerModified, 0);
    EXPECT_EQ(m.FabricLayers, 1);
    EXPECT_EQ(BumpLines().GetSize(), 0);
    EXPECT_EQ(MarkerPaint().BoardToolMode, 0);
    EXPECT_EQ(static_cast<std::uint32_t>(m.MarkerDisplayFlags), kDefaultDisplayFlags) << "full edition";
    const MarkerSettingsState& s = MarkerSettings();
    EXPECT_EQ(s.StatusLineFlags, 430u);
    EXPECT_EQ(s.AutoScroll, 1);
    EXPECT_EQ(s.ShootMode, 91);
    EXPECT_DOUBLE_EQ(s.TiltStep, 1.0);
    EXPECT_DOUBLE_EQ(s.SingleGapConstant, 0.1);
    // Stripes follow bundles in the full edition (the marker's own value, saved with it).
    EXPECT_EQ(MarkerFile().StripeAdjustByBundles, 1);
}

TEST_F(MarkerSettingsTest, TheBackupPathIsASettingsFileOrTheStoredPathMapped)
{
    LoadMarkerSettings();
    EXPECT_EQ(MarkerSettings().PathBackup, DefaultBackupPath());
    EXPECT_EQ(std::string(MarkerSettings().PathBackup).find('\\'), std::string::npos);
    Set("PathBackup", "c:\\temp\\backup.dsp");
    LoadMarkerSettings();
    EXPECT_EQ(MarkerSettings().PathBackup, "/temp/backup.dsp");
}

}  // namespace
