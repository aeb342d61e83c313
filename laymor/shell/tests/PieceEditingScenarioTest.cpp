// A marker maker reshapes and re-describes pieces in the running program: a marker opens;
// Edit Piece buffers the front 1 cm around, adds a point and cuts it in half with a seam
// (two new pieces, one placed copy fewer), and mirrors the back about an edge picked in
// its preview; Ctrl+I changes the back's quantity; Global
// Info allows any rotation for the selection; Bump / Cut Lines adds a cut line at 100 cm,
// which the board shows. Ctrl+S saves; the file read back holds every change, and GEOS
// finds the changed outlines sound.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/dialogs/BumpLinesDialog.h"
#include "laymor/dialogs/GlobalInfoDialog.h"
#include "laymor/dialogs/PatternEditor.h"
#include "laymor/dialogs/PieceInfoDialog.h"
#include "laymor/internals/BumpLines.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/PieceBar.h"
#include "laymor/shell/PieceListDock.h"
#include "laymor/shell/StatusLine.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/keys.h"
#include "platform/qt/QtBackend.h"

using namespace laymor;

namespace {

class PieceEditingScenarioTest : public laymortest::LaymorProgramTest {
protected:
    std::string Fixture()
    {
        MarkerLayout layout = laymortest::ShirtLayout("editing", 300, 100);
        layout.pieces = {{"Front", laymortest::Rect(0, 0, 40, 20), 3},
                         {"Back", laymortest::Rect(0, 0, 30, 20), 2}};
        layout.placements = {{0, 150, 40, 0, false}, {1, 200, 40, 0, false}};
        EXPECT_EQ(BuildMarkerFromLayout(layout), 1);
        return SavedMarkerFile("editing");
    }
    static std::vector<InterfacePoint> Outline(const PieceRecord* r)
    {
        return {r->points.begin(), r->points.begin() + r->pointCount};
    }
    // A mouse event of the editor at a world point of its preview.
    static void MouseAt(CEditPatternDialog& d, platform::MouseEvent::Kind kind, unsigned flags, double x,
                        double y)
    {
        const platform::Point p = d.WorldToPreview(x, y);
        const platform::Rect frame = d.GetDlgItem(IdcPatternPreview)->GetWindowRect();
        platform::MouseEvent e;
        e.kind = kind;
        e.flags = flags;
        e.pt = {p.x + frame.left, p.y + frame.top};
        d.OnMouse(e);
    }
};

TEST_F(PieceEditingScenarioTest, EditInfoGlobalInfoAndCutLineAreSavedAndShown)
{
    const std::string path = Fixture();
    Start(path);
    MarkerState& m = Marker();
    ASSERT_EQ(m.Pieces.count, 2);
    ASSERT_EQ(m.Items.count, 2);
    PieceRecord* front = m.Pieces.handles[0];
    ASSERT_STREQ(front->name, "Front");
    SelectOnlyPiece(0, 1);
    Pump();

    // Edit Piece: Buffer Around 1 cm, then Add Point on the bottom edge, then Cut Half with
    // a seam of 1 cm.
    double bufferedArea = 0;
    int pointsAfterAdd = 0;
    AnswerDialog([&](platform::Dialog& dialog) {
        auto& d = dynamic_cast<CEditPatternDialog&>(dialog);
        ASSERT_EQ(d.Piece(), front);
        EXPECT_EQ(d.GetDlgItemText(IdcPatternName), "Front");
        EXPECT_FALSE(d.GetDlgItem(IdcPatternDelPoint)->IsWindowEnabled() && front->pointCount <= 3);
        d.SendCommand(IdcPatternBuffer);
        d.SetDlgItemText(IdcPatternBufferWidth, "1");
        d.SendCommand(IdcPatternAround);
        d.SendCommand(platform::IDOK);
        bufferedArea = std::fabs(front->area);
        EXPECT_NEAR(bufferedArea, 42.0 * 22.0, 4.0);                      // rounded corners take a little
        EXPECT_FALSE(d.GetDlgItem(IdcPatternMirror)->IsWindowEnabled());  // buffered
        d.SendCommand(IdcPatternAddPoint);
        // Drag over the middle of the buffered bottom edge (y = -1).
        MouseAt(d, platform::MouseEvent::Move, platform::MK_LBUTTON, 20, -1);
        const int before = front->pointCount;
        d.SendCommand(platform::IDOK);
        pointsAfterAdd = front->pointCount;
        EXPECT_EQ(pointsAfterAdd, before + 1);
        Pump();
        ShotOf(d, "pattern-editor");
        d.SendCommand(IdcPatternCut);
        EXPECT_EQ(d.IsDlgButtonChecked(IdcPatternHalf), platform::BST_CHECKED);
        d.SetDlgItemText(IdcPatternSeam, "1");
        d.SendCommand(platform::IDOK);  // the cut closes the editor
    });
    ASSERT_TRUE(Choose({"Piece", "Edit Piece..."}));
    ASSERT_EQ(m.Pieces.count, 4);
    EXPECT_EQ(m.Items.count, 1);  // the front's one placed copy went with the cut
    EXPECT_EQ(front->quantity, 2);
    PieceRecord* left = m.Pieces.handles[2];
    PieceRecord* right = m.Pieces.handles[3];
    laymortest::MarkerGeos geos;
    {
        GEOSGeometry* buffered = geos.Polygon(Outline(front));  // buffered, a point added
        EXPECT_TRUE(geos.IsValid(buffered));
        EXPECT_NEAR(geos.Area(buffered), bufferedArea, 1e-6);
        geos.Destroy(buffered);
    }
    for (PieceRecord* part : {left, right}) {
        GEOSGeometry* poly = geos.Polygon(Outline(part));
        EXPECT_TRUE(geos.IsValid(poly)) << part->pointCount;
        // Each half with its seam: about half of the buffered front plus 1 cm of seam.
        EXPECT_NEAR(geos.Area(poly), bufferedArea / 2 + 22.0, 6.0);
        geos.Destroy(poly);
    }
    // Edit Piece on the back: Mirror about its right edge, picked in the preview, whose
    // pixels show the piece; the new piece is the back and its mirror image.
    PieceRecord* backPiece = m.Pieces.handles[1];
    SelectOnlyPiece(1, 1);
    AnswerDialog([&](platform::Dialog& dialog) {
        auto& d = dynamic_cast<CEditPatternDialog&>(dialog);
        ASSERT_EQ(d.Piece(), backPiece);
        const platform::Bitmap shown = GrabOf(d);
        const platform::Rect frame = d.GetDlgItem(IdcPatternPreview)->GetWindowRect();
        int ink = 0;  // the back's outline drawn in the preview
        for (int y = frame.top + 10; y < frame.bottom - 10 && y < shown.height; ++y)
            for (int x = frame.left + 10; x < frame.right - 10 && x < shown.width; ++x) {
                const std::uint32_t p = shown.pixels[static_cast<std::size_t>(y) * shown.width + x];
                ink += ((p >> 16) & 0xFF) < 80 && ((p >> 8) & 0xFF) < 80;
            }
        EXPECT_GT(ink, 300);
        d.SendCommand(IdcPatternMirror);
        MouseAt(d, platform::MouseEvent::Move, platform::MK_LBUTTON, 30, 10);
        EXPECT_EQ(d.SelectedIndex(), 1);
        d.SendCommand(platform::IDOK);  // a new piece: the editor closes
    });
    ASSERT_TRUE(Choose({"Piece", "Edit Piece..."}));
    ASSERT_EQ(m.Pieces.count, 5);
    PieceRecord* mirrored = m.Pieces.handles[4];
    EXPECT_EQ(mirrored->pointCount, 6);
    {
        GEOSGeometry* poly = geos.Polygon(Outline(mirrored));
        EXPECT_TRUE(geos.IsValid(poly));
        EXPECT_NEAR(geos.Area(poly), 2 * 30.0 * 20.0, 1e-6);
        geos.Destroy(poly);
    }
    EXPECT_EQ(backPiece->pointCount, 4);

    double lx0, ly0, lx1, ly1, rx0, ry0, rx1, ry1;
    GetPieceBounds(left, &lx0, &ly0, &lx1, &ly1);
    GetPieceBounds(right, &rx0, &ry0, &rx1, &ry1);
    EXPECT_NEAR(lx1, 21.0, 0.01);  // the cut at x = 20 and 1 cm of seam
    EXPECT_NEAR(rx0, 19.0, 0.01);

    // Ctrl+I on the back: the quantity becomes 5.
    SelectOnlyPiece(1, 1);
    ASSERT_TRUE(Key('I', platform::MK_CONTROL));
    auto* info = dynamic_cast<CPartDialog*>(ClassicLayer().PartWindow);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsWindowVisible());
    EXPECT_EQ(info->PieceIndex(), 1);
    EXPECT_EQ(info->GetDlgItemText(IdcInfoName), "Back");
    EXPECT_EQ(info->GetDlgItemText(IdcInfoQuantity), "2");
    // A press on the front's box in the bar: the shown window follows.
    PressSlot(SlotOfRecord(0), 0);
    EXPECT_EQ(info->PieceIndex(), 0);
    EXPECT_EQ(info->GetDlgItemText(IdcInfoName), "Front");
    PressSlot(SlotOfRecord(1), 0);
    EXPECT_EQ(info->PieceIndex(), 1);
    info->SetDlgItemText(IdcInfoQuantity, "5");
    info->SendCommand(platform::IDOK);
    EXPECT_EQ(m.Pieces.handles[1]->quantity, 5);
    info->SendCommand(platform::IDCANCEL);
    EXPECT_FALSE(info->IsWindowVisible());

