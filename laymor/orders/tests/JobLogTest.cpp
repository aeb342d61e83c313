// The job log entry of a marker: its lines in order, tokens without blanks, the garment
// edition's -L line and centimetres against millimetres elsewhere, the number of markers
// multiplying the quantities; entries appended to the log file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <regex>
#include <sstream>
#include <string>

#include "laymor/marker/Counting.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/orders/JobLog.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/profile.h"
#include "platform/testing/SourceTree.h"

using namespace laymor;

namespace {

// Checks the text of a job log entry and how it reaches the file. MakeMarker fills the shared
// marker state with a small marker whose figures can be worked out by hand; FormatJobLogEntry
// turns that state into text, and WriteJobLog puts such entries into a log. Tests change names,
// codes or the number of markers after MakeMarker and before formatting, since MakeMarker resets
// the state first. The edition passed to it decides between centimetres with an -L line and
// millimetres without one.
class JobLogTest : public laymortest::MarkerTest {
protected:
    // One style "Shirt" (material "cotton twill") of one size "M", two pieces placed once
    // on 3 plies: "Front" and one without a name.
    void MakeMarker(int edition)
    {
        laymortest::ResetLaymorState();
        MarkerState& m = Marker();
        m.GarmentEdition = edition;
        m.MarkerLength = 400;
        m.MarkerWidth = 100;
        m.FabricLayers = 3;
        m.FoldConfiguration = 2;
        m.NestingWindow = NestingWindowValues{0, 400, 0, 100, 0};
        const int style = laymortest::AddStyle("Shirt", 1, 1);
        SetField(m.Styles.styles[style].sizes[0].name, "M");
        SetField(m.Styles.styles[style].materialName, "cotton twill");
        SetField(m.Styles.styles[style].path, "/styles/shirt.dsn");
        for (int k = 0; k < 2; ++k) {
            // A 50 x 20 cm rectangle has an area of 0.1 square metres and a perimeter of 140 cm;
            // the expected -E and -S figures are built from these.
            PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 50, 20));
            piece->styleIndex = style;
            piece->sizeIndex = 0;
            piece->pieceNumber = k;
            piece->quantityPerGarment = 1;
            // The second piece stays nameless, so its -E line has to fall back on a number: its
            // pieceNumber is 1 and the line shows [2].
            if (k == 0)
                SetField(piece->name, "Front");
            // The 60 cm step keeps the 50 cm long pieces from overlapping.
            UpdateItemBounds(laymortest::PlacePiece(piece, 60.0 * k, 0), 0);
        }
        // The placed copies are counted last, when both pieces are on the marker; counting earlier
        // would miss them.
        CountAllPlacedInstances(0);
    }
};

// Returns the first line that begins with the tag, without its line end, or an empty string if
// there is none. The search includes the preceding CR LF, so a tag in the middle of a line does
// not match.
std::string LineStarting(const std::string& entry, const std::string& tag)
{
    const std::size_t at = entry.find("\r\n" + tag);
    if (at == std::string::npos)
        return "";
    return entry.substr(at + 2, entry.find("\r\n", at + 2) - at - 2);
}

}  // namespace

TEST_F(JobLogTest, TokensHaveNoBlanksAndEmptyOnesTheirNumber)
{
    // Blanks at the ends are trimmed and inner ones become underscores. An empty token takes the
    // given number in brackets, and -1 stands for no number, which leaves it empty. CR and LF
    // count as one blank character apiece, hence two underscores in the last case.
    EXPECT_EQ(NormalizeLogToken("  cotton twill\t", -1), "cotton_twill");
    EXPECT_EQ(NormalizeLogToken("  ", 3), "[3]");
    EXPECT_EQ(NormalizeLogToken("", -1), "");
    EXPECT_EQ(NormalizeLogToken("a\r\nb", 0), "a__b");
}

TEST_F(JobLogTest, AnEntryHoldsItsLinesInOrder)
{
    MakeMarker(1);
    const std::string entry = FormatJobLogEntry("/markers/shirt.dsp", true);
    // The true argument gives the mark "!" and false gives "?". It does not govern the -E lines,
    // which the millimetre test finds with false.
    EXPECT_EQ(entry.rfind("\r\n\r\n!  /markers/shirt.dsp \r\n-T  ", 0), 0u) << entry;
    EXPECT_TRUE(std::regex_search(entry, std::regex("-T  [0-9]{2}\\.[0-9]{2}\\.[0-9]{2} \r\n")));
    double used = 0, width = 0, area = 0, efficiency = 0, cut = 0;
    // The expected -D line is computed from the same statistics the marker reports, not from fixed
    // numbers. Efficiency comes as a fraction and is logged as a percentage.
    GetMarkerStatistics(&used, &width, &area, &efficiency, &cut, 1);
    char d[160];
    std::snprintf(d, sizeof d, "-D  %.4f  %.4f  %.4f  %.4f", used, width, efficiency * 100, cut);
    EXPECT_EQ(LineStarting(entry, "-D"), d);
    EXPECT_EQ(LineStarting(entry, "-N"), "");  // one marker
    EXPECT_EQ(LineStarting(entry, "-L"), "-L  3  2  ");
    EXPECT_EQ(LineStarting(entry, "/F"), "/F  /styles/shirt.dsn");
    EXPECT_EQ(LineStarting(entry, "-F"), "-F  Shirt");
    EXPECT_EQ(LineStarting(entry, "-M"), "-M  cotton_twill");
    // The -S line sums over the size: two pieces on 3 plies make 6 x 0.1 = 0.6 and 6 x 140 = 840.
    // The -E line gives the area and perimeter of a single piece beside its quantity of 3.
    EXPECT_EQ(LineStarting(entry, "-S"), "-S  M             3      0.6000  840.0000");
    EXPECT_NE(entry.find("-E  Front            M             3      0.1000  140.0000\r\n"),
              std::string::npos);
    EXPECT_NE(entry.find("-E  [2]              M             3"), std::string::npos);  // no name: its number
    EXPECT_EQ(entry.substr(entry.size() - 5), "@\r\n\r\n");
}

