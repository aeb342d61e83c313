// Components and placed instances.
#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NComp.h"
#include "laymoralgo/core/NInst.h"

#include "EngineTestUtil.h"
#include "GarmentFixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace {

using laymortest::Rect;

// A box is given as min x, min y, max x, max y. The checks are non-fatal, so a wrong box reports
// each bad edge in one go.
void ExpectBox(const NBox& b, double x0, double y0, double x1, double y1)
{
    EXPECT_NEAR(b.minx, x0, 1e-9);
    EXPECT_NEAR(b.miny, y0, 1e-9);
    EXPECT_NEAR(b.maxx, x1, 1e-9);
    EXPECT_NEAR(b.maxy, y1, 1e-9);
}

}  // namespace

// Codes 0 to 3 are quarter turns and adding 4 mirrors the piece. With one rotation the two flip
// settings differ: flip 1 adds code 4, flip 2 adds code 6, the same mirror after a half turn. Once
// half turns are allowed both codes come in, so flips 1 and 2 give the same set. A rotation count
// of 0 behaves as 1.
TEST(Comp, AllowedOrientationsForEveryRotationAndFlip)
{
    struct Case {
        int rotations, flip;
        std::set<int> allowed;
        int nofOrients;
    } cases[] = {
        {1, 0, {0}, 1},
        {2, 0, {0, 2}, 2},
        {4, 0, {0, 1, 2, 3}, 4},
        {1, 1, {0, 4}, 2},
        {1, 2, {0, 6}, 2},
        {2, 1, {0, 2, 4, 6}, 4},
        {2, 2, {0, 2, 4, 6}, 4},
        {4, 1, {0, 1, 2, 3, 4, 5, 6, 7}, 8},
        {4, 2, {0, 1, 2, 3, 4, 5, 6, 7}, 8},
        {0, 0, {0}, 1},
    };
    for (const Case& c : cases) {
        NComp comp(Rect(0, 0, 4, 2));
        comp.rotations = c.rotations;
        comp.flipAllowance = c.flip;
        std::set<int> got;
        for (int o = 0; o < 8; ++o)
            if (comp.IsOrientAllowed(o))
                got.insert(o);
        EXPECT_EQ(got, c.allowed) << "rotations " << c.rotations << " flip " << c.flip;
        EXPECT_EQ(comp.GetNofOrients(), c.nofOrients);
        // Codes end at 7, so 8 is refused even where four rotations and a flip allow all the
        // others.
        EXPECT_FALSE(comp.IsOrientAllowed(8));
        // Lengthwise keeps straight quarters, crosswise odd ones.
        for (int o : c.allowed) {
            // The low bit of a code marks an odd quarter turn. The second argument narrows the
            // allowed codes by it: 0 keeps even codes, 2 keeps odd ones and 1 keeps both.
            EXPECT_EQ(comp.IsOrientAllowedIn(o, 0), (o & 1) == 0);
            EXPECT_EQ(comp.IsOrientAllowedIn(o, 2), (o & 1) == 1);
            EXPECT_TRUE(comp.IsOrientAllowedIn(o, 1));
        }
    }
}

TEST(Comp, FoldMasksLeaveTheOrientationsAlone)
{
    for (int rotations : {1, 2, 4})
        for (int flip : {0, 1, 2})
            for (int mask = 0; mask < 16; ++mask) {
                NComp plain(Rect(0, 0, 4, 2)), folded(Rect(0, 0, 4, 2));
                for (NComp* c : {&plain, &folded}) {
                    c->rotations = rotations;
                    c->flipAllowance = flip;
                }
                folded.foldMask = mask;
                for (int o = 0; o < 8; ++o)
                    EXPECT_EQ(folded.IsOrientAllowed(o), plain.IsOrientAllowed(o));
                // A fold is allowed only when all its bits are in the mask, so mask 4 admits fold
                // 4 but not fold 5. Fold 0 has no bits and passes under any mask. The pairs tried
                // join one of 1 and 2 with one of 4 and 8.
                for (int fold : {0, 1, 2, 4, 8, 5, 6, 9, 10})
                    EXPECT_EQ(folded.IsFoldAllowed(fold), (fold & mask) == fold) << mask << "/" << fold;
            }
}

