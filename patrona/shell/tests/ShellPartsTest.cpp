// The shell's small rules: menus tidied, titles, command lines, font settings, boxes of
// the placement search and the command dispatch.
#include "patrona/grading/InchFractions.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/output/MeasureLabelFont.h"
#include "patrona/shell/ContextMenus.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PatternApp.h"
#include "patrona/shell/PiecePlacement.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/profile.h"
#include "resources/patrona_res/patrona_res.h"

namespace {

using platform::MenuItem;

class ShellPartsTest : public PatronaTest {};

MenuItem Sep() { return {0, "", {}}; }
MenuItem Cmd(int id) { return {id, "item " + std::to_string(id), {}}; }

std::vector<int> Ids(const std::vector<MenuItem>& items)
{
    std::vector<int> ids;
    for (const MenuItem& m : items)
        ids.push_back(m.popup.empty() ? m.id : -1);
    return ids;
}

TEST_F(ShellPartsTest, SurplusSeparatorsAndEmptyCascadesGo)
{
    struct Case {
        std::vector<MenuItem> in;
        std::vector<int> out;  // -1 a cascade, 0 a separator
    };
    const Case cases[] = {
        {{Sep(), Cmd(1), Sep(), Sep(), Cmd(2), Sep()}, {1, 0, 2}},
        {{Cmd(1), Sep(), MenuItem{0, "Empty", {Sep(), Sep()}}}, {1}},
        {{Cmd(1), Sep(), MenuItem{0, "Sub", {Sep(), Cmd(3)}}}, {1, 0, -1}},
        {{Sep(), Sep()}, {}},
    };
    for (const Case& c : cases) {
        std::vector<MenuItem> menu = c.in;
        EXPECT_EQ(RemoveSurplusSeparators(menu), int(c.out.size()));
        EXPECT_EQ(Ids(menu), c.out);
    }
}

TEST_F(ShellPartsTest, ContextMenuZeroCarriesThreeWhichCarriesTwelve)
{
    platform::SetAppResourceModule(LoadPatronaRes());
    std::vector<MenuItem> menu;
    const auto zero = GetContextMenu(0, menu, false);
    ASSERT_FALSE(zero.empty());
    const MenuItem& three = zero.back();
    ASSERT_FALSE(three.popup.empty());
    EXPECT_EQ(three.popup.back().popup.empty(), false);  // 12 inside 3
    // A fresh menu object gives the same menu; the loaded one gets the cascade again.
    std::vector<MenuItem> other;
    EXPECT_EQ(Ids(GetContextMenu(0, other, false)), Ids(zero));
    EXPECT_EQ(MenuTitleBeforeTab("&Piece\tcontext"), "&Piece");
    EXPECT_EQ(MenuTitleBeforeTab("Piece"), "");
}

TEST_F(ShellPartsTest, TitlesCommandLinesAndFonts)
{
    EXPECT_EQ(MainTitleFor(""), "Patrona - Untitled");
    ReadOnlyDesign() = 1;
    EXPECT_EQ(MainTitleFor("C:\\a\\b.dsn"), "Patrona - b.dsn [Read-only]");
    ReadOnlyDesign() = 0;
    EXPECT_EQ(MainTitleFor("/styles/top.dsn"), "Patrona - top.dsn");

    EXPECT_EQ(DesignPathFromCommandLine("\"/x/my file.dsn\""), "/x/my file.dsn");
    EXPECT_EQ(DesignPathFromCommandLine("/x/a.dsn"), "/x/a.dsn");

    CLogFont f;
    ParseFontSetting("Times New Roman, -20, 700, 1, 161", f);
    EXPECT_EQ(f.face, "Times New Roman");
    EXPECT_EQ(f.height, -20);
    EXPECT_EQ(f.weight, 700);
    EXPECT_EQ(f.italic, 1);
    EXPECT_EQ(f.charSet, 161);
    CLogFont g;
    ParseFontSetting("ARIAL, -16", g);
    EXPECT_EQ(g.face, "ARIAL");
    EXPECT_EQ(g.height, -16);
    EXPECT_EQ(g.weight, 0);
    EXPECT_EQ(g.charSet, 1);
    CLogFont h;
    ParseFontSetting("Courier", h);
    EXPECT_EQ(h.face, "");
}

TEST_F(ShellPartsTest, UnitsReadAtStartUp)
{
    struct Case {
        const char* linear;
        const char* digits;
        const char* binary;
        int unit, decimals, binaryDigits;
    };
    const Case cases[] = {
        {"Yards", "3", "4", 3, 3, 4},
        {"MM", "7", "-1", 1, 2, 6},
        {"metre", "0", "6", 2, 0, 6},
    };
    for (const Case& c : cases) {
        platform::WriteProfileString(platform::kVelmoraIni, "Units", "Linear", c.linear);
        platform::WriteProfileString(platform::kVelmoraIni, "Units", "dec_digits", c.digits);
        platform::WriteProfileString(platform::kVelmoraIni, "Units", "bin_digits", c.binary);
        ReadUnitSettings();
        EXPECT_EQ(LengthUnits().linear, c.unit) << c.linear;
        EXPECT_EQ(LengthUnits().decimals, c.decimals) << c.digits;
        EXPECT_EQ(LengthUnits().BinaryDigits, c.binaryDigits) << c.binary;
    }
}

TEST_F(ShellPartsTest, TheMeasurementFontReachesTheDimensionLabels)
{
    const struct {
        const char* face;
        const char* height;
        int unit;
        double cm;
    } cases[] = {
        {"Courier, 10, 700, 1", "1.5", 2, 1.5},
        {"Times, 8", "0.2", 1, 2.0},   // stored in the millimetre factor
        {"Times, 8", "0.05", 2, 0.5},  // too small: the default
        {"Times, 8", "abc", 3, 0.5 / 2.54},
    };
    for (const auto& c : cases) {
        platform::WriteProfileString(platform::kVelmoraIni, AppTitle(), "FontFaceMeasurement", c.face);
        platform::WriteProfileString(platform::kVelmoraIni, AppTitle(), "FontMeasureHight", c.height);
        LengthUnits().linear = c.unit;
        CLogFont font;
        double height = 0;
        ReadMeasurementFont(font, height);
        EXPECT_NEAR(height, c.cm, 1e-12) << c.height;
        EXPECT_NEAR(MeasureLabelFont().height, c.cm, 1e-12) << c.height;
        EXPECT_EQ(MeasureLabelFont().font.face, font.face);
    }
    EXPECT_EQ(MeasureLabelFont().font.face, "Times");
    EXPECT_EQ(MeasureLabelFont().font.weight, 0);
    platform::WriteProfileString(platform::kVelmoraIni, AppTitle(), "FontFaceMeasurement",
                                 "Courier, 10, 700, 1");
    CLogFont font;
    double height = 0;
    ReadMeasurementFont(font, height);
    EXPECT_EQ(MeasureLabelFont().font.weight, 700);
    EXPECT_TRUE(MeasureLabelFont().font.italic);
}

TEST_F(ShellPartsTest, BoxesThatTouchDoNotOverlap)
{
    const CPlacementBox a(10, 10, 0, 0);  // corners in any order
    EXPECT_EQ(a.xmin, 0);
    EXPECT_EQ(a.ymax, 10);
    EXPECT_FALSE(a.Overlaps(CPlacementBox(10, 0, 20, 10)));
    EXPECT_FALSE(a.Overlaps(CPlacementBox(0, 10, 10, 20)));
    EXPECT_TRUE(a.Overlaps(CPlacementBox(9.9, 9.9, 20, 20)));
}

TEST_F(ShellPartsTest, CommandsGoThroughOneDispatch)
{
    int ran = 0;
    bool enabled = false;
    RegisterShellCommand(
        9001, [&] { ++ran; }, [&](platform::CommandUI& ui) { ui.enabled = enabled; });
    EXPECT_FALSE(DispatchShellCommand(9001));
    enabled = true;
    EXPECT_TRUE(DispatchShellCommand(9001));
    EXPECT_EQ(ran, 1);
    // Nobody binds 9002: disabled and not run.
    EXPECT_FALSE(QueryShellCommand(9002).enabled);
    EXPECT_FALSE(DispatchShellCommand(9002));
    // A full command table takes precedence.
    int table = 0;
    CommandTableHooks().Run = [&](int id) { return id == 9001 && ++table; };
    CommandTableHooks().Update = [&](int id, platform::CommandUI& ui) {
        ui.enabled = true;
        return id == 9001;
    };
    EXPECT_TRUE(DispatchShellCommand(9001));
    EXPECT_EQ(table, 1);
    EXPECT_EQ(ran, 1);
}

}  // namespace
