// The rule library bar's grading-table import: the file asked for with the settings'
// extension, the table read into a fresh library, and what the user is told.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "patrona/grading/RuleLibrary.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/FakeRuleBar.h"
#include "platform/headless.h"
#include "platform/profile.h"

namespace {

namespace fs = std::filesystem;
using platform::headless::MessageBoxes;

// The three pairs of a rule are x and y at S, M and L, measured from the sample size M. For front,
// x runs -10, 0, 10 and y runs -5, 0, 5, so from one size to the next it gains 10 and 5. The
// library is expected to hold a tenth of that, 1.0 and 0.5.
constexpr const char* SkirtTable = "GRADE RULE TABLE: SKIRT\n"
                                   "NUMBER OF SIZES: 3\n"
                                   "UNITS: METRIC\n"
                                   "RULES DISPLAYED AS: ABSOLUTE\n"
                                   "SIZE LIST: S M L\n"
                                   "SAMPLE SIZE: M\n"
                                   "RULE: DELTA front -10 -5 0 0 10 5\n"
                                   "RULE: DELTA back -20 0 0 0 20 0\n";

class GradingTableImport : public RuleLibraryFileTest {
protected:
    // Answers the next file dialog with a path (empty: cancels it) and keeps what it showed.
    void AnswerFileDialog(const std::string& path)
    {
        // The handler runs later, inside the import command, so the path is captured by value and
        // this call has to come before the command. One handler answers one dialog; a test that
        // imports twice queues two.
        platform::headless::PushDialogHandler([this, path](platform::Dialog& d) {
            // The cast is to a reference, so a dialog of another kind throws here instead of being
            // answered as a file dialog.
            auto& fd = dynamic_cast<platform::FileDialog&>(d);
            // What the dialog shows is copied before it is answered, so a cancelled dialog can be
            // checked too.
            shownName = fd.m_ofn.fileName;
            shownFilter = fd.m_ofn.filter;
            shownFolder = fd.m_ofn.initialDir;
            if (path.empty()) {
                fd.UserCancel();
                return;
            }
            fd.UserSetFolder(fs::path(path).parent_path().string());
            fd.UserSelect(path);
            fd.UserConfirm();
        });
    }
    // With no message shown yet the result is an empty string, since back() needs at least one
    // entry.
    std::string LastMessage() const { return MessageBoxes().empty() ? "" : MessageBoxes().back().text; }

