/*
 * Runs the steps that turn loose primitives into pieces, each called directly on the store and not
 * through a whole import: chaining lines, taking over closed polylines, finding the drawing frame,
 * choosing outlines with their holes, and flattening. Contours are either chained from lines or
 * placed in the store ready made. The steps share the context and the store's lists and leave
 * marks there, such as used and contourIndex, so the loops over several cases clear the lists
 * before each one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "import/pipeline/ImportContour.h"
#include "import/pipeline/Pipeline.h"
#include "import/tests/ImportTesting.h"

namespace {

class ContourStages : public importtest::StoreTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first so that it cannot overwrite the two values set after it.
        StoreTest::SetUp();
        ctx.callerKind = 3;
        ctx.multiPiece = 1;
    }
    void Line(double x1, double y1, double x2, double y2, int layer = 0)
    {
        // A failed ASSERT in a void helper returns from the helper alone; the calling test carries
        // on.
        ASSERT_EQ(AddPrimitive(ctx, PrimLine, x1, y1, x2, y2, 0, 0, 0, 0, 0, layer, nullptr, -1, 0, 0, 0), 1);
    }
    ImportPrimitive& Prim(int i) { return *store.primitives[i]; }
    // Builds one contour by chaining; its points, or none when nothing closed.
    ImportContour* Chain()
    {
        // The contour is in the store before it is filled. When nothing closes it is still the
        // last one there, so removing the last takes away exactly this one.
        ImportContour* c = NewImportContour(ctx);
        int layer = 0;
        if (!BuildNextContour(ctx, c, &layer)) {
            RemoveLastContour(ctx);
            return nullptr;
        }
        return c;
    }
    ImportContour& Rect(double x0, double y0, double x1, double y1, int code = -1)
    {
        ImportContour* c = NewImportContour(ctx);
        c->points = {{x0, y0, 0, 0, 1}, {x1, y0, 0, 0, 0}, {x1, y1, 0, 0, 0}, {x0, y1, 0, 0, 0}};
        // pointCount is kept by hand beside the vector, and the extents are computed from the
        // points, so both must follow any change to them.
        c->pointCount = 4;
        c->entityCode = code;
        c->UpdateExtents(ctx);
        return *c;
    }
};

TEST_F(ContourStages, ATriangleClosesInAnyOrderAndDirection)
{
    const double tri[3][4] = {{0, 0, 10, 0}, {10, 0, 5, 8}, {5, 8, 0, 0}};
    // Four insertion orders, each run again with the side from (10, 0) to (5, 8) entered end
    // first, so chaining has to match either end of a line.
    const int orders[][3] = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}, {2, 1, 0}};
    for (const auto& order : orders) {
        for (int reversed = 0; reversed < 2; ++reversed) {
            SCOPED_TRACE(::testing::Message()
                         << order[0] << order[1] << order[2] << " reversed " << reversed);
            FreePrimitives(ctx);
            FreeContours(ctx);
            for (int k : order) {
                const double* l = tri[k];
                if (reversed && k == 1)
                    Line(l[2], l[3], l[0], l[1]);
                else
                    Line(l[0], l[1], l[2], l[3]);
            }
            ImportContour* c = Chain();
            ASSERT_NE(c, nullptr);
            // The last point repeats the first until the driver drops it.
            ASSERT_EQ(c->pointCount, 4);
            // The closing point need not equal the first exactly; the two may lie up to 0.05
            // apart.
            EXPECT_LE(ManhattanDistance(c->points[0].x, c->points[0].y, c->points[3].x, c->points[3].y),
                      0.05);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(Prim(i).used, 1);
                EXPECT_EQ(Prim(i).owner, c);
            }
            // All three lines are used now, so a second attempt has nothing left to chain.
            EXPECT_EQ(Chain(), nullptr);
        }
    }
}

TEST_F(ContourStages, ALeadInBeforeTheLoopIsCutOffAndFreedAgain)
{
    Line(-10, 0, 0, 0);   // A-B
    Line(0, 0, 10, 0);    // B-C
    Line(10, 0, 10, 10);  // C-D
    Line(10, 10, 0, 0);   // D-B
    ImportContour* c = Chain();
    ASSERT_NE(c, nullptr);
    // The chain A-B-C-D comes back to B, so the loop is B-C-D-B: three corners and the repeated
    // start, beginning at (0, 0).
    ASSERT_EQ(c->pointCount, 4);
    EXPECT_DOUBLE_EQ(c->points[0].x, 0);
    EXPECT_DOUBLE_EQ(c->points[0].y, 0);
    EXPECT_EQ(Prim(0).used, 0);
    // Numbering starts at the loop, so its lines hold 1 to 3 as if the lead-in had not been taken.
    EXPECT_EQ(Prim(1).contourIndex, 1);
    EXPECT_EQ(Prim(2).contourIndex, 2);
    EXPECT_EQ(Prim(3).contourIndex, 3);
}

TEST_F(ContourStages, LinesThatEncloseNothingOrLieOnOtherLayersDoNotClose)
{
    Line(0, 0, 10, 0);
    Line(10, 0, 0, 0);  // back along the first
    EXPECT_EQ(Chain(), nullptr);
    // The failed attempt must leave no index behind on the lines it tried.
    for (const auto& p : store.primitives)
        EXPECT_EQ(p->contourIndex, 0);
    FreePrimitives(ctx);
    Line(0, 0, 10, 0, 1);
    Line(10, 0, 10, 10, 2);
    Line(10, 10, 0, 0, 1);
    EXPECT_EQ(Chain(), nullptr);
    // The same three lines are tried again with layers allowed to mix, which also shows that the
    // failed attempt released them.
    ctx.layersMerged = 1;
    EXPECT_NE(Chain(), nullptr);
}

TEST_F(ContourStages, AClosedPolylineBecomesAContourDirectly)
{
    for (int i = 0; i < 4; ++i) {
        // The corners are (1, 0), (0, 1), (-1, 0) and (0, -1), a square with sides of length √2,
        // hence the area of 2 below.
        const double a = i * 3.141592653589793 / 2, b = (i + 1) * 3.141592653589793 / 2;
        AddJoinedSegment(ctx, PrimLine, std::cos(a), std::sin(a), std::cos(b), std::sin(b), 0, 0, 0, 0, 0, 3,
                         nullptr, -1, 0, 7);
    }
    ContoursFromClosedPolylines(ctx);
    ASSERT_EQ(store.contours.size(), 1u);
    const ImportContour& c = *store.contours[0];
    EXPECT_EQ(c.pointCount, 4);
    EXPECT_EQ(c.layer, 3);
    EXPECT_EQ(c.pen, 7);
    EXPECT_NEAR(c.area, 2, 1e-9);
    EXPECT_EQ(Prim(0).used, 1);
    // The four segments of this closed polyline are held as a negative count.
    EXPECT_EQ(Prim(0).segmentCount, -4);
}

TEST_F(ContourStages, TheDrawingFrameIsARectangleRoundEverythingElse)
{
    struct Case {
        const char* what;
        bool frame;
    };
    // Each case: a border and a piece; the border is a frame only when it is a rectangle
    // and the piece lies within it.
    const Case cases[] = {{"rectangle with points on its sides", true},
                          {"L-shaped border", false},
                          {"piece sticking out", false},
                          {"piece touching within the tolerance", true},
                          {"single contour", false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        FreeContours(ctx);
        // Reset by hand along with the contours, so that a frame found in the previous case cannot
        // decide this one.
        store.frameFound = 0;
        // The wording of a case selects its set-up below, so rewording one in the table changes
        // which contours are built.
        const std::string w = k.what;
        ImportContour* border = NewImportContour(ctx);
        if (w == "L-shaped border")
            border->points = {{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}};
        else
            border->points = {{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 50}};
        border->pointCount = static_cast<int>(border->points.size());
        border->UpdateExtents(ctx);
        // The border ends at x = 100. A piece reaching 101 costs it the frame, while one reaching
        // 100.04 is still accepted.
        if (w != "single contour") {
            if (w == "piece sticking out")
                Rect(90, 10, 101, 20);
            else if (w == "piece touching within the tolerance")
                Rect(90, 10, 100.04, 20);
            else
                Rect(10, 10, 20, 20);
        }
        EXPECT_EQ(FindDrawingFrame(ctx), k.frame ? 1 : 0);
        EXPECT_EQ(border->used, k.frame ? 1 : 0);
        EXPECT_EQ(store.frameContour, k.frame ? border : nullptr);
        if (k.frame) {
            // The box keeps the border's own 100 even when the piece reaches 100.04.
            EXPECT_EQ(store.frameBox[2], 100);
            EXPECT_EQ(store.frameBox[3], 100);
        }
    }
}

TEST_F(ContourStages, OutlineChoiceHolesAndInnerContours)
{
    ImportContour& frameLike = Rect(0, 0, 100, 100);
    ImportContour& hole = Rect(10, 10, 20, 20);
    // A many-pointed contour wins over a larger one of four points in the pattern program.
    ImportContour* many = NewImportContour(ctx);
    // A circle of radius 5 has an area of about 78.5 against 10000 for the large rectangle, and
    // its smallest x of 145 keeps it outside that rectangle.
    for (int i = 0; i < 200; ++i) {
        const double a = 2 * 3.141592653589793 * i / 200;
        many->points.push_back({150 + 5 * std::cos(a), 50 + 5 * std::sin(a), 0, 0, 0});
    }
    many->pointCount = 200;
    many->UpdateExtents(ctx);
    MarkHoleCandidates(ctx);
    EXPECT_EQ(hole.enclosed, 1);
    // Being rejected does not rule the rectangle out for good: the second pick below still takes
    // it as an outline.
    EXPECT_EQ(frameLike.rejected, 1);
    FILE* out = std::tmpfile();
    ASSERT_EQ(PickAndWriteNextPiece(ctx, 1, ImportFormatDxf, out), 1);
    EXPECT_EQ(many->isOutline, 1);
    ASSERT_EQ(PickAndWriteNextPiece(ctx, 1, ImportFormatDxf, out), 1);
    EXPECT_EQ(frameLike.isOutline, 1);
    EXPECT_EQ(frameLike.innerCount, 1);
    // The hole goes out with the rectangle as its inner contour, so it is used up without having
    // been an outline.
    EXPECT_EQ(hole.used, 1);
    EXPECT_EQ(hole.isOutline, 0);
    // The enclosed contour is never an outline of its own.
    EXPECT_EQ(PickAndWriteNextPiece(ctx, 1, ImportFormatDxf, out), 0);
    std::fclose(out);
}

TEST_F(ContourStages, AnOutlineOfExactlyTheMinimumAreaIsNeverChosen)
{
    ctx.minElemArea = 100;
    // The area is 10 * 10 = 100, equal to the limit, so the comparison has to be strict.
    Rect(0, 0, 10, 10);
    FILE* out = std::tmpfile();
    EXPECT_EQ(PickAndWriteNextPiece(ctx, 1, ImportFormatDxf, out), 0);
    std::fclose(out);
}

TEST_F(ContourStages, FlatteningKeepsEveryPointBeyondTheOldLimit)
{
    ImportContour* c = NewImportContour(ctx);
    const int n = 6000;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.141592653589793 * i / n;
        c->points.push_back({100 * std::cos(a), 100 * std::sin(a), 0, 0, 0});
    }
    c->pointCount = n;
    EXPECT_EQ(c->Flatten(ctx), n);
    c->UpdateExtents(ctx);
    // A polygon of 6000 corners falls only about 0.006 short of the circle's area, so a difference
    // near 1 would mean that points were lost.
    EXPECT_NEAR(c->area, 3.141592653589793 * 100 * 100, 1);
}

TEST_F(ContourStages, ArcsFlattenWithinTheToleranceOnTheirSide)
{
    // A half circle from (10, 0) to (-10, 0) round the top: counter-clockwise, so its
    // contour radius is negative; closed by the diameter.
    ImportContour* c = NewImportContour(ctx);
    c->points = {{10, 0, -10, 0, 1}, {-10, 0, 0, 0, 0}};
    c->pointCount = 2;
    const int n = c->Flatten(ctx);
    ASSERT_GT(n, 10);
    for (int i = 0; i < n; ++i) {
        // Flatten leaves its points in the store's work arrays. An arc taken in the wrong sense
        // would run below the diameter and give negative y values.
        EXPECT_GE(store.workY[i], -1e-9);
        // The points lie on the circle itself; the flattening error is only in the chords between
        // them.
        EXPECT_NEAR(std::hypot(store.workX[i], store.workY[i]), 10, 1e-9);
    }
    c->UpdateExtents(ctx);
    // Half of the circle's area is 50π, about 157, and the allowance works out at 2.
    EXPECT_NEAR(c->area, 3.141592653589793 * 50, 0.05 * 20 * 2);
}

}  // namespace
