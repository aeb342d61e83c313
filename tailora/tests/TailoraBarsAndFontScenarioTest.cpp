// View > Bars > Customize... and View > Font... in the running program: the customise sheet
// lists the three tool bars and their buttons in the groups "Main", "Dimensions" and "3D",
// a box cleared hides its bar for good (the layout in tailora.ini brings it back hidden);
// the font dialog's OK without a choice keeps the drawing font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/fontdialog.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "renderix/document/RenderixApp.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

using tailoratest::TailoraProgramTest;

using BarsAndFontScenarioTest = TailoraProgramTest;

TEST_F(BarsAndFontScenarioTest, TheCustomiseSheetListsTheGroupsAndHidesABarForGood)
{
    Start();
    ASSERT_TRUE(main->QueryCommand(32804).enabled);
    ASSERT_TRUE(main->IsToolBarVisible(59398));
    const struct {
        const char* group;
        size_t buttons;  // less the bar's separators
        int first;
    } groups[] = {{"Main", 18, 57600}, {"Dimensions", 13, 32801}, {"3D", 8, 32775}};
    std::vector<std::string> names, boxes, firstButtons, descriptions;
    std::vector<size_t> counts;
    std::string caption, commandsCaption;
    AnswerDialog([&](platform::Dialog& d) {
        auto& sheet = static_cast<platform::PropertySheet&>(d);
        caption = sheet.GetWindowText();
        ASSERT_EQ(sheet.GetPageCount(), 2);
        platform::PropertyPage* bars = sheet.GetPage(0);
        for (int i = 0; i < 3; ++i) {
            boxes.push_back(bars->GetDlgItemText(IdcToolBarBoxFirst + i));
            EXPECT_EQ(bars->IsDlgButtonChecked(IdcToolBarBoxFirst + i), platform::BST_CHECKED);
        }
        ASSERT_TRUE(sheet.SetActivePage(1));
        platform::PropertyPage* commands = sheet.GetPage(1);
        commandsCaption = commands->Caption();
        platform::Window* categories = commands->GetDlgItem(IdcCommandCategories);
        platform::Window* buttons = commands->GetDlgItem(IdcCommandButtons);
        ASSERT_TRUE(categories && buttons);
        for (int i = 0; i < categories->GetCount(); ++i) {
            names.push_back(categories->GetItemText(i));
            categories->SetCurSel(i);
            categories->NotifyParent(platform::LBN_SELCHANGE);
            counts.push_back(static_cast<size_t>(buttons->GetCount()));
            firstButtons.push_back(buttons->GetItemText(0));
            buttons->SetCurSel(0);
            buttons->NotifyParent(platform::LBN_SELCHANGE);
            descriptions.push_back(commands->GetDlgItemText(IdcCommandDescription));
        }
        ASSERT_TRUE(sheet.SetActivePage(0));
        bars->CheckDlgButton(IdcToolBarBoxFirst + 2, platform::BST_UNCHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"View", "Bars", "Customize..."}));
    EXPECT_EQ(platform::qt::PendingAnswers(), 0);
    EXPECT_EQ(caption, "Customize");
    EXPECT_EQ(commandsCaption, "Commands");
    EXPECT_EQ(boxes, (std::vector<std::string>{"Main", "Dimension", "3D"}));
    ASSERT_EQ(names.size(), std::size(groups));
    for (size_t i = 0; i < std::size(groups); ++i) {
        SCOPED_TRACE(groups[i].group);
        EXPECT_EQ(names[i], groups[i].group);
        EXPECT_EQ(counts[i], groups[i].buttons);
        EXPECT_EQ(firstButtons[i], platform::CommandName(groups[i].first));
        EXPECT_EQ(descriptions[i], platform::CommandPrompt(groups[i].first));
        EXPECT_FALSE(descriptions[i].empty());
    }
    EXPECT_FALSE(main->IsToolBarVisible(59398));
    EXPECT_TRUE(main->IsToolBarVisible(59392));
    EXPECT_FALSE(main->QueryCommand(59398).checked);

    // Cancel leaves the bars as they are; the hidden bar comes back hidden after a restart.
    AnswerDialog([](platform::Dialog& d) {
        static_cast<platform::PropertySheet&>(d).GetPage(0)->CheckDlgButton(IdcToolBarBoxFirst + 2,
                                                                            platform::BST_CHECKED);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"View", "Bars", "Customize..."}));
    EXPECT_FALSE(main->IsToolBarVisible(59398));
    Stop();
    EXPECT_FALSE(
        platform::GetProfileString(tailora::kTailoraIni, tailora::kBarStateKey, "Frame", "").empty());
    Start();
    EXPECT_FALSE(main->IsToolBarVisible(59398));
    EXPECT_TRUE(main->IsToolBarVisible(59397));
}

// The drawing font's family is not among the system's: OK without a choice keeps it (and
// the dimensions' labels drawn in it); a family chosen replaces it.
TEST_F(BarsAndFontScenarioTest, FontOkWithoutAChoiceKeepsTheDrawingFont)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    const auto face = [this] {
        const LOGFONT& f = main->DrawingFont();
        return std::string(f.lfFaceName, strnlen(f.lfFaceName, sizeof f.lfFaceName));
    };
    SetFontFace(main->DrawingFont(), "No Such Family Here");
    const auto height = main->DrawingFont().lfHeight;
    std::vector<std::string> faces;
    for (const platform::FontFace& f : platform::FontFaces())
        faces.push_back(f.name);
    ASSERT_FALSE(faces.empty());
    ASSERT_EQ(std::find(faces.begin(), faces.end(), face()), faces.end());
    ActiveView()->Invalidate();
    const platform::Bitmap shown = GrabView();

    std::string highlighted = "(none)";
    AnswerDialog([&](platform::Dialog& d) {
        const platform::Window* list = d.GetDlgItem(platform::FontDialog::FaceList);
        if (list != nullptr && list->GetCurSel() >= 0)
            highlighted = list->GetItemText(list->GetCurSel());
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"View", "Font..."}));
    EXPECT_EQ(platform::qt::PendingAnswers(), 0);
    EXPECT_EQ(highlighted, "No Such Family Here") << "the dialog shows the font it was given";
    EXPECT_EQ(face(), "No Such Family Here");
    EXPECT_EQ(main->DrawingFont().lfHeight, height);
    EXPECT_EQ(ChangedPixels(GrabView(), shown), 0);

    AnswerDialog([&](platform::Dialog& d) {
        platform::Window* list = d.GetDlgItem(platform::FontDialog::FaceList);
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetItemText(i) == faces.front())
                list->SetCurSel(i);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"View", "Font..."}));
    EXPECT_EQ(face(), faces.front());
}

}  // namespace
