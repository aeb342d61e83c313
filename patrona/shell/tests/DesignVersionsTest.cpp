// The versions a design stores, as the program opens them: each stored version read
// from its own place in the storage, unsaved changes asked about first, a version that
// does not read back reported, and a version's comment edited or left as it was.
#include <cstdio>
#include <string>

#include "misc/VersionDlg.h"
#include "patrona/designfile/DesignReadWrite.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/DesignVersions.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/ProgramTest.h"
#include "patrona/testing/StoredVersions.h"
#include "resources/patrona_res/patrona_res.h"

namespace {

using platform::headless::MessageBoxes;
using platform::headless::PushMessageBoxAnswer;

class DesignVersionsTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start("\"" + SamplePath() + "\"");
        ASSERT_NE(main, nullptr);
        ASSERT_GT(Design().PieceArray->GetCount(1), 0);
    }
    static CVersionsData& History() { return DesignReadWrite().GetVersions(); }
    static Celement* First() { return Design().PieceArray->GetAt(0); }

    // The first piece renamed, then the design stored as a new version with its copy,
    // through the comment dialog as the user confirms it.
    static void StoreVersionNamed(const std::string& name, time_t when)
    {
        First()->SetName(name);
        CDesignCommentDlg dialog(&History(), nullptr);
        dialog.Dialog()->m_dateAndTime = when;
        auto ran =
            AnswerDialog([&name](platform::Dialog& d) { ConfirmNewVersionWithCopy(d, "state " + name); });
        ASSERT_EQ(dialog.DoModal(), platform::IDOK);
        ASSERT_TRUE(*ran);
    }
    // v1, v2, v3 stored in turn (newest first in the history: v3, v2, v1); the design
    // then counts as saved, named "now".
    static void StoreThreeVersions()
    {
        time_t when = 1700000000;
        for (const char* name : {"v1", "v2", "v3"})
            StoreVersionNamed(name, when += 3600);
        ASSERT_EQ(History().GetItemCount(), 3);
        First()->SetName("now");
        Design().DocumentModified = 0;
    }
    static long StoragePosition() { return std::ftell(History().GetTmpVersionsStorage()); }
};

TEST_F(DesignVersionsTest, EachStoredVersionIsReadFromItsOwnPlaceAndTheStorageKeepsItsPosition)
{
    StoreThreeVersions();
    const std::string path = DesignPath();
    CDesignVersionsDlg dialog(&History(), nullptr);
    const struct {
        int index;
        const char* name;
    } cases[] = {{1, "v2"}, {0, "v3"}, {2, "v1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::fseek(History().GetTmpVersionsStorage(), 7, SEEK_SET);
        EXPECT_EQ(dialog.OpenFile(c.index), 1);
        EXPECT_EQ(StoragePosition(), 7);
        ASSERT_GT(Design().PieceArray->GetCount(1), 0);
        EXPECT_EQ(First()->GetName(), c.name);
        EXPECT_EQ(History().GetActiveVer(), c.index);
        EXPECT_EQ(History().GetItemCount(), 3) << "the history stays";
        EXPECT_EQ(DesignPath(), path) << "the design path stays";
        EXPECT_NE(main->GetWindowText().find(StoredVersionTitle()), std::string::npos)
            << main->GetWindowText();
        EXPECT_FALSE(StoredVersionTitle().empty());
        EXPECT_NE(main->GetWindowText().find(FormatVersionTime(History().GetAt(c.index)->GetDateAndTime())),
                  std::string::npos);
    }
    EXPECT_TRUE(MessageBoxes().empty()) << "a saved design is replaced without a question";
}

// Unsaved changes: Cancel keeps the design as it is, No lets the version replace it, Yes
// saves the design first (its file then holds the changes and the versions).
TEST_F(DesignVersionsTest, UnsavedChangesAreAskedAboutBeforeAVersionReplacesThem)
{
    StoreThreeVersions();
    CDesignVersionsDlg dialog(&History(), nullptr);
    First()->SetName("unsaved");
    Design().DocumentModified = 1;

    PushMessageBoxAnswer(platform::IDCANCEL);
    EXPECT_EQ(dialog.OpenFile(1), 1) << "the dialog stays open";
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(First()->GetName(), "unsaved");
    EXPECT_EQ(Design().DocumentModified, 1);

    PushMessageBoxAnswer(platform::IDYES);
    EXPECT_EQ(dialog.OpenFile(1), 1);
    ASSERT_EQ(MessageBoxes().size(), 2u);
    EXPECT_EQ(First()->GetName(), "v2");
    // The saved file holds the changed design and still its three versions.
    ASSERT_EQ(OpenDesign(DesignPath(), 0), 0);
    EXPECT_EQ(First()->GetName(), "unsaved");
    EXPECT_EQ(History().GetItemCount(), 3);

    First()->SetName("dropped");
    Design().DocumentModified = 1;
    PushMessageBoxAnswer(platform::IDNO);
    EXPECT_EQ(dialog.OpenFile(2), 1);
    EXPECT_EQ(First()->GetName(), "v1");
}

TEST_F(DesignVersionsTest, AVersionThatDoesNotReadBackIsReportedAndLeavesAnEmptyDesign)
{
    StoreThreeVersions();
    // The copy's first bytes overwritten: no design stream begins there.
    CVersionDetail* broken = History().GetAt(1);
    FILE* storage = History().GetTmpVersionsStorage();
    std::fseek(storage, broken->GetPosInFile(), SEEK_SET);
    for (int i = 0; i < 16; ++i)
        std::fputc(0xEE, storage);
    std::fseek(storage, 0, SEEK_SET);
    CDesignVersionsDlg dialog(&History(), nullptr);
    ASSERT_EQ(dialog.OpenFile(2), 1);
    ASSERT_FALSE(StoredVersionTitle().empty());
    EXPECT_EQ(dialog.OpenFile(1), 0);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    const platform::ResourceScope resources(LoadPatronaRes());
    EXPECT_EQ(MessageBoxes()[0].text, platform::ResText(MsgOpenDamaged));
    EXPECT_EQ(Design().PieceArray->GetCount(1), 0);
    EXPECT_EQ(StoragePosition(), 0);
    EXPECT_EQ(StoredVersionTitle(), "") << "the version opened before is gone";
    EXPECT_EQ(main->GetWindowText().find(platform::ResText(MsgStoredVersionTitle)), std::string::npos);
}

TEST_F(DesignVersionsTest, ACommentIsChangedOnOkAndLeftAsItWasOnCancel)
{
    StoreThreeVersions();
    CDesignVersionsDlg dialog(&History(), nullptr);
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_VER_COMMENT), "state v2");
        d.SetDlgItemText(IDC_VER_COMMENT, "never kept");
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(dialog.ViewComments(1), 0);
    EXPECT_EQ(History().GetAt(1)->GetComments(), "state v2");

    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(IDC_VER_COMMENT, "sleeve widened");
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(dialog.ViewComments(1), 1);
    EXPECT_EQ(History().GetAt(1)->GetComments(), "sleeve widened");

    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(IDC_VER_COMMENT, "");
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(dialog.ViewComments(1), 1);
    EXPECT_FALSE(History().GetAt(1)->HasComments()) << "an empty comment removes it";
}

