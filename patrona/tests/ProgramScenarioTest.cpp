// The pattern program used as a person uses it: started as `patrona` starts, on Qt's
// off-screen platform, driven only through its menus, tool bars, mouse and keys, and
// judged by what it draws and the files it writes. Each scenario is a short session.
#include <array>
#include <cstdlib>
#include <filesystem>

#include "patrona/canvas/BubbleInfo.h"
#include "patrona/canvas/ToolCommands.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/NotchDefaultsDlg.h"
#include "patrona/dialogs/GradeGrid.h"
#include "patrona/dialogs/SeamCornerDlg.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/designfile/DesignReadWrite.h"
#include "patrona/designfile/DesignState.h"
#include "platform/profile.h"
#include "patrona/designfile/records/PieceRecords.h"
#include "patrona/shell/DesignPictureDlg.h"
#include "patrona/shell/DesignVersions.h"
#include "patrona/testing/DesignDigest.h"
#include "patrona/testing/ProgramTest.h"
#include "patrona/testing/StoredVersions.h"
#include "platform/image.h"

namespace {

using platform::MouseEvent;

// A design file keeps single precision: what comes back from it is compared to 1/1000 cm.
constexpr int FileDecimals = 3;

class ProgramScenario : public ProgramScreenTest {
protected:
    void ClickAt(WorldPoint p, unsigned flags = 0) { Click(p.x, p.y, flags); }

