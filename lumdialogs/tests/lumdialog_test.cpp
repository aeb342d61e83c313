/*
 * Drives CLumDialog against templates registered in memory and a test settings file. The position
 * tests write a text under "Dialog Position", open a dialog, and compare the window with the text
 * stored when it closes. The module tests follow which resource module is current while dialogs
 * are built and destroyed, and the last ones check the library's own pictures and strings. Modal
 * dialogs are driven by handlers that must be pushed before DoModal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "lumdialogs/LumDialog.h"
#include "lumdialogs/LumDialogsDLL.h"
#include "lumdialogs/tests/LumTestEnv.h"
#include "platform/profile.h"

namespace {

using platform::Rect;

// The position key of a numbered template is its id in decimal, here "9100".
constexpr int kTestDialog = 9100;
constexpr const char* kNamedDialog = "LUMTESTDLG";
const Rect kTemplateRect{10, 20, 210, 170};  // 200 x 150 at left 10, top 20

// Writes a rectangle in the order of the settings file, top left bottom right, while Rect is built
// left first: kTemplateRect becomes "20 10 170 210".
std::string Str(const Rect& r)
{
    return std::to_string(r.top) + " " + std::to_string(r.left) + " " + std::to_string(r.bottom) + " " +
           std::to_string(r.right);
}

std::string SavedPosition(const std::string& key)
{
    return platform::GetProfileString(platform::kVelmoraIni, "Dialog Position", key, "<none>");
}

// Gives each test a new environment and a module with the same dialog twice: under a number at 200
// x 150 and under a name at 300 x 200.
class LumDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto m = std::make_unique<platform::ResourceModule>("lumdlg_test.dll");
        platform::DialogTemplate t;
        t.caption = "Test";
        t.rect = kTemplateRect;
        t.controls.push_back({platform::IDOK,
                              platform::ControlKind::DefButton,
                              "OK",
                              {5, 100, 60, 120},
                              platform::kStyleNone});
        t.controls.push_back({platform::IDCANCEL,
                              platform::ControlKind::Button,
                              "Cancel",
                              {70, 100, 130, 120},
                              platform::kStyleNone});
        m->AddDialog(kTestDialog, t);
        t.rect = {30, 40, 330, 240};
        m->AddDialog(std::string(kNamedDialog), t);
        // Ownership passes to the registry here; tests use the returned handle.
        m_module = platform::RegisterResourceModule(std::move(m));
    }

    // Built before SetUp runs, so the environment is in place when the module is registered.
    LumTestEnv m_env;
    platform::ResModule m_module = nullptr;
};

// --- Remembered positions ---

TEST_F(LumDialogTest, SavedPositionIsPutBackInsideTheScreen)
{
    struct Case {
        const char* saved;
        int keepSize;
        Rect expected;
    };
    // Saved texts run top left bottom right, while the expected Rects start with left. In "100
    // 1130 250 1330" the right edge passes 1280 by 50, so left becomes 1080. The bottom edge wins
    // over the top for a window too tall to fit: 1024 - 2000 = -976. Adding the template size to a
    // corner of 2147483647 would overflow an int, yet the window must end in the lower right
    // corner. The last row's width and height do not fit an int, so the template place is used.
    const Case cases[] = {
        {"100 200", 0, {200, 100, 400, 250}},              // two numbers: corner only
        {"100 200 120 500", 0, {200, 100, 400, 250}},      // 20 high: not a size
        {"100 200 400 220", 0, {200, 100, 400, 250}},      // 20 wide: not a size
        {"100 200 300", 0, {200, 100, 400, 250}},          // three numbers: corner only
        {"50 60 350 460", 0, {60, 50, 460, 350}},          // full rectangle
        {"50 60 350 460", 1, {60, 50, 260, 200}},          // keep size: corner only
        {"100 1130 250 1330", 0, {1080, 100, 1280, 250}},  // 50 beyond the right edge
        {"-40 300 110 500", 0, {300, 0, 500, 150}},        // above the top
        {"-10 -20", 0, {0, 0, 200, 150}},
        {"900 1200", 0, {1080, 874, 1280, 1024}},   // beyond bottom and right
        {"0 0 2000 300", 0, {0, -976, 300, 1024}},  // taller than the screen
        {"  7\t8 ", 0, {8, 7, 208, 157}},
        {"100", 0, kTemplateRect},  // one number: unused
        {"abc", 0, kTemplateRect},
        {"100,200", 0, kTemplateRect},
        {"99999999999 5", 0, kTemplateRect},  // beyond int: unreadable
        {"2147483647 2147483647", 0, {1080, 874, 1280, 1024}},
        {"-2147483648 -2147483648 2147483647 2147483647", 0, kTemplateRect},
    };
    // The limits in the table, 1280 and 1024, hold for this screen size.
    platform::headless::SetScreenSize({1280, 1024});
    for (const Case& c : cases) {
        // Written anew for each case, because closing the previous dialog replaced the entry.
        ASSERT_TRUE(platform::WriteProfileString(platform::kVelmoraIni, "Dialog Position", "9100", c.saved));
        CLumDialog dlg(m_module);
        ASSERT_EQ(dlg.Create(kTestDialog, nullptr, c.keepSize), 1);
        // The text is kept as it was read, even when no position can be made from it.
        EXPECT_EQ(dlg.SavedPosition(), c.saved);
        EXPECT_EQ(Str(dlg.GetWindowRect()), Str(c.expected))
            << "saved '" << c.saved << "' keep " << c.keepSize;
        dlg.DestroyWindow();
        // Closing stores the place really used, so an entry like "abc" is replaced by "20 10 170
        // 210".
        EXPECT_EQ(SavedPosition("9100"), Str(c.expected));
    }
}

TEST_F(LumDialogTest, NoSavedPositionLeavesTheTemplatePlace)
{
    CLumDialog dlg(m_module);
    ASSERT_EQ(dlg.Create(kTestDialog, nullptr, 0), 1);
    EXPECT_EQ(Str(dlg.GetWindowRect()), Str(kTemplateRect));
    // The dialog was built without a template; Create supplies the key.
    EXPECT_EQ(dlg.PositionKey(), "9100");
    EXPECT_FALSE(dlg.KeepSize());
}

TEST_F(LumDialogTest, ModalDialogStoresItsPlaceAndReopensThere)
{
    {
        CLumDialog dlg(kTestDialog, nullptr, 0, m_module);
        EXPECT_EQ(dlg.PositionKey(), "9100");
        EXPECT_EQ(dlg.SavedPosition(), "");
        // The handler plays the user: it runs while the dialog is open, moves the window and
        // closes it with OK.
        platform::headless::PushDialogHandler([](platform::Dialog& d) {
            d.MoveWindow(Rect{300, 200, 500, 350});
            d.SendCommand(platform::IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), platform::IDOK);
    }
    EXPECT_EQ(SavedPosition("9100"), "200 300 350 500");

    CLumDialog again(kTestDialog, nullptr, 0, m_module);
    // The entry is read by the constructor, before any window exists.
    EXPECT_EQ(again.SavedPosition(), "200 300 350 500");
    Rect seen;
    // This handler sends no command, and DoModal then ends with IDCANCEL.
    platform::headless::PushDialogHandler([&](platform::Dialog& d) { seen = d.GetWindowRect(); });
    EXPECT_EQ(again.DoModal(), platform::IDCANCEL);
    EXPECT_EQ(Str(seen), "200 300 350 500");
}

TEST_F(LumDialogTest, ModelessDialogDeletedWithItsWindowOpenKeepsItsPlace)
{
    {
        // No DestroyWindow here: leaving the block with the window open must store the position
        // from the destructor.
        CLumDialog dlg(m_module);
        ASSERT_EQ(dlg.Create(kTestDialog, nullptr, 0), 1);
        dlg.MoveWindow(Rect{40, 30, 240, 180});
    }
    EXPECT_EQ(SavedPosition("9100"), "30 40 180 240");
}

// The name replaces the number as key, both for a modal dialog and for one opened by Create.
TEST_F(LumDialogTest, NamedTemplateUsesItsNameAsKey)
{
    ASSERT_TRUE(
        platform::WriteProfileString(platform::kVelmoraIni, "Dialog Position", kNamedDialog, "5 6 900 900"));
    CLumDialog dlg(kNamedDialog, nullptr, 1, m_module);
    EXPECT_EQ(dlg.PositionKey(), kNamedDialog);
    EXPECT_EQ(dlg.SavedPosition(), "5 6 900 900");
    Rect seen;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) { seen = d.GetWindowRect(); });
    // Closing rewrites the entry as "5 6 205 306", in place of the larger rectangle saved above.
    dlg.DoModal();
    EXPECT_EQ(Str(seen), Str({6, 5, 306, 205}));  // keep size: 300 x 200 of the template

    CLumDialog modeless(m_module);
    // The size is not kept this time, so the full stored rectangle is used. It matches the
    // template size because the modal run rewrote it.
    ASSERT_EQ(modeless.Create(kNamedDialog, nullptr, 0), 1);
    EXPECT_EQ(modeless.PositionKey(), kNamedDialog);
    EXPECT_EQ(Str(modeless.GetWindowRect()), Str({6, 5, 306, 205}));
    EXPECT_EQ(modeless.Create(kNamedDialog, nullptr, 0), 0);  // already created
}

TEST_F(LumDialogTest, DialogWithoutKeyNeverReadsAPosition)
{
    // An entry under another dialog's key, which must be neither read nor changed here.
    ASSERT_TRUE(platform::WriteProfileString(platform::kVelmoraIni, "Dialog Position", "9100", "1 2"));
    CLumDialog dlg(m_module);
    EXPECT_EQ(dlg.PositionKey(), "");
    EXPECT_EQ(dlg.SavedPosition(), "");
    EXPECT_TRUE(dlg.KeepSize());
    platform::DialogTemplate t;
    t.rect = {11, 12, 111, 112};
    // A template passed directly has no id or name, so the dialog stays without a key and opens at
    // the template's own place.
    ASSERT_TRUE(dlg.CreateIndirect(t, nullptr));
    EXPECT_EQ(Str(dlg.GetWindowRect()), Str(t.rect));
    dlg.DestroyWindow();
    // The settings file takes no empty key: the position is simply not kept.
    EXPECT_EQ(platform::GetProfileKeys(platform::kVelmoraIni, "Dialog Position"),
              std::vector<std::string>{"9100"});
}

TEST_F(LumDialogTest, MissingTemplatesFailToCreate)
{
    CLumDialog dlg(m_module);
    EXPECT_EQ(dlg.Create(4242, nullptr, 0), 0);
    // A null template name fails like an unknown id, with 0.
    EXPECT_EQ(dlg.Create(nullptr, nullptr, 0), 0);
    CLumDialog modal(4242, nullptr, 0, m_module);
    EXPECT_EQ(modal.DoModal(), -1);
    // A dialog that got no window must leave no entry behind.
    EXPECT_EQ(SavedPosition("4242"), "<none>");
}

// --- Resource modules ---

platform::ResModule MakeModule(const char* name)
{
    // An empty module is enough, since these tests compare handles.
    return platform::RegisterResourceModule(std::make_unique<platform::ResourceModule>(name));
}

TEST_F(LumDialogTest, DialogsRestoreTheModuleCurrentWhenTheyWereBuilt)
{
    platform::ResModule m1 = MakeModule("one.dll"), m2 = MakeModule("two.dll");
    platform::ResModule start = platform::CurrentResourceModule();

    // Destroyed out of order: B restores what was current when it was built.
    auto a = std::make_unique<CLumDialog>(m1);
    EXPECT_EQ(platform::CurrentResourceModule(), m1);
    auto b = std::make_unique<CLumDialog>(m2);
    EXPECT_EQ(platform::CurrentResourceModule(), m2);
    // Destroying the older dialog first leaves the younger one to restore last, so m1 is current
    // at the end although its dialog is gone.
    a.reset();
    b.reset();
    EXPECT_EQ(platform::CurrentResourceModule(), m1);

    // Nested in the usual order: everything back as it was.
    platform::SetCurrentResourceModule(start);
    {
        CLumDialog outer(m1);
        {
            CLumDialog inner(kTestDialog, nullptr, 0, m2);
            // Each dialog remembers the module that was current just before it took over.
            EXPECT_EQ(inner.PreviousResource(), m1);
        }
        EXPECT_EQ(platform::CurrentResourceModule(), m1);
    }
    EXPECT_EQ(platform::CurrentResourceModule(), start);
}

TEST_F(LumDialogTest, NullModuleMeansUtilityRes)
{
    platform::ResModule utility = platform::GetModuleHandle("utility_res.dll");
    ASSERT_NE(utility, nullptr);
    {
        CLumDialog dlg;
        EXPECT_EQ(platform::CurrentResourceModule(), utility);
        dlg.SetResource(m_module);  // replaces the remembered module
        // The remembered module is now the one current at the SetResource call, so the destructor
        // puts back utility_res.
        EXPECT_EQ(dlg.PreviousResource(), utility);
        EXPECT_EQ(platform::CurrentResourceModule(), m_module);
    }
    EXPECT_EQ(platform::CurrentResourceModule(), utility);
}

// Building a dialog must register the library's module by itself, yet leave the dialog's own
// module current.
TEST_F(LumDialogTest, LibraryPicturesAreFoundWithoutInitialisation)
{
    // The check below proves nothing unless the library is still unregistered at this point.
    ASSERT_EQ(platform::GetModuleHandle("LumDialogs.dll"), nullptr);
    platform::SetCurrentResourceModule(m_module);
    CLumDialog dlg(m_module);
    EXPECT_NE(platform::GetModuleHandle("LumDialogs.dll"), nullptr);
    EXPECT_EQ(platform::CurrentResourceModule(), m_module);
    for (const CLumDialog::ButtonPictures* b : {&dlg.OkButton(), &dlg.CancelButton()})
        for (const platform::Bitmap* p : {&b->up, &b->down, &b->focus}) {
            EXPECT_EQ(p->width, lumres::kButtonWidth);
            EXPECT_EQ(p->height, lumres::kButtonHeight);
        }
    EXPECT_EQ(dlg.Icon().width, 32);
    EXPECT_EQ(dlg.Icon().height, 32);
    // Guards against one picture being loaded for several button states or for both buttons.
    EXPECT_NE(dlg.OkButton().up.pixels, dlg.OkButton().down.pixels);
    EXPECT_NE(dlg.OkButton().up.pixels, dlg.OkButton().focus.pixels);
    EXPECT_NE(dlg.OkButton().up.pixels, dlg.CancelButton().up.pixels);
    // Looks for one exact ARGB value anywhere in the picture.
    auto has = [](const platform::Bitmap& b, uint32_t c) {
        return std::find(b.pixels.begin(), b.pixels.end(), c) != b.pixels.end();
    };
    EXPECT_TRUE(has(dlg.OkButton().up, 0xFF008000));      // green check
    EXPECT_TRUE(has(dlg.CancelButton().up, 0xFFFF0000));  // red cross

    ASSERT_EQ(dlg.Create(kTestDialog, nullptr, 0), 1);
    // Compares addresses: the window uses the icon the dialog holds, which must therefore live as
    // long as the window.
    EXPECT_EQ(dlg.GetIcon(true), &dlg.Icon());
    EXPECT_EQ(dlg.LinearUnit(), 2);
    EXPECT_EQ(dlg.AreaUnit(), 6);
}

TEST_F(LumDialogTest, InitialisationRegistersOnceAndJoinsTheChain)
{
    platform::ResModule m = InitLUMDlgsDLL();
    ASSERT_NE(m, nullptr);
    // A second call returns the same handle rather than registering another module.
    EXPECT_EQ(InitLUMDlgsDLL(), m);
    // This module holds dialogs and no strings, so the texts below can be found only if the search
    // goes on to the other registered modules.
    platform::SetCurrentResourceModule(m_module);
    struct Case {
        int id;
        const char* text;
    };
    const Case cases[] = {
        {IDS_LUM_PICTURE_FILTER,
         "Windows Bitmap (BMP)|*.bmp|TIFF|*.tif|PaintBrush (PCX)|*.pcx|TrueVision (TGA)|*.tga|"
         "Amiga (IFF)|*.iff|PostScript (EPS)|*.eps|PhotoShop (PSD)|*.psd|JPEG-Image (JPG)|*.jpg|"},
        {58413, "Sizes - %d"},
        {58414, "Rules - %d"},
        {58415, "Material Patterns - %d"},
        {60451, "All Files(*.*)|*.*||"},
        {60452, "This file can not be written"},
    };
    // A string that isn't found shows up as "<missing>" next to its id, and the remaining ids are
    // still checked.
    for (const Case& c : cases)
        EXPECT_EQ(platform::LoadResString(c.id).value_or("<missing>"), c.text) << c.id;
    EXPECT_NE(platform::FindIconResource(IDI_LUMDIALOG), nullptr);
    EXPECT_NE(platform::FindBitmapResource(std::string("CANCELF")), nullptr);
}

}  // namespace
