// Fabric materials and the .fpf format: the written form, the reading rules line
// by line, the load statuses, pictures, and the file checks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "DataTestEnv.h"
#include "misc/Material.h"
#include "platform/image.h"
#include "platform/testing/SaveFaults.h"

namespace {

// Counts the open pictures before each test body and demands the same count afterwards. Arrays and
// blocks local to a body are destroyed before TearDown runs, so a handle that one of them fails to
// release shows up as a difference.
class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override { m_baseline = OpenMaterialPictureCount(); }
    void TearDown() override { EXPECT_EQ(OpenMaterialPictureCount(), m_baseline); }

    // A small picture file that opens.
    std::string Picture(const std::string& name)
    {
        // The pixel buffer has to match the dimensions: 4 times 2 gives the 8 entries assigned
        // here.
        platform::Bitmap b;
        b.width = 4;
        b.height = 2;
        b.pixels.assign(8, 0xFF336699u);
        const std::string path = m_env.Path(name);
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this method
        // has to return the path.
        EXPECT_TRUE(platform::SaveImageFile(b, path));
        return path;
    }
    int Load(CMaterialArray& a, const std::string& text, int strict = 0)
    {
        // Each call overwrites the same m.fpf, so a test that loads several times reads the newest
        // text. With strict 1 a picture that cannot be opened ends the load; with 0 the load goes
        // on without that picture.
        m_env.Write("m.fpf", text);
        return a.LoadMaterial(m_env.Path("m.fpf").c_str(), strict);
    }

    DataTestEnv m_env;
    int m_baseline = 0;
};

// One complete block without the closing End line. Tests append "End\n" where they want the load
// to succeed and leave it off where the early end of the file is the point.
const char* const kBlockA = "Block\nMaterial A\nSize 1 2\nEndBlock\n";

}  // namespace

// Pins the exact bytes of one block: six decimals, a blank after each number even when no text
// follows it (see Size and Cost), and no End line, since that belongs to the file and not to the
// block.
TEST_F(MaterialTest, WrittenBlockHasTheEightLines)
{
    CMaterialBlock b;
    b.m_name = "Denim blue";
    b.m_pictureFile = "C:\\pictures\\denim.bmp";
    b.m_sizeX = 30;
    b.m_sizeY = 20;
    b.m_weight = 250;
    b.m_weightText = "g/m2";
    b.m_cost = 12.5;
    FILE* f = std::fopen(m_env.Path("w.fpf").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(WriteMaterialBlock(b, f));
    // The stream has to be closed before the file is read back, otherwise the text may still sit
    // in its buffer.
    std::fclose(f);
    EXPECT_EQ(m_env.Read("w.fpf"), "Block\n"
                                   "Material Denim blue\n"
                                   "File C:\\pictures\\denim.bmp\n"
                                   "Size 30.000000 20.000000 \n"
                                   "Offset 0.000000 0.000000 \n"
                                   "Weight 250.000000 g/m2\n"
                                   "Cost 12.500000 \n"
                                   "EndBlock\n");
}

// A new array already holds the default entry at index 0, so the two added blocks land at 1 and 2
// and the size is 3. The numbers are exact in six decimals (30.25, -1.125), so nothing is lost in
// the written text.
TEST_F(MaterialTest, RoundTripKeepsEveryField)
{
    CMaterialArray a;
    a[0].m_weight = 3;
    a[0].m_costText = "default";
    CMaterialBlock denim;
    denim.m_name = "Denim blue";
    denim.m_pictureFile = Picture("denim.png");
    denim.m_sizeX = 30.25;
    denim.m_sizeY = 20.5;
    denim.m_offsetX = -1.125;
    denim.m_offsetY = 2;
    denim.m_weight = 250;
    denim.m_weightText = "g/m2";
    denim.m_cost = 12.5;
    denim.m_costText = "EUR per m";
    a.Add(denim);
    CMaterialBlock plain;
    plain.m_name = "Plain";
    a.Add(plain);
    ASSERT_TRUE(a.SaveMaterial(m_env.Path("round").c_str()));  // ".fpf" added
    ASSERT_TRUE(std::filesystem::exists(m_env.Path("round.fpf")));

    CMaterialArray b;
    // The load takes the name without its extension too and finds round.fpf. Strict mode makes the
    // status also prove that the denim picture could be opened.
    ASSERT_EQ(b.LoadMaterial(m_env.Path("round").c_str(), 1), MATERIAL_LOAD_OK);
    ASSERT_EQ(b.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b[i].m_name, a[i].m_name);
        EXPECT_EQ(b[i].m_pictureFile, a[i].m_pictureFile);
        EXPECT_DOUBLE_EQ(b[i].m_sizeX, a[i].m_sizeX);
        EXPECT_DOUBLE_EQ(b[i].m_sizeY, a[i].m_sizeY);
        EXPECT_DOUBLE_EQ(b[i].m_offsetX, a[i].m_offsetX);
        EXPECT_DOUBLE_EQ(b[i].m_offsetY, a[i].m_offsetY);
        EXPECT_DOUBLE_EQ(b[i].m_weight, a[i].m_weight);
        EXPECT_DOUBLE_EQ(b[i].m_cost, a[i].m_cost);
        EXPECT_EQ(b[i].m_weightText, a[i].m_weightText);
        EXPECT_EQ(b[i].m_costText, a[i].m_costText);
    }
    // The handle was opened by the load: the denim block that was saved had a file name but no
    // handle of its own.
    EXPECT_NE(b[1].m_hPicture, kNoMaterialPicture);
    ASSERT_NE(GetMaterialPicture(b[1].m_hPicture), nullptr);
    EXPECT_EQ(GetMaterialPicture(b[1].m_hPicture)->width, 4);
    EXPECT_EQ(b[2].m_hPicture, kNoMaterialPicture);
}

