// A dart on a piece, as a person works on it in the program: picked on the board, its
// dialog opened by a double click, by Enter and from the menu, changed and undone; the
// darts of a piece rebuilt with a forced fold-over from the rebuild command.
#include <cmath>
#include <string>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/PropertiesCommand.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/DartDlg.h"
#include "patrona/dialogs/DartScopeDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/PlaneGeometrySelection.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/testing/ProgramTest.h"
#include "patrona/testing/DialogInput.h"
#include "platform/clock.h"

namespace {

constexpr double DartDepth = 3.0;

class DartProgramTest : public ProgramTest {
protected:
    // The sample started, its first piece on the board and current, a dart of depth 3 cut
    // into the middle of its first edge (from `from` to `to` of its length; the middle third
    // unless told), nothing selected, the Select tool on.
    void StartWithDart(double from = 1.0 / 3, double to = 2.0 / 3)
    {
        Start(SamplePath());
        ClickCell(0);
        m_piece = Design().PieceArray->GetAt(0);
        ASSERT_TRUE(m_piece->IsOnBoard());
        platform::SetMillisecondsOfDaySource([this] { return m_now; });
        const CContourPoint& a = *m_piece->GetPointAt(0);
        const CContourPoint& b = *m_piece->GetPointAt(1);
        const double dx = b.GetX() - a.GetX(), dy = b.GetY() - a.GetY();
        const double length = std::hypot(dx, dy);
        ASSERT_GT(length, 3.0);
        CContourPoint* s = InsertAfter(0, a.GetX() + dx * from, a.GetY() + dy * from);
        CContourPoint* e = InsertAfter(1, a.GetX() + dx * to, a.GetY() + dy * to);
        // The tip goes to the side of the edge where the piece lies.
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        m_piece->GetWorldBounds(x0, y0, x1, y1);
        const double mx = a.GetX() + dx / 2, my = a.GetY() + dy / 2;
        double nx = -dy / length, ny = dx / length;
        if (nx * ((x0 + x1) / 2 - mx) + ny * ((y0 + y1) / 2 - my) < 0) {
            nx = -nx;
            ny = -ny;
        }
        m_mouth = {mx, my};
        m_inward = {nx, ny};
        ASSERT_NE(CreateDart(s, e, 1, mx + nx * DartDepth, my + ny * DartDepth, m_piece, DartDrillNone, 0.0,
                             0.5, -1, "Waist"),
                  nullptr);
        UnselectAttachedObjects(m_piece, 1);
        SetToolMode(ToolModeSelect);
        Design().DocumentModified = 0;
    }
    CContourPoint* InsertAfter(int index, double x, double y)
    {
        const CContourPoint fresh(x, y, 0, 0);
        return m_piece->InsertPoint(fresh, m_piece->GetPointAt(index), 1, 0);
    }
    // The piece and the dart's start point as they are now (undo puts back copies).
    static Celement* Piece() { return Design().PieceArray->GetAt(0); }
    static Cmatper* DartOnStart()
    {
        for (CAttachedObject* o = Piece()->GetPointAt(1)->GetFirstAttached(); o; o = o->GetNextAttached())
            if (auto* d = dynamic_cast<Cmatper*>(o))
                return d;
        return nullptr;
    }
    static Cpoint_type Tip()
    {
        Cmatper* dart = DartOnStart();
        double x = 0, y = 0;
        if (dart)
            dart->GetPosition(x, y, Design().BaseSizeIndex, 0);
        return {x, y};
    }
    double Depth() const { return std::hypot(Tip().x - m_mouth.x, Tip().y - m_mouth.y); }
    // How far the dart's middle point stands off its mouth.
    double MiddleOffMouth() const
    {
        const CContourPoint& m = *Piece()->GetPointAt(2);
        return std::hypot(m.GetX() - m_mouth.x, m.GetY() - m_mouth.y);
    }
    void Press(const Cpoint_type& at) { ClickBoard(BoardPoint(at.x, at.y)); }
    // A click a second after the last press, never half of a double click.
    void Click(const Cpoint_type& at)
    {
        m_now += 1000;
        Press(at);
    }
    void DoubleClick(const Cpoint_type& at)
    {
        Click(at);
        m_now += 50;
        Press(at);
    }
    // The next dart dialog: the depth typed (empty: Cancel).
    static std::shared_ptr<bool> AnswerDepth(const std::string& depth)
    {
        return AnswerDialog([depth](platform::Dialog& d) {
            if (depth.empty()) {
                d.SendCommand(platform::IDCANCEL);
                return;
            }
            EXPECT_EQ(d.GetDlgItemText(CDartDlg::NameEdit), "Waist");
            DlgType(d, CDartDlg::DepthEdit, depth);
            d.SendCommand(platform::IDOK);
        });
    }

