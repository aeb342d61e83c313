// Damaged marker and design files: every read either refuses the file with its reason
// (and the offset of the damage) or reads the whole of it, never a part in silence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/markerfile/StyleReader.h"
#include "laymor/testing/StyleReadTest.h"
#include "platform/clipboard.h"
#include "platform/testing/SourceTree.h"

namespace fs = std::filesystem;
using namespace laymor;

namespace {

using Bytes = std::vector<unsigned char>;

// A path that can't be opened gives an empty vector and no error, so the tests assert that the
// bytes are not empty before using them.
Bytes ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncation matters because the cuts and flips reuse one path: a shorter cut must not keep the
// tail of the file before it. The stream closes on return, so the read that follows finds all the
// bytes on disk.
void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A refused read is marked by -1 in both fields, which keeps it apart from a read that succeeded
// with zero pieces.
struct ReadCounts {
    int pieces = 0;
    int items = 0;
};

class DamagedMarkerFilesTest : public laymortest::StyleReadTest {
protected:
    std::string Path(const char* name) const { return env.Path(name); }

    // Opens the marker file; the counts it left, or -1 pieces when it was refused.
    ReadCounts OpenMarker(const std::string& path)
    {
        // Many reads run within one test; without the reset, tables and counts left by the read
        // before could pass for this one's result.
        laymortest::ResetLaymorState();
        if (ReadMarkerFile(path.c_str(), 0) == 0) {
            EXPECT_FALSE(LastMarkerReadProblem().empty()) << path;
            return {-1, -1};
        }
        EXPECT_EQ(LastMarkerReadProblem(), "");
        return {Marker().Pieces.count, Marker().Items.count};
    }

    ReadCounts ReadDesign(const std::string& path)
    {
        laymortest::ResetLaymorState();
        // The seam choice is passed outright instead of taken from DefaultSeamChoice, so the piece
        // count does not hang on a stored setting.
        if (ReadStyleFile(path.c_str(), SeamBoth, 1) == 0) {
            EXPECT_FALSE(LastStyleReadProblem().empty()) << path;
            return {-1, -1};
        }
        EXPECT_EQ(LastStyleReadProblem(), "");
        // A design read is judged by its pieces; the fixed 0 makes the item comparisons hold for
        // designs.
        return {Marker().Pieces.count, 0};
    }

