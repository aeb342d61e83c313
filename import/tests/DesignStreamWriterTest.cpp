/*
 * The tests write pieces to a temporary file through WritePiece, then compare the raw bytes or
 * what StreamReader decodes from them. They also check the bookkeeping that writing leaves behind:
 * the status and piece count in ctx, and the names, sizes and slot rows in store. The fixture
 * joins the two by pointing ctx at the store, so pieces written in one test share names and sizes.
 * A stream that is to be decoded must first be closed with tag 0.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "import/pipeline/DesignStreamWriter.h"
#include "import/pipeline/ImportContour.h"
#include "import/tests/ImportTesting.h"
#include "platform/headless.h"
#include "platform/testing/TestEnv.h"

namespace {

using namespace importtest;

class StreamWriter : public ::testing::Test {
protected:
    platform::testing::TestEnv env{"import-writer"};
    ImportContext ctx;
    ImportStore store;
    // The limit is 149 degrees in radians: a square's corners of 90 degrees lie below it and a
    // straight passage of 180 degrees above it.
    void SetUp() override
    {
        ctx.store = &store;
        ctx.callerKind = 3;
        ctx.maxGradeAngle = 149 * 3.141592653589793 / 180;
        store.format = ImportFormatDxf;
    }
    // A 10 by 10 outline whose last point does not repeat the first; only the starting point
    // carries the 1. The name flag is set only for a name that is not empty, and the extents come
    // last because they need the points.
    ImportContour Square(double x0, const char* name = "")
    {
        ImportContour c;
        c.points = {{x0, 0, 0, 0, 1}, {x0 + 10, 0, 0, 0, 0}, {x0 + 10, 10, 0, 0, 0}, {x0, 10, 0, 0, 0}};
        c.pointCount = 4;
        c.isOutline = 1;
        c.sizeIndex = -1;
        c.pieceName = name;
        if (*name)
            c.textFlags |= TextPieceName;
        c.UpdateExtents(ctx);
        return c;
    }
    // Flushing comes first so that buffered bytes are read too, and the seek to the end lets the
    // caller go on writing. The character stays an int until EOF is ruled out, or a 0xFF byte
    // could end the loop.
    static std::string Contents(FILE* f)
    {
        std::fflush(f);
        std::rewind(f);
        std::string s;
        for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f))
            s.push_back(static_cast<char>(c));
        std::fseek(f, 0, SEEK_END);
        return s;
    }
};

TEST_F(StreamWriter, ThePrimitivesEncodeLittleEndianAndCheckTheirWrites)
{
    FILE* f = std::tmpfile();
    EXPECT_EQ(WriteStreamInt(ctx, -2, f), 1);
    EXPECT_EQ(WriteStreamInt(ctx, 0x12345, f), 1);
    EXPECT_EQ(WriteStreamReal(ctx, 1.0, f), 1);
    EXPECT_EQ(WriteStreamText(ctx, "ab", f), 1);
    // Integers take two bytes, so 0x12345 keeps only 0x2345, written 45 23. With four bytes for
    // the real and three for the text and its NUL that makes 11; the length is given because the
    // bytes hold NULs.
    EXPECT_EQ(Contents(f), std::string("\xFE\xFF\x45\x23\x00\x00\x80\x3F"
                                       "ab\0",
                                       11));
    std::fclose(f);
    EXPECT_EQ(ctx.status, 0);
}

TEST_F(StreamWriter, AWriteErrorFailsTheRunAndThePieceDoesNotCount)
{
    FILE* full = std::fopen("/dev/full", "wb");
    if (!full)
        GTEST_SKIP() << "no /dev/full";
    // Without a buffer the write error shows inside WritePiece; buffered bytes might fail only at
    // fclose, after the status was set.
    std::setvbuf(full, nullptr, _IONBF, 0);
    ImportContour c = Square(0);
    c.WritePiece(ctx, 1, full);
    std::fclose(full);
    EXPECT_TRUE(ctx.status & ImportFailed);
    EXPECT_FALSE(ctx.failure.empty());
    EXPECT_EQ(ctx.writtenPieceCount, 0);
}

TEST_F(StreamWriter, PiecesBeyondThreeThousandAreAllWritten)
{
    FILE* f = std::tmpfile();
    for (int i = 0; i < 3005; ++i) {
        ImportContour c = Square(i * 20);
        c.WritePiece(ctx, 1, f);
    }
    WriteStreamTag(ctx, 0, f);
    const Stream s = StreamReader(Contents(f)).Read();
    std::fclose(f);
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(s.pieces.size(), 3005u);
    EXPECT_EQ(ctx.writtenPieceCount, 3005);
    EXPECT_DOUBLE_EQ(s.pieces.back().points[0].first, 3004 * 20);
}

TEST_F(StreamWriter, APieceNameTakenInItsSizeIsRefusedWithNothingOfItInTheStream)
{
    // The size "M" is known and the first piece-name slot of its row is taken.
    store.sizeNames = {"M"};
    // The row marks slot 0 as taken although no piece name is listed, so "Front" meets a taken
    // slot as the first name.
    store.gradingMatrix = {"\2"};
    FILE* f = std::tmpfile();
    ImportContour a = Square(0, "Front");
    a.sizeName = "M";
    a.textFlags |= TextBaseSizeName;
    a.WritePiece(ctx, 1, f);
    EXPECT_EQ(Contents(f), "");
    EXPECT_EQ(ctx.writtenPieceCount, 0);
    EXPECT_TRUE(store.pieceNames.empty());
    EXPECT_EQ(store.baseSizeIndex, -1);
    EXPECT_EQ(store.textRecordOpen, 1);
    std::fclose(f);
}

TEST_F(StreamWriter, OneNameInOneSizeTakesTheNextSlotAndANewSizeGetsItsRecord)
{
    FILE* f = std::tmpfile();
    for (const auto& [name, size] : {std::pair{"Front", "M"}, {"front", "M"}, {"Front", "L"}}) {
        ImportContour c = Square(0, name);
        c.sizeName = size;
        c.WritePiece(ctx, 1, f);
    }
    WriteStreamTag(ctx, 0, f);
    const Stream s = StreamReader(Contents(f)).Read();
    std::fclose(f);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.sizeNames, (std::vector<std::string>{"M", "L"}));
    ASSERT_EQ(s.pieces.size(), 3u);
    EXPECT_EQ(s.pieces[0].sizeIndex, 0);
    EXPECT_EQ(s.pieces[1].sizeIndex, 0);
    EXPECT_EQ(s.pieces[2].sizeIndex, 1);
    EXPECT_EQ(store.pieceNames, (std::vector<std::string>{"Front", "front"}));
    // Row "M" has two slots filled, one for each spelling. In "L" the name "Front" uses its listed
    // slot 0 again, so that row has one.
    EXPECT_EQ(store.gradingMatrix, (std::vector<std::string>{"\2\2", "\2"}));
}

TEST_F(StreamWriter, StraightPassagesAreNoGradePointsAndTheFirstPointAlwaysIs)
{
    FILE* f = std::tmpfile();
    ImportContour c;
    // A square with a point in the middle of its bottom side, starting there.
    c.points = {{5, 0, 0, 0, 1}, {10, 0, 0, 0, 0}, {10, 10, 0, 0, 0}, {0, 10, 0, 0, 0}, {0, 0, 0, 0, 0}};
    c.pointCount = 5;
    c.isOutline = 1;
    c.sizeIndex = -1;
    c.WritePiece(ctx, 1, f);
    ImportContour d = c;
    // The same outline, now starting at a corner: (5, 0) comes last and is no grade point, while
    // as the first point above it was one.
    d.points = {{10, 0, 0, 0, 1}, {10, 10, 0, 0, 0}, {0, 10, 0, 0, 0}, {0, 0, 0, 0, 0}, {5, 0, 0, 0, 0}};
    d.WritePiece(ctx, 1, f);
    WriteStreamTag(ctx, 0, f);
    const Stream s = StreamReader(Contents(f)).Read();
    std::fclose(f);
    ASSERT_EQ(s.pieces.size(), 2u);
    EXPECT_EQ(s.pieces[0].gradePoint, (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(s.pieces[1].gradePoint, (std::vector<int>{1, 1, 1, 1, 0}));
}

}  // namespace
