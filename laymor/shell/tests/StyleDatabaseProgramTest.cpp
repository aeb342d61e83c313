// A style from the style database's own library in the running program: File > Open Style
// files, the database button, persons picked in the manager window; the board draws each
// person's pieces at that person's measures, and the saved marker keeps them.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "datrix/AllData.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "fitora/testing/ManagerHands.h"
#include "fitora/testing/SampleDatabase.h"
#include "laymor/dialogs/SizeSets.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/output/DrawColors.h"
#include "laymor/testing/LaymorProgramTest.h"

namespace {

class StyleDatabaseProgramTest : public laymortest::LaymorProgramTest {
protected:
    // The regions of the pieces' fill: a piece thinner than a line of its label is cut by the
    // label's text, and its parts on the same rows, a label's width apart, are one piece.
    static std::vector<platform::Rect> PiecesShown(const platform::Bitmap& shown, uint32_t fill)
    {
        constexpr int kLabelLine = 12, kLabelWidth = 60;
        std::vector<platform::Rect> parts = RegionsOf(shown, fill, 200);
        std::vector<platform::Rect> pieces;
        for (const platform::Rect& r : parts) {
            auto joined = std::find_if(pieces.begin(), pieces.end(), [&](const platform::Rect& p) {
                return p.Height() < kLabelLine && r.Height() < kLabelLine && std::abs(p.top - r.top) <= 1 &&
                       std::abs(p.bottom - r.bottom) <= 1 && r.left >= p.right &&
                       r.left - p.right < kLabelWidth;
            });
            if (joined == pieces.end()) {
                pieces.push_back(r);
                continue;
            }
            *joined = platform::Rect{joined->left, std::min(joined->top, r.top), r.right,
                                     std::max(joined->bottom, r.bottom)};
        }
        return pieces;
    }
    // An empty database made by the tool, kept as the library's database, with the sample
    // style recorded in it through the library's StoreData.
    void SetUp() override
    {
        LaymorProgramTest::SetUp();
        Start();
        style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
        AnswerMessageBox(platform::IDOK);  // not on a share: record the local path
        std::string why;
        ASSERT_GT(fitora::testing::RecordSampleStyle(LAYMOR_FITORA_DB_TOOL, env.Path("styles.db"),
                                                     LAYMOR_FITORA_LIBRARY, style, why),
                  0)
            << why;
        laymor::StyleDatabase().library = LAYMOR_FITORA_LIBRARY;
    }
    // File > Open Style files, the database button with the manager window answered, the
    // order confirmed and OK.
    bool FromDatabase(std::function<void(platform::Dialog&)> manager)
    {
        AnswerDialog([manager](platform::Dialog& d) {
            AnswerDialog(manager);
            AnswerOrderAsItStands();
            d.SendCommand(laymor::IdcStyleImportDatabase);
            d.SendCommand(platform::IDOK);
        });
        return Choose({"File", "Open Style files..."});
    }
    std::string style;
};

// Two persons of one name, the second measured longer in the values grid, both loaded as
// one style: the pieces still to place are drawn at each person's solved size, side by
// side in the order of the files; saved and opened again, the marker draws them the same.
TEST_F(StyleDatabaseProgramTest, EachPersonsPiecesAreDrawnAtThatPersonsMeasures)
{
    ASSERT_TRUE(FromDatabase([](platform::Dialog& m) {
        EXPECT_EQ(m.GetWindowText(), "Dizov Urid Avirivo");
        ASSERT_TRUE(fitora::testing::AddPersons(m, "skirt", "Dana", 2));
        ASSERT_TRUE(fitora::testing::TypeValue(m, "Dana", 1, "SkirtLength", "90"));
        ASSERT_TRUE(fitora::testing::LoadPersons(m, "Dana", {0, 1}));
    }));
    const laymor::MarkerState& m = laymor::Marker();
    ASSERT_EQ(m.Styles.count, 1);
    ASSERT_EQ(m.Styles.styles[0].sizeCount, 2);

    // What each written file's pieces measure, in the order the style reads them.
    std::vector<CDblRect> pieces;
    size_t perPerson = 0;
    for (const char* file : {"skirt-Dana.cus", "skirt-Dana1.cus"}) {
        CAllData doc;
        double version = 0;
        ASSERT_EQ(doc.Load(env.Path(file).c_str(), version), 1) << file;
        for (int i = 0; i < doc.GetElementArray()->GetSize(); ++i)
            pieces.push_back(doc.GetElementArray()->GetAt(i)->GetMinMax());
        perPerson = perPerson ? perPerson : pieces.size();
    }
    ASSERT_EQ(m.Pieces.count, static_cast<int>(pieces.size()));
    ASSERT_GE(perPerson, 2u);
    ASSERT_EQ(pieces.size(), 2 * perPerson);
    EXPECT_GT(pieces[perPerson].Height(), pieces[0].Height() + 10) << "the second person's front is longer";

    // Each piece a region of its size's colour, as large as its file says at one scale.
    const platform::Color c = laymor::GetSizeColor("Dana");
    const uint32_t fill = (uint32_t(platform::GetRValue(c)) << 16) | (uint32_t(platform::GetGValue(c)) << 8) |
                          platform::GetBValue(c);
    const auto judge = [&](const platform::Bitmap& shown, const char* when) {
        const std::vector<platform::Rect> regions = PiecesShown(shown, fill);
        ASSERT_EQ(regions.size(), pieces.size()) << when;
        // One scale for all pieces, fitted over every side: a scale read off one piece
        // carries its pixel of rounding into the largest.
        double shownSum = 0, fileSum = 0;
        for (size_t i = 0; i < pieces.size(); ++i) {
            shownSum += regions[i].Height() + regions[i].Width();
            fileSum += pieces[i].Height() + pieces[i].Width();
        }
        const double scale = shownSum / fileSum;
        EXPECT_GT(scale, 0.5) << when;
        // The regions come in the picture's order: each piece has one of its own size.
        std::vector<bool> used(regions.size(), false);
        std::vector<size_t> shownAs(pieces.size(), regions.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            for (size_t r = 0; r < regions.size() && shownAs[i] == regions.size(); ++r)
                if (!used[r] && std::abs(regions[r].Height() - pieces[i].Height() * scale) <= 3 &&
                    std::abs(regions[r].Width() - pieces[i].Width() * scale) <= 3) {
                    used[r] = true;
                    shownAs[i] = r;
                }
            ASSERT_LT(shownAs[i], regions.size())
                << when << " piece " << i << " is drawn at no region of its size";
        }
        EXPECT_GT(regions[shownAs[perPerson]].Height(), regions[shownAs[0]].Height() + 10 * scale) << when;
    };
    judge(Grab(), "loaded");
    Shot("database-style");

    ASSERT_TRUE(SaveAndReopenMarker(env.Path("dana.DSP")));
    ASSERT_EQ(m.Styles.count, 1);
    EXPECT_EQ(m.Styles.styles[0].sizeCount, 2);
    judge(Grab(), "opened again");
}

}  // namespace
