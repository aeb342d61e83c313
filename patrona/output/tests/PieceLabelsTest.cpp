// The label block of a piece: its lines, its placement along the base line with the
// height's clamps, and what reaches the screen, the paper and the plot job.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/LabelPlacement.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PieceLabels.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceColours.h"
#include "patrona/piece/PlotOutput.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/RecordingPlotParms.h"
#include "patrona/testing/SquareView.h"
#include "platform/gdi.h"
#include "platform/profile.h"

namespace {

using platform::RecordingDC;
using Lines = std::vector<std::string>;
constexpr double Pi = std::numbers::pi;

struct Placement {
    double x = 0, y = 0, height = 0, angle = 0;
};

class PieceLabelsTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        OutputState().PlotTextHeight = 10.0;  // the largest height (15) out of the way unless a case asks
    }

    // A w x h box named `name` with a base line from (x1, y1) to (x2, y2).
    static Celement* Box(double w, double h, double x1, double y1, double x2, double y2,
                         const std::string& name = "Front")
    {
        Celement* piece = PieceBuilder().Box(0, 0, w, h).Name(name).Closed().Add();
        CSpecialData data;
        data.x = x1;
        data.y = y1;
        data.value3 = x2;
        data.value4 = y2;
        CspBaseLine line(data);
        piece->AddSpecial(&line, 0, 0, 0, 0);
        return piece;
    }
    // A null value takes the key away.
    static void Setting(const char* key, const char* value)
    {
        if (value)
            platform::WriteProfileString(platform::kVelmoraIni, "Patrona", key, value);
        else
            platform::DeleteProfileKey(platform::kVelmoraIni, "Patrona", key);
    }
    static Placement Place(Celement& piece, const std::string& sizes = "", int leftToRight = 0,
                           platform::DC* dc = nullptr, int mode = 1)
    {
        Placement p;
        ComputePieceLabelPlacement(piece, p.x, p.y, p.height, p.angle, sizes, leftToRight, dc, mode);
        return p;
    }
    static Lines Collect(const Celement& piece, const std::string& sizes)
    {
        Lines lines;
        int longest = 0;
        CollectPieceLabelLines(piece, lines, sizes, longest);
        return lines;
    }
    static std::vector<const RecordingDC::Record*> Texts(const RecordingDC& dc)
    {
        std::vector<const RecordingDC::Record*> out;
        for (const RecordingDC::Record& r : dc.Records())
            if (r.op == RecordingDC::Op::TextOut)
                out.push_back(&r);
        return out;
    }
};

TEST_F(PieceLabelsTest, SplittingDropsEmptyLinesAndStopsAtTheLimit)
{
    const struct {
        const char* text;
        int limit;
        Lines lines;
        int longest;
    } cases[] = {
        {"A\r\n\r\nB", 30, {"A", "B"}, 1},
        {"\nfirst\r\nsecond line", 30, {"first", "second line"}, 11},
        {"one\ntwo\nthree", 2, {"one", "two"}, 3},
        {"", 30, {}, 0},
        {"\r\n", 30, {}, 0},
    };
    for (const auto& c : cases) {
        Lines lines;
        int longest = -1;
        const int n = SplitTextLines(lines, c.text, longest, c.limit, 1);
        EXPECT_EQ(Lines(lines.begin(), lines.begin() + n), c.lines) << c.text;
        EXPECT_EQ(longest, c.longest) << c.text;
    }
}

TEST_F(PieceLabelsTest, SplittingEmptiesTheFirstEntriesOnlyWhenAsked)
{
    for (int clear : {0, 1}) {
        Lines lines = {"old 1", "old 2", "old 3"};
        int longest = 0;
        EXPECT_EQ(SplitTextLines(lines, "new", longest, 2, clear), 1);
        EXPECT_EQ(lines, (Lines{"new", clear ? "" : "old 2", "old 3"})) << clear;
    }
}

