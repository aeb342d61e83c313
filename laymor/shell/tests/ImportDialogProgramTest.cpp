// File > Import from CAD/CAM files... in the running program, working in inches: the scale
// of a drawing unit follows the chosen format (HP-GL 1.016 cm, DXF and Gerber 2.54 cm, IGES
// its own units), several files chosen together in the dialog's file list all arrive, and a
// file that cannot be read is said with its path as the caption while the others come.
// Judged by the pieces that arrive, their sizes and the board's pixels.
#include <filesystem>
#include <string>
#include <vector>

#include "import/dialogs/ImportDlg.h"
#include "import/tests/ImportTesting.h"
#include "import/tests/ReaderTesting.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/shell/CadImport.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "lumdialogs/LUMFileDialog.h"
#include "platform/qt/QtBackend.h"

namespace {

using laymor::Marker;
namespace fs = std::filesystem;

// A rectangle of 10 x 4 drawing units in each format.
std::string DxfRectangle() { return importtest::Dxf().LwRect(0, 0, 10, 4).Str(); }
// HP-GL plots in 0.025 mm steps: 10 x 4 cm.
std::string HpglRectangle() { return "IN;SP1;PU0,0;PD4000,0,4000,1600,0,1600,0,0;PU;SP0;"; }
// The Zund and Wild cutters' plots in 0.01 mm steps: 10 x 4 cm.
std::string CutterRectangle() { return "IN;SP1;PU0,0;PD10000,0,10000,4000,0,4000,0,0;PU;SP0;"; }
// Gerber moves in 0.1 mm steps: 10 x 4 cm.
std::string GerberRectangle() { return "H1*M14*X1000Y0*X1000Y400*X0Y400*X0Y0*M15*M0*"; }
// An IGES drawing in millimetres: 100 x 40 mm.
std::string IgesRectangle()
{
    importtest::IgesFile f("1.0", "2");
    f.Add(110, "110,0.,0.,0.,100.,0.,0.;");
    f.Add(110, "110,100.,0.,0.,100.,40.,0.;");
    f.Add(110, "110,100.,40.,0.,0.,40.,0.;");
    f.Add(110, "110,0.,40.,0.,0.,0.,0.;");
    return f.Str();
}

class ImportDialogProgramTest : public laymortest::LaymorProgramTest {
protected:
    void SetUp() override
    {
        LaymorProgramTest::SetUp();
        Start();
        // Options > Working Units..: inches.
        AnswerDialog([](platform::Dialog& d) {
            d.CheckDlgButton(2511, platform::BST_UNCHECKED);
            d.CheckDlgButton(2513, platform::BST_CHECKED);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Options", "Working Units.."}));
        ASSERT_EQ(laymor::Units().LinearUnit, 3);
    }
    // The format chosen in the dialog as a person clicks its button.
    static void ChooseFormat(platform::Dialog& d, int radio)
    {
        for (int id = CImportDlg::DxfRadio; id <= CImportDlg::MicroJetRadio; ++id)
            if (d.GetDlgItem(id) != nullptr)
                d.CheckDlgButton(id, id == radio ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        ASSERT_TRUE(d.GetDlgItem(radio) != nullptr && d.GetDlgItem(radio)->IsWindowVisible());
        d.SendCommand(radio, platform::BN_CLICKED);
    }
    // The size (cm) of the placed copy of each piece from `first` on.
    static std::vector<std::pair<double, double>> PieceSizes(int first)
    {
        std::vector<std::pair<double, double>> sizes;
        for (int i = first; i < Marker().Pieces.count; ++i) {
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            laymor::GetPieceBounds(laymor::PieceAt(i), &x0, &y0, &x1, &y1);
            sizes.emplace_back(x1 - x0, y1 - y0);
        }
        return sizes;
    }
};

TEST_F(ImportDialogProgramTest, TheScaleOfADrawingUnitFollowsTheFormatAndTheWorkingUnit)
{
    const struct {
        const char* what;
        int radio;
        const char* file;
        std::string bytes;
        double length, width;  // cm
    } cases[] = {
        {"HP-GL in inches: 1.016", CImportDlg::HpglRadio, "plot.hpg", HpglRectangle(), 10.16, 4.064},
        {"a Zund cutter's HP-GL keeps its steps", CImportDlg::HpglRadio, "cut.hpz", CutterRectangle(), 10.0,
         4.0},
        {"a Wild cutter's HP-GL keeps its steps", CImportDlg::HpglRadio, "cut.wil", CutterRectangle(), 10.0,
         4.0},
        {"DXF in inches: 2.54", CImportDlg::DxfRadio, "drawing.dxf", DxfRectangle(), 25.4, 10.16},
        {"Gerber in inches: 2.54", CImportDlg::GerberRadio, "cut.nc", GerberRectangle(), 25.4, 10.16},
        {"IGES keeps its own units", CImportDlg::IgesRadio, "part.igs", IgesRectangle(), 10.0, 4.0},
    };
    const int emptyInk = InkPixels(Grab());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        env.Write(c.file, c.bytes);
        const std::string path = env.Path(c.file);
        const int p0 = Marker().Pieces.count;
        AnswerDialog([&](platform::Dialog& d) {
            ChooseFormat(d, c.radio);
            d.SetDlgItemText(CImportDlg::FileEdit, path);
            d.SendCommand(CImportDlg::FileEdit, platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
        });
        // The dialog does not come back; the next one starts empty, the last file came in.
        ASSERT_TRUE(Choose({"File", "Import from CAD/CAM files..."}));
        EXPECT_EQ(laymor::CadImport().LastImportPath, "");
        const auto sizes = PieceSizes(p0);
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_NEAR(sizes[0].first, c.length, 0.02);
        EXPECT_NEAR(sizes[0].second, c.width, 0.02);
        // Its copy lies on the marker, right of the pieces before it.
        const laymor::PlacedItem* item = laymor::ItemAt(Marker().Items.count - 1);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->piece, laymor::PieceAt(p0));
        EXPECT_LE(item->maxX, Marker().MarkerLength + 0.01);
        if (p0 > 0) {
            EXPECT_GE(item->minX, laymor::ItemAt(Marker().Items.count - 2)->maxX);
        }
    }
    EXPECT_EQ(Marker().Styles.count, 6);
    EXPECT_GT(InkPixels(Grab()), emptyInk + 200) << "the imported pieces are drawn";
}

TEST_F(ImportDialogProgramTest, SeveralFilesChosenTogetherAllArriveAndAnUnreadableOneIsSaid)
{
    env.Write("a.dxf", importtest::Dxf().LwRect(0, 0, 10, 4).Str());
    env.Write("b.dxf", importtest::Dxf().LwRect(0, 0, 6, 6).Str());
    env.Write("c.dxf", importtest::Dxf().LwRect(0, 0, 2, 8).Str());
    const std::string folder = env.Path("");
    // Browse: three drawings chosen together in the file list.
    AnswerDialog([](platform::Dialog& d) {
        ChooseFormat(d, CImportDlg::DxfRadio);
        d.SendCommand(CImportDlg::BrowseButton, platform::BN_CLICKED);
        EXPECT_NE(d.GetDlgItemText(CImportDlg::FileEdit).find(ImportPathSeparator), std::string::npos);
        d.SendCommand(platform::IDOK);
    });
    AnswerDialog([this](platform::Dialog& d) {
        auto& fd = dynamic_cast<platform::FileDialog&>(d);
        fd.UserSetFolder(env.Path(""));
        EXPECT_TRUE(fd.UserConfirmMany({env.Path("a.dxf"), env.Path("b.dxf"), env.Path("c.dxf")}));
    });
    ASSERT_TRUE(Choose({"File", "Import from CAD/CAM files..."}));
    ASSERT_EQ(Marker().Styles.count, 3);
    // Then a list of which one file has gone meanwhile: the others come, the gone one is said.
    std::string list;
    AnswerDialog([&](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CImportDlg::FileEdit), "") << "several files leave no path behind";
        fs::remove(env.Path("b.dxf"));
        list = env.Path("") + ImportPathSeparator + "b.dxf" + ImportPathSeparator + "c.dxf";
        d.SetDlgItemText(CImportDlg::FileEdit, list);
        d.SendCommand(CImportDlg::FileEdit, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "Import from CAD/CAM files..."}));
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "This file contains invalid CAD information");
    EXPECT_EQ(fs::path(platform::qt::AnsweredMessageBoxCaption()), fs::path(folder) / "b.dxf");
    // Three styles from the first choice, one more from the second; sizes in inches.
    ASSERT_EQ(Marker().Styles.count, 4);
    const auto sizes = PieceSizes(0);
    const std::vector<std::pair<double, double>> expected = {
        {25.4, 10.16}, {15.24, 15.24}, {5.08, 20.32}, {5.08, 20.32}};
    ASSERT_EQ(sizes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(sizes[i].first, expected[i].first, 0.02) << i;
        EXPECT_NEAR(sizes[i].second, expected[i].second, 0.02) << i;
    }
    EXPECT_EQ(Marker().Items.count, 4);
    EXPECT_EQ(laymor::CadImport().LastImportPath, "");
}

