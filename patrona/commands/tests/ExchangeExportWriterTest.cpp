// What the exchange export hands to its job, recorded call by call: which pieces and
// sizes get a block, contours as polylines or single lines by format, notches as notch
// points or symbol lines, and a grain line turned horizontal on request.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "patrona/commands/ExchangeExport.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/RecordingOutput.h"
#include "platform/profile.h"

namespace {

// Adds blocks and notches to the recorded calls. Each call becomes one line of text, so the tests
// can match on how it starts or ends.
class BlockJob : public testing_output::RecordingExportJob {
public:
    void export_block() override { calls.push_back("block"); }
    void exp_notch_aama(int kind, double bx, double by, double ex, double ey, double width, const char* layer,
                        int negative) override
    {
        // The layer and the negative flag come last, where the notch test reads them from the end
        // of the line without parsing the numbers.
        calls.push_back("notch " + std::to_string(kind) + " " + testing_output::Num(bx) + " " +
                        testing_output::Num(by) + " " + testing_output::Num(ex) + " " +
                        testing_output::Num(ey) + " " + testing_output::Num(width) + " " + layer + " " +
                        std::to_string(negative));
    }
    // Matches at the start of the line only. A head without a closing space also takes in longer
    // numbers: "polyline L1" counts "polyline L14" too, while "polyline L1 " does not.
    int Count(const std::string& head) const
    {
        return int(std::count_if(calls.begin(), calls.end(),
                                 [&](const std::string& c) { return c.rfind(head, 0) == 0; }));
    }
};

// Fixture for a style with two sizes, the first being the base size. Many expected counts are
// therefore 2: one item written once a size.
class ExchangeExportWriterTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        Design().SizeCount = 2;
        Design().BaseSizeIndex = 0;
        Design().SizeTable[0].SetName("36");
        Design().SizeTable[1].SetName("38");
    }
    // A box 10 wide and 20 high in the base size. In the second size the two right-hand corners
    // stand at x + 11, so it is 11 wide while its left side stays put.
    static Celement* Box(double x, const char* name)
    {
        return PieceBuilder()
            .Box(x, 0, x + 10, 20)
            .Grade(1)
            .SyncSizes()
            .XAt(2, 1, x + 11)
            .XAt(3, 1, x + 11)
            .Name(name)
            .OnBoard()
            .Add();
    }
    // Runs one export into a fresh job and returns it with its calls, so runs within a test do not
    // mix.
    static BlockJob Run(int format, int scope = ExchangeScopeOnBoard, bool sampleOnly = false,
                        int contours = 0)
    {
        BlockJob job;
        job.ContourChoice = contours;
        job.Format = format;
        job.UseLayersTab = 1;
        // Each slot is named after its position plus one, so a layer in a recorded call tells
        // which slot it came from: slot 0 gives L1, slot 13 gives L14.
        for (int i = 0; i < ExportLayerSlotCount; ++i)
            job.Layers[i] = "L" + std::to_string(i + 1);
        ExportPatternPiecesInScope(job, format, scope, 0, sampleOnly);
        return job;
    }
};

