// A form beside the board shown once under the offscreen Qt backend: its edit, combo box
// and grid show what the model holds, a cell typed into reaches the model and the grid
// shows the model's answer, and the picture is not blank.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "patrona/dialogs/FormWindow.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"

namespace {

class FormWindowQtTest : public PatronaTest {};

TEST_F(FormWindowQtTest, APanelShowsItsGridAndComboOnScreen)
{
    platform::testing::InstallQtOffscreen();
    enum : int { Name = 10, Kinds = 11, Table = 12 };
    using platform::ControlKind;
    std::string name = "front";
    std::vector<std::string> lengths = {"10", "12"};
    int kind = 1;
    CFormModel model;
    model.text = [&](int) { return name; };
    model.items = [](int) { return std::vector<std::string>{"T", "V", "I"}; };
    model.selection = [&](int) { return kind; };
    model.cells = [&](int) {
        return std::vector<std::vector<std::string>>{
            {"Size", "Length"}, {"S", lengths[0]}, {"M", lengths[1]}};
    };
    // Only the lengths take typing; the model keeps a number.
    model.setCell = [&](int, int row, int col, const std::string& text) {
        if (col == 1 && !text.empty() && text.find_first_not_of("0123456789") == std::string::npos)
            lengths[static_cast<size_t>(row - 1)] = text;
    };
    model.cellColour = [](int, int row, int col) {
        return row > 0 && col == 0 ? platform::RGB(192, 192, 192) : platform::RGB(255, 255, 255);
    };
    {
        CFormPanel panel("Form",
                         {FormLabel("Name", {10, 12, 80, 30}),
                          {Name, ControlKind::Edit, "", {90, 10, 250, 32}},
                          {Kinds, ControlKind::DropList, "", {90, 40, 250, 62}},
                          {Table, ControlKind::Grid, "", {10, 72, 250, 200}}},
                         model);
        ASSERT_TRUE(panel.Show());
        platform::Dialog& d = *panel.Window();
        for (int i = 0; i < 20; ++i)
            platform::PumpMessages();
        EXPECT_EQ(d.GetDlgItemText(Name), "front");
        EXPECT_EQ(d.GetDlgItem(Kinds)->GetCurSel(), 1);
        platform::Window& grid = *d.GetDlgItem(Table);
        ASSERT_EQ(grid.GetCount(), 3);
        EXPECT_EQ(grid.GetItemText(1), "S\t10");
        EXPECT_EQ(grid.GridBackgrounds()[2][0], platform::RGB(192, 192, 192));
        grid.UserEditCell(2, 1, "14");
        grid.UserEditCell(1, 1, "ten");  // refused: the grid shows the model's value again
        for (int i = 0; i < 5; ++i)
            platform::PumpMessages();
        EXPECT_EQ(lengths, (std::vector<std::string>{"10", "14"}));
        EXPECT_EQ(grid.GetItemText(1), "S\t10");
        EXPECT_EQ(grid.GetItemText(2), "M\t14");
        if (const char* dir = std::getenv("VELMORA_SHOT_DIR"))
            platform::qt::SaveWindowPng(d, std::string(dir) + "/formpanel.png");
        const std::optional<platform::Bitmap> shot = platform::qt::GrabWindow(d);
        ASSERT_TRUE(shot.has_value());
        EXPECT_GT(shot->width, 200);
        EXPECT_GT(std::set<uint32_t>(shot->pixels.begin(), shot->pixels.end()).size(), 4u);
        panel.Hide();
        EXPECT_FALSE(d.IsWindowVisible());
    }
    platform::PumpMessages();
    platform::headless::Install();
}

}  // namespace
