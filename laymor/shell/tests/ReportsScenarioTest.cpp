// The marker's reports and last dialogs in the running program: the marker report to a
// workbook (read back with openpyxl), the report's metafile, and the dialogs over placed
// pieces.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "laymor/dialogs/AreaEvaluation.h"
#include "laymor/dialogs/MarkerArrayDialog.h"
#include "laymor/dialogs/WeightsDialog.h"
#include "laymor/dialogs/CutOrderDialogs.h"
#include "laymor/dialogs/MarkerReport.h"
#include "laymor/dialogs/PlacedPieceDialogs.h"
#include "laymor/dialogs/RectangularPieces.h"
#include "laymor/dialogs/RelateToStripes.h"
#include "laymor/dialogs/SubstituteDialog.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/shell/FinderLaymor.h"
#include "platform/qt/QtBackend.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/metafile.h"
#include "platform/profile.h"
#include "platform/testing/EmfReader.h"
#include "platform/testing/Openpyxl.h"
#include "platform/testing/SaveFaults.h"

namespace {

using laymortest::StartedProgramTest;

// What the finder's Find page is to search for: pieces whose name holds `piece` (any
// when empty), a row a marker instead of a piece, the subfolders too.
struct FinderSearch {
    std::string piece;
    bool perMarker = false;
    bool subfolders = false;
};

class ReportsScenarioTest : public StartedProgramTest {
protected:
    // One style of one size, pieces Front (50 by 40) and Back (30 by 40) placed side by side.
    static void BuildMarker()
    {
        laymor::MarkerState& m = laymor::Marker();
        m.MarkerWidth = 150;
        m.MarkerLength = 1000;
        m.FabricLayers = 1;
        m.NestingWindow = {0, 1000, 0, 150, 0};
        laymor::SetField(m.Styles.styles[static_cast<std::size_t>(laymortest::AddStyle("Shirt", 1, 1))].path,
                         "/styles/shirt.dsn");
        const double widths[] = {50, 30};
        double x = 0;
        for (int i = 0; i < 2; ++i) {
            laymor::PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, widths[i], 40));
            piece->styleIndex = 0;
            piece->sizeIndex = 0;
            piece->quantity = 1;
            piece->quantityPerGarment = 1;
            piece->pieceNumber = i;
            laymor::SetField(piece->name, i == 0 ? "Front" : "Back");
            laymor::SetField(piece->code, i == 0 ? "F1" : "B1");
            laymor::SetField(piece->material, "Cotton");
            laymor::UpdateItemBounds(laymortest::PlacePiece(piece, x, 0), 0);
            x += widths[i] + 10;
        }
        laymor::CountAllPlacedInstances(0);
        m.MarkerModified = 1;
    }
    // The marker BuildMarker makes, changed by `edit` first, saved under each of `paths`
    // (their folders made); the program's state is fresh again after it.
    static void SaveBuiltMarker(const std::vector<std::string>& paths, const std::function<void()>& edit = {})
    {
        laymortest::ResetLaymorState();
        BuildMarker();
        if (edit)
            edit();
        for (const std::string& path : paths) {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            ASSERT_EQ(laymor::SaveMarkerFile(path.c_str()), 1);
        }
        laymortest::ResetLaymorState();
    }
    // The search of `folder` made on the finder's Find page: its list of found rows.
    static platform::Window& SearchFinder(platform::Dialog& d, const std::string& folder,
                                          const FinderSearch& search = {})
    {
        platform::Window& find = *dynamic_cast<platform::PropertySheet&>(d).GetPage(0);
        find.SetDlgItemText(1014, folder);
        if (!search.piece.empty())
            find.SetDlgItemText(1034, search.piece);
        if (search.perMarker)
            find.CheckDlgButton(1036, 1);
        if (search.subfolders)
            find.CheckDlgButton(1022, 1);
        find.GetDlgItem(1004)->NotifyParent(platform::BN_CLICKED);
        return *d.GetDlgItem(1027);
    }
    // The report dialog answered with the given parts and paths.
    void AnswerReport(const std::string& workbook, const std::string& metafile, bool all = true)
    {
        AnswerDialog([=](platform::Dialog& d) {
            EXPECT_EQ(d.GetWindowText(), "Marker Report");
            for (int id : {laymor::IdcReportMarker, laymor::IdcReportPieces, laymor::IdcReportInternals,
                           laymor::IdcReportDetailed})
                d.CheckDlgButton(id, all ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.CheckDlgButton(laymor::IdcReportCreateMetafile, metafile.empty() ? 0 : platform::BST_CHECKED);
            d.SetDlgItemText(laymor::IdcReportWorkbookPath, workbook);
            d.SetDlgItemText(laymor::IdcReportMetafilePath, metafile);
            d.SendCommand(platform::IDOK);
        });
    }
};

TEST_F(ReportsScenarioTest, TheMarkerReportWritesEveryBlockIntoTheWorkbook)
{
    OPENPYXL_OR_SKIP();
    BuildMarker();
    main->UpdateCommandUI();
    const std::string book = env.Path("report.xlsx"), meta = env.Path("marker.emf");
    AnswerReport(book, meta);
    ASSERT_TRUE(Choose({"File", "Report to Excel..."}));
    ASSERT_TRUE(std::filesystem::is_regular_file(book));
    const std::string cells = platform::testing::Openpyxl(book, R"(
wb = openpyxl.load_workbook(path)
ws = wb.worksheets[0]
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            print(c.coordinate, repr(c.value))
print('charts', len(ws._charts))
)");
    const auto has = [&](const std::string& line) { return cells.find(line + "\n") != std::string::npos; };
    EXPECT_TRUE(has("A1 'Marker File'")) << cells;
    EXPECT_TRUE(has("A3 'Global Info:'")) << cells;
    EXPECT_TRUE(has("G4 'Date:'")) << cells;
    EXPECT_TRUE(has("I5 'cm'")) << cells;
    EXPECT_TRUE(has("A5 'Marker Width'")) << cells;
    EXPECT_TRUE(has("C5 150")) << cells;
    EXPECT_TRUE(has("A6 'Marker Length'")) << cells;
    EXPECT_TRUE(has("C6 90")) << cells;
    EXPECT_TRUE(has("A10 'Total Pieces'")) << cells;
    EXPECT_TRUE(has("A11 'Placed'")) << cells;
    EXPECT_TRUE(has("C11 2")) << cells;
    EXPECT_TRUE(has("A12 'No. of Plies'")) << cells;
    EXPECT_TRUE(has("A13 'Layout'")) << cells;
    EXPECT_TRUE(has("C7 23.7037037037037")) << cells;  // 3200 cm² of 150 by 90 cm
    EXPECT_TRUE(has("E24 1")) << cells;                // one set of the size placed
    // No internals: two empty rows, then the order of the style and its pieces.
    EXPECT_TRUE(has("A18 'Order:'")) << cells;
    EXPECT_TRUE(has("A20 'Style File Name:'")) << cells;
    EXPECT_TRUE(has("A21 'Style Name'")) << cells;
    EXPECT_TRUE(has("D21 'Shirt'")) << cells;
    EXPECT_TRUE(has("A23 'Size'")) << cells;
    EXPECT_TRUE(has("A26 'Piece Name'")) << cells;
    EXPECT_TRUE(has("A27 'Front'")) << cells;
    EXPECT_TRUE(has("C27 'F1'")) << cells;
    EXPECT_TRUE(has("H27 50")) << cells;
    EXPECT_TRUE(has("K27 'Cotton'")) << cells;
    EXPECT_TRUE(has("L26 'Buffer size'")) << cells;
    EXPECT_TRUE(has("N27 '4-Way'") || has("N27 '1-Way'")) << cells;
    EXPECT_TRUE(has("A28 'Back'")) << cells;
    EXPECT_TRUE(has("A30 'Meta file path:'")) << cells;
    EXPECT_TRUE(has("A31 'Marker  Drawings:'")) << cells;
    EXPECT_TRUE(has("charts 1")) << cells;
    // The metafile holds the placed outlines and the pieces' names.
    ASSERT_TRUE(std::filesystem::is_regular_file(meta));
    std::ifstream in(meta, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const platform::testing::EmfPicture picture = platform::testing::ReadEmf(bytes);
    EXPECT_EQ(picture.fault, "");
    int lines = 0;
    std::vector<std::u16string> texts;
    for (const platform::testing::EmfRecord& r : picture.records) {
        lines += r.type == platform::kEmrLineTo;
        if (r.type == platform::kEmrExtTextOutW)
            texts.push_back(platform::testing::EmfPicture::Text(bytes, r));
    }
    EXPECT_EQ(lines, 4 + 4 + 4);  // the frame and two rectangles
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"Front", u"Back"}));
}