TEST_F(PieceLabelsTest, TheDisplaySwitchesChooseTheLines)
{
    DesignRecords().DesignName = "Style 9";
    Celement* piece = PieceBuilder().Box(0, 0, 10, 10).Name("Front").Add();
    piece->SetCode("F1");
    piece->SetAnnotation("A\r\n\r\nB");
    const struct {
        uint32_t show;
        Lines lines;
    } cases[] = {
        {0x1F, {"Style 9", "Front", "F1", "A", "B", "S,M"}},
        {0x1, {"Front"}},
        {0x2 | 0x8, {"A", "B", "S,M"}},
        {0x10 | 0x4, {"Style 9", "F1"}},
        {0x40 | 0x20, {}},
    };
    for (const auto& c : cases) {
        Design().ShowModePiece = c.show;
        EXPECT_EQ(Collect(*piece, "S,M"), c.lines) << std::hex << c.show;
    }
    // Empty texts give no line.
    Design().ShowModePiece = 0x1F;
    DesignRecords().DesignName.clear();
    piece->SetCode("");
    EXPECT_EQ(Collect(*piece, ""), (Lines{"Front", "A", "B"}));
}

TEST_F(PieceLabelsTest, AnUnnamedPieceShowsTheResourceTextAndALabelHoldsThirtyLines)
{
    ModelHooks().LoadResString = [](int id) { return id == UnnamedPieceStringId ? "no name" : ""; };
    Celement* piece = PieceBuilder().Box(0, 0, 10, 10).Add();
    std::string annotation;
    for (int i = 0; i < 40; ++i)
        annotation += "line " + std::to_string(i) + "\n";
    piece->SetAnnotation(annotation);
    Design().ShowModePiece = 0x1 | 0x2 | 0x8;
    const Lines lines = Collect(*piece, "S,M");
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines.front(), "no name");
    EXPECT_EQ(lines.back(), "line 28");
}

// A long base line on a small piece: the extent's 1/16.5, but never below half of
// L x 1.25 / (c + 1), then the largest height; the settings' bounds last.
TEST_F(PieceLabelsTest, TheHeightFollowsTheExtentBetweenHalfAndAllOfTheLineShare)
{
    // "Front": c = 6. The 100 cm line loses 6 cm at each end: L = 88.
    const double longShare = 88 * 1.25 / 7;
    // A 16 cm line loses 6 x 16/50 at each end.
    const double shortShare = (16 - 2 * 6 * 0.32) * 1.25 / 7;
    const struct {
        double plotHeight;
        const char *min, *max;  // null: not set
        double x1, x2;
        double height;
    } cases[] = {
        {10.0, nullptr, nullptr, 0, 100, longShare / 2},  // the extent (20 / 16.5) far below the share
        {10.0, nullptr, nullptr, 2, 18, 20 / 16.5},       // the extent between half and all of it
        {0.8, nullptr, nullptr, 0, 100, 1.2},             // 1.5 x PlotTextHeight
        {10.0, nullptr, "0.5", 0, 100, 0.5},              // PlotFontSizeMax
        {10.0, "9", nullptr, 0, 100, 9.0},                // PlotFontSizeMin
        {10.0, "0", "200", 0, 100, longShare / 2},        // out of range: the bounds stay
        {10.0, "", "", 0, 100, longShare / 2},            // empty: no bound
    };
    for (const auto& c : cases) {
        OutputState().PlotTextHeight = c.plotHeight;
        Setting("PlotFontSizeMin", c.min);
        Setting("PlotFontSizeMax", c.max);
        Celement* piece = Box(20, 10, c.x1, 5, c.x2, 5);
        EXPECT_NEAR(Place(*piece).height, c.height, 1e-9)
            << c.plotHeight << " " << (c.min ? c.min : "-") << " " << (c.max ? c.max : "-");
    }
    EXPECT_LT(shortShare / 2, 20 / 16.5);
    EXPECT_GT(shortShare, 20 / 16.5);
}

