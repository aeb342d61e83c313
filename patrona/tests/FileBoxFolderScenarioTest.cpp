// A pattern maker works on a design kept in its own folder: the file boxes that the import
// and the plotter setup open start in that folder, as Patrona's own do, when nothing else
// names one. Judged by the folder each box starts in.
#include <filesystem>

#include "import/dialogs/ImportDlg.h"
#include "patrona/testing/ProgramTest.h"
#include "plotter/dialogs/PlotterListDlg.h"

namespace {

class ProgramScenarioFileBoxes : public ProgramScreenTest {
protected:
    // The next file box: the folder it starts in, then cancelled.
    static void NoteStartFolder(std::string& folder)
    {
        AnswerDialog([&folder](platform::Dialog& d) {
            auto& box = dynamic_cast<platform::FileDialog&>(d);
            folder = box.m_ofn.initialDir;
            box.UserCancel();
        });
    }
};

TEST_F(ProgramScenarioFileBoxes, ImportAndPlotterSetupBoxesStartInTheDesignsFolder)
{
    const std::filesystem::path folder = env.Path("styles/spring");
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(SamplePath(), folder / "coat.dsn");
    Start((folder / "coat.dsn").string());

    // Patrona's own box, for comparison: File > Open.
    std::string openStart, importStart, plotterStart;
    NoteStartFolder(openStart);
    ASSERT_TRUE(Choose({"File", "Open..."}));
    EXPECT_EQ(openStart, folder.string());

    // File > Import..., Browse.
    AnswerDialog([](platform::Dialog& d) {
        d.SendCommand(CImportDlg::BrowseButton);
        d.SendCommand(platform::IDCANCEL);
    });
    NoteStartFolder(importStart);
    ASSERT_TRUE(Choose({"File", "Import..."}));
    EXPECT_EQ(importStart, folder.string()) << "the import's box";

    // File > Plotter setup..., Browse for the settings file.
    AnswerDialog([](platform::Dialog& d) {
        d.SendCommand(CPlotterListDlg::BrowseButton);
        d.SendCommand(platform::IDCANCEL);
    });
    NoteStartFolder(plotterStart);
    ASSERT_TRUE(Choose({"File", "Plotter setup..."}));
    EXPECT_EQ(plotterStart, folder.string()) << "the plotter setup's box";
    EXPECT_EQ(platform::qt::PendingAnswers(), 0);
}

}  // namespace
