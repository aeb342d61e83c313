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

}  // namespace
