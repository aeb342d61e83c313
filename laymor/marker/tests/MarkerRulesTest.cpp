// The rule tables of the marker model: internal codes, sizes, marker settings, fold sides
// and the free gaps along a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/Styles.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/profile.h"
#include "platform/testing/TestEnv.h"

using namespace laymor;
using laymortest::MakePiece;
using laymortest::MarkerTest;
using laymortest::PlacePiece;
using laymortest::Rect;

// A mode code packs five decimal digits, and each argument keeps only its last digit with the sign
// dropped, so 13, -5, 22, 19 and 41 pack like 3, 5, 2, 9 and 1. In 15923 the ten-thousands digit 1
// is the cut time, 5 the stripe adjust method, 9 the stop, 2 the operation and 3 the units digit.
// The getters ignore the sign as well.
TEST(InternalCodes, DigitsAndNormalisedCodesByKind)
{
    EXPECT_EQ(MakeInternalModeCode(3, 5, 2, 9, 1), 15923);
    EXPECT_EQ(MakeInternalModeCode(13, -5, 22, 19, 41), 15923);
    EXPECT_EQ(GetOperationMode(-15923), 2);
    EXPECT_EQ(GetStripeAdjustMethod(-15923), 5);
    EXPECT_EQ(GetCutTime(15923), 1);

    // Read the codes digit by digit. 130 on a button is operation 3 with stop 1: the stop moves
    // into the cut time as 1 and becomes 9, giving 10930. 403 has stop 4, which becomes cut time 3
    // and stop 8, while its units digit 3 stays: 30803. On a line, 1 has no stripe adjustment, so
    // the units digit moves to the tens: 10010.
    struct Case {
        int kind, code, normalised;
    } cases[] = {
        {InternalButton, 0, 10000},      // cut, before the outline
        {NotchT, 0, 20000},              // cut together with the outline
        {NotchU, 40, 10040},             // punched, no cut time: before
        {NotchU, 20040, 20040},          // punched together with the outline
        {InternalLine, 40, 10000},       // a line cannot be punched
        {InternalLine, 15943, 10000},    // its stripe digits go
        {InternalButton, 40, 10020},     // a button punched is drilled
        {InternalButton, 130, 10930},    // aux drill kept; stop 1 means before, then stop 9
        {InternalText, 0, 10010},        // drawn
        {InternalContour, 60, 10060},    // sewn contour kept
        {InternalContour, 80, 10080},    // a quality line is a path kind
        {InternalCircle, 80, 10080},     // a circle is a path kind too: quality kept
        {InternalDartPoint, 40, 10090},  // a dart point cannot be punched
        {InternalButton, 403, 30803},    // stop 4: cut after the outline, stop with confirmation 8
        {InternalLine, 1, 10010},        // no stripe adjustment: the units digit was the mode
    };
    // The normalised code is both returned and written back to the object, so the two are checked
    // separately. Each case starts from a fresh object, since a code normalised by an earlier case
    // would hide the rule under test.
    for (const Case& c : cases) {
        InternalObject o;
        o.kind = c.kind;
        o.modeCode = c.code;
        EXPECT_EQ(NormalizeInternalModeCode(o), c.normalised) << "kind " << c.kind << " code " << c.code;
        EXPECT_EQ(o.modeCode, c.normalised);
    }
}

