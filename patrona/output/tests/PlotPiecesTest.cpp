// Plotting the pieces of the board through a plot job of the plot library: the HP-GL file
// of a small piece byte for byte, what hp2xx makes of it, the frames of a board larger than
// a page, the sizes on frames of their own, the plot-time settings and the failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "patrona/output/tests/BoardWorldFixture.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/output/PlotPieces.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchCutShape.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/testing/RecordingPlotParms.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlotOutput.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "plotter/entry/PlotStartArgs.h"
#include "plotter/output/DoPrintParms.h"
#include "patrona/output/OutputLayer.h"

namespace {

class PlotPiecesTest : public BoardWorldTest {
protected:
    // An HP-GL plot on a page of 100 by 50 cm.
    DoPrintParms Request(const std::string& name, int device = 30) const
    {
        DoPrintParms r;
        r.fileName = env.Path(name);
        r.deviceType = device;
        r.pageLength = 100;
        r.pageWidth = 50;
        r.fontSize = 0.8;
        r.options = kPlotBuiltInFont;
        return r;
    }
    // A 10 by 5 cm box at (2, 3): outline only.
    static Celement* SmallPiece()
    {
        Design().ShowModeInternal &= ~0x2;  // no notches
        return PieceBuilder().Box(2, 3, 12, 8).Name("Cuff").OnBoard().Current().Add();
    }
    static std::string Read(const std::string& path)
    {
        std::string text;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            char buffer[4096];
            size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                text.append(buffer, n);
            std::fclose(f);
        }
        return text;
    }
    // The pen moves and lines of an HP-GL file (PU/PD pairs), in plotter units.
    static int Count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};

TEST_F(PlotPiecesTest, SmallPieceGivesItsHpglFile)
{
    SmallPiece();
    PlotResults results;
    const DoPrintParms request = Request("cuff.hpg");
    ASSERT_EQ(PlotPieces(request, ShownPlotSizes(), results), 1);
    // Pen 1, the label block's name as a device label, the outline from the page's
    // corner (400 units a centimetre), pen away.
    const std::string expected = "PU;SP1;LT;PU1709,879;SI0.30,0.60;DI100,0;PD;LBCuff\x03 \n"
                                 "PU;PU0,0;PD0,2000;PD4000,2000;PD4000,0;PD0,0;PU;SP0;\n";
    EXPECT_EQ(Read(request.fileName), expected);
    EXPECT_EQ(results.frameCount, 1);
    EXPECT_DOUBLE_EQ(results.plotLength, 100);
    EXPECT_DOUBLE_EQ(results.plotWidth, 10);
    EXPECT_DOUBLE_EQ(results.plotHeight, 5);
    EXPECT_GE(results.endResult, 0);
    EXPECT_EQ(PathDrawState().PlottingInProgress, 0);
    EXPECT_EQ(CurrentPlotSession(), nullptr);
}

// A plot job given up before its end (an error while plotting) leaves the plot that was
// in its file: the job writes beside it, and nothing is put in its place.
TEST_F(PlotPiecesTest, AJobGivenUpLeavesThePlotThatWasThere)
{
    const std::string path = env.Path("earlier.hpg");
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("PU;SP1;PD0,400;PU;SP0;\n", f);
        std::fclose(f);
    }
    PlotStartArgs args = PlotStartArgsFromRequest(Request("earlier.hpg"));
    {
        std::unique_ptr<CPlotJob> job = CPlotJob::Open(args);
        ASSERT_NE(job, nullptr);
        job->MoveTo(1, 1, 0);
        job->LineTo(3, 3);
    }
    EXPECT_EQ(Read(path), "PU;SP1;PD0,400;PU;SP0;\n");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"earlier.hpg"}) << "the unfinished plot is not left beside it";
}

TEST_F(PlotPiecesTest, Hp2xxDrawsThePlottedPieceAtItsSize)
{
    ASSERT_EQ(std::system("command -v hp2xx >/dev/null"), 0) << "hp2xx is not installed";
    SmallPiece();
    PlotResults results;
    const DoPrintParms request = Request("cuff.hpg");
    ASSERT_EQ(PlotPieces(request, ShownPlotSizes(), results), 1);
    const std::string eps = env.Path("cuff.eps");
    const std::string command =
        "hp2xx -q -t -N -m eps -f '" + eps + "' '" + request.fileName + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::smatch m;
    const std::string picture = Read(eps);
    ASSERT_TRUE(
        std::regex_search(picture, m, std::regex(R"(%%BoundingBox: (-?\d+) (-?\d+) (-?\d+) (-?\d+))")));
    const double points = 72.0 / 2.54;
    EXPECT_NEAR(std::stod(m[3]) - std::stod(m[1]), 10 * points, 2.0);
    EXPECT_NEAR(std::stod(m[4]) - std::stod(m[2]), 5 * points, 2.0);
}

