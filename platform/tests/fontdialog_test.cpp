// The font dialog on the headless backend: the faces its filters list, the record it
// returns, the size limit and the conversion between points and logical heights.
#include <gtest/gtest.h>

#include "platform/fontdialog.h"
#include "platform/headless.h"
#include "platform/testing/TestEnv.h"

using namespace platform;

namespace {

class FontDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetFontFaceSource([] {
            return std::vector<FontFace>{{"Sans", true, false},
                                         {"Mono", true, true},
                                         {"Bitmap Mono", false, true},
                                         {"Printer Mono", true, true, true}};
        });
    }
    void TearDown() override { SetFontFaceSource({}); }
    platform::testing::TestEnv env{"velmora-fontdialog"};
};

TEST_F(FontDialogTest, TheFiltersChooseTheFacesListed)
{
    const struct {
        unsigned flags;
        std::vector<std::string> faces;
    } cases[] = {
        {CF_SCREENFONTS, {"Sans", "Mono", "Bitmap Mono"}},
        {CF_SCREENFONTS | CF_TTONLY, {"Sans", "Mono"}},
        {CF_SCREENFONTS | CF_PRINTERFONTS | CF_TTONLY | CF_FIXEDPITCHONLY, {"Mono", "Printer Mono"}},
        {CF_PRINTERFONTS, {"Printer Mono"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontDialog({}, c.flags, nullptr).Faces(), c.faces) << c.flags;
}

TEST_F(FontDialogTest, ItReturnsTheChosenRecordWithinTheSizeLimit)
{
    EXPECT_EQ(PointsToLogicalHeight(12), -16);
    EXPECT_EQ(PointsToLogicalHeight(10), -13);
    EXPECT_EQ(LogicalHeightToPoints(-16), 12);
    EXPECT_EQ(LogicalHeightToPoints(-10), 7);

    const LogFont start{"mono", -16, 700, 1, 0};
    const struct {
        const char* size;
        bool closes;
    } cases[] = {{"10", true}, {"12", false}, {"", false}, {"x", false}};
    for (const auto& c : cases) {
        FontDialog dialog(start, CF_SCREENFONTS | CF_LIMITSIZE, nullptr, 10, 10);
        headless::PushDialogHandler([&](Dialog& d) {
            EXPECT_EQ(d.GetDlgItem(FontDialog::FaceList)->GetCurSel(), 1) << "the face found without case";
            EXPECT_EQ(d.GetDlgItemText(FontDialog::SizeEdit), "10") << "the size held to the limit";
            EXPECT_EQ(d.IsDlgButtonChecked(FontDialog::BoldBox), BST_CHECKED);
            d.SetDlgItemText(FontDialog::SizeEdit, c.size);
            d.CheckDlgButton(FontDialog::ItalicBox, BST_UNCHECKED);
            d.SendCommand(IDOK);
        });
        const int result = dialog.DoModal();
        EXPECT_EQ(result, c.closes ? IDOK : IDCANCEL) << c.size;
        if (c.closes)
            EXPECT_EQ(dialog.m_lf, (LogFont{"Mono", -13, 700, 0, 0}));
        else
            EXPECT_EQ(dialog.m_lf, start) << "a refused choice leaves the record";
    }
}

// A record whose face the system lacks: the face is listed first and chosen, so OK without a
// choice keeps it, while another face chosen replaces it; a face the system has is not
// listed twice, nor one its filters leave out.
TEST_F(FontDialogTest, AFaceTheSystemLacksStaysChosenUntilAnotherIs)
{
    const struct {
        const char* face;
        const char* pick;  // nullptr: OK without a choice
        std::vector<std::string> faces;
        const char* shown;   // chosen when the dialog opens
        const char* result;  // nullptr: OK refused, no face chosen
    } cases[] = {
        {"Comic Sans MS",
         nullptr,
         {"Comic Sans MS", "Sans", "Mono", "Bitmap Mono"},
         "Comic Sans MS",
         "Comic Sans MS"},
        {"Comic Sans MS", "Mono", {"Comic Sans MS", "Sans", "Mono", "Bitmap Mono"}, "Comic Sans MS", "Mono"},
        {"SANS", nullptr, {"Sans", "Mono", "Bitmap Mono"}, "Sans", "Sans"},
        {"", nullptr, {"Sans", "Mono", "Bitmap Mono"}, "", nullptr},
        // The system has it, the filters leave it out: a face is to be chosen.
        {"Printer Mono", nullptr, {"Sans", "Mono", "Bitmap Mono"}, "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        const LogFont start{c.face, -16, 400, 0, 0};
        FontDialog dialog(start, CF_SCREENFONTS, nullptr);
        EXPECT_EQ(dialog.Faces(), c.faces);
        std::string shown;
        headless::PushDialogHandler([&](Dialog& d) {
            Window* list = d.GetDlgItem(FontDialog::FaceList);
            if (list->GetCurSel() >= 0)
                shown = list->GetItemText(list->GetCurSel());
            if (c.pick != nullptr)
                for (int i = 0; i < list->GetCount(); ++i)
                    if (list->GetItemText(i) == c.pick)
                        list->SetCurSel(i);
            d.SendCommand(IDOK);
        });
        const int result = dialog.DoModal();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(result, c.result != nullptr ? IDOK : IDCANCEL);
        if (c.result != nullptr) {
            EXPECT_EQ(dialog.m_lf, (LogFont{c.result, -16, 400, 0, 0}));
        }
    }
}

}  // namespace