// Visibility depends on the flag bits, the object's kind and code, and the piece's buffer code.
// The checks start from a mask with every bit set and clear one group at a time, so a change of
// result belongs to the cleared bits.
TEST(InternalCodes, HiddenObjects)
{
    const std::int32_t all = static_cast<std::int32_t>(0xFFFFFFFFu);
    PieceRecord piece;
    InternalObject contour;
    contour.kind = InternalContour;
    EXPECT_EQ(IsInternalHidden(&piece, contour, all), 1);  // no record: nothing to show
    PieceRecord inner;
    contour.contour = &inner;
    EXPECT_EQ(IsInternalHidden(&piece, contour, all), 0);

    InternalObject notch;
    notch.kind = NotchV;
    notch.modeCode = 20000;
    EXPECT_EQ(IsInternalHidden(&piece, notch, all), 0);
    // A V notch needs bit 0x100 for its kind, and separately one of the two lowest bits.
    EXPECT_EQ(IsInternalHidden(&piece, notch, all & ~0x100), 1);
    EXPECT_EQ(IsInternalHidden(&piece, notch, all & ~0x3), 1);
    // With buffer code 200 the notch hangs on bit 0x1 alone: clearing that hides it, clearing 0x2
    // does not.
    piece.bufferCode = 200;
    EXPECT_EQ(IsInternalHidden(&piece, notch, all & ~0x1), 1);
    EXPECT_EQ(IsInternalHidden(&piece, notch, all & ~0x2), 0);
    // The tens digit 9 marks the notch inactive, and an inactive object needs bit 0x80000 on top
    // of the others.
    notch.modeCode = 20090;  // inactive
    EXPECT_EQ(IsInternalHidden(&piece, notch, all & ~0x80000), 1);

    // A hidden object keeps its kind negated, so showing it again only turns the sign back and
    // loses nothing. The unknown kind comes out as 5001 and stays hidden even with every flag set.
    InternalBlock block(2);
    block[0].kind = -InternalLine;
    block[1].kind = InternalUnknownKind;
    ShowAllInternals(nullptr, &block);
    EXPECT_EQ(block[0].kind, InternalLine);
    EXPECT_EQ(block[1].kind, 5001);
    EXPECT_EQ(IsInternalHidden(&piece, block[1], all), 1);
}

// One call must reach the piece's own internals and, through a contour object, the record behind
// it and that record's internals. The notch kind and operation go to notches, while the tool layer
// goes to the button and to the contour's record.
TEST(InternalCodes, ParametersReachContoursAndTextsAreClamped)
{
    PieceRecord piece;
    PieceRecord contour;
    piece.internals = new InternalBlock(3);
    InternalBlock& in = *piece.internals;
    in[0].kind = NotchT;
    in[1].kind = InternalButton;
    in[2].kind = InternalContour;
    in[2].contour = &contour;
    contour.internals = new InternalBlock(1);
    (*contour.internals)[0].kind = NotchV;
    // The count is kept apart from the block, so building internals by hand means setting both.
    piece.internalCount = 3;
    contour.internalCount = 1;
    SetInternalParameters(&piece, 7, NotchU, OpPunch, -1);
    EXPECT_EQ(in[0].kind, NotchU);
    EXPECT_EQ(GetOperationMode(in[0].modeCode), OpPunch);
    EXPECT_EQ(in[1].toolLayer, 7);
    EXPECT_EQ(contour.toolLayer, 7);
    EXPECT_EQ((*contour.internals)[0].kind, NotchU);

    // Heights outside 0.5 to 4.0 move to the nearer limit: 0.2 becomes 0.5 and 9.0 becomes 4.0.
    InternalBlock texts(2);
    texts[0].kind = texts[1].kind = InternalText;
    texts[0].size = 0.2;
    texts[1].size = 9.0;
    piece.internals->swap(texts);
    ClampTextHeights(&piece, 0.5, 4.0);
    EXPECT_EQ((*piece.internals)[0].size, 0.5);
    EXPECT_EQ((*piece.internals)[1].size, 4.0);
    delete piece.internals;
    delete contour.internals;
}

// The turned bundles cannot exceed the bundles in magnitude and keep their sign: with 5 bundles, 9
// becomes 5 and -9 becomes -5. Without bundles there are no turned ones either.
TEST(Sizes, NormalisedBundlesNamesAndQuantities)
{
    SizeEntry size;
    size.bundles = 5;
    size.rotatedBundles = 9;
    NormalizeSizeEntry(size);
    EXPECT_EQ(size.rotatedBundles, 5);
    size.rotatedBundles = -9;
    NormalizeSizeEntry(size);
    EXPECT_EQ(size.rotatedBundles, -5);
    size.bundles = 0;
    size.rotatedBundles = 3;
    std::strcpy(size.name, "  0 ");
    NormalizeSizeEntry(size);
    EXPECT_EQ(size.rotatedBundles, 0);
    // A size may be called 0, so normalising only trims the blanks here, whereas TrimNumberText
    // below turns a lone zero into an empty text.
    EXPECT_STREQ(size.name, "0");

    char text[16];
    std::strcpy(text, "  0  ");
    EXPECT_STREQ(TrimNumberText(text, 0), "");
    std::strcpy(text, "\t38 ");
    EXPECT_STREQ(TrimNumberText(text, 0), "38");

    EXPECT_EQ(QuantityForBundles(2, 3), 6);
    // A complemented value is a fixed total that the bundles do not multiply: ~4 stands for 4
    // pieces whether there are 3 bundles or more. A negative bundle count gives no quantity.
    EXPECT_EQ(QuantityForBundles(~4, 3), 4);
    EXPECT_EQ(QuantityForBundles(2, -1), 0);
}

