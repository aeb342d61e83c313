#include <gtest/gtest.h>

#include "patrona/designfile/records/DesignMemoryStream.h"
#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/testing/PatronaTest.h"

namespace {

using MS = CDesignMemoryStream;
using DesignStreamMemory = PatronaTest;

TEST_F(DesignStreamMemory, GrowsInBlocksWithoutAFixedBlockCap)
{
    MS ms;
    EXPECT_EQ(ms.GetCapacity(), 0u);
    for (unsigned i = 0; i < MS::BlockSize; ++i)
        ASSERT_EQ(ms.WriteByte(1), 1);
    EXPECT_EQ(ms.GetCapacity(), MS::BlockSize);
    EXPECT_EQ(ms.WriteByte(2), 1);
    EXPECT_EQ(ms.GetCapacity(), 2 * MS::BlockSize);

    // Large undo snapshots go on past 768 blocks instead of losing their tail.
    const unsigned oldCap = 768 * MS::BlockSize;
    EXPECT_EQ(ms.Seek(long(oldCap) - 1, 0), 0);
    EXPECT_EQ(ms.WriteInt32(0x01020304), 1);
    EXPECT_EQ(ms.GetCapacity(), oldCap + MS::BlockSize);
    EXPECT_EQ(ms.Seek(long(oldCap) - 1, 0), 0);
    EXPECT_EQ(ms.ReadLong(), 0x01020304);
}

TEST_F(DesignStreamMemory, AValueThatDoesNotFitIsRefusedWhole)
{
    MS ms;
    ms.SetCapacityLimit(MS::BlockSize);
    EXPECT_EQ(ms.GetCapacityLimit(), MS::BlockSize);
    EXPECT_EQ(ms.Seek(long(MS::BlockSize) - 2, 0), 0);
    const unsigned char two[] = {1, 2};
    const unsigned char three[] = {1, 2, 3};
    struct Case {
        const char* what;
        int (*write)(MS&);
    } refused[] = {
        {"int32", [](MS& m) { return m.WriteInt32(7); }},
        {"string", [](MS& m) { return m.WriteString("ab"); }},
        {"double",
         [](MS& m) {
             m.SetRealMode(1);
             return m.WriteReal(1.0);
         }},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(c.write(ms), 0) << c.what;
        EXPECT_EQ(ms.Tell(), MS::BlockSize - 2) << c.what;
    }
    EXPECT_EQ(ms.WriteBytes(three, 3), 0);
    EXPECT_EQ(ms.Tell(), MS::BlockSize - 2);
    ms.Seek(long(MS::BlockSize) - 2, 0);
    EXPECT_EQ(ms.ReadByte(), 0);  // nothing of the refused values was stored
    EXPECT_EQ(ms.WriteBytes(two, 2), 1);
    EXPECT_EQ(ms.WriteByte(4), 0);
    EXPECT_EQ(ms.GetCapacity(), MS::BlockSize);
    EXPECT_EQ(ms.Seek(long(MS::BlockSize) + 1, 0), 1);
}

TEST_F(DesignStreamMemory, AFullStreamClearsTheDesignWriteFlag)
{
    MS ms;
    ms.SetCapacityLimit(1);
    DesignStreamState().CurrentDesignMemoryStream = &ms;
    ms.Seek(long(MS::BlockSize) - 1, 0);
    WriteDesignByte(1, nullptr);
    EXPECT_EQ(DesignStreamState().DesignWriteOk, 1);
    WriteDesignLong(5, nullptr);
    EXPECT_EQ(DesignStreamState().DesignWriteOk, 0);
    DesignStreamState().CurrentDesignMemoryStream = nullptr;
}

TEST_F(DesignStreamMemory, ReadsZeroFillThenStopsAtTheAllocatedEnd)
{
    MS ms;
    ms.WriteByte(9);
    ms.Seek(0, 0);
    EXPECT_EQ(ms.ReadByte(), 9);
    EXPECT_EQ(ms.ReadByte(), 0);  // zero fill of the block
    EXPECT_FALSE(ms.IsEnd());
    ms.Seek(0, 2);
    EXPECT_TRUE(ms.IsEnd());
    EXPECT_EQ(ms.ReadByte(), 0);
    EXPECT_EQ(ms.Tell(), MS::BlockSize);
}

TEST_F(DesignStreamMemory, SeekOrigins)
{
    MS ms;
    ms.WriteByte(1);
    struct Case {
        long offset;
        int origin;
        int result;
        unsigned position;
    } cases[] = {
        {10, 2, 0, MS::BlockSize - 10}, {5, 0, 0, 5}, {-2, 1, 0, 3}, {1, 3, 1, 3}, {-10, 0, 1, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ms.Seek(c.offset, c.origin), c.result);
        EXPECT_EQ(ms.Tell(), c.position);
    }
}

TEST_F(DesignStreamMemory, StringsIntsRealsAndModes)
{
    MS ms;
    EXPECT_EQ(ms.GetRealMode(), 0);
    EXPECT_EQ(ms.GetIntMode(), 1);
    ms.WriteString("abcdef");
    ms.WriteByte('!');
    ms.SetIntMode(0);
    ms.WriteInt(-2);
    ms.WriteInt32(70000);
    ms.WriteReal(0.1);  // float mode
    ms.SetRealMode(1);
    ms.WriteReal(0.1);
    ms.WriteModeMarkers();
    ms.Seek(0, 0);
    char buffer[4];
    ms.ReadString(buffer, 4);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(ms.ReadByte(), '!');
    EXPECT_EQ(ms.ReadInt(), -2);
    EXPECT_EQ(ms.ReadLong(), 70000);
    ms.SetRealMode(0);
    EXPECT_EQ(ms.ReadReal(), double(0.1f));
    ms.SetRealMode(1);
    EXPECT_EQ(ms.ReadReal(), 0.1);
    EXPECT_EQ(ms.ReadByte(), 'p');
    EXPECT_EQ(ms.ReadByte(), 's');
}

TEST_F(DesignStreamMemory, CopyTakesBytesModesAndPosition)
{
    MS ms;
    ms.SetRealMode(1);
    for (int i = 0; i < 4000; ++i)
        ms.WriteByte(i & 0xFF);
    MS copy(ms);
    EXPECT_EQ(copy.GetCapacity(), ms.GetCapacity());
    EXPECT_EQ(copy.Tell(), 4000u);
    EXPECT_EQ(copy.GetRealMode(), 1);
    copy.Seek(3999, 0);
    EXPECT_EQ(copy.ReadByte(), 3999 & 0xFF);
    EXPECT_EQ(copy.GetNext(), nullptr);
}

TEST_F(DesignStreamMemory, ReadPastTheEndThroughThePrimitivesIsMarked)
{
    MS ms;
    DesignStreamState().CurrentDesignMemoryStream = &ms;
    const unsigned mark = DesignReadMark();
    EXPECT_EQ(ReadDesignLong(nullptr), 0);
    EXPECT_TRUE(DesignReadFailedSince(mark));
    EXPECT_TRUE(IsDesignEnd(nullptr));
}

}  // namespace
