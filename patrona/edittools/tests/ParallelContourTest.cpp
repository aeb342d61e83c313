// Parallels to runs of an outline: where their points and ends land for either sign of the
// typed distance, trimming, the whole outline, grading copied from the run, the dialog's
// two edits, and the two commands' undo steps (the split through a stand-in).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/ParallelContourDlg.h"
#include "patrona/edittools/ParallelContour.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"

namespace {

using P = std::pair<double, double>;

class ParallelContourTest : public PatronaTest {
protected:
    // A 20 x 10 box, clockwise from (0, 0): up, across, down.
    Celement* Box() { return PieceBuilder().Box(0, 0, 20, 10).SyncSizes().Current().Add(); }
    // The next distance dialog gets the text typed into its distance edit and OK.
    static void Type(const std::string& distance, bool copyGrading = false)
    {
        platform::headless::PushDialogHandler([distance, copyGrading](platform::Dialog& d) {
            d.SetDlgItemText(CParallelContourDlg::OffsetEdit, distance);
            d.SendCommand(CParallelContourDlg::OffsetEdit, platform::EN_CHANGE);
            if (copyGrading)
                d.CheckDlgButton(CParallelContourDlg::CopyGradingCheck, platform::BST_CHECKED);
            d.SendCommand(platform::IDOK);
        });
    }
    static std::vector<CspContour*> Contours(Celement& piece)
    {
        std::vector<CspContour*> out;
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (auto* c = dynamic_cast<CspContour*>(s))
                out.push_back(c);
        return out;
    }
    static std::vector<P> Points(const CspContour& c, int size = -1)
    {
        std::vector<P> out;
        for (int i = 0; i < c.GetPointCount(); ++i) {
            double x = 0, y = 0;
            if (size < 0)
                c.GetPointBaseXY(i, &x, &y);
            else
                c.GetPointXYAtSize(i, size, &x, &y);
            out.push_back({std::round(x * 1e6) / 1e6, std::round(y * 1e6) / 1e6});
        }
        return out;
    }
    static std::vector<P> Outline(const Celement& piece)
    {
        std::vector<P> out;
        for (int i = 0; i < piece.GetPointCount(); ++i)
            out.push_back({std::round(piece.GetPointAt(i)->GetX() * 1e6) / 1e6,
                           std::round(piece.GetPointAt(i)->GetY() * 1e6) / 1e6});
        return out;
    }
    static void Select(Celement& piece, int a, int b)
    {
        piece.SetMarkedPointA(piece.GetPointAt(a));
        piece.SetMarkedPointB(piece.GetPointAt(b));
        for (int i = a;; i = (i + 1) % piece.GetPointCount()) {
            piece.GetPointAt(i)->SetSelected(1);
            if (i == b)
                break;
        }
    }
};

TEST_F(ParallelContourTest, APositiveDistanceRunsInsideAndItsEndsStandOnTheOutline)
{
    Celement* piece = Box();
    Type(FormatLength(2.0));
    GetUndoManager()->BeginStep(std::string("t"), 1);
    CspContour* made = CreateParallelContour(piece, piece->GetPointAt(0), piece->GetPointAt(3), 0, nullptr);
    GetUndoManager()->EndStep();
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->IsClosed());
    EXPECT_EQ(Points(*made), (std::vector<P>{{2, 0}, {2, 8}, {18, 8}, {18, 0}}));
    // Both ends are new outline points on the edge that closes the run.
    EXPECT_EQ(Outline(*piece), (std::vector<P>{{0, 0}, {0, 10}, {20, 10}, {20, 0}, {18, 0}, {2, 0}}));
    EXPECT_TRUE(made->IsGradePoint(0));
    EXPECT_TRUE(made->IsGradePoint(3));
    EXPECT_FALSE(made->IsCurvePoint(0));
    EXPECT_FALSE(made->IsCurvePoint(3));
}

