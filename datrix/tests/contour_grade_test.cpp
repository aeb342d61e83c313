#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "ContourTestUtil.h"
#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/GradeVal.h"

namespace {

struct Handles {
    double vpx, vpy, vmx, vmy;
};

void ExpectHandles(const CPointType* p, Handles h, const char* what)
{
    EXPECT_NEAR(p->GetVpx(), h.vpx, 1e-12) << what;
    EXPECT_NEAR(p->GetVpy(), h.vpy, 1e-12) << what;
    EXPECT_NEAR(p->GetVmx(), h.vmx, 1e-12) << what;
    EXPECT_NEAR(p->GetVmy(), h.vmy, 1e-12) << what;
}

}  // namespace

TEST(ContourGrade, StraightSegmentsGetUnitThirdHandles)
{
    auto c = MakeContour({{0, 0, 1}, {3, 4, 1}});
    c->Refresh(1);
    EXPECT_EQ(c->GetChanged(), 0);
    EXPECT_EQ(c->GetP(0)->GetCurvePoint(), 0);  // the ends of an open contour are corners
    EXPECT_EQ(c->GetP(1)->GetCurvePoint(), 0);
    ExpectHandles(c->GetP(0), {0.6 / 3, 0.8 / 3, 0, 0}, "first");
    ExpectHandles(c->GetP(1), {0, 0, -0.6 / 3, -0.8 / 3}, "second");

    auto same = MakeContour({{1, 1}, {1, 1}, {2, 1}});
    same->Refresh(0);
    EXPECT_DOUBLE_EQ(same->GetP(0)->GetVpx(), 1.0);
    EXPECT_DOUBLE_EQ(same->GetP(1)->GetVmx(), -1.0);
    EXPECT_DOUBLE_EQ(same->GetP(1)->GetVmy(), 0.0);
}

TEST(ContourGrade, CurvedStretchesFollowTheSpline)
{
    // A diamond of curve points: one periodic stretch, the spline running on over two
    // more points at each end.
    auto d = MakeContour({{1, 0, 1}, {0, 1, 1}, {-1, 0, 1}, {0, -1, 1}}, 1);
    d->Refresh(1);
    const double dx[8] = {-1, 0, 1, 0, -1, 0, 1, 0}, dy[8] = {0, -1, 0, 1, 0, -1, 0, 1};
    double spx[8] = {}, spy[8] = {}, smx[8] = {}, smy[8] = {};
    ContourChainHandles(dx, dy, 8, 2, 6, spx, spy, smx, smy);
    ExpectHandles(d->GetP(0), {spx[2], spy[2], smx[6], smy[6]}, "diamond start");
    ExpectHandles(d->GetP(1), {spx[3], spy[3], smx[3], smy[3]}, "diamond inner");
    EXPECT_GT(d->GetP(0)->GetVpy(), 0.3);  // turning counter-clockwise
    EXPECT_LT(std::fabs(d->GetP(0)->GetVpx()), 0.05);

    // A single corner: one stretch from it around to itself, as the spline through
    // the points in order, the corner at both ends.
    auto one = MakeContour({{0, 0}, {2, 1, 1}, {3, 3, 1}, {1, 4, 1}}, 1);
    one->Refresh(0);
    const double nx[5] = {0, 2, 3, 1, 0}, ny[5] = {0, 1, 3, 4, 0};
    double vpx[5] = {}, vpy[5] = {}, vmx[5] = {}, vmy[5] = {};
    ContourChainHandles(nx, ny, 5, 0, 4, vpx, vpy, vmx, vmy);
    ExpectHandles(one->GetP(0), {vpx[0], vpy[0], vmx[4], vmy[4]}, "corner");
    ExpectHandles(one->GetP(2), {vpx[2], vpy[2], vmx[2], vmy[2]}, "inner");

    // Corners around a curved stretch and a straight one after it.
    auto mixed = MakeContour({{0, 0}, {1, 1, 1}, {2, 0}, {4, 0}});
    mixed->Refresh(0);
    const double mx[3] = {0, 1, 2}, my[3] = {0, 1, 0};
    double px[3] = {}, py[3] = {}, qx[3] = {}, qy[3] = {};
    ContourChainHandles(mx, my, 3, 0, 2, px, py, qx, qy);
    EXPECT_NEAR(mixed->GetP(0)->GetVpx(), px[0], 1e-12);
    EXPECT_NEAR(mixed->GetP(1)->GetVmy(), qy[1], 1e-12);
    EXPECT_NEAR(mixed->GetP(2)->GetVmx(), qx[2], 1e-12);
    ExpectHandles(mixed->GetP(3), {0, 0, -1.0 / 3, 0}, "straight end");
    EXPECT_NEAR(mixed->GetP(2)->GetVpx(), 1.0 / 3, 1e-12);
}

