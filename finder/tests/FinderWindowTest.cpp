// The finder window run modally on the headless backend: the Find page's criteria and
// settings, the button rules, the Edit page's commands and the Piece page's style files.
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "finder/tests/FinderTestHost.h"
#include "misc/ComboItemList.h"
#include "platform/focus.h"
#include "platform/headless.h"
#include "platform/profile.h"

namespace {

using platform::headless::PushDialogHandler;
using platform::headless::PushMessageBoxAnswer;

// Opens the real window modally and works it from a handler that the headless backend calls. The
// folder gives three piece rows or two file rows: a.dsn has two pieces and b.dsn one.
class FinderWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitFinderDLL();
        std::filesystem::create_directories(env.Path("styles"));
        env.Write("styles/a.dsn", "Front|F1|\nBack|B1|\n");
        env.Write("styles/b.dsn", "Front|F2|\n");
        // Holds two identical pieces around a nameless one, which brings out the warning about
        // like pieces and the "(no name)" entry.
        env.Write("style.sty", "Yoke|Y1|\n|||\nYoke|Y1|\n");
    }
    CPropertySheetFind& Sheet() { return *host.m_pSheet; }
    CFinderResultList& Results() { return *Sheet().m_pResults; }
    // Runs the window; `drive` works it like a person, then the window is closed.
    void Run(std::function<void(CPropertySheetFind&)> drive)
    {
        // The handler must be queued before DoModal, which does not return until the window ends.
        // An ASSERT inside drive leaves just that function, so the cancel below is still sent and
        // the test goes on after Run.
        PushDialogHandler([&](platform::Dialog&) {
            drive(Sheet());
            // Cancelling ends the window and also has the settings written, which some tests read
            // after Run.
            Sheet().SendCommand(platform::IDCANCEL);
        });
        host.DoModal();
    }
    static void Click(platform::Window& page, int id)
    {
        // The control is used without a check, so the id must exist on the page that is passed.
        page.GetDlgItem(id)->NotifyParent(platform::BN_CLICKED);
    }
    // Sets the criteria anew at each call, because closing a window saves them and the next one
    // opens with the saved values. The rows are one per piece unless fileRows is set.
    void FindAll(CPropertySheetFind& sheet, bool fileRows = false)
    {
        sheet.m_pageFind.SetDlgItemText(CPropertyPageFind::IDC_PATTERN, "*.dsn");
        sheet.m_pageFind.SetDlgItemText(CPropertyPageFind::IDC_FOLDER, env.Path("styles"));
        sheet.m_pageFind.CheckDlgButton(CPropertyPageFind::IDC_FILE_ROWS, fileRows);
        Click(sheet.m_pageFind, CPropertyPageFind::IDC_FIND);
    }
    static bool Enabled(platform::Window& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled(); }
    // A running total, so a test takes the count before a step and compares it afterwards.
    int Boxes() const { return int(platform::headless::MessageBoxes().size()); }

    platform::testing::TestEnv env;
    CTestFinderHost host;
};