    Celement* m_piece = nullptr;
    Cpoint_type m_mouth, m_inward;
    int m_now = 100000;
};

TEST_F(DartProgramTest, ADoubleClickedDartIsRebuiltThroughItsDialogAndUndone)
{
    StartWithDart();
    ASSERT_NEAR(Depth(), DartDepth, 1e-9);
    EXPECT_FALSE(main->QueryCommand(EditDartCommandId).enabled);
    // A click on the dart's point selects the dart.
    Click(Tip());
    ASSERT_NE(FindSelectedDart(nullptr), nullptr);
    EXPECT_TRUE(main->QueryCommand(EditDartCommandId).enabled);

    const int steps = GetUndoManager()->GetStepCount();
    auto asked = AnswerDepth(FormatLength(5.0));
    DoubleClick(Tip());
    EXPECT_TRUE(*asked);
    EXPECT_NEAR(Depth(), 5.0, 1e-9);
    EXPECT_EQ(DartOnStart()->GetName(), "Waist");
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_NE(main->QueryCommand(8212).text.find("Dart"), std::string::npos);
    EXPECT_EQ(Design().DocumentModified, 1);

    // The rebuilt dart stays selected: Enter on the board opens its dialog again; Cancel
    // changes nothing.
    ASSERT_NE(FindSelectedDart(nullptr), nullptr);
    asked = AnswerDepth("");
    platform::KeyEvent enter;
    enter.vk = VkReturn;
    enter.down = true;
    BoardViewState().BoardWindow->OnKey(enter);
    EXPECT_TRUE(*asked);
    EXPECT_NEAR(Depth(), 5.0, 1e-9);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);

    EXPECT_TRUE(main->UserCommand(8212));
    EXPECT_NEAR(Depth(), DartDepth, 1e-9);
}

// The double click's other editor: a selected contour point opens the point properties.
TEST_F(DartProgramTest, ADoubleClickedPointOpensItsProperties)
{
    StartWithDart();
    const CContourPoint& p = *Piece()->GetPointAt(0);
    const Cpoint_type at{p.GetX(), p.GetY()};
    Click(at);
    ASSERT_TRUE(Piece()->GetPointAt(0)->IsSelected());
    std::string caption;
    auto asked = AnswerDialog([&caption](platform::Dialog& d) {
        caption = d.GetWindowText();
        d.SendCommand(platform::IDCANCEL);
    });
    DoubleClick(at);
    EXPECT_TRUE(*asked);
    EXPECT_FALSE(caption.empty());
}

// The size a dart is picked in becomes the board's size: the selected dart's point is
// read there, and the next pick starts there; a pick in the base size brings it back.
TEST_F(DartProgramTest, ADartPickedInASizeMakesThatSizeTheBoards)
{
    StartWithDart();
    const int base = Design().BaseSizeIndex;
    const int other = base == Design().SizeCount - 1 ? 0 : Design().SizeCount - 1;
    ASSERT_NE(other, base);
    const double along = 2.5;
    DartOnStart()->MoveBy(-m_inward.y * along, m_inward.x * along, other, 0);
    const auto tipAt = [](int size) {
        double x = 0, y = 0;
        DartOnStart()->GetPosition(x, y, size, 0);
        return Cpoint_type(x, y);
    };
    ASSERT_GT(std::hypot(tipAt(other).x - tipAt(base).x, tipAt(other).y - tipAt(base).y), 2.0);
    for (const int size : {other, base}) {
        Click(tipAt(size));
        ASSERT_NE(FindSelectedDart(nullptr), nullptr) << size;
        Cpoint_type at;
        ASSERT_EQ(SelectedElementPosition(&at), 1) << size;
        EXPECT_NEAR(at.x, tipAt(size).x, 1e-9) << size;
        EXPECT_NEAR(at.y, tipAt(size).y, 1e-9) << size;
    }
}

