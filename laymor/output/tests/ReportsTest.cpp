// The printed reports read back from their text files: the writers' number widths, the
// internals table's blocks and rows, the solution report's header and size rows, and the
// piece report's field lines; display names shortened as the header shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "laymor/marker/Counting.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/orders/MeasureTally.h"
#include "laymor/output/ReportInternals.h"
#include "laymor/output/OrderReport.h"
#include "laymor/output/PieceReports.h"
#include "laymor/output/ReportOutput.h"
#include "laymor/output/SolutionReport.h"
#include "laymor/testing/MarkerTest.h"
#include "patrona/testing/CommandOutput.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/testing/QtOffscreen.h"
#include "resources/laymor_res/laymor_res.h"
#include "platform/testing/Oracle.h"

using namespace laymor;

namespace {

class ReportsTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        scope.emplace(LoadLaymorRes());
        piece = laymortest::MakePiece(laymortest::Rect(0, 0, 20, 20));
    }
    void TearDown() override
    {
        CloseReportFile();
        scope.reset();
        laymortest::FreeUnlessInTable(piece);
        MarkerTest::TearDown();
    }
    // Runs the writer into a report text file; the file's lines.
    std::vector<std::string> ToFile(const std::function<void()>& write)
    {
        const std::string path = env.Path("report.txt");
        ReportValues& r = ReportState();
        r.toFile = 1;
        r.file = std::fopen(path.c_str(), "w");
        EXPECT_NE(r.file, nullptr) << path << ": " << std::strerror(errno);
        write();
        CloseReportFile();
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    static std::string Joined(const std::vector<std::string>& lines)
    {
        std::string all;
        for (const std::string& l : lines)
            all += l + "\n";
        return all;
    }
    InternalObject& Add(int kind, int mode, double x, double y, double x2, double y2, double size = 0)
    {
        InternalObject& o = laymortest::AddInternal(piece, kind, x, y, x2, y2, size);
        o.modeCode = mode * 10;
        return o;
    }
    std::vector<std::string> Table(int total = 0)
    {
        MeasureTally t;
        ResetMeasureTally(t);
        TallyPieceInternals(t, piece, 1, 1);
        const std::vector<std::string> lines = ToFile([&] { PrintInternalsTable(t, total, 80); });
        FreeMeasureTally(t);
        return lines;
    }
    std::optional<platform::ResourceScope> scope;
    PieceRecord* piece = nullptr;
};

TEST_F(ReportsTest, NumbersKeepTheirWidthsInTheFile)
{
    const std::vector<std::string> lines = ToFile([] {
        ReportInt(7, 3, 80);
        ReportSeparator();
        ReportReal(1.5, 3, 80, 0);
        ReportSeparator();
        ReportReal(1.5, 3, 80, 1);
        ReportLineEnd();
        ReportItemText(nullptr, 10278, 0, -6, 80);  // at most five characters
        ReportLineEnd();
        ReportSideLine(80, 0);
        ReportSideLine(80, 1 + 8);
        ReportStyleNameLine(80, "Shirt", "0");
    });
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "    7\t     1.50\t   1.5000");
    EXPECT_EQ(lines[1], "SOLUT");
    EXPECT_EQ(lines[2], "Side  LY");
    EXPECT_EQ(lines[3], "Style name: Shirt  Material: Undefined");
}

TEST(ReportDisplayNames, PathsShortenToTheirDisplayLength)
{
    const std::string tail(58, 'x');
    const std::string drive = "C:" + tail;  // 60 characters
    EXPECT_EQ(ShortenPathForDisplay(drive, 32), "C:..." + drive.substr(60 - 26));
    EXPECT_EQ(ShortenPathForDisplay(drive, 32).size(), 31u);
    const std::string plain = "/" + std::string(59, 'y');
    EXPECT_EQ(ShortenPathForDisplay(plain, 32), "..." + plain.substr(60 - 28));
    EXPECT_EQ(ShortenPathForDisplay(plain, 5), plain.substr(56));
    EXPECT_EQ(ShortenPathForDisplay(std::string(31, 'z'), 32), std::string(31, 'z'));
    EXPECT_EQ(ShortenPathForDisplay("clp_dsn", 5), "clp");
    EXPECT_EQ(HasVisibleText("  \t"), 0);
    EXPECT_EQ(HasVisibleText("@"), 0);
    EXPECT_EQ(HasVisibleText("@a"), 1);
}

TEST_F(ReportsTest, AnEmptyTallyOrOneOfTextsPrintsNothing)
{
    EXPECT_TRUE(Table().empty());
    Add(InternalText, OpDraw, 1, 1, 0, 0);
    EXPECT_TRUE(Table().empty());
}

