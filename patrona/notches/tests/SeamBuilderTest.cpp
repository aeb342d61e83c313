/*
 * Checks the cut line that ReseamPiece builds round a piece, and when it is built, kept, updated
 * or removed. Most tests lay out a small outline, reseam it and compare the resulting contour,
 * printed as text, with corners worked out by hand. The outlines run clockwise with y upwards, so
 * a positive width lies to the left of travel, which is outside the square. The remaining tests
 * drive the switches and the per-piece flags, and follow what the cut line takes over from its
 * piece: notches, darts, sizes, names and bounds.
 */
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "patrona/grading/GradeBetween.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/StubSpecial.h"

namespace {

using XY = std::pair<double, double>;

// A special object that carries nothing but its kind. Clone returns null, so it suits only code
// that moves specials between pieces without copying them.
class KindSpecial : public StubSpecial {
public:
    explicit KindSpecial(int kind) : StubSpecial(nullptr, 0, kind) {}
    Cspecial_list* Clone(int) const override { return nullptr; }
};

class SeamBuilder : public PieceModelFixture {
protected:
    // A piece in the design, clockwise, every point a grade corner with the given width
    // and code.
    static Celement* Piece(const std::vector<XY>& points, double width, int code = SeamCornerCommon)
    {
        return PieceBuilder(points).AsNewPiece().Grade(1).Seam(width).Corner(code).Add();
    }
    static std::string Text(const std::vector<XY>& points)
    {
        std::string out;
        char buffer[64];
        for (auto [x, y] : points) {
            // Four significant digits hide rounding noise and still tell corners apart: 10 + sqrt
            // 5 prints as 12.24. Values within 1e-9 of zero are replaced by 0.0, because %g would
            // print them as something like 1e-16 or -0 and the comparison would fail.
            std::snprintf(buffer, sizeof buffer, "(%.4g %.4g)", std::fabs(x) < 1e-9 ? 0.0 : x,
                          std::fabs(y) < 1e-9 ? 0.0 : y);
            out += buffer;
        }
        return out;
    }
};

}  // namespace

TEST_F(SeamBuilder, ASquareWithCommonCornersGetsAMitredSquare)
{
    // Each corner is where two neighbouring offset lines meet: at (0, 10) the left side's x = -1
    // crosses the top's y = 11, which gives (-1 11).
    Celement* piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1.0);
    ReseamPiece(piece, 1, 1);
    Celement* seam = piece->GetSeamPiece();
    ASSERT_NE(seam, nullptr);
    EXPECT_EQ(Text(ContourXY(*seam)), "(-1 -1)(-1 11)(11 11)(11 -1)");
}

