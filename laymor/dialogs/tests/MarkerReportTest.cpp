// The marker report's pieces: material groups cut at commas, cell names, the texts of the
// detail cells and the unit factors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/MarkerReport.h"
#include "laymor/dialogs/MarkerReportCells.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/clipboard.h"
#include "platform/metafile.h"
#include "platform/testing/EmfReader.h"
#include "resources/laymor_res/laymor_res.h"

namespace {

// Keeps the laymor_res resources in scope during each test. The optional lets that scope open
// after the base SetUp and close before the base TearDown, in reverse order.
class MarkerReportTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        laymortest::MarkerTest::SetUp();
        scope.emplace(LoadLaymorRes());
    }
    void TearDown() override
    {
        scope.reset();
        laymortest::MarkerTest::TearDown();
    }
    std::optional<platform::ResourceScope> scope;
};

TEST_F(MarkerReportTest, APieceJoinsTheGroupOfEachMaterialItsTextNames)
{
    // The blank after a comma is dropped, so the second group is "Cotton". A trailing comma opens
    // no further group, but a leading or doubled one gives a group without a name, and so does an
    // empty material, which keeps the piece in the report.
    const struct {
        const char* material;
        std::vector<std::string> groups;
    } cases[] = {
        {"Lining, Cotton", {"Lining", "Cotton"}},
        {"Lining,", {"Lining"}},
        {",Lining", {"", "Lining"}},
        {"", {""}},
        {"A,,B", {"A", "", "B"}},
    };
    for (const auto& c : cases) {
        laymor::CMarkReport report;
        laymor::PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10));
        laymor::SetField(piece->material, c.material);
        report.AddPieceMaterials(piece);
        std::vector<std::string> names;
        // Each group receives the piece's full measures and not a share of them: the 10 by 10
        // square adds area 100 and perimeter 40 to Lining and the same again to Cotton.
        for (const laymor::CMaterialsElements& g : report.m_materials) {
            names.push_back(g.m_name);
            EXPECT_DOUBLE_EQ(g.m_areaSum, 100.0) << c.material;
            EXPECT_DOUBLE_EQ(g.m_perimeterSum, 40.0) << c.material;
        }
        EXPECT_EQ(names, c.groups) << c.material;
        laymor::PieceRecord* handle = piece;
        laymor::FreePieceRecord(handle, 1);
    }
}

TEST_F(MarkerReportTest, CellNamesAndTheDetailTexts)
{
    // Outer blanks are cut and the inner one becomes an underscore. The number serves only when no
    // text is left, as "[1]"; with -1 the name stays empty.
    EXPECT_EQ(laymor::CMarkReport::MakeCellName("  Size 10 ", 3), "Size_10");
    EXPECT_EQ(laymor::CMarkReport::MakeCellName("", 1), "[1]");
    EXPECT_EQ(laymor::CMarkReport::MakeCellName("  ", -1), "");
    EXPECT_EQ(laymor::LayoutName(2), "Faced");
    EXPECT_EQ(laymor::LayoutName(3), "Tubular");
    EXPECT_EQ(laymor::LayoutName(0), "Undefined");
    // Codes and names are not one to one: 3 and 7 both read "4-Way", so the code cannot be had
    // back from the text.
    EXPECT_EQ(laymor::RotationName(3), "4-Way");
    EXPECT_EQ(laymor::RotationName(7), "4-Way");
    EXPECT_EQ(laymor::RotationName(15), "Any-Way");
    EXPECT_EQ(laymor::OppositeName(3), "Left");
    EXPECT_EQ(laymor::OppositeName(2), "Right");
    EXPECT_EQ(laymor::FoldingName(0), "");
    EXPECT_EQ(laymor::FoldingName(3), "Up\\Down-Left\\Right");
    EXPECT_EQ(laymor::FlipName(-1), "Flip X");
    EXPECT_EQ(laymor::FlipName(2), "Flip Y");
    EXPECT_EQ(laymor::FlipName(0), "Flip None");
}