TEST_F(ImportDialogProgramTest, AFailedSingleFileIsOfferedAgain)
{
    const std::string missing = env.Path("gone.dxf");
    AnswerDialog([&](platform::Dialog& d) {
        ChooseFormat(d, CImportDlg::DxfRadio);
        d.SetDlgItemText(CImportDlg::FileEdit, missing);
        d.SendCommand(CImportDlg::FileEdit, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    AnswerMessageBox(platform::IDOK);
    std::string offered;
    AnswerDialog([&](platform::Dialog& d) {
        offered = d.GetDlgItemText(CImportDlg::FileEdit);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Import from CAD/CAM files..."}));
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "This file contains invalid CAD information");
    EXPECT_EQ(platform::qt::AnsweredMessageBoxCaption(), missing);
    EXPECT_EQ(offered, missing);
    EXPECT_EQ(Marker().Pieces.count, 0);
}

}  // namespace

// Each failed choice of one Import command is said with its own reason: a drawing that does
// not convert with why, a file that is not there without the reason of the one before, and
// OK with no file named is said too, not passed over in silence; the dialog comes back each
// time until it is cancelled.
TEST_F(ImportDialogProgramTest, EachFailedChoiceIsSaidWithItsOwnReason)
{
    env.Write("broken.dxf", "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\nnot a number\n");
    const std::vector<std::string> choices = {env.Path("broken.dxf"), env.Path("gone.dxf"), ""};
    for (const std::string& path : choices) {
        AnswerDialog([path](platform::Dialog& d) {
            ChooseFormat(d, CImportDlg::DxfRadio);
            d.SetDlgItemText(CImportDlg::FileEdit, path);
            d.SendCommand(CImportDlg::FileEdit, platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
        });
        AnswerMessageBox(platform::IDOK);
    }
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    ASSERT_TRUE(Choose({"File", "Import from CAD/CAM files..."}));
    const std::vector<std::string> said = platform::qt::AnsweredMessageBoxTexts();
    ASSERT_EQ(said.size(), choices.size());
    const std::string invalid = "This file contains invalid CAD information";
    EXPECT_TRUE(said[0].starts_with(invalid + "\n")) << said[0];
    EXPECT_EQ(said[1], invalid) << "the reason of the file before";
    EXPECT_TRUE(said[2].starts_with(invalid)) << said[2];
    EXPECT_EQ(Marker().Pieces.count, 0);
}