    // Tools > Draft, a click at each corner and the right double click on the last: with
    // Settings > Coordinate entry unchecked for the while, so that each corner lies where it
    // is clicked, and checked again afterwards where it was.
    void DraftPolyline(const std::vector<WorldPoint>& corners, unsigned flags = 0)
    {
        const bool entry = main->QueryCommand(CoordinateDialogCommand).checked;
        SwitchOffCoordinateEntry();
        ASSERT_TRUE(Choose({"Tools", "Draft"}));
        ASSERT_EQ(ToolModeState().ToolMode, ToolModeDraft);
        for (const WorldPoint& p : corners)
            ClickAt(p, flags);
        RightDoubleClick(corners.back().x, corners.back().y);
        EXPECT_EQ(ToolModeState().ToolSubState, 0);
        if (entry) {
            ASSERT_TRUE(Choose({"Settings", "Coordinate entry"}));
        }
    }
    // A closed piece over the middle of the board.
    Celement* DraftBox()
    {
        const int before = Design().PieceArray->GetCount(1);
        DraftPolyline({OnBoard(0.3, 0.3), OnBoard(0.7, 0.3), OnBoard(0.7, 0.7), OnBoard(0.3, 0.7)});
        if (Design().PieceArray->GetCount(1) != before + 1)
            return nullptr;
        return Design().PieceArray->GetAt(before);
    }
    std::string TempPath(const std::string& name) const { return env.Path(name); }
    // The world box of a piece's seam outline (left, bottom, right, top).
    static std::array<double, 4> SeamBounds(Celement& piece)
    {
        std::array<double, 4> box{};
        Celement* seam = piece.GetSeamPiece();
        seam->RecalcBounds(0);
        seam->GetWorldBounds(box[0], box[1], box[2], box[3]);
        return box;
    }
    // The column of a grid control under a header text, as a person finds it.
    static int GridColumn(const platform::Window& grid, const std::string& header)
    {
        const std::string row = grid.GetItemText(0) + '\t';
        int col = 0;
        for (size_t from = 0, tab; (tab = row.find('\t', from)) != std::string::npos; from = tab + 1, ++col)
            if (row.substr(from, tab - from) == header)
                return col;
        ADD_FAILURE() << "no column " << header << " in " << row;
        return -1;
    }
};

TEST_F(ProgramScenario, ADraftedPieceShowsUndoesRedoesAndComesBackFromItsFile)
{
    Start("");
    const platform::Bitmap empty = GrabBoard();
    Celement* piece = DraftBox();
    ASSERT_NE(piece, nullptr);
    EXPECT_TRUE(piece->IsClosed());
    EXPECT_EQ(piece->GetPointCount(), 4);
    EXPECT_TRUE(piece->IsOnBoard());
    const platform::Bitmap drafted = GrabBoard();
    EXPECT_GT(ChangedPixels(empty, drafted), 200) << "the outline shows on the board";

    // Undo by the Edit menu, which names the step; Redo by its tool bar button.
    const std::string undo = EditItem(8212);
    ASSERT_NE(undo, "&Undo");
    ASSERT_TRUE(Choose({"Edit", undo}));
    EXPECT_EQ(Design().PieceArray->GetCount(1), 0);
    EXPECT_EQ(ChangedPixels(empty, GrabBoard()), 0) << "the board is empty again";
    ASSERT_TRUE(Press(8249));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    EXPECT_EQ(Design().PieceArray->GetAt(0)->GetPointCount(), 4);
    EXPECT_EQ(ChangedPixels(drafted, GrabBoard()), 0) << "the piece is back where it was";

    // Saved under a name, the design is opened again unchanged.
    const std::vector<std::string> made = DesignDigest(FileDecimals);
    const std::string path = TempPath("drafted.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(Design().DocumentModified, 0);
    EXPECT_EQ(main->GetWindowText(), "Patrona - drafted.dsn");
    ASSERT_TRUE(NewEmptyDesign());
    EXPECT_EQ(Design().PieceArray->GetCount(1), 0);
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(DesignDigest(FileDecimals), made);
}

TEST_F(ProgramScenario, EachToolPromptsInTheStatusBarAndUndoNamesItsStep)
{
    Start("");
    // A click on the start point asks whether the draft ends there.
    SwitchOffCoordinateEntry();
    ASSERT_TRUE(Choose({"Tools", "Draft"}));
    const WorldPoint corners[] = {OnBoard(0.3, 0.3), OnBoard(0.7, 0.3), OnBoard(0.5, 0.7)};
    for (const WorldPoint& p : corners)
        ClickAt(p);
    AnswerMessageBox(platform::IDYES);
    ClickAt(corners[0]);
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), platform::ResText(58529));
    EXPECT_FALSE(platform::qt::AnsweredMessageBoxText().empty());
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    EXPECT_EQ(EditItem(8212), "&Undo Draft piece");
    ASSERT_TRUE(Choose({"Edit", "&Undo Draft piece"}));
    EXPECT_EQ(EditItem(8249), "&Redo Draft piece");
    ASSERT_TRUE(Press(8249));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);

    const struct {
        const char* item;
        int command;
    } tools[] = {
        {"Draft", 184}, {"Move point", 194}, {"Add point", 196}, {"Add notch", 190}, {"Select", 178}};
    for (const auto& tool : tools) {
        ASSERT_TRUE(Choose({"Tools", tool.item})) << tool.item;
        const std::string prompt = main->GetPaneText(1);
        EXPECT_FALSE(prompt.empty()) << tool.item;
        EXPECT_EQ(prompt, platform::ResText(ToolStatusText(tool.command))) << tool.item;
    }
}

