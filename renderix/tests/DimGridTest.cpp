// The table of a made-to-measure document's variables: its rows, values typed, spun and
// pasted into it and what they move in the drawing, the dimensions a row selects, and
// which variables may be deleted. On the headless backend, and once on Qt off-screen
// through the grid control as a person edits it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/headless.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/TestEnv.h"
#include "renderix/tests/EditDocumentTest.h"
#include "renderix/ui/DimGrid.h"
#include "renderix/document/RenderixApp.h"
#include "resources/renderix_res/renderix_res.h"

namespace {

// The square's bottom is w, its right side w2, its top hip (all 10 cm); half = w/2 and
// the left side is a plain 10.
class DimGridTest : public EditDocumentTest {
protected:
    DimGridTest() : EditDocumentTest("velmora-renderix-grid") {}
    void SetUp() override
    {
        StartWithSquare();
        bottom = Dim(OBJ_DIMX, 0, 1, "w");
        right = Dim(OBJ_DIMY, 1, 2, "w2");
        top = Dim(OBJ_DIMX, 3, 2, "hip", 3);
        left = Dim(OBJ_DIMY, 0, 3, "10", -2);
        doc.SetValues({{"w", 10}, {"w2", 10}, {"hip", 10}});
        ASSERT_NE(doc.GetDimensionArray()->GetVariableArray()->AddDependancyVar(CGenString("half"),
                                                                                CGenString("w/2")),
                  nullptr);
        doc.Eval().Re_Eval();
        grid.CreateEmptyGrid();
        grid.ResetGrid(&doc);
    }
    int Row(const char* name) { return grid.GetVarRowIndex(doc.Var(name)); }
    std::string Shown(const char* name) { return grid.GetValueRowCol(Row(name), CDimGrid::kValueCol); }
    // A value typed into a variable's cell and committed as Enter does.
    bool Type(const char* name, const std::string& text)
    {
        grid.UserTypeInCell(Row(name), CDimGrid::kValueCol, text);
        return grid.TransferCurrentCell();
    }

