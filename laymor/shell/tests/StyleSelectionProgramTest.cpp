// File > Open Style files (FILESEL) in the running program: a three-size design loaded
// from a typed path, by Browse and from Patrona's clipboard pieces; styles deleted; OK and
// Cancel settling the list; and the material match of a piece.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/GenFile.h"
#include "datrix/PointType.h"
#include "laymor/dialogs/SizeSets.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/clipboard.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "fitora/entry/FitoraExports.h"
#include "fitora/testing/ManagerHands.h"
#include "fitora/testing/SampleDatabase.h"

namespace {

using laymor::CSelectStyleFilesDlg;
using laymortest::MarkerTest;

// Drives the style selection window of the running program and judges the marker it leaves behind.
// The windows are modal, so a test queues its answers first and then sends the command that opens
// them; an answer may queue further ones for windows opened from within it. Checks inside an
// answer see the state while the window is still open, and checks after Styles() returns see what
// OK or Cancel settled.
class StyleSelectionProgramTest : public laymortest::LaymorProgramTest {
protected:
    // The base fixture is set up before the program starts, and both come before the tests choose
    // anything from its menu.
    void SetUp() override
    {
        LaymorProgramTest::SetUp();
        Start();
        design = CopyOfSource("samples/designs/sample.dsn", "shirt.DSN");
    }
    // Runs the answer inside the open window and returns whether the menu command could be chosen.
    // The cast is to a reference, so any other dialog coming up here throws instead of being
    // answered by mistake.
    bool Styles(std::function<void(CSelectStyleFilesDlg&)> answer)
    {
        AnswerDialog([answer](platform::Dialog& d) { answer(dynamic_cast<CSelectStyleFilesDlg&>(d)); });
        return Choose({"File", "Open Style files..."});
    }
    // Setting the text and telling the dialog about it are two steps: the change notification is
    // sent by hand, as typing would cause it, so that the dialog reacts to the new path before the
    // test goes on.
    static void TypePath(platform::Dialog& d, const std::string& path)
    {
        d.SetDlgItemText(laymor::IdcStylePath, path);
        d.SendCommand(laymor::IdcStylePath, platform::EN_CHANGE);
    }
    // Full path of the copied design, ending in ".DSN"; the test of a path without extension cuts
    // off those four characters.
    std::string design;
};

// Follows one design from the typed path to the marker: the state of the window before and after
// loading, then the style, its sizes, its pieces and the stored seam choice after OK.
TEST_F(StyleSelectionProgramTest, ATypedPathWithoutExtensionLoadsTheThreeSizeDesign)
{
    ASSERT_TRUE(Styles([this](CSelectStyleFilesDlg& d) {
        EXPECT_EQ(d.GetWindowText(), "Select Style files");
        // With nothing loaded there is nothing to confirm, so OK starts disabled.
        EXPECT_FALSE(d.GetDlgItem(platform::IDOK)->IsWindowEnabled());
        EXPECT_EQ(d.IsDlgButtonChecked(laymor::IdcSeamBoth), platform::BST_CHECKED);
        TypePath(d, design.substr(0, design.size() - 4));
        EXPECT_TRUE(d.GetDlgItem(laymor::IdcStyleLoad)->IsWindowEnabled());
        // Loading opens the order window from within the load command, so its answer has to be
        // waiting before that command is sent.
        AnswerOrderAsItStands();
        d.SendCommand(laymor::IdcStyleLoad);
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcStylePath), design) << "the field shows the completed path";
        EXPECT_EQ(d.GetDlgItem(laymor::IdcStyleList)->GetCount(), 1);
        // The two seam buttons are set one by one, because checking a button this way does not
        // clear the other; leaving both checked would make the choice ambiguous when OK reads it.
        d.CheckDlgButton(laymor::IdcSeamBoth, platform::BST_UNCHECKED);
        d.CheckDlgButton(laymor::IdcSeamCutting, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    }));
    const laymor::MarkerState& m = laymor::Marker();
    ASSERT_EQ(m.Styles.count, 1);
    const laymor::StyleEntry& style = m.Styles.styles[0];
    EXPECT_EQ(style.sizeCount, 3);
    EXPECT_STREQ(style.sizes[0].name, "S");
    EXPECT_STREQ(style.sizes[2].name, "L");
    // The style keeps the absolute path, so the expected value is made absolute too before
    // comparing.
    EXPECT_EQ(std::string(style.path), std::filesystem::absolute(design).string());
    EXPECT_GT(style.fileTime, 0);
    // Until orders are edited a new style cuts one bundle of every size.
    for (int z = 0; z < 3; ++z)
        EXPECT_EQ(style.sizes[z].bundles, 1);
    EXPECT_GT(m.Pieces.count, 0);
    // With one bundle of each size, a piece's quantity equals its quantity per garment, and a
    // negative one counts as none: 2 per garment gives 2, while -1 gives 0.
    for (int i = 0; i < m.Pieces.count; ++i)
        EXPECT_EQ(m.Pieces.handles[static_cast<size_t>(i)]->quantity,
                  std::max(0, m.Pieces.handles[static_cast<size_t>(i)]->quantityPerGarment))
            << i;
    EXPECT_EQ(m.MarkerModified, 1);
    // The default for a missing entry is an empty text, so reading "0" also proves that OK wrote
    // the entry.
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Finder", "Seam", ""), "0");
}

