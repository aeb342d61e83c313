/*
 * Feeds hand-built MicroJet byte strings to the reader and checks the lines that come out, in
 * order and scaled by the resolution mode in force. The table cases call the reader directly, each
 * on a cleared store, while the empty-file run goes through switch_read with a file on disk.
 * Expected coordinates are counts times a step per axis, and the mode record chooses the step.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "import/formats/MicroJetReader.h"
#include "import/tests/ReaderTesting.h"

namespace {

using namespace importtest;

class MicroJetReader : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        store.format = ImportFormatMicroJet;
        ctx.tolerance = 0.015;
    }
    void MicroJet(const std::string& bytes) { Read(read_microjet_file, bytes); }
};

TEST_F(MicroJetReader, LineRecordsAtTheModesResolution)
{
    // The bytes as the plotter writes them.
    EXPECT_EQ(LineRecord(10000, -100, 0, 0),
              std::string("\x0f\x0e\x00\x00\x10\x27\x00\x00\x9c\xff\x00\x00\x00\x00\x00\x00", 16));
    // One count is 0.02999994 on both axes in mode 2, which also holds when no mode record has
    // come, so 10000 counts give 299.9994. In mode 3 the steps differ by axis: 0.0396875 in x
    // (10000 gives 396.875) and 0.02862834 in y (-100 gives -2.862834).
    const struct {
        const char* name;
        std::string file;
        std::vector<std::vector<double>> lines;  // x1, y1, x2, y2
    } cases[] = {
        {"mode 2", LineRecord(10000, 0, 0, 0), {{299.9994, 0, 0, 0}}},
        {"mode 3", ModeRecord(3) + LineRecord(10000, 0, 0, 0), {{396.875, 0, 0, 0}}},
        {"a negative y, mode 2", LineRecord(0, -100, 0, 0), {{0, -2.999994, 0, 0}}},
        {"a negative y, mode 3", ModeRecord(3) + LineRecord(0, -100, 0, 0), {{0, -2.862834, 0, 0}}},
        {"back to mode 2", ModeRecord(3) + ModeRecord(2) + LineRecord(10000, 0, 0, 0), {{299.9994, 0, 0, 0}}},
        {"a line record of length 13 is skipped",
         LineRecord(10000, 0, 0, 0, 13) + LineRecord(0, 0, 0, 100),
         {{0, 0, 0, 2.999994}}},
        {"other records are skipped",
         std::string("\x07\x03\x01\x02\x03", 5) + ModeRecord(3).substr(0, 50).replace(1, 1, "\x30") +
             LineRecord(0, 0, 0, 100),
         {{0, 0, 0, 2.999994}}},
        {"a record cut short ends the file",
         LineRecord(0, 0, 0, 100) + LineRecord(10000, 0, 0, 0).substr(0, 9),
         {{0, 0, 0, 2.999994}}},
        {"an empty file", "", {}},
    };
    for (const auto& c : cases) {
        Clear();
        MicroJet(c.file);
        // The sizes must agree before the loop indexes both lists; a mismatch ends the whole test,
        // not just this case.
        ASSERT_EQ(store.primitives.size(), c.lines.size()) << c.name;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const ImportPrimitive& p = Prim(i);
            EXPECT_EQ(p.kind, PrimLine);
            EXPECT_NEAR(p.x1, c.lines[i][0], 1e-4) << c.name;
            EXPECT_NEAR(p.y1, c.lines[i][1], 1e-6) << c.name;
            EXPECT_NEAR(p.x2, c.lines[i][2], 1e-4) << c.name;
            EXPECT_NEAR(p.y2, c.lines[i][3], 1e-6) << c.name;
            EXPECT_EQ(p.layer, 0);
            EXPECT_EQ(p.code, -1);
        }
    }
    ReadsGarbageAndPrefixes(read_microjet_file,
                            ModeRecord(3) + LineRecord(1, 2, 3000, 4000) + LineRecord(5, 6, 7, 8));
}

// Empty input counts as a successful run: switch_read returns 1 although no piece was written.
TEST_F(MicroJetReader, AnEmptyFileEndsTheRunWithoutPieces)
{
    env.Write("in.std", "");
    ImportContext run;
    run.callerKind = 3;
    EXPECT_EQ(
        switch_read(1.0, ImportFormatMicroJet, env.Path("in.std").c_str(), env.Path("out.dsn").c_str(), &run),
        1);
    EXPECT_EQ(run.piecesWritten, 0);
}

}  // namespace
