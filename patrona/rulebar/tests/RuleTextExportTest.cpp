// The rule library's text export: the header of sizes without the base, each rule's rows
// in the current length unit, and the file command around them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "patrona/testing/FakeRuleBar.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/fileio.h"
#include "platform/headless.h"

namespace {

namespace fs = std::filesystem;

// The tests queue an answer to the file dialog first and then run the command, since the command
// opens the dialog itself.
class RuleTextExport : public RuleLibraryFileTest {
protected:
    // One one-row rule A with steps (1, 2) and (3, 4) centimetres.
    static std::unique_ptr<CGradeRule> RuleA(int rows = 1)
    {
        auto rule = std::make_unique<CGradeRule>();
        rule->SetName("A");
        // Three sizes, but only steps 0 and 1 are filled: the expected texts show them under S and
        // L, the two sizes left beside the base M.
        rule->SetSteps(3, rows);
        for (int r = 0; r < rows; ++r) {
            *rule->GetStep(r, 0) = {1.0, 2.0};
            *rule->GetStep(r, 1) = {3.0, 4.0};
        }
        return rule;
    }
    static void AnswerFileDialog(const std::string& path, std::string* proposed = nullptr)
    {
        // The handler runs after this function has returned, so the path is captured by value. A
        // string passed as proposed must live until the dialog has been answered.
        platform::headless::PushDialogHandler([path, proposed](platform::Dialog& d) {
            // Any other kind of dialog makes the reference cast throw, which fails the test.
            auto& fd = dynamic_cast<platform::FileDialog&>(d);
            // Read before the selection below, so it is the name the dialog came up with and not
            // the one chosen here.
            if (proposed)
                *proposed = fd.GetFileName();
            fd.UserSetFolder(fs::path(path).parent_path().string());
            fd.UserSelect(path);
            fd.UserConfirm();
        });
    }
};

// Each size spans an X and a Y column, hence two tabs after its name. The blank after each Y is
// part of the compared text. The leading newline ends the path line.
const char* const Header = "\nSizes Names\t\tS\t\tL\t\t\nAxis\t\tX\tY \tX\tY \t\n";

TEST_F(RuleTextExport, WritesSizesWithoutTheBaseAndEachRuleInTheUnit)
{
    // The steps are stored in centimetres, which unit 2 writes unchanged. Unit 1 multiplies by 10,
    // and unit 3 divides by 2.54, so 3 becomes 1.181102. A single row leaves the row field empty,
    // while two rows are marked No.1 and No.2.
    struct Case {
        int unit;
        int rows;
        std::string rules;
    } cases[] = {
        {2, 1, "\nA\t\t1.000000\t2.000000\t3.000000\t4.000000\t\n"},
        {1, 1, "\nA\t\t10.000000\t20.000000\t30.000000\t40.000000\t\n"},
        {3, 1, "\nA\t\t0.393701\t0.787402\t1.181102\t1.574803\t\n"},
        {2, 2,
         "\nA\tNo.1\t1.000000\t2.000000\t3.000000\t4.000000\t"
         "\nA\tNo.2\t1.000000\t2.000000\t3.000000\t4.000000\t\n"},
    };
    for (const Case& c : cases) {
        // Names the failing case as unit and rows: 21 is unit 2 with one row.
        SCOPED_TRACE(c.unit * 10 + c.rows);
        LengthUnits().linear = c.unit;
        CRuleLibrary& library = Library({"S", "M", "L"}, 1);
        library.AddRule(RuleA(c.rows));
        EXPECT_EQ(RuleLibraryText(library, "/x/SKIRT.TXT", 1),
                  std::string("Patrona Rule Library File: /x/SKIRT.TXT") + Header + c.rules);
    }
}

TEST_F(RuleTextExport, LibraryWithoutRulesWritesTheHeaderOnly)
{
    // No unit is set here because the header holds no lengths.
    CRuleLibrary& library = Library({"S", "M", "L"}, 1);
    EXPECT_EQ(RuleLibraryText(library, "p", 1), std::string("Patrona Rule Library File: p") + Header);
}

TEST_F(RuleTextExport, ProposedNameReplacesTheLastThreeCharacters)
{
    // The dot survives only because "rul" is exactly three characters long. A name shorter than
    // three is replaced whole.
    EXPECT_EQ(RuleTextExportName("/d/SKIRT.rul"), "/d/SKIRT.TXT");
    EXPECT_EQ(RuleTextExportName("ab"), "TXT");
    EXPECT_EQ(RuleTextExportName(""), "TXT");
}

TEST_F(RuleTextExport, CommandWritesTheChosenFileAndReportsAFailedOne)
{
    LengthUnits().linear = 2;
    Library({"S", "M", "L"}, 1).AddRule(RuleA());
    CurrentRuleFilePath() = env.Path("SKIRT.rul");
    // Differs in case from the name derived from SKIRT.rul, so the path in the file's first line
    // shows that the chosen name was used.
    const std::string out = env.Path("skirt.txt");
    AnswerFileDialog(out);
    ExportRuleLibraryTextCommand(bar);
    EXPECT_EQ(bar.commits, 1);
    const auto text = platform::ReadWholeFile(out);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, RuleLibraryText(*bar.active, out, 1));
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());

    // A name that cannot be a file (longer than any file system allows): the message.
    const std::string bad = env.Path(std::string(300, 'x') + ".txt");
    AnswerFileDialog(bad);
    ExportRuleLibraryTextCommand(bar);
    // The successful export above left no message, so the single one here belongs to the failed
    // file.
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(platform::headless::MessageBoxes()[0].text, "The file could not be created.");
}

TEST_F(RuleTextExport, WithoutALibraryNothingIsAsked)
{
    ExportRuleLibraryTextCommand(bar);
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());
}

}  // namespace