// Per garment times bundles beyond an int (a damaged marker held 1761607682 a garment in a
// size of two bundles) is the largest quantity an int holds.
TEST(Sizes, AQuantityBeyondAnIntIsTheLargestOne)
{
    struct Case {
        std::int32_t perGarment, bundles, quantity;
    };
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    // 65536 times 32768 is 2147483648, one more than an int holds, so it is capped, while 65535
    // times 32768 still fits and must come back exact. ~most is the complemented form of the
    // largest int, so 9 bundles leave it unchanged.
    for (const Case c : {Case{1761607682, 2, most}, Case{most, most, most}, Case{65536, 32768, most},
                         Case{65535, 32768, 2147450880}, Case{~most, 9, most}}) {
        SCOPED_TRACE(c.perGarment);
        EXPECT_EQ(QuantityForBundles(c.perGarment, c.bundles), c.quantity);
    }
}

using MarkerSettings = MarkerTest;

// The limit on the length depends on the width: 40000 passes at a width of 1500 but is cut to
// 30000 at 1000. The width itself stops at 30000. A value as small as 0.0005 and a negative one
// both become 0.
TEST_F(MarkerSettings, ValidationClampsSnapsAndDropsStripes)
{
    MarkerState& m = Marker();
    struct Case {
        double width, length, expectWidth, expectLength;
    } dims[] = {
        {40000, 100, 30000, 100}, {1500, 40000, 1500, 40000}, {1000, 40000, 1000, 30000}, {0.0005, -3, 0, 0}};
    for (const Case& c : dims) {
        m.MarkerWidth = c.width;
        m.MarkerLength = c.length;
        ValidateMarkerSettings(0);
        EXPECT_EQ(m.MarkerWidth, c.expectWidth);
        EXPECT_EQ(m.MarkerLength, c.expectLength);
    }

    m.MarkerLength = 500;
    m.MarkerWidth = 150;
    // The fields run x0, x1, y0, y1, active. Edges within 0.0005 of the marker's own edge snap
    // onto it, while y1 at 80 is far from the width of 150 and stays.
    m.NestingWindow = {100, 500 - 0.0005, 0.0005, 80, 1};
    ValidateMarkerSettings(0);
    EXPECT_EQ(m.NestingWindow.x1, 500);
    EXPECT_EQ(m.NestingWindow.y0, 0);
    EXPECT_EQ(m.NestingWindow.y1, 80);
    // A window without any length is not kept: its right edge goes out to the end of the marker.
    m.NestingWindow.x1 = m.NestingWindow.x0;
    ValidateMarkerSettings(0);
    EXPECT_EQ(m.NestingWindow.x1, 500);

    const double deg = M_PI / 180.0;
    m.Stripes = {600, 10, 90 * deg, 5, 2, 45 * deg};
    ValidateMarkerSettings(0);
    EXPECT_EQ(m.Stripes.xStep, 600);  // unchecked against the size
    EXPECT_EQ(m.Stripes.angleFromVertical, 0);
    EXPECT_NEAR(m.Stripes.angleFromHorizontal, 45 * deg, 1e-12);
    // The argument 1 turns on the check against the marker's size. A step of 600 is longer than
    // the marker's 500, so the step and its start are both dropped.
    ValidateMarkerSettings(1);
    EXPECT_EQ(m.Stripes.xStep, 0);
    EXPECT_EQ(m.Stripes.xStart, 0);
    m.Stripes = {20, 1, -50 * deg, 5, 2, 45 * deg};
    ValidateMarkerSettings(1);
    EXPECT_NEAR(m.Stripes.angleFromVertical, -50 * deg, 1e-12);
    EXPECT_EQ(m.Stripes.angleFromHorizontal, 0);  // 95 degrees apart

    // The active flag alone decides whether the window counts: its edges 100 and 500 stay set, yet
    // the working length is the whole 500 until the flag makes it 400.
    m.NestingWindow.active = 0;
    EXPECT_EQ(GetWorkingLength(), 500);
    m.NestingWindow.active = 1;
    EXPECT_EQ(GetWorkingLength(), 400);
    EXPECT_TRUE(IsMarkerDefined());
}

