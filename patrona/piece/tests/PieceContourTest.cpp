/*
 * Checks the contour model from its smallest parts up: chains of attached objects, notch arrays,
 * single points, then whole contours with their grading, layer sections and per-size paths. Tests
 * that depend on grading first set the size count and the base size through the fixture, because
 * new points take their grading from it. A contour is then filled point by point, changed, and
 * read back at each size; its paths are built from the points on request and stay cached until
 * they are invalidated. A shared counter of live attached objects shows whether chains are cloned
 * and freed as expected.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "PieceTestEnv.h"
#include "patrona/piece/ContourPath.h"

namespace {
// Raised by both constructors of TestAttached and lowered by its destructor, so a test can tell
// how many objects a copy or a delete really made or freed.
int liveObjects = 0;

// A minimal attached object with a span, standing in for an axis.
class TestAttached : public CAttachedObject {
public:
    // The new node goes in front of the given one, so a chain is built from its tail: making c,
    // then b with c, then a with b gives a-b-c. With null it starts a chain of its own.
    explicit TestAttached(CListNode* before = nullptr, int s = 1) : CAttachedObject(before), span(s)
    {
        ++liveObjects;
    }
    // Copies have to be counted here as well; the destructor lowers the counter for every object,
    // and uncounted clones would drive it below zero.
    TestAttached(const TestAttached& o) : CAttachedObject(o), span(o.span) { ++liveObjects; }
    ~TestAttached() override { --liveObjects; }
    CAttachedObject* Clone(CListNode* before) const override
    {
        // The copy takes over the span, and InsertBefore then gives it its place in the target
        // chain.
        auto* copy = new TestAttached(*this);
        copy->InsertBefore(before);
        return copy;
    }
    void Rotate(double, double, double, int, int) override {}
    void Mirror(int, int) override {}
    void Scale(double, double, int) override {}
    void SetSelected(CContourPoint*, Ccont*, int on, int) override { selected = on; }
    void SyncSizeCount() override {}
    void CopySizeFrom(const CAttachedObject&, int) override {}
    Cpoint_type GetPosition(int) const override { return {}; }
    double DistanceTo(const Ccont&, const CContourPoint&, int, double, double) const override { return 0; }
    void IncreaseSpan(int n) override { span += n; }
    // Returns 0 exactly when the span is used up: 3 less 3 gives 0, while 3 less 2 leaves 1 and
    // returns 1. A span that drops below zero also returns 1.
    int DecreaseSpan(int n) override { return (span -= n) != 0; }
    int ContainsPoint(const CContourPoint*, const CContourPoint&, const Ccont&, int,
                      const CContourPoint*) const override
    {
        return 0;
    }
    void MoveBy(double, double, int, int) override {}
    // The sign of the span carries the direction, so turning the contour round is a negation and
    // doing it twice restores the value.
    void ReverseDirection() override { span = -span; }
    int GetEndPositions(int, double&, double&, double&, double&, const Ccont&,
                        const CContourPoint&) const override
    {
        return 0;
    }
    void ShiftPerSize(std::span<const double>, std::span<const double>, std::span<const double>,
                      std::span<const double>) override
    {}
    void RotatePerSize(std::span<const double>, std::span<const double>, std::span<const double>,
                       std::span<const double>, std::span<const double>, std::span<const double>) override
    {}
    int IsEqual(const CAttachedObject* other) const override
    {
        // The cast yields null for a null argument or an object of another class, and both then
        // count as unequal. Between two test objects only the span decides.
        auto* o = dynamic_cast<const TestAttached*>(other);
        return o && o->span == span;
    }
    int span;
};

class PieceContourTest : public PieceModelFixture {
protected:
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        // Reset before each test, so a test that leaves objects alive can't upset the counts of
        // the next one.
        liveObjects = 0;
    }
};

// Appends the four corners of a 10 by 10 square as points 0 to 3, starting at the origin and going
// up first. It expects an empty contour, since the tests address the corners by these indices.
Ccont* Square(Ccont& c)
{
    c.AppendNewPoint(0, 0);
    c.AppendNewPoint(0, 10);
    c.AppendNewPoint(10, 10);
    c.AppendNewPoint(10, 0);
    return &c;
}
}  // namespace

TEST_F(PieceContourTest, ChainDeletesFromAnyNodeAndKeepsLinksSound)
{
    auto* c = new TestAttached();
    auto* b = new TestAttached(c);  // b-c
    auto* a = new TestAttached(b);  // a-b-c
    EXPECT_EQ(a->GetNext(), b);
    EXPECT_EQ(b->GetNext(), c);
    EXPECT_EQ(c->GetPrev(), b);
    EXPECT_EQ(b->GetPrev(), a);
    // Unlinking from the middle has to join the neighbours, giving a-c, and clear b's own link;
    // otherwise b would still lead into a chain it has left.
    b->Unlink();
    EXPECT_EQ(a->GetNext(), c);
    EXPECT_EQ(c->GetPrev(), a);
    EXPECT_EQ(b->GetNext(), nullptr);
    b->InsertAfter(c);  // a-c-b
    EXPECT_EQ(c->GetNext(), b);
    EXPECT_EQ(b->GetPrev(), c);
    EXPECT_EQ(b->GetTail(), b);
    EXPECT_EQ(b->GetHead(), a);
    // b is still linked behind c here and no Unlink comes first, so InsertBefore itself has to
    // take it out of its old place before linking it in again.
    b->InsertBefore(c);  // a-b-c again
    EXPECT_EQ(a->GetNext(), b);
    EXPECT_EQ(liveObjects, 3);
    // Starting at b, the call must reach back to a as well as on to c. All three pointers are dead
    // afterwards, and the null result can be stored in place of the old chain pointer.
    EXPECT_EQ(b->DeleteChain(), nullptr);  // from the middle
    EXPECT_EQ(liveObjects, 0);
}

TEST_F(PieceContourTest, NotchArrayKeepsStoredIndicesEqualToPositions)
{
    CNotchArray notches;
    Cnotch* n[4];
    for (auto*& p : n)
        notches.Add(p = new Cnotch());
    // Takes out n[1] and n[2] without deleting them and returns how many went. n[3] moves from
    // position 3 to 1 and its stored index must follow; the two removed ones get -1, meaning in no
    // array.
    EXPECT_EQ(notches.RemoveAt(1, 2), 2);
    EXPECT_EQ(n[3]->IndexInPoint, 1);
    EXPECT_EQ(n[1]->IndexInPoint, -1);
    EXPECT_EQ(n[2]->IndexInPoint, -1);
    // Inserting at the front shifts the rest up by one, so the order is now n[1], n[0], n[3] with
    // stored indices 0, 1, 2.
    notches.InsertAt(0, n[1]);
    EXPECT_EQ(n[1]->IndexInPoint, 0);
    EXPECT_EQ(n[0]->IndexInPoint, 1);
    EXPECT_EQ(n[3]->IndexInPoint, 2);
    CNotchArray other;
    // The same notch objects change arrays with their order and indices kept, and the source ends
    // up empty, so each notch still has one owner.
    notches.MoveAllTo(other);
    EXPECT_EQ(notches.GetSize(), 0);
    EXPECT_EQ(other.GetAt(2), n[3]);
    EXPECT_EQ(n[3]->IndexInPoint, 2);
    delete n[2];  // the detached one is ours; the others die with the array
}

TEST_F(PieceContourTest, NewPointHasZeroGradingInBothSetsAndNoIndex)
{
    Sizes(5, 2);
    // The second set has to be switched on and given its count before the point is made, because
    // the constructor is what prepares the arrays checked below.
    Design().SecondSizeSetEnabled = 1;
    Design().SecondSetSizeCount = 3;
    CContourPoint p(4.0, 5.0, 0, 0);
    EXPECT_EQ(p.GetIndex(), -1);
    EXPECT_EQ(p.GetX(), 4.0);
    EXPECT_EQ(p.GetSizeCount(), 5);
    // Grading is held as offsets from the base position, so zero offsets put the point at its base
    // place in every size: y is 5.0 + 0 throughout.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(p.GetDX(i), 0.0);
        EXPECT_EQ(p.GetYAtSize(i), 5.0);
    }
    // Only a lower bound is required: the array must cover the three sizes of the second set but
    // may be longer.
    EXPECT_GE(p.GetSecondSetData().DX().GetCount(), 3);
}

TEST_F(PieceContourTest, PointCopyIsDeepAndOptional)
{
    Sizes(3, 0);
    CContourPoint p(1, 2, 7, 8);
    p.SetName("Hip");
    p.SetSeamWidth(1.5);
    p.SetDX(2, 0.5);
    p.SetFirstAttached(new TestAttached(nullptr, 3));
    // Linking a node in front of the first one does not change the point's own pointer, which
    // still leads to the object with span 3. The next statement therefore steps back to the new
    // head.
    new TestAttached(p.GetFirstAttached(), 4);  // chain: 4, 3
    p.SetFirstAttached(static_cast<CAttachedObject*>(p.GetFirstAttached()->GetPrev()));
    AddNotch(p, {1, 2, 3});
    {
        // The copy belongs to no contour, so its index is -1. It has its own attached objects and
        // notches: two objects per point make four alive, and the notch copy gets a fresh id. The
        // offset 0.5 at size 2 on x = 1 gives 1.5.
        CContourPoint full(p);
        EXPECT_EQ(full.GetIndex(), -1);
        EXPECT_EQ(full.GetName(), "Hip");
        EXPECT_EQ(full.GetTagA(), 7);
        EXPECT_DOUBLE_EQ(full.GetXAtSize(2), 1.5);
        ASSERT_NE(full.GetFirstAttached(), nullptr);
        EXPECT_NE(full.GetFirstAttached(), p.GetFirstAttached());
        EXPECT_EQ(static_cast<TestAttached*>(full.GetFirstAttached())->span, 4);
        EXPECT_EQ(static_cast<TestAttached*>(full.GetFirstAttached()->GetNextAttached())->span, 3);
        EXPECT_EQ(liveObjects, 4);
        ASSERT_EQ(full.GetNotches().GetSize(), 1);
        EXPECT_NE(full.GetNotches()[0], p.GetNotches()[0]);
        EXPECT_NE(full.GetNotches()[0]->Id.GetId(), p.GetNotches()[0]->Id.GetId());
        // The comparison with zero tolerances still succeeds although the notch ids differ, so
        // identity does not count as content.
        EXPECT_TRUE(full.IsSameAs(p, 0.0, 0.0));
        // The chains of both points are deleted explicitly, here and after the block, so the final
        // count of zero covers originals and clones.
        full.DeleteAttached();
        // With both flags set the copy leaves out attached objects and notches, which is also why
        // it no longer compares equal to its source.
        CContourPoint bare(p, 1, 1);
        EXPECT_EQ(bare.GetFirstAttached(), nullptr);
        EXPECT_EQ(bare.GetNotches().GetSize(), 0);
        EXPECT_FALSE(bare.IsSameAs(p, 0.0, 0.0));
    }
    p.DeleteAttached();
    EXPECT_EQ(liveObjects, 0);
}

// Points made by new (plain or nothrow: the pool's slots, freed ones taken again) and in
// a vector (the heap) are all aligned to the class, and a pooled copy is a whole copy.
TEST_F(PieceContourTest, PointsOfEveryAllocationAreAlignedAndWhole)
{
    Sizes(3, 0);
    EXPECT_EQ(alignof(CContourPoint), 32u);
    std::vector<std::unique_ptr<CContourPoint>> made;
    // Position and tag both depend on i, so a slot handed out twice or a copy taken from the wrong
    // point would show up below.
    for (int i = 0; i < 200; ++i)
        made.push_back(std::make_unique<CContourPoint>(i, 2.0 * i, i, 0));
    AddNotch(*made[1], {1, 2, 3});
    // Each even point is replaced by a copy of the odd one after it. The argument of reset is
    // evaluated first, so the copy is allocated while the old point still lives, and the slot
    // freed in one round is there for the next.
    for (int i = 0; i < 200; i += 2)
        made[static_cast<size_t>(i)].reset(new (std::nothrow)
                                               CContourPoint(*made[static_cast<size_t>(i) + 1]));
    std::vector<CContourPoint> inVector(3);
    std::vector<const CContourPoint*> all;
    for (const auto& p : made)
        all.push_back(p.get());
    for (const CContourPoint& p : inVector)
        all.push_back(&p);
    for (const CContourPoint* p : all)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(CContourPoint), 0u);
    for (int i = 0; i < 200; i += 2) {
        const CContourPoint& copy = *made[static_cast<size_t>(i)];
        const CContourPoint& source = *made[static_cast<size_t>(i) + 1];
        EXPECT_TRUE(copy.IsSameAs(source, 0.0, 0.0));
        EXPECT_EQ(copy.GetTagA(), i + 1);
        EXPECT_NE(copy.GetId(), source.GetId());
    }
    // The one notch was put on point 1 before the copying, so point 0 can only have got it by
    // being a copy of point 1.
    EXPECT_EQ(made[0]->GetNotches().GetSize(), 1);
}

TEST_F(PieceContourTest, NavigationWrapsAndGradeWalksSkipTheStart)
{
    Ccont c;
    Square(c);
    // Opening the contour first shows that stepping to the next or previous point wraps whether or
    // not the contour is closed. Access by index does not wrap: index 4 of four points gives null.
    c.SetClosed(0);
    EXPECT_EQ(c.GetNextPoint(c.GetLastPoint()), c.GetFirstPoint());
    EXPECT_EQ(c.GetPrevPoint(c.GetFirstPoint()), c.GetLastPoint());
    EXPECT_EQ(c.GetPointAt(4), nullptr);
    for (int i = 0; i < 4; ++i)
        c.GetPointAt(i)->SetGradePoint(i == 2);
    // Point 2 is the only grade point. Forward from 3 the walk passes 0 and 1 to reach it, and
    // back from 0 it passes 3. Started at 2 it comes full circle and returns null instead of the
    // start itself.
    EXPECT_EQ(c.NextGradePoint(c.GetPointAt(3)), c.GetPointAt(2));
    EXPECT_EQ(c.PrevGradePoint(c.GetPointAt(0)), c.GetPointAt(2));
    EXPECT_EQ(c.NextGradePoint(c.GetPointAt(2)), nullptr);
    while (c.GetPointCount() > 0)
        c.RemovePoint(c.GetFirstPoint(), 0, 0, 0);
    EXPECT_EQ(c.GetFirstPoint(), nullptr);
}

TEST_F(PieceContourTest, RemovingPointsOpensSmallContoursAndMovesNotches)
{
    Sizes(2, 0);
    Ccont c;
    c.AppendNewPoint(0, 0);
    c.AppendNewPoint(3, 4);
    c.AppendNewPoint(6, 0);
    CContourPoint* middle = c.GetPointAt(1);
    middle->SetFirstAttached(new TestAttached());
    // Both sides at the middle point are 5 long, so a notch 1 past it lies 4 before (6, 0). The
    // edge that replaces them is 6 long, which puts the notch 6 - 4 = 2 past point 0.
    Cnotch* notch = AddNotch(*middle, {1.0, 2.0});
    // The two points left can't enclose an area, so the contour opens. The attached object dies
    // with its point, but the notch survives as the same object on the point before, and the later
    // points are renumbered.
    c.RemovePoint(middle, 1, 0, 0);
    EXPECT_EQ(c.GetPointCount(), 2);
    EXPECT_FALSE(c.IsClosed());
    EXPECT_EQ(liveObjects, 0);
    ASSERT_EQ(c.GetPointAt(0)->GetNotches().GetSize(), 1);
    EXPECT_EQ(c.GetPointAt(0)->GetNotches()[0], notch);
    // 1 past the removed point was 4 before (6, 0) along the contour; it stays 4 before it.
    EXPECT_DOUBLE_EQ(notch->FirstSetShape.PointDistance.GetAt(0), 2.0);
    EXPECT_EQ(c.GetPointAt(1)->GetIndex(), 1);

    // Two points: the neighbours coincide, so no notch moves.
    AddNotch(*c.GetPointAt(1), {1.0, 1.0});
    c.RemovePoint(c.GetPointAt(1), 1, 0, 0);
    EXPECT_EQ(c.GetPointAt(0)->GetNotches().GetSize(), 1);
    c.DeleteAll();
}

TEST_F(PieceContourTest, InterpolationFollowsTheGradePoints)
{
    Sizes(3, 1);
    Ccont c;
    Square(c);
    for (int i = 0; i < 4; ++i)
        c.GetPointAt(i)->SetGradePoint(0);

    // No grade point: all sizes collapse onto the base.
    c.GetPointAt(1)->SetDX(0, 3.0);
    // Offsets set earlier on a non-grade point do not survive: the 3.0 at size 0 is overwritten
    // with 0.
    c.InterpolateNonGradePoints();
    EXPECT_EQ(c.GetPointAt(1)->GetDX(0), 0.0);

    // One grade point: everything moves in parallel with it.
    CContourPoint* g = c.GetPointAt(0);
    g->SetGradePoint(1);
    g->SetDX(2, 1.0);
    g->SetDY(0, -2.0);
    // The single grade point's offsets, 1.0 in x at size 2 and -2.0 in y at size 0, are copied to
    // the others whatever their distance from it.
    c.InterpolateNonGradePoints();
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(c.GetPointAt(i)->GetDX(2), 1.0);
        EXPECT_EQ(c.GetPointAt(i)->GetDY(0), -2.0);
    }

    // Two grade points: a point half way between them stays half way at every size;
    // a point on its grade point's base position follows that grade point exactly.
    Ccont line;
    line.AppendNewPoint(0, 0)->SetGradePoint(1);
    // Only 0.001 from the first grade point, this one counts as lying on it. Plain proportion
    // would put it at -2 + 16 * 0.0001 = -1.9984 at size 2; the expected value is -2.0 exactly,
    // while its base position stays 0.001.
    line.AppendNewPoint(0.001, 0)->SetGradePoint(0);
    line.AppendNewPoint(5, 0)->SetGradePoint(0);
    line.AppendNewPoint(10, 0)->SetGradePoint(1);
    line.GetPointAt(3)->SetXAtSize(2, 14.0);
    line.GetPointAt(3)->SetYAtSize(0, 2.0);
    line.GetPointAt(0)->SetXAtSize(2, -2.0);
    line.GetPointAt(0)->SetYAtSize(0, 3.0);
    // At size 2 the ends lie at x = -2 and 14, so the middle goes to 6. At size 0 they are (0, 3)
    // and (10, 2), giving (5, 2.5). Size 1 is the base and must come out as it went in.
    line.InterpolateNonGradePoints();
    const CContourPoint* mid = line.GetPointAt(2);
    const CContourPoint* near = line.GetPointAt(1);
    EXPECT_NEAR(mid->GetXAtSize(2), 6.0, 1e-9);
    EXPECT_NEAR(mid->GetYAtSize(2), 0.0, 1e-9);
    EXPECT_NEAR(mid->GetXAtSize(0), 5.0, 1e-9);
    EXPECT_NEAR(mid->GetYAtSize(0), 2.5, 1e-9);
    EXPECT_NEAR(mid->GetXAtSize(1), 5.0, 1e-12);  // base untouched
    EXPECT_DOUBLE_EQ(near->GetXAtSize(2), -2.0);
    EXPECT_DOUBLE_EQ(near->GetYAtSize(0), 3.0);
    EXPECT_DOUBLE_EQ(near->GetXAtSize(1), 0.001);
    c.DeleteAll();
    line.DeleteAll();
}

TEST_F(PieceContourTest, NotchAngleFlipsAndSlotDigits)
{
    Ccont c;
    CContourPoint* p = c.AppendNewPoint(0, 0);
    // Without mirror the new angle is angle + 180, with mirror it is 180 - angle, brought into the
    // range from 0 to below 360. So -200 mirrored gives 380, hence 20, and 180 gives 360, hence 0.
    // onlyNonZero leaves an angle of 0 as it is.
    struct {
        double angle;
        int onlyNonZero, mirror;
        double expected;
    } rows[] = {{0, 0, 1, 180}, {300, 0, 0, 120}, {0, 1, 0, 0}, {-200, 0, 1, 20}, {180, 0, 0, 0}};
    for (const auto& r : rows) {
        Cnotch* n = AddNotch(*p, {0});
        n->Angle = r.angle;
        c.FlipNotchAngles(r.onlyNonZero, r.mirror);
        EXPECT_DOUBLE_EQ(n->Angle, r.expected) << r.angle;
        // Empties the point after each row, so that a flip acts on one notch and the slot check
        // below finds its own notches from index 0.
        p->DeleteNotches();
    }
    const int codes[] = {20003, 20013, 20005, 20003, 20000};
    const int expected[] = {20003, 20010, 20005, 20000, 20000};
    for (int code : codes)
        AddNotch(*p, {0})->ModeCode = code;
    // The last digit is the slot, and within a point the first notch to use one keeps it. Slot 3
    // is taken by 20003, so 20013 becomes 20010 and the second 20003 becomes 20000; slot 0 may
    // repeat.
    c.DedupNotchSlots();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p->GetNotches()[i]->ModeCode, expected[i]);
    c.DeleteAll();
}

TEST_F(PieceContourTest, OpenContourNotchDistancesAreClamped)
{
    Sizes(1, 0);
    Ccont c;
    c.AppendNewPoint(0, 0);
    c.AppendNewPoint(10, 0);
    c.AppendNewPoint(10, 5);
    // From the middle point the contour runs 10 back and 5 on. Distances of -12 and 7 would leave
    // the open ends and are cut to -10 and 5, while 3 lies within the range.
    Cnotch* a = AddNotch(*c.GetPointAt(1), {-12.0});
    Cnotch* b = AddNotch(*c.GetPointAt(1), {7.0});
    Cnotch* ok = AddNotch(*c.GetPointAt(1), {3.0});
    EXPECT_EQ(c.ClampAllNotchDistances(), 0);  // closed
    c.SetClosed(0);
    // The result tells whether something changed, not how often: two notches are moved and it is
    // 1. A second pass finds nothing left to do and returns 0.
    EXPECT_EQ(c.ClampAllNotchDistances(), 1);
    EXPECT_DOUBLE_EQ(a->FirstSetShape.PointDistance.GetAt(0), -10.0);
    EXPECT_DOUBLE_EQ(b->FirstSetShape.PointDistance.GetAt(0), 5.0);
    EXPECT_DOUBLE_EQ(ok->FirstSetShape.PointDistance.GetAt(0), 3.0);
    EXPECT_EQ(c.ClampAllNotchDistances(), 0);
    c.DeleteAll();
}

TEST_F(PieceContourTest, LayerSectionsFollowTheirAnchorPoints)
{
    Ccont c;
    Square(c);
    c.SetLayer(4);
    c.AddLayerSection(1, 2, 7);                                          // points 1 -> 3 forward
    CContourPoint* extra = c.InsertPointCopyAt(1, *c.GetPointAt(1), 0);  // new point at 2
    // The section holds on to its points, not to their numbers. The insertion moved its end point
    // from index 3 to 4, so resolving turns the span from 2 into 3 while the start stays 1.
    ASSERT_EQ(c.ResolveLayerSections(), 0);
    EXPECT_EQ(c.GetLayerSections()->start, 1);
    EXPECT_EQ(c.GetLayerSections()->span, 3);
    EXPECT_EQ(c.GetLayerSections()->layer, 4);  // the only section takes the contour's layer
    // Reversing takes the point count off the start index, 1 - 5 = -4, so a negative start marks
    // the other direction. Reversing again adds it back.
    c.ReverseLayerSections();
    EXPECT_EQ(c.GetLayerSections()->start, 1 - 5);
    c.ReverseLayerSections();
    EXPECT_EQ(c.GetLayerSections()->start, 1);

    Ccont copy;
    Square(copy);
    // The section runs from point 1 to point 4, so the receiving contour needs a fifth point for
    // the end to exist.
    copy.AppendNewPoint(1, 1);
    copy.CopyLayerSections(c);
    EXPECT_EQ(copy.GetLayerSections()->span, 3);
    (void)extra;
    c.RemovePoint(c.GetPointAt(4), 0, 0, 0);  // the end point goes
    // With an anchor point gone the section can't be placed any more. Resolving reports this as 2
    // and drops it, which empties the list.
    EXPECT_EQ(c.ResolveLayerSections(), 2);
    EXPECT_EQ(c.GetLayerSections(), nullptr);
    c.DeleteAll();
    copy.DeleteAll();
}

TEST_F(PieceContourTest, CircleThroughThreePoints)
{
    double cx = 0, cy = 0, r = 0;
    // The points lie on the unit circle around (1, 0). The second call has three points on one
    // line, for which no circle exists: the result is 0 and null outputs are accepted.
    EXPECT_EQ(CircleThroughThreePoints(0, 0, 1, 1, 2, 0, &cx, &cy, &r), 1);
    EXPECT_NEAR(cx, 1.0, 1e-12);
    EXPECT_NEAR(cy, 0.0, 1e-12);
    EXPECT_NEAR(r, 1.0, 1e-12);
    EXPECT_EQ(CircleThroughThreePoints(0, 0, 1, 1, 2, 2, nullptr, nullptr, nullptr), 0);
}

// The paths filled for every size at once, and those a walk over the sizes is handed, are
// the paths GetSizePath builds size by size, to the bit: open and closed contours, curve
// runs across the first point. Only the sizes asked for are built, those cached already
// stay, and a walk leaves no path cached.
TEST_F(PieceContourTest, PathsFilledForEverySizeAreThePathsBuiltOneByOne)
{
    Sizes(7, 3);
    Design().CurveMode = 1;
    // Compares the stored bytes, which is stricter than ==: even 0.0 and -0.0 count as different
    // here.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // With corner 2 the corners are points 2, 6 and 10, so the curve run 11, 12, 0, 1 passes over
    // the first point. With corner 0 both point 0 and point 12 are corners and no run does.
    for (const int closed : {1, 0})
        for (const int corner : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "closed " << closed << " corner " << corner);
            Ccont filled, built;
            // Two contours get the same points, so the paths built one by one can't come out of
            // the cache that the fill has made.
            for (Ccont* c : {&filled, &built}) {
                for (int i = 0; i < 13; ++i) {
                    const double a = 0.48 * i;
                    CContourPoint* p = c->AppendNewPoint(40 * std::cos(a), 25 * std::sin(a) + 0.3 * i);
                    p->SetCurve(i % 4 != corner);
                    p->SetGradePoint(i % 4 == corner);
                    for (int s = 0; s < 7; ++s)
                        if (s != 3)
                            p->SetXYAtSize(s, p->GetX() + 0.37 * (s - 3) * std::cos(a) + 1e-3 * i,
                                           p->GetY() - 0.29 * (s - 3) * std::sin(a));
                }
                c->SetClosed(closed);
            }
            std::vector<std::unique_ptr<CContourPath>> walked;
            filled.VisitSizePaths([&](int size, CContourPath& path) {
                EXPECT_EQ(size, int(walked.size()));
                // The path is copied inside the callback because the walk keeps none of them, as
                // the empty cache below confirms.
                walked.push_back(std::make_unique<CContourPath>(path));
            });
            ASSERT_EQ(walked.size(), 7u);
            EXPECT_EQ(filled.GetCachedPathCount(0), 0);
            // Size 1 is built before the fill, which must leave it alone: the same pointer has to
            // come back afterwards.
            CContourPath* kept = filled.GetSizePath(1);
            filled.FillSizePaths([](int size) { return size != 5; });
            EXPECT_EQ(filled.GetCachedPathCount(0), 6);
            EXPECT_EQ(filled.GetSizePath(1), kept);
            for (int s = 0; s < 14; ++s) {
                // Asking for size 5 would build it and spoil the last count of six. Its walked
                // path is still compared, at s = 12; values from 7 up stand for the walked paths
                // of size s - 7.
                if (s == 5)
                    continue;
                SCOPED_TRACE(s);
                CContourPath& f = s < 7 ? *filled.GetSizePath(s) : *walked[size_t(s - 7)];
                CContourPath& b = *built.GetSizePath(s % 7);
                ASSERT_EQ(f.GetCount(), b.GetCount());
                EXPECT_EQ(f.IsClosed(), b.IsClosed());
                EXPECT_EQ(f.GetStartIndex(), b.GetStartIndex());
                EXPECT_EQ(f.GetEndIndex(), b.GetEndIndex());
                EXPECT_EQ(f.DrawEnabled, b.DrawEnabled);
                for (int i = 0; i < f.GetCount(); ++i) {
                    const size_t k = size_t(i);
                    ASSERT_TRUE(same(f.WorldX[k], b.WorldX[k]) && same(f.WorldY[k], b.WorldY[k])) << i;
                    ASSERT_EQ(f.DeviceX[k], b.DeviceX[k]);
                    ASSERT_EQ(f.DeviceY[k], b.DeviceY[k]);
                    ASSERT_EQ(f.CurveFlags[k], b.CurveFlags[k]);
                    ASSERT_EQ(f.GradeFlags[k], b.GradeFlags[k]);
                    ASSERT_TRUE(same(f.SegmentLengths[k], b.SegmentLengths[k]));
                }
                double fb[4], bb[4];
                f.GetBounds(fb[0], fb[1], fb[2], fb[3]);
                b.GetBounds(bb[0], bb[1], bb[2], bb[3]);
                for (int i = 0; i < 4; ++i)
                    EXPECT_TRUE(same(fb[i], bb[i]));
            }
            EXPECT_EQ(filled.GetCachedPathCount(0), 6) << "size 5 was not asked for";
            filled.DeleteAll();
            built.DeleteAll();
        }
}

// The extents over every size worked out without keeping paths are those worked out with
// the paths cached, to the bit, and leave no path cached.
TEST_F(PieceContourTest, ExtentsThatKeepNoPathsAreTheSameToTheBit)
{
    Sizes(5, 2);
    Design().CurveMode = 1;
    Ccont c;
    for (int i = 0; i < 11; ++i) {
        const double a = 0.57 * i;
        CContourPoint* p = c.AppendNewPoint(30 * std::cos(a), 20 * std::sin(a));
        p->SetCurve(i % 3 != 0);
        for (int s = 0; s < 5; ++s)
            p->SetXYAtSize(s, p->GetX() * (1 + 0.03 * (s - 2)), p->GetY() + 0.7 * (s - 2) * std::sin(3 * a));
    }
    c.SetClosed(1);
    Design().SizeTable[3].enabled = 0;
    for (int shownOnly : {1, 0}) {
        double a[4], b[4];
        // Drops the paths cached by the previous round, so the count after the scoped call starts
        // from nothing.
        c.InvalidatePaths();
        {
            // Takes effect for as long as the object lives. The inner block ends it before the
            // second GetExtents, which is meant to fill the cache.
            const CExtentsKeepNoPaths scope;
            c.GetExtents(1, a[0], a[1], a[2], a[3], shownOnly, 0, 0, 0);
        }
        EXPECT_EQ(c.GetCachedPathCount(0), 0);
        c.GetExtents(1, b[0], b[1], b[2], b[3], shownOnly, 0, 0, 0);
        // Size 3 is switched off in the table, so asking for shown sizes only builds 4 of the 5
        // paths.
        EXPECT_EQ(c.GetCachedPathCount(0), shownOnly ? 4 : 5);
        EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << shownOnly;
    }
    Design().SizeTable[3].enabled = 1;
    c.DeleteAll();
}

TEST_F(PieceContourTest, PathCachesAreBuiltLazilyAndDropped)
{
    Sizes(3, 0);
    Design().SecondSetSizeCount = 2;
    Ccont c;
    Square(c);
    c.SetClosed(0);
    CContourPath* p1 = c.GetSizePath(1);
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(c.GetSizePath(1), p1);
    EXPECT_EQ(p1->GetArrayIndex(), 1);
    // Negative arguments address the second size set. It has two sizes here, so -2 is valid and -3
    // gives null, just as 3 does for the first set of three; the failed requests add nothing to
    // either cache.
    CContourPath* second = c.GetSizePath(-2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(c.GetSizePath(3), nullptr);
    EXPECT_EQ(c.GetSizePath(-3), nullptr);
    EXPECT_EQ(c.GetCachedPathCount(0), 1);
    EXPECT_EQ(c.GetCachedPathCount(1), 1);
    // Open: first to last point; second set: always back to the first point.
    EXPECT_EQ(p1->IsClosed(), 0);
    EXPECT_EQ(p1->GetEndIndex(), c.GetPointCount() - 1);
    EXPECT_EQ(second->IsClosed(), 1);
    EXPECT_EQ(second->GetCount(), c.GetPointCount());
    // Empties both caches. The path pointers taken above are not used after this; callers have to
    // ask for a path again, and it is then built anew.
    c.InvalidatePaths();
    EXPECT_EQ(c.GetCachedPathCount(0), 0);
    EXPECT_EQ(c.GetCachedPathCount(1), 0);
    EXPECT_NE(c.GetSizePath(0), nullptr);  // rebuilt on demand
    c.DeleteAll();
}
