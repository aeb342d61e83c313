#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "patrona/geomops/ContourLength.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/geomops/SegmentBuffer.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/notches/Notch.h"

namespace {

using XY = TestXY;

class ContourRangeEdit : public ThreeSizeTest {
protected:
    // Grade points at the given base positions; size 0 lies 1 cm left of the base, size 2
    // 1 cm right of it.
    static std::unique_ptr<CspContour> Make(std::initializer_list<TestXY> points, bool closed)
    {
        return MakeGradeContour(points, closed, 1.0);
    }
    static std::vector<XY> At(const CspContour& c, int size)
    {
        std::vector<XY> out;
        for (int i = 0; i < c.GetPointCount(); ++i)
            out.push_back({c.GetPointAtSize(i, size).x, c.GetPointAtSize(i, size).y});
        return out;
    }
    static void ExpectPoints(const CspContour& c, int size, const std::vector<XY>& expected)
    {
        const std::vector<XY> got = At(c, size);
        ASSERT_EQ(got.size(), expected.size()) << "size " << size;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, expected[i].x, 1e-9) << "point " << i << " size " << size;
            EXPECT_NEAR(got[i].y, expected[i].y, 1e-9) << "point " << i << " size " << size;
        }
    }
};

TEST_F(ContourRangeEdit, PasteOnTheLastPointOfALoopFillsTheClosingSegmentScaledAndTurned)
{
    // The copied run's chord (8 cm) is twice the target chord (4 cm): offsets halve.
    auto source = Make({{0, 0}, {4, 4}, {8, 0}}, false);
    source->GetPointAt(1)->SetGradePoint(0);
    source->SelectRange(1, 3);
    source->CopySegment();
    ASSERT_EQ(ContourSegmentBuffer().previewPath->GetCount(), 3);
    EXPECT_DOUBLE_EQ(ContourSegmentBuffer().chordLength, 8.0);
    EXPECT_EQ(ContourSegmentBuffer().useGrading, 0);

    auto target = Make({{0, 0}, {0, 4}, {4, 4}, {4, 0}}, true);
    target->SelectPoint(4);
    target->PasteSegment();
    // Range 4 .. 1: from (4, 0) to (0, 0); the bulge turns half a turn onto it.
    ExpectPoints(*target, 1, {{0, 0}, {0, 4}, {4, 4}, {4, 0}, {2, -2}});
    EXPECT_EQ(target->GetSelection(), 4);
    EXPECT_FALSE(target->IsGradePoint(4));
    // Not a graded paste: the new point follows its grade neighbours in every size.
    ExpectPoints(*target, 0, {{-1, 0}, {-1, 4}, {3, 4}, {3, 0}, {1, -2}});
}

TEST_F(ContourRangeEdit, PastedNotchDistancesScaleWithTheChord)
{
    auto source = Make({{0, 0}, {4, 0}, {8, 0}}, false);
    Cnotch* notch = CreateNotch(source->GetPointAt(1), NotchKindT, NotchModeDefault, 6.0, 0.0, 3);
    for (int s = 0; s < 3; ++s)
        notch->FirstSetShape.PointDistance.SetAt(s, 2.0);
    source->SelectRange(1, 3);
    source->CopySegment();
    ASSERT_TRUE(ContourSegmentBuffer().hasNotches);
    ContourSegmentBuffer().useNotches = 1;

    auto target = Make({{0, 0}, {0, 4}}, false);
    target->SelectPoint(1);
    target->PasteSegment();
    ASSERT_EQ(target->GetPointCount(), 3);
    ExpectPoints(*target, 1, {{0, 0}, {0, 2}, {0, 4}});
    ASSERT_EQ(target->GetPointAt(1)->GetNotches().GetSize(), 1);
    const Cnotch* pasted = target->GetPointAt(1)->GetNotches().GetAt(0);
    EXPECT_NEAR(pasted->FirstSetShape.PointDistance.GetAt(1), 1.0, 1e-9);
}

