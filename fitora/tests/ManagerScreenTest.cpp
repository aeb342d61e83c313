// The manager window on Qt off-screen as a person sees it: the tree's labels, the values
// grid, the default picture and the style drawn on its grey ground.
#include <filesystem>

#include "datrix/GenString.h"
#include "fitora/entry/QRServerApp.h"
#include "fitora/entry/QRServerObj.h"
#include "fitora/manager/DBFrameWnd.h"
#include "fitora/tests/FitoraTestDb.h"
#include "platform/image.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/SourceTree.h"

namespace fitora::testing {
namespace {

// Pixels of a colour inside a rectangle of the picture.
int CountIn(const platform::Bitmap& shot, const platform::Rect& r, const std::function<bool(uint32_t)>& take)
{
    int n = 0;
    for (int y = std::max(0, r.top); y < std::min(shot.height, r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(shot.width, r.right); ++x)
            n += take(shot.pixels[static_cast<std::size_t>(y) * shot.width + x] & 0xFFFFFF) ? 1 : 0;
    return n;
}

TEST_F(DatabaseTest, TheManagerWindowShowsTheTreeGridPictureAndStyleOnQt)
{
    platform::testing::InstallQtOffscreen();
    platform::qt::SetUnattended(true);
    const std::string style = env.Path("skirt.cus");
    std::filesystem::copy_file(platform::testing::SourceFolder("samples/styles/skirt.cus"), style);
    CAllData skirt;
    double version = 0;
    ASSERT_EQ(skirt.Load(style.c_str(), version), 1);
    const long file = db.StoreFile(style, &skirt);
    ASSERT_GT(db.AddPersonToFile(file, "Dana"), 0);
    platform::WriteProfileString(QRServerApp().SettingsFile(), "QRDB", "FILE_NAME", m_path);

    std::optional<platform::Bitmap> shot;
    platform::Rect tree, grid, image, module;
    int rowAfterDrag = 0;
    platform::qt::PushDialogAnswer([&](platform::Dialog& d) {
        auto& frame = dynamic_cast<CDBFrameWnd&>(d);
        CDBTreeCtrl& t = *frame.Tree();
        for (platform::TreeControl::Item i : t.ShownItems())
            if (t.GetItemText(i) == "Dana")
                t.UserClickItem(i);
        for (int i = 0; i < 5; ++i)
            platform::PumpMessages();
        shot = platform::qt::GrabWindow(d);
        tree = frame.TreeRect(), grid = frame.GridRect(), image = frame.ImageRect(),
        module = frame.ModuleRect();
        // The bar above the style pane dragged 40 pixels up through the window system; the
        // bar follows the pointer, which is let go where it then holds the bar.
        platform::Window& bar = *d.GetDlgItem(CDBFrameWnd::kRowBarId);
        EXPECT_TRUE(platform::qt::SendMouse(bar, platform::MouseEvent::LDown, {20, 2}, platform::MK_LBUTTON));
        EXPECT_TRUE(
            platform::qt::SendMouse(bar, platform::MouseEvent::Move, {20, -38}, platform::MK_LBUTTON));
        EXPECT_TRUE(platform::qt::SendMouse(bar, platform::MouseEvent::LUp, {20, 2}));
        rowAfterDrag = frame.ModuleRect().top;
        d.EndDialog(-1);
    });
    CGenStrArray paths;
    CQRServerObj server;
    EXPECT_EQ(server.GetMultiDimSet(paths, nullptr), 0);
    ASSERT_TRUE(shot);
    platform::SaveImageFile(*shot, env.Path("manager.png"));
    // The grab may include the menu bar above the client area.
    const int menu = shot->height - 400;
    ASSERT_GE(menu, 0);
    const auto down = [menu](platform::Rect r) {
        return platform::Rect{r.left, r.top + menu, r.right, r.bottom + menu};
    };
    const auto dark = [](uint32_t p) {
        return ((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100;
    };
    EXPECT_GT(CountIn(*shot, down(tree), dark), 100) << "the tree's labels";
    EXPECT_GT(CountIn(*shot, down(grid), dark), 50) << "the grid's names and values";
    EXPECT_GT(CountIn(*shot, down(image), [](uint32_t p) { return p == 0x8A6E5Au; }), 500)
        << "the default picture";
    const platform::Rect drawing = down(module);
    const int grey = CountIn(*shot, drawing, [](uint32_t p) { return p == 0x969696u; });
    const int all = drawing.Width() * drawing.Height();
    EXPECT_GT(grey, all / 2) << "the style's grey ground";
    EXPECT_GT(all - grey, 100) << "the style's pieces drawn on it";
    EXPECT_EQ(rowAfterDrag, module.top - 40);
}

}  // namespace
}  // namespace fitora::testing