TEST_F(SeamBuilder, TwoSidedCornerCodesShapeTheCorner)
{
    // At (10, 10) the top edge comes in with the offset y = 11 and the right edge leaves with x =
    // 11. The common corner is their crossing (11 11); the points (10 11) and (11 10) lie square
    // off the corner on either offset. At a right angle the lines expected for PP and LL, M1 and
    // L1, and M2 and L2 are the same.
    struct Case {
        int code;
        const char* line;
    };
    // The square (0, 0)-(10, 10) seamed 1 all round; the code sits on the corner (10, 10).
    const Case cases[] = {
        {SeamCornerCommon, "(-1 -1)(-1 11)(11 11)(11 -1)"},
        {SeamCornerPP, "(-1 -1)(-1 11)(10 11)(11 10)(11 -1)"},
        {SeamCornerM1, "(-1 -1)(-1 11)(10 11)(11 11)(11 -1)"},
        {SeamCornerM2, "(-1 -1)(-1 11)(11 11)(11 10)(11 -1)"},
        {SeamCornerL1, "(-1 -1)(-1 11)(10 11)(11 11)(11 -1)"},
        {SeamCornerL2, "(-1 -1)(-1 11)(11 11)(11 10)(11 -1)"},
        {SeamCornerBS, "(-1 -1)(-1 11)(9.707 11)(11 9.707)(11 -1)"},
        {SeamCornerLL, "(-1 -1)(-1 11)(10 11)(11 10)(11 -1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Celement* piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1.0);
        piece->GetPointAt(2)->SetCornerCode(c.code);
        // The value shows in the BS line: the bevel runs across the diagonal 0.5 from (10, 10), on
        // x + y = 20 + 0.5 * sqrt 2 = 20.707. It therefore cuts y = 11 at x = 9.707 and x = 11 at
        // y = 9.707.
        piece->GetPointAt(2)->SetCornerParam(0.5);
        ReseamPiece(piece, 1, 1);
        ASSERT_NE(piece->GetSeamPiece(), nullptr);
        EXPECT_EQ(Text(ContourXY(*piece->GetSeamPiece())), c.line);
    }
}

TEST_F(SeamBuilder, OneSidedCornerCodesShapeWhereTheSeamBeginsAndEnds)
{
    // The common code starts and ends the seam square to the top edge, at x = 0 and x = 10. The
    // left side climbs 10 while moving 2 to the right, so carried on to y = 11 it reaches x = 0.2;
    // that is the start for the along code. The mirror code flips this to -0.2. The right end does
    // the same with 9.8 and 10.2.
    struct Case {
        int code;
        const char* line;
    };
    // Only the top edge of the trapezoid (-2, 0), (0, 10), (10, 10), (12, 0) is seamed.
    const Case cases[] = {
        {SeamCornerCommon, "(-2 0)(0 10)(0 11)(10 11)(10 10)(12 0)"},
        {SeamCornerAlong, "(-2 0)(0 10)(0.2 11)(9.8 11)(10 10)(12 0)"},
        {SeamCornerMirror, "(-2 0)(0 10)(-0.2 11)(10.2 11)(10 10)(12 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Celement* piece = Piece({{-2, 0}, {0, 10}, {10, 10}, {12, 0}}, 0.0, c.code);
        // A width belongs to the segment that leaves its point, so this seams only (0, 10) to (10,
        // 10) and the other sides stay on the piece.
        piece->GetPointAt(1)->SetSeamWidth(1.0);
        ReseamPiece(piece, 1, 1);
        ASSERT_NE(piece->GetSeamPiece(), nullptr);
        EXPECT_EQ(Text(ContourXY(*piece->GetSeamPiece())), c.line);
    }
}

TEST_F(SeamBuilder, TaperedSegmentsRunFromStartToEndWidth)
{
    Celement* piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 0.0);
    CContourPoint* top = piece->GetPointAt(1);
    // The top edge starts 1 wide at (0, 11) and ends 3 wide at (10, 13). The right side has no
    // seam, so the cut line then drops straight back to (10, 10).
    top->SetSeamWidth(1.0);
    top->SetSeamOption(1);
    top->SetHasSecondSeamWidth(1);
    top->SetSecondSeamWidth(3.0);
    ReseamPiece(piece, 1, 1);
    ASSERT_NE(piece->GetSeamPiece(), nullptr);
    EXPECT_EQ(Text(ContourXY(*piece->GetSeamPiece())), "(0 0)(0 10)(0 11)(10 13)(10 10)(10 0)");
}

TEST_F(SeamBuilder, EveryGradedSizeGetsItsSeamLine)
{
    // Three sizes with size 1 as the base, which is why only sizes 0 and 2 are moved below.
    Sizes(3, 1);
    Celement* piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1.0);
    // Sizes 0 and 2 are the square shrunk and grown by 2 on the right and top.
    for (int i = 0; i < 4; ++i) {
        CContourPoint* p = piece->GetPointAt(i);
        for (int size : {0, 2}) {
            const double d = size == 0 ? -2.0 : 2.0;
            // GetX and GetY without a size read the base position, so each size is derived from
            // the unchanged square. Coordinates at 0 stay put, which keeps the left and bottom
            // sides where they are.
            p->SetXYAtSize(size, p->GetX() > 0 ? p->GetX() + d : p->GetX(),
                           p->GetY() > 0 ? p->GetY() + d : p->GetY());
        }
    }
    ReseamPiece(piece, 1, 1);
    Celement* seam = piece->GetSeamPiece();
    ASSERT_NE(seam, nullptr);
    ASSERT_EQ(seam->GetPointCount(), 4);
    for (int size : {0, 2}) {
        const double d = size == 0 ? -2.0 : 2.0;
        const CContourPoint* corner = seam->GetPointAt(2);
        // The corner (10, 10) is (8, 8) in size 0 and (12, 12) in size 2. A seam of 1 in both
        // directions puts the cut line at 9 and 13, which is 11 + d.
        EXPECT_NEAR(corner->GetXAtSize(size), 11 + d, 1e-9) << size;
        EXPECT_NEAR(corner->GetYAtSize(size), 11 + d, 1e-9) << size;
    }
}

