#pragma once
// The pattern program started as a person starts it: the application object, its main
// window with the bars, and (optionally) a design named on the command line. ProgramTest
// runs it on the headless backend; ProgramScreenTest on Qt's off-screen platform, driven
// through its menus, tool bars, mouse and keys and judged by its pixels and files.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "geomcore/shared/InterfacePoint.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/dialogs/DartDlg.h"
#include "patrona/edittools/DartTool.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PatternApp.h"
#include "patrona/shell/PatronaState.h"
#include "patrona/shell/PieceListBar.h"
#include "patrona/shell/PiecesBar.h"
#include "patrona/shell/SettingsDlgs.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/testing/SourceTree.h"

class ProgramTest : public PatronaTest {
protected:
    // The source tree: VELMORA_SOURCE_DIR (CTest sets it), else the one built from.
    static std::filesystem::path SourceRoot() { return platform::testing::SourceRoot(); }
    // The bundled sample, copied into the fixture's own folder: the program holds an open
    // design locked, and other test processes open the sample at the same time.
    std::string SamplePath() const
    {
        const std::string copy = env.Path("sample.dsn");
        std::filesystem::copy_file(SourceRoot() / "samples" / "designs" / "sample.dsn", copy,
                                   std::filesystem::copy_options::overwrite_existing);
        return copy;
    }
    // A graded design of that many pieces (all in one place, off the board) written into
    // the fixture's folder for the program to open; the program's state is reset around it.
    std::string SyntheticDesignPath(int pieces, int points, int sizes) const
    {
        const std::string path = env.Path("synthetic.dsn");
        ResetPatronaState();
        BuildSyntheticDesign(pieces, points, sizes);
        const int saved = SaveDesignFile(path, SaveScopeDesign, 0, 1);
        ResetPatronaState();
        EXPECT_EQ(saved, 1);
        return path;
    }
    // Sizes drawn in black (their colours in the fixture's settings), for a test that
    // finds the pattern by its dark pixels whatever colour a size new to the settings
    // would be given.
    static void DrawSizesInBlack(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            platform::WriteProfileString(platform::kVelmoraIni, "ColorsSizes", name, "0 0 0 0");
    }
    // The splash and the tip of the day are left out: a tip dialog would take the answers
    // queued for the test, and the splash is no part of what these tests drive.
    void Start(const std::string& commandLine)
    {
        app = std::make_unique<CPatternApp>();
        app->ShowStartupWindows = false;
        ASSERT_TRUE(app->InitInstance(commandLine, "patrona"));
        main = app->MainWnd();
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
        main = nullptr;
        PatronaTest::TearDown();
    }
    // The first piece of the design with the name, or null.
    static Celement* PieceNamed(const std::string& name)
    {
        for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
            if (Design().PieceArray->GetAt(i)->GetName() == name)
                return Design().PieceArray->GetAt(i);
        return nullptr;
    }
    // The piece names in array order.
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
            names.push_back(Design().PieceArray->GetAt(i)->GetName());
        return names;
    }
    // A press (and release) in the middle of a pieces-bar cell.
    static platform::MouseEvent At(platform::MouseEvent::Kind kind, int cell, unsigned flags = 0)
    {
        return {kind,
                {cell * PiecesBarLayout().ThumbnailCellSize + PiecesBarLayout().ThumbnailCellSize / 2,
                 PiecesBarLayout().ThumbnailCellHeight / 3},
                flags,
                0};
    }
    static void ClickCell(int cell, unsigned flags = 0)
    {
        PiecesBarWindows().PiecesBar->OnMouse(
            At(platform::MouseEvent::LDown, cell, flags | platform::MK_LBUTTON));
        PiecesBarWindows().PiecesBar->OnMouse(At(platform::MouseEvent::LUp, cell, flags));
    }
    // The board pixel of a world point, and a left click there (move, press, release).
    static platform::Point BoardPoint(double x, double y)
    {
        return {BoardViewState().ViewTransform.WorldToDeviceX(x),
                BoardViewState().ViewTransform.WorldToDeviceY(y)};
    }
    static void ClickBoard(platform::Point at)
    {
        BoardViewState().BoardWindow->OnMouse({platform::MouseEvent::Move, at, 0, 0});
        BoardViewState().BoardWindow->OnMouse({platform::MouseEvent::LDown, at, platform::MK_LBUTTON, 0});
        BoardViewState().BoardWindow->OnMouse({platform::MouseEvent::LUp, at, 0, 0});
    }
    // Answers the next file dialog with a path.
    static void AnswerFileDialog(const std::string& path)
    {
        platform::headless::PushDialogHandler([path](platform::Dialog& d) {
            auto& fd = dynamic_cast<platform::FileDialog&>(d);
            fd.UserSetFolder(std::filesystem::path(path).parent_path().string());
            fd.UserSelect(path);
            fd.UserConfirm();
        });
    }

    std::unique_ptr<CPatternApp> app;
    CMainWindow* main = nullptr;
};

