/*
 * Checks the preview readers and the layout arithmetic without opening a window. The first tests
 * hand byte files built by the fixtures to the readers for picture blocks, rule libraries and
 * fabric patterns, and compare what was found, including what is kept when a file is damaged. The
 * geometry tests then pass hand-filled preview structures to the layout functions and compare
 * exact rectangles and text points. Tests that need real files write them into a temporary folder
 * of their own.
 */
#include <gtest/gtest.h>

#include "lumdialogs/FilePreview.h"
#include "lumdialogs/tests/PreviewFixtures.h"
#include "platform/image.h"
#include "platform/testing/TempFolder.h"

using fixtures::Bytes;
using platform::Rect;

namespace {

// Four bytes that are no real image: the block reader copies out what the length field covers and
// does not look inside it.
std::vector<uint8_t> Picture4() { return {'A', 'B', 'C', 'D'}; }

using TempDir = platform::testing::TempFolder;

// ---------------------------------------------------------------------------
// Embedded picture block

struct BlockCase {
    // Printed through SCOPED_TRACE when a check fails, since all rows share the same assertions.
    const char* what;
    std::vector<uint8_t> file;
    bool found;
};

// Runs one table of good and damaged files. A file passes if its first tag or sync record is
// skipped, tag 124 follows, the length is positive and fits the file, and a complete, non-zero
// closing kind comes after the picture.
TEST(PictureBlock, ReadsOrRefusesEachLayout)
{
    const std::vector<uint8_t> pic = Picture4();
    // In the sync text "a\x0b" "b" the literal is split because a hex escape takes in every hex
    // digit after it, and b is one. The byte 0x0b is 11, so this text holds a lone 11 that must
    // not end the sync record. In the row 11 05 11 11 the first 11 is the tag, 05 is the text and
    // the last two are the closing pair.
    std::vector<BlockCase> cases = {
        {"plain first tag, block second", fixtures::PictureBlockFile(pic), true},
        {"sync record before the block",
         fixtures::PictureBlockFile(pic, 1, "\r\n@ Begin\r\nStyle 7\r\n@ End\r\n"), true},
        {"single 11 inside the sync text",
         fixtures::PictureBlockFile(pic, 2,
                                    "a\x0b"
                                    "b"),
         true},
        {"marker sync 11 11 11", Bytes().U8(11).U8(11).U8(11).U8(124).I32(4).Raw(pic).I16(1).b, true},
        {"11 05 11 11 is one sync record",
         Bytes().U8(11).U8(5).U8(11).U8(11).U8(124).I32(4).Raw(pic).I16(1).b, true},
        {"closing kind 0", fixtures::PictureBlockFile(pic, 0), false},
        {"block tag not 124", Bytes().U8(3).U8(125).I32(4).Raw(pic).I16(1).b, false},
        {"length 0", Bytes().U8(3).U8(124).I32(0).I16(1).b, false},
        {"negative length", Bytes().U8(3).U8(124).I32(-4).Raw(pic).I16(1).b, false},
        {"length beyond the file", Bytes().U8(3).U8(124).I32(100).Raw(pic).I16(1).b, false},
        {"absurd length", Bytes().U8(3).U8(124).I32(0x7FFFFFFF).Raw(pic).I16(1).b, false},
        {"closing kind cut off", Bytes().U8(3).U8(124).I32(4).Raw(pic).U8(1).b, false},
        {"sync record never closed", Bytes().U8(11).Text("summary").U8(11).Text("more").b, false},
        {"one byte", Bytes().U8(3).b, false},
        {"empty", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto block = ReadPictureBlock(c.file, PictureFileType::Design);
        // An ASSERT, so a wrong answer stops the test before the block is dereferenced below.
        ASSERT_EQ(block.has_value(), c.found);
        // Refused layouts have nothing further to compare.
        if (!block)
            continue;
        EXPECT_EQ(block->pictureBytes, 4);
        EXPECT_EQ(std::vector<uint8_t>(block->Picture().begin(), block->Picture().end()), pic);
        // The buffer size is the picture's 4 bytes plus a padding that depends on the file type;
        // the Marker padding is checked in a later test.
        EXPECT_EQ(block->BufferSize(), 4 + kDesignBlockPadding);
    }
}

// Plants a complete decoy block of 4 bytes inside the sync text, ahead of the real block of 2
// bytes.
TEST(PictureBlock, SyncSkipRunsToTheFirstPairNotTheFirstByte)
{
    // The tag byte 11 and one 11 inside the text are no pair: the pair comes later,
    // and what sits between them must not be taken for the block.
    auto file = Bytes()
                    .U8(11)
                    .U8(11)
                    .Text("x")
                    .U8(124)
                    .I32(4)
                    .Raw(Picture4())
                    .I16(1)
                    .U8(11)
                    .U8(11)
                    .U8(124)
                    .I32(2)
                    .Text("ok")
                    .I16(1)
                    .b;
    auto block = ReadPictureBlock(file, PictureFileType::Design);
    ASSERT_TRUE(block);
    // Stopping at the first 11 of the text, or at the first 124, would give the decoy: 4 bytes
    // beginning with 'A'.
    EXPECT_EQ(block->pictureBytes, 2);
    EXPECT_EQ(block->Picture()[0], 'o');
}

// Covers how the file type is chosen and what it changes: the same bytes are accepted as Design or
// Marker with different paddings, and refused as None.
TEST(PictureBlock, MarkerPaddingAndFileNames)
{
    auto block = ReadPictureBlock(fixtures::PictureBlockFile(Picture4()), PictureFileType::Marker);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->BufferSize(), 4 + kMarkerBlockPadding);
    EXPECT_FALSE(ReadPictureBlock(fixtures::PictureBlockFile(Picture4()), PictureFileType::None));

    // The extension is compared without regard to case, and the last one counts, so x.dsn.bak is
    // no design file.
    const std::pair<const char*, PictureFileType> names[] = {
        {"C:\\DATA\\STYLE.DSN", PictureFileType::Design},
        {"/a/style.dsn", PictureFileType::Design},
        {"x.Dsp", PictureFileType::Marker},
        {"x.dsn.bak", PictureFileType::None},
        {"x.txt", PictureFileType::None},
        {"", PictureFileType::None},
    };
    for (const auto& [name, type] : names)
        EXPECT_EQ(PictureFileTypeOf(name), type) << name;

    TempDir dir;
    // Both files hold the same bytes, so the different results below come from the name alone.
    fixtures::WriteAll(dir.File("a.DSN"), fixtures::PictureBlockFile(Picture4()));
    fixtures::WriteAll(dir.File("a.txt"), fixtures::PictureBlockFile(Picture4()));
    EXPECT_TRUE(ReadPictureBlockFile(dir.File("a.DSN")));
    EXPECT_FALSE(ReadPictureBlockFile(dir.File("a.txt")));
    // A file that can't be read gives an empty result, just like one without a block.
    EXPECT_FALSE(ReadPictureBlockFile(dir.File("missing.dsn")));
    EXPECT_FALSE(ReadPictureBlockFile(dir.File("")));
}

// Carries real encoded images through the whole path: saved to disk, wrapped in a design file,
// read back as a block and decoded from memory.
TEST(PictureBlock, RealPicturesDecodeFromTheBlock)
{
    TempDir dir;
    platform::Bitmap bmp;
    bmp.width = 7;
    bmp.height = 5;
    // 35 is 7 * 5, one value for each pixel of the bitmap.
    bmp.pixels.assign(35, 0xFF3366CC);
    for (const char* name : {"pic.png", "pic.jpg"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(platform::SaveImageFile(bmp, dir.File(name)));
        // pic.png becomes pic.png.dsn, which counts as a design file because the last extension
        // decides.
        const std::string design = dir.File(std::string(name) + ".dsn");
        fixtures::WriteAll(
            design, fixtures::PictureBlockFile(fixtures::ReadAll(dir.File(name)), 1, "@ Begin\r\n@ End"));
        auto block = ReadPictureBlockFile(design);
        ASSERT_TRUE(block);
        auto picture = platform::LoadImageMemory(block->Picture());
        ASSERT_TRUE(picture);
        // Dimensions are enough to show that the block came out whole and decodable. JPEG is
        // lossy, so its pixel values need not return exactly.
        EXPECT_EQ(picture->width, 7);
        EXPECT_EQ(picture->height, 5);
    }
}

// ---------------------------------------------------------------------------
// Rule library

TEST(RuleLibrary, CountsAndFirstTenNames)
{
    // The reader must step over each rule's body to reach the next name. The fixture writes (sizes
    // - 1) * rows value pairs: 4 for Waist, 48 for Hip and none for Hem, and Hip, of kind 5, adds
    // its two row names.
    auto file = fixtures::RuleLibrary(
        fixtures::Numbered("S", 25),
        {{4, "Waist", 3, {"r1", "r2"}}, {5, "Hip", 25, {"front", "back"}}, {4, "Hem", 1, {}}});
    RuleLibraryPreview p = ReadRuleLibraryPreview(file.b);
    EXPECT_EQ(p.sizeCount, 25);
    EXPECT_EQ(p.ruleCount, 3);
    // The count reports all 25 sizes while names are kept for the first kPreviewNameCount.
    for (int i = 0; i < kPreviewNameCount; ++i)
        EXPECT_EQ(p.sizeNames[size_t(i)], "S" + std::to_string(i + 1));
    EXPECT_EQ(p.ruleNames[0], "Waist");
    EXPECT_EQ(p.ruleNames[1], "Hip");
    EXPECT_EQ(p.ruleNames[2], "Hem");
    // Slots past the last rule stay empty strings.
    EXPECT_EQ(p.ruleNames[3], "");

    // More rules than name slots: the count must still say 12, and the tenth slot holds the tenth
    // rule.
    std::vector<fixtures::RuleFixture> many;
    for (const auto& n : fixtures::Numbered("R", 12))
        many.push_back({5, n, 2, {"row"}});
    p = ReadRuleLibraryPreview(fixtures::RuleLibrary({"M"}, many).b);
    EXPECT_EQ(p.ruleCount, 12);
    EXPECT_EQ(p.ruleNames[9], "R10");
}

// A library file with its expected preview. The counts are those the file declares, not the number
// of names that could be read, so 5 sizes may stand beside two names.
struct RuleCase {
    const char* what;
    std::vector<uint8_t> file;
    int sizeCount, ruleCount;
    std::vector<std::string> sizeNames, ruleNames;  // the non-empty ones expected, in order
};

// The start of a valid library: magic, version 0 and the size count. Cases add their own records
// after it.
std::vector<uint8_t> Header(int sizes) { return Bytes().I32(0x12345678).I32(0).I32(sizes).b; }

// Reading stops at the first bad field, but names and counts taken before it are kept, so a
// damaged file still shows a partial preview.
TEST(RuleLibrary, DamageEndsTheReadingWhereItIs)
{
    // A well-formed rule of kind 4 with 2 sizes and one row, hence a single value pair. Placed
    // after the damage, it shows whether the reader went on too far.
    const auto rule = [](const char* name) { return fixtures::RuleRecord({4, name, 2, {"x"}}).b; };
    const std::string longName(300, 'L');
    // A wrong magic or version leaves both counts at 0. A negative size count is taken as 0 and
    // reading continues, so rule R is still found. For the absurd pair count, (0x7FFFFFFF - 1) *
    // 0x7FFFFFFF does not fit 32 bits, and the reader must end there with the name Big kept. A
    // single declared size gives no value pairs, so the cut file goes straight to its rows: 1000
    // declared, one present.
    std::vector<RuleCase> cases = {
        {"wrong magic", Bytes().I32(0x12345679).I32(0).I32(1).Name(1, 2, "S").b, 0, 0, {}, {}},
        {"version 1", Bytes().I32(0x12345678).I32(1).I32(1).Name(1, 2, "S").b, 0, 0, {}, {}},
        {"damaged third size record",
         Bytes().Raw(Header(5)).Name(1, 2, "A").Name(1, 2, "B").Name(9, 2, "C").b,
         5,
         0,
         {"A", "B"},
         {}},
        {"name length beyond the file",
         Bytes().Raw(Header(2)).Name(1, 2, "A").I32(1).I32(0x7FFFFFF0).I32(2).Text("B").b,
         2,
         0,
         {"A"},
         {}},
        {"negative name length", Bytes().Raw(Header(1)).I32(1).I32(-3).I32(2).b, 1, 0, {}, {}},
        {"no tag 3 after the sizes",
         Bytes().Raw(Header(1)).Name(1, 2, "A").I32(7).I32(1).Raw(rule("R")).b,
         1,
         0,
         {"A"},
         {}},
        {"negative size count", Bytes().Raw(Header(-5)).I32(3).I32(1).Raw(rule("R")).b, 0, 1, {}, {"R"}},
        {"unknown rule kind ends the rules",
         Bytes().Raw(Header(0)).I32(3).I32(3).Raw(rule("R1")).I32(9).Raw(rule("R2")).b,
         0,
         3,
         {},
         {"R1"}},
        {"bad value tag keeps the name read",
         Bytes()
             .Raw(Header(0))
             .I32(3)
             .I32(2)
             .I32(4)
             .Name(0, 1, "Cut")
             .I32(2)
             .I32(2)
             .I32(3)
             .I32(1)
             .I32(4)
             .I32(7)
             .I32(6)
             .I32(7)
             .Raw(rule("Never"))
             .b,
         0,
         2,
         {},
         {"Cut"}},
        {"absurd value pair count",
         Bytes()
             .Raw(Header(0))
             .I32(3)
             .I32(1)
             .I32(4)
             .Name(0, 1, "Big")
             .I32(2)
             .I32(0x7FFFFFFF)
             .I32(3)
             .I32(0x7FFFFFFF)
             .b,
         0,
         1,
         {},
         {"Big"}},
        {"file cut inside the rows",
         Bytes()
             .Raw(Header(0))
             .I32(3)
             .I32(2)
             .I32(5)
             .Name(0, 1, "Rows")
             .I32(2)
             .I32(1)
             .I32(3)
             .I32(1000)
             .Name(6, 7, "only one")
             .b,
         0,
         2,
         {},
         {"Rows"}},
        {"long names are cut and the reading goes on",
         Bytes().Raw(Header(2)).Name(1, 2, longName).Name(1, 2, "next").I32(3).I32(1).Raw(rule("R")).b,
         2,
         1,
         {longName.substr(0, kMaxRuleNameChars), "next"},
         {"R"}},
        {"empty file", {}, 0, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RuleLibraryPreview p = ReadRuleLibraryPreview(c.file);
        EXPECT_EQ(p.sizeCount, c.sizeCount);
        EXPECT_EQ(p.ruleCount, c.ruleCount);
        // Empty slots are dropped so that a row lists just the names it expects; their order is
        // still compared.
        std::vector<std::string> sizes, rules;
        for (const auto& n : p.sizeNames)
            if (!n.empty())
                sizes.push_back(n);
        for (const auto& n : p.ruleNames)
            if (!n.empty())
                rules.push_back(n);
        EXPECT_EQ(sizes, c.sizeNames);
        EXPECT_EQ(rules, c.ruleNames);
    }
}

// ---------------------------------------------------------------------------
// Fabric pattern file

TEST(FabricPatterns, MaterialLinesUntilEnd)
{
    // The keyword matches in any case, and blanks or a tab may surround it. Silk loses its
    // trailing spaces and carriage return, while the space inside "Linen blend" stays. Lines
    // without a name and the longer word Materials add nothing. EndBlock is not End, so reading
    // goes on past it, and the real End keeps After out.
    const std::string text = "Material Denim\n"
                             "MATERIAL  Silk  \r\n"
                             "EndBlock\n"
                             "Material\n"
                             "material    \n"
                             "  Materials Wool\n"
                             "\tmaterial\tLinen blend\n"
                             "End\n"
                             "Material After\n";
    MaterialPreview p = ReadFabricPatternPreview(text);
    ASSERT_EQ(p.count, 3);
    EXPECT_EQ(p.names[0], "Denim");
    EXPECT_EQ(p.names[1], "Silk");
    EXPECT_EQ(p.names[2], "Linen blend");
}

// Two limits end the reading: ten names, and the length of a line. Empty and missing input give a
// count of 0.
TEST(FabricPatterns, LimitsEndTheReading)
{
    std::string many;
    for (int i = 1; i <= 12; ++i)
        many += "Material M" + std::to_string(i) + "\n";
    MaterialPreview p = ReadFabricPatternPreview(many);
    EXPECT_EQ(p.count, 10);
    EXPECT_EQ(p.names[9], "M10");

    // "Material " is 9 characters, so this line has 279 and is accepted, taking the second slot.
    const std::string fits = "Material A\nMaterial " + std::string(270, 'x') + "\nMaterial C";
    p = ReadFabricPatternPreview(fits);
    EXPECT_EQ(p.count, 3);
    EXPECT_EQ(p.names[2], "C");  // the last line needs no line end

    // One more character makes 280, and this ends the reading instead of skipping the line: C is
    // not read and the count is 1.
    const std::string tooLong = "Material A\nMaterial " + std::string(271, 'x') + "\nMaterial C\n";
    p = ReadFabricPatternPreview(tooLong);
    EXPECT_EQ(p.count, 1);

    // A default string_view has a null data pointer as well as zero length.
    EXPECT_EQ(ReadFabricPatternPreview(std::string_view()).count, 0);

    TempDir dir;
    fixtures::WriteAll(dir.File("empty.fpf"), std::string());
    fixtures::WriteAll(dir.File("one.fpf"), std::string("Material Denim\n"));
    EXPECT_EQ(ReadFabricPatternPreviewFile(dir.File("empty.fpf")).count, 0);
    EXPECT_EQ(ReadFabricPatternPreviewFile(dir.File("missing.fpf")).count, 0);
    EXPECT_EQ(ReadFabricPatternPreviewFile(dir.File("one.fpf")).count, 1);
}

// ---------------------------------------------------------------------------
// Painting geometry

TEST(PreviewGeometry, PictureFit)
{
    struct Case {
        Rect frame;
        int w, h, inset;
        Rect expected;
    };
    // The picture is fitted to the whole frame first and the inset is taken off afterwards. In the
    // first row 100 x 50 grows to 200 x 100 at top 50, then 4 comes off each side, giving 54 to
    // 146. Insetting the frame first would give a height of 96 instead of 92. A zero picture width
    // or an empty frame gives an empty rectangle.
    const Case cases[] = {
        {{0, 0, 200, 200}, 100, 50, 4, {4, 54, 196, 146}},
        {{0, 0, 200, 200}, 100, 50, 0, {0, 50, 200, 150}},
        {{10, 20, 110, 220}, 50, 100, 0, {10, 20, 110, 220}},
        {{0, 0, 90, 90}, 3, 3, 0, {0, 0, 90, 90}},
        {{0, 0, 100, 100}, 10000, 1, 0, {0, 49, 100, 50}},  // at least one pixel high
        {{0, 0, 100, 100}, 0, 50, 0, {}},
        {{0, 0, 0, 100}, 10, 10, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitPreviewPicture(c.frame, c.w, c.h, c.inset), c.expected);
}

// Lines are spread over the frame height: the spacing is the height divided by the number of lines
// plus one, and the first line stands one spacing down.
TEST(PreviewGeometry, MaterialLines)
{
    MaterialPreview names;
    names.count = 3;
    names.names = {"Denim", "Silk", "Wool"};
    const Rect frame{0, 0, 200, 160};
    // With no measuring function, left-aligned text needs no widths and starts 4 from the edge.
    auto layout = LayoutMaterialPreview(frame, {8, 16}, names, false, nullptr);
    ASSERT_EQ(layout.texts.size(), 3u);
    EXPECT_EQ(layout.columns, std::vector<Rect>{frame});
    // Three lines in 160 pixels: spacing 40.
    EXPECT_EQ(layout.texts[0].pt, (platform::Point{4, 40}));
    EXPECT_EQ(layout.texts[2].pt, (platform::Point{4, 120}));

    // Right-aligned text ends one character before the right edge; a failed
    // measurement counts characters.
    auto measure = [](const std::string& s) { return s == "Silk" ? -1 : int(s.size()) * 10; };
    layout = LayoutMaterialPreview(frame, {8, 16}, names, true, measure);
    // Denim measures 5 * 10 = 50, so it starts at 142.
    EXPECT_EQ(layout.texts[0].pt.x, 200 - 8 - 50);
    // Silk's measurement of -1 is replaced by 4 characters of width 8, which is 32, so it starts
    // at 160.
    EXPECT_EQ(layout.texts[1].pt.x, 200 - 8 - 32);

    // A low frame holds fewer lines: 48 / 16 - 1 = 2.
    layout = LayoutMaterialPreview({0, 0, 200, 48}, {8, 16}, names, false, nullptr);
    EXPECT_EQ(layout.texts.size(), 2u);
    // The names are still in the array; the count alone decides that nothing is written.
    names.count = 0;
    EXPECT_TRUE(LayoutMaterialPreview(frame, {8, 16}, names, false, nullptr).texts.empty());
}

// Checks the two-column layout, its captions, the line spacing shared by both columns, and the
// swap of columns for right-aligned text.
TEST(PreviewGeometry, RuleColumns)
{
    RuleLibraryPreview p;
    p.sizeCount = 25;
    p.ruleCount = 3;
    for (int i = 0; i < 10; ++i)
        p.sizeNames[size_t(i)] = "S" + std::to_string(i + 1);
    p.ruleNames[0] = "Waist";
    p.ruleNames[1] = "Hip";
    p.ruleNames[2] = "Hem";
    const Rect frame{0, 0, 200, 208};
    auto layout = LayoutRulePreview(frame, {8, 16}, p, false, "Sizes - %d", "Rules - %d", nullptr);
    ASSERT_EQ(layout.columns.size(), 2u);
    EXPECT_EQ(layout.columns[0], (Rect{0, 0, 84, 208}));
    EXPECT_EQ(layout.columns[1], (Rect{84, 0, 200, 208}));
    // Captures layout by reference, so after each new assignment it searches the latest layout. A
    // missing text is reported and an empty one returned, which lets the remaining checks run.
    auto find = [&](const std::string& t) {
        for (const auto& x : layout.texts)
            if (x.text == t)
                return x;
        ADD_FAILURE() << t << " not written";
        return PreviewText{};
    };
    EXPECT_EQ(find("Sizes - 25").pt, (platform::Point{12, 0}));
    EXPECT_EQ(find("Sizes - 25").column, 0);
    EXPECT_EQ(find("Rules - 3").pt, (platform::Point{96, 0}));
    EXPECT_EQ(find("Rules - 3").column, 1);
    // 208 / 16 - 1 = 12 lines, at most 10; spacing 208 / 11 = 18.
    EXPECT_EQ(find("S10").pt, (platform::Point{4, 180}));
    // The rules use the spacing of the longer sizes list: Hem is third, at 3 * 18 = 54. Spacing
    // for three lines alone would be 208 / 4 = 52.
    EXPECT_EQ(find("Hem").pt, (platform::Point{88, 54}));
    EXPECT_EQ(layout.texts.size(), 2u + 10u + 3u);

    // A low frame: 64 / 16 - 1 = 3 lines of each.
    layout = LayoutRulePreview({0, 0, 200, 64}, {8, 16}, p, false, "Sizes - %d", "Rules - %d", nullptr);
    EXPECT_EQ(layout.texts.size(), 2u + 3u + 3u);

    // Right-aligned: rules on the left, sizes on the right, texts ending at fixed points.
    layout = LayoutRulePreview(frame, {8, 16}, p, true, "Sizes - %d", "Rules - %d", nullptr);
    // The rules column keeps its width of 200 - 84 = 116 when it moves to the left.
    EXPECT_EQ(layout.columns[0], (Rect{0, 0, 116, 208}));
    // Comes to 28: the 9 characters take 72 and end at 100.
    EXPECT_EQ(find("Rules - 3").pt.x, 4 + 8 * 12 - 9 * 8);
    EXPECT_EQ(find("Rules - 3").column, 0);
    EXPECT_EQ(find("Waist").pt.x, 116 - 4 - 5 * 8);
    // Comes to 112: the 10 characters take 80 and end at 192.
    EXPECT_EQ(find("Sizes - 25").pt.x, 100 - 12 + 8 * 13 - 10 * 8);
    EXPECT_EQ(find("S1").pt.x, 200 - 4 - 2 * 8);
    EXPECT_EQ(find("S1").column, 1);

    // With both counts at zero even the captions are left out.
    p.sizeCount = p.ruleCount = 0;
    EXPECT_TRUE(
        LayoutRulePreview(frame, {8, 16}, p, false, "Sizes - %d", "Rules - %d", nullptr).texts.empty());
}

TEST(PreviewGeometry, SizeItemAndCounts)
{
    auto item = LayoutSizeItem({0, 0, 100, 16});
    // The swatch is the item's height less 2 on each side, 12 square here, and the text starts 2
    // after it.
    EXPECT_EQ(item.swatch, (Rect{2, 2, 14, 14}));
    EXPECT_EQ(item.textLeft, 16);
    item = LayoutSizeItem({0, 0, 10, 16});
    EXPECT_EQ(item.swatch.right, 8);  // never beyond the right edge less the margin

    EXPECT_EQ(FormatCount("Sizes - %d", 25), "Sizes - 25");
    // The first %d alone is replaced and the rest is copied as it stands: %% is not reduced, as
    // printf would do.
    EXPECT_EQ(FormatCount("%d%% %d", 3), "3%% %d");
    EXPECT_EQ(FormatCount("no count", 3), "no count");
    // 400 / 16 - 1 is 24, cut to 10 lines.
    EXPECT_EQ(PreviewLineCount({0, 0, 10, 400}, 16), 10);
    EXPECT_EQ(PreviewLineCount({0, 0, 10, 16}, 16), 0);
    // A character height of 0 must give no lines rather than a division by zero.
    EXPECT_EQ(PreviewLineCount({0, 0, 10, 100}, 0), 0);
}

}  // namespace