TEST_F(ExchangeExportWriterTest, BlocksGoToPiecesWithAQuantityInEveryShownSize)
{
    Box(0, "A");
    Box(20, "B")->SetQuantity(0);  // a group copy
    struct Case {
        const char* what;
        bool sampleOnly;
        int shownSecond, sampleShown;
        int blocks;
    };
    // B never adds a block, so the counts are A's alone: two sizes give 2, hiding one gives 1. The
    // sample size alone gives 1, and 0 once it is hidden, even though the other size is shown.
    const Case cases[] = {{"every size", false, 1, 1, 2},
                          {"a hidden size", false, 0, 1, 1},
                          {"the sample size alone", true, 1, 1, 1},
                          {"the sample size alone, hidden", true, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Design().SizeTable[1].enabled = c.shownSecond;
        Design().SizeTable[0].enabled = c.sampleShown;
        EXPECT_EQ(Run(ExportFormatAama, ExchangeScopeOnBoard, c.sampleOnly).Count("block"), c.blocks);
    }
}

TEST_F(ExchangeExportWriterTest, ContoursArePolylinesExceptInCadlAndNst)
{
    Box(0, "A");
    struct Case {
        int format;
        int polylines;
    };
    for (const Case& c : {Case{ExportFormatDxf, 2}, Case{ExportFormatAama, 2}, Case{ExportFormatAstm, 2},
                          Case{ExportFormatCadl, 0}, Case{ExportFormatNst, 0}}) {
        SCOPED_TRACE(c.format);
        const BlockJob job = Run(c.format);
        EXPECT_EQ(job.Count("polyline L1"), c.polylines);
        if (c.polylines == 0) {
            // Four edges in two sizes make 8. It is a lower bound because the head takes in any
            // single line, not just the contour's.
            EXPECT_GE(job.Count("line "), 8) << "four lines a size";
        }
    }
}

TEST_F(ExchangeExportWriterTest, NotchesBecomeNotchPointsOrSymbolLines)
{
    // Set explicitly so that the result does not depend on the default of this setting.
    platform::WriteProfileString(platform::kVelmoraIni, "Export", "AAMANotchPoint", "0");
    Celement* piece = Box(0, "A");
    CContourPoint* p = piece->GetPointAt(0);
    Cnotch* shown = CreateNotch(p, NotchKindV, NotchModeDefault, 0.0, 5.0, 2);
    shown->Angle = 180.0;
    shown->Width = 0.4;
    CreateNotch(piece->GetPointAt(1), NotchKindV, NotchModeDefault + 90, 5.0, 20.0, 2);  // never exported
    const BlockJob aama = Run(ExportFormatAama);
    // The second notch has 9 as the tens digit of its mode and must not add to the count; with it
    // the result would be 4.
    EXPECT_EQ(aama.Count("notch 11 "), 2) << "one a size, tens digit 9 left out";
    for (const std::string& c : aama.calls)
        if (c.rfind("notch", 0) == 0) {
            // The last five characters are the layer and the negative flag: L4 is the fourth slot,
            // 1 means negative.
            EXPECT_EQ(c.substr(c.size() - 5), " L4 1") << c << ": on the notch slot, the depth negative";
        }
    const BlockJob dxf = Run(ExportFormatDxf);
    // DXF makes no notch call for the same piece, so the notch points belong to the AAMA run.
    EXPECT_EQ(dxf.Count("notch"), 0);
}

TEST_F(ExchangeExportWriterTest, HorBaseLineTurnsAPieceOnlyWhenItsGrainLineIsTilted)
{
    // The first outline vertex stands for the position of the whole piece. Without any vertex this
    // returns an empty string, and the inequality at the end of the test would then fail.
    auto firstVertex = [](const BlockJob& job) {
        for (const std::string& c : job.calls)
            if (c.rfind("pl ", 0) == 0)
                return c;
        return std::string();
    };
    auto run = [&](const char* horizontal) {
        platform::WriteProfileString(platform::kVelmoraIni, "Export", "HorBaseLine", horizontal);
        return firstVertex(Run(ExportFormatAama));
    };
    Celement* piece = Box(0, "A");
    CspLine* grain = dynamic_cast<CspLine*>(piece->FindBaseLine());
    // The cast gives null both when there is no base line and when it is of another type. The base
    // line is then rebuilt and looked up again.
    if (!grain) {
        RebuildBaseLine(*piece);
        grain = dynamic_cast<CspLine*>(piece->FindBaseLine());
    }
    ASSERT_TRUE(grain);
    // Level: as it is.
    for (int s = 0; s < 2; ++s) {
        grain->SetEndAtSize(s, 1, 2.0, 10.0);
        grain->SetEndAtSize(s, 2, 8.0, 10.0);
    }
    // The reference for the comparisons below: the outline as it is written with the setting off.
    const std::string level = run("0");
    EXPECT_EQ(run("1"), level);
    // Upright: turned a quarter, so the outline's first point moves.
    for (int s = 0; s < 2; ++s) {
        grain->SetEndAtSize(s, 1, 5.0, 2.0);
        grain->SetEndAtSize(s, 2, 5.0, 18.0);
    }
    EXPECT_EQ(run("0"), level);
    EXPECT_NE(run("1"), level);
    // The turn shows in the output only; the piece in the design keeps its coordinates.
    EXPECT_EQ(piece->GetPointAt(0)->GetX(), 0.0) << "the style's piece stays";
}

TEST_F(ExchangeExportWriterTest, AnAamaBoundaryHasAVertexAtEveryNotch)
{
    Celement* piece = Box(0, "A");
    CreateNotch(piece->GetPointAt(0), NotchKindV, NotchModeDefault, 0.0, 7.0, 2);
    const BlockJob job = Run(ExportFormatAama);
    // The box has no corner at height 7, so this vertex can come only from the notch. The left
    // side is the same in both sizes, hence the same text twice.
    EXPECT_EQ(job.Count("pl 0 7 L1"), 2) << "one in each size's boundary";
    EXPECT_EQ(piece->GetPointCount(), 4) << "the style's piece keeps its points";
}

// A notch at a point already on the contour adds no point, so the other sizes stay as
// the piece grades them: a point that is no grade point keeps its own place there.
TEST_F(ExchangeExportWriterTest, NotchPointsAtContourPointsLeaveTheOtherSizesAsTheyAre)
{
    // Point 3 lies in the middle of the right edge and is no grade point. Its place in the second
    // size is set by hand to (12, 10), away from the straight line between its neighbours, so
    // recomputing it would show.
    Celement* piece = PieceBuilder()
                          .Through({{0, 0}, {0, 20}, {10, 20}, {10, 10}, {10, 0}})
                          .Grade(1)
                          .GradeAt(3, 0)
                          .SyncSizes()
                          .At(3, 1, 12, 10)
                          .Name("A")
                          .OnBoard()
                          .Add();
    // Offset 0 from point 0 puts the notch on an existing contour point.
    CreateNotch(piece->GetPointAt(0), NotchKindV, NotchModeDefault, 0.0, 0.0, 2);
    double x = 0, y = 0;
    piece->GetPointAt(3)->GetXYAtSize(1, &x, &y);
    // Makes sure that the piece really holds the special place before the export is searched for
    // it.
    ASSERT_EQ(x, 12.0);
    const BlockJob job = Run(ExportFormatAama);
    // Found once, because the base size passes (10, 10) instead.
    EXPECT_EQ(job.Count("pl " + testing_output::Num(x) + " " + testing_output::Num(y) + " L1"), 1)
        << "the second size's boundary passes the point's own place";
}

TEST_F(ExchangeExportWriterTest, AstmValidationCurvesFollowCurvesOnly)
{
    Box(0, "A");
    EXPECT_EQ(Run(ExportFormatAstm).Count("polyline L20"), 0) << "corners only";
    // RemoveAt takes the piece out of the array without freeing it, so the caller deletes it.
    delete Design().PieceArray->RemoveAt(0);
    PieceBuilder()
        .Point(0, 0)
        .Curve(0, 20)
        .Point(10, 20)
        .Curve(14, 10)
        .Point(10, 0)
        .Grade(1)
        .SyncSizes()
        .Name("C")
        .OnBoard()
        .Add();
    const BlockJob job = Run(ExportFormatAstm);
    EXPECT_EQ(job.Count("polyline L20 1"), 2);
    // Each validation polyline holds the path's points, its first one first.
    auto at = std::find(job.calls.begin(), job.calls.end(), "polyline L20 1");
    ASSERT_NE(at, job.calls.end());
    // The next entry is read below, so it has to exist.
    ASSERT_NE(at + 1, job.calls.end());
    EXPECT_EQ(at[1], "pl 0 0 L20 ");
    // The distance counts the polyline entry itself and then its vertices. More than 6 therefore
    // means at least six vertices, more than the five points the piece was built from.
    EXPECT_GT(std::find(at, job.calls.end(), std::string("end")) - at, 6) << "refined inside the curves";
}

// The layer of an internal element follows its kind: the units digit of its code, or the
// tens digit of a code that came in from another system's drawing. Only cut-outs go on the
// internal cuts layer.
TEST_F(ExchangeExportWriterTest, InternalLinesTakeTheLayerOfTheirKind)
{
    struct Case {
        int code;
        const char* layer;  // null: not written
    };
    // 10006 has units digit 6 and goes to L14; 10060 has units digit 0, so its tens digit 6
    // decides and gives L14 as well. The two digits do not share one table throughout: L13 belongs
    // to units digit 2 but to tens digit 3. A 9 in either place keeps the line out of the export.
    const Case cases[] = {{10001, "L8"},  {1, "L8"},        {10010, "L8"},   {10000, "L11"}, {30000, "L11"},
                          {10006, "L14"}, {10060, "L14"},   {10008, "L15"},  {10080, "L15"}, {10002, "L13"},
                          {10030, "L13"}, {10009, nullptr}, {10090, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Empties the design so that the line of the previous case cannot be counted again.
        while (Design().PieceArray->GetCount(1) > 0)
            delete Design().PieceArray->RemoveAt(0);
        Celement* piece = Box(0, "A");
        CGradedValueArray x1, y1, x2, y2;
        // Both sizes get the same ends, so the line is written with the same coordinates in each
        // and one search text finds both.
        for (int s = 0; s < 2; ++s)
            x1[s] = 2, y1[s] = 10, x2[s] = 8, y2[s] = 10;
        AppendSpecialToPiece(*piece, new CspLine(x1, y1, x2, y2, nullptr, c.code, "", -1, ""));
        const BlockJob job = Run(ExportFormatAama);
        std::vector<std::string> layers;
        // The line is recognised by its coordinates, which keeps other lines of the piece out. The
        // search text is 15 characters long, so the layer starts at position 15 and runs to the
        // next space.
        for (const std::string& call : job.calls)
            if (call.rfind("line 2 10 8 10 ", 0) == 0)
                layers.push_back(call.substr(15, call.find(' ', 15) - 15));
        if (c.layer)
            EXPECT_EQ(layers, (std::vector<std::string>{c.layer, c.layer})) << "one line a size";
        else
            EXPECT_TRUE(layers.empty());
    }
}

TEST_F(ExchangeExportWriterTest, LabelLinesFollowTheDictionaryAndThePiece)
{
    Celement* piece = Box(0, "Front");
    // Gathers the label texts without their position and layer. Lines containing " # " are left
    // out.
    auto texts = [](const BlockJob& job) {
        std::vector<std::string> out;
        for (const std::string& c : job.calls)
            if (c.rfind("text ", 0) == 0 && c.find(" # ") == std::string::npos) {
                // "text x y h a TEXT LAYER": the text between the numbers and the layer.
                std::string rest = c;
                // Drops five words: "text" and the four numbers. The label may contain spaces
                // itself, so the layer is cut off at the last space.
                for (int i = 0; i < 5; ++i)
                    rest = rest.substr(rest.find(' ') + 1);
                out.push_back(rest.substr(0, rest.rfind(' ')));
            }
        return out;
    };
    // Compares whole labels, so "Front" does not match "Piece Name: Front". The check for bare
    // titles relies on that.
    auto has = [&](const BlockJob& job, const std::string& text) {
        const auto all = texts(job);
        return std::find(all.begin(), all.end(), text) != all.end();
    };
    piece->SetQuantity(3);
    piece->SetOrientationFlags(4);
    // The angle is set in radians; -100 degrees comes out as a tilt of 10.
    piece->SetTiltAngle(-100.0 * std::numbers::pi / 180.0);
    BlockJob astm = Run(ExportFormatAstm);
    EXPECT_TRUE(has(astm, "Quantity: 2, 2")) << ::testing::PrintToString(texts(astm));
    EXPECT_TRUE(has(astm, "Tilt: 10"));
    EXPECT_TRUE(has(astm, "Piece Name: Front"));
    // A negative quantity is written as 0.
    piece->SetQuantity(-1);
    EXPECT_TRUE(has(Run(ExportFormatAama), "Quantity: 0"));
    platform::WriteProfileString(platform::kVelmoraIni, "Dictionary", "Quantity", "   ");
    EXPECT_FALSE(has(Run(ExportFormatAama), "Quantity: 0")) << "a blank title drops the line";
    // With this setting the values are written without their titles, so the name stands alone.
    platform::WriteProfileString(platform::kVelmoraIni, "Export", "WithoutDictionaryTitles", "1");
    const BlockJob bare = Run(ExportFormatAama);
    EXPECT_TRUE(has(bare, "Front")) << ::testing::PrintToString(texts(bare));
    EXPECT_FALSE(has(bare, "Sample Size"));
}

TEST_F(ExchangeExportWriterTest, APieceWithASeamAllowanceWritesTheLinesItsContourChoiceAsks)
{
    Celement* piece = PieceBuilder({{0, 0}, {0, 4}, {2, 5}, {5, 3}, {4, 0}})
                          .Grade(1)
                          .Seam(1.0)
                          .SyncSizes()
                          .OnBoard()
                          .Current()
                          .Add();
    // Builds the seam piece. Without it there would be no second contour to tell cut lines from
    // sew lines.
    ReseamPiece(piece, 1, 1);
    ASSERT_NE(piece->GetSeamPiece(), nullptr);
    struct Case {
        const char* what;
        int choice;
        int cut, sew;
    };
    // Choice 0 writes both contours, 1 the sew lines and 2 the cut lines, each once a size. Cut
    // lines go to L1 and sew lines to L14.
    for (const Case& c : {Case{"all", 0, 2, 2}, Case{"sew lines", 1, 0, 2}, Case{"cut lines", 2, 2, 0}}) {
        SCOPED_TRACE(c.what);
        const BlockJob job = Run(ExportFormatDxf, ExchangeScopeOnBoard, false, c.choice);
        EXPECT_EQ(job.Count("polyline L1 "), c.cut);
        EXPECT_EQ(job.Count("polyline L14 "), c.sew);
    }
}

}  // namespace
