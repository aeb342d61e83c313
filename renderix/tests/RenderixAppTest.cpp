// The library's start-up and its view font: the resource module, the seam plug-in in the
// program folder, and the font kept as text in the library's own settings file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/fontdialog.h"
#include "platform/headless.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/testing/TestEnv.h"
#include "renderix/document/RenderixApp.h"
#include "renderix/ui/FontChoice.h"
#include "resources/renderix_res/renderix_res.h"

namespace {

using platform::testing::TestEnv;

// Covers start-up, the settings file that belongs to each registry key, and the view font's way
// between a LOGFONT and a line of text. Start-up runs repeatedly on one application object, first
// without resources, then without the plug-in, then with both. For the font, SetDefaultFont fills
// the description from the stored text or the defaults, FontToText turns it back into text for
// comparing, and ChangeFont runs the dialog and stores the choice.
std::string Face(const LOGFONT& f) { return std::string(f.lfFaceName, strnlen(f.lfFaceName, 32)); }

class RenderixAppTest : public ::testing::Test {
protected:
    void SetUp() override { platform::headless::Install(); }
    TestEnv env{"velmora-renderix-app"};
    // SetDefaultFont and ChangeFont are given no file name, so the tests reach them through this
    // file and its "Fonts" key.
    std::string Ini() const { return platform::SettingsFilePath("renderix.ini"); }
};

TEST_F(RenderixAppTest, StartUpBindsTheResourcesAndTheSeamPlugInOrSaysWhatIsMissing)
{
    // Resources loaded by an earlier test in the same process would let the first InitInstance
    // succeed, so they are dropped here.
    platform::ResetResourcesForTests();
    CRenderixApp app;
    const size_t boxes = platform::headless::MessageBoxes().size();
    EXPECT_FALSE(app.InitInstance());
    ASSERT_EQ(platform::headless::MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(platform::headless::MessageBoxes().back().text, "renderix_res.dll Load Failiure");

    LoadRenderixRes();
    app.SetSeamLibrary(env.Path("libSeam.so"));  // not there
    // A missing plug-in does not stop start-up. It only leaves Reseam null, which a caller has to
    // check before calling through it.
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.Reseam(), nullptr);
    EXPECT_EQ(app.ProfileFile(), platform::WindowsDirectory() + "/renderix.ini");
    EXPECT_EQ(app.RecentFileCount(), 4);
    ASSERT_NE(app.Resources(), nullptr);
    // Finding the text at position 0, with the search limited to that position, makes this a test
    // of how the string begins.
    EXPECT_EQ(app.Resources()->FindString(IDS_NOT_GRADE_DIMENSION)->rfind("Cannot change this point", 0), 0u);
    for (int id : {IDB_PIN, IDB_PIN_MASK, IDB_OVERDEF, IDB_OVERDEF_MASK})
        EXPECT_NE(app.Resources()->FindBitmap(id), nullptr) << id;

    app.SetSeamLibrary(VELMORA_TEST_SEAM_PLUGIN);
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.Reseam(), nullptr);
    EXPECT_EQ(app.Reseam()(nullptr), 1);
    // Still only the box from the missing resources: the absent plug-in was passed over without a
    // message.
    EXPECT_EQ(platform::headless::MessageBoxes().size(), boxes + 1);
}

TEST_F(RenderixAppTest, SettingsFilesOfTheRegistryKeys)
{
    // None of these file names can be worked out from the key's text, so each pair has to be
    // checked by itself.
    for (auto [key, file] : {std::pair{"Tailora DrawDll", "renderix.ini"},
                             {"LUM Quorra Server dll", "fitora.ini"},
                             {"LUM Velvex", "drapix.ini"},
                             {"LUM Quorra Application", "tailora.ini"}})
        EXPECT_EQ(platform::RegistryKeySettingsFile(key), platform::WindowsDirectory() + "/" + file) << key;
}

TEST_F(RenderixAppTest, TheViewFontIsKeptAsTextAndReadBack)
{
    LOGFONT f;
    SetDefaultFont(f);
    // The text holds thirteen numbers in the order of the LOGFONT fields, then the face name.
    // Nothing is stored yet, so these are the defaults the cases below fall back to.
    EXPECT_EQ(FontToText(f), "-11,0,0,0,400,0,0,0,0,3,2,1,66,Comic Sans MS");

    struct Case {
        const char* stored;
        const char* read;
    };
    // In the second case the italic field's 257 reads as 1, which is 257 - 256. In the third, -20
    // and 0 are kept, but the "x" in third place also discards the readable 700 and Arial after
    // it. The 31 characters left of the long name and their closing zero fill the 32 of
    // lfFaceName.
    const Case cases[] = {
        {"-16,0,0,0,700,1,0,0,0,3,2,1,18,Times New Roman", "-16,0,0,0,700,1,0,0,0,3,2,1,18,Times New Roman"},
        // Byte fields take the number's low byte.
        {"-16,0,0,0,700,257,0,0,0,3,2,1,18,Arial", "-16,0,0,0,700,1,0,0,0,3,2,1,18,Arial"},
        // The first unreadable number: it and all after keep the defaults.
        {"-20,0,x,0,700,1,0,0,0,3,2,1,18,Arial", "-20,0,0,0,400,0,0,0,0,3,2,1,66,Comic Sans MS"},
        {"-20,5", "-20,5,0,0,400,0,0,0,0,3,2,1,66,Comic Sans MS"},
        // A face name longer than the description holds is cut to 31 characters.
        {"-12,0,0,0,400,0,0,0,0,3,2,1,34,ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij",
         "-12,0,0,0,400,0,0,0,0,3,2,1,34,ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(platform::WriteProfileString(Ini(), "Settings", "Fonts", c.stored));
        // Left without values, so whatever is compared below was put there by SetDefaultFont.
        LOGFONT read;
        SetDefaultFont(read);
        EXPECT_EQ(FontToText(read), c.read);
    }

    // Cancel: nothing changes, nothing is written.
    ASSERT_TRUE(platform::DeleteProfileKey(Ini(), "Settings", "Fonts"));
    LOGFONT chosen;
    SetDefaultFont(chosen);
    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.EndDialog(platform::IDCANCEL); });
    EXPECT_EQ(ChangeFont(chosen), 0);
    EXPECT_EQ(Face(chosen), "Comic Sans MS");
    EXPECT_EQ(platform::GetProfileString(Ini(), "Settings", "Fonts"), "");

    // OK: the choice goes into the description and the settings, and reads back whole.
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        d.GetDlgItem(platform::FontDialog::FaceList)->SetCurSel(1);
        d.SetDlgItemText(platform::FontDialog::SizeEdit, "12");
        d.CheckDlgButton(platform::FontDialog::BoldBox, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_EQ(ChangeFont(chosen), 1);
    EXPECT_NE(Face(chosen), "Comic Sans MS");
    // 12 points at 96 pixels to the inch are 12 * 96 / 72 = 16 pixels. The minus sign marks a
    // character height rather than a cell height.
    EXPECT_EQ(chosen.lfHeight, -16);
    EXPECT_EQ(chosen.lfWeight, 700);
    EXPECT_EQ(chosen.lfPitchAndFamily, 0x42);
    EXPECT_EQ(platform::GetProfileString(Ini(), "Settings", "Fonts"), FontToText(chosen));
    // A fresh description can get the choice only from the settings, which shows that it was
    // really stored.
    LOGFONT again;
    SetDefaultFont(again);
    EXPECT_EQ(FontToText(again), FontToText(chosen));
}

}  // namespace
