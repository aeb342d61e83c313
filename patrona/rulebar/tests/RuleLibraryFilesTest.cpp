// The rule library bar's file commands: new, open, save, save as, close, the question
// about unsaved changes and the size sets' libraries.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "patrona/testing/FakeRuleBar.h"
#include "lumdialogs/LUMFileDialog.h"
#include "misc/MiscDLL.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/grading/RuleLibraryFile.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/headless.h"

namespace {

namespace fs = std::filesystem;
using platform::headless::MessageBoxes;
using platform::headless::PushMessageBoxAnswer;

// The current folder moved into the test's own folder for the time of a test.
class InFolder {
public:
    explicit InFolder(const std::string& dir) : kept(fs::current_path()) { fs::current_path(dir); }
    ~InFolder() { fs::current_path(kept); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path kept;
};

class RuleLibraryFiles : public RuleLibraryFileTest {
protected:
    // A library file of sizes S M L (base M) with rules B (two named rows) and A.
    std::string Fixture(const std::string& name, int base = 1)
    {
        CRuleLibrary library;
        library.SizeNames() = {"S", "M", "L"};
        auto b = Rule("B", {1.5, 2.0}, 2);
        b->SetRowName("waist", 0);
        b->SetRowName("hip", 1);
        library.AddRule(std::move(b));
        library.AddRule(Rule("A", {0.25, 0.5}, 1));
        env.Write(name, RuleLibraryFileBytes(library, base, false));
        return env.Path(name);
    }
    // Answers the next file dialog with a path (and the older-format box).
    static void AnswerFileDialog(const std::string& path, bool older = false)
    {
        platform::headless::PushDialogHandler([path, older](platform::Dialog& d) {
            auto& fd = dynamic_cast<platform::FileDialog&>(d);
            if (older) {
                platform::Window* box = fd.GetDlgItem(IDC_LUMFILE_SAVE7);
                ASSERT_NE(box, nullptr);
                box->SetCheck(platform::BST_CHECKED);
            }
            fd.UserSetFolder(fs::path(path).parent_path().string());
            fd.UserSelect(path);
            fd.UserConfirm();
        });
    }
    static std::string Bytes(const CRuleLibrary& library, bool older = false)
    {
        return RuleLibraryFileBytes(library, Design().BaseSizeIndex, older);
    }
};

TEST_F(RuleLibraryFiles, OpenModifyAndCloseAskingToSave)
{
    InFolder here(env.Home());
    const std::string path = Fixture("skirt.rul");
    AnswerFileDialog(path);
    OpenRuleLibraryCommand(bar);
    ASSERT_TRUE(bar.active);
    EXPECT_EQ(bar.rules, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(bar.label, "skirt");
    EXPECT_EQ(CurrentRuleFilePath(), path);
    EXPECT_EQ(DesignRecords().DesignRuleLibrary, path);  // the design keeps it
    EXPECT_NE(GetCurrentRuleTable(), nullptr);
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, 0);

    bar.active->GetRule(0)->GetStep(1, 0)->x = 4.75;
    RuleLibraryBarState().RuleLibraryModified = 1;
    const std::string expected = Bytes(*bar.active);

    // Cancel: the window stays open and nothing changes.
    PushMessageBoxAnswer(platform::IDCANCEL);
    EXPECT_FALSE(RuleLibraryQueryClose());
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].text, "The rule library has been changed. Save it?");
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, 1);
    EXPECT_FALSE(fs::exists("skirt.RUL"));

    // Yes: written under the label in the current folder, and it reads back equal.
    PushMessageBoxAnswer(platform::IDYES);
    EXPECT_TRUE(RuleLibraryQueryClose());
    EXPECT_EQ(env.Read("skirt.RUL"), expected);
    EXPECT_EQ(CurrentRuleFilePath(), env.Path("skirt.RUL"));
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, 0);
    EXPECT_EQ(bar.commits, 3);  // each close question and the save store a typed value first
    CRuleLibrary again;
    ASSERT_EQ(ReadRuleLibraryFile(env.Path("skirt.RUL"), again), RuleFileStatus::Ok);
    EXPECT_EQ(Bytes(again), expected);
    EXPECT_EQ(again.GetRule(0)->GetRowName(1), "hip");

    // Nothing left to save: no question.
    EXPECT_TRUE(RuleLibraryQueryClose());
    EXPECT_EQ(MessageBoxes().size(), 2u);
}

TEST_F(RuleLibraryFiles, AFailedSaveKeepsTheChangesAndTheWindow)
{
    InFolder here(env.Home());
    ASSERT_EQ(LoadLibraryFile(bar, Fixture("skirt.rul")), 1);
    bar.label = "missing/skirt";  // no such folder
    RuleLibraryBarState().RuleLibraryModified = 1;
    PushMessageBoxAnswer(platform::IDYES);
    PushMessageBoxAnswer(platform::IDOK);
    EXPECT_FALSE(RuleLibraryQueryClose());
    ASSERT_EQ(MessageBoxes().size(), 2u);
    EXPECT_EQ(MessageBoxes()[1].text, "The rule library file could not be created.");
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, 1);

    // No discards the changes.
    PushMessageBoxAnswer(platform::IDNO);
    EXPECT_TRUE(RuleLibraryQueryClose());
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, 0);
}

