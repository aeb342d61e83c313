// Extra points on curve runs: afterwards every long chord of a curve run follows its curve
// within the deviation, corners and straight runs keep their points, the point cap holds,
// new points are graded from their grade points, and command 604 makes one undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "patrona/commands/InsertAlongSegment.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/geomops/CurvePoints.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/CurvePiece.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/ui.h"

namespace {

using P = std::pair<double, double>;

// The insert-along window answered: curve points chosen (no count needed), then OK.
void AnswerCurvePoints()
{
    enum : int { CurvePointsRadio = 1483, CountEdit = 1470 };
    AnswerDialog([](platform::Dialog& d) {
        d.SendCommand(CurvePointsRadio);
        EXPECT_FALSE(DlgEnabled(d, CountEdit));
        DlgType(d, CountEdit, "");
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
}

class CurvePointsTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        Design().SizeCount = 2;
        Design().BaseSizeIndex = 0;
    }
    // A closed piece; `curve` lists the curve points; at size 1 every point moves by its
    // own shift, all points are grade points.
    Celement* MakePiece(const std::vector<P>& pts, const std::vector<int>& curve,
                        const std::vector<P>& shifts = {})
    {
        PieceBuilder piece(pts);
        for (size_t i = 0; i < pts.size(); ++i) {
            const P shift = i < shifts.size() ? shifts[i] : P{0, 0};
            piece.At(static_cast<int>(i), 1, pts[i].first + shift.first, pts[i].second + shift.second);
        }
        return piece.SyncSizes().Grade(1).CurveAt(curve).Closed().FreshPaths().Current().Add();
    }
    static std::vector<P> Positions(Ccont& c)
    {
        std::vector<P> out;
        for (int i = 0; i < c.GetPointCount(); ++i)
            out.emplace_back(c.GetPointAt(i)->GetX(), c.GetPointAt(i)->GetY());
        return out;
    }
    // The greatest distance, densely sampled, of any curved segment's curve from its chord
    // among the chords longer than `longest`.
    static double WorstLongChordStray(Ccont& c, double longest)
    {
        CContourPath* path = c.GetSizePath(0);
        const int n = path->GetCount();
        double worst = 0.0;
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            double x0, y0, x1, y1;
            path->GetXY(x0, y0, i);
            path->GetXY(x1, y1, j);
            const double chord = std::hypot(x1 - x0, y1 - y0);
            if (chord <= longest || (!path->IsCurveAt(i) && !path->IsCurveAt(j)))
                continue;
            CCurveSegment* curve = path->GetCurveSegment(i);
            if (!curve)
                continue;
            for (int k = 1; k < 400; ++k) {
                double x, y;
                curve->PointAtFraction(k / 400.0, &x, &y);
                // Distance to the chord's line; the curve sits beside its chord.
                const double d = std::fabs((x - x0) * (y1 - y0) - (y - y0) * (x1 - x0)) / chord;
                worst = std::max(worst, d);
            }
        }
        return worst;
    }
};

// A box whose top is an arch: corners 0, 1, 3, 4; the arch runs 1 -> 2 -> 3.
const std::vector<P> Arch = {{0, 0}, {0, 40}, {20, 55}, {40, 40}, {40, 0}};

TEST_F(CurvePointsTest, LongChordsFollowTheCurveAndCornersAndStraightsStay)
{
    Celement* piece = MakePiece(Arch, {2});
    const std::vector<P> before = Positions(*piece);
    for (double deviation : {0.5, 0.1, 0.02}) {
        SCOPED_TRACE(deviation);
        const int added = AddCurvePoints(*piece, deviation, nullptr, nullptr, nullptr);
        EXPECT_GT(added, 0);
        EXPECT_LE(WorstLongChordStray(*piece, 8 * deviation), deviation * 1.001);
        // Every new point sits in the arch, between corners 1 and 3, and is a curve point.
        const std::vector<P> after = Positions(*piece);
        const int n = static_cast<int>(after.size());
        EXPECT_EQ(after[0], before[0]);
        EXPECT_EQ(after[1], before[1]);
        EXPECT_EQ(after[n - 2], before[3]);
        EXPECT_EQ(after[n - 1], before[4]);
        EXPECT_NE(std::find(after.begin(), after.end(), before[2]), after.end());
        for (int i = 2; i < n - 2; ++i) {
            EXPECT_TRUE(piece->GetPointAt(i)->IsCurve()) << i;
            EXPECT_GT(after[i].second, 40.0 - 1e-9) << i;
        }
        // Already within the deviation: nothing more.
        EXPECT_EQ(AddCurvePoints(*piece, deviation, nullptr, nullptr, nullptr), 0);
    }
}

