// The view's and the document's commands chosen from the menus on the sample style: each
// changes what it should, marks the document modified, and Edit > Undo gives back the
// object stream it had, Edit > Redo the changed one; the display toggles change the pixels
// and leave the document alone.
#include <gtest/gtest.h>

#include <functional>

#include "datrix/GradeVal.h"
#include "platform/qt/QtBackend.h"
#include "renderix/testing/DocumentStream.h"
#include "resources/renderix_res/renderix_res.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

using platform::MouseEvent;
using renderix::testing::SameStream;
using renderix::testing::Stream;
using tailoratest::TailoraProgramTest;

using ViewCommandsScenarioTest = TailoraProgramTest;

TEST_F(ViewCommandsScenarioTest, EachEditIsOneUndoStepAndMarksTheDocument)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    const std::vector<std::vector<std::string>> commands = {
        {"Pieces", "Rotate Left"},
        {"Pieces", "Rotate Right"},
        {"Pieces", "Flip Horizontal"},
        {"Pieces", "Flip Vertical"},
        {"Dimensions", "New Horizontal Line"},
        {"Dimensions", "New Vertical Line"},
        {"Dimensions", "Add Horizontal Axis"},
        {"Dimensions", "Automatic Lines"},
        {"Edit", "Delete"},
    };
    Start(style);
    for (const auto& command : commands) {
        SCOPED_TRACE(command.back());
        ASSERT_TRUE(Choose({"Edit", "Select All"}));
        ActiveDoc()->SetModifiedFlag(false);
        const std::string before = Stream(ActiveDoc()->m_data);
        const platform::Bitmap shown = GrabView();
        ASSERT_TRUE(Choose(command));
        const std::string after = Stream(ActiveDoc()->m_data);
        EXPECT_FALSE(SameStream(after, before)) << "the command changed nothing";
        EXPECT_TRUE(ActiveDoc()->IsModified());
        EXPECT_EQ(main->GetWindowText(), "Tailora - skirt.cus *");
        EXPECT_GT(ChangedPixels(GrabView(), shown), 0);
        ASSERT_TRUE(Choose({"Edit", "Undo"}));
        EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), before));
        ASSERT_TRUE(Choose({"Edit", "Redo"}));
        EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), after));
        ASSERT_TRUE(Choose({"Edit", "Undo"}));
        EXPECT_EQ(ChangedPixels(GrabView(), shown), 0);
    }
}

TEST_F(ViewCommandsScenarioTest, TheDisplayTogglesChangeThePixelsAndNotTheDocument)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    const std::vector<std::pair<std::string, int>> toggles = {
        {"Construction Lines", 32840}, {"Dimensions", 32855}, {"Curves", 32797}};
    for (const auto& [item, id] : toggles) {
        SCOPED_TRACE(item);
        const std::string before = Stream(ActiveDoc()->m_data);
        const platform::Bitmap shown = GrabView();
        EXPECT_TRUE(main->QueryCommand(id).checked);
        ASSERT_TRUE(Choose({"View", item}));
        EXPECT_FALSE(main->QueryCommand(id).checked);
        EXPECT_GT(ChangedPixels(GrabView(), shown), 0);
        EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), before));
        EXPECT_FALSE(ActiveDoc()->IsModified());
        ASSERT_TRUE(Choose({"View", item}));
        EXPECT_TRUE(main->QueryCommand(id).checked);
        EXPECT_EQ(ChangedPixels(GrabView(), shown), 0);
    }
}

