#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "patrona/designfile/WriteBehindFile.h"
#include "platform/testing/TempFolder.h"

namespace {

using platform::testing::TempFolder;

// A new empty file in the test's own folder, open for reading and writing.
int NewFile(const TempFolder& folder, std::string& name)
{
    name = folder.File("design.dsn");
    return open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
}

// The stream writing on the caller's thread, and with a writer thread of its own.
FILE* OpenInMode(int fd, bool threaded, CWriteBehindThread*& thread)
{
    thread = nullptr;
    return threaded ? OpenWriteBehindFile(fd, &thread) : OpenWriteBehindFile(fd);
}

// What a save does on the stream: runs of bytes, a tell, a step back to patch a length,
// and on to the end; the descriptor then holds exactly those bytes. The longest runs on
// well past the point where a writer thread lets go of the pages written first, which
// the patch then writes into again.
TEST(WriteBehindFile, HoldsWhatWasWrittenWithPatchesAcrossTheDiskStarts)
{
    const size_t lengths[] = {
        0, 1, 4096, (size_t(8) << 20) + 5, (size_t(17) << 20) + 3, (size_t(90) << 20) + 7};
    for (const bool threaded : {false, true})
        for (const size_t length : lengths) {
            SCOPED_TRACE(testing::Message() << length << (threaded ? " writer thread" : ""));
            const TempFolder folder("write-behind");
            std::string name;
            const int fd = NewFile(folder, name);
            ASSERT_GE(fd, 0);
            CWriteBehindThread* thread = nullptr;
            FILE* file = OpenInMode(fd, threaded, thread);
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(thread != nullptr, threaded);
            std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
            std::vector<unsigned char> expected(length + 4);
            for (size_t i = 0; i < expected.size(); ++i)
                expected[i] = static_cast<unsigned char>((i * 131) ^ (i >> 9));
            // A placeholder length first, patched once the rest is written.
            ASSERT_EQ(std::fwrite("\0\0\0\0", 1, 4, file), 4u);
            for (size_t at = 4; at < expected.size();) {
                const size_t n = std::min<size_t>(expected.size() - at, 1 + (at % 70001));
                ASSERT_EQ(std::fwrite(expected.data() + at, 1, n, file), n);
                at += n;
            }
            const long end = std::ftell(file);
            EXPECT_EQ(end, static_cast<long>(expected.size()));
            ASSERT_EQ(std::fseek(file, 0, SEEK_SET), 0);
            ASSERT_EQ(std::fwrite(expected.data(), 1, 4, file), 4u);
            ASSERT_EQ(std::fseek(file, end, SEEK_SET), 0);
            ASSERT_EQ(FinishWriteBehindFile(file, thread), 0);
            EXPECT_EQ(fsync(fd), 0);
            EXPECT_EQ(std::fclose(file), 0);  // closes fd too
            EXPECT_EQ(fcntl(fd, F_GETFD), -1);

            FILE* back = std::fopen(name.c_str(), "rb");
            ASSERT_NE(back, nullptr);
            std::vector<unsigned char> got(expected.size() + 1);
            EXPECT_EQ(std::fread(got.data(), 1, got.size(), back), expected.size());
            std::fclose(back);
            got.resize(expected.size());
            EXPECT_TRUE(got == expected);
            std::remove(name.c_str());
        }
}

// Reading back through the stream sees what was written.
TEST(WriteBehindFile, ReadsBackThroughTheStream)
{
    for (const bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "writer thread" : "caller's thread");
        const TempFolder folder("write-behind");
        std::string name;
        const int fd = NewFile(folder, name);
        ASSERT_GE(fd, 0);
        CWriteBehindThread* thread = nullptr;
        FILE* file = OpenInMode(fd, threaded, thread);
        ASSERT_NE(file, nullptr);
        const std::string text = "design bytes";
        ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
        std::rewind(file);
        char got[32] = {};
        EXPECT_EQ(std::fread(got, 1, sizeof got, file), text.size());
        EXPECT_EQ(std::string(got), text);
        std::fclose(file);
        std::remove(name.c_str());
    }
}

// Bytes the descriptor refuses reach the caller as a failure, and nothing waits for
// ever: on the caller's thread the write itself fails; a writer thread's failure fails
// the finish and the close.
TEST(WriteBehindFile, AWriteTheDescriptorRefusesFailsTheFinish)
{
    const TempFolder folder("write-behind");
    std::string name;
    const int made = NewFile(folder, name);
    ASSERT_GE(made, 0);
    close(made);
    for (const bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "writer thread" : "caller's thread");
        const int fd = open(name.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        CWriteBehindThread* thread = nullptr;
        FILE* file = OpenInMode(fd, threaded, thread);
        ASSERT_NE(file, nullptr);
        std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
        const std::vector<char> bytes(size_t(3) << 20, 'x');
        const bool wroteAll = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        const int finished = FinishWriteBehindFile(file, thread);
        EXPECT_FALSE(wroteAll && finished == 0);
        if (!threaded) {
            // Refused at once: stdio must see a short write and keep its error flag.
            EXPECT_FALSE(wroteAll);
            EXPECT_NE(std::ferror(file), 0);
        }
        const int closed = std::fclose(file);
        if (threaded) {
            EXPECT_EQ(finished, -1);
            EXPECT_NE(closed, 0);
        }
    }
    std::remove(name.c_str());
}

}  // namespace
