// The reader-writer interface: the base accepts everything and yields nothing;
// the stdio reader-writer keeps the byte forms the version history relies on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "misc/UniversalReadWrite.h"
#include "misc/Versions.h"
#include "platform/testing/Bytes.h"

namespace {

class ReadWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_file = std::tmpfile();
        ASSERT_NE(m_file, nullptr);
    }
    void TearDown() override
    {
        if (m_file)
            std::fclose(m_file);
    }
    FILE* m_file = nullptr;
    CStdioReadWrite m_rw;
};

}  // namespace

TEST(UniversalReadWriteBase, AcceptsEveryCallAndWritesNothing)
{
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    CUniversalReadWrite base;
    base.put_str("abc", f);
    base.put_string("abc", f);
    base.put_char(7, f);
    base.put_long(-2, f);
    char buf[8] = "x";
    EXPECT_EQ(base.get_str(f, buf, sizeof buf), nullptr);
    EXPECT_EQ(base.get_char(f), 0);
    EXPECT_EQ(base.get_long(f), 0);
    EXPECT_EQ(base.ftellData(f), 0);
    EXPECT_EQ(base.fseekData(f, 10, SEEK_SET), 0);
    EXPECT_EQ(base.GetTempfile(), nullptr);
    base.rewind(f);
    EXPECT_EQ(base.fread(buf, 1, 4, f), 0u);
    EXPECT_EQ(base.fwrite(buf, 1, 4, f), 0u);
    EXPECT_EQ(base.fclose(f), 0);
    EXPECT_TRUE(platform::testing::FileBytes(f).empty());

    // A history read through the base meets 0 at once: an empty, valid block.
    CVersionsData history(&base);
    EXPECT_EQ(history.GetFrom(f), 1);
    EXPECT_EQ(history.GetItemCount(), 0);
    // Without a storage nothing is written.
    EXPECT_EQ(history.writeVersionInfo(f), 0);
    EXPECT_TRUE(platform::testing::FileBytes(f).empty());
    std::fclose(f);
}

TEST_F(ReadWriteTest, PrimitivesWriteTheirByteForms)
{
    struct Case {
        const char* what;
        void (*write)(CStdioReadWrite&, FILE*);
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"put_long -2", [](CStdioReadWrite& w, FILE* f) { w.put_long(-2, f); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"put_long 0x12345678",
         [](CStdioReadWrite& w, FILE* f) { w.put_long(0x12345678, f); },
         {0x78, 0x56, 0x34, 0x12}},
        {"put_string ab", [](CStdioReadWrite& w, FILE* f) { w.put_string("ab", f); }, {'a', 'b'}},
        {"put_str ab", [](CStdioReadWrite& w, FILE* f) { w.put_str("ab", f); }, {'a', 'b', 0}},
        {"put_str empty", [](CStdioReadWrite& w, FILE* f) { w.put_str("", f); }, {0}},
        {"put_char low byte", [](CStdioReadWrite& w, FILE* f) { w.put_char(0x130, f); }, {0x30}},
    };
    for (const Case& c : cases) {
        FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        c.write(m_rw, f);
        EXPECT_EQ(platform::testing::FileBytes(f), c.bytes) << c.what;
        std::fclose(f);
    }
}

TEST_F(ReadWriteTest, GetStrKeepsSizeMinusOneAndSkipsTheRest)
{
    m_rw.put_str("abcdef", m_file);
    m_rw.put_str("x\r\ny", m_file);  // line ends are ordinary characters
    m_rw.put_char(42, m_file);
    m_rw.rewind(m_file);
    char buf[4];
    EXPECT_STREQ(m_rw.get_str(m_file, buf, 4), "abc");
    char big[16];
    EXPECT_STREQ(m_rw.get_str(m_file, big, sizeof big), "x\r\ny");
    EXPECT_EQ(m_rw.get_char(m_file), 42);
    EXPECT_EQ(m_rw.get_char(m_file), EOF);
    // At the end of the data an EOF's low byte is no valid tag.
    EXPECT_EQ(static_cast<signed char>(EOF & 0xFF), -1);
}

TEST_F(ReadWriteTest, RoundTripAndPositionsDelimitWrittenBytes)
{
    m_rw.put_char(48, m_file);
    const long before = m_rw.ftellData(m_file);
    m_rw.put_long(-123456789, m_file);
    m_rw.put_str("saved by", m_file);
    m_rw.put_long(0x7FFFFFFF, m_file);
    const long after = m_rw.ftellData(m_file);
    EXPECT_EQ(after - before, 4 + 9 + 4);

    m_rw.rewind(m_file);
    EXPECT_EQ(m_rw.get_char(m_file), 48);
    EXPECT_EQ(m_rw.get_long(m_file), -123456789);
    char buf[260];
    EXPECT_STREQ(m_rw.get_str(m_file, buf, sizeof buf), "saved by");
    EXPECT_EQ(m_rw.get_long(m_file), 0x7FFFFFFF);

    // fread addresses the same bytes as the primitives.
    ASSERT_EQ(m_rw.fseekData(m_file, before, SEEK_SET), 0);
    unsigned char raw[4];
    ASSERT_EQ(m_rw.fread(raw, 1, 4, m_file), 4u);
    EXPECT_EQ(raw[0], 0xEB);  // -123456789 = 0xF8A432EB
    EXPECT_EQ(raw[3], 0xF8);
}

TEST_F(ReadWriteTest, TempfileIsReadWriteAndShortReadsShowAsMinusOne)
{
    FILE* t = m_rw.GetTempfile();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(m_rw.fwrite("abc", 1, 3, t), 3u);
    m_rw.rewind(t);
    char buf[3];
    EXPECT_EQ(m_rw.fread(buf, 1, 3, t), 3u);
    EXPECT_EQ(m_rw.fclose(t), 0);

    m_rw.put_char(1, m_file);
    m_rw.put_char(2, m_file);
    m_rw.rewind(m_file);
    EXPECT_EQ(m_rw.get_long(m_file), -1);  // only two bytes left
}
