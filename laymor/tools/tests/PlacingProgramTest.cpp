// A marker maker places, moves, copies, measures and prints in the running program: a
// marker opened from its file, two pieces of the bar placed with Ctrl+P (the larger first),
// the placed piece moved with the arrow keys, Copy Marker (an SVG drawing and a PNG picture
// on the clipboard ending at the used length), the Measure Tool dragged with the right
// button (snapped to a piece corner, the distances on the status line, the line on the
// board), and File Print into a folder (the pages rendered by pdftoppm). The board's lever in
// the "Rotate into hole" shoot setup drops a piece into a hole of a frame, judged by the
// saved marker file.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>

#include "laymor/dialogs/PrintDialog.h"
#include "laymor/canvas/BoardTransform.h"
#include "laymor/commands/ToolModes.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/shell/PieceBar.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/PlacedOverlap.h"
#include "laymor/tools/BoardLines.h"
#include "laymor/tools/BoardTools.h"
#include "laymor/tools/MeasureMarks.h"
#include "platform/clipboard.h"
#include "platform/image.h"
#include "platform/keys.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/PdfPages.h"
#include "platform/testing/Oracle.h"

using namespace laymor;

namespace {

class PlacingProgramTest : public laymortest::LaymorProgramTest {
protected:
    // A marker 200 by 100 cm with a 40 by 30 front at (20, 20) and a 30 by 30 pocket at
    // (120, 50), four of each wanted; the program's state is reset around it.
    std::string SmallMarker(double pocketX = 120, double pocketY = 50)
    {
        MarkerLayout layout = laymortest::ShirtLayout("small", 200, 100);
        layout.pieces = {{"Front", laymortest::Rect(0, 0, 40, 30), 4},
                         {"Pocket", laymortest::Rect(0, 0, 30, 30), 4}};
        layout.placements = {{0, 20, 20, 0, false}, {1, pocketX, pocketY, 0, false}};
        const std::string path = env.Path("small.dsp");
        EXPECT_EQ(SaveMarkerLayout(path.c_str(), layout), 1);
        platform::ResetRegisteredState();
        return path;
    }
    static platform::Window& BoardWnd() { return *ClassicLayer().BoardWindow; }
    static platform::Point At(double x, double y)
    {
        UpdateBoardTransform(nullptr);
        return {WorldToScreenX(x), WorldToScreenY(y)};
    }
    bool Mouse(platform::MouseEvent::Kind kind, platform::Point p)
    {
        return Settled(platform::qt::SendMouse(BoardWnd(), kind, p));
    }
    static int PieceIndexNamed(const char* name)
    {
        for (int i = 0; i < Marker().Pieces.count; ++i)
            if (GetPieceName(PieceAt(i)) == name)
                return i;
        return -1;
    }
};

TEST_F(PlacingProgramTest, PlaceNudgeCopyMeasureAndPrint)
{
    Start("\"" + SmallMarker() + "\"");
    ASSERT_EQ(Marker().Items.count, 2);
    const int front = PieceIndexNamed("Front"), pocket = PieceIndexNamed("Pocket");
    ASSERT_GE(front, 0);
    ASSERT_GE(pocket, 0);

    // Both pieces chosen in the bar; Ctrl+P places the larger one first.
    PieceAt(front)->selected = 1;
    PieceAt(pocket)->selected = 1;
    ASSERT_TRUE(Key('P', platform::MK_CONTROL));
    ASSERT_EQ(Marker().Items.count, 4);
    EXPECT_EQ(ItemAt(2)->piece, PieceAt(front));
    EXPECT_EQ(ItemAt(3)->piece, PieceAt(pocket));
    EXPECT_EQ(Marker().MarkerModified, 1);

    // Shift+Ctrl+P with the front chosen: one bundle of its size, the pocket with it; the
    // bar shows the front chosen alone again.
    // The copies of the bundle are shot free, so more than one of a piece may be placed.
    SelectOnlyPiece(front, 1);
    ASSERT_TRUE(Key('P', platform::MK_CONTROL | platform::MK_SHIFT));
    const int afterBundle = Marker().Items.count;
    ASSERT_GE(afterBundle, 6);
    EXPECT_EQ(PieceAt(front)->selected, 1);
    EXPECT_EQ(PieceAt(pocket)->selected, 0);

    // A double click on the pocket's slot of the piece bar chooses it and places a copy (one
    // more is ordered: the bundle may have placed all there were).
    PieceAt(pocket)->quantity += 1;
    int slot = -1;
    for (int k = 0; k < static_cast<int>(PieceBar().slots.size()); ++k)
        if (RecordOfSlot(k) == pocket)
            slot = k;
    ASSERT_GE(slot, 0);
    platform::Window& slotWindow = *PieceBar().slots[static_cast<size_t>(slot)];
    ASSERT_TRUE(Settled(platform::qt::SendMouse(slotWindow, platform::MouseEvent::LDown, {5, 5})));
    ASSERT_TRUE(Settled(platform::qt::SendMouse(slotWindow, platform::MouseEvent::LUp, {5, 5})));
    ASSERT_TRUE(Settled(platform::qt::SendMouse(slotWindow, platform::MouseEvent::LDblClk, {5, 5})));
    ASSERT_EQ(Marker().Items.count, afterBundle + 1);
    EXPECT_EQ(ItemAt(afterBundle)->piece, PieceAt(pocket));
    EXPECT_EQ(PieceAt(front)->selected, 0);

    // The last one placed is selected; the Left arrow moves it by the manual step.
    const int last = Marker().Items.count - 1;
    SelectOnlyItem(last);
    const double step = MarkerSettings().ShiftManualStep > 0.001
                            ? MarkerSettings().ShiftManualStep
                            : std::fabs(ScreenToWorldX(1) - ScreenToWorldX(0));
    const double x = ItemAt(last)->minX;
    ASSERT_TRUE(Key(0x25));
    EXPECT_NEAR(ItemAt(last)->minX, x - std::min(step, x), 1e-9);
    ASSERT_TRUE(Key(0x26));  // Up, then Down back
    ASSERT_TRUE(Key(0x28));

    // Copy Marker: both pictures, the right edge at the used length.
    platform::SetClipboardText("before");
    ASSERT_TRUE(Choose({"Marker", "Copy Marker"}));
    const std::optional<platform::ClipboardBytes> svg =
        platform::GetClipboardData(platform::kClipboardVectorFormat);
    const std::optional<platform::ClipboardBytes> png =
        platform::GetClipboardData(platform::kClipboardPictureFormat);
    ASSERT_TRUE(svg.has_value());
    ASSERT_TRUE(png.has_value());
    EXPECT_NE(std::string(svg->begin(), svg->end()).find("<svg"), std::string::npos);
    const std::optional<platform::Bitmap> picture = platform::LoadImageMemory(*png);
    ASSERT_TRUE(picture.has_value());
    UpdateBoardTransform(nullptr);
    const double used = GetMarkerUsedLength(0);
    EXPECT_EQ(picture->width, WorldToScreenX(used) - WorldToScreenX(0) + 1);
    EXPECT_EQ(picture->height, WorldToScreenY(0) - WorldToScreenY(100) + 1);
    EXPECT_GT(InkNear(*picture, {picture->width - 2, picture->height / 2}, 2), 0);

    // The Measure Tool on its bar; a right-button drag from near the front's corner.
    ASSERT_TRUE(Press(CmdMeasureTool));
    EXPECT_EQ(MarkerPaint().BoardToolMode, kMeasureToolMode);
    const platform::Bitmap before = GrabWidgetOf(BoardWnd());
    const platform::Point corner = At(20, 20);
    ASSERT_TRUE(Mouse(platform::MouseEvent::RDown, {corner.x + 3, corner.y - 3}));
    EXPECT_EQ(MeasureMarks().MeasureStart.x, corner.x);
    EXPECT_EQ(MeasureMarks().MeasureStart.y, corner.y);
    const platform::Point end = At(100, 10);
    ASSERT_TRUE(Mouse(platform::MouseEvent::Move, end));
    ASSERT_TRUE(Mouse(platform::MouseEvent::LUp, end));
    const std::string status = main->GetPaneText(PaneMessage);
    EXPECT_EQ(status.rfind(" dX = ", 0), 0u) << status;
    EXPECT_NE(status.find("D = "), std::string::npos) << status;
    const platform::Bitmap after = GrabWidgetOf(BoardWnd());
    // The line through the middle, the start cross at the corner.
    EXPECT_GT(ChangedNear(before, after, {(corner.x + end.x) / 2, (corner.y + end.y) / 2}, 2), 0);
    EXPECT_GT(ChangedNear(before, after, {corner.x + 5, corner.y}, 1), 0);
    Shot("placing_measure");
    // Back to the select tool: the marks go.
    EraseMeasureMarks();
    MarkerPaint().BoardToolMode = 0;
    EXPECT_EQ(MeasureMarks().MeasureStart.x, 0);

    // File Print into a folder: one page per 200 cm of length at least, not empty.
    if (!platform::testing::HasPdfRenderer())
        ORACLE_MISSING("pdftoppm (poppler-utils) is not installed");
    const std::string folder = env.Path("printed");
    std::filesystem::create_directories(folder);
    platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", folder);
    // The Print dialog: the marker on pages along its length.
    AnswerDialog([](platform::Dialog& d) {
        d.CheckDlgButton(laymor::IdcPrintSinglePage, platform::BST_UNCHECKED);
        d.CheckDlgButton(laymor::IdcPrintMultiplePages, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Print..."}));
    std::string pdf;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".pdf")
            pdf = e.path().string();
    ASSERT_FALSE(pdf.empty());
    const platform::testing::GreyPage page = platform::testing::RenderGrey(pdf, 1, 30, env.Path("page"));
    ASSERT_FALSE(page.Empty());
    int dark = 0;
    for (unsigned char g : page.px)
        dark += g < 100;
    EXPECT_GT(dark, 100);
    Shot("placing_scenario");
}

TEST_F(PlacingProgramTest, AMarkerWhosePiecesReachBeyondItsEndOpensLonger)
{
    // The pocket from 182 to 212 cm on a marker of 200.
    Start("\"" + SmallMarker(182) + "\"");
    ASSERT_EQ(Marker().Items.count, 2);
    EXPECT_NEAR(Marker().MarkerLength, 212.001, 1e-6);
    EXPECT_NEAR(ItemAt(1)->minX, 182, 1e-6);
}

}  // namespace

namespace {

// The board's right double click: with Shift the items inside the marker are selected and the
// one over its edge is not (the board shows the selection); with the left button held on empty
// board cut/plot order is switched on and off again.
TEST_F(PlacingProgramTest, RightDoubleClicksSelectTheMarkerAndSwitchCutOrder)
{
    Start("\"" + SmallMarker() + "\"");
    ASSERT_EQ(Marker().Items.count, 2);
    // The pocket moved half over the marker's top edge, as a drag can leave it.
    MoveItemAndRetest(1, 0, 0.0, Marker().MarkerWidth - 15 - GetItemBottom(1), 0);
    ASSERT_GT(GetItemTop(1), Marker().MarkerWidth + 1);
    const platform::Bitmap before = Grab();
    const platform::Point empty = At(100, 90);
    ASSERT_TRUE(Settled(platform::qt::SendMouse(BoardWnd(), platform::MouseEvent::RDblClk, empty,
                                                platform::MK_SHIFT | platform::MK_RBUTTON)));
    EXPECT_NE(ItemAt(0)->flags & ItemSelected, 0u) << "the front lies inside the marker";
    EXPECT_EQ(ItemAt(1)->flags & ItemSelected, 0u) << "the pocket reaches over the marker's edge";
    EXPECT_NE(Grab().pixels, before.pixels) << "the board shows the new selection";

    ASSERT_NE(CurrentToolMode(), int(ToolCutOrder));
    ASSERT_TRUE(Settled(platform::qt::SendMouse(BoardWnd(), platform::MouseEvent::RDblClk, empty,
                                                platform::MK_LBUTTON | platform::MK_RBUTTON)));
    EXPECT_EQ(CurrentToolMode(), int(ToolCutOrder));
    // On a piece the click does nothing.
    const platform::Point onFront = At(40, 35);
    ASSERT_TRUE(Settled(platform::qt::SendMouse(BoardWnd(), platform::MouseEvent::RDblClk, onFront,
                                                platform::MK_LBUTTON | platform::MK_RBUTTON)));
    EXPECT_EQ(CurrentToolMode(), int(ToolCutOrder));
    ASSERT_TRUE(Settled(platform::qt::SendMouse(BoardWnd(), platform::MouseEvent::RDblClk, empty,
                                                platform::MK_LBUTTON | platform::MK_RBUTTON)));
    EXPECT_NE(CurrentToolMode(), int(ToolCutOrder));
}

}  // namespace

namespace {

// "Rotate into hole" from the board's Tools popup, then a lever dragged from the pocket to a
// point where the pocket would sit over the frame round a hole: it goes into the hole, next
// to the point, and stays there, free of the frame, when the marker is saved and opened.
TEST_F(PlacingProgramTest, RotateIntoHoleDropsAPieceIntoAHoleWithTheLever)
{
    MarkerLayout layout = laymortest::ShirtLayout("frame", 200, 100);
    // Four bars round a 30 x 30 hole from (10, 10) to (40, 40); a 20 x 20 pocket far off.
    layout.pieces = {{"Bar", laymortest::Rect(0, 0, 50, 10), 2},
                     {"Side", laymortest::Rect(0, 0, 10, 30), 2},
                     {"Pocket", laymortest::Rect(0, 0, 20, 20), 1}};
    layout.placements = {{0, 0, 0, 0, false},
                         {0, 0, 40, 0, false},
                         {1, 0, 10, 0, false},
                         {1, 40, 10, 0, false},
                         {2, 120, 50, 0, false}};
    const std::string path = env.Path("frame.dsp");
    ASSERT_EQ(SaveMarkerLayout(path.c_str(), layout), 1);
    platform::ResetRegisteredState();
    Start("\"" + path + "\"");
    ASSERT_EQ(Marker().Items.count, 5);
    const int pocket = 4;
    ASSERT_EQ(GetPieceName(ItemAt(pocket)->piece), "Pocket");

    // The popup's Shoot Setup holds the mode; a right click on empty board chooses it.
    const std::vector<platform::MenuItem>* tools = GetPopupSubMenu(0);
    ASSERT_NE(tools, nullptr);
    bool listed = false;
    for (const platform::MenuItem& sub : *tools)
        if (sub.text == "Shoot Setup")
            for (const platform::MenuItem& item : sub.popup)
                listed = listed || (item.id == 5022 && item.text == "Rotate into hole");
    EXPECT_TRUE(listed);
    AnswerContextMenu(5022);
    ASSERT_TRUE(Mouse(platform::MouseEvent::RDown, At(100, 90)));
    ASSERT_TRUE(Mouse(platform::MouseEvent::RUp, At(100, 90)));
    ASSERT_EQ(BoardTools().ShootMode, ShootIntoHole);

    // The pocket chosen with a click, then the lever from it to (25, 32): centred there the
    // pocket would reach over the top bar.
    ASSERT_TRUE(Mouse(platform::MouseEvent::LDown, At(130, 60)));
    ASSERT_TRUE(Mouse(platform::MouseEvent::LUp, At(130, 60)));
    ASSERT_NE(ItemAt(pocket)->flags & ItemSelected, 0u);
    const platform::Point start = At(130, 60), end = At(25, 32);
    ASSERT_TRUE(Settled(
        platform::qt::SendMouse(BoardWnd(), platform::MouseEvent::RDown, start, platform::MK_RBUTTON)));
    ASSERT_TRUE(Settled(platform::qt::SendMouse(BoardWnd(), platform::MouseEvent::Move,
                                                {(start.x + end.x) / 2, (start.y + end.y) / 2},
                                                platform::MK_RBUTTON)));
    ASSERT_TRUE(
        Settled(platform::qt::SendMouse(BoardWnd(), platform::MouseEvent::Move, end, platform::MK_RBUTTON)));
    ASSERT_TRUE(Mouse(platform::MouseEvent::RUp, end));
    EXPECT_LT(ItemAt(pocket)->maxX, 40 + 1e-6) << "in the hole";

    // Saved, opened again: the pocket lies in the hole and no piece overlaps another.
    ASSERT_TRUE(Key('S', platform::MK_CONTROL));
    EXPECT_EQ(Marker().MarkerModified, 0);
    AnswerFileDialog(path);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    ASSERT_EQ(Marker().Items.count, 5);
    const PlacedItem& placed = *ItemAt(pocket);
    EXPECT_GT(placed.minX, 10 - 1e-3);
    EXPECT_LT(placed.maxX, 40 + 1e-3);
    EXPECT_GT(placed.minY, 10 - 1e-3);
    EXPECT_LT(placed.maxY, 40 + 1e-3);
    laymortest::ExpectPlacedItemsApart("the saved marker", 1e-6);
    Shot("placing_rotate_into_hole");
}

}  // namespace
