// The marker stream's byte rules: reals by mode and key, strings, syncs, blobs, unknown
// tags, the clipboard source, and the writers' bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/testing/StreamBytes.h"
#include "platform/clipboard.h"
#include "platform/testing/Bytes.h"
#include "platform/testing/TestEnv.h"

using namespace laymor;

namespace {

using laymortest::ByteFile;
using laymortest::Bytes;
using laymortest::Written;

Bytes FloatBytes(float f)
{
    Bytes b(4);
    std::memcpy(b.data(), &f, 4);
    return b;
}

Bytes DoubleBytes(double d)
{
    Bytes b(8);
    std::memcpy(b.data(), &d, 8);
    return b;
}

class MarkerStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MarkerStream() = MarkerStreamState{};
        BeginMarkerRead();
    }
    void TearDown() override { MarkerStream() = MarkerStreamState{}; }
    platform::testing::TestEnv env;
};

}  // namespace

TEST_F(MarkerStreamTest, FloatsOutsideTheirExponentRangeReadAsZero)
{
    struct Case {
        Bytes bytes;
        double value;
    } cases[] = {
        {{0, 0, 0, 0x80}, 0.0},                       // negative zero
        {{0, 0, 0x80, 0x03}, 0.0},                    // exponent field 7
        {{0, 0, 0x80, 0x7B}, 0.0},                    // exponent field 247
        {{0, 0, 0x00, 0x04}, std::ldexp(1.0, -119)},  // exponent field 8: kept
        {FloatBytes(1.0f), 1.0},
        {{0, 0, 0x80}, 0.0},  // a short read
    };
    for (const Case& c : cases) {
        ByteFile f(c.bytes);
        EXPECT_DOUBLE_EQ(ReadMarkerReal(f.get(), -1), c.value);
    }
}

TEST_F(MarkerStreamTest, TheKeyScramblesFileRealsButNotClipboardOnes)
{
    // Key record: six Longs, the third is the key 0x11223344 (stored 44 33 22 11).
    Bytes record;
    for (int i = 0; i < 6; ++i) {
        std::uint32_t v = i == 2 ? 0x11223344u : 7u;
        for (int k = 0; k < 4; ++k)
            record.push_back(static_cast<unsigned char>(v >> (8 * k)));
    }
    Bytes stored = DoubleBytes(12.5);
    Bytes scrambled = stored;
    const unsigned char key[4] = {0x44, 0x33, 0x22, 0x11};
    for (int i = 0; i < 4; ++i)
        scrambled[static_cast<std::size_t>(i)] ^= key[i];
    Bytes file = record;
    file.insert(file.end(), scrambled.begin(), scrambled.end());
    Bytes f4 = FloatBytes(2.25f);
    for (int i = 0; i < 4; ++i)
        f4[static_cast<std::size_t>(i)] ^= key[i];
    file.insert(file.end(), f4.begin(), f4.end());

    ByteFile f(file);
    ASSERT_TRUE(ReadMarkerKeyRecord(f.get()));
    MarkerStream().doubleReals = true;
    EXPECT_DOUBLE_EQ(ReadMarkerReal(f.get(), -1), 12.5);
    MarkerStream().doubleReals = false;
    EXPECT_DOUBLE_EQ(ReadMarkerReal(f.get(), -1), 2.25);

    // The same key in force, the clipboard's bytes are taken as they are.
    Bytes plain = DoubleBytes(12.5);
    ASSERT_TRUE(platform::SetClipboardData("CLP_DSN", plain, true));
    OpenClipboardSource("CLP_DSN");
    MarkerStream().doubleReals = true;
    EXPECT_DOUBLE_EQ(ReadMarkerReal(nullptr, -1), 12.5);
    EXPECT_TRUE(AtMarkerEnd(nullptr));
    CloseClipboardSource();
}

TEST_F(MarkerStreamTest, RealsRoundToTheirDecimalsHalvesAwayFromZero)
{
    MarkerStream().doubleReals = true;
    struct Case {
        double stored;
        int decimals;
        double value;
    } cases[] = {{123.456789, 4, 123.4568}, {-2.5, 0, -3.0}, {2.5, 0, 3.0}, {7.25, -1, 7.25}};
    for (const Case& c : cases) {
        ByteFile f(DoubleBytes(c.stored));
        EXPECT_DOUBLE_EQ(ReadMarkerReal(f.get(), c.decimals), c.value);
    }
}

TEST_F(MarkerStreamTest, StringsKeepTheirLimitAndTheNextReadStartsAfterThem)
{
    Bytes bytes(40, 'a');
    bytes.push_back(0);
    bytes.push_back(0x42);
    ByteFile f(bytes);
    char buffer[32];
    ReadMarkerString(f.get(), buffer, 32);
    EXPECT_EQ(std::strlen(buffer), 31u);
    EXPECT_EQ(ReadMarkerByte(f.get()), 0x42);
    EXPECT_EQ(ReadMarkerByte(f.get()), 255);  // at the end

    ByteFile g(Bytes{'h', 'i'});  // no terminator before the end
    ReadMarkerString(g.get(), buffer, 32);
    EXPECT_STREQ(buffer, "hi");
}