TEST(ContourGrade, RefreshIdlesWhileNothingChanged)
{
    auto c = MakeContour({{0, 0}, {1, 1, 1}, {2, 0}});
    c->Refresh(1);
    c->GetP(1)->SetVpx(42);
    c->Refresh(1);
    EXPECT_DOUBLE_EQ(c->GetP(1)->GetVpx(), 42);
    c->SetChanged(1);
    c->Refresh(1);
    EXPECT_NE(c->GetP(1)->GetVpx(), 42);
}

TEST(ContourGrade, RefreshCoversTheShownSizes)
{
    for (int shown : {0, 1}) {
        for (bool allCurves : {false, true}) {
            auto doc = MakeDoc(3, 1, shown);
            doc->GetSizeList()->GetAt(2)->SetVisible(0);
            auto c = allCurves ? MakeContour({{0, 0, 1}, {4, 0, 1}, {4, 4, 1}, {0, 4, 1}}, 1)
                               : MakeContour({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 1);
            c->SetDataPtr(doc.get());
            for (int i = 0; i < 4; ++i)
                GradePoint(doc.get(), c->GetP(i), {{-1, 0}, {0, 0}, {1, 0}});
            c->Refresh(0);
            CSizeList* list = doc->GetSizeList();
            const CSizePoint small = c->GetP(0)->Abs(list->GetAt(0));
            const CSizePoint large = c->GetP(0)->Abs(list->GetAt(2));
            ASSERT_FALSE(small.Holds(c->GetP(0)->x));
            EXPECT_NE(c->GetP(0)->GetVpx(), 0.0) << shown << allCurves;
            EXPECT_EQ(small.GetVpx() != 0.0, shown == 1) << shown << allCurves;
            EXPECT_DOUBLE_EQ(large.GetVpx(), 0.0) << shown << allCurves;  // a hidden size
        }
    }
}

TEST(ContourGrade, TheGradingRule)
{
    CContour c(OBJ_CONTOUR_INTERNAL);
    struct Case {
        const char* what;
        CPointType a, b, p, da, db;
        double ox, oy;
    } cases[] = {
        {"same offset", {0, 0, 0}, {4, 0, 0}, {1, 3, 0}, {2, -1, 0}, {2, -1, 0}, 2, -1},
        {"B fixed, A along the chord", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}, 0.5, 0},
        {"B fixed, A across the chord", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 0, 0.5},
        {"chord turns a quarter", {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 0, 0}, {-2, 2, 0}, -2, 0},
        {"no chord: the mean", {1, 1, 0}, {1, 1, 0}, {3, 3, 0}, {2, 0, 0}, {0, 4, 0}, 1, 2},
        {"chord vanishes: the mean", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, 1, 0},
    };
    for (Case& k : cases) {
        CPointType out(9, 9, 9);
        c.Grade(&k.a, &k.b, &k.p, k.da, k.db, out);
        EXPECT_NEAR(out.x, k.ox, 1e-12) << k.what;
        EXPECT_NEAR(out.y, k.oy, 1e-12) << k.what;
        EXPECT_DOUBLE_EQ(out.z, 0.0) << k.what;
    }
    // With pending displacements: nothing unless one end is marked moved.
    CPointType a(0, 0, 0), b(2, 0, 0), p(1, 0, 0);
    a.SetDx(1);
    c.Grade(&a, &b, &p);
    EXPECT_DOUBLE_EQ(p.x, 1.0);
    a.SetTransformed(1);
    c.Grade(&a, &b, &p);
    EXPECT_DOUBLE_EQ(p.x, 1.5);
    EXPECT_DOUBLE_EQ(c.GetWorkPoint(0).x, 1.0);
    EXPECT_DOUBLE_EQ(c.GetWorkPoint(2).x, 0.5);
}

