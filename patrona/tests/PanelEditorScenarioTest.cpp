// A pattern maker lays out a digitizer panel from File > Digitizer settings: the panel
// editor opens from the settings' panel button on a file not made yet, asks for a new panel
// of two rows and two columns, takes typed cells (Tab to the next), inserts a row after the
// current one from its Cell menu, gives a cell its code with a double click, and saves the
// new panel under a name typed without an extension. Judged by the .pnl bytes, the name the
// settings dialog takes back and the editor's pixels (the code cell's second frame). A
// panel print the printer refuses is said not to be printed.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/dialogs/PanelEditorDlgs.h"
#include "patrona/digitizer/DigitizerSettingsDlg.h"
#include "patrona/digitizer/PanelEditorDlg.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/fileio.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/FakeSpooler.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui.h"

namespace {

class ProgramScenarioPanelEditor : public ProgramScreenTest {
protected:
    static bool Dark(const platform::Bitmap& b, int x, int y)
    {
        const uint32_t p = b.pixels[size_t(y) * size_t(b.width) + size_t(x)];
        return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128;
    }
};

TEST_F(ProgramScenarioPanelEditor, APanelLaidOutInTheEditorIsSavedUnderTheTypedName)
{
    Start("");
    using S = CDigitizerSettingsDlg;
    using E = CPanelEditorDlg;
    const std::string typed = env.Path("front");
    AnswerDialog([&](platform::Dialog& settings) {
        settings.SetDlgItemText(S::PanelEdit, env.Path("not-yet.pnl"));
        // No such file: a new panel of 2 rows and 2 columns.
        AnswerDialog([](platform::Dialog& d) {
            d.SetDlgItemText(CPanelSizeDlg::RowsEdit, "2");
            d.SetDlgItemText(CPanelSizeDlg::ColumnsEdit, "2");
            d.SendCommand(platform::IDOK);
        });
        AnswerDialog([&](platform::Dialog& d) {
            auto& editor = dynamic_cast<E&>(d);
            Pump();
            EXPECT_EQ(editor.FileName(), "NONAME.pnl");
            platform::Window& cell = editor.CellEdit();
            for (int vk : {'A', 'B'})
                EXPECT_TRUE(platform::qt::PressKey(cell, vk, platform::MK_SHIFT));
            EXPECT_TRUE(platform::qt::PressKey(cell, VkTab));
            EXPECT_TRUE(platform::qt::PressKey(cell, 'C', platform::MK_SHIFT));
            EXPECT_TRUE(platform::qt::PressKey(cell, VkTab));
            EXPECT_EQ(editor.CellEdit().Row(), 1);
            EXPECT_TRUE(platform::qt::ChooseMenuItem(editor, {"Cell", "Insert row after"}));
            EXPECT_EQ(editor.Grid().Rows(), 3);
            EXPECT_EQ(editor.CellEdit().Row(), 2);
            // The new row's first cell gets the first code of the list.
            AnswerDialog([](platform::Dialog& codes) {
                codes.GetDlgItem(PanelCellCommandDialog::CommandCombo)->SetCurSel(0);
                codes.SendCommand(platform::IDOK);
            });
            EXPECT_TRUE(
                platform::qt::SendMouse(cell, platform::MouseEvent::LDblClk, {10, 10}, platform::MK_LBUTTON));
            Pump();
            EXPECT_EQ(editor.Grid().Cell(2, 0).code, 0);
            EXPECT_TRUE(platform::qt::PressKey(cell, VkTab));
            // The Cell menu shows the code cell's kind only over a code cell.
            EXPECT_FALSE(platform::qt::ChooseMenuItem(editor, {"Cell", "Text cell"}));

            // The code cell has a second frame 3 pixels inside its frame; the empty text
            // cell above it has none.
            editor.UpdateWindow();
            Pump();
            const auto shown = platform::qt::GrabWidget(editor);
            ASSERT_TRUE(shown.has_value());
            const int bar = shown->height - editor.GetClientRect().Height();
            EXPECT_GT(bar, 0) << "the menu bar sits above the cells";
            for (int row : {1, 2}) {
                const platform::Rect r = editor.CellRect(row, 0);
                const int x = (r.left + r.right) / 2, y = r.top + bar;
                EXPECT_TRUE(Dark(*shown, x, y)) << "row " << row;
                EXPECT_FALSE(Dark(*shown, x, y + 1)) << "row " << row;
                EXPECT_EQ(Dark(*shown, x, y + 3), row == 2) << "row " << row;
                EXPECT_EQ(Dark(*shown, r.left + 3, (r.top + r.bottom) / 2 + bar), row == 2) << "row " << row;
            }
            if (const char* dir = std::getenv("VELMORA_SHOT_DIR"))
                platform::qt::SaveWindowPng(editor, std::string(dir) + "/panel-editor.png");

            AnswerDialog([&](platform::Dialog& f) {
                auto& fd = dynamic_cast<platform::FileDialog&>(f);
                fd.UserSetFolder(std::filesystem::path(typed).parent_path().string());
                fd.SetControlText(platform::kFileNameField, typed);
                fd.UserConfirm();
            });
            EXPECT_TRUE(platform::qt::ChooseMenuItem(editor, {"Panel", "Save"}));
            EXPECT_EQ(editor.FileName(), typed + ".pnl");
            EXPECT_FALSE(editor.IsModified());
            EXPECT_TRUE(platform::qt::ChooseMenuItem(editor, {"Panel", "Close"}));
        });
        settings.SendCommand(S::EditPanelButton);
        EXPECT_EQ(settings.GetDlgItemText(S::PanelEdit), typed + ".pnl");
        settings.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Digitizer settings..."}));
    EXPECT_EQ(platform::qt::PendingAnswers(), 0);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Patrona", "Panel", "-"), typed + ".pnl");

    const auto bytes = platform::ReadWholeFile(typed + ".pnl", 1 << 20);
    ASSERT_TRUE(bytes.has_value());
    const std::string code0 = PanelCommandNames()[0];
    std::string expected("\x03\x00\x02\x00", 4);
    expected += std::string("\x02"
                            "AB\xFF\xFF",
                            5) +
                std::string("\x01"
                            "C\xFF\xFF",
                            4);
    expected += std::string("\x00\xFF\xFF\x00\xFF\xFF", 6);
    expected += std::string(1, char(code0.size())) + code0 + std::string("\x00\x00", 2);
    expected += std::string("\x00\xFF\xFF", 3);
    EXPECT_EQ(*bytes, expected);
}

// Panel > Print... of the panel editor on a queue whose spooler refuses the document (an lp
// first in PATH that fails) says the panel was not printed (nothing was said, as if printed).
TEST_F(ProgramScenarioPanelEditor, APanelPrintTheSpoolerRefusesIsSaidNotToBePrinted)
{
    const platform::testing::FakeSpooler spooler(env.Path("bin"));
    platform::WriteProfileString(platform::kVelmoraIni, "Printer", "Queue", "studio");
    Start("");
    using S = CDigitizerSettingsDlg;
    std::string told;
    AnswerDialog([&](platform::Dialog& settings) {
        settings.SetDlgItemText(S::PanelEdit, env.Path("new.pnl"));
        AnswerDialog([](platform::Dialog& d) {
            d.SetDlgItemText(CPanelSizeDlg::RowsEdit, "1");
            d.SetDlgItemText(CPanelSizeDlg::ColumnsEdit, "2");
            d.SendCommand(platform::IDOK);
        });
        AnswerDialog([&](platform::Dialog& editor) {
            Pump();
            AnswerDialog([](platform::Dialog& size) { size.SendCommand(platform::IDOK); });
            AnswerMessageBox(platform::IDOK);
            EXPECT_TRUE(platform::qt::ChooseMenuItem(editor, {"Panel", "Print..."}));
            told = platform::qt::AnsweredMessageBoxText();
            EXPECT_TRUE(platform::qt::ChooseMenuItem(editor, {"Panel", "Close"}));
        });
        settings.SendCommand(S::EditPanelButton);
        settings.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Digitizer settings..."}));
    EXPECT_NE(told.find("not printed"), std::string::npos) << told;
}

}  // namespace