// The tool bars as a person first meets them: pictures on the buttons, the pointer on one
// tells in the status bar what it does, and the Draft button drafts a piece that the keys
// take back and bring again.
TEST_F(ProgramScenario, TheDraftButtonShowsWhatItDoesDraftsAPieceAndTheKeysUndoAndRedoIt)
{
    Start("");
    // The bars' pictures are drawn across the top of the window: the blue of their points
    // and arrows stands there, and nowhere in the empty window below.
    const platform::Bitmap window = Grab();
    const auto blue = [&](int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < window.width; ++x) {
                const uint32_t p = window.pixels[size_t(y) * size_t(window.width) + size_t(x)];
                const int r = int(p >> 16 & 0xff), g = int(p >> 8 & 0xff), b = int(p & 0xff);
                n += std::abs(r - 0x1e) + std::abs(g - 0x6b) + std::abs(b - 0xd6) < 90;
            }
        return n;
    };
    EXPECT_GT(blue(0, window.height / 4), 40);

    SwitchOffCoordinateEntry();
    ASSERT_TRUE(platform::qt::HoverToolBarButton(*main, 184, false));
    EXPECT_EQ(main->ShownPaneText(1), platform::CommandPrompt(184));
    ASSERT_TRUE(Press(184));
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeDraft);
    ASSERT_TRUE(platform::qt::HoverToolBarButton(*main, 184, true));
    EXPECT_EQ(main->ShownPaneText(1), platform::ResText(ToolStatusText(184)));
    const std::vector<WorldPoint> corners = {OnBoard(0.3, 0.3), OnBoard(0.7, 0.3), OnBoard(0.5, 0.7)};
    for (const WorldPoint& p : corners)
        ClickAt(p);
    RightDoubleClick(corners.back().x, corners.back().y);
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    const platform::Bitmap drafted = GrabBoard();

    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    EXPECT_EQ(Design().PieceArray->GetCount(1), 0);
    ASSERT_TRUE(Key('Y', platform::MK_CONTROL));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    EXPECT_EQ(ChangedPixels(drafted, GrabBoard()), 0);
    const std::string path = env.Path("drafted.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(Design().PieceArray->GetCount(1), 1);
}

TEST_F(ProgramScenario, AContextMenuOnAPieceDeletesItAndUndoBringsItBack)
{
    Start("");
    Celement* piece = DraftBox();
    ASSERT_NE(piece, nullptr);
    // The mouse rests inside the piece, where it is at the end: no point of it highlighted.
    const WorldPoint inside = OnBoard(0.5, 0.5), outside = OnBoard(0.9, 0.9);
    Mouse(platform::MouseEvent::Move, inside.x, inside.y);
    const platform::Bitmap drafted = GrabBoard();
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    // A menu opens on the bare board too (dismissed here); the piece's own deletes it.
    AnswerContextMenu(0);
    RightClick(outside.x, outside.y);
    EXPECT_EQ(Design().PieceArray->GetCount(1), 1);
    AnswerContextMenu(8216);  // Delete piece
    RightClick(inside.x, inside.y);
    EXPECT_EQ(Design().PieceArray->GetCount(1), 0);
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    EXPECT_EQ(Design().PieceArray->GetCount(1), 1);
    EXPECT_EQ(ChangedPixels(drafted, GrabBoard()), 0);
}

// The board draws the pieces' outlines only: the point, the notch and the internal contour
// are judged in the design and in its file.
TEST_F(ProgramScenario, APointANotchAndAnInternalContourAreAddedAsStepsAndKeptInTheFile)
{
    Start("");
    Celement* piece = DraftBox();
    ASSERT_NE(piece, nullptr);

    // A point on the top edge, then a notch on the right one.
    ASSERT_TRUE(Choose({"Tools", "Add point"}));
    // The point dialog offers the new point for exact placement: taken as it is.
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    ClickAt(OnBoard(0.5, 0.3));
    EXPECT_EQ(piece->GetPointCount(), 5);
    ASSERT_TRUE(Choose({"Tools", "Add notch"}));
    ClickAt(OnBoard(0.7, 0.5));
    EXPECT_EQ(NotchCount(*piece), 1);

    // An open line drafted inside the piece becomes its internal contour.
    DraftPolyline({OnBoard(0.4, 0.45), OnBoard(0.5, 0.55), OnBoard(0.6, 0.45)});
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    ASSERT_EQ(InternalContoursOf(*piece).size(), 1u);
    EXPECT_EQ(InternalContoursOf(*piece)[0]->GetPointCount(), 3);

    // Each edit was one step: undone by its key one by one back to the bare outline.
    const std::vector<std::string> made = DesignDigest(FileDecimals);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    piece = Design().PieceArray->GetAt(0);
    EXPECT_EQ(PieceShape(*piece), "4 points, 0 notches, 0 internal");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Key('Y', platform::MK_CONTROL));
    EXPECT_EQ(DesignDigest(FileDecimals), made);

    const std::string path = TempPath("details.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(DesignDigest(FileDecimals), made);
}