TEST_F(ReportsScenarioTest, AnExistingWorkbookIsReplacedOnlyWhenTheReportIsWritten)
{
    BuildMarker();
    main->UpdateCommandUI();
    const std::string book = env.Path("old.xlsx");
    std::ofstream(book) << "old";
    // Cancel at the question keeps the dialog open; Cancel of the dialog writes nothing.
    AnswerDialog([&](platform::Dialog& d) {
        d.SetDlgItemText(laymor::IdcReportWorkbookPath, book);
        AnswerMessageBox(platform::IDCANCEL);
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.IsWindowVisible());
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Report to Excel..."}));
    std::ifstream in(book);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "old");
    // The "..." beside the workbook field chooses its path.
    AnswerDialog([&](platform::Dialog& d) {
        AnswerFileDialog(env.Path("chosen.xlsx"));
        d.SendCommand(laymor::IdcReportWorkbookBrowse);
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcReportWorkbookPath), env.Path("chosen.xlsx"));
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Report to Excel..."}));
    // A bare file name has no folder.
    AnswerDialog([&](platform::Dialog& d) {
        d.SetDlgItemText(laymor::IdcReportWorkbookPath, "bare.xlsx");
        AnswerMessageBox(platform::IDOK);
        d.SendCommand(platform::IDOK);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Report to Excel..."}));
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Laymor", "CV_ExcellPath", "x"), "x");
}

TEST_F(ReportsScenarioTest, PieceParametersMoveTurnAndFlagAPlacedPieceAndCancelPutsItBack)
{
    BuildMarker();
    laymor::SelectOnlyItem(1);  // Back, its left edge at 60 cm
    main->UpdateCommandUI();
    const platform::Bitmap before = Grab();
    // Moved to 20 cm and back by Cancel.
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Placed Piece");
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcPlacedPieceName), "Back");
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcPlacedLeft), "60");
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcPlacedRight), "90");
        EXPECT_FALSE(d.GetDlgItem(laymor::IdcPlacedPlies)->IsWindowEnabled());
        d.SetDlgItemText(laymor::IdcPlacedLeft, "100");
        d.OnCommand(laymor::IdcPlacedLeft, platform::EN_CHANGE);
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcPlacedRight), "130");
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Marker", "Piece Parameters..."}));
    EXPECT_DOUBLE_EQ(laymor::ItemAt(1)->minX, 60.0);
    // Moved, turned by 270 degrees (kept as -90) and not to be cut: OK keeps it.
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(laymor::IdcPlacedCentreX, "120");
        d.OnCommand(laymor::IdcPlacedCentreX, platform::EN_CHANGE);
        d.SetDlgItemText(laymor::IdcPlacedRotation, "270");
        d.OnCommand(laymor::IdcPlacedRotation, platform::EN_CHANGE);
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcPlacedCentreX), "120");
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcPlacedLeft), "100");  // 40 wide once turned
        d.CheckDlgButton(laymor::IdcPlacedDoNotCut, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Marker", "Piece Parameters..."}));
    const laymor::PlacedItem* item = laymor::ItemAt(1);
    EXPECT_NEAR(item->transform.angle, -3.14159265358979 / 2, 1e-9);
    EXPECT_NEAR((item->minX + item->maxX) / 2, 120.0, 1e-9);
    EXPECT_NEAR(item->maxY - item->minY, 30.0, 1e-9);
    EXPECT_TRUE(item->flags & laymor::ItemDoNotCut);
    EXPECT_EQ(laymor::Marker().MarkerModified, 1);
    EXPECT_FALSE(Grab().pixels == before.pixels);
    // Saved and read back, the piece stays where the dialog put it.
    const std::string path = env.Path("moved.dsp");
    AnswerFileDialog(path);
    ASSERT_TRUE(Choose({"File", "Save As..."}));
    ASSERT_TRUE(std::filesystem::is_regular_file(path));
    laymor::Marker().MarkerModified = 0;
    ASSERT_TRUE(app->OpenMarkerOrBatch(path, nullptr));
    ASSERT_EQ(laymor::Marker().Items.count, 2);
    EXPECT_NEAR((laymor::ItemAt(1)->minX + laymor::ItemAt(1)->maxX) / 2, 120.0, 1e-6);
    EXPECT_TRUE(laymor::ItemAt(1)->flags & laymor::ItemDoNotCut);
}

