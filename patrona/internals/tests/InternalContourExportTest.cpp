/*
 * Exports internal contours to a job that records each drawing call as a line of text, then
 * compares those lines. The fixture switches on the display flags and gives each layer its own
 * name, so a recorded line shows which layer was chosen. Make builds the contour, ExportToBlock
 * draws it at an offset and in one size, and Count or a direct index looks at job.calls. The calls
 * pile up until they are cleared, so a test that exports more than once clears them in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "patrona/internals/InternalContour.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/notches/Notch.h"
#include "patrona/testing/RecordingOutput.h"

namespace {

using testing_output::RecordingExportJob;
using Strings = std::vector<std::string>;

struct XY {
    double x, y;
};

class ContourExport : public ThreeSizeTest {
protected:
    void SetUp() override
    {
        ThreeSizeTest::SetUp();
        // Bit 0x40 decides whether internal contours are exported at all; the last test clears it
        // and expects no output.
        Design().ShowModeInternal |= 0x40 | 0x1000 | 0x2000 | 0x2;
        job.LayerTurnPoints = "turn";
        job.LayerCurvePoints = "curve";
        job.LayerNotches = "notch";
        job.LayerTNotches = "tnotch";
        job.CurveStep = 0.5;
    }
    // Builds a contour whose points are all grade points with the same position in every size. A
    // curve list shorter than the point list is filled up with 0, so {} gives straight corners
    // only. The temporary points are freed on return, after the contour has been built from them.
    static std::unique_ptr<CspContour> Make(std::initializer_list<XY> points,
                                            std::initializer_list<int> curve, bool closed)
    {
        std::vector<std::unique_ptr<CContourPoint>> owned;
        std::vector<const CContourPoint*> raw;
        auto c = curve.begin();
        for (const XY& p : points) {
            owned.push_back(std::make_unique<CContourPoint>(p.x, p.y, 0, 0));
            owned.back()->SetSizeCount(Design().SizeCount);
            owned.back()->SetGradePoint(1);
            owned.back()->SetCurve(c != curve.end() ? *c++ : 0);
            raw.push_back(owned.back().get());
        }
        return std::make_unique<CspContour>(raw, closed, nullptr, 10001, 3, "inner");
    }
    // Counts the calls that begin with the prefix, not those that merely contain it, so "line"
    // does not match "polyline".
    int Count(const std::string& prefix) const
    {
        return static_cast<int>(std::count_if(job.calls.begin(), job.calls.end(),
                                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    RecordingExportJob job;
};

TEST_F(ContourExport, TinyAndTwoPointContoursAreLines)
{
    struct Case {
        const char* name;
        std::initializer_list<XY> points;
        bool closed;
        // The whole call list is compared, so extra calls fail too. The tiny open contour becomes
        // one line from its first to its last point, without the middle one; the closed one gets a
        // second line back to the start.
        Strings want;
    } cases[] = {
        {"shorter than the tolerance, open",
         {{1, 1}, {1.01, 1}, {1.01, 1.01}},
         false,
         {"line 1 1 1.01 1.01 L "}},
        {"shorter than the tolerance, closed",
         {{1, 1}, {1.005, 1}, {1.005, 1.005}},
         true,
         {"line 1 1 1.005 1.005 L ", "line 1.005 1.005 1 1 L "}},
        {"two points", {{1, 1}, {4, 5}}, false, {"line 1 1 4 5 L "}},
    };
    for (const Case& c : cases) {
        job.calls.clear();
        auto contour = Make(c.points, {}, c.closed);
        contour->ExportToBlock(job, 0, 0, "L", 1, 0);
        EXPECT_EQ(job.calls, c.want) << c.name;
    }
}

TEST_F(ContourExport, DxfWritesOnePolylineMoved)
{
    auto square = Make({{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {}, true);
    square->ExportToBlock(job, 10, 0, "L", 1, 0);
    ASSERT_FALSE(job.calls.empty());
    EXPECT_EQ(job.calls.front(), "polyline L 1");
    EXPECT_EQ(job.calls.back(), "end");
    // The offset of 10 is added to x: corner (0, 0) is written at 10 0 and corner (4, 4) at 14 4.
    EXPECT_EQ(job.calls[1], "pl 10 0 L L");
    EXPECT_EQ(Count("pl 14 4"), 1);
    EXPECT_EQ(Count("point"), 0);
    // Without polylines: single lines.
    job.calls.clear();
    job.NoPolyline = 1;
    square->ExportToBlock(job, 0, 0, "L", 1, 0);
    // Four corners give four lines because the closing side counts as well.
    EXPECT_EQ(Count("line"), 4);
    EXPECT_EQ(Count("polyline"), 0);
}

// A curved internal line keeps its curve in every format that draws it: its curve point
// and points along the curve on either side are vertices of its polyline.
TEST_F(ContourExport, ACurvedLineIsWrittenThroughItsCurvePoint)
{
    for (int format : {int(ExportFormatDxf), int(ExportFormatIges), int(ExportFormatAama)}) {
        SCOPED_TRACE(format);
        job.calls.clear();
        job.Format = format;
        // Only the middle point is a curve point. It is written as "ps", while the straight ends
        // are written as "pl".
        auto c = Make({{0, 0}, {2, 3}, {4, 0}}, {0, 1, 0}, false);
        c->ExportToBlock(job, 0, 0, "L", 1, 0);
        EXPECT_EQ(Count("ps 2 3 L"), 1);
        // More than four "ps" calls cannot come from the single curve point, so the others are
        // points calculated along the curve.
        EXPECT_GT(Count("ps "), 4) << "points along the curve";
        EXPECT_EQ(Count("pl 4 0 L"), 1);
    }
}

TEST_F(ContourExport, AstmWritesItsPointsAndNotches)
{
    job.Format = ExportFormatAstm;
    auto c = Make({{0, 0}, {2, 3}, {4, 0}}, {0, 1, 0}, false);
    Cnotch* notch = CreateNotch(c->GetPointAt(0), 10, NotchModeDefault, 0.0, 0.0, 3);
    notch->Length = 0.6;
    c->ExportToBlock(job, 0, 0, "L", 1, 0);
    // The fixed positions up to "end" show that this format writes the three contour points alone,
    // with no calculated points between them.
    EXPECT_EQ(job.calls[0], "polyline L 0");
    EXPECT_EQ(job.calls[1], "pl 0 0 L L");
    EXPECT_EQ(job.calls[2], "ps 2 3 L L");
    EXPECT_EQ(job.calls[3], "pl 4 0 L L");
    EXPECT_EQ(job.calls[4], "end");
    EXPECT_EQ(Count("point 0 0 turn"), 1);
    EXPECT_EQ(Count("point 2 3 curve"), 1);
    // A notch of kind 10 goes on the T-notch layer.
    ASSERT_EQ(Count("astm"), 1);
    // Position and layer must match within the same call, so both are tested on one string.
    EXPECT_NE(std::find_if(job.calls.begin(), job.calls.end(),
                           [](const std::string& c) {
                               return c.rfind("astm 0 0", 0) == 0 &&
                                      c.find("tnotch L 0") != std::string::npos;
                           }),
              job.calls.end());
}

TEST_F(ContourExport, AamaCurvePointsAreTheSameInEverySize)
{
    job.Format = ExportFormatAama;
    // A loop of curve points only: the curve points start at point 0.
    auto loop = Make({{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {1, 1, 1, 1}, true);
    // Moves point 2 from (4, 4) to (6, 6) in size 2 only. That loop is longer, so a count taken
    // from each size's own length could differ between sizes.
    loop->SetPointXYAtSize(2, 2, 6.0, 6.0, false, false);
    std::vector<int> counts;
    for (int s = 0; s < 3; ++s) {
        job.calls.clear();
        loop->ExportToBlock(job, 0, 0, "L", s, 0);
        // Taking away the turn point at the start leaves the points on the curve.
        counts.push_back(Count("point") - Count("point 0 0 turn"));
        const auto first = std::find_if(job.calls.begin(), job.calls.end(), [](const std::string& c) {
            return c.rfind("point", 0) == 0 && c.find("curve") != std::string::npos;
        });
        ASSERT_NE(first, job.calls.end());
        EXPECT_EQ(*first, "point 0 0 curve 0") << s;
    }
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_EQ(counts[2], counts[1]);
    // The loop has four segments, so more than 8 points means over two per segment on average.
    EXPECT_GT(counts[1], 8);
}

TEST_F(ContourExport, OtherFormatsHandTheNotchesToTheJob)
{
    // Records only the size and the layer of a notch. It is a separate job, so the layer names set
    // in SetUp do not apply to it.
    class NotchJob : public RecordingExportJob {
    public:
        void ExportNotch(const Ccont&, const CContourPoint&, const Cnotch&, int size, double, double,
                         const char* layer) override
        {
            calls.push_back("notch " + std::to_string(size) + " " + layer);
        }
    } notchJob;
    notchJob.LayerNotches = "N";
    auto c = Make({{0, 0}, {0, 4}, {4, 4}}, {}, false);
    CreateNotch(c->GetPointAt(1), NotchKindT, NotchModeDefault, 0.0, 4.0, 3);
    c->ExportToBlock(notchJob, 0, 0, "L", 2, 0);
    // Here the notch goes on the layer passed by the caller. With the AAMA format and UseLayersTab
    // set, the job's own notch layer "N" is used instead. In both cases the notch is the last
    // call, after the outline.
    EXPECT_EQ(notchJob.calls.back(), "notch 2 L");
    notchJob.calls.clear();
    notchJob.Format = ExportFormatAama;
    notchJob.UseLayersTab = 1;
    c->ExportToBlock(notchJob, 0, 0, "L", 2, 0);
    EXPECT_EQ(notchJob.calls.back(), "notch 2 N");
    // Hidden internal contours write nothing.
    notchJob.calls.clear();
    // Clears the flag that SetUp switched on; neither the outline nor the notch may be written
    // then.
    Design().ShowModeInternal &= ~0x40u;
    c->ExportToBlock(notchJob, 0, 0, "L", 2, 0);
    EXPECT_TRUE(notchJob.calls.empty());
}

}  // namespace