TEST_F(ProgramScenario, AMovedPointTakesItsSeamAllowanceAlong)
{
    Start("");
    Celement* piece = DraftBox();
    ASSERT_NE(piece, nullptr);
    // Add Seam from the tool bar: the whole outline (a range from a point to itself), 1 cm.
    const CContourPoint* corner = piece->GetPointAt(0);
    const WorldPoint start{corner->GetX(), corner->GetY()};
    ASSERT_TRUE(Press(205));
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(CSeamCornerDlg::WidthEdit, "1");
        d.OnCommand(CSeamCornerDlg::WidthEdit, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    ClickAt(start);
    ClickAt(start);
    ASSERT_NE(piece->GetSeamPiece(), nullptr) << "the seam outline was built";
    const double seamLeft = SeamBounds(*piece)[0];
    EXPECT_NEAR(seamLeft, start.x - 1.0, 0.05);
    const platform::Bitmap seamed = GrabBoard();

    // Move Point: the first click picks the corner, the second drops it 2 cm to the left,
    // and the exact-place window is taken as it is.
    ASSERT_TRUE(Choose({"Tools", "Move point"}));
    ClickAt(start);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    ClickAt({start.x - 2.0, start.y});
    EXPECT_NEAR(piece->GetPointAt(0)->GetX(), start.x - 2.0, 0.05);
    ASSERT_NE(piece->GetSeamPiece(), nullptr);
    EXPECT_NEAR(SeamBounds(*piece)[0], seamLeft - 2.0, 0.05) << "the seam allowance follows the point";
    EXPECT_GT(ChangedPixels(seamed, GrabBoard()), 0) << "the outline moved on the board";

    // Undone from the tool bar: the point and its seam go back.
    ASSERT_TRUE(Press(8212));
    piece = Design().PieceArray->GetAt(0);  // the piece as it was before the step
    EXPECT_NEAR(piece->GetPointAt(0)->GetX(), start.x, 1e-9);
    ASSERT_NE(piece->GetSeamPiece(), nullptr);
    EXPECT_NEAR(SeamBounds(*piece)[0], seamLeft, 0.05);
    // The board as it was, but for the corner's selection mark: the step left the point
    // unselected.
    const platform::Bitmap undone = GrabBoard();
    const platform::Point mark = At(start.x, start.y);
    int changed = 0;
    for (size_t i = 0; i < undone.pixels.size(); ++i) {
        const int x = int(i % size_t(undone.width)), y = int(i / size_t(undone.width));
        if (std::abs(x - mark.x) > 6 || std::abs(y - mark.y) > 6)
            changed += (undone.pixels[i] & 0xFFFFFF) != (seamed.pixels[i] & 0xFFFFFF);
    }
    EXPECT_EQ(changed, 0);
}

TEST_F(ProgramScenario, AGradeEditedInTheGradingBarMovesThePointInTheOtherSizes)
{
    Start(SamplePath());
    ClickCell(0);
    Celement* front = Design().PieceArray->GetAt(0);
    ASSERT_EQ(Design().SizeCount, 3);
    ASSERT_TRUE(Choose({"View", "Grading bar"}));
    ASSERT_NE(GradeDialogBar(), nullptr);
    // The board draws the base size only: the sizes are judged in the design and its file.
    // The select tool picks the corner at the hem's side (a grade point, 1 cm per size).
    CContourPoint* corner = front->GetPointAt(2);
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(corner->GetX(), corner->GetY());
    Pump();
    double sx = 0, sy = 0, lx = 0, ly = 0;
    corner->GetXYAtSize(0, &sx, &sy);
    corner->GetXYAtSize(2, &lx, &ly);

    // Size L (the third row) steps 3 cm out in x instead of 1.
    platform::Window* grid = GradeDialogBar()->GetDlgItem(gradebar::GridId);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(platform::qt::TypeInCell(*grid, 3, GridColumn(*grid, "dx"), "3"));
    Pump();
    double lx2 = 0, ly2 = 0, sx2 = 0, sy2 = 0;
    corner->GetXYAtSize(2, &lx2, &ly2);
    corner->GetXYAtSize(0, &sx2, &sy2);
    EXPECT_NEAR(lx2, lx + 2.0, 1e-6);
    EXPECT_NEAR(ly2, ly, 1e-6);
    EXPECT_NEAR(sx2, sx, 1e-6) << "the other sizes keep their steps";

    // The file keeps the new grading.
    const std::vector<std::string> made = DesignDigest(FileDecimals);
    const std::string path = TempPath("graded.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(DesignDigest(FileDecimals), made);
}

// Shift+Z on the board asks for a shared-model import that has no document to read: the
// program says so, and the design stays as it was.
TEST_F(ProgramScenario, TheImportKeyWithoutADocumentSaysSoAndChangesNothing)
{
    Start("");
    ASSERT_NE(DraftBox(), nullptr);
    const std::vector<std::string> before = DesignDigest(FileDecimals);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Key('Z', platform::MK_SHIFT));
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("no shared-model document"), std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    EXPECT_EQ(DesignDigest(FileDecimals), before);
}

// Settings > Bubble information: the lines chosen are stored, and the next start of the
// program reads them back.
TEST_F(ProgramScenario, TheBubbleLinesChosenInTheSettingsAreKeptForTheNextStart)
{
    Start("");
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Bubble information");
        d.CheckDlgButton(1606, 1);  // a point's name
        d.CheckDlgButton(1622, 1);  // a dart's name
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Settings", "Bubble information..."}));
    EXPECT_EQ(BubbleSettings().BubbleInfoFlags, 0x400002);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "BubbleInfo", "Flags", ""), "4194306");
    BubbleSettings().BubbleInfoFlags = 0;
    ReadBubbleInfoFlags();
    EXPECT_EQ(BubbleSettings().BubbleInfoFlags, 0x400002);
    EXPECT_EQ(BubbleSettings().BubblesEnabled, 1);
    BubbleSettings().BubbleInfoFlags = 0;
}

