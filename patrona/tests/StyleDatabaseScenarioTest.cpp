// A made-to-measure pattern maker takes a style out of the style database: File > Style
// from database opens the database's manager window (the library bound beside the
// program at start-up), where a person is added, measured and loaded; the board draws the
// personalised style's pieces where its file puts them, and the saved design keeps them.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "fitora/testing/ManagerHands.h"
#include "fitora/testing/SampleDatabase.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/paths.h"

namespace {

class ProgramScenarioStyleDatabase : public ProgramScreenTest {
protected:
    // An empty database made by the tool, kept as the library's database, with the sample
    // style recorded in it through the library's StoreData; the program started.
    void SetUp() override
    {
        ProgramScreenTest::SetUp();
        style = env.Path("skirt.cus");
        std::filesystem::copy_file(SourceRoot() / "samples" / "styles" / "skirt.cus", style);
        Start("");
        ASSERT_TRUE(StyleDatabaseHooks().GetMultiDimSet) << "bound from the program folder at start-up";
        AnswerMessageBox(platform::IDOK);  // not on a share: record the local path
        std::string why;
        ASSERT_GT(fitora::testing::RecordSampleStyle(PATRONA_FITORA_DB_TOOL, env.Path("styles.db"),
                                                     platform::ProgramDirectory() + "/libFitora.so", style,
                                                     why),
                  0)
            << why;
    }
    // The bounds of the first piece of a written style file.
    CDblRect FirstPieceOf(const std::string& file) const
    {
        CAllData doc;
        double version = 0;
        EXPECT_EQ(doc.Load(env.Path(file).c_str(), version), 1) << file;
        return doc.GetElementArray()->GetSize() > 0 ? doc.GetElementArray()->GetAt(0)->GetMinMax()
                                                    : CDblRect();
    }
    // The design's first piece made current and all pieces fitted into the board; the
    // board's picture of its outline (the largest line in the size's colour) stands
    // where the world rectangle falls on the board. The outline's height in world units.
    double JudgeOutline(const CDblRect& expected, const std::string& when)
    {
        ClickCell(0);
        EXPECT_TRUE(Choose({"View", "Fit all pieces"}));
        // The size's line colour: the board's most frequent one besides the white ground and
        // the black of the selection frame.
        const platform::Bitmap board = GrabBoard();
        std::map<uint32_t, int> counts;
        for (uint32_t p : board.pixels)
            if ((p & 0xFFFFFF) != 0xFFFFFF && (p & 0xFFFFFF) != 0)
                ++counts[p & 0xFFFFFF];
        EXPECT_FALSE(counts.empty()) << when;
        const uint32_t line =
            counts.empty() ? 0 : std::max_element(counts.begin(), counts.end(), [](auto& x, auto& y) {
                                     return x.second < y.second;
                                 })->first;
        const std::vector<platform::Rect> regions = RegionsOf(board, line, 100);
        EXPECT_FALSE(regions.empty()) << when;
        if (regions.empty())
            return 0;
        const platform::Rect outline = *std::max_element(
            regions.begin(), regions.end(), [](const platform::Rect& a, const platform::Rect& b) {
                return a.Width() * a.Height() < b.Width() * b.Height();
            });
        const platform::Point topLeft = At(expected.xmin, expected.ymax),
                              bottomRight = At(expected.xmax, expected.ymin);
        // The corner points' markers reach a few pixels past the line, a notch's mark more.
        EXPECT_NEAR(outline.top, topLeft.y, 4) << when;
        EXPECT_NEAR(outline.bottom, bottomRight.y, 4) << when;
        EXPECT_NEAR(outline.left, topLeft.x, 10) << when;
        EXPECT_NEAR(outline.right, bottomRight.x, 10) << when;
        const double pixelsPerUnit = std::abs(At(0, 100).y - At(0, 0).y) / 100.0;
        return pixelsPerUnit > 0 ? outline.Height() / pixelsPerUnit : 0;
    }
    std::string style;
};

// Two persons of one name, the first measured longer in the values grid and both loaded:
// the design takes the first person's style, drawn where its file puts it and kept by the
// saved design; taken again for the second person alone, the same piece is drawn shorter.
TEST_F(ProgramScenarioStyleDatabase, ThePersonsStyleIsDrawnWhereItsFilePutsIt)
{
    AnswerDialog([](platform::Dialog& m) {
        EXPECT_EQ(m.GetWindowText(), "Dizov Urid Avirivo");
        ASSERT_TRUE(fitora::testing::AddPersons(m, "skirt", "Dana", 2));
        ASSERT_TRUE(fitora::testing::TypeValue(m, "Dana", 0, "SkirtLength", "90"));
        ASSERT_TRUE(fitora::testing::LoadPersons(m, "Dana", {0, 1}));
    });
    ASSERT_TRUE(Choose({"File", "Style from database..."}));
    ASSERT_TRUE(std::filesystem::exists(env.Path("skirt-Dana1.cus")));
    CAllData skirt;
    double version = 0;
    ASSERT_EQ(skirt.Load(style.c_str(), version), 1);
    ASSERT_EQ(Design().PieceArray->GetCount(1), skirt.GetElementArray()->GetSize());
    const CDblRect longer = FirstPieceOf("skirt-Dana.cus");
    EXPECT_GT(longer.Height(), FirstPieceOf("skirt-Dana1.cus").Height() + 20);
    const double longHeight = JudgeOutline(longer, "taken");
    Shot("style-database-long");

    const std::string saved = env.Path("dana.dsn");
    ASSERT_TRUE(SaveAs(saved));
    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_EQ(Design().PieceArray->GetCount(1), 0);
    ASSERT_TRUE(Open(saved));
    ASSERT_EQ(Design().PieceArray->GetCount(1), skirt.GetElementArray()->GetSize());
    EXPECT_NEAR(JudgeOutline(longer, "opened again"), longHeight, 1);

    // The second person alone: Load Style writes its file under the person's name.
    ASSERT_TRUE(NewEmptyDesign());
    AnswerDialog([](platform::Dialog& m) {
        platform::TreeControl* tree = fitora::testing::ManagerTree(m);
        ASSERT_NE(tree, nullptr);
        // The tree sorts the persons afresh: the one not measured is the one whose length
        // is still the style's.
        int other = -1, measuredCount = 0;
        for (int nth = 0; nth < 2; ++nth) {
            const platform::TreeControl::Item dana = fitora::testing::FindItem(*tree, "Dana", nth);
            ASSERT_NE(dana, platform::TreeControl::kNone);
            bool measured = false;
            for (auto i = tree->GetChildItem(dana); i != platform::TreeControl::kNone;
                 i = tree->GetNextSiblingItem(i))
                measured = measured || tree->GetItemText(i) == "SkirtLength = 90.00";
            measuredCount += measured;
            if (!measured)
                other = nth;
        }
        ASSERT_EQ(measuredCount, 1) << "one person keeps the typed value, the other the style's";
        ASSERT_TRUE(fitora::testing::LoadPersons(m, "Dana", {other}));
    });
    ASSERT_TRUE(Choose({"File", "Style from database..."}));
    const CDblRect shorter = FirstPieceOf("skirt-Dana.cus");
    EXPECT_LT(shorter.Height(), longer.Height() - 20);
    const double shortHeight = JudgeOutline(shorter, "second person");
    EXPECT_NEAR(longHeight - shortHeight, longer.Height() - shorter.Height(), 1);
    Shot("style-database-short");
}

}  // namespace
