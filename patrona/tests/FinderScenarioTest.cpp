// The design finder used as a person uses it: opened from the File menu of the running
// program, a folder of designs searched for a piece name, the rows it lists, and a found
// design opened from its row; a found design's pieces previewed, and the found designs
// exported into one text file and reported.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "finder/FinderSheet.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/TestEnv.h"

namespace {

class ProgramScenarioFinder : public ProgramScreenTest {
protected:
    // The folder of designs: the bundled sample and a skirt written by the program.
    std::string DesignFolder()
    {
        const std::string folder = env.Path("designs");
        std::filesystem::create_directories(folder + "/older");
        std::filesystem::copy_file(SourceRoot() / "samples" / "designs" / "sample.dsn", folder + "/top.dsn");
        Celement* panel = PieceBuilder().Box(0, 0, 30, 60).Name("Front Panel").OnBoard().Add();
        panel->SetCode("SK1");
        panel->SetMaterial("Wool");
        PieceBuilder().Box(40, 0, 70, 60).Name("Back Panel").OnBoard().Add()->SetCode("SK2");
        DesignRecords().DesignName = "Skirt";
        EXPECT_EQ(SaveDesignFile(folder + "/older/skirt.dsn", SaveScopeDesign, 0, 1), 1);
        ClearDesign(1, 0, 0);
        Design().DocumentModified = 0;
        std::ofstream(folder + "/notes.txt") << "-P  \"Front\" \"F1\" \"\"\n";
        return folder;
    }
};

TEST_F(ProgramScenarioFinder, FindsThePiecesOfAFolderOfDesignsAndOpensOneFromItsRow)
{
    Start("");
    const std::string folder = DesignFolder();
    std::vector<std::string> rows, captions;
    AnswerDialog([&](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Finder");
        auto* sheet = dynamic_cast<platform::PropertySheet*>(&d);
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->GetActiveIndex(), 0);
        platform::Window& find = *sheet->GetPage(0);
        EXPECT_EQ(find.GetDlgItemText(1028), "Find designs and pieces");
        EXPECT_EQ(find.GetDlgItemText(1012), "*.dsn");
        find.SetDlgItemText(1014, folder);
        find.SetDlgItemText(1034, "Front*");
        find.CheckDlgButton(1022, 1);  // the subfolders too
        find.GetDlgItem(1004)->NotifyParent(platform::BN_CLICKED);
        platform::Window* list = d.GetDlgItem(1027);
        ASSERT_NE(list, nullptr);
        captions = list->GridColumns();
        for (int i = 0; i < list->GetCount(); ++i)
            rows.push_back(list->GetItemText(i));
        EXPECT_EQ(d.GetDlgItemText(1105), "Rows found: 2");
        // The top's row, chosen and opened.
        for (int i = 0; i < list->GetCount(); ++i) {
            if (list->GetItemText(i).rfind(folder + "/top.dsn", 0) == 0) {
                EXPECT_TRUE(platform::qt::ClickGridRow(*list, i));
            }
        }
        EXPECT_TRUE(find.GetDlgItem(1025)->IsWindowEnabled());
        find.GetDlgItem(1025)->NotifyParent(platform::BN_CLICKED);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Find designs and pieces..."}));

    EXPECT_EQ(captions, (std::vector<std::string>{"Design file", "Piece name", "Piece code", "Description",
                                                  "Changed", "Style name", "Material"}));
    ASSERT_EQ(rows.size(), 2u);
    auto cells = [](const std::string& row) {
        std::vector<std::string> c;
        size_t from = 0;
        for (size_t tab; (tab = row.find('\t', from)) != std::string::npos; from = tab + 1)
            c.push_back(row.substr(from, tab - from));
        c.push_back(row.substr(from));
        return c;
    };
    std::vector<std::vector<std::string>> found = {cells(rows[0]), cells(rows[1])};
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found[0][0], folder + "/older/skirt.dsn");
    EXPECT_EQ(found[0][1], "Front_Panel");
    EXPECT_EQ(found[0][2], "SK1");
    EXPECT_EQ(found[0][5], "Skirt");
    EXPECT_EQ(found[0][6], "Wool");
    EXPECT_EQ(found[1][0], folder + "/top.dsn");
    EXPECT_EQ(found[1][1], "Front");
    EXPECT_EQ(found[1][5], "Sample top");
    EXPECT_EQ(found[1][6], "Cotton");

    // The opened design stands in the program, and the criteria are kept for next time.
    EXPECT_EQ(DesignPath(), folder + "/top.dsn");
    EXPECT_EQ(Design().PieceArray->GetCount(1), 4);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Finder", "piece name", ""), "Front*");
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Finder", "path name", ""), folder);
}

// The pixels of the active caption's colour (the preview's fill) inside a rectangle.
int PreviewPixels(const platform::Bitmap& b, const platform::Rect& r)
{
    int n = 0;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, b.height); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, b.width); ++x) {
            const uint32_t p = b.pixels[size_t(y) * size_t(b.width) + size_t(x)];
            n += ((p >> 16) & 0xFF) == 10 && ((p >> 8) & 0xFF) == 36 && (p & 0xFF) == 106;
        }
    return n;
}