TEST_F(ContourRangeEdit, AZeroChordBufferIsPastedUnscaled)
{
    auto source = Make({{0, 0}, {1, 1}, {0, 0}}, false);
    source->SelectRange(1, 3);
    source->CopySegment();
    ASSERT_DOUBLE_EQ(ContourSegmentBuffer().chordLength, 0.0);

    auto target = Make({{0, 0}, {5, 0}}, false);
    target->SelectPoint(1);
    target->PasteSegment();
    // h = 1; the buffer's chord vector has no direction, so no turn either.
    ExpectPoints(*target, 1, {{0, 0}, {1, 1}, {5, 0}});
}

TEST_F(ContourRangeEdit, AGradedPasteSetsOnlyTheOtherSizesOfTheRangeEnds)
{
    auto source = Make({{0, 0}, {2, 1}, {4, 0}}, false);
    source->GetPointAt(2)->SetYAtSize(2, 1.0);  // the second end moves up in size 2
    source->SelectRange(1, 3);
    source->CopySegment();
    ASSERT_TRUE(ContourSegmentBuffer().graded);
    ContourSegmentBuffer().useGrading = 1;

    auto target = Make({{10, 0}, {14, 0}}, false);
    target->SelectRange(1, 2);
    target->PasteSegment();
    ExpectPoints(*target, 1, {{10, 0}, {12, 1}, {14, 0}});
    // Sizes 0 and 2 come from the buffer's own grading, put on the target's chord.
    ExpectPoints(*target, 0, {{9, 0}, {11, 1}, {13, 0}});
    ExpectPoints(*target, 2, {{11, 0}, {13, 1}, {15, 1}});

    source->CopySegment();  // a new copy starts with the choices off
    auto plain = Make({{10, 0}, {14, 0}}, false);
    plain->SelectRange(1, 2);
    plain->PasteSegment();
    ExpectPoints(*plain, 2, {{11, 0}, {13, 1}, {15, 0}});
}

TEST_F(ContourRangeEdit, AligningLaysTheRangeOnTheLineThroughItsAnchor)
{
    auto c = Make({{0, 0}, {2, 1}, {4, -1}, {6, 3}, {8, 8}}, false);
    c->SelectRange(1, 4);
    c->AlignRangeOnLine(0.0, true);
    ExpectPoints(*c, 1, {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 8}});
    // The steps stay: size 0 keeps lying 1 cm left.
    ExpectPoints(*c, 0, {{-1, 0}, {1, 0}, {3, 0}, {5, 0}, {7, 8}});

    auto d = Make({{0, 0}, {2, 1}, {4, -1}, {6, 3}}, false);
    d->SelectRange(1, 4);
    d->AlignRangeOnLine(std::numbers::pi / 2, false);  // the vertical through the last point
    ExpectPoints(*d, 1, {{6, 0}, {6, 1}, {6, -1}, {6, 3}});
}

TEST_F(ContourRangeEdit, SmoothingKeepsGradePointsNotchesAndAtLeastTwoPoints)
{
    struct Case {
        const char* name;
        bool removeGrade;
        bool notchOnMiddle;
        int expectedCount;
    };
    const Case cases[] = {
        {"grade points stay", false, false, 3},
        {"grade points may go", true, false, 2},
        {"a notch keeps its point", true, true, 3},
    };
    for (const Case& k : cases) {
        auto c = Make({{0, 0}, {0.01, 0}, {5, 0}}, false);
        if (k.notchOnMiddle)
            CreateNotch(c->GetPointAt(1), NotchKindT, NotchModeDefault, 0.01, 0.0, 3);
        c->SmoothRange(0.01, k.removeGrade, 1.0, -1, -1);
        EXPECT_EQ(c->GetPointCount(), k.expectedCount) << k.name;
    }

    // Non-grade points closer than the minimum distance go on a longer run, never the
    // grade ends; a closed whole loop keeps three points at least.
    auto run = Make({{0, 0}, {1, 0}, {1.2, 0}, {1.4, 0}, {3, 0}, {6, 0}}, false);
    for (int i = 1; i < 5; ++i)
        run->GetPointAt(i)->SetGradePoint(0);
    run->SmoothRange(0.01, false, 0.5, -1, -1);
    ASSERT_GE(run->GetPointCount(), 2);
    EXPECT_LT(run->GetPointCount(), 6);
    EXPECT_DOUBLE_EQ(run->GetPointAtSize(0, 1).x, 0.0);
    EXPECT_DOUBLE_EQ(run->GetPointAtSize(run->GetPointCount() - 1, 1).x, 6.0);

    auto loop = Make({{0, 0}, {0, 0.1}, {0.1, 0.1}, {0.1, 0}}, true);
    for (int i = 0; i < 4; ++i)
        loop->GetPointAt(i)->SetGradePoint(0);
    loop->SmoothRange(0.01, true, 5.0, -1, -1);
    EXPECT_GE(loop->GetPointCount(), 3);
}

