#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "datrix/GenFile.h"
#include "patrona/designfile/records/DesignMemoryStream.h"
#include "patrona/designfile/DesignReadWrite.h"
#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/testing/PatronaTest.h"

namespace {

using DesignStreamPrimitives = PatronaTest;

struct PrimitiveCase {
    const char* name;
    int doubles;
    int longInts;
    uint32_t key;
    std::function<void(FILE*)> write;
    DesignBytes expected;
    std::function<void(FILE*)> readBack;  // asserts the values read
};

TEST_F(DesignStreamPrimitives, FileBytesInBothWidthsWithAndWithoutKey)
{
    const uint32_t key = 0x11223344;  // bytes 44 33 22 11 in file order
    const std::vector<PrimitiveCase> cases = {
        {"int 2-byte",
         0,
         0,
         0,
         [](FILE* f) { WriteDesignInt(-32768, f); },
         {0x00, 0x80},
         [](FILE* f) { EXPECT_EQ(ReadDesignInt(f), -32768); }},
        {"int 4-byte",
         0,
         1,
         0,
         [](FILE* f) { WriteDesignInt(40000, f); },
         {0x40, 0x9C, 0x00, 0x00},
         [](FILE* f) { EXPECT_EQ(ReadDesignInt(f), 40000); }},
        {"short",
         0,
         1,
         0,
         [](FILE* f) { WriteDesignShort(-2, f); },
         {0xFE, 0xFF},
         [](FILE* f) { EXPECT_EQ(ReadDesignShort(f), -2); }},
        {"long in 2-byte mode",
         0,
         0,
         0,
         [](FILE* f) { WriteDesignLong(0x01020304, f); },
         {0x04, 0x03, 0x02, 0x01},
         [](FILE* f) { EXPECT_EQ(ReadDesignLong(f), 0x01020304); }},
        {"float plain",
         0,
         0,
         0,
         [](FILE* f) { WriteDesignReal(1.5, f); },
         {0x00, 0x00, 0xC0, 0x3F},
         [](FILE* f) { EXPECT_EQ(ReadDesignReal(f), 1.5); }},
        {"float scrambled",
         0,
         0,
         key,
         [](FILE* f) { WriteDesignReal(1.5, f); },
         {0x44, 0x33, 0xE2, 0x2E},
         [](FILE* f) { EXPECT_EQ(ReadDesignReal(f), 1.5); }},
        {"double plain",
         1,
         0,
         0,
         [](FILE* f) { WriteDesignReal(1.5, f); },
         {0, 0, 0, 0, 0, 0, 0xF8, 0x3F},
         [](FILE* f) { EXPECT_EQ(ReadDesignReal(f), 1.5); }},
        {"double scrambled: high half plain",
         1,
         0,
         key,
         [](FILE* f) { WriteDesignReal(1.5, f); },
         {0x44, 0x33, 0x22, 0x11, 0, 0, 0xF8, 0x3F},
         [](FILE* f) { EXPECT_EQ(ReadDesignReal(f), 1.5); }},
        {"string",
         0,
         0,
         0,
         [](FILE* f) { WriteDesignString("ab", f); },
         {'a', 'b', 0},
         [](FILE* f) { EXPECT_EQ(ReadDesignString(f, 127), "ab"); }},
        {"text",
         0,
         0,
         0,
         [](FILE* f) { WriteDesignText("ab", f); },
         {'a', 'b'},
         [](FILE* f) { EXPECT_EQ(ReadDesignByte(f), 'a'); }},
        {"block",
         0,
         0,
         0,
         [](FILE* f) {
             const unsigned char b[] = {7, 8};
             WriteDesignBlock(b, f, 2);
         },
         {2, 0, 0, 0, 7, 8},
         [](FILE* f) {
             EXPECT_EQ(SkipDesignBlock(f), 2);
             EXPECT_EQ(ReadDesignByte(f), 0xFF);
         }},
        {"mode markers float/short",
         0,
         0,
         0,
         [](FILE* f) { WriteDesignModeMarkers(f); },
         {'r', 's'},
         [](FILE* f) { EXPECT_EQ(ReadDesignByte(f), 'r'); }},
        {"mode markers double/long",
         1,
         1,
         0,
         [](FILE* f) { WriteDesignModeMarkers(f); },
         {'p', 'q'},
         [](FILE* f) { EXPECT_EQ(ReadDesignByte(f), 'p'); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDesignStream();
        SetDesignRealMode(c.doubles);
        SetDesignIntMode(c.longInts);
        DesignStreamState().DesignKey = c.key;
        TempDesignFile file;
        c.write(file.get());
        EXPECT_EQ(file.Bytes(), c.expected);
        EXPECT_EQ(DesignStreamState().DesignWriteOk, 1);
        c.readBack(file.get());
    }
}

TEST_F(DesignStreamPrimitives, FloatPlausibilityByExponent)
{
    struct Case {
        uint32_t bits;
        bool kept;
    };
    const Case cases[] = {
        {0x00000000u, true},           // zero
        {7u << 23 | 0x1234u, false},   // exponent 7
        {8u << 23 | 0x1234u, true},    // exponent 8
        {246u << 23 | 0x1234u, true},  // exponent 246
        {247u << 23, false},           // exponent 247
        {0x7F800000u, false},          // infinity
        {0x80000001u, false},          // negative denormal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        ResetDesignStream();
        TempDesignFile file(platform::testing::U32(c.bits));
        float f;
        std::memcpy(&f, &c.bits, sizeof f);
        EXPECT_EQ(ReadDesignReal(file.get()), c.kept ? double(f) : 0.0);
    }
}

// A float the reader takes as zero (a negative zero, one below the format's least exponent)
// is written as zero: the file holds what a read gives, and gives the same bytes when the
// design is saved again; the least value the format keeps is written as it is.
TEST_F(DesignStreamPrimitives, FloatsThatReadAsZeroAreWrittenAsZero)
{
    const struct {
        double value;
        uint32_t bits;
    } cases[] = {
        {-0.0, 0u}, {1e-37, 0u}, {-1e-40, 0u}, {std::ldexp(1.0, -119), 8u << 23}, {-2.5, 0xC0200000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        for (const uint32_t key : {0u, 0x1234ABCDu}) {
            ResetDesignStream();
            SetDesignRealMode(0);
            DesignStreamState().DesignKey = key;
            TempDesignFile file;
            WriteDesignReal(c.value, file.get());
            EXPECT_EQ(file.Bytes(), platform::testing::U32(c.bits ^ key));
            const double read = ReadDesignReal(file.get());
            EXPECT_EQ(read, c.value == -0.0 || std::fabs(c.value) < 1e-36 ? 0.0 : c.value);
            EXPECT_FALSE(std::signbit(read) && read == 0.0);
        }
    }
}

// A real that no design holds (a NaN or an infinity in either width, a double beyond the
// reader limit) is read as the format reads it, and marks a read error with its offset,
// alone and among reals read many at once; a float the format reads as 0 is no such real.
TEST_F(DesignStreamPrimitives, RealsNoDesignHoldsAreMarkedWhereTheyLie)
{
    const uint32_t key = 0x5A3C9F01u;
    const struct {
        int doubles;
        DesignBytes bytes;  // the plain bytes of the fourth real
        bool marked;
    } cases[] = {
        {0, platform::testing::U32(0x7FC00000u), true},  // NaN
        {0, platform::testing::U32(0xFF800000u), true},  // minus infinity
        {0, platform::testing::U32(247u << 23), false},  // read as 0
        {1, F64(std::nan("")), true},
        {1, F64(1e300), true},
        {1, F64(-2e30), true},
        {1, F64(1e29), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "doubles " << c.doubles << " " << c.bytes.size());
        const long width = c.doubles ? 8 : 4;
        DesignBytes bytes;
        for (int i = 0; i < 3; ++i)
            bytes = Cat({bytes, c.doubles ? F64(i + 0.5) : F32(i + 0.5)});
        bytes = Cat({bytes, c.bytes, c.doubles ? F64(7) : F32(7)});
        // Scrambled as a file with that key holds them.
        for (size_t at = 0; at < bytes.size(); at += static_cast<size_t>(width))
            for (int k = 0; k < 4; ++k)
                bytes[at + static_cast<size_t>(k)] ^= static_cast<uint8_t>(key >> (8 * k));
        double plain;
        {
            const DesignBytes value(bytes.begin() + 3 * width, bytes.begin() + 4 * width);
            plain = c.doubles ? DecodeDesignDouble(value.data(), key) : DecodeDesignFloat(value.data(), key);
        }
        for (const bool together : {false, true}) {
            SCOPED_TRACE(together ? "together" : "one by one");
            ResetDesignStream();
            DesignStreamState().DesignRealsAreDoubles = c.doubles;
            DesignStreamState().DesignKey = key;
            TempDesignFile file(bytes);
            const unsigned mark = DesignReadMark();
            double read[5];
            if (together)
                ReadDesignReals(file.get(), read, 5);
            else
                for (double& r : read)
                    r = ReadDesignReal(file.get());
            EXPECT_EQ(DesignReadFailedSince(mark), c.marked);
            EXPECT_EQ(DesignStreamState().DamagedRealOffset, c.marked ? 3 * width : -1);
            EXPECT_EQ(read[2], 2.5);
            EXPECT_EQ(read[4], 7.0);
            EXPECT_EQ(std::memcmp(&read[3], &plain, sizeof plain), 0);
            ForgetDamagedDesignReal();
            EXPECT_EQ(DesignStreamState().DamagedRealOffset, -1);
        }
    }
}

// Reals read many at once are the reals read one by one, to the bit, in both widths with
// a key, over more than one block and past a cut end (each real there counts its error).
TEST_F(DesignStreamPrimitives, RealsReadTogetherAreTheRealsReadOneByOne)
{
    DesignBytes bytes;
    uint32_t state = 12345;
    for (int i = 0; i < 8 * 1300; ++i) {
        state = state * 1103515245u + 12345u;
        bytes.push_back(static_cast<uint8_t>(state >> 16));
    }
    for (const int doubles : {0, 1})
        for (const size_t cut : {bytes.size(), bytes.size() - 3, size_t(4 * 600 + 2)}) {
            SCOPED_TRACE(testing::Message() << "doubles " << doubles << " cut " << cut);
            const DesignBytes content(bytes.begin(), bytes.begin() + static_cast<long>(cut));
            const int n = static_cast<int>(bytes.size() / (doubles ? 8 : 4)) + 3;
            const auto setUp = [&] {
                ResetDesignStream();
                DesignStreamState().DesignRealsAreDoubles = doubles;
                DesignStreamState().DesignKey = 0x5A3C9F01u;
            };
            setUp();
            TempDesignFile one(content);
            std::vector<double> single;
            for (int i = 0; i < n; ++i)
                single.push_back(ReadDesignReal(one.get()));
            const unsigned singleErrors = DesignStreamState().DesignReadErrors;
            setUp();
            TempDesignFile many(content);
            std::vector<double> together(static_cast<size_t>(n));
            ReadDesignReals(many.get(), together.data(), n);
            EXPECT_EQ(DesignStreamState().DesignReadErrors, singleErrors);
            EXPECT_GT(singleErrors, 0u);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(std::memcmp(&single[static_cast<size_t>(i)], &together[static_cast<size_t>(i)],
                                      sizeof(double)),
                          0)
                    << i;
        }
}

TEST_F(DesignStreamPrimitives, LongStringIsCutAndSkippedToItsEnd)
{
    DesignBytes bytes(20, 'x');
    bytes.push_back(0);
    bytes.push_back('!');
    TempDesignFile file(bytes);
    char buffer[16];
    std::memset(buffer, 'z', sizeof buffer);
    ReadDesignString(file.get(), buffer, 16);
    EXPECT_EQ(std::string(buffer), std::string(15, 'x'));
    EXPECT_EQ(TellDesign(file.get()), 21);
    EXPECT_EQ(ReadDesignByte(file.get()), '!');
}

TEST_F(DesignStreamPrimitives, ReadsPastTheEndOfAFileAreMarked)
{
    TempDesignFile file(DesignBytes{0x01});
    const unsigned mark = DesignReadMark();
    EXPECT_EQ(ReadDesignByte(file.get()), 1);
    EXPECT_FALSE(DesignReadFailedSince(mark));
    EXPECT_EQ(ReadDesignByte(file.get()), 0xFF);
    EXPECT_TRUE(DesignReadFailedSince(mark));
    EXPECT_TRUE(IsDesignEnd(file.get()));
    TempDesignFile shortReal(DesignBytes{0x00, 0x00, 0xC0});
    EXPECT_EQ(ReadDesignReal(shortReal.get()), 0.0);
    // A string without its zero ends at the end of the file.
    TempDesignFile open(DesignBytes{'a', 'b'});
    EXPECT_EQ(ReadDesignString(open.get(), 10), "ab");
}

TEST_F(DesignStreamPrimitives, HostileBlockCountsAreRefusedBeforeAllocating)
{
    // Count 0x7FFFFFFF with two bytes behind it.
    TempDesignFile file(DesignBytes{0xFF, 0xFF, 0xFF, 0x7F, 1, 2});
    CGenFileMem objects;
    const unsigned mark = DesignReadMark();
    EXPECT_EQ(ReadDesignMemoryBlock(file.get(), objects), 0);
    EXPECT_TRUE(DesignReadFailedSince(mark));

    TempDesignFile negative(DesignBytes{0xFE, 0xFF, 0xFF, 0xFF, 1});
    EXPECT_EQ(ReadDesignMemoryBlock(negative.get(), objects), 0);
    TempDesignFile skip(DesignBytes{0x10, 0, 0, 0, 1, 2});
    const unsigned skipMark = DesignReadMark();
    SkipDesignBlock(skip.get());
    EXPECT_TRUE(DesignReadFailedSince(skipMark));

    TempDesignFile good(DesignBytes{3, 0, 0, 0, 'a', 'b', 'c', 9});
    CGenFileMem block;
    EXPECT_EQ(ReadDesignMemoryBlock(good.get(), block), 1);
    EXPECT_EQ(ReadDesignByte(good.get()), 9);
    char back[3] = {};
    EXPECT_EQ(block.ReadD(back, 3), 3u);
    EXPECT_EQ(std::string(back, 3), "abc");
}

TEST_F(DesignStreamPrimitives, FailedFileWritesClearTheWriteFlag)
{
    TempDesignFile file;
    FILE* readOnly = std::fopen("/dev/null", "rb");
    ASSERT_NE(readOnly, nullptr);
    WriteDesignLong(5, readOnly);
    std::fclose(readOnly);
    EXPECT_EQ(DesignStreamState().DesignWriteOk, 0);
    ResetDesignStream();
    WriteDesignByte(1, nullptr);
    EXPECT_EQ(DesignStreamState().DesignWriteOk, 0);
}

// A clipboard stream over a byte vector.
class VectorClipboard : public CDesignClipboardStream {
public:
    DesignBytes bytes;
    long pos = 0;
    int ReadByte() override { return pos < long(bytes.size()) ? bytes[size_t(pos++)] : -1; }
    int WriteByte(int v) override
    {
        if (pos < long(bytes.size()))
            bytes[size_t(pos)] = uint8_t(v);
        else
            bytes.push_back(uint8_t(v));
        ++pos;
        return 1;
    }
    long Tell() const override { return pos; }
    int Seek(long offset, int origin) override
    {
        const long base = origin == 0 ? 0 : origin == 1 ? pos : long(bytes.size());
        pos = base + offset;
        return 0;
    }
    int IsEnd() const override { return pos >= long(bytes.size()); }
    long Remaining() const override { return pos < long(bytes.size()) ? long(bytes.size()) - pos : 0; }
};

TEST_F(DesignStreamPrimitives, ClipboardTargetUsesTheFileEncodingAndIgnoresTheHandle)
{
    VectorClipboard clip;
    DesignStreamState().ClipboardStream = &clip;
    DesignStreamState().DesignKey = 0x11223344;
    WriteDesignReal(1.5, nullptr);
    WriteDesignInt(-3, nullptr);
    EXPECT_EQ(clip.bytes, (DesignBytes{0x44, 0x33, 0xE2, 0x2E, 0xFD, 0xFF}));
    EXPECT_EQ(SeekDesign(nullptr, 0, 0), 0);
    EXPECT_EQ(ReadDesignReal(nullptr), 1.5);
    EXPECT_EQ(ReadDesignInt(nullptr), -3);
    EXPECT_TRUE(IsDesignEnd(nullptr));
    EXPECT_EQ(ReadDesignByte(nullptr), 0xFF);
}

TEST_F(DesignStreamPrimitives, MemoryTargetTakesPrecedenceWithItsOwnModesUnscrambled)
{
    CDesignMemoryStream ms;
    VectorClipboard clip;
    DesignStreamState().ClipboardStream = &clip;
    DesignStreamState().CurrentDesignMemoryStream = &ms;
    DesignStreamState().DesignKey = 0x11223344;
    SetDesignRealMode(1);  // goes to the memory stream
    EXPECT_EQ(ms.GetRealMode(), 1);
    EXPECT_EQ(DesignStreamState().DesignRealsAreDoubles, 0);
    WriteDesignModeMarkers(nullptr);
    WriteDesignReal(1.5, nullptr);
    WriteDesignInt(40000, nullptr);  // int mode 1 by default
    EXPECT_TRUE(clip.bytes.empty());
    EXPECT_EQ(TellDesign(nullptr), 2 + 8 + 4);
    EXPECT_EQ(SeekDesign(nullptr, 0, 0), 0);
    EXPECT_EQ(ReadDesignByte(nullptr), 'p');
    EXPECT_EQ(ReadDesignByte(nullptr), 'q');
    EXPECT_EQ(ReadDesignReal(nullptr), 1.5);
    EXPECT_EQ(ReadDesignInt(nullptr), 40000);
    ResetDesignModes();  // leaves the memory stream's modes
    EXPECT_EQ(ms.GetRealMode(), 1);
}

TEST_F(DesignStreamPrimitives, ReadWriteAdapterRoutesThroughTheStream)
{
    CDesignReadWrite& rw = DesignReadWrite();
    CDesignMemoryStream ms;
    DesignStreamState().CurrentDesignMemoryStream = &ms;
    rw.put_char(0xF0, nullptr);
    rw.put_long(-7, nullptr);
    rw.put_str("hi", nullptr);
    EXPECT_EQ(rw.ftellData(nullptr), 1 + 4 + 3);
    EXPECT_EQ(rw.fseekData(nullptr, 0, 0), 0);
    EXPECT_EQ(rw.get_char(nullptr), -16);
    EXPECT_EQ(rw.get_long(nullptr), -7);
    char buffer[8];
    EXPECT_EQ(rw.get_str(nullptr, buffer, 8), nullptr);
    EXPECT_STREQ(buffer, "hi");
    DesignStreamState().CurrentDesignMemoryStream = nullptr;
    // The raw string goes to the file even while a memory stream is set.
    TempDesignFile file;
    DesignStreamState().CurrentDesignMemoryStream = &ms;
    rw.put_string("ab", file.get());
    DesignStreamState().CurrentDesignMemoryStream = nullptr;
    EXPECT_EQ(file.Bytes(), (DesignBytes{'a', 'b'}));
}

}  // namespace

// A 2-byte int that would wrap is never written: the file, clipboard and memory
// targets all refuse it and fail the write; the range's ends still go through.
TEST_F(DesignStreamPrimitives, TwoByteIntsOutsideTheirRangeFailInsteadOfWrapping)
{
    const struct {
        int value;
        bool fits;
    } values[] = {{-32768, true},  {32767, true},  {32768, false},
                  {-32769, false}, {40000, false}, {INT_MIN, false}};
    for (const char* target : {"file", "clipboard", "memory"}) {
        for (const auto& v : values) {
            SCOPED_TRACE(std::string(target) + " " + std::to_string(v.value));
            ResetDesignStream();
            TempDesignFile file;
            VectorClipboard clip;
            CDesignMemoryStream ms;
            ms.SetIntMode(0);
            if (target[0] == 'c')
                DesignStreamState().ClipboardStream = &clip;
            if (target[0] == 'm')
                DesignStreamState().CurrentDesignMemoryStream = &ms;
            SetDesignIntMode(0);
            WriteDesignInt(v.value, file.get());
            const long written = TellDesign(file.get());
            EXPECT_EQ(DesignStreamState().DesignWriteOk, v.fits ? 1 : 0);
            EXPECT_EQ(written, v.fits ? 2 : 0);
            if (v.fits) {
                EXPECT_EQ(SeekDesign(file.get(), 0, 0), 0);
                EXPECT_EQ(ReadDesignInt(file.get()), v.value);
            }
            ResetDesignStream();
        }
    }
}

// A record gathered in the buffer must come out byte for byte as the single-value writers
// put it, on every target and in every mode (saved designs are compared by their bytes).
TEST_F(DesignStreamPrimitives, RecordBufferWritesWhatTheSingleValueWritersWrite)
{
    // Past the buffer: flushed, then written whole.
    const std::string longText(CDesignRecordBuffer::Capacity + 200, 'x');
    const std::string withZero("ab\0cd", 5);
    auto single = [&](FILE* f) {
        WriteDesignByte(10, f);
        WriteDesignReal(-12.375, f);
        WriteDesignInt(-2, f);
        WriteDesignInt(70000, f);  // refused in short mode
        WriteDesignLong(0x01020304, f);
        WriteDesignString(std::string(200, 'n').substr(0, 127), f);
        WriteDesignString(withZero, f);
        WriteDesignString(longText, f);
        WriteDesignReal(1e300, f);
        WriteDesignByte(0, f);
    };
    auto gathered = [&](FILE* f) {
        CDesignRecordBuffer out(f);
        out.Byte(10);
        out.Real(-12.375);
        out.Int(-2);
        out.Int(70000);
        out.Long(0x01020304);
        out.String(std::string(200, 'n'), 127);
        out.String(withZero, 127);
        out.String(longText, longText.size());
        out.Real(1e300);
        out.Byte(0);
    };
    enum Target { File, Clipboard, Memory };
    for (Target target : {File, Clipboard, Memory})
        for (int doubles : {0, 1})
            for (int longInts : {0, 1}) {
                SCOPED_TRACE(testing::Message()
                             << "target " << target << " doubles " << doubles << " long " << longInts);
                DesignBytes written[2];
                int ok[2];
                for (int pass = 0; pass < 2; ++pass) {
                    ResetDesignStream();
                    CDesignMemoryStream ms;
                    VectorClipboard clip;
                    TempDesignFile file;
                    if (target == Memory)
                        DesignStreamState().CurrentDesignMemoryStream = &ms;
                    if (target == Clipboard)
                        DesignStreamState().ClipboardStream = &clip;
                    SetDesignRealMode(doubles);
                    SetDesignIntMode(longInts);
                    DesignStreamState().DesignKey = 0xA5C3E1F7;
                    if (pass == 0)
                        single(file.get());
                    else
                        gathered(file.get());
                    ok[pass] = DesignStreamState().DesignWriteOk;
                    if (target == Memory) {
                        const long n = ms.Tell();
                        ms.Seek(0, 0);
                        for (long i = 0; i < n; ++i)
                            written[pass].push_back(static_cast<uint8_t>(ms.ReadByte()));
                    } else {
                        written[pass] = target == Clipboard ? clip.bytes : file.Bytes();
                    }
                }
                EXPECT_GT(written[0].size(), longText.size());
                EXPECT_EQ(written[1], written[0]);
                EXPECT_EQ(ok[1], ok[0]);
            }
    ResetDesignStream();
}