    std::string shownName, shownFilter, shownFolder;
};

TEST_F(GradingTableImport, ReadsTheTableIntoAFreshLibrary)
{
    env.Write("skirt.txt", SkirtTable);
    // The old library differs from the table in sizes, base and rule name, so anything left over
    // from it would show in the checks below.
    Library({"A", "B"}, 0).AddRule(Rule("old", {1.0}, 1));
    AnswerFileDialog(env.Path("skirt.txt"));
    ImportGradingTableCommand(bar);

    // No table name is pending, so the dialog offers the wildcard of the extension, here txt.
    EXPECT_EQ(shownName, "*.txt");
    EXPECT_NE(shownFilter.find("(*.txt)|*.txt|"), std::string::npos) << shownFilter;
    ASSERT_NE(bar.active, nullptr);
    EXPECT_EQ(bar.active->SizeNames(), (std::vector<std::string>{"S", "M", "L"}));
    // Rule names from the table gain a leading @, so "front" is found as "@front"; the old rule is
    // gone from the list.
    EXPECT_EQ(bar.rules, (std::vector<std::string>{"@front", "@back"}));
    const CGradeRule* front = bar.active->FindRule("@front");
    ASSERT_NE(front, nullptr);
    EXPECT_NEAR(front->GetStep(0, 0)->x, 1.0, 1e-9);
    EXPECT_NEAR(front->GetStep(0, 1)->y, 0.5, 1e-9);
    // The base moves from 0 to 1, the place of the sample size M in S M L.
    EXPECT_EQ(RuleDataSizes().RuleBaseIndex, 1);
    // The library names no real file: Save writes it under the table's name.
    EXPECT_EQ(CurrentRuleFilePath(), "SKIRT.txt");
    EXPECT_EQ(bar.label, "SKIRT");
    EXPECT_TRUE(bar.shown);
    EXPECT_NE(LastMessage().find("SKIRT"), std::string::npos) << LastMessage();
}

// A design of one size takes the table's sizes; one of several keeps its own.
TEST_F(GradingTableImport, ADesignOfOneSizeTakesTheTablesSizes)
{
    int adopted = 0;
    // The hook is replaced by a counter, so the test sees whether the import asked for the sizes
    // to be taken over without changing the design.
    RuleLibraryFileHooks().AdoptLibrarySizes = [&adopted] { ++adopted; };
    env.Write("skirt.txt", SkirtTable);
    AnswerFileDialog(env.Path("skirt.txt"));
    ImportGradingTableCommand(bar);
    // The first import meets the fixture's design as it stands and leaves the counter at 0; the
    // same file raises it to 1 once the design has the single size M.
    EXPECT_EQ(adopted, 0);
    DesignSizes({"M"}, 0);
    AnswerFileDialog(env.Path("skirt.txt"));
    ImportGradingTableCommand(bar);
    EXPECT_EQ(adopted, 1);
}

TEST_F(GradingTableImport, TheSettingsNameTheExtension)
{
    // The extension is stored without a dot and turns up as "*.rgt" in both the name and the
    // filter. If the write failed, the rest would only test the default, hence the assertion.
    ASSERT_TRUE(platform::WriteProfileString(platform::kVelmoraIni, "AAMA", "GradingTableExtention", "rgt"));
    env.Write("skirt.rgt", SkirtTable);
    AnswerFileDialog(env.Path("skirt.rgt"));
    ImportGradingTableCommand(bar);
    EXPECT_EQ(shownName, "*.rgt");
    EXPECT_NE(shownFilter.find("(*.rgt)|*.rgt|"), std::string::npos) << shownFilter;
    EXPECT_NE(bar.active, nullptr);
}

// A table that does not read leaves no library, no library name and says why.
TEST_F(GradingTableImport, AFaultyTableLeavesNoLibrary)
{
    struct Case {
        const char* what;
        std::string text;
    };
    // The first text gives one size, the second has sizes but no rule line, and the third has four
    // numbers where three sizes need six.
    const Case cases[] = {
        {"one size", "GRADE RULE TABLE: T\nNUMBER OF SIZES: 1\n"},
        {"no rules", "GRADE RULE TABLE: T\nNUMBER OF SIZES: 2\nSIZE LIST: S M\n"},
        {"a rule short of pairs", "NUMBER OF SIZES: 3\nSIZE LIST: S M L\nRULE: DELTA a 0 0 1 1\n"},
    };
    for (const Case& c : cases) {
        // A failed import clears the path, the pending name and the library, so they are filled
        // again for each case; otherwise later cases would pass on what the first one left.
        CurrentRuleFilePath() = "kept.rul";
        PendingGradingTableName() = "T";
        Library({"S", "M", "L"}, 1).AddRule(Rule("old", {1.0, 1.0}, 1));
        const std::string path = env.Path("faulty.txt");
        env.Write("faulty.txt", c.text);
        // Messages add up over the loop, so each case counts from here. One is expected although a
        // table name is pending: only a successful pending import is silent.
        const size_t shown = MessageBoxes().size();
        AnswerFileDialog(path);
        ImportGradingTableCommand(bar);
        EXPECT_EQ(bar.active, nullptr) << c.what;
        EXPECT_TRUE(bar.rules.empty()) << c.what;
        EXPECT_EQ(CurrentRuleFilePath(), "") << c.what;
        EXPECT_EQ(PendingGradingTableName(), "") << c.what;
        ASSERT_EQ(MessageBoxes().size(), shown + 1) << c.what;
        EXPECT_NE(LastMessage().find("could not be read"), std::string::npos) << c.what;
    }
}

TEST_F(GradingTableImport, AFileThatCannotBeReadGivesNoLibrary)
{
    Library({"S", "M", "L"}, 1).AddRule(Rule("old", {1.0, 1.0}, 1));
    CurrentRuleFilePath() = "kept.rul";
    // The name starts out filled, so that the check for an empty one proves the call cleared it.
    std::string name = "x", error;
    // The reader is called directly, without a dialog: it returns 0 and hands the reason back in
    // error.
    EXPECT_EQ(LoadGradingTableText(bar, env.Path("missing.txt"), name, &error), 0);
    EXPECT_EQ(bar.active, nullptr);
    EXPECT_EQ(name, "");
    EXPECT_EQ(CurrentRuleFilePath(), "");
    EXPECT_FALSE(error.empty());
}

TEST_F(GradingTableImport, CancellingKeepsTheLibraryAndDropsThePendingName)
{
    CRuleLibrary& kept = Library({"S", "M", "L"}, 1);
    kept.AddRule(Rule("old", {1.0, 1.0}, 1));
    // A pending name takes the place of the wildcard in the dialog.
    PendingGradingTableName() = "BODICE.txt";
    PendingImportFolder() = env.Path("");
    AnswerFileDialog("");
    ImportGradingTableCommand(bar);
    // Comparing addresses shows that the very same library is still in the bar, not an equal copy.
    EXPECT_EQ(bar.active.get(), &kept);
    EXPECT_EQ(shownName, "BODICE.txt");
    EXPECT_EQ(fs::path(shownFolder), fs::path(env.Path("")));
    EXPECT_EQ(PendingGradingTableName(), "");
}

// A table named by a CAD import is read without telling the user.
TEST_F(GradingTableImport, APendingTableIsReadQuietly)
{
    env.Write("skirt.txt", SkirtTable);
    PendingGradingTableName() = "skirt.txt";
    const size_t shown = MessageBoxes().size();
    AnswerFileDialog(env.Path("skirt.txt"));
    ImportGradingTableCommand(bar);
    EXPECT_NE(bar.active, nullptr);
    EXPECT_EQ(MessageBoxes().size(), shown);
}

// Unsaved changes asked about first: Cancel stops before any file is asked for.
TEST_F(GradingTableImport, CancelledSaveQuestionStops)
{
    CRuleLibrary& kept = Library({"S", "M", "L"}, 1);
    kept.AddRule(Rule("old", {1.0, 1.0}, 1));
    // The modified flag is what brings up the save question, which the queued answer then cancels.
    RuleLibraryBarState().RuleLibraryModified = 1;
    platform::headless::PushMessageBoxAnswer(platform::IDCANCEL);
    // This handler is meant to stay unused: a file dialog would consume it, so one handler still
    // pending proves that none opened.
    AnswerFileDialog("");
    ImportGradingTableCommand(bar);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 1) << "a file was asked for";
    EXPECT_EQ(bar.active.get(), &kept);
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, 1);
}

}  // namespace