// One piece goes through all the steps, so each step depends on the state the previous one left
// and their order matters.
TEST_F(SeamBuilder, RebuildsFollowTheSwitchesAndFlags)
{
    Celement* piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1.0);
    AutoReseamFlags() = 0;
    // A mode of -1 takes the switches from AutoReseamFlags, and a last argument of 0 means the
    // rebuild is not forced.
    ReseamPiece(piece, -1, 0);
    EXPECT_EQ(piece->GetSeamPiece(), nullptr);  // switched off
    AutoReseamFlags() = AutoReseamRebuild;
    ReseamPiece(piece, -1, 0);
    Celement* first = piece->GetSeamPiece();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->IsSeamPiece(), 1);
    // The cut line must not come out of the build still guarded, since a guard makes later
    // rebuilds leave a piece alone.
    EXPECT_EQ(first->HasSeamBuildGuard(), 0);
    EXPECT_EQ(first->GetLinkOwner(), piece);

    // Kept: only a forced rebuild replaces it; the layer and saved copy carry over.
    first->SetLayer(7);
    first->SetSeamPartner(CreateNewPiece(0));
    // Fetched before the forced rebuild, because from then on the test reads the cut line anew and
    // does not touch the old one.
    Celement* saved = first->GetSeamPartner();
    piece->SetKeepSeam(1);
    ReseamPiece(piece, -1, 0);
    EXPECT_EQ(piece->GetSeamPiece(), first);
    ReseamPiece(piece, 1, 1);
    Celement* second = piece->GetSeamPiece();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetLayer(), 7);
    EXPECT_EQ(second->GetSeamPartner(), saved);
    piece->SetKeepSeam(0);

    // A guarded piece is left alone.
    piece->SetSeamBuildGuard(1);
    // With all widths at zero a rebuild would remove the cut line. That it is still there after
    // the next call shows that the guard stopped the work; the same call without the guard then
    // removes it.
    for (int i = 0; i < 4; ++i)
        piece->GetPointAt(i)->SetSeamWidth(0.0);
    ReseamPiece(piece, -1, 0);
    EXPECT_EQ(piece->GetSeamPiece(), second);
    piece->SetSeamBuildGuard(0);

    // No width left: the cut-line piece goes and no link dangles.
    ReseamPiece(piece, -1, 0);
    EXPECT_EQ(piece->GetSeamPiece(), nullptr);
    EXPECT_EQ(Design().DocumentModified, 1);
}

TEST_F(SeamBuilder, NotchOnlyUpdatesKeepTheCutLine)
{
    Celement* piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1.0);
    // The notch sits 4 along the left side from (0, 0), so its base is at y = 4, and the offset
    // line x = -1 carries it at the same height.
    Cnotch* notch = AddNotch(*piece->GetPointAt(0), {4.0});
    notch->Length = 1.0;
    UpdateContourNotches(*piece, 0);
    ReseamPiece(piece, 1, 1);
    Celement* seam = piece->GetSeamPiece();
    ASSERT_NE(seam, nullptr);
    // The contour is kept as text so that the later check can tell an update of the notches from a
    // rebuild that also moved the line.
    const std::string line = Text(ContourXY(*seam));
    // Gives the base height of the first notch found on the cut line. -100 lies far from the
    // outline, so a missing notch fails the comparisons instead of passing by chance.
    auto notchY = [&] {
        for (int i = 0; i < seam->GetPointCount(); ++i)
            for (const Cnotch* n : seam->GetPointAt(i)->GetNotches())
                return n->FirstSetShape.BaseY.GetAt(0);
        return -100.0;
    };
    EXPECT_NEAR(notchY(), 4.0, 1e-9);

    // Moving the notch on the piece does not move it on the cut line by itself: the height there
    // stays 4 while the notches are kept, and becomes 6 with the first notch update after the flag
    // is cleared.
    notch->FirstSetShape.PointDistance.SetAt(0, 6.0);
    UpdateContourNotches(*piece, 0);
    piece->SetKeepSeamNotches(1);
    ReseamPiece(piece, AutoReseamNotches, 0);
    EXPECT_NEAR(notchY(), 4.0, 1e-9);  // the cut-line notches are frozen
    piece->SetKeepSeamNotches(0);
    ReseamPiece(piece, AutoReseamNotches, 0);
    EXPECT_EQ(piece->GetSeamPiece(), seam);
    EXPECT_EQ(Text(ContourXY(*seam)), line);
    EXPECT_NEAR(notchY(), 6.0, 1e-9);
}

