// A pattern maker squares up the sample's front: a corner point clicked with the select
// tool is rounded from the piece's context menu (radius typed), two points are lined up with
// Points > Align on a line (Horizontal), a section of the outline is moved outwards with
// Points > Offset section, and the piece, turned a little first, is squared by its grain
// line with Pieces > Align pieces to base line or grain line. Each change is saved and
// judged from the reopened file and by the board's pixels, and each is taken back by one
// Undo.
#include <cmath>
#include <string>
#include <vector>

#include "patrona/dialogs/CornerRadiusDlg.h"
#include "patrona/dialogs/PieceScopeDlg.h"
#include "patrona/dialogs/PromptDlg.h"
#include "patrona/dialogs/RotateDlg.h"
#include "patrona/commands/RotatePiece.h"
#include "patrona/geomops/RoundCorners.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/PlaneGeometry.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioContourCommands : public ProgramScreenTest {
protected:
    static Celement& Current() { return *Design().PieceArray->GetAt(Design().CurrentPieceIndex); }
    static Celement* Named(const std::string& name)
    {
        for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
            if (Design().PieceArray->GetAt(i)->GetName() == name)
                return Design().PieceArray->GetAt(i);
        return nullptr;
    }
    static Cpoint_type Base(const Celement& piece, int i) { return BasePosition(*piece.GetPointAt(i)); }
    void ClickPoint(const Celement& piece, int i, unsigned flags = 0)
    {
        const Cpoint_type p = Base(piece, i);
        Click(p.x, p.y, flags);
    }
    // An outline corner point between two long straight legs that a radius fits into.
    static int FindCorner(Celement& piece, double radius)
    {
        const int n = piece.GetPointCount();
        for (int i = 0; i < n; ++i) {
            CContourPoint* p = piece.GetPointAt(i);
            CContourPoint* prev = piece.GetPrevPoint(p);
            CContourPoint* next = piece.GetNextPoint(p);
            if (p->IsCurvePoint() || prev->IsCurvePoint() || next->IsCurvePoint() || !p->IsGradePoint())
                continue;
            if (BaseDistance(*p, *prev) < 4 || BaseDistance(*p, *next) < 4)
                continue;
            if (CanRoundCorner(&piece, p, radius, 0, 0))
                return i;
        }
        return -1;
    }
    // A straight segment between two grade corner points, at least 4 long.
    static int FindStraight(Celement& piece, int avoid)
    {
        const int n = piece.GetPointCount();
        for (int i = 0; i < n; ++i) {
            const CContourPoint* p = piece.GetPointAt(i);
            const CContourPoint* q = piece.GetPointAt((i + 1) % n);
            if (i == avoid || (i + 1) % n == avoid || p->IsCurvePoint() || q->IsCurvePoint() ||
                !p->IsGradePoint() || !q->IsGradePoint() || BaseDistance(*p, *q) < 4)
                continue;
            return i;
        }
        return -1;
    }
};