TEST_F(PieceLabelsTest, TheBlockSitsAtTheShortenedLinesMiddleAlongItsDirection)
{
    Celement* piece = Box(20, 10, 100, 5, 0, 5);
    const Placement along = Place(*piece);
    EXPECT_NEAR(along.x, 50, 1e-9);
    EXPECT_NEAR(along.y, 5, 1e-9);
    EXPECT_NEAR(along.angle, Pi, 1e-12);
    // Left to right the line is turned round.
    EXPECT_NEAR(Place(*piece, "", 1).angle, 0.0, 1e-12);

    // Across the line: a quarter turn, the whole line, and the piece's height as extent.
    Setting("PlotTextDirection", "yes");
    const Placement across = Place(*piece, "", 1);
    EXPECT_NEAR(across.angle, Pi / 2, 1e-12);
    EXPECT_NEAR(across.x, 50, 1e-9);
    EXPECT_NEAR(across.height, 100 * 1.25 / 7 / 2, 1e-9);
}

// Lengths count whether the lines are shown or not, the unnamed text among them.
TEST_F(PieceLabelsTest, EveryTextCountsForTheHeightShownOrNot)
{
    ModelHooks().LoadResString = [](int id) { return id == UnnamedPieceStringId ? "an unnamed piece" : ""; };
    Celement* unnamed = Box(200, 100, 0, 50, 100, 50, "");
    const double share = 88 * 1.25 / (16 + 1 + 1);
    for (uint32_t show : {0x1Fu, 0x0u}) {
        Design().ShowModePiece = show;
        EXPECT_NEAR(Place(*unnamed).height, share, 1e-9) << show;
    }
    Celement* coded = Box(200, 100, 0, 50, 100, 50, "A");
    coded->SetAnnotation("short\r\nthe longest annotation line here");  // 32 characters
    EXPECT_NEAR(Place(*coded).height, 88 * 1.25 / 34, 1e-9);
    EXPECT_NEAR(Place(*coded, std::string(40, 'S')).height, 88 * 1.25 / 42, 1e-9);
}

TEST_F(PieceLabelsTest, WithoutADeviceTheHeightIsAtLeastThreeMillimetres)
{
    // A 2 x 1 piece: the share of its line gives 0.136.
    Celement* tiny = Box(2, 1, 0, 0.5, 2, 0.5);
    platform::RecordingDC dc;
    const double share = (2 - 2 * 6 * 0.04) * 1.25 / 7;
    EXPECT_NEAR(Place(*tiny, "", 0, &dc).height, share / 2, 1e-9);
    EXPECT_NEAR(Place(*tiny).height, 0.3, 1e-12);
    // Unless the largest height is lower.
    OutputState().PlotTextHeight = 0.05;
    EXPECT_NEAR(Place(*tiny).height, 0.075, 1e-12);
}

TEST_F(PieceLabelsTest, AStoredPlacementWinsOnlyInModeZero)
{
    Celement* piece = Box(20, 10, 0, 5, 100, 5);
    const double stored[4] = {2.5, 7, 8, 0.25};
    StoreLabelPlacement(*piece, stored);
    const Placement kept = Place(*piece, "", 0, nullptr, 0);
    EXPECT_EQ((std::array{kept.height, kept.x, kept.y, kept.angle}), (std::array{2.5, 7.0, 8.0, 0.25}));
    EXPECT_NEAR(Place(*piece, "", 0, nullptr, 1).x, 50, 1e-9);
}

// A placement asked while drawing lays a missing base line for its answer and leaves the
// piece as it is (a paint adds nothing outside the edit steps); mode 2 rebuilds the line.
TEST_F(PieceLabelsTest, AMissingBaseLineIsLaidAcrossThePieceAndAddedOnlyWhenARebuildIsAsked)
{
    Celement* piece = PieceBuilder().Box(0, 0, 40, 10).Name("Front").Closed().Add();
    ASSERT_EQ(piece->FindBaseLine(), nullptr);
    const Placement p = Place(*piece);
    EXPECT_EQ(piece->FindBaseLine(), nullptr);
    EXPECT_NEAR(p.x, 20, 1e-6);
    EXPECT_NEAR(p.y, 5, 1e-6);
    EXPECT_GT(p.height, 0.0);
    const Placement rebuilt = Place(*piece, "", 0, nullptr, 2);
    ASSERT_NE(piece->FindBaseLine(), nullptr);
    EXPECT_NEAR(rebuilt.x, p.x, 1e-9);
    EXPECT_NEAR(rebuilt.y, p.y, 1e-9);
    // A piece without points has nothing to lay a line across: its grain line serves.
    Celement* empty = PieceBuilder().Add();
    empty->SetGrainLine(CDoubleLine{0, 0, 10, 0});
    const Placement none = Place(*empty);
    EXPECT_EQ(empty->FindBaseLine(), nullptr);
    EXPECT_NEAR(none.x, 5, 1e-9);
    EXPECT_TRUE(std::isfinite(none.height));
}

