// The properties bar's piece page on the sample style: a click on a piece shows it; a field
// typed is written into every selected piece as one undo step, and only that field; values
// out of range are refused with the range message; the side and the texture tell the drape;
// the piece properties dialog (32862) writes only the fields the user edited.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ImageFile.h"
#include "platform/qt/QtBackend.h"
#include "renderix/document/HitTest.h"
#include "renderix/drawables/ElementsCntrl.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/testing/SampleStyleProgramTest.h"
#include "tailora/tools/ToolView.h"

namespace {

using platform::MouseEvent;
using tailoratest::SampleStyleProgramTest;

class PiecePageScenarioTest : public SampleStyleProgramTest {
protected:
    void SetUp() override
    {
        SampleStyleProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_GE(pieces()->GetSize(), 2);
        tailora::PageHooks().UpdateDrape = [this](tailora::CTailoraDoc&) { ++drapeUpdates; };
    }
    void TearDown() override
    {
        tailora::PageHooks().UpdateDrape = nullptr;
        SampleStyleProgramTest::TearDown();
    }
    // Every piece selected, then a click on the body of the first: its page shows.
    void SelectAllAndClickFirst()
    {
        ASSERT_TRUE(Choose({"Edit", "Select All"}));
        auto& view = *dynamic_cast<tailora::CToolView*>(ActiveView());
        CAppData& d = ActiveDoc()->m_data;
        const platform::Rect r = view.GetClientRect();
        for (int y = 2; y < r.Height(); y += 3)
            for (int x = 2; x < r.Width(); x += 3) {
                CHitTest hit(&d);
                hit.SetHitFlags(static_cast<unsigned>(view.WorldDC().GetDrawBits()));
                if (static_cast<int>(hit.HitAnyObject(view.WorldDC().DConv({x, y}), nullptr, OBJ_BASE, 0)) ==
                        110 &&
                    hit.GetHitPiece() == pieces()->GetEl(0) && hit.GetHitObject() == nullptr &&
                    hit.GetHitPieceLine() == nullptr) {
                    platform::qt::SendMouse(view, MouseEvent::LDown, {x, y}, platform::MK_LBUTTON);
                    platform::qt::SendMouse(view, MouseEvent::LUp, {x, y}, 0);
                    Pump();
                    ASSERT_EQ(pieces()->GetSelectedCount(), pieces()->GetSize());
                    ASSERT_EQ(bar->CurrentPage(), &bar->PiecePage());
                    return;
                }
            }
        FAIL() << "no pixel of the first piece's body";
    }
    // Typed into a field as a person types, then the focus moves on.
    static void Type(platform::Window& page, int id, const std::string& text)
    {
        platform::Window* field = page.GetDlgItem(id);
        ASSERT_NE(field, nullptr);
        field->SetWindowText(text);
        field->NotifyParent(platform::EN_CHANGE);
        field->NotifyParent(platform::EN_KILLFOCUS);
        Pump();
    }
    std::vector<int> Quantities() const
    {
        std::vector<int> q;
        for (int i = 0; i < pieces()->GetSize(); ++i)
            q.push_back(pieces()->GetEl(i)->GetValue(2));
        return q;
    }