TEST_F(ViewCommandsScenarioTest, AllSizesDrawsEverySizeUntilChosenAgainAndIsKeptInTheFile)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    CSizeList* sizes = ActiveDoc()->m_data.GetSizeList();
    ASSERT_EQ(sizes->GetSize(), 3);
    EXPECT_TRUE(main->QueryCommand(32863).enabled);
    EXPECT_FALSE(main->QueryCommand(32863).checked);
    const platform::Bitmap baseOnly = GrabView();
    ASSERT_TRUE(Choose({"View", "All Sizes"}));
    EXPECT_TRUE(main->QueryCommand(32863).checked);
    EXPECT_EQ(sizes->GetVisCount(), 3);
    const platform::Bitmap allSizes = GrabView();
    EXPECT_GT(ChangedPixels(allSizes, baseOnly), 0) << "the other sizes' outlines";
    EXPECT_TRUE(ActiveDoc()->IsModified());
    ASSERT_TRUE(Choose({"View", "All Sizes"}));
    EXPECT_FALSE(main->QueryCommand(32863).checked);
    EXPECT_EQ(sizes->GetVisCount(), 1);
    EXPECT_EQ(ChangedPixels(GrabView(), baseOnly), 0);

    // Saved while every size is shown: the file keeps the sizes' flags, not the list's, and
    // reopened the style is drawn in its base size until All Sizes is chosen (no outline of
    // places never worked out).
    ASSERT_TRUE(Choose({"View", "All Sizes"}));
    const std::string saved = env.Path("all-sizes.cus");
    ASSERT_TRUE(SaveAsThroughMenu(saved));
    ASSERT_TRUE(Choose({"File", "Close"}));
    ASSERT_TRUE(OpenThroughMenu(saved));
    EXPECT_FALSE(main->QueryCommand(32863).checked);
    EXPECT_EQ(ChangedPixels(GrabView(), baseOnly), 0);
    ASSERT_TRUE(Choose({"View", "All Sizes"}));
    EXPECT_TRUE(main->QueryCommand(32863).checked);
    EXPECT_EQ(ChangedPixels(GrabView(), allSizes), 0);
    // Showing the sizes the file shows already changes no size's flag: no step.
    EXPECT_FALSE(main->QueryCommand(57643).enabled) << "Undo";

    // A choice that changes which sizes are shown is one undo step (the file saved after
    // Undo and Redo is judged with the stitch edits): Undo gives back the base size alone,
    // Redo every size.
    ASSERT_TRUE(Choose({"View", "All Sizes"}));
    ASSERT_TRUE(Choose({"View", "All Sizes"}));
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_FALSE(main->QueryCommand(32863).checked);
    EXPECT_EQ(ActiveDoc()->m_data.GetSizeList()->GetVisCount(), 1);
    ASSERT_TRUE(Choose({"View", "Zoom All"}));
    EXPECT_EQ(ChangedPixels(GrabView(), baseOnly), 0);
    ASSERT_TRUE(Choose({"Edit", "Redo"}));
    EXPECT_TRUE(main->QueryCommand(32863).checked);
    EXPECT_EQ(ActiveDoc()->m_data.GetSizeList()->GetVisCount(), 3);
}

TEST_F(ViewCommandsScenarioTest, ZoomOutShowsScrollBarsAndZoomAllTakesThemAway)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    const platform::Bitmap fitted = GrabView();
    EXPECT_EQ(ActiveView()->GetScrollBar(false).maxPos, 0);
    ASSERT_TRUE(Choose({"View", "Zoom Out"}));
    ASSERT_TRUE(Choose({"View", "Zoom Out"}));
    EXPECT_GT(ChangedPixels(GrabView(), fitted), 0);
    EXPECT_LT(DrawnPixels(GrabView()), DrawnPixels(fitted));
    ASSERT_TRUE(Choose({"View", "Zoom All"}));
    EXPECT_EQ(ActiveView()->GetScrollBar(false).maxPos, 0);
    EXPECT_EQ(ActiveView()->GetScrollBar(true).maxPos, 0);
    EXPECT_EQ(ChangedPixels(GrabView(), fitted), 0);
}

TEST_F(ViewCommandsScenarioTest, TheUnitsItemNamesTheUnit)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    const platform::CommandUI ui = main->QueryCommand(32795);
    EXPECT_TRUE(ui.enabled);
    EXPECT_EQ(ui.text, "Units...(CM)");
}