TEST(ContourGrade, MovingAPointTakesItsNeighboursAlong)
{
    // G1 q1 p q2 G2 r, closed; r lies beyond G2 and stays.
    auto c = MakeContour({{0, 0, 0, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0, 0, 1}, {2, -2}}, 1);
    c->Refresh(1);
    CPointType offset(1, 0, 0);
    c->MovePoint(c->GetP(2), offset, 1);
    const double want[6][2] = {{0, 0}, {1.5, 0}, {3, 0}, {3.5, 0}, {4, 0}, {2, -2}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(c->GetP(i)->x, want[i][0], 1e-12) << i;
        EXPECT_NEAR(c->GetP(i)->y, want[i][1], 1e-12) << i;
        EXPECT_EQ(c->GetP(i)->GetTransformed(), 0) << i;
    }
    EXPECT_EQ(c->GetChanged(), 1);

    c->MovePoint(c->GetP(2), offset, 0);  // alone
    EXPECT_DOUBLE_EQ(c->GetP(2)->x, 4.0);
    EXPECT_DOUBLE_EQ(c->GetP(1)->x, 1.5);

    auto plain = MakeContour({{0, 0}, {1, 0}, {2, 0}});  // no grade points
    plain->MovePoint(plain->GetP(1), offset, 1);
    EXPECT_DOUBLE_EQ(plain->GetP(1)->x, 2.0);
    EXPECT_DOUBLE_EQ(plain->GetP(2)->x, 2.0);
    CPointInfo stranger(5, 5);
    plain->MovePoint(&stranger, offset, 1);
    EXPECT_DOUBLE_EQ(stranger.x, 6.0);

    CContour buttons(OBJ_CONTOUR_POINTGROUP);
    CPointType* b = buttons.AddPoint(nullptr);
    buttons.MovePoint(b, offset, 1);
    EXPECT_DOUBLE_EQ(b->x, 1.0);
}

TEST(ContourGrade, SolverMovesCarryTheIntermediatePoints)
{
    auto c = MakeContour({{0, 0, 0, 1}, {2, 1}, {4, 0, 0, 1}, {2, -3}}, 1);
    c->Refresh(1);
    double m[3][3] = {{1, 0, 2}, {0, 1, 0}, {0, 0, 1}};
    c->GetP(2)->DCMTransform(m);
    EXPECT_DOUBLE_EQ(c->GetP(2)->x, 4.0);
    c->MoveToDCM();
    const double want[4][2] = {{0, 0}, {3, 1.5}, {6, 0}, {3, -4.5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c->GetP(i)->x, want[i][0], 1e-12) << i;
        EXPECT_NEAR(c->GetP(i)->y, want[i][1], 1e-12) << i;
    }
    EXPECT_EQ(c->GetP(2)->GetTransformed(), 0);
    EXPECT_EQ(c->GetChanged(), 1);
}

TEST(ContourGrade, CalcGradeDerivesTheGradingBetweenGradePoints)
{
    auto doc = MakeDoc(3, 1);
    auto c = MakeContour({{0, 0, 0, 1}, {5, 0}, {10, 0, 0, 1}, {5, -5}}, 1);
    c->SetDataPtr(doc.get());
    GradePoint(doc.get(), c->GetP(0), {{-1, 0}, {0, 0}, {1, 0}});
    GradePoint(doc.get(), c->GetP(2), {{0, 0}, {0, 0}, {2, 0}});
    c->CalcGrade();
    CSizeList* list = doc->GetSizeList();
    struct Case {
        int point, size;
        double x, y;
    } cases[] = {{1, 2, 6.5, 0}, {1, 0, 4.5, 0}, {3, 2, 6.5, -5.5}, {1, 1, 5, 0}};
    for (const Case& k : cases) {
        const CSizePoint a = c->GetP(k.point)->Abs(list->GetAt(k.size));
        EXPECT_NEAR(a.X(), k.x, 1e-12) << k.point << "/" << k.size;
        EXPECT_NEAR(a.Y(), k.y, 1e-12) << k.point << "/" << k.size;
    }
    ASSERT_NE(c->GetP(1)->GetGradeArray(), nullptr);
    EXPECT_NEAR(c->GetP(1)->GetGradeArray()->Val(0)->Dx(), -0.5, 1e-12);

    // A hidden size keeps a zero step: its offset is that of the size nearer the base.
    list->GetAt(0)->SetVisible(0);
    c->GetP(1)->DeleteGradeArray();
    c->CalcGrade();
    EXPECT_DOUBLE_EQ(c->GetP(1)->GetGradeArray()->Val(0)->Dx(), 0.0);
    EXPECT_NEAR(c->GetP(1)->GetGradeArray()->Val(2)->Dx(), 1.5, 1e-12);
}

