// The piece report as a text file: compared with a golden file, the date format, an
// unnamed piece and the quantities, and a report file that cannot be written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/notches/Notch.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/output/PieceReport.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "platform/resources.h"
#include "resources/patrona_res/patrona_res.h"
#include "platform/testing/SourceTree.h"

namespace fs = std::filesystem;

namespace {

fs::path Golden(const char* name)
{
    return platform::testing::SourceFolder("patrona/output/tests/golden") / name;
}

std::string Read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PieceReportTest : public PieceModelFixture {
protected:
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        m_scope.emplace(LoadPatronaRes());
        ModelHooks().LoadResString = [](int id) { return platform::ResText(id); };
        // 5 March 2001, 09:07:02.
        PieceReportState().ReportClock = [] { return std::time_t(983783222); };
    }
    void TearDown() override
    {
        m_scope.reset();
        PieceModelFixture::TearDown();
    }
    static Celement* Front()
    {
        Sizes(3, 1);
        Celement* piece = CreateRectanglePiece(20, 10, 0);
        piece->SetName("Front");
        piece->SetCode("F-1");
        piece->SetMaterial("Wool");
        piece->SetQuantity(-3);
        auto one = [](double v) {
            CGradedValueArray a;
            a[0] = a[1] = a[2] = v;
            return a;
        };
        auto* line = new CspLine(one(0), one(0), one(3), one(4), nullptr, 10001, "", -1, "");
        const double xs[] = {5, 5, 5}, ys[] = {5, 5, 5};
        auto* circle = new CspCircle(xs, ys, 1.0, 3, nullptr, 10000, "", -1, "");
        circle->InsertAfter(line);
        // The rectangle's own base line gives way to these.
        if (Cspecial_list* own = piece->GetFirstSpecial())
            static_cast<CListNode*>(own)->DeleteChain();
        piece->SetFirstSpecial(line);
        for (int i : {0, 2}) {
            Cnotch* notch = new Cnotch;
            notch->Kind = NotchKindT, notch->ModeCode = 10, notch->Length = 0.5, notch->Width = 0.2;
            piece->GetPointAt(i)->GetNotches().Add(notch);
        }
        return piece;
    }
    std::optional<platform::ResourceScope> m_scope;
};

TEST_F(PieceReportTest, TheTextReportMatchesTheGoldenFile)
{
    Front();
    DesignRecords().DesignName = "Winter coat";
    const std::string path = env.Path("front.txt");
    ASSERT_EQ(PrintPieceReport(0, path), 1);
    const std::string text = Read(path);
    if (std::getenv("VELMORA_WRITE_GOLDEN"))
        std::ofstream(Golden("piece-report.txt"), std::ios::binary) << text;
    EXPECT_EQ(text, Read(Golden("piece-report.txt")));
    // Three empty lines, the program's name, then the title, a separator and the date.
    EXPECT_EQ(text.substr(0, 3), "\n\n\n");
    EXPECT_NE(text.find("Piece report\t05.03.2001   09:07:02\n"), std::string::npos);
    EXPECT_NE(text.find("Quantity: 3\n"), std::string::npos) << "quantity -3 is reported as 3";
    EXPECT_NE(text.find("\nStyle\tWinter coat\n"), std::string::npos);
}

// The model report: totals per size over every piece as often as it is cut, the pieces
// numbered material by material with their sides and their area and length ranges; with a
// material only its pieces.
TEST_F(PieceReportTest, TheModelReportMatchesTheGoldenFile)
{
    Front()->SetOrientationFlags(1 | 4);
    Celement* back = CreateRectanglePiece(20, 10, 0);
    back->SetName("Back");
    back->SetMaterial("wool");
    back->SetQuantity(2);
    back->SetOrientationFlags(2 | 8);
    Celement* lining = CreateRectanglePiece(10, 10, 0);
    lining->SetName("Lining");
    lining->SetMaterial("Silk");
    lining->SetQuantity(1);
    lining->SetAnnotation("cut on fold");
    const std::string path = env.Path("model.txt");
    ASSERT_EQ(PrintModelReport("", path), 1);
    const std::string text = Read(path);
    if (std::getenv("VELMORA_WRITE_GOLDEN"))
        std::ofstream(Golden("model-report.txt"), std::ios::binary) << text;
    EXPECT_EQ(text, Read(Golden("model-report.txt")));
    EXPECT_NE(text.find("LB"), std::string::npos);
    EXPECT_NE(text.find("RY"), std::string::npos);
    // One material: the silk lining alone.
    const std::string silk = WriteModelReport(nullptr, "SILK");
    EXPECT_NE(silk.find("Lining"), std::string::npos);
    EXPECT_EQ(silk.find("Front"), std::string::npos);
    EXPECT_EQ(silk.find("Back"), std::string::npos);
}

TEST_F(PieceReportTest, AnUnnamedPieceAndQuantities)
{
    const struct {
        int quantity;
        const char* line;
    } cases[] = {{-1, "Quantity: 0"}, {-3, "Quantity: 3"}, {2, "Quantity: 2"}};
    Celement* piece = CreateRectanglePiece(4, 4, 0);
    for (const auto& c : cases) {
        piece->SetQuantity(c.quantity);
        const std::string text = WritePieceReport(nullptr, *piece);
        EXPECT_NE(text.find(std::string(c.line) + "\n"), std::string::npos) << c.quantity;
        EXPECT_NE(text.find("Piece: (no name)\n"), std::string::npos);
    }
    EXPECT_EQ(ReportDateText(983783222).size(), 21u);
}

// A report into a folder that does not exist: a message with the path, no file, and the
// text mode is switched off.
TEST_F(PieceReportTest, AnUnwritableReportFileIsReported)
{
    Front();
    std::string shown;
    ModelHooks().AppMessageBox = [&](const std::string& text, int) { return shown = text, 1; };
    const std::string path = env.Path("missing/front.txt");
    EXPECT_EQ(PrintPieceReport(0, path), 0);
    EXPECT_NE(shown.find(path), std::string::npos);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(PieceReportState().ReportToFile, 0);
}

}  // namespace