// The section name is compared without regard to case, and a null name falls to edition 1.
TEST(MarkerEdition, TheTorvikSectionNameIsTheOtherEdition)
{
    EXPECT_EQ(EditionForSectionName("torVIK"), 0);
    EXPECT_EQ(EditionForSectionName("Laymor"), 1);
    EXPECT_EQ(EditionForSectionName(nullptr), 1);
}

using PlacedItems = MarkerTest;

// Each folded side doubles the factor, so a corner gives 4, and moves that side's edge to the
// marker's. For DirRightUp the right edge reads 300 instead of 30 and the top 150 instead of 40,
// while left and bottom keep 10 and 20.
TEST_F(PlacedItems, FoldSidesFactorsAndEdges)
{
    MarkerState& m = Marker();
    m.MarkerLength = 300;
    m.MarkerWidth = 150;
    struct Case {
        int fold, left, right, down, up, factor;
    } cases[] = {{0, 0, 0, 0, 0, 1},        {-1, 0, 0, 0, 0, 1},         {DirLeftDown, 1, 0, 1, 0, 4},
                 {DirRight, 0, 1, 0, 0, 2}, {DirRightUp, 0, 1, 0, 1, 4}, {DirUp, 0, 0, 0, 1, 2},
                 {DirLeft, 1, 0, 0, 0, 2}};
    int index = PlacePiece(MakePiece(Rect(10, 20, 30, 40)), 0, 0);
    PlacedItem& item = *ItemAt(index);
    item.minX = 10;
    item.minY = 20;
    item.maxX = 30;
    item.maxY = 40;
    for (const Case& c : cases) {
        item.foldCode = c.fold;
        EXPECT_EQ(IsFoldedLeft(index), c.left) << c.fold;
        EXPECT_EQ(IsFoldedRight(index), c.right) << c.fold;
        EXPECT_EQ(IsFoldedDown(index), c.down) << c.fold;
        EXPECT_EQ(IsFoldedUp(index), c.up) << c.fold;
        EXPECT_EQ(GetFoldFactor(index), c.factor) << c.fold;
        EXPECT_EQ(GetItemLeft(index), c.left ? 0 : 10);
        EXPECT_EQ(GetItemBottom(index), c.down ? 0 : 20);
        EXPECT_EQ(GetItemRight(index), c.right ? 300 : 30);
        EXPECT_EQ(GetItemTop(index), c.up ? 150 : 40);
    }
}

TEST_F(PlacedItems, OutsideTheWindowAndRemoval)
{
    MarkerState& m = Marker();
    m.MarkerLength = 300;
    m.MarkerWidth = 150;
    int a = PlacePiece(MakePiece(Rect(0, 0, 10, 10)), 0, 0);
    int b = PlacePiece(MakePiece(Rect(0, 0, 10, 10)), 0, 0);
    ItemAt(a)->minX = 400;
    ItemAt(a)->maxX = 410;
    ItemAt(b)->minX = 90;
    ItemAt(b)->maxX = 100;
    EXPECT_EQ(GetItemOutsideSide(a), 0);  // no window: never outside
    m.NestingWindow = {100, 300, 0, 150, 1};
    EXPECT_EQ(GetItemOutsideSide(a), 3);
    EXPECT_EQ(GetItemOutsideSide(b), 0);  // touching x0 is not outside
    ItemAt(a)->cutChain.next = new CutSegment{1, 2, 0, nullptr};
    const platform::Change usedLength{kMarkerUsedLengthChanged, 0};
    const auto usedLengthTold = [&] {
        const std::vector<platform::Change>& told = platform::Changes().PendingChanges();
        return std::count(told.begin(), told.end(), usedLength);
    };
    // Delivering first clears what the set-up left pending, so the count below covers the removal
    // alone.
    platform::Changes().Deliver();
    EXPECT_EQ(RemoveItemsOutsideWindow(), 1);
    EXPECT_EQ(usedLengthTold(), 1);
    EXPECT_EQ(m.MarkerModified, 1);
    // The remaining item moves down to index 0, so indexes taken before a removal no longer hold.
    // Its minX of 90 shows that the right one stayed.
    ASSERT_EQ(m.Items.count, 1);
    EXPECT_EQ(ItemAt(0)->minX, 90);
    RemovePlacedItem(0, 0);
    EXPECT_EQ(m.Items.count, 0);
}