TEST(ContourGrade, CalcGradeRewritesAPointsOwnArray)
{
    // A point between grade points that already has grading keeps its array: of the
    // size list's count, the steps and places are rewritten and the handles and z
    // stay; of another count, it gets zero values with the new steps. Its id stays.
    auto doc = MakeDoc(3, 1);
    auto c = MakeContour({{0, 0, 0, 1}, {5, 0}, {10, 0, 0, 1}, {5, -5}}, 1);
    c->SetDataPtr(doc.get());
    GradePoint(doc.get(), c->GetP(0), {{-1, 0}, {0, 0}, {1, 0}});
    GradePoint(doc.get(), c->GetP(2), {{0, 0}, {0, 0}, {2, 0}});
    for (int count : {3, 5}) {
        auto* old = new CGradeArray();
        old->SetNumSizes(count);
        old->SetID(40 + count);
        for (int s = 0; s < count; ++s) {
            old->Val(s)->SetDelta(9, 9, 0.25);
            old->Val(s)->SetAbs(9, 9, 0.5);
            old->Val(s)->Place().SetVpx(7);
        }
        c->GetP(1)->SetGradeArray(old);
        c->CalcGrade();
        const CGradeArray* g = c->GetP(1)->GetGradeArray();
        ASSERT_EQ(g, old) << count;
        ASSERT_EQ(g->GetSize(), 3);
        EXPECT_EQ(g->GetID(), 40 + count);
        EXPECT_EQ(g->GetSizeList(), doc->GetSizeList());
        const bool kept = count == 3;
        const double dx[] = {-0.5, 0.0, 1.5}, x[] = {4.5, 5.0, 6.5};
        for (int s = 0; s < 3; ++s) {
            EXPECT_NEAR(g->Val(s)->Dx(), dx[s], 1e-12) << count << "/" << s;
            EXPECT_EQ(g->Val(s)->Dy(), 0.0);
            EXPECT_EQ(g->Val(s)->Dz(), kept ? 0.25 : 0.0);
            EXPECT_NEAR(g->Val(s)->AbsX(), x[s], 1e-12);
            EXPECT_EQ(g->Val(s)->AbsZ(), 0.0);
            EXPECT_EQ(g->Val(s)->Place().GetVpx(), kept ? 7.0 : 0.0);
        }
    }
}

TEST(ContourGrade, CalcGradeStopsAtAGradePointWithoutGrading)
{
    auto doc = MakeDoc(3, 1);
    auto c = MakeContour({{0, 0, 0, 1}, {5, 0}, {10, 0, 0, 1}, {5, -5}}, 1);
    c->SetDataPtr(doc.get());
    GradePoint(doc.get(), c->GetP(2), {{0, 0}, {0, 0}, {2, 0}});
    c->CalcGrade();
    EXPECT_EQ(c->GetP(1)->GetGradeArray(), nullptr);
    EXPECT_EQ(c->GetP(3)->GetGradeArray(), nullptr);

    // Without a document, grading is skipped and only the base handles are made.
    auto lone = MakeContour({{0, 0, 0, 1}, {5, 0}, {10, 0, 0, 1}}, 1);
    lone->Refresh(1);
    EXPECT_EQ(lone->GetP(1)->GetGradeArray(), nullptr);
    EXPECT_EQ(lone->GetChanged(), 0);
}

TEST(ContourGrade, ChangingTheBaseSizeNeedsNewHandles)
{
    auto doc = MakeDoc(3, 1);
    auto c = MakeContour({{0, 0}, {4, 0}, {4, 4}}, 1);
    c->SetDataPtr(doc.get());
    for (int i = 0; i < 3; ++i)
        GradePoint(doc.get(), c->GetP(i), {{-1, 0}, {0, 0}, {1, 0}});
    c->Refresh(0);
    c->ChangeBaseSize(doc->GetSizeList()->GetAt(2));
    EXPECT_DOUBLE_EQ(c->GetP(1)->x, 5.0);
    EXPECT_EQ(c->GetChanged(), 1);
}