TEST_F(ContourRangeEdit, StretchWithEqualAnchorsMapsBothSidesOntoTheNewBases)
{
    // A closed diamond: anchors at point 0, point 2 moved right by 2.
    auto c = Make({{0, 0}, {-2, 2}, {0, 4}, {2, 2}}, true);
    c->StretchMovePoint(0, 0, 2.0, 0.0, 2, false);
    const std::vector<XY> moved = At(*c, 1);
    EXPECT_NEAR(moved[0].x, 0.0, 1e-9);
    EXPECT_NEAR(moved[2].x, 2.0, 1e-9);
    EXPECT_NEAR(moved[2].y, 4.0, 1e-9);
    // Point 1 keeps its fraction along 0-2 and its distance from it, on the new base.
    const Cpoint_type expected = MapPointToNewBase({0, 0}, {0, 4}, {2, 4}, {-2, 2});
    EXPECT_NEAR(moved[1].x, expected.x, 1e-9);
    EXPECT_NEAR(moved[1].y, expected.y, 1e-9);
}

TEST_F(ContourRangeEdit, BulgeStretchLeavesPointsOnTheAnchorLine)
{
    // Anchors 0 and 4 on the x axis; point 2 bulges up and is pulled further up; point 1
    // lies on the anchor line and stays, point 3 halfway up moves half as far.
    auto c = Make({{0, 0}, {1, 0}, {2, 2}, {3, 1}, {4, 0}}, false);
    c->StretchMovePoint(0, 4, 0.0, 2.0, 2, false);
    ExpectPoints(*c, 1, {{0, 0}, {1, 0}, {2, 4}, {3, 2}, {4, 0}});
}

TEST_F(ContourRangeEdit, MovingARunStretchesTheNeighboursBetweenTheAnchors)
{
    auto c = Make({{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 1}, {5, 0}}, false);
    // The run 2..3 moves up by 2; points 1 and 4 go up in proportion to their height.
    c->StretchMoveRun(0, 5, 0.0, 2.0, 1, 4);
    ExpectPoints(*c, 1, {{0, 0}, {1, 2}, {2, 4}, {3, 4}, {4, 2}, {5, 0}});
}

TEST_F(ContourRangeEdit, RotatingARunTurnsOnlyThePointsBetweenItsEnds)
{
    auto c = Make({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}, false);
    c->RotateRun(std::numbers::pi / 2, 0.0, 0.0, 2, 5);
    ExpectPoints(*c, 1, {{0, 0}, {1, 0}, {2, 0}, {0, 3}, {0, 4}, {5, 0}, {6, 0}});
    // Every size turns: size 0 lay at x - 1.
    EXPECT_NEAR(c->GetPointAtSize(3, 0).y, 2.0, 1e-9);
    EXPECT_NEAR(c->GetPointAt(3)->GetGradeAngle(), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(c->GetPointAt(2)->GetGradeAngle(), 0.0, 1e-12);
}

// Range ends wrap round the contour's points; with no points there is nothing to wrap
// round, and every range edit leaves the contour as it is.
TEST_F(ContourRangeEdit, AnEmptyContourTakesEveryRangeEditUnchanged)
{
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        auto c = Make({}, closed);
        c->SelectRange(2, 5);
        c->CopySegment();
        c->PasteSegment();
        c->AlignRangeOnLine(0.5, true);
        c->SmoothRange(0.1, false, 0.1, -1, -1);
        c->StretchMovePoint(0, 3, 1.0, 1.0, 1, true);
        c->StretchMoveRun(0, 3, 1.0, 1.0, 1, 2);
        c->RotateRun(1.0, 0.0, 0.0, 1, 3);
        EXPECT_EQ(c->GetPointCount(), 0);
    }
}

}  // namespace
