// The File menu's merge: another design's pieces join the open one in one undo step, the
// open design keeps its file locked, and a file that is no design is reported.
#include <filesystem>
#include <fstream>

#include "patrona/commands/MergeDesign.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/shell/FileCommands.h"
#include "platform/ui.h"
#include "patrona/testing/ProgramTest.h"

namespace {

TEST_F(ProgramTest, MergingADesignFromTheFileMenuAddsItsPieces)
{
    const std::string sample = SamplePath();
    Start("\"" + sample + "\"");
    ASSERT_NE(main, nullptr);
    const std::string other = env.Path("other.dsn");
    std::filesystem::copy_file(sample, other);
    EXPECT_EQ(main->FindMenuItemText(MergeDesignCommand), "&Merge design...");
    ASSERT_TRUE(main->QueryCommand(MergeDesignCommand).enabled);

    AnswerFileDialog(other);
    ASSERT_TRUE(main->UserCommand(MergeDesignCommand));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Front", "Back", "Sleeve", "Collar", "Front", "Back",
                                                 "Sleeve", "Collar"}));
    EXPECT_EQ(Design().DocumentModified, 1);
    // The reader let the open design's file go while it read the other: it is held again.
    EXPECT_EQ(HeldDesignPath(), sample);
    EXPECT_NE(HeldDesignFile(), nullptr);
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());

    // One step takes the merge back.
    ASSERT_TRUE(main->UserCommand(8212));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Front", "Back", "Sleeve", "Collar"}));
}

TEST_F(ProgramTest, AMergeThatReadsNothingLeavesTheDesignAsItWas)
{
    const std::string sample = SamplePath();
    Start("\"" + sample + "\"");
    ASSERT_NE(main, nullptr);
    const std::string text = env.Path("notes.dsn");
    std::ofstream(text) << "no design in here\n";
    const std::string undoBefore = main->QueryCommand(8212).text;
    const struct {
        const char* what;
        bool cancel;
        size_t messages;
    } cases[] = {{"file dialog cancelled", true, 0}, {"no design file", false, 1}};
    for (const auto& c : cases) {
        const size_t messagesBefore = platform::headless::MessageBoxes().size();
        if (c.cancel)
            platform::headless::PushDialogHandler(
                [](platform::Dialog& d) { dynamic_cast<platform::FileDialog&>(d).UserCancel(); });
        else
            AnswerFileDialog(text);
        main->UserCommand(MergeDesignCommand);
        EXPECT_EQ(Names(), (std::vector<std::string>{"Front", "Back", "Sleeve", "Collar"})) << c.what;
        EXPECT_EQ(Design().DocumentModified, 0) << c.what;
        EXPECT_EQ(main->QueryCommand(8212).text, undoBefore) << c.what;
        EXPECT_EQ(HeldDesignPath(), sample) << c.what;
        EXPECT_EQ(platform::headless::MessageBoxes().size() - messagesBefore, c.messages) << c.what;
        EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0) << c.what;
    }
}

}  // namespace

namespace {

// A design with sizes and no piece merges without a change of pieces and says so.
TEST_F(ProgramTest, AMergeThatAddsNoPieceIsReported)
{
    Start("");
    ASSERT_NE(main, nullptr);
    const std::string empty = env.Path("empty.dsn");
    ASSERT_EQ(SaveDesignTo(empty), 1);
    app->ExitInstance();
    app.reset();
    Start("\"" + SamplePath() + "\"");
    ASSERT_NE(main, nullptr);

    AnswerFileDialog(empty);
    const size_t messagesBefore = platform::headless::MessageBoxes().size();
    ASSERT_TRUE(main->UserCommand(MergeDesignCommand));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Front", "Back", "Sleeve", "Collar"}));
    ASSERT_EQ(platform::headless::MessageBoxes().size(), messagesBefore + 1);
    EXPECT_EQ(platform::headless::MessageBoxes().back().text.substr(0, platform::ResText(60425).size()),
              platform::ResText(60425));
}

}  // namespace