    // The document's pieces as they are now (an undo reads the document afresh).
    CElementsCntrl* pieces() const { return ActiveDoc()->m_data.GetElements(); }
    int drapeUpdates = 0;
};

TEST_F(PiecePageScenarioTest, AFieldGoesIntoEverySelectedPieceAsOneStep)
{
    SelectAllAndClickFirst();
    tailora::CPieceInfoDlg& page = bar->PiecePage();
    EXPECT_TRUE(page.IsWindowVisible());
    EXPECT_TRUE(page.GetDlgItem(IdcPieceQuantity)->IsWindowEnabled());
    EXPECT_EQ(page.GetDlgItemText(IdcPieceQuantity), std::to_string(pieces()->GetEl(0)->GetValue(2)));
    const std::vector<int> before = Quantities();
    // The second piece's unit mass differs from what the page shows: editing the edge
    // constant must leave it alone.
    pieces()->GetEl(1)->GetSimParams().SetReal(13, 2.5);
    Shot("piece-page");
    Type(page, IdcPieceQuantity, "7");
    EXPECT_EQ(Quantities(), std::vector<int>(before.size(), 7));
    EXPECT_TRUE(ActiveDoc()->IsModified());
    Type(page, IdcPieceEdge, "12.5");
    for (int i = 0; i < pieces()->GetSize(); ++i) {
        EXPECT_EQ(pieces()->GetEl(i)->GetSimParams().GetReal(5), 12.5) << i;
        EXPECT_EQ(pieces()->GetEl(i)->GetValue(2), 7) << i;
    }
    EXPECT_EQ(pieces()->GetEl(1)->GetSimParams().GetReal(13), 2.5);
    EXPECT_EQ(drapeUpdates, 0);
    // One step for each field: the edge constant goes, then the quantity.
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_EQ(pieces()->GetEl(0)->GetSimParams().GetReal(5), 6.0);
    EXPECT_EQ(Quantities(), std::vector<int>(before.size(), 7));
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_EQ(Quantities(), before);
}

TEST_F(PiecePageScenarioTest, AValueOutOfRangeIsRefusedAndNothingIsWritten)
{
    SelectAllAndClickFirst();
    tailora::CPieceInfoDlg& page = bar->PiecePage();
    const std::vector<int> before = Quantities();
    struct Case {
        int id;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {IdcPieceQuantity, "10000", "Please enter a number between 0 and 9999."},
        {IdcPieceQuantity, "-1", "Please enter a number between 0 and 9999."},
        {IdcPieceEdge, "100.5", "Please enter a number between 0 and 100."},
        {IdcPieceDamping, "-0.1", "Please enter a number between 0 and 100."},
        {IdcPieceUnitMass, "101", "Please enter a number between 0 and 100."},
        {IdcPieceRestitution, "21", "Please enter a number between 0 and 20."},
        {IdcPieceRestitution, "nan", "Please enter a number."},
        {IdcPieceTextureScale, "1e999", "Please enter a number."},
    };
    for (const Case& c : cases) {
        const std::string shown = page.GetDlgItemText(c.id);
        AnswerMessageBox(platform::IDOK);
        Type(page, c.id, c.typed);
        EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), c.message) << c.typed;
        EXPECT_EQ(Quantities(), before) << c.typed;
        EXPECT_FALSE(main->QueryCommand(57643).enabled) << c.typed;
        page.SetDlgItemText(c.id, shown);
    }
    EXPECT_FALSE(ActiveDoc()->IsModified());
}

TEST_F(PiecePageScenarioTest, TheSideAndTheTextureTellTheDrape)
{
    SelectAllAndClickFirst();
    tailora::CPieceInfoDlg& page = bar->PiecePage();
    platform::Window* side = page.GetDlgItem(IdcPieceSide);
    ASSERT_EQ(side->GetCount(), 12);
    // "Back" is 413; chosen again it writes nothing and tells nothing.
    side->SetCurSel(1);
    side->NotifyParent(platform::CBN_SELCHANGE);
    Pump();
    for (int i = 0; i < pieces()->GetSize(); ++i)
        EXPECT_EQ(pieces()->GetEl(i)->GetPlacement(), 413) << i;
    EXPECT_EQ(drapeUpdates, 1);
    side->NotifyParent(platform::CBN_SELCHANGE);
    Pump();
    EXPECT_EQ(drapeUpdates, 1);
    // A picture named relative to the style's folder, for both pieces, as one image.
    std::vector<unsigned char> rgb(64 * 32 * 3, 200);
    ASSERT_EQ(WriteJpegFile(env.Path("cloth.jpg").c_str(), rgb.data(), 64, 32, 1, 90), 1);
    Type(page, IdcPieceTexture, "cloth.jpg");
    EXPECT_EQ(drapeUpdates, 2);
    CImageArray* images = ActiveDoc()->m_data.GetImageArray();
    EXPECT_EQ(images->GetSize(), 1);
    for (int i = 0; i < pieces()->GetSize(); ++i) {
        ASSERT_NE(pieces()->GetEl(i)->GetImage(), nullptr) << i;
        EXPECT_EQ(std::filesystem::path(std::string(pieces()->GetEl(i)->GetImage()->GetName())),
                  std::filesystem::path(env.Path("cloth.jpg")));
    }
    EXPECT_EQ(page.GetDlgItemText(IdcPieceTextureScale), "1");
    // A texture scale of 0 stands for none.
    Type(page, IdcPieceTextureScale, "0");
    EXPECT_EQ(pieces()->GetEl(1)->GetExtContour()->GetTextureScale(), 1000.0);
    EXPECT_EQ(drapeUpdates, 3);
    // A picture that cannot be read is told, and the pieces are left without one.
    AnswerMessageBox(platform::IDOK);
    Type(page, IdcPieceTexture, "missing.jpg");
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("missing.jpg"), std::string::npos);
    EXPECT_EQ(pieces()->GetEl(0)->GetImage(), nullptr);
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    ASSERT_NE(pieces()->GetEl(0)->GetImage(), nullptr);
}