    // Cuts at every 50th of the file and 200 seeded bit flips: each read is refused with a
    // reason or reads as many pieces (and placed pieces) as the sound file.
    template <class Read>
    void ExpectDamageRefusedOrWhole(const Bytes& sound, const char* name, Read read)
    {
        const std::string path = Path(name);
        WriteBytes(path, sound);
        const ReadCounts whole = read(path);
        // A baseline that was refused (-1) or brought no pieces would make the comparisons below
        // meaningless. The assertion leaves this helper, not the calling test.
        ASSERT_GT(whole.pieces, 0) << name;
        int refused = 0;
        for (int k = 0; k < 50; ++k) {
            // Multiplying before dividing spreads the cuts evenly: for 1000 bytes they fall at 0,
            // 20, 40 and so on up to 980. The full size is never reached, so each round really
            // lacks bytes.
            const std::size_t size = sound.size() * static_cast<std::size_t>(k) / 50;
            WriteBytes(path, Bytes(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(size)));
            const ReadCounts got = read(path);
            refused += got.pieces < 0;
            if (got.pieces >= 0) {
                EXPECT_EQ(got.pieces, whole.pieces) << name << " cut at " << size;
                EXPECT_EQ(got.items, whole.items) << name << " cut at " << size;
            }
        }
        // This is stricter than the comparisons in the loop: a cut that reads with the right
        // counts still fails here. Those comparisons just tell which cut was accepted and what it
        // gave.
        EXPECT_EQ(refused, 50) << name << ": every cut is refused";
        // The fixed seed repeats the same flips on each run with the same standard library, so a
        // reported offset can be tried again.
        std::mt19937 random(20270102u);
        // Both ends are inclusive, hence the - 1; on an empty vector it would wrap around to a
        // huge offset, but the baseline assertion has already returned by then.
        std::uniform_int_distribution<std::size_t> at(0, sound.size() - 1);
        std::uniform_int_distribution<int> bit(0, 7);
        for (int k = 0; k < 200; ++k) {
            // Each round starts from a fresh copy, so exactly one bit differs from the sound file
            // and a failure points at a single offset.
            Bytes flipped = sound;
            const std::size_t offset = at(random);
            flipped[offset] = static_cast<unsigned char>(flipped[offset] ^ (1u << bit(random)));
            WriteBytes(path, flipped);
            const ReadCounts got = read(path);
            // Unlike a cut, a flip may be accepted, since it can leave a readable file with
            // another value in it. Only the counts are compared, so a changed coordinate passes.
            if (got.pieces >= 0) {
                EXPECT_EQ(got.pieces, whole.pieces) << name << " flipped at " << offset;
                EXPECT_EQ(got.items, whole.items) << name << " flipped at " << offset;
            }
        }
    }
};

TEST_F(DamagedMarkerFilesTest, EveryCutAndBitFlipOfTheSampleMarkerIsRefusedOrReadWhole)
{
    const Bytes sound = ReadBytes(platform::testing::SourceFolder("laymor/shell/tests/data/garments.dsp"));
    ASSERT_FALSE(sound.empty());
    // The name given here is for a working copy in the test's own folder; the sample in the source
    // tree is read but not overwritten.
    ExpectDamageRefusedOrWhole(sound, "garments.dsp", [this](const std::string& p) { return OpenMarker(p); });
}

TEST_F(DamagedMarkerFilesTest, EveryCutAndBitFlipOfTheSampleDesignIsRefusedOrReadWhole)
{
    const Bytes sound = ReadBytes(platform::testing::SourceFolder("samples/designs/sample.dsn"));
    ASSERT_FALSE(sound.empty());
    ExpectDamageRefusedOrWhole(sound, "sample.dsn", [this](const std::string& p) { return ReadDesign(p); });
}

// The reasons a marker is refused with, each naming its cause.
TEST_F(DamagedMarkerFilesTest, ARefusedMarkerNamesItsReason)
{
    const Bytes sound = ReadBytes(platform::testing::SourceFolder("laymor/shell/tests/data/garments.dsp"));
    ASSERT_FALSE(sound.empty());
    // The sound file with a double written over the bytes at the offset.
    const auto withDouble = [&](std::size_t at, double value) {
        // Works on a copy, so each case carries a single change. memcpy is used because the offset
        // need not be aligned for a double.
        Bytes bytes = sound;
        std::memcpy(bytes.data() + at, &value, sizeof value);
        return bytes;
    };
    // The geometry block's width record (tag 7, then the double).
    std::size_t widthAt = 0;
    // The bound keeps the eight bytes after the tag inside the file. A byte 7 can also turn up
    // within other data, so the value behind it must match too. Zero can stand for "not found"
    // because a match stores i + 1, which is at least 1.
    for (std::size_t i = 0; i + 9 < sound.size() && widthAt == 0; ++i)
        if (sound[i] == 7) {
            double v = 0;
            std::memcpy(&v, sound.data() + i + 1, sizeof v);
            if (v == 150.0)
                widthAt = i + 1;
        }
    // Without a match the damaged doubles would be written over the start of the file, and the
    // cases would test something else.
    ASSERT_GT(widthAt, 0u);
    fs::create_directory(Path("folder"));
    WriteBytes(Path("empty.dsp"), {});
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a reader
    // that opened the path before checking its kind would hang the test.
    ASSERT_EQ(::mkfifo(Path("pipe.dsp").c_str(), 0600), 0);
    // The reported offset is that of the first extra byte, which equals the sound size: in a file
    // of 1000 bytes the last sound byte is at 999 and the extra data starts at 1000.
    Bytes trailing = sound;
    trailing.push_back(0);
    trailing.push_back(5);
    struct Case {
        const char* name;
        Bytes bytes;  // none: the path is made above
        std::string reason;
    };
    // The reasons are fragments to be found within the message. The last two cases part two
    // checks: 3e38 is finite yet refused as a number, while 9.6e20 passes that check and is
    // stopped by the width limit.
    const std::vector<Case> cases = {
        {"missing.dsp", {}, "the file does not exist"},
        {"folder", {}, "it is a folder, not a marker file"},
        {"pipe.dsp", {}, "it is not a regular file"},
        {"empty.dsp", {}, "the file is empty"},
        {"cut.dsp", Bytes(sound.begin(), sound.end() - 1), "the file ends before its end record"},
        {"trailing.dsp", trailing,
         "damaged at offset " + std::to_string(sound.size()) + ": data after the end record"},
        {"nan.dsp", withDouble(widthAt, std::nan("")),
         "damaged at offset " + std::to_string(widthAt) + ": a number that no marker holds"},
        {"inf.dsp", withDouble(widthAt, HUGE_VAL), ": a number that no marker holds"},
        {"big.dsp", withDouble(widthAt, 3e38), ": a number that no marker holds"},
        {"wide.dsp", withDouble(widthAt, 9.6e20), "cm wide, beyond the limit of 30000 cm"},
    };
    for (const Case& c : cases) {
        const std::string path = Path(c.name);
        // Empty bytes mean the path must stay as it is: missing, or the folder, pipe or empty file
        // made above.
        if (!c.bytes.empty())
            WriteBytes(path, c.bytes);
        laymortest::ResetLaymorState();
        EXPECT_EQ(ReadMarkerFile(path.c_str(), 0), 0) << c.name;
        EXPECT_NE(LastMarkerReadProblem().find(c.reason), std::string::npos)
            << c.name << ": " << LastMarkerReadProblem();
    }
}

// Damaged markers found by trying (mutations of the sample marker, a fuzzer's find).
TEST_F(DamagedMarkerFilesTest, TheDamagedMarkersFoundByTryingAreRefused)
{
    const fs::path folder = platform::testing::SourceFolder("laymor/markerfile/tests/fixtures/damaged");
    const char* const files[] = {"dsp-hermite-throw.dsp", "dsp-flip-0-of-18.dsp", "dsp-10-of-18.dsp",
                                 "dsp-inf-point.dsp", "dsp-width-1e21.dsp"};
    for (const char* name : files) {
        // A missing fixture would be refused as well, so its presence is checked first to keep
        // that from looking like a refusal for damage.
        ASSERT_TRUE(fs::exists(folder / name)) << folder / name;
        laymortest::ResetLaymorState();
        EXPECT_EQ(ReadMarkerFile((folder / name).c_str(), 0), 0) << name;
        EXPECT_NE(LastMarkerReadProblem().find("damaged"), std::string::npos)
            << name << ": " << LastMarkerReadProblem();
    }
}

}  // namespace