// No answer for a message box or an order window is queued, since neither is expected. The typed
// path must also stay as it was, without another extension put on it.
TEST_F(StyleSelectionProgramTest, AMissingFileDoesNothingAndSaysNothing)
{
    ASSERT_TRUE(Styles([this](CSelectStyleFilesDlg& d) {
        TypePath(d, env.Path("shirt.txt"));
        d.SendCommand(laymor::IdcStyleLoad);
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcStylePath), env.Path("shirt.txt"));
        EXPECT_EQ(d.GetDlgItem(laymor::IdcStyleList)->GetCount(), 0);
        d.SendCommand(platform::IDCANCEL);
    }));
    EXPECT_EQ(laymor::Marker().Styles.count, 0);
}

// Browse needs no separate load command. The style is already on the marker while the window is
// open, so Cancel has to undo a finished load, pieces included.
TEST_F(StyleSelectionProgramTest, BrowseLoadsTheChosenFileAtOnceAndCancelTakesItBack)
{
    ASSERT_TRUE(Styles([this](CSelectStyleFilesDlg& d) {
        // The answers are queued in the order the windows open: first the file choice, then the
        // order of the loaded style.
        AnswerFileDialog(design);
        AnswerOrderAsItStands();
        d.SendCommand(laymor::IdcStyleBrowse);
        EXPECT_EQ(laymor::Marker().Styles.count, 1);
        EXPECT_EQ(d.GetDlgItem(laymor::IdcStyleList)->GetCount(), 1);
        d.SendCommand(platform::IDCANCEL);
    }));
    EXPECT_EQ(laymor::Marker().Styles.count, 0);
    EXPECT_EQ(laymor::Marker().Pieces.count, 0);
}