TEST_F(DartProgramTest, TheMenuOpensTheSelectedDartsDialog)
{
    StartWithDart();
    EXPECT_EQ(main->FindMenuItemText(EditDartCommandId), "&Edit dart...");
    EXPECT_FALSE(main->QueryCommand(PropertiesCommandId).enabled);
    Click(Tip());
    // Properties names the dart and opens the same dialog; Cancel leaves the dart.
    EXPECT_EQ(main->QueryCommand(PropertiesCommandId).text, "Dart properties ...\tEnter");
    auto asked = AnswerDepth("");
    EXPECT_TRUE(main->UserCommand(PropertiesCommandId));
    EXPECT_TRUE(*asked);
    EXPECT_NEAR(Depth(), DartDepth, 1e-9);
    asked = AnswerDepth(FormatLength(-2.0));
    EXPECT_TRUE(main->UserCommand(EditDartCommandId));
    EXPECT_TRUE(*asked);
    // A depth of the other sign puts the tip on the other side of the mouth.
    EXPECT_NEAR(Depth(), 2.0, 1e-9);
    EXPECT_LT((Tip().x - m_mouth.x) * m_inward.x + (Tip().y - m_mouth.y) * m_inward.y, 0.0);
}

TEST_F(DartProgramTest, RebuildingThePiecesDartsForcesTheirFoldOver)
{
    // A mouth narrower than twice the depth: the dart can be folded over.
    StartWithDart(0.47, 0.53);
    EXPECT_EQ(main->FindMenuItemText(RebuildDartsCommandId), "&Rebuild darts...");
    ASSERT_TRUE(main->QueryCommand(RebuildDartsCommandId).enabled);
    ASSERT_LT(MiddleOffMouth(), 1e-9);
    const int steps = GetUndoManager()->GetStepCount();
    // With every dart of the piece selected only the selected ones are offered; Cancel
    // changes nothing.
    Click(Tip());
    auto asked = AnswerDialog([](platform::Dialog& d) {
        EXPECT_TRUE(DlgChecked(d, CDartScopeDlg::CurrentPieceSelected));
        EXPECT_FALSE(DlgEnabled(d, CDartScopeDlg::CurrentPieceAll));
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_TRUE(main->UserCommand(RebuildDartsCommandId));
    EXPECT_TRUE(*asked);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);
    UnselectAttachedObjects(Piece(), 1);
    asked = AnswerDialog([](platform::Dialog& d) {
        // Nothing selected on the current piece: all its darts are offered first.
        EXPECT_TRUE(DlgChecked(d, CDartScopeDlg::CurrentPieceAll));
        EXPECT_FALSE(DlgEnabled(d, CDartScopeDlg::CurrentPieceSelected));
        EXPECT_TRUE(DlgChecked(d, CDartScopeDlg::OverlapMeasured));
        d.CheckDlgButton(CDartScopeDlg::OverlapMeasured, platform::BST_UNCHECKED);
        d.CheckDlgButton(CDartScopeDlg::OverlapOne, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    EXPECT_TRUE(main->UserCommand(RebuildDartsCommandId));
    EXPECT_TRUE(*asked);
    EXPECT_GT(MiddleOffMouth(), 0.1);
    // The cap stands outside the piece.
    const CContourPoint& cap = *Piece()->GetPointAt(2);
    EXPECT_LT((cap.GetX() - m_mouth.x) * m_inward.x + (cap.GetY() - m_mouth.y) * m_inward.y, -0.1);
    EXPECT_NEAR(Depth(), DartDepth, 1e-9);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_NE(main->QueryCommand(8212).text.find("Rebuild darts"), std::string::npos);
    EXPECT_TRUE(main->UserCommand(8212));
    EXPECT_LT(MiddleOffMouth(), 1e-9);
}

}  // namespace