// The program on Qt's off-screen platform, driven through platform::testing::ScreenDriver
// (modal windows the test does not answer are cancelled and fail the test). The board's
// double-click clock is the test's: each gesture comes a second after the last, so two
// clicks are a double click only when the test says so.
class ProgramScreenTest : public ProgramTest, protected platform::testing::ScreenDriver {
protected:
    using ScreenDriver::AnswerFileDialog;

    void SetUp() override
    {
        ProgramTest::SetUp();
        SetUpScreen();
    }
    // The first selected contour point of the current piece, or null.
    static CContourPoint* SelectedPoint()
    {
        Celement* piece = GetCurrentPiece();
        for (int i = 0; piece && i < piece->GetPointCount(); ++i)
            if (piece->GetPointAt(i)->IsSelected())
                return piece->GetPointAt(i);
        return nullptr;
    }
    void TearDown() override
    {
        // The main window is the program's: a test that ended the program left it freed.
        if (app && main && main->IsWindow())
            main->DestroyWindow();
        CheckScreenAnswers();
        ProgramTest::TearDown();
        TearDownScreen();
    }
    // Starts the program (see ProgramTest::Start) with the test's clock on the board.
    void Start(const std::string& commandLine)
    {
        ProgramTest::Start(commandLine);
        ASSERT_NE(main, nullptr);
        ASSERT_NE(main->Board(), nullptr);
        UseTestClock();
        Pump();
    }

    // Menus, bars and keys (on the board), each followed by a pause.
    bool Choose(const std::vector<std::string>& texts) { return ChooseIn(*main, texts); }
    bool Press(int command) { return PressIn(*main, command); }
    bool Key(int vk, unsigned flags = 0) { return KeyTo(*main->Board(), vk, flags); }

    // The mouse on the board at world points.
    static platform::Point At(double x, double y)
    {
        return {BoardViewState().ViewTransform.WorldToDeviceX(x),
                BoardViewState().ViewTransform.WorldToDeviceY(y)};
    }
    using WorldPoint = InterfacePoint;
    // The world point at a fraction of the board's visible area (0, 0 top left).
    WorldPoint OnBoard(double fx, double fy) const
    {
        const platform::Rect c = main->Board()->GetClientRect();
        const int dx = c.left + int(fx * c.Width()), dy = c.top + int(fy * c.Height());
        return {BoardViewState().ViewTransform.DeviceToWorldX(dx),
                BoardViewState().ViewTransform.DeviceToWorldY(dy)};
    }
    void Mouse(platform::MouseEvent::Kind kind, double x, double y, unsigned flags = 0)
    {
        ASSERT_TRUE(platform::qt::SendMouse(*main->Board(), kind, At(x, y), flags));
    }
    // Move, press and release of the left button.
    void Click(double x, double y, unsigned flags = 0) { Drag(x, y, x, y, flags); }
    // Press at one point, move to and release at another.
    void Drag(double x0, double y0, double x1, double y1, unsigned flags = 0)
    {
        using platform::MouseEvent;
        m_now += 1000;
        Mouse(MouseEvent::Move, x0, y0, flags);
        Mouse(MouseEvent::LDown, x0, y0, flags | platform::MK_LBUTTON);
        Mouse(MouseEvent::Move, x1, y1, flags | platform::MK_LBUTTON);
        Mouse(MouseEvent::LUp, x1, y1, flags);
        Pump();
    }
    // A right click (a context menu opens at its release).
    void RightClick(double x, double y)
    {
        using platform::MouseEvent;
        m_now += 1000;
        Mouse(MouseEvent::Move, x, y);
        Mouse(MouseEvent::RDown, x, y, platform::MK_RBUTTON);
        Mouse(MouseEvent::RUp, x, y);
        Pump();
    }
    // Two right clicks at one point in quick succession: the polyline tools' finish.
    void RightDoubleClick(double x, double y)
    {
        using platform::MouseEvent;
        m_now += 1000;
        for (int i = 0; i < 2; ++i) {
            Mouse(MouseEvent::RDown, x, y, platform::MK_RBUTTON);
            Mouse(MouseEvent::RUp, x, y);
            m_now += 100;
        }
        Pump();
    }