TEST_F(FinderWindow, TheFindPageReadsItsSettingsAndSearchesWithTheTypedCriteria)
{
    // The stored 7 is not taken over: the page shows 2, with button 4441 checked, and 2 is what
    // closing writes back.
    platform::WriteProfileString(platform::kVelmoraIni, "Finder", "seam", "7");
    Run([&](CPropertySheetFind& sheet) {
        CPropertyPageFind& find = sheet.m_pageFind;
        // No pattern was stored, so this is the page's own default.
        EXPECT_EQ(find.GetDlgItemText(CPropertyPageFind::IDC_PATTERN), "*.dsp");
        EXPECT_EQ(find.IsDlgButtonChecked(4441), 1);
        EXPECT_EQ(find.Seam(), 2);
        find.SetDlgItemText(CPropertyPageFind::IDC_NAME, "  Front panel ");
        find.SetDlgItemText(CPropertyPageFind::IDC_MATERIAL, "Wool");
        // A style name of "0" is kept as a text, unlike a material of "0", which counts as none.
        find.SetDlgItemText(CPropertyPageFind::IDC_STYLE_NAME, "0");
        find.SetDlgItemText(CPropertyPageFind::IDC_FOLDER, env.Path("styles"));
        find.CheckDlgButton(CPropertyPageFind::IDC_FILE_ROWS, 1);
        Click(find, CPropertyPageFind::IDC_FIND);
    });
    // Leading spaces dropped, the others underscores, lower case; the folder as typed.
    EXPECT_EQ(host.m_pFindName->m_text, "front_panel_");
    EXPECT_EQ(host.m_pFindMaterial->m_text, "wool");
    EXPECT_EQ(host.m_pFindStyleName->m_text, "0");
    // The file row choice rules the search even though the piece choice is also on; both are
    // stored as "1" below.
    EXPECT_EQ(host.m_bPieceRows, 0);
    EXPECT_STREQ(Results().m_szFolder, env.Path("styles").c_str());
    // Closing wrote every setting back, the seam as the button it showed.
    auto setting = [](const char* key) {
        // The fallback "?" tells a key that was not written from one written empty.
        return platform::GetProfileString(platform::kVelmoraIni, "Finder", key, "?");
    };
    EXPECT_EQ(setting("seam"), "2");
    // The setting keeps the text as typed, blanks and capitals included; the changed form is for
    // the search alone.
    EXPECT_EQ(setting("piece name"), "  Front panel ");
    EXPECT_EQ(setting("show pieces"), "1");
    EXPECT_EQ(setting("show files"), "1");
    EXPECT_EQ(setting("path name"), env.Path("styles"));
}

// Each criteria combo offers the user's names of its kind; the typed text stays the
// setting's.
TEST_F(FinderWindow, TheCriteriaCombosOfferTheUsersNameLists)
{
    // The pairs stand in the order of kComboIds, because the loop below matches them by index.
    const std::pair<int, const char*> lists[] = {
        {100, "Yoke"}, {180, "Y1"}, {170, "Lined"}, {110, "Wool"}, {130, "Summer"}};
    for (const auto& [type, name] : lists) {
        CComboItemList list;
        list.AddComboItem(new CComboItem(name, ""));
        list.Store(type);
    }
    // "Silk" is not among the stored names, so the combo must show a text its own list does not
    // offer.
    platform::WriteProfileString(platform::kVelmoraIni, "Finder", "material", "Silk");
    Run([&](CPropertySheetFind& sheet) {
        CPropertyPageFind& find = sheet.m_pageFind;
        for (size_t i = 0; i < 5; ++i) {
            platform::Window* combo = find.GetDlgItem(CPropertyPageFind::kComboIds[i]);
            ASSERT_EQ(combo->GetCount(), 1) << i;
            EXPECT_EQ(combo->GetItemText(0), lists[i].second);
        }
        EXPECT_EQ(find.GetDlgItemText(CPropertyPageFind::IDC_MATERIAL), "Silk");
    });
}

