// The board transform's aspect rule as a table, its start values, and the working units'
// words and labels.
#include <gtest/gtest.h>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/testing/MarkerTest.h"
#include "lumdialogs/LumUnits.h"
#include "platform/ui.h"

using namespace laymor;

namespace {

class BoardTransformTest : public laymortest::MarkerTest {};

TEST_F(BoardTransformTest, StartsOnAHundredByAHundred)
{
    const BoardTransformState& t = BoardTransform();
    EXPECT_EQ(t.viewRight, 100);
    EXPECT_EQ(t.viewBottom, 100);
    EXPECT_EQ(t.worldX1, 100.0);
    EXPECT_EQ(t.worldY1, 100.0);
    EXPECT_EQ(WorldToScreenX(50), 50);
    EXPECT_EQ(WorldToScreenY(25), 75);
}

TEST_F(BoardTransformTest, WorldWindowAspects)
{
    struct Case {
        const char* what;
        int width, height;
        double aspect;
        bool print, preview;
        double x0, y0, x1, y1;
        int fitAll;
        double wantX0, wantY0, wantX1, wantY1, wantSx, wantSy;
    } cases[] = {
        {"degenerate x", 400, 200, 1, false, false, 0, 0, 0.0005, 10, 0, 0, 0, 0, 0, 1, 1},
        {"degenerate y", 400, 200, 1, false, false, 0, 5, 10, 5.0002, 1, 0, 0, 0, 0, 1, 1},
        {"x grows at the right", 400, 200, 1, false, false, 0, 0, 100, 100, 0, 0, 0, 200, 100, 2, 2},
        {"fit all: the same", 400, 200, 1, false, false, 0, 0, 100, 100, 1, 0, 0, 200, 100, 2, 2},
        {"preview: x grows both sides", 400, 200, 1, false, true, 0, 0, 100, 100, 0, -50, 0, 150, 100, 2, 2},
        {"x cut to the aspect", 400, 200, 1, false, false, 0, 0, 400, 10, 0, 0, 0, 20, 10, 20, 20},
        {"fit all: y grows", 400, 200, 1, false, false, 0, 0, 400, 10, 1, 0, -95, 400, 105, 1, 1},
        {"equal scales kept", 400, 200, 1, false, false, 0, 0, 200, 100, 0, 0, 0, 200, 100, 2, 2},
        {"print: scales apart", 400, 200, 1, true, false, 0, 0, 100, 100, 0, 0, 0, 100, 100, 4, 2},
        {"print: scales apart (cut)", 400, 200, 1, true, false, 0, 0, 400, 10, 0, 0, 0, 400, 10, 1, 20},
        {"print, fit all: x grows", 400, 200, 1, true, false, 0, 0, 100, 100, 1, 0, 0, 200, 100, 2, 2},
        {"pixel aspect 2", 400, 200, 2, false, false, 0, 0, 100, 100, 0, 0, 0, 400, 100, 1, 2},
        {"scale floor", 1, 1, 1, false, false, 0, 0, 1e6, 1e6, 0, 0, 0, 1000, 1e6, 0.001, 0.001},
    };
    for (const Case& c : cases) {
        BoardTransformState& t = BoardTransform();
        t = BoardTransformState{};
        t.pixelAspect = c.aspect;
        t.printJobActive = c.print;
        t.previewPaintActive = c.preview;
        SetViewportRect(0, 0, c.width, c.height);
        SetWorldWindow(c.x0, c.y0, c.x1, c.y1, c.fitAll);
        double x0, y0, x1, y1;
        GetWorldWindow(&x0, &y0, &x1, &y1);
        EXPECT_NEAR(x0, c.wantX0, 1e-9) << c.what;
        EXPECT_NEAR(y0, c.wantY0, 1e-9) << c.what;
        EXPECT_NEAR(x1, c.wantX1, 1e-9) << c.what;
        EXPECT_NEAR(y1, c.wantY1, 1e-9) << c.what;
        EXPECT_NEAR(t.scaleX, c.wantSx, 1e-9) << c.what;
        EXPECT_NEAR(t.scaleY, c.wantSy, 1e-9) << c.what;
        EXPECT_EQ(t.currentX, c.wantX0) << c.what;
        EXPECT_EQ(t.currentY, c.wantY0) << c.what;
    }
}

TEST_F(BoardTransformTest, UnitsWords)
{
    struct Case {
        const char* linear;  // null: key missing
        const char* square;
        int wantLinear, wantArea;
        double linearFactor, areaFactor;
    } cases[] = {
        {nullptr, nullptr, 2, 6, 1, 10000},        {"mm", "mm", 1, 1, 0.1, 0.01},
        {"Inches", "inch", 3, 3, 2.54, 6.4516},    {"FOOT", "feet", 4, 4, 30.48, 929.0304},
        {"yards", "Yard", 5, 5, 91.44, 8361.2736}, {"Meter", "meters", 6, 6, 100, 10000},
        {"furlong", "acres", 2, 2, 1, 1},          {"cm", "", 2, 2, 1, 1},
    };
    for (const Case& c : cases) {
        std::string ini = "[Units]\n";
        if (c.linear)
            ini += std::string("Linear=") + c.linear + "\n";
        if (c.square)
            ini += std::string("Square=") + c.square + "\n";
        env.Write("velmora.ini", ini);
        LoadWorkingUnits();
        EXPECT_EQ(Units().LinearUnit, c.wantLinear) << ini;
        EXPECT_EQ(Units().AreaUnit, c.wantArea) << ini;
        EXPECT_DOUBLE_EQ(GetLinearUnitFactor(), c.linearFactor) << ini;
        EXPECT_DOUBLE_EQ(GetAreaUnitFactor(), c.areaFactor) << ini;
    }
}

TEST_F(BoardTransformTest, UnitLabelsFilledOnce)
{
    platform::Window dialog;
    platform::ControlTemplate label;
    label.id = 101;
    dialog.AddControl(label);
    Units().LinearUnit = 3;
    Units().AreaUnit = 6;
    std::string inch, metre;
    getLinearUnitString(3, inch, false);
    getSquareUnitString(6, metre);

    dialog.SetDlgItemText(101, "Width (%s)");
    FormatUnitLabel(&dialog, 101, 1);
    EXPECT_EQ(dialog.GetDlgItemText(101), "Width (" + inch + ")");
    FormatUnitLabel(&dialog, 101, 1);
    EXPECT_EQ(dialog.GetDlgItemText(101), "Width (" + inch + ")");

    dialog.SetDlgItemText(101, "Total Pieces Area (%s) 100%% %d %n");
    FormatUnitLabel(&dialog, 101, 0);
    EXPECT_EQ(dialog.GetDlgItemText(101), "Total Pieces Area (" + metre + ") 100% %d %n");

    dialog.SetDlgItemText(101, "");
    FormatUnitLabel(&dialog, 101, 1);
    EXPECT_EQ(dialog.GetDlgItemText(101), "");
    FormatUnitLabel(nullptr, 101, 1);
}

}  // namespace
