/*
 * Feeds small DXF texts to the insert list reader and checks the records it hands over. The reader
 * call has no argument for the result: SetUp registers the fixture's block and count with
 * dxf_iet_set_parameters, and both the direct reads and the run through switch_read deliver there.
 * TearDown withdraws the registration again. The cases cover values that refuse the list, both
 * line ends, failing memory and drawings cut at every length.
 */
#include <gtest/gtest.h>

#include <string>

#include "import/formats/DxfInsertList.h"
#include "import/tests/ReaderTesting.h"

namespace {

using namespace importtest;

constexpr double Pi = 3.141592653589793;

class DxfInsertList : public ReaderTest {
protected:
    DxfInsertBlock block;
    // Starts at -1 so that a reader that never sets the count cannot be mistaken for one that
    // found no inserts.
    int count = -1;
    void SetUp() override
    {
        ReaderTest::SetUp();
        dxf_iet_set_parameters(&block, &count);
    }
    // The registered pointers lead into this fixture, which is destroyed after the test, so they
    // must not outlive it. The allocation failure is switched off here too, in case a test ends
    // before doing so itself.
    void TearDown() override
    {
        dxf_iet_set_parameters(nullptr, nullptr);
        SetImportAllocationFailureAfter(-1);
    }
    void List(const std::string& dxf)
    {
        Read([](ImportContext& c, FILE* f) { read_dxf_insert_list(c, 1.0, f, nullptr); }, dxf);
    }
};

// Four of the five entities give records: INSERTED counts like INSERT, and the LINE gives none.
// The names also try the forms of a piece number: "NESTER 12" and "12" give 12, "NESTER-7" gives 7
// without a sign, and "PIECE 3" gives 0.
const char* const NestingFile = "0\nSECTION\n2\nENTITIES\n"
                                "0\nLINE\n8\n0\n10\n5\n20\n5\n11\n6\n21\n6\n"
                                "0\nINSERT\n8\n0\n2\nNESTER 12\n10\n1.5\n20\n2.25\n50\n90\n42\n-1\n"
                                "0\nINSERTED\n2\nNESTER-7\n10\n1.1\n"
                                "0\nINSERT\n2\n12\n42\n-1.0000001\n"
                                "0\nINSERT\n2\nPIECE 3 // a comment\n20\n-4\n"
                                "0\nENDSEC\n0\nEOF\n";

// An insert placed at a number that is no value (nan, inf, beyond any marker) gives no
// list: the file is refused, naming the line.
TEST_F(DxfInsertList, ANumberWithoutMeaningRefusesTheList)
{
    // 1e39 is just past the largest float, about 3.4e38, while 1e300 is still an ordinary double.
    for (const char* x : {"nan", "-inf", "1e300", "1e39"}) {
        Clear();
        block.clear();
        // The value of x stands on the sixth line, which the message has to name. The second
        // insert is sound, yet the count must still be 0.
        List(std::string("0\nINSERT\n2\nNESTER 12\n10\n") + x + "\n20\n1\n0\nINSERT\n10\n1\n0\nEOF\n");
        EXPECT_EQ(count, 0) << x;
        EXPECT_TRUE(ctx.status & ImportFailed) << x;
        EXPECT_NE(ctx.failure.find(std::string("(\"") + x + "\", line 6)"), std::string::npos) << ctx.failure;
    }
    Clear();
    List("0\nINSERT\n2\nNESTER 12\n10\n5\n20\n1\n0\nEOF\n");
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(ctx.status & ImportFailed);
}

TEST_F(DxfInsertList, EveryInsertGivesARecordInFileOrder)
{
    for (const bool crlf : {false, true}) {
        std::string file = NestingFile;
        // The search resumes two characters on, behind the inserted pair; one character on, it
        // would find the same line feed again and never end.
        if (crlf)
            for (size_t at = file.find('\n'); at != std::string::npos; at = file.find('\n', at + 2))
                file.replace(at, 1, "\r\n");
        block.clear();
        List(file);
        ASSERT_EQ(count, 4) << crlf;
        ASSERT_EQ(block.size(), 4u);
        // The x of 1.1 is expected as the nearest float, about 1.10000002, which a comparison with
        // the double 1.1 would reject. Groups that an insert leaves out are expected as 0 and not
        // as the values of the insert before. Only a factor of exactly -1 mirrors, so -1.0000001
        // does not, and 90 degrees arrive as radians.
        const struct {
            int piece;
            double x, y, rotation;
            int mirrored;
        } want[] = {
            {12, 1.5, 2.25, Pi / 2, 1},
            {7, static_cast<double>(1.1f), 0, 0, 0},
            {12, 0, 0, 0, 0},
            {0, 0, -4, 0, 0},
        };
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(block[i].reserved, 0);
            EXPECT_EQ(block[i].index, i);
            EXPECT_EQ(block[i].pieceNumber, want[i].piece) << i;
            EXPECT_DOUBLE_EQ(block[i].x, want[i].x) << i;
            EXPECT_DOUBLE_EQ(block[i].y, want[i].y) << i;
            EXPECT_DOUBLE_EQ(block[i].rotation, want[i].rotation) << i;
            EXPECT_EQ(block[i].mirrored, want[i].mirrored) << i;
        }
    }
    EXPECT_TRUE(store.primitives.empty());
}

TEST_F(DxfInsertList, NoInsertsMemoryFailureAndCutFiles)
{
    List("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n0\nENDSEC\n0\nEOF\n");
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(block.empty());

    // When an allocation fails, the caller must get an empty list and not the records gathered up
    // to then.
    SetImportAllocationFailureAfter(2);
    List(NestingFile);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(block.empty());
    SetImportAllocationFailureAfter(-1);

    const std::string file = NestingFile;
    // Cuts the file at every length from empty to whole. How many records a cut file gives is left
    // open, but the count must match the block and never exceed the four of the whole file.
    for (size_t n = 0; n <= file.size(); ++n) {
        List(file.substr(0, n));
        EXPECT_EQ(count, static_cast<int>(block.size()));
        EXPECT_LE(count, 4);
    }
    ReadsGarbageAndPrefixes([](ImportContext& c, FILE* f) { read_dxf_insert_list(c, 1.0, f, nullptr); },
                            file);
}

// Through the import entry: the records reach the registered caller and the design stream
// stays empty.
TEST_F(DxfInsertList, TheImportEntryHandsTheListOver)
{
    env.Write("nest.dxf", NestingFile);
    ImportContext run;
    // A context of its own, so the records can reach this test only through the registered
    // pointers.
    run.callerKind = 1;
    ASSERT_EQ(
        switch_read(1.0, ImportFormatDxfIet, env.Path("nest.dxf").c_str(), env.Path("out.dsn").c_str(), &run),
        1);
    EXPECT_EQ(count, 4);
    ASSERT_EQ(block.size(), 4u);
    EXPECT_EQ(block[0].pieceNumber, 12);
    EXPECT_TRUE(env.Read("out.dsn").empty());
}

}  // namespace
