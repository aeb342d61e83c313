// A marker maker edits the internals of a piece in the running program: the piece is
// picked on the board; Ctrl+E opens the Internals dialog, where the T notch becomes a V
// notch (Apply); the board's "Edit Notch or Button" tool adds a notch with a click on the
// outline and a button with a click inside; the marker is saved, read back and holds every
// change, and the board shows the new objects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/HolesDialog.h"
#include "laymor/dialogs/InternalsDialog.h"
#include "laymor/dialogs/TextDialog.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/BoardMouseEvents.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/qt/QtBackend.h"

using namespace laymor;

namespace {

constexpr double kPlaceX = 10, kPlaceY = 10;

class InternalsScenarioTest : public laymortest::LaymorProgramTest {
protected:
    std::string Fixture()
    {
        MarkerLayout layout = laymortest::ShirtLayout("internals", 200, 100);
        layout.pieces = {{"Front", laymortest::Rect(0, 0, 40, 30), 1}};
        layout.placements = {{0, kPlaceX, kPlaceY, 0, false}};
        EXPECT_EQ(BuildMarkerFromLayout(layout), 1);
        PieceRecord* front = Marker().Pieces.handles[0];
        laymortest::AddInternal(front, NotchT, 10, 0, 10, 1, 0.6).modeCode =
            MakeInternalModeCode(0, 0, OpCut, 0, 0);
        laymortest::AddInternal(front, InternalButton, 30, 20, 1.0, 0).modeCode =
            MakeInternalModeCode(0, 0, OpDrill, 0, 0);
        // A contour with a line inside it, and the same piece in a larger size.
        laymortest::AddInternal(front, InternalContour, 5, 20, 5, 20).contour =
            laymortest::MakePiece(laymortest::Rect(2, 15, 8, 25));
        laymortest::AddInternal(front, InternalLine, 3, 18, 5, 18).modeCode =
            MakeInternalModeCode(0, 0, OpDraw, 0, 0);
        StyleEntry& style = Marker().Styles.styles[static_cast<std::size_t>(front->styleIndex)];
        style.sizes[1] = style.sizes[0];
        std::snprintf(style.sizes[1].name, sizeof style.sizes[1].name, "L");
        style.sizeCount = 2;
        PieceRecord* large = laymortest::MakePiece(laymortest::Rect(0, 0, 44, 33));
        std::snprintf(large->name, sizeof large->name, "%s", front->name);
        large->styleIndex = front->styleIndex;
        large->pieceNumber = front->pieceNumber;
        large->sizeIndex = 1;
        large->quantity = 1;
        large->quantityPerGarment = front->quantityPerGarment;
        EXPECT_GE(AppendPiece(large), 0);
        return SavedMarkerFile("internals");
    }
    static PieceRecord* Front() { return Marker().Pieces.handles[0]; }
    static PieceRecord* Large() { return Marker().Pieces.handles[1]; }
    static const InternalObject& At(int i) { return (*Front()->internals)[static_cast<std::size_t>(i)]; }
    static const InternalObject* TextOf(const PieceRecord* r)
    {
        for (int i = 0; r->internals != nullptr && i < r->internalCount; ++i)
            if ((*r->internals)[static_cast<std::size_t>(i)].kind == InternalText)
                return &(*r->internals)[static_cast<std::size_t>(i)];
        return nullptr;
    }
    static int CountKind(const PieceRecord* r, int kind)
    {
        int n = 0;
        for (int i = 0; r->internals != nullptr && i < r->internalCount; ++i)
            n += (*r->internals)[static_cast<std::size_t>(i)].kind == kind;
        return n;
    }
    platform::Point Pixel(double x, double y) { return laymortest::BoardPixel(kPlaceX + x, kPlaceY + y); }
    void Click(platform::Point p)
    {
        laymortest::ClickOnBoard(ClassicLayer().BoardWindow, p);
        Pump();
    }
};

TEST_F(InternalsScenarioTest, NotchesAndButtonsAreEditedInTheDialogsAndOnTheBoardAndSaved)
{
    const std::string path = Fixture();
    Start(path);
    MarkerState& m = Marker();
    ASSERT_EQ(m.Items.count, 1);
    ASSERT_EQ(m.Pieces.count, 2);
    ASSERT_EQ(Front()->internalCount, 4);
    platform::Window* board = ClassicLayer().BoardWindow;
    ASSERT_NE(board, nullptr);

    // The piece picked on the board is the bar's piece; Ctrl+E: the T notch becomes a V.
    Click(Pixel(20, 15));
    ASSERT_EQ(GetSelectedPieceIndex(), 0);
    bool shown = false;
    AnswerDialog([&](platform::Dialog& d) {
        shown = d.GetDlgItemText(IdcInternalsPosition) == "1" &&
                d.IsDlgButtonChecked(4374) == platform::BST_CHECKED;
        d.CheckDlgButton(4374, platform::BST_UNCHECKED);
        d.CheckDlgButton(4375, platform::BST_CHECKED);
        d.SendCommand(4375);
        d.SendCommand(IdcInternalsApply);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Key('E', platform::MK_CONTROL));
    EXPECT_TRUE(shown);
    EXPECT_EQ(At(0).kind, NotchV);
    EXPECT_EQ(m.MarkerModified, 1);

    // Edit Notch or Button: a click on the bottom edge adds a notch into the piece, a click
    // inside a button.
    const platform::Bitmap before = platform::testing::ScreenDriver::GrabWidgetOf(*board);
    ASSERT_TRUE(Press(5014));
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    Click(Pixel(25, 0));
    ASSERT_EQ(Front()->internalCount, 5);
    const InternalObject& notch = At(4);
    EXPECT_TRUE(IsNotchType(notch.kind));
    EXPECT_NEAR(notch.x, 25, 0.2);
    EXPECT_NEAR(notch.y, 0, 1e-9);
    EXPECT_NEAR(notch.x2, notch.x, 1e-9);
    EXPECT_NEAR(notch.y2, m.DefaultNotchDepth, 1e-9) << "into the piece";
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    Click(Pixel(8, 20));
    ASSERT_EQ(Front()->internalCount, 6);
    EXPECT_EQ(At(5).kind, InternalButton);
    EXPECT_NEAR(At(5).x, 8, 0.2);
    EXPECT_NEAR(At(5).y, 20, 0.2);
    const platform::Bitmap after = platform::testing::ScreenDriver::GrabWidgetOf(*board);
    EXPECT_GT(ChangedNear(before, after, Pixel(8, 20), 6), 4) << "the new button shows";

    // Ctrl+A: a text for all sizes, 2 cm left of the centre of the 40 cm piece; the 44 cm
    // size gets it 2.2 cm left of its centre.
    int previewInk = 0;
    AnswerDialog([&](platform::Dialog& d) {
        // The preview shows the piece's outline and the text boxes.
        previewInk = InkPixels(GrabWidgetOf(*d.GetDlgItem(IdcTextPreview)));
        d.SetDlgItemText(IdcTextEdit, "FRONT");
        d.SendCommand(IdcTextEdit, platform::EN_CHANGE);
        d.SetDlgItemText(IdcTextX, "18");
        d.SendCommand(IdcTextX, platform::EN_CHANGE);
        d.SetDlgItemText(IdcTextY, "15");
        d.SendCommand(IdcTextY, platform::EN_CHANGE);
        d.CheckDlgButton(IdcTextAllSizes, platform::BST_CHECKED);
        d.SendCommand(IdcTextAllSizes);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Key('A', platform::MK_CONTROL));
    EXPECT_GT(previewInk, 200);
    const InternalObject* text = TextOf(Front());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text->text, "FRONT");
    EXPECT_NEAR(text->x, 18, 1e-6);
    EXPECT_NEAR(text->y, 15, 1e-6);
    const InternalObject* largeText = TextOf(Large());
    ASSERT_NE(largeText, nullptr);
    EXPECT_NEAR(largeText->x, 22 - 2.2, 1e-6);
    EXPECT_NEAR(largeText->y, 16.5, 1e-6);

    // Holes and Internal Contours: the contour becomes a hole; asked about what lies inside,
    // No: the line inside goes with the hole's area.
    AnswerMessageBox(platform::IDNO);
    int holesInk = 0;
    bool cutOrderShown = false;
    AnswerDialog([&](platform::Dialog& d) {
        holesInk = InkPixels(GrabWidgetOf(*d.GetDlgItem(IdcHolesPreview)));
        // "Cut order..." opens the cut order dialog for the current shape.
        EXPECT_TRUE(d.GetDlgItem(IdcHolesCutOrder)->IsWindowEnabled());
        d.SendCommand(IdcHolesCutOrder);
        d.SendCommand(IdcHolesChangeType);
        d.SendCommand(platform::IDOK);
    });
    AnswerDialog([&](platform::Dialog& d) {
        cutOrderShown = true;
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Piece", "Holes and Internal Contours..."}));
    EXPECT_TRUE(cutOrderShown);
    EXPECT_GT(holesInk, 200) << "the preview shows the piece";
    EXPECT_EQ(Front()->holeCount, 1);
    EXPECT_EQ(CountKind(Front(), InternalContour), 0);
    EXPECT_EQ(CountKind(Front(), InternalLine), 0);

    // Saved and read back.
    ASSERT_TRUE(Key('S', platform::MK_CONTROL));
    laymortest::ResetLaymorState();
    ASSERT_EQ(ReadMarkerFile(path.c_str(), 0), 1);
    EXPECT_EQ(Front()->holeCount, 1);
    EXPECT_EQ(CountKind(Front(), NotchV), 1);
    EXPECT_EQ(CountKind(Front(), NotchT), 1);
    EXPECT_EQ(CountKind(Front(), InternalButton), 2);
    EXPECT_EQ(CountKind(Front(), InternalContour), 0);
    ASSERT_NE(TextOf(Large()), nullptr);
    EXPECT_EQ(*TextOf(Large())->text, "FRONT");
    Shot("internals_scenario");
}

}  // namespace
