// The world: bookkeeping of instances and components, measures, bundles and groups,
// the column record and the trace lines.
#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NTrace.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/geometry/NCol.h"

#include "EngineTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using laymortest::Rect;
using World = laymortest::TestWorld;

// A world over (0, 0)-(length, width) that owns the components it is given.

}  // namespace

// An instance's index is its position in the world, so taking out the one at 0 must renumber those
// behind it: b goes from 1 to 0 and d from 2 to 1.
TEST(World, RemovingShiftsIndicesDown)
{
    World t(100, 50);
    NComp* c = t.Comp(2, 2);
    NInst* a = t.Place(c, 0, 0);
    NInst* b = t.Place(c, 5, 0);
    NInst* d = t.Place(c, 10, 0);
    EXPECT_EQ(c->placedInsts, 3);
    t.w.RemoveInst(a);
    ASSERT_EQ(t.w.GetNofInsts(), 2);
    EXPECT_EQ(t.w.GetInst(0), b);
    EXPECT_EQ(b->index, 0);
    EXPECT_EQ(d->index, 1);
    EXPECT_EQ(c->placedInsts, 2);
    EXPECT_EQ(t.w.GetLastInst(), d);
}

TEST(World, StaysAndReinit)
{
    World t(100, 50);
    NComp* c = t.Comp(2, 2);
    NComp* e = t.Comp(3, 1, 5, 7);
    t.Place(c, 0, 0, 0, 0, true);
    NInst* stay = t.Place(e, 5, 0, 0, 0, true);
    for (int k = 0; k < 5; ++k)
        t.Place(k % 2 ? c : e, 10 + 4 * k, 0, k % 2 ? 2 : 0);
    EXPECT_EQ(t.w.GetNofStays(), 2);
    // A stay is refused and remains in the world, so the count is still 2 stays plus 5 loose
    // instances.
    EXPECT_FALSE(t.w.UnlinkLooseInst(stay));
    EXPECT_EQ(t.w.GetNofInsts(), 7);
    // Index 0 asks for the whole range, yet the two stays survive; DeleteInstsFrom below makes no
    // such exception and empties the world.
    t.w.DeleteLooseInstsFrom(0);
    EXPECT_EQ(t.w.GetNofInsts(), 2);
    t.w.DeleteInstsFrom(0);  // what the host's reinit does
    EXPECT_EQ(t.w.GetNofInsts(), 0);
    EXPECT_EQ(t.w.GetNofStays(), 0);
    for (const NComp* k : {c, e}) {
        EXPECT_EQ(k->placedInsts, 0);
        EXPECT_EQ(k->placedPieces, 0);
        for (int o = 0; o < 8; ++o)
            EXPECT_EQ(k->orientPieces[o], 0);
    }
    // Components outlive their instances: e is still found by its id after the world was emptied,
    // and an id no component has gives null.
    EXPECT_EQ(t.w.GetCompById(7), e);
    EXPECT_EQ(t.w.GetCompById(8), nullptr);
}

TEST(World, CountersFollowRandomAddsAndRemoves)
{
    // Whatever the order of adds, removes, unlinks and list round trips, each
    // component's counters equal a recount of the instances in the world.
    std::mt19937 gen(2);
    // With 4 layers an unfolded instance counts 4 pieces, one at fold 2 counts 2 and one at fold 5
    // counts 1, so a wrong fold shows up in the totals.
    World t(500, 50, 4);
    std::vector<NComp*> comps;
    for (int k = 0; k < 4; ++k) {
        // The id equals the position in comps, which lets the recount below use it directly as an
        // index into its tallies.
        comps.push_back(t.Comp(3, 2, 50, k));
        comps.back()->rotations = 4;
        comps.back()->flipAllowance = 1;
    }
    const int folds[] = {0, 1, 2, 4, 8, 5, 6, 9, 10};
    for (int step = 0; step < 400; ++step) {
        // Both 0 and 1 add, so the world tends to grow. An empty world adds whatever was drawn,
        // which keeps the modulo by the instance count in the remove and unlink branches away from
        // zero.
        const int what = static_cast<int>(gen() % 5);
        if (what <= 1 || t.w.GetNofInsts() == 0) {
            t.Place(comps[gen() % 4], step % 400, 0, static_cast<int>(gen() % 8), folds[gen() % 9],
                    gen() % 7 == 0);
        } else if (what == 2) {
            t.w.RemoveInst(t.w.GetInst(static_cast<int>(gen() % t.w.GetNofInsts())));
        } else if (what == 3) {
            NInst* i = t.w.GetInst(static_cast<int>(gen() % t.w.GetNofInsts()));
            // A true result hands the instance to the caller, who must then delete it. For a stay
            // the result is false and the world still holds it, so deleting it would leave a
            // dangling entry.
            if (t.w.UnlinkLooseInst(i))
                delete i;
        } else {
            NInstList l;
            // The + 1 lets the start index equal the count, which takes nothing, so the round trip
            // is also tried with an empty list.
            t.w.TakeInstsFrom(l, static_cast<int>(gen() % (t.w.GetNofInsts() + 1)));
            t.w.PutInsts(l);
        }
        int instances[4] = {}, pieces[4] = {}, byOrient[4][8] = {};
        for (int i = 0; i < t.w.GetNofInsts(); ++i) {
            const NInst* inst = t.w.GetInst(i);
            ASSERT_EQ(inst->index, i);
            const int k = inst->GetComponent()->itsID;
            ++instances[k];
            // The 4 is the layer count given to the world above; the two must change together.
            pieces[k] += 4 / inst->GetFoldDivisor();
            byOrient[k][inst->GetOrient()] += 4 / inst->GetFoldDivisor();
        }
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(comps[k]->placedInsts, instances[k]) << "step " << step;
            ASSERT_EQ(comps[k]->placedPieces, pieces[k]) << "step " << step;
            for (int o = 0; o < 8; ++o)
                ASSERT_EQ(comps[k]->orientPieces[o], byOrient[k][o]) << "step " << step;
        }
        ASSERT_EQ(t.w.GetPlacedPieces(), pieces[0] + pieces[1] + pieces[2] + pieces[3]);
        ASSERT_LE(t.w.GetNofStays(), t.w.GetNofInsts());
    }
}

