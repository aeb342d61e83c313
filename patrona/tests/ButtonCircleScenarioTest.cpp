// A pattern maker marks the front piece of the sample: a circle drawn with the circle tool,
// a numbered button, a row of buttons through the copies, and with Settings > New object
// dialogs switched off a button that opens no dialog. Each shows on the board, each goes
// with one Undo and comes back with Redo, and the saved design holds them all. A circle
// given up with Escape after its centre was clicked leaves the board as it was before the
// tool was chosen: no cross at the centre, no rubber circle.
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/dialogs/CircleDlg.h"
#include "patrona/dialogs/CoordinateEntryDlg.h"
#include "patrona/dialogs/ElementAttributeCodeDlg.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/testing/ProgramTest.h"

namespace {

using D = ElementAttributeCodeDialog;

class ProgramScenarioButtonsAndCircles : public ProgramScreenTest {
protected:
    static Celement* Front() { return PieceNamed("Front"); }
    // The front piece's buttons' codes and its circles' count.
    static std::vector<int> ButtonCodes()
    {
        std::vector<int> codes;
        for (Cspecial_list* s = Front()->GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (dynamic_cast<CspButton*>(s))
                codes.push_back(s->GetCode());
        return codes;
    }
    static int CircleCount()
    {
        int n = 0;
        for (Cspecial_list* s = Front()->GetFirstSpecial(); s; s = s->GetNextSpecial())
            n += dynamic_cast<CspCircle*>(s) != nullptr;
        return n;
    }
    // A point of the front piece at fractions of its bounds.
    static WorldPoint InFront(double fx, double fy)
    {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Front()->GetWorldBounds(x0, y0, x1, y1);
        return {x0 + fx * (x1 - x0), y0 + fy * (y1 - y0)};
    }
};

TEST_F(ProgramScenarioButtonsAndCircles, CirclesAndButtonsGoOnAPieceUndoOneByOneAndAreSaved)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_NE(Front(), nullptr);
    ASSERT_TRUE(Front()->IsOnBoard());
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const int buttonsBefore = int(ButtonCodes().size()), circlesBefore = CircleCount();
    const platform::Bitmap bare = GrabBoard();

    // The circle: centre, a move that drags the rubber circle out, the point on it; the
    // circle dialog then opens for the new circle.
    ASSERT_TRUE(Choose({"Internals", "Add circle"}));
    EXPECT_EQ(ToolModeState().ToolMode, 16);
    const WorldPoint centre = InFront(0.35, 0.55);
    bool circleDialog = false;
    AnswerDialog([&](platform::Dialog& d) {
        circleDialog = dynamic_cast<CCircleDlg*>(&d) != nullptr;
        d.SendCommand(platform::IDOK);
    });
    Click(centre.x, centre.y);
    EXPECT_EQ(ToolModeState().ToolSubState, 12);
    Mouse(platform::MouseEvent::Move, centre.x + 2.0, centre.y);
    // The rubber circle follows the mouse through the point it is at.
    EXPECT_GT(ChangedNear(bare, GrabBoard(), At(centre.x + 2.0, centre.y), 2), 0)
        << "the rubber circle shows";
    Click(centre.x + 3.0, centre.y);
    EXPECT_TRUE(circleDialog);
    ASSERT_EQ(CircleCount(), circlesBefore + 1);
    const platform::Bitmap circled = GrabBoard();
    Shot("circle");
    EXPECT_GT(ChangedPixels(bare, circled), 30) << "the circle shows";
    // A circle is a line: its inside shows the board as before.
    EXPECT_EQ(ChangedNear(bare, circled, At(centre.x, centre.y + 2.0), 1), 0) << "the circle is not filled";
    EXPECT_EQ(EditItem(8212), "&Undo Add circle");