TEST_F(ParallelContourTest, TheSignOfTheDistanceDecidesWhereAnEndLands)
{
    // The offset kept is the negated entry: a positive entry ends on the inserted outline
    // point, zero or a negative entry on the crossing with the next edge's line.
    const struct {
        double typed;
        std::vector<P> contour;
        int outlinePoints;
    } cases[] = {
        {2.0, {{0, 8}, {10, 8}, {20, 8}}, 6},
        {-2.0, {{0, 12}, {10, 12}, {20, 12}}, 4},
        {0.0, {{0, 10}, {10, 10}, {20, 10}}, 4},
    };
    for (const auto& c : cases) {
        Celement* piece = Box();
        Type(FormatLength(c.typed));
        CspContour* made =
            CreateParallelContour(piece, piece->GetPointAt(1), piece->GetPointAt(2), 0, nullptr);
        ASSERT_NE(made, nullptr) << c.typed;
        // A single edge's parallel gets a curve midpoint.
        EXPECT_EQ(Points(*made), c.contour) << c.typed;
        EXPECT_TRUE(made->IsCurvePoint(1));
        EXPECT_EQ(piece->GetPointCount(), c.outlinePoints) << c.typed;
    }
}

TEST_F(ParallelContourTest, AnOffsetLeavingThePieceIsTrimmedOntoTheOutline)
{
    // The top edge's parallel runs out through the slanted side: it ends where it crosses
    // it, on a new outline point there; its start lands on the corner already at (2, 0).
    Celement* piece = PieceBuilder({{0, 0}, {0, 10}, {20, 10}, {2, 0}}).Current().Add();
    Type(FormatLength(2.0));
    CspContour* made = CreateParallelContour(piece, piece->GetPointAt(0), piece->GetPointAt(2), 0, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Points(*made), (std::vector<P>{{2, 0}, {2, 8}, {16.4, 8}}));
    EXPECT_EQ(Outline(*piece), (std::vector<P>{{0, 0}, {0, 10}, {20, 10}, {16.4, 8}, {2, 0}}));
}

TEST_F(ParallelContourTest, TheWholeOutlineGivesAClosedParallel)
{
    Celement* piece = Box();
    Type(FormatLength(2.0));
    ASSERT_TRUE(RunParallelContourCommand());  // nothing selected: the whole outline
    const std::vector<CspContour*> made = Contours(*piece);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0]->IsClosed());
    EXPECT_EQ(Points(*made[0]), (std::vector<P>{{2, 2}, {2, 8}, {18, 8}, {18, 2}}));
    EXPECT_EQ(piece->GetPointCount(), 4);
}

TEST_F(ParallelContourTest, TheCommandIsOneUndoStepAndASingleEdgeKeepsItsEnds)
{
    Celement* piece = Box();
    Select(*piece, 1, 2);
    const int steps = GetUndoManager()->GetStepCount();
    Type(FormatLength(2.0));
    ASSERT_TRUE(RunParallelContourCommand());
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    ASSERT_EQ(Contours(*piece).size(), 1u);
    EXPECT_EQ(Points(*Contours(*piece)[0]), (std::vector<P>{{0, 8}, {20, 8}}));
    EXPECT_EQ(piece->GetPointCount(), 6);
    ASSERT_EQ(GetUndoManager()->Undo(), 1);
    piece = Design().PieceArray->GetAt(0);
    ASSERT_NE(piece, nullptr);
    EXPECT_TRUE(Contours(*piece).empty());
    EXPECT_EQ(Outline(*piece), (std::vector<P>{{0, 0}, {0, 10}, {20, 10}, {20, 0}}));

    // Cancel leaves no step.
    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    EXPECT_FALSE(RunParallelContourCommand());
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());
}