    // Global Info: rotation Any for the two halves, selected.
    for (int i = 0; i < m.Pieces.count; ++i)
        m.Pieces.handles[static_cast<std::size_t>(i)]->selected = i == 2 || i == 3 ? 1 : 0;
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_TRUE(d.GetDlgItem(IdcGlobalSelectedOnly)->IsWindowEnabled());
        d.CheckDlgButton(IdcGlobalSelectedOnly, platform::BST_CHECKED);
        d.SendCommand(IdcGlobalAnyWay);
        d.SendCommand(IdcGlobalRotationApply);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Piece", "Global Info..."}));
    EXPECT_EQ(left->rotationAllowance, 15);
    EXPECT_EQ(right->rotationAllowance, 15);
    EXPECT_EQ(m.Pieces.handles[1]->rotationAllowance, 1);

    // Bump / Cut Lines: a cut line at 100 cm.
    UpdateBoardTransform(nullptr);
    platform::Window* board = ClassicLayer().BoardWindow;
    Pump();
    const std::optional<platform::Bitmap> plain = platform::qt::GrabWidget(*board);
    ASSERT_TRUE(plain.has_value());
    m.MarkerModified = 0;
    AnswerDialog([](platform::Dialog& dialog) {
        auto& d = dynamic_cast<cBumpLinesDialog&>(dialog);
        d.SendCommand(IdcBumpLinesAdd);
        ASSERT_EQ(d.Grid().GetRowCount(), 1);
        d.Grid().UserTypeInCell(1, cBumpLinesGrid::ColCoordinate, "100");
        d.Grid().UserClickCell(1, cBumpLinesGrid::ColCut);
        EXPECT_EQ(d.Grid().GetValueRowCol(1, cBumpLinesGrid::ColCut), "1");
        ShotOf(d, "bump-lines");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Marker", "Bump / Cut Lines..."}));
    ASSERT_EQ(BumpLines().GetSize(), 1);
    EXPECT_NEAR(BumpLines()[0].GetPosition(), 100.0, 1e-9);
    EXPECT_TRUE(BumpLines()[0].IsCut());
    EXPECT_EQ(m.MarkerModified, 1);  // changed lines mark the marker
    Pump();
    const std::optional<platform::Bitmap> lined = platform::qt::GrabWidget(*board);
    ASSERT_TRUE(lined.has_value());
    UpdateBoardTransform(nullptr);
    const int x = WorldToScreenX(100.0);
    int changed = 0;
    for (double y = 5; y < 95; y += 10)
        changed += ChangedNear(*plain, *lined, {x, WorldToScreenY(y)}, 1) > 0 ? 1 : 0;
    EXPECT_GE(changed, 7);

    // Save, read back, compare.
    ASSERT_TRUE(Key('S', platform::MK_CONTROL));
    EXPECT_EQ(m.MarkerModified, 0);
    const std::vector<InterfacePoint> leftOutline = Outline(left);
    laymortest::ResetLaymorState();
    ASSERT_EQ(ReadMarkerFile(path.c_str(), 0), 1);
    MarkerState& back = Marker();
    ASSERT_EQ(back.Pieces.count, 5);
    EXPECT_EQ(back.Pieces.handles[4]->pointCount, 6);
    EXPECT_EQ(back.Items.count, 1);
    EXPECT_EQ(back.Pieces.handles[0]->quantity, 2);
    EXPECT_EQ(back.Pieces.handles[1]->quantity, 5);
    EXPECT_EQ(back.Pieces.handles[2]->rotationAllowance, 15);
    EXPECT_EQ(back.Pieces.handles[3]->rotationAllowance, 15);
    EXPECT_EQ(back.Pieces.handles[0]->pointCount, pointsAfterAdd);
    ASSERT_EQ(back.Pieces.handles[2]->pointCount, static_cast<int>(leftOutline.size()));
    for (std::size_t k = 0; k < leftOutline.size(); ++k)
        EXPECT_NEAR(back.Pieces.handles[2]->points[k].x, leftOutline[k].x, 1e-6);
    ASSERT_EQ(BumpLines().GetSize(), 1);
    EXPECT_NEAR(BumpLines()[0].GetPosition(), 100.0, 1e-6);
    EXPECT_TRUE(BumpLines()[0].IsCut());
}

// The pieces list: View, Pieces List shows a row per record; a click selects only that
// row's piece, a Ctrl click adds one, a double click places the bar's selection.
TEST_F(PieceEditingScenarioTest, PiecesListFollowsAndSetsTheSelection)
{
    const std::string path = Fixture();
    Start(path);
    MarkerState& m = Marker();
    EXPECT_TRUE(main->QueryCommand(5330).enabled);
    EXPECT_FALSE(main->QueryCommand(5330).checked);
    ASSERT_TRUE(Choose({"View", "Pieces List"}));
    CPieceListDock* list = main->PieceListBar();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsWindowVisible());
    EXPECT_TRUE(main->QueryCommand(5330).checked);
    const std::vector<std::string> rows = list->RowTexts();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "Piece Name\tSize\tQuantity\tAttributes");
    EXPECT_EQ(rows[1].substr(0, 8), "Front\tM\t");
    EXPECT_EQ(rows[1].substr(8, 1), "2");  // 3 ordered, 1 placed
    platform::Window* grid = list->Grid();
    grid->UserSelectRows({2}, 2);
    EXPECT_EQ(m.Pieces.handles[0]->selected, 0);
    EXPECT_EQ(m.Pieces.handles[1]->selected, 1);
    platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_CONTROL); });
    grid->UserSelectRows({1, 2}, 1);
    platform::SetHeldKeyModifiersSource({});
    EXPECT_EQ(m.Pieces.handles[0]->selected, 1);
    EXPECT_EQ(m.Pieces.handles[1]->selected, 1);
    // A refresh after a selection elsewhere: the rows follow the pieces' flags.
    SelectOnlyPiece(0, 1);
    main->RefreshPieceListDock(1);
    EXPECT_TRUE(grid->GetSel(1));
    EXPECT_FALSE(grid->GetSel(2));
    // A double click places the bar's selection, as the bar's own double click does.
    const int items = m.Items.count;
    grid->SetCurSel(1);
    grid->NotifyParent(platform::LBN_DBLCLK);
    Pump();
    EXPECT_EQ(m.Items.count, items + 1);  // one copy of the selected front
    ASSERT_TRUE(Choose({"View", "Pieces List"}));
    EXPECT_FALSE(list->IsWindowVisible());
}