TEST_F(PieceLabelsTest, TheDefaultPlacementHookAnswersHeightCentreAndAngle)
{
    LabelPlacementHooks().DefaultPlacement = DefaultPieceLabelPlacement;
    Celement* piece = Box(20, 10, 0, 5, 100, 5);
    const Placement computed = Place(*piece, AllSizeNames());
    double placement[4] = {};
    ASSERT_TRUE(PieceLabelPlacement(*piece, placement));
    EXPECT_EQ((std::array{placement[0], placement[1], placement[2], placement[3]}),
              (std::array{computed.height, computed.x, computed.y, computed.angle}));
}

// The hook answers queries (bounds, label boxes, files): it lays the missing base line
// for its answer without adding it to the piece.
TEST_F(PieceLabelsTest, TheDefaultPlacementOfAPieceWithoutBaseLineLeavesThePieceAsItIs)
{
    Celement* piece = PieceBuilder().Box(0, 0, 40, 10).Name("Front").Closed().Add();
    piece->SetGrainLine(CDoubleLine{0, 0, 10, 0});
    Design().DocumentModified = 0;
    double placement[4] = {};
    ASSERT_TRUE(DefaultPieceLabelPlacement(*piece, AllSizeNames(), placement));
    EXPECT_EQ(piece->FindBaseLine(), nullptr);
    EXPECT_EQ(Design().DocumentModified, 0);
    // The same answer as from the line a rebuild adds.
    const Placement built = Place(*piece, AllSizeNames(), 0, nullptr, 2);
    ASSERT_NE(piece->FindBaseLine(), nullptr);
    EXPECT_NEAR(placement[0], built.height, 1e-9);
    EXPECT_NEAR(placement[1], built.x, 1e-9);
    EXPECT_NEAR(placement[2], built.y, 1e-9);
    EXPECT_NEAR(placement[3], built.angle, 1e-9);
}

TEST_F(PieceLabelsTest, TheSizeListNamesTheAskedAndShownSizes)
{
    CDesignContext& d = Design();
    d.SizeCount = 3;
    d.BaseSizeIndex = 1;
    const char* names[] = {"S", "M", "L"};
    for (int i = 0; i < 3; ++i)
        d.SizeTable[i].SetName(names[i]);
    d.SizeTable[1].enabled = 0;  // the base size counts all the same
    d.SizeTable[2].enabled = 0;
    const int shownL[] = {0, 0, 1};
    EXPECT_EQ(PieceLabelSizeList(-1, nullptr, false), "S,M");
    EXPECT_EQ(PieceLabelSizeList(-1, shownL, false), "L");
    EXPECT_EQ(PieceLabelSizeList(2, nullptr, false), "L");

    // Plotting with the second set: every pair of shown sizes, the second set outside.
    d.SecondSizeSetEnabled = 1;
    d.SecondSetSizeCount = 3;
    d.SecondSetBaseIndex = 0;
    const char* second[] = {"32", "34", "36"};
    for (int i = 0; i < 3; ++i)
        d.SecondSizeTable[i].SetName(second[i]);
    d.SecondSizeTable[1].enabled = 0;
    EXPECT_EQ(PieceLabelSizeList(-1, nullptr, true), "S-32,M-32,S-36,M-36");
    EXPECT_EQ(PieceLabelSizeList(0, nullptr, true), "S-32,S-36");
    EXPECT_EQ(PieceLabelSizeList(-1, nullptr, false), "S,M");
    Design().ShowModePiece = 0x8;
    EXPECT_EQ(PieceLabelLines(*PieceBuilder().Box(0, 0, 1, 1).Add()), (Lines{"S,M"}));
}