TEST_F(CurvePointsTest, NotchesOnTheArchKeepTheirPlaces)
{
    Celement* piece = MakePiece(Arch, {2});
    const Cpoint_type at = piece->GetSizePath(0)->PointAtDistance(1, 7.0);
    Cnotch* made = CreateNotchWithSettings(*piece, piece->GetPointAt(1), at.x, at.y);
    ASSERT_NE(made, nullptr);
    const P before(made->FirstSetShape.BaseX.GetAt(0), made->FirstSetShape.BaseY.GetAt(0));
    ASSERT_GT(AddCurvePoints(*piece, 0.1, nullptr, nullptr, nullptr), 0);
    std::vector<P> places;
    for (int i = 0; i < piece->GetPointCount(); ++i)
        for (Cnotch* n : piece->GetPointAt(i)->GetNotches())
            places.emplace_back(n->FirstSetShape.BaseX.GetAt(0), n->FirstSetShape.BaseY.GetAt(0));
    ASSERT_EQ(places.size(), 1u);
    // Within the deviation: the curve through the new points may shift by that much.
    EXPECT_LT(std::hypot(places[0].first - before.first, places[0].second - before.second), 0.1);
}

TEST_F(CurvePointsTest, ARangeLimitsTheInsertion)
{
    // Two arches, top (1 -> 2 -> 3) and bottom (4 -> 5 -> 0); only the top one is in range.
    Celement* piece = MakePiece({{0, 0}, {0, 40}, {20, 55}, {40, 40}, {40, 0}, {20, -15}}, {2, 5});
    CContourPoint* bottomTip = piece->GetPointAt(5);
    AddCurvePoints(*piece, 0.1, nullptr, piece->GetPointAt(1), piece->GetPointAt(3));
    EXPECT_GT(piece->GetPointCount(), 6);
    EXPECT_EQ(piece->GetNextPoint(piece->GetPointAt(piece->GetPointCount() - 1)), piece->GetPointAt(0));
    EXPECT_EQ(piece->GetPrevPoint(bottomTip)->GetY(), 0.0);
    EXPECT_EQ(piece->GetNextPoint(bottomTip)->GetX(), 0.0);
    EXPECT_EQ(piece->GetNextPoint(bottomTip)->GetY(), 0.0);
}

