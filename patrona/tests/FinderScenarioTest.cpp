// The design finder used as a person uses it: opened from the File menu of the running
// program, a folder of designs searched for a piece name, the rows it lists, and a found
// design opened from its row.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/profile.h"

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
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetItemText(i).rfind(folder + "/top.dsn", 0) == 0)
                EXPECT_TRUE(platform::qt::ClickGridRow(*list, i));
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

}  // namespace