// Pieces per instance are the layers divided by the fold's divisor with the remainder dropped. 4
// layers at fold 2 give 4 / 2 = 2, and 1 layer at fold 1 gives 1 / 2 = 0, so an instance can be
// placed without counting a piece.
TEST(World, PiecesPerInstanceByFoldAndLayers)
{
    struct Case {
        int layers, fold, pieces;
    } cases[] = {{4, 5, 1}, {4, 2, 2}, {4, 0, 4}, {1, 1, 0}, {2, 8, 1}};
    for (const Case& k : cases) {
        World t(100, 50, k.layers);
        NComp* c = t.Comp(2, 2);
        t.Place(c, 0, 0, 0, k.fold);
        EXPECT_EQ(c->placedPieces, k.pieces) << k.layers << "/" << k.fold;
        EXPECT_EQ(t.w.GetPlacedPieces(), k.pieces);
    }
}

TEST(World, CapacitiesAreRefused)
{
    // The fault counter outlives a single test, so it is reset first to count just the faults
    // raised here, and again at the end for whatever runs next.
    ResetEngineFaults();
    World t(100000, 50);
    NComp* c = t.Comp(1, 1, 10000);
    for (int k = 0; k < NWorld::kMaxInsts; ++k)
        ASSERT_EQ(t.Place(c, k, 0)->index, k);
    NInst* extra = new NInst(c);
    // A full world answers -1 and does not take the instance: no count moves, and the caller still
    // owns extra and deletes it.
    EXPECT_EQ(t.w.AddInst(extra, false), -1);
    EXPECT_EQ(t.w.GetNofInsts(), NWorld::kMaxInsts);
    EXPECT_EQ(c->placedInsts, NWorld::kMaxInsts);
    delete extra;
    // Starts at 1 because c already holds one of the component places.
    for (int k = 1; k < NWorld::kMaxComps; ++k)
        t.Comp(1, 1);
    NComp* more = new NComp(Rect(0, 0, 1, 1));
    EXPECT_EQ(t.w.AddComp(more), -1);
    EXPECT_EQ(t.w.GetNofComps(), NWorld::kMaxComps);
    delete more;
    EXPECT_EQ(EngineFaultCount(), 2);
    ResetEngineFaults();
}

