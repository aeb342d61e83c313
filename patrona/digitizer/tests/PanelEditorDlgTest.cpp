// The panel editor worked at its window: the cell editor's keys, the rows and columns, the
// cell menu's state, the codes, the save question, and new panels saved under a name.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/dialogs/PanelEditorDlgs.h"
#include "patrona/digitizer/DigitizerSettingsDlg.h"
#include "patrona/digitizer/PanelEditorDlg.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/grading/LengthUnits.h"
#include "platform/fileio.h"
#include "platform/focus.h"
#include "platform/printer.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "resources/patrona_res/patrona_res.h"
#include "platform/testing/RecordedPrintJobs.h"

namespace {

using E = CPanelEditorDlg;
namespace headless = platform::headless;

class PanelEditorDlgTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        platform::SetCurrentResourceModule(LoadPatronaRes());
        ModelHooks().LoadResString = [](int id) { return platform::ResText(id); };
        ModelHooks().AppMessageBox = [this](const std::string& text, int) {
            questions.push_back(text);
            return answer;
        };
    }

    // A panel file of rows × columns empty text cells.
    std::string PanelFile(const std::string& name, int rows, int columns)
    {
        CPanelGrid grid;
        grid.Resize(rows, columns);
        const std::string path = env.Path(name);
        EXPECT_TRUE(grid.Save(path));
        return path;
    }
    // The editor on a file, worked by `play` while it runs.
    int Edit(const std::string& file, const std::function<void(E&)>& play)
    {
        headless::PushDialogHandler([&](platform::Dialog& d) { play(dynamic_cast<E&>(d)); });
        E editor(nullptr, file);
        return editor.DoModal();
    }
    static void Key(E& e, int vk, unsigned flags = 0, std::string text = {})
    {
        e.CellEdit().OnKey({vk, true, flags, std::move(text)});
    }
    static void Answer(const std::function<void(platform::Dialog&)>& h) { headless::PushDialogHandler(h); }
    static void AnswerSize(const std::string& rows, const std::string& columns)
    {
        Answer([rows, columns](platform::Dialog& d) {
            d.SetDlgItemText(CPanelSizeDlg::RowsEdit, rows);
            d.SetDlgItemText(CPanelSizeDlg::ColumnsEdit, columns);
            d.SendCommand(platform::IDOK);
        });
    }

    std::vector<std::string> questions;
    int answer = platform::IDNO;
};

TEST_F(PanelEditorDlgTest, ANewPanelAsksForItsNameOnSaveAndGetsTheExtension)
{
    // No file to load: the editor asks for a new panel at once.
    AnswerSize("3", "4");
    const std::string typed = env.Path("front");
    Edit(env.Path("missing.pnl"), [&](E& e) {
        EXPECT_EQ(e.Grid().Rows(), 3);
        EXPECT_EQ(e.Grid().Columns(), 4);
        EXPECT_EQ(e.FileName(), "NONAME.pnl");
        EXPECT_EQ(e.GetWindowText(), "Panel editor: NONAME.pnl");
        EXPECT_FALSE(e.IsModified());
        Answer([&](platform::Dialog& d) {
            auto& fd = dynamic_cast<platform::FileDialog&>(d);
            EXPECT_FALSE(fd.IsOpenDialog());
            fd.SetControlText(platform::kFileNameField, typed);
            fd.UserConfirm();
        });
        EXPECT_TRUE(headless::ChooseMenuItem(e, E::SavePanel));
        EXPECT_EQ(e.FileName(), typed + ".pnl");
        EXPECT_EQ(e.GetWindowText(), "Panel editor:" + typed + ".pnl");
        e.SendCommand(E::ClosePanel);
    });
    const auto bytes = platform::ReadWholeFile(typed + ".pnl", 1 << 20);
    ASSERT_TRUE(bytes.has_value());
    // 4 bytes of size, then 12 cells of a length byte and the code 65535.
    std::string expected("\x03\x00\x04\x00", 4);
    for (int i = 0; i < 12; ++i)
        expected += std::string("\x00\xFF\xFF", 3);
    EXPECT_EQ(*bytes, expected);
    EXPECT_TRUE(questions.empty());
}

