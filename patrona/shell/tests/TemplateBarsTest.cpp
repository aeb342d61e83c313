// The template bars (a bar per registry group, the buttons' names and pictures, the saved
// layout) and the template library dialog (its list, preview, Delete and OK).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "patrona/designfile/TemplateLibrary.h"
#include "patrona/designfile/TemplateRegistry.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/TemplateBars.h"
#include "patrona/shell/TemplateLibraryDlg.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "resources/patrona_res/patrona_res.h"

namespace {

std::vector<int> Ids(int from, int count)
{
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(from + i);
    return ids;
}

class TemplateBarsTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        LoadPatronaRes();
    }
    // A library of boxes named as given, in a folder of its own.
    std::string Library(const std::string& file, const std::vector<std::string>& names)
    {
        std::filesystem::create_directories(env.Path("templates"));
        double x = 0.0;
        for (const std::string& name : names) {
            PieceBuilder().Box(x, 0, x + 6, 4).Name(name).AsNewPiece().OnBoard().Add();
            x += 10.0;
        }
        const std::string path = env.Path("templates/" + file);
        EXPECT_EQ(WriteTemplateLibrary(path, 0, TemplateScopeAll, 0, "Collars"), 1);
        ResetDesign();
        return path;
    }
};

TEST_F(TemplateBarsTest, ALibraryOfFourEntriesGivesASecondBarWithTheIdsAfterTheBasicShapes)
{
    Library("collars.tpl", {"Peter Pan", "Mandarin", "Shawl", "Notched"});
    CMainToolBarManager manager;
    ASSERT_TRUE(manager.LoadTemplateLibrary(env.Path("templates")));
    platform::FrameWindow frame;
    manager.CreateTemplateBars(frame);
    ASSERT_EQ(frame.ToolBars().size(), 2u);
    EXPECT_EQ(frame.ToolBars()[0].id, 59424);
    EXPECT_EQ(frame.ToolBars()[0].title, "Template Basic Shapes");
    EXPECT_EQ(frame.ToolBars()[0].buttons, Ids(32000, 13));
    EXPECT_EQ(frame.ToolBars()[1].id, 59425);
    EXPECT_EQ(frame.ToolBars()[1].title, "Template collars");
    EXPECT_EQ(frame.ToolBars()[1].buttons, Ids(32013, 4));
    // Each button is named after its template and carries its outline.
    EXPECT_EQ(platform::CommandName(32000), "Rectangle");
    EXPECT_EQ(platform::CommandName(32014), "Mandarin");
    EXPECT_FALSE(platform::CommandPrompt(32014).empty());
    ASSERT_NE(platform::FindSvgPictureResource(32016), nullptr);
    EXPECT_EQ(manager.Registry()->Lookup(32016)->GetName(), "Notched");
}

TEST_F(TemplateBarsTest, ABarsPictureIsItsOutlineFittedIntoTheButton)
{
    CTemplateRegistry registry;
    ASSERT_TRUE(registry.BuildBasicShapes());
    // The rectangle fills the square less 2 pixels on every side; y grows downwards.
    EXPECT_NE(TemplateButtonPicture(*registry.Lookup(32000), 24)
                  .find("M2.00 22.00 L2.00 2.00 L22.00 2.00 L22.00 22.00 Z"),
              std::string::npos);
    // The trapezoid, wider than high, is centred on the height.
    const std::string trapezoid = TemplateButtonPicture(*registry.Lookup(32002), 24);
    EXPECT_NE(trapezoid.find("M7.00 19.50 L2.00 4.50 L22.00 4.50 L17.00 19.50 Z"), std::string::npos)
        << trapezoid;
}

TEST_F(TemplateBarsTest, TheSavedLayoutComesBackForTheBarsThatExistAndIgnoresTheOthers)
{
    Library("collars.tpl", {"A", "B", "C", "D"});
    {
        CMainToolBarManager manager;
        ASSERT_TRUE(manager.LoadTemplateLibrary(env.Path("templates")));
        platform::FrameWindow frame;
        manager.CreateTemplateBars(frame);
        frame.ShowToolBar(59425, false);
        SaveTemplateBarsLayout(frame, manager.BarIds());
    }
    using platform::GetProfileInt;
    EXPECT_EQ(GetProfileInt(platform::kVelmoraIni, "PrimitiveBars-Summary", "Bars", -1), 2);
    EXPECT_EQ(GetProfileInt(platform::kVelmoraIni, "PrimitiveBars-Bar1", "BarID", -1), 59425);
    // A bar of an earlier run whose library has gone since.
    platform::WriteProfileString(platform::kVelmoraIni, "PrimitiveBars-Summary", "Bars", "3");
    platform::WriteProfileString(platform::kVelmoraIni, "PrimitiveBars-Bar2", "BarID", "59426");
    platform::WriteProfileString(platform::kVelmoraIni, "PrimitiveBars-Bar2", "Visible", "0");

    CMainToolBarManager manager;
    ASSERT_TRUE(manager.LoadTemplateLibrary(env.Path("templates")));
    platform::FrameWindow frame;
    manager.CreateTemplateBars(frame);
    const std::vector<CTemplateBarState> state = LoadTemplateBarsState();
    EXPECT_EQ(state.size(), 3u);
    RestoreTemplateBars(state, frame);
    ASSERT_EQ(frame.ToolBars().size(), 2u);
    EXPECT_TRUE(frame.IsToolBarVisible(59424));
    EXPECT_FALSE(frame.IsToolBarVisible(59425));
}