TEST(ContourGrade, StretchesRefreshedTogetherGetTheHandlesOfTheirOwnRefresh)
{
    // Five curved stretches and a straight segment around a closed outline: the
    // stretches are refreshed two at a time (one with coincident points, which
    // collapse in its spline) and the last alone; each point's handles must be, bit
    // for bit, those of its stretch refreshed on its own.
    const int corners[] = {0, 5, 9, 10, 16, 20};
    const auto build = [&] {
        auto c = std::make_unique<CContour>(OBJ_CONTOUR_INTERNAL);
        c->SetClosed(1);
        for (int i = 0; i < 24; ++i) {
            const double a = 2 * std::numbers::pi * (i == 7 ? 6 : i) / 24;
            CPointInfo p((10 + std::sin(3 * a)) * std::cos(a), (10 + std::sin(3 * a)) * std::sin(a));
            p.SetCurvePoint(std::find(std::begin(corners), std::end(corners), i) == std::end(corners));
            c->AddPoint(&p);
        }
        return c;
    };
    auto together = build();
    together->Refresh(0);
    auto alone = build();
    const std::pair<int, int> curved[] = {{0, 5}, {5, 9}, {10, 16}, {16, 20}, {20, 0}};
    for (auto [a, b] : curved)
        alone->Refresh(a, b, nullptr);
    const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    for (auto [a, b] : curved) {
        for (int i = a; i != b; i = (i + 1) % 24) {
            const int j = (i + 1) % 24;
            EXPECT_EQ(bits(together->GetP(i)->GetVpx()), bits(alone->GetP(i)->GetVpx())) << i;
            EXPECT_EQ(bits(together->GetP(i)->GetVpy()), bits(alone->GetP(i)->GetVpy())) << i;
            EXPECT_EQ(bits(together->GetP(j)->GetVmx()), bits(alone->GetP(j)->GetVmx())) << j;
            EXPECT_EQ(bits(together->GetP(j)->GetVmy()), bits(alone->GetP(j)->GetVmy())) << j;
        }
    }
    EXPECT_NE(together->GetP(2)->GetVpx(), 0.0);
}

namespace {

// R's grading between grade points P and Q the long way: each size's step from the
// point-by-point rule (Grade) assigned into an array of the size list's count (R's
// own when it has that count), then SetAbsVals.
CGradeArray GradedOneByOne(CContour& c, CSizeList* list, CPointInfo* P, CPointInfo* Q, CPointInfo* R,
                           const CGradeArray* before)
{
    const int count = list->GetSize();
    CGradeArray ref = before && before->GetSize() == count ? *before : CGradeArray();
    ref.PrepareSteps(list, count);
    const int base = list->GetBaseSize()->GetIndex();
    const auto step = [&](int s, double& prevX, double& prevY) {
        CSizeT* size = list->GetAt(s);
        if (!size->GetVisible()) {
            *ref.Val(s) = CGradeVal();
            return;
        }
        const CSizePoint a = P->Abs(size), b = Q->Abs(size);
        const CPointType dA(a.X() - P->x, a.Y() - P->y, 0.0), dB(b.X() - Q->x, b.Y() - Q->y, 0.0);
        CPointType out;
        c.Grade(P, Q, R, dA, dB, out);
        *ref.Val(s) = CGradeVal(out.x - prevX, out.y - prevY);
        prevX = out.x;
        prevY = out.y;
    };
    double px = 0.0, py = 0.0;
    for (int s = base + 1; s < count; ++s)
        step(s, px, py);
    *ref.Val(base) = CGradeVal();
    px = py = 0.0;
    for (int s = base - 1; s >= 0; --s)
        step(s, px, py);
    ref.SetAbsVals(R);
    return ref;
}

}  // namespace

