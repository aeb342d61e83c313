// The nesting queue's files, the description check of marker files and the result names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "laymor/marker/MarkerState.h"
#include "laymor/nesting/NestQueue.h"
#include "laymor/testing/MarkerTest.h"

namespace {

using laymor::DescriptionCheck;
using laymor::MarkerDescription;
using laymor::QueueFileRead;
using laymor::QueueTable;
using namespace std::string_literals;

// Checks the queue table, column width and marker description readers mostly by round trips and by
// hand-built bytes, so the file layouts themselves are pinned down. Tests take a sample table from
// TwoRows, or put raw bytes on disk with Write, and pass the resulting path to a loader. Loaders
// report through a result code: an absent file, a damaged one and a good one are told apart. The
// description tests also depend on the shared state behind Marker(), whose GarmentEdition must be
// set before reading.
class NestQueueTest : public laymortest::MarkerTest {
protected:
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = env.Path(name);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a caller opens the returned path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Row 0 holds the headings and rowCount leaves it out, so two rows need three entries in
    // cells. Row 2 has an algorithm but no file, so empty cells are covered too.
    static QueueTable TwoRows()
    {
        QueueTable t;
        t.rowCount = 2;
        t.cells.resize(3);
        t.At(0, laymor::QcFile) = "File";
        t.At(1, laymor::QcFile) = "/data/shirt.dsp";
        t.At(1, laymor::QcAlgorithm) = "Vorel";
        t.At(1, laymor::QcMaxTime) = "10";
        t.At(1, laymor::QcOutputFile) = "/data/shirt_Result1.dsp";
        t.At(2, laymor::QcAlgorithm) = "Vorel";
        return t;
    }
};

TEST_F(NestQueueTest, TheQueueFileKeepsRowCountFirstThenTheCellsAndReadsBackWhatItWrote)
{
    const QueueTable t = TwoRows();
    const std::string bytes = laymor::EncodeQueueTable(t);
    // The row count leads, little-endian; then row 0's first cell: its length and bytes.
    ASSERT_GE(bytes.size(), 12u);
    // The explicit length is needed because a plain literal would end at its first zero byte and
    // leave one character.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x02\x00\x00\x00", 4));
    // The literal is split before "File" because F is a hex digit: "\x00File" would be read as the
    // byte 0x0F followed by "ile".
    EXPECT_EQ(bytes.substr(4, 8), std::string("\x04\x00\x00\x00"
                                              "File",
                                              8));
    // Row count, then 3 rows of 9 cells with a 4-byte length each, then the texts of the six
    // filled cells: 4 + 108 + 54 = 166 bytes.
    EXPECT_EQ(bytes.size(), 4u + 3 * 9 * 4 + 4 + 15 + 5 + 2 + 23 + 5);

    const std::string path = env.Path("queue.nst");
    ASSERT_TRUE(laymor::SaveQueueTable(path, t));
    QueueTable back;
    std::string error;
    ASSERT_EQ(laymor::LoadQueueTable(path, back, error), QueueFileRead::Loaded) << error;
    EXPECT_EQ(back.rowCount, 2);
    EXPECT_EQ(back.cells, t.cells);
    EXPECT_EQ(laymor::LoadQueueTable(env.Path("none.nst"), back, error), QueueFileRead::Missing);
}

TEST_F(NestQueueTest, ADamagedOrCutQueueFileIsRefusedWithAReasonAndTheTableKept)
{
    const std::string good = laymor::EncodeQueueTable(TwoRows());
    // Every cut of the file is refused, never read in part.
    for (std::size_t n = 0; n < good.size(); ++n) {
        QueueTable t = TwoRows();
        // The marker text differs from what the bytes hold, so a decoder that filled the table
        // before finding the cut would be noticed.
        t.At(1, laymor::QcFile) = "kept";
        std::string error;
        EXPECT_FALSE(laymor::DecodeQueueTable(std::string_view(good).substr(0, n), t, error)) << n;
        EXPECT_FALSE(error.empty()) << n;
        EXPECT_EQ(t.At(1, laymor::QcFile), "kept") << n;
    }
    // Row counts are little-endian: the first is 2147483647, where adding the heading row would
    // overflow an int. The second claims 16 rows, which with the headings need 17 * 36 = 612 bytes
    // of lengths, but only 72 follow. The third gives the first cell a length of 65535.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"absurd row count", std::string("\xff\xff\xff\x7f", 4) + std::string(40, '\0')},
        {"rows beyond the file", std::string("\x10\x00\x00\x00", 4) + std::string(72, '\0')},
        {"a cell longer than the file",
         good.substr(0, 4) + std::string("\xff\xff\x00\x00", 4) + good.substr(8)},
        {"bytes after the last row", good + "x"},
    };
    for (const Case& c : cases) {
        QueueTable t;
        std::string error;
        EXPECT_FALSE(laymor::DecodeQueueTable(c.bytes, t, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // The same bytes through a real file must come back as Damaged, not as Missing.
        EXPECT_EQ(laymor::LoadQueueTable(Write("bad.nst", c.bytes), t, error), QueueFileRead::Damaged)
            << c.what;
    }
}

TEST_F(NestQueueTest, AFailedSaveLeavesTheOldQueueFileAndSaysSo)
{
    const std::string path = env.Path("queue.nst");
    ASSERT_TRUE(laymor::SaveQueueTable(path, TwoRows()));
    // Saving does not create missing folders, so this path fails, as does the empty one below.
    EXPECT_FALSE(laymor::SaveQueueTable(env.Path("no/such/folder/queue.nst"), TwoRows()));
    EXPECT_FALSE(laymor::SaveQueueTable("", TwoRows()));
    QueueTable back;
    std::string error;
    EXPECT_EQ(laymor::LoadQueueTable(path, back, error), QueueFileRead::Loaded);
}

TEST_F(NestQueueTest, ColumnWidthsRoundTripAndAnEmptyOrDamagedFileGivesNone)
{
    const std::vector<int> widths = {60, 200, 80, 80, 80, 80, 80, 90, 70, 200};
    const std::string path = env.Path("MultNestColWidths.grd");
    ASSERT_TRUE(laymor::SaveColumnWidths(path, widths));
    std::vector<int> back;
    std::string error;
    ASSERT_EQ(laymor::LoadColumnWidths(path, back, error), QueueFileRead::Loaded);
    EXPECT_EQ(back, widths);
    // An empty file counts as Missing, not Damaged, unlike the cut files below.
    EXPECT_EQ(laymor::LoadColumnWidths(Write("empty.grd", ""), back, error), QueueFileRead::Missing);
    // The leading four bytes are a little-endian 10, but a single byte follows them.
    EXPECT_EQ(laymor::LoadColumnWidths(Write("cut.grd", std::string("\x0a\x00\x00\x00\x01", 5)), back, error),
              QueueFileRead::Damaged);
    EXPECT_EQ(laymor::LoadColumnWidths(Write("huge.grd", std::string("\xff\xff\xff\xff", 4)), back, error),
              QueueFileRead::Damaged);
}

TEST_F(NestQueueTest, ResultNamesGetTheRowSuffixAndACutFileName)
{
    EXPECT_EQ(laymor::MakeResultFileName(3, "C:\\M\\shirt.dsp"), "C:\\M\\shirt_Result3.dsp");
    EXPECT_EQ(laymor::MakeResultFileName(1, "/data/shirt.dsp"), "/data/shirt_Result1.dsp");
    // This overload takes the suffix as given and adds no row number.
    EXPECT_EQ(laymor::MakeResultFileName(std::string("_Result"), "/data/shirt.dsp"),
              "/data/shirt_Result.dsp");
    // 255 less the 9 characters of "_Result12".
    const std::string name(250, 'n');
    const std::string result = laymor::MakeResultFileName(12, "/m/" + name + ".dsp");
    // The name is shortened at its end and the suffix stays whole, so the row number survives. The
    // extension is not counted: 246 + 9 = 255 characters come before ".dsp".
    EXPECT_EQ(result, "/m/" + std::string(246, 'n') + "_Result12.dsp");
}

TEST_F(NestQueueTest, TheAlgorithmOfACellIsItsListEntryOrADecimalNumber)
{
    // List entries match with or without their trailing space. Numbers pass through without a
    // range check, so "7" and "-3" come back as they are, while empty or unknown text gives -1.
    const struct {
        const char* cell;
        int index;
    } cases[] = {{"Quick ", 0}, {"Standard ", 1}, {"Standard", 1}, {"Vorel", 2}, {"Pavro", 3},
                 {"2", 2},      {"7", 7},         {"-3", -3},      {"", -1},     {"Quik", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(laymor::QueueAlgorithmOf(c.cell), c.index) << c.cell;
    EXPECT_EQ(laymor::QueueAlgorithmText(2), "Vorel");
    // The trailing space is part of the list text and is kept here.
    EXPECT_EQ(laymor::QueueAlgorithmText(0), "Quick ");
}

TEST_F(NestQueueTest, TheDescriptionBlockIsFoundWithinItsLinesAndItsFiguresReadFresh)
{
    laymor::Marker().GarmentEdition = 1;
    const std::string head = "\x0b\r\n@ Begin";
    // The begin line must be among the first 32 lines. A -D line is enough to accept a block
    // without its end line, but a block with neither is HeaderMissing. Figures that are absent or
    // not numeric become 0, "8x" reads as 8, and a fourth figure is ignored. The s suffix on the
    // first text keeps its embedded zero byte.
    const struct {
        const char* what;
        std::string text;
        DescriptionCheck check;
        MarkerDescription figures;
    } cases[] = {
        {"a written block",
         head + "\0\r\n\r\n!  x \r\n-D  120.5  150.25  81.3  900\r\n@ End\r\n"s,
         DescriptionCheck::Accepted,
         {120.5, 150.25, 81.3}},
        {"@ Begin on line 32",
         std::string(31, '\n') + "@ Begin\r\n-D 10 20 30\r\n@ End\r\n",
         DescriptionCheck::Accepted,
         {10, 20, 30}},
        {"@ Begin on line 33",
         std::string(32, '\n') + "@ Begin\r\n-D 10 20 30\r\n@ End\r\n",
         DescriptionCheck::HeaderMissing,
         {}},
        {"no -D line: nothing of the last file",
         "@ Begin\r\n-T 01.01.26\r\n@ End\r\n",
         DescriptionCheck::Accepted,
         {}},
        {"-D with only a length",
         "@ Begin\r\n-D 120.5\r\n@ End\r\n",
         DescriptionCheck::Accepted,
         {120.5, 0, 0}},
        {"commas and tabs", "@ Begin\r\n-D,7.5\t8x,abc\r\n", DescriptionCheck::Accepted, {7.5, 8, 0}},
        {"a block without its end", "@ Begin\r\n-T x\r\n", DescriptionCheck::HeaderMissing, {}},
        {"binary bytes",
         std::string("\x00\x01\x02\xff\xfe", 5) + std::string(3000, '\x07'),
         DescriptionCheck::HeaderMissing,
         {}},
    };
    for (const auto& c : cases) {
        MarkerDescription d{1, 2, 3};  // the previous file's figures never show through
        // Each case overwrites the same file; opening the stream truncates it, so no bytes of a
        // longer earlier case remain.
        EXPECT_EQ(laymor::ReadMarkerDescription(Write("m.dsp", c.text), d), c.check) << c.what;
        // Refused files are compared as well: their figures must be 0, not the 1, 2, 3 set above.
        EXPECT_DOUBLE_EQ(d.length, c.figures.length) << c.what;
        EXPECT_DOUBLE_EQ(d.width, c.figures.width) << c.what;
        EXPECT_DOUBLE_EQ(d.efficiency, c.figures.efficiency) << c.what;
    }
    MarkerDescription d;
    EXPECT_EQ(laymor::ReadMarkerDescription("", d), DescriptionCheck::EmptyPath);
    EXPECT_EQ(laymor::ReadMarkerDescription(env.Path("missing.dsp"), d), DescriptionCheck::Unreadable);
    EXPECT_EQ(laymor::ReadMarkerDescription(env.Path(""), d), DescriptionCheck::Unreadable);  // a folder
    // Outside the garment edition the file holds millimetres.
    laymor::Marker().GarmentEdition = 0;
    // Lengths are divided by ten, 1205 to 120.5 and 1500 to 150, while the efficiency is a ratio
    // and stays 80.
    EXPECT_EQ(laymor::ReadMarkerDescription(Write("mm.dsp", "@ Begin\r\n-D 1205 1500 80\r\n"), d),
              DescriptionCheck::Accepted);
    EXPECT_DOUBLE_EQ(d.length, 120.5);
    EXPECT_DOUBLE_EQ(d.width, 150.0);
    EXPECT_DOUBLE_EQ(d.efficiency, 80.0);
}

}  // namespace

namespace {

// The seeds of the queue file fuzzer (fuzz/corpus/nest_queue/) read as the files they stand for.
TEST_F(NestQueueTest, TheFuzzSeedsReadAsAQueueWidthsAndADescription)
{
    const char* root = std::getenv("VELMORA_SOURCE_DIR");
    // Without the variable the path is relative, so the test must then run from a folder directly
    // below the source root. The null check matters because a std::string cannot be built from a
    // null pointer.
    const std::string folder = std::string(root != nullptr ? root : "..") + "/fuzz/corpus/nest_queue/";
    QueueTable t;
    std::string error;
    // A failed load has to stop the test here, since the cell read below needs row 1 to exist.
    ASSERT_EQ(laymor::LoadQueueTable(folder + "two-rows.nst", t, error), QueueFileRead::Loaded) << error;
    EXPECT_EQ(t.rowCount, 2);
    EXPECT_EQ(t.At(1, laymor::QcFile), "/data/shirt.dsp");
    std::vector<int> widths;
    ASSERT_EQ(laymor::LoadColumnWidths(folder + "widths.grd", widths, error), QueueFileRead::Loaded);
    EXPECT_EQ(widths.size(), 10u);
    laymor::Marker().GarmentEdition = 1;
    MarkerDescription d;
    ASSERT_EQ(laymor::ReadMarkerDescription(folder + "description.dsp", d), DescriptionCheck::Accepted);
    EXPECT_DOUBLE_EQ(d.efficiency, 81.25);
}

}  // namespace