TEST_F(FinderWindow, ButtonsFollowTheSelectionTheRowModeAndTheCurrentPiece)
{
    Run([&](CPropertySheetFind& sheet) {
        FindAll(sheet);
        ASSERT_EQ(Results().GetItemCount(), 3);
        CPropertyPageFind& find = sheet.m_pageFind;
        EXPECT_FALSE(Enabled(find, CPropertyPageFind::IDC_OPEN));
        EXPECT_FALSE(Enabled(find, CPropertyPageFind::IDC_FILE_COMMAND));
        // Selects as a user would, and the buttons follow without a call to UpdateButtons.
        Results().Control()->UserSelectRows({0}, 0);
        EXPECT_TRUE(Enabled(find, CPropertyPageFind::IDC_OPEN));
        EXPECT_TRUE(Enabled(find, CPropertyPageFind::IDC_FILE_COMMAND));
        sheet.SendCommand(CPropertySheetFind::kSelectAllId);
        EXPECT_EQ(Results().GetSelectedCount(), 3);
        // Opening needs exactly one row, so three selected rows switch it off again.
        EXPECT_FALSE(Enabled(find, CPropertyPageFind::IDC_OPEN));

        ASSERT_TRUE(sheet.SetActivePage(sheet.m_nTabEdit));
        CPropertyPageEdit& edit = sheet.m_pageEdit;
        EXPECT_FALSE(Enabled(edit, CPropertyPageEdit::IDC_ADD));  // no current piece
        EXPECT_FALSE(Enabled(edit, CPropertyPageEdit::IDC_REPLACE));
        // Deleting works on the selected rows alone, so it does not wait for a current piece.
        EXPECT_TRUE(Enabled(edit, CPropertyPageEdit::IDC_DELETE));
        // Setting the member does not refresh the window, so the buttons must be updated by hand.
        sheet.m_bPieceSet = 1;
        sheet.UpdateButtons();
        EXPECT_TRUE(Enabled(edit, CPropertyPageEdit::IDC_ADD));
        EXPECT_TRUE(Enabled(edit, CPropertyPageEdit::IDC_REPLACE));
    });
    Run([&](CPropertySheetFind& sheet) {
        FindAll(sheet, true);  // one row per file: no piece to replace or delete
        ASSERT_EQ(Results().GetItemCount(), 2);
        sheet.SendCommand(CPropertySheetFind::kSelectAllId);
        ASSERT_TRUE(sheet.SetActivePage(sheet.m_nTabEdit));
        // The sheet belongs to the host and outlives the window, so the current piece set in the
        // first run still counts here.
        EXPECT_TRUE(Enabled(sheet.m_pageEdit, CPropertyPageEdit::IDC_ADD));
        EXPECT_FALSE(Enabled(sheet.m_pageEdit, CPropertyPageEdit::IDC_REPLACE));
        EXPECT_FALSE(Enabled(sheet.m_pageEdit, CPropertyPageEdit::IDC_DELETE));
    });
}

TEST_F(FinderWindow, DeleteAsksThenChangesEachSelectedRowAndListsItsFileAfresh)
{
    Run([&](CPropertySheetFind& sheet) {
        FindAll(sheet);
        const std::string a = env.Path("styles/a.dsn");
        std::vector<int> rowsOfA;
        // The row is looked up by its contents, since the order of the list follows the folder
        // walk.
        for (int i = 0; i < Results().GetItemCount(); ++i)
            if (Results().Row(i).path == a && Results().Row(i).text2 == "Back")
                rowsOfA.push_back(i);
        ASSERT_EQ(rowsOfA.size(), 1u);
        Results().Control()->UserSelectRows(rowsOfA, rowsOfA[0]);
        // Cancelled: nothing happens, the selection stays.
        PushMessageBoxAnswer(platform::IDCANCEL);
        // 32777 is the delete command, sent to the sheet directly.
        sheet.SendCommand(32777);
        EXPECT_TRUE(host.deleted.empty());
        EXPECT_EQ(Results().GetSelectedCount(), 1);
        // Confirmed: the host deletes, and the file's rows come back at the end, unselected.
        env.Write("styles/a.dsn", "Front|F1|\n");
        // Answers are queued before the command, as the box opens and is answered inside it.
        PushMessageBoxAnswer(platform::IDOK);
        sheet.SendCommand(32777);
        // The host just notes the deletion. The list changes because a.dsn was rewritten above and
        // is read again.
        EXPECT_EQ(host.deleted, std::vector<std::string>{a + ":Back"});
        EXPECT_EQ(Results().GetSelectedCount(), 0);
        // Three rows less the two of a.dsn, plus the one found in it now. The new row is added at
        // the end, so b.dsn moves to row 0.
        ASSERT_EQ(Results().GetItemCount(), 2);
        EXPECT_EQ(Results().Row(1).path, a);
        EXPECT_EQ(Results().Row(1).text2, "Front");
        EXPECT_EQ(Sheet().m_bStop, 0);
    });
}