TEST_F(PlacedItems, FreeGapsAlongALine)
{
    // Two pieces across the line y = 5 from x 2..5 and 4..8, a third off the line.
    PlacePiece(MakePiece(Rect(2, 0, 5, 10)), 0, 0);
    PlacePiece(MakePiece(Rect(4, 0, 8, 10)), 0, 0);
    PlacePiece(MakePiece(Rect(0, 20, 10, 30)), 0, 0);
    for (int i = 0; i < Marker().Items.count; ++i) {
        PlacedItem& item = *ItemAt(i);
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
        GetPieceBounds(item.piece, &x0, &y0, &x1, &y1);
        SetItemBounds(item, x0, y0, x1, y1);
    }
    // Three pieces can leave at most four gaps, which is eight values.
    double gaps[8] = {};
    ASSERT_EQ(FindFreeGaps(gaps, 5, 0, 10, 0), 2);
    EXPECT_DOUBLE_EQ(gaps[0], 2);
    EXPECT_DOUBLE_EQ(gaps[1], 0);
    EXPECT_DOUBLE_EQ(gaps[2], 10);
    EXPECT_DOUBLE_EQ(gaps[3], 8);
    // A stretch starting at low leaves no leading gap.
    ASSERT_EQ(FindFreeGaps(gaps, 5, 2, 10, 0), 1);
    EXPECT_DOUBLE_EQ(gaps[0], 10);
    EXPECT_EQ(FindFreeGaps(gaps, 5, 3, 3.0005, 0), -1);
    EXPECT_EQ(FindFreeGaps(gaps, 15, 0, 10, 0), -1);  // nothing crosses
    // Vertically through x = 3: the first piece covers 0..10, the third 20..30.
    ASSERT_EQ(FindFreeGaps(gaps, 3, 0, 30, 1), 1);
    EXPECT_DOUBLE_EQ(gaps[0], 20);
    EXPECT_DOUBLE_EQ(gaps[1], 10);
}

// The marker state is process-wide and this test has no fixture to reset it, hence the resets at
// both ends. Each load sets the flags anew, from the stored value when the section has one and
// otherwise from the edition's default.
TEST(MarkerEdition, DisplayFlagsComeFromTheSettingsOrTheEditionsDefault)
{
    platform::testing::TestEnv env;
    ResetMarkerState();
    LoadMarkerEdition("Torvik");
    EXPECT_EQ(Marker().GarmentEdition, 0);
    EXPECT_EQ(static_cast<std::uint32_t>(Marker().MarkerDisplayFlags), 0x752303u);
    LoadMarkerEdition("Laymor");
    EXPECT_EQ(Marker().GarmentEdition, 1);
    EXPECT_EQ(static_cast<std::uint32_t>(Marker().MarkerDisplayFlags), 0x8775E3FBu);
    std::uint32_t stored = 0x1234;
    ASSERT_TRUE(platform::WriteProfileStruct("velmora.ini", "Laymor", "ShowMode", &stored, sizeof stored));
    LoadMarkerEdition("Laymor");
    EXPECT_EQ(Marker().MarkerDisplayFlags, 0x1234);
    ResetMarkerState();
}

TEST(ImportSettings, DefaultsLimitsAndTheButtonRadius)
{
    platform::testing::TestEnv env;
    ResetMarkerState();
    env.Write("velmora.ini", "[Import]\nNotchSize=0.01\nNotchWidth=0.8\nButtonSize=3\nBulge=5\n");
    LoadImportSettings();
    const MarkerState& m = Marker();
    EXPECT_EQ(m.DefaultNotchDepth, 1.0);  // below 0.05: the default
    EXPECT_EQ(m.DefaultNotchWidth, 0.8);
    EXPECT_EQ(m.ButtonSetting, 3.0);
    // The button setting is a diameter, so 3 gives a radius of 1.5.
    EXPECT_EQ(m.DefaultButtonRadius, 1.5);
    EXPECT_EQ(m.FlatteningTolerance, 0.2);
    EXPECT_EQ(m.DefTextSize, 1.0);
    ResetMarkerState();
}