// Each case loads one text into a new array and checks the status, the entry count and the last
// entry. The statuses seen here are 0 for a complete file, 2 when no further line can be read
// before End, 3 for a bad line inside a block and 4 for a line at top level that is neither Block
// nor End.
TEST_F(MaterialTest, LineRules)
{
    struct Case {
        const char* what;
        std::string text;
        int status;
        // Includes the default entry, so 2 means that one named material was stored. A block that
        // fails after its Material line still counts, because the entry exists by then.
        int count;            // materials afterwards
        double sizeX, sizeY;  // of the last material
        std::string weightText;
    };
    // A std::string, so that the cases below can join it to literals with +.
    const std::string blockA = kBlockA;
    // The length limit is 278 characters before the line end: "File " is 5 and 273 more just fit,
    // while 274 do not. A line that is too long reads like the end of the file, so it gives 3
    // inside a block but 2 at top level.
    const Case cases[] = {
        {"keywords in any case", "bLoCk\nMATERIAL A\nsize 1 2\nENDBLOCK\nend\n", 0, 2, 1, 2, ""},
        {"leading spaces, words after keywords ignored",
         "   Block extra\n  Material   A  \n Size   1   2\n EndBlock\nEnd\n", 0, 2, 1, 2, ""},
        {"CR LF line ends", "Block\r\nMaterial A\r\nSize 1 2\r\nEndBlock\r\nEnd\r\n", 0, 2, 1, 2, ""},
        {"missing lines keep 0", "Block\nMaterial A\nEndBlock\nEnd\n", 0, 2, 0, 0, ""},
        {"repeated line, last wins", "Block\nMaterial A\nSize 1 2\nSize 5 6\nEndBlock\nEnd\n", 0, 2, 5, 6,
         ""},
        {"single size value", "Block\nMaterial A\nSize 12\nEndBlock\nEnd\n", 0, 2, 12, 0, ""},
        {"numbers with units", "Block\nMaterial A\nSize 10.5cm 3x\nEndBlock\nEnd\n", 0, 2, 10.5, 3, ""},
        {"not a number, not finite", "Block\nMaterial A\nSize abc nan\nEndBlock\nEnd\n", 0, 2, 0, 0, ""},
        {"weight text", "Block\nMaterial A\nWeight 250 g per m2  \nEndBlock\nEnd\n", 0, 2, 0, 0, "g per m2"},
        {"End without line end", blockA + "End", 2, 2, 1, 2, ""},
        {"end of file before End", blockA, 2, 2, 1, 2, ""},
        {"blank line between blocks", blockA + "\n" + blockA + "End\n", 4, 2, 1, 2, ""},
        {"blank line inside a block", "Block\nMaterial A\n\nEndBlock\nEnd\n", 3, 2, 0, 0, ""},
        {"Material not first", "Block\nSize 1 2\nMaterial A\nEndBlock\nEnd\n", 3, 1, 0, 0, ""},
        {"unknown keyword in a block", "Block\nMaterial A\nColour red\nEndBlock\nEnd\n", 3, 2, 0, 0, ""},
        {"comment line at top level", "# materials\n" + blockA + "End\n", 4, 1, 0, 0, ""},
        {"longest line that fits", "Block\nMaterial A\nFile " + std::string(273, 'p') + "\nEndBlock\nEnd\n",
         0, 2, 0, 0, ""},
        {"line one character too long",
         "Block\nMaterial A\nFile " + std::string(274, 'p') + "\nEndBlock\nEnd\n", 3, 2, 0, 0, ""},
        {"top-level line too long", std::string(279, 'B') + "\n", 2, 1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        CMaterialArray a;
        EXPECT_EQ(Load(a, c.text), c.status) << c.what;
        EXPECT_EQ(a.GetSize(), c.count) << c.what;
        // With a count of 1 this is the default entry. Its zeros then show that a Size line placed
        // before Material was not applied to it.
        const CMaterialBlock& last = a[a.GetSize() - 1];
        EXPECT_DOUBLE_EQ(last.m_sizeX, c.sizeX) << c.what;
        EXPECT_DOUBLE_EQ(last.m_sizeY, c.sizeY) << c.what;
        EXPECT_EQ(last.m_weightText, c.weightText) << c.what;
    }
}

// The three pointers point into the line buffer, so the next call overwrites what they show and
// each result is checked before reading on. The keyword is cut off with a terminator, but v1 runs
// on to the end of the line and v2 is the tail of the same text after the first value.
TEST_F(MaterialTest, ReadMaterialLineSplitsInPlace)
{
    // The last line deliberately has no line end: a line counts only once its end has been read,
    // so the word "last" is reported as the end of the file.
    m_env.Write("l.fpf", "  Weight  250   g per m2 \nFile  C:\\a b.bmp  \nlast");
    FILE* f = std::fopen(m_env.Path("l.fpf").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char line[kMaterialLineSize];
    char *kw, *v1, *v2;
    ASSERT_EQ(ReadMaterialLine(f, line, sizeof line, kw, v1, v2), 1);
    EXPECT_STREQ(kw, "Weight");
    EXPECT_STREQ(v1, "250   g per m2 ");
    EXPECT_STREQ(v2, "g per m2 ");
    ASSERT_EQ(ReadMaterialLine(f, line, sizeof line, kw, v1, v2), 1);
    EXPECT_STREQ(kw, "File");
    EXPECT_STREQ(v1, "C:\\a b.bmp  ");                                 // trailing spaces kept
    EXPECT_EQ(ReadMaterialLine(f, line, sizeof line, kw, v1, v2), 0);  // no line end
    EXPECT_EQ(ReadMaterialLine(f, line, sizeof line, kw, v1, v2), 0);
    std::fclose(f);
}

// A block without a name fills the default entry at index 0. Names that differ only in case are
// one material: the first spelling stays and the later block's values win, so four blocks give
// three entries.
TEST_F(MaterialTest, NamesMergeAndTheDefaultEntryStays)
{
    CMaterialArray a;
    ASSERT_EQ(Load(a, "Block\nMaterial\nSize 7 7\nEndBlock\n"
                      "Block\nMaterial Denim\nSize 1 1\nEndBlock\n"
                      "Block\nMaterial DENIM\nSize 2 3\nEndBlock\n"
                      "Block\nMaterial Caf\xE9\nEndBlock\nEnd\n"),
              MATERIAL_LOAD_OK);
    ASSERT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a[0].m_name, "");
    EXPECT_DOUBLE_EQ(a[0].m_sizeX, 7);
    EXPECT_EQ(a[1].m_name, "Denim");
    // 3 comes from the DENIM block, which replaced the 1 read from the Denim block.
    EXPECT_DOUBLE_EQ(a[1].m_sizeY, 3);
    EXPECT_EQ(a.find_material("denim"), 1);
    EXPECT_EQ(a.find_material("CAF\xC9"), 2);  // Windows-1252 letters fold too
    // The whole name has to match; a leading part of it is not enough.
    EXPECT_EQ(a.find_material("Den"), -1);
    EXPECT_EQ(a.find_material(nullptr), -1);
}

// A carriage return inside a name is written as a blank: it reads as one, so that two
// names it alone tells apart are one material before a save as after it.
TEST_F(MaterialTest, AReturnInsideANameReadsAsTheBlankItIsWrittenAs)
{
    CMaterialArray a;
    // The byte after the return keeps it inside the name, because a return directly before the
    // line feed belongs to the line end. Both blocks then read as an a, a blank and that byte, and
    // merge into one entry.
    ASSERT_EQ(Load(a, "Block\nMaterial a\r\x85\nEndBlock\nBlock\nMaterial a \x85\nEndBlock\nEnd\n"),
              MATERIAL_LOAD_OK);
    ASSERT_EQ(a.GetSize(), 2);  // the default entry and the one material
    EXPECT_EQ(a[1].m_name, "a \x85");
    const std::string saved = m_env.Path("saved.fpf");
    ASSERT_TRUE(a.SaveMaterial(saved.c_str()));
    CMaterialArray again;
    ASSERT_EQ(again.LoadMaterial(saved.c_str(), 0), MATERIAL_LOAD_OK);
    EXPECT_EQ(again.GetSize(), a.GetSize());
}

// An absent file, an empty file and a folder give the same status, and none of them clears the
// array first. The changed name of the default entry would reveal a reset that the size alone
// could not show.
TEST_F(MaterialTest, MissingOrEmptyFilesLeaveTheArray)
{
    CMaterialArray a;
    a[0].m_name = "kept";
    EXPECT_EQ(a.LoadMaterial(m_env.Path("absent.fpf").c_str(), 0), MATERIAL_LOAD_NOFILE);
    EXPECT_EQ(Load(a, ""), MATERIAL_LOAD_NOFILE);
    EXPECT_EQ(a.LoadMaterial(m_env.Home().c_str(), 0), MATERIAL_LOAD_NOFILE);  // a folder
    EXPECT_EQ(a[0].m_name, "kept");
    EXPECT_EQ(a.GetSize(), 1);
}

// Loads the same text in both modes. The lenient load drops the file name of B and goes on to its
// Size line and to C. The strict load ends at the File line of B, with B already stored and its
// file name kept.
TEST_F(MaterialTest, PicturesThatCannotBeOpened)
{
    const std::string good = Picture("good.png");
    m_env.Write("broken.bmp", "not a picture");
    const std::string text = "Block\nMaterial A\nFile " + good +
                             "\nEndBlock\n"
                             "Block\nMaterial B\nFile " +
                             m_env.Path("broken.bmp") +
                             "\nSize 4 4\nEndBlock\n"
                             "Block\nMaterial C\nEndBlock\nEnd\n";
    CMaterialArray lenient;
    EXPECT_EQ(Load(lenient, text, 0), MATERIAL_LOAD_OK);
    ASSERT_EQ(lenient.GetSize(), 4);
    EXPECT_NE(lenient[1].m_hPicture, kNoMaterialPicture);
    EXPECT_EQ(lenient[2].m_pictureFile, "");
    EXPECT_EQ(lenient[2].m_hPicture, kNoMaterialPicture);
    // The lines after the rejected File line are still applied.
    EXPECT_DOUBLE_EQ(lenient[2].m_sizeX, 4);

    CMaterialArray strict;
    EXPECT_EQ(Load(strict, text, 1), MATERIAL_LOAD_BADBLOCK);
    // The default entry, A and B; block C is not reached.
    ASSERT_EQ(strict.GetSize(), 3);  // stops after B
    EXPECT_EQ(strict[2].m_pictureFile, m_env.Path("broken.bmp"));

    // Reading again releases the pictures held before.
    EXPECT_EQ(Load(lenient, text, 0), MATERIAL_LOAD_OK);
}

// Every block that names a picture owns a handle of its own. Copy and plain copying open further
// handles for the same file, and the count in TearDown proves that all of them are released again.
TEST_F(MaterialTest, ClearCopyAndPictureOwnership)
{
    const std::string pic = Picture("p.png");
    CMaterialArray a;
    for (int i = 0; i < 4; ++i) {
        CMaterialBlock b;
        b.m_name = "M" + std::to_string(i);
        b.m_pictureFile = pic;
        // The handle belongs to b. Add stores a copy with its own handle, and the one in b is
        // released when the block goes out of scope at the end of each pass.
        b.SetPicture(OpenMaterialPicture(pic));
        a.Add(b);
    }
    a[0].m_pictureFile = pic;
    a[0].SetPicture(OpenMaterialPicture(pic));
    a[0].m_name = "first";
    a[0].m_sizeX = a[0].m_offsetY = 5;
    a[0].m_weight = 100;
    a[0].m_cost = 7;
    a[0].m_costText = "EUR";
    ASSERT_EQ(a.GetSize(), 5);

    CMaterialArray copy;
    copy.Copy(a);
    ASSERT_EQ(copy.GetSize(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NE(copy[i].m_hPicture, kNoMaterialPicture);
        // A shared handle would be released twice, once by each array.
        EXPECT_NE(copy[i].m_hPicture, a[i].m_hPicture);  // never shared
        EXPECT_EQ(copy[i].m_name, a[i].m_name);
    }
    CMaterialArray byValue = a;  // block copies take handles of their own
    EXPECT_NE(byValue[2].m_hPicture, a[2].m_hPicture);

    // Clear removes the added materials but keeps the default entry, resetting its name, picture,
    // sizes and offsets. Weight, cost and cost text stay, as the checks below show.
    a.Clear();
    ASSERT_EQ(a.GetSize(), 1);
    EXPECT_EQ(a[0].m_name, "");
    EXPECT_EQ(a[0].m_pictureFile, "");
    EXPECT_EQ(a[0].m_hPicture, kNoMaterialPicture);
    EXPECT_DOUBLE_EQ(a[0].m_sizeX, 0);
    EXPECT_DOUBLE_EQ(a[0].m_offsetY, 0);
    EXPECT_DOUBLE_EQ(a[0].m_weight, 100);
    EXPECT_DOUBLE_EQ(a[0].m_cost, 7);
    EXPECT_EQ(a[0].m_costText, "EUR");

    // A copy of an empty array is empty; clearing it keeps it empty; reading
    // into it brings the default entry back.
    CMaterialArray empty;
    // SetSize(0) removes the default entry as well, which Clear does not do.
    empty.SetSize(0);
    copy.Copy(empty);
    EXPECT_EQ(copy.GetSize(), 0);
    copy.Clear();
    EXPECT_EQ(copy.GetSize(), 0);
    EXPECT_EQ(Load(copy, std::string(kBlockA) + "End\n"), MATERIAL_LOAD_OK);
    ASSERT_EQ(copy.GetSize(), 2);
    EXPECT_EQ(copy[1].m_name, "A");

    // A picture whose file went away is not copied.
    CMaterialArray gone;
    // Add does not merge by name: this nameless block becomes entry 1 beside the nameless default
    // entry.
    gone.Add(CMaterialBlock());
    gone[1].m_pictureFile = m_env.Path("vanished.png");
    copy.Copy(gone);
    EXPECT_EQ(copy[1].m_pictureFile, "");
}

TEST_F(MaterialTest, CheckMaterialFile)
{
    // This text has no End line, yet the check accepts it, so the check is not a full load.
    m_env.Write("material.fpf", kBlockA);
    m_env.Write("letter.txt", "Dear user,\nthis is no material file.\n");
    m_env.Write("empty.fpf", "");
    m_env.Write("readonly.fpf", kBlockA);
    ::chmod(m_env.Path("readonly.fpf").c_str(), 0444);
    struct Case {
        const char* what;
        std::string name;
        int forWriting;
        int result;
    };
    // Reading needs an existing material file that is not empty. Writing also accepts a name that
    // does not exist yet, provided its folder does, but refuses to replace a file of another kind.
    const Case cases[] = {
        {"read: material", "material.fpf", 0, 1},       {"read: empty", "empty.fpf", 0, 0},
        {"read: missing", "missing.fpf", 0, 0},         {"write: material", "material.fpf", 1, 1},
        {"write: other text file", "letter.txt", 1, 0}, {"write: read-only material", "readonly.fpf", 1, 0},
        {"write: new file", "new.fpf", 1, 1},           {"write: folder missing", "no/such/dir.fpf", 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckMaterialFile(m_env.Path(c.name).c_str(), c.forWriting), c.result) << c.what;
    EXPECT_FALSE(std::filesystem::exists(m_env.Path("new.fpf")));  // created and removed again

    // Saving never leaves a half-written file: the old one stays until the new
    // one is complete, and no temporary file is left behind.
    CMaterialArray a;
    EXPECT_FALSE(a.SaveMaterial(m_env.Path("no/such/dir.fpf").c_str()));
    EXPECT_TRUE(a.SaveMaterial(m_env.Path("material.fpf").c_str()));
    EXPECT_EQ(m_env.Read("material.fpf"),
              "Block\nMaterial \nFile \nSize 0.000000 0.000000 \nOffset 0.000000 0.000000 \n"
              "Weight 0.000000 \nCost 0.000000 \nEndBlock\nEnd\n");
    // Counts every name that starts with material.fpf, so a temporary file with an added suffix
    // would raise the count to 2.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(m_env.Home()))
        files += e.path().filename().string().find("material.fpf") == 0;
    EXPECT_EQ(files, 1);
}

// A save that fails midway keeps the old file and leaves no temporary file; a
// temporary file a killed save left goes with the next save of that file.
TEST_F(MaterialTest, FailedOrKilledSavesLeaveNoTemporaryFile)
{
    m_env.Write("m.fpf", kBlockA);
    CMaterialArray a;
    {
        // The limit is far below the length of even one block, so the write has to fail partway.
        // The inner braces lift it again before the later saves.
        platform::testing::FileSizeLimit full(8);
        EXPECT_FALSE(a.SaveMaterial(m_env.Path("m.fpf").c_str()));
    }
    EXPECT_EQ(m_env.Read("m.fpf"), kBlockA);
    // Compares the whole folder, so a leftover is found whatever its name.
    EXPECT_EQ(platform::testing::FolderEntries(m_env.Home()), std::vector<std::string>{"m.fpf"});

    // A save killed in a child process cannot tidy up after itself. The next check makes sure that
    // its temporary file really exists, or the cleanup below would prove nothing.
    platform::testing::SaveInChild killed(m_env.Path("m.fpf"));
    ASSERT_TRUE(killed.Kill());
    ASSERT_TRUE(std::filesystem::exists(killed.TempPath()));
    EXPECT_TRUE(a.SaveMaterial(m_env.Path("m.fpf").c_str()));
    EXPECT_NE(m_env.Read("m.fpf"), kBlockA);
    EXPECT_EQ(platform::testing::FolderEntries(m_env.Home()), std::vector<std::string>{"m.fpf"});
}

// The file format uses a point whatever the locale says. Under a comma locale, plain C library
// conversions would read 10.5 as 10 and write 1,250000.
TEST_F(MaterialTest, NumbersInTheCLocale)
{
    CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "no locale with a decimal comma installed";
    CMaterialArray a;
    ASSERT_EQ(Load(a, "Block\nMaterial A\nSize 10.5 2,5\nEndBlock\nEnd\n"), MATERIAL_LOAD_OK);
    EXPECT_DOUBLE_EQ(a[1].m_sizeX, 10.5);
    EXPECT_DOUBLE_EQ(a[1].m_sizeY, 2);  // a comma ends the number
    a[1].m_cost = 1.25;
    ASSERT_TRUE(a.SaveMaterial(m_env.Path("c.fpf").c_str()));
    const std::string text = m_env.Read("c.fpf");
    EXPECT_NE(text.find("Size 10.500000 2.000000 \n"), std::string::npos) << text;
    EXPECT_NE(text.find("Cost 1.250000 \n"), std::string::npos) << text;
}

// The writer writes only lines the readers take: a block at a limit reads back
// whole, with the block after it; a block beyond one is refused and the file on
// disk stays as it was.
TEST_F(MaterialTest, WhatIsWrittenReadsBackAndNothingElseIsWritten)
{
    struct Case {
        const char* what;
        // Changes one aspect of a block that is otherwise valid, so that a refusal can be traced
        // to that aspect.
        std::function<void(CMaterialBlock&)> set;
        bool fits;
    };
    // "Weight 250.000000 " and "Cost 12.500000 " leave 260 and 263 characters of text.
    const Case cases[] = {
        {"longest name", [](CMaterialBlock& b) { b.m_name = std::string(kMaterialNameMax, 'n'); }, true},
        {"name one too long", [](CMaterialBlock& b) { b.m_name = std::string(kMaterialNameMax + 1, 'n'); },
         false},
        {"longest weight text", [](CMaterialBlock& b) { b.m_weightText = std::string(260, 'w'); }, true},
        {"weight text one too long", [](CMaterialBlock& b) { b.m_weightText = std::string(261, 'w'); },
         false},
        {"longest cost text", [](CMaterialBlock& b) { b.m_costText = std::string(263, 'c'); }, true},
        {"cost text one too long", [](CMaterialBlock& b) { b.m_costText = std::string(264, 'c'); }, false},
        {"weight text with a longer number",
         [](CMaterialBlock& b) {
             // 1e9 prints as 1000000000.000000, 17 characters instead of the 10 of 250.000000. The
             // 260 characters of text that fitted before are now 7 too many.
             b.m_weight = 1e9;
             b.m_weightText = std::string(260, 'w');
         },
         false},
        {"sizes near 1e120",
         [](CMaterialBlock& b) {
             // 1e120 prints as 121 digits, a point and six decimals, 128 characters, and the
             // negative size takes 129. With "Size " and the two blanks that makes 264, below the
             // limit of 278. Two offsets of 1e130 take 138 each and reach 285.
             b.m_sizeX = 1e120;
             b.m_sizeY = -1.5e120;
             b.m_cost = 9.75e119;
         },
         true},
        {"size 1e300", [](CMaterialBlock& b) { b.m_sizeX = 1e300; }, false},
        {"offsets 1e130", [](CMaterialBlock& b) { b.m_offsetX = b.m_offsetY = 1e130; }, false},
    };
    const std::string before = "Block\nMaterial Old\nEndBlock\nEnd\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMaterialArray a;
        CMaterialBlock block;
        block.m_name = "Edge";
        block.m_weight = 250;
        block.m_cost = 12.5;
        block.m_sizeX = 3;
        c.set(block);
        a.Add(block);
        // A block that was cut short or ran over its line would disturb the one behind it, so this
        // one has to come back intact.
        CMaterialBlock after;
        after.m_name = "After";
        after.m_sizeX = 7;
        after.m_weightText = "kept";
        a.Add(after);
        m_env.Write("edge.fpf", before);
        EXPECT_EQ(MaterialBlockFits(block), c.fits);

        if (!c.fits) {
            // Opened directly so that the refusal of the block writer is seen on its own, apart
            // from the protection that saving through a temporary file gives.
            FILE* f = std::fopen(m_env.Path("block.fpf").c_str(), "wb");
            ASSERT_NE(f, nullptr);
            EXPECT_FALSE(WriteMaterialBlock(block, f));
            std::fclose(f);
            EXPECT_EQ(m_env.Read("block.fpf"), "") << "no part of the block is written";
            EXPECT_FALSE(a.SaveMaterial(m_env.Path("edge.fpf").c_str()));
            EXPECT_EQ(m_env.Read("edge.fpf"), before);
            continue;
        }
        ASSERT_TRUE(a.SaveMaterial(m_env.Path("edge.fpf").c_str()));
        CMaterialArray b;
        ASSERT_EQ(b.LoadMaterial(m_env.Path("edge.fpf").c_str(), 1), MATERIAL_LOAD_OK);
        ASSERT_EQ(b.GetSize(), 3);
        EXPECT_EQ(b[1].m_name, block.m_name);
        EXPECT_EQ(b[1].m_weightText, block.m_weightText);
        EXPECT_EQ(b[1].m_costText, block.m_costText);
        // Exact comparison is right here: doubles this large are whole numbers and their digits
        // are all written, so reading gives back the same value.
        EXPECT_EQ(b[1].m_sizeX, block.m_sizeX);
        EXPECT_EQ(b[1].m_sizeY, block.m_sizeY);
        EXPECT_EQ(b[1].m_weight, block.m_weight);
        EXPECT_EQ(b[1].m_cost, block.m_cost);
        EXPECT_EQ(b[2].m_name, "After");
        EXPECT_EQ(b[2].m_sizeX, 7);
        EXPECT_EQ(b[2].m_weightText, "kept");
    }
}

TEST_F(MaterialTest, TheLongestPictureFileLineReadsBack)
{
    // "File " and 273 characters: the longest line there is.
    const std::string picture = std::string(272, 'p') + "/";
    CMaterialBlock b;
    b.m_pictureFile = picture;
    ASSERT_TRUE(MaterialBlockFits(b));
    b.m_pictureFile += "x";
    EXPECT_FALSE(MaterialBlockFits(b));
    b.m_pictureFile = picture;
    FILE* f = std::fopen(m_env.Path("p.fpf").c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(WriteMaterialBlock(b, f));
    // A stream opened for update has to be repositioned between writing and reading; this also
    // brings the written text out of the buffer.
    std::rewind(f);
    char line[kMaterialLineSize];
    char *kw, *v1, *v2;
    int lines = 0;
    std::string file;
    while (ReadMaterialLine(f, line, sizeof line, kw, v1, v2)) {
        ++lines;
        if (std::string(kw) == "File")
            file = v1;
    }
    std::fclose(f);
    // An overlong File line would have ended the loop early, with fewer than the 8 lines of a
    // block.
    EXPECT_EQ(lines, 8);
    EXPECT_EQ(file, picture);
}
