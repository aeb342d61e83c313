// Duplicate Marker in the running program on a marker it cannot repeat: a complete marker
// (every piece placed as often as ordered) and one whose free piece finds no room before the
// marker's end. The command adds nothing and says which of the two stops it.
#include <string>

#include "laymor/marker/MarkerDuplication.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/BoardMouseEvents.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "platform/keys.h"
#include "platform/qt/QtBackend.h"

namespace {

using laymor::Marker;

class DuplicateMarkerProgramTest : public laymortest::StartedProgramTest {};

TEST_F(DuplicateMarkerProgramTest, AMarkerThatCannotBeRepeatedSaysWhy)
{
    const struct {
        const char* what;
        bool removeOne;  // one piece taken off first (Remove Pieces): its copy may be placed
        const char* message;
    } cases[] = {
        {"complete marker", false, laymor::kDuplicationQuantityPlaced},
        {"one piece to place, no room", true, laymor::kDuplicationNoRoom},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first)
            AnswerMessageBox(platform::IDNO);  // the marker before is not saved
        first = false;
        AnswerFileDialog(CopyOfSource("laymor/shell/tests/data/garments.dsp", "garments.dsp"));
        ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
        ASSERT_EQ(Marker().Items.count, 18);
        if (c.removeOne) {
            const laymor::PlacedItem& it = *laymor::ItemAt(11);
            laymortest::ClickOnBoard(
                laymor::ClassicLayer().BoardWindow,
                laymortest::BoardPixel((it.minX + it.maxX) / 2, (it.minY + it.maxY) / 2));
            ASSERT_TRUE(Choose({"Marker", "Remove Pieces"}));
            ASSERT_EQ(Marker().Items.count, 17);
        }
        const int count = Marker().Items.count;
        const platform::Bitmap before = Grab();
        AnswerMessageBox(platform::IDOK);
        ASSERT_TRUE(Choose({"Nesting", "Duplicate Marker"}));
        EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), c.message);
        EXPECT_EQ(Marker().Items.count, count) << "nothing added";
        EXPECT_EQ(ChangedPixels(before, Grab()), 0) << "the board as it was";
        // The refusal is no step: Undo takes back the step before it, and where there is
        // none (the marker just opened) it is greyed.
        main->UpdateCommandUI();
        EXPECT_EQ(Choose({"Marker", "Undo"}), c.removeOne);
        EXPECT_EQ(Marker().Items.count, 18);
    }
}

}  // namespace
