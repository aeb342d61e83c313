// The adapter as its callers see it: small documents built in code, solved through the real
// solver, judged by the dimensions holding on the moved geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Dimension.h"
#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/Line.h"
#include "datrix/LineArray.h"
#include "datrix/Variable.h"
#include "datrix/testing/DimensionsHold.h"
#include "parametrix/DCMEvaluate.h"
#include "parametrix/solver/Frustum.h"

namespace {

// The tolerance for a solved dimension. Where nothing may move at all, most tests compare with
// EXPECT_EQ instead, so that even a change in the last bit fails.
constexpr double kHolds = 1e-6;

struct Pt {
    double x, y;
    int fixed;
};

// One piece whose outline holds the given points, and any number of lines on it.
struct SolveDoc {
    // The raw pointers below come from this document and are not deleted here. They are of use
    // only while the SolveDoc lives, so an evaluator must not go on working with one that has
    // gone.
    CAllData doc;
    CElement* piece = nullptr;
    CContour* outline = nullptr;
    CDimensionArray* dims = nullptr;
    std::vector<CLine*> lines;

    // The order of the list gives the index used by P(i), so a test's point numbers follow its
    // braces. CreateObjects runs before the arrays are fetched from the document.
    explicit SolveDoc(const std::vector<Pt>& points)
    {
        doc.CreateObjects();
        dims = doc.GetDimensionArray();
        piece = doc.GetElementArray()->AddNewElem();
        outline = static_cast<CContour*>(piece->CreateGeomArray(OBJ_CONTOUR_OUTER));
        for (const Pt& p : points) {
            CPointInfo q(p.x, p.y);
            outline->AddPoint(&q)->SetFixed(p.fixed);
        }
    }
    CPointType* P(int i) { return outline->GetP(i); }
    // Takes the two ends, which the line keeps as a base point and a direction: from (0, 5) to (3,
    // -2) the direction's y is -7. The line is also recorded in lines, in the order of the calls.
    CLine* Line(double x0, double y0, double x1, double y1, int fixed)
    {
        CLine* l = piece->AddLine(nullptr);
        l->Set(PointXYZ{x0, y0, 0}, PointXYZ{x1, y1, 0}, 0);
        l->SetFixed(fixed);
        lines.push_back(l);
        return l;
    }
    CLine* line(size_t i) { return lines.at(i); }
    // Gives a dimension its ends, text and value without reading any variables. A test whose texts
    // name variables calls ReadAllVariables itself once its dimensions are added.
    CDimension* Add(ObjectType type, CGeometry* a, CGeometry* b, double value, const char* text = "")
    {
        CDimension* d = dims->AddNewDimension(type);
        d->set_ends(a, b);
        d->GetExpression().SetText(CGenString(text));
        d->GetExpression().SetNewVal(value);
        return d;
    }
    // Asks that the distance from a to b equal the distance from c to e. An end may be a line, and
    // then the distance is taken from the point to that line.
    CDimEqualDist* Equal(CGeometry* a, CGeometry* b, CGeometry* c, CGeometry* e)
    {
        auto* d = static_cast<CDimEqualDist*>(dims->AddNewDimension(OBJ_DIMEQUALDIST));
        d->set_ends(a, b);
        d->SetThirdGeom(c);
        d->SetFourthGeom(e);
        return d;
    }
};

double Dist(const PointXYZ& a, const PointXYZ& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The distance from a point to the unbounded line.
double ToLine(const PointXYZ& p, CLine* l)
{
    const CPointType& b = l->GetBasePoint();
    const CPointType& d = l->GetDirection();
    // The cross product divided by the direction's length: for the point (0, 3) and a line along
    // (10, 0) through the origin it is 30 / 10 = 3. The side is lost through fabs, and the
    // direction must not have zero length.
    return std::fabs((p.x - b.x) * d.y - (p.y - b.y) * d.x) / std::hypot(d.x, d.y);
}

// The count runs on through the evaluator's life, so tests compare two readings rather than expect
// a fixed number.
long Solves(const CDCMEvaluate& e) { return e.GetSolveCounts().solves; }

}  // namespace

// Each kind moves the free geometry until it holds; the fixed geometry never moves.
TEST(DCMEvaluate, EachKindMovesGeometryUntilTheDimensionHolds)
{
    struct Case {
        const char* name;
        std::function<double(SolveDoc&)> make;  // builds the dimension, answers its value
        std::function<double(SolveDoc&)> measure;
    };
    // Each maker adds its dimension on the left of the comma operator and answers the value on the
    // right. The measures are unsigned, so a pair with its ends swapped, such as "x to the left",
    // is judged by its size alone.
    const std::vector<Case> cases = {
        {"x", [](SolveDoc& t) { return t.Add(OBJ_DIMX, t.P(0), t.P(1), 7.0), 7.0; },
         [](SolveDoc& t) { return std::fabs(t.P(1)->x - t.P(0)->x); }},
        {"x to the left", [](SolveDoc& t) { return t.Add(OBJ_DIMX, t.P(1), t.P(0), 1.5), 1.5; },
         [](SolveDoc& t) { return std::fabs(t.P(1)->x - t.P(0)->x); }},
        {"y", [](SolveDoc& t) { return t.Add(OBJ_DIMY, t.P(0), t.P(1), 9.0), 9.0; },
         [](SolveDoc& t) { return std::fabs(t.P(1)->y - t.P(0)->y); }},
        {"y downwards", [](SolveDoc& t) { return t.Add(OBJ_DIMY, t.P(1), t.P(0), 2.5), 2.5; },
         [](SolveDoc& t) { return std::fabs(t.P(1)->y - t.P(0)->y); }},
        {"straight", [](SolveDoc& t) { return t.Add(OBJ_DIMXY, t.P(0), t.P(1), 10.0), 10.0; },
         [](SolveDoc& t) { return Dist(t.P(0)->GetPosition(), t.P(1)->GetPosition()); }},
        {"curve", [](SolveDoc& t) { return t.Add(OBJ_DIMCURVE, t.P(0), t.P(1), 6.0), 6.0; },
         [](SolveDoc& t) { return Dist(t.P(0)->GetPosition(), t.P(1)->GetPosition()); }},
        {"coincident", [](SolveDoc& t) { return t.Add(OBJ_DIMCOINCIDENT, t.P(1), t.P(0), 0.0), 0.0; },
         [](SolveDoc& t) { return Dist(t.P(0)->GetPosition(), t.P(1)->GetPosition()); }},
        {"point on line",
         [](SolveDoc& t) {
             // The line is fixed, so P(1) at (3, 4) is the one that has to come to it.
             t.Add(OBJ_DIMCOINCIDENT, t.P(1), t.Line(0, 0, 5, 1, 1), 0.0);
             return 0.0;
         },
         [](SolveDoc& t) { return ToLine(t.P(1)->GetPosition(), t.line(0)); }},
        {"parallel",
         [](SolveDoc& t) {
             // The fixed line runs along x, so the free one has to lose its slope. The sine of its
             // angle starts at 2 / sqrt(13), about 0.55, and must end at 0.
             t.Add(OBJ_DIMPARALLEL, t.Line(0, 0, 4, 0, 1), t.Line(1, 1, 4, 3, 0), 0.0);
             return 0.0;
         },
         [](SolveDoc& t) {
             const CPointType& d = t.line(1)->GetDirection();
             return std::fabs(d.y / std::hypot(d.x, d.y));
         }},
        {"equal distance", [](SolveDoc& t) { return t.Equal(t.P(0), t.P(2), t.P(3), t.P(1)), 0.0; },
         [](SolveDoc& t) {
             // P(0) and P(2) are both fixed, 5 apart. P(1) starts about 7.8 from P(3) and must
             // come to 5 from it.
             return std::fabs(Dist(t.P(0)->GetPosition(), t.P(2)->GetPosition()) -
                              Dist(t.P(3)->GetPosition(), t.P(1)->GetPosition()));
         }},
        {"equal distance to a line",
         [](SolveDoc& t) { return t.Equal(t.P(0), t.P(2), t.P(1), t.Line(0, -2, 8, -2, 1)), 0.0; },
         [](SolveDoc& t) {
             // The length to match is again 5, while P(1) starts 6 above the fixed line at y = -2.
             return std::fabs(Dist(t.P(0)->GetPosition(), t.P(2)->GetPosition()) -
                              ToLine(t.P(1)->GetPosition(), t.line(0)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a new document, as the solve changes it. P(1) is its only free point, so
        // a case without a free line can be met only by moving that one.
        SolveDoc t({{0, 0, 1}, {3, 4, 0}, {5, 0, 1}, {9, 9, 1}});
        const double want = c.make(t);
        const PointXYZ fixedBefore = t.P(0)->GetPosition();
        CDCMEvaluate e(&t.doc);
        // Nothing was built beforehand: the first Re_Eval has to build the solver's model as well
        // as solve it.
        e.Re_Eval();
        EXPECT_NEAR(c.measure(t), want, kHolds);
        EXPECT_EQ(t.P(0)->GetPosition().x, fixedBefore.x);
        EXPECT_EQ(t.P(0)->GetPosition().y, fixedBefore.y);
        // Some cases do not use P(0), and geometry that no dimension uses has no node and so no
        // status to check.
        if (t.P(0)->GetGNode()) {
            EXPECT_EQ(t.P(0)->GetSolverStatus(), G_FIXED);
        }
    }
}

// Free geometry that its dimensions already hold stays where it is, to the bit, however
// often it is solved: a point on a line far from the line's base, a line on a line, a point
// on a point.
TEST(DCMEvaluate, GeometryThatAlreadyHoldsStaysThroughEverySolve)
{
    struct Case {
        const char* name;
        std::function<void(SolveDoc&)> make;
    };
    // All the lines but one lie on x = 3, where P(1) and P(4) also are, so each case holds before
    // the first solve. The remaining line, at x = 20, is already parallel to its partner.
    const std::vector<Case> cases = {
        {"point on a line",
         [](SolveDoc& t) { t.Add(OBJ_DIMCOINCIDENT, t.P(1), t.Line(3, -6, 3, 54, 0), 0.0); }},
        {"point on a line held parallel",
         [](SolveDoc& t) {
             CLine* axis = t.Line(3, -6, 3, 54, 0);
             t.Add(OBJ_DIMCOINCIDENT, t.P(1), axis, 0.0);
             t.Add(OBJ_DIMPARALLEL, axis, t.Line(20, 0, 20, 60, 0), 0.0);
         }},
        {"line on a line",
         [](SolveDoc& t) {
             t.Add(OBJ_DIMCOINCIDENT, t.Line(3, 10, 3, 20, 0), t.Line(3, -6, 3, 54, 0), 0.0);
         }},
        {"point on a point", [](SolveDoc& t) { t.Add(OBJ_DIMCOINCIDENT, t.P(1), t.P(4), 0.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolveDoc t({{0, 0, 1}, {3, 4, 0}, {5, 0, 1}, {9, 9, 1}, {3, 4, 0}});
        c.make(t);
        std::vector<CGeometry*> free = {t.P(1), t.P(4)};
        for (CLine* l : t.lines)
            free.push_back(l);
        // Directions are listed beside the positions, since a line could turn about its position
        // without that position changing.
        auto places = [&] {
            std::vector<double> out;
            for (CGeometry* g : free) {
                out.push_back(g->GetPosition().x);
                out.push_back(g->GetPosition().y);
            }
            for (CLine* l : t.lines) {
                out.push_back(l->GetDirection().x);
                out.push_back(l->GetDirection().y);
            }
            return out;
        };
        const std::vector<double> before = places();
        CDCMEvaluate e(&t.doc);
        // Invalidate makes each round build afresh from the present places, so a rounding error
        // that crept in with the build or the solve would show in the exact comparison.
        for (int k = 0; k < 3; ++k) {
            e.Invalidate();
            e.Re_Eval();
            // A failed solve leaves the geometry where it was too, so without this check a failure
            // would pass as staying in place.
            EXPECT_EQ(std::string(e.GetStatusLine()).find("could not be solved"), std::string::npos);
            EXPECT_EQ(places(), before) << "after solve " << k + 1;
        }
    }
}

// A measuring dimension constrains nothing, and what it measures reaches the dimensions that
// share its variable after one further solve.
TEST(DCMEvaluate, MeasuringDimensionFeedsItsVariableWithOneFurtherSolve)
{
    // P(0) and P(1) are fixed 4 apart, so the measured width is 4 whatever value the dimension was
    // given. P(3) is the only point that can follow, and it starts 1 from P(2).
    SolveDoc t({{0, 0, 1}, {4, 0, 1}, {0, 5, 1}, {1, 7, 0}});
    CDimension* measure = t.Add(OBJ_DIMX, t.P(0), t.P(1), 1.0, "w");
    measure->SetTakeMeasure(1);
    CDimension* follows = t.Add(OBJ_DIMX, t.P(2), t.P(3), 1.0, "w");
    // This comes after both texts are set and before the evaluator is made, so that the two
    // dimensions meet in the one variable w.
    t.dims->ReadAllVariables();
    CDCMEvaluate e(&t.doc);
    e.Build();
    EXPECT_EQ(measure->GetSolverNode(), nullptr);
    ASSERT_NE(follows->GetSolverNode(), nullptr);

    // Read after Build, so that anything the build itself solved is left out of the count.
    const long before = Solves(e);
    e.Re_Eval();
    EXPECT_EQ(Solves(e) - before, 2);  // the solve, and one more for the measured width
    // Both dimensions were created with the value 1; the 4 can only have come through w.
    EXPECT_NEAR(follows->GetValueDCM(), 4.0, kHolds);
    EXPECT_NEAR(std::fabs(t.P(3)->x - t.P(2)->x), 4.0, kHolds);

    // Nothing new measured: one solve only.
    const long again = Solves(e);
    e.Re_Eval();
    EXPECT_EQ(Solves(e) - again, 1);
    // The measuring dimension has no node to take out, and removing it must cope with that.
    e.RemoveDimension(measure);
    EXPECT_EQ(measure->GetSolverNode(), nullptr);
}

// A drag that changes what a measuring dimension reads reaches the dimensions over its
// variable within the same move: they hold when the move returns.
TEST(DCMEvaluate, MoveGeometryFeedsAMeasuredVariableWithinTheMove)
{
    // Here the measured point P(1) is free, so dragging it changes w. P(3) is free as well and has
    // to follow although no dimension joins the two pairs: the variable is their only link.
    SolveDoc t({{0, 0, 1}, {4, 0, 0}, {0, 5, 1}, {1, 7, 0}});
    CDimension* measure = t.Add(OBJ_DIMX, t.P(0), t.P(1), 4.0, "w");
    measure->SetTakeMeasure(1);
    t.Add(OBJ_DIMY, t.P(0), t.P(1), 0.0);  // puts the measured point in the solver
    t.Add(OBJ_DIMX, t.P(2), t.P(3), 1.0, "w");
    t.dims->ReadAllVariables();
    CDCMEvaluate e(&t.doc);
    e.Re_Eval();
    ASSERT_NEAR(t.P(3)->x - t.P(2)->x, 4.0, kHolds);
    // The step is a displacement, not a target: P(1) goes from x = 4 to 6, which makes w 6. The y
    // dimension leaves x free to take it.
    CPointType step(2, 0, 0);
    ASSERT_EQ(e.MoveGeometry(t.P(1), step), 1);
    EXPECT_NEAR(t.P(1)->x, 6.0, kHolds);
    EXPECT_NEAR(std::fabs(t.P(3)->x - t.P(2)->x), 6.0, kHolds);
    EXPECT_EQ(datrix_testing::DimensionsNotHolding(t.doc), "");
}

// Build and Re_Eval both rely on a build that is still valid. A dimension added afterwards is
// therefore not seen until Invalidate is called, and whoever adds one has to call it.
TEST(DCMEvaluate, RebuildsOnlyAfterInvalidate)
{
    SolveDoc t({{0, 0, 1}, {3, 4, 0}, {8, 8, 0}});
    t.Add(OBJ_DIMXY, t.P(0), t.P(1), 2.0);
    CDCMEvaluate e(&t.doc);
    e.Build();
    const long built = Solves(e);
    e.Build();
    EXPECT_EQ(Solves(e), built);  // valid: nothing rebuilt

    CDimension* later = t.Add(OBJ_DIMXY, t.P(1), t.P(2), 3.0);
    e.Re_Eval();
    EXPECT_EQ(later->GetSolverNode(), nullptr);
    // P(1) is now 2 from the origin and P(2) is still at (8, 8), about 11.3 out. Their gap is over
    // 9, so it cannot be 3 by chance.
    EXPECT_GT(std::fabs(Dist(t.P(1)->GetPosition(), t.P(2)->GetPosition()) - 3.0), 0.1);

    e.Invalidate();
    e.Re_Eval();
    EXPECT_NE(later->GetSolverNode(), nullptr);
    EXPECT_NEAR(Dist(t.P(1)->GetPosition(), t.P(2)->GetPosition()), 3.0, kHolds);
    EXPECT_NEAR(Dist(t.P(0)->GetPosition(), t.P(1)->GetPosition()), 2.0, kHolds);

    // The same document again re-reads the arrays but keeps the build; another forces one.
    e.SetData(&t.doc);
    // Keeping the build matters to a caller that sets the same document again and again: it does
    // not pay for a rebuild each time.
    EXPECT_EQ(e.IsInvalid(), 0);
    SolveDoc other({{0, 0, 1}});
    e.SetData(&other.doc);
    EXPECT_EQ(e.IsInvalid(), 1);
    e.Build();           // a document with no dimensions builds
    e.SetData(nullptr);  // other goes before e does
    // The piece has an outline without points, so there is neither freedom to take away nor a
    // dimension too many, and the line reports a balance.
    SolveDoc empty({});
    CDCMEvaluate none(&empty.doc);
    none.Build();
    EXPECT_EQ(std::string(none.GetStatusLine()), "Right number of dimensions");
}

TEST(DCMEvaluate, MoveGeometryDragsWithinTheDimensions)
{
    // Two separate sets and a loner: P(1) hangs from the fixed P(0), P(2) and P(3) are joined to
    // each other and to nothing fixed, and no dimension uses P(4).
    SolveDoc t({{0, 0, 1}, {3, 4, 0}, {20, 20, 0}, {30, 20, 0}, {50, 50, 0}});
    t.Add(OBJ_DIMX, t.P(0), t.P(1), 3.0);
    t.Add(OBJ_DIMXY, t.P(2), t.P(3), 10.0);
    CDCMEvaluate e(&t.doc);

    CPointType none(1, 1, 0);
    EXPECT_EQ(e.MoveGeometry(t.P(4), none), 0);  // no dimension uses it
    EXPECT_EQ(t.P(4)->x, 50.0);

    CPointType up(0, 2, 0);
    // The answer is 1 when the geometry takes part in the solver and 0 when it does not, as for
    // P(4) above. No Build was called, so the move has to see to it.
    EXPECT_EQ(e.MoveGeometry(t.P(1), up), 1);
    EXPECT_NEAR(t.P(1)->y, 6.0, kHolds);  // the free direction takes the drag
    EXPECT_NEAR(t.P(1)->x, 3.0, kHolds);  // the dimensioned one holds
    // Only the dragged point's set was solved.
    EXPECT_EQ(e.GetSolveCounts().lastGeometries, 1);
    EXPECT_EQ(t.P(2)->x, 20.0);

    CPointType shift(1.5, -2.0, 0);
    EXPECT_EQ(e.MoveGeometry(t.P(2), shift), 1);
    EXPECT_NEAR(Dist(t.P(2)->GetPosition(), t.P(3)->GetPosition()), 10.0, kHolds);
    // The dragged place is 20 + 1.5 and 20 - 2. It is checked more loosely than the distance,
    // which has to hold in full.
    EXPECT_NEAR(t.P(2)->x, 21.5, 1e-3);
    EXPECT_NEAR(t.P(2)->y, 18.0, 1e-3);
    // Both points are free and count; in the drag before, the fixed P(0) did not.
    EXPECT_EQ(e.GetSolveCounts().lastGeometries, 2);
}

TEST(DCMEvaluate, DragDimensionTakesTheLargerComponent)
{
    struct Case {
        double measured, dx, dy, want;
    };
    // The component of larger size is added to the value: 12 with (3, -5) gives 12 - 5 = 7. In a
    // tie x is taken, so 12 with (-3, 3) gives 9. A result below zero loses its sign: 12 - 20
    // becomes 8.
    for (const Case& c :
         std::vector<Case>{{12, 3, -5, 7}, {12, -3, 3, 9}, {2.5, 4, 1, 6.5}, {12, -20, 1, 8}}) {
        SCOPED_TRACE(c.dx);
        SolveDoc t({{0, 0, 1}, {c.measured, 0, 0}});
        CDimension* d = t.Add(OBJ_DIMXY, t.P(0), t.P(1), c.measured);
        CDCMEvaluate e(&t.doc);
        e.DragDimension(d, CPointType(c.dx, c.dy, 0));
        // The new value is plain arithmetic and is held to 1e-12; the geometry comes out of a
        // solve and gets the wider tolerance.
        EXPECT_NEAR(d->GetValueDCM(), c.want, 1e-12);
        EXPECT_NEAR(Dist(t.P(0)->GetPosition(), t.P(1)->GetPosition()), c.want, kHolds);
    }
}

TEST(DCMEvaluate, ValueAndExpressionChangesResolve)
{
    // Two independent pairs, one driven by the single variable w and one by a sum of two, because
    // a changed expression is treated differently in the two cases.
    SolveDoc t({{0, 0, 1}, {4, 1, 0}, {0, 10, 1}, {3, 12, 0}});
    CDimension* single = t.Add(OBJ_DIMX, t.P(0), t.P(1), 4.0, "w");
    CDimension* sum = t.Add(OBJ_DIMX, t.P(2), t.P(3), 3.0, "a+b");
    t.dims->ReadAllVariables();
    CDCMEvaluate e(&t.doc);
    e.Build();

    // The value is given to the dimension, yet it must also reach the variable in its text, or
    // others that use w would keep the old one.
    e.DimValueChanged(single, 8.0);
    EXPECT_NEAR(std::fabs(t.P(1)->x - t.P(0)->x), 8.0, kHolds);
    ASSERT_NE(t.dims->GetVariableArray()->Find(CGenString("w")), nullptr);
    EXPECT_NEAR(t.dims->GetVariableArray()->Find(CGenString("w"))->GetValue(), 8.0, 1e-9);

    // An invalid text changes nothing.
    const long before = Solves(e);
    e.DimExpressionChange(sum, CGenString("+"), 5.0);
    EXPECT_EQ(Solves(e), before);

    // A multi-variable expression whose value is (next to) nothing does not re-solve.
    CVariable* a = t.dims->GetVariableArray()->Find(CGenString("a"));
    CVariable* b = t.dims->GetVariableArray()->Find(CGenString("b"));
    ASSERT_TRUE(a && b);
    a->SetValue(0.00001);
    b->SetValue(0.00001);
    e.DimExpressionChange(sum, CGenString("a+b"), 0.00002);
    EXPECT_LE(sum->GetValueDCM(), 0.00003);
    // Still compared with the reading from before the invalid text, so neither of the two changes
    // caused a solve.
    EXPECT_EQ(Solves(e), before);

    // A single-variable one does.
    e.DimExpressionChange(single, CGenString("w"), 6.0);
    EXPECT_GT(Solves(e), before);
}

TEST(DCMEvaluate, BaseSizeChangedRemeasuresEveryDimension)
{
    SolveDoc t({{0, 0, 1}, {3, 4, 0}});
    CDimension* d = t.Add(OBJ_DIMXY, t.P(0), t.P(1), 5.0);
    CDCMEvaluate e(&t.doc);
    e.Build();
    // The point is moved behind the evaluator's back to 10 from the origin, while the dimension
    // still says 5.
    t.P(1)->Set(6, 8, 0);  // the base size's places moved
    e.BaseSizeChanged();
    // The dimension takes on the measured 10. Had it kept 5, the next Re_Eval would have pulled
    // the point back.
    EXPECT_NEAR(d->GetValueDCM(), 10.0, 1e-12);
    EXPECT_EQ(e.IsInvalid(), 0);
    e.Re_Eval();
    EXPECT_NEAR(t.P(1)->x, 6.0, kHolds);
}

TEST(DCMEvaluate, StatusLineCountsTheMissingDimensions)
{
    struct Case {
        int extraFree;  // free points chained by straight distances from the fixed one
        int overX;      // further consistent x dimensions on the last point
        const char* want;
    };
    // A free point brings two freedoms and each dimension takes one. Three points with three
    // dimensions leave 6 - 3 = 3; one point gives 2 - 1 - 1 = 0, and with three x dimensions 2 - 1
    // - 3 = -2, which is two too many.
    const std::vector<Case> cases = {
        {3, 0, "Underconstrained by 3 dimensions"},
        {1, 1, "Right number of dimensions"},
        {1, 3, "Overconstrained by 2 dimensions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        std::vector<Pt> pts{{0, 0, 1}};
        // The points lie on one ray, 5 apart, so the straight distances hold from the start.
        for (int i = 1; i <= c.extraFree; ++i)
            pts.push_back({3.0 * i, 4.0 * i, 0});
        SolveDoc t(pts);
        for (int i = 1; i <= c.extraFree; ++i)
            t.Add(OBJ_DIMXY, t.P(i - 1), t.P(i), 5.0);
        // Each repeats the x the point already has, so there are too many dimensions but no
        // contradiction among them.
        for (int k = 0; k < c.overX; ++k)
            t.Add(OBJ_DIMX, t.P(0), t.P(c.extraFree), 3.0 * c.extraFree);
        CDCMEvaluate e(&t.doc);
        e.Build();
        // Only the beginning of the line is compared; what may follow the count is not judged
        // here.
        EXPECT_EQ(std::string(e.GetStatusLine()).rfind(c.want, 0), 0u) << std::string(e.GetStatusLine());
    }
}

// Dimensions that cannot hold together: nothing moves, the line says so and counts, and the
// geometry of the dimensions in conflict is marked.
TEST(DCMEvaluate, ConflictingDimensionsKeepTheLastPlaces)
{
    {
        // Two freedoms meet three dimensions, hence one too many, and x cannot be both 10 and 12.
        // The y dimension could be met alone, but the point must not move for it either: a set is
        // solved whole or left as it was.
        SolveDoc t({{0, 0, 1}, {4, 3, 0}});
        t.Add(OBJ_DIMX, t.P(0), t.P(1), 10.0);
        t.Add(OBJ_DIMX, t.P(0), t.P(1), 12.0);
        t.Add(OBJ_DIMY, t.P(0), t.P(1), 5.0);
        CDCMEvaluate e(&t.doc);
        e.Re_Eval();
        EXPECT_EQ(t.P(1)->x, 4.0);
        EXPECT_EQ(t.P(1)->y, 3.0);
        EXPECT_EQ(std::string(e.GetStatusLine()),
                  "Overconstrained by 1 dimensions; Dimensions could not be solved");
        // Which of the two statuses the solver settles on is left open; either marks the point as
        // part of the conflict.
        EXPECT_TRUE(t.P(1)->GetSolverStatus() == G_OVER_DEFINED ||
                    t.P(1)->GetSolverStatus() == G_NOT_CONSISTENT);
    }
    {
        // A line held parallel to a fixed one and through three points that do not lie on one.
        SolveDoc t({{0, 5, 1}, {3, -2, 1}, {6, 1, 1}});
        CLine* base = t.Line(0, 0, 10, 0, 1);
        // The line starts through the first two points, and the third is off it. Three points on
        // the line and one parallel are four dimensions against the three freedoms of a line whose
        // length is kept, hence one too many.
        CLine* moved = t.Line(0, 5, 3, -2, 0);
        t.Add(OBJ_DIMPARALLEL, base, moved, 0.0);
        for (int i = 0; i < 3; ++i)
            t.Add(OBJ_DIMCOINCIDENT, t.P(i), moved, 0.0);
        CDCMEvaluate e(&t.doc);
        e.Re_Eval();
        EXPECT_EQ(moved->GetBasePoint().x, 0.0);
        EXPECT_EQ(moved->GetDirection().y, -7.0);
        EXPECT_EQ(std::string(e.GetStatusLine()),
                  "Overconstrained by 1 dimensions; Dimensions could not be solved");
        EXPECT_TRUE(moved->GetSolverStatus() == G_OVER_DEFINED ||
                    moved->GetSolverStatus() == G_NOT_CONSISTENT);
    }
}

// A value that cannot be reached is reported, and the drawing stays as it was.
TEST(DCMEvaluate, FailedSolveIsReportedAndMovesNothing)
{
    // P(2) starts sqrt(34), about 5.83, from each fixed point, so both distances hold at the first
    // solve.
    SolveDoc t({{0, 0, 1}, {10, 0, 1}, {5, 3, 0}});
    CDimension* left = t.Add(OBJ_DIMXY, t.P(0), t.P(2), std::hypot(5, 3), "l");
    t.Add(OBJ_DIMXY, t.P(1), t.P(2), std::hypot(5, 3));
    t.dims->ReadAllVariables();
    CDCMEvaluate e(&t.doc);
    e.Re_Eval();
    EXPECT_EQ(std::string(e.GetStatusLine()), "Right number of dimensions");
    const PointXYZ before = t.P(2)->GetPosition();
    // The centres are 10 apart and the radii now add up to 1 + 5.83 = 6.83. The 6 tried further
    // down gives 11.83, and the circles meet again.
    e.DimValueChanged(left, 1.0);  // the two circles no longer meet
    EXPECT_NEAR(t.P(2)->x, before.x, 1e-9);
    EXPECT_NEAR(t.P(2)->y, before.y, 1e-9);
    EXPECT_EQ(std::string(e.GetStatusLine()), "Right number of dimensions; Dimensions could not be solved");
    EXPECT_TRUE(t.P(2)->GetSolverStatus() == G_OVER_DEFINED || t.P(2)->GetSolverStatus() == G_NOT_CONSISTENT);
    // A reachable value again solves and clears the report.
    e.DimValueChanged(left, 6.0);
    EXPECT_NEAR(Dist(t.P(0)->GetPosition(), t.P(2)->GetPosition()), 6.0, kHolds);
    e.Evaluate();
    EXPECT_EQ(std::string(e.GetStatusLine()), "Right number of dimensions");
}

TEST(DCMEvaluate, DimensionsLackingAGeometryGetNoNode)
{
    SolveDoc t({{0, 0, 1}, {3, 4, 0}, {6, 6, 0}});
    CDimension* two = t.Add(OBJ_DIMXY, t.P(0), nullptr, 5.0);
    CDimEqualDist* four = t.Equal(t.P(0), t.P(1), t.P(2), nullptr);
    CDCMEvaluate e(&t.doc);
    e.Re_Eval();
    EXPECT_EQ(two->GetSolverNode(), nullptr);
    EXPECT_EQ(four->GetSolverNode(), nullptr);
    // P(2) is named only by the equal distance that lacks its fourth end. A dimension without a
    // node must not bring its other geometry into the solver.
    EXPECT_EQ(t.P(2)->GetGNode(), nullptr);
    EXPECT_EQ(t.P(1)->x, 3.0);
}

TEST(DCMEvaluate, RemovingGeometryTakesItOutOfTheSolver)
{
    SolveDoc t({{0, 0, 1}, {3, 4, 0}});
    CDimension* d = t.Add(OBJ_DIMXY, t.P(0), t.P(1), 8.0);
    CDCMEvaluate e(&t.doc);
    e.Build();
    ASSERT_NE(t.P(1)->GetGNode(), nullptr);
    e.DeleteElementGnodes(t.piece);
    EXPECT_EQ(t.P(1)->GetGNode(), nullptr);
    CPointType step(1, 0, 0);
    // The nodes were taken away underneath a build that counted as valid, so the build has to be
    // marked stale before the next move.
    e.Invalidate();
    EXPECT_EQ(e.MoveGeometry(t.P(1), step), 1);  // rebuilt on the way
    EXPECT_NE(d->GetSolverNode(), nullptr);
    // The points start 5 apart, so a distance of 8 shows that the move solved the rebuilt
    // dimension and did not merely shift the point.
    EXPECT_NEAR(Dist(t.P(0)->GetPosition(), t.P(1)->GetPosition()), 8.0, kHolds);
}

TEST(DCMEvaluate, UnsupportedCallbacksPrintTheirNameAndAnswerTheirValue)
{
    struct Case {
        const char* function;
        const char* printed;
        double value;
    };
    // The printed name has its own column because it can differ from the function's:
    // DCM_parametric_discon_data prints an additional "n". The values differ too, with 0, 1 and -1
    // all among them.
    const std::vector<Case> cases = {
        {"DCM_ellipse_center", "DCM_ellipse_center", 0.0},
        {"DCM_pattern_multiplier", "DCM_pattern_multiplier", 1.0},
        {"DCM_parametric_discon_data", "DCM_parametric_n_discon_data", 0.0},
        {"DCM_equation_derivative_value", "DCM_equation_derivative_value", 1.0},
        {"DCM_autodim_weight", "DCM_autodim_weight", -1.0},
    };
    for (const Case& c : cases) {
        // The capture has to start before the call and ends when the text is fetched, so each case
        // needs its own pair.
        testing::internal::CaptureStdout();
        const double v = DCM_unsupported_call(c.function);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("Undefined frustum function ") + c.printed + "\n");
        EXPECT_EQ(v, c.value);
    }
    // The choice handed in comes back unchanged, here 4.
    EXPECT_EQ(DCM_resolve_zero_diamond(nullptr, nullptr, nullptr, nullptr, 4), 4);
    EXPECT_EQ(DCM_abort(), 0);
}

namespace {
// A document that keeps what the adapter tells it.
class StatusDoc : public CAllData {
public:
    // Keeps every text in the order it was told, so a test can check the number of reports as well
    // as their wording.
    void DimStatusUpdate(const CGenString& text) override { told.push_back(std::string(text)); }
    std::vector<std::string> told;
};
}  // namespace

TEST(DCMEvaluate, StatusesFollowTheFreedomLeftAndReachTheDocument)
{
    // P(1) has two freedoms and two dimensions. P(3) has two freedoms and one dimension, so it can
    // still circle P(2).
    SolveDoc t({{0, 0, 1}, {3, 4, 0}, {10, 10, 1}, {12, 11, 0}});
    t.Add(OBJ_DIMX, t.P(0), t.P(1), 3.0);
    t.Add(OBJ_DIMY, t.P(0), t.P(1), 4.0);
    t.Add(OBJ_DIMXY, t.P(2), t.P(3), 2.0);
    CDCMEvaluate e(&t.doc);
    // The statuses have to be set by Build alone; Re_Eval is not called in this test.
    e.Build();
    EXPECT_EQ(t.P(1)->GetSolverStatus(), G_WELL_DEFINED);
    EXPECT_EQ(t.P(3)->GetSolverStatus(), G_UNDER_DEFINED);
    EXPECT_EQ(t.P(2)->GetSolverStatus(), G_FIXED);

    StatusDoc doc;
    doc.CreateObjects();
    CDCMEvaluate told(&doc);
    told.Build();
    // One build makes exactly one report. It is an ASSERT because the next line reads the first
    // entry.
    ASSERT_EQ(doc.told.size(), 1u);
    EXPECT_EQ(doc.told[0], "Right number of dimensions");
}

TEST(DCMEvaluate, LinesMoveWholeAndKeepTheirRelations)
{
    SolveDoc t({{0, 3, 1}});
    CLine* base = t.Line(0, 0, 10, 0, 1);
    CLine* moved = t.Line(1, 1, 5, 2, 0);
    t.Add(OBJ_DIMPARALLEL, base, moved, 0.0);
    CDimension* away = t.Add(OBJ_DIMXY, t.P(0), moved, 2.0);  // the point 2 from the line
    CDCMEvaluate e(&t.doc);
    e.Re_Eval();
    const double length = std::hypot(4, 1);
    // The line has to turn from the direction (4, 1) to lie level, and must not stretch or shrink
    // on the way.
    EXPECT_NEAR(std::hypot(moved->GetDirection().x, moved->GetDirection().y), length, kHolds);
    EXPECT_NEAR(moved->GetDirection().y, 0.0, kHolds);
    // Lines at y = 1 and at y = 5 are both 2 from the point (0, 3), and either is accepted.
    EXPECT_NEAR(ToLine(t.P(0)->GetPosition(), moved), 2.0, kHolds);

    // Dragged along itself the line is free and goes all the way; across, it is held.
    const double x = moved->GetBasePoint().x, y = moved->GetBasePoint().y;
    CPointType along(2, 0, 0);
    EXPECT_EQ(e.MoveGeometry(moved, along), 1);
    EXPECT_NEAR(moved->GetBasePoint().x, x + 2, kHolds);
    EXPECT_NEAR(moved->GetBasePoint().y, y, kHolds);
    CPointType across(0, 5, 0);
    // The answer is 1 although the line does not move across: it says that the drag was taken up,
    // not that anything went anywhere.
    EXPECT_EQ(e.MoveGeometry(moved, across), 1);
    EXPECT_NEAR(moved->GetBasePoint().y, y, kHolds);

    // Taken out, the distance no longer holds the line.
    e.RemoveDimension(away);
    EXPECT_EQ(away->GetSolverNode(), nullptr);
    // The same step as before now goes the full 5, as only the parallel is left and it does not
    // care about height.
    EXPECT_EQ(e.MoveGeometry(moved, across), 1);
    EXPECT_NEAR(moved->GetBasePoint().y, y + 5, kHolds);
}

// Five sets of geometry joined by no dimension: a change moves only the sets it reaches, the
// others keep every bit of their places and what their last solve answered.
TEST(DCMEvaluate, ValueChangesSolveOnlyTheSetsTheyReach)
{
    struct Case {
        const char* name;
        std::function<void(CDCMEvaluate&, std::vector<CDimension*>&, SolveDoc&)> change;
        // Its length is also the number of solves expected, one for each set reached.
        std::vector<int> solved;  // the sets that may move
        bool conflictStays;       // the fourth set still cannot be solved
    };
    // The drag adds 1 to h, which only set 1 uses. The shared variable w occurs in sets 0 and 2,
    // so both are solved. The new expression makes a dimension of set 0 read h, which keeps its
    // value of 5, so set 1 is not solved.
    const std::vector<Case> cases = {
        {"value", [](CDCMEvaluate& e, auto& d, SolveDoc&) { e.DimValueChanged(d[1], 4.0); }, {0}, true},
        {"drag",
         [](CDCMEvaluate& e, auto& d, SolveDoc&) { e.DragDimension(d[3], CPointType(0, 1, 0)); },
         {1},
         true},
        {"shared variable",
         [](CDCMEvaluate& e, auto& d, SolveDoc&) { e.DimValueChanged(d[0], 6.0); },
         {0, 2},
         true},
        {"expression",
         [](CDCMEvaluate& e, auto& d, SolveDoc&) { e.DimExpressionChange(d[1], CGenString("h"), 5.0); },
         {0},
         true},
        {"conflict taken out",
         [](CDCMEvaluate& e, auto& d, SolveDoc&) {
             // Of x = 10 and x = 12 only the first is left, which makes set 3 solvable. It is
             // solved with the next change, beside set 0, whose value changes.
             e.RemoveDimension(d[6]);
             e.DimValueChanged(d[1], 4.0);
         },
         {0, 3},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolveDoc t({{0, 0, 1},
                    {3, 4, 0},
                    {6, 4, 0},  // set 0: 1, 2 hung from fixed 0
                    {20, 0, 1},
                    {24, 3, 0},
                    {24, 8, 0},  // set 1: 4, 5 hung from fixed 3
                    {40, 0, 0},
                    {45, 0, 0},  // set 2: 6, 7 sharing set 0's w
                    {60, 0, 1},
                    {64, 3, 0},    // set 3: 9 held two ways at once
                    {16, 3, 0}});  // set 4: 10 hung from set 1's fixed 3
        // The dimensions d[5] and d[6] ask for different widths between the same two points, so
        // set 3 fails from the start. Sets 1 and 4 both hang from P(3), but a fixed point does not
        // join sets, as nothing can pass through it.
        std::vector<CDimension*> d = {
            t.Add(OBJ_DIMXY, t.P(0), t.P(1), 5.0, "w"), t.Add(OBJ_DIMX, t.P(1), t.P(2), 3.0, "a"),
            t.Add(OBJ_DIMXY, t.P(3), t.P(4), 5.0, "b"), t.Add(OBJ_DIMY, t.P(4), t.P(5), 5.0, "h"),
            t.Add(OBJ_DIMX, t.P(6), t.P(7), 5.0, "w"),  t.Add(OBJ_DIMX, t.P(8), t.P(9), 10.0, "p"),
            t.Add(OBJ_DIMX, t.P(8), t.P(9), 12.0, "q"), t.Add(OBJ_DIMXY, t.P(3), t.P(10), 5.0, "b"),
        };
        const std::vector<std::vector<int>> sets = {{1, 2}, {4, 5}, {6, 7}, {9}, {10}};
        // Numbers into d, listed in the same order as the sets above.
        const std::vector<std::vector<int>> setDims = {{0, 1}, {2, 3}, {4}, {5, 6}, {7}};
        t.dims->ReadAllVariables();
        // Each variable gets the value its dimensions were created with, so that reading the
        // variables does not itself change a dimension before the test does.
        for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
                 {"w", 5}, {"a", 3}, {"b", 5}, {"h", 5}, {"p", 10}, {"q", 12}})
            if (CVariable* v = t.dims->GetVariableArray()->Find(CGenString(name)))
                v->SetValue(value);
        CDCMEvaluate e(&t.doc);
        e.Re_Eval();
        std::vector<PointXYZ> before;
        for (int i = 0; i < 11; ++i)
            before.push_back(t.P(i)->GetPosition());
        const int statusBefore = t.P(9)->GetSolverStatus();
        const long solves = Solves(e);

        c.change(e, d, t);
        // Each set reached is solved once, and no other is solved at all.
        EXPECT_EQ(Solves(e) - solves, static_cast<long>(c.solved.size()));
        for (int s = 0; s < static_cast<int>(sets.size()); ++s) {
            SCOPED_TRACE(s);
            const bool may = std::find(c.solved.begin(), c.solved.end(), s) != c.solved.end();
            if (!may)
                for (int i : sets[s]) {
                    EXPECT_EQ(t.P(i)->GetPosition().x, before[i].x);
                    EXPECT_EQ(t.P(i)->GetPosition().y, before[i].y);
                }
            // The two widths of this set cannot both hold, so comparing them with the geometry
            // would fail. Its status must be the one its earlier solve left.
            if (s == 3 && c.conflictStays) {
                EXPECT_EQ(t.P(9)->GetSolverStatus(), statusBefore);
                continue;
            }
            // A removed dimension has no node and is passed over; in the last case the width of 12
            // is no longer asked for.
            for (int k : setDims[s])
                if (d[k]->GetSolverNode()) {
                    EXPECT_NEAR(d[k]->GetValueFromGeoms(0), d[k]->GetValueDCM(), kHolds) << k;
                }
        }
        // The set still in conflict is still reported.
        if (c.conflictStays) {
            EXPECT_NE(std::string(e.GetStatusLine()).find("could not be solved"), std::string::npos);
        }
    }
}

// A point's place, or a line's base point.
PointXYZ Where(CGeometry* g)
{
    // Whatever is not a line is taken to be a point, so only these two kinds may be passed in.
    if (g->GetType() == OBJ_LINE) {
        const CPointType& b = static_cast<CLine*>(g)->GetBasePoint();
        return PointXYZ{b.x, b.y, 0};
    }
    return static_cast<CPointType*>(g)->GetPosition();
}

// A drag of a set that solved before is solved with the dragged geometry held where it was
// taken; every kind of dimension still holds after each step and the geometry goes exactly
// where it was dragged.
TEST(DCMEvaluate, DragsOfASolvedSetHoldTheDraggedGeometryAndEveryDimension)
{
    struct Case {
        const char* name;
        std::vector<Pt> points;
        std::function<CGeometry*(SolveDoc&)> make;  // the dimensions; answers what is dragged
        CPointType step;
    };
    // Each step goes where the dimensions leave room, because the dragged geometry is expected to
    // arrive exactly. On the line from (0, 0) to (5, 1) the step (0.05, 0.01) runs along it, and
    // beside an x dimension it goes along y.
    const std::vector<Case> cases = {
        {"x",
         {{0, 0, 1}, {3, 4, 0}},
         [](SolveDoc& t) { return t.Add(OBJ_DIMX, t.P(0), t.P(1), 7.0), t.P(1); },
         CPointType(0, 0.05, 0)},
        {"y downwards",
         {{0, 0, 1}, {3, 4, 0}},
         [](SolveDoc& t) { return t.Add(OBJ_DIMY, t.P(1), t.P(0), 2.5), t.P(1); },
         CPointType(0.05, 0, 0)},
        {"point on a line",
         {{0, 0, 1}, {3, 4, 0}},
         [](SolveDoc& t) { return t.Add(OBJ_DIMCOINCIDENT, t.P(1), t.Line(0, 0, 5, 1, 1), 0.0), t.P(1); },
         CPointType(0.05, 0.01, 0)},
        {"parallel and a point's distance",
         {{0, 3, 1}},
         [](SolveDoc& t) {
             // Made on its own first, so that it can be answered as the geometry to drag.
             CLine* moved = t.Line(1, 1, 5, 2, 0);
             t.Add(OBJ_DIMPARALLEL, t.Line(0, 0, 10, 0, 1), moved, 0.0);
             t.Add(OBJ_DIMXY, t.P(0), moved, 2.0);
             return moved;
         },
         CPointType(0.05, 0, 0)},
        {"equal lengths",
         {{0, 0, 1}, {3, 4, 0}, {10, 0, 1}, {13, 4, 0}},
         [](SolveDoc& t) { return t.Equal(t.P(0), t.P(1), t.P(2), t.P(3)), t.P(1); },
         CPointType(0.05, 0.02, 0)},
        {"equal length and line distance",
         {{0, 0, 1}, {3, 4, 0}, {5, 0, 1}},
         [](SolveDoc& t) { return t.Equal(t.P(0), t.P(2), t.P(1), t.Line(0, -2, 8, -2, 1)), t.P(1); },
         CPointType(0.05, 0, 0)},
        {"equal line distances",
         {{3, 4, 0}, {13, 5, 0}},
         [](SolveDoc& t) {
             // Raising P(0) widens its distance from the line below it, so P(1) has to move away
             // from its own slanted line by as much.
             t.Equal(t.P(0), t.Line(0, 0, 8, 0, 1), t.P(1), t.Line(10, 1, 18, 2, 1));
             return t.P(0);
         },
         CPointType(0.02, 0.05, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolveDoc t(c.points);
        CGeometry* dragged = c.make(t);
        CDCMEvaluate e(&t.doc);
        e.Re_Eval();
        ASSERT_EQ(std::string(e.GetStatusLine()).find("could not"), std::string::npos)
            << c.name << ": " << std::string(e.GetStatusLine());
        const long held = e.GetSolveCounts().heldDrags;
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            // Three steps out and three back, so the way back is solved from places that earlier
            // drags left.
            CPointType step = i < 3 ? c.step : CPointType(-c.step.x, -c.step.y, 0);
            const PointXYZ from = Where(dragged);
            e.MoveGeometry(dragged, step);
            const PointXYZ to = Where(dragged);
            EXPECT_NEAR(to.x, from.x + step.x, kHolds);
            EXPECT_NEAR(to.y, from.y + step.y, kHolds);
            EXPECT_EQ(datrix_testing::DimensionsNotHolding(t.doc), "");
        }
        // All six were solved with the dragged geometry held. Had one gone to the library's own
        // solve instead, the places might still be right but the count would fall short.
        EXPECT_EQ(e.GetSolveCounts().heldDrags - held, 6);
    }
}

// A chain of pieces joined through their first points: dragging the first moves every piece,
// all held, with each dimension kept.
TEST(DCMEvaluate, ADragThroughAChainOfPiecesKeepsEveryDimension)
{
    CAllData doc;
    doc.CreateObjects();
    CDimensionArray* dims = doc.GetDimensionArray();
    std::vector<CPointType*> first;
    const int pieces = 12;
    for (int p = 0; p < pieces; ++p) {
        auto* c =
            static_cast<CContour*>(doc.GetElementArray()->AddNewElem()->CreateGeomArray(OBJ_CONTOUR_OUTER));
        std::vector<CPointType*> pts;
        for (int i = 0; i < 8; ++i) {
            const double a = i * 2 * M_PI / 8;
            CPointInfo q(p * 30 + 10 * std::cos(a), 10 * std::sin(a));
            pts.push_back(c->AddPoint(&q));
            // Point 4 is the one opposite the first, at x = p * 30 - 10. It anchors the piece.
            pts.back()->SetFixed(i == 4);
        }
        for (int i = 0; i < 7; ++i) {
            CDimension* d = dims->AddNewDimension(OBJ_DIMXY);
            d->set_ends(pts[i], pts[i + 1]);
            // Neighbours start 7.65 apart, so the first solve has to open every link to 8. The
            // seven links leave a gap between the last point and the first.
            d->GetExpression().SetNewVal(8.0);
        }
        first.push_back(pts[0]);
    }
    for (int p = 0; p + 1 < pieces; ++p) {
        // An x dimension between neighbouring first points joins all twelve pieces into one set,
        // so the drag reaches the far end. They start 30 apart and are asked for 30.1.
        CDimension* d = dims->AddNewDimension(OBJ_DIMX);
        d->set_ends(first[p], first[p + 1]);
        d->GetExpression().SetNewVal(30.1);
    }
    CDCMEvaluate e(&doc);
    e.Re_Eval();
    ASSERT_EQ(std::string(e.GetStatusLine()).find("could not"), std::string::npos);
    for (int i = 0; i < 20; ++i) {
        const PointXYZ from = first[0]->GetPosition();
        // Ten steps to the right and ten back, rising 0.02 with each, so the chain does not simply
        // retrace its places.
        CPointType step(i < 10 ? 0.1 : -0.1, 0.02, 0);
        e.MoveGeometry(first[0], step);
        EXPECT_NEAR(first[0]->x, from.x + step.x, kHolds);
        EXPECT_NEAR(first[0]->y, from.y + step.y, kHolds);
        EXPECT_EQ(datrix_testing::DimensionsNotHolding(doc), "");
    }
    EXPECT_EQ(e.GetSolveCounts().heldDrags, 20);
    // From each piece only points 0 to 3 belong to the dragged set. Points 5 to 7 lie beyond the
    // fixed point 4, which passes nothing on, so the set has 12 * 4 = 48 members.
    EXPECT_EQ(e.GetSolveCounts().lastGeometries, pieces * 4);
}