TEST_F(RuleLibraryFiles, SaveAsInTheOlderFormatThenSaveInTheCurrentOne)
{
    InFolder here(env.Home());
    InitMiscDLL();  // the file dialog's own controls (the older-format box)
    ASSERT_EQ(LoadLibraryFile(bar, Fixture("skirt.rul")), 1);
    const std::string older = env.Path("old.rul");
    AnswerFileDialog(older, true);
    ASSERT_EQ(SaveRuleLibraryAsCommand(bar), 1);
    EXPECT_EQ(env.Read("old.rul"), Bytes(*bar.active, true));
    EXPECT_EQ(OlderFormatFlag(), 0);
    EXPECT_EQ(bar.label, "old");
    EXPECT_EQ(CurrentRuleFilePath(), older);

    ASSERT_EQ(SaveRuleLibraryCommand(bar), 1);
    EXPECT_EQ(env.Read("old.RUL"), Bytes(*bar.active, false));

    // Read back, the older file's rows have no names.
    ASSERT_EQ(LoadLibraryFile(bar, older), 1);
    EXPECT_EQ(bar.active->GetRule(0)->GetRowName(1), "[2]");
}

TEST_F(RuleLibraryFiles, NewLibraryTakesTheDesignSizes)
{
    DesignSizes({"M"}, 0);
    PushMessageBoxAnswer(platform::IDOK);
    NewRuleLibraryCommand(bar);
    EXPECT_FALSE(bar.active);
    EXPECT_EQ(MessageBoxes().size(), 1u);

    DesignSizes({"S", "M", "L", "XL"}, 2);
    CurrentRuleFilePath() = "/kept/path.rul";
    bar.label = "old";
    NewRuleLibraryCommand(bar);
    ASSERT_TRUE(bar.active);
    EXPECT_EQ(bar.active->SizeNames(), (std::vector<std::string>{"S", "M", "L", "XL"}));
    EXPECT_EQ(RuleDataSizes().RuleBaseIndex, 2);
    EXPECT_EQ(RuleDataSizes().RuleSizeCount, 4);
    EXPECT_EQ(bar.label, "");
    EXPECT_EQ(CurrentRuleFilePath(), "/kept/path.rul");
    EXPECT_TRUE(bar.shown);
    EXPECT_NE(GetCurrentRuleTable(), nullptr);
}

TEST_F(RuleLibraryFiles, LoadTakesTheDesignBaseForTheSameSizeNames)
{
    struct Case {
        std::vector<std::string> design;
        int designBase;
        int fileBase;
        int base;
        int modified;
    };
    const Case cases[] = {
        {{"s", "m", "l"}, 2, 1, 2, 1},   // names equal ignoring case, another base: the design's
        {{"S", "M", "L"}, 1, 1, 1, 0},   // the same base
        {{"S", "M", "XL"}, 2, 1, 1, 0},  // other names: the file's base
        {{"S", "M", "L"}, 1, 7, 1, 1},   // base beyond the sizes reads as 0, then the design's
    };
    for (const Case& c : cases) {
        DesignSizes(c.design, c.designBase);
        RuleLibraryBarState().RuleLibraryModified = 0;
        ASSERT_EQ(LoadLibraryFile(bar, Fixture("base.rul", c.fileBase)), 1);
        EXPECT_EQ(RuleDataSizes().RuleBaseIndex, c.base) << c.design[2] << " " << c.fileBase;
        EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, c.modified) << c.design[2] << " " << c.fileBase;
    }
}