TEST(World, ListsTakeAndPutBack)
{
    World t(100, 50);
    NComp* c = t.Comp(2, 2);
    // Layout in x: a stay at 0, then loose instances at 10, 20, 30 and 40, each 2 wide.
    t.Place(c, 0, 0, 0, 0, true);
    for (int k = 1; k < 5; ++k)
        t.Place(c, 10 * k, 0);
    NInstList copies;
    t.w.CopyInstsFrom(copies, 3);
    EXPECT_EQ(copies.Count(), 2);
    EXPECT_EQ(t.w.GetNofInsts(), 5);
    NInstList taken;
    t.w.TakeInstsBeyond(taken, 25);
    ASSERT_EQ(taken.Count(), 2);  // the ones ending at 32 and 42, last first
    EXPECT_DOUBLE_EQ(taken.Get(0)->GetPlacedBox().minx, 40);
    EXPECT_EQ(c->placedInsts, 3);
    // PutInsts moves the instances, so the list ends up empty. The list runs from last to first,
    // so it has to be put back in reverse for index 3 to be the one at 30 again.
    t.w.PutInsts(taken);
    EXPECT_EQ(taken.Count(), 0);
    EXPECT_EQ(t.w.GetNofInsts(), 5);
    EXPECT_DOUBLE_EQ(t.w.GetInst(3)->GetPlacedBox().minx, 30);  // order restored
    t.w.TakeInstsFrom(taken, 0);
    EXPECT_EQ(taken.Count(), 4);  // the stay stays
    EXPECT_EQ(t.w.GetNofInsts(), 1);
    // Unlike PutInsts this adds duplicates and leaves the list as it was: 1 stay plus 2 copies
    // make 3, and the list still counts 2.
    t.w.PutInstCopies(copies);
    EXPECT_EQ(t.w.GetNofInsts(), 3);
    EXPECT_EQ(copies.Count(), 2);

    NInstList l;
    NInst* x = new NInst(c);
    // The list accepts the same pointer twice, and Remove drops one entry per call.
    l.Add(x);
    l.Add(new NInst(c));
    l.Add(x);
    l.Remove(x);
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l.Get(0), x);  // the later copy went
    // x must be out of the list before it is deleted, or the list would be left with a dangling
    // pointer.
    l.Remove(x);
    delete x;
}

TEST(World, CopyFromRebuildsOnTheCopies)
{
    World t(100, 50, 2);
    NComp* c = t.Comp(2, 2);
    NComp* d = t.Comp(3, 3);
    t.Place(c, 0, 0);
    t.Place(d, 5, 0, 2);
    t.w.patStep = 3;
    // An L of six points, 10 high up to x = 5 and 5 high from there to x = 20. The copy gets just
    // the surrounding box, hence the four points and the right edge at 20 below.
    const NPos pts[] = {{0, 0}, {0, 10}, {5, 10}, {5, 5}, {20, 5}, {20, 0}};
    t.w.SetBoundsOutline(NShape(NPolygon(pts, 6)));
    NWorld copy;
    copy.CopyFrom(t.w);
    EXPECT_EQ(copy.GetNofComps(), 2);
    ASSERT_EQ(copy.GetNofInsts(), 2);
    // A copied instance must point to the copy's own component at the same list position; pointing
    // at d would tie the copy to the lifetime of the source world.
    EXPECT_NE(copy.GetInst(1)->GetComponent(), d);
    EXPECT_EQ(copy.GetInst(1)->GetComponent(), copy.GetComp(1));
    EXPECT_EQ(copy.GetComp(1)->placedPieces, 2);  // carried by the component copy
    EXPECT_EQ(copy.GetLayers(), 2);
    EXPECT_EQ(copy.patStep, 3);
    EXPECT_EQ(copy.GetBoundsInst()->GetPlacedOutline().Outer().Count(), 4);  // the L's box
    EXPECT_DOUBLE_EQ(copy.GetBoundsInst()->GetPlacedBox().maxx, 20);
    NWorld* held = nullptr;
    // CopyInto creates the world when the pointer it is given is null; DeleteWorld frees it and
    // sets the pointer back to null.
    t.w.CopyInto(&held);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetNofInsts(), 2);
    NWorld::DeleteWorld(&held);
    EXPECT_EQ(held, nullptr);
    // Instances refer to their components, so they go first. RemoveCompsFrom(1) leaves no
    // component at all, not one: c at entry 0 drops out of the world too, and the test has to
    // delete it.
    t.w.DeleteInstsFrom(0);
    t.w.RemoveCompsFrom(1);
    EXPECT_EQ(t.w.GetNofComps(), 0);
    delete c;  // forgotten, not deleted by the world
    t.w.FreeAll(true);
}

