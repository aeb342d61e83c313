// The comment and versions dialogs: new versions with and without a copy of the
// document, the [History] limits, the list and its buttons, and the hooks the
// programs override.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "DataTestEnv.h"
#include "QtDialogShot.h"
#include "misc/VersionDlg.h"
#include "platform/headless.h"
#include "platform/profile.h"

namespace {

using platform::headless::MessageBoxes;
using platform::headless::PushDialogHandler;
using platform::headless::PushMessageBoxAnswer;

// Plays a program that uses the comment dialog. With a CVersionDetail the dialog edits that
// version's comment; without one it makes a new version.
class HostComment : public CCommentDlg {
public:
    explicit HostComment(CVersionsData* h, CVersionDetail* v = nullptr) : CCommentDlg(h, v, nullptr) {}
    // Writes wherever the file stands and does not seek, so the dialog has to move to the end of
    // the storage first. The count shows whether a copy was asked for at all.
    void SaveFileCopy(FILE* file) override
    {
        ++m_saves;
        std::fwrite(m_document.data(), 1, m_document.size(), file);
    }
    std::string m_document = "DOCUMENT";
    int m_saves = 0;
};

// Plays a program that uses the versions dialog: both hooks note the index they were given and
// answer with a value the test sets beforehand.
class HostVersions : public CVersionsDlg {
public:
    explicit HostVersions(CVersionsData* h) : CVersionsDlg(h, nullptr) {}
    int OpenFile(int index) override
    {
        m_opened.push_back(index);
        return m_openResult;
    }
    int ViewComments(int index) override
    {
        m_viewed.push_back(index);
        return m_viewResult;
    }
    std::vector<int> m_opened, m_viewed;
    // An open result of 0 closes the dialog and 1 keeps it. A view result of 1 reports changed
    // comments, which DoModal then passes on.
    int m_openResult = 1, m_viewResult = 0;
};

// Throws if the dialog on screen is not the versions window, so a wrong dialog fails the test and
// is not misread.
CVersionsDlgWnd& Versions(platform::Dialog& d) { return dynamic_cast<CVersionsDlgWnd&>(d); }

// Dialogs get a pointer to m_history and work on it directly, so a test looks at the history after
// DoModal to see what was done. The history keeps the newest version at index 0, whatever the
// order of adding, and the indices in the tests count on that.
class VersionDlgTest : public ::testing::Test {
protected:
    // A version dated t; with a copy of bytes appended to the storage when given.
    void AddVersion(time_t t, const std::string& bytes = "", const std::string& comment = "",
                    const std::string& user = "ann")
    {
        CVersionDetail v(&m_rw);
        v.SetDateAndTime(t);
        v.SetSavedBy(user);
        v.SetComments(comment);
        if (!bytes.empty()) {
            FILE* st = m_history.GetTmpVersionsStorage();
            // All copies share one storage file, one after the other. Without the seek a new copy
            // could overwrite an older one.
            std::fseek(st, 0, SEEK_END);
            const long pos = std::ftell(st);
            std::fwrite(bytes.data(), 1, bytes.size(), st);
            v.SetContaineFile(1);
            // The start is taken before the write and the end after it, so their difference is the
            // length: "AAA" as the first copy lies from 0 to 3.
            v.SetPosInFile(pos);
            v.SetPosInFileEnd(std::ftell(st));
        }
        m_history.AddVersion(v);
    }
    // Reads a version's copy back from the shared storage. Use it only for a version that has one,
    // as the start is -1 otherwise. It moves the file position.
    std::string Copy(const CVersionDetail& v)
    {
        FILE* st = m_history.GetTmpVersionsStorage();
        std::string out(static_cast<std::size_t>(v.GetPosInFileEnd() - v.GetPosInFile()), '\0');
        std::fseek(st, v.GetPosInFile(), SEEK_SET);
        // Cut to what was really read, so a short storage shows up as a difference and not as
        // padding zeros.
        out.resize(std::fread(out.data(), 1, out.size(), st));
        return out;
    }
    // Sets the number of copies at which the storage is full and the lower number at which a
    // warning starts. Call it before the dialog runs, because the check is made on OK.
    void Limits(int max, int warning)
    {
        platform::WriteProfileInt(platform::kVelmoraIni, "History", "max storage", max);
        platform::WriteProfileInt(platform::kVelmoraIni, "History", "max storage warning", warning);
    }

