// The placement sheet's window played by scripts: its pages on one live point, the cross
// on the board, the skip box, unreadable fields, and the Move Point tool opening it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "patrona/canvas/PointMarkers.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/dialogs/MasterPlacementDlg.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/internals/TextCommands.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/keys.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/resources.h"

namespace {

void Type(platform::Window& w, int id, const std::string& text)
{
    w.SetDlgItemText(id, text);
    w.SendCommand(id, platform::EN_CHANGE);
}

void Choose(platform::Window& w, int id, int index)
{
    w.GetDlgItem(id)->SetCurSel(index);
    w.SendCommand(id, platform::CBN_SELCHANGE);
}

double Number(const platform::Window& w, int id) { return std::stod(w.GetDlgItemText(id)); }

class MasterPlacementDlgTest : public PatronaTest {
protected:
    // Runs the sheet with the script playing the user; a sheet left open is confirmed.
    static int Run(CMasterPlacementDlg& sheet, const std::function<void(CMasterPlacementDlg&)>& script)
    {
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            script(static_cast<CMasterPlacementDlg&>(d));
            if (!d.ModalEnded())
                d.SendCommand(platform::IDOK);
        });
        return sheet.DoModal();
    }
};

TEST_F(MasterPlacementDlgTest, ThePointSheetOffersTheMasterPointAndTheOrigin)
{
    // Master point (10, 20), dropped at (13, 24).
    PlacementSwitches().PlacementReferenceMode = 4;
    double dx = 3, dy = 4;
    std::vector<std::string> modes;
    double markerX = 0, markerY = 0;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        auto& page = static_cast<CMasterPlacementDlg&>(d).OffsetPage();
        const platform::Window* list = page.GetDlgItem(CPlacementPageWnd::ChoiceList);
        for (int i = 0; i < list->GetCount(); ++i)
            modes.push_back(list->GetItemText(i));
        EXPECT_EQ(list->GetCurSel(), 0);
        EXPECT_EQ(page.GetDlgItemText(CCoordinateEntryDlg::DistanceField), "5");
        // Absolute coordinates: the point goes to (12, 25).
        Choose(page, CPlacementPageWnd::ChoiceList, 1);
        EXPECT_EQ(page.GetDlgItemText(CCoordinateEntryDlg::XField), "13");
        Type(page, CCoordinateEntryDlg::XField, "12");
        Type(page, CCoordinateEntryDlg::YField, "25");
        EXPECT_NEAR(Number(page, CCoordinateEntryDlg::DistanceField), std::hypot(12, 25), 0.01);
        ASSERT_NE(PointMarkerList(), nullptr);
        markerX = PointMarkerList()->GetX();
        markerY = PointMarkerList()->GetY();
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(RunPointPlacementSheet(dx, dy, "Move point", 10, 20), 1);
    EXPECT_EQ(modes.size(), 2u);
    EXPECT_NEAR(dx, 2, 1e-9);
    EXPECT_NEAR(dy, 5, 1e-9);
    EXPECT_NEAR(markerX, 12, 1e-9);
    EXPECT_NEAR(markerY, 25, 1e-9);
    EXPECT_EQ(PointMarkerList(), nullptr);
    // A remembered mode above 1 was forgotten; OK in mode 1 remembers it.
    EXPECT_EQ(PlacementSwitches().PlacementReferenceMode, 1);

    // Cancel hands nothing back.
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        Type(static_cast<CMasterPlacementDlg&>(d).OffsetPage(), CCoordinateEntryDlg::XField, "40");
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(RunPointPlacementSheet(dx, dy, "Move point", 10, 20), 0);
    EXPECT_NEAR(dx, 2, 1e-9);
}