TEST_F(MarkerReportTest, UnitFactorsFollowTheWorkingUnits)
{
    laymor::CMarkReport report;
    laymor::Units().LinearUnit = 3;
    laymor::Units().AreaUnit = 4;
    report.SetUnitFactors();
    // The factor divides a stored length to give the shown one: 254 / 2.54 = 100 inches. The area
    // factor works the same way, and 929.0304 is 30.48 times 30.48.
    EXPECT_DOUBLE_EQ(254.0 / report.m_lengthFactor, 100.0);
    EXPECT_DOUBLE_EQ(report.m_areaFactor, 929.0304);
    // A linear unit the report does not know gives the factor 1, so lengths pass through unchanged
    // and nothing is divided by zero.
    laymor::Units().LinearUnit = 9;
    report.SetUnitFactors();
    EXPECT_DOUBLE_EQ(report.m_lengthFactor, 1.0);
}

TEST_F(MarkerReportTest, TheMailTakesTheChosenFilesThatExistInTheirOrder)
{
    const std::string book = env.Path("r.xlsx"), marker = env.Path("m.dsp"), meta = env.Path("m.emf");
    // The attachment list leaves out files that are not on disk, so all three have to exist; their
    // content does not matter. Each temporary stream closes at the end of its statement.
    for (const std::string& p : {book, marker, meta})
        std::ofstream(p) << "x";
    // All eight combinations of the three choices. The order of the result is workbook, marker,
    // metafile, whichever of them are chosen.
    const struct {
        int workbook, markerFile, metafile;
        std::vector<std::string> files;
    } cases[] = {
        {1, 1, 1, {book, marker, meta}},
        {1, 1, 0, {book, marker}},
        {1, 0, 1, {book, meta}},
        {0, 1, 1, {marker, meta}},
        {1, 0, 0, {book}},
        {0, 1, 0, {marker}},
        {0, 0, 1, {meta}},
        {0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        laymor::MarkerReportChoices choices;
        choices.mailWorkbook = c.workbook;
        choices.mailMarker = c.markerFile;
        choices.mailMetafile = c.metafile;
        choices.metafilePath = meta;
        EXPECT_EQ(laymor::MarkerReportAttachments(choices, book, marker, true), c.files)
            << c.workbook << c.markerFile << c.metafile;
    }
    // Without a workbook: the marker file only with the metafile; a file not there is left out.
    laymor::MarkerReportChoices choices;
    choices.mailWorkbook = choices.mailMarker = 1;
    choices.metafilePath = meta;
    EXPECT_TRUE(laymor::MarkerReportAttachments(choices, "", marker, false).empty());
    choices.mailMetafile = 1;
    EXPECT_EQ(laymor::MarkerReportAttachments(choices, "", marker, false),
              (std::vector<std::string>{marker, meta}));
    // The metafile is still chosen but no longer there: it drops out itself, while the marker file
    // stays, because the marker depends on the choice and not on the metafile's presence.
    std::filesystem::remove(meta);
    EXPECT_EQ(laymor::MarkerReportAttachments(choices, "", marker, false),
              (std::vector<std::string>{marker}));
}

TEST_F(MarkerReportTest, AMetafileWithoutAPathGoesToTheClipboard)
{
    laymor::MarkerState& m = laymor::Marker();
    m.MarkerWidth = 100;
    m.FabricLayers = 1;
    laymor::PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 20, 10));
    laymor::UpdateItemBounds(laymortest::PlacePiece(piece, 5, 5), 0);
    // Emptied first, so the bytes found below can only come from this call.
    platform::EmptyClipboard();
    EXPECT_EQ(laymor::CreateMarkerMetafile(nullptr, "", 1.0, 1.0), 1);
    const auto bytes = platform::GetClipboardData(platform::kClipboardMetafileFormat);
    // Fatal on failure, because the next line dereferences the optional.
    ASSERT_TRUE(bytes.has_value());
    // Reading the bytes back as a metafile also catches data of the right clipboard format whose
    // records are broken.
    EXPECT_EQ(platform::testing::ReadEmf(std::vector<uint8_t>(bytes->begin(), bytes->end())).fault, "");
}

}  // namespace
