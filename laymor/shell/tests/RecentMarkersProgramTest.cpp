// The File menu's recent markers in the running program: the marker named on the command line
// and the one opened after it come first, newest on top; choosing an entry opens it again; an
// entry whose file went is reported and leaves the list; the list is kept for the next run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/shell/MarkerOpening.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/StateReset.h"
#include "platform/messagebox.h"
#include "platform/profile.h"

using namespace laymor;

namespace {

class RecentMarkersProgramTest : public laymortest::LaymorProgramTest {
protected:
    std::string MarkerFile(const std::string& name, double length)
    {
        MarkerLayout layout;
        layout.name = name;
        layout.styleName = "Shirt";
        layout.sizeName = "M";
        layout.length = length;
        layout.width = 100;
        layout.pieces = {{"Front", laymortest::Rect(0, 0, 40, 30), 2}};
        layout.placements = {{0, 20, 20, 0, false}};
        const std::string path = env.Path(name + ".dsp");
        EXPECT_EQ(SaveMarkerLayout(path.c_str(), layout), 1);
        platform::ResetRegisteredState();
        return path;
    }
    std::string Entry(int id) { return main->QueryCommand(id).text; }
};

TEST_F(RecentMarkersProgramTest, OpenedMarkersComeBackFromTheFileMenu)
{
    const std::string shirt = MarkerFile("shirt", 200), dress = MarkerFile("dress", 300);
    Start("\"" + shirt + "\"");
    EXPECT_EQ(Entry(57616), "&1 " + shirt);
    EXPECT_FALSE(main->QueryCommand(57617).enabled);
    EXPECT_EQ(Entry(57617), "2 -");

    AnswerFileDialog(dress);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    ASSERT_EQ(ClassicLayer().CurrentMarkerPath, dress);
    EXPECT_EQ(Entry(57616), "&1 " + dress);
    EXPECT_EQ(Entry(57617), "&2 " + shirt);

    // The second entry from the menu: the shirt again, now first.
    ASSERT_TRUE(Choose({"File", "2 " + shirt}));
    EXPECT_EQ(ClassicLayer().CurrentMarkerPath, shirt);
    EXPECT_NEAR(Marker().MarkerLength, 200, 1e-6);
    EXPECT_EQ(Entry(57616), "&1 " + shirt);
    EXPECT_EQ(Entry(57617), "&2 " + dress);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Laymor Recent File List", "File2", ""),
              dress);

    // A marker that went: reported, off the list, the open marker kept.
    std::filesystem::remove(dress);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "2 " + dress}));
    EXPECT_EQ(ClassicLayer().CurrentMarkerPath, shirt);
    EXPECT_EQ(Entry(57617), "2 -");
    EXPECT_EQ(RecentMarkers().Files(), std::vector<std::string>{shirt});
}

}  // namespace
