// The list and batch files' format against hand-made bytes, damaged files, atomic saves, and
// the player's argument list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "capturo/list/StringArchive.h"
#include "platform/testing/TestEnv.h"

namespace capturo {
namespace {

// Taking ints lets a fixture spell bytes above 0x7F without a narrowing error, and push_back keeps
// zero bytes, where a string literal read as a C string would stop at the first one.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (const int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

TEST(StringArchiveTest, LengthsAndCountsAreWrittenAsTheFrameworkWritesThem)
{
    struct Case {
        std::size_t length;
        std::string head;  // the count (one string) and the length's bytes
    };
    // The length grows in steps: one byte up to 254, then 0xFF and two low-byte-first bytes, then
    // 0xFF 0xFF 0xFF and four bytes. The long form starts at 65534, not 65535, so 65533 is the
    // last length in two bytes. 70000 is 0x00011170, hence 0x70 0x11 0x01 0x00.
    const Case cases[] = {
        {0, Bytes({1, 0, 0x00})},
        {1, Bytes({1, 0, 0x01})},
        {254, Bytes({1, 0, 0xFE})},
        {255, Bytes({1, 0, 0xFF, 0xFF, 0x00})},
        {65533, Bytes({1, 0, 0xFF, 0xFD, 0xFF})},
        {65534, Bytes({1, 0, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {65535, Bytes({1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {70000, Bytes({1, 0, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const Case& c : cases) {
        const std::string text(c.length, '\xE9');  // a code-page byte, kept as it is
        const std::string fixture = c.head + text;
        // Writer and reader are each held against the hand-made bytes; a plain round trip would
        // pass even if both shared the same mistake.
        EXPECT_EQ(WriteStringArray({text}), fixture) << c.length;
        const auto read = ReadStringArray(fixture);
        // ASSERT, because the next line dereferences the result.
        ASSERT_TRUE(read) << c.length;
        EXPECT_EQ(*read, std::vector<std::string>{text}) << c.length;
    }
    EXPECT_EQ(WriteStringArray({}), Bytes({0, 0}));
    struct Count {
        std::size_t entries;
        std::string head;
    };
    // Counts switch one value later than lengths: 65534 still fits the two-byte form, and 65535 is
    // the first to need 0xFF 0xFF followed by four bytes.
    for (const Count& c :
         {Count{65534, Bytes({0xFE, 0xFF})}, Count{65535, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0})},
          Count{70000, Bytes({0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})}}) {
        const std::vector<std::string> many(c.entries, "m");
        std::string fixture = c.head;
        for (std::size_t i = 0; i < c.entries; ++i)
            fixture += Bytes({1, 'm'});
        EXPECT_EQ(WriteStringArray(many), fixture) << c.entries;
        const auto read = ReadStringArray(fixture);
        ASSERT_TRUE(read) << c.entries;
        EXPECT_EQ(*read, many);
    }
}

TEST(StringArchiveTest, DamagedBytesGiveNothing)
{
    struct Case {
        std::string bytes;
        const char* why;
    };
    // Each entry breaks one rule. A lone 1 is half a count, and 5 strings cannot fit in two
    // remaining bytes, as each needs at least its length byte. In the sixth entry string 2 claims
    // three bytes where one is left; strings are numbered from 1.
    const Case cases[] = {
        {"", "the count runs past the end"},
        {Bytes({1}), "the count runs past the end"},
        {Bytes({0xFF, 0xFF, 1, 0}), "the count runs past the end"},
        {Bytes({5, 0, 1, 'a'}), "the count is larger than the file"},
        {Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), "the count is larger than the file"},
        {Bytes({2, 0, 1, 'a', 3, 'b'}), "string 2 runs past the end"},
        {Bytes({1, 0, 0xFF, 0x00}), "string 1 runs past the end"},
        {Bytes({1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), "string 1 runs past the end"},
        {Bytes({1, 0, 1, 'a', 'b'}), "bytes follow the last string"},
    };
    for (const Case& c : cases) {
        // Fresh for every case, so a message left by the one before cannot satisfy the check.
        std::string why;
        EXPECT_FALSE(ReadStringArray(c.bytes, &why));
        EXPECT_EQ(why, c.why);
    }
}

TEST(StringArchiveTest, FilesAreReadWholeAndSavedWholeOrNotAtAll)
{
    platform::testing::TestEnv env{"capturo-test"};
    const std::string list = env.Path("VidoraList.asl");
    const std::vector<std::string> movies{"/movies", "intro.scm", "cut and sew.scm"};
    ASSERT_TRUE(SaveStringArrayFile(list, movies));
    std::string error;
    const auto read = LoadStringArrayFile(list, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, movies);
    {
        // The unnamed stream creates the file and closes it at the semicolon, leaving zero bytes
        // on disk.
        std::ofstream(env.Path("empty.bsc"), std::ios::binary);
    }
    std::filesystem::create_directory(env.Path("folder.bsc"));
    struct Bad {
        std::string path;
        const char* why;
    };
    // The three reasons differ, so a message left over from the previous load would fail the
    // comparison.
    for (const Bad& b :
         {Bad{env.Path("missing.bsc"), "it does not exist"}, Bad{env.Path("empty.bsc"), "it is empty"},
          Bad{env.Path("folder.bsc"), "it is a folder"}}) {
        EXPECT_FALSE(LoadStringArrayFile(b.path, &error)) << b.path;
        EXPECT_EQ(error, b.why);
    }
    // A save that cannot be made keeps the good file.
    EXPECT_FALSE(SaveStringArrayFile(env.Path("folder.bsc"), movies, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(SaveStringArrayFile(env.Path("no/such/folder/list.bsc"), movies, &error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
    // An empty result compares unequal to the list, so a failed load fails here without being
    // dereferenced.
    EXPECT_EQ(LoadStringArrayFile(list), movies);
}

TEST(StringArchiveTest, EachMovieReachesThePlayerAsOneArgument)
{
    // A space, quotes, a semicolon or $(...) would be split or interpreted if the names passed
    // through a shell command line. The leading dash could read as an option, but the folder put
    // in front makes the argument start with a slash.
    const std::vector<std::string> movies{"cut and sew.scm", "O'Neil \"hem\".scm", "a;b.scm",
                                          "$(rm -rf x).scm", "-r.scm"};
    const auto argv = PlayerArguments("/opt/player/scplayer", "/home/u/my movies", movies, true);
    EXPECT_EQ(argv, (std::vector<std::string>{
                        "/opt/player/scplayer", "/home/u/my movies/cut and sew.scm",
                        "/home/u/my movies/O'Neil \"hem\".scm", "/home/u/my movies/a;b.scm",
                        "/home/u/my movies/$(rm -rf x).scm", "/home/u/my movies/-r.scm", "/sc", "/r"}));
    // With the last parameter false only the trailing "/r" goes; "/sc" still follows the movies.
    EXPECT_EQ(PlayerArguments("p", "/m", {"a.scm"}, false),
              (std::vector<std::string>{"p", "/m/a.scm", "/sc"}));
}

}  // namespace
}  // namespace capturo