TEST_F(SeamBuilder, SwappingTwiceBringsThePieceBack)
{
    Celement* piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1.0);
    ReseamPiece(piece, 1, 1);
    Celement* seam = piece->GetSeamPiece();
    piece->SetName("Front");
    auto* text = new KindSpecial(SpecialKindText);
    auto* dimension = new KindSpecial(SpecialKindFixedDim);
    // The chain is text, then dimension. The swap has to split it: the text goes with the piece
    // that takes the slot, while the dimension stays and becomes the head of its own chain.
    dimension->InsertAfter(text);
    piece->SetFirstSpecial(text);
    const int index = Design().PieceArray->IndexOf(piece);
    SwapPieceWithSeamPiece(index);
    EXPECT_EQ(Design().PieceArray->GetAt(index), seam);
    EXPECT_EQ(seam->GetName(), "Front");
    EXPECT_EQ(seam->GetFirstSpecial(), text);  // dimensions stay behind
    EXPECT_EQ(piece->GetFirstSpecial(), dimension);
    EXPECT_EQ(seam->GetSeamPiece(), piece);
    EXPECT_EQ(seam->IsSeamPiece(), 0);
    EXPECT_EQ(piece->IsSeamPiece(), 1);
    // The array slot stays the same while its occupant changes, so the same index swaps the two
    // back.
    SwapPieceWithSeamPiece(index);
    EXPECT_EQ(Design().PieceArray->GetAt(index), piece);
    EXPECT_EQ(piece->GetSeamPiece(), seam);
    SwapPieceWithSeamPiece(99);  // ignored
}

TEST_F(SeamBuilder, EditsReseamThroughTheBuilderWhenTheSettingIsOn)
{
    Celement* piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1.0);
    AutoReseamFlags() = 0;
    // This call takes no switches or force argument, so the global flags alone decide whether a
    // cut line appears.
    ReseamAfterEdit(*piece);
    EXPECT_EQ(piece->GetSeamPiece(), nullptr);
    AutoReseamFlags() = AutoReseamRebuild;
    ReseamAfterEdit(*piece);
    EXPECT_NE(piece->GetSeamPiece(), nullptr);
}