TEST_F(MasterPlacementDlgTest, ThePagesShareOneLivePoint)
{
    // The box 10..50; the master point (30, 10) on its bottom edge; the click at (50, 25).
    const double xs[] = {10, 10, 50, 50}, ys[] = {10, 50, 50, 10};
    auto outline = CContourPath::FromWorld(xs, ys, 1);
    Cpoint_type offset(20, 15);
    double outX = 0, outY = 0;
    int changed = -1;
    CMasterPlacementDlg sheet("Place", nullptr, 0, &offset, 0, 0x1F, &changed, -20, 0, -30, -10, 0.0,
                              outline.get(), &outX, &outY, 0, outline.get(), 50, 25);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(Run(sheet,
                  [&](CMasterPlacementDlg& s) {
                      ASSERT_EQ(s.GetPageCount(), 3);
                      // On the contour at right angles from the master point: (50, 10).
                      ASSERT_TRUE(s.SetActivePage(1));
                      CPlacementOnContourPageWnd& on = *s.OnContourPage();
                      EXPECT_FALSE(on.GetDlgItem(CPlacementOnContourPageWnd::AngleField)->IsWindowEnabled());
                      Choose(on, CPlacementPageWnd::ChoiceList, 2);
                      EXPECT_NEAR(outX, 50, 0.05);
                      EXPECT_NEAR(outY, 10, 0.05);
                      // Then 85 from the contour's start: (50, 45).
                      Choose(on, CPlacementPageWnd::ChoiceList, 0);
                      Type(on, CPlacementOnContourPageWnd::FromStart, "85");
                      EXPECT_NEAR(Number(on, CPlacementOnContourPageWnd::FractionStart), 85.0 / 160, 0.001);
                      // The offset page shows that point from the master point.
                      ASSERT_TRUE(s.SetActivePage(0));
                      EXPECT_EQ(s.OffsetPage().Values().Mode(), 3);
                      EXPECT_NEAR(s.OffsetPage().Values().ValuesOf(0).x, 20, 0.05);
                      EXPECT_NEAR(s.OffsetPage().Values().ValuesOf(0).y, 35, 0.05);
                      // The normal page measures it against the bottom edge's normal.
                      ASSERT_TRUE(s.SetActivePage(2));
                      CPlacementNormalPageWnd& normal = *s.NormalPage();
                      EXPECT_NEAR(normal.Values().Values().Distance(), std::hypot(20, 35), 0.05);
                      EXPECT_FALSE(normal.GetDlgItem(CPlacementNormalPageWnd::FirstSide)->IsWindowEnabled());
                      Type(normal, CDistanceAngleDlg::AngleField, "0");
                      Type(normal, CDistanceAngleDlg::DistanceField, "4");
                  }),
              platform::IDOK);
    EXPECT_EQ(changed, 1);
    EXPECT_NEAR(offset.x, 0, 1e-6);
    EXPECT_NEAR(offset.y, 4, 1e-6);
    EXPECT_NEAR(outX, 30, 1e-6);
    EXPECT_NEAR(outY, 14, 1e-6);
}

TEST_F(MasterPlacementDlgTest, EachPageDrawsThePictureOfItsChoice)
{
    const double xs[] = {10, 10, 50, 50}, ys[] = {10, 50, 50, 10};
    auto outline = CContourPath::FromWorld(xs, ys, 1);
    Cpoint_type offset(20, 15);
    CMasterPlacementDlg sheet("Place", nullptr, 0, &offset, 0, 0x3, nullptr, 0, 0, -30, -10, 0.0,
                              outline.get(), nullptr, nullptr, 0, outline.get(), 50, 25);
    // Which picture each page shows, and that it goes stretched into the frame.
    auto drawn = [](CPlacementPageWnd& page) {
        platform::RecordingDC dc(200, 200);
        platform::DrawItem item;
        item.ctlId = CPlacementPageWnd::Picture;
        item.dc = &dc;
        item.rcItem = {0, 0, 140, 140};
        page.OnDrawItem(item);
        EXPECT_EQ(dc.Records().size(), 1u);
        EXPECT_EQ(dc.Records().back().op, platform::RecordingDC::Op::DrawBitmap);
        EXPECT_EQ(dc.Records().back().rect.Width(), 140);
        return page.PictureIndex();
    };
    std::vector<int> pictures;
    Run(sheet, [&](CMasterPlacementDlg& s) {
        pictures.push_back(drawn(s.OffsetPage()));
        Choose(s.OffsetPage(), CPlacementPageWnd::ChoiceList, 1);
        pictures.push_back(drawn(s.OffsetPage()));
        ASSERT_TRUE(s.SetActivePage(1));
        pictures.push_back(drawn(*s.OnContourPage()));
        for (int choice : {1, 2, 3}) {
            Choose(*s.OnContourPage(), CPlacementPageWnd::ChoiceList, choice);
            pictures.push_back(drawn(*s.OnContourPage()));
        }
        ASSERT_TRUE(s.SetActivePage(2));
        pictures.push_back(drawn(*s.NormalPage()));
    });
    EXPECT_EQ(pictures, (std::vector<int>{0, 1, 7, 6, 8, 9, 5}));
    // Ten pictures, each of its own.
    for (int id : {16398, 473, 16400, 16399, 16401, 16402, 16403, 16405, 16404, 16406})
        EXPECT_NE(platform::FindBitmapResource(id), nullptr) << id;
}

TEST_F(MasterPlacementDlgTest, AnUnreadableFieldHoldsThePageAndTheSheet)
{
    Cpoint_type offset(3, 4);
    const double xs[] = {10, 10, 50, 50}, ys[] = {10, 50, 50, 10};
    auto outline = CContourPath::FromWorld(xs, ys, 1);
    CMasterPlacementDlg sheet("Place", nullptr, 0, &offset, 0, 0x3, nullptr, 0, 0, -10, -20, 0.0,
                              outline.get(), nullptr, nullptr, 0, nullptr, 13, 24);
    bool heldPage = false, heldSheet = false;
    EXPECT_EQ(Run(sheet,
                  [&](CMasterPlacementDlg& s) {
                      Type(s.OffsetPage(), CCoordinateEntryDlg::YField, "4.x");
                      heldPage = !s.SetActivePage(1) && s.GetActiveIndex() == 0;
                      s.SendCommand(platform::IDOK);
                      heldSheet = !s.ModalEnded();
                      Type(s.OffsetPage(), CCoordinateEntryDlg::YField, "6");
                  }),
              platform::IDOK);
    EXPECT_TRUE(heldPage);
    EXPECT_TRUE(heldSheet);
    EXPECT_EQ(platform::headless::MessageBoxes().size(), 2u);
    EXPECT_NEAR(offset.x, 3, 1e-9);
    EXPECT_NEAR(offset.y, 6, 1e-9);
}