TEST_F(PanelEditorDlgTest, CancellingTheNewPanelAtTheStartEndsTheEditorWithoutAQuestion)
{
    Answer([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    E editor(nullptr, env.Path("missing.pnl"));
    EXPECT_EQ(editor.DoModal(), platform::IDCANCEL);
    EXPECT_EQ(editor.Grid().Rows(), 1);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(headless::PendingDialogHandlers(), 0);
}

TEST_F(PanelEditorDlgTest, TheNewPanelDialogTakesOnlySizesAPanelFileHolds)
{
    const struct {
        const char *rows, *columns;
        bool taken;
    } cases[] = {{"100", "100", true}, {"101", "100", false}, {"0", "5", false},
                 {"5", "", false},     {"2x", "3", false},    {"1", "1", true}};
    for (const auto& c : cases) {
        Answer([&](platform::Dialog& d) {
            d.SetDlgItemText(CPanelSizeDlg::RowsEdit, c.rows);
            d.SetDlgItemText(CPanelSizeDlg::ColumnsEdit, c.columns);
            d.SendCommand(platform::IDOK);
            EXPECT_EQ(d.ModalEnded(), c.taken) << c.rows << " x " << c.columns;
            if (!d.ModalEnded())
                d.SendCommand(platform::IDCANCEL);
        });
        CPanelSizeDlg size;
        EXPECT_EQ(size.DoModal() == platform::IDOK, c.taken);
    }
}

TEST_F(PanelEditorDlgTest, TheCellKeysWrapRoundThePanel)
{
    const struct {
        int row, column, vk;
        unsigned flags;
        int toRow, toColumn;
    } cases[] = {
        {2, 3, VkTab, 0, 0, 0},                   // the last cell to the first
        {0, 3, VkTab, 0, 1, 0},                   // the end of a row to the next row
        {0, 0, VkTab, platform::MK_SHIFT, 2, 3},  // the first cell back to the last
        {1, 0, VkTab, platform::MK_SHIFT, 0, 3},
        {0, 2, VkUp, 0, 2, 2},    // above the first row: the last
        {2, 1, VkDown, 0, 0, 1},  // below the last row: the first
        {1, 1, VkDown, 0, 2, 1},
    };
    const std::string file = PanelFile("keys.pnl", 3, 4);
    Edit(file, [&](E& e) {
        for (const auto& c : cases) {
            e.CellEdit().SetCell(c.row, c.column);
            e.Layout();
            Key(e, c.vk, c.flags);
            EXPECT_EQ(e.CellEdit().Row(), c.toRow) << c.row << "," << c.column << " key " << c.vk;
            EXPECT_EQ(e.CellEdit().Column(), c.toColumn) << c.row << "," << c.column << " key " << c.vk;
            EXPECT_EQ(e.CellEdit().GetWindowRect(), e.CellRect(c.toRow, c.toColumn));
            EXPECT_EQ(platform::FocusedControl(e), CPanelCellEdit::ControlId);
        }
        EXPECT_FALSE(e.IsModified());
        e.SendCommand(E::ClosePanel);
    });
}

TEST_F(PanelEditorDlgTest, TypingFillsTheCellAndAClickPicksTheCellUnderIt)
{
    const std::string file = PanelFile("typing.pnl", 2, 2);
    Edit(file, [&](E& e) {
        Key(e, 'A', platform::MK_SHIFT, "A");
        Key(e, '1', 0, "1");
        Key(e, 'X', 0, "x");
        Key(e, 0x08);
        EXPECT_EQ(e.Grid().Cell(0, 0).text, "A1");
        EXPECT_TRUE(e.IsModified());
        // The client area is 640 x 420: a click in the lower right quarter.
        e.OnMouse({platform::MouseEvent::LDown, {500, 300}, platform::MK_LBUTTON, 0});
        EXPECT_EQ(e.CellEdit().Row(), 1);
        EXPECT_EQ(e.CellEdit().Column(), 1);
        EXPECT_EQ(e.CellEdit().GetWindowText(), "");
        e.OnMouse({platform::MouseEvent::LDown, {10, 10}, platform::MK_LBUTTON, 0});
        EXPECT_EQ(e.CellEdit().GetWindowText(), "A1");
        answer = platform::IDNO;
        e.SendCommand(E::ClosePanel);
    });
    EXPECT_EQ(questions.size(), 1u);
}

TEST_F(PanelEditorDlgTest, RowsAndColumnsGoInAndOutAroundTheCurrentCell)
{
    const struct {
        int rows, columns, row, column, command;
        int toRows, toColumns, toRow, toColumn;
        bool modified;
    } cases[] = {
        {1, 3, 0, 1, E::DeleteRow, 1, 3, 0, 1, false},  // the only row stays
        {3, 1, 2, 0, E::DeleteRow, 2, 1, 1, 0, true},   // the last row: the current row moves up
        {3, 1, 1, 0, E::DeleteRow, 2, 1, 1, 0, true},
        {2, 1, 0, 0, E::DeleteColumn, 2, 1, 0, 0, false},
        {1, 3, 0, 2, E::DeleteColumn, 1, 2, 0, 1, true},
        {2, 2, 1, 0, E::InsertRowBefore, 3, 2, 1, 0, true},
        {2, 2, 1, 0, E::InsertRowAfter, 3, 2, 2, 0, true},
        {2, 2, 0, 1, E::InsertColumnBefore, 2, 3, 0, 1, true},
        {2, 2, 0, 1, E::InsertColumnAfter, 2, 3, 0, 2, true},
        {100, 100, 5, 5, E::InsertRowAfter, 100, 100, 5, 5, false},  // no more than a file holds
    };
    for (const auto& c : cases) {
        const std::string file = PanelFile("rows.pnl", c.rows, c.columns);
        Edit(file, [&](E& e) {
            // Mark the cells so that their moves show.
            for (int r = 0; r < c.rows; ++r)
                for (int col = 0; col < c.columns; ++col)
                    e.Grid().Cell(r, col).text = std::to_string(r) + "," + std::to_string(col);
            e.CellEdit().SetCell(c.row, c.column);
            e.Layout();
            EXPECT_TRUE(headless::ChooseMenuItem(e, c.command));
            const std::string at =
                std::to_string(c.command) + " on " + std::to_string(c.rows) + "x" + std::to_string(c.columns);
            EXPECT_EQ(e.Grid().Rows(), c.toRows) << at;
            EXPECT_EQ(e.Grid().Columns(), c.toColumns) << at;
            EXPECT_EQ(e.CellEdit().Row(), c.toRow) << at;
            EXPECT_EQ(e.CellEdit().Column(), c.toColumn) << at;
            EXPECT_EQ(e.IsModified(), c.modified) << at;
            if (c.command == E::InsertRowAfter && c.modified) {
                EXPECT_EQ(e.Grid().Cell(1, 0).text, "1,0");
                EXPECT_EQ(e.Grid().Cell(2, 0).text, "");
            }
            if (c.command == E::InsertColumnBefore) {
                EXPECT_EQ(e.Grid().Cell(0, 1).text, "");
                EXPECT_EQ(e.Grid().Cell(0, 2).text, "0,1");
            }
            if (c.command == E::DeleteRow && c.modified && c.row == 1) {
                EXPECT_EQ(e.Grid().Cell(1, 0).text, "2,0");
            }
            answer = platform::IDNO;
            e.SendCommand(E::ClosePanel);
        });
    }
}

TEST_F(PanelEditorDlgTest, TheCellMenuShowsTheKindOfTheCurrentCellWhenItOpens)
{
    CPanelGrid grid;
    grid.Resize(1, 2);
    grid.Cell(0, 1).code = 7;
    const std::string file = env.Path("kinds.pnl");
    ASSERT_TRUE(grid.Save(file));
    Edit(file, [&](E& e) {
        const auto state = [&](int id) { return *e.FindMenuItem(id); };
        e.UserOpenMenuPopup(E::CellMenu);
        EXPECT_TRUE(state(E::MakeTextCell).checked);
        EXPECT_TRUE(state(E::MakeTextCell).disabled);
        EXPECT_FALSE(state(E::ChooseCode).checked);
        // A greyed item does not run.
        EXPECT_FALSE(headless::ChooseMenuItem(e, E::MakeTextCell));
        Key(e, VkTab);
        e.UserOpenMenuPopup(E::CellMenu);
        EXPECT_FALSE(state(E::MakeTextCell).checked);
        EXPECT_FALSE(state(E::MakeTextCell).disabled);
        EXPECT_TRUE(state(E::ChooseCode).checked);
        EXPECT_TRUE(headless::ChooseMenuItem(e, E::MakeTextCell));
        EXPECT_TRUE(e.Grid().Cell(0, 1).IsText());
        EXPECT_TRUE(e.IsModified());
        e.SendCommand(E::ClosePanel);
    });
}

TEST_F(PanelEditorDlgTest, ADoubleClickGivesTheCellItsCodeAndACodeCellIsDrawnWithTwoFrames)
{
    const std::string file = PanelFile("codes.pnl", 1, 2);
    Edit(file, [&](E& e) {
        const struct {
            std::function<void(platform::Dialog&)> play;
            int code;
            std::string text;
        } steps[] = {
            {[](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); }, PanelTextCellCode, ""},
            {[](platform::Dialog& d) {
                 EXPECT_EQ(d.GetDlgItem(PanelCellCommandDialog::CommandCombo)->GetCurSel(), -1);
                 d.GetDlgItem(PanelCellCommandDialog::CommandCombo)->SetCurSel(0);
                 d.SendCommand(platform::IDOK);
             },
             0, PanelCommandNames()[0]},
            {[](platform::Dialog& d) {
                 EXPECT_EQ(d.GetDlgItem(PanelCellCommandDialog::CommandCombo)->GetCurSel(), 0);
                 d.SendCommand(PanelCellCommandDialog::ClearButton);
             },
             PanelTextCellCode, PanelCommandNames()[0]},
            {[](platform::Dialog& d) {
                 d.GetDlgItem(PanelCellCommandDialog::CommandCombo)->SetCurSel(0);
                 d.SendCommand(platform::IDOK);
             },
             0, PanelCommandNames()[0]},
        };
        for (const auto& s : steps) {
            Answer(s.play);
            e.CellEdit().OnMouse({platform::MouseEvent::LDblClk, {5, 5}, platform::MK_LBUTTON, 0});
            EXPECT_EQ(e.Grid().Cell(0, 0).code, s.code);
            EXPECT_EQ(e.Grid().Cell(0, 0).text, s.text);
            EXPECT_EQ(e.CellEdit().GetWindowText(), s.text);
        }
        platform::RecordingDC& rec = headless::WindowRecording(e);
        rec.Clear();
        e.Invalidate();
        e.UpdateWindow();
        const auto frames = [&](const platform::Rect& cell) {
            int n = 0;
            for (const auto& r : rec.Records())
                if (r.op == platform::RecordingDC::Op::Rectangle &&
                    (r.rect == cell ||
                     r.rect == platform::Rect{cell.left + 3, cell.top + 3, cell.right - 3, cell.bottom - 3}))
                    ++n;
            return n;
        };
        EXPECT_EQ(frames(e.CellRect(0, 0)), 2);
        EXPECT_EQ(frames(e.CellRect(0, 1)), 1);
        e.SendCommand(E::ClosePanel);
    });
}

TEST_F(PanelEditorDlgTest, TheSaveQuestionAsksOnlyForAChangedPanelAndCancelKeepsTheEditor)
{
    const std::string file = PanelFile("asked.pnl", 1, 1);
    const struct {
        int answer;
        bool ends;
        std::string saved;
    } cases[] = {{platform::IDCANCEL, false, ""}, {platform::IDNO, true, ""}, {platform::IDYES, true, "Q"}};
    for (const auto& c : cases) {
        questions.clear();
        ASSERT_TRUE(PanelFile("asked.pnl", 1, 1) == file);
        Edit(file, [&](E& e) {
            Key(e, 'Q', platform::MK_SHIFT, "Q");
            answer = c.answer;
            // Escape in the cell editor closes as the close box does.
            Key(e, VkEscape);
            EXPECT_EQ(e.ModalEnded(), c.ends);
            ASSERT_EQ(questions.size(), 1u);
            EXPECT_NE(questions[0].find(file), std::string::npos);
            if (!e.ModalEnded())
                e.EndDialog(platform::IDCANCEL);
        });
        CPanelGrid read;
        ASSERT_TRUE(read.Load(file));
        EXPECT_EQ(read.Cell(0, 0).text, c.saved);
    }
}

TEST_F(PanelEditorDlgTest, YesToTheSaveQuestionKeepsTheEditorWhenThePanelWasNotSaved)
{
    // An unnamed panel whose name is not given, and a panel whose folder went away.
    std::filesystem::create_directories(env.Path("folder"));
    const std::string inFolder = PanelFile("folder/gone.pnl", 1, 1);
    for (const bool unnamed : {true, false}) {
        questions.clear();
        if (unnamed)
            AnswerSize("1", "1");
        Edit(unnamed ? env.Path("missing.pnl") : inFolder, [&](E& e) {
            if (!unnamed)
                std::filesystem::remove_all(env.Path("folder"));
            Key(e, 'Q', platform::MK_SHIFT, "Q");
            answer = platform::IDYES;
            if (unnamed)
                Answer([](platform::Dialog& d) { dynamic_cast<platform::FileDialog&>(d).UserCancel(); });
            e.SendCommand(E::ClosePanel);
            EXPECT_FALSE(e.ModalEnded()) << unnamed;
            EXPECT_TRUE(e.IsModified()) << unnamed;
            ASSERT_EQ(questions.size(), unnamed ? 1u : 2u);
            if (!unnamed) {
                EXPECT_NE(questions[1].find("could not be written"), std::string::npos);
            }
            e.EndDialog(platform::IDCANCEL);
        });
        EXPECT_FALSE(std::filesystem::exists("NONAME.pnl"));
    }
    EXPECT_EQ(headless::PendingDialogHandlers(), 0);
}

TEST_F(PanelEditorDlgTest, TheSettingsDialogOpensTheEditorAndShowsTheFileItEndedWith)
{
    const std::string file = PanelFile("settings.pnl", 2, 2);
    Answer([&](platform::Dialog& d) {
        d.SetDlgItemText(CDigitizerSettingsDlg::PanelEdit, env.Path("nothing.pnl"));
        AnswerSize("2", "5");
        Answer([&](platform::Dialog& editor) {
            Answer([&](platform::Dialog& f) {
                auto& fd = dynamic_cast<platform::FileDialog&>(f);
                fd.UserSelect(file);
                fd.UserConfirm();
            });
            EXPECT_TRUE(headless::ChooseMenuItem(editor, E::OpenPanel));
            editor.SendCommand(E::ClosePanel);
        });
        d.SendCommand(CDigitizerSettingsDlg::EditPanelButton);
        EXPECT_EQ(d.GetDlgItemText(CDigitizerSettingsDlg::PanelEdit), file);
        d.SendCommand(platform::IDOK);
    });
    OpenDigitizerSettings(nullptr);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Patrona", "Panel", ""), file);
    EXPECT_EQ(headless::PendingDialogHandlers(), 0);
}

}  // namespace