class PieceLabelsScreenTest : public PieceLabelsTest {
protected:
    // 10 pixels per centimetre: world (0, 0) .. (100, 100) on 1000 x 1000 pixels.
    void SetUp() override
    {
        PieceLabelsTest::SetUp();
        ShowWorldSquare(view, 1000, 100, &dc);
    }
    void TearDown() override
    {
        view.SetDC(nullptr, 0);
        PieceLabelsTest::TearDown();
    }
    RecordingDC dc{1000, 1000};
    CViewTransform view;
};

TEST_F(PieceLabelsScreenTest, LinesAreCentredOnThePointAndStackedAcrossTheAngle)
{
    Design().ShowModePiece = 0x1 | 0x4 | 0x40;
    Celement* piece = PieceBuilder().Box(0, 0, 10, 10).Name("AB").Add();
    piece->SetCode("CDEF");
    const struct {
        double angle;
        int x0, y0, x1, y1, escapement;
    } cases[] = {
        // "AB" 1.2 cm above and 0.6 back; "CDEF" 0.2 above and 1.2 back.
        {0.0, 494, 488, 488, 498, 0},
        {Pi / 2, 488, 506, 498, 512, 900},
        {-Pi / 2, 512, 494, 502, 488, 2700},
    };
    for (const auto& c : cases) {
        dc.Clear();
        DrawLabelLinesOnView(*piece, view, 50, 50, 1.0, c.angle, "");
        const auto texts = Texts(dc);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0]->text, "AB");
        EXPECT_EQ(texts[0]->pts[0], (platform::Point{c.x0, c.y0})) << c.angle;
        EXPECT_EQ(texts[1]->text, "CDEF");
        EXPECT_EQ(texts[1]->pts[0], (platform::Point{c.x1, c.y1})) << c.angle;
        EXPECT_EQ(texts[0]->font.escapement, c.escapement);
    }
    // Font and alignment come back.
    EXPECT_EQ(dc.GetFont(), platform::Font());
    EXPECT_EQ(dc.GetTextAlign(), platform::TA_LEFT | platform::TA_TOP);
}

TEST_F(PieceLabelsScreenTest, TheScreenFontIsNeverSmallerThanTheSettingUnlessExactHeightsAreShown)
{
    Celement* piece = PieceBuilder().Box(0, 0, 10, 10).Name("Front").Add();
    Setting("MinScreenFontSize", "12");
    const struct {
        uint32_t show;
        double height;
        int font;
    } cases[] = {
        {0x1, 0.2, -12},  // 2 pixels + 1 raised to 12
        {0x1 | 0x40, 0.2, -3},
        {0x1 | 0x40, 0.01, -2},  // at least one pixel, + 1
        {0x1, 3.0, -31},
    };
    for (const auto& c : cases) {
        Design().ShowModePiece = c.show;
        dc.Clear();
        DrawLabelLinesOnView(*piece, view, 50, 50, c.height, 0.0, "");
        const auto texts = Texts(dc);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->font.height, c.font) << c.show << " " << c.height;
    }
}

TEST_F(PieceLabelsScreenTest, TheTextTakesThePieceOrColourModeColour)
{
    Design().ShowModePiece = 0x1;
    Celement* piece = PieceBuilder().Box(0, 0, 10, 10).Name("Front").Add();
    uint32_t pieceColour = 0;
    int style = 0;
    GetPieceDrawColor(Design().BaseSizeIndex, pieceColour, style, piece);
    DrawLabelLinesOnView(*piece, view, 50, 50, 1.0, 0.0, "");
    ColourMode().display = 1;
    ColourMode().colours[0] = platform::RGB(1, 2, 3);
    DrawLabelLinesOnView(*piece, view, 50, 50, 1.0, 0.0, "");
    ColourMode().colours[0] = 0xFFFFFF;
    PathDrawState().PrintingInProgress = 1;
    DrawLabelLinesOnView(*piece, view, 50, 50, 1.0, 0.0, "");
    PathDrawState().PrintingInProgress = 0;
    const auto texts = Texts(dc);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->color, pieceColour);
    EXPECT_EQ(texts[1]->color, platform::RGB(1, 2, 3));
    EXPECT_EQ(texts[2]->color, 0u);
}