TEST_F(FinderWindow, ReplaceTakesTheCurrentPieceAndAsksOnlyForSeveralRows)
{
    Run([&](CPropertySheetFind& sheet) {
        FindAll(sheet);
        // The Piece page loads a style file: its first piece is current.
        ASSERT_TRUE(sheet.SetActivePage(sheet.m_nTabPiece));
        const int before = Boxes();
        // Loading makes the first piece current, and with it the name and the preview that the
        // commands and the page use.
        sheet.m_pagePiece.LoadStyle(env.Path("style.sty"));
        EXPECT_EQ(Boxes(), before + 1);  // two pieces alike
        EXPECT_EQ(sheet.m_nPiece, 0);
        EXPECT_EQ(sheet.m_strPieceName, "Yoke");
        ASSERT_NE(sheet.m_pPreview, nullptr);
        platform::Window* pieces = sheet.m_pagePiece.GetDlgItem(CPropertyPagePiece::IDC_PIECES);
        // The second piece, the line "|||"; the tabs part its empty code and description.
        EXPECT_EQ(pieces->GetItemText(1), "(no name)\t\t");

        Results().Control()->UserSelectRows({0}, 0);
        const int asked = Boxes();
        sheet.SendCommand(32776);
        EXPECT_EQ(Boxes(), asked);  // one row: no question
        // The current piece is copied once from the style file before a row is replaced.
        EXPECT_EQ(host.copied, std::vector<std::string>{env.Path("style.sty") + ":Yoke"});
        ASSERT_EQ(host.replaced.size(), 1u);
        // Row 0 can be any of the three pieces, so just the new name is checked.
        EXPECT_NE(host.replaced[0].find(">Yoke"), std::string::npos);

        // A piece that cannot be taken changes no row.
        host.copyResult = 0;
        sheet.SendCommand(CPropertySheetFind::kSelectAllId);
        // Three rows bring up the question, and OK lets the command go on to the copy, which now
        // fails.
        PushMessageBoxAnswer(platform::IDOK);
        sheet.SendCommand(32776);
        EXPECT_EQ(host.replaced.size(), 1u);
        // The failure comes before the first row is touched, so the selection is still there for
        // another try.
        EXPECT_EQ(Results().GetSelectedCount(), 3);
    });
}

// The limit lies between the two heights: 480 gives a list 80 high, 481 gives 150. Both are tried,
// so a limit moved by one would show.
TEST_F(FinderWindow, TheListsHeightFollowsTheScreenAndEnlargingTwiceRestores)
{
    for (int height : {480, 481}) {
        // Set before the window opens, because the list's height is checked as soon as it is
        // there.
        platform::headless::SetScreenSize({1024, height});
        Run([&](CPropertySheetFind& sheet) {
            EXPECT_EQ(Results().Control()->GetWindowRect().Height(), height < 481 ? 80 : 150);
            // Kept to show that the second press returns to the exact place and size, not just to
            // a smaller window.
            const platform::Rect first = sheet.GetWindowRect();
            sheet.SendCommand(CPropertySheetFind::kEnlargeId);
            EXPECT_EQ(sheet.GetWindowRect(), (platform::Rect{0, 0, 1024, height}));
            EXPECT_EQ(sheet.GetDlgItemText(CPropertySheetFind::kEnlargeId), "Restore");
            sheet.SendCommand(CPropertySheetFind::kEnlargeId);
            EXPECT_EQ(sheet.GetWindowRect(), first);
            EXPECT_EQ(sheet.GetDlgItemText(CPropertySheetFind::kEnlargeId), "Enlarge");
        });
    }
}

