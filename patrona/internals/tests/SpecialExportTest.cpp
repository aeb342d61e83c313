/*
 * Exports single internal elements into a job that records its calls as lines of text, then
 * compares those lines with the expected ones. Buttons, circles and texts write themselves through
 * ExportToBlock, while lines go through ExportSpecial, which also takes a size and a base line
 * switch. What is written depends on the bits of Design().ShowModeInternal, so the tests set the
 * bits they rely on first. The job lives in the fixture, and its calls must be cleared between two
 * exports whose output is checked separately.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/testing/RecordingOutput.h"
#include "platform/profile.h"

namespace {

using testing_output::RecordingExportJob;
using Strings = std::vector<std::string>;

// A job that also notes the points whose grading it was asked to write.
class GradingJob : public RecordingExportJob {
public:
    // Goes into the same list as the drawn shapes, so the comparison also fixes the order: first
    // the shape, then its grading.
    void ExportPointGrading(const CPointPosition&, const char* layer, double dx, double dy) override
    {
        calls.push_back(std::string("grading ") + layer + " " + testing_output::Num(dx) + " " +
                        testing_output::Num(dy));
    }
};

CGradedValueArray Table(std::initializer_list<double> values)
{
    CGradedValueArray t;
    int i = 0;
    for (double v : values)
        t[i++] = v;
    return t;
}

class SpecialExport : public ThreeSizeTest {
protected:
    GradingJob job;
};

TEST_F(SpecialExport, ButtonsBecomeCirclesOrDrillPoints)
{
    struct Case {
        const char* name;
        int code;  // a button's tens digit: its mark style and element type
        double size;
        int format, arcsAsSegments, drillRadius;
        std::string want;
    } cases[] = {
        {"a button is a circle of half its size", 10000, 0.8, ExportFormatDxf, 0, 0, "circle 3 5 0.4 B 0"},
        {"no size: half the job's drill size", 10000, 0.0, ExportFormatDxf, 0, 0, "circle 3 5 0.25 B 0"},
        {"a drill hole is a circle of type 2", 10020, 0.8, ExportFormatDxf, 0, 0, "circle 3 5 0.4 B 2"},
        {"type 3 circle", 10030, 0.8, ExportFormatDxf, 0, 0, "circle 3 5 0.4 B 3"},
        {"ASTM drill hole is a point", 10020, 0.8, ExportFormatAstm, 0, 0, "point 3 5 B 0.4"},
        {"drill radius setting makes a point", 10030, 0.8, ExportFormatDxf, 0, 1, "point 3 5 B 0.4"},
        {"AAMA with arcs as segments", 10000, 0.8, ExportFormatAama, 1, 0, "point 3 5 B 0"},
    };
    // The table holds types 0, 2 and 3, and all of them must be shown; 0x8000 is the bit of type
    // 2, cleared below to hide it.
    Design().ShowModeInternal |= 0x20 | 0x2000 | 0x8000 | 0x10000;
    for (const Case& c : cases) {
        // Written for each row, so that the 1 of the drill radius row does not carry over to the
        // AAMA row after it.
        platform::WriteProfileString(platform::kVelmoraIni, "Export", "ExportDrillRadius",
                                     std::to_string(c.drillRadius).c_str());
        CspButton button(2.0, 4.0, c.code, nullptr, "", c.size, -1, "");
        job.calls.clear();
        job.Format = c.format;
        job.ArcsAsSegments = c.arcsAsSegments;
        job.DefaultDrillSize = 0.5;
        // The offset 1, 1 is added to the button's 2, 4 and gives 3, 5; the grading call gets the
        // offset alone.
        button.ExportToBlock(job, 1.0, 1.0, "B", 1, 0);
        EXPECT_EQ(job.calls, (Strings{c.want, "grading B 1 1"})) << c.name;
    }
    // A hidden element type exports nothing.
    Design().ShowModeInternal &= ~0x8000u;
    CspButton hidden(2.0, 4.0, 10020, nullptr, "", 0.8, -1, "");
    job.calls.clear();
    hidden.ExportToBlock(job, 0, 0, "B", 1, 0);
    EXPECT_TRUE(job.calls.empty());
}

TEST_F(SpecialExport, CirclesAreNeverDrillPoints)
{
    Design().ShowModeInternal |= 0x10 | 0x2000;
    const double xs[] = {1, 2, 3}, ys[] = {1, 2, 3};
    CspCircle circle(xs, ys, 1.5, 3, nullptr, 10000, "", -1, "");
    // Size 2 takes the third entry of both tables: x is 3 + 10 = 13, y is 3 + 0 = 3. The radius
    // 1.5 is written as it is, where a button's size is halved.
    circle.ExportToBlock(job, 10, 0, "C", 2, 0);
    EXPECT_EQ(job.calls, (Strings{"circle 13 3 1.5 C -1", "grading C 10 0"}));
}

TEST_F(SpecialExport, TextsStartAtTheirBaseLineTrimmed)
{
    Design().ShowModeInternal |= 0x80;
    CspButton anchor(3.0, 4.0, 10000, nullptr, "", 0.0, -1, "");
    // Turned a quarter: the base line starts one height to the right of the anchor.
    CspText text(&anchor.Position(), "  Front  ", nullptr, std::numbers::pi / 2, 2.0, 10000, -1, "");
    // Anchor x 3 plus height 2 plus offset 1 gives 6; y stays 4. The blanks around the name are
    // dropped.
    text.ExportToBlock(job, 1, 0, "T", 1, 0);
    ASSERT_EQ(job.calls.size(), 1u);
    EXPECT_EQ(job.calls[0], "text 6 4 2 " + testing_output::Num(std::numbers::pi / 2) + " Front T");
    // Blank texts and hidden texts write nothing.
    job.calls.clear();
    CspText blank(&anchor.Position(), "   ", nullptr, 0, 2.0, 10000, -1, "");
    blank.ExportToBlock(job, 0, 0, "T", 1, 0);
    Design().ShowModeInternal &= ~0x80u;
    text.ExportToBlock(job, 0, 0, "T", 1, 0);
    EXPECT_TRUE(job.calls.empty());
}

TEST_F(SpecialExport, LinesAtTheSizeBaseLinesAtTheBaseOnlyWhenAsked)
{
    CspLine line(Table({0, 0, 0}), Table({0, 0, 0}), Table({5, 6, 7}), Table({1, 1, 1}), nullptr, 10001, "",
                 -1, "");
    // At size 2 the end is 7 + 1 = 8, 1 + 1 = 2, with the offset added to both ends.
    ExportSpecial(line, job, 1, 1, "L", 2, false, 0);
    EXPECT_EQ(job.calls, (Strings{"line 1 1 8 2 L "}));

    job.calls.clear();
    CspBaseLine base(Table({0, 0, 0}), Table({0, 0, 0}), Table({5, 6, 7}), Table({0, 0, 0}), nullptr, 1, "",
                     -1, "");
    ExportSpecial(base, job, 0, 0, "G", 2, false, 0);
    Design().ShowModeInternal &= ~0x1u;
    // A base line needs both the switch and bit 0x1. Here the switch is on and the bit off; in the
    // call before, the switch was off. One check below covers both.
    ExportSpecial(base, job, 0, 0, "G", 2, true, 0);
    EXPECT_TRUE(job.calls.empty());
    Design().ShowModeInternal |= 0x1;
    ExportSpecial(base, job, 0, 0, "G", 2, true, 0);
    EXPECT_EQ(job.calls, (Strings{"line 0 0 6 0 G "}));
    // Size -1 is the base size.
    job.calls.clear();
    ExportSpecial(line, job, 0, 0, "L", -1, false, 0);
    EXPECT_EQ(job.calls, (Strings{"line 0 0 6 1 L "}));
}

}  // namespace