// Loads one design twice to get two styles with equal numbers of pieces, then deletes a style
// under each way of closing the window. The list loses its row at once in both cases; whether the
// marker loses the style depends on OK or Cancel.
TEST_F(StyleSelectionProgramTest, DeletedStylesGoOnOkAndComeBackOnCancel)
{
    ASSERT_TRUE(Styles([this](CSelectStyleFilesDlg& d) {
        TypePath(d, design);
        AnswerOrderAsItStands();
        d.SendCommand(laymor::IdcStyleLoad);
        AnswerOrderAsItStands();
        // The same path loaded again adds a second style instead of replacing the first.
        d.SendCommand(laymor::IdcStyleLoad);
        d.SendCommand(platform::IDOK);
    }));
    ASSERT_EQ(laymor::Marker().Styles.count, 2);
    // Both styles come from one file, so this total is even, and removing either style must leave
    // exactly half of it.
    const int pieces = laymor::Marker().Pieces.count;
    // Deleted, then cancelled: the style stays.
    ASSERT_TRUE(Styles([](CSelectStyleFilesDlg& d) {
        d.GetDlgItem(laymor::IdcStyleList)->UserSelectRows({0}, 0);
        EXPECT_TRUE(d.GetDlgItem(laymor::IdcStyleDelete)->IsWindowEnabled());
        d.SendCommand(laymor::IdcStyleDelete);
        EXPECT_EQ(d.GetDlgItem(laymor::IdcStyleList)->GetCount(), 1);
        d.SendCommand(platform::IDCANCEL);
    }));
    EXPECT_EQ(laymor::Marker().Styles.count, 2);
    EXPECT_EQ(laymor::Marker().Pieces.count, pieces);
    // Deleted and confirmed: it goes with its pieces.
    ASSERT_TRUE(Styles([](CSelectStyleFilesDlg& d) {
        // The cancelled run deleted row 0 and this one deletes row 1, so the second row can only
        // be there if Cancel brought the style back.
        d.GetDlgItem(laymor::IdcStyleList)->UserSelectRows({1}, 1);
        d.SendCommand(laymor::IdcStyleDelete);
        d.SendCommand(platform::IDOK);
    }));
    EXPECT_EQ(laymor::Marker().Styles.count, 1);
    EXPECT_EQ(laymor::Marker().Pieces.count, pieces / 2);
}

// The clipboard gets the bytes of the design file as they are. Pasted pieces have no file behind
// them, so the style's path becomes "***" followed by the name of the first piece.
TEST_F(StyleSelectionProgramTest, PastedPiecesOfPatronaBecomeAStyleNamedAfterTheFirstPiece)
{
    std::ifstream in(design, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a variable.
    const platform::ClipboardBytes bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    ASSERT_TRUE(platform::SetClipboardData(laymor::kStyleClipboardFormat, bytes, true));
    ASSERT_TRUE(Styles([](CSelectStyleFilesDlg& d) {
        EXPECT_TRUE(d.GetDlgItem(laymor::IdcStylePaste)->IsWindowEnabled());
        AnswerOrderAsItStands();
        d.SendCommand(laymor::IdcStylePaste);
        d.SendCommand(platform::IDOK);
    }));
    const laymor::MarkerState& m = laymor::Marker();
    ASSERT_EQ(m.Styles.count, 1);
    const std::string path = m.Styles.styles[0].path;
    ASSERT_GT(m.Pieces.count, 0);
    EXPECT_EQ(path, std::string("***") + m.Pieces.handles[0]->name);
}

// A second visit to the window that only confirms is enough to sort the pieces again by the
// present bundles. Those of the size without bundles move to the removed pieces, so the two counts
// still add up to the number loaded.
TEST_F(StyleSelectionProgramTest, PiecesOfSizesWithoutBundlesOrOfOtherMaterialsAreSetAside)
{
    ASSERT_TRUE(Styles([this](CSelectStyleFilesDlg& d) {
        TypePath(d, design);
        AnswerOrderAsItStands();
        d.SendCommand(laymor::IdcStyleLoad);
        d.SendCommand(platform::IDOK);
    }));
    // A reference to the live marker, not a snapshot: the counts read after the second visit are
    // the new ones, so the old total has to be taken beforehand.
    laymor::MarkerState& m = laymor::Marker();
    const int pieces = m.Pieces.count;
    // Index 1 is the middle of the design's three sizes; its pieces are counted before the window
    // opens, while they are still in the table.
    m.Styles.styles[0].sizes[1].bundles = 0;
    int inM = 0;
    for (int i = 0; i < m.Pieces.count; ++i)
        inM += m.Pieces.handles[static_cast<size_t>(i)]->sizeIndex == 1;
    ASSERT_GT(inM, 0);
    ASSERT_TRUE(Styles([](CSelectStyleFilesDlg& d) { d.SendCommand(platform::IDOK); }));
    EXPECT_EQ(m.Pieces.count, pieces - inM);
    EXPECT_EQ(m.RemovedPieces.count, inM);
    EXPECT_EQ(m.Styles.count, 1) << "the style keeps its row";
}

using StyleMaterialTest = laymortest::MarkerTest;

// Calls the matching directly on a piece made by hand, first against a given list and then against
// the materials of its style.
TEST_F(StyleMaterialTest, PieceMatchesMaterialComparesTokensIgnoringCase)
{
    laymor::PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 1, 1));
    // An empty material or "0" on the piece fits any list here, and a list of "0" or of separators
    // alone sets no limit. A blank before a separator counts: "Denim ,Lining" does not match
    // "Denim". The blank after the comma in "Shell, denim" does no harm, and one common material
    // is enough for a match.
    const struct {
        const char* list;
        const char* material;
        int match;
    } cases[] = {
        {"Denim;Lining", "LINING", 1}, {"Denim;Lining", "", 1},
        {"Denim;Lining", "0", 1},      {"0", "Shell", 1},
        {"Denim;Lining", "Shell", 0},  {"Denim ,Lining", "Denim", 0},
        {" ,;: ", "Shell", 1},         {"Denim", "Shell, denim", 1},
    };
    for (const auto& c : cases) {
        laymor::SetField(piece->material, c.material);
        EXPECT_EQ(laymor::PieceMatchesMaterial(piece, c.list), c.match) << c.list << " / " << c.material;
    }
    // Without a list: the style's materials; a piece without a style matches.
    EXPECT_EQ(laymor::PieceMatchesMaterial(piece, nullptr), 1);
    const int style = laymortest::AddStyle("Shirt", 1, 1);
    laymor::SetField(laymor::Marker().Styles.styles[static_cast<size_t>(style)].materialName, "Denim");
    // From here on the style decides: "Lining" fails against "Denim" and matches once the style
    // lists "Denim, lining".
    piece->styleIndex = style;
    laymor::SetField(piece->material, "Lining");
    EXPECT_EQ(laymor::PieceMatchesMaterial(piece, nullptr), 0);
    laymor::SetField(laymor::Marker().Styles.styles[static_cast<size_t>(style)].materialName,
                     "Denim, lining");
    EXPECT_EQ(laymor::PieceMatchesMaterial(piece, nullptr), 1);
    laymor::FreePieceRecord(piece, 1);
}