TEST_F(MarkerStreamTest, SyncRecordsAndBlobs)
{
    for (const Bytes& b : {Bytes{11, 11, 0x33}, Bytes{5, 11, 11, 0x33}}) {
        ByteFile f(b);
        ASSERT_TRUE(SyncMarkerStream(f.get(), 11));  // the tag was read already
        EXPECT_EQ(ReadMarkerByte(f.get()), 0x33);
    }
    ByteFile broken(Bytes{11, 5, 11});
    EXPECT_FALSE(SyncMarkerStream(broken.get(), 11));

    Bytes blob = Written([](std::FILE* f) {
        const char data[] = "PNGDATA";
        WriteMarkerBlob(f, data, 7);
        WriteMarkerByte(0x44, f);
    });
    EXPECT_EQ(blob, (Bytes{124, 7, 0, 0, 0, 'P', 'N', 'G', 'D', 'A', 'T', 'A', 1, 0, 125, 0x44}));
    {
        ByteFile f(blob);
        ASSERT_EQ(ReadMarkerByte(f.get()), TagBlob);
        ASSERT_TRUE(SkipMarkerBlob(f.get(), TagBlobEnd));
        EXPECT_EQ(ReadMarkerByte(f.get()), 0x44);
    }
    // A wrong stored length: still skipped on its trailer.
    Bytes wrong = blob;
    wrong[1] = 3;
    {
        ByteFile f(wrong);
        ReadMarkerByte(f.get());
        ASSERT_TRUE(SkipMarkerBlob(f.get(), TagBlobEnd));
        EXPECT_EQ(ReadMarkerByte(f.get()), 0x44);
    }
    // ... and without a trailer the skip fails at the end.
    Bytes noTrailer(blob.begin(), blob.begin() + 12);
    noTrailer[1] = 200;
    ByteFile f(noTrailer);
    ReadMarkerByte(f.get());
    EXPECT_FALSE(SkipMarkerBlob(f.get(), TagBlobEnd));
}

TEST_F(MarkerStreamTest, UnknownTagsFollowTryReadAll)
{
    EXPECT_EQ(OnUnknownMarkerTag(), UnknownTag::Fail);
    for (auto [value, expect] : {std::pair{"1", UnknownTag::Skip}, std::pair{"-1", UnknownTag::EndBlock}}) {
        env.Write("velmora.ini", std::string("[Laymor]\nTryReadAll=") + value + "\n");
        BeginMarkerRead();
        EXPECT_EQ(OnUnknownMarkerTag(), expect);
    }
}

TEST_F(MarkerStreamTest, IntsFollowTheirModeAndWritersAreLittleEndian)
{
    ByteFile f(Bytes{0xFE, 0xFF, 0x01, 0x02, 0x03, 0x04});
    EXPECT_EQ(ReadMarkerInt(f.get()), -2);
    MarkerStream().wideInts = true;
    EXPECT_EQ(ReadMarkerInt(f.get()), 0x04030201);
    EXPECT_EQ(ReadMarkerLong(f.get()), 0);  // nothing left

    Bytes written = Written([](std::FILE* out) {
        WriteMarkerShort(-2, out);
        WriteMarkerInt(0x01020304, out);
        WriteMarkerDouble(1.0, out);
        WriteMarkerString("ab", out);
    });
    EXPECT_EQ(written, (Bytes{0xFE, 0xFF, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 'a', 'b', 0}));
    EXPECT_TRUE(MarkerStream().writeOk);
}

TEST_F(MarkerStreamTest, AFailedWriteIsReportedOnce)
{
    std::FILE* readOnly = fmemopen(nullptr, 4, "r");
    ASSERT_NE(readOnly, nullptr);
    MarkerStream().writeOk = true;
    WriteMarkerLong(5, readOnly);
    WriteMarkerLong(6, readOnly);
    EXPECT_FALSE(MarkerStream().writeOk);
    std::fclose(readOnly);
}

TEST_F(MarkerStreamTest, TheClipboardSourceSeeksWithinItsBlock)
{
    ASSERT_TRUE(platform::SetClipboardData("CLP_DSN", Bytes{1, 2, 3, 4}, true));
    OpenClipboardSource("CLP_DSN");
    EXPECT_EQ(SeekMarker(nullptr, 2, SEEK_SET), 0);
    EXPECT_EQ(ReadMarkerByte(nullptr), 3);
    EXPECT_EQ(SeekMarker(nullptr, 10, SEEK_CUR), 2);
    EXPECT_EQ(TellMarker(nullptr), 4);
    EXPECT_EQ(SeekMarker(nullptr, -10, SEEK_CUR), 3);
    EXPECT_EQ(TellMarker(nullptr), 0);
    EXPECT_EQ(SeekMarker(nullptr, 1, SEEK_END), 0);
    EXPECT_EQ(ReadMarkerByte(nullptr), 4);
    EXPECT_EQ(SeekMarker(nullptr, 0, 9), 1);
    EXPECT_EQ(ReadMarkerLong(nullptr), 0);  // past the block: zeros
    CloseClipboardSource();

    OpenClipboardSource("no such format");
    EXPECT_TRUE(AtMarkerEnd(nullptr));
    char buffer[4] = {'x', 'x', 'x', 0};
    EXPECT_EQ(ReadMarkerBytes(buffer, 1, 3, nullptr), 0u);
    EXPECT_EQ(buffer[0], 'x');
    CloseClipboardSource();
}