TEST(ContourGrade, CalcGradeWritesStepsAndPlacesInOnePassAsTheSeparatePassesDid)
{
    // A closed outline of three grade points: a chord that collapses in the sizes two
    // steps from the base (its ends meet), one of coincident grade points, and one
    // graded unevenly. Every value of each point between them must equal, bit for
    // bit, the point-by-point rule followed by SetAbsVals, with the base at either
    // end or inside, sizes hidden, the list shown or not, and the point's array
    // missing, of the list's count (handles and z kept) or of another; the uneven
    // grade point's own array of fewer sizes than the list or not. New arrays without
    // places take runs of either parity on both sides of the base.
    struct Case {
        int base;
        std::vector<int> hidden;
        int listShown;
        int oldCount;      // 0: no array before
        int shortEnd = 0;  // the uneven grade point's sizes, 0: the list's
    } cases[] = {{0, {}, 1, 0},  {4, {}, 1, 0},  {2, {0, 3}, 1, 0}, {2, {1, 4}, 0, 0}, {4, {3}, 1, 5},
                 {0, {1}, 1, 3}, {2, {}, 0, 5},  {1, {0, 2}, 1, 5}, {2, {}, 1, 0, 3},  {4, {1}, 1, 5, 2},
                 {1, {}, 0, 0},  {3, {2}, 0, 0}, {0, {}, 0, 0},     {4, {}, 0, 0}};
    const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "base " << k.base << " old " << k.oldCount << " shown "
                                        << k.listShown << " short " << k.shortEnd);
        auto doc = MakeDoc(5, k.base, k.listShown);
        CSizeList* list = doc->GetSizeList();
        auto c = MakeContour(
            {{0, 0, 1, 1}, {3, 1, 1}, {6, -1}, {10, 0, 0, 1}, {12, 4, 1}, {10, 0, 0, 1}, {5, -6, 1}}, 1);
        c->SetDataPtr(doc.get());
        GradePoint(doc.get(), c->GetP(0), {{2.5, 0}, {2.5, 0}, {2.5, 0}, {2.5, 0}, {2.5, 0}});
        GradePoint(doc.get(), c->GetP(3), {{-2.5, 0}, {-2.5, 0}, {-2.5, 0}, {-2.5, 0}, {-2.5, 0}});
        GradePoint(doc.get(), c->GetP(5), {{0.3, -0.7}, {-0.1, 0.2}, {0.9, 0.4}, {0.25, -1.5}, {-0.6, 0.05}});
        if (k.shortEnd) {
            c->GetP(5)->GetGradeArray()->SetNumSizes(k.shortEnd);
            c->GetP(5)->SetAbsVals();
        }
        for (int s : k.hidden)
            list->GetAt(s)->SetVisible(0);
        const int between[] = {1, 2, 4, 6};
        std::vector<CGradeArray> before;
        for (int j : between) {
            if (k.oldCount) {
                auto* old = new CGradeArray();
                old->SetNumSizes(k.oldCount);
                for (int s = 0; s < k.oldCount; ++s) {
                    old->Val(s)->SetDelta(9, 8, 0.25 * s);
                    old->Val(s)->SetAbs(7, 6, 0.5 + s);
                    old->Val(s)->Place().SetVpx(1.0 + s);
                    old->Val(s)->Place().SetVmy(-2.0 - s);
                }
                c->GetP(j)->SetGradeArray(old);
            }
            before.push_back(c->GetP(j)->GetGradeArray() ? *c->GetP(j)->GetGradeArray() : CGradeArray());
        }
        c->CalcGrade();
        for (int i = 0; i < 4; ++i) {
            const int j = between[i];
            CPointInfo* P = c->GetP(j < 3 ? 0 : (j < 5 ? 3 : 5));
            CPointInfo* Q = c->GetP(j < 3 ? 3 : (j < 5 ? 5 : 0));
            const CGradeArray ref =
                GradedOneByOne(*c, list, P, Q, c->GetP(j), k.oldCount ? &before[i] : nullptr);
            const CGradeArray* g = c->GetP(j)->GetGradeArray();
            ASSERT_NE(g, nullptr) << j;
            ASSERT_EQ(g->GetSize(), 5) << j;
            EXPECT_EQ(g->GetSizeList(), list);
            EXPECT_EQ(g->GetOwner(), c->GetP(j));
            for (int s = 0; s < 5; ++s) {
                CGradeVal* v = g->Val(s);
                CGradeVal* r = ref.Val(s);
                const CSizePoint a = v->Place(), b = r->Place();
                const double got[] = {v->Dx(), v->Dy(),    v->Dz(),    a.X(),      a.Y(),
                                      a.Z(),   a.GetVpx(), a.GetVpy(), a.GetVmx(), a.GetVmy()};
                const double want[] = {r->Dx(), r->Dy(),    r->Dz(),    b.X(),      b.Y(),
                                       b.Z(),   b.GetVpx(), b.GetVpy(), b.GetVmx(), b.GetVmy()};
                for (int f = 0; f < 10; ++f)
                    EXPECT_EQ(bits(got[f]), bits(want[f]))
                        << "point " << j << " size " << s << " field " << f;
            }
        }
        // The collapsing chord's points follow the mean of its ends' moves there.
        const int collapsed = k.base == 2 ? 0 : 2;
        if (list->GetAt(collapsed)->GetVisible() && k.listShown) {
            EXPECT_EQ(c->GetP(1)->Abs(list->GetAt(collapsed)).X(), 3.0);
        }
    }
}

