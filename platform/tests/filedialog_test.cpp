// The file dialog on the headless backend: hooks, flags and the child template.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/headless.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

enum { IDD_CHILD = 700, IDC_PREVIEW = 1300, IDC_UNITS = 1301 };

class FileDialogTest : public ::testing::Test {
protected:
    // Each test starts with two existing files in its folder and a registered module holding the
    // child template. The streams are temporaries, closed at the end of their statement, so the
    // files are complete on disk before a dialog looks for them.
    void SetUp() override
    {
        std::ofstream(m_dir / "present.dsn") << "x";
        std::ofstream(m_dir / "existing.dsn") << "x";
        auto m = std::make_unique<ResourceModule>("filedialog_test_res");
        DialogTemplate child;
        child.child = true;
        child.rect = {0, 0, 600, 80};
        child.controls = {{IDC_PREVIEW, ControlKind::Frame, "", {10, 5, 110, 75}, kStyleNone},
                          {IDC_UNITS, ControlKind::DropList, "", {120, 5, 220, 25}, kStyleNone}};
        m->AddDialog(IDD_CHILD, child);
        // The module is handed over here and the local pointer is empty afterwards; m_res is what
        // the tests name it by.
        m_res = RegisterResourceModule(std::move(m));
    }
    std::string In(const char* name) const { return (m_dir / name).string(); }
    // Has to stay above m_dir: members are initialised in the order they are declared, and m_dir
    // asks m_env for its folder.
    platform::testing::TestEnv m_env{"velmora-filedialog"};
    fs::path m_dir = m_env.Home();
    ResModule m_res = nullptr;
};

