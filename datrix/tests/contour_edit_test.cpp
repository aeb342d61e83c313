/*
 * Exercises the operations that rewrite a contour's point list: inserting, removing, swapping,
 * merging coincident points, respacing, subdividing and deriving construction lines. Mapped
 * registers a contour and its points in a document, and AddSeg then hangs a segment on two of
 * those points, so Mapped has to run first. The tests check the list and what depends on it:
 * contour indexes, segment ends, the document's id map and the grading. Several also watch the
 * changed flag, which Refresh(1) clears so that a later check sees the effect of one call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ContourTestUtil.h"
#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/DimensionArray.h"
#include "datrix/GradeVal.h"
#include "datrix/LineArray.h"
#include "datrix/Stitch.h"

namespace {

std::vector<double> Xs(const CContour& c)
{
    std::vector<double> xs;
    for (int i = 0; i < c.GetSize(); ++i)
        xs.push_back(c.GetP(i)->x);
    return xs;
}

// A contour mapped in doc, with its document pointer set.
std::unique_ptr<CContour> Mapped(CAllData* doc, std::initializer_list<PtDef> pts, int closed = 0)
{
    auto c = MakeContour(pts, closed, OBJ_CONTOUR_OUTER);
    c->SetDataPtr(doc);
    c->SetAllIds(doc);
    return c;
}

// Adds a segment between the points in slots from and to. The segment is built from ids, so the
// contour and its points must already have theirs. The object AddSegment returns is the one
// registered and linked, not the local s. SetPtrsByIds turns the ids into the pointers that the
// tests read back through GetStart and GetEnd.
CSegment* AddSeg(CAllData* doc, CContour* c, int from, int to)
{
    CSegment s(c->GetID(), c->GetP(from)->GetID(), c->GetP(to)->GetID(), -1);
    CSegment* t = c->AddSegment(s);
    doc->AddQRObjectToMap(t);
    t->SetPtrsByIds(doc);
    return t;
}

}  // namespace

TEST(ContourEdit, InsertPointTakesGradingAndSeamFromItsNeighbours)
{
    auto doc = MakeDoc(3, 1);
    // The values of a point are x, y, curve flag and grade flag, so the first and third points are
    // grade points and the second is not.
    auto c = Mapped(doc.get(), {{0, 0, 0, 1}, {4, 0}, {4, 4, 0, 1}}, 1);
    CPointInfo* a = c->GetP(0);
    CPointInfo* b = c->GetP(1);
    GradePoint(doc.get(), a, {{-1, 0}, {0, 0}, {2, 1}});
    a->SetSeamCode(7);
    a->SetSeamValue(1.0);
    // The new point lies halfway between x 0 and x 4, so the seam values 1 and 3 must give 2.
    b->SetSeamValue(3.0);
    CPointInfo src(2, 0);
    auto* p = dynamic_cast<CPointInfo*>(c->InsertPoint(&src, a, b));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(c->GetP(1), p);
    EXPECT_EQ(p->GetContourIndex(), 1);
    EXPECT_EQ(c->GetSize(), 4);
    // One graded neighbour is enough to make the new point a grade point, since b is ungraded.
    EXPECT_EQ(p->GetGradePoint(), 1);
    EXPECT_EQ(p->GetCurvePoint(), 0);
    EXPECT_EQ(p->GetSeamCode(), 7);
    EXPECT_DOUBLE_EQ(p->GetSeamValue(), 2.0);
    // Its own copy of the first neighbour's grading, positioned from the new point.
    ASSERT_NE(p->GetGradeArray(), nullptr);
    EXPECT_NE(p->GetGradeArray(), a->GetGradeArray());
    CSizeList* sizes = doc->GetSizeList();
    // Sizes 0 and 2 are the ones with nonzero offsets. The absolute positions differ because p
    // lies elsewhere, so the comparison is on the distance from each size's position to its own
    // point.
    for (int s : {0, 2}) {
        const CSizePoint pa = a->Abs(sizes->GetAt(s));
        const CSizePoint pp = p->Abs(sizes->GetAt(s));
        ASSERT_FALSE(pp.Holds(p->x));
        EXPECT_DOUBLE_EQ(pp.X() - p->x, pa.X() - a->x);
        EXPECT_DOUBLE_EQ(pp.Y() - p->y, pa.Y() - a->y);
    }
    // The insertion refreshed the contour.
    EXPECT_EQ(c->GetChanged(), 0);

    // A curve neighbour makes a curve point; ungraded neighbours an ungraded one.
    auto u = MakeContour({{0, 0}, {4, 0, 1}, {4, 4}}, 1);
    auto* q = dynamic_cast<CPointInfo*>(u->InsertPoint(&src, u->GetP(1), u->GetP(2)));
    EXPECT_EQ(q->GetCurvePoint(), 1);
    EXPECT_EQ(q->GetGradePoint(), 0);
    EXPECT_EQ(q->GetGradeArray(), nullptr);
    EXPECT_EQ(u->IndexOf(q), 2);
    // A point group takes buttons, not contour points.
    CContour group(OBJ_CONTOUR_POINTGROUP);
    EXPECT_EQ(group.InsertPoint(&src, nullptr, nullptr), nullptr);
    EXPECT_EQ(group.GetSize(), 0);
    // A plain point gives the new contour point its place.
    CPointType plain(9, 9, 0);
    auto* r = dynamic_cast<CPointInfo*>(c->InsertPoint(&plain, c->GetP(0), c->GetP(1)));
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->x, 9.0);
}

TEST(ContourEdit, RemovePointsRanges)
{
    // Both ends of a range are included, so {1, 3} takes three points. A range with from above to
    // wraps: {4, 1} takes slots 4, 5, 0 and 1 and leaves 2 and 3. The last three rows are refused
    // whole: {3, 2} would go through all six slots, and -1 and 6 lie outside 0 to 5.
    struct Case {
        int from, to;
        std::vector<double> left;
    } cases[] = {
        {2, 2, {0, 1, 3, 4, 5}},     {1, 3, {0, 4, 5}},          {4, 1, {2, 3}},  // forward round the end
        {3, 2, {0, 1, 2, 3, 4, 5}},                                               // would take every point
        {-1, 2, {0, 1, 2, 3, 4, 5}}, {0, 6, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.from * 10 + k.to);
        auto c = MakeContour({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
        // Clears the changed flag, so that the check at the end of the loop sees only what
        // RemovePoints did.
        c->Refresh(1);
        c->RemovePoints(k.from, k.to);
        EXPECT_EQ(Xs(*c), k.left);
        for (int i = 0; i < c->GetSize(); ++i)
            EXPECT_EQ(c->GetP(i)->GetContourIndex(), i);
        // Six points left means the range was refused, and a refused call must not mark the
        // contour as changed.
        EXPECT_EQ(c->GetChanged(), k.left.size() == 6 ? 0 : 1);
    }
}

TEST(ContourEdit, RemovedPointsLeaveSegmentsHitsAndMap)
{
    // Declared before the contour, so the document is destroyed after the contour that points to
    // it.
    CAllData doc;
    auto c = Mapped(&doc, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    CSegment* s = AddSeg(&doc, c.get(), 1, 3);
    CPointInfo* gone = c->GetP(1);
    // Taken before the removal, because the later checks need the number and not the point.
    const int id = gone->GetID();
    // Point 1 is both the start of the segment and the start of the hit segment, so one removal
    // has to clear both pointers.
    c->SetHitSegment(gone, c->GetP(2));
    c->RemovePoints(1, 1);
    EXPECT_EQ(s->GetStart(), nullptr);
    EXPECT_EQ(s->GetIdStart(), id);  // the id stays for the disconnected segment to be found
    EXPECT_EQ(c->GetHitStart(), nullptr);
    EXPECT_EQ(doc.GetQRObjectById(id), nullptr);
}

TEST(ContourEdit, SwapPoints)
{
    auto c = MakeContour({{0, 0}, {1, 0}, {2, 0}});
    CPointInfo* a = c->GetP(0);
    CPointInfo* b = c->GetP(2);
    c->Refresh(1);
    c->SwapPoints(a, b);
    EXPECT_EQ(c->GetP(0), b);
    EXPECT_EQ(c->GetP(2), a);
    EXPECT_EQ(a->GetContourIndex(), 2);
    EXPECT_EQ(c->GetChanged(), 1);
    // This point is in no slot of the contour, so the swap must leave a where the first swap put
    // it.
    CPointInfo stranger(5, 5);
    c->SwapPoints(a, &stranger);
    EXPECT_EQ(c->GetP(2), a);
}

TEST(ContourEdit, RemovePtOnPtKeepsTheGradePointAndRedirectsSegments)
{
    CAllData doc;
    // Slots 2 and 3 share the place (2, 0) and only slot 3 is a grade point. It therefore survives
    // although it comes second, and both segments that used slot 2 must move over to it.
    auto c = Mapped(&doc, {{0, 0}, {1, 0}, {2, 0}, {2, 0, 0, 1}, {3, 3}}, 1);
    CPointInfo* p2 = c->GetP(2);
    CPointInfo* p3 = c->GetP(3);
    CSegment* s = AddSeg(&doc, c.get(), 0, 2);
    CSegment* t = AddSeg(&doc, c.get(), 2, 4);  // the other segment on the point
    EXPECT_EQ(c->RemovePtOnPt(), 1);
    ASSERT_EQ(c->GetSize(), 4);
    EXPECT_EQ(c->GetP(2), p3);
    EXPECT_EQ(s->GetEnd(), p3);
    EXPECT_EQ(s->GetIdEnd(), p3->GetID());
    EXPECT_EQ(t->GetStart(), p3);
    // A second pass finds no coincident neighbours and returns 0.
    EXPECT_EQ(c->RemovePtOnPt(), 0);
    EXPECT_EQ(c->FindSlot(p2), -1);

    // Without a grade point the second one goes and its segment ends on the first.
    auto d = Mapped(&doc, {{0, 0}, {1, 0}, {1, 0}, {1, 0}, {3, 3}}, 1);
    CPointInfo* keep = d->GetP(1);
    CSegment* u = AddSeg(&doc, d.get(), 3, 4);
    // Two points go in this one call and the result is still 1, so the return value says that
    // something was removed, not how many.
    EXPECT_EQ(d->RemovePtOnPt(), 1);
    EXPECT_EQ(Xs(*d), (std::vector<double>{0, 1, 3}));
    EXPECT_EQ(u->GetStart(), keep);

    // Every point on one place: one stays.
    auto e = MakeContour({{2, 2}, {2, 2}, {2, 2}}, 1);
    EXPECT_EQ(e->RemovePtOnPt(), 1);
    EXPECT_EQ(e->GetSize(), 1);
}

TEST(ContourEdit, SwapNonCWPointsUndoesSpikes)
{
    // The outline runs along y = 0 from x 0 to 2, back to 1 and on to 3. Swapping slots 1 and 2
    // gives 0, 1, 2, 3 and removes the run back.
    auto c = MakeContour({{0, 0}, {2, 0}, {1, 0}, {3, 0}, {3, 3}, {0, 3}}, 1);
    CPointInfo* two = c->GetP(1);
    CPointInfo* one = c->GetP(2);
    EXPECT_EQ(c->SwapNonCWPoints(), 1);
    EXPECT_EQ(c->GetP(1), one);
    EXPECT_EQ(c->GetP(2), two);
    EXPECT_EQ(c->SwapNonCWPoints(), 0);

    // Collinear points: the closing segment runs back and counts as a spike.
    auto line = MakeContour({{0, 0}, {1, 0}, {2, 0}}, 1);
    EXPECT_EQ(line->SwapNonCWPoints(), 1);
    EXPECT_EQ(line->GetSize(), 3);

    // A real corner whose next point runs back along the same line.
    auto corner = MakeContour({{0, 0}, {4, 0}, {3, 1}, {4.5, -0.5}, {6, 3}, {0, 3}}, 1);
    // From (4, 0) to (3, 1) the step is (-1, 1), and the next one to (4.5, -0.5) is (1.5, -1.5),
    // exactly opposite. With the two points swapped, the outline runs straight from (3, 1) through
    // (4, 0) to (4.5, -0.5).
    CPointInfo* tip = corner->GetP(1);
    CPointInfo* back = corner->GetP(2);
    EXPECT_EQ(corner->SwapNonCWPoints(), 1);
    EXPECT_EQ(corner->GetP(1), back);
    EXPECT_EQ(corner->GetP(2), tip);
}

TEST(ContourEdit, RemoveEqualPointsKeepsNotchesAndRedirectsIds)
{
    CAllData doc;
    auto c = std::make_unique<CContour>(OBJ_CONTOUR_OUTER);
    CPointInfo p0(0, 0), p1(1, 0), p3(3, 0);
    CNotch n(nullptr);
    n.Set(1, 0, 0);
    // Set on the plain point only. The notch at the same place has to take this flag over when the
    // plain point is merged into it.
    p1.SetGradePoint(1);
    c->AddPoint(&p0);
    c->AddPoint(&p1);
    c->AddPoint(&n);
    c->AddPoint(&p3);
    c->SetDataPtr(&doc);
    c->SetAllIds(&doc);
    CPointInfo* plain = c->GetP(1);
    CPointInfo* notch = c->GetP(2);
    const int plainId = plain->GetID();
    CSegment* s = AddSeg(&doc, c.get(), 0, 1);
    c->RemoveEqualPoints(&doc);
    ASSERT_EQ(c->GetSize(), 3);
    EXPECT_EQ(c->GetP(1), notch);
    EXPECT_EQ(notch->GetContourIndex(), 1);
    // The id of the removed point must still lead to an object, so its map entry now points to the
    // notch.
    EXPECT_EQ(doc.GetQRObjectById(plainId), notch);
    EXPECT_EQ(notch->GetGradePoint(), 1);
    EXPECT_EQ(s->GetEnd(), notch);

    // A notch followed by a coincident plain point keeps the notch.
    auto d = std::make_unique<CContour>(OBJ_CONTOUR_OUTER);
    CPointInfo q(5, 5);
    d->AddPoint(&n);
    d->AddPoint(&q);
    d->AddPoint(&p3);
    d->SetAllIds(&doc);
    const int qId = d->GetP(1)->GetID();
    CPointInfo* dn = d->GetP(0);
    // The points lie at (1, 0), (5, 5) and (3, 0), so this first call has nothing to merge. The
    // middle one is then moved onto the notch and the second call removes it.
    d->RemoveEqualPoints(&doc);
    EXPECT_EQ(d->GetSize(), 3);  // (5, 5) is elsewhere
    d->GetP(1)->Set(1, 0, 0);
    d->RemoveEqualPoints(&doc);
    ASSERT_EQ(d->GetSize(), 2);
    EXPECT_EQ(d->GetP(0), dn);
    EXPECT_EQ(doc.GetQRObjectById(qId), dn);
}

TEST(ContourEdit, RemoveEqualPointsPassesGradingOn)
{
    auto doc = MakeDoc(3, 1);
    // Slots 1 and 2 coincide and both are curve points, but only slot 1 is graded. The later point
    // stays in the list here, so the id, the grade flag and the offsets of the removed one have to
    // be carried over to it.
    auto c = Mapped(doc.get(), {{0, 0}, {1, 0, 1, 1}, {1, 0, 1}, {3, 0}});
    CPointInfo* graded = c->GetP(1);
    CPointInfo* kept = c->GetP(2);
    GradePoint(doc.get(), graded, {{-1, 0}, {0, 0}, {1, 0}});
    const int gradedId = graded->GetID();
    c->RemoveEqualPoints(doc.get());
    ASSERT_EQ(c->GetSize(), 3);
    EXPECT_EQ(c->GetP(1), kept);
    // The plain point takes over the graded one with its id and grading.
    EXPECT_EQ(kept->GetID(), gradedId);
    EXPECT_EQ(kept->GetGradePoint(), 1);
    ASSERT_NE(kept->GetGradeArray(), nullptr);
    // Size 2 was graded with the offset (1, 0), so finding 1.0 here shows that the offsets came
    // over and not just the flag.
    EXPECT_DOUBLE_EQ(kept->GetGradeArray()->Val(2)->Dx(), 1.0);
    EXPECT_EQ(doc->GetQRObjectById(gradedId), kept);
}

TEST(ContourEdit, RearrangePointsSpacesAStretchEvenly)
{
    // The stretch runs from x 0 to x 6, and x 8 lies outside it and stays. A count of 3 cuts it
    // into parts of 2 and inserts 2 and 4. A step of 2.5 fits 2.4 times, which gives two parts of
    // 3 and one new point. The old inner points 1 and 5 go in both cases, and the return value
    // counts the inserted points only.
    struct Case {
        int count;
        double step;
        int inserted;
        std::vector<double> xs;
    } cases[] = {
        {3, 0.0, 2, {0, 2, 4, 6, 8}},
        {0, 2.5, 1, {0, 3, 6, 8}},
        {0, 7.0, 0, {0, 6, 8}},        // shorter than a step: the inner points stay removed
        {0, 0.0, 0, {0, 1, 5, 6, 8}},  // no count and no step: nothing changes
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.count * 100 + k.step);
        auto c = MakeContour({{0, 0}, {1, 0}, {5, 0}, {6, 0}, {8, 0}});
        c->Refresh(1);
        EXPECT_EQ(c->RearrangePoints(k.count, c->GetP(0), c->GetP(3), k.step), k.inserted);
        EXPECT_EQ(Xs(*c), k.xs);
        // Measuring refreshes; a changed point list is marked for the next refresh.
        EXPECT_EQ(c->GetChanged(), (k.count > 0 || k.step > 0) ? 1 : 0);
        for (int i = 0; i < c->GetSize(); ++i)
            EXPECT_EQ(c->GetP(i)->GetContourIndex(), i);
    }
    // The whole outline when a and b are one point.
    auto r = MakeContour({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 1);
    // The perimeter is 16, so eight parts are 2 long and slot i lies 2 * i along the outline from
    // (0, 0). Slot 2 is the corner (4, 0), slot 3 is (4, 2) and slot 7, at distance 14, is (0, 2).
    // The start point stays, which leaves seven new ones.
    EXPECT_EQ(r->RearrangePoints(8, r->GetP(0), r->GetP(0), 0.0), 7);
    ASSERT_EQ(r->GetSize(), 8);
    EXPECT_DOUBLE_EQ(r->GetP(2)->x, 4.0);
    EXPECT_DOUBLE_EQ(r->GetP(3)->y, 2.0);
    EXPECT_DOUBLE_EQ(r->GetP(7)->y, 2.0);
}

TEST(ContourEdit, AddPointsSubdividesLongSegments)
{
    // With a step of 1, a segment of 0.5 stays whole, 1.5 is cut into two parts of 0.75 and 3.5
    // into three of about 1.17. A part can thus come out shorter or longer than the step.
    struct Case {
        double length;
        std::vector<double> xs;
    } cases[] = {
        {0.5, {0, 0.5}},
        {1.5, {0, 0.75, 1.5}},
        {3.5, {0, 3.5 / 3, 7.0 / 3, 3.5}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.length);
        auto c = MakeContour({{0, 0}, {k.length, 0}});
        // The expected list holds the two original ends as well, hence the minus 2.
        EXPECT_EQ(c->AddPoints(1.0, 0, 1), static_cast<int>(k.xs.size()) - 2);
        ASSERT_EQ(c->GetSize(), static_cast<int>(k.xs.size()));
        for (size_t i = 0; i < k.xs.size(); ++i)
            EXPECT_NEAR(c->GetP(int(i))->x, k.xs[i], 1e-12);
    }
    auto c = MakeContour({{0, 0}, {3, 0}, {3, 2}}, 1);
    // A step of zero has no spacing to offer, so no point is added.
    EXPECT_EQ(c->AddPoints(0.0, 0, 2), 0);
    // The closing edge from (3, 2) back to (0, 0) is about 3.61 long and is cut into three parts,
    // which gives its two new points.
    EXPECT_EQ(c->AddPoints(1.0, 0, 0), 5);  // once around: 2 + 1 + 2 new points
    EXPECT_EQ(c->GetSize(), 8);
}

TEST(ContourEdit, AddPointsToNonStitchSegsSkipsStitchedStretches)
{
    CAllData doc;
    auto c = Mapped(&doc, {{0, 0}, {6, 0}, {12, 0}, {12, 6}, {0, 6}}, 1);
    // Without segments the whole outline is respaced.
    auto plain = MakeContour({{0, 0}, {6, 0}, {6, 6}, {0, 6}}, 1);
    // The perimeter of 24 makes eight parts of 3. Seven new points and a size of 8 mean that only
    // one of the four old points stayed; the others were replaced.
    EXPECT_EQ(plain->AddPointsToNonStitchSegs(3.0), 7);
    EXPECT_EQ(plain->GetSize(), 8);

    auto other = Mapped(&doc, {{0, 10}, {12, 10}});
    // The two segments share slots 0 and 2 and together cover the whole outline: the stitched one
    // passes slot 1, the loose one slots 3 and 4.
    CSegment* stitched = AddSeg(&doc, c.get(), 0, 2);
    CSegment* loose = AddSeg(&doc, c.get(), 2, 0);
    CStitch st;
    CSegment* partner = AddSeg(&doc, other.get(), 0, 1);
    // The link is made in both directions: each segment knows the stitch and the stitch holds both
    // segments.
    for (CSegment* s : {stitched, partner}) {
        s->SetStitch(&st);
        st.Add(s);
    }
    // The loose stretch (12,0) -> (12,6) -> (0,6) -> (0,0) is respaced by 3 between
    // its points on segments (1 + 3 + 1 new points); the stitched one keeps its
    // middle point.
    EXPECT_EQ(c->AddPointsToNonStitchSegs(3.0), 5);
    EXPECT_EQ(c->GetSize(), 10);
    EXPECT_DOUBLE_EQ(c->GetP(1)->x, 6.0);
    // The loose segment still starts in slot 2, so no point was inserted ahead of it in the
    // stitched stretch.
    EXPECT_EQ(loose->GetStart(), c->GetP(2));
}

TEST(ContourEdit, AddLinesAutoOnARectangle)
{
    CAllData doc;
    ASSERT_EQ(doc.CreateObjects(), 1);
    CLineArray* lines = doc.GetLineArray();
    // A new document already holds some lines, so the lines made from the contour start at this
    // index.
    const int axes = lines->GetSize();
    auto c = Mapped(&doc, {{0, 0, 0, 1}, {4, 0, 0, 1}, {4, 2, 0, 1}, {0, 2, 0, 1}}, 1);
    // The result is 0 although four lines are added, so it is no count of them.
    EXPECT_EQ(c->AddLinesAuto(&doc, lines), 0);
    ASSERT_EQ(lines->GetSize(), axes + 4);
    int vertical = 0, horizontal = 0;
    for (int i = axes; i < lines->GetSize(); ++i) {
        CLine* l = lines->GetLine(i);
        EXPECT_EQ(l->GetIndex(), i);
        EXPECT_EQ(l->IsInfinite(), 0);
        EXPECT_EQ(doc.GetQRObjectById(l->GetID()), l);
        (l->GetLineType() == LINE_VERTICAL ? vertical : horizontal)++;
    }
    EXPECT_EQ(vertical, 2);
    EXPECT_EQ(horizontal, 2);
    // Each of the four sides gives one line with three constraints: two coincident ones, for the
    // corners at its ends, and one parallel to an axis. That makes 4 * 3 = 12.
    CDimensionArray* dims = doc.GetDimensionArray();
    ASSERT_EQ(dims->GetSize(), 12);
    int coincident = 0, parallel = 0;
    for (int i = 0; i < dims->GetSize(); ++i) {
        CDimension* d = dims->GetDimension(i);
        EXPECT_EQ(d->GetSecondGeomId(), d->GetSecondGeom()->GetID());
        if (d->GetType() == OBJ_DIMCOINCIDENT) {
            ++coincident;
            EXPECT_EQ(d->GetSecondGeom()->GetType(), OBJ_LINE);
        } else if (d->GetType() == OBJ_DIMPARALLEL) {
            ++parallel;
            auto* axis = static_cast<CLine*>(d->GetSecondGeom());
            EXPECT_TRUE(axis == lines->GetHorizontal() || axis == lines->GetVertical());
        }
    }
    EXPECT_EQ(coincident, 8);
    EXPECT_EQ(parallel, 4);

    // A point on the vertical centre makes the vertical centre line.
    auto t = Mapped(&doc, {{0, 0, 0, 1}, {2, 3, 0, 1}, {4, 0, 0, 1}}, 1);
    // The lines of the rectangle are still in the shared array, so counting starts again from
    // here.
    const int before = lines->GetSize();
    t->AddLinesAuto(&doc, lines);
    ASSERT_EQ(lines->GetSize(), before + 2);  // the base line and the centre line
    CLine* centre = lines->GetLine(before + 1);
    EXPECT_EQ(centre->GetLineType(), LINE_VERTICAL);
    // The centre line spans the height 0 to 3 and sticks out 0.05 at each end. It therefore starts
    // at y -0.05 and its direction, which is not a unit vector, is 3.1 long.
    EXPECT_NEAR(centre->GetBasePoint().x, 2.0, 1e-12);
    EXPECT_NEAR(centre->GetBasePoint().y, -0.05, 1e-12);
    EXPECT_NEAR(centre->GetDirection().y, 3.1, 1e-12);
}
