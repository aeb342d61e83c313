/*
 * Drives the plotter through its C entry points, partly by looking them up in the built shared
 * library and partly by calling the linked functions directly. A request is turned into start
 * arguments, a job is opened, drawn on and ended, and the resulting file is compared byte for
 * byte. Other tests pin what the calls return when there is no job or no request. The remaining
 * ones cover the plot output dialog, answered by a headless handler, and the loading of the wizard
 * library.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "platform/testing/TestEnv.h"
#include "plotter/dialogs/PlotOutputDlg.h"
#include "plotter/entry/PlotStartArgs.h"
#include "plotter/entry/PlotterCInterface.h"
#include "plotter/entry/PlotterEntry.h"
#include "plotter/job/PlotParms.h"
#include "plotter/output/DoPrintParms.h"

namespace {

using platform::testing::TestEnv;

// The C interface as the drawing library binds it: the built library loaded by file name
// and every function looked up by its plain name.
struct BoundPlotter {
    // Members are initialised in the order they are declared, and the function pointers below are
    // looked up in this library, so it has to stay first. It also keeps the library loaded for as
    // long as the pointers are held.
    platform::Module library{platform::ProgramDirectory() + "/libplotter.so"};
    using Start = PlotParms* (*)(DoPrintParms*);
    using End = int (*)(PlotParms*, DoPrintParms*);
    using Draw = int (*)(PlotParms*, double, double);
    using Text = int (*)(PlotParms*, DoPrintParms*, double, double, const char*);
    using NoPage = int (*)(PlotParms*, int);
    // A lookup by name knows nothing of parameter types. The aliases above must therefore match
    // the exported signatures exactly; a mismatch would compile and go wrong at the call.
    Start startPlotting = library.Function<Start>("StartPlotting");
    End endPlotting = library.Function<End>("EndPlotting");
    Draw moveTo = library.Function<Draw>("MoveToX");
    Draw lineTo = library.Function<Draw>("LineToX");
    Text textDraw = library.Function<Text>("TextDraw");
    NoPage setNoPage = library.Function<NoPage>("SetNoPage");
};

// Page length and width differ on purpose of the checks below: with 100 and 50 a swap of the two
// shows up in the start arguments.
DoPrintParms Request(const std::string& file, int device)
{
    DoPrintParms r;
    r.fileName = file;
    r.deviceType = device;
    r.pageLength = 100;
    r.pageWidth = 50;
    r.bulge = 0.01;
    return r;
}

TEST(PlotterEntry, ASquareIsPlottedThroughTheLibrarysBoundEntries)
{
    TestEnv env{"velmora-entry"};
    BoundPlotter p;
    ASSERT_TRUE(p.library.IsLoaded()) << p.library.Error();
    // Covers more names than BoundPlotter binds, so a missing export is noticed even if no test
    // calls it through the library.
    for (const char* name :
         {"MoveToX", "LineToX", "StartPlotting", "EndPlotting", "Plot", "SetPage", "SetShift", "PerFromFeed",
          "FromFeed", "SetNoPage", "TextDraw", "OmAppendPlotFile", "PlotterSetUpDialogBox"})
        EXPECT_NE(p.library.Symbol(name), nullptr) << name;

    const std::string out = env.Path("square.hpg");
    DoPrintParms request = Request(out, 30);
    request.footer = "IN;";
    // The footer text is paired with its option flag; the expected bytes end with "IN;" after the
    // pen is put away.
    request.options = kPlotUseFooter;
    PlotParms* job = p.startPlotting(&request);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(p.moveTo(job, 1, 1), kPlotDone);
    // Four lines from the corner at 1,1 lead round the square and back to it. Three centimetres
    // become 1200 steps, one becomes 400.
    for (auto [x, y] : {std::pair{3.0, 1.0}, {3.0, 3.0}, {1.0, 3.0}, {1.0, 1.0}})
        EXPECT_EQ(p.lineTo(job, x, y), kPlotDone);
    EXPECT_EQ(p.endPlotting(job, &request), kPlotDone);
    const std::string bytes = TestEnv::ReadFile(out);
    // 400 steps to the centimetre; the footer closes the file.
    EXPECT_EQ(bytes, "PU400,400;SP1;LT;PD1200,400;PD1200,1200;PD400,1200;PD400,400;PU;SP0;IN;\n");

    // The same plot opened by the engine itself with the same arguments gives the same bytes.
    const std::string direct = env.Path("direct.hpg");
    PlotStartArgs args = PlotStartArgsFromRequest(request);
    // The arguments still carry the request's file name. Without a name of its own the second job
    // would write to square.hpg instead of a file to compare.
    args.outputFile = direct;
    PlotParms* same = StartPlotJob(args);
    ASSERT_NE(same, nullptr);
    MoveToX(same, 1, 1);
    for (auto [x, y] : {std::pair{3.0, 1.0}, {3.0, 3.0}, {1.0, 3.0}, {1.0, 1.0}})
        LineToX(same, x, y);
    EndPlotting(same, &request);
    EXPECT_EQ(TestEnv::ReadFile(direct), bytes);
}

TEST(PlotterEntry, AJobThatCannotBeOpenedIsRefusedByEveryCall)
{
    TestEnv env{"velmora-entry"};
    BoundPlotter p;
    ASSERT_TRUE(p.library.IsLoaded()) << p.library.Error();
    // The folder does not exist, so the output file cannot be created and the start returns null.
    // That null job is then handed to the other calls.
    DoPrintParms request = Request(env.Path("no-such-folder/x.hpg"), 30);
    PlotParms* job = p.startPlotting(&request);
    ASSERT_EQ(job, nullptr);
    EXPECT_EQ(p.moveTo(job, 1, 1), kPlotNoJob);
    EXPECT_EQ(p.lineTo(job, 2, 1), kPlotNoJob);
    EXPECT_EQ(p.textDraw(job, &request, 1, 1, "A"), kPlotNoJob);
    EXPECT_EQ(p.setNoPage(job, 1), -1);
    EXPECT_EQ(p.endPlotting(job, &request), kPlotNoJob);
    EXPECT_EQ(p.startPlotting(nullptr), nullptr);
    // These entries are not among the bound pointers and are called through the linked functions.
    // Their answer to a null job is kPlotNoJob as well, while Plot answers a null request with 0.
    EXPECT_EQ(SetPage(nullptr, 0, 0, 1, 1), kPlotNoJob);
    EXPECT_EQ(SetShift(nullptr, 0, 0), kPlotNoJob);
    EXPECT_EQ(PerFromFeed(nullptr, 0, 0), kPlotNoJob);
    EXPECT_EQ(FromFeed(nullptr, 1, 0), kPlotNoJob);
    EXPECT_EQ(OmAppendPlotFile(nullptr), kPlotNoJob);
    EXPECT_EQ(Plot(nullptr, "x.hpg", 2), 0);
    // A job and no request: texts need the request's font, the end goes without footer.
    DoPrintParms good = Request(env.Path("ok.hpg"), 30);
    PlotParms* open = p.startPlotting(&good);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(p.textDraw(open, nullptr, 1, 1, "A"), kPlotNoJob);
    // The refused text leaves the job usable: it still ends normally, even without a request.
    EXPECT_EQ(p.endPlotting(open, nullptr), kPlotDone);
}

// The numbers set here differ from one another, so a value copied into the wrong argument fails
// its check. Header count, heads, unit factor, units and the job name "None" are not set by the
// test and show what the conversion supplies.
TEST(PlotterEntry, StartArgumentsFollowTheRequest)
{
    DoPrintParms r = Request("f.plt", 51);
    r.biteLength = 2.5;
    r.gapAfterPlot = 3;
    r.scaleX = 1.5;
    r.scaleY = 0.5;
    r.fontFile = "a.chr";
    r.header = "H1*";
    r.minPlotLine = 0.05;
    r.extentX = 120;
    r.extentY = 80;
    const PlotStartArgs a = PlotStartArgsFromRequest(r);
    EXPECT_EQ(a.outputFile, "f.plt");
    EXPECT_EQ(a.device, 51);
    EXPECT_EQ(a.headerCount, 1);
    // The names change on the way: biteLength arrives as feedLineLength, gapAfterPlot as reserved,
    // bulge as chordTolerance and the extents as the start feed.
    EXPECT_EQ(a.feedLineLength, 2.5);
    EXPECT_EQ(a.reserved, 3);
    EXPECT_EQ(a.heads, 1);
    EXPECT_EQ(a.pageX, 100) << "the page length runs along the feed";
    EXPECT_EQ(a.pageY, 50);
    EXPECT_EQ(a.scaleX, 1.5);
    EXPECT_EQ(a.scaleY, 0.5);
    EXPECT_EQ(a.unitFactor, 1.0);
    EXPECT_EQ(a.fontFile, "a.chr");
    EXPECT_EQ(a.jobName, "None");
    EXPECT_EQ(a.header, "H1*");
    EXPECT_EQ(a.chordTolerance, 0.01);
    EXPECT_EQ(a.minLine, 0.05);
    EXPECT_EQ(a.startFeedX, 120);
    EXPECT_EQ(a.startFeedY, 80);
    EXPECT_EQ(a.units, 1);
}

TEST(PlotterEntry, AMissingWizardLibraryOrEntryGivesZero)
{
    TestEnv env{"velmora-entry"};
    EXPECT_EQ(LoadQmxDll(env.Path("Devisor.so")), 0);
    // A library without the wizard's entry.
    EXPECT_EQ(LoadQmxDll(platform::ProgramDirectory() + "/libplotter.so"), 0);
    EXPECT_FALSE(platform::FileExists(platform::ProgramDirectory() + "/Devisor.so"));
}

TEST(PlotterEntry, ThePlotEntryRunsThePlotOutputDialog)
{
    platform::testing::TestEnv env{"velmora-plotentry-dlg"};
    DoPrintParms request;
    // Without a request the call returns 0 before any handler is installed. The cancelled dialog
    // further down gives 0 too, which is why the test also needs the shown flag.
    EXPECT_EQ(Plot("x.hpg", 0, 0, 2, 0.0, nullptr, nullptr), 0);
    bool shown = false;
    platform::headless::SetStandingDialogHandler([&](platform::Dialog& d) {
        // A standing handler is offered dialogs of any kind. The output field identifies the one
        // meant here, and false leaves others unanswered.
        if (!d.GetDlgItem(CPlotOutputDlg::OutputEdit))
            return false;
        shown = true;
        d.SendCommand(platform::IDCANCEL);
        return true;
    });
    EXPECT_EQ(Plot("x.hpg", 0, 0, 2, 0.0, &request, nullptr), 0);
    // The handler holds a reference to the local flag, so it must be removed before this test
    // returns; otherwise a later dialog would write through a dead reference.
    platform::headless::SetStandingDialogHandler({});
    EXPECT_TRUE(shown);
}

TEST(PlotterEntry, TheWizardIsCalledForThePlotSetUp)
{
    TestEnv env{"velmora-entry"};
    EXPECT_EQ(LoadQmxDll(VELMORA_FAKE_DEVISOR), 1);
    // The return value alone would not prove the call. The text file in the environment's folder
    // shows that the entry ran and what it was given.
    EXPECT_EQ(TestEnv::ReadFile(env.Path("devisor.txt")), "Plot 0");
}

}  // namespace