TEST(Comp, FoldsAllowedByTheMask)
{
    struct Case {
        int mask, fold;
        bool allowed;
    } cases[] = {{0, 0, true}, {5, 4, true}, {3, 4, false}, {5, 5, true}, {15, 8, true}, {1, 2, false}};
    for (const Case& c : cases) {
        NComp comp(Rect(0, 0, 1, 1));
        comp.foldMask = c.mask;
        EXPECT_EQ(comp.IsFoldAllowed(c.fold), c.allowed) << c.mask << "/" << c.fold;
    }
}

TEST(Comp, NextAndRandomOrientation)
{
    NComp all(Rect(0, 0, 4, 2));
    all.rotations = 4;
    all.flipAllowance = 1;
    // The search starts after the given code and wraps past 7. From 3 with even codes only it
    // reaches 4, and from 7 with either kind it comes round to 0.
    EXPECT_EQ(all.NextOrient(3, 0), 4);
    EXPECT_EQ(all.NextOrient(7, 1), 0);
    NComp one(Rect(0, 0, 4, 2));
    // Only code 0 is allowed here and it is not crosswise, so no code matches. The call must still
    // end, and it hands back 0.
    EXPECT_EQ(one.NextOrient(0, 2), 0);

    EngineSeed(3);
    std::set<int> drawn;
    // Four odd codes can be drawn, so 200 draws from a fixed seed are ample to meet each of them,
    // and the result is repeatable.
    for (int i = 0; i < 200; ++i) {
        const int o = all.RandomOrient(2);
        EXPECT_EQ(o & 1, 1);
        drawn.insert(o);
    }
    EXPECT_EQ(drawn, (std::set<int>{1, 3, 5, 7}));
    // Equal seeds draw equal codes.
    EngineSeed(11);
    const int a = all.RandomOrient(1);
    EngineSeed(11);
    EXPECT_EQ(all.RandomOrient(1), a);

    // No quarter turn allowed and a crosswise draw: falls back instead of looping.
    ResetEngineFaults();
    EXPECT_EQ(one.RandomOrient(2), 0);
    // The fallback is not silent: it raises the fault count by one. That count outlives the call,
    // hence the resets before and after, which keep it from leaking into other checks.
    EXPECT_EQ(EngineFaultCount(), 1);
    ResetEngineFaults();
}

TEST(Comp, BoxesWidthsBundlesAndPriority)
{
    // The centre is (1, 0), away from the origin, so turning about the wrong point would show in
    // the boxes below.
    NComp c(Rect(-1, -1, 3, 1));  // 4 by 2
    ExpectBox(c.GetBox(0, 0), -1, -1, 3, 1);
    ExpectBox(c.GetBox(1, 0), 0, -2, 2, 2);  // turned about its centre
    // Fold 9 is 1 and 8 together: bit 1 keeps the half from the middle x = 1 rightwards, bit 8 the
    // half from the middle y = 0 upwards.
    ExpectBox(c.GetBox(0, 9), 1, 0, 3, 1);
    EXPECT_DOUBLE_EQ(c.GetOrientWidth(1, 0), 2);
    EXPECT_DOUBLE_EQ(c.GetOrientHeight(1, 0), 4);
    // Folds 1 and 2 halve the width and leave the height; folds 4 and 8 do the reverse.
    EXPECT_DOUBLE_EQ(c.GetOrientWidth(0, 1), 2);
    EXPECT_DOUBLE_EQ(c.GetOrientWidth(0, 4), 4);
    EXPECT_DOUBLE_EQ(c.GetOrientHeight(0, 4), 1);
    EXPECT_DOUBLE_EQ(c.GetOrientHeight(0, 2), 2);

    c.piecesPerBundle = 2;
    // Five pieces in bundles of two: 5 / 2 rounds up to 3 begun and down to 2 complete. The call
    // counts as one placed instance however many pieces it carries, and RemovePlaced has to be
    // given the same numbers to undo it.
    c.AddPlaced(5, 3);
    EXPECT_EQ(c.GetBundlesBegun(3), 3);
    EXPECT_EQ(c.GetBundlesComplete(3), 2);
    EXPECT_EQ(c.placedInsts, 1);
    c.RemovePlaced(5, 3);
    EXPECT_EQ(c.placedPieces, 0);
    EXPECT_EQ(c.orientPieces[3], 0);

    NComp p(NShape(NPolygon(NBox(0, 0, 10, 4))));
    EXPECT_DOUBLE_EQ(p.GetArea(), 40);
    p.SetOutline(NShape(NPolygon(NBox(0, 0, 10, 4))));
    // Box 10 by 4 and area 40: 4 * 8 + 12.
    EXPECT_DOUBLE_EQ(p.priority1, 44);
    NPolygon tri;
    const NPos pts[] = {{0, 0}, {0, 4}, {10, 4}, {10, 2}};
    tri.Assign(pts, 4);
    NComp q{NShape(tri)};
    EXPECT_DOUBLE_EQ(q.GetArea(), 30);
    // The box height still gives 4 * 8 = 32; the rest drops from 12 to 9 as the area drops from 40
    // to 30.
    EXPECT_DOUBLE_EQ(q.priority1, 41);  // the edge case of a 10 by 4 box and area 30
    q.groupScore1 = 10;
    q.UpdatePriority1();
    EXPECT_DOUBLE_EQ(q.priority1, 41 * 0.9 + 0.1 * 40);
    // An update uses the group score up and leaves -1 behind. The next update, finding no new
    // score, raises the priority by a tenth instead, from 40.9 to 44.99, so calling it again is
    // not harmless repetition.
    EXPECT_EQ(q.groupScore1, -1.0);
    q.UpdatePriority1();
    EXPECT_DOUBLE_EQ(q.priority1, (41 * 0.9 + 4) * 1.1);
    q.groupScore2 = 8;
    q.UpdatePriority2();
    EXPECT_EQ(q.priority2, 8);
    // A later, lower score only pulls the priority part of the way: from 8 towards 4 it moves a
    // quarter, to 7.
    q.groupScore2 = 4;
    q.UpdatePriority2();
    EXPECT_EQ(q.priority2, 7);
}