TEST_F(MarkerStreamTest, IntBlocksOnDiskAreSkippedToTheirEndOrRefusedPastTheFile)
{
    // A short block inside the read-ahead, one longer than it, then one longer than the file.
    MarkerStream().wideInts = true;
    Bytes bytes = Written([](std::FILE* out) {
        WriteMarkerInt(3, out);
        WriteMarkerString("ab", out);
        WriteMarkerByte(0x51, out);
        WriteMarkerInt(10000, out);
        for (int i = 0; i < 10000; ++i)
            WriteMarkerByte(0x51, out);
        WriteMarkerByte(0x52, out);
        WriteMarkerInt(9, out);
        WriteMarkerByte(0x53, out);
    });
    const std::string path = std::string(std::getenv("TMPDIR")) + "/blocks.bin";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
    std::fclose(out);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(MarkerHasBytes(f, static_cast<long long>(bytes.size())));
    EXPECT_FALSE(MarkerHasBytes(f, static_cast<long long>(bytes.size()) + 1));
    ASSERT_TRUE(SkipMarkerIntBlock(f));
    EXPECT_EQ(TellMarker(f), 7);
    EXPECT_EQ(ReadMarkerByte(f), 0x51);
    ASSERT_TRUE(SkipMarkerIntBlock(f));
    EXPECT_EQ(ReadMarkerByte(f), 0x52);
    EXPECT_FALSE(SkipMarkerIntBlock(f));
    EXPECT_EQ(TellMarker(f), static_cast<long>(bytes.size()) - 1);
    EXPECT_FALSE(AtMarkerEnd(f));
    EXPECT_EQ(ReadMarkerByte(f), 0x53);
    EXPECT_TRUE(AtMarkerEnd(f));
    std::fclose(f);
}

// Values go into and come out of a stream's buffer while it has room, and through the C
// library where it has not: streams without a buffer and with buffers that end inside a
// value write the same bytes and read the same values.
TEST_F(MarkerStreamTest, ValuesCrossingTheStreamsBufferReadAndWriteAsOthers)
{
    const auto writeAll = [](std::FILE* f) {
        for (int i = 0; i < 300; ++i) {
            WriteMarkerByte(i & 0xFF, f);
            WriteMarkerShort(static_cast<std::int16_t>(i * 37 - 5000), f);
            WriteMarkerLong(i * 1000003 - 7, f);
            WriteMarkerDouble(i * 0.37 - 11.0, f);
            WriteMarkerString(i % 3 == 0 ? "" : "abc", f);
        }
    };
    const std::string reference = env.Path("reference.bin");
    std::FILE* f = std::fopen(reference.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    writeAll(f);
    std::fclose(f);
    const Bytes expected = platform::testing::ReadAll(reference);
    ASSERT_EQ(expected.size(), 300u * 15 + 200 * 4 + 100);
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{13}}) {
        SCOPED_TRACE(size);
        const std::string path = env.Path("small-buffer.bin");
        std::vector<char> buffer(size + 1);
        f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::setvbuf(f, size == 0 ? nullptr : buffer.data(), size == 0 ? _IONBF : _IOFBF, size);
        MarkerStream().writeOk = true;
        writeAll(f);
        std::fclose(f);
        EXPECT_TRUE(MarkerStream().writeOk);
        EXPECT_EQ(platform::testing::ReadAll(path), expected);

        f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::setvbuf(f, size == 0 ? nullptr : buffer.data(), size == 0 ? _IONBF : _IOFBF, size);
        for (int i = 0; i < 300; ++i) {
            ASSERT_EQ(ReadMarkerByte(f), i & 0xFF);
            ASSERT_EQ(ReadMarkerShort(f), static_cast<std::int16_t>(i * 37 - 5000));
            ASSERT_EQ(ReadMarkerLong(f), i * 1000003 - 7);
            MarkerStream().doubleReals = true;
            ASSERT_EQ(ReadMarkerReal(f, -1), i * 0.37 - 11.0);
            char text[8] = {};
            ReadMarkerString(f, text, sizeof text);
            ASSERT_STREQ(text, i % 3 == 0 ? "" : "abc");
        }
        EXPECT_TRUE(AtMarkerEnd(f));
        EXPECT_FALSE(MarkerReadDamaged());
        std::fclose(f);
    }
}
