// A pattern maker adds a seam allowance with Tools > Outline > Add seam on the sample's
// front, and changes one point's seam in Points > Point properties: a width no allowance
// has (in either window) or text that is no length (in the point's window) is named in a
// message and the window stays open for it; nothing is written on the piece.
#include <string>
#include <vector>

#include "patrona/dialogs/PointPropertiesDlg.h"
#include "patrona/dialogs/SeamCornerDlg.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/qt/QtBackend.h"

namespace {

class ProgramScenarioSeamAllowance : public ProgramScreenTest {
protected:
    static Celement& Front() { return *Design().PieceArray->GetAt(0); }
    // Add seam over the whole front at one width.
    void SeamAllRound(const std::string& width)
    {
        const CContourPoint& a = *Front().GetPointAt(0);
        const double x = a.GetX(), y = a.GetY();
        ASSERT_TRUE(Choose({"Tools", "Outline", "Add seam"}));
        Click(x, y);
        AnswerDialog([width](platform::Dialog& d) {
            d.SetDlgItemText(CSeamCornerDlg::WidthEdit, width);
            d.OnCommand(CSeamCornerDlg::WidthEdit, platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
        });
        Click(x, y);
        ASSERT_NE(Front().GetSeamPiece(), nullptr);
    }
};

TEST_F(ProgramScenarioSeamAllowance, AWidthNoAllowanceHasIsNamedAndTheWindowStays)
{
    struct Case {
        const char* width;
        const char* endWidth;  // typed with Taper ticked, when given
        int middle;            // the inner corner picked, -1 for none
        const char* bsValue;   // typed once BS is picked
        const char* named;
    };
    const std::vector<Case> cases = {
        {"1e25", nullptr, -1, nullptr, "seam width \"1e25\""},
        {"-2000", nullptr, -1, nullptr, "seam width \"-2000\""},
        {"1", "1e25", -1, nullptr, "end width \"1e25\""},
        {"1", nullptr, 6, "1e25", "BS value \"1e25\""},
    };
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_EQ(Front().GetSeamPiece(), nullptr);
    const CContourPoint& a = *Front().GetPointAt(0);
    const CContourPoint& b = *Front().GetPointAt(2);
    const double ax = a.GetX(), ay = a.GetY(), bx = b.GetX(), by = b.GetY();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        ASSERT_TRUE(Choose({"Tools", "Outline", "Add seam"}));
        Click(ax, ay);
        bool stayed = false;
        AnswerDialog([&](platform::Dialog& d) {
            d.SetDlgItemText(CSeamCornerDlg::WidthEdit, c.width);
            d.OnCommand(CSeamCornerDlg::WidthEdit, platform::EN_CHANGE);
            if (c.endWidth) {
                d.CheckDlgButton(CSeamCornerDlg::TaperBox, platform::BST_CHECKED);
                d.SendCommand(CSeamCornerDlg::TaperBox, platform::BN_CLICKED);
                d.SetDlgItemText(CSeamCornerDlg::EndWidthEdit, c.endWidth);
                d.OnCommand(CSeamCornerDlg::EndWidthEdit, platform::EN_CHANGE);
            }
            if (c.middle >= 0) {
                d.GetDlgItem(CSeamCornerDlg::MiddleList)->SetCurSel(c.middle);
                d.SendCommand(CSeamCornerDlg::MiddleList, platform::LBN_SELCHANGE);
                d.SetDlgItemText(CSeamCornerDlg::ParamEdit, c.bsValue);
                d.OnCommand(CSeamCornerDlg::ParamEdit, platform::EN_CHANGE);
            }
            AnswerMessageBox(platform::IDOK);
            d.SendCommand(platform::IDOK);
            stayed = !d.ModalEnded();
            d.SendCommand(platform::IDCANCEL);
        });
        Click(bx, by);
        EXPECT_NE(platform::qt::AnsweredMessageBoxText().find(c.named), std::string::npos)
            << platform::qt::AnsweredMessageBoxText();
        EXPECT_TRUE(stayed) << "the window stays for the field";
        EXPECT_EQ(Front().GetSeamPiece(), nullptr) << "no seam allowance built";
        for (int i = 0; i < Front().GetPointCount(); ++i)
            EXPECT_EQ(Front().GetPointAt(i)->GetSeamWidth(), 0.0) << "point " << i;
        ASSERT_TRUE(Key(VkEscape));
    }
}

TEST_F(ProgramScenarioSeamAllowance, PointPropertiesNameASeamFieldThatHoldsNoLengthAndStay)
{
    using D = CPointPropertiesDlg;
    struct Case {
        int field;
        const char* text;
        const char* named;
    };
    const std::vector<Case> cases = {
        {D::SeamWidth, "abc", "seam width \"abc\""},
        {D::SeamWidth, "1e25", "seam width \"1e25\""},
        {D::SecondWidth, "two", "second width \"two\""},
    };
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    SeamAllRound("1");
    CContourPoint& top = *Front().GetPointAt(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        ASSERT_TRUE(Choose({"Tools", "Select"}));
        Click(top.GetX(), top.GetY());
        ASSERT_TRUE(top.IsSelected());
        bool stayed = false;
        AnswerDialog([&](platform::Dialog& d) {
            if (c.field == D::SecondWidth) {
                d.CheckDlgButton(D::SecondWidthCheck, platform::BST_CHECKED);
                d.SendCommand(D::SecondWidthCheck);
            }
            d.SetDlgItemText(c.field, c.text);
            d.OnCommand(c.field, platform::EN_CHANGE);
            AnswerMessageBox(platform::IDOK);
            d.SendCommand(platform::IDOK);
            stayed = !d.ModalEnded();
            d.SendCommand(platform::IDCANCEL);
        });
        ASSERT_TRUE(Choose({"Points", "Point properties..."}));
        EXPECT_NE(platform::qt::AnsweredMessageBoxText().find(c.named), std::string::npos)
            << platform::qt::AnsweredMessageBoxText();
        EXPECT_TRUE(stayed) << "the window stays for the field";
        EXPECT_EQ(top.GetSeamWidth(), 1.0) << "the point keeps its seam";
        EXPECT_FALSE(top.HasSecondSeamWidth());
    }
}

}  // namespace