TEST_F(SeamBuilder, AwkwardOutlinesStillGetACutLine)
{
    // These outlines strain the offset geometry: a repeated point gives a segment without
    // direction, a straight run gives two parallel offsets with no single crossing, and the bow
    // tie crosses itself. No exact line is expected, only at least three points with finite
    // coordinates.
    struct Case {
        const char* name;
        std::vector<XY> points;
    };
    const Case cases[] = {
        {"triangle", {{0, 0}, {5, 10}, {10, 0}}},
        {"repeated point", {{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}}},
        {"tiny segment", {{0, 0}, {0, 10}, {0.01, 10}, {10, 10}, {10, 0}}},
        {"straight run", {{0, 0}, {0, 5}, {0, 10}, {10, 10}, {10, 0}}},
        {"notch cut inwards", {{0, 0}, {0, 10}, {4, 10}, {5, 2}, {6, 10}, {10, 10}, {10, 0}}},
        {"bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}},
        {"sliver", {{0, 0}, {0, 10}, {0.05, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Celement* piece = Piece(c.points, 1.0);
        ReseamPiece(piece, 1, 1);
        const Celement* seam = piece->GetSeamPiece();
        ASSERT_NE(seam, nullptr);
        EXPECT_GE(seam->GetPointCount(), 3);
        for (int i = 0; i < seam->GetPointCount(); ++i) {
            // False for NaN as well as for infinity, the usual results of dividing by a zero
            // length or a zero cross product.
            EXPECT_TRUE(std::isfinite(seam->GetPointAt(i)->GetX())) << i;
            EXPECT_TRUE(std::isfinite(seam->GetPointAt(i)->GetY())) << i;
        }
    }
}

TEST_F(SeamBuilder, TheSecondSizeSetGetsTheSameConstruction)
{
    Design().SecondSizeSetEnabled = 1;
    Design().SecondSetSizeCount = 2;
    // Index 0 is the base of the second set, so below it holds the plain square and index 1 the
    // grown one.
    Design().SecondSetBaseIndex = 0;
    Celement* piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1.0);
    // Second-set size 1 grows the square by 2 on the right and top.
    for (int i = 0; i < 4; ++i) {
        CContourPoint* p = piece->GetPointAt(i);
        p->SyncSizes();
        CGradedValueArray xs, ys;
        xs.SetAt(0, p->GetX());
        ys.SetAt(0, p->GetY());
        xs.SetAt(1, p->GetX() > 0 ? p->GetX() + 2 : p->GetX());
        ys.SetAt(1, p->GetY() > 0 ? p->GetY() + 2 : p->GetY());
        p->SetPositionsPerSizeSecondSet(xs, ys);
    }
    ReseamPiece(piece, 1, 1);
    Celement* seam = piece->GetSeamPiece();
    ASSERT_NE(seam, nullptr);
    ASSERT_EQ(seam->GetPointCount(), 4);
    const CContourPoint* corner = seam->GetPointAt(2);
    // The last argument selects the second size set. There the corner is (12, 12), and the seam of
    // 1 gives 13. The first point keeps x = 0 in that size, so its cut-line corner stays at -1.
    EXPECT_NEAR(corner->GetXAtSize(1, nullptr, true), 13, 1e-9);
    EXPECT_NEAR(corner->GetYAtSize(1, nullptr, true), 13, 1e-9);
    EXPECT_NEAR(seam->GetPointAt(0)->GetXAtSize(1, nullptr, true), -1, 1e-9);
}

TEST_F(SeamBuilder, ATriangleGetsItsMitresOrSquareStepsAtTheApex)
{
    // With PP each side's offset ends square to the apex, at x = 5 -+ 2/sqrt(5) and y = 10 +
    // 1/sqrt(5). That gives 4.106 and 5.894 at a height of 10.45, in place of the mitre's single
    // point.
    struct Case {
        int code;
        const char* line;
    };
    // (0, 0), (5, 10), (10, 0) seamed 1 all round; the code sits on the apex. The sides'
    // offsets run 1/sqrt(5) * (-2, 1) and (2, 1) off them: they meet at (5, 10 + sqrt 5),
    // and the bottom corners lie on y = -1 at x = 5 -+ (5 + 1.618).
    const Case cases[] = {
        {SeamCornerCommon, "(-1.618 -1)(5 12.24)(11.62 -1)"},
        {SeamCornerPP, "(-1.618 -1)(4.106 10.45)(5.894 10.45)(11.62 -1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Celement* piece = Piece({{0, 0}, {5, 10}, {10, 0}}, 1.0);
        piece->GetPointAt(1)->SetCornerCode(c.code);
        ReseamPiece(piece, 1, 1);
        ASSERT_NE(piece->GetSeamPiece(), nullptr);
        EXPECT_EQ(Text(ContourXY(*piece->GetSeamPiece())), c.line);
    }
}

TEST_F(SeamBuilder, AWaistDartShowsOnTheCutLine)
{
    Celement* piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {6, 0}, {5, 3}, {4, 0}}, 1.0);
    // The dart hangs on (6, 0) and spans to (4, 0); its own point is (5, 3).
    CDartRecord record;
    record.x.SetAt(0, 5);
    record.y.SetAt(0, 3);
    // Counted in points from the one the dart hangs on: point 4 plus 2 is point 6, the other leg
    // at (4, 0).
    record.pointOffset = 2;
    piece->GetPointAt(4)->SetFirstAttached(new Cmatper(record));
    ReseamPiece(piece, 1, 1);
    const Celement* seam = piece->GetSeamPiece();
    ASSERT_NE(seam, nullptr);
    const Cmatper* dart = nullptr;
    const CContourPoint* anchor = nullptr;
    // The loop condition ends the search at the first dart, so anchor stays the point that carries
    // it. The dynamic_cast gives null for an empty attachment as well as for another type.
    for (int i = 0; i < seam->GetPointCount() && !dart; ++i)
        if ((dart = dynamic_cast<const Cmatper*>(seam->GetPointAt(i)->GetFirstAttached())))
            anchor = seam->GetPointAt(i);
    ASSERT_NE(dart, nullptr);
    EXPECT_EQ(dart->DartPoint().GetX(), 5.0);
    EXPECT_EQ(dart->DartPoint().GetY(), 3.0);
    // Its legs continue to the seam line y = -1 below the piece.
    EXPECT_NEAR(anchor->GetY(), -1.0, 1e-9);
    // From (5, 3) to (6, 0) the leg moves 1 sideways for every 3 down. The seam line is 4 below
    // the tip, so the leg reaches it 4/3 to the side, at x = 6.333.
    EXPECT_NEAR(anchor->GetX(), 5 + 4.0 / 3.0, 1e-9);
    const CContourPoint* end = dart->FindEndPoint(*seam, *anchor);
    ASSERT_NE(end, nullptr);
    EXPECT_NEAR(end->GetX(), 5 - 4.0 / 3.0, 1e-9);
}

TEST_F(SeamBuilder, ReversingAChainTurnsItRound)
{
    CListNode a, b(nullptr), c(nullptr);
    b.InsertAfter(&a);
    c.InsertAfter(&b);
    // Called on the middle node, the reversal still covers the whole chain: a, b, c becomes c, b,
    // a, and the return value is the new head.
    EXPECT_EQ(b.ReverseChain(), &c);
    EXPECT_EQ(c.GetPrev(), nullptr);
    EXPECT_EQ(c.GetNext(), &b);
    EXPECT_EQ(b.GetNext(), &a);
    EXPECT_EQ(a.GetNext(), nullptr);
    EXPECT_EQ(a.GetPrev(), &b);
    CListNode alone;
    EXPECT_EQ(alone.ReverseChain(), &alone);
}

TEST_F(SeamBuilder, MirrorCornerAtTheFirstPointIsRepairedAfterTheLastSegment)
{
    // The bottom edge runs into the first point (0, 0) tapered from 1 to 2: its offset
    // line y = -2 + 0.1 x, mirrored across x = 0, meets the left offset x = -1 at y = -1.9.
    Celement* piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1.0);
    piece->GetPointAt(0)->SetCornerCode(SeamCornerM1);
    CContourPoint* bottom = piece->GetPointAt(3);
    bottom->SetSeamOption(1);
    bottom->SetHasSecondSeamWidth(1);
    bottom->SetSecondSeamWidth(2.0);
    ReseamPiece(piece, 1, 1);
    ASSERT_NE(piece->GetSeamPiece(), nullptr);
    // The contour begins with (0 -2), the end of the bottom offset, although the bottom is the
    // last segment. At the other end the same tapered line meets x = 11 at y = -2 + 1.1 = -0.9.
    EXPECT_EQ(Text(ContourXY(*piece->GetSeamPiece())), "(0 -2)(-1 -1.9)(-1 11)(11 11)(11 -0.9)");
}

TEST_F(SeamBuilder, MixedSignsAreOneSideAndTheCutLineSharesTheBoard)
{
    Celement* piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1.0);
    // Only the right side, which leaves point 2, gets the opposite sign. Taken literally it would
    // be offset inwards to x = 9; the expected line has it at x = 11 like the others.
    piece->GetPointAt(2)->SetSeamWidth(-1.0);
    piece->SetOnBoard(1);
    ReseamPiece(piece, 1, 1);
    const Celement* seam = piece->GetSeamPiece();
    ASSERT_NE(seam, nullptr);
    EXPECT_EQ(Text(ContourXY(*seam)), "(-1 -1)(-1 11)(11 11)(11 -1)");
    EXPECT_EQ(piece->GetSeamSide(), 1);
    EXPECT_EQ(seam->GetSeamSide(), -1);  // the cut line carries the negated widths
    EXPECT_EQ(seam->IsOnBoard(), 1);
}