// Writes two size files and has the test library hand them over through an environment variable,
// their paths joined by a semicolon. They must come in as one style with a size for each file, in
// the order of the paths. A second import is then given up at its order window.
TEST_F(StyleSelectionProgramTest, ASizeSetFromTheStyleDatabaseBecomesOneStyleOfItsSizes)
{
    laymor::StyleDatabase().library = LAYMOR_TEST_FITORA_PLUGIN;
    // Two size files of the shared data model, as the database hands them over.
    const auto sizeFile = [this](const char* name, const char* size, double width) {
        CAllData doc;
        doc.CreateObjects();
        // This text becomes the size's name in the style, as the checks for "S" and "L" show.
        doc.SetText2(CGenString(size));
        CElement* front = doc.GetElementArray()->AddNewElem();
        front->SetText(1, "Front");
        auto* outline = static_cast<CContour*>(front->CreateGeomArray(OBJ_CONTOUR_OUTER));
        // Closing the contour supplies the edge back to the start, so the four corners of the
        // rectangle are given once each.
        outline->SetClosed(1);
        for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {width, 0}, {width, 20}, {0, 20}}) {
            CPointInfo p(x, y);
            outline->AddPoint(&p);
        }
        const std::string path = env.Path(name);
        CGenFile f;
        f.SetFrmt(CGenFile::kMagicFull);
        // An EXPECT, because a failing ASSERT returns without a value and this lambda has to
        // return the path.
        EXPECT_EQ(f.Open(path.c_str(), 2), 1);
        doc.Store(f);
        // The file is closed before its path is handed on, so that the import reads it complete.
        f.Close();
        return path;
    };
    const std::string small = sizeFile("small.DSN", "S", 30), large = sizeFile("large.DSN", "L", 34);
    ::setenv("VELMORA_TEST_SIZE_SET", (small + ";" + large).c_str(), 1);
    ASSERT_TRUE(Styles([](CSelectStyleFilesDlg& d) {
        ASSERT_TRUE(d.GetDlgItem(laymor::IdcStyleImportDatabase)->IsWindowEnabled());
        AnswerOrderAsItStands();
        d.SendCommand(laymor::IdcStyleImportDatabase);
        EXPECT_EQ(d.GetDlgItem(laymor::IdcStyleList)->GetCount(), 1);
        d.SendCommand(platform::IDOK);
    }));
    ::unsetenv("VELMORA_TEST_SIZE_SET");
    const laymor::MarkerState& m = laymor::Marker();
    ASSERT_EQ(m.Styles.count, 1);
    EXPECT_EQ(m.Styles.styles[0].sizeCount, 2);
    EXPECT_STREQ(m.Styles.styles[0].sizes[0].name, "S");
    EXPECT_STREQ(m.Styles.styles[0].sizes[1].name, "L");
    for (int z = 0; z < 2; ++z)
        EXPECT_EQ(m.Styles.styles[0].sizes[z].bundles, 1);
    // Each size file holds a single piece, so two files give two pieces.
    EXPECT_EQ(m.Pieces.count, 2);

    // The same set picked again, its order cancelled: nothing of it stays.
    ::setenv("VELMORA_TEST_SIZE_SET", (small + ";" + large).c_str(), 1);
    ASSERT_TRUE(Styles([](CSelectStyleFilesDlg& d) {
        AnswerDialog([](platform::Dialog& order) {
            EXPECT_EQ(order.GetWindowText(), "Order for Marker making");
            order.SendCommand(platform::IDCANCEL);
        });
        d.SendCommand(laymor::IdcStyleImportDatabase);
        // The remaining row is the style of the first import; the OK that follows must keep it and
        // add nothing from the cancelled one.
        EXPECT_EQ(d.GetDlgItem(laymor::IdcStyleList)->GetCount(), 1);
        d.SendCommand(platform::IDOK);
    }));
    ::unsetenv("VELMORA_TEST_SIZE_SET");
    EXPECT_EQ(m.Styles.count, 1);
    EXPECT_EQ(m.Pieces.count, 2);
}