namespace {

// A style block on the clipboard in float reals whose one point's x is the value: nothing
// of it is taken when the value is no number a marker holds.
TEST_F(DamagedMarkerFilesTest, AClipboardStyleWithANumberNoMarkerHoldsAddsNothing)
{
    // Builds a rectangle 10 high whose right side stands at x, so the value goes into both
    // right-hand corners; 12.5 gives a sound outline of 12.5 by 10.
    const auto block = [](float x) {
        Bytes b = {TagFloatReals, TagWideInts, 4, 8, 4, 0, 0, 0};
        const float points[4][2] = {{0, 0}, {x, 0}, {x, 10}, {0, 10}};
        for (const auto& p : points) {
            b.insert(b.end(), {10, 1});
            for (float v : p) {
                unsigned char f[4];
                std::memcpy(f, &v, 4);
                b.insert(b.end(), f, f + 4);
            }
            b.push_back(0);
        }
        // The escape ends before the F, which is no octal digit, so this is the byte 2 and then
        // the five letters. The zeros are added apart because a string built from a literal stops
        // at the first zero.
        for (const char c : std::string("\2Front"))
            b.push_back(static_cast<unsigned char>(c));
        b.insert(b.end(), {0, 0, 0});
        return b;
    };
    // The first case shows that the block itself is sound, so the refusals come from the value
    // alone. Both 3e38 and 2e30 are finite floats, so testing for infinity and NaN would not be
    // enough.
    const struct {
        float x;
        bool taken;
    } cases[] = {{12.5f, true}, {HUGE_VALF, false}, {std::nanf(""), false}, {3e38f, false}, {2e30f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        laymortest::ResetLaymorState();
        const Bytes bytes = block(c.x);
        ASSERT_TRUE(platform::SetClipboardData("CLP_DSN", bytes, true));
        // The null path makes ReadStyleFile take its input from the clipboard source, which must
        // therefore be opened after the data is set and before the read.
        OpenClipboardSource("CLP_DSN");
        // An expectation and not an assertion, so that a failure still reaches the close below and
        // the next case does not start with the source open.
        EXPECT_EQ(ReadStyleFile(nullptr, SeamBoth, 1), c.taken ? 1 : 0);
        CloseClipboardSource();
        EXPECT_EQ(Marker().Pieces.count, c.taken ? 1 : 0);
        // Compares two truths: the reason must be there when the block is refused and must be
        // absent when it is taken.
        EXPECT_EQ(LastStyleReadProblem().find("a number that no marker holds") != std::string::npos, !c.taken)
            << LastStyleReadProblem();
    }
}

}  // namespace