// Settings > Notch defaults: the V notch made the kind of new notches with a longer cut;
// the next notch added on the board takes it.
TEST_F(ProgramScenario, TheNotchDefaultsChosenInTheSettingsShapeTheNextNotch)
{
    Start("");
    AnswerDialog([](platform::Dialog& d) {
        d.GetDlgItem(CNotchDefaultsDlg::KindList)->SetCurSel(1);
        d.SendCommand(CNotchDefaultsDlg::KindList, platform::LBN_SELCHANGE);
        d.SetDlgItemText(CNotchDefaultsDlg::LengthEdit, "1.5");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Settings", "Notch defaults..."}));
    EXPECT_EQ(NotchDefaults().CurrentNotchType, 'V');
    EXPECT_DOUBLE_EQ(NotchDefaults().CurrentNotchLength, 1.5);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, NotchSettingsSection(), "V-NotchLength", ""),
              "1.500000");
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, NotchSettingsSection(), "NotchType", ""),
              "V");

    // The next notch the tool adds is a V notch of that length.
    Celement* piece = DraftBox();
    ASSERT_NE(piece, nullptr);
    ASSERT_TRUE(Choose({"Tools", "Add notch"}));
    ClickAt(OnBoard(0.7, 0.5));
    ASSERT_EQ(NotchCount(*piece), 1);
    const Cnotch* notch = nullptr;
    for (int i = 0; i < piece->GetPointCount() && !notch; ++i)
        if (piece->GetPointAt(i)->GetNotches().GetSize() > 0)
            notch = piece->GetPointAt(i)->GetNotches().GetAt(0);
    ASSERT_NE(notch, nullptr);
    EXPECT_EQ(notch->Kind, NotchKindV);
    EXPECT_DOUBLE_EQ(notch->Length, 1.5);
}