// A copy's placement comes back onto the world's own components: whatever holds them
// (a run's kept markers) stays sound; a copy of another order or a world with stays is
// refused and left alone.
TEST(World, TakeInstsOfKeepsTheWorldsComponents)
{
    World t(100, 50);
    NComp* c = t.Comp(2, 2, 10, 7);
    NComp* d = t.Comp(3, 3, 10, 8);
    t.Place(c, 0, 0);
    t.Place(d, 5, 0);
    NWorld copy;
    copy.CopyFrom(t.w);
    // The copy is made to differ in two ways: its first instance moves from 0 to 20, and its
    // counterpart of d gets a second instance at 40.
    copy.GetInst(0)->Translate(20, 0);
    copy.PlaceNewInst(copy.GetComp(1), NPos(40, 0), 0);
    ASSERT_EQ(copy.GetNofInsts(), 3);
    ASSERT_TRUE(t.w.TakeInstsOf(copy));
    ASSERT_EQ(t.w.GetNofComps(), 2);
    EXPECT_EQ(t.w.GetComp(0), c);
    EXPECT_EQ(t.w.GetComp(1), d);
    ASSERT_EQ(t.w.GetNofInsts(), 3);
    for (int i = 0; i < 3; ++i) {
        // Matching goes by position in the component list: an instance of the copy's component 1
        // must end up on the world's own component 1.
        EXPECT_EQ(t.w.GetInst(i)->GetComponent(), t.w.GetComp(copy.GetInst(i)->GetComponent()->index)) << i;
        EXPECT_EQ(t.w.GetInst(i)->index, i);
    }
    EXPECT_DOUBLE_EQ(t.w.GetInst(0)->GetPlacedBox().minx, 20);
    EXPECT_EQ(c->placedInsts, 1);
    EXPECT_EQ(d->placedInsts, 2);
    EXPECT_DOUBLE_EQ(t.w.GetLength(-1), copy.GetLength(-1));

    // Same sizes and quantities as in t, but the first component has id 9 where t has 7, so the
    // lists do not match and t keeps its three instances.
    World other(100, 50);
    other.Comp(2, 2, 10, 9);
    other.Comp(3, 3, 10, 8);
    other.Place(other.w.GetComp(0), 60, 0);
    EXPECT_FALSE(t.w.TakeInstsOf(other.w));
    EXPECT_EQ(t.w.GetNofInsts(), 3);

    // Here the components do match, as the source is a direct copy, so the stay accounts for the
    // refusal. The instance remains at 0 although its copy was moved to 10.
    World stays(100, 50);
    NComp* e = stays.Comp(2, 2, 10, 7);
    stays.Comp(3, 3, 10, 8);
    stays.Place(e, 0, 0, 0, 0, true);
    NWorld from;
    from.CopyFrom(stays.w);
    from.GetInst(0)->Translate(10, 0);
    EXPECT_FALSE(stays.w.TakeInstsOf(from));
    EXPECT_DOUBLE_EQ(stays.w.GetInst(0)->GetPlacedBox().minx, 0);
}

TEST(World, Measures)
{
    World t(100, 150);
    NComp* a = t.Comp(40, 30);
    NComp* b = t.Comp(30, 60);
    t.Place(a, 0, 0);
    t.Place(b, 40, 0);
    EXPECT_DOUBLE_EQ(t.w.GetLength(), 70);
    EXPECT_DOUBLE_EQ(t.w.GetLength(1), 40);
    EXPECT_DOUBLE_EQ(t.w.GetHeight(), 60);
    EXPECT_FALSE(t.w.IsOverLength());
    // Relative to the used extent, not to the bounds: an area of 3000 in 70 by 60 is about 71.4
    // percent.
    EXPECT_DOUBLE_EQ(t.w.GetPercentEfficiency(), (1200.0 + 1800) * 100 / 70 / 60);
    EXPECT_EQ(t.w.GetTotalQuantity(), 20);

    World e(100, 150);
    // With nothing placed there is no extent to divide by, so fixed values come back: 1 for the
    // plain efficiency and, for the percentage, the same number that patEfficiency starts with.
    EXPECT_EQ(e.w.GetLength(), 0);
    EXPECT_EQ(e.w.GetEfficiency(), 1.0);
    EXPECT_EQ(e.w.GetPercentEfficiency(), -1000000000.0);
    EXPECT_EQ(e.w.patEfficiency, -1000000000.0);

    // Folds weigh the area: 100 * 0.5 + 100 * 0.25 over 10 by 50.
    World f(10, 50);
    NComp* sq = f.Comp(10, 10);
    f.Place(sq, 5, 0, 0, 1);  // folded to 5 wide, ending at 10
    f.Place(sq, 5, 20, 0, 6);
    EXPECT_DOUBLE_EQ(f.w.GetPlacedArea(), 75);
    EXPECT_DOUBLE_EQ(f.w.GetLength(), 10);
    // 75 / (10 * 50) = 0.15. The height here is that of the bounds, whereas the percentage divides
    // by the used height.
    EXPECT_DOUBLE_EQ(f.w.GetEfficiency(), 0.15);
    EXPECT_FALSE(f.w.IsOverLength());  // used length equal to the bounds' width

    // Bounds of height 0 would make the area to divide by zero; the result must still be finite.
    World z(100, 0);
    NComp* q = z.Comp(5, 5);
    z.Place(q, 0, 0);
    EXPECT_TRUE(std::isfinite(z.w.GetEfficiency()));
}