TEST(Comp, FamiliesAndCopies)
{
    NComp c(Rect(0, 0, 2, 2));
    c.familyKey = 3;
    const int keys[] = {1, 3};
    EXPECT_TRUE(c.IsInFamilies(keys, 2));
    // The count limits the search to the first key, 1, so the 3 behind it is not seen.
    EXPECT_FALSE(c.IsInFamilies(keys, 1));
    EXPECT_TRUE(c.IsInFamily(-1));
    c.familyKey = -1;
    // A component with key -1 belongs to any list, even an empty one, just as asking for family -1
    // matches any component.
    EXPECT_TRUE(c.IsInFamilies(keys, 0));

    c.SetRaster(1, 0, std::make_unique<NSpanGrid>(3, 3), NPos(1, 1));
    c.Profile(0, 2, 0) = NProfile(3, 1.5);
    c.orientPieces[2] = 7;
    c.quantity = 9;
    c.edgeGaps[1] = 5;
    // A clone takes the profiles, the placed counts and the quantity, but not the rasters, and its
    // edge gaps start at zero. Both have to be prepared again before code relies on them.
    std::unique_ptr<NComp> copy(c.Clone());
    EXPECT_EQ(copy->Raster(1, 0), nullptr);
    EXPECT_NE(c.Raster(1, 0), nullptr);
    EXPECT_EQ(copy->Profile(0, 2, 0).Count(), 3);
    EXPECT_EQ(copy->orientPieces[2], 7);
    EXPECT_EQ(copy->quantity, 9);
    EXPECT_EQ(copy->edgeGaps[1], 0.0);
    EXPECT_EQ(NComp::OrientForDirection(1), 0);
    EXPECT_EQ(NComp::OrientForDirection(0), 4);
    EXPECT_TRUE(c.IsPointCount(4));
}

TEST(Comp, FacingSideFollowsTheOrientation)
{
    // A component with its edge gap i = i + 1 per own side; code 1 turns its own right
    // side (0) to face the top (1) of the marker.
    NComp c(Rect(0, 0, 2, 1));
    for (int s = 0; s < 4; ++s)
        c.edgeGaps[s] = s + 1;
    // Sides run 0 right, 1 top, 2 left, 3 bottom. For codes 0 to 3 the own side is (side - orient)
    // mod 4; for the mirrored codes it is (orient - side) mod 4, so side 3 under code 4 gives 1
    // and side 1 under code 5 gives 0.
    struct Case {
        int side, orient, own;
    } cases[] = {{1, 1, 0}, {0, 0, 0}, {1, 0, 1}, {3, 4, 1}, {1, 4, 3}, {0, 2, 2}, {2, 6, 0}, {1, 5, 0}};
    for (const Case& k : cases) {
        EXPECT_EQ(FacingSide(k.side, k.orient), k.own) << k.side << "/" << k.orient;
        EXPECT_EQ(c.GetEdgeGap(k.side, k.orient), k.own + 1);
    }
}