TEST_F(SeamBuilder, TheCutLineGetsItsBoundsOnAndOffTheBoard)
{
    // On the board the piece's recalculation gives the cut line its bounds; off it the
    // builder does.
    for (const int onBoard : {0, 1}) {
        SCOPED_TRACE(onBoard);
        Celement* piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1.0);
        piece->SetOnBoard(onBoard);
        ReseamPiece(piece, 1, 1);
        const Celement* seam = piece->GetSeamPiece();
        ASSERT_NE(seam, nullptr);
        // Takes the two lower limits first and then the two upper ones: 0 and 10, each moved out
        // by the seam of 1.
        double b[4];
        seam->GetWorldBounds(b[0], b[1], b[2], b[3]);
        EXPECT_NEAR(b[0], -1.0, 1e-9);
        EXPECT_NEAR(b[1], -1.0, 1e-9);
        EXPECT_NEAR(b[2], 11.0, 1e-9);
        EXPECT_NEAR(b[3], 11.0, 1e-9);
    }
}

TEST_F(SeamBuilder, ARebuildTellsWhetherItLeftThePieceRecalculated)
{
    CDeviceMapping view;
    ModelHooks().BoardView = [&view]() -> const CDeviceMapping* { return &view; };
    // A new cut line tells the board its extent changed (which may move the view: the board
    // then works the pieces out afresh).
    struct Case {
        const char* name;
        int onBoard;
        double width;
        // The expected return value of ReseamPiece: true only for the case that is on the board
        // and also has a seam to build.
        bool recalculated;
        bool extentTold;
    };
    const Case cases[] = {
        {"on the board", 1, 1.0, true, true},
        {"off the board", 0, 1.0, false, true},
        {"no seam width", 1, 0.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Celement* piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, c.width);
        piece->SetOnBoard(c.onBoard);
        // Empties the queue, so that the changes found pending after the reseam come from that
        // call and not from setting up the piece or from the previous case.
        platform::Changes().Deliver();
        EXPECT_EQ(ReseamPiece(piece, 1, 1), c.recalculated);
        EXPECT_EQ(piece->GetSeamPiece() != nullptr, c.width != 0.0);
        EXPECT_EQ(platform::Told(platform::Changes().PendingChanges(), kDesignBoardExtentChanged),
                  c.extentTold);
    }
    // Without the rebuild switch nothing is rebuilt.
    Celement* piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1.0);
    piece->SetOnBoard(1);
    // Even a forced call returns false when its mode asks for notches only.
    EXPECT_FALSE(ReseamPiece(piece, AutoReseamNotches, 1));
}