TEST_F(ReportsTest, HolesAloneGetTheirBlockButNoTitle)
{
    piece->holes = new HoleBlock;
    piece->holes->push_back(laymortest::MakePiece(laymortest::Rect(2, 2, 4, 4)));
    piece->holeCount = 1;
    const std::string all = Joined(Table(1));
    EXPECT_EQ(all.find("Total internals:"), std::string::npos) << all;
    EXPECT_NE(all.find("Holes"), std::string::npos) << all;
    EXPECT_NE(all.find("Cut\t    1\t   4.0000\t     8.00\t#"), std::string::npos) << all;
    EXPECT_NE(all.find("Summary Internals"), std::string::npos) << all;
}

TEST_F(ReportsTest, EqualLinesShareOneEntryAndDrilledButtonsHaveNoLength)
{
    for (int i = 0; i < 5; ++i)
        Add(InternalLine, OpDraw, 1, 1 + i, 4, 1 + i);  // five lines of 3
    Add(InternalLine, OpCut, 1, 10, 3, 10);             // one of 2
    Add(InternalButton, OpDrill, 5, 5, 1.0, 0);
    Add(InternalButton, OpDrill, 6, 5, 1.0, 0);
    const std::vector<std::string> lines = Table(0);
    const std::string all = Joined(lines);
    EXPECT_EQ(lines.front(), "Internals:\t# - Total") << all;
    // Lines: the drawn group of five with one entry of count 5; the cut line's entry
    // shows its length without a count.
    EXPECT_NE(all.find("Draw\t    5\t    15.00\t#\n    5\t     3.00\n"), std::string::npos) << all;
    EXPECT_NE(all.find("Cut\t    1\t     2.00\t#\n     2.00\n"), std::string::npos) << all;
    // Drilled buttons: the count, no length and no mark.
    EXPECT_NE(all.find("Drill\t    2\n    2\t     0.50\n"), std::string::npos) << all;
    // The summary lists drawn before cut.
    const std::size_t summary = all.find("Summary Internals");
    ASSERT_NE(summary, std::string::npos);
    const std::size_t draw = all.find("Draw\t    15.00", summary), cut = all.find("Cut\t     2.00", summary);
    EXPECT_LT(draw, cut) << all;
}