TEST_F(ReportsScenarioTest, PieceParametersPassOverAPositionOrRotationThatIsNoFiniteNumber)
{
    BuildMarker();
    laymor::SelectOnlyItem(1);  // Back, 60 to 90 cm along the marker
    main->UpdateCommandUI();
    for (const char* text : {"nan", "-nan", "inf", "-inf", "infinity", "1e999"}) {
        SCOPED_TRACE(text);
        AnswerDialog([text](platform::Dialog& d) {
            for (const int field :
                 {laymor::IdcPlacedLeft, laymor::IdcPlacedCentreY, laymor::IdcPlacedRotation}) {
                d.SetDlgItemText(field, text);
                d.OnCommand(field, platform::EN_CHANGE);
            }
            EXPECT_EQ(d.GetDlgItemText(laymor::IdcPlacedRight), "90");
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Marker", "Piece Parameters..."}));
        const laymor::PlacedItem* item = laymor::ItemAt(1);
        EXPECT_DOUBLE_EQ(item->minX, 60.0);
        EXPECT_DOUBLE_EQ(item->maxX, 90.0);
        EXPECT_TRUE(std::isfinite(item->minY) && std::isfinite(item->maxY));
        EXPECT_DOUBLE_EQ(item->transform.angle, 0.0);
    }
}

TEST_F(ReportsScenarioTest, AnArrayOfTheLargestCountsStopsOnceTheMarkerHoldsNoMorePieces)
{
    BuildMarker();
    laymor::SelectOnlyItem(1);
    main->UpdateCommandUI();
    // Steps of two hundredths of a millimetre leave room for millions of cells on the sheet.
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(laymor::IdcArrayColumns, "2147483647");
        d.SetDlgItemText(laymor::IdcArrayRows, "2147483647");
        d.SetDlgItemText(laymor::IdcArrayXStep, "0.002");
        d.SetDlgItemText(laymor::IdcArrayYStep, "0.002");
        d.CheckDlgButton(laymor::IdcArrayOverflow, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Marker", "Array..."}));
    const laymor::MarkerState& m = laymor::Marker();
    EXPECT_GT(m.Items.count, 2);
    EXPECT_LE(m.Items.count, laymor::kMaxPlacedItems);
    for (int i = 0; i < m.Items.count; ++i) {
        const laymor::PlacedItem* item = laymor::ItemAt(i);
        ASSERT_TRUE(item->minX >= -1e-6 && item->maxX <= 1000 + 1e-6 && item->maxY <= 150 + 1e-6) << i;
    }
}

TEST_F(ReportsScenarioTest, ReplacePiecesPutsTheOtherSelectedPieceInThePlacedOnesPlace)
{
    BuildMarker();
    laymor::PieceRecord* yoke = laymortest::MakePiece(laymortest::Rect(0, 0, 20, 20));
    yoke->styleIndex = 0;
    yoke->sizeIndex = 0;
    laymor::SetField(yoke->name, "Yoke");
    laymor::AppendPiece(yoke);
    laymor::PieceAt(0)->selected = 1;  // Front, placed
    yoke->selected = 1;
    main->UpdateCommandUI();
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Replace Pieces On Marker");
        EXPECT_FALSE(d.GetDlgItem(laymor::IdcReplaceSwap)->IsWindowVisible());
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcReplaceAngle), "0.0");
        d.SetDlgItemText(laymor::IdcReplaceAngle, "90");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Marker", "Replace Pieces on Marker..."}));
    const laymor::PlacedItem* item = laymor::ItemAt(0);
    EXPECT_EQ(item->piece, yoke);
    EXPECT_NEAR((item->minX + item->maxX) / 2, 25.0, 1e-9);  // Front's centre kept
    EXPECT_NEAR((item->minY + item->maxY) / 2, 20.0, 1e-9);
    // Now the yoke is the placed one of the two, and Cancel changes nothing.
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_NE(d.GetDlgItemText(laymor::IdcReplaceLeftName).find("Yoke"), std::string::npos);
        EXPECT_NE(d.GetDlgItemText(laymor::IdcReplaceRightName).find("Front"), std::string::npos);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Marker", "Replace Pieces on Marker..."}));
    EXPECT_EQ(laymor::ItemAt(0)->piece, yoke);
}

TEST_F(ReportsScenarioTest, OptimumCalculationsGiveTheOrdersFabricPliesAndMarkers)
{
    BuildMarker();
    laymor::Marker().Styles.styles[0].sizes[0].bundles = 25;
    main->UpdateCommandUI();
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Marker Area & Efficiency Evaluation");
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcEvalSets), "25");
        // 3200 cm² placed on 150 by 90 cm: 23.70 %.
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcEvalUsage), "23.70");
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcEvalMarkerWidth), "150");
        // 80 % of the pieces' 3200 cm² over 150 by 10 cm: 4000 / 1500 = 2.67 -> 3 plies.
        d.SetDlgItemText(laymor::IdcEvalUsage, "80");
        d.SetDlgItemText(laymor::IdcEvalMarkerLength, "10");
        d.SendCommand(laymor::IdcEvalPliesCalc);
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcEvalPlies), "3");
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcEvalTotalLength), "30");
        // 150 x 10 x 3 x 0.8 x 25 / 80000 = 1 set per marker, 25 markers.
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcEvalSetsPerMarker), "1");
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcEvalMarkers), "25");
        d.SendCommand(laymor::IdcEvalSetPlies);
        // Weights... over it: the fabric of each size at that usage, and its weight.
        EXPECT_TRUE(d.GetDlgItem(laymor::IdcEvalWeights)->IsWindowEnabled());
        d.SendCommand(laymor::IdcEvalWeights);
        d.SendCommand(platform::IDCANCEL);
    });
    std::vector<std::string> weightLines;
    AnswerDialog([&weightLines](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Weights");
        d.SetDlgItemText(laymor::IdcWeightValue, "0.25");
        d.SendCommand(platform::IDOK);
        platform::Window* list = d.GetDlgItem(laymor::IdcWeightList);
        for (int i = 0; i < list->GetCount(); ++i)
            weightLines.push_back(list->GetItemText(i));
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Marker", "Optimum Calculations..."}));
    ASSERT_FALSE(weightLines.empty());
    EXPECT_DOUBLE_EQ(laymor::Weights().WeightPerAreaUnit, 0.25);
    EXPECT_EQ(laymor::Marker().FabricLayers, 3);
    EXPECT_NEAR(laymor::OrderEstimates().EstimatedEfficiency, 0.8, 1e-12);
}

TEST(OrderEstimatesTest, TheBestPlyCountStopsAtTheFirstCountWithNothingMissing)
{
    laymortest::ResetLaymorState();
    laymor::MarkerState& m = laymor::Marker();
    laymortest::AddStyle("Shirt", 1, 1);
    laymor::PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10));
    piece->styleIndex = 0;
    piece->sizeIndex = 0;
    piece->quantity = 6;
    laymor::AppendPiece(piece);
    m.FabricLayers = 1;
    int missing = -1;
    // 6 pieces fill 6, 3 and 2 plies; from 5 down, 3 is the first without a remainder.
    EXPECT_EQ(laymor::BestPlyCount(2, 5, &missing), 3);
    EXPECT_EQ(missing, 0);
    // A range given upside down searches its single count.
    EXPECT_EQ(laymor::BestPlyCount(6, 6, &missing), 6);
    int bundles = 0;
    double area = 0;
    laymor::OrderAreaTotals(&bundles, &area, 0);
    EXPECT_EQ(bundles, 1);
    EXPECT_DOUBLE_EQ(area, 100.0);
    laymortest::ResetLaymorState();
}