TEST_F(PieceLabelsScreenTest, OnlyAScreenViewGetsTheBlock)
{
    Design().ShowModePiece = 0x1 | 0x8;
    Design().SizeTable[0].SetName("M");
    Celement* piece = Box(20, 10, 0, 5, 100, 5);
    DrawPieceLabelsOnView(*piece, view, -1, nullptr);
    const auto texts = Texts(dc);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1]->text, "M");
    dc.Clear();
    CViewTransform paper;
    ShowWorldSquare(paper, 1000, 100, &dc, 0);
    DrawPieceLabelsOnView(*piece, paper, -1, nullptr);
    paper.SetDC(nullptr, 0);
    EXPECT_TRUE(Texts(dc).empty());
}

// Paper: the output layer's mapping places the lines and sizes the font, one pixel less
// than the screen's.
TEST_F(PieceLabelsScreenTest, OnPaperTheOutputMappingPlacesAndSizesTheLines)
{
    SetOutputDeviceRect(0, 0, 1000, 1000);
    SetOutputWorldWindow(0, 0, 100, 100, 1);
    Design().ShowModePiece = 0x1 | 0x40;
    Celement* piece = PieceBuilder().Box(0, 0, 10, 10).Name("AB").Add();
    DrawLabelLinesOnDevice(*piece, &dc, 50, 50, 1.0, 0.0, "");
    const auto texts = Texts(dc);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->pts[0], (platform::Point{494, 493}));
    EXPECT_EQ(texts[0]->font.height, -10);
}

TEST_F(PieceLabelsTest, PlottedLinesGoToThePlotJobWithThePenAndThePlotsScale)
{
    testing_output::RecordingPlotParms parms;
    parms.kofY = 2.0;
    CPlotSession session(&parms);
    CurrentPlotSession() = &session;
    PathDrawState().PlottingInProgress = 1;
    Design().ShowModePiece = 0x1 | 0x8;
    Design().SizeTable[0].SetName("M");
    // c = 3: half the share is 13.75, above 1.5 x 10 / 2.
    Celement* piece = Box(20, 10, 0, 5, 100, 5, "AB");
    DrawPieceLabelsOnDevice(*piece, nullptr, -1, nullptr);
    EXPECT_EQ(parms.Named("pSelectTool"), (Lines{"pSelectTool(0, 399)"}));
    EXPECT_EQ(parms.Named("pGetToolByNumber"), (Lines{"pGetToolByNumber(299, 1)"}));
    // The block centred on the base line's middle (5), its lines one and a half heights
    // apart: a plotter's letters stand a height above their base line, descenders below.
    EXPECT_EQ(parms.Named("pDrawText"), (Lines{"pDrawText(45.5, 6.875, \"AB\", 0, 7.5, 0, 0)",
                                               "pDrawText(47.75, -4.375, \"M\", 0, 7.5, 0, 0)"}));
    // One line alone stands half a height below the middle, as it always did.
    parms.calls.clear();
    Design().ShowModePiece = 0x1;
    DrawPieceLabelsOnDevice(*piece, nullptr, -1, nullptr);
    EXPECT_EQ(parms.Named("pDrawText"), (Lines{"pDrawText(45.5, 1.25, \"AB\", 0, 7.5, 0, 0)"}));

    // Without a device the floor is 0.3 / k.
    Celement* tiny = Box(2, 1, 0, 0.5, 2, 0.5);
    EXPECT_NEAR(Place(*tiny).height, 0.15, 1e-12);
    PathDrawState().PlottingInProgress = 0;
    CurrentPlotSession() = nullptr;
}

}  // namespace