TEST_F(ProgramScenarioFinder, PreviewsAFoundDesignsPiecesAndExportsAndReportsTheFoundDesigns)
{
    Start("");
    const std::string folder = DesignFolder();
    const std::string target = env.Path("found designs.txt");
    const std::string top = folder + "/top.dsn", skirt = folder + "/older/skirt.dsn";
    env.Write("found designs.txt", "an older export\n");
    int firstPiece = 0, secondPiece = 0, changed = 0;
    std::vector<std::string> pieceRows, messages;
    std::string report, exported;
    AnswerDialog([&](platform::Dialog& d) {
        auto* sheet = dynamic_cast<CPropertySheetFind*>(&d);
        ASSERT_NE(sheet, nullptr);
        platform::Window& find = *sheet->GetPage(0);
        find.SetDlgItemText(1014, folder);
        find.CheckDlgButton(1022, 1);  // the subfolders too
        find.CheckDlgButton(1036, 1);  // one row per design
        find.GetDlgItem(1004)->NotifyParent(platform::BN_CLICKED);
        platform::Window* list = d.GetDlgItem(1027);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 2);
        int topRow = -1;
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetItemText(i).rfind(top + "\t", 0) == 0)
                topRow = i;
        ASSERT_GE(topRow, 0);

        // The Piece page loads the chosen row's design: its pieces, the first one drawn.
        ASSERT_TRUE(platform::qt::ClickGridRow(*list, topRow));
        ASSERT_TRUE(sheet->SetActivePage(1));
        platform::Window& piece = *sheet->GetPage(1);
        ASSERT_TRUE(piece.GetDlgItem(1015)->IsWindowEnabled());
        piece.GetDlgItem(1015)->NotifyParent(platform::BN_CLICKED);
        EXPECT_EQ(piece.GetDlgItemText(1098), top);
        platform::Window* pieces = piece.GetDlgItem(1096);
        for (int i = 0; i < pieces->GetCount(); ++i)
            pieceRows.push_back(pieces->GetItemText(i));
        const platform::Rect area = piece.GetDlgItem(1092)->GetWindowRect();
        piece.UpdateWindow();
        const auto before = platform::qt::GrabWidget(piece);
        ASSERT_TRUE(before.has_value());
        firstPiece = PreviewPixels(*before, area);
        // Another piece chosen in the list: its outline takes the place of the first.
        ASSERT_TRUE(platform::qt::ClickGridRow(*pieces, 1));
        piece.UpdateWindow();
        const auto after = platform::qt::GrabWidget(piece);
        ASSERT_TRUE(after.has_value());
        secondPiece = PreviewPixels(*after, area);
        for (size_t i = 0; i < after->pixels.size() && i < before->pixels.size(); ++i)
            changed += after->pixels[i] != before->pixels[i];

        // The Report page: both designs into one text file, which they replace.
        ASSERT_TRUE(sheet->SetActivePage(3));
        platform::Window& page = *sheet->GetPage(3);
        d.GetDlgItem(1100)->NotifyParent(platform::BN_CLICKED);  // Select all
        page.SetDlgItemText(1058, target);
        page.CheckDlgButton(1060, 0);
        AnswerMessageBox(platform::IDOK);
        page.GetDlgItem(1033)->NotifyParent(platform::BN_CLICKED);
        messages.push_back(platform::qt::AnsweredMessageBoxText());
        exported = platform::testing::TestEnv::ReadFile(target);
        // Once more from the results list's menu, appended this time.
        d.GetDlgItem(1100)->NotifyParent(platform::BN_CLICKED);
        page.CheckDlgButton(1060, 1);
        AnswerContextMenu(32782);
        AnswerMessageBox(platform::IDOK);
        list->UserContextCell(0, 0, {20, 10});
        messages.push_back(platform::qt::AnsweredMessageBoxText());
        // The report run opens each design and shows the report of them all.
        d.GetDlgItem(1100)->NotifyParent(platform::BN_CLICKED);
        ASSERT_TRUE(page.GetDlgItem(1055)->IsWindowVisible());
        AnswerDialog([&](platform::Dialog& r) {
            report = r.GetDlgItemText(1001);
            r.SendCommand(platform::IDOK);
        });
        page.GetDlgItem(1055)->NotifyParent(platform::BN_CLICKED);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Find designs and pieces..."}));

    EXPECT_EQ(pieceRows.size(), 4u);
    // Each piece is drawn filled in the preview, and the second differs from the first.
    EXPECT_GT(firstPiece, 200);
    EXPECT_GT(secondPiece, 200);
    EXPECT_GT(changed, 50);
    // The text file holds both designs' reports and nothing of what it held before.
    const std::string told = "The selected files were exported to " + target + ".";
    EXPECT_EQ(messages, (std::vector<std::string>{told, told}));
    EXPECT_EQ(exported.find("an older export"), std::string::npos);
    for (const char* name : {"Front_Panel", "Skirt", "Sample top"})
        EXPECT_NE(exported.find(name), std::string::npos) << name << " in " << exported;
    // The second export follows the first.
    const std::string text = platform::testing::TestEnv::ReadFile(target);
    EXPECT_EQ(text.substr(0, exported.size()), exported);
    EXPECT_NE(text.find("Skirt", exported.size()), std::string::npos);
    // The report shows the same designs.
    for (const char* name : {"Front_Panel", "Skirt", "Sample top"})
        EXPECT_NE(report.find(name), std::string::npos) << name << " in " << report;
}

}  // namespace