TEST_F(FileDialogTest, OpenRefusesAMissingFile)
{
    FileDialog dlg(true, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "Designs (*.dsn)|*.dsn||",
                   nullptr);
    // The filter is kept as written, bars included. A title left empty here still shows as "Open"
    // once the dialog runs.
    EXPECT_EQ(dlg.m_ofn.filter, "Designs (*.dsn)|*.dsn||");
    EXPECT_TRUE(dlg.m_ofn.title.empty());
    const std::string dir = m_dir.string();
    // The handler plays the user from inside DoModal, so what it does happens while the dialog is
    // up. Each one pushed answers a single DoModal.
    headless::PushDialogHandler([&](Dialog& d) {
        auto& f = static_cast<FileDialog&>(d);
        EXPECT_EQ(f.GetWindowText(), "Open");
        f.UserSetFolder(dir);
        f.SetControlText(kFileNameField, "missing.dsn");
        // A refused confirmation returns false, reports the missing name in a message box and
        // leaves the dialog running, so the same handler can go on and try again.
        EXPECT_FALSE(f.UserConfirm());
        EXPECT_FALSE(f.ModalEnded());
        ASSERT_EQ(headless::MessageBoxes().size(), 1u);
        EXPECT_NE(headless::MessageBoxes()[0].text.find("missing.dsn"), std::string::npos);
        f.SetControlText(kFileNameField, "*.dsn");  // a pattern chooses nothing
        EXPECT_FALSE(f.UserConfirm());
        // Selecting only fills in the name field; it takes UserConfirm to end the dialog.
        f.UserSelect("present.dsn");
        EXPECT_EQ(f.GetDlgItemText(kFileNameField), "present.dsn");
        EXPECT_TRUE(f.UserConfirm());
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The results are read after the window is gone: the path, name, extension, title and folder
    // outlast DoModal.
    EXPECT_EQ(dlg.GetPathName(), In("present.dsn"));
    EXPECT_EQ(dlg.m_ofn.fileName, In("present.dsn"));
    EXPECT_EQ(dlg.GetFileName(), "present.dsn");
    EXPECT_EQ(dlg.GetFileExt(), "dsn");
    EXPECT_EQ(dlg.GetFileTitle(), "present");
    EXPECT_EQ(dlg.GetFolderPath(), dir);
    EXPECT_FALSE(dlg.IsWindow());

    // The handler was used up by the first run. The cancelled run also clears the path that run
    // had left.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);  // nobody answers
    EXPECT_EQ(dlg.GetPathName(), "");
}

// Several files of one folder at once, where the dialog allows it: the folder is the path
// name, the files the path names; a missing one refuses the choice, and a dialog that
// allows one file takes the first alone.
TEST_F(FileDialogTest, AMultipleSelectionGivesTheFolderAndEachFile)
{
    const std::string dir = m_dir.string();
    FileDialog many(true, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, "All|*.*||", nullptr);
    headless::PushDialogHandler([&](Dialog& d) {
        auto& f = static_cast<FileDialog&>(d);
        f.UserSetFolder(dir);
        // One missing name refuses the whole selection, although present.dsn exists; nothing is
        // taken in part.
        EXPECT_FALSE(f.UserConfirmMany({"present.dsn", "missing.dsn"}));
        EXPECT_FALSE(f.ModalEnded());
        EXPECT_TRUE(f.UserConfirmMany({"present.dsn", "existing.dsn"}));
    });
    ASSERT_EQ(many.DoModal(), IDOK);
    EXPECT_EQ(many.GetPathName(), dir);
    // The files come back as full paths in the order they were selected.
    EXPECT_EQ(many.GetPathNames(), (std::vector<std::string>{In("present.dsn"), In("existing.dsn")}));

    // Without OFN_ALLOWMULTISELECT the same call succeeds but keeps just the first name,
    // existing.dsn.
    FileDialog one(true, nullptr, nullptr, OFN_FILEMUSTEXIST, "All|*.*||", nullptr);
    headless::PushDialogHandler([&](Dialog& d) {
        auto& f = static_cast<FileDialog&>(d);
        f.UserSetFolder(dir);
        EXPECT_TRUE(f.UserConfirmMany({"existing.dsn", "present.dsn"}));
    });
    ASSERT_EQ(one.DoModal(), IDOK);
    EXPECT_EQ(one.GetPathNames(), std::vector<std::string>{In("existing.dsn")});
    EXPECT_EQ(one.DoModal(), IDCANCEL);
    EXPECT_TRUE(one.GetPathNames().empty());
}

TEST_F(FileDialogTest, SaveAsksBeforeReplacingAndAddsTheExtension)
{
    // The start name is a full path without an extension: its folder part becomes the dialog's
    // folder and "existing" is left in the name field.
    FileDialog dlg(false, "dsn", In("existing").c_str(), OFN_OVERWRITEPROMPT, "Designs|*.dsn||", nullptr);
    headless::PushDialogHandler([](Dialog& d) {
        auto& f = static_cast<FileDialog&>(d);
        EXPECT_EQ(f.GetWindowText(), "Save As");
        EXPECT_EQ(f.GetDlgItemText(kFileNameField), "existing");  // the folder went to the folder
        // The answer has to be queued before UserConfirm, because the question is asked and
        // answered inside that call.
        headless::PushMessageBoxAnswer(IDNO);
        EXPECT_FALSE(f.UserConfirm());
        EXPECT_FALSE(f.ModalEnded());
        ASSERT_EQ(headless::MessageBoxes().size(), 1u);
        // The mask leaves only the button set, so other flags such as an icon do not matter to the
        // comparison.
        EXPECT_EQ(headless::MessageBoxes()[0].type & MB_TYPEMASK, unsigned(MB_YESNO));
        // The default extension is added before the check for an existing file: "existing" becomes
        // existing.dsn, which SetUp made, and so the question is asked.
        EXPECT_NE(headless::MessageBoxes()[0].text.find("existing.dsn"), std::string::npos);
        headless::PushMessageBoxAnswer(IDYES);
        EXPECT_TRUE(f.UserConfirm());
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), In("existing.dsn"));

    // A new name is taken without a question, in the folder the user went to.
    fs::create_directories(m_dir / "sub");
    const std::string sub = In("sub");
    headless::PushDialogHandler([&](Dialog& d) {
        auto& f = static_cast<FileDialog&>(d);
        // A selection with a path moves the dialog to that folder. old.dsn need not exist; the
        // name is replaced by "fresh" before confirming.
        f.UserSelect(sub + "/old.dsn");
        EXPECT_EQ(f.GetFolderPath(), sub);
        f.SetControlText(kFileNameField, "fresh");
        EXPECT_TRUE(f.UserConfirm());
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), sub + "/fresh.dsn");
    // The count runs on across both dialogs: the two boxes are the No and the Yes of the first
    // run, so the second asked nothing.
    EXPECT_EQ(headless::MessageBoxes().size(), 2u);
}

// Writes each hook call into one list, so a test can compare both which hooks ran and in what
// order. The filter has three description and pattern pairs, the second with two patterns.
struct HookedDialog : FileDialog {
    HookedDialog()
        : FileDialog(true, nullptr, nullptr, OFN_ENABLETEMPLATE, "A|*.a|B files|*.b; *.bb|All|*.*||", nullptr)
    {}
    std::vector<std::string> calls;
    int refusals = 1;
    void OnInitDone() override { calls.push_back("init"); }
    void OnFileNameChange() override { calls.push_back("name"); }
    void OnFolderChange() override { calls.push_back("folder"); }
    // Records the index as the hook sees it, which shows that m_ofn.filterIndex is already updated
    // when the hook runs.
    void OnTypeChange() override { calls.push_back("type" + std::to_string(m_ofn.filterIndex)); }
    void OnNotify(int code) override
    {
        if (code == CDN_FILEOK)
            calls.push_back("fileok");
    }
    bool OnFileNameOK() override
    {
        calls.push_back("check " + GetFileName());
        // True means refuse. With refusals at 1 the first call gives 1 > 0 and keeps the dialog
        // open, the second gives 0 > 0 and lets it close.
        return refusals-- > 0;
    }
};

TEST_F(FileDialogTest, HooksAndChildTemplate)
{
    // The child template is reached in two ways with the same expected result: through the module
    // named in m_ofn, or with no module named and m_res put in scope for the lookup.
    for (ResModule from : {m_res, ResModule(nullptr)}) {
        SCOPED_TRACE(from ? "named module" : "resource chain");
        HookedDialog dlg;
        dlg.m_ofn.templateModule = from;
        dlg.m_ofn.childTemplate = IDD_CHILD;
        dlg.m_ofn.initialDir = m_dir.string();
        ResourceScope scope(from ? nullptr : m_res);
        headless::PushDialogHandler([](Dialog& d) {
            auto& f = static_cast<HookedDialog&>(d);
            Window* preview = f.GetDlgItem(IDC_PREVIEW);
            ASSERT_NE(preview, nullptr);
            ASSERT_NE(f.GetDlgItem(IDC_UNITS), nullptr);
            // The template puts the preview at top 5, yet it has to appear below the dialog's own
            // name field, and the dialog has to be tall enough to hold it.
            EXPECT_GT(preview->GetWindowRect().top, f.GetDlgItem(kFileNameField)->GetWindowRect().bottom);
            EXPECT_GE(f.GetWindowRect().bottom, preview->GetWindowRect().bottom);
            f.UserSelectFilter(2);
            // x.b does not exist; it can be chosen because this dialog is made without
            // OFN_FILEMUSTEXIST.
            f.UserSelect("x.b");
            EXPECT_FALSE(f.UserConfirm());  // the hook refuses once
            EXPECT_TRUE(f.UserConfirm());
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        // Each confirmation gives the notification first and the check after it, so the refused
        // and the accepted attempt leave two equal pairs. No "folder" entry appears: opening in
        // initialDir and selecting a plain name do not count as a folder change.
        EXPECT_EQ(dlg.calls, (std::vector<std::string>{"init", "type2", "name", "fileok", "check x.b",
                                                       "fileok", "check x.b"}));
        EXPECT_EQ(dlg.m_ofn.filterIndex, 2);
        EXPECT_EQ(dlg.GetPathName(), (m_dir / "x.b").string());
    }
}

TEST_F(FileDialogTest, FilterPatterns)
{
    // The filter is read from the constructor's string, so the dialog need not be run for these
    // calls.
    HookedDialog dlg;
    EXPECT_EQ(dlg.FilterCount(), 3);
    struct Case {
        int index;
        std::vector<std::string> patterns;
    };
    // Indexes count from 1. The values 0, 4 and -1 lie outside the three filters and give an empty
    // list.
    const Case cases[] = {
        {1, {"*.a"}}, {2, {"*.b", "*.bb"}}, {3, {"*.*"}}, {0, {}}, {4, {}}, {-1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dlg.FilterPatterns(c.index), c.patterns) << c.index;

    // A description with no pattern after it makes no filter, and a null filter string gives none
    // either.
    FileDialog odd(true, nullptr, nullptr, 0, "Only a description", nullptr);
    EXPECT_EQ(odd.FilterCount(), 0);
    EXPECT_TRUE(odd.FilterPatterns(1).empty());
    FileDialog none(true, nullptr, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(none.FilterCount(), 0);
}

}  // namespace