// A unit chosen in Edit > Units is one undo step of its own: Undo takes back the unit alone,
// the next Undo the step before it, and Redo brings them again (the unit went back with the
// step before it).
TEST_F(ViewCommandsScenarioTest, AUnitChosenIsOneUndoStep)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    const std::string opened = Stream(ActiveDoc()->m_data);
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    ASSERT_TRUE(Choose({"Pieces", "Rotate Left"}));
    const std::string turned = Stream(ActiveDoc()->m_data);
    ASSERT_EQ(main->QueryCommand(32795).text, "Units...(CM)");
    ASSERT_TRUE(ChooseInches());
    const std::string inches = Stream(ActiveDoc()->m_data);
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_EQ(main->QueryCommand(32795).text, "Units...(CM)");
    EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), turned));
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), opened));
    ASSERT_TRUE(Choose({"Edit", "Redo"}));
    ASSERT_TRUE(Choose({"Edit", "Redo"}));
    EXPECT_EQ(main->QueryCommand(32795).text, "Units...(Inch)");
    EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), inches));
}

// After an Undo, an action that changes nothing keeps the step undone to be redone: Redo
// brings back the style as it was before the Undo, as the file saved after it shows. The
// step undone is a unit chosen, with no piece selected and then with every piece selected.
TEST_F(ViewCommandsScenarioTest, AnActionThatChangesNothingAfterAnUndoKeepsTheRedo)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_EQ(ActiveDoc()->m_data.GetElements()->GetSelectedCount(), 0);
    int saves = 0;
    const auto saved = [&] {
        const std::string path = env.Path("saved" + std::to_string(++saves) + ".cus");
        EXPECT_TRUE(SaveAsThroughMenu(path));
        return CusDump(path);
    };
    const auto press = [this](platform::Point at) {
        return platform::qt::SendMouse(*ActiveView(), MouseEvent::LDown, at, platform::MK_LBUTTON) &&
               platform::qt::SendMouse(*ActiveView(), MouseEvent::LUp, at, 0);
    };
    const struct {
        const char* what;
        bool selected;  // every piece selected before the step undone
        std::function<bool()> run;
    } cases[] = {
        {"Edit > Units with the unit it has", false,
         [this] {
             AnswerDialog([](platform::Dialog& u) {
                 for (int r : {IDC_UNITS_MILLIMETERS, IDC_UNITS_CENTIMETERS, IDC_UNITS_INCHES})
                     u.CheckDlgButton(r, r == IDC_UNITS_CENTIMETERS);
                 u.SendCommand(IDC_UNITS_CENTIMETERS);
                 u.SendCommand(platform::IDOK);
             });
             return Choose({"Edit", "Units...(CM)"});
         }},
        {"a click beside the pieces with none selected", false,
         [&] {
             return press({4, 4});
         }},
        {"a click on the front's body, selected, that moves nothing", true,
         [&] {
             CPointType body(15, 20, 0);
             return press(ActiveView()->WorldDC().IConv(&body));
         }},
    };
    bool selected = false;
    std::string inches, undone;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (inches.empty() || c.selected != selected) {
            if (c.selected) {
                ASSERT_TRUE(Choose({"Edit", "Select All"}));
            }
            selected = c.selected;
            ASSERT_TRUE(ChooseInches());
            inches = saved();
            ASSERT_TRUE(Choose({"Edit", "Undo"}));
            undone = Stream(ActiveDoc()->m_data);
        }
        EXPECT_TRUE(c.run());
        EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), undone)) << "the action changed nothing";
        const bool redone = Choose({"Edit", "Redo"});
        EXPECT_TRUE(redone) << "Redo is offered";
        if (redone)
            EXPECT_EQ(saved(), inches) << "the style before the Undo";
        else
            ASSERT_TRUE(ChooseInches());  // the next case after the same steps
        ASSERT_TRUE(Choose({"Edit", "Undo"}));
    }
}

}  // namespace