TEST(World, MeasuresNeverGoNegativeAndTrialBounds)
{
    World t(100, 50);
    NComp* c = t.Comp(5, 5);
    // The box ends at -15 in both directions; length and height stop at 0 instead of following it.
    t.Place(c, -20, -20);  // left of and below the bounds
    EXPECT_EQ(t.w.GetLength(), 0);
    EXPECT_EQ(t.w.GetHeight(), 0);
    EXPECT_EQ(t.w.GetPlacedArea(), 0);  // wholly below and left of the origin

    t.w.MakeTrialBounds(*c);  // not learning a pattern: unchanged
    EXPECT_DOUBLE_EQ(t.w.GetBoundsInst()->GetPlacedBox().maxx, 100);
    t.w.patStep = 2;
    t.w.MakeTrialBounds(*c);
    EXPECT_DOUBLE_EQ(t.w.GetBoundsInst()->GetPlacedBox().maxx, 20 * 5 + 50);
    EXPECT_DOUBLE_EQ(t.w.GetBoundsInst()->GetPlacedBox().maxy, 20 * 5 + 50);
    // While patStep is set, GetEfficiency returns this stored value, and the placement that
    // follows does not enter into it.
    t.w.patEfficiency = 42;
    t.Place(c, 10, 10);
    EXPECT_EQ(t.w.GetEfficiency(), 42);  // a trial row reports its own measure

    NComp* d = t.Comp(1, 1);
    EXPECT_EQ(t.w.GetNofComps(), 2);
    // d is the last entry and so the one dropped. The world no longer knows it, which makes the
    // second call return false and leaves d for the test to delete.
    t.w.UnlinkComp(nullptr);  // forgets the last entry
    EXPECT_EQ(t.w.GetNofComps(), 1);
    EXPECT_FALSE(t.w.UnlinkComp(d));
    delete d;
}

TEST(World, PercentEfficiencyWithoutExtentIsAFault)
{
    ResetEngineFaults();
    World t(100, 50);
    // A component 5 wide and 0 high gives a used height of 0, so the percentage would come to 0 /
    // 0. The fixed value for "no result" is returned instead and one fault is counted.
    NComp* flat = t.Comp(5, 0);
    t.Place(flat, 0, 0);
    EXPECT_EQ(t.w.GetPercentEfficiency(), -1000000000.0);
    EXPECT_EQ(EngineFaultCount(), 1);
    ResetEngineFaults();
}

TEST(World, StaysAndTheEnd)
{
    World t(100, 50);
    NComp* c = t.Comp(10, 10);
    EXPECT_FALSE(t.w.IsEndAtStay());
    t.Place(c, 0, 0, 0, 0, true);
    EXPECT_FALSE(t.w.IsBeyondStays());
    EXPECT_TRUE(t.w.IsEndAtStay());  // length 10 meets the stay's component box end
    // This loose instance runs from 5 to 15, past the stay's end at 10. It now sets the length,
    // which flips both answers.
    t.Place(c, 5, 20);
    EXPECT_TRUE(t.w.IsBeyondStays());
    EXPECT_FALSE(t.w.IsEndAtStay());
}

TEST(Sets, RemainingAndSurplus)
{
    World t(100, 50, 2);
    NComp* c = t.Comp(1, 1, 5);
    // 5 pieces at 2 per instance take 2.5 instances, rounded up to 3.
    EXPECT_EQ(t.w.GetRemainingInsts(*c), 3);
    EXPECT_EQ(t.w.GetRemainingPieces(*c), 5);
    // 6 placed of 5 wanted: both remainders stop at 0 rather than going negative.
    c->placedPieces = 6;
    EXPECT_EQ(t.w.GetRemainingInsts(*c), 0);
    EXPECT_EQ(t.w.GetRemainingPieces(*c), 0);
    // 9 placed less 5 wanted is a surplus of 4, and the fold mask does not change it here.
    // HasFolds answers from the mask, as no instance is placed in this world.
    c->placedPieces = 9;
    EXPECT_EQ(t.w.GetSurplusPieces(*c), 4);
    c->foldMask = 4;
    EXPECT_EQ(t.w.GetSurplusPieces(*c), 4);
    EXPECT_TRUE(t.w.IsAllPlaced());
    EXPECT_TRUE(t.w.HasFolds());

    ResetEngineFaults();
    World one(100, 50, 1);
    NComp* d = one.Comp(1, 1, 2);
    // With a single layer this mask yields no whole piece per instance; counting in ones instead
    // gives a surplus of 5 - 2 = 3.
    d->foldMask = 8;
    d->placedPieces = 5;
    EXPECT_EQ(one.w.GetSurplusPieces(*d), 3);  // unit 0 taken as 1, reported
    EXPECT_EQ(EngineFaultCount(), 1);
    // A layer count of 0 is raised to 1 and adds a second fault to the one from the surplus.
    one.w.SetLayers(0);
    EXPECT_EQ(one.w.GetLayers(), 1);
    EXPECT_EQ(EngineFaultCount(), 2);
    ResetEngineFaults();

    World l(100, 50, 1);
    NComp* a = l.Comp(1, 1, 2);
    // A component with quantity 0 appears in neither list. The other two appear once each among
    // the components and once per wanted instance, 2 and 3 times, in the second list.
    l.Comp(1, 1, 0);
    NComp* b = l.Comp(1, 1, 3);
    EXPECT_EQ(l.w.GetCompsToPlace(), (std::vector<NComp*>{a, b}));
    EXPECT_EQ(l.w.GetInstsToPlace(), (std::vector<NComp*>{a, a, b, b, b}));
    EXPECT_FALSE(l.w.IsAllPlaced());
}

