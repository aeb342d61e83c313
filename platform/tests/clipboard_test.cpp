#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/profile.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/TestEnv.h"

using namespace platform;

namespace {

class ClipboardTest : public ::testing::Test {
protected:
    platform::testing::TestEnv env;
};

// A clipboard that cannot be opened.
class BusyClipboard final : public ClipboardBackend {
public:
    bool IsAvailable() override { return false; }
    void Clear() override { ADD_FAILURE() << "cleared while busy"; }
    bool Put(const std::string&, const ClipboardBytes&) override { return false; }
    // Get and Has answer as if data were there, so the refusals in the test can only come from the
    // availability check, not from an empty backend.
    std::optional<ClipboardBytes> Get(const std::string&) override { return ClipboardBytes{1}; }
    bool Has(const std::string&) override { return true; }
};

// Runs on whichever backend is installed. The last argument of SetClipboardData chooses between
// emptying the clipboard first (true) and joining what is there (false). The zero inside the bytes
// shows that data is kept by length, not up to a terminator.
void CheckFormats()
{
    EXPECT_TRUE(SetClipboardData("CLP_DSN", {1, 2, 0, 3}, true));
    EXPECT_TRUE(SetClipboardData("Other", {9}, false));
    EXPECT_EQ(GetClipboardData("CLP_DSN"), (ClipboardBytes{1, 2, 0, 3}));
    EXPECT_TRUE(ClipboardHasFormat("Other"));
    EXPECT_FALSE(ClipboardHasText());
    // Replacing empties what was there.
    SetClipboardText("line\tcell");
    EXPECT_FALSE(ClipboardHasFormat("CLP_DSN"));
    EXPECT_EQ(GetClipboardText(), "line\tcell");
    EmptyClipboard();
    EXPECT_FALSE(ClipboardHasText());
    EXPECT_FALSE(GetClipboardData("Other"));
}

TEST_F(ClipboardTest, FormatsJoinOrReplaceInTheProcessStore) { CheckFormats(); }

TEST_F(ClipboardTest, FormatsTravelUnderMimeTypesOnTheSystemClipboard)
{
    // Names are put in lower case, with underscores and spaces turned to dashes, behind a fixed
    // prefix. A name that already is a MIME type passes unchanged.
    EXPECT_EQ(ClipboardMimeType("CLP_DSN"), "application/x-velmora-clp-dsn");
    EXPECT_EQ(ClipboardMimeType("Tailora Clip Format"), "application/x-velmora-tailora-clip-format");
    EXPECT_EQ(ClipboardMimeType("image/png"), "image/png");
    platform::testing::InstallQtOffscreen();
    CheckFormats();
    // 70000 bytes are more than a 16-bit length can hold.
    SetClipboardData("Blob", ClipboardBytes(70000, 0xAB), true);
    EXPECT_EQ(GetClipboardData("Blob")->size(), 70000u);
}

TEST_F(ClipboardTest, BusyClipboardOffersAndTakesNothing)
{
    SetClipboardBackend(std::make_unique<BusyClipboard>());
    EXPECT_FALSE(IsClipboardAvailable());
    EXPECT_FALSE(SetClipboardData("CLP_DSN", {1}, true));
    EXPECT_FALSE(GetClipboardData("CLP_DSN"));
    EXPECT_FALSE(ClipboardHasFormat("CLP_DSN"));
    // Must return without reaching the backend, whose Clear fails the test.
    EmptyClipboard();
    SetClipboardBackend(nullptr);
    EXPECT_TRUE(IsClipboardAvailable());
}

TEST_F(ClipboardTest, ProfileStructsCarryAChecksum)
{
    const unsigned char bytes[4] = {0x5F, 0x00, 0x87, 0x31};
    ASSERT_TRUE(WriteProfileStruct(kVelmoraIni, "App", "Word", bytes, 4));
    // The last two digits are the low byte of the sum: 5F + 00 + 87 + 31 is 117 in hex, which
    // leaves 17.
    EXPECT_EQ(GetProfileString(kVelmoraIni, "App", "Word"), "5F00873117");
    unsigned char back[4] = {};
    EXPECT_TRUE(GetProfileStruct(kVelmoraIni, "App", "Word", back, 4));
    EXPECT_EQ(0, std::memcmp(back, bytes, 4));
    // In turn: a wrong sum, no sum, a byte too many, a digit that is not hex, and nothing at all.
    // The ones put in out beforehand show that a failed read leaves its first byte alone.
    for (const char* bad : {"5F00873118", "5F008731", "5F0087311700", "5G00873117", ""}) {
        WriteProfileString(kVelmoraIni, "App", "Word", bad);
        unsigned char out[4] = {1, 1, 1, 1};
        EXPECT_FALSE(GetProfileStruct(kVelmoraIni, "App", "Word", out, 4)) << bad;
        EXPECT_EQ(out[0], 1);
    }
    WriteProfileString(kVelmoraIni, "App", "Word", "5f00873117");  // lower case reads too
    EXPECT_TRUE(GetProfileStruct(kVelmoraIni, "App", "Word", back, 4));
}

}  // namespace
