// The merge command: when it may run, and which of its closing steps follow a chosen,
// an unchosen and an unreadable file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/commands/MergeDesign.h"
#include "patrona/grading/SizeMatching.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"

namespace {

// Runs the merge command against hooks that stand in for the file dialog, the readers and the
// closing steps. Most hooks append a line to a shared log, so comparing the log checks both which
// steps ran and in what order. The reader hook adds a piece, which makes a completed merge visible
// in the piece count as well. A test sets the chosen path and the readable flag before it runs the
// command.
class MergeDesignTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        CMergeDesignHooks& h = MergeDesignHooks();
        h.SelectDesignFile = [this](const std::string&) { return chosen; };
        h.ReadDesignSizeNames = [this](const std::string& path, CSizeMatchLists& lists) {
            log.push_back("names " + path);
            // These names equal the design's own two sizes set below, which is why the merge read
            // is expected to be logged with the identical flag.
            lists.incoming1 = {"S", "M"};
            return namesReadable;
        };
        h.ReadDesignForMerge = [this](const std::string& path, bool identical) {
            log.push_back("read " + path + (identical ? " identical" : ""));
            // One new piece per read: a merged design goes from 1 piece to 2, and a skipped read
            // stays at 1.
            Design().PieceArray->AddPiece(new Celement(nullptr));
            return 0;
        };
        h.CloseCommandWindow = [this](int command) { log.push_back("close " + std::to_string(command)); };
        h.RelockDesignFile = [this] { log.push_back("relock"); };
        h.DesignRuleLibraryPath = [] { return std::string("/rules/shop.grd"); };
        h.OpenRuleLibrary = [this](const std::string& path) { log.push_back("library " + path); };
        h.UpdateSnapLimit = [this] { log.push_back("snap"); };
        Design().SizeCount = 2;
        Design().SizeTable[0].SetName("S");
        Design().SizeTable[1].SetName("M");
    }

    // An empty path plays the part of a file dialog closed without a choice.
    std::string chosen = "/designs/b.dsn";
    bool namesReadable = true;
    std::vector<std::string> log;
};

TEST_F(MergeDesignTest, RunsOnlyWithAPieceAndAReader)
{
    EXPECT_FALSE(CanMergeDesign());
    // With no piece in the design the command must stop before its first step, so even the window
    // closing may not be logged.
    OnMergeDesign();
    EXPECT_TRUE(log.empty());
    Design().PieceArray->AddPiece(new Celement(nullptr));
    EXPECT_TRUE(CanMergeDesign());
    MergeDesignHooks().ReadDesignForMerge = nullptr;
    EXPECT_FALSE(CanMergeDesign());
}

TEST_F(MergeDesignTest, ClosingStepsFollowAChosenOrUnchosenFileOnly)
{
    Design().PieceArray->AddPiece(new Celement(nullptr));
    const std::vector<std::string> closing{"relock", "library /rules/shop.grd", "snap"};
    const struct {
        const char* what;
        std::string file;
        // Also decides whether the closing steps are expected. The row without a file has it true,
        // because those steps still run when nothing was chosen.
        bool readable;
        std::vector<std::string> log;
        int pieces;
    } cases[] = {
        {"merged", "/designs/b.dsn", true,
         {"close 8223", "close 8227", "names /designs/b.dsn", "read /designs/b.dsn identical"}, 2},
        {"no file chosen", "", true, {"close 8223", "close 8227"}, 1},
        {"size names unreadable", "/designs/c.dsn", false, {"close 8223", "close 8227", "names /designs/c.dsn"}, 1},
    };
    for (const auto& c : cases) {
        // Removes the piece an earlier case merged in, from the back so that the first one stays.
        // RemoveAt hands the piece back and the test deletes it.
        while (Design().PieceArray->GetSize() > 1)
            delete Design().PieceArray->RemoveAt(Design().PieceArray->GetSize() - 1);
        log.clear();
        chosen = c.file;
        namesReadable = c.readable;
        OnMergeDesign();
        std::vector<std::string> want = c.log;
        if (c.readable)
            want.insert(want.end(), closing.begin(), closing.end());
        EXPECT_EQ(log, want) << c.what;
        EXPECT_EQ(Design().PieceArray->GetSize(), c.pieces) << c.what;
    }
}

}  // namespace