TEST_F(ReportsScenarioTest, CutPlotOrderOptimizationKeepsToThePageAndFindsSharedLines)
{
    BuildMarker();
    const std::string tramor = env.Path("tramor.ini");
    std::ofstream(tramor) << "[pltr1]\nPageX=100\nPageY=80\nOnePage=yes\n";
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "TramorIniFile", tramor);
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "NumDefPlotter", "0");
    main->UpdateCommandUI();
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Cut/Plot Order Optimization");
        EXPECT_EQ(d.IsDlgButtonChecked(laymor::IdcCutUsePage), platform::BST_CHECKED);
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcCutPageX), "100");
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcCutTo), "2");
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcCutMaxAngle), "6.00");
        d.SetDlgItemText(laymor::IdcCutFrom, "0");
        d.OnCommand(laymor::IdcCutFrom, platform::EN_CHANGE);
        EXPECT_FALSE(d.GetDlgItem(platform::IDOK)->IsWindowEnabled());
        d.SetDlgItemText(laymor::IdcCutFrom, "1");
        d.SetDlgItemText(laymor::IdcCutTo, "999");
        d.OnCommand(laymor::IdcCutTo, platform::EN_CHANGE);
        EXPECT_TRUE(d.GetDlgItem(platform::IDOK)->IsWindowEnabled());
        d.SetDlgItemText(laymor::IdcCutPageX, "120");
        d.CheckDlgButton(laymor::IdcCutSharedLines, platform::BST_CHECKED);
        d.SendCommand(laymor::IdcCutSharedLines);
        d.CheckDlgButton(laymor::IdcCutBorderDown, platform::BST_CHECKED);
        d.CheckDlgButton(laymor::IdcCutBorderRight, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Marker", "Optimize Marker Cut/Plot Order..."}));
    const auto common = [](const char* key) {
        return platform::GetProfileString(platform::kVelmoraIni, "CommonLines", key, "");
    };
    EXPECT_EQ(common("Use"), "1");
    EXPECT_EQ(common("BorderMask"), "9");
    EXPECT_EQ(common("MaxAngle"), "6.0000");
    EXPECT_EQ(platform::GetProfileString(tramor, "pltr1", "PageX", ""), "120.0000");
    EXPECT_EQ(laymor::Marker().Items.count, 2);
    EXPECT_TRUE(laymor::ItemAt(0)->flags & laymor::ItemSelected);
    EXPECT_EQ(laymor::Marker().MarkerModified, 1);
}

TEST(CutOrderDialogsTest, ThePlotterNumberNamesItsSection)
{
    EXPECT_EQ(laymor::PlotterSectionName(-1), "pltr1");
    EXPECT_EQ(laymor::PlotterSectionName(0), "pltr1");
    EXPECT_EQ(laymor::PlotterSectionName(2), "pltr3");
    EXPECT_EQ(laymor::PlotterSectionName(-2), "pltr2");
}

TEST_F(ReportsScenarioTest, TheSelectedPiecesCutChainIsEditedInTheCutContourDialog)
{
    BuildMarker();
    laymor::SelectOnlyItem(0);
    main->UpdateCommandUI();
    std::string title;
    AnswerDialog([&](platform::Dialog& d) {
        title = d.GetWindowText();
        d.SendCommand(platform::IDOK);
    });
    laymor::Marker().MarkerModified = 0;
    ASSERT_TRUE(Choose({"Marker", "Selected Piece Cut Order..."}));
    EXPECT_EQ(title, "Select Cuts");
    EXPECT_EQ(laymor::Marker().MarkerModified, 1);
}

TEST_F(ReportsScenarioTest, FindAndUpdateFindsThePiecesOfAFolderOfMarkersByName)
{
    // Three markers: two with a Front, one whose pieces are renamed.
    const std::string folder = env.Path("markers");
    std::filesystem::create_directories(folder + "/older");
    const char* names[3] = {"/a.DSP", "/older/b.DSP", "/c.DSP"};
    for (int k = 0; k < 3; ++k) {
        laymortest::ResetLaymorState();
        BuildMarker();
        if (k == 2)
            for (int i = 0; i < laymor::Marker().Pieces.count; ++i)
                laymor::SetField(laymor::PieceAt(i)->name, "Sleeve " + std::to_string(i));
        ASSERT_EQ(laymor::SaveMarkerFile((folder + names[k]).c_str()), 1);
    }
    laymortest::ResetLaymorState();
    Start();
    std::vector<std::string> rows;
    AnswerDialog([&](platform::Dialog& d) {
        auto* sheet = dynamic_cast<platform::PropertySheet*>(&d);
        ASSERT_NE(sheet, nullptr);
        platform::Window& find = *sheet->GetPage(0);
        EXPECT_EQ(find.GetDlgItemText(1012), "*.DSP");
        find.SetDlgItemText(1014, folder);
        find.SetDlgItemText(1034, "front");
        find.CheckDlgButton(1022, 1);
        find.GetDlgItem(1004)->NotifyParent(platform::BN_CLICKED);
        platform::Window* list = d.GetDlgItem(1027);
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->GetCount(); ++i)
            rows.push_back(list->GetItemText(i));
        // The first row's marker opened from the list.
        for (int i = 0; i < list->GetCount(); ++i) {
            if (list->GetItemText(i).rfind(folder + "/a.DSP", 0) == 0) {
                EXPECT_TRUE(platform::qt::ClickGridRow(*list, i));
            }
        }
        find.GetDlgItem(1025)->NotifyParent(platform::BN_CLICKED);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Find and Update..."}));
    ASSERT_EQ(rows.size(), 2u);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows[0].rfind(folder + "/a.DSP\t", 0), 0u) << rows[0];
    EXPECT_NE(rows[0].find("\tFront\tF1\t"), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find("/styles/shirt.dsn"), std::string::npos) << rows[0];
    EXPECT_EQ(rows[1].rfind(folder + "/older/b.DSP\t", 0), 0u) << rows[1];
    EXPECT_EQ(laymor::ClassicLayer().CurrentMarkerPath, folder + "/a.DSP");
    EXPECT_EQ(laymor::Marker().Items.count, 2);
}