    CDimGrid grid;
    CDimension *bottom = nullptr, *right = nullptr, *top = nullptr, *left = nullptr;
};

TEST_F(DimGridTest, RowsListTheNamedVariablesInArrayOrder)
{
    ASSERT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(grid.GetColCount(), 2);
    EXPECT_EQ(grid.GetValueRowCol(0, 1), "Name");
    EXPECT_EQ(grid.GetValueRowCol(0, 2), "Value");
    EXPECT_TRUE(grid.GetStyle(0, 1).bold);
    EXPECT_EQ(grid.GetStyle(0, 2).interior, CDimGrid::kHeaderColour);
    EXPECT_EQ(grid.GetRowHeight(0), 20);
    EXPECT_EQ(grid.GetRowHeight(1), 17);
    std::vector<std::string> names;
    for (int row = 1; row <= grid.GetRowCount(); ++row)
        names.push_back(grid.GetValueRowCol(row, CDimGrid::kNameCol));
    EXPECT_EQ(names, (std::vector<std::string>{"w", "w2", "hip", "half"}));
    EXPECT_EQ(Shown("half"), "5");
    EXPECT_TRUE(grid.GetStyle(Row("w"), CDimGrid::kValueCol).spin);
    // Only the expression variable's row is coloured.
    EXPECT_EQ(grid.GetStyle(Row("half"), CDimGrid::kNameCol).interior, CDimGrid::kExpressionColour);
    EXPECT_NE(grid.GetStyle(Row("w"), CDimGrid::kNameCol).interior, CDimGrid::kExpressionColour);
    EXPECT_EQ(grid.IsGridEmpty(), 1);
    // A negative value is shown without its sign.
    doc.Var("hip")->SetValue(-12.5);
    grid.SetVariableRow(Row("hip"), doc.Var("hip"), 1);
    EXPECT_EQ(Shown("hip"), "12.5");

    // Dimensions of plain numbers only: no rows, and no grid commands.
    CFakeEditDocument numbers;
    const auto c = numbers.AddSquare();
    numbers.AddDim(OBJ_DIMX, c[0], c[1], "10");
    CDimGrid empty;
    empty.CreateEmptyGrid();
    empty.ResetGrid(&numbers);
    EXPECT_EQ(empty.GetRowCount(), 0);
    EXPECT_EQ(empty.IsGridEmpty(), 0);
    CDimGrid unattached;
    unattached.CreateEmptyGrid();
    EXPECT_EQ(unattached.IsGridEmpty(), 0);
}

// A typed value changes the variable, every dimension on it and, through the solver,
// the drawing, in one undo step; a text that reads as no number but "0" is refused and
// changes nothing.
TEST_F(DimGridTest, ATypedValueMovesTheDrawingAndAnUnreadableOneIsRefused)
{
    struct Case {
        const char* text;
        bool accepted;
        double value;
    };
    const Case cases[] = {{"14", true, 14},   {"0", true, 0},  {"0.0", false, 10},
                          {"abc", false, 10}, {"", false, 10}, {"12.5", true, 12.5}};
    for (const Case& c : cases) {
        doc.Var("w")->SetValue(10);
        doc.GetDimensionArray()->VariableValChanged();
        doc.Eval().Re_Eval();
        grid.ResetGrid(&doc);
        const int redraws = doc.redraws, reseams = doc.reseams, opened = doc.undoOpened,
                  closed = doc.undoClosed;
        EXPECT_EQ(Type("w", c.text), c.accepted) << c.text;
        EXPECT_EQ(doc.Var("w")->GetValue(), c.value) << c.text;
        EXPECT_EQ(doc.undoOpened, opened + (c.accepted ? 1 : 0)) << c.text;
        EXPECT_EQ(doc.undoClosed, closed + (c.accepted ? 1 : 0)) << c.text;
        EXPECT_EQ(doc.redraws, redraws + (c.accepted ? 1 : 0)) << c.text;
        EXPECT_EQ(doc.reseams, reseams + (c.accepted ? 1 : 0)) << c.text;
        if (c.accepted && c.value > 0) {
            // The dimension took the value, the solver moved its point, and the
            // expression variable on it follows.
            EXPECT_NEAR(bottom->GetDimLength(), c.value, 1e-6) << c.text;
            EXPECT_NEAR(corners[1]->x - corners[0]->x, c.value, 1e-6) << c.text;
            EXPECT_NEAR(doc.Var("half")->GetValue(), c.value / 2, 1e-9) << c.text;
            EXPECT_NEAR(std::stod(Shown("half")), c.value / 2, 1e-9) << c.text;
        }
    }
}

// Values are typed and shown in the document's unit; the drawing is in centimetres.
TEST_F(DimGridTest, ValuesAreTypedAndShownInTheDocumentsUnit)
{
    struct Case {
        int unit, decimalInches;
        const char* typed;
        double value, centimetres;
        const char* shown;
    };
    const Case cases[] = {
        {CUnitInputOutput::kMillimetres, 0, "140", 140, 14, "140"},
        {CUnitInputOutput::kInches, 1, "5.5", 5.5, 13.97, "5.5"},
        {CUnitInputOutput::kCentimetres, 0, "12.25", 12.25, 12.25, "12.25"},
    };
    for (const Case& c : cases) {
        CUnitInputOutput units;
        units.SetUnit(c.unit);
        units.SetDecimalInches(c.decimalInches);
        doc.GetDimensionArray()->GetVariableArray()->UnitsChanged(units);
        grid.ResetGrid(&doc);
        ASSERT_TRUE(Type("w", c.typed)) << c.typed;
        EXPECT_NEAR(doc.Var("w")->GetValue(), c.value, 1e-9) << c.typed;
        EXPECT_NEAR(corners[1]->x - corners[0]->x, c.centimetres, 1e-6) << c.typed;
        EXPECT_EQ(Shown("w"), c.shown) << c.typed;
    }
}

// An expression variable's value moves the variables of its expression instead.
TEST_F(DimGridTest, AnExpressionVariablesValueMovesTheVariablesItIsMadeOf)
{
    ASSERT_TRUE(Type("half", "7"));
    EXPECT_NEAR(doc.Var("w")->GetValue(), 14, 1e-9);
    EXPECT_NEAR(doc.Var("half")->GetValue(), 7, 1e-9);
    EXPECT_EQ(Shown("w"), "14");
    EXPECT_NEAR(corners[1]->x - corners[0]->x, 14, 1e-6);
    // Every variable the expression moved shows its new value, the second one too.
    ASSERT_NE(doc.GetDimensionArray()->GetVariableArray()->AddDependancyVar(CGenString("sum"),
                                                                            CGenString("hip+w2")),
              nullptr);
    grid.ResetGrid(&doc);
    ASSERT_TRUE(Type("sum", "30"));
    EXPECT_NEAR(doc.Var("hip")->GetValue() + doc.Var("w2")->GetValue(), 30, 1e-9);
    EXPECT_EQ(Shown("hip"), "15");
    EXPECT_EQ(Shown("w2"), "15");
}

// A spin step adds one of the user's unit, in one undo step the solver follows.
TEST_F(DimGridTest, ASpinStepIsOneUndoableChange)
{
    grid.UserSpinCell(Row("w2"), CDimGrid::kValueCol, 0, "10");
    EXPECT_EQ(doc.Var("w2")->GetValue(), 11);
    EXPECT_EQ(Shown("w2"), "11");
    EXPECT_EQ(doc.undoOpened, 1);
    EXPECT_EQ(doc.undoClosed, 1);
    EXPECT_NEAR(corners[2]->y - corners[1]->y, 11, 1e-6);
    grid.UserSpinCell(Row("w2"), CDimGrid::kValueCol, 1, "11");
    EXPECT_EQ(doc.Var("w2")->GetValue(), 10);
    EXPECT_EQ(doc.undoOpened, 2);
    EXPECT_EQ(doc.undoClosed, 2);
    EXPECT_EQ(doc.redraws, 2);
}

// A pasted column: every value cell is applied to its variable in row order, the cells
// the paste did not reach as well, but for an expression variable's unchanged cell,
// which would take back the values pasted into the variables it is made of.
TEST_F(DimGridTest, APastedColumnAppliesEveryValueInRowOrder)
{
    platform::SetClipboardText("12\n13\n");
    grid.SetCurrentCell(Row("w"), CDimGrid::kValueCol);
    doc.Var("hip")->SetValue(9);  // not yet shown: the paste applies what the row shows
    grid.DoPaste();
    EXPECT_EQ(doc.Var("w")->GetValue(), 12);
    EXPECT_EQ(doc.Var("w2")->GetValue(), 13);
    EXPECT_EQ(doc.Var("hip")->GetValue(), 10);
    EXPECT_NEAR(doc.Var("half")->GetValue(), 6, 1e-9);
    EXPECT_EQ(Shown("w"), "12");
    EXPECT_EQ(Shown("half"), "6");
    EXPECT_NEAR(corners[2]->y - corners[1]->y, 13, 1e-6);
}

// A row clicked selects the dimensions whose expressions use its variable, through
// expression variables; moving to another row clears the selection first.
TEST_F(DimGridTest, ARowClickSelectsTheDimensionsOfItsVariable)
{
    grid.UserClickCell(Row("w2"), CDimGrid::kNameCol);
    EXPECT_EQ(right->GetSelected(), 1);
    EXPECT_EQ(bottom->GetSelected(), 0);
    EXPECT_GE(doc.redraws, 1);
    grid.UserClickCell(Row("half"), CDimGrid::kNameCol);
    EXPECT_EQ(right->GetSelected(), 0);
    EXPECT_EQ(bottom->GetSelected(), 1);
    EXPECT_EQ(top->GetSelected(), 0);
    EXPECT_EQ(doc.selectionClears, 2);
    // The document has the row of a dimension's one variable selected.
    grid.UpdateDimData(top, 1);
    EXPECT_EQ(grid.GetSelectedRows(), std::vector<int>{Row("hip")});
}

// Only an expression variable may be deleted; the dimensions that use it go with it.
TEST_F(DimGridTest, OnlyAnExpressionVariableIsDeletedWithItsDimensions)
{
    CDimension* onHalf = doc.AddDim(OBJ_DIMX, corners[0], corners[2], "half", 5);
    doc.GetDimensionArray()->GetVariableCount();
    grid.ResetGrid(&doc);
    const int dims = doc.GetDimensionArray()->GetSize();
    grid.SetCurrentCell(Row("w"), CDimGrid::kNameCol);
    EXPECT_EQ(grid.EnableDelete(), 0);
    EXPECT_EQ(grid.DeleteVar(), 0);
    EXPECT_NE(doc.Var("w"), nullptr);
    grid.SetCurrentCell(Row("half"), CDimGrid::kNameCol);
    EXPECT_EQ(grid.EnableDelete(), 1);
    EXPECT_EQ(grid.DeleteVar(), 1);
    EXPECT_EQ(doc.Var("half"), nullptr);
    EXPECT_EQ(doc.GetDimensionArray()->GetSize(), dims - 1);
    for (int i = 0; i < doc.GetDimensionArray()->GetSize(); ++i)
        EXPECT_NE(doc.GetDimensionArray()->GetDimension(i), onHalf);
    EXPECT_EQ(grid.GetRowCount(), 3);
}

// On Qt off-screen a person types, spins and clicks in the grid control.
TEST_F(DimGridTest, APersonWorksTheGridControlOnQt)
{
    platform::testing::InstallQtOffscreen();
    platform::qt::SetUnattended(true);
    platform::DialogTemplate t;
    t.caption = "Variables";
    t.rect = {0, 0, 260, 200};
    t.controls.push_back({100, platform::ControlKind::Grid, "", {0, 0, 260, 200}});
    // The window that shows the grid hands its control's notifications to it.
    struct Host : platform::Dialog {
        CDimGrid* grid = nullptr;
        bool OnCommand(int id, int code) override
        {
            if (id == 100 && grid) {
                grid->OnControlNotify(code);
                return true;
            }
            return platform::Dialog::OnCommand(id, code);
        }
    } host;
    host.grid = &grid;
    ASSERT_TRUE(host.CreateIndirect(t, nullptr));
    platform::Window* control = host.GetDlgItem(100);
    grid.Attach(control);
    grid.ResetGrid(&doc);
    for (int i = 0; i < 3; ++i)
        platform::PumpMessages();

    EXPECT_TRUE(platform::qt::TypeInCell(*control, Row("hip"), CDimGrid::kValueCol, "16"));
    EXPECT_EQ(doc.Var("hip")->GetValue(), 16);
    EXPECT_NEAR(corners[2]->x - corners[3]->x, 16, 1e-6);
    EXPECT_EQ(doc.undoOpened, 1);
    EXPECT_EQ(doc.undoClosed, 1);
    EXPECT_TRUE(platform::qt::TypeInCell(*control, Row("hip"), CDimGrid::kValueCol, "abc"));
    EXPECT_EQ(doc.Var("hip")->GetValue(), 16);
    EXPECT_EQ(doc.undoOpened, 1);

    EXPECT_TRUE(platform::qt::SpinInCell(*control, Row("w2"), CDimGrid::kValueCol, "", 1));
    EXPECT_EQ(doc.Var("w2")->GetValue(), 11);
    EXPECT_EQ(doc.undoOpened, 2);
    EXPECT_EQ(doc.undoClosed, 2);

    EXPECT_TRUE(platform::qt::ClickGridRow(*control, Row("w")));
    EXPECT_EQ(bottom->GetSelected(), 1);
    EXPECT_EQ(right->GetSelected(), 0);
    host.DestroyWindow();
    platform::qt::SetUnattended(false);
    platform::headless::Install();
}

}  // namespace
