// Notches cut with the outline: their shapes on the contour, sorting, what each shape
// writes, and the detours in a plotted contour.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchCutShape.h"
#include "patrona/piece/PlotOutput.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/notches/tests/RecordingDrawTarget.h"
#include "patrona/piece/tests/PieceTestEnv.h"

namespace {

constexpr int CutWithOutline = 20000;  // operation cut, cut time together with the outline

// Sizes under 1e-9 print as a plain 0, since a rounding leftover or a negative zero would break
// the exact text comparisons.
std::string Fmt(const Cpoint_type& p)
{
    return FmtXY(std::fabs(p.x) < 1e-9 ? 0.0 : p.x, std::fabs(p.y) < 1e-9 ? 0.0 : p.y);
}

// Turns output calls into text, one token a call, so a whole detour compares with a single string:
// M moves, L draws, L! draws with the overcut flag, A is an arc with both ends.
class RecordingOutput : public CNotchCutOutput {
public:
    void MoveTo(const Cpoint_type& p) override { calls.push_back("M" + Fmt(p)); }
    void LineTo(const Cpoint_type& p, int overcut) override
    {
        calls.push_back((overcut ? "L!" : "L") + Fmt(p));
    }
    void Arc(const Cpoint_type& from, const Cpoint_type& to) override
    {
        calls.push_back("A" + Fmt(from) + ">" + Fmt(to));
    }
    std::string Text() const
    {
        std::string s;
        for (const std::string& c : calls)
            s += (s.empty() ? "" : " ") + c;
        return s;
    }
    std::vector<std::string> calls;
};

class NotchCutShapes : public PieceModelFixture {
protected:
    // A notch on the point at a distance, of a kind, width and depth, placed on the contour.
    static Cnotch* Notch(Celement& piece, int point, double distance, int kind, double width, double length,
                         int mode = CutWithOutline)
    {
        Cnotch* notch = AddNotch(*piece.GetPointAt(point), {distance});
        notch->Kind = kind;
        notch->Width = width;
        notch->Length = length;
        notch->ModeCode = mode;
        // Placement comes last because the inner end point it works out depends on the length set
        // above.
        UpdateContourNotches(piece, 0);
        return notch;
    }
};

// A 10 x 10 square run clockwise; the top edge from (0, 10) to (10, 10) is segment 1.
const Points kSquare = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
// The same with a point in the middle of the top edge.
const Points kSplitTop = {{0, 0}, {0, 10}, {5, 10}, {10, 10}, {10, 0}};

// Half the width, 0.5, exceeds the 0.2 between notch and point, so the start falls at -0.3 and is
// carried back onto segment 1, which is 5 long: 5 - 0.3 = 4.7. The end stays on segment 2 at 0.2 +
// 0.5 = 0.7, and the anchor remains point 2.
TEST_F(NotchCutShapes, VNearAPointReachesOntoThePreviousSegment)
{
    auto piece = MakePiece(kSplitTop);
    Notch(*piece, 2, 0.2, NotchKindV, 1.0, 0.5);
    const std::vector<CNotchCutShape> shapes = BuildNotchCutShapes(*piece, 0, 0);
    ASSERT_EQ(shapes.size(), 1u);
    const CNotchCutShape& s = shapes[0];
    EXPECT_EQ(s.type, NotchCutV);
    EXPECT_EQ(s.anchorIndex, 2);
    EXPECT_EQ(s.startSegment, 1);
    EXPECT_NEAR(s.startOffset, 4.7, 1e-9);
    EXPECT_EQ(s.endSegment, 2);
    EXPECT_NEAR(s.endOffset, 0.7, 1e-9);
}

struct KindCase {
    std::string name;
    int kind;
    double width, length;
    int m19;
    int type;
};

// The kind alone does not settle the shape. A U 0.4 wide and 0.8 deep comes out deep, one 1.0 wide
// and 0.3 deep comes out shallow, and m19 set to 1 turns the first of these into a box.
TEST_F(NotchCutShapes, KindsGiveTheirShapes)
{
    const std::vector<KindCase> cases = {
        {"slit", NotchKindT, 0.0, 0.5, 0, NotchCutSlit},
        {"I slit", NotchKindI, 0.0, 0.5, 0, NotchCutSlit},
        {"V", NotchKindV, 0.6, 0.5, 0, NotchCutV},
        {"L", NotchKindL, 0.6, 0.5, 0, NotchCutV},
        {"box", NotchKindBox, 0.6, 0.5, 0, NotchCutBox},
        {"deep U", NotchKindU, 0.4, 0.8, 0, NotchCutDeepU},
        {"shallow U", NotchKindU, 1.0, 0.3, 0, NotchCutShallowU},
        {"U on a cutter that needs boxes", NotchKindU, 0.4, 0.8, 1, NotchCutBox},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = MakePiece(kSquare);
        Notch(*piece, 1, 5.0, c.kind, c.width, c.length);
        const std::vector<CNotchCutShape> shapes = BuildNotchCutShapes(*piece, 0, c.m19);
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_EQ(shapes[0].type, c.type);
        if (c.kind == NotchKindL) {
            // An L lies wholly before its distance, from 4.4 to 5.0 here, while a V of the same
            // width is centred and runs from 4.7 to 5.3.
            EXPECT_NEAR(shapes[0].startOffset, 5.0 - c.width, 1e-9);
            EXPECT_NEAR(shapes[0].endOffset, 5.0, 1e-9);
        } else if (c.type != NotchCutSlit) {
            EXPECT_NEAR(shapes[0].startOffset, 5.0 - c.width / 2, 1e-9);
            EXPECT_NEAR(shapes[0].endOffset, 5.0 + c.width / 2, 1e-9);
        }
    }
}

// The ten-thousands digit of the mode is the cut time and the tens digit the operation. Both must
// fit: 10000 fails on the time, 20010 on the operation.
TEST_F(NotchCutShapes, OnlyNotchesCutWithTheOutlineMakeShapes)
{
    auto piece = MakePiece(kSquare);
    Notch(*piece, 1, 2.0, NotchKindV, 0.6, 0.5, 10000);                // cut before the outline
    Notch(*piece, 1, 4.0, NotchKindV, 0.6, 0.5, CutWithOutline + 10);  // drawn
    Notch(*piece, 1, 6.0, NotchKindV, 0.6, 0.5);
    const std::vector<CNotchCutShape> shapes = BuildNotchCutShapes(*piece, 0, 0);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_NEAR(shapes[0].distance, 6.0, 1e-9);
}

// The anchor point outranks the distance: the notch on point 2 ends up last although its 3.0 is
// less than 4.0. Building keeps both notches at 4.0 on point 1; it is the sort that drops one.
TEST_F(NotchCutShapes, SortingOrdersAndDropsTheSamePlace)
{
    auto piece = MakePiece(kSquare);
    Notch(*piece, 2, 3.0, NotchKindV, 0.6, 0.5);
    Notch(*piece, 1, 4.0, NotchKindV, 0.6, 0.5);
    Notch(*piece, 1, 4.0, NotchKindV, 0.6, 0.5);
    Notch(*piece, 1, 1.0, NotchKindV, 0.6, 0.5);
    std::vector<CNotchCutShape> shapes = BuildNotchCutShapes(*piece, 0, 0);
    ASSERT_EQ(shapes.size(), 4u);
    SortNotchCutShapes(shapes);
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_NEAR(shapes[0].distance, 1.0, 1e-9);
    EXPECT_NEAR(shapes[1].distance, 4.0, 1e-9);
    EXPECT_EQ(shapes[2].anchorIndex, 2);
}

TEST_F(NotchCutShapes, VOnARightAngledCornerKeepsItsWidthAndCentresItsTip)
{
    auto piece = MakePiece(kSquare);
    Notch(*piece, 2, 0.0, NotchKindV, 1.0, 0.5);
    const std::vector<CNotchCutShape> shapes = BuildNotchCutShapes(*piece, 0, 0);
    ASSERT_EQ(shapes.size(), 1u);
    const CNotchCutShape& s = shapes[0];
    ASSERT_EQ(s.startSegment, 1);
    ASSERT_EQ(s.endSegment, 2);
    // The corners: a1 before (10, 10) on the top edge, a2 below it on the right edge.
    const double a1 = 10.0 - s.startOffset, a2 = s.endOffset;
    // The width is the straight chord across the corner, so each leg is 1/sqrt(2), about 0.707.
    // Laying 0.5 along each edge would leave a chord of about 0.707 instead of 1.
    EXPECT_NEAR(std::hypot(a1, a2), 1.0, 1e-9);
    EXPECT_NEAR(a1, a2, 1e-9);
    // The tip moved by the middle of the corners' chord.
    const Cnotch& notch = *piece->GetPointAt(2)->GetNotches()[0];
    const Cpoint_type end(notch.FirstSetShape.EndX.GetAt(0), notch.FirstSetShape.EndY.GetAt(0));
    // The chord's middle is near (9.646, 9.646), so the tip sits about 0.354 lower in x and y than
    // the notch's stored end point.
    EXPECT_NEAR(s.p[1].x - end.x, (10.0 - a1 + 10.0) / 2 - 10.0, 1e-9);
    EXPECT_NEAR(s.p[1].y - end.y, (10.0 + 10.0 - a2) / 2 - 10.0, 1e-9);
}

// Part 0 writes the whole notch, 1 the half up to its middle and 2 the half from there on.
struct EmitCase {
    std::string name;
    int type;
    bool forward;
    int part;
    int withOutline;
    std::string want;
};

TEST_F(NotchCutShapes, EachShapeWritesItsDetour)
{
    CNotchCutShape shape(Cnotch(), 0, Ccont(), 0, 0);
    shape.p[0] = {1, 0};
    shape.p[1] = {1, -1};
    shape.p[2] = {2, -1};
    shape.p[3] = {1.5, -1.5};
    shape.p[4] = {2, 0};
    const Cpoint_type a{1, 0}, b{2, 0};
    // The halves of a box meet at (1.5, -1), the middle of its bottom, and those of a V at the
    // tip. Backwards, the two arcs of a U swap places but each keeps its own from and to. The move
    // before the arcs goes to the middle of p[1] and p[2] for a deep U and to p[3] for a shallow
    // one; the move after them sets the pen where the path goes on.
    const std::vector<EmitCase> cases = {
        {"slit", NotchCutSlit, true, 0, 1, "M1,0 L!1,-1 M1,0"},
        {"V through", NotchCutV, true, 0, 1, "M1,0 L!1,-1 L2,0"},
        {"V ending here", NotchCutV, true, 1, 1, "M1,0 L!1,-1"},
        {"V starting here", NotchCutV, true, 2, 1, "M1,-1 L2,0"},
        {"V backwards", NotchCutV, false, 0, 1, "M2,0 L!1,-1 L1,0"},
        {"box through", NotchCutBox, true, 0, 1, "M1,0 L!1,-1 L!2,-1 L2,0"},
        {"box backwards", NotchCutBox, false, 0, 1, "M2,0 L!2,-1 L!1,-1 L1,0"},
        {"box ending here", NotchCutBox, true, 1, 1, "M1,0 L!1,-1 L!1.5,-1"},
        {"box starting here", NotchCutBox, true, 2, 1, "M1.5,-1 L!2,-1 L2,0"},
        {"deep U", NotchCutDeepU, true, 0, 1, "M1,0 L1,-1 M1.5,-1 A1,-1>1.5,-1.5 A1.5,-1.5>2,-1 M2,-1 L2,0"},
        {"deep U backwards", NotchCutDeepU, false, 0, 1,
         "M2,0 L2,-1 M1.5,-1 A1.5,-1.5>2,-1 A1,-1>1.5,-1.5 M1,-1 L1,0"},
        {"shallow U", NotchCutShallowU, true, 0, 1, "M1.5,-1.5 A1,0>1,-1 A1,-1>2,0 M2,0"},
        {"shallow U backwards", NotchCutShallowU, false, 0, 1, "M1.5,-1.5 A1,-1>2,0 A1,0>1,-1 M1,0"},
        {"not cut with the outline", NotchCutV, true, 0, 0, "M1,0 M2,0"},
        {"not cut, ending here", NotchCutV, false, 1, 0, "M2,0"},
    };
    for (const EmitCase& c : cases) {
        SCOPED_TRACE(c.name);
        shape.type = c.type;
        // With 0 the notch draws nothing and just moves to its ends; backwards with part 1 that is
        // the single point b.
        shape.cutWithOutline = c.withOutline;
        RecordingOutput out;
        shape.Emit(out, c.forward, c.part, a, b, 1);
        EXPECT_EQ(out.Text(), c.want);
    }
}

using RecordingTarget = RecordingDrawTarget;

// Outline and notch go to separate recorders: target gets the contour's own lines, output what the
// shape writes. The V is 1.0 wide at 5.0, hence corners at x = 4.5 and 5.5.
TEST_F(NotchCutShapes, PlottedContourDetoursIntoTheNotch)
{
    auto piece = MakePiece(kSquare);
    Notch(*piece, 1, 5.0, NotchKindV, 1.0, 0.5);
    std::vector<CNotchCutShape> shapes = BuildNotchCutShapes(*piece, 0, 0);
    SortNotchCutShapes(shapes);
    CContourPath* path = piece->GetSizePath(0);
    ASSERT_NE(path, nullptr);
    RecordingTarget target;
    RecordingOutput output;
    PlotOutputHooks().CutNotch = CutNotchAlongPath;  // as the program's start-up installs it
    PlotPathWithNotchShapes(*path, *piece, 0, shapes, 1, target, output);
    // The outline reaches the notch's start corner; the V is cut from there to its end
    // corner, and the outline goes on from there.
    ASSERT_EQ(output.calls.size(), 3u);
    EXPECT_EQ(output.calls[0], "M4.5,10");
    EXPECT_EQ(output.calls[2], "L5.5,10");
    bool reachedStart = false;
    for (const std::string& c : target.calls)
        reachedStart = reachedStart || c == "L4.5,10";
    EXPECT_TRUE(reachedStart);
}

}  // namespace