// Two pieces far apart on a board larger than the page: a frame between them holds
// nothing and is left out (it takes no paper); with PlotEmptyFrames a frame is output
// when its row and its column hold pieces. The recording device keeps what was drawn.
TEST_F(PlotPiecesTest, FramesOfALargeBoardLeaveEmptyOnesOut)
{
    struct Case {
        const char* name;
        int emptyFrames;
        int frames;
    };
    const Case cases[] = {{"empty frames left out", 0, 2}, {"frames inside the grid kept", 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPatronaState();
        SetUp();
        platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "PlotEmptyFrames",
                                     std::to_string(c.emptyFrames));
        Design().ShowModeInternal &= ~0x2;
        PieceBuilder().Box(5, 5, 15, 10).OnBoard().Add();
        PieceBuilder().Box(210, 60, 220, 65).OnBoard().Current().Add();
        PlotResults results;
        const DoPrintParms request = Request("frames", 99);
        ASSERT_EQ(PlotPieces(request, ShownPlotSizes(), results), 1);
        EXPECT_EQ(results.frameCount, c.frames);
        EXPECT_DOUBLE_EQ(results.plotLength, c.frames * 100.0);
        EXPECT_DOUBLE_EQ(results.plotWidth, 215);
        EXPECT_DOUBLE_EQ(results.plotHeight, 60);
        EXPECT_FALSE(results.recorded.empty());
    }
}

// On a cutter each frame carries the parts that reach its page, one part record each: a
// piece on another frame gives no empty part with a pen-up and nothing to cut.
TEST_F(PlotPiecesTest, EachFrameOfACutterFileCarriesOnlyItsOwnPieces)
{
    Design().ShowModeInternal &= ~0x2;
    PieceBuilder().Box(5, 5, 15, 10).OnBoard().Add();
    PieceBuilder().Box(210, 60, 220, 65).OnBoard().Current().Add();
    PlotResults results;
    const DoPrintParms request = Request("frames.cut", 51);
    ASSERT_EQ(PlotPieces(request, ShownPlotSizes(), results), 1);
    EXPECT_EQ(results.frameCount, 2);
    const std::string text = Read(request.fileName);
    EXPECT_EQ(Count(text, "*N1*") + Count(text, "*N2*"), 2) << text;
    EXPECT_EQ(Count(text, "*N3*"), 0) << text;
    EXPECT_EQ(Count(text, "*M14*"), 2) << text;
}

// The current piece plotted alone: two pieces far apart on the board, the plot of the
// current one takes one frame of its own extent and holds its outline only.
TEST_F(PlotPiecesTest, TheCurrentPieceAloneTakesItsOwnExtent)
{
    Design().ShowModeInternal &= ~0x2;
    PieceBuilder().Box(5, 5, 15, 10).Name("Far").OnBoard().Add();
    PieceBuilder().Box(210, 60, 220, 66).Name("Cuff").OnBoard().Current().Add();
    PlotResults results;
    const DoPrintParms request = Request("cuff.hpg");
    ASSERT_EQ(PlotPieces(request, ShownPlotSizes(), results, PlotPieceChoice::CurrentPiece), 1);
    EXPECT_EQ(results.frameCount, 1);
    EXPECT_DOUBLE_EQ(results.plotWidth, 10);
    EXPECT_DOUBLE_EQ(results.plotHeight, 6);
    const std::string plot = Read(request.fileName);
    EXPECT_NE(plot.find("PU0,0;PD0,2400;PD4000,2400;PD4000,0;PD0,0;"), std::string::npos) << plot;
    EXPECT_EQ(Count(plot, "PU;PU"), 1) << "one outline";
    EXPECT_NE(plot.find("LBCuff"), std::string::npos);
    EXPECT_EQ(plot.find("LBFar"), std::string::npos) << plot;
    EXPECT_EQ(Count(plot, "PG;"), 0) << "one page";

    // The board's plot of the same request takes both, over several frames.
    PlotResults board;
    ASSERT_EQ(PlotPieces(request, ShownPlotSizes(), board), 1);
    EXPECT_DOUBLE_EQ(board.plotWidth, 215);
    EXPECT_NE(Read(request.fileName).find("LBFar"), std::string::npos);
}

