// Intersection snapping and its settings: switched off for large designs when one is
// opened, on again for a new design, and the snap settings dialog with what it keeps.
#include <filesystem>

#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/shell/ShellServices.h"
#include "patrona/shell/SnapSettingsDlg.h"
#include "patrona/testing/ProgramTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/DialogInput.h"
#include "platform/profile.h"

namespace {

class SnapSettingsTest : public ProgramTest {
protected:
    // One box piece per entry, each with that many internal contours.
    static void AddPieces(const std::vector<int>& internals)
    {
        for (size_t i = 0; i < internals.size(); ++i) {
            const double x = 20.0 * double(i);
            Celement* piece = AddBoxPiece(x, 0, x + 10, 10);
            for (int k = 0; k < internals[i]; ++k)
                AddInternalContour(*piece, {{x + 1, 1}, {x + 2, 2 + 0.01 * k}}, false);
        }
    }
    static std::string Setting(const char* key)
    {
        return platform::GetProfileString(platform::kVelmoraIni, "Patrona", key, "-");
    }
};

TEST_F(SnapSettingsTest, LargeDesignsSwitchIntersectionSnappingOff)
{
    struct Case {
        std::vector<int> internals;  // per piece
        int onlyOff, before, after;
    };
    const std::vector<int> many(300, 0), fewer(299, 0);
    const Case cases[] = {
        {many, 1, 1, 0},                                   // 300 outlines
        {fewer, 0, 0, 1},                                  // 299 outlines: small, switched on
        {fewer, 1, 0, 0},                                  // ... but only ever off with 1
        {fewer, 1, 1, 1},        {{100}, 0, 1, 0},         // one piece holding 100 internal contours
        {{99}, 0, 0, 1},         {{99, 99, 98}, 0, 0, 1},  // 3 outlines + 296 contours
        {{99, 99, 99}, 1, 1, 0},                           // 300
        {{150, 0}, 0, 1, 0},     {{}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        ResetPatronaState();
        AddPieces(c.internals);
        PieceSnapSettings().SnapToContoursIntersections = c.before;
        LimitIntersectionSnapping(c.onlyOff);
        EXPECT_EQ(PieceSnapSettings().SnapToContoursIntersections, c.after)
            << c.internals.size() << " pieces, " << c.onlyOff;
    }
}

TEST_F(SnapSettingsTest, OpeningALargeDesignSwitchesItOffAndNewSwitchesItOn)
{
    Start(SamplePath());
    ASSERT_TRUE(main->UserCommand(8202));
    AddPieces(std::vector<int>(300, 0));
    const std::string big = env.Path("big.dsn");
    AnswerFileDialog(big);
    ASSERT_TRUE(main->UserCommand(8205));
    ASSERT_TRUE(std::filesystem::exists(big));
    const std::string sample = SamplePath();

    struct Step {
        int command;
        std::string file;  // answered in the file dialog; empty: cancelled
        int before, after;
    };
    const Step steps[] = {
        {8203, big, 1, 0},                       // Open
        {8202, "", 0, 1},                        // New
        {57616, "", 1, 0},                       // the recent file (big.dsn)
        {8203, sample, 0, 0},                    // a small design leaves it as it was
        {8203, sample, 1, 1}, {779, big, 1, 0},  // Open first sections
    };
    for (const Step& s : steps) {
        Design().DocumentModified = 0;
        PieceSnapSettings().SnapToContoursIntersections = s.before;
        if (!s.file.empty())
            AnswerFileDialog(s.file);
        ASSERT_TRUE(main->UserCommand(s.command)) << s.command;
        EXPECT_EQ(PieceSnapSettings().SnapToContoursIntersections, s.after) << s.command << " " << s.file;
    }
    // A cancelled Open still applies the limit to the design at hand.
    AnswerFileDialog(big);
    ASSERT_TRUE(main->UserCommand(8203));
    PieceSnapSettings().SnapToContoursIntersections = 1;
    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    ASSERT_TRUE(main->UserCommand(8203));
    EXPECT_EQ(PieceSnapSettings().SnapToContoursIntersections, 0);
}

TEST_F(SnapSettingsTest, TheDialogShowsAndKeepsTheSnapSettings)
{
    Start("");
    SetSnapTargets(1, 0, 1, 0);
    PieceSnapSettings().SnapToContoursLines = 0;
    MainWindowSettings().SnapPixelsValue = 7;
    const struct {
        const char* typed;
        int pixels;
    } cases[] = {{"42", 42}, {"0", 5}, {"101", 5},   {"abc", 5},
                 {"-3", 5},  {"1", 1}, {"100", 100}, {" 12", 12}};
    for (const auto& c : cases) {
        auto shown = AnswerDialog([&](platform::Dialog& d) {
            EXPECT_EQ(DlgChecked(d, CSnapSettingsDlg::TargetNotches),
                      ToolDispatchState().SnapTargets.notches != 0);
            EXPECT_EQ(DlgChecked(d, CSnapSettingsDlg::Lines), PieceSnapSettings().SnapToContoursLines != 0);
            EXPECT_EQ(d.GetDlgItemText(CSnapSettingsDlg::Pixels),
                      std::to_string(MainWindowSettings().SnapPixelsValue));
            DlgType(d, CSnapSettingsDlg::Pixels, c.typed);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(main->UserCommand(SnapSettingsCommand));
        EXPECT_TRUE(*shown);
        EXPECT_EQ(MainWindowSettings().SnapPixelsValue, c.pixels) << c.typed;
        EXPECT_EQ(Setting("SnapPixels"), std::to_string(c.pixels)) << c.typed;
    }

    // The window: All checks the four targets, the boxes and the distance are kept at OK.
    auto ran = AnswerDialog([](platform::Dialog& d) {
        EXPECT_TRUE(DlgChecked(d, CSnapSettingsDlg::TargetPoints));
        EXPECT_FALSE(DlgChecked(d, CSnapSettingsDlg::TargetNotches));
        EXPECT_FALSE(DlgChecked(d, CSnapSettingsDlg::Lines));
        EXPECT_TRUE(DlgChecked(d, CSnapSettingsDlg::Intersections));
        EXPECT_EQ(d.GetDlgItemText(CSnapSettingsDlg::Pixels), "12");
        d.SendCommand(CSnapSettingsDlg::AllTargets);
        EXPECT_TRUE(DlgChecked(d, CSnapSettingsDlg::TargetNotches));
        d.SendCommand(CSnapSettingsDlg::Lines);
        d.SendCommand(CSnapSettingsDlg::Intersections);
        DlgType(d, CSnapSettingsDlg::Pixels, "9");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(main->UserCommand(SnapSettingsCommand));
    EXPECT_TRUE(*ran);
    EXPECT_EQ(ToolDispatchState().SnapTargets.notches, 1);
    EXPECT_EQ(ToolDispatchState().SnapTargets.free, 1);
    EXPECT_EQ(PieceSnapSettings().SnapToContoursLines, 1);
    EXPECT_EQ(PieceSnapSettings().SnapToContoursIntersections, 0);
    EXPECT_EQ(MainWindowSettings().SnapPixelsValue, 9);
    EXPECT_EQ(Setting("SnapToContoursLines"), "YES");
    EXPECT_EQ(Setting("SnapToContoursIntersections"), "NO");
    EXPECT_EQ(Setting("SnapPixels"), "9");

    // Cancel keeps everything.
    AnswerDialog([](platform::Dialog& d) {
        d.SendCommand(CSnapSettingsDlg::Lines);
        DlgType(d, CSnapSettingsDlg::Pixels, "30");
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(main->UserCommand(SnapSettingsCommand));
    EXPECT_EQ(PieceSnapSettings().SnapToContoursLines, 1);
    EXPECT_EQ(MainWindowSettings().SnapPixelsValue, 9);
    EXPECT_EQ(Setting("SnapPixels"), "9");
}

}  // namespace