TEST_F(ReportsTest, TheSolutionReportListsItsStyleSizesAndInternals)
{
    MarkerState& m = Marker();
    m.MarkerLength = 200;
    m.MarkerWidth = 100;
    m.FabricLayers = 1;
    m.NestingWindow = {0, 200, 0, 100, 0};
    const int style = laymortest::AddStyle("Shirt", 2, 1);
    SetField(m.Styles.styles[static_cast<std::size_t>(style)].sizes[0].name, "S");
    SetField(m.Styles.styles[static_cast<std::size_t>(style)].sizes[1].name, "M");
    Add(NotchT, OpCut, 0, 5, 1, 5, 0.4);
    piece->styleIndex = style;
    piece->sizeIndex = 1;
    piece->quantity = 1;
    piece->quantityPerGarment = 1;
    SetField(piece->name, "Front");
    UpdateItemBounds(laymortest::PlacePiece(piece, 0, 0), 0);
    CountAllPlacedInstances(0);
    SolutionReportInputs in;
    in.markerPath = "/cutting/shirt.dsp";
    in.weightPerAreaUnit = 0.2;
    const std::string path = env.Path("solution.txt");
    platform::headless::PushDialogHandler([path](platform::Dialog& d) {
        auto& fd = dynamic_cast<platform::FileDialog&>(d);
        fd.UserSelect(path);
        fd.UserConfirm();
    });
    ReportState().toFile = 1;
    ASSERT_EQ(PrintSolutionReport(in, nullptr), 1);
    EXPECT_EQ(ReportState().toFile, 0);
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    for (const char* expected :
         {"SOLUTION REPORT", "  Solution file: /cutting/shirt.dsp", "  Marker length: 20.00",
          "  Marker width: 100.00", "  Area efficiency: 20.00%", "Style name: Shirt  Material: Undefined",
          "Initial\tPieces\tBundles\tArea\tWeight", "Total internals:", "Notches:"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
    // Size S has no piece; size M the placed front: 1 ordered, 1 total, 1 placed, 1 complete,
    // 0.04 m² net, at 20 % efficiency 0.20 m² gross, and their weights at 0.2.
    EXPECT_NE(all.find("S\t    1\t    0\t    0\t    0\t     0.00\t     0.00\t     0.00\t     0.00\n"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("M\t    1\t    1\t    1\t    1\t     0.04\t     0.20\t     0.01\t     0.04\n"),
              std::string::npos)
        << all;
}

// On the page a notch kind with one group and one depth takes a single line: the kind,
// its group with count, cut length and mark, and the depth all on the line of the kind.
TEST_F(ReportsTest, ASingleGroupAndDepthShareTheLineOfTheirNotchKind)
{
    Add(NotchT, OpCut, 0, 5, 1, 5, 0.4);
    Add(NotchT, OpCut, 0, 9, 1, 9, 0.4);
    platform::RecordingDC dc;
    ReportValues& r = ReportState();
    r.toFile = 0;
    r.printerDc = &dc;
    r.charWidth = 10;
    r.lineHeight = 20;
    r.linesPerPage = 60;
    r.line = 1;
    MeasureTally t;
    ResetMeasureTally(t);
    TallyPieceInternals(t, piece, 1, 1);
    PrintInternalsTable(t, 1, 80);
    FreeMeasureTally(t);
    r.printerDc = nullptr;
    std::map<std::string, int> lineOf;
    for (const auto& rec : dc.Records())
        if (rec.op == platform::RecordingDC::Op::TextOut && !rec.pts.empty())
            lineOf.emplace(rec.text, rec.pts.front().y / 20);
    ASSERT_TRUE(lineOf.count("T"));
    for (const char* text : {"Cut", "    2", "     2.80", "#", "     1.00"})
        EXPECT_EQ(lineOf[text], lineOf["T"]) << text;
    EXPECT_EQ(lineOf["Total internals:"], 1);
    EXPECT_EQ(lineOf["Notches:"], 2);
    EXPECT_EQ(lineOf["T"], 3);
    // Every line drawn lies between the texts' lines, not through them.
    int rules = 0;
    for (const auto& rec : dc.Records())
        if (rec.op == platform::RecordingDC::Op::Line && rec.pts.size() == 2 &&
            rec.pts[0].y == rec.pts[1].y) {
            ++rules;
            if (rec.pts[0].y % 20 != 0) {
                EXPECT_EQ(rec.pts[0].y % 20, 17) << "a double rule's upper line, 3 pixels above";
            }
        }
    EXPECT_GT(rules, 3);
}

// A style without sizes gets one row with a blank size name that counts all its pieces; with
// nothing placed the gross area and weight are 0.
TEST_F(ReportsTest, AStyleWithoutSizesHasOneRowAndNothingPlacedNoGross)
{
    MarkerState& m = Marker();
    m.MarkerLength = 200;
    m.MarkerWidth = 100;
    const int style = laymortest::AddStyle("Bag", 0);
    piece->styleIndex = style;
    piece->quantity = 4;
    ASSERT_TRUE(AppendPiece(piece));
    SolutionReportInputs in;
    in.weightPerAreaUnit = 1;
    const std::string path = env.Path("bag.txt");
    platform::headless::PushDialogHandler([path](platform::Dialog& d) {
        auto& fd = dynamic_cast<platform::FileDialog&>(d);
        fd.UserSelect(path);
        fd.UserConfirm();
    });
    ReportState().toFile = 1;
    ASSERT_EQ(PrintSolutionReport(in, nullptr), 1);
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    EXPECT_NE(all.find("\n \t    1\t    4\t    0\t    0\t     0.00\t     0.00\t     0.00\t     0.00\n"),
              std::string::npos)
        << all;
    EXPECT_EQ(all.find("Total internals:"), std::string::npos) << "nothing placed, no internals";
}

// The order report's material lines: rows of A, A, B, A get one before rows 1, 3 and 4; one
// size gets no total row.
TEST_F(ReportsTest, TheOrderReportStartsAMaterialLineWhereTheMaterialChanges)
{
    const int style = laymortest::AddStyle("Shirt", 1, 2);
    piece->styleIndex = style;
    piece->sizeIndex = 0;
    ASSERT_TRUE(AppendPiece(piece));
    std::vector<OrderReportPiece> rows;
    for (const char* material : {"A", "a", "B", "A"})
        rows.push_back({0, 0, 1, material, "Front"});
    const std::vector<std::string> lines = ToFile([&] {
        PrintOrderReport("Shirt", "A", style, {{2, "M"}}, rows, 1.0, 10000.0);
    });
    std::vector<int> before;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].rfind("Material:", 0) == 0)
            before.push_back(std::atoi(lines[i + 1].c_str()));
    EXPECT_EQ(before, (std::vector<int>{1, 3, 4})) << Joined(lines);
    EXPECT_EQ(Joined(lines).find("Total:"), std::string::npos);
    EXPECT_NE(Joined(lines).find("   0.0400"), std::string::npos) << "one size, one area";
}

// A piece drawn into a box: nothing into a box 10 pixels high; else its outline fills the
// box's smaller side, centred, and a long dart leg shows only its two ends.
TEST_F(ReportsTest, APieceDrawnIntoItsBox)
{
    InternalObject& dart = Add(InternalDartPoint, OpDraw, 10, 18, 8, 2, 0);
    dart.dartX = 12;
    dart.dartY = 2;
    {
        platform::RecordingDC dc;
        DrawPieceInBox(dc, piece, 1, 0, 200, 0, 10);
        EXPECT_TRUE(dc.Records().empty());
    }
    platform::RecordingDC dc;
    DrawPieceInBox(dc, piece, 1, 0, 300, 0, 100);
    int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1, legs = 0;
    for (const auto& rec : dc.Records()) {
        if (rec.op == platform::RecordingDC::Op::Polyline)
            for (const platform::Point& p : rec.pts) {
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
        legs += rec.op == platform::RecordingDC::Op::Line;
    }
    // 20 x 20 cm at 5 pixels a centimetre, centred across 300 pixels.
    EXPECT_EQ(x0, 100);
    EXPECT_EQ(x1, 200);
    EXPECT_EQ(y0, 0);
    EXPECT_EQ(y1, 100);
    // Each leg longer than twice the notch depth: two short marks a leg; then the cross at
    // the drill point.
    EXPECT_EQ(legs, 6);
}

// A style of 150 sizes runs over pages: every size row is printed, the internals table
// after the last one (the PDF read back with pdftotext).
TEST_F(ReportsTest, ALongSolutionReportRunsOverPages)
{
    if (std::system("command -v pdftotext >/dev/null") != 0)
        ORACLE_MISSING("pdftotext (poppler-utils) is not installed");
    platform::testing::InstallQtOffscreen();
    const std::string folder = env.Path("printed");
    std::filesystem::create_directories(folder);
    platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", folder);
    platform::WriteProfileString(platform::kVelmoraIni, "Printer", "Resolution", "100");
    MarkerState& m = Marker();
    laymortest::SetSheet(200, 100);
    m.FabricLayers = 1;
    const int style = laymortest::AddStyle("Shirt", 150, 1);
    for (int i = 0; i < 150; ++i)
        SetField(m.Styles.styles[static_cast<std::size_t>(style)].sizes[i].name, "Z" + std::to_string(i + 1));
    Add(NotchT, OpCut, 0, 5, 1, 5, 0.4);
    piece->styleIndex = style;
    piece->sizeIndex = 149;
    piece->quantity = 1;
    UpdateItemBounds(laymortest::PlacePiece(piece, 0, 0), 0);
    CountAllPlacedInstances(0);
    int pages = 0;
    {
        ReportPrintJob job("Laymor");
        ASSERT_TRUE(job.Started());
        ASSERT_EQ(PrintSolutionReport({}, nullptr), 1);
        pages = job.Pages();
        ASSERT_TRUE(job.End());
    }
    EXPECT_GE(pages, 3);
    std::vector<std::string> pdfs;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        pdfs.push_back(e.path().string());
    ASSERT_EQ(pdfs.size(), 1u);
    const std::string info = CommandOutput("pdfinfo '" + pdfs[0] + "' 2>/dev/null");
    EXPECT_NE(info.find(" " + std::to_string(pages) + "\n"), std::string::npos) << info << pages;
    const std::string text = CommandOutput("pdftotext -layout '" + pdfs[0] + "' - 2>/dev/null");
    for (const char* expected : {"SOLUTION REPORT", "Z1 ", "Z75 ", "Z150 ", "Total internals:", "Notches:"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    EXPECT_LT(text.find("Z150 "), text.find("Total internals:"));
}

// Right to left: a text is placed from the report's right edge; the date goes to column 1.
TEST_F(ReportsTest, RightToLeftPagesMirrorTheColumns)
{
    platform::RecordingDC dc;
    ReportValues& r = ReportState();
    r.toFile = 0;
    r.printerDc = &dc;
    r.charWidth = 10;
    r.lineHeight = 20;
    r.rtl = 1;
    r.line = 0;
    ReportText("Front", 1, 80);
    ReportDateAndUnits(0, 80);
    r.rtl = 0;
    r.printerDc = nullptr;
    std::vector<int> xs;
    for (const auto& rec : dc.Records())
        if (rec.op == platform::RecordingDC::Op::TextOut && !rec.pts.empty())
            xs.push_back(rec.pts.front().x);
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_EQ(xs[0], 74 * 10 + 5);
    EXPECT_EQ(xs[1], 1 * 10 + 5);
}

}  // namespace