// All Sizes Info on a piece of a one-size style shows the piece information instead.
TEST_F(PieceEditingScenarioTest, AllSizesInfoOfAOneSizePieceShowsThePieceInformation)
{
    Start(Fixture());
    SelectOnlyPiece(1, 1);
    platform::Window* sizes = ClassicLayer().AllSizesWindow;
    platform::Window* part = ClassicLayer().PartWindow;
    ASSERT_NE(sizes, nullptr);
    ASSERT_NE(part, nullptr);
    ASSERT_TRUE(Choose({"Piece", "All Sizes Info..."}));
    // The all-sizes window hands over through a posted message: waited for by time, not by a
    // count of pumps that a loaded machine runs past.
    EXPECT_TRUE(WaitFor([&] { return part->IsWindowVisible() && !sizes->IsWindowVisible(); }, 30));
    EXPECT_FALSE(sizes->IsWindowVisible());
    EXPECT_TRUE(part->IsWindowVisible());
    EXPECT_EQ(part->GetDlgItemText(IdcInfoName), "Back");
}

// Quantities at the top of the int range on two pieces: the status line's total is held
// to the largest count there is (it wrapped below zero and was not shown) and the marker
// is not taken for complete with a piece placed once of each.
TEST_F(PieceEditingScenarioTest, TheLargestQuantitiesOnTwoPiecesKeepTheTotalAndTheMarkerIncomplete)
{
    Start(Fixture());
    auto* info = dynamic_cast<CPartDialog*>(ClassicLayer().PartWindow);
    ASSERT_NE(info, nullptr);
    for (const int piece : {0, 1}) {
        SelectOnlyPiece(piece, 1);
        ASSERT_TRUE(Key('I', platform::MK_CONTROL));
        ASSERT_EQ(info->PieceIndex(), piece);
        info->SetDlgItemText(IdcInfoQuantity, "2147483647");
        info->SendCommand(platform::IDOK);
        EXPECT_EQ(Marker().Pieces.handles[static_cast<std::size_t>(piece)]->quantity, 2147483647);
        info->SendCommand(platform::IDCANCEL);
    }
    std::string text;
    MarkerStatusText(text, 1, nullptr);
    EXPECT_NE(text.find("Total:2147483647"), std::string::npos) << text;
    int total = 0, surplus = 0, placed = 0;
    EXPECT_EQ(GetMarkerCompletion(&total, &surplus, &placed), 0);
    EXPECT_EQ(total, 2147483647);
    EXPECT_EQ(placed, 2);
}

}  // namespace