TEST_F(RuleLibraryFiles, UnreadableAndForeignFilesKeepOrEmptyTheLibrary)
{
    ASSERT_EQ(LoadLibraryFile(bar, Fixture("skirt.rul")), 1);
    CRuleLibrary* loaded = bar.active.get();
    PushMessageBoxAnswer(platform::IDOK);
    EXPECT_EQ(LoadLibraryFile(bar, env.Path("none.rul")), 0);
    EXPECT_EQ(bar.active.get(), loaded);
    EXPECT_EQ(LoadLibraryWithCheck(bar, "", true), 0);

    // A file without the magic number is a grade table; a damaged one leaves the library.
    env.Write("table.gt", std::string("\xFE GRADE", 7));
    PushMessageBoxAnswer(platform::IDOK);
    EXPECT_EQ(LoadLibraryFile(bar, env.Path("table.gt")), 0);
    EXPECT_EQ(bar.active.get(), loaded);
    env.Write("huge.gt", "\xFE t 0 2147483647\n S\n");
    PushMessageBoxAnswer(platform::IDOK);
    EXPECT_EQ(LoadLibraryFile(bar, env.Path("huge.gt")), 0);
    EXPECT_EQ(bar.active.get(), loaded);
    EXPECT_EQ(MessageBoxes().back().text, "The rule library file could not be opened.");

    // A good grade table becomes the library: its records are the rules.
    env.Write("good.gt", "\xFE skirt 1 3\n S\n M\n L\n0 front\n -1 0\n 0 0\n 2 0.5\n");
    ASSERT_EQ(LoadLibraryFile(bar, env.Path("good.gt")), 1);
    ASSERT_EQ(bar.active->GetRuleCount(), 1);
    EXPECT_EQ(bar.active->SizeNames(), (std::vector<std::string>{"S", "M", "L"}));
    EXPECT_EQ(bar.active->GetRule(0)->GetName(), "front");
    EXPECT_EQ(bar.active->GetRule(0)->GetStep(0, 0)->x, 1.0);
    EXPECT_EQ(bar.active->GetRule(0)->GetStep(0, 1)->y, 0.5);
    ASSERT_EQ(LoadLibraryFile(bar, Fixture("skirt.rul")), 1);

    // A cut file keeps what was read before the cut.
    const std::string whole = env.Read("skirt.rul");
    env.Write("cut.rul", whole.substr(0, whole.size() - 60));
    ASSERT_EQ(LoadLibraryFile(bar, env.Path("cut.rul")), 1);
    EXPECT_EQ(bar.active->SizeNames().size(), 3u);
    EXPECT_EQ(bar.active->GetRuleCount(), 1);
}

TEST_F(RuleLibraryFiles, SizeSetsExchangeTheirLibraries)
{
    const std::string first = Fixture("first.rul");
    ASSERT_EQ(LoadLibraryFile(bar, first), 1);
    CurrentRuleFilePath() = first;
    CRuleLibrary* firstLibrary = bar.active.get();
    bar.other = std::make_unique<CRuleLibrary>();
    CRuleLibrary* secondLibrary = bar.other.get();
    OtherSetRuleFilePath() = env.Path("second.rul");
    RuleLibraryBarState().OtherSetRuleLibraryModified = 1;

    SwapSizeSetLibraries(bar, false);
    EXPECT_EQ(bar.active.get(), secondLibrary);
    EXPECT_EQ(bar.other.get(), firstLibrary);
    EXPECT_EQ(CurrentRuleFilePath(), env.Path("second.rul"));
    EXPECT_EQ(bar.label, "second");
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, 1);
    EXPECT_EQ(RuleLibraryBarState().OtherSetRuleLibraryModified, 0);

    // Back, reloading: the first set's library is read again from its file; a modified
    // one would be kept.
    SwapSizeSetLibraries(bar, true);
    ASSERT_TRUE(bar.active);
    EXPECT_EQ(bar.rules, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(bar.other.get(), secondLibrary);
    RuleLibraryBarState().RuleLibraryModified = 1;
    CRuleLibrary* kept = bar.active.get();
    SwapSizeSetLibraries(bar, false);
    SwapSizeSetLibraries(bar, true);
    EXPECT_EQ(bar.active.get(), kept);

    // Closing the window asks about each set's unsaved library.
    bar.other->AddRule(Rule("C", {1, 1}, 1));
    RuleLibraryBarState().OtherSetRuleLibraryModified = 1;
    bar.label = "";  // a new library not saved yet: its next Save asks for a name
    PushMessageBoxAnswer(platform::IDNO);
    PushMessageBoxAnswer(platform::IDCANCEL);
    EXPECT_FALSE(RuleLibraryQueryClose());
    EXPECT_EQ(bar.label, "");
    EXPECT_EQ(MessageBoxes().size(), 2u);
    EXPECT_EQ(bar.active.get(), kept);
    EXPECT_EQ(RuleLibraryBarState().OtherSetRuleLibraryModified, 1);
}

// Opening a file that does not load keeps the library and the name it came from.
TEST_F(RuleLibraryFiles, AFailedOpenKeepsTheLibraryAndItsPath)
{
    ASSERT_EQ(LoadLibraryFile(bar, Fixture("skirt.rul")), 1);
    CurrentRuleFilePath() = env.Path("skirt.rul");
    CRuleLibrary* loaded = bar.active.get();
    env.Write("damaged.rul", std::string("\xFE GRADE", 7));
    AnswerFileDialog(env.Path("damaged.rul"));
    PushMessageBoxAnswer(platform::IDOK);
    OpenRuleLibraryCommand(bar);
    EXPECT_EQ(bar.active.get(), loaded);
    EXPECT_EQ(CurrentRuleFilePath(), env.Path("skirt.rul"));
    EXPECT_NE(MessageBoxes().back().text.find("could not be opened"), std::string::npos);
}

}  // namespace
