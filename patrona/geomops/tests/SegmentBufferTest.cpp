// The contour segment buffer: copy, paste fitted to a chord, reverse and mirror.

#include <gtest/gtest.h>

#include <memory>

#include "patrona/geomops/SegmentBuffer.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/geomops/tests/ContourTestEnv.h"

namespace {

class SegmentBufferTest : public ContourFixture {
protected:
    // A 10 cm stretch from (0, 0) to (10, 0) bulging to (5, 2), on a closed ring.
    void SetUp() override
    {
        ContourFixture::SetUp();
        source = MakePiece({{0, 0}, {5, 2}, {10, 0}, {10, -5}, {0, -5}});
    }
    std::unique_ptr<Celement> source;
};

TEST_F(SegmentBufferTest, CopyFillsTheBufferAndEmptiesTheChoices)
{
    ContourSegmentBuffer().useGrading = 1;
    CopyContourSegment(*source, source->GetPointAt(0), source->GetPointAt(2));
    ASSERT_TRUE(HasContourSegment());
    const CContourSegmentBuffer& b = ContourSegmentBuffer();
    EXPECT_EQ(b.useGrading, 0);
    EXPECT_EQ(b.previewPath->GetCount(), 3);
    EXPECT_FALSE(b.previewPath->IsClosed());
    EXPECT_DOUBLE_EQ(b.chordLength, 10.0);
    // From a point to itself: the whole contour, closed.
    CopyContourSegment(*source, source->GetPointAt(1), source->GetPointAt(1));
    EXPECT_TRUE(ContourSegmentBuffer().previewPath->IsClosed());
    EXPECT_EQ(ContourSegmentBuffer().previewPath->GetCount(), 6);
    ClearContourSegment();
    EXPECT_FALSE(HasContourSegment());
}

TEST_F(SegmentBufferTest, PasteFittedToAHalfChordHalvesTheOffsets)
{
    CopyContourSegment(*source, source->GetPointAt(0), source->GetPointAt(2));
    // Target chord of 5 cm turned a quarter turn: (20, 0) up to (20, 5).
    auto target = MakePiece({{20, 0}, {20, 5}, {30, 5}, {30, 0}});
    PasteContourSegment(*target, target->GetPointAt(0), target->GetPointAt(1), 0);
    ExpectXY(*target, {{20, 0}, {19.0, 2.5}, {20, 5}, {30, 5}, {30, 0}});
    // The internal contour paste on the same chord.
    PasteSegmentAsInternalContour(*target, 20, 0, 20, 5);
    const auto contours = InternalContoursOf(*target);
    ASSERT_EQ(contours.size(), 1u);
    ExpectXY(contours[0]->Contour(), {{20, 0}, {19.0, 2.5}, {20, 5}});
    // A chord of no length pastes nothing.
    PasteSegmentAsInternalContour(*target, 1, 1, 1, 1);
    EXPECT_EQ(InternalContoursOf(*target).size(), 1u);
}

TEST_F(SegmentBufferTest, ReverseAndMirror)
{
    CopyContourSegment(*source, source->GetPointAt(0), source->GetPointAt(2));
    auto pasteOnto = [] {
        auto target = MakePiece({{0, 0}, {10, 0}, {10, -5}});
        PasteContourSegment(*target, target->GetPointAt(0), target->GetPointAt(1), 0);
        return ContourXY(*target);
    };
    const Points plain = pasteOnto();
    EXPECT_NEAR(plain[1].second, 2.0, 1e-9);
    // Mirrored, the bulge falls on the other side of the chord; twice restores it.
    MirrorContourSegment();
    EXPECT_NEAR(pasteOnto()[1].second, -2.0, 1e-9);
    MirrorContourSegment();
    EXPECT_EQ(pasteOnto().size(), plain.size());
    EXPECT_NEAR(pasteOnto()[1].second, 2.0, 1e-9);
    // Reversed, the other end lands on the first target point: the symmetric bulge
    // turns to the other side.
    ReverseContourSegment();
    EXPECT_NEAR(pasteOnto()[1].second, -2.0, 1e-9);
}

TEST_F(SegmentBufferTest, KeepLengthPasteDoesNotScale)
{
    CopyContourSegment(*source, source->GetPointAt(0), source->GetPointAt(2));
    // A chord of the segment's own length: the same as the fitted paste.
    auto same = MakePiece({{0, 0}, {10, 0}, {10, -5}});
    PasteContourSegment(*same, same->GetPointAt(0), same->GetPointAt(1), 1);
    ExpectXY(*same, {{0, 0}, {5, 2}, {10, 0}, {10, -5}});
    // A chord twice as long: the fitted paste would raise the bulge to 4.
    auto longer = MakePiece({{0, 0}, {20, 0}, {20, -5}});
    PasteContourSegment(*longer, longer->GetPointAt(0), longer->GetPointAt(1), 1);
    ASSERT_GE(longer->GetPointCount(), 4);
    for (int i = 1; i + 2 < longer->GetPointCount(); ++i) {
        EXPECT_GT(longer->GetPointAt(i)->GetY(), 0.5) << i;
        EXPECT_LT(longer->GetPointAt(i)->GetY(), 3.5) << i;
    }
}

TEST_F(SegmentBufferTest, DartsInsideTheStretchArePastedAndCarried)
{
    // A dart on the bulge reaching one point on stays; one reaching past the end does not.
    auto hang = [](CContourPoint& point, int offset) {
        CDartRecord r;
        r.x.SetAt(0, point.GetX());
        r.y.SetAt(0, point.GetY() - 1.0);
        r.pointOffset = offset;
        auto* dart = new Cmatper(r);
        point.SetFirstAttached(dart);
        return dart;
    };
    hang(*source->GetPointAt(1), 1);
    hang(*source->GetPointAt(0), 5);
    CopyContourSegment(*source, source->GetPointAt(0), source->GetPointAt(2));
    ASSERT_EQ(ContourSegmentBuffer().hasDarts, 1);
    ContourSegmentBuffer().useDarts = 1;
    auto target = MakePiece({{0, 0}, {20, 0}, {20, -5}});
    PasteContourSegment(*target, target->GetPointAt(0), target->GetPointAt(1), 0);
    EXPECT_EQ(target->GetPointAt(0)->GetFirstAttached(), nullptr);
    auto* dart = dynamic_cast<Cmatper*>(target->GetPointAt(1)->GetFirstAttached());
    ASSERT_NE(dart, nullptr);
    // (5, 1) on a chord doubled in length: (10, 2).
    EXPECT_NEAR(dart->DartPoint().GetX(), 10.0, 1e-9);
    EXPECT_NEAR(dart->DartPoint().GetY(), 2.0, 1e-9);
}

TEST_F(SegmentBufferTest, NotchesPasteOntoMatchingGradePoints)
{
    auto square = MakePiece({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    for (int i = 0; i < 4; ++i)
        square->GetPointAt(i)->SetGradePoint(1);
    AddNotch(*square->GetPointAt(0), {5.0});  // proportional, half way up the left side
    CopyContourSegment(*square, square->GetPointAt(0), square->GetPointAt(2));
    ASSERT_EQ(ContourSegmentBuffer().hasNotches, 1);
    auto target = MakePiece({{0, 0}, {0, 20}, {20, 20}, {20, 0}});
    for (int i = 0; i < 4; ++i)
        target->GetPointAt(i)->SetGradePoint(1);
    EXPECT_EQ(PasteSegmentNotches(*target, target->GetPointAt(0), target->GetPointAt(2)), 1);
    ASSERT_EQ(target->GetPointAt(0)->GetNotches().GetSize(), 1);
    const Cnotch* pasted = target->GetPointAt(0)->GetNotches().GetAt(0);
    EXPECT_NEAR(pasted->FirstSetShape.PointDistance.GetAt(0), 10.0, 1e-9);
    EXPECT_NEAR(pasted->FirstSetShape.BaseY.GetAt(0), 10.0, 1e-9);
    EXPECT_EQ(target->GetPointAt(1)->GetNotches().GetSize(), 0);
    ClearContourSegment();
    EXPECT_EQ(PasteSegmentNotches(*target, nullptr, nullptr), 0);
}

}  // namespace
