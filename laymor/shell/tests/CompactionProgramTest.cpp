// Compaction in the running program on the engine's marker of the garment sample (18
// pieces, 150 cm wide, 154 cm long; the engine's pieces lie 0.005 cm apart, closer than
// the squeeze's least distance): Ctrl+J's compact arrangement, then, switched over with
// Ctrl+Alt+A, the squeeze through its dialog. Neither lengthens the marker, no piece ends
// over another (GEOS) and the saved file reads back as compacted. With slack left at the
// marker's end the squeeze takes it back; with a least distance below the snapping of the
// Minkowski sums it still leaves no overlap.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/commands/MarkerCommands.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/keys.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"

namespace {

using laymor::Marker;
namespace fs = std::filesystem;

double UsedLength()
{
    double used = 0;
    for (int i = 0; i < Marker().Items.count; ++i)
        used = std::max<double>(used, laymor::ItemAt(i)->maxX);
    return used;
}

class CompactionProgramTest : public laymortest::LaymorProgramTest {
protected:
    void SetUp() override
    {
        LaymorProgramTest::SetUp();
        Start();
        AnswerFileDialog(CopyOfSource("laymor/shell/tests/data/garments-engine.dsp", "engine.dsp"));
        ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
        ASSERT_EQ(Marker().Items.count, 18);
    }
    // The pieces at the marker's end 6 cm further on, the marker 6 cm longer.
    static void LoosenTheEnd()
    {
        laymor::MarkerState& m = Marker();
        m.MarkerLength += 6;
        m.NestingWindow.x1 += 6;
        const double end = UsedLength();
        for (int i = 0; i < m.Items.count; ++i)
            if (laymor::ItemAt(i)->maxX > end - 0.01)
                laymor::MoveItem(i, 6, 0);
    }
    // No piece over another, all inside the marker's width and from its start.
    void ExpectSound(const char* what)
    {
        SCOPED_TRACE(what);
        laymortest::MarkerGeos geos;
        EXPECT_LT(geos.OverlapArea(laymortest::PlacedOutlines()), 1e-6);
        for (int i = 0; i < Marker().Items.count; ++i) {
            const laymor::PlacedItem& it = *laymor::ItemAt(i);
            EXPECT_GE(it.minX, -0.001) << i;
            EXPECT_GE(it.minY, -0.001) << i;
            EXPECT_LE(it.maxY, Marker().MarkerWidth + 0.001) << i;
        }
    }
    // Ctrl+J with the squeeze switched on: its dialog's OK runs it, with the least distance
    // typed when one is given.
    void Squeeze(const std::string& minimumDistance = "")
    {
        if (!laymor::MarkerCommands().SqueezeDialogSwitch) {
            ASSERT_TRUE(Key('A', unsigned{platform::MK_CONTROL} | platform::MK_ALT));
        }
        bool shown = false;
        AnswerDialog([&](platform::Dialog& d) {
            shown = true;
            EXPECT_EQ(d.GetWindowText(), "Compact Arrangement");
            if (!minimumDistance.empty())
                d.SetDlgItemText(4518, minimumDistance);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Key('J', platform::MK_CONTROL));
        ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 120));
        EXPECT_TRUE(shown);
    }
    // Saved and opened again: the same pieces where they were.
    void ExpectSavedAsIs(const std::string& name)
    {
        const double used = UsedLength();
        const std::string path = env.Path(name);
        AnswerFileDialog(path);
        ASSERT_TRUE(Choose({"File", "Save As..."}));
        AnswerFileDialog(path);
        ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
        ASSERT_EQ(Marker().Items.count, 18);
        EXPECT_NEAR(UsedLength(), used, 1e-6);
    }
};

TEST_F(CompactionProgramTest, CompactArrangementAndSqueezeNeverLengthenTheEngineMarker)
{
    const double nested = UsedLength();
    ASSERT_NEAR(nested, 154.0, 0.01);
    ASSERT_EQ(laymor::MarkerCommands().SqueezeDialogSwitch, 0);
    ASSERT_TRUE(Key('J', platform::MK_CONTROL));
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 120));
    const double arranged = UsedLength();
    EXPECT_LE(arranged, nested + 1e-9);
    ExpectSound("compact arrangement");

    const platform::Bitmap before = Grab();
    Squeeze();
    EXPECT_LE(UsedLength(), arranged + 1e-9);
    ExpectSound("squeeze");
    // The board stays as it was when the squeeze gave its result back, and changes when it
    // kept a marker shorter by more than a pixel of the board (a gain of a few
    // thousandths of a centimetre moves nothing the board shows).
    const double gain = arranged - UsedLength();
    // The library hands back the shortest marker its loops passed through: here a little
    // shorter than the arrangement, kept (a library giving its last loop back, longer,
    // had the squeeze take it back).
    EXPECT_GT(gain, 1e-6);
    const int changed = ChangedPixels(before, Grab());
    if (gain < 1e-6) {
        EXPECT_EQ(changed, 0) << "the squeeze gave its result back, yet the board changed";
    } else if (gain > 0.5) {
        EXPECT_GT(changed, 0) << "the squeeze kept its result, yet the board shows the old one";
    }
    ExpectSavedAsIs("squeezed.dsp");
}