TEST(Sets, BundlesByFamily)
{
    World t(100, 50);
    NComp* a = t.Comp(1, 1, 12);
    NComp* b = t.Comp(1, 1, 12);
    NComp* c = t.Comp(1, 1, 12);
    NComp* loose = t.Comp(1, 1, 12);
    a->familyKey = b->familyKey = 3;
    c->familyKey = 5;
    a->piecesPerBundle = b->piecesPerBundle = c->piecesPerBundle = 4;
    a->placedPieces = 4;
    b->placedPieces = 6;
    c->placedPieces = 8;
    // The bundle figures are derived here from placedPieces, so those must be set first. In family
    // 3, a has 4 / 4 = 1 bundle and b has 6 / 4, one complete and one begun, which gives minimum 1
    // and spread 1. In family 5, 8 / 4 = 2 leaves nothing begun and spread 0.
    t.w.UpdateBundles();
    EXPECT_EQ(t.w.GetMaxFamilyKey(), 5);
    EXPECT_EQ(t.w.BundleMin(3), 1);
    EXPECT_EQ(t.w.BundleSpread(3), 1);
    EXPECT_EQ(t.w.BundleMin(5), 2);
    EXPECT_EQ(t.w.BundleSpread(5), 0);
    EXPECT_EQ(t.w.BundleMin(4), -1);
    EXPECT_TRUE(t.w.HasOpenBundle());
    EXPECT_EQ(t.w.GetOpenFamilies(), (std::vector<int>{3}));
    t.w.SetBySets(true);
    // While family 3 is open another family has to wait, but members of 3 and components without a
    // family may go on.
    EXPECT_FALSE(t.w.IsCompAllowedBySets(*c));
    EXPECT_TRUE(t.w.IsCompAllowedBySets(*a));
    EXPECT_TRUE(t.w.IsCompAllowedBySets(*loose));
    // Family 3 open: up to bundle 2 (8 pieces) minus what is placed.
    EXPECT_EQ(t.w.GetInstsWanted(*a), 4);
    EXPECT_EQ(t.w.GetInstsWanted(*b), 2);
    EXPECT_EQ(t.w.GetInstsToCloseSet(*b), 2);
    EXPECT_EQ(t.w.GetInstsWanted(*c), 4);  // not open: one bundle
    EXPECT_EQ(t.w.GetInstsToCloseSet(*c), 0);
    EXPECT_EQ(t.w.GetInstsWanted(*loose), 12);
    t.w.SetBySets(false);
    // With sets off the 4 equals what c still lacks, 12 - 8, and c is allowed again.
    EXPECT_EQ(t.w.GetInstsWanted(*c), 4);
    EXPECT_TRUE(t.w.IsCompAllowedBySets(*c));
}