TEST_F(TemplateBarsTest, AFloatingBarComesBackWhereItFloatedAndADockedOneAtItsSide)
{
    Library("collars.tpl", {"A", "B"});
    platform::headless::SetScreenSize({1600, 1200});
    {
        CMainToolBarManager manager;
        ASSERT_TRUE(manager.LoadTemplateLibrary(env.Path("templates")));
        platform::FrameWindow frame;
        manager.CreateTemplateBars(frame);
        // The user pulled the basic shapes off their row and docked the other bar left.
        frame.NoteToolBarPlaced(59424, platform::DockingBar::Side::Top, true, {300, 200, 620, 230});
        frame.NoteToolBarPlaced(59425, platform::DockingBar::Side::Left, false, {});
        SaveTemplateBarsLayout(frame, manager.BarIds());
    }
    using platform::GetProfileInt;
    EXPECT_EQ(GetProfileInt(platform::kVelmoraIni, "PrimitiveBars-Bar0", "Floating", -1), 1);
    EXPECT_EQ(GetProfileInt(platform::kVelmoraIni, "PrimitiveBars-Bar0", "XPos", -1), 300);
    EXPECT_EQ(GetProfileInt(platform::kVelmoraIni, "PrimitiveBars-Bar0", "YPos", -1), 200);
    EXPECT_EQ(GetProfileInt(platform::kVelmoraIni, "PrimitiveBars-Bar1", "Floating", -1), 0);

    struct Case {
        platform::Size screen;
        platform::Rect expected;
    };
    // On the same screen the same place; on one half as large, half the place.
    for (const Case& c : {Case{{1600, 1200}, {300, 200, 620, 230}}, Case{{800, 600}, {150, 100, 470, 130}}}) {
        platform::headless::SetScreenSize(c.screen);
        CMainToolBarManager manager;
        ASSERT_TRUE(manager.LoadTemplateLibrary(env.Path("templates")));
        platform::FrameWindow frame;
        manager.CreateTemplateBars(frame);
        RestoreTemplateBars(LoadTemplateBarsState(), frame);
        const platform::FrameWindow::ToolBar* shapes = frame.FindToolBar(59424);
        const platform::FrameWindow::ToolBar* collars = frame.FindToolBar(59425);
        ASSERT_NE(shapes, nullptr);
        ASSERT_NE(collars, nullptr);
        EXPECT_TRUE(shapes->floating);
        EXPECT_EQ(shapes->floatRect, c.expected) << c.screen.cx;
        EXPECT_FALSE(collars->floating);
        EXPECT_EQ(collars->side, platform::DockingBar::Side::Left);
    }
}

TEST_F(TemplateBarsTest, TheLibraryDialogListsShowsDeletesAndHandsOverAnEntry)
{
    const std::string path = Library("collars.tpl", {"A", "B", "C"});
    TemplateLibraryPath() = path;
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    CTemplateLibraryDlg dialog(file, nullptr);
    std::vector<std::string> shown, afterDelete;
    std::string libraryName, previewName;
    platform::headless::PushMessageBoxAnswer(platform::IDYES);
    auto ran = AnswerDialog([&](platform::Dialog& d) {
        platform::Window* list = d.GetDlgItem(CTemplateLibraryDlg::EntryList);
        for (int i = 0; i < list->GetCount(); ++i)
            shown.push_back(list->GetItemText(i));
        libraryName = d.GetDlgItemText(CTemplateLibraryDlg::LibraryName);
        DlgSelect(d, CTemplateLibraryDlg::EntryList, 1);
        previewName = dialog.PreviewPiece() ? dialog.PreviewPiece()->GetName() : "";
        d.SendCommand(CTemplateLibraryDlg::DeleteButton);
        for (int i = 0; i < list->GetCount(); ++i)
            afterDelete.push_back(list->GetItemText(i));
        DlgSelect(d, CTemplateLibraryDlg::EntryList, 1);
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(shown, (std::vector<std::string>{"1 A", "2 B", "3 C"}));
    EXPECT_EQ(libraryName, "Collars");
    EXPECT_EQ(previewName, "B");
    EXPECT_EQ(afterDelete, (std::vector<std::string>{"1 A", "2 C"}));
    std::unique_ptr<Celement> taken = dialog.TakePreviewPiece();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetName(), "C");
    if (dialog.File())
        std::fclose(dialog.File());
    // The library on disk lost the entry, and nothing stands beside it.
    FILE* again = std::fopen(path.c_str(), "rb");
    int count = 0;
    std::vector<std::string> names;
    ASSERT_EQ(ReadTemplateIndex(again, &count, nullptr, &names, nullptr, nullptr, nullptr, 0), 1);
    std::fclose(again);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(env.Path("templates")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(TemplateBarsTest, AnEmptyLibraryListsNothingAndOffersNeitherOKNorDelete)
{
    std::filesystem::create_directories(env.Path("templates"));
    const std::string path = env.Path("templates/empty.tpl");
    ASSERT_EQ(WriteTemplateLibrary(path, 0, TemplateScopeAll, 0, "Empty"), 1);
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    CTemplateLibraryDlg dialog(file, nullptr);
    bool okEnabled = true, deleteEnabled = true;
    int listed = -1;
    AnswerDialog([&](platform::Dialog& d) {
        okEnabled = DlgEnabled(d, platform::IDOK);
        deleteEnabled = DlgEnabled(d, CTemplateLibraryDlg::DeleteButton);
        listed = d.GetDlgItem(CTemplateLibraryDlg::EntryList)->GetCount();
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
    std::fclose(file);
    EXPECT_EQ(listed, 0);
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(deleteEnabled);
}

}  // namespace