TEST_F(ParallelContourTest, TheGradingOfTheRunIsCopiedWhenAsked)
{
    Design().SizeCount = 3;
    Design().BaseSizeIndex = 1;
    // Size 0 one smaller, size 2 one larger at the top corners.
    Celement* piece = PieceBuilder()
                          .Box(0, 0, 20, 10)
                          .Grade(1)
                          .SyncSizes()
                          .At(1, 0, 0, 9)
                          .At(2, 0, 19, 9)
                          .At(1, 2, 0, 11)
                          .At(2, 2, 21, 11)
                          .Current()
                          .Add();
    Type(FormatLength(2.0), true);
    CspContour* made = CreateParallelContour(piece, piece->GetPointAt(0), piece->GetPointAt(3), 0, nullptr);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetPointCount(), 4);
    EXPECT_EQ(Points(*made, 0)[1], (P{2, 7}));
    EXPECT_EQ(Points(*made, 0)[2], (P{17, 7}));
    EXPECT_EQ(Points(*made, 2)[1], (P{2, 9}));
    EXPECT_EQ(Points(*made, 2)[2], (P{19, 9}));

    // Without the choice every size stands where the base does.
    Type(FormatLength(2.0));
    CspContour* plain = CreateParallelContour(piece, piece->GetPointAt(0), piece->GetPointAt(3), 0, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Points(*plain, 0), Points(*plain, 1));
    EXPECT_EQ(Points(*plain, 2), Points(*plain, 1));
}

TEST_F(ParallelContourTest, PointsBetweenCopiedGradePointsFollowThem)
{
    Design().SizeCount = 3;
    Design().BaseSizeIndex = 1;
    // A plain point halfway along the top edge; the top corners move up by 1 in size 2.
    Celement* piece = PieceBuilder({{0, 0}, {0, 10}, {10, 10}, {20, 10}, {20, 0}})
                          .Grade(1)
                          .GradeAt(2, 0)
                          .SyncSizes()
                          .At(1, 2, 0, 11)
                          .At(2, 2, 10, 11)
                          .At(3, 2, 20, 11)
                          .Current()
                          .Add();
    Type(FormatLength(2.0), true);
    CspContour* made = CreateParallelContour(piece, piece->GetPointAt(0), piece->GetPointAt(4), 0, nullptr);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetPointCount(), 5);
    EXPECT_FALSE(made->IsGradePoint(2));
    EXPECT_EQ(Points(*made, 2)[1], (P{2, 9}));
    EXPECT_EQ(Points(*made, 2)[3], (P{18, 9}));
    EXPECT_EQ(Points(*made, 2)[2], (P{10, 9})) << "on the line between its grade points";
}

TEST_F(ParallelContourTest, ASelectedInternalContourIsOffsetInstead)
{
    Design().SizeCount = 3;
    Design().BaseSizeIndex = 1;
    Celement* piece = PieceBuilder().Box(0, 0, 40, 20).SyncSizes().Current().Add();
    // An open line across, its ends 1 higher in size 2, its middle a plain point.
    std::vector<std::unique_ptr<CContourPoint>> owned;
    std::vector<const CContourPoint*> raw;
    for (double x : {5.0, 20.0, 35.0}) {
        owned.push_back(std::make_unique<CContourPoint>(x, 10.0, 0, 0));
        owned.back()->SetSizeCount(3);
        owned.back()->SetGradePoint(x != 20.0);
        if (x != 20.0)
            owned.back()->SetDY(2, 1.0);
        raw.push_back(owned.back().get());
    }
    CspContour line(raw, false, nullptr, 10001, -1, "line");
    auto* inner = dynamic_cast<CspContour*>(piece->AddSpecial(&line, 0, 0, 0, 0));
    ASSERT_NE(inner, nullptr);
    inner->GradeIntermediatePoints();
    inner->SetSelection(-2);
    const int outline = piece->GetPointCount();
    Type(FormatLength(2.0), true);
    ASSERT_TRUE(RunParallelContourCommand());
    const std::vector<CspContour*> contours = Contours(*piece);
    ASSERT_EQ(contours.size(), 2u);
    EXPECT_EQ(piece->GetPointCount(), outline) << "the outline is left alone";
    // Moved 2 to the right of the line's direction, graded as the line is.
    EXPECT_EQ(Points(*contours[1]), (std::vector<P>{{5, 8}, {20, 8}, {35, 8}}));
    EXPECT_EQ(Points(*contours[1], 2), (std::vector<P>{{5, 9}, {20, 9}, {35, 9}}));
}