TEST(Comp, ProfileSeenFromEachSide)
{
    // A 4 by 2 box; the bottom profile (own side 3) samples the depth from the box's
    // bottom edge: 0 at both ends, 1 in the middle.
    NComp c(Rect(0, 0, 4, 2));
    NProfile bottom(4, 0.0);
    bottom[1] = bottom[2] = 1;
    c.Profile(0, 3, 0) = bottom;
    NProfile out;
    c.GetProfile(3, 0, 0, out, false);
    // Seen from the marker's bottom: negated, moved by H/2, then by -H/2 and negated.
    ASSERT_EQ(out.Count(), 4);
    // With H/2 = 1 the shifts cancel and so do the negations: depth 1 goes to -1, 0, -1 and back
    // to 1.
    EXPECT_DOUBLE_EQ(out[0], 0);
    EXPECT_DOUBLE_EQ(out[1], 1);
    // Mirrored in y (code 4): the bottom comes from the own top side, in the same x
    // order; moved by -H/2 twice and negated.
    NProfile top(4, 0.0);
    top[0] = 2;
    c.Profile(0, 1, 0) = top;
    c.GetProfile(3, 4, 0, out, false);
    // The top profile holds heights above the box's bottom, so the depth is 2 minus the value: the
    // full height 2 becomes depth 0 and height 0 becomes depth 2.
    EXPECT_DOUBLE_EQ(out[0], 0);
    EXPECT_DOUBLE_EQ(out[3], 2);
    // Turned a half turn (code 2): own top faces the bottom, reversed end for end.
    c.GetProfile(3, 2, 0, out, false);
    EXPECT_DOUBLE_EQ(out[0], 2);
    EXPECT_DOUBLE_EQ(out[3], 0);
}

TEST(Inst, PlaceAtPutsTheBoxCornerOnThePoint)
{
    // The outline's corner is at (-1, -1), so a placement that put the component's origin on the
    // point, not the box corner, would fail.
    NComp c(Rect(-1, -1, 3, 1));
    struct Case {
        NPos p;
        int orient, fold;
        // Size after both the orientation and the fold: code 3 turns 4 by 2 into 2 by 4, and fold
        // 10 halves both to 1 by 2. The point is the corner of the folded box.
        double w, h;
    } cases[] = {
        {{5, 2}, 0, 0, 4, 2}, {{0, 0}, 1, 0, 2, 4}, {{1, 1}, 5, 0, 2, 4},
        {{0, 0}, 2, 4, 4, 1}, {{3, 3}, 6, 1, 2, 2}, {{0, 0}, 3, 10, 1, 2},
    };
    for (const Case& k : cases) {
        NInst i(&c);
        i.PlaceAt(k.p, k.orient, k.fold);
        ExpectBox(i.GetPlacedBox(), k.p.x, k.p.y, k.p.x + k.w, k.p.y + k.h);
        EXPECT_EQ(i.GetOrient(), k.orient);
        EXPECT_EQ(i.GetFold(), k.fold);
        // The transform maps the component outline onto the unfolded placed outline.
        if (k.fold == 0) {
            // The vertex is looked for among all placed points, not at index 0, because a mirrored
            // outline has to be reordered to stay clockwise.
            const NPos v = i.GetTransform().Apply(c.GetOutline().Outer()[0]);
            bool found = false;
            for (int n = 0; n < i.GetPlacedOutline().Outer().Count(); ++n)
                found = found || i.GetPlacedOutline().Outer()[n].Dist(v) < 1e-9;
            EXPECT_TRUE(found) << k.orient;
        }
        EXPECT_TRUE(i.GetPlacedOutline().Outer().IsClockwise()) << k.orient;
    }
}

TEST(Inst, PlacedPointsAreTheSameValuesAtEveryPlacePlusThePlace)
{
    // A piece laid against another's line at the value the other's point gives (its place
    // plus its point at the origin) must meet that line to the last digit, whatever the
    // place: the placed points are the points at the origin plus the place, and the box's
    // corner is the place itself.
    std::vector<NPos> pts;
    // The odd offsets give coordinates that binary doubles cannot hold exactly, so a different
    // order of rounding would show.
    for (const laymortest::Pt& p : laymortest::GarmentOutline(0, 1.0))
        pts.emplace_back(p.x + 0.3, p.y + 0.7);
    NShape s(NPolygon(pts.data(), static_cast<int>(pts.size())));
    s.Normalise();
    NComp c(s);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> at(0, 2000);
    for (int n = 0; n < 400; ++n) {
        const int orient = n % 8;
        NInst origin(&c), placed(&c);
        origin.PlaceAt(NPos(0, 0), orient, 0);
        const NPos p(at(rng), at(rng) / 10);
        placed.PlaceAt(p, orient, 0);
        ASSERT_EQ(placed.GetPlacedBox().minx, p.x) << n;
        ASSERT_EQ(placed.GetPlacedBox().miny, p.y) << n;
        const NPolygon& o = origin.GetPlacedOutline().Outer();
        const NPolygon& q = placed.GetPlacedOutline().Outer();
        for (int k = 0; k < o.Count(); ++k) {
            // Exact equality on purpose: it holds when the place is added once, as the last step,
            // to the point already turned at the origin. Folding the place into the earlier
            // arithmetic would round differently.
            ASSERT_EQ(q[k].x, o[k].x + p.x) << n;
            ASSERT_EQ(q[k].y, o[k].y + p.y) << n;
        }
    }
}