// A design with two stored versions: one opened from the versions list, then given a
// picture of its own from a file; the saved file keeps the version's pieces, both
// versions and the picture's pixels.
TEST_F(ProgramScenario, AStoredVersionIsOpenedAndTheDesignGetsItsOwnPicture)
{
    Start(SamplePath());
    Celement* first = Design().PieceArray->GetAt(0);
    ASSERT_NE(first, nullptr);
    // Two states of the design stored as versions with their copies, an hour apart.
    time_t when = 1700000000;
    for (const char* state : {"first cut", "second cut"}) {
        first->SetName(state);
        CDesignCommentDlg store(&DesignReadWrite().GetVersions(), nullptr);
        store.Dialog()->m_dateAndTime = when += 3600;
        AnswerDialog([state](platform::Dialog& d) { ConfirmNewVersionWithCopy(d, state); });
        ASSERT_EQ(store.DoModal(), platform::IDOK);
    }
    first->SetName("final");
    const std::string path = TempPath("versions.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(Design().PieceArray->GetAt(0)->GetName(), "final");

    // File > Stored versions: the list names both, newest first; the older one is opened.
    std::vector<std::string> listed;
    AnswerDialog([&listed](platform::Dialog& d) {
        listed = ListedComments(d);
        dynamic_cast<CVersionsDlgWnd&>(d).SelectOnly(1);
        d.SendCommand(IDC_VER_OPEN);
        d.SendCommand(IDC_VER_CLOSE);
    });
    ASSERT_TRUE(Choose({"File", "Stored versions..."}));
    EXPECT_EQ(listed, (std::vector<std::string>{"second cut", "first cut"}));
    EXPECT_EQ(Design().PieceArray->GetAt(0)->GetName(), "first cut");
    EXPECT_NE(main->GetWindowText().find(StoredVersionTitle()), std::string::npos);
    EXPECT_FALSE(StoredVersionTitle().empty());

    // File > Design picture: the automatic picture switched off, a file chosen, OK.
    platform::Bitmap picture;
    picture.width = 30;
    picture.height = 20;
    picture.pixels.assign(size_t(30 * 20), 0xFF2040C0u);
    for (int y = 0; y < 20; ++y)
        picture.pixels[size_t(y * 30)] = 0xFFFFFF00u;  // a yellow left edge
    const std::string file = TempPath("cover.png");
    ASSERT_TRUE(platform::SaveImageFile(picture, file));
    std::optional<platform::Bitmap> shown;
    AnswerDialog([file, &shown](platform::Dialog& d) {
        d.SendCommand(CDesignPictureDlg::AutomaticBox);
        AnswerFileDialog(file);
        d.SendCommand(CDesignPictureDlg::BrowseButton);
        shown = platform::qt::GrabWidget(*d.GetDlgItem(CDesignPictureDlg::PictureControl));
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Design picture..."}));
    // The dialog showed the picture across its control's width, centred in its height.
    ASSERT_TRUE(shown.has_value());
    ASSERT_GT(shown->width, 20);
    const auto shownAt = [&shown](int x, int y) {
        return shown->pixels[size_t(y * shown->width + x)] & 0xFFFFFF;
    };
    EXPECT_EQ(shownAt(shown->width / 2, shown->height / 2), 0x2040C0u);
    EXPECT_EQ(shownAt(1, shown->height / 2), 0xFFFF00u);
    EXPECT_NE(shownAt(shown->width / 2, 1), 0x2040C0u) << "above the picture";
    ASSERT_TRUE(Choose({"File", "Save"}));

    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(Design().PieceArray->GetAt(0)->GetName(), "first cut");
    EXPECT_EQ(DesignReadWrite().GetVersions().GetItemCount(), 2);
    EXPECT_EQ(DesignRecords().DesignPictureAutomatic, 0);
    const auto kept = platform::LoadImageMemory(DesignRecords().DesignPicture);
    ASSERT_TRUE(kept.has_value());
    ASSERT_EQ(kept->width, 30);
    ASSERT_EQ(kept->height, 20);
    EXPECT_EQ(kept->pixels[0] & 0xFFFFFF, 0xFFFF00u);
    EXPECT_EQ(kept->pixels[1] & 0xFFFFFF, 0x2040C0u);
}

// Settings > Smooth curves off draws an internal contour's curve points as corners; on
// again, the curve comes back as it was.
TEST_F(ProgramScenario, SmoothCurvesOffDrawsCurvePointsAsCorners)
{
    Start("");
    Celement* piece = DraftBox();
    ASSERT_NE(piece, nullptr);
    DraftPolyline({OnBoard(0.35, 0.4), OnBoard(0.45, 0.6), OnBoard(0.55, 0.4), OnBoard(0.65, 0.6)});
    ASSERT_EQ(InternalContoursOf(*piece).size(), 1u);
    CspContour* contour = InternalContoursOf(*piece)[0];
    for (int i = 1; i + 1 < contour->GetPointCount(); ++i)
        contour->GetPointAt(i)->SetCurve(true);
    contour->InvalidateCaches();
    main->Board()->Invalidate(true);
    const platform::Bitmap smooth = GrabBoard();
    EXPECT_EQ(main->QueryCommand(8244).checked, true);

    ASSERT_TRUE(Choose({"Settings", "Smooth curves"}));
    EXPECT_EQ(Design().CurveMode, 0);
    EXPECT_EQ(main->QueryCommand(8244).checked, false);
    const platform::Bitmap corners = GrabBoard();
    EXPECT_GT(ChangedPixels(smooth, corners), 20) << "the curve is drawn as a polyline";

    ASSERT_TRUE(Choose({"Settings", "Smooth curves"}));
    EXPECT_EQ(Design().CurveMode, 1);
    EXPECT_EQ(ChangedPixels(smooth, GrabBoard()), 0);
}

// Settings > Smooth curves draws a piece's own outline in the new mode and gives it the
// bounds the same design opened afresh in that mode gives it (to the pixels of the views
// the bounds are worked out in); switched back, the curved bounds again.
TEST_F(ProgramScenario, SmoothCurvesRedrawsAPieceOutlineAsAFreshOpenDoes)
{
    Start("");
    Celement* piece = DraftBox();
    ASSERT_NE(piece, nullptr);
    for (int i = 0; i < piece->GetPointCount(); ++i)
        piece->GetPointAt(i)->SetCurve(true);
    piece->InvalidatePaths();
    const std::string path = TempPath("curved.dsn");
    ASSERT_TRUE(SaveAs(path));
    const auto bounds = [] {
        std::array<double, 4> b{};
        Design().PieceArray->GetAt(0)->GetWorldBounds(b[0], b[1], b[2], b[3]);
        return b;
    };
    const auto fitted = [this] {
        EXPECT_TRUE(Choose({"View", "Fit all pieces"}));
        return GrabBoard();
    };

    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(path));
    const platform::Bitmap smooth = fitted();
    const std::array<double, 4> curved = bounds();
    ASSERT_TRUE(Choose({"Settings", "Smooth curves"}));
    ASSERT_EQ(Design().CurveMode, 0);
    EXPECT_GT(ChangedPixels(smooth, GrabBoard()), 200) << "the outline is drawn through its corners";
    const std::array<double, 4> switched = bounds();

    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(path));
    const std::array<double, 4> opened = bounds();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(switched[size_t(i)], opened[size_t(i)], 0.1) << i;
        EXPECT_GT(std::abs(curved[size_t(i)] - opened[size_t(i)]), 0.5) << i;
    }

    ASSERT_TRUE(Choose({"Settings", "Smooth curves"}));
    ASSERT_EQ(Design().CurveMode, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(bounds()[size_t(i)], curved[size_t(i)], 0.1) << i;
}

}  // namespace
