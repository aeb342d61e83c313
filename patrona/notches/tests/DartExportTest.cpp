// Darts in CAD export files: the legs, the drill hole by kind and layer, the tip's grading.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/RecordingOutput.h"
#include "platform/profile.h"

namespace {

// Puts the grading calls into the same list as the lines and holes, so that comparing the list
// also checks their order.
class GradingRecordingJob : public testing_output::RecordingExportJob {
public:
    void ExportPointGrading(const CPointPosition& point, const char* layer, double dx, double dy) override
    {
        // Records the point with its offset added. The tip (5, -4) exported with the shift (100,
        // 200) must read 105 196.
        calls.push_back("grading " + testing_output::Num(point.GetX() + dx) + " " +
                        testing_output::Num(point.GetY() + dy) + " " + testing_output::Str(layer));
    }
};

class DartExport : public PieceModelFixture {
protected:
    // Legs (4, 0)-(5, -4)-(6, 0) shifted by (100, 200) in the export.
    std::vector<std::string> Export(int mode, double radius, int layersTab = 0, int drillAsPoint = 0)
    {
        // Without this flag ExportToBlock writes nothing, as the last test shows.
        Design().ShowModeInternal |= ShowDarts;
        Celement* piece =
            PieceBuilder({{0, 0}, {4, 0}, {6, 0}, {10, 0}, {10, -10}, {0, -10}}).AsNewPiece().Add();
        Cmatper* dart = CreateDart(piece->GetPointAt(1), piece->GetPointAt(2), 1, 5, -4, piece, mode, 1.0,
                                   radius, -1, "");
        // An empty list makes the comparison in the caller fail, where using the null dart would
        // crash the run.
        if (!dart)
            return {};
        platform::WriteProfileString(platform::kVelmoraIni, "Export", "ExportDrillRadius",
                                     std::to_string(drillAsPoint));
        GradingRecordingJob job;
        // Used when the dart has no radius of its own: a size of 0.8 gives a circle of radius 0.4.
        job.DefaultDrillSize = 0.8;
        job.UseLayersTab = layersTab;
        job.LayerInternalCuts = "CUTS";
        job.LayerDrillHoles = "DRILL";
        job.LayerInternalLines = "LINES";
        dart->ExportToBlock(job, 100, 200, "L", 0, *piece->GetPointAt(1), *piece);
        double hx = 0, hy = 0;
        // The position comes back in piece coordinates, so the export shift is added here. A drill
        // distance of 1 from the tip (5, -4) towards the mouth gives (5, -3), written as 105 197.
        // Mode none has no hole and leaves the member as it was.
        if (dart->GetDrillPosition(*piece->GetPointAt(1), *piece, hx, hy, 0))
            hole = testing_output::Num(hx + 100) + " " + testing_output::Num(hy + 200);
        return job.calls;
    }
    std::string hole;
};

TEST_F(DartExport, LegsHoleAndGradingByDrillMode)
{
    struct Case {
        std::string name;
        int mode;
        double radius;
        int layersTab, asPoint;
        std::string holeCall;  // "" none; HOLE stands for the hole's position
    };
    // The number closing a circle call follows the drill kind: cut 0, draw 1, drill 2, aux 3. With
    // the layer table on, the kind also picks the layer of the hole, while legs and grading stay
    // on "L". The point setting turns a drill hole into a point but leaves a draw hole a circle.
    const std::vector<Case> cases = {
        {"none", DartDrillNone, 0.25, 0, 0, ""},
        {"cut", DartDrillCut, 0.25, 0, 0, "circle HOLE 0.25 L 0"},
        {"drill without radius", DartDrillDrill, 0.0, 0, 0, "circle HOLE 0.4 L 2"},
        {"drill as point", DartDrillDrill, 0.25, 0, 1, "point HOLE L 0.25"},
        {"draw ignores the point setting", DartDrillDraw, 0.25, 0, 1, "circle HOLE 0.25 L 1"},
        {"cut on the layer table", DartDrillCut, 0.25, 1, 0, "circle HOLE 0.25 CUTS 0"},
        {"aux on the layer table", DartDrillAux, 0.25, 1, 0, "circle HOLE 0.25 DRILL 3"},
        {"draw on the layer table", DartDrillDraw, 0.25, 1, 0, "circle HOLE 0.25 LINES 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Export adds a piece and writes a profile setting, so each case starts from a reset
        // state.
        ResetPatronaState();
        const std::vector<std::string> calls = Export(c.mode, c.radius, c.layersTab, c.asPoint);
        // The order is fixed: start leg down to the tip, end leg up from it, then the hole if
        // there is one, and the tip's grading last.
        std::vector<std::string> expected = {"line 104 200 105 196 L ", "line 105 196 106 200 L "};
        if (!c.holeCall.empty())
            expected.push_back(c.holeCall.substr(0, c.holeCall.find("HOLE")) + hole +
                               c.holeCall.substr(c.holeCall.find("HOLE") + 4));
        expected.push_back("grading 105 196 L");
        EXPECT_EQ(calls, expected);
    }
}

TEST_F(DartExport, HiddenDartsExportNothing)
{
    // Clears this one bit and leaves the other show flags alone. The dart below has a cut hole
    // with a radius, so legs, hole and grading would all have something to write.
    Design().ShowModeInternal &= ~ShowDarts;
    Celement* piece = PieceBuilder({{0, 0}, {4, 0}, {6, 0}, {10, 0}, {10, -10}, {0, -10}}).AsNewPiece().Add();
    Cmatper* dart =
        CreateDart(piece->GetPointAt(1), piece->GetPointAt(2), 1, 5, -4, piece, DartDrillCut, 1, 1, -1, "");
    GradingRecordingJob job;
    dart->ExportToBlock(job, 0, 0, "L", 0, *piece->GetPointAt(1), *piece);
    EXPECT_TRUE(job.calls.empty());
}

}  // namespace