// Does not use Run, as it needs the close box pressed before the cancel and the result of DoModal.
TEST_F(FinderWindow, TheCloseBoxLeavesTheWindowOpenAndCancelClosesIt)
{
    bool open = false;
    PushDialogHandler([&](platform::Dialog&) {
        Sheet().OnClose();
        // Noted in a variable while the window exists; after DoModal it could no longer be asked.
        open = Sheet().IsWindow() && !Sheet().ModalEnded();
        Sheet().SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(host.DoModal(), platform::IDCANCEL);
    EXPECT_TRUE(open);
}

// The flag stays set after the press until something clears it. Starting the search with the
// page's button does so; otherwise the walk would end at once, with no rows.
TEST_F(FinderWindow, TheStopButtonSetsTheStopFlag)
{
    Run([&](CPropertySheetFind& sheet) {
        sheet.SendCommand(CPropertySheetFind::kStopId);
        EXPECT_EQ(sheet.m_bStop, 1);
        FindAll(sheet);  // a search clears it first
        EXPECT_EQ(Results().GetItemCount(), 3);
    });
}

}  // namespace

namespace {

class FinderReport : public FinderWindow {
protected:
    // Returns the texts of the boxes shown since the last call and moves seen to the end. With
    // seen at 1 and three boxes it gives the last two and leaves seen at 3. Calling it without
    // using the result drops the messages so far.
    std::vector<std::string> NewMessages(size_t& seen)
    {
        std::vector<std::string> texts;
        const auto& boxes = platform::headless::MessageBoxes();
        for (; seen < boxes.size(); ++seen)
            texts.push_back(boxes[seen].text);
        return texts;
    }
};

TEST_F(FinderReport, ExportHandsEverySelectedFileToTheHostAndSaysWhereItWent)
{
    // The host in these tests does not write the target, so a file found here later could come
    // just from the page's own writing test.
    const std::string target = env.Path("out.txt");
    size_t seen = 0;
    Run([&](CPropertySheetFind& sheet) {
        FindAll(sheet, true);
        ASSERT_TRUE(sheet.SetActivePage(sheet.m_nTabReport));
        CPropertyPageReport& report = sheet.m_pageReport;
        // Nothing is selected after a search, and there is nothing to export without a selection.
        EXPECT_FALSE(Enabled(report, CPropertyPageReport::IDC_EXPORT));
        sheet.SendCommand(CPropertySheetFind::kSelectAllId);
        EXPECT_TRUE(Enabled(report, CPropertyPageReport::IDC_EXPORT));
        // No target: asked for one.
        Click(report, CPropertyPageReport::IDC_EXPORT);
        EXPECT_EQ(NewMessages(seen), std::vector<std::string>{"Name the text file to export to."});
        // The focus goes to the field that needs an entry.
        EXPECT_EQ(platform::FocusedControl(report), CPropertyPageReport::IDC_TARGET);
        // A target that cannot be written (a read-only file; root writes any).
        if (::geteuid() != 0) {
            env.Write("locked.txt", "keep");
            // The file exists, so the page tests it by opening for append, which the missing write
            // permission refuses.
            std::filesystem::permissions(env.Path("locked.txt"), std::filesystem::perms::owner_read);
            report.SetDlgItemText(CPropertyPageReport::IDC_TARGET, env.Path("locked.txt"));
            Click(report, CPropertyPageReport::IDC_EXPORT);
            EXPECT_EQ(NewMessages(seen), std::vector<std::string>{"The text file cannot be written."});
        }
        // Here the target does not exist, so the test tries to create it and fails for want of its
        // folder.
        report.SetDlgItemText(CPropertyPageReport::IDC_TARGET, env.Path("missing/out.txt"));
        Click(report, CPropertyPageReport::IDC_EXPORT);
        EXPECT_EQ(NewMessages(seen), std::vector<std::string>{"The text file cannot be written."});
        // The refused attempts handed nothing to the host and left the selection alone, so the
        // next press can export both files.
        EXPECT_TRUE(host.exported.empty());
        // Every selected file, appended.
        report.SetDlgItemText(CPropertyPageReport::IDC_TARGET, target);
        report.CheckDlgButton(CPropertyPageReport::IDC_APPEND, 1);
        Click(report, CPropertyPageReport::IDC_EXPORT);
        EXPECT_EQ(NewMessages(seen),
                  std::vector<std::string>{"The selected files were exported to " + target + "."});
        EXPECT_EQ(Results().GetSelectedCount(), 0);
    });
    ASSERT_EQ(host.exported.size(), 2u);
    // Just the part after the path is compared, because the order of the two files depends on the
    // folder walk.
    EXPECT_EQ(host.exported[0].substr(host.exported[0].find(" >> ")), " >> " + target);
    // The writable test leaves no file behind, and the target and its mode are kept.
    EXPECT_FALSE(std::filesystem::exists(target));
    // The settings are read after Run, once the page has stored them on closing.
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Finder", "database name", ""), target);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Finder", "database append", ""), "1");
}