TEST(Sets, OrientationsWithinAFamily)
{
    World t(100, 50);
    NComp* a = t.Comp(2, 1, 4, 1);
    NComp* b = t.Comp(2, 1, 4, 2);
    for (NComp* c : {a, b}) {
        c->familyKey = 0;
        c->rotations = 2;
        c->piecesPerBundle = 2;
    }
    EXPECT_EQ(t.w.GetAllowedOrients(*a, 1), (std::vector<int>{0, 2}));
    t.w.SetBySetsOrient(true);
    EXPECT_EQ(t.w.GetAllowedOrients(*a, 1), (std::vector<int>{0, 2}));  // fewer begun than needed
    // b has begun one bundle at 0 and one at 2: a must follow bundle for bundle.
    t.Place(b, 0, 0, 0);
    t.Place(b, 5, 0, 2);
    // These two pieces complete a's bundle at orientation 2, matching the one b began there. Only
    // the bundle at 0 is still to be followed, so 0 is the sole answer left.
    t.Place(a, 10, 0, 2);
    t.Place(a, 15, 0, 2);
    EXPECT_EQ(t.w.GetAllowedOrients(*a, 1), (std::vector<int>{0}));
    t.w.RecountOrients();
    EXPECT_EQ(a->orientPieces[2], 2);
    NComp* comps[] = {a};
    const int orients[] = {2}, folds[] = {4};
    t.w.SetLayers(3);
    // The final true takes pieces away. 3 layers at fold 4 make 3 / 2 pieces, cut to 1, so 2 - 1 =
    // 1 remains; rounding down would have removed 2.
    t.w.AdjustOrientCounts(comps, orients, folds, 1, true);
    EXPECT_EQ(a->orientPieces[2], 1);  // -3 / 2 truncates to -1

    a->rotations = 4;
    a->flipAllowance = 1;
    b->flipAllowance = 0;
    // The stricter setting wins within a family: a comes in with 4 rotations and a flip, b with 2
    // and none, and a is cut back to b's values.
    t.w.HarmoniseFamilies();
    EXPECT_EQ(a->rotations, 2);
    EXPECT_EQ(a->flipAllowance, 0);
}

TEST(Sets, GroupsAndScores)
{
    World t(100, 50);
    NComp* a = t.Comp(10, 10, 2);
    NComp* b = t.Comp(10, 11, 2);
    NComp* c = t.Comp(30, 10, 2);
    EngineSeed(5);
    t.w.MakeGroups();
    EXPECT_EQ(a->groupNumber, b->groupNumber);
    EXPECT_NE(a->groupNumber, c->groupNumber);
    EXPECT_GE(c->groupNumber, 0);

    NInst* i = t.Place(a, 0, 0);
    i->SetWaste(30);
    NInst* h = t.Place(c, 20, 0);
    // A round of -1 makes this a hole instance for the scores. Its waste of 1000 is above the cap
    // of twice the 300 box, so 600 is used.
    h->SetRound(-1);
    h->SetWaste(1000);
    t.w.UpdateGroupScores();
    // Group of a and b: one instance (waste 30) plus a's remaining 1 and b's 2 at 100
    // and 110 per box.
    EXPECT_DOUBLE_EQ(a->groupScore1, (30 + 100 + 2 * 110) / 4.0);
    // The first score came to 350 / 4 = 87.5, where 4 is one placed instance plus three remaining.
    // None of them is a hole instance, hence 0 here.
    EXPECT_DOUBLE_EQ(a->groupScore2, 0);
    // c: its hole instance counts half of at most twice its box, plus 1 remaining.
    EXPECT_DOUBLE_EQ(c->groupScore1, (0.5 * 600 + 300) / 2.0);
    // The share of hole instances: 1 placed in a hole out of 2 counted.
    EXPECT_DOUBLE_EQ(c->groupScore2, 0.5);

    std::vector<double> p1, p2;
    // The vectors hold one entry per component in list order, so p1[0] belongs to a.
    // UpdatePriorities has to change that value first, or the restore would prove nothing.
    t.w.SaveScores(p1, p2);
    t.w.UpdatePriorities();
    EXPECT_NE(a->priority1, p1[0]);
    t.w.RestoreScores(p1, p2);
    EXPECT_EQ(a->priority1, p1[0]);
}