    // Tools > Outline > Dart on the current piece: the mouth clicked from (x0, y0) to (x1, y1)
    // on its outline, the point clicked at (tx, ty) with the depth typed in the dart dialog,
    // every dialog confirmed.
    void AddDartWithTool(double x0, double y0, double x1, double y1, double tx, double ty, double depth)
    {
        ASSERT_TRUE(Choose({"Tools", "Outline", "Dart"}));
        ASSERT_EQ(ToolModeState().ToolMode, ToolModeDart);
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
        Click(x0, y0);
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
        Click(x1, y1);
        AnswerDialog([depth](platform::Dialog& d) {
            d.SetDlgItemText(CDartDlg::DepthEdit, FormatLength(depth));
            d.SendCommand(CDartDlg::DepthEdit, platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
        });
        Click(tx, ty);
    }
    // File > Save As and File > Open with the file dialog answered.
    bool SaveAs(const std::string& path)
    {
        AnswerFileDialog(path);
        return Choose({"File", "Save as..."});
    }
    bool Open(const std::string& path)
    {
        AnswerFileDialog(path);
        return Choose({"File", "Open..."});
    }
    // File > New with its rectangle piece declined: an empty design.
    bool NewEmptyDesign()
    {
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
        return Choose({"File", "New..."});
    }
    // Settings > Display settings: the pieces' dimensions shown (box 1519 of the fourth
    // page), where they are not already.
    void ShowDimensions()
    {
        if (Design().ShowModePiece & DimensionShowBit)
            return;
        AnswerDialog([](platform::Dialog& d) {
            auto& sheet = dynamic_cast<platform::PropertySheet&>(d);
            ASSERT_TRUE(sheet.SetActivePage(3));
            platform::Window* page = sheet.GetPage(3);
            page->CheckDlgButton(1519, platform::BST_CHECKED);
            page->SendCommand(1519);
            d.SendCommand(platform::IDOK);
        });
        EXPECT_TRUE(Choose({"Settings", "Display settings..."}));
    }
    // Settings > Coordinate entry unchecked where it is checked: the drawing tools put their
    // points where the clicks fall, without their placement sheets.
    void SwitchOffCoordinateEntry()
    {
        if (main->QueryCommand(CoordinateDialogCommand).checked) {
            EXPECT_TRUE(Choose({"Settings", "Coordinate entry"}));
        }
        EXPECT_FALSE(main->QueryCommand(CoordinateDialogCommand).checked);
    }
    // Settings > Draft points...: whether a draft point snapped onto a contour line also
    // makes a point of that contour (CDraftPointDlg::SnappedYes, SnappedNo or SnappedAsk).
    void SetSnappedDraftPoints(int choice)
    {
        AnswerDialog([choice](platform::Dialog& d) {
            for (int id : {CDraftPointDlg::SnappedYes, CDraftPointDlg::SnappedNo, CDraftPointDlg::SnappedAsk})
                d.CheckDlgButton(id, id == choice ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.SendCommand(platform::IDOK);
        });
        EXPECT_TRUE(Choose({"Settings", "Draft points..."}));
    }
    // The sample saved under a name in the fixture's folder and read back from that file,
    // its first piece current and all pieces in view.
    void SaveAndReopenSample(const std::string& name)
    {
        const std::string path = env.Path(name);
        ASSERT_TRUE(SaveAs(path));
        ASSERT_TRUE(Open(path));
        ASSERT_EQ(Design().PieceArray->GetCount(1), 4);
        ClickCell(0);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    }
    // The Edit menu's Undo item as it reads now (it names the step).
    std::string UndoItem() const { return EditItem(8212); }

    // Pixels as they show: the whole window, or the board alone.
    platform::Bitmap Grab() { return GrabOf(*main); }
    platform::Bitmap GrabBoard() { return GrabWidgetOf(*main->Board()); }
    // With VELMORA_SHOT_DIR set, the main window's picture is kept there as <name>.png.
    void Shot(const std::string& name) { ShotOf(*main, name); }
    // The Edit menu's text of a command (its key after the tab left out): the step it
    // undoes or redoes.
    std::string EditItem(int command) const
    {
        const std::string text = main->QueryCommand(command).text;
        return std::string(text.begin(), std::find(text.begin(), text.end(), '\t'));
    }
};
