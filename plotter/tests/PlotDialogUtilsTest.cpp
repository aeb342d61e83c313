/*
 * Checks the helpers behind the plot dialogs: number parsing and formatting, device names and
 * groups, length fields and file checks. Lengths are held in centimetres and converted only on the
 * way to or from a control, so the length test loads, changes the unit, edits and saves the same
 * field in turn. Failed input must leave the earlier value alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/headless.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui.h"
#include "plotter/dialogs/PlotDialogUtils.h"
#include "plotter/job/DeviceCodes.h"
#include "resources/utility_res/utility_res.h"

namespace {

using namespace platform;

TEST(PlotDialogUtils, NumbersParseAndFormatStrictly)
{
    double v = -1;
    for (const char* good : {"0", " 0 ", "0.5", "\t12.25 "}) {
        EXPECT_TRUE(ParseLengthNumber(good, v)) << good;
    }
    // Infinities and NaN would be stored as "inf" and "nan" and reach the plot job.
    for (const char* bad : {"", "abc", ".0", "-0", "12 cm", "   ", "inf", "-inf", "nan", "infinity", "1.5x",
                            "1e400", "0x10", "1,5"}) {
        // The 7 is a marker set anew for each text: a refused number must leave the output
        // variable as it was.
        v = 7;
        EXPECT_FALSE(ParseLengthNumber(bad, v)) << bad;
        EXPECT_EQ(v, 7);
    }
    EXPECT_EQ(FormatFixed(12.5, 6), "12.5");
    EXPECT_EQ(FormatFixed(100, 6), "100");
    EXPECT_EQ(FormatFixed(0, 6), "0");
}

TEST(PlotDialogUtils, DeviceNamesRoundTripAndGroups)
{
    platform::testing::TestEnv env{"velmora-plotdlg"};
    // The round trip also proves that no two of these codes share a display name, since a shared
    // name could lead back to only one of them.
    for (int code : {10, 12, 13, 20, 30, 31, 32, 33, 34, 35, 38, 39, 40,   41,  42,
                     51, 53, 54, 60, 70, 71, 72, 80, 82, 85, 86, 91, 1040, 1051}) {
        const std::string name = DeviceDisplayName(code);
        ASSERT_FALSE(name.empty()) << code;
        EXPECT_EQ(DeviceCodeFromName(name), code) << name;
    }
    EXPECT_EQ(DeviceCodeFromName("no such plotter"), 0);
    EXPECT_EQ(DeviceCodeFromName(""), 0);
    EXPECT_EQ(DeviceFileExtension(82), "mdr");
    EXPECT_EQ(DeviceFileExtension(777), "plt");
    // The plot dialog's cut devices differ from the job's cutter test.
    EXPECT_EQ(IsCutDevice(52), 0);
    EXPECT_EQ(pIsCutter(52), 1);
    EXPECT_EQ(IsCutDevice(1051), 1);
    EXPECT_EQ(DeviceAllowsNamedHeads(40), 0);
    EXPECT_EQ(DeviceAllowsNamedHeads(91), 1);
}

TEST(PlotDialogUtils, LengthFieldShowsAndTakesTheDisplayUnit)
{
    platform::testing::TestEnv env{"velmora-plotlen"};
    LoadUtilityRes();
    Dialog dlg;
    DialogTemplate t;
    t.controls.push_back({7, ControlKind::Edit, "", {}, kStyleNone});
    t.controls.push_back({8, ControlKind::Static, "", {}, kStyleNone});
    ASSERT_TRUE(dlg.CreateIndirect(t, nullptr));
    // The value is 100 cm. Unit 1 shows it as 1000 mm, and unit 3 as 100 / 2.54 = 39.3701 inches;
    // changing the unit leaves the value itself alone.
    LengthField width(0, 0, 1, 100.0);
    DataExchange load{&dlg, false};
    DDX_LengthField(load, 7, width);
    EXPECT_EQ(dlg.GetDlgItemText(7), "1000");
    width.SetUnit(3);
    DDX_LengthField(load, 7, width);
    EXPECT_EQ(dlg.GetDlgItemText(7), "39.3701");

    // Saving converts back from the display unit: 2 inches * 2.54 = 5.08 cm, with the blanks
    // around the number ignored.
    dlg.GetDlgItem(7)->SetWindowText(" 2 ");
    DataExchange save{&dlg, true};
    DDX_LengthField(save, 7, width);
    EXPECT_FALSE(save.failed);
    EXPECT_DOUBLE_EQ(width.value, 5.08);

    // The list of message boxes keeps growing, so its size is taken first and the refusal must add
    // exactly one.
    const size_t boxes = headless::MessageBoxes().size();
    dlg.GetDlgItem(7)->SetWindowText("2 in");
    DDX_LengthField(save, 7, width);
    EXPECT_TRUE(save.failed);
    EXPECT_DOUBLE_EQ(width.value, 5.08);
    EXPECT_EQ(headless::MessageBoxes().size(), boxes + 1);

    DataExchange check{&dlg, true};
    LengthField negative(0, 0, 2, -1.0);
    // The limit stands on the left of the operator: 0 <= -1 is false and fails, and below 0 < 0
    // fails too, so "<" demands a value above the limit.
    DDV_LengthField(check, negative, 0, "<=");
    EXPECT_TRUE(check.failed);
    DataExchange zero{&dlg, true};
    DDV_LengthField(zero, LengthField(0, 0, 2, 0.0), 0, "<");
    EXPECT_TRUE(zero.failed);
}

TEST(PlotDialogUtils, FileChecksLeaveNoFileBehind)
{
    platform::testing::TestEnv env{"velmora-plotfile"};
    const std::string missing = env.Path("new.ini");
    // With true the question is whether the file could be written, which holds for a new name in
    // an existing folder. With false the file must exist and have content, so an empty one gives
    // 0.
    EXPECT_EQ(CheckFilePath(missing, true), 1);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(CheckFilePath(missing, false), 0);
    env.Write("empty.ini", "");
    EXPECT_EQ(CheckFilePath(env.Path("empty.ini"), false), 0);
    env.Write("full.ini", "x");
    EXPECT_EQ(CheckFilePath(env.Path("full.ini"), false), 1);
    EXPECT_EQ(CheckFilePath(env.Path("no/such/dir/x.ini"), true), 0);
    EXPECT_EQ(MakeFullPath("/a/b/../c"), "/a/c");
}

}  // namespace