TEST_F(JobLogTest, OutsideTheGarmentEditionLengthsAreMillimetresAndTwoMarkersDoubleTheQuantities)
{
    MakeMarker(0);
    MarkerFile().NumberOfMarkers = 2;
    const std::string entry = FormatJobLogEntry("m.dsp", false);
    EXPECT_EQ(entry.rfind("\r\n\r\n?  ", 0), 0u);
    EXPECT_EQ(LineStarting(entry, "-L"), "");
    EXPECT_EQ(LineStarting(entry, "-N"), "-N  2");
    double used = 0, width = 0, area = 0, efficiency = 0, cut = 0;
    GetMarkerStatistics(&used, &width, &area, &efficiency, &cut, 1);
    char d[160];
    std::snprintf(d, sizeof d, "-D  %.4f  %.4f", used * 10, width * 10);
    // This compares just the start of the line, so the efficiency and the cut figure are left out
    // of the check.
    EXPECT_EQ(LineStarting(entry, "-D").rfind(d, 0), 0u);
    // The quantity is 3 plies x 2 markers = 6, and the perimeter 140 cm becomes 1400 mm. The area
    // stays in square metres in both editions.
    EXPECT_NE(entry.find("-E  Front            M             6      0.1000 1400.0000\r\n"),
              std::string::npos);
}

TEST_F(JobLogTest, EntriesAreAppendedToTheLogFile)
{
    MakeMarker(1);
    const std::string log = env.Path("job.log");
    platform::WriteProfileString("velmora.ini", kMarkerSettingsSection, "LOGFile", log);
    // A null path means the log named by the LOGFile profile value. The second argument chooses
    // between appending (1) and starting the file anew (0), and the result is 1 on success.
    ASSERT_EQ(WriteJobLog(nullptr, 1, "/a.dsp", 1), 1);
    ASSERT_EQ(WriteJobLog(nullptr, 1, "/b.dsp", 0), 1);
    const std::string text = env.Read("job.log");
    EXPECT_NE(text.find("!  /a.dsp \r\n"), std::string::npos);
    EXPECT_NE(text.find("?  /b.dsp \r\n"), std::string::npos);
    ASSERT_EQ(WriteJobLog(log.c_str(), 0, "/c.dsp", 1), 1);
    EXPECT_EQ(env.Read("job.log").find("/a.dsp"), std::string::npos);  // written afresh
    // The folder does not exist and is not created, so the write fails and returns 0.
    EXPECT_EQ(WriteJobLog(env.Path("no-folder/job.log").c_str(), 1, "/d.dsp", 1), 0);
}

// A quote inside a text would close its field early for every reader of -P, and leave a
// quote open in the other lines: no line of the entry holds one.
TEST_F(JobLogTest, AQuoteInsideAFieldIsWrittenAsAnApostrophe)
{
    MakeMarker(1);
    SetField(Marker().Pieces.handles[0]->name, "12\" Cuff");
    Marker().Pieces.handles[0]->description = new TextBlock("say \"hi\"");
    StyleEntry& style = Marker().Styles.styles[0];
    SetField(style.name, "Shirt \"A\"");
    SetField(style.materialName, "Denim 12\"");
    SetField(style.sizes[0].name, "32\"");
    const std::string entry = FormatJobLogEntry("m.dsp", true);
    // The quoted -P fields keep their blanks, while the name in the -E line is a token and gets an
    // underscore. The empty middle field is the piece's code.
    EXPECT_NE(entry.find("-P  \"12' Cuff\" \"\" \"say 'hi'\"\r\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("-E  12'_Cuff"), std::string::npos) << entry;
    EXPECT_NE(entry.find("-F  Shirt 'A'\r\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("-M  Denim_12'\r\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("-S  32'"), std::string::npos) << entry;
    std::istringstream lines(entry);
    // A -P line has three quoted fields and so exactly six quotes; an unreplaced quote in any
    // field would raise the count.
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(std::count(line.begin(), line.end(), '"'), line.rfind("-P", 0) == 0 ? 6 : 0) << line;
}

// The whole entry of a small marker outside the garment edition (millimetres, no -L line),
// two markers, with details, byte for byte against the golden file; only the date of the
// -T line is today's.
TEST_F(JobLogTest, AnEntryIsByteExactAgainstItsGoldenFile)
{
    MakeMarker(0);
    MarkerFile().NumberOfMarkers = 2;
    SetField(Marker().Pieces.handles[0]->code, "F\"1");
    std::string entry = FormatJobLogEntry("/markers/shirt.dsp", true);
    entry = std::regex_replace(entry, std::regex("-T  [0-9]{2}\\.[0-9]{2}\\.[0-9]{2} "), "-T  03.02.04 ");
    const std::filesystem::path golden =
        platform::testing::SourceRoot() / "laymor/orders/tests/data/JobLogEntry.golden";
    // With the variable set, the golden file is rewritten from the current output and the
    // comparison below then matches by construction, so such a run proves nothing about the
    // format. The temporary stream closes at the end of the statement, before the file is read
    // back.
    if (const char* write = std::getenv("VELMORA_WRITE_GOLDEN"); write != nullptr && *write != '\0')
        std::ofstream(golden, std::ios::binary) << entry;
    // Binary mode keeps the CR LF line ends as they are on every platform, which a byte-for-byte
    // comparison needs.
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << golden;
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(entry, expected);
}