TEST(ContourGrade, SizesWhoseChordTurnsAlikeAnywhereInTheRunFollowTheRule)
{
    // One end of the chord steps out and back along the run, so that its place, and
    // the chord's turn, come again bit for bit in sizes that are not neighbours
    // (sizes 0, 2, 4 and 6 at one place, 1 and 5 at the base's); the other end stays
    // or moves evenly. With a nudge, the last size's place lies a hair off the
    // others' and its turn differs from theirs in the last bits only. Every value of
    // the points between them must be the rule's in each size.
    const std::pair<double, double> there{1.0, 0.5}, back{-1.0, -0.5};
    struct Case {
        std::pair<double, double> other;  // the other end's step in every size
        int listShown;
        int hidden;    // a hidden size, or -1
        double nudge;  // added to the last size's step in y
    } cases[] = {{{0.0, 0.0}, 1, -1, 0.0},
                 {{0.25, -0.75}, 1, -1, 0.0},
                 {{0.0, 0.0}, 0, -1, 0.0},
                 {{0.25, -0.75}, 1, 1, 0.0},
                 {{0.0, 0.0}, 1, -1, 0x1p-40}};
    const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "other " << k.other.first << " shown " << k.listShown << " hidden "
                                        << k.hidden << " nudge " << k.nudge);
        auto doc = MakeDoc(7, 3, k.listShown);
        CSizeList* list = doc->GetSizeList();
        auto c = MakeContour({{0, 0, 0, 1}, {2, 1.5, 1}, {5, 2}, {9, 0.5, 0, 1}, {4, -4, 1}}, 1);
        c->SetDataPtr(doc.get());
        GradePoint(doc.get(), c->GetP(0),
                   {there, back, there, {0.0, 0.0}, there, back, {there.first, there.second + k.nudge}});
        GradePoint(doc.get(), c->GetP(3), {k.other, k.other, k.other, {0.0, 0.0}, k.other, k.other, k.other});
        if (k.hidden >= 0)
            list->GetAt(k.hidden)->SetVisible(0);
        c->CalcGrade();
        for (int j : {1, 2}) {
            const CGradeArray ref = GradedOneByOne(*c, list, c->GetP(0), c->GetP(3), c->GetP(j), nullptr);
            const CGradeArray* g = c->GetP(j)->GetGradeArray();
            ASSERT_NE(g, nullptr) << j;
            ASSERT_EQ(g->GetSize(), 7) << j;
            for (int s = 0; s < 7; ++s) {
                const CGradeVal* v = g->Val(s);
                const CGradeVal* r = ref.Val(s);
                EXPECT_EQ(bits(v->Dx()), bits(r->Dx())) << "point " << j << " size " << s;
                EXPECT_EQ(bits(v->Dy()), bits(r->Dy())) << "point " << j << " size " << s;
                EXPECT_EQ(bits(v->AbsX()), bits(r->AbsX())) << "point " << j << " size " << s;
                EXPECT_EQ(bits(v->AbsY()), bits(r->AbsY())) << "point " << j << " size " << s;
            }
            if (k.listShown && k.other.first == 0.0 && k.hidden < 0 && k.nudge == 0.0) {
                // Sizes of one turn move the point alike: its steps out of them and
                // back are equal and opposite.
                EXPECT_EQ(bits(g->Val(2)->Dx()), bits(g->Val(4)->Dx())) << "point " << j;
                EXPECT_EQ(bits(g->Val(6)->Dx()), bits(-g->Val(5)->Dx())) << "point " << j;
                EXPECT_EQ(bits(g->Val(0)->Dy()), bits(-g->Val(1)->Dy())) << "point " << j;
                EXPECT_NE(g->Val(4)->Dx(), 0.0) << "point " << j;
            }
        }
    }
}