    // A button numbered 2 by its dialog.
    ASSERT_TRUE(Choose({"Internals", "Add button"}));
    EXPECT_EQ(ToolModeState().ToolMode, 19);
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(D::NumberEdit, "2");
        d.SendCommand(platform::IDOK);
    });
    const WorldPoint first = InFront(0.6, 0.35);
    Click(first.x, first.y);
    ASSERT_EQ(ButtonCodes().size(), size_t(buttonsBefore + 1));
    EXPECT_EQ(ButtonCodes().back(), 10002);
    const platform::Bitmap buttoned = GrabBoard();
    EXPECT_GT(ChangedPixels(circled, buttoned), 4) << "the button shows";
    EXPECT_EQ(EditItem(8212), "&Undo Add buttons");

    // A row of three, 2 cm apart upwards, through the copies button of the dialog.
    AnswerDialog([](platform::Dialog& d) {
        d.SendCommand(D::ApplyButton);
        d.SendCommand(platform::IDOK);
    });
    AnswerDialog([](platform::Dialog& d) {
        auto type = [&d](int id, const char* text) {
            d.SetDlgItemText(id, text);
            d.SendCommand(id, platform::EN_CHANGE);
        };
        type(CPointEntryDlg::CountField, "3");
        type(CCoordinateEntryDlg::XField, "0");
        type(CCoordinateEntryDlg::YField, "2");
        d.SendCommand(platform::IDOK);
    });
    const WorldPoint row = InFront(0.45, 0.25);
    Click(row.x, row.y);
    ASSERT_EQ(ButtonCodes().size(), size_t(buttonsBefore + 4));
    const platform::Bitmap rowed = GrabBoard();
    EXPECT_GT(ChangedPixels(buttoned, rowed), 12) << "three more buttons show";

    // New object dialogs off: the next button goes in at once.
    ASSERT_TRUE(Choose({"Settings", "New object dialogs"}));
    EXPECT_EQ(PlacementSwitches().SkipNewObjectDialog, 1);
    const WorldPoint quiet = InFront(0.3, 0.3);
    Click(quiet.x, quiet.y);
    ASSERT_EQ(ButtonCodes().size(), size_t(buttonsBefore + 5));
    EXPECT_EQ(ButtonCodes().back(), InternalModes().InternalButtonMode);
    const platform::Bitmap quietly = GrabBoard();
    EXPECT_GT(ChangedPixels(rowed, quietly), 4);
    const std::vector<int> codes = ButtonCodes();

    // One Undo each, back to the bare piece; Redo brings them all back.
    for (int buttons : {buttonsBefore + 4, buttonsBefore + 1, buttonsBefore}) {
        ASSERT_TRUE(Choose({"Edit", "&Undo Add buttons"})) << buttons;
        EXPECT_EQ(int(ButtonCodes().size()), buttons);
    }
    EXPECT_EQ(CircleCount(), circlesBefore + 1);
    ASSERT_TRUE(Choose({"Edit", "&Undo Add circle"}));
    EXPECT_EQ(CircleCount(), circlesBefore);
    EXPECT_EQ(ChangedPixels(bare, GrabBoard()), 0) << "the piece looks as it did";
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Press(8249));
    EXPECT_EQ(ButtonCodes(), codes);
    EXPECT_EQ(CircleCount(), circlesBefore + 1);

    // Saved and opened again: the design file holds the circle and the five buttons.
    const std::string path = env.Path("marked.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(std::filesystem::exists(path));
    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(path));
    ASSERT_NE(Front(), nullptr);
    EXPECT_EQ(ButtonCodes(), codes);
    EXPECT_EQ(CircleCount(), circlesBefore + 1);
}