TEST_F(ParallelContourTest, TheDialogsEditsFeedEachOther)
{
    Celement* piece = Box();
    // P = (0, 10): the edge before it runs up the left side, the one after across the top.
    CParallelContourDlg dlg(piece, piece->GetPointAt(1), CParallelContourDlg::AddContour);
    const Cpoint_type corner = dlg.PreviewCorner(2.0);
    EXPECT_NEAR(corner.x, 2.0, 1e-9);
    EXPECT_NEAR(corner.y, 8.0, 1e-9);
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        EXPECT_TRUE(d.GetDlgItem(CParallelContourDlg::TrimStartCheck)->IsWindowEnabled());
        EXPECT_EQ(d.IsDlgButtonChecked(CParallelContourDlg::TrimEndCheck), platform::BST_CHECKED);
        EXPECT_FALSE(d.GetDlgItem(CParallelContourDlg::CopyGradingCheck)->IsWindowEnabled());  // one size
        // 3 back along the outline from P: (0, 7), 3 from the top edge's line.
        d.SetDlgItemText(CParallelContourDlg::AlongEdit, FormatLength(3.0));
        d.SendCommand(CParallelContourDlg::AlongEdit, platform::EN_CHANGE);
        EXPECT_EQ(d.GetDlgItemText(CParallelContourDlg::OffsetEdit), FormatLength(3.0));
        EXPECT_EQ(d.GetDlgItemText(CParallelContourDlg::AlongEdit), FormatLength(3.0));
        d.SetDlgItemText(CParallelContourDlg::AlongEdit, "x");
        d.SendCommand(CParallelContourDlg::AlongEdit, platform::EN_CHANGE);
        EXPECT_EQ(d.GetDlgItemText(CParallelContourDlg::OffsetEdit), "");
        d.SendCommand(platform::IDOK);  // no length: stays open
        EXPECT_FALSE(d.ModalEnded());
        d.SetDlgItemText(CParallelContourDlg::AlongEdit, FormatLength(1.0));
        d.SetDlgItemText(CParallelContourDlg::OffsetEdit, FormatLength(1.5));
        d.SendCommand(CParallelContourDlg::OffsetEdit, platform::EN_CHANGE);
        EXPECT_EQ(d.GetDlgItemText(CParallelContourDlg::AlongEdit), "");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), platform::IDOK);
    EXPECT_NEAR(dlg.GetOffset(), -1.5, 1e-9);
    EXPECT_EQ(dlg.IsTrimStart(), 1);
    EXPECT_EQ(dlg.IsTrimEnd(), 1);
    EXPECT_EQ(dlg.IsCopyGrading(), 0);
}

TEST_F(ParallelContourTest, TheModesSetTheDialogsControls)
{
    Celement* piece = Box();
    {
        CParallelContourDlg cut(piece, piece->GetPointAt(1), CParallelContourDlg::CutPiece);
        platform::headless::PushDialogHandler([](platform::Dialog& d) {
            EXPECT_EQ(d.GetWindowText(), "Cut along a parallel");
            EXPECT_FALSE(d.GetDlgItem(CParallelContourDlg::TrimStartCheck)->IsWindowEnabled());
            EXPECT_FALSE(d.GetDlgItem(CParallelContourDlg::TrimEndCheck)->IsWindowEnabled());
            // A cut cannot go outside: the sign goes as it is typed.
            d.SetDlgItemText(CParallelContourDlg::OffsetEdit, FormatLength(-2.0));
            d.SendCommand(CParallelContourDlg::OffsetEdit, platform::EN_CHANGE);
            EXPECT_EQ(d.GetDlgItemText(CParallelContourDlg::OffsetEdit), FormatLength(2.0));
            d.SendCommand(platform::IDOK);
        });
        ASSERT_EQ(cut.DoModal(), platform::IDOK);
        EXPECT_NEAR(cut.GetOffset(), -2.0, 1e-9);
        EXPECT_EQ(cut.IsTrimStart(), 1);
    }
    CParallelContourDlg whole(piece, piece->GetPointAt(0), CParallelContourDlg::WholeContour);
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        EXPECT_FALSE(d.GetDlgItem(CParallelContourDlg::AlongEdit)->IsWindowEnabled());
        EXPECT_EQ(d.IsDlgButtonChecked(CParallelContourDlg::TrimStartCheck), platform::BST_UNCHECKED);
        d.SetDlgItemText(CParallelContourDlg::OffsetEdit, FormatLength(1.0));
        d.SendCommand(platform::IDOK);
    });
    ASSERT_EQ(whole.DoModal(), platform::IDOK);
    EXPECT_EQ(whole.IsTrimStart(), 0);
    EXPECT_EQ(whole.IsTrimEnd(), 0);
}