TEST(Inst, FoldsTransformsAndCopies)
{
    NComp c(Rect(0, 2, 4, 5));
    NInst i(&c);
    EXPECT_EQ(i.GetFoldDivisor(), 1);
    i.SetFold(4);
    EXPECT_EQ(i.GetFoldDivisor(), 2);
    ExpectBox(i.GetPlacedBox(), 0, 2, 4, 3.5);
    // Reset rebuilds the outline from the component at full size but keeps the fold code, so after
    // it the code and the box no longer describe the same shape.
    i.Reset(NTransform());
    EXPECT_EQ(i.GetFold(), 4);
    ExpectBox(i.GetPlacedBox(), 0, 2, 4, 5);  // not folded again

    // The target is the y of the box's bottom edge. Moving from 2 to 7 shifts the box by 5, and
    // the transform's f takes the same 5.
    i.SetTargetBottom(7);
    i.MoveToTarget();
    ExpectBox(i.GetPlacedBox(), 0, 7, 4, 10);
    EXPECT_DOUBLE_EQ(i.GetTransform().f, 5);

    // SetFold replaces the earlier code 4, it does not add to it. Two bits are set, so the divisor
    // is 2 * 2 = 4.
    i.SetFold(3);
    EXPECT_EQ(i.GetFoldDivisor(), 4);

    NInst m(&c);
    // The orientation code follows from the transform applied, and the outline is turned back to
    // clockwise after the mirror.
    m.ApplyTransform(OrientTransform(NPos(0, 0), 4));
    EXPECT_TRUE(m.GetPlacedOutline().Outer().IsClockwise());
    EXPECT_EQ(m.GetOrient(), 4);

    i.gridTag = NPos(2, 3);
    i.SetWaste(4);
    i.SetRound(-2);
    i.index = 5;
    // The copy constructor makes a fresh instance: grid tag, waste and index go back to their
    // defaults, while the round stays. Clone differs in keeping the grid tag.
    const NInst copy(i);
    EXPECT_TRUE(copy.gridTag.IsSame(NPos(-1, -1)));
    EXPECT_EQ(copy.GetWaste(), 0);
    EXPECT_EQ(copy.GetRound(), -2);
    EXPECT_EQ(copy.index, -1);
    std::unique_ptr<NInst> clone(i.Clone());
    EXPECT_TRUE(clone->gridTag.IsSame(NPos(2, 3)));
    EXPECT_EQ(clone->GetFold(), 3);
}

TEST(Inst, EdgeGapsRearrangedForTheOrientation)
{
    NComp c(Rect(0, 0, 2, 1));
    // Each own side gets its own value, so a swap shows: under code 0 the results come as top 20,
    // bottom 40, left 30, right 10, and the mirror of code 4 exchanges the first two.
    for (int s = 0; s < 4; ++s)
        c.edgeGaps[s] = 10 * (s + 1);
    struct Case {
        int orient;
        double g[4];
    } cases[] = {{0, {20, 40, 30, 10}}, {1, {30, 10, 40, 20}}, {4, {40, 20, 30, 10}}, {5, {10, 30, 40, 20}}};
    for (const Case& k : cases) {
        NInst i(&c);
        i.PlaceAt(NPos(0, 0), k.orient, 0);
        double a, b, d, e;
        i.GetEdgeGaps(a, b, d, e);
        EXPECT_EQ(a, k.g[0]) << k.orient;
        EXPECT_EQ(b, k.g[1]) << k.orient;
        EXPECT_EQ(d, k.g[2]) << k.orient;
        EXPECT_EQ(e, k.g[3]) << k.orient;
    }
}
