// A design saved by the pattern program becomes a marker as a person goes about it: File >
// Open Style files says that its styles are Patrona designs, the design's order is filled
// in (two of its three sizes, two bundles each, its material chosen from the list the
// design brought), and the style's line and the marker's pieces follow the order.
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "laymor/dialogs/OrderDialog.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/output/MarkerFonts.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/PlotPages.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/qt/QtBackend.h"

namespace {

using laymor::COrderDialog;
using laymor::CSelectStyleFilesDlg;

class PatternToMarkerProgramTest : public laymortest::LaymorProgramTest {};

TEST_F(PatternToMarkerProgramTest, ADesignsOrderChoosesItsSizesBundlesAndMaterial)
{
    Start();
    const std::string design = CopyOfSource("samples/designs/sample.dsn", "shirt.dsn");
    std::string hint, orderHint, header, line;
    std::vector<std::string> offered;
    bool listFont = false;
    AnswerDialog([&](platform::Dialog& d) {
        hint = d.GetDlgItemText(laymor::IdcStyleHint);
        header = d.GetDlgItemText(laymor::IdcStyleListHeader);
        const auto& font = d.GetDlgItem(laymor::IdcStyleList)->GetFont();
        listFont = font && laymor::MarkerFonts().ListBoxFontHandle &&
                   *font == *laymor::MarkerFonts().ListBoxFontHandle;
        d.SetDlgItemText(laymor::IdcStylePath, design);
        d.SendCommand(laymor::IdcStylePath, platform::EN_CHANGE);
        AnswerDialog([&](platform::Dialog& o) {
            auto& order = dynamic_cast<COrderDialog&>(o);
            orderHint = o.GetDlgItemText(laymor::IdcOrderHint);
            platform::Window& sizes = *o.GetDlgItem(laymor::IdcOrderSizesGrid);
            ASSERT_EQ(order.SizesGrid().GetRowCount(), 3);
            // S left out, M and L two bundles each.
            for (const auto& [row, bundles] : {std::pair{1, "0"}, {2, "2"}, {3, "2"}})
                EXPECT_TRUE(platform::qt::TypeInCell(sizes, row, 2, bundles)) << row;
            platform::Window* combo = o.GetDlgItem(laymor::IdcOrderMaterialCombo);
            for (int i = 0; i < combo->GetCount(); ++i)
                offered.push_back(combo->GetItemText(i));
            combo->SetWindowText("Cotton");
            o.SendCommand(laymor::IdcOrderAddMaterial);
            EXPECT_EQ(o.GetDlgItemText(laymor::IdcOrderMaterials), "Cotton");
            o.SendCommand(platform::IDOK);
        });
        d.SendCommand(laymor::IdcStyleLoad);
        platform::Window* list = d.GetDlgItem(laymor::IdcStyleList);
        ASSERT_EQ(list->GetCount(), 1);
        line = list->GetItemText(0);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Open Style files..."}));

    EXPECT_NE(hint.find("Patrona"), std::string::npos) << hint;
    EXPECT_NE(hint.find(".dsn"), std::string::npos) << hint;
    EXPECT_NE(orderHint.find("0 leaves the size out"), std::string::npos) << orderHint;
    EXPECT_EQ(offered, std::vector<std::string>{"Cotton"}) << "the design's material is offered";
    // The style's line: its material under the header's Material, in the fixed-pitch font.
    EXPECT_TRUE(listFont);
    ASSERT_NE(header.find("Material"), std::string::npos);
    EXPECT_EQ(line.find("Cotton"), header.find("Material")) << line;

    const laymor::MarkerState& m = laymor::Marker();
    ASSERT_EQ(m.Styles.count, 1);
    EXPECT_STREQ(m.Styles.styles[0].materialName, "Cotton");
    int shown = 0;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const laymor::PieceRecord* p = m.Pieces.handles[static_cast<size_t>(i)];
        EXPECT_NE(p->sizeIndex, 0) << p->name << ": the left-out size stays off the marker";
        EXPECT_EQ(p->quantity, 2 * p->quantityPerGarment) << p->name;
        ++shown;
    }
    EXPECT_EQ(shown, 8) << "four pieces in two sizes";
    EXPECT_EQ(m.RemovedPieces.count, 4) << "the small size's pieces wait in the removed list";
}

// Each piece and size of a design as Patrona's own dsn-dump gives it:
// "-E  Sleeve  M  1      0.1845  168.91" is piece, size, area in square metres, perimeter in cm.
std::map<std::string, std::pair<double, double>> DrawnPieces(const std::string& design)
{
    std::map<std::string, std::pair<double, double>> drawn;
    std::istringstream dump(laymortest::CommandOutput("'" LAYMOR_DSN_DUMP "' '" + design + "'"));
    for (std::string line; std::getline(dump, line);) {
        std::istringstream fields(line);
        std::string tag, piece, size;
        int count = 0;
        double area = 0, perimeter = 0;
        if (fields >> tag >> piece >> size >> count >> area >> perimeter && tag == "-E")
            drawn[piece + " " + size] = {area * 10000, perimeter};
    }
    return drawn;
}

// The pieces of the marker, placed and removed, against the drawn ones: the dump gives a
// whole square centimetre; a chord 0.02 cm inside a curve takes at most its length times
// 0.02 off. The count of pieces compared.
int CompareWithDrawn(const std::map<std::string, std::pair<double, double>>& drawn)
{
    const laymor::MarkerState& m = laymor::Marker();
    int compared = 0;
    auto compare = [&](const laymor::PieceRecord* p) {
        const std::string name = std::string(p->name) + " " + "SML"[p->sizeIndex];
        const auto found = drawn.find(name);
        ASSERT_NE(found, drawn.end()) << name;
        double area = 0, perimeter = 0;
        std::uint32_t clockwise = 0;
        laymor::ComputeAreaAndPerimeter(p, &area, &perimeter, &clockwise);
        EXPECT_NEAR(std::fabs(area), found->second.first, 1.0) << name;
        EXPECT_NEAR(perimeter, found->second.second, 0.02) << name;
        ++compared;
    };
    for (int i = 0; i < m.Pieces.count; ++i)
        compare(m.Pieces.handles[static_cast<size_t>(i)]);
    for (int i = 0; i < m.RemovedPieces.count; ++i)
        compare(m.RemovedPieces.handles[static_cast<size_t>(i)]);
    return compared;
}

// The pieces a design brings are cut as the pattern program draws them: each size's area
// and perimeter, read by Patrona's own dsn-dump, are those of the piece on the marker to
// what the flattening's 0.02 cm may take off a curve. The sleeve's cap runs through one
// point between its corners, where a curve's shape rests most on how its ends are taken.
TEST_F(PatternToMarkerProgramTest, TheDesignsCurvesReachTheMarkerAsThePatternProgramDrawsThem)
{
    Start();
    const std::string design = CopyOfSource("samples/designs/sample.dsn", "shirt.dsn");
    const auto drawn = DrawnPieces(design);
    ASSERT_EQ(drawn.size(), 12u) << "four pieces in three sizes";
    ASSERT_TRUE(OpenStyleFile(design));
    EXPECT_EQ(CompareWithDrawn(drawn), 12);
}

// A design of the named pieces of the points in sizes S, M and L (base M), saved by the
// pattern program's own model in the test's folder before the program starts; its path.
std::string SavedDesign(const std::string& path,
                        const std::vector<std::pair<std::string, std::vector<CPointSpec>>>& pieces)
{
    ClearDesign(0, 0, 0);
    SetObjectIdCounter(GetStartObjectId());
    CDesignContext& d = Design();
    d.SizeCount = 3;
    d.BaseSizeIndex = 1;
    for (int i = 0; i < 3; ++i) {
        d.SizeTable[i].SetName(std::string(1, "SML"[i]).c_str());
        d.SizeTable[i].enabled = 1;
    }
    DesignRecords().DesignName = "Curves";
    int code = 0;
    for (const auto& [name, points] : pieces) {
        Celement* piece = NewGradedPiece(points);
        piece->SetName(name.c_str());
        piece->SetCode(("P" + std::to_string(++code)).c_str());
        piece->SetQuantity(1);
        piece->SetMaterial("Cotton");
        piece->SetGrainLine({points[0].x + 1, points[0].y + 1, points[0].x + 10, points[0].y + 1});
        piece->EnsureClockwise(0);
        d.PieceArray->AddPiece(piece);
        RebuildBaseLine(*piece);
    }
    EXPECT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
    CloseHeldDesignFile();
    platform::ResetRegisteredState();
    return path;
}

std::string SavedOnePieceDesign(const std::string& path, const std::vector<CPointSpec>& points)
{
    return SavedDesign(path, {{"Piece", points}});
}

// A curve that runs across the outline's first point (an oval patch whose only corners lie
// at its sides, its first point on the curve at the right end) is one curve from corner to
// corner in the pattern program; on the marker it is the same in every size, not cut at the
// first point with its part before it left as straight chords.
TEST_F(PatternToMarkerProgramTest, ACurveAcrossTheOutlinesFirstPointReachesTheMarkerWhole)
{
    std::vector<CPointSpec> oval;
    for (int i = 0; i < 16; ++i) {
        const double a = -2.0 * std::numbers::pi * i / 16;
        oval.push_back({20 * std::cos(a), 12 * std::sin(a), 0.3 * std::cos(a), 0.3 * std::sin(a),
                        i == 5 || i == 11 ? 0 : 1});
    }
    const std::string design = SavedOnePieceDesign(env.Path("patch.dsn"), oval);
    Start();
    const auto drawn = DrawnPieces(design);
    ASSERT_EQ(drawn.size(), 3u);
    ASSERT_TRUE(OpenStyleFile(design));
    EXPECT_EQ(CompareWithDrawn(drawn), 3);
}

// A long wavy edge of 400 curve points between two corners (a curve the flattening takes in
// several batches, its points close enough that samples are taken again around them) comes
// onto the marker as drawn in every size: no sample taken again behind a given point folds
// the outline back on itself, which the perimeter would show.
TEST_F(PatternToMarkerProgramTest, ALongCurveOfManyPointsReachesTheMarkerWithoutFolds)
{
    std::vector<CPointSpec> points{{0, 0, 0, 0, 0}, {0, 30, 0, 0.5, 0}};
    for (int i = 1; i <= 400; ++i) {
        const double x = 100.0 * i / 401;
        points.push_back({x, 30 + 4 * std::sin(x / 9.0), x * 0.005, 0.5, 1});
    }
    points.push_back({100, 30, 0.5, 0.5, 0});
    points.push_back({100, 0, 0.5, 0, 0});
    const std::string design = SavedOnePieceDesign(env.Path("wave.dsn"), points);
    Start();
    const auto drawn = DrawnPieces(design);
    ASSERT_EQ(drawn.size(), 3u);
    ASSERT_TRUE(OpenStyleFile(design));
    EXPECT_EQ(CompareWithDrawn(drawn), 3);
}

// A wavy edge of 1 m between two corners comes onto the marker as drawn in every size,
// whatever its count of curve points: the flattening takes a long curve in batches of 97
// points, and the last batch, however short (a single span to the corner for 96 points),
// follows the one curve through all of them.
TEST_F(PatternToMarkerProgramTest, CurvesOfEveryLengthReachTheMarkerAsDrawn)
{
    std::vector<std::pair<std::string, std::vector<CPointSpec>>> pieces;
    for (int count : {95, 96, 97, 98, 99, 150, 194, 195}) {
        std::vector<CPointSpec> points{{0, 0, 0, 0, 0}, {0, 30, 0, 0.5, 0}};
        for (int i = 1; i <= count; ++i) {
            const double x = 100.0 * i / (count + 1);
            points.push_back({x, 30 + 4 * std::sin(x / 5), x * 0.005, 0.5, 1});
        }
        points.push_back({100, 30, 0.5, 0.5, 0});
        points.push_back({100, 0, 0.5, 0, 0});
        pieces.emplace_back("Wave" + std::to_string(count), points);
    }
    const std::string design = SavedDesign(env.Path("waves.dsn"), pieces);
    Start();
    const auto drawn = DrawnPieces(design);
    ASSERT_EQ(drawn.size(), 3 * pieces.size());
    ASSERT_TRUE(OpenStyleFile(design));
    EXPECT_EQ(CompareWithDrawn(drawn), static_cast<int>(drawn.size()));
}

}  // namespace