TEST_F(ProgramScenarioContourCommands, CornersAreRoundedPointsAlignedASectionOffsetAndTheGrainLineSquared)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const std::string name = Current().GetName();  // undo puts a new piece object in place
    const int outline = Current().GetPointCount();

    // Round corners: the corner clicked, the radius typed; four points more, the arc shows.
    const int corner = FindCorner(Current(), 1.0);
    ASSERT_GE(corner, 0) << "the front has a corner a radius of 1 fits";
    const Cpoint_type cornerAt = Base(Current(), corner);
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    ClickPoint(Current(), corner);
    ASSERT_TRUE(Current().GetPointAt(corner)->IsSelected());
    const platform::Bitmap sharp = GrabBoard();
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(CCornerRadiusDlg::RadiusEdit, "1");
        d.SendCommand(platform::IDOK);
    });
    // From the piece's context menu, opened on the corner.
    AnswerContextMenu(109);
    RightClick(cornerAt.x, cornerAt.y);
    Pump();
    ASSERT_EQ(Current().GetPointCount(), outline + 4);
    EXPECT_GT(ChangedPixels(sharp, GrabBoard()), 10) << "the arc replaces the corner";
    Shot("contour-rounded");
    const std::string rounded = env.Path("rounded.dsn");
    ASSERT_TRUE(SaveAs(rounded));
    ASSERT_TRUE(Choose({"Edit", "&Undo Round corners"}));
    ASSERT_EQ(Current().GetPointCount(), outline);
    EXPECT_NEAR(Distance(Base(Current(), corner), cornerAt), 0.0, 1e-9);

    // Align on a line: a straight segment's two ends lined up horizontally through the first.
    const int straight = FindStraight(Current(), -1);
    ASSERT_GE(straight, 0);
    const int second = (straight + 1) % outline;
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    ClickPoint(Current(), straight);
    ClickPoint(Current(), second, platform::MK_SHIFT);
    ASSERT_TRUE(Current().GetPointAt(straight)->IsSelected());
    ASSERT_TRUE(Current().GetPointAt(second)->IsSelected());
    const Cpoint_type firstAt = Base(Current(), straight), secondAt = Base(Current(), second);
    const platform::Bitmap unaligned = GrabBoard();
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(1074); });
    ASSERT_TRUE(Choose({"Points", "Align on a line..."}));
    EXPECT_NEAR(Base(Current(), second).y, firstAt.y, 1e-9);
    EXPECT_NEAR(Base(Current(), second).x, secondAt.x, 1e-9);
    if (std::fabs(secondAt.y - firstAt.y) > 0.2) {
        EXPECT_GT(ChangedPixels(unaligned, GrabBoard()), 10) << "the segment turns level";
    }
    const std::string aligned = env.Path("aligned.dsn");
    ASSERT_TRUE(SaveAs(aligned));
    ASSERT_TRUE(Choose({"Edit", "&Undo Align on a line"}));
    EXPECT_NEAR(Base(Current(), second).y, secondAt.y, 1e-9);

    // Offset contour section: the same segment moved sideways by 0.5.
    ClickPoint(Current(), straight);
    ClickPoint(Current(), second, platform::MK_SHIFT);
    ASSERT_TRUE(Current().GetPointAt(straight)->IsSelected());
    const platform::Bitmap unmoved = GrabBoard();
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(CPromptDlg::ValueEdit, "0.5");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Points", "Offset section..."}));
    EXPECT_GT(ChangedPixels(unmoved, GrabBoard()), 10) << "the section moves";
    Shot("contour-offset");
    const std::string offset = env.Path("offset.dsn");
    ASSERT_TRUE(SaveAs(offset));
    ASSERT_TRUE(Choose({"Edit", "&Undo Offset contour section"}));
    EXPECT_EQ(Current().GetPointCount(), outline);
    EXPECT_NEAR(Distance(Base(Current(), straight), firstAt), 0.0, 1e-9);

    // The grain line squared: the piece, first turned by 30 degrees in the rotate window,
    // turns back until its grain line runs along x.
    ASSERT_TRUE(Choose({"Pieces", "Rotate..."}));
    ASSERT_NE(ToolWindows().RotateDialog, nullptr);
    ToolWindows().RotateDialog->SetDlgItemText(CRotateDlg::AngleEdit, "30");
    ToolWindows().RotateDialog->SendCommand(RotateWholePiece);
    ToolWindows().RotateDialog->SendCommand(CRotateDlg::TurnLeftButton);
    ToolWindows().RotateDialog->SendCommand(platform::IDCANCEL);
    Pump();
    const CDoubleLine grain = Current().GetGrainLine();
    ASSERT_GT(std::fabs(grain.y2 - grain.y1), 0.1) << "the grain line is tilted";
    const platform::Bitmap upright = GrabBoard();
    AnswerDialog([](platform::Dialog& d) {
        for (int id : {PieceScopeOnBoard, PieceScopeListSelected, PieceScopeAllPieces})
            d.CheckDlgButton(id, platform::BST_UNCHECKED);
        d.CheckDlgButton(PieceScopeCurrentPiece, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Pieces", "Align pieces to base line or grain line"}));
    const CDoubleLine level = Current().GetGrainLine();
    EXPECT_NEAR(level.y1, level.y2, 1e-6);
    EXPECT_GT(level.x2 - level.x1, 0.0);
    EXPECT_GT(ChangedPixels(upright, GrabBoard()), 100) << "the piece turns";
    Shot("contour-grain");
    const std::string squared = env.Path("squared.dsn");
    ASSERT_TRUE(SaveAs(squared));
    ASSERT_TRUE(Choose({"Edit", "&Undo Rotate"}));
    EXPECT_NEAR(Current().GetGrainLine().x2, grain.x2, 1e-9);
    EXPECT_NEAR(Current().GetGrainLine().y2, grain.y2, 1e-9);

    // The files hold each change.
    if (Design().DocumentModified)
        AnswerMessageBox(platform::IDNO);
    ASSERT_TRUE(Open(rounded));
    ASSERT_NE(Named(name), nullptr);
    EXPECT_EQ(Named(name)->GetPointCount(), outline + 4);
    ASSERT_TRUE(Open(aligned));
    EXPECT_NEAR(Base(*Named(name), second).y, firstAt.y, 1e-6);
    ASSERT_TRUE(Open(offset));
    {
        // The moved segment lies 0.5 from where it was.
        const Celement& p = *Named(name);
        int moved = 0;
        for (int i = 0; i < p.GetPointCount(); ++i) {
            const Cpoint_type q = Base(p, i);
            const double d = PerpendicularDistance(firstAt.x, firstAt.y, secondAt.x, secondAt.y, q.x, q.y);
            moved += std::fabs(d - 0.5) < 1e-3;
        }
        EXPECT_GE(moved, 2);
    }
    ASSERT_TRUE(Open(squared));
    const CDoubleLine reread = Named(name)->GetGrainLine();
    EXPECT_NEAR(reread.y1, reread.y2, 1e-6);
}

}  // namespace