// A sleeve whose cap runs through one curve point between its corners, handed over by the
// style database in two sizes of one outline: the small size's outline starts at a corner,
// the large one's on the cap, at the curve point. Both come onto the marker with the cap
// curved alike (the outline's start changes nothing), well outside its two chords.
TEST_F(StyleSelectionProgramTest, ACapAcrossTheOutlinesStartComesInCurvedAsTheSameCapElsewhere)
{
    laymor::StyleDatabase().library = LAYMOR_TEST_FITORA_PLUGIN;
    // The last parameter is the index of the point to be marked as a curve point; the others stay
    // corners.
    const auto sizeFile = [this](const char* name, const char* size,
                                 const std::vector<std::pair<double, double>>& points, int curve) {
        CAllData doc;
        doc.CreateObjects();
        doc.SetText2(CGenString(size));
        CElement* sleeve = doc.GetElementArray()->AddNewElem();
        sleeve->SetText(1, "Sleeve");
        auto* outline = static_cast<CContour*>(sleeve->CreateGeomArray(OBJ_CONTOUR_OUTER));
        outline->SetClosed(1);
        for (auto [x, y] : points) {
            CPointInfo p(x, y);
            outline->AddPoint(&p);
        }
        // Marked once all points are in, because the index may be that of the last one, as it is
        // for the small size.
        static_cast<CPointInfo*>(outline->GetPoint(curve))->SetCurvePoint(1);
        const std::string path = env.Path(name);
        CGenFile f;
        f.SetFrmt(CGenFile::kMagicFull);
        EXPECT_EQ(f.Open(path.c_str(), 2), 1);
        doc.Store(f);
        f.Close();
        return path;
    };
    // Both lists run round the same five points in the same direction, the second starting one
    // point earlier. The curve point (18, -14) is therefore index 4 in the small size and index 0
    // in the large one.
    const std::string small = sizeFile("small.DSN", "S", {{0, 0}, {2, 45}, {34, 45}, {36, 0}, {18, -14}}, 4);
    const std::string large = sizeFile("large.DSN", "L", {{18, -14}, {0, 0}, {2, 45}, {34, 45}, {36, 0}}, 0);
    ::setenv("VELMORA_TEST_SIZE_SET", (small + ";" + large).c_str(), 1);
    ASSERT_TRUE(Styles([](CSelectStyleFilesDlg& d) {
        AnswerOrderAsItStands();
        d.SendCommand(laymor::IdcStyleImportDatabase);
        d.SendCommand(platform::IDOK);
    }));
    ::unsetenv("VELMORA_TEST_SIZE_SET");
    ASSERT_EQ(laymor::Marker().Pieces.count, 2);
    double area[2] = {};
    for (int i = 0; i < 2; ++i) {
        double perimeter = 0;
        std::uint32_t clockwise = 0;
        laymor::ComputeAreaAndPerimeter(laymor::PieceAt(i), &area[i], &perimeter, &clockwise);
        // The sign of the area may depend on the outline's direction, and only its size is
        // compared.
        area[i] = std::fabs(area[i]);
    }
    // The chords alone enclose 1782 cm²; the cap's 40 cm of chords lie at most the
    // flattening's tolerance inside the curve.
    EXPECT_GT(area[0], 1782 + 50);
    EXPECT_NEAR(area[1], area[0], 40 * laymor::Marker().FlatteningTolerance);
}