    DataTestEnv m_env;
    // Declared before m_history, which keeps to it: built first and destroyed last.
    CStdioReadWrite m_rw;
    CVersionsData m_history{&m_rw};
};

}  // namespace

TEST_F(VersionDlgTest, NewVersionWithCopyStoresTheDocumentAndTheComment)
{
    // Taken before the dialog exists, so the new version cannot carry an earlier time.
    const time_t before = std::time(nullptr);
    HostComment dlg(&m_history);
    std::string shownDate, shownUser;
    bool boxVisible = false;
    PushDialogHandler([&](platform::Dialog& d) {
        shownDate = d.GetDlgItemText(IDC_VER_DATE);
        shownUser = d.GetDlgItemText(IDC_VER_SAVEDBY);
        boxVisible = d.GetDlgItem(IDC_VER_STORECOPY)->IsWindowVisible();
        d.SetDlgItemText(IDC_VER_COMMENT, "first cut of the sleeve");
        d.SetDlgItemText(IDC_VER_SAVEDBY, "Maya");
        d.CheckDlgButton(IDC_VER_STORECOPY, platform::BST_CHECKED);
        // Sends the command a click would send, as setting the check mark is a separate step.
        // Other tests leave it out, and the mark alone is enough for OK to store a copy.
        d.SendCommand(IDC_VER_STORECOPY);
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), platform::IDOK);
    // Compared with the time the dialog itself holds, so a second passing during the test does no
    // harm.
    EXPECT_EQ(shownDate, FormatVersionTime(dlg.Dialog()->m_dateAndTime));
    EXPECT_FALSE(shownUser.empty()) << "the logon name is filled in";
    EXPECT_TRUE(boxVisible);
    ASSERT_EQ(m_history.GetItemCount(), 1);
    const CVersionDetail& v = *m_history.GetAt(0);
    EXPECT_EQ(v.GetComments(), "first cut of the sleeve");
    EXPECT_EQ(v.GetSavedBy(), "Maya");
    EXPECT_GE(v.GetDateAndTime(), before);
    EXPECT_EQ(v.GetContaineFile(), 1);
    EXPECT_EQ(dlg.m_saves, 1);
    EXPECT_EQ(Copy(v), "DOCUMENT");
    // GetComments is static: the last accepted comment can be read without the dialog object, and
    // the next dialog shares it.
    EXPECT_EQ(CCommentDlg::GetComments(), "first cut of the sleeve");
    EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(VersionDlgTest, NewVersionWithoutCopyHasNoPositionsAndCancelChangesNothing)
{
    {
        HostComment dlg(&m_history);
        PushDialogHandler([](platform::Dialog& d) {
            d.SetDlgItemText(IDC_VER_COMMENT, "");
            d.SendCommand(platform::IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), platform::IDOK);
        EXPECT_EQ(dlg.m_saves, 0);
    }
    ASSERT_EQ(m_history.GetItemCount(), 1);
    EXPECT_EQ(m_history.GetAt(0)->GetContaineFile(), 0);
    // -1 marks a version without a copy; 0 would be a real position, that of the first copy.
    EXPECT_EQ(m_history.GetAt(0)->GetPosInFile(), -1);
    EXPECT_FALSE(m_history.GetAt(0)->HasComments()) << "an empty comment is no comment";

    HostComment cancelled(&m_history);
    PushDialogHandler([](platform::Dialog& d) {
        d.SetDlgItemText(IDC_VER_COMMENT, "never kept");
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(cancelled.DoModal(), platform::IDCANCEL);
    EXPECT_EQ(m_history.GetItemCount(), 1);
    // The first dialog left an empty comment here, so the text typed before Cancel would show if
    // it had been taken over.
    EXPECT_EQ(CCommentDlg::GetComments(), "");
}

TEST_F(VersionDlgTest, ExistingVersionModeEditsOnlyTheComment)
{
    AddVersion(1000, "OLD", "old words", "Lee");
    HostComment dlg(&m_history, m_history.GetAt(0));
    std::string shown;
    bool boxVisible = true;
    PushDialogHandler([&](platform::Dialog& d) {
        shown = d.GetDlgItemText(IDC_VER_COMMENT);
        boxVisible = d.GetDlgItem(IDC_VER_STORECOPY)->IsWindowVisible();
        EXPECT_EQ(d.GetDlgItemText(IDC_VER_SAVEDBY), "Lee");
        d.SetDlgItemText(IDC_VER_COMMENT, "new words");
        // The box is hidden in this mode, and checking it regardless must not lead to a copy;
        // m_saves below stays 0.
        d.CheckDlgButton(IDC_VER_STORECOPY, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), platform::IDOK);
    EXPECT_EQ(shown, "old words");
    EXPECT_FALSE(boxVisible);
    EXPECT_EQ(dlg.m_saves, 0);
    EXPECT_EQ(m_history.GetItemCount(), 1);
    EXPECT_EQ(m_history.GetAt(0)->GetComments(), "old words") << "the caller stores the comment";
    // OK hands the new text over through the static comment only, and the version itself still
    // holds the old one.
    EXPECT_EQ(CCommentDlg::GetComments(), "new words");
}

TEST_F(VersionDlgTest, StorageLimitsWarnStopAndGiveUpTheOldestCopies)
{
    struct Case {
        const char* name;
        int copies, max, warning;
        int answer;
        int message;  // 0: none
        unsigned icon;
        // Whether OK ends the dialog. Only a full storage answered with Cancel keeps it open;
        // Cancel at the mere warning still saves the copy.
        bool closes;
        // Counts the new copy too. With 3 copies and a limit of 3, one is given up: 3 - 1 + 1 = 3.
        // With 5 copies and a limit of 3, three have to go: 5 - 3 + 1 = 3.
        int copiesAfter;
    };
    const Case cases[] = {
        {"below the warning", 1, 5, 3, platform::IDOK, 0, 0, true, 2},
        {"warning answered OK", 3, 5, 3, platform::IDOK, IDS_VER_STORAGE_WARNING, platform::MB_ICONWARNING,
         true, 4},
        {"warning answered Cancel", 3, 5, 3, platform::IDCANCEL, IDS_VER_STORAGE_WARNING,
         platform::MB_ICONWARNING, true, 4},
        {"full, OK gives up the oldest", 3, 3, 1, platform::IDOK, IDS_VER_STORAGE_FULL, platform::MB_ICONSTOP,
         true, 3},
        {"full, Cancel stays", 3, 3, 1, platform::IDCANCEL, IDS_VER_STORAGE_FULL, platform::MB_ICONSTOP,
         false, 3},
        {"limit lowered below the copies", 5, 3, 1, platform::IDOK, IDS_VER_STORAGE_FULL,
         platform::MB_ICONSTOP, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes noted in the previous case would otherwise be counted in this one, where exactly
        // one or none is expected.
        platform::headless::Reset();
        while (m_history.GetItemCount())
            m_history.Delete(0);
        // Dates run from 100 upwards, so C0 is the oldest copy and the first to be given up.
        for (int i = 0; i < c.copies; ++i)
            AddVersion(100 + i, "C" + std::to_string(i));
        AddVersion(50);  // the oldest has no copy
        Limits(c.max, c.warning);
        PushMessageBoxAnswer(c.answer);
        HostComment dlg(&m_history);
        bool stayed = false;
        PushDialogHandler([&](platform::Dialog& d) {
            d.CheckDlgButton(IDC_VER_STORECOPY, platform::BST_CHECKED);
            d.SendCommand(platform::IDOK);
            // A dialog that stayed open has to be cancelled here, or nothing would end it and
            // DoModal could not return.
            stayed = !d.ModalEnded();
            if (stayed)
                d.SendCommand(platform::IDCANCEL);
        });
        dlg.DoModal();
        EXPECT_EQ(stayed, !c.closes);
        if (c.message) {
            ASSERT_EQ(MessageBoxes().size(), 1u);
            EXPECT_EQ(MessageBoxes()[0].text, Res(c.message));
            EXPECT_EQ(MessageBoxes()[0].type & platform::MB_ICONMASK, c.icon);
            EXPECT_EQ(MessageBoxes()[0].type & platform::MB_TYPEMASK, platform::MB_OKCANCEL);
        } else {
            EXPECT_TRUE(MessageBoxes().empty());
        }
        EXPECT_EQ(m_history.GetFilesCount(), c.copiesAfter);
        // Giving up a copy does not remove its version. Five copies, the version without one and
        // the new one make 7 items, of which 3 keep a copy.
        EXPECT_EQ(m_history.GetItemCount(), c.copies + 1 + (c.closes ? 1 : 0));
        if (c.closes && c.message == IDS_VER_STORAGE_FULL) {
            // The copies given up are the oldest ones; the newest copies remain.
            EXPECT_EQ(m_history.GetAt(1)->GetContaineFile(), 1);
            // Index 0 is the new version and the version dated 50 is last, so index c.copies is
            // the oldest one that had a copy, C0.
            EXPECT_EQ(m_history.GetAt(c.copies)->GetContaineFile(), 0);
            EXPECT_EQ(Copy(*m_history.GetAt(0)), "DOCUMENT");
        }
    }
}

TEST_F(VersionDlgTest, NewCopyIsAppendedWhereverTheStorageWasLeft)
{
    AddVersion(100, "FIRST-COPY");
    // Puts the file position at the start, where a write without a seek would destroy the older
    // copy.
    std::rewind(m_history.GetTmpVersionsStorage());
    HostComment dlg(&m_history);
    PushDialogHandler([](platform::Dialog& d) {
        d.CheckDlgButton(IDC_VER_STORECOPY, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), platform::IDOK);
    ASSERT_EQ(m_history.GetItemCount(), 2);
    EXPECT_EQ(Copy(*m_history.GetAt(1)), "FIRST-COPY") << "the older copy is intact";
    EXPECT_EQ(Copy(*m_history.GetAt(0)), "DOCUMENT");
    // "FIRST-COPY" is ten bytes long, so the next copy starts at 10.
    EXPECT_EQ(m_history.GetAt(0)->GetPosInFile(), 10);
}

TEST_F(VersionDlgTest, ListShowsTheHistoryWithTitledColumns)
{
    AddVersion(3000, "COPY", "with copy", "ann");
    // Longer than the 255 characters a row shows of a comment.
    AddVersion(2000, "", std::string(300, 'c'), "bob");
    m_history.SetAutomaticSaveVersion(1);
    HostVersions dlg(&m_history);
    PushDialogHandler([&](platform::Dialog& d) {
        CVersionsDlgWnd& w = Versions(d);
        const platform::Window* list = d.GetDlgItem(IDC_VER_LIST);
        // Two versions and the row of titles. A failed ASSERT in here leaves only the lambda; the
        // test body goes on after DoModal.
        ASSERT_EQ(list->GetCount(), 3);
        EXPECT_EQ(list->GetItemText(0),
                  Res(28703) + "\t" + Res(28704) + "\t" + Res(28705) + "\t" + Res(28706));
        EXPECT_EQ(list->GetItemText(1),
                  FormatVersionTime(3000) + "\tann\t" + Res(IDS_VER_HASCOPY) + "\twith copy");
        EXPECT_EQ(list->GetItemText(2),
                  FormatVersionTime(2000) + "\tbob\t" + Res(IDS_VER_NOCOPY) + "\t" + std::string(255, 'c'));
        ASSERT_EQ(w.Columns().size(), 4u);
        // The widths depend on the lengths of the titles. A title of 4 characters would give 4 +
        // 85 = 89 in the first column and 2 * 4 + 73 = 81 in the third.
        const int len[] = {int(Res(28703).size()), int(Res(28704).size()), int(Res(28705).size()),
                           int(Res(28706).size())};
        EXPECT_EQ(w.Columns()[0].width, len[0] + 85);
        EXPECT_EQ(w.Columns()[1].width, len[1] + 73);
        EXPECT_EQ(w.Columns()[2].width, 2 * len[2] + 73);
        EXPECT_EQ(w.Columns()[3].width, 2 * len[3] + 250);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_VER_AUTOSAVE), platform::BST_CHECKED);
        d.SendCommand(IDC_VER_CLOSE);
    });
    EXPECT_EQ(dlg.DoModal(), 0);
}

TEST_F(VersionDlgTest, ButtonsFollowTheSelection)
{
    AddVersion(300, "COPY");
    AddVersion(200);
    AddVersion(100, "COPY2");
    struct Case {
        std::vector<int> selected;
        bool open, del, removeCopy, comments;
    };
    // Only version 1 has no copy. Open needs a single selected version with a copy, Delete at
    // least one version, Remove copy at least one copy among those selected, and Comments exactly
    // one version.
    const Case cases[] = {
        {{}, false, false, false, false},   {{0}, true, true, true, true},
        {{1}, false, true, false, true},    {{0, 1}, false, true, true, false},
        {{1, 2}, false, true, true, false},
    };
    HostVersions dlg(&m_history);
    PushDialogHandler([&](platform::Dialog& d) {
        CVersionsDlgWnd& w = Versions(d);
        for (const Case& c : cases) {
            // SetItemSelected adds to the selection, so what the previous case left has to be
            // cleared first.
            for (int i = 0; i < 3; ++i)
                w.SetItemSelected(i, false);
            for (int i : c.selected)
                w.SetItemSelected(i, true);
            EXPECT_EQ(d.GetDlgItem(IDC_VER_OPEN)->IsWindowEnabled(), c.open);
            EXPECT_EQ(d.GetDlgItem(IDC_VER_DELETE)->IsWindowEnabled(), c.del);
            EXPECT_EQ(d.GetDlgItem(IDC_VER_REMOVECOPY)->IsWindowEnabled(), c.removeCopy);
            EXPECT_EQ(d.GetDlgItem(IDC_VER_COMMENTS)->IsWindowEnabled(), c.comments);
        }
        // A row picked on screen is the only selection; the titles row is none.
        w.SetItemSelected(2, true);
        // Row 2 of the list is version 1, because row 0 holds the titles. The selection of version
        // 2 made just above has to disappear.
        d.GetDlgItem(IDC_VER_LIST)->SetCurSel(2);
        // Moving the row is one step and telling the dialog another; the buttons and the selection
        // follow the notification.
        d.SendCommand(IDC_VER_LIST, platform::LBN_SELCHANGE);
        EXPECT_EQ(w.GetSelectedItems(), std::vector<int>{1});
        d.GetDlgItem(IDC_VER_LIST)->SetCurSel(0);
        d.SendCommand(IDC_VER_LIST, platform::LBN_SELCHANGE);
        EXPECT_TRUE(w.GetSelectedItems().empty());
        d.SendCommand(IDC_VER_CLOSE);
    });
    EXPECT_EQ(dlg.DoModal(), 0);
}

TEST_F(VersionDlgTest, DeleteRemoveCopyAndAutoSaveChangeTheHistory)
{
    AddVersion(300, "AAA", "newest");
    AddVersion(200, "BBB", "middle");
    AddVersion(100, "", "oldest");
    HostVersions dlg(&m_history);
    PushDialogHandler([&](platform::Dialog& d) {
        CVersionsDlgWnd& w = Versions(d);
        // Both indices refer to the list as it is now. Once version 0 is gone the old version 2
        // moves to 1, so the deletion has to allow for that shift; "middle" being left proves that
        // it does.
        w.SetItemSelected(0, true);
        w.SetItemSelected(2, true);
        d.SendCommand(IDC_VER_DELETE);
        // The titles and the one version left.
        EXPECT_EQ(d.GetDlgItem(IDC_VER_LIST)->GetCount(), 2);
        EXPECT_TRUE(w.GetSelectedItems().empty()) << "the list was refilled";
        w.SelectOnly(0);
        d.SendCommand(IDC_VER_REMOVECOPY);
        // The tabs on both sides tie the match to the copy column, so a comment with the same
        // words could not satisfy it.
        EXPECT_NE(d.GetDlgItem(IDC_VER_LIST)->GetItemText(1).find("\t" + Res(IDS_VER_NOCOPY) + "\t"),
                  std::string::npos);
        d.CheckDlgButton(IDC_VER_AUTOSAVE, platform::BST_CHECKED);
        d.SendCommand(IDC_VER_AUTOSAVE);
        d.SendCommand(IDC_VER_CLOSE);
    });
    EXPECT_EQ(dlg.DoModal(), 1);
    ASSERT_EQ(m_history.GetItemCount(), 1);
    EXPECT_EQ(m_history.GetAt(0)->GetComments(), "middle");
    // Removing the copy leaves the version and its comment in the history.
    EXPECT_EQ(m_history.GetAt(0)->GetContaineFile(), 0);
    EXPECT_EQ(m_history.GetAutomaticSaveVersion(), 1);
}

TEST_F(VersionDlgTest, HooksOpenAndShowCommentsOfOneVersion)
{
    AddVersion(300, "AAA");
    AddVersion(200, "BBB");
    struct Case {
        const char* name;
        int openResult, viewResult;
        std::vector<int> commands;  // after selecting version 1
        bool ends;
        // Only changed comments make DoModal answer 1; opening a version does not count as a
        // change, whether or not it closes the dialog.
        int result;
    };
    const Case cases[] = {
        {"open keeps the dialog", 1, 0, {IDC_VER_OPEN}, false, 0},
        {"open 0 closes it", 0, 0, {IDC_VER_OPEN}, true, 0},
        {"a double click opens", 0, 0, {-1}, true, 0},
        {"comments unchanged", 1, 0, {IDC_VER_COMMENTS}, false, 0},
        {"comments changed", 1, 1, {IDC_VER_COMMENTS}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case starts with empty index lists and nothing marked as changed.
        HostVersions dlg(&m_history);
        dlg.m_openResult = c.openResult;
        dlg.m_viewResult = c.viewResult;
        bool ended = false;
        PushDialogHandler([&](platform::Dialog& d) {
            Versions(d).SelectOnly(1);
            for (int id : c.commands) {
                // -1 is no command of the dialog; it stands for a double click in the list.
                if (id < 0)
                    d.SendCommand(IDC_VER_LIST, platform::LBN_DBLCLK);
                else
                    d.SendCommand(id);
            }
            ended = d.ModalEnded();
            if (!ended)
                d.SendCommand(platform::IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(ended, c.ends);
        // Each case sends a single command, so the first one decides which hook must have got
        // index 1, while the other must not have been called.
        const bool opens = c.commands[0] != IDC_VER_COMMENTS;
        EXPECT_EQ(dlg.m_opened, opens ? std::vector<int>{1} : std::vector<int>{});
        EXPECT_EQ(dlg.m_viewed, opens ? std::vector<int>{} : std::vector<int>{1});
    }
}

TEST_F(VersionDlgTest, EnterAndEscapeAnswerWhetherTheHistoryChanged)
{
    AddVersion(300);
    // Both keys close the dialog, yet the answer is the changed flag and not the key's own value.
    for (int key : {platform::IDOK, platform::IDCANCEL}) {
        HostVersions dlg(&m_history);
        PushDialogHandler([key](platform::Dialog& d) { d.SendCommand(key); });
        EXPECT_EQ(dlg.DoModal(), 0) << "nothing changed";
    }
    HostVersions dlg(&m_history);
    PushDialogHandler([](platform::Dialog& d) {
        Versions(d).SelectOnly(0);
        d.SendCommand(IDC_VER_DELETE);
        // Delete acts on the history at once and Cancel does not take it back, so the answer is 1.
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), 1);
}

TEST_F(VersionDlgTest, DialogsShowOnQt)
{
    AddVersion(300, "AAA", "shown on screen");
    AddVersion(200, "", "second");
    {
        HostVersions dlg(&m_history);
        // DoModal runs inside the helper through the lambda, which holds dlg by reference, so dlg
        // has to live until the call returns.
        const QtDialogShot shot = ShowOnceUnderQt(
            *dlg.Dialog(), [&] { dlg.DoModal(); }, m_env.Path("versions.png"));
        EXPECT_TRUE(shot.saved);
        // Fatal, because the picture is dereferenced next.
        ASSERT_TRUE(shot.picture.has_value());
        EXPECT_EQ(shot.picture->width, 600);
        EXPECT_GT(shot.Colours(), 8u) << "not blank";
    }
    {
        // The versions dialog is gone by now; each dialog lives in its own block, and they share
        // only the history.
        HostComment dlg(&m_history);
        const QtDialogShot shot = ShowOnceUnderQt(
            *dlg.Dialog(), [&] { dlg.DoModal(); }, m_env.Path("comment.png"));
        EXPECT_TRUE(shot.saved);
        EXPECT_GT(shot.Colours(), 8u) << "not blank";
    }
    EXPECT_GT(std::filesystem::file_size(m_env.Path("versions.png")), 100u);
}