TEST(MarkerSummaryTest, TheBlockGivesOneRowPerPieceAndKeepsToItsCriteria)
{
    platform::testing::TestEnv env;
    const std::string path = env.Path("m.DSP");
    {
        std::ofstream out(path, std::ios::binary);
        out << std::string(600, 'x') << "\n";  // a binary line longer than any buffer
        out << "\r\n@ Begin\r\n! m.DSP\r\n-P  \"Early\" \"\" \"\"\r\n-D  1 2 3 4\r\n\r\n/F  "
               "c:\\styles\\shirt.dsn\r\n"
               "-F  Shirt\r\n-M  Cotton\r\n"
               "-P  \"Front Part\" \"F1\" \"two\nlines\"\r\n-E  Front_Part  M 1 1 1\r\n"
               "-P  \"Front Part\" \"F1\" \"two\nlines\"\r\n-E  Front_Part  L 1 1 1\r\n"
               "-P  \"Back\" \"B1\" \"\"\r\n-E  Back  M 1 1 1\r\n-E  Cuff  M 1 1 1\r\n@ End\r\n";
    }
    laymor::MarkerSummaryCriteria c;
    std::vector<laymor::MarkerSummaryRow> rows;
    ASSERT_EQ(laymor::ReadMarkerSummary(path, c, rows), 1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "Front Part");
    EXPECT_EQ(rows[0].description, "two\nlines");
    EXPECT_EQ(rows[0].styleName, "Shirt");
    EXPECT_EQ(rows[0].material, "Cotton");
    EXPECT_EQ(rows[0].styleFile, "c:\\styles\\shirt.dsn");
    EXPECT_EQ(rows[2].name, "Cuff");  // an unpaired size line
    // Blanks become '_' for the criteria; without whole words the name may stand anywhere.
    c.name = "t_pa";
    ASSERT_EQ(laymor::ReadMarkerSummary(path, c, rows), 1);
    EXPECT_EQ(rows.size(), 1u);
    // An unpaired size line's name must begin with the criterion.
    c.name = "uff";
    EXPECT_EQ(laymor::ReadMarkerSummary(path, c, rows), 0);
    c.name = "cu";
    EXPECT_EQ(laymor::ReadMarkerSummary(path, c, rows), 1);
    // A style file elsewhere: the file does not qualify.
    c = {};
    c.styleFile = "d:\\other\\*.dsn";
    EXPECT_EQ(laymor::ReadMarkerSummary(path, c, rows), 0);
    c.styleFile = "shirt";
    EXPECT_EQ(laymor::ReadMarkerSummary(path, c, rows), 1);
    c = {};
    c.material = "wool";
    EXPECT_EQ(laymor::ReadMarkerSummary(path, c, rows), 0);
    EXPECT_EQ(laymor::ReadMarkerSummary(env.Path("missing.DSP"), c, rows), -1);
}

TEST_F(ReportsScenarioTest, RectangularPiecesOfTheNonGarmentEditionBecomePiecesOfTheStyleDots)
{
    laymor::Marker().GarmentEdition = 0;
    main->UpdateCommandUI();
    AnswerDialog([](platform::Dialog& d) {
        const auto type = [&](const char* text) {
            d.SetDlgItemText(laymor::IdcRectEditor, text);
            d.SendCommand(laymor::IdcRectNext);
        };
        EXPECT_EQ(d.GetDlgItem(laymor::IdcRectNames)->GetCount(), 1);
        type("Panel");
        type("10");
        type("4");
        type("3");
        EXPECT_EQ(d.GetDlgItem(laymor::IdcRectNames)->GetCount(), 2);
        // "abc" as a quantity is refused: the editor stays on the cell, which shows 1.
        type("Disc");
        type("10");
        type("10");
        type("abc");
        EXPECT_EQ(d.GetDlgItem(laymor::IdcRectQuantities)->GetItemText(1), "     1");
        type("2");
        d.GetDlgItem(laymor::IdcRectShapes)->SetCurSel(1);
        d.OnCommand(laymor::IdcRectShapes, platform::LBN_DBLCLK);
        EXPECT_EQ(d.GetDlgItem(laymor::IdcRectShapes)->GetItemText(1), "O");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Piece", "Rectangular Pieces..."}));
    const laymor::MarkerState& m = laymor::Marker();
    ASSERT_EQ(m.Styles.count, 1);
    EXPECT_STREQ(m.Styles.styles[0].name, "...");
    ASSERT_EQ(m.Pieces.count, 2);
    const laymor::PieceRecord* panel = laymor::PieceAt(0);
    EXPECT_STREQ(panel->name, "Panel");
    EXPECT_EQ(panel->pointCount, 4);
    EXPECT_EQ(panel->quantity, 3);
    EXPECT_EQ(panel->pieceNumber, 0);
    EXPECT_NEAR(panel->area, 40.0, 1e-9);
    const laymor::PieceRecord* disc = laymor::PieceAt(1);
    EXPECT_EQ(disc->pointCount, 32);  // r = 5: 8 points a quarter
    EXPECT_EQ(disc->quantity, 2);
    EXPECT_EQ(disc->pieceNumber, 1);
}

TEST(RectanglePiecesTest, StadiumsAndCirclesFollowTheFlatteningTolerance)
{
    // The pieces are made by the settings of a folder of the test's own.
    const platform::testing::TestEnv env;
    laymortest::ResetLaymorState();
    laymor::Marker().FlatteningTolerance = 0.02;
    int counter = 7;
    // r = 2: n = the whole part of pi x sqrt(2 / 0.64) = 5.
    ASSERT_TRUE(laymor::MakeRectanglePiece(10, 4, 1, "", true, "Lying", 0, counter));
    ASSERT_TRUE(laymor::MakeRectanglePiece(4, 10, 1, "", true, "Standing", 0, counter));
    ASSERT_TRUE(laymor::MakeRectanglePiece(4, 4, 1, "", true, "Round", 0, counter));
    EXPECT_EQ(counter, 10);
    const laymor::PieceRecord* lying = laymor::PieceAt(0);
    EXPECT_EQ(lying->pointCount, 22);
    EXPECT_EQ(laymor::PieceAt(1)->pointCount, 22);
    EXPECT_EQ(laymor::PieceAt(2)->pointCount, 20);
    EXPECT_EQ(lying->pieceNumber, 7);
    for (int i = 0; i < 3; ++i) {
        const laymor::PieceRecord* p = laymor::PieceAt(i);
        double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
        for (int k = 0; k < p->pointCount; ++k) {
            minX = std::min(minX, p->points[static_cast<std::size_t>(k)].x);
            maxX = std::max(maxX, p->points[static_cast<std::size_t>(k)].x);
            minY = std::min(minY, p->points[static_cast<std::size_t>(k)].y);
            maxY = std::max(maxY, p->points[static_cast<std::size_t>(k)].y);
        }
        EXPECT_NEAR(minX, 0.0, 1e-9) << i;
        EXPECT_NEAR(minY, 0.0, 1e-9) << i;
        EXPECT_NEAR(p->points[static_cast<std::size_t>(p->minXIndex)].x, minX, 1e-9) << i;
        EXPECT_NEAR(p->points[static_cast<std::size_t>(p->maxXIndex)].x, maxX, 1e-9) << i;
        EXPECT_NEAR(p->points[static_cast<std::size_t>(p->minYIndex)].y, minY, 1e-9) << i;
        EXPECT_NEAR(p->points[static_cast<std::size_t>(p->maxYIndex)].y, maxY, 1e-9) << i;
    }
    // The stadium's area is close to 2dr + pi r^2 (the polygon lies inside the arcs).
    EXPECT_NEAR(std::fabs(lying->area), 2 * 6 * 2 + 3.14159265358979 * 4, 0.3);
    laymortest::ResetLaymorState();
}

TEST_F(ReportsScenarioTest, RelatePieceToStripesTestsTheTypedOffsetsAndStoresTheRelation)
{
    BuildMarker();
    laymor::MarkerState& m = laymor::Marker();
    m.StripeAdjust = 1;
    m.Stripes = {10, 0, 0, 8, 0, 0};
    laymor::PieceRecord* front = laymor::PieceAt(0);
    laymortest::AddInternal(front, laymor::InternalButton, 5, 5, 5, 5, 1).modeCode =
        laymor::MakeInternalModeCode(1, 0, laymor::OpDraw, 0, 0);
    laymor::SelectOnlyItem(0);
    main->UpdateCommandUI();
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Relate Piece to Stripes");
        // The button at (5, 5): 5 right of a vertical stripe, 3 below a horizontal one.
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcRelateNumber), "1");
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcRelateOffsetX), "5");
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcRelateOffsetY), "-3");
        d.CheckDlgButton(laymor::IdcRelateUseX, platform::BST_CHECKED);
        d.CheckDlgButton(laymor::IdcRelateUseY, platform::BST_CHECKED);
        d.SendCommand(laymor::IdcRelateUseX);
        d.SetDlgItemText(laymor::IdcRelateOffsetX, "2");
        d.SetDlgItemText(laymor::IdcRelateOffsetY, "0");
        // 3 cm to the left would leave the marker: one stripe further right instead.
        d.SendCommand(laymor::IdcRelateTest);
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcRelateOffsetX), "2");
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcRelateOffsetY), "0");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Marker", "Relate Piece to Stripes..."}));
    EXPECT_NEAR(laymor::ItemAt(0)->minX, 7.0, 1e-9);
    EXPECT_NEAR(laymor::ItemAt(0)->minY, 3.0, 1e-9);
    EXPECT_EQ(front->stripeMatchMode, 100);
    EXPECT_NEAR(front->stripeRefX, 5.0 - 25.0, 1e-9);
    EXPECT_NEAR(front->stripeRefY, 5.0 - 20.0, 1e-9);
    // Cancel after a test puts the piece back.
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(laymor::IdcRelateOffsetX, "-4");
        d.SendCommand(laymor::IdcRelateTest);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Marker", "Relate Piece to Stripes..."}));
    EXPECT_NEAR(laymor::ItemAt(0)->minX, 7.0, 1e-9);
}