namespace {

class PanelEditorPrintTest : public PanelEditorDlgTest {
protected:
    void SetUp() override
    {
        PanelEditorDlgTest::SetUp();
        platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", env.Path(""));
        jobs.Install();
    }
    void TearDown() override
    {
        platform::testing::RecordedPrintJobs::Remove();
        PanelEditorDlgTest::TearDown();
    }
    platform::testing::RecordedPrintJobs jobs;
};

TEST_F(PanelEditorPrintTest, PrintOffersThePanelAreasSizeAndPrintsOnlyARealOne)
{
    for (auto [key, value] :
         {std::pair{"PanelXmin", "1"}, {"PanelYmin", "2"}, {"PanelXmax", "21"}, {"PanelYmax", "12"}})
        platform::WriteProfileString(platform::kVelmoraIni, "Patrona", key, value);
    CPanelGrid grid;
    grid.Resize(1, 2);
    grid.Cell(0, 0).text = "Front";
    grid.Cell(0, 1).text = "Back";
    const std::string file = env.Path("print.pnl");
    ASSERT_TRUE(grid.Save(file));
    const struct {
        const char *width, *height;
        int jobs;
    } cases[] = {{nullptr, nullptr, 1}, {"0.01", "10", 0}, {"5", "0", 0}};
    for (const auto& c : cases) {
        jobs.documents = 0;
        Edit(file, [&](E& e) {
            Answer([&](platform::Dialog& d) {
                EXPECT_EQ(d.GetDlgItemText(PanelSizeDialog::WidthEdit), FormatLength(20.0));
                EXPECT_EQ(d.GetDlgItemText(PanelSizeDialog::HeightEdit), FormatLength(10.0));
                if (c.width) {
                    d.SetDlgItemText(PanelSizeDialog::WidthEdit, c.width);
                    d.SetDlgItemText(PanelSizeDialog::HeightEdit, c.height);
                }
                d.SendCommand(platform::IDOK);
                if (!d.ModalEnded())
                    d.SendCommand(platform::IDCANCEL);
            });
            EXPECT_TRUE(headless::ChooseMenuItem(e, E::Print));
            e.SendCommand(E::ClosePanel);
        });
        EXPECT_EQ(jobs.documents, c.jobs) << (c.width ? c.width : "offered");
    }
    EXPECT_EQ(jobs.LastTexts(), (std::vector<std::string>{"Front", "Back"}));
}

}  // namespace
