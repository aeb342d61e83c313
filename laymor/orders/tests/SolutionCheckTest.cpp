// Checking a solution: bundle figures of a size, the splice pairs of overlapping and
// separate pieces, the minimum that merges stretches, the capacity that makes it grow, and
// the CHECK and SPLICING dialogs.
#include <gtest/gtest.h>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/CheckSolutionDialog.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/orders/SolutionCheck.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/PlotPages.h"
#include "platform/headless.h"
#include "platform/testing/RecordedPrintJobs.h"
#include "platform/profile.h"
#include "resources/laymor_res/laymor_res.h"

using namespace laymor;

namespace {

class SolutionCheckTest : public laymortest::MarkerTest {
protected:
    // ASSERT_EQ leaves only the function it stands in, which must return void. After a failed
    // build the test body therefore still runs on.
    void Spans(const std::vector<std::pair<double, double>>& spans)
    {
        ASSERT_EQ(laymortest::BuildSpanMarker(spans), 1);
    }
};

// The pieces share the stretch from 50 to 60. Each pair holds the end of a stretch as its position
// and the start of the piece that covers it as back: 60 goes back to 0, and 100 goes back to 50.
TEST_F(SolutionCheckTest, OverlappingPiecesGiveAPairPerStretch)
{
    Spans({{0, 60}, {50, 100}});
    const std::vector<SplicePair> pairs = ComputeSplicePoints(2.54);
    // The size is asserted, not just expected, because the lines below index into the vector.
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_NEAR(pairs[0].position, 60, 1e-6);
    EXPECT_NEAR(pairs[0].back, 0, 1e-6);
    EXPECT_NEAR(pairs[1].position, 100, 1e-6);
    EXPECT_NEAR(pairs[1].back, 50, 1e-6);
    // The back points 0 and 50 are closer together than the minimum of 60, so the two stretches
    // become one pair that starts at 0.
    const std::vector<SplicePair> merged = ComputeSplicePoints(60);
    ASSERT_EQ(merged.size(), 1u) << "the second back point lies within the minimum of the first";
    EXPECT_NEAR(merged[0].back, 0, 1e-6);
    // The second argument limits the number of pairs. The minimum of 2.54 alone would give two.
    EXPECT_LE(ComputeSplicePoints(2.54, 1).size(), 1u) << "the minimum grows until the pairs fit";
}

// Nothing lies between 50 and 60, so the cloth can be cut there and the end at 50 gets no pair.
// Only the last stretch, from 60 to 100, is listed.
TEST_F(SolutionCheckTest, AClearGapNeedsNoPair)
{
    Spans({{0, 50}, {60, 100}});
    const std::vector<SplicePair> pairs = ComputeSplicePoints(2.54);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_NEAR(pairs[0].position, 100, 1e-6);
    EXPECT_NEAR(pairs[0].back, 60, 1e-6);
    // Each row has the position right-aligned in 9 characters and the back point in 14, both with
    // one decimal.
    EXPECT_EQ(SplicingListLines(2.54, 1.0), (std::vector<std::string>{"    100.0          60.0"}));
}

TEST_F(SolutionCheckTest, TheSizeShowsItsCompleteBundles)
{
    Spans({{0, 60}, {50, 100}});
    CountAllPlacedInstances(0);
    MarkerState& m = Marker();
    // With one of each piece per garment and one ordered, the two pieces make up a single bundle,
    // hence perBundle 2 and complete 1.
    for (int i = 0; i < m.Pieces.count; ++i) {
        m.Pieces.handles[static_cast<std::size_t>(i)]->quantityPerGarment = 1;
        m.Pieces.handles[static_cast<std::size_t>(i)]->quantity = 1;
    }
    SizeBundleCounts c;
    EXPECT_EQ(GetSizeBundleCounts(0, 0, &c), 1);
    EXPECT_EQ(c.complete, 1);
    EXPECT_EQ(c.incomplete, 0);
    EXPECT_EQ(c.perBundle, 2);
    // An unknown style returns 0 and also overwrites the 1 left in complete with -1, so an old
    // figure cannot pass for a result.
    EXPECT_EQ(GetSizeBundleCounts(5, 0, &c), 0) << "no such style";
    EXPECT_EQ(c.complete, -1);
}

TEST_F(SolutionCheckTest, TheSplicingLimitsAreReplacedWhenTheyMakeNoSense)
{
    Spans({{0, 60}, {50, 100}});
    Units().LinearUnit = 2;
    // The handler plays the user's part inside DoModal, so it has to be queued before the dialog
    // opens.
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        d.SetDlgItemText(IdcSpliceMin, "0");
        d.SetDlgItemText(IdcSpliceMax, "1");
        // Recalculating puts the replaced limits back into the fields and fills the list with
        // them. Both pairs survive a minimum of 2.54.
        d.SendCommand(IdcSpliceRecalc);
        EXPECT_EQ(d.GetDlgItemText(IdcSpliceMin), "2.54");
        EXPECT_EQ(d.GetDlgItemText(IdcSpliceMax), "30.48");
        EXPECT_EQ(d.GetDlgItem(IdcSpliceList)->GetCount(), 2);
        d.SendCommand(platform::IDCANCEL);
    });
    platform::ResourceScope scope(LoadLaymorRes());
    CSplicingDlg dialog(nullptr);
    dialog.DoModal();
    // The dialog was left with IDCANCEL, yet the replaced limits are stored.
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Laymor", "SplicingMin", ""), "2.54");
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Laymor", "SplicingMax", ""), "30.48");
}