TEST_F(PiecePageScenarioTest, ThePropertiesDialogWritesOnlyTheEditedFields)
{
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    std::vector<std::string> names;
    for (int i = 0; i < pieces()->GetSize(); ++i)
        names.push_back(static_cast<const char*>(pieces()->GetEl(i)->GetText(1)));
    const std::vector<int> quantities = Quantities();
    bool shown = false;
    AnswerDialog([&](platform::Dialog& d) {
        auto& page = dynamic_cast<tailora::CPieceInfoDlg&>(d);
        shown = true;
        ShotOf(d, "piece-dialog");
        // It starts from the construction values, not from a piece.
        EXPECT_EQ(page.GetDlgItemText(IdcPieceName), "");
        EXPECT_EQ(page.GetDlgItemText(IdcPieceEdge), "6");
        page.SetDlgItemText(IdcPieceDescription, "lined");
        page.GetDlgItem(IdcPieceDescription)->NotifyParent(platform::EN_CHANGE);
        page.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Pieces", "Piece Properties..."}));
    EXPECT_TRUE(shown);
    for (int i = 0; i < pieces()->GetSize(); ++i) {
        EXPECT_EQ(std::string(pieces()->GetEl(i)->GetText(3)), "lined") << i;
        EXPECT_EQ(std::string(pieces()->GetEl(i)->GetText(1)), names[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(Quantities(), quantities);
    EXPECT_TRUE(ActiveDoc()->IsModified());
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_EQ(std::string(pieces()->GetEl(0)->GetText(3)), "");
}

TEST_F(PiecePageScenarioTest, OkWritesTheFieldBeingEditedAndBrowseTakesAPicture)
{
    SelectAllAndClickFirst();
    tailora::CPieceInfoDlg& page = bar->PiecePage();
    // Typed but still in the field: OK writes it; the page of the bar stays.
    platform::Window* name = page.GetDlgItem(IdcPieceName);
    name->SetWindowText("Panel");
    name->NotifyParent(platform::EN_CHANGE);
    page.SendCommand(platform::IDOK);
    page.SendCommand(platform::IDCANCEL);
    Pump();
    EXPECT_TRUE(page.IsWindowVisible());
    for (int i = 0; i < pieces()->GetSize(); ++i)
        EXPECT_EQ(std::string(pieces()->GetEl(i)->GetText(1)), "Panel") << i;
    // The browse button's file dialog puts the chosen picture on every chosen piece.
    std::vector<unsigned char> rgb(128 * 64 * 3, 90);
    const std::string picture = env.Path("denim.jpg");
    ASSERT_EQ(WriteJpegFile(picture.c_str(), rgb.data(), 128, 64, 1, 90), 1);
    AnswerFileDialog(picture);
    page.SendCommand(IdcPieceBrowse);
    Pump();
    EXPECT_EQ(std::filesystem::path(page.GetDlgItemText(IdcPieceTexture)), std::filesystem::path(picture));
    for (int i = 0; i < pieces()->GetSize(); ++i) {
        ASSERT_NE(pieces()->GetEl(i)->GetImage(), nullptr) << i;
        EXPECT_EQ(pieces()->GetEl(i)->GetImage()->GetWidth(), 128) << i;
    }
    EXPECT_EQ(drapeUpdates, 1);
    // The same picture again is read again, not added twice.
    AnswerFileDialog(picture);
    page.SendCommand(IdcPieceBrowse);
    Pump();
    EXPECT_EQ(ActiveDoc()->m_data.GetImageArray()->GetSize(), 1);
}

TEST_F(PiecePageScenarioTest, APageLargerThanTheBarScrolls)
{
    SelectAllAndClickFirst();
    tailora::CPieceInfoDlg& page = bar->PiecePage();
    platform::Window* name = page.GetDlgItem(IdcPieceName);
    const platform::Rect home = name->GetWindowRect();
    page.MoveWindow({0, 0, 250, 120}, false);
    ASSERT_GT(page.GetScrollBar(true).maxPos, 0);
    EXPECT_EQ(page.GetScrollBar(false).maxPos, 0);
    ASSERT_TRUE(platform::qt::WorkScrollBar(page, true, platform::SB_PAGEDOWN));
    Pump();
    EXPECT_EQ(page.Offset(true), 115);
    EXPECT_EQ(name->GetWindowRect().top, home.top - 115);
    ASSERT_TRUE(platform::qt::WorkScrollBar(page, true, platform::SB_BOTTOM));
    Pump();
    EXPECT_EQ(page.Offset(true), page.GetScrollBar(true).maxPos);
    // Larger than the page: no bar, the contents back where they were.
    page.MoveWindow({0, 0, 300, 500}, false);
    EXPECT_EQ(page.GetScrollBar(true).maxPos, 0);
    EXPECT_EQ(page.Offset(true), 0);
    EXPECT_EQ(name->GetWindowRect().top, home.top);
}

}  // namespace
