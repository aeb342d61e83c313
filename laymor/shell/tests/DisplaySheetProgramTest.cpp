// View > Pieces on Marker (F10): the display word of the marker from the Pieces and
// Internals pages, kept as "ShowMode".
#include "laymor/dialogs/MarkerDisplaySheet.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "platform/profile.h"

namespace {

using laymor::CMarkerDisplaySheet;

// The marker keeps the word as a signed 32-bit value; the cast lets it be compared with unsigned
// masks even when the top bit is set, as in 0xCFFDF787.
std::uint32_t Word() { return static_cast<std::uint32_t>(laymor::Marker().MarkerDisplayFlags); }

std::uint32_t StoredWord()
{
    std::uint32_t word = 0;
    // A failed read is recorded but does not stop the test, so the caller still compares whatever
    // word holds, 0 if nothing was filled in.
    EXPECT_TRUE(platform::GetProfileStruct(platform::kVelmoraIni, laymor::kMarkerSettingsSection, "ShowMode",
                                           &word, sizeof word));
    return word;
}

class DisplaySheetProgramTest : public laymortest::StartedProgramTest {
protected:
    bool F10(std::function<void(CMarkerDisplaySheet&)> answer)
    {
        // The answer is queued before the key is sent, since the sheet opens while the key is
        // handled. The reference cast throws if some other dialog opens.
        AnswerDialog([answer](platform::Dialog& d) { answer(dynamic_cast<CMarkerDisplaySheet&>(d)); });
        return Key(0x79);  // F10
    }
};

TEST_F(DisplaySheetProgramTest, OkWithoutTheInternalsPageKeepsItsBitsAndClearsTheBitsOfNoPage)
{
    // Starting with every bit set makes each bit that OK clears visible.
    laymor::Marker().MarkerDisplayFlags = static_cast<std::int32_t>(0xFFFFFFFFu);
    ASSERT_TRUE(F10([](CMarkerDisplaySheet& d) {
        EXPECT_EQ(d.GetWindowText(), "Piece Display Attributes");
        // The labels off: style, piece and size names.
        platform::Window* pieces = d.GetPage(0);
        for (int id : {1003, 1004, 1005})
            pieces->CheckDlgButton(id, platform::BST_UNCHECKED);
        d.SendCommand(platform::IDOK);
    }));
    // The first mask holds the bits of no page, the second those of the three unchecked labels;
    // together they leave 0xCFFDF787. The bits of the Internals page, not activated here, must
    // survive.
    const std::uint32_t expected =
        0xFFFFFFFFu & ~(0x8u | 0x800u | 0x20000u | 0x10000000u | 0x20000000u) & ~(0x10u | 0x20u | 0x40u);
    EXPECT_EQ(Word(), expected);
    EXPECT_EQ(StoredWord(), expected);
}

TEST_F(DisplaySheetProgramTest, NoneSetsItsBitWithTheOtherCheckedInternals)
{
    laymor::Marker().MarkerDisplayFlags = 0x1;
    ASSERT_TRUE(F10([](CMarkerDisplaySheet& d) {
        ASSERT_TRUE(d.SetActivePage(1));
        platform::Window* internals = d.GetPage(1);
        internals->CheckDlgButton(1007, platform::BST_CHECKED);
        internals->CheckDlgButton(1023, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    }));
    // The 0x1 set beforehand stays and the two checks add 0x100 and 0x80000, giving 0x80101.
    EXPECT_EQ(Word(), 0x1u | 0x100u | 0x80000u);
}

TEST_F(DisplaySheetProgramTest, CancelChangesNothingAndAnUnchangedOkStillWrites)
{
    const std::int32_t before = laymor::Marker().MarkerDisplayFlags;
    ASSERT_TRUE(F10([](CMarkerDisplaySheet& d) {
        d.GetPage(0)->CheckDlgButton(1000, platform::BST_UNCHECKED);
        d.SendCommand(platform::IDCANCEL);
    }));
    EXPECT_EQ(laymor::Marker().MarkerDisplayFlags, before);
    EXPECT_EQ(
        platform::GetProfileString(platform::kVelmoraIni, laymor::kMarkerSettingsSection, "ShowMode", ""),
        "");

    // Set in memory only, so the stored 0x101 checked below must come from OK.
    laymor::Marker().MarkerDisplayFlags = 0x1 | 0x100;
    ASSERT_TRUE(F10([](CMarkerDisplaySheet& d) { d.SendCommand(platform::IDOK); }));
    EXPECT_EQ(Word(), 0x101u);
    EXPECT_EQ(StoredWord(), 0x101u);
}

}  // namespace