TEST_F(SolutionCheckTest, ThePrintedTableHoldsThePairsTheirBarsAndTheMarker)
{
    Spans({{0, 60}, {50, 100}});
    Units().LinearUnit = 2;
    platform::testing::RecordedPrintJobs jobs;
    // The recorder must be in place before the dialog prints, since the checks below read the job
    // from it.
    jobs.Install();
    platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", env.Path(""));
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        d.SetDlgItemText(IdcSpliceMin, "2.54");
        d.SetDlgItemText(IdcSpliceMax, "20");
        d.SendCommand(IdcSplicePrint);
        d.SendCommand(platform::IDCANCEL);
    });
    platform::ResourceScope scope(LoadLaymorRes());
    CSplicingDlg dialog(nullptr);
    dialog.DoModal();
    ASSERT_EQ(jobs.documents, 1);
    std::string text;
    int thick = 0, thin = 0, outlines = 0;
    for (const auto& r : jobs.last) {
        if (r.op == platform::RecordingDC::Op::TextOut)
            text += r.text + "|";
        // Pen width tells the strokes apart: 4 is used for the ticks and bars of the table, and
        // anything else counts as thin. Two pairs with three thick strokes each give the 6
        // expected below.
        if (r.op == platform::RecordingDC::Op::Line || r.op == platform::RecordingDC::Op::Polyline)
            (r.pen.width == 4 ? thick : thin) += 1;
        // An outline is a stroke with another pen, drawn under a clip and starting below the top
        // edge. One stroke may count here and in thin as well.
        if (r.op != platform::RecordingDC::Op::TextOut && r.pen.width != 4 && !r.pts.empty() &&
            r.pts.front().y > 0 && r.clipped)
            ++outlines;
    }
    EXPECT_NE(text.find("SPLICING|"), std::string::npos) << text;
    // The bar added after each text shows that the row was printed as one string and ends there.
    EXPECT_NE(text.find("     60.0           0.0|"), std::string::npos) << text;
    EXPECT_NE(text.find("    100.0          50.0|"), std::string::npos) << text;
    EXPECT_GE(thick, 6) << "two ticks and a bar a pair";
    // The pairs reach back 60 - 0 = 60 and 100 - 50 = 50, both above 20.
    EXPECT_GE(thin, 2) << "both pairs overlap by more than the maximum of 20";
    EXPECT_GT(outlines, 0) << "the marker is drawn";
}

}  // namespace