TEST_F(SeamBuilder, PointsWhereTheOutlineDoublesBackLeaveNoSpikeOnTheCutLine)
{
    // Each stretch that runs out and back shrinks to one point on the offset line: the spike at
    // the top to (5 11), the step back on the left to (-1 3). Offsetting both sides of the spike
    // would instead carry the cut line up to its tip at y = 14 and beyond.
    struct Case {
        std::initializer_list<XY> points;
        const char* cutLine;
    };
    const Case cases[] = {
        // A spike of no width out of the top edge and back.
        {{{0, 0}, {0, 10}, {5, 10}, {5, 14}, {5, 10}, {10, 10}, {10, 0}},
         "(-1 -1)(-1 11)(5 11)(11 11)(11 -1)"},
        // The left edge runs up to (0, 5), back to (0, 3) and on.
        {{{0, 0}, {0, 5}, {0, 3}, {0, 10}, {10, 10}, {10, 0}}, "(-1 -1)(-1 3)(-1 11)(11 11)(11 -1)"},
        // A point repeated.
        {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {10, 0}}, "(-1 -1)(-1 11)(11 11)(11 -1)"},
    };
    for (const Case& c : cases) {
        Celement* piece = Piece(c.points, 1.0);
        // The point counts 7, 6 and 5 differ, so they serve to name the failing case.
        SCOPED_TRACE(piece->GetPointCount());
        ReseamPiece(piece, 1, 1);
        Celement* seam = piece->GetSeamPiece();
        ASSERT_NE(seam, nullptr);
        EXPECT_EQ(Text(ContourXY(*seam)), c.cutLine);
        EXPECT_EQ(piece->GetPointCount(), static_cast<int>(c.points.size()));  // the piece keeps its points
    }
}
