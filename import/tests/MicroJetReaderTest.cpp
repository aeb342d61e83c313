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

// A line record: type 15, length 14, two unused bytes, x1 (32 bits), y1 (16), x2 (32), y2 (16).
std::string LineRecord(int32_t x1, int16_t y1, int32_t x2, int16_t y2, int length = 14)
{
    std::string r = {'\x0f', static_cast<char>(length), '\0', '\0'};
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            r.push_back(static_cast<char>(v >> (8 * i) & 0xff));
    };
    put(static_cast<uint32_t>(x1), 4);
    put(static_cast<uint16_t>(y1), 2);
    put(static_cast<uint32_t>(x2), 4);
    put(static_cast<uint16_t>(y2), 2);
    r.resize(2 + length, '\0');
    return r;
}

// A mode record: type 25, length 110, the mode at payload byte 95.
std::string ModeRecord(int mode)
{
    std::string r(112, '\0');
    r[0] = 25;
    r[1] = 110;
    r[2 + 95] = static_cast<char>(mode);
    return r;
}

TEST_F(MicroJetReader, LineRecordsAtTheModesResolution)
{
    // The bytes as the plotter writes them.
    EXPECT_EQ(LineRecord(10000, -100, 0, 0),
              std::string("\x0f\x0e\x00\x00\x10\x27\x00\x00\x9c\xff\x00\x00\x00\x00\x00\x00", 16));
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
