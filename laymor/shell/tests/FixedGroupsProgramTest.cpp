// Grouping > Fix on Marker, Unfix Selected and Unfix All in the running program, on a
// marker just opened: a command that ties or frees no piece leaves the marker unchanged
// (nothing to save), one that does leaves it changed and the group saved with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;

namespace {

class FixedGroupsProgramTest : public laymortest::LaymorProgramTest {};

TEST_F(FixedGroupsProgramTest, OnlyACommandThatTiesOrFreesPiecesChangesTheMarker)
{
    MarkerLayout layout = laymortest::ShirtLayout("groups", 300, 100);
    layout.pieces = {{"Front", laymortest::Rect(0, 0, 40, 30), 3}};
    layout.placements = {{0, 10, 10, 0, false}, {0, 60, 10, 0, false}, {0, 110, 10, 0, false}};
    const std::string path = SavedMarkerFile(layout);
    Start(path);
    const struct {
        const char* command;
        std::vector<int> selected;
        bool changes;
    } steps[] = {
        {"Fix on Marker", {}, false},    {"Unfix All", {}, false},         {"Unfix Selected", {0, 1}, false},
        {"Fix on Marker", {0, 1}, true}, {"Fix on Marker", {0, 1}, false}, {"Unfix Selected", {2}, false},
        {"Unfix All", {}, true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.command);
        SelectOnlyItem(-1);
        for (int i : s.selected)
            ItemAt(i)->flags |= ItemSelected;
        main->UpdateCommandUI();
        Pump();
        const std::int32_t group = ItemAt(0)->foldCode;
        ASSERT_TRUE(Choose({"Grouping", s.command}));
        EXPECT_EQ(Marker().MarkerModified != 0, s.changes);
        EXPECT_EQ(ItemAt(0)->foldCode != group, s.changes);
        if (s.changes) {
            // Saved with the marker: the fold codes read back as they were left.
            const std::int32_t left = ItemAt(0)->foldCode;
            ASSERT_TRUE(SaveAndReopenMarker(env.Path("saved-" + std::to_string(&s - steps) + ".dsp")));
            EXPECT_EQ(ItemAt(0)->foldCode, left);
            EXPECT_EQ(ItemAt(1)->foldCode, left);
            EXPECT_EQ(Marker().MarkerModified, 0);
        }
    }
}

}  // namespace