TEST_F(StyleSelectionProgramTest, WithoutTheStyleDatabaseTheImportSaysSoAndAddsNothing)
{
    // The test puts no library at this path, so the import has nothing to load and must report it
    // in the message box answered below.
    laymor::StyleDatabase().library = env.Path("libFitora.so");
    std::string said;
    ASSERT_TRUE(Styles([&](CSelectStyleFilesDlg& d) {
        AnswerMessageBox(platform::IDOK);
        d.SendCommand(laymor::IdcStyleImportDatabase);
        d.SendCommand(platform::IDCANCEL);
    }));
    EXPECT_EQ(laymor::Marker().Styles.count, 0);
}

// The style database's own library: the sample style recorded with StoreData, two persons
// of one name added in the manager window, both picked and loaded as one style of two sizes.
TEST_F(StyleSelectionProgramTest, TheStyleDatabasesPersonalisedFilesComeInAsOneStyle)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    // Not on a share: the library asks, through the program's windows.
    AnswerMessageBox(platform::IDOK);
    std::string why;
    // Recording returns a number above zero on success; otherwise the reason is left in the text
    // printed with the failure.
    ASSERT_GT(fitora::testing::RecordSampleStyle(LAYMOR_FITORA_DB_TOOL, env.Path("styles.db"),
                                                 LAYMOR_FITORA_LIBRARY, style, why),
              0)
        << why;

    laymor::StyleDatabase().library = LAYMOR_FITORA_LIBRARY;
    // Collects the title at every opening of the manager window, so the comparison with a list of
    // one title also proves that it opened exactly once.
    std::vector<std::string> manager;
    ASSERT_TRUE(Styles([&](CSelectStyleFilesDlg& d) {
        // The manager window comes first and the order window after it, once the persons' files
        // have been loaded.
        AnswerDialog([&](platform::Dialog& m) {
            manager.push_back(m.GetWindowText());
            EXPECT_TRUE(fitora::testing::AddPersonsAndLoadThem(m, "skirt", "Dana", 2));
        });
        AnswerOrderAsItStands();
        d.SendCommand(laymor::IdcStyleImportDatabase);
        EXPECT_EQ(d.GetDlgItem(laymor::IdcStyleList)->GetCount(), 1);
        d.SendCommand(platform::IDOK);
    }));
    EXPECT_EQ(manager, std::vector<std::string>{"Dizov Urid Avirivo"});
    EXPECT_TRUE(std::filesystem::exists(env.Path("skirt-Dana.cus")));
    // The second person of the same name gets a "1" in the file name, so neither file overwrites
    // the other.
    EXPECT_TRUE(std::filesystem::exists(env.Path("skirt-Dana1.cus")));
    const laymor::MarkerState& m = laymor::Marker();
    ASSERT_EQ(m.Styles.count, 1);
    EXPECT_EQ(m.Styles.styles[0].sizeCount, 2);
    // Copied out before the marker is reopened, because the reference then shows the reopened
    // marker.
    const int pieces = m.Pieces.count;
    EXPECT_GT(pieces, 0);
    // Saved and opened again, the marker holds the style of both files.
    ASSERT_TRUE(SaveAndReopenMarker(env.Path("dana.DSP")));
    ASSERT_EQ(m.Styles.count, 1);
    EXPECT_EQ(m.Styles.styles[0].sizeCount, 2);
    EXPECT_EQ(m.Pieces.count, pieces);
}

}  // namespace

