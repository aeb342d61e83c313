// The commands that act on the selection, chosen from the menus while nothing is selected:
// the style is the same afterwards, nothing waits to be undone, and the document stays
// unmodified, so closing it asks nothing.
#include <gtest/gtest.h>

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

}  // namespace