TEST_F(ParallelContourTest, TheCutCommandHandsTheParallelToTheSplitInOneStep)
{
    Design().SizeCount = 2;  // the grading choice needs sizes
    Celement* piece = Box();
    Select(*piece, 0, 3);
    ASSERT_TRUE(IsParallelCutCommandEnabled());
    const int steps = GetUndoManager()->GetStepCount();
    int seenMode = 0;
    CspContour* seen = nullptr;
    auto split = [&](int result) {
        return [&, result](Celement* p, CspContour* c, int mode) {
            EXPECT_EQ(p, piece);
            EXPECT_TRUE(GetUndoManager()->IsStepOpen());
            seen = c;
            seenMode = mode;
            return result;
        };
    };
    Type(FormatLength(2.0), false);
    ASSERT_TRUE(RunParallelCutCommand(split(1)));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(Points(*seen), (std::vector<P>{{2, 0}, {2, 8}, {18, 8}, {18, 0}}));
    EXPECT_EQ(seenMode, 1);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);

    // A failed split takes the parallel and its anchor points back.
    ASSERT_EQ(GetUndoManager()->Undo(), 1);
    SetCurrentPieceIndex(0);
    piece = GetCurrentPiece();
    ASSERT_NE(piece, nullptr);
    Select(*piece, 0, 3);
    Type(FormatLength(2.0), true);
    EXPECT_FALSE(RunParallelCutCommand(split(0)));
    EXPECT_EQ(seenMode, 2);
    piece = Design().PieceArray->GetAt(0);
    EXPECT_TRUE(Contours(*piece).empty());
    EXPECT_EQ(piece->GetPointCount(), 4);
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());
}

TEST_F(ParallelContourTest, OddRunsAndDistancesGiveNoContourOrAWholeOne)
{
    Celement* piece = Box();
    Celement* other = PieceBuilder().Box(30, 0, 40, 10).Add();
    // A point of another piece, or none, is no run: no dialog opens.
    EXPECT_EQ(CreateParallelContour(piece, other->GetPointAt(0), piece->GetPointAt(2), 0, nullptr), nullptr);
    EXPECT_EQ(CreateParallelContour(piece, nullptr, piece->GetPointAt(2), 0, nullptr), nullptr);
    EXPECT_EQ(CreateParallelContour(nullptr, piece->GetPointAt(0), piece->GetPointAt(2), 0, nullptr),
              nullptr);
    // A distance far beyond the piece's width: a contour comes out, every point finite.
    for (double typed : {50.0, -50.0, 5.0}) {
        Type(FormatLength(typed));
        CspContour* made =
            CreateParallelContour(piece, piece->GetPointAt(0), piece->GetPointAt(3), 0, nullptr);
        ASSERT_NE(made, nullptr) << typed;
        for (const P& p : Points(*made))
            EXPECT_TRUE(std::isfinite(p.first) && std::isfinite(p.second)) << typed;
    }
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
}

}  // namespace
