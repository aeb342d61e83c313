/*
 * Drives CLUMFileDialog and the selection functions built on it through a headless platform, where
 * a queued handler plays the user. A test queues its handler first and then starts the dialog; the
 * handler runs inside DoModal, and the results are checked after it returns. A handler that
 * neither confirms nor cancels leaves the dialog cancelled. The dialog and the tests share state
 * in the settings file, where [ExtPath] holds the last folder for each file extension and
 * [Preview] can turn pictures off. Painting is checked through recorded drawing calls, not pixels.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "lumdialogs/FileSelect.h"
#include "lumdialogs/LUMFileDialog.h"
#include "lumdialogs/LumDialogsDLL.h"
#include "lumdialogs/tests/LumTestEnv.h"
#include "lumdialogs/tests/PreviewFixtures.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/testing/TempFolder.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Labels and patterns alternate, and filter indexes count the pairs from 1, so index 2 means
// *.cus. Index 0 means that no filter is chosen.
constexpr const char* kDsnFilter = "(*.dsn)|*.dsn|(*.cus)|*.cus|All Files(*.*)|*.*||";

// Settings in the environment's folder, the user's files in a folder of their own.
class LumFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override { InitLUMDlgsDLL(); }

    std::string DataDir() const { return m_data.Path().string(); }
    std::string Data(const std::string& name) const { return DataDir() + "/" + name; }
    // Creates a file with throwaway content, enough where only its existence or name matters.
    // Tests that save under a new name use Data alone, which builds the path without creating
    // anything.
    std::string Touch(const std::string& name, const std::string& text = "x") const
    {
        fixtures::WriteAll(Data(name), text);
        return Data(name);
    }
    static std::string ExtPath(const std::string& key)
    {
        return GetProfileString(kVelmoraIni, "ExtPath", key);
    }
    // The user goes to the file's folder and selects it there.
    static void Pick(FileDialog& d, const std::string& path)
    {
        d.UserSetFolder(fs::path(path).parent_path().string());
        d.UserSelect(path);
    }
    // Runs the next dialog through a handler that sees our dialog class.
    static void Next(std::function<void(CLUMFileDialog&)> f)
    {
        // The cast is to a reference, so a dialog of another class throws instead of handing the
        // test a null pointer. The handler runs later, within the next DoModal, so locals it
        // captures by reference must still be alive then.
        headless::PushDialogHandler([f = std::move(f)](Dialog& d) { f(dynamic_cast<CLUMFileDialog&>(d)); });
    }

    // The order matters: the data folder lies inside the environment's folder, so it is created
    // after the environment and removed before it.
    LumTestEnv m_env;
    platform::testing::TempFolder m_data{"lumfiledlg"};
};

// ---------------------------------------------------------------------------
// Construction

TEST_F(LumFileDialogTest, FlagsByKind)
{
    // Kinds 2, 3 and 6 share one set of flags, and 4 and 7 add the bit 0x8 to it. Numbers outside
    // the known kinds, here 8 and -1, get the flags of kind 1.
    const std::pair<int, unsigned long> kinds[] = {
        {0, 0x6},     {1, 0x80806}, {2, 0x80846}, {3, 0x80846}, {4, 0x8084E},
        {5, 0x80804}, {6, 0x80846}, {7, 0x8084E}, {8, 0x80806}, {-1, 0x80806},
    };
    for (const auto& [kind, flags] : kinds)
        EXPECT_EQ(CLUMFileDialog::FlagsForKind(kind, 0), flags) << kind;
    // Only kind 0 takes the caller's flags, and it uses 0x6 when the caller gives none. Kind 2
    // ignores them: 0x1234 goes in and 0x80846 comes out.
    EXPECT_EQ(CLUMFileDialog::FlagsForKind(0, 0x1234), 0x1234ul);
    EXPECT_EQ(CLUMFileDialog::FlagsForKind(2, 0x1234), 0x80846ul);

    // Open adds file-must-exist; no-validation is held until the dialog starts
    // unless the caller asked for it.
    CLUMFileDialog open(nullptr, 1, "dsn", nullptr, 0, nullptr, nullptr, 0, 1, 0, nullptr, 2, 0);
    EXPECT_EQ(open.m_ofn.flags, 0x80846ul | OFN_FILEMUSTEXIST | OFN_NOVALIDATE);
    CLUMFileDialog caller(nullptr, 0, nullptr, nullptr, OFN_NOVALIDATE, nullptr, nullptr, 0, 0, 0, nullptr, 0,
                          0);
    // A save dialog of kind 0 keeps exactly the flags it was given; nothing like file-must-exist
    // is added to them.
    EXPECT_EQ(caller.m_ofn.flags, static_cast<unsigned long>(OFN_NOVALIDATE));
    EXPECT_EQ(open.m_ofn.templateModule, GetModuleHandle("utility_res.dll"));
    EXPECT_EQ(open.m_ofn.childTemplate, ResourceKey(487));
}

TEST_F(LumFileDialogTest, PreviewAndOlderVersionByKind)
{
    struct Case {
        int kind, open, preview, offer;
        bool previewOn, offered;
    };
    // A preview needs both the request and a fitting kind: 2, 3, 4 and 7 have one, while 0, 1 and
    // 5 refuse it even when asked. The older version needs the request, a save and a fitting kind,
    // so kind 2 offers it when saving but not when opening, and kind 4 does not offer it even for
    // a save.
    const Case cases[] = {
        {2, 0, 1, 1, true, true},   {2, 1, 1, 1, true, false},  {3, 0, 1, 1, true, true},
        {6, 0, 0, 1, false, true},  {4, 0, 1, 1, true, false},  {7, 1, 1, 1, true, false},
        {1, 0, 1, 1, false, false}, {5, 1, 1, 0, false, false}, {0, 0, 1, 1, false, false},
    };
    for (const auto& c : cases) {
        // The arguments are positional and easy to shift: first title, open or save, default
        // extension, initial name, flags and filter, then after one more pointer the filter index,
        // preview, older-version offer, initial folder and kind.
        CLUMFileDialog dlg(nullptr, c.open, nullptr, nullptr, 0, nullptr, nullptr, 0, c.preview, c.offer,
                           nullptr, c.kind, 0);
        EXPECT_EQ(dlg.PreviewEnabled(), c.previewOn) << c.kind;
        EXPECT_EQ(dlg.OlderVersionOffered(), c.offered) << c.kind;
        EXPECT_EQ(dlg.GetSave7(), 0);
        EXPECT_EQ(dlg.m_ofn.title, "");
    }
}

TEST_F(LumFileDialogTest, ExtensionKeyAndRememberedFolder)
{
    // The key is what follows the dot in the chosen pattern, cut to four characters: "*.abcdef"
    // gives "abcd", and "*.dsp;*.dsn" gives "dsp;" with the semicolon. A null filter, index 0 or
    // an index past the last pair gives an empty key.
    const std::tuple<const char*, int, std::string> keys[] = {
        {"(*.dsn)|*.dsn|(*.cus)|*.cus|", 2, "cus"},
        {"(*.dsn)|*.dsn|(*.cus)|*.cus|", 1, "dsn"},
        {"Pictures|*.jpeg|", 1, "jpeg"},
        {"Long|*.abcdef|", 1, "abcd"},
        {"Both|*.dsp;*.dsn|", 1, "dsp;"},
        {"(*.dsn)|*.dsn|", 3, ""},
        {"(*.dsn)|*.dsn|", 0, ""},
        {nullptr, 1, ""},
    };
    for (const auto& [filter, index, key] : keys)
        EXPECT_EQ(CLUMFileDialog::FilterExtensionKey(filter, index), key)
            << (filter ? filter : "null") << index;

    // Must come before the dialogs are built, because the constructor already looks up the
    // remembered folder and fills in the initial one.
    WriteProfileString(kVelmoraIni, "ExtPath", "cus", DataDir());
    CLUMFileDialog byFilter(nullptr, 1, "dsn", nullptr, 0, kDsnFilter, nullptr, 2, 1, 0, nullptr, 2, 0);
    EXPECT_EQ(byFilter.ExtensionKey(), "cus");
    EXPECT_EQ(byFilter.m_ofn.filterIndex, 2);
    EXPECT_EQ(byFilter.RememberedFolder(), DataDir());
    EXPECT_EQ(byFilter.m_ofn.initialDir, DataDir());

    // Without a filter index the default extension is the key; nothing remembered, no folder.
    CLUMFileDialog byDefault(nullptr, 1, "dsn", nullptr, 0, kDsnFilter, nullptr, 0, 1, 0, nullptr, 2, 0);
    EXPECT_EQ(byDefault.ExtensionKey(), "dsn");
    EXPECT_EQ(byDefault.RememberedFolder(), "");
    EXPECT_EQ(byDefault.m_ofn.initialDir, "");

    // A given initial folder wins over the remembered one.
    CLUMFileDialog given(nullptr, 1, "dsn", nullptr, 0, kDsnFilter, nullptr, 2, 1, 0, "/elsewhere", 2, 0);
    EXPECT_EQ(given.RememberedFolder(), DataDir());
    EXPECT_EQ(given.m_ofn.initialDir, "/elsewhere");
}

TEST_F(LumFileDialogTest, InitialFileName)
{
    const std::string existing = Touch("here.dsn");
    // A file that exists keeps its full path as the initial name. For other paths alignFileName
    // cuts the name down to its last part.
    CLUMFileDialog dlg(nullptr, 0, "dsn", existing.c_str(), 0, nullptr, nullptr, 0, 1, 0, nullptr, 2, 0);
    EXPECT_EQ(dlg.InitialFileName(), existing);
    EXPECT_EQ(dlg.m_ofn.fileName, existing);

    // Both kinds of slash end a folder. A colon is accepted only after a single drive letter at
    // the start, so "C:\DATA\STYLE.DSN" gives "STYLE.DSN" while "a:b:c.dsn" and "name.x:y" give an
    // empty name.
    const std::pair<const char*, std::string> names[] = {
        {"/nowhere/style.dsn", "style.dsn"},
        {"C:\\DATA\\STYLE.DSN", "STYLE.DSN"},
        {"a:b:c.dsn", ""},
        {"name.x:y", ""},
        {"plain", "plain"},
    };
    for (const auto& [path, expected] : names) {
        EXPECT_STREQ(dlg.alignFileName(path), expected.c_str()) << path;
    }
    EXPECT_EQ(dlg.alignFileName(nullptr), nullptr);

    // A save under a new name starts in the remembered folder with the bare name.
    WriteProfileString(kVelmoraIni, "ExtPath", "dsn", DataDir());
    // With filter index 0 the default extension "dsn" is the key, which is how the folder stored
    // just above is found.
    CLUMFileDialog save(nullptr, 0, "dsn", "/nowhere/new.dsn", 0, kDsnFilter, nullptr, 0, 1, 0, nullptr, 2,
                        0);
    EXPECT_EQ(save.m_ofn.fileName, "new.dsn");
    EXPECT_EQ(save.m_ofn.initialDir, DataDir());
}

TEST_F(LumFileDialogTest, ResourceModuleOnlyWhileRunning)
{
    ResModule lum = GetModuleHandle("LumDialogs.dll");
    // Sets a known module first, so the checks below can tell a restored module from one that was
    // never changed.
    SetCurrentResourceModule(lum);
    {
        // The inner block makes the dialog's destructor run before the last check. Neither
        // building nor destroying the dialog may change the current resource module; DoModal
        // switches it and puts it back before returning.
        CLUMFileDialog dlg(nullptr, 1, "dsn", nullptr, 0, kDsnFilter, nullptr, 0, 1, 0, nullptr, 2, 0);
        EXPECT_EQ(CurrentResourceModule(), lum);
        ResModule during = nullptr;
        headless::PushDialogHandler([&](Dialog&) { during = CurrentResourceModule(); });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(during, GetModuleHandle("utility_res.dll"));
        EXPECT_EQ(CurrentResourceModule(), lum);
    }
    EXPECT_EQ(CurrentResourceModule(), lum);
}

// ---------------------------------------------------------------------------
// [ExtPath]

TEST_F(LumFileDialogTest, ExtPathFolderOfAChosenPath)
{
    // The path is cut at its last separator, which is dropped, except that a file in the root
    // keeps "/". So "C:\X.DSN" gives "C:" without a backslash, and a name with no separator gives
    // an empty folder.
    const std::pair<const char*, std::string> cases[] = {
        {"C:\\DATA\\X.DSN", "C:\\DATA"},
        {"C:\\X.DSN", "C:"},
        {"/home/a/x.dsn", "/home/a"},
        {"/x.dsn", "/"},
        {"x.dsn", ""},
        {"D:rel\\x.dsn", "D:rel"},
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(CLUMFileDialog::ExtPathFolder(path), folder) << path;
}

TEST_F(LumFileDialogTest, ConfirmedFileRemembersItsFolder)
{
    const std::string file = Touch("style.dsn");
    Touch("noext");
    Next([&](CLUMFileDialog& d) {
        Pick(d, file);
        EXPECT_TRUE(d.UserConfirm());
    });
    // Nothing is remembered yet, so the folder found in [ExtPath] afterwards can only come from
    // confirming style.dsn.
    CLUMFileDialog dlg(nullptr, 1, "dsn", nullptr, 0, kDsnFilter, nullptr, 0, 0, 0, nullptr, 2, 0);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(ExtPath("dsn"), DataDir());
    EXPECT_EQ(dlg.FileTitleBuffer(), "style.dsn");

    // No extension, or a cancelled dialog: nothing is written.
    std::string path, ext;
    Next([&](CLUMFileDialog& d) {
        Pick(d, Data("noext"));
        EXPECT_TRUE(d.UserConfirm());
    });
    EXPECT_EQ(SelectAllFile(1, nullptr, nullptr, "All|*||", nullptr, nullptr, path, ext, "/"), 1);
    EXPECT_EQ(path, Data("noext"));
    EXPECT_EQ(ext, "");
    // The section still holds the single key "dsn", so confirming the file without an extension
    // added no entry, not even one with an empty name.
    EXPECT_TRUE(GetProfileKeys(kVelmoraIni, "ExtPath") == std::vector<std::string>{"dsn"});
    // No handler is queued for this dialog, so it ends as cancelled. The function returns 0 and
    // the path keeps the earlier result.
    EXPECT_EQ(SelectAllFile(1, nullptr, nullptr, nullptr, "txt", nullptr, path, ext), 0);
    EXPECT_EQ(path, Data("noext"));
}

// A file whose extension cannot be a settings key is chosen all the same: no folder is
// remembered for it, and nothing is told of the settings.
TEST_F(LumFileDialogTest, AnExtensionThatCannotBeAKeyRemembersNoFolderAndSaysNothing)
{
    std::vector<std::string> told;
    SetSettingsRefusedSink([&](const std::string&, const std::string& text) { told.push_back(text); });
    // The characters =, [ and ; have a meaning of their own in a settings file, so extensions
    // containing them cannot serve as keys.
    for (const char* name : {"odd.a=b", "odd.[x", "odd.;x"}) {
        SCOPED_TRACE(name);
        const std::string file = Touch(name);
        std::string path, ext;
        Next([&](CLUMFileDialog& d) {
            Pick(d, file);
            EXPECT_TRUE(d.UserConfirm());
        });
        EXPECT_EQ(SelectAllFile(1, nullptr, nullptr, "All|*||", nullptr, nullptr, path, ext, "/"), 1);
        EXPECT_EQ(path, file);
    }
    // The sink holds a reference to the local list, so it has to be removed before the test
    // returns and the list is gone.
    SetSettingsRefusedSink({});
    EXPECT_TRUE(told.empty()) << told.front();
    EXPECT_TRUE(GetProfileKeys(kVelmoraIni, "ExtPath").empty());
}

// ---------------------------------------------------------------------------
// Design files: filters, sizes, older version

CGenSizeList ThreeSizes()
{
    CGenSizeList sizes;
    sizes.sizes = {{RGB(255, 0, 0), "38", -1}, {RGB(0, 255, 0), "40", -1}, {RGB(0, 0, 255), "42", -1}};
    // The current size is an index into the list. It becomes the first selection in the size list,
    // and its entry is later drawn as a circle instead of a square.
    sizes.current = 1;
    return sizes;
}

TEST_F(LumFileDialogTest, CustomFilterSwitchWhileSaving)
{
    Next([&](CLUMFileDialog& d) {
        Window* combo = d.GetDlgItem(IDC_LUMFILE_SIZES);
        Window* box = d.GetDlgItem(IDC_LUMFILE_SAVE7);
        // A failed ASSERT leaves only this handler, not the whole test. It guards the pointers
        // used below.
        ASSERT_TRUE(combo && box && d.GetDlgItem(IDC_LUMFILE_PREVIEW));
        EXPECT_EQ(combo->GetCount(), 3);
        EXPECT_EQ(combo->GetItemText(2), "42");
        EXPECT_EQ(combo->GetCurSel(), 1);
        EXPECT_FALSE(combo->IsWindowVisible());
        EXPECT_TRUE(box->IsWindowVisible());

        // The name is typed before the filter changes, to show that a switch swaps the extension
        // of the text in the field: "name.dsn" becomes "name.cus" and then "name.dsn" again. The
        // size list and the older-version box take turns in being visible, depending on the
        // filter.
        d.SetDlgItemText(kFileNameField, "name.dsn");
        d.UserSelectFilter(2);
        EXPECT_TRUE(d.CustomDesignFilter());
        EXPECT_TRUE(combo->IsWindowVisible());
        EXPECT_FALSE(box->IsWindowVisible());
        EXPECT_EQ(d.GetDlgItemText(kFileNameField), "name.cus");

        d.UserSelectFilter(1);
        EXPECT_FALSE(d.CustomDesignFilter());
        EXPECT_FALSE(combo->IsWindowVisible());
        EXPECT_TRUE(box->IsWindowVisible());
        EXPECT_EQ(d.GetDlgItemText(kFileNameField), "name.dsn");
        d.UserCancel();
    });
    CGenSizeList sizes = ThreeSizes();
    // These starting values are ones the checks can recognise: a cancelled dialog must leave the
    // path, the older-version answer and the size as the caller set them.
    int older = 5, size = 5;
    std::string path = "unchanged";
    EXPECT_EQ(SelectFileDsn(0, nullptr, nullptr, &older, nullptr, path, Data("").c_str(), &sizes, &size), 0);
    EXPECT_EQ(path, "unchanged");
    EXPECT_EQ(older, 5);
    EXPECT_EQ(size, 5);
}

TEST_F(LumFileDialogTest, SelectFileDsnSizeResult)
{
    const std::string file = Touch("a.cus");
    struct Case {
        int open, filter;
        int comboSel;
        int expected;
    };
    // With the *.dsn filter the size result is -1, even if an entry was picked in the hidden list.
    // With *.cus an open gives 0 and a save gives the picked index. A comboSel of -1 means that
    // the handler leaves the list alone.
    const Case cases[] = {
        {1, 1, -1, -1}, {1, 2, -1, 0}, {0, 1, 2, -1}, {0, 2, 2, 2}, {0, 2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "open " << c.open << " filter " << c.filter);
        Next([&](CLUMFileDialog& d) {
            d.UserSelectFilter(c.filter);
            if (c.comboSel >= 0)
                d.GetDlgItem(IDC_LUMFILE_SIZES)->SetCurSel(c.comboSel);
            // An open dialog insists on a file that exists, so it gets the one created above,
            // while a save may name a new one.
            Pick(d, c.open ? file : Data("new.cus"));
            EXPECT_TRUE(d.UserConfirm());
        });
        CGenSizeList sizes = ThreeSizes();
        // Starts at 99, a value no case expects, so each confirmed dialog is seen to write the
        // size.
        int size = 99;
        std::string path;
        EXPECT_EQ(
            SelectFileDsn(c.open, nullptr, nullptr, nullptr, nullptr, path, Data("").c_str(), &sizes, &size),
            1);
        EXPECT_EQ(size, c.expected);
    }
}

TEST_F(LumFileDialogTest, OlderVersionAnswer)
{
    struct Case {
        int open;
        bool giveOlder;
        bool check;
        int expected;
        int kind;
    };
    // The caller's variable is written only when the dialog saves and a pointer was given.
    // Otherwise it stays at -7, although the handler ticks the hidden box.
    const Case cases[] = {
        {0, true, true, 1, 2},
        {0, true, false, 0, 2},
        {1, true, true, -7, 2},   // not offered when opening: left as it was
        {0, false, true, -7, 2},  // not asked for
    };
    const std::string file = Touch("old.dsn");
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "open " << c.open << " check " << c.check);
        Next([&](CLUMFileDialog& d) {
            Window* box = d.GetDlgItem(IDC_LUMFILE_SAVE7);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->IsWindowVisible(), d.OlderVersionOffered());
            EXPECT_EQ(box->GetCheck(), BST_UNCHECKED);
            if (c.check)
                box->SetCheck(BST_CHECKED);
            Pick(d, c.open ? file : Data("saved.dsn"));
            EXPECT_TRUE(d.UserConfirm());
            // When the box was not offered GetSave7 stays 0, whatever its tick; the max turns the
            // expected -7 into that 0.
            EXPECT_EQ(d.GetSave7(), std::max(c.expected, 0));
        });
        int older = -7;
        std::string path;
        EXPECT_EQ(SelectFileDsn(c.open, nullptr, "Design", c.giveOlder ? &older : nullptr, nullptr, path,
                                Data("").c_str()),
                  1);
        EXPECT_EQ(older, c.expected);
    }
}

TEST_F(LumFileDialogTest, ReadOnlySaveIsRefused)
{
    const std::string file = Touch("locked.dsn");
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    // The ordinary user below must reach the file: its folder lies in the environment's.
    ASSERT_EQ(chmod(m_env.Home().c_str(), 0755), 0);
    ASSERT_EQ(chmod(DataDir().c_str(), 0755), 0);

    // Root may write anything: run the refusal as an ordinary user in a child.
    auto run = [&]() -> int {
        // If the file can be written after all, the refusal cannot be provoked. The code 77 then
        // stands for a skipped test.
        if (FileWritable(file))
            return 77;
        Next([&](CLUMFileDialog& d) {
            Pick(d, file);
            d.UserConfirm();
        });
        CLUMFileDialog dlg("Save", 0, "dsn", nullptr, 0, kDsnFilter, nullptr, 0, 1, 0, nullptr, 2, 0);
        // A refused confirmation does not close the dialog. As the handler does nothing more, it
        // ends as cancelled, with the message box recorded and no folder remembered.
        const int result = dlg.DoModal();
        const auto& boxes = headless::MessageBoxes();
        if (result != IDCANCEL || boxes.empty())
            return 1;
        const auto& box = boxes.back();
        if (box.text != "This file can not be written" || box.caption != file)
            return 2;
        if (box.type != (MB_ICONEXCLAMATION | MB_TASKMODAL))
            return 3;
        if (!GetProfileKeys(kVelmoraIni, "ExtPath").empty())
            return 4;
        return 0;
    };
    if (geteuid() != 0) {
        int code = run();
        if (code == 77)
            GTEST_SKIP() << "a 0444 file is still writable here";
        EXPECT_EQ(code, 0);
        return;
    }
    // Rights once given up cannot be taken back, so a child process gives them up in place of the
    // test runner. Checks that fail in the child do not reach the parent's test results, which is
    // why run reports through exit codes.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group has to change first: once the user id is an ordinary one, the process may no
        // longer change its group.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(77);
        // _exit ends the child without running destructors or exit handlers, so the temporary
        // folders stay in place for the parent to use and remove.
        _exit(run());
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child killed by a signal has no exit code, so this must hold before the status is read as
    // one.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "running as root and no unprivileged user to check write permission with";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 result/box, 2 text/caption, 3 type, 4 [ExtPath] written";
}

// ---------------------------------------------------------------------------
// Selection functions

TEST_F(LumFileDialogTest, SelectionFunctionsSetUpTheirDialogs)
{
    // Turns previews off in the settings. Kinds 2 and 4 obey this below, while the rule and
    // material dialogs show their preview regardless.
    WriteProfileString(kVelmoraIni, "Preview", "NoBitmap", "1");
    struct Seen {
        int kind = -1;
        bool preview = false;
        std::string filter, defExt;
        int filterIndex = 0;
    };
    Seen seen;
    // Queues a handler for one dialog only, so it is called again before each selection function.
    // The handler copies the set-up and leaves, which makes every one of these dialogs end as
    // cancelled.
    auto look = [&]() {
        Next([&](CLUMFileDialog& d) {
            seen = {d.Kind(), d.PreviewEnabled(), d.m_ofn.filter, d.m_ofn.defExt, d.m_ofn.filterIndex};
        });
    };
    std::string path, ext;
    look();
    SelectBitmap(nullptr, nullptr, nullptr, path);
    EXPECT_EQ(seen.kind, 4);
    EXPECT_FALSE(seen.preview);
    EXPECT_EQ(seen.defExt, "bmp");
    EXPECT_EQ(seen.filter.substr(0, 26), "Windows Bitmap (BMP)|*.bmp");

    look();
    SelectFileDsn(1, nullptr, nullptr, nullptr, nullptr, path);
    EXPECT_EQ(seen.kind, 2);
    EXPECT_FALSE(seen.preview);
    EXPECT_EQ(seen.filter, kDsnFilter);

    look();
    SelectFileRul(1, nullptr, nullptr, "(*.rul)|*.rul||", "rul", nullptr, nullptr, path, ext);
    EXPECT_EQ(seen.kind, 6);
    EXPECT_TRUE(seen.preview);  // always on

    look();
    SelectFileFpf(1, nullptr, nullptr, "(*.fpf)|*.fpf||", "fpf", nullptr, path, ext);
    EXPECT_EQ(seen.kind, 7);
    EXPECT_TRUE(seen.preview);

    // The dialog kind is the caller's number plus one for 0 to 4, and an unknown number such as 9
    // falls back to kind 1. Previews are switched on again here, so the kind alone decides whether
    // there is one.
    const std::pair<unsigned long, int> kinds[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {9, 1}};
    WriteProfileString(kVelmoraIni, "Preview", "NoBitmap", "0");
    for (const auto& [kind, dialogKind] : kinds) {
        char buffer[260] = "";
        look();
        SelectFile(buffer, nullptr, nullptr, "dsn", nullptr, 1, kind, nullptr);
        EXPECT_EQ(seen.kind, dialogKind);
        EXPECT_EQ(seen.preview, kind >= 1 && kind <= 3);  // kinds 1 and 5 have no preview
    }
}

TEST_F(LumFileDialogTest, SelectFileCopiesAtMost259Characters)
{
    // The length is split between folder and file name, since file systems commonly limit a single
    // name to 255 bytes.
    std::string dir = DataDir() + "/" + std::string(200, 'd');
    fs::create_directories(dir);
    const std::string file = dir + "/" + std::string(100, 'f') + ".dsn";
    fixtures::WriteAll(file, std::string("x"));
    ASSERT_GT(file.size(), 259u);

    const std::string shortFile = Touch("short.dsn");
    // The buffer is longer than the function may use and is filled with Z. With 259 characters and
    // the terminator at index 259, the byte at index 260 must still be Z.
    std::vector<char> buffer(300, 'Z');
    std::strcpy(buffer.data(), shortFile.c_str());
    Next([&](CLUMFileDialog& d) {
        EXPECT_EQ(d.m_ofn.fileName, shortFile);  // the initial name is the text in path
        Pick(d, file);
        EXPECT_TRUE(d.UserConfirm());
    });
    int older = 3;
    EXPECT_EQ(SelectFile(buffer.data(), nullptr, nullptr, "dsn", nullptr, 1, 1, &older), 1);
    EXPECT_EQ(std::string(buffer.data()), file.substr(0, 259));
    EXPECT_EQ(buffer[260], 'Z');
    // The older version is not asked for when opening, so the caller's 3 survives even though a
    // pointer was passed.
    EXPECT_EQ(older, 3);
}

// ---------------------------------------------------------------------------
// Preview in the running dialog

TEST_F(LumFileDialogTest, DesignPicturePreviewIsPaintedInTheFrame)
{
    Bitmap bmp;
    bmp.width = 100;
    bmp.height = 50;
    bmp.pixels.assign(5000, 0xFF808080);
    ASSERT_TRUE(SaveImageFile(bmp, Data("pic.png")));
    const std::string design = Data("style.dsn");
    fixtures::WriteAll(
        design, fixtures::PictureBlockFile(fixtures::ReadAll(Data("pic.png")), 1, "@ Begin\r\n@ End\r\n"));
    const std::string damaged = Data("damaged.dsn");
    fixtures::WriteAll(damaged, fixtures::Bytes().U8(3).U8(124).I32(0x40000000).Text("junk").b);

    Next([&](CLUMFileDialog& d) {
        d.UserSelect(design);
        EXPECT_TRUE(d.HasPicture());
        EXPECT_EQ(d.PreviewWidth(), 100);
        EXPECT_EQ(d.PreviewHeight(), 50);
        RecordingDC& rec = headless::WindowRecording(d);
        // Clearing the recording first leaves only the calls of the paint that follows, so an
        // earlier drawing cannot satisfy the check.
        rec.Clear();
        d.UpdateWindow();
        Rect frame = d.GetDlgItem(IDC_LUMFILE_PREVIEW)->GetWindowRect();
        // The expected place comes from the same helper that fits pictures into a frame. The check
        // is therefore that the dialog passes on its frame and the picture's size, not that the
        // helper's arithmetic is right.
        const Rect expected = FitPreviewPicture(frame, 100, 50, 4);
        bool drawn = false;
        for (const auto& r : rec.Records())
            if (r.op == RecordingDC::Op::DrawBitmap) {
                drawn = true;
                EXPECT_EQ(r.rect, expected);
                EXPECT_TRUE(r.clipped);
            }
        EXPECT_TRUE(drawn);

        // A damaged file shows nothing and reports nothing.
        d.UserSelect(damaged);
        EXPECT_FALSE(d.HasPicture());
        EXPECT_EQ(d.PreviewWidth(), 0);
        rec.Clear();
        // Forces a fresh paint. Without it there might be nothing to repaint, and the loop below
        // would pass on an empty recording.
        d.Invalidate();
        d.UpdateWindow();
        for (const auto& r : rec.Records())
            EXPECT_NE(r.op, RecordingDC::Op::DrawBitmap);
        d.UserCancel();
    });
    CLUMFileDialog dlg(nullptr, 1, "dsn", nullptr, 0, kDsnFilter, nullptr, 0, 1, 0, nullptr, 2, 0);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(LumFileDialogTest, RuleAndMaterialPreviewsWriteNames)
{
    const std::string rul = Data("lib.rul");
    fixtures::WriteAll(
        rul, fixtures::RuleLibrary(fixtures::Numbered("S", 25),
                                   {{4, "Waist", 3, {"a"}}, {5, "Hip", 3, {"b"}}, {4, "Hem", 2, {}}})
                 .b);
    const std::string fpf = Data("mat.fpf");
    // The keyword is matched in any case and blanks around the name are trimmed, so "MATERIAL
    // Silk  " gives "Silk". Reading stops at End but not at EndBlock's line alone giving a name,
    // so "Late" is not counted.
    fixtures::WriteAll(fpf, std::string("Material Denim\nMATERIAL  Silk  \nEndBlock\nEnd\nMaterial Late\n"));

    auto texts = [](CLUMFileDialog& d) {
        RecordingDC& rec = headless::WindowRecording(d);
        rec.Clear();
        d.UpdateWindow();
        std::vector<std::string> out;
        for (const auto& r : rec.Records())
            if (r.op == RecordingDC::Op::TextOut)
                out.push_back(r.text);
        return out;
    };
    Next([&](CLUMFileDialog& d) {
        d.UserSelect(rul);
        EXPECT_EQ(d.NameCountA(), 3);
        EXPECT_EQ(d.NameCountB(), 25);
        auto written = texts(d);
        // Two headings, ten size names and three rule names. All 25 sizes are counted in the
        // heading, but only the first ten are written, so "S11" must be missing.
        EXPECT_EQ(written.size(), 2u + 10u + 3u);
        EXPECT_NE(std::find(written.begin(), written.end(), "Sizes - 25"), written.end());
        EXPECT_NE(std::find(written.begin(), written.end(), "Rules - 3"), written.end());
        EXPECT_NE(std::find(written.begin(), written.end(), "Hem"), written.end());
        EXPECT_EQ(std::find(written.begin(), written.end(), "S11"), written.end());
    });
    std::string path, ext;
    SelectFileRul(1, nullptr, nullptr, "(*.rul)|*.rul||", "rul", nullptr, nullptr, path, ext);

    Next([&](CLUMFileDialog& d) {
        d.UserSelect(fpf);
        EXPECT_EQ(d.NameCountA(), 2);
        EXPECT_EQ(texts(d), (std::vector<std::string>{"Denim", "Silk"}));
    });
    SelectFileFpf(1, nullptr, nullptr, "(*.fpf)|*.fpf||", "fpf", nullptr, path, ext, nullptr, 1);
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(LumFileDialogTest, SizeListEntriesAreOwnerDrawn)
{
    CLUMFileDialog save(nullptr, 0, "dsn", nullptr, 0, kDsnFilter, nullptr, 0, 1, 1, nullptr, 2, 0);
    save.SetSizeList(ThreeSizes());
    RecordingDC dc;
    // The draw request is filled in by hand and sent straight to the handler, so no window or
    // running dialog is needed.
    DrawItem item;
    item.ctlId = IDC_LUMFILE_SIZES;
    item.dc = &dc;
    item.rcItem = {0, 0, 120, 16};

    item.itemId = 1;  // the current size: a circle, selected colours
    item.itemState = ODS_SELECTED | ODS_FOCUS;
    save.OnDrawItem(item);
    // The order of the records is part of the check: background, shape, text, then the dotted
    // focus frame. In a row 16 high the shape is inset by 2 on each side, giving 2 to 14, and the
    // text starts at 16. The ASSERT keeps the indexing below within the list.
    ASSERT_GE(dc.Records().size(), 4u);
    EXPECT_EQ(dc.Records()[0].op, RecordingDC::Op::FillRect);
    EXPECT_EQ(dc.Records()[0].color, GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(dc.Records()[1].op, RecordingDC::Op::Ellipse);
    EXPECT_EQ(dc.Records()[1].rect, (Rect{2, 2, 14, 14}));
    EXPECT_EQ(dc.Records()[1].brush.color, RGB(0, 255, 0));
    EXPECT_EQ(dc.Records()[2].op, RecordingDC::Op::TextOut);
    EXPECT_EQ(dc.Records()[2].text, "40");
    EXPECT_EQ(dc.Records()[2].color, GetSysColor(COLOR_HIGHLIGHTTEXT));
    EXPECT_EQ(dc.Records()[2].pts.at(0).x, 16);
    EXPECT_EQ(dc.Records()[3].op, RecordingDC::Op::Rectangle);  // the focus
    EXPECT_EQ(dc.Records()[3].pen.style, PS_DOT);

    dc.Clear();
    // Entry 0 is not the current size, so its colour is shown in a rectangle. Without the focus
    // state there are exactly three records.
    item.itemId = 0;
    item.itemState = 0;
    save.OnDrawItem(item);
    ASSERT_EQ(dc.Records().size(), 3u);
    EXPECT_EQ(dc.Records()[0].color, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(dc.Records()[1].op, RecordingDC::Op::Rectangle);
    EXPECT_EQ(dc.Records()[1].brush.color, RGB(255, 0, 0));

    // An open dialog leaves the drawing to the platform.
    CLUMFileDialog open(nullptr, 1, "dsn", nullptr, 0, kDsnFilter, nullptr, 0, 1, 0, nullptr, 2, 0);
    open.SetSizeList(ThreeSizes());
    // Empties the recording of the save dialog's calls, so that any record found afterwards would
    // come from the open dialog.
    dc.Clear();
    open.OnDrawItem(item);
    EXPECT_TRUE(dc.Records().empty());
}

}  // namespace
