// The splicing table of a marker in the running program: Marker > Check Current Solution,
// "Splicing table...", a minimum splice length typed and ReCalc, the pairs listed, then
// Print into the print folder (the PDF's text read with pdftotext). Every stretch in which
// a roll may end over a piece gets a pair, the last one at the used length too.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "laymor/dialogs/CheckSolutionDialog.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/PlotPages.h"
#include "platform/profile.h"

namespace {

class SplicingTableProgramTest : public laymortest::LaymorProgramTest {
protected:
    // The marker of pieces over the spans, opened in the program; the lines the splicing
    // table lists for the minimum typed (cm), after printing it into `printFolder`.
    std::vector<std::string> SplicingLines(const std::vector<std::pair<double, double>>& spans,
                                           const std::string& minimum, const std::string& printFolder)
    {
        std::vector<std::string> lines;
        EXPECT_EQ(laymortest::BuildSpanMarker(spans), 1);
        const std::string path = SavedMarkerFile("spans");
        std::filesystem::create_directories(printFolder);
        platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", printFolder);
        Start(path);
        EXPECT_EQ(laymor::Marker().Items.count, static_cast<int>(spans.size()));
        AnswerDialog([](platform::Dialog& d) {
            EXPECT_EQ(d.GetWindowText(), "Check Solution");
            EXPECT_TRUE(d.GetDlgItem(laymor::IdcCheckSplicing)->IsWindowEnabled());
            d.SendCommand(laymor::IdcCheckSplicing);
            d.SendCommand(platform::IDCANCEL);
        });
        AnswerDialog([&lines, minimum](platform::Dialog& d) {
            EXPECT_EQ(d.GetWindowText(), "Splicing table");
            d.SetDlgItemText(laymor::IdcSpliceMin, minimum);
            d.SetDlgItemText(laymor::IdcSpliceMax, "30");
            d.SendCommand(laymor::IdcSpliceRecalc);
            platform::Window* list = d.GetDlgItem(laymor::IdcSpliceList);
            for (int i = 0; i < list->GetCount(); ++i)
                lines.push_back(list->GetItemText(i));
            d.SendCommand(laymor::IdcSplicePrint);
            d.SendCommand(platform::IDCANCEL);
        });
        EXPECT_TRUE(Choose({"Marker", "Check Current Solution..."}));
        return lines;
    }
};

// The last stretch, from 95 to the used length of 105, is shorter than the minimum of 10:
// a roll ending in it cuts the piece from 95 to 105 all the same, so it keeps its pair
// (the table listed the first two pairs only, and a marker of two separate pieces with a
// minimum of 60 got an empty table).
TEST_F(SplicingTableProgramTest, TheStretchEndingAtTheUsedLengthKeepsItsPairUnderAnyMinimum)
{
    const std::string folder = env.Path("printed");
    const std::vector<std::string> lines = SplicingLines({{0, 60}, {50, 100}, {95, 105}}, "10", folder);
    EXPECT_EQ(lines, (std::vector<std::string>{"     60.0           0.0", "    100.0          50.0",
                                               "    105.0          95.0"}));
    std::vector<std::string> pdfs;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".pdf")
            pdfs.push_back(e.path().string());
    ASSERT_EQ(pdfs.size(), 1u) << "the splicing table is printed";
    const std::string text = laymortest::CommandOutput("pdftotext -layout '" + pdfs[0] + "' - 2>/dev/null");
    ASSERT_NE(text.find("SPLICING"), std::string::npos) << "pdftotext reads the printed table:\n" << text;
    EXPECT_NE(text.find("105.0"), std::string::npos) << text;
    EXPECT_NE(text.find("95.0"), std::string::npos) << text;
}

TEST_F(SplicingTableProgramTest, TwoSeparatePiecesUnderALargeMinimumGiveTheLastStretchsPair)
{
    EXPECT_EQ(SplicingLines({{0, 50}, {60, 100}}, "60", env.Path("printed")),
              (std::vector<std::string>{"    100.0          60.0"}));
}

}  // namespace
