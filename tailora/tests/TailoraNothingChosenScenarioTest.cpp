// The commands that act on the selection, chosen from the menus while nothing is selected:
// the style is the same afterwards, nothing waits to be undone, and the document stays
// unmodified, so closing it asks nothing.
#include <gtest/gtest.h>

#include "datrix/LineArray.h"
#include "renderix/testing/DocumentStream.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

using renderix::testing::SameStream;
using renderix::testing::Stream;
using tailoratest::TailoraProgramTest;

using NothingChosenScenarioTest = TailoraProgramTest;

TEST_F(NothingChosenScenarioTest, ASelectionCommandWithNothingSelectedLeavesTheDocumentUnmodified)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    const std::vector<std::vector<std::string>> commands = {
        {"Edit", "Delete"},
        {"Pieces", "Rotate Left"},
        {"Pieces", "Rotate Right"},
        {"Pieces", "Flip Horizontal"},
        {"Pieces", "Flip Vertical"},
        {"Dimensions", "Add Horizontal Axis"},
        {"Dimensions", "Add Vertical Axis"},
        {"Dimensions", "Remove Axis Lines"},
        {"Dimensions", "Automatic Lines"},
        {"Dimensions", "Remove All Dimensions"},
    };
    Start(style);
    const std::string before = Stream(ActiveDoc()->m_data);
    for (const auto& command : commands) {
        SCOPED_TRACE(command.back());
        ASSERT_FALSE(ActiveDoc()->IsModified());
        ASSERT_TRUE(Choose(command));
        EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), before));
        EXPECT_FALSE(main->QueryCommand(57643).enabled) << "an empty undo step";
        EXPECT_FALSE(ActiveDoc()->IsModified());
        EXPECT_EQ(main->GetWindowText(), "Tailora - skirt.cus");
        ActiveDoc()->SetModifiedFlag(false);
    }
    // Closed as a person closes it: no question waits.
    ASSERT_TRUE(Choose({"File", "Close"}));
    EXPECT_EQ(ActiveDoc(), nullptr);
}

// A new style has no construction lines to add to: the two line commands are greyed (they
// did nothing); once pasted pieces bring lines, each adds one as an undo step.
TEST_F(NothingChosenScenarioTest, TheLineCommandsWaitForAStyleWithLines)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    ASSERT_TRUE(Choose({"Edit", "Copy"}));
    ASSERT_TRUE(Choose({"File", "New"}));
    for (int id : {32783, 32785})
        EXPECT_FALSE(main->QueryCommand(id).enabled) << id;
    ASSERT_TRUE(Choose({"Edit", "Paste"}));
    for (const char* item : {"New Horizontal Line", "New Vertical Line"}) {
        SCOPED_TRACE(item);
        const int lines = ActiveDoc()->m_data.GetLines()->GetSize();
        ASSERT_TRUE(Choose({"Dimensions", item}));
        EXPECT_EQ(ActiveDoc()->m_data.GetLines()->GetSize(), lines + 1);
        ASSERT_TRUE(Choose({"Edit", "Undo"}));
        EXPECT_EQ(ActiveDoc()->m_data.GetLines()->GetSize(), lines);
    }
}

}  // namespace
