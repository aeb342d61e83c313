// A graded style brought in from an exchange file, as a marker maker does it: through
// File > Import from CAD/CAM files... and the batch IMPORT. Every piece of such a file is
// read at its own origin, all sizes over one another; such pieces arrive to be placed, none
// on top of another, while a drawing whose pieces lie apart keeps them where they lay. The
// import box closes after the import. Judged by the pieces and items, the status line, GEOS and
// the marker file saved.
#include <map>
#include <set>
#include <string>

#include "import/dialogs/ImportDlg.h"
#include "import/tests/ImportTesting.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/orders/BatchFile.h"
#include "laymor/dialogs/MarkerReport.h"
#include "laymor/shell/BatchRunner.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/PlacedOverlap.h"
#include "misc/ComboItemList.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/Openpyxl.h"
#include "platform/testing/Oracle.h"

namespace {

using laymor::Marker;

class CadImportPlacingProgramTest : public laymortest::StartedProgramTest {
protected:
    std::string Status() { return main->GetPaneText(laymor::PaneMessage); }
    // File > Import of a DXF drawing with the material typed in the box.
    void ImportDxf(const std::string& path, const std::string& material)
    {
        AnswerDialog([&](platform::Dialog& d) {
            d.SetDlgItemText(CImportDlg::FileEdit, path);
            d.SendCommand(CImportDlg::FileEdit, platform::EN_CHANGE);
            d.SetDlgItemText(CImportDlg::MaterialEdit, material);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"File", "Import from CAD/CAM files..."}));
    }
    // Three pieces P0..P2 in the sizes S, M and L, each size its own record and all named
    // without the file's label.
    static void ExpectThreePiecesInThreeSizes(int first)
    {
        std::map<std::string, std::set<int>> sizesOfName;
        for (int i = first; i < Marker().Pieces.count; ++i)
            sizesOfName[laymor::PieceAt(i)->name].insert(laymor::PieceAt(i)->sizeIndex);
        const std::map<std::string, std::set<int>> expected = {
            {"P0", {0, 1, 2}}, {"P1", {0, 1, 2}}, {"P2", {0, 1, 2}}};
        EXPECT_EQ(sizesOfName, expected);
    }
};