// Internals > Place button at point... on the front's corner (25, 22) picked with the Select
// tool: the offset asked, 2 across and 3 up, and the button numbered 3 by its dialog, the
// button shows there on the board, goes with one Undo, and the saved design holds it there.
// With no point picked the item is greyed.
TEST_F(ProgramScenarioButtonsAndCircles, PlaceButtonAtPointPutsOneAtAnOffsetFromThePickedPoint)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const std::vector<int> codes = ButtonCodes();
    EXPECT_FALSE(main->QueryCommand(105).enabled) << "no point picked";
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(25, 22);
    const platform::Bitmap picked = GrabBoard();
    AnswerDialog([](platform::Dialog& d) {
        for (auto [id, text] :
             {std::pair{CCoordinateEntryDlg::XField, "2"}, {CCoordinateEntryDlg::YField, "3"}}) {
            d.SetDlgItemText(id, text);
            d.SendCommand(id, platform::EN_CHANGE);
        }
        d.SendCommand(platform::IDOK);
    });
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(D::NumberEdit, "3");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Internals", "Place button at point..."}));
    // The button's place in the base size, of the front as it is now.
    auto placed = [] {
        std::vector<Cpoint_type> at;
        for (Cspecial_list* s = Front()->GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (auto* b = dynamic_cast<CspButton*>(s); b && b->GetCode() == 10003)
                at.push_back(b->PositionAt(Design().BaseSizeIndex));
        return at;
    };
    ASSERT_EQ(ButtonCodes().size(), codes.size() + 1);
    ASSERT_EQ(placed().size(), 1u);
    EXPECT_NEAR(placed()[0].x, 27, 1e-9);
    EXPECT_NEAR(placed()[0].y, 25, 1e-9);
    EXPECT_GT(ChangedNear(picked, GrabBoard(), At(27, 25), 2), 0) << "the button shows";
    EXPECT_EQ(EditItem(8212), "&Undo Add buttons");

    ASSERT_TRUE(Choose({"Edit", "&Undo Add buttons"}));
    EXPECT_EQ(ButtonCodes(), codes);
    ASSERT_TRUE(Press(8249));
    ASSERT_EQ(placed().size(), 1u);

    const std::string path = env.Path("placed.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(path));
    ASSERT_NE(Front(), nullptr);
    ASSERT_EQ(placed().size(), 1u);
    EXPECT_NEAR(placed()[0].x, 27, 1e-6);
    EXPECT_NEAR(placed()[0].y, 25, 1e-6);
}

struct CentreCase {
    const char* name;
    bool onCorner;  // the centre snapped to a corner of the front, the offset dialog confirmed
};

class ProgramScenarioCircleGivenUp : public ProgramScenarioButtonsAndCircles,
                                     public testing::WithParamInterface<CentreCase> {};

TEST_P(ProgramScenarioCircleGivenUp, EscapeAfterTheCentreLeavesNothingOnTheBoard)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const int circles = CircleCount();
    const platform::Bitmap before = GrabBoard();
    ASSERT_TRUE(Choose({"Internals", "Add circle"}));
    WorldPoint centre = InFront(0.4, 0.5);
    if (GetParam().onCorner) {
        const CContourPoint& corner = *Front()->GetPointAt(1);
        centre = {corner.GetX(), corner.GetY()};
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    }
    Click(centre.x, centre.y);
    Mouse(platform::MouseEvent::Move, centre.x + 3, centre.y + 2);
    Pump();
    ASSERT_NE(ToolModeState().ToolSubState, 0) << "the rubber circle follows the mouse";
    ASSERT_GT(ChangedPixels(before, GrabBoard()), 0);

    ASSERT_TRUE(Key(VkEscape));
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ChangedPixels(before, GrabBoard()), 0);
    main->Board()->Invalidate(false);
    Pump();
    EXPECT_EQ(ChangedPixels(before, GrabBoard()), 0) << "painted afresh";
    EXPECT_EQ(CircleCount(), circles);
}

INSTANTIATE_TEST_SUITE_P(Centres, ProgramScenarioCircleGivenUp,
                         testing::Values(CentreCase{"Free", false}, CentreCase{"OnCorner", true}),
                         [](const testing::TestParamInfo<CentreCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