TEST_F(CurvePointsTest, StraightOutlinesAndContoursOutsideTheLimitsGetNothing)
{
    Celement* square = MakePiece({{0, 0}, {0, 40}, {40, 40}, {40, 0}}, {});
    EXPECT_EQ(AddCurvePoints(*square, 0.01, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(square->GetPointCount(), 4);
    Celement* two = MakePiece({{0, 0}, {20, 30}}, {0, 1});
    EXPECT_EQ(AddCurvePoints(*two, 0.01, nullptr, nullptr, nullptr), 0);
    Celement* arch = MakePiece(Arch, {2});
    for (double bad : {0.0, -1.0, std::nan("")})
        EXPECT_EQ(AddCurvePoints(*arch, bad, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(arch->GetPointCount(), 5);
}

TEST_F(CurvePointsTest, ThePointCapHolds)
{
    // A round ring of curve points and a deviation far too fine for the cap.
    std::vector<P> ring;
    for (int i = 0; i < 8; ++i)
        ring.emplace_back(100 * std::cos(i * M_PI / 4), 100 * std::sin(i * M_PI / 4));
    Celement* piece = MakePiece(ring, {0, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(AddCurvePoints(*piece, 1e-7, nullptr, nullptr, nullptr), CurvePointLimit - 8);
    EXPECT_EQ(piece->GetPointCount(), CurvePointLimit);
    EXPECT_EQ(AddCurvePoints(*piece, 1e-7, nullptr, nullptr, nullptr), 0);
}

TEST_F(CurvePointsTest, NewPointsAreGradedFromTheirGradePoints)
{
    struct Case {
        const char* name;
        std::vector<P> shifts;
    };
    const Case cases[] = {
        {"moved as a whole", {{3, -2}, {3, -2}, {3, -2}, {3, -2}, {3, -2}}},
        {"ends apart", {{-2, 1}, {-2, 1}, {2, 2}, {6, 3}, {6, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Celement* piece = MakePiece(Arch, {2}, c.shifts);
        std::vector<CContourPoint*> old;
        for (int i = 0; i < piece->GetPointCount(); ++i)
            old.push_back(piece->GetPointAt(i));
        ASSERT_GT(AddCurvePoints(*piece, 0.1, nullptr, nullptr, nullptr), 0);
        std::vector<P> atSize1;
        std::vector<bool> made;
        for (int i = 0; i < piece->GetPointCount(); ++i) {
            CContourPoint* p = piece->GetPointAt(i);
            double x, y;
            p->GetXYAtSize(1, &x, &y, nullptr, 0);
            atSize1.emplace_back(x, y);
            made.push_back(std::find(old.begin(), old.end(), p) == old.end());
            if (!made.back())
                continue;
            EXPECT_FALSE(p->IsGradePoint()) << i;
            // Between its grade points' moves across, and exactly their move when they agree.
            const CContourPoint* a = piece->PrevGradePoint(p);
            const CContourPoint* b = piece->NextGradePoint(p);
            double ax, ay, bx, by;
            a->GetXYAtSize(1, &ax, &ay, nullptr, 0);
            b->GetXYAtSize(1, &bx, &by, nullptr, 0);
            const double sx = x - p->GetX(), asx = ax - a->GetX(), bsx = bx - b->GetX();
            EXPECT_GE(sx, std::min(asx, bsx) - 1e-9) << i;
            EXPECT_LE(sx, std::max(asx, bsx) + 1e-9) << i;
            if (c.shifts.front() == c.shifts.back()) {
                EXPECT_NEAR(y - p->GetY(), c.shifts.front().second, 1e-9) << i;
            }
        }
        // Grading every span between grade points again changes nothing: the new points
        // already stand where their grade points put them.
        for (size_t k = 0; k < old.size(); ++k)
            GradeBetweenPoints(*piece, old[k], old[(k + 1) % old.size()]);
        for (int i = 0; i < piece->GetPointCount(); ++i) {
            double x, y;
            piece->GetPointAt(i)->GetXYAtSize(1, &x, &y, nullptr, 0);
            EXPECT_NEAR(x, atSize1[i].first, 1e-9) << i;
            EXPECT_NEAR(y, atSize1[i].second, 1e-9) << i;
        }
    }
}

TEST_F(CurvePointsTest, CommandMakesOneUndoStepAndNoneWhenNothingIsAdded)
{
    Celement* piece = MakePiece(Arch, {2});
    piece->SetOnBoard(1);
    AnswerCurvePoints();
    const int steps = GetUndoManager()->GetStepCount();
    OnInsertAlongSegment();
    piece = GetCurrentPiece();
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_GT(piece->GetPointCount(), 5);
    EXPECT_LE(WorstLongChordStray(*piece, 32 * Design().Tolerance), 4 * Design().Tolerance * 1.001);
    AnswerCurvePoints();
    OnInsertAlongSegment();
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());
    GetUndoManager()->Undo();
    EXPECT_EQ(GetCurrentPiece()->GetPointCount(), 5);
}

TEST_F(CurvePointsTest, ASelectedInternalContourGetsItsOwnPoints)
{
    Celement* piece = MakePiece({{0, 0}, {0, 60}, {60, 60}, {60, 0}}, {});
    piece->SetOnBoard(1);
    // An open arc inside the square: 10,30 -> 30,45 -> 50,30.
    CContourPoint a(10, 30, 0, 0), b(30, 45, 0, 0), c(50, 30, 0, 0);
    b.SetCurve(1);
    const CContourPoint* points[] = {&a, &b, &c};
    CspContour arc(points, false, nullptr, 10001, -1, "");
    arc.SetSizeCount(2);
    auto* contour = static_cast<CspContour*>(piece->AddSpecial(&arc, 0, 0, 0, 0));
    contour->SetSelection(-2);
    AnswerCurvePoints();
    const int steps = GetUndoManager()->GetStepCount();
    OnInsertAlongSegment();
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_EQ(GetCurrentPiece()->GetPointCount(), 4);
    CspContour* after = nullptr;
    for (Cspecial_list* s = GetCurrentPiece()->GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (auto* found = dynamic_cast<CspContour*>(s))
            after = found;
    ASSERT_NE(after, nullptr);
    Ccont& points2 = after->Contour();
    ASSERT_GT(points2.GetPointCount(), 3);
    EXPECT_EQ(points2.GetFirstPoint()->GetX(), 10.0);
    EXPECT_EQ(points2.GetLastPoint()->GetX(), 50.0);
    const double deviation = 4 * Design().Tolerance;
    EXPECT_LE(WorstLongChordStray(points2, 8 * deviation), deviation * 1.001);
}

}  // namespace