TEST_F(CompactionProgramTest, SqueezeTakesBackTheSlackAtTheMarkersEnd)
{
    const double end = UsedLength();
    LoosenTheEnd();
    const double loose = UsedLength();
    ASSERT_NEAR(loose, end + 6, 1e-9);
    Squeeze();
    EXPECT_LT(UsedLength(), loose - 5.5) << "the slack taken back";
    ExpectSound("squeeze of the loose marker");
    ExpectSavedAsIs("squeezed.dsp");
}

// The engine's pieces 0.005 cm apart, squeezed with a least distance of 0.001: below the
// snapping of the pieces' Minkowski sums, which the squeeze must still keep apart.
TEST_F(CompactionProgramTest, SqueezeWithASmallLeastDistanceLeavesNoOverlap)
{
    const double nested = UsedLength();
    Squeeze("0.001");
    EXPECT_LE(UsedLength(), nested + 1e-9);
    ExpectSound("squeeze at 0.001");
    ExpectSavedAsIs("squeezed.dsp");
}

// A squeeze that moved the pieces leaves a changed marker: File > New asks to save it first
// (it went without a word, the squeezed marker lost), and Cancel keeps it as squeezed.
TEST_F(CompactionProgramTest, ASqueezedMarkerIsAChangedOne)
{
    // The two pieces at the marker's end 6 cm further on, saved so and opened again.
    LoosenTheEnd();
    laymor::MarkerState& m = Marker();
    ASSERT_TRUE(SaveAndReopenMarker(env.Path("loose.dsp")));
    ASSERT_EQ(m.MarkerModified, 0);
    const double loose = UsedLength();
    Squeeze();
    const double squeezed = UsedLength();
    ASSERT_LT(squeezed, loose - 5.5);
    AnswerMessageBox(platform::IDCANCEL);
    ASSERT_TRUE(Choose({"File", "New"}));
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "Save current changes: loose.dsp");
    ASSERT_EQ(Marker().Items.count, 18);
    EXPECT_EQ(UsedLength(), squeezed);
    Marker().MarkerModified = 0;
}

// The compact arrangement is one step of Edit's undo: Ctrl+Z puts every piece back where
// it lay before Ctrl+J, and Ctrl+Y takes the arrangement again.
TEST_F(CompactionProgramTest, CompactArrangementIsUndoneAndRedoneAsOneStep)
{
    const auto layout = [] {
        std::vector<double> at;
        for (int i = 0; i < Marker().Items.count; ++i)
            at.insert(at.end(), {laymor::ItemAt(i)->minX, laymor::ItemAt(i)->minY});
        return at;
    };
    const std::vector<double> nested = layout();
    ASSERT_TRUE(Key('J', platform::MK_CONTROL));
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 120));
    const std::vector<double> arranged = layout();
    ASSERT_NE(arranged, nested);
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    EXPECT_EQ(layout(), nested);
    ASSERT_TRUE(Key('Y', platform::MK_CONTROL));
    EXPECT_EQ(layout(), arranged);
    ExpectSound("redone");
}

// The squeeze's step size is labelled, shown and typed in the working unit and kept in
// centimetres (in an inch marker a step of 1 was taken as 1 cm); left as shown it keeps its
// value. Judged by the settings the squeeze writes, which keep the step in centimetres.
TEST_F(CompactionProgramTest, TheSqueezesStepSizeIsInTheWorkingUnit)
{
    const struct {
        int unit;
        const char *label, *shown, *typed, *kept;
    } cases[] = {{3, "Step size (Inches)", "0.393701", "", "1.000000"},
                 {3, "Step size (Inches)", "0.393701", "1", "2.540000"},
                 {1, "Step size (Millimeters)", "25.4", "5", "0.500000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " typed " + c.typed);
        laymor::Units().LinearUnit = c.unit;
        if (!laymor::MarkerCommands().SqueezeDialogSwitch) {
            ASSERT_TRUE(Key('A', unsigned{platform::MK_CONTROL} | platform::MK_ALT));
        }
        std::string label, shown;
        AnswerDialog([&](platform::Dialog& d) {
            label = d.GetDlgItemText(4516);
            shown = d.GetDlgItemText(4517);
            if (*c.typed)
                d.SetDlgItemText(4517, c.typed);
            d.SetDlgItemText(4598, "1");  // one loop: the step is what is judged
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Key('J', platform::MK_CONTROL));
        ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 120));
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(shown, c.shown);
        const std::string kept =
            platform::GetProfileString(platform::kVelmoraIni, "Settings", "squeeze2", "");
        EXPECT_EQ(kept.substr(0, kept.find(',', 3)), std::string("1,") + c.kept) << kept;
    }
}

}  // namespace
