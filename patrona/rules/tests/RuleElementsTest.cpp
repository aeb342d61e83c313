/*
 * Checks the elements rules work on: a contour, and points addressed by piece, size and index. Fix
 * marks belong to the piece and not to the element, so one element sees what another has fixed,
 * and the contour can search or clear them all. Positions are kept per size and change only in
 * apply mode, which is why the last test opens a scope before it expects a move.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "patrona/rules/tests/RuleTestEnv.h"

namespace {

using RuleElements = RuleTest;

TEST_F(RuleElements, NamesParseToPointElementsOnly)
{
    Celement* piece = Piece({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
    const CPdElemContour contour(piece, 1);
    // Names count from 1 and indexes from 0, so index 4 is PO5. PO0 below would be index -1 and is
    // refused.
    EXPECT_EQ(contour.ElementAt(4).GetName(), "PO5");
    EXPECT_EQ(contour.GetElementByName("PO5")->GetIndex(), 4);
    for (const char* none : {"GR5", "po5", "X5", "PO", "PO0", ""})
        EXPECT_FALSE(contour.GetElementByName(none).has_value()) << none;

    const struct {
        const char* name;
        int index, kind;
    } cases[] = {{"PO12", 11, 1}, {"GR3", 2, 2}, {"PO", -1, 1}, {"GRx", -1, 2}, {"Po3", 99, 0}, {"X", 99, 0}};
    for (const auto& c : cases) {
        // The start values show what the parser leaves alone: an unknown prefix keeps index 99. A
        // known prefix without a number gives -1, since zero less one is taken as index.
        int index = 99, kind = 0;
        ParseRuleElementName(c.name, index, kind);
        EXPECT_EQ(index, c.index) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
    }
    // An index past the end wraps.
    EXPECT_EQ(CPdElemPoint(piece, 1, 8).GetPoint(), piece->GetPointAt(2));
    // With six points index 8 wrapped to 2. A piece without points has nothing to wrap to and
    // gives null.
    Celement empty;
    EXPECT_EQ(CPdElemPoint(&empty, 1, 0).GetPoint(), nullptr);
}

TEST_F(RuleElements, EveryElementAnswersAsARuleObject)
{
    Celement* piece = Piece({{0, 0}, {1, 2}, {2, 0}});
    const CPdElemContour contour(piece, 1);
    const CPdElemPoint point = contour.ElementAt(1);
    // Both kinds are asked through the base class, so the overridden methods of each are what is
    // checked.
    for (const CPdObject* e :
         {static_cast<const CPdObject*>(&contour), static_cast<const CPdObject*>(&point)}) {
        const std::unique_ptr<CPdObject> clone = e->Clone();
        CPdPoint a, b;
        e->GetPosition(a);
        clone->GetPosition(b);
        EXPECT_EQ(clone->GetIndex(), e->GetIndex());
        EXPECT_EQ(clone->GetName(), e->GetName());
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
    }
    EXPECT_EQ(contour.GetIndex(), -1);
    EXPECT_EQ(contour.GetName(), "");
    point.Fix(RuleAxesBoth, 1);
    // A fixed point does not make the contour itself count as fixed, but Unfix on the contour
    // clears its points.
    EXPECT_EQ(contour.IsFixed(RuleAxisAny), 0);
    CPdPoint at{5, 5};
    contour.GetPosition(at);
    // A contour has no position of its own; it overwrites the caller's 5 with 0.
    EXPECT_EQ(at.x, 0.0);
    contour.Unfix();
    EXPECT_EQ(point.IsFixed(RuleAxisAny), 0);
    std::unique_ptr<CPdObject> moved = point.Clone();
    // Binding to another contour takes over its size, 2, and keeps the point's own index.
    moved->SetObject(CPdElemContour(piece, 2));
    EXPECT_EQ(static_cast<CPdElemPoint&>(*moved).GetSize(), 2);
    EXPECT_EQ(moved->GetIndex(), 1);
}

TEST_F(RuleElements, FixMarksAndTheNextFixedPoint)
{
    Celement* piece = Piece({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    const CPdElemContour contour(piece, 1);
    EXPECT_EQ(contour.NextFixed(2, RuleAxisX), -1);
    contour.ElementAt(2).Fix(RuleAxisX, 1);
    // The search includes the point it starts at, and gives -1 when no point is fixed on the asked
    // axis.
    EXPECT_EQ(contour.NextFixed(2, RuleAxisX), 2);
    EXPECT_EQ(contour.NextFixed(0, RuleAxisX), 2);
    EXPECT_EQ(contour.NextFixed(0, RuleAxisY), -1);

    const CPdElemPoint e = contour.ElementAt(3);
    e.Fix(RuleAxisX, 2);
    // The first level wins: x keeps 2, and only the free y takes 4.
    e.Fix(RuleAxesBoth, 4);
    EXPECT_EQ(Levels(*piece, 3), std::make_pair(2, 4));

    const CPdElemPoint yOnly = contour.ElementAt(4);
    yOnly.Fix(RuleAxisY, 1);
    EXPECT_EQ(yOnly.IsFixed(RuleAxisAny), 1);
    // RuleAxisAny is met by one axis, RuleAxesBoth needs the two. A mask of 0 asks for no axis and
    // is met at once.
    EXPECT_EQ(yOnly.IsFixed(RuleAxesBoth), 0);
    EXPECT_EQ(yOnly.IsFixed(0), 1);

    // The first free axis: point 0 x, then its y, then point 1.
    EXPECT_EQ(contour.FixFirstFree(5), 1);
    EXPECT_EQ(Levels(*piece, 0), std::make_pair(5, 0));
    EXPECT_EQ(contour.FixFirstFree(6), 1);
    EXPECT_EQ(Levels(*piece, 0), std::make_pair(5, 6));
    contour.Unfix();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Levels(*piece, i), std::make_pair(0, 0));
    // Five points with two axes each take exactly ten calls; the next one finds nothing free and
    // returns 0.
    for (int i = 0; i < 10; ++i)
        contour.FixFirstFree(1);
    EXPECT_EQ(contour.FixFirstFree(1), 0);
}

TEST_F(RuleElements, PointsMoveOnlyInApplyModeAndOnlyAtTheirSize)
{
    Celement* piece = Piece({{0, 0}, {10, 0}, {10, 5}});
    // Two elements for the same point, one at size 1 and one at size 0.
    const CPdElemPoint base(piece, 1, 1), small(piece, 0, 1);
    // Apply mode is off, so this call has no effect.
    base.SetPosition({12, 1});
    EXPECT_DOUBLE_EQ(At(*piece, 1).x, 10);

    ScopedApplyMode apply(1);
    small.SetPosition({7, -1});
    EXPECT_DOUBLE_EQ(At(*piece, 1, 0).x, 7);
    EXPECT_DOUBLE_EQ(At(*piece, 1, 0).y, -1);
    EXPECT_DOUBLE_EQ(At(*piece, 1, 1).x, 10);
    EXPECT_DOUBLE_EQ(At(*piece, 1, 2).x, 10);
    base.SetPosition({12, 1});
    EXPECT_DOUBLE_EQ(At(*piece, 1).x, 12);
    CPdPoint p;
    // Asked through the element of size 0, whose own y is -1, this still gives the base size's y,
    // 1.
    ASSERT_TRUE(small.GetBasePosition(p));
    EXPECT_DOUBLE_EQ(p.y, 1);

    // Lengths along the contour, in either order of asking.
    const CPdElemContour contour(piece, 1);
    // The length follows the moved outline: (0, 0) to (12, 1), then on to (10, 5).
    EXPECT_NEAR(contour.GetLength(contour.ElementAt(0), contour.ElementAt(2)),
                std::hypot(12, 1) + std::hypot(2, 4), 1e-6);
}

}  // namespace