TEST_F(MasterPlacementDlgTest, OpenedWithAltOverTheSwitchHidesTheSkipBoxOnEveryPage)
{
    const double xs[] = {10, 10, 50, 50}, ys[] = {10, 50, 50, 10};
    auto outline = CContourPath::FromWorld(xs, ys, 1);
    for (int skip : {1, 0}) {
        SCOPED_TRACE(skip);
        PlacementSwitches().SkipCoordinateDialog = skip;
        Cpoint_type offset(3, 4);
        CMasterPlacementDlg sheet("Place", nullptr, 0, &offset, 1, 0x3, nullptr, 0, 0, -10, -20, 0.0,
                                  outline.get(), nullptr, nullptr, 1, outline.get(), 13, 24);
        std::vector<bool> shown;
        Run(sheet, [&](CMasterPlacementDlg& s) {
            for (int i = 0; i < s.GetPageCount(); ++i) {
                ASSERT_TRUE(s.SetActivePage(i));
                platform::Window* box = s.GetPage(i)->GetDlgItem(CPlacementPageWnd::SkipBox);
                shown.push_back(box->IsWindowVisible());
                box->SetCheck(platform::BST_CHECKED);
            }
            // Angle choices hidden: the on-contour page offers the distance alone.
            EXPECT_EQ(s.OnContourPage()->GetDlgItem(CPlacementPageWnd::ChoiceList)->GetCount(), 1);
        });
        EXPECT_EQ(shown, std::vector<bool>(3, skip == 0));
        EXPECT_EQ(PlacementSwitches().SkipCoordinateDialog, 1);
    }
}

TEST_F(MasterPlacementDlgTest, TheTextToolsOffsetComesFromTheCoordinateDialog)
{
    InstallCoordinateDialogs();
    std::string caption;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        caption = d.GetWindowText();
        Type(d, CCoordinateEntryDlg::XField, "2");
        Type(d, CCoordinateEntryDlg::YField, "-3");
        d.SendCommand(platform::IDOK);
    });
    double dx = 0, dy = 0;
    ASSERT_TRUE(TextCommandHooks().CoordinateDialog(dx, dy, false));
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        EXPECT_NE(d.GetWindowText(), caption);  // the label block's own title
        d.SendCommand(platform::IDOK);
    });
    double lx = 0, ly = 0;
    EXPECT_TRUE(TextCommandHooks().CoordinateDialog(lx, ly, true));
    EXPECT_NEAR(dx, 2, 1e-9);
    EXPECT_NEAR(dy, -3, 1e-9);
    // Switched off: the point stays where it was snapped, unless Alt is held.
    PlacementSwitches().SkipCoordinateDialog = 1;
    dx = dy = 0;
    EXPECT_TRUE(TextCommandHooks().CoordinateDialog(dx, dy, false));
    EXPECT_EQ(dx, 0);
    platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_ALT); });
    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    EXPECT_FALSE(TextCommandHooks().CoordinateDialog(dx, dy, false));
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
}

class PointPlacementToolTest : public BoardEventTest {};

TEST_F(PointPlacementToolTest, MovePointOpensTheSheetAndTakesItsOffset)
{
    Celement* piece = AddBoxPiece(10, 10, 40, 40);
    for (int i = 0; i < 4; ++i)
        piece->GetPointAt(i)->SetGradePoint(1);
    piece->RecalcBounds(0);
    ToolHandlers().mainCommand = [](int id) { RunEditCommand(id); };
    InstallCoordinateDialogs();
    PlacementSwitches().SkipCoordinateDialog = 0;
    SetToolMode(ToolModeMovePoint);
    int pages = 0;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        auto& sheet = static_cast<CMasterPlacementDlg&>(d);
        pages = sheet.GetPageCount();
        Choose(sheet.OffsetPage(), CPlacementPageWnd::ChoiceList, 1);
        Type(sheet.OffsetPage(), CCoordinateEntryDlg::XField, "11.5");
        Type(sheet.OffsetPage(), CCoordinateEntryDlg::YField, "47.25");
        d.SendCommand(platform::IDOK);
    });
    Click(10, 40);
    Click(13, 46);
    EXPECT_EQ(pages, 1);
    const CContourPoint* moved = Design().PieceArray->GetAt(0)->GetPointAt(1);
    EXPECT_NEAR(moved->GetX(), 11.5, 1e-9);
    EXPECT_NEAR(moved->GetY(), 47.25, 1e-9);
    EXPECT_EQ(PointMarkerList(), nullptr);
}

}  // namespace