TEST_F(CadImportPlacingProgramTest, PiecesDrawnOverOneAnotherArriveToPlaceAndPiecesApartStayWhereTheyLay)
{
    if (!importtest::MakeExchangeDrawing(env.Path("graded.aam"), "METRIC"))
        ORACLE_MISSING("ezdxf is not available");
    env.Write("apart.dxf", importtest::Dxf().LwRect(0, 0, 10, 4).LwRect(20, 0, 26, 6).Str());
    const struct {
        const char* what;
        const char* file;
        int radio;
        int pieces, placed;
    } cases[] = {
        {"a graded style, its sizes over one another", "graded.aam", CImportDlg::AamaRadio, 9, 0},
        {"two pieces drawn apart", "apart.dxf", CImportDlg::DxfRadio, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        laymor::NewMarker(1);
        const std::string path = env.Path(c.file);
        // One answer only: the box does not come back once the file came in.
        AnswerDialog([&](platform::Dialog& d) {
            for (int id = CImportDlg::DxfRadio; id <= CImportDlg::MicroJetRadio; ++id)
                if (d.GetDlgItem(id) != nullptr)
                    d.CheckDlgButton(id, id == c.radio ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.SendCommand(c.radio, platform::BN_CLICKED);
            d.SetDlgItemText(CImportDlg::FileEdit, path);
            d.SendCommand(CImportDlg::FileEdit, platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
        });
        // The AAMA drawing's layers 0 and 84 are told (see AamaLayerNotice).
        if (c.radio == CImportDlg::AamaRadio) {
            AnswerMessageBox(platform::IDOK);
            AnswerMessageBox(platform::IDOK);
        }
        ASSERT_TRUE(Choose({"File", "Import from CAD/CAM files..."}));
        Pump();
        if (c.radio == CImportDlg::AamaRadio) {
            EXPECT_TRUE(laymortest::AamaLayerNotice(platform::qt::AnsweredMessageBoxText()))
                << platform::qt::AnsweredMessageBoxText();
        }
        ASSERT_EQ(Marker().Styles.count, 1);
        ASSERT_EQ(Marker().Pieces.count, c.pieces);
        if (c.pieces == 9)
            ExpectThreePiecesInThreeSizes(0);
        EXPECT_EQ(Marker().Items.count, c.placed);
        laymortest::ExpectPlacedItemsApart(c.what);
        const std::string status = Status();
        EXPECT_NE(status.find("Total:" + std::to_string(c.pieces)), std::string::npos) << status;
        if (c.placed == 0) {
            EXPECT_EQ(status.find("Placed:"), std::string::npos) << status;
            EXPECT_EQ(status.find("Efficiency:"), std::string::npos) << status;
        } else {
            EXPECT_NE(status.find("Placed:" + std::to_string(c.placed)), std::string::npos) << status;
        }
    }
}

TEST_F(CadImportPlacingProgramTest, BatchImportOfSeveralGradedFilesPlacesNoneOnAnother)
{
    for (const char* f : {"one.aam", "two.aam"})
        if (!importtest::MakeExchangeDrawing(env.Path(f), "METRIC"))
            ORACLE_MISSING("ezdxf is not available");
    // A piece placed before stays, alone on the marker.
    env.Write("first.dxf", importtest::Dxf().LwRect(0, 0, 10, 4).Str());
    env.Write("job.btf", "@IMPORT /FILE=first.dxf /FORMAT=DXF\n@IMPORT /FILE=one.aam /FORMAT=AAMA\n"
                         "@IMPORT /FILE=two.aam /FORMAT=AAMA\n@SAVE /FILE=day\n");
    laymor::Batch().BatchMessagePath = env.Path("job.msg");
    laymor::StartBatchFile(env.Path("job.btf"));
    ASSERT_TRUE(WaitFor([] { return laymor::Batch().BatchRunning == 0; }, 30));
    const std::string msg = platform::testing::TestEnv::ReadFile(env.Path("job.msg"));
    EXPECT_EQ(laymortest::BatchWarningsBesidesAamaLayers(msg), "") << msg;
    EXPECT_TRUE(laymortest::AamaLayerNotice(msg)) << msg;
    EXPECT_NE(Status().find("Placed:1 "), std::string::npos) << Status();
    // The report counts what lies on the marker: one piece of the 19 wanted, its area once.
    if (platform::testing::OpenpyxlAvailable()) {
        const std::string book = env.Path("day.xlsx");
        AnswerDialog([&](platform::Dialog& d) {
            d.SetDlgItemText(laymor::IdcReportWorkbookPath, book);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"File", "Report to Excel..."}));
        EXPECT_EQ(platform::testing::Openpyxl(
                      book, "ws = openpyxl.load_workbook(path).worksheets[0]\n"
                            "print(ws['C10'].value, ws['C11'].value, 0 < ws['C7'].value <= 100)"),
                  "19 1 True\n");
    }
    // The saved marker: one item, the three styles' 19 pieces.
    laymor::NewMarker(1);
    ASSERT_TRUE(laymor::ReadMarkerFile(env.Path("day.DSP").c_str(), 0));
    EXPECT_EQ(Marker().Styles.count, 3);
    ASSERT_EQ(Marker().Pieces.count, 19);
    EXPECT_EQ(Marker().Items.count, 1);
    ExpectThreePiecesInThreeSizes(1);
    EXPECT_LT(Marker().MarkerLength, 12.0) << "the styles not placed leave the marker's length";
}

TEST_F(CadImportPlacingProgramTest, EverySizeOfAnAamaPieceIsAWholeSet)
{
    // The quantity and category stand in the sample size's blocks alone, as exchange
    // programs write them.
    if (!importtest::MakeExchangeDrawing(
            env.Path("set.aam"), "METRIC",
            "for b in doc.blocks:\n"
            "    if b.name.endswith('_M'):\n"
            "        b.add_text('Quantity: 2', dxfattribs={'layer': '1', 'insert': (30, 80)})\n"
            "        b.add_text('Category: HOOD', dxfattribs={'layer': '1', 'insert': (30, 90)})\n"))
        ORACLE_MISSING("ezdxf is not available");
    env.Write("job.btf", "@IMPORT /FILE=set.aam /FORMAT=AAMA\n");
    laymor::Batch().BatchMessagePath = env.Path("job.msg");
    laymor::StartBatchFile(env.Path("job.btf"));
    ASSERT_TRUE(WaitFor([] { return laymor::Batch().BatchRunning == 0; }, 30));
    ASSERT_EQ(Marker().Pieces.count, 9);
    ExpectThreePiecesInThreeSizes(0);
    for (int i = 0; i < Marker().Pieces.count; ++i) {
        const laymor::PieceRecord* p = laymor::PieceAt(i);
        SCOPED_TRACE(std::string(p->name) + " in size " + std::to_string(p->sizeIndex));
        EXPECT_EQ(p->quantityPerGarment, 2);
        EXPECT_EQ(p->quantity, 2);
        EXPECT_STREQ(p->code, "HOOD");
    }
    EXPECT_NE(Status().find("Total:18"), std::string::npos) << Status();
}

TEST_F(CadImportPlacingProgramTest, MaterialsOfImportedStylesJoinTheMaterialNameList)
{
    env.Write("a.dxf", importtest::Dxf().LwRect(0, 0, 10, 4).Str());
    env.Write("b.dxf", importtest::Dxf().LwRect(0, 0, 6, 6).Str());
    ImportDxf(env.Path("a.dxf"), "DENIM");
    ImportDxf(env.Path("b.dxf"), "DENIM");
    ImportDxf(env.Path("a.dxf"), "LINING");
    ASSERT_EQ(Marker().Styles.count, 3);
    EXPECT_STREQ(laymor::PieceAt(0)->material, "DENIM");
    // The list the material boxes offer: each material once, as the user's own names.
    CComboItemList list;
    list.Load(LIST_MATERIAL_NAME);
    std::vector<std::pair<std::string, std::string>> items;
    for (int i = 0; i < list.GetSize(); ++i)
        items.emplace_back(list.GetComboItem(i)->m_name, list.GetComboItem(i)->m_description);
    const std::vector<std::pair<std::string, std::string>> expected = {{"DENIM", "SpecialMaterialName"},
                                                                       {"LINING", "SpecialMaterialName"}};
    EXPECT_EQ(items, expected);
}

}  // namespace