TEST(Col, CopiesRespectTheCounts)
{
    World t(100, 50);
    NComp* c = t.Comp(4, 2);
    NCol src;
    for (int i = 0; i < 3; ++i) {
        src.comp[i] = c;
        src.orient[i] = i;
        src.fold[i] = 0;
        src.extraA[i] = src.extraB[i] = 0;
        src.pos[i] = NPos(10 * i, 0);
        src.inst[i] = nullptr;
        src.extraD[i] = 0;
    }
    // Three component entries but two placed ones: orient is copied for the first count, pos only
    // for the second. That is why dst.orient[2] arrives as 2 while dst.pos[2] keeps its old (99,
    // 99).
    src.nofComps = 3;
    src.nofInsts = 2;
    src.score = 7;
    NCol dst;
    dst.pos[2] = NPos(99, 99);
    dst = src;
    EXPECT_EQ(dst.orient[2], 2);
    EXPECT_TRUE(dst.pos[2].IsSame(NPos(99, 99)));
    EXPECT_EQ(dst.score, 7);
    // Entry 1 has orientation 1, a quarter turn, so the 4 by 2 component measures 2 by 4.
    EXPECT_DOUBLE_EQ(dst.EntryWidth(1), 2);
    EXPECT_DOUBLE_EQ(dst.EntryHeight(1), 4);

    NCol empty;
    EXPECT_EQ(empty.Restore(t.w), 0);
    EXPECT_EQ(t.w.GetNofInsts(), 0);
    EXPECT_EQ(dst.Restore(t.w), 2);
    ASSERT_EQ(t.w.GetNofInsts(), 2);
    EXPECT_EQ(t.w.GetInst(1)->GetOrient(), 1);
    EXPECT_DOUBLE_EQ(t.w.GetInst(1)->GetPlacedBox().minx, 10);
    EXPECT_EQ(t.w.GetNofStays(), 0);
    t.w.DeleteInstsFrom(0);  // instances made by a record belong to the world

    ResetEngineFaults();
    NCol over;
    for (int i = 0; i < NCol::kCapacity; ++i) {
        over.comp[i] = c;
        over.orient[i] = over.fold[i] = 0;
        over.pos[i] = NPos(i, 0);
    }
    over.nofInsts = 500;
    over.MakeInstances();  // cut to the capacity instead of running off the arrays
    EXPECT_EQ(over.nofInsts, NCol::kCapacity);
    EXPECT_EQ(EngineFaultCount(), 1);
    // MakeInstances does not put its instances into a world, so here the test has to delete them.
    for (int i = 0; i < NCol::kCapacity; ++i)
        delete over.inst[i];
    // An entry counted but never filled has no component: no instance, reported.
    NCol holes;
    // Entry 0 is left without a component: it is passed over, while entry 1 is still placed, which
    // gives 1.
    holes.nofInsts = 2;
    holes.comp[1] = c;
    holes.orient[1] = holes.fold[1] = 0;
    EXPECT_EQ(holes.Restore(t.w), 1);
    EXPECT_EQ(EngineFaultCount(), 2);
    ResetEngineFaults();
}

namespace {
// Collect receives nothing but the line, so the result has to go into a global. Each string copies
// the text and does not depend on the buffer passed in.
std::vector<std::string> g_lines;
void Collect(const char* line) { g_lines.emplace_back(line); }
}  // namespace

TEST(Trace, LinesAndBounds)
{
    NTracer tr;
    g_lines.clear();
    tr.Trace("NLaymorRun::Run nofInsts = %d, score = %f, e=%f\n", 3, 1.5, 0.25);
    EXPECT_TRUE(g_lines.empty());
    tr.SetCallback(Collect);
    tr.RunSummary(3, 1.5, 0.25);
    tr.RunSummary(2, 17, 3, -100.0, 0.8125);
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[0], "NLaymorRun::Run nofInsts = 3, score = 1.500000, e=0.250000\n");
    EXPECT_EQ(g_lines[1],
              "NLaymorRun::Run itter: 2, steps: 17,  nofInsts = 3, score = -100.000000, eff.=0.812500\n");
    // A line of 5000 characters is cut to kLineBytes - 1, which leaves one byte for the
    // terminating zero.
    const std::string huge(5000, 'x');
    tr.Trace("%s", huge.c_str());
    EXPECT_EQ(g_lines.back().size(), NTracer::kLineBytes - 1u);

    World t(100, 50);
    NComp* c = t.Comp(4, 2);
    NInst* i = t.Place(c, 1, 2, 1);
    i->SetRound(3);
    g_lines.clear();
    // One heading, then one line per instance. Orientation 1 turns the 4 by 2 component to 2 by 4,
    // so from (1, 2) the box reaches (3, 6); s shows the round, 3.
    tr.DumpWorld("Run", t.w);
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[0], "---------------------- Run -----------------------------\n");
    EXPECT_EQ(g_lines[1], "id=0, Area:8.000000, rect=[(1.000000,2.000000)-(3.000000,6.000000)] o=1 s=3\n");

    NCol col;
    col.comp[0] = c;
    col.orient[0] = 0;
    col.fold[0] = 0;
    col.pos[0] = NPos(5, 5);
    col.nofComps = col.nofInsts = 1;
    g_lines.clear();
    // A column dump puts a line with the two counts before its entries. Entry 0 is unturned and
    // runs from (5, 5) to (9, 7).
    tr.DumpCol("AddCol: After FillCol", col);
    ASSERT_EQ(g_lines.size(), 3u);
    EXPECT_EQ(g_lines[0],
              "- Column --------------------- AddCol: After FillCol -----------------------------\n");
    EXPECT_EQ(g_lines[1], "nofComps=1, nofInsts=1 \n");
    EXPECT_EQ(g_lines[2], "id=0, Area:8.000000, rect=[(5.000000,5.000000)-(9.000000,7.000000)] \n");
}