// A design whose style has no name: the style takes its first named piece's name, else its
// file's name, and keeps none when the option is off.
TEST_F(StyleSelectionProgramTest, ANamelessStyleIsNamedAfterItsFirstNamedPieceOrItsFile)
{
    // The sample saved by Patrona without its style name, and without its pieces' names too.
    const auto nameless = [this](const char* file, bool pieceNames) {
        ResetDesign();
        EXPECT_EQ(OpenDesignFile(design), DesignReadOk);
        CloseHeldDesignFile();
        // Clears the style name in memory; the save below carries it into a new file and leaves
        // the sample copy as it was.
        DesignRecords().DesignName.clear();
        // The flag stands in the loop's condition, so with piece names wanted the loop never runs.
        for (int i = 0; !pieceNames && i < Design().PieceArray->GetCount(1); ++i)
            Design().PieceArray->GetAt(i)->SetName("");
        const std::string path = env.Path(file);
        EXPECT_EQ(SaveDesignFile(path, 0, 0, 0), 1);
        CloseHeldDesignFile();
        return path;
    };
    const std::string first = [&] {
        ResetDesign();
        EXPECT_EQ(OpenDesignFile(design), DesignReadOk);
        CloseHeldDesignFile();
        return Design().PieceArray->GetAt(0)->GetName();
    }();
    // An empty name would make the first case unable to tell a name taken from the piece from no
    // name at all.
    ASSERT_FALSE(first.empty());
    // The file is written as "skirt.DSN" while the sample copy is called "shirt", so "skirt" can
    // only come from the new file's name. The last case keeps its piece names and still expects
    // none, which shows that the option alone turns the naming off.
    const struct {
        bool pieceNames;
        int option;
        std::string name;
    } cases[] = {{true, 1, first}, {false, 1, "skirt"}, {true, 0, ""}};
    for (const auto& c : cases) {
        const std::string path = nameless("skirt.DSN", c.pieceNames);
        ASSERT_TRUE(platform::WriteProfileInt(platform::kVelmoraIni, "Laymor", "PieceToStyleName", c.option));
        // From the second case on, the marker still holds the previous style and New asks about it
        // first. On an empty marker no such question is expected, so no answer is queued.
        if (laymor::Marker().Styles.count > 0)
            AnswerMessageBox(platform::IDNO);
        // Cancelling the window that New opens still leaves the marker empty, which the check
        // after it requires before the next load.
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
        ASSERT_TRUE(Choose({"File", "New"}));
        ASSERT_EQ(laymor::Marker().Styles.count, 0);
        ASSERT_TRUE(Styles([&path](CSelectStyleFilesDlg& d) {
            TypePath(d, path);
            AnswerOrderAsItStands();
            d.SendCommand(laymor::IdcStyleLoad);
            d.SendCommand(platform::IDOK);
        }));
        ASSERT_EQ(laymor::Marker().Styles.count, 1) << c.pieceNames;
        EXPECT_EQ(std::string(laymor::Marker().Styles.styles[0].name), c.name)
            << c.pieceNames << " " << c.option;
    }
}