TEST_F(FinderReport, AReportRunWritesEachSelectedFileIntoATemporaryFileThatGoesAfterwards)
{
    Run([&](CPropertySheetFind& sheet) {
        FindAll(sheet, true);
        ASSERT_TRUE(sheet.SetActivePage(sheet.m_nTabReport));
        CPropertyPageReport& report = sheet.m_pageReport;
        // Without a selected row the host still gets its (empty) report.
        report.Report();
        sheet.SendCommand(CPropertySheetFind::kSelectAllId);
        Click(report, CPropertyPageReport::IDC_REPORT);
        // The caption must be back, as the page takes a press with the running caption as a
        // request to stop.
        EXPECT_EQ(report.GetDlgItemText(CPropertyPageReport::IDC_REPORT), "&Report");
    });
    // One report from the run without a selection and one from the run with both files.
    ASSERT_EQ(host.reports.size(), 2u);
    EXPECT_EQ(host.reports[0], "");
    // The files in the list's order.
    EXPECT_EQ(host.reports[1], Results().Row(0).path + "\n" + Results().Row(1).path + "\n");
    // Each file is opened by the host before it is logged; the empty run opened none.
    EXPECT_EQ(host.opened.size(), 2u);
    for (const std::string& file : host.reportFiles) {
        // The page names its temporary file with "prn" and a unique ending.
        EXPECT_EQ(std::filesystem::path(file).filename().string().rfind("prn", 0), 0u) << file;
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

}  // namespace

namespace {

// Every file the export or a piece command failed on is named in one message after the
// loop; success is told only when no file failed.
TEST_F(FinderReport, ExportNamesEveryFileThatFailedAndOnlyTheFirstFileWrittenReplacesTheTarget)
{
    const std::string target = env.Path("out.txt");
    struct Case {
        // Row numbers, turned into paths once the search has fixed the order of the rows.
        std::vector<int> failing;  // rows whose export fails
        int append;
        std::vector<std::string> modes;  // how each row's file reached the target
    } cases[] = {
        {{}, 0, {" > ", " >> "}},
        {{0}, 0, {" > ", " > "}},   // nothing written yet: the second file still replaces
        {{1}, 0, {" > ", " >> "}},  // the last file failed: told though the first worked
        {{0, 1}, 1, {" >> ", " >> "}},
    };
    // Starts at the present count, so earlier boxes are not taken for this test's.
    size_t seen = size_t(Boxes());
    for (const Case& c : cases) {
        // One host serves all the cases, so the calls of the former case must go first.
        host.exported.clear();
        std::vector<std::string> paths, messages;
        Run([&](CPropertySheetFind& sheet) {
            FindAll(sheet, true);
            ASSERT_EQ(Results().GetItemCount(), 2);
            for (int i = 0; i < 2; ++i)
                paths.push_back(Results().Row(i).path);
            // The paths are known just after the search, so the failures are chosen here and not
            // before the window opens.
            host.failing.clear();
            for (int i : c.failing)
                host.failing.push_back(paths[size_t(i)]);
            ASSERT_TRUE(sheet.SetActivePage(sheet.m_nTabReport));
            CPropertyPageReport& report = sheet.m_pageReport;
            report.SetDlgItemText(CPropertyPageReport::IDC_TARGET, target);
            report.CheckDlgButton(CPropertyPageReport::IDC_APPEND, c.append);
            sheet.SendCommand(CPropertySheetFind::kSelectAllId);
            // Drops what was shown before the press, so that messages holds the outcome of the
            // export alone.
            NewMessages(seen);
            Click(report, CPropertyPageReport::IDC_EXPORT);
            messages = NewMessages(seen);
            EXPECT_EQ(Results().GetSelectedCount(), 0);
        });
        // An ASSERT that fails inside the lambda does not end the test, so the size is checked
        // again before the paths are indexed.
        ASSERT_EQ(paths.size(), 2u);
        std::vector<std::string> expected;
        // A failed call is noted like any other, so both rows are expected in every case, told
        // apart by the mode. With row 0 failing, nothing is written yet and row 1 still gets " >
        // ".
        for (size_t i = 0; i < 2; ++i)
            expected.push_back(paths[i] + c.modes[i] + target);
        EXPECT_EQ(host.exported, expected);
        std::string message = "The selected files were exported to " + target + ".";
        if (!c.failing.empty()) {
            message = "These files could not be exported to " + target + ":";
            for (int i : c.failing)
                message += "\n" + paths[size_t(i)];
        }
        // Exactly one message is allowed: with row 1 failing, the success of row 0 is not told as
        // well.
        EXPECT_EQ(messages, std::vector<std::string>{message}) << c.failing.size() << " failing";
    }
}

TEST_F(FinderReport, ThePieceCommandsNameEveryFileTheHostCouldNotChange)
{
    struct Case {
        // 32775 adds, 32776 replaces and 32777 deletes. Adding concerns a file and not one of its
        // pieces, so its message leaves out the piece name.
        int command;
        const char* heading;
        bool withPieceName;  // a row of a file is named with its piece
    } cases[] = {
        {32775, "The current piece could not be added to these files:", false},
        {32776, "The current piece could not replace the pieces of these files:", true},
        {32777, "These pieces could not be deleted:", true},
    };
    const std::string a = env.Path("styles/a.dsn");
    size_t seen = 0;
    for (const Case& c : cases) {
        // The rows of b.dsn succeed, so the message must leave that file out while naming both
        // rows of a.dsn.
        host.failing = {a};
        std::vector<std::string> messages, expected;
        Run([&](CPropertySheetFind& sheet) {
            FindAll(sheet);
            ASSERT_EQ(Results().GetItemCount(), 3);
            // Loading makes a piece current, without which adding and replacing have nothing to
            // work with.
            sheet.m_pagePiece.LoadStyle(env.Path("style.sty"));
            ASSERT_EQ(sheet.m_bPieceSet, 1);
            sheet.SendCommand(CPropertySheetFind::kSelectAllId);
            // Every row of the failing file is named, in the list's order.
            std::string message = c.heading;
            // Built before the command runs, because the command lists the files afresh and may
            // change the order of the rows.
            for (int i = 0; i < Results().GetItemCount(); ++i)
                if (Results().Row(i).path == a)
                    message += "\n" + a + (c.withPieceName ? ": " + Results().Row(i).text2 : std::string());
            expected = {message};
            // Loading the style file showed the warning about like pieces, which must not count as
            // one of the command's messages.
            NewMessages(seen);
            sheet.SendCommand(c.command);
            messages = NewMessages(seen);
            // Every file was still searched again.
            EXPECT_EQ(Results().GetSelectedCount(), 0);
            // The host changes no file, so reading both again gives the same three rows, failed or
            // not.
            EXPECT_EQ(Results().GetItemCount(), 3);
            EXPECT_EQ(sheet.m_bStop, 0);
        });
        // Needed before the first message is skipped below; with no message that step would leave
        // the vector.
        ASSERT_FALSE(messages.empty());
        // The confirmation first (Replace asks too: three rows), then the failures.
        EXPECT_EQ(std::vector<std::string>(messages.begin() + 1, messages.end()), expected) << c.command;
    }
    // Every call was made, failing or not.
    EXPECT_EQ(host.added.size(), 3u);
    // Each command runs in one case with three selected rows, so a failure on a.dsn did not end
    // the loop.
    EXPECT_EQ(host.replaced.size(), 3u);
    EXPECT_EQ(host.deleted.size(), 3u);
}

TEST_F(FinderReport, APieceThatCannotBeTakenIsToldAndNoFileIsTouched)
{
    // Makes the copy from the style file fail, which comes before the first result row is handled.
    host.copyResult = 0;
    size_t seen = 0;
    std::vector<std::string> messages;
    Run([&](CPropertySheetFind& sheet) {
        FindAll(sheet);
        sheet.m_pagePiece.LoadStyle(env.Path("style.sty"));
        sheet.SendCommand(CPropertySheetFind::kSelectAllId);
        NewMessages(seen);
        // Adding to three rows asks first; OK takes the command on to the copy.
        PushMessageBoxAnswer(platform::IDOK);
        sheet.SendCommand(32775);
        messages = NewMessages(seen);
        // The rows stay selected, so the command can be given again after another piece is loaded.
        EXPECT_EQ(Results().GetSelectedCount(), 3);
    });
    ASSERT_EQ(messages.size(), 2u);
    // Index 0 is the question, and the message names the style file, not the files in the list.
    EXPECT_EQ(messages[1], "The current piece cannot be taken from " + env.Path("style.sty") + ".");
    EXPECT_TRUE(host.added.empty());
}

}  // namespace

namespace {

// Enter runs the Find page's search and never closes the window; on the other pages it
// does nothing. The wait cursor shows while the search reads the files.
TEST_F(FinderWindow, EnterSearchesOnTheFindPageAndTheWindowStaysOpen)
{
    struct Case {
        int page;  // the tab Enter is pressed on
        int rows;
        // On page 0 both presses read a.dsn and b.dsn, which makes 4 reads. The rows stay at 3 and
        // not 6, as the second search replaces the first one's rows.
        size_t filesRead;  // two files for each of the two presses
    } cases[] = {{0, 3, 4}, {1, 0, 0}, {3, 0, 0}};
    for (const Case& c : cases) {
        host.readFiles.clear();
        host.cursors.clear();
        bool open = false;
        Run([&](CPropertySheetFind& sheet) {
            // Filled in for the other pages too, so a search started there by mistake would find
            // rows and fail the test.
            sheet.m_pageFind.SetDlgItemText(CPropertyPageFind::IDC_PATTERN, "*.dsn");
            sheet.m_pageFind.SetDlgItemText(CPropertyPageFind::IDC_FOLDER, env.Path("styles"));
            // The list outlives the window, so the rows of the former case would still be there.
            Results().DeleteAllItems();
            ASSERT_TRUE(sheet.SetActivePage(c.page));
            sheet.SendCommand(platform::IDOK);
            // The apply command is the second press and must act just as Enter does.
            sheet.SendCommand(CPropertySheetFind::kApplyId);
            open = sheet.IsWindow();
            EXPECT_EQ(Results().GetItemCount(), c.rows) << c.page;
            // The arrow must be back once the commands are done, whether or not a search ran.
            EXPECT_EQ(platform::GetWindowCursor(sheet), platform::Cursor::Arrow);
            if (c.page == 0) {
                EXPECT_EQ(platform::FocusedControl(sheet.m_pageFind), CPropertyPageFind::IDC_FIND);
            }
        });
        EXPECT_TRUE(open) << c.page;
        EXPECT_EQ(host.readFiles.size(), c.filesRead) << c.page;
        // The host notes one cursor for each accepted file while the window exists, so equal
        // counts mean that no read went without a sample.
        EXPECT_EQ(host.cursors.size(), c.filesRead);
        for (platform::Cursor shown : host.cursors)
            EXPECT_EQ(shown, platform::Cursor::Wait);
    }
}

}  // namespace