TEST_F(ReportsScenarioTest, SubstituteMovesTheStylesPlacementsToTheNewStyleFile)
{
    BuildMarker();
    const std::string design = CopyOfSource("samples/designs/sample.dsn", "top.DSN");
    main->UpdateCommandUI();
    std::vector<std::string> newPieces;
    AnswerDialog([&](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Substitute");
        EXPECT_EQ(d.GetDlgItem(laymor::IdcSubStyles)->GetCount(), 1);
        EXPECT_EQ(d.GetDlgItem(laymor::IdcSubPieces)->GetItemText(0).find("Front"), 0u);
        AnswerFileDialog(design);
        d.SendCommand(laymor::IdcSubBrowse);
        platform::Window* list = d.GetDlgItem(laymor::IdcSubNewPieces);
        for (int i = 0; i < list->GetCount(); ++i)
            newPieces.push_back(list->GetItemText(i));
        // Front finds its namesake; Back is given the first new piece, turned by 90.
        EXPECT_NE(d.GetDlgItem(laymor::IdcSubPieces)->GetItemText(0).find("<<< Front"), std::string::npos);
        d.GetDlgItem(laymor::IdcSubPieces)->SetCurSel(1);
        d.SendCommand(laymor::IdcSubPieces);
        d.GetDlgItem(laymor::IdcSubNewPieces)->SetCurSel(2);
        d.SendCommand(laymor::IdcSubNewPieces);
        d.SetDlgItemText(laymor::IdcSubAngle, "90");
        d.OnCommand(laymor::IdcSubAngle, platform::EN_CHANGE);
        EXPECT_NE(d.GetDlgItem(laymor::IdcSubPieces)->GetItemText(1).find("90.0"), std::string::npos)
            << d.GetDlgItem(laymor::IdcSubPieces)->GetItemText(1);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Marker", "Substitute..."}));
    ASSERT_GE(newPieces.size(), 3u);
    EXPECT_EQ(newPieces[0], "'No substitute'");
    const laymor::MarkerState& m = laymor::Marker();
    ASSERT_EQ(m.Styles.count, 2);
    ASSERT_EQ(m.Items.count, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(laymor::ItemAt(i)->piece->styleIndex, 1) << i;
        EXPECT_EQ(laymor::ItemAt(i)->piece->sizeIndex, 0) << i;
    }
    EXPECT_STREQ(laymor::ItemAt(0)->piece->name, "Front");
    EXPECT_EQ(m.Styles.styles[1].sizes[0].bundles, 1);
    EXPECT_EQ(m.MarkerModified, 1);
    // The substitution is no step Undo could take back (the styles and quantities it
    // changed are no part of a snapshot): Undo is greyed, not offered to do nothing.
    main->UpdateCommandUI();
    EXPECT_FALSE(Choose({"Marker", "Undo"}));
    EXPECT_EQ(laymor::ItemAt(1)->piece->styleIndex, 1);
}

TEST_F(ReportsScenarioTest, CancellingSubstituteLeavesTheTablesAsTheyWere)
{
    BuildMarker();
    const std::string design = CopyOfSource("samples/designs/sample.dsn", "top.DSN");
    const int pieces = laymor::Marker().Pieces.count;
    main->UpdateCommandUI();
    AnswerDialog([&](platform::Dialog& d) {
        AnswerFileDialog(design);
        d.SendCommand(laymor::IdcSubBrowse);
        EXPECT_GT(laymor::Marker().Pieces.count, pieces);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Marker", "Substitute..."}));
    EXPECT_EQ(laymor::Marker().Pieces.count, pieces);
    EXPECT_EQ(laymor::Marker().Styles.count, 1);
}

TEST_F(ReportsScenarioTest, AFinderChangeStopsWhenTheOpenMarkerCannotBeWrittenFirst)
{
    // A found marker on disk, and an open marker whose file cannot be written.
    BuildMarker();
    const std::string found = env.Path("found.DSP");
    ASSERT_EQ(laymor::SaveMarkerFile(found.c_str()), 1);
    laymor::ClassicLayer().CurrentMarkerPath = env.Path("no/such/folder/open.DSP");
    laymor::Marker().MarkerModified = 1;
    laymor::CFinderLaymor finder(main);
    EXPECT_EQ(finder.PieceDelete(found.c_str(), "/styles/shirt.dsn", "Front", "F1", ""), 0);
    // Nothing was given up: the open marker stays open and modified, the found one as it was.
    EXPECT_EQ(laymor::ClassicLayer().CurrentMarkerPath, env.Path("no/such/folder/open.DSP"));
    EXPECT_EQ(laymor::Marker().Items.count, 2);
    EXPECT_EQ(laymor::Marker().MarkerModified, 1);
    std::vector<laymor::MarkerSummaryRow> rows;
    EXPECT_EQ(laymor::ReadMarkerSummary(found, {}, rows), 1);
    EXPECT_EQ(rows.size(), 2u);
}

// The Edit page's Delete on a found marker whose file cannot be written (a disk that
// takes a few hundred bytes): the piece stays in the file, and the failure names the file
// and the piece.
TEST_F(ReportsScenarioTest, AFinderDeleteWhoseMarkerCannotBeWrittenIsToldAsFailed)
{
    const std::string folder = env.Path("markers");
    const std::string found = folder + "/a.DSP";
    SaveBuiltMarker({found});
    Start();
    std::string told;
    AnswerDialog([&](platform::Dialog& d) {
        auto* sheet = dynamic_cast<platform::PropertySheet*>(&d);
        ASSERT_NE(sheet, nullptr);
        platform::Window* list = &SearchFinder(d, folder, {"front"});
        ASSERT_EQ(list->GetCount(), 1);
        ASSERT_TRUE(platform::qt::ClickGridRow(*list, 0));
        ASSERT_TRUE(sheet->SetActivePage(2));
        platform::Window& edit = *sheet->GetPage(2);
        AnswerMessageBox(platform::IDOK);  // delete the selected piece?
        AnswerMessageBox(platform::IDOK);  // the failure
        {
            const platform::testing::FileSizeLimit disk(512);
            edit.GetDlgItem(1046)->NotifyParent(platform::BN_CLICKED);
        }
        told = platform::qt::AnsweredMessageBoxText();
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Find and Update..."}));
    EXPECT_NE(told.find(found + ": Front"), std::string::npos) << told;
    std::vector<laymor::MarkerSummaryRow> rows;
    EXPECT_EQ(laymor::ReadMarkerSummary(found, {}, rows), 1);
    EXPECT_EQ(rows.size(), 2u) << "the file keeps its pieces";
}

// Two markers whose names differ only in case are two files here: the Edit page's Delete
// on the row of the one that is not open changes that file, and leaves the open one as
// it was.
TEST_F(ReportsScenarioTest, AFinderDeleteChangesTheFileOfItsRowNotTheOpenMarkerOfAnotherCase)
{
    const std::string folder = env.Path("markers");
    const std::string row = folder + "/a.DSP", open = folder + "/A.dsp";
    SaveBuiltMarker({row, open});
    Start();
    AnswerFileDialog(open);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    ASSERT_EQ(laymor::ClassicLayer().CurrentMarkerPath, open);
    AnswerDialog([&](platform::Dialog& d) {
        auto* sheet = dynamic_cast<platform::PropertySheet*>(&d);
        ASSERT_NE(sheet, nullptr);
        platform::Window* list = &SearchFinder(d, folder, {"front"});
        ASSERT_EQ(list->GetCount(), 2);
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetItemText(i).rfind(row + "\t", 0) == 0) {
                ASSERT_TRUE(platform::qt::ClickGridRow(*list, i));
            }
        ASSERT_TRUE(sheet->SetActivePage(2));
        AnswerMessageBox(platform::IDOK);  // delete the selected piece?
        sheet->GetPage(2)->GetDlgItem(1046)->NotifyParent(platform::BN_CLICKED);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Find and Update..."}));
    std::vector<laymor::MarkerSummaryRow> rows;
    EXPECT_EQ(laymor::ReadMarkerSummary(row, {}, rows), 1);
    ASSERT_EQ(rows.size(), 1u) << "the row's file lost its Front";
    EXPECT_EQ(rows[0].name, "Back");
    EXPECT_EQ(laymor::ReadMarkerSummary(open, {}, rows), 1);
    EXPECT_EQ(rows.size(), 2u) << "the open marker's file keeps its pieces";
}

// The Report page over a found marker that opens and one whose records are cut short (its
// summary block is whole, so the search finds it): the report holds the entry of the
// marker it could open, and none under the damaged one's name.
TEST_F(ReportsScenarioTest, TheFinderReportHoldsNoEntryForAMarkerThatCouldNotBeOpened)
{
    const std::string folder = env.Path("markers");
    const std::string good = folder + "/good.DSP", cut = folder + "/cut.DSP";
    SaveBuiltMarker({good, cut});
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 40);
    std::vector<laymor::MarkerSummaryRow> rows;
    ASSERT_EQ(laymor::ReadMarkerSummary(cut, {}, rows), 1);
    Start();
    std::string report;
    AnswerDialog([&](platform::Dialog& d) {
        auto* sheet = dynamic_cast<platform::PropertySheet*>(&d);
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(SearchFinder(d, folder, {"", true}).GetCount(), 2);
        ASSERT_TRUE(sheet->SetActivePage(3));
        d.GetDlgItem(1100)->NotifyParent(platform::BN_CLICKED);  // Select all
        AnswerMessageBox(platform::IDOK);                        // the damaged marker
        AnswerDialog([&](platform::Dialog& r) {
            report = r.GetDlgItemText(100);
            r.SendCommand(platform::IDOK);
        });
        sheet->GetPage(3)->GetDlgItem(1055)->NotifyParent(platform::BN_CLICKED);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Find and Update..."}));
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find(cut), std::string::npos);
    EXPECT_NE(report.find("!  " + good + " \r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("-P  \"Front\" \"F1\""), std::string::npos) << report;
    EXPECT_EQ(report.find(cut), std::string::npos) << report;
}

// A folder holding a link back to itself, searched with its subfolders: the marker in it
// is one row, not one for every way round the loop (each row a change of its file again).
TEST_F(ReportsScenarioTest, FindAndUpdateListsAFolderReachedAgainThroughALinkOnce)
{
    const std::string folder = env.Path("markers");
    SaveBuiltMarker({folder + "/a.DSP"});
    std::filesystem::create_directory_symlink(folder, folder + "/again");
    Start();
    std::vector<std::string> rows;
    AnswerDialog([&](platform::Dialog& d) {
        platform::Window* list = &SearchFinder(d, folder, {"front", false, true});
        for (int i = 0; i < list->GetCount(); ++i)
            rows.push_back(list->GetItemText(i));
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Find and Update..."}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].rfind(folder + "/a.DSP\t", 0), 0u) << rows[0];
}

// A folder of more than 255 characters is searched as typed: cut at 255 it named another
// folder beside it, whose markers were listed (and changed by the Edit page) in its place.
// A folder longer than any path is refused, nothing searched.
TEST_F(ReportsScenarioTest, FindAndUpdateSearchesALongFolderAsTypedAndRefusesOneLongerThanAPath)
{
    const std::string base = env.Path("m");
    const std::string folder = base + "/" + std::string(240, 'a');
    ASSERT_GT(folder.size(), 255u);
    const std::string cut = folder.substr(0, 255);
    laymortest::ResetLaymorState();
    BuildMarker();
    for (const std::string& f : {folder, cut}) {
        std::filesystem::create_directories(f);
        ASSERT_EQ(laymor::SaveMarkerFile((f + (f == cut ? "/cut.DSP" : "/long.DSP")).c_str()), 1);
    }
    laymortest::ResetLaymorState();
    Start();
    std::vector<std::string> rows;
    std::string refused;
    AnswerDialog([&](platform::Dialog& d) {
        platform::Window& find = *dynamic_cast<platform::PropertySheet&>(d).GetPage(0);
        platform::Window* list = d.GetDlgItem(1027);
        find.SetDlgItemText(1014, folder);
        find.SetDlgItemText(1034, "front");
        find.GetDlgItem(1004)->NotifyParent(platform::BN_CLICKED);
        for (int i = 0; i < list->GetCount(); ++i)
            rows.push_back(list->GetItemText(i));
        find.SetDlgItemText(1014, folder + "/" + std::string(5000, 'b'));
        AnswerMessageBox(platform::IDOK);
        find.GetDlgItem(1004)->NotifyParent(platform::BN_CLICKED);
        refused = platform::qt::AnsweredMessageBoxText();
        EXPECT_EQ(list->GetCount(), 1) << "the rows of the search before";
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Find and Update..."}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].rfind(folder + "/long.DSP\t", 0), 0u) << rows[0];
    EXPECT_NE(refused.find(std::to_string(folder.size() + 5001) + " characters"), std::string::npos)
        << refused;
}

// A piece, size and style named with an inch mark (a double quote): Find and Update lists
// the marker's every piece (the quote written into the summary's size lines was taken as a
// field left open, and the lines after it, the back's among them, read as part of it).
TEST_F(ReportsScenarioTest, FindAndUpdateListsEveryPieceOfAMarkerWhoseNamesHoldAQuote)
{
    const std::string folder = env.Path("markers");
    SaveBuiltMarker({folder + "/a.DSP"}, [] {
        laymor::SetField(laymor::PieceAt(0)->name, "Strap 12\"");
        laymor::SetField(laymor::Marker().Styles.styles[0].sizes[0].name, "32\"");
    });
    Start();
    std::vector<std::string> rows;
    AnswerDialog([&](platform::Dialog& d) {
        platform::Window* list = &SearchFinder(d, folder);
        for (int i = 0; i < list->GetCount(); ++i)
            rows.push_back(list->GetItemText(i));
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Find and Update..."}));
    ASSERT_EQ(rows.size(), 2u);
    std::sort(rows.begin(), rows.end(), [](const std::string& a, const std::string& b) {
        return a.find("\tStrap") < b.find("\tStrap");
    });
    EXPECT_NE(rows[0].find("\tStrap 12'\tF1\t"), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find("\tBack\tB1\t"), std::string::npos) << rows[1];
}

// The summary block writes a piece's texts as its quoted fields keep them: a double quote
// as an apostrophe, 255 characters of a description, an unnamed piece with an empty name.
// The Edit page's Delete on the row of each deletes that piece and no other (the unnamed
// piece's row, naming nothing, deleted every piece of its style; the strap's matched none).
TEST_F(ReportsScenarioTest, AFinderDeleteTakesThePieceItsRowNamesAsTheSummaryWritesIt)
{
    const std::string folder = env.Path("markers");
    const std::string found = folder + "/a.DSP";
    SaveBuiltMarker({found}, [] {
        laymor::SetField(laymor::PieceAt(0)->name, "Strap 12\"");
        laymor::PieceAt(0)->description = new laymor::TextBlock(std::string(300, 'd'));
        laymor::SetField(laymor::PieceAt(1)->name, "");
        laymor::SetField(laymor::PieceAt(1)->code, "");
    });
    Start();
    std::vector<std::vector<std::string>> shown;
    AnswerDialog([&](platform::Dialog& d) {
        auto* sheet = dynamic_cast<platform::PropertySheet*>(&d);
        platform::Window* list = &SearchFinder(d, folder);
        // The unnamed piece's row deleted first, then the strap's.
        for (const char* piece : {"\t\t\t", "\tStrap 12'\t"}) {
            shown.emplace_back();
            for (int i = 0; i < list->GetCount(); ++i) {
                shown.back().push_back(list->GetItemText(i));
                if (list->GetItemText(i).find(piece) != std::string::npos) {
                    ASSERT_TRUE(platform::qt::ClickGridRow(*list, i));
                }
            }
            ASSERT_TRUE(sheet->SetActivePage(2));
            AnswerMessageBox(platform::IDOK);  // delete the selected piece?
            sheet->GetPage(2)->GetDlgItem(1046)->NotifyParent(platform::BN_CLICKED);
            ASSERT_TRUE(sheet->SetActivePage(0));
        }
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Find and Update..."}));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].size(), 2u);
    ASSERT_EQ(shown[1].size(), 1u) << "the strap's row is left";
    EXPECT_NE(shown[1][0].find("\tStrap 12'\tF1\t" + std::string(255, 'd') + "\t"), std::string::npos)
        << shown[1][0];
    std::vector<laymor::MarkerSummaryRow> left;
    laymor::ReadMarkerSummary(found, {}, left);
    EXPECT_EQ(left.size(), 0u) << "the strap deleted too";
}

// The Report page's text export of a found marker: its length, fabric width, efficiency,
// cut length, number of markers and date, each under its own name (the used length of
// 90 cm was written as the fabric width and the sheet's 150 cm as the marker's length; the
// two markers as a number of pieces; the date as a title).
TEST_F(ReportsScenarioTest, TheFinderTextExportOfAMarkerNamesItsLengthAndWidthAsThey)
{
    const std::string folder = env.Path("markers");
    SaveBuiltMarker({folder + "/a.DSP"}, [] { laymor::MarkerFile().NumberOfMarkers = 2; });
    Start();
    const std::string target = env.Path("markers.txt");
    AnswerDialog([&](platform::Dialog& d) {
        auto* sheet = dynamic_cast<platform::PropertySheet*>(&d);
        SearchFinder(d, folder, {"", true});
        ASSERT_TRUE(sheet->SetActivePage(3));
        d.GetDlgItem(1100)->NotifyParent(platform::BN_CLICKED);  // Select all
        sheet->GetPage(3)->SetDlgItemText(1058, target);
        AnswerMessageBox(platform::IDOK);  // exported
        sheet->GetPage(3)->GetDlgItem(1033)->NotifyParent(platform::BN_CLICKED);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Find and Update..."}));
    const std::string text = platform::testing::TestEnv::ReadFile(target);
    for (const char* line : {"Marker length\t 90.00", "Fabric width\t 150.00", "Efficiency (%)\t 23.70",
                             "Length\t 320.00", "Number of markers\t  2.00"})
        EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("\nDate\t[0-9]{2}\\.[0-9]{2}\\.[0-9]{2}\n"))) << text;
}

}  // namespace