TEST_F(PlotPiecesTest, FitModeMakesOneFrameOfTheExtentAndCountsNone)
{
    SmallPiece();
    PlotResults results;
    DoPrintParms request = Request("fit.hpg");
    request.options |= kPlotOnePage;
    ASSERT_EQ(PlotPieces(request, ShownPlotSizes(), results), 1);
    EXPECT_EQ(results.frameCount, 0);
    EXPECT_DOUBLE_EQ(results.plotLength, 0);
    EXPECT_NE(Read(request.fileName).find("PD4000,2000"), std::string::npos);
}

// Sizes on frames of their own: several fit on one page as a grid of cells; an extent longer
// than the page goes in strips with the sizes stacked; a single chosen size is tiled.
TEST_F(PlotPiecesTest, SeparateSizesShareAPageOrGoInStrips)
{
    struct Case {
        const char* name;
        double width;
        std::vector<int> chosen;
        int frames;
        double length, height;
    };
    const double g = 0.5;  // ten times the plot's Tolerance (PlotterEpsilon 0.5 makes it 0.05)
    const Case cases[] = {
        {"three sizes in one column of one page", 10, {1, 1, 1}, 1, 10, 15 + 2 * g},
        {"longer than the page: two strips", 150, {1, 1, 1}, 2, 200, 15},
        {"wider than the paper: three strips side by side", -120, {1, 1, 1}, 3, 3 * (3 * 10.5 - 0.5), 50},
        {"one size: tiled", 10, {0, 1, 0}, 1, 100, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPatronaState();
        SetUp();
        Design().ShowModeInternal &= ~0x2;
        Design().SizeCount = 3;
        // A negative width: a piece 10 cm long and that much high.
        const double w = c.width > 0 ? c.width : 10, h = c.width > 0 ? 5 : -c.width;
        PieceBuilder().Box(2, 3, 2 + w, 3 + h).SizeCount(3).SyncSizes().OnBoard().Current().Add();
        PlotSizeSet sizes = ShownPlotSizes();
        sizes.separate = 1;
        sizes.chosen = c.chosen;
        PlotResults results;
        ASSERT_EQ(PlotPieces(Request("sizes", 99), sizes, results), 1);
        EXPECT_EQ(results.frameCount, c.frames);
        EXPECT_NEAR(results.plotLength, c.length, 1e-9);
        EXPECT_NEAR(results.plotHeight, c.height, 1e-9);
    }
}

// Nothing to plot and a job that cannot be opened: 0, the globals and Tolerance as
// before, no plot file left behind, and a message only for the job.
TEST_F(PlotPiecesTest, FailuresOutputNothingAndRestoreTheSettings)
{
    struct Case {
        const char* name;
        bool piece;
        bool badFolder;
        bool separateNone;
        int messages;
    };
    const Case cases[] = {
        {"no current piece", false, false, false, 0},
        {"file cannot be created", true, true, false, 1},
        {"separate sizes, none chosen", true, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPatronaState();
        SetUp();
        platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "PlotterEpsilon", "0.2");
        int messages = 0;
        ModelHooks().AppMessageBox = [&](const std::string&, int) {
            ++messages;
            return 1;
        };
        if (c.piece)
            SmallPiece();
        const double tolerance = Design().Tolerance;
        DoPrintParms request = Request("failed.hpg");
        if (c.badFolder)
            request.fileName = env.Path("no-such-folder/failed.hpg");
        PlotSizeSet sizes = ShownPlotSizes();
        if (c.separateNone) {
            sizes.separate = 1;
            std::fill(sizes.chosen.begin(), sizes.chosen.end(), 0);
        }
        PlotResults results;
        EXPECT_EQ(PlotPieces(request, sizes, results), 0);
        EXPECT_EQ(messages, c.messages);
        EXPECT_DOUBLE_EQ(Design().Tolerance, tolerance);
        EXPECT_EQ(PathDrawState().PlottingInProgress, 0);
        EXPECT_EQ(CurrentPlotSession(), nullptr);
        EXPECT_FALSE(std::filesystem::exists(request.fileName));
    }
    // No size chosen: a plot file of that name stays as it was, on a plotter and on the
    // recording device.
    for (int device : {30, 99}) {
        ResetPatronaState();
        SetUp();
        SmallPiece();
        DoPrintParms request = Request("kept.txt", device);
        FILE* f = std::fopen(request.fileName.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("keep", f);
        std::fclose(f);
        PlotSizeSet none = ShownPlotSizes();
        none.separate = 1;
        std::fill(none.chosen.begin(), none.chosen.end(), 0);
        PlotResults results;
        EXPECT_EQ(PlotPieces(request, none, results), 0);
        EXPECT_EQ(Read(request.fileName), "keep");
    }
}

TEST_F(PlotPiecesTest, PlotterEpsilonSetsTheToleranceOnlyInItsRange)
{
    const struct {
        const char* value;
        double tolerance;
    } cases[] = {{"0.005", 1.0 / 30.0}, {"0.6", 1.0 / 30.0}, {"0.2", 0.02}, {"0.01", 0.001}, {"0.5", 0.05}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Design().Tolerance = 1.0 / 30.0;
        platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "PlotterEpsilon", c.value);
        EXPECT_DOUBLE_EQ(ApplyPlotterEpsilon(), 1.0 / 30.0);
        EXPECT_DOUBLE_EQ(Design().Tolerance, c.tolerance);
    }
}

TEST_F(PlotPiecesTest, CutOnlyAndGcodeUnitsFollowTheDevice)
{
    const struct {
        int noDraw, device, cutOnly;
    } cuts[] = {{0, 51, 0}, {2, 30, 1}, {-1, 52, 1}, {-1, 30, 0}, {1, 51, 1}, {3, 51, 1}, {3, 30, 0}};
    for (const auto& c : cuts)
        EXPECT_EQ(CutOnlyFromNoDraw(c.noDraw, c.device), c.cutOnly) << c.noDraw << " on " << c.device;
    const struct {
        int device, gcInches, unit;
        double factor;
    } units[] = {{52, 0, 2, 1.0}, {52, 0, 3, 1.0 / 2.54}, {52, 1, 1, 1.0 / 2.54},
                 {30, 1, 3, 1.0}, {54, 0, 6, 1.0},        {51, 0, 4, 1.0 / 2.54}};
    for (const auto& u : units)
        EXPECT_DOUBLE_EQ(GcodeUnitFactor(u.device, u.gcInches, u.unit), u.factor)
            << u.device << " " << u.unit;
}

TEST_F(PlotPiecesTest, FrameIsEmptyOnlyWhenNoPieceMeetsIt)
{
    PieceBuilder().Box(10, 10, 20, 20).OnBoard().Current().Add();
    const struct {
        double x0, y0, x1, y1;
        int empty;
    } cases[] = {
        {0, 0, 5, 5, 1}, {0, 0, 10, 10, 0}, {20, 20, 30, 30, 0}, {21, 0, 30, 30, 1}, {12, 12, 13, 13, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(IsPlotFrameEmpty(c.x0, c.y0, c.x1, c.y1, 1, -1, {}), c.empty) << c.x0 << "," << c.y0;
}

// On a Gerber cutter the piece's notches are notch commands of the file: the phase-1 notch
// before the outline, the phase-3 punch after it.
TEST_F(PlotPiecesTest, CutterFileCarriesTheNotchesAroundTheOutline)
{
    Celement* piece = PieceBuilder().Box(2, 3, 12, 8).Name("Cuff").OnBoard().Current().Add();
    Design().ShowModeInternal |= 0x2 | 0x2000 | 0x10000;
    // Each notch square to the segment that starts at its point, 5 mm deep.
    platform::WriteProfileString(platform::kVelmoraIni, "Import", "NotchAngleDirection", "NO");
    for (auto [at, code] : {std::pair{1, 10010}, {2, 30040}}) {
        const double x = piece->GetPointAt(at)->GetX(), y = piece->GetPointAt(at)->GetY();
        Cnotch* n = CreateNotch(piece->GetPointAt(at), NotchKindT, code, x, y, 1);
        n->ModeCode = code;
        n->Length = 0.5;
        n->Width = 0.2;
    }
    PlotResults results;
    DoPrintParms request = Request("cuff.cut", 51);
    ASSERT_EQ(PlotPieces(request, ShownPlotSizes(), results), 1);
    // Header, the label block, part 1: the notch cut from the top left corner inwards, the
    // outline cut round, then the punch at the top right corner.
    // The plot starts at the piece's corner: the board's room round the notches is no part of it.
    const std::string expected = "H1*G71*M20*None*M15*X427Y220S*X643Y220S*31736161*D2*M15*D2*M15*N1*"
                                 "D2*M15*X0Y500*D1*X0Y450*D2*"
                                 "X0Y0*M14*X0Y500*X1000Y500*X1000Y0*X0Y0*M15*"
                                 "X1000Y500*M14*M68*M15*M0*";
    EXPECT_EQ(Read(request.fileName), expected);
}

// A notch cut within the contour (phase 2, cut) is no mark of its own: the outline's cut
// detours into it, down to its tip and back.
TEST_F(PlotPiecesTest, ANotchCutWithTheOutlineIsADetourOfTheOutline)
{
    Celement* piece = PieceBuilder().Box(2, 3, 12, 8).Name("Cuff").OnBoard().Current().Add();
    Design().ShowModeInternal |= 0x2 | 0x2000 | 0x10000;
    // The point that starts the top edge carries a V in its middle.
    int top = 0;
    for (int i = 0; i < piece->GetPointCount(); ++i)
        if (piece->GetPointAt(i)->GetY() == 8 && piece->GetNextPoint(piece->GetPointAt(i))->GetY() == 8)
            top = i;
    Cnotch* n = CreateNotch(piece->GetPointAt(top), NotchKindV, 20000, 7, 8, 1);
    n->ModeCode = 20000;
    n->FirstSetShape.EndX.SetAt(0, 7);
    n->FirstSetShape.EndY.SetAt(0, 7.5);
    n->FirstSetShape.PointDistance.SetAt(0, 5);
    n->Width = 0.6;
    n->Length = 0.5;
    PlotOutputHooks().CutNotch = CutNotchAlongPath;  // as the program's start-up installs it
    PlotResults results;
    const DoPrintParms request = Request("cuff.hpg");
    ASSERT_EQ(PlotPieces(request, ShownPlotSizes(), results), 1);
    const std::string plot = Read(request.fileName);
    // The tip at (7, 7.5), 400 units a centimetre from the page's corner at (2, 3).
    EXPECT_NE(plot.find("PD2000,1800"), std::string::npos) << plot;
}

// The internal elements' drills, texts and tools reach the running plot's job, and
// nothing does outside a plot.
TEST_F(PlotPiecesTest, InternalElementsPlotThroughTheSession)
{
    InstallPlotJobHooks();
    testing_output::RecordingPlotParms job;
    job.fileFormat = 51;
    CPlotSession session(&job);
    CurrentPlotSession() = &session;
    auto send = [] {
        SpecialPlotHooks().Drill(1, 2, 1, 0.25, true, false);
        SpecialPlotHooks().Text(3, 4, 0.5, 0.8, "Front");
        SpecialDrawHooks().SelectTool(2, 275);
        return SpecialDrawHooks().IsCutter();
    };
    EXPECT_FALSE(send());
    EXPECT_TRUE(job.calls.empty());
    PathDrawState().PlottingInProgress = 1;
    EXPECT_TRUE(send());
    EXPECT_TRUE(SpecialDrawHooks().SelectToolByNumber(3));
    // The current tool, and a tool the job answered selected again.
    const int current = SpecialDrawHooks().CurrentTool();
    EXPECT_EQ(current, job.toolBase + 9);
    SpecialDrawHooks().SelectToolObject(current);
    PathDrawState().PlottingInProgress = 0;
    CurrentPlotSession() = nullptr;
    EXPECT_EQ(SpecialDrawHooks().CurrentTool(), 0) << "no tool outside a plot";
    EXPECT_EQ(job.calls, (std::vector<std::string>{
                             "pDrill(1, 2, 1, 0.25, 1, 0)", "pDrawText(3, 4, \"Front\", 0, 0.8, 0.5, 0)",
                             "pSelectTool(2, 275)", "pGetToolByNumber(3, 0)",
                             "pSelectTool(0, " + std::to_string(job.toolBase + 3) + ")", "pGetTool()",
                             "pSelectTool(0, " + std::to_string(job.toolBase + 9) + ")"}));
}

}  // namespace