// Command 602 wants a piece; a change made in the dialog marks the design modified.
TEST_F(DesignVersionsTest, TheCommandOpensTheListAndAChangeInItMarksTheDesign)
{
    StoreThreeVersions();
    ASSERT_TRUE(QueryShellCommand(FileCmdVersions).enabled);
    std::vector<std::string> rows;
    AnswerDialog([&rows](platform::Dialog& d) {
        rows = ListedComments(d);
        dynamic_cast<CVersionsDlgWnd&>(d).SelectOnly(2);
        d.SendCommand(IDC_VER_DELETE);
        d.SendCommand(IDC_VER_CLOSE);
    });
    ASSERT_TRUE(DispatchShellCommand(FileCmdVersions));
    EXPECT_EQ(rows, (std::vector<std::string>{"state v3", "state v2", "state v1"}));
    EXPECT_EQ(History().GetItemCount(), 2);
    EXPECT_EQ(Design().DocumentModified, 1);

    PushMessageBoxAnswer(platform::IDNO);
    OnNewDesign();
    EXPECT_FALSE(QueryShellCommand(FileCmdVersions).enabled) << "no piece, no versions";
}

// With the history's automatic-save box ticked every save stores a version first: OK
// stores it (here with its copy) and saves, Cancel saves nothing.
TEST_F(DesignVersionsTest, ASaveStoresAVersionWhileTheHistoryAsksForOne)
{
    const std::string path = DesignPath();
    ASSERT_EQ(OnSaveDesign(), 1);
    EXPECT_EQ(History().GetItemCount(), 0) << "the box is not ticked: no question";
    EXPECT_TRUE(MessageBoxes().empty());
    History().SetAutomaticSaveVersion(1);

    First()->SetName("saved with a version");
    Design().DocumentModified = 1;
    auto asked =
        AnswerDialog([](platform::Dialog& d) { ConfirmNewVersionWithCopy(d, "before the fitting"); });
    ASSERT_EQ(OnSaveDesign(), 1);
    EXPECT_TRUE(*asked);
    EXPECT_EQ(Design().DocumentModified, 0);

    First()->SetName("never saved");
    Design().DocumentModified = 1;
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    EXPECT_EQ(OnSaveDesign(), 0);
    EXPECT_EQ(Design().DocumentModified, 1);

    // The file holds the first save's design and its version, whose copy opens.
    ASSERT_EQ(OpenDesign(path, 0), 0);
    EXPECT_EQ(First()->GetName(), "saved with a version");
    ASSERT_EQ(History().GetItemCount(), 1);
    EXPECT_EQ(History().GetAt(0)->GetComments(), "before the fitting");
    First()->SetName("changed after the open");
    CDesignVersionsDlg dialog(&History(), nullptr);
    EXPECT_EQ(dialog.OpenFile(0), 1);
    EXPECT_EQ(First()->GetName(), "saved with a version");
}

}  // namespace
