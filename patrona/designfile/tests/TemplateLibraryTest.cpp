// Template libraries: the bytes a save writes, the index a read gives, appending, and
// deleting an entry without putting the library at risk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/TemplateLibrary.h"
#include "patrona/designfile/records/PieceRecords.h"
#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/testing/Bytes.h"
#include "platform/testing/SaveFaults.h"

namespace {

using platform::testing::Bytes;
using platform::testing::FolderEntries;
using platform::testing::ReadAll;
using platform::testing::WriteAll;

// Closes the text with a zero byte, as strings stand in the stream, so "Shapes" takes 7 bytes and
// an empty string still takes one.
Bytes Str(const std::string& s) { return Cat({Text(s), {0}}); }

// The header a new library starts with: floats and 2-byte ints, then the name.
Bytes Header(const std::string& name, int value)
{
    // Three opening bytes, then tagged records. For "Shapes" that makes 3 + 7 + 3 + 2 + 3 = 18
    // bytes, a length the cut, jump and disk-full tests below depend on. The value is narrowed to
    // 16 bits, so pass one that fits.
    return Cat({{'r', 's', 1}, Str(name), {2}, I16(int16_t(value)), {3}, Str(""), {5}, I16(0)});
}

// Result of one index read. The start values tell a file that could not be opened (ok 0, count -1)
// from a library that was read and has no entries (ok 1, count 0).
struct CIndex {
    int ok = 0;
    int count = -1;
    std::vector<int> offsets;
    std::vector<std::string> names, codes, annotations;
    std::string libraryName;
};

// Hands the reader empty vectors, which it sizes itself; ReadTemplateFile is called further down
// with vectors sized beforehand. The file is closed before returning, so a test may rewrite or
// delete from the library straight after.
CIndex IndexOf(const std::string& path)
{
    CIndex index;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return index;
    index.ok = ReadTemplateIndex(file, &index.count, &index.offsets, &index.names, &index.codes,
                                 &index.annotations, &index.libraryName, 0);
    std::fclose(file);
    return index;
}

class TemplateLibraryTest : public PatronaTest {
protected:
    // Three pieces named A, B and C (the design's), all on the board.
    void AddPieces(const std::vector<std::string>& names)
    {
        // Boxes are 10 wide and start 20 apart, so the first spans 0 to 10 and the second 20 to
        // 30, and no two overlap.
        double x = 0.0;
        for (const std::string& name : names) {
            Celement* piece = PieceBuilder().Box(x, 0, x + 10, 5).Name(name).AsNewPiece().OnBoard().Add();
            piece->SetCode("code-" + name);
            piece->SetAnnotation("note " + name);
            x += 20.0;
        }
    }
    // Saves the named pieces as lib.tpl and then empties the design. Without that reset a later
    // append, which takes the whole design, would write these pieces a second time.
    std::string Library(const std::vector<std::string>& names)
    {
        AddPieces(names);
        const std::string path = env.Path("lib.tpl");
        EXPECT_EQ(WriteTemplateLibrary(path, 0, TemplateScopeAll, 0, "Shapes"), 1);
        ResetDesign();
        return path;
    }
};

TEST_F(TemplateLibraryTest, NewLibraryStartsWithItsHeaderAndEachEntryWithItsRecords)
{
    // A value other than the default, so that the header's second record is seen to come from the
    // design and not from a constant.
    DesignRecords().DesignValue = 7;
    Celement* piece = PieceBuilder().Box(0, 0, 10, 5).Name("Collar").AsNewPiece().Add();
    piece->SetCode("C1");
    piece->SetAnnotation("top");
    const std::string path = env.Path("one.tpl");
    ASSERT_EQ(WriteTemplateLibrary(path, 0, TemplateScopeAll, 0, "Shapes"), 1);
    const Bytes bytes = ReadAll(path);
    // Id, rotation and buffer mode are taken from the piece, because the builder picks them; the
    // other values are fixed by the set-up above. The list ends soon after the first two outline
    // points, (0, 0) and (10, 0), so the rest of the entry is not compared here.
    const Bytes head = Cat({Header("Shapes", 7),
                            {4, 1},
                            I16(0),
                            {35, 8},
                            I16(4),
                            {4},
                            I16(1),
                            {84},
                            I32(piece->GetId()),
                            {2},
                            Str("Collar"),
                            {25},
                            Str("top"),
                            {26},
                            Str("C1"),
                            {3},
                            I16(0),
                            {5},
                            I16(int16_t(piece->GetRotation())),
                            {66},
                            Str(""),
                            {62},
                            I16(0),
                            {30},
                            I16(int16_t(piece->GetBufferMode())),
                            {15},
                            F32(0.0),
                            {51},
                            F32(0.0),
                            {81},
                            I16(0),
                            {33},
                            I16(0),
                            {20},
                            F32(0.0),
                            F32(0.0),
                            F32(10.0),
                            F32(0.0),
                            {10}});
    // Must stop the test when it fails: the next line builds a range of head.size() bytes from the
    // start of the file.
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + long(head.size())), head);
    // The entry's end tag, then the library's.
    EXPECT_EQ(Bytes(bytes.end() - 2, bytes.end()), (Bytes{0, 0}));

    const CIndex index = IndexOf(path);
    EXPECT_EQ(index.ok, 1);
    EXPECT_EQ(index.count, 1);
    EXPECT_EQ(index.libraryName, "Shapes");
    EXPECT_EQ(index.names, std::vector<std::string>{"Collar"});
    EXPECT_EQ(index.codes, std::vector<std::string>{"C1"});
    EXPECT_EQ(index.annotations, std::vector<std::string>{"top"});
    // One entry gives two offsets: the list holds one more than the count. DeleteTemplateEntry is
    // later given the list in this form.
    EXPECT_EQ(index.offsets.size(), 2u);
    // An offset points just behind the entry's tag 4, not at it. With the 18-byte header the tag
    // is byte 18 and the offset is 19. Code that patches or checks the tag has to step back by
    // one.
    EXPECT_EQ(bytes[size_t(index.offsets[0]) - 1], 4);
}

TEST_F(TemplateLibraryTest, ALibraryWithoutEntriesListsNothing)
{
    const std::string path = env.Path("empty.tpl");
    // Saving an empty design succeeds and gives a complete library: the header followed directly
    // by the final tag 0.
    ASSERT_EQ(WriteTemplateLibrary(path, 0, TemplateScopeAll, 0, "Nothing"), 1);
    EXPECT_EQ(ReadAll(path), Cat({Header("Nothing", 0), {0}}));
    const CIndex index = IndexOf(path);
    EXPECT_EQ(index.ok, 1);
    EXPECT_EQ(index.count, 0);
    EXPECT_EQ(index.libraryName, "Nothing");
}

TEST_F(TemplateLibraryTest, PerSizeSaveWritesAnEntryForEveryShownSize)
{
    CDesignContext& d = Design();
    d.SizeCount = 4;
    const char* sizes[] = {"36", "38", "40", "42"};
    for (int i = 0; i < 4; ++i)
        d.SizeTable[i].SetName(sizes[i]);
    // Hides size "40" (index 2), which therefore gets no entry: four sizes in the table, three
    // entries in the file.
    d.SizeTable[2].enabled = 0;
    Celement* piece = PieceBuilder().Box(0, 0, 10, 5).SizeCount(-1).Name("Back").AsNewPiece().Add();
    // Moves one right-hand corner out to 14 in size index 3 alone. The entry for "42" is then 14
    // wide while "36" and "38" stay 10, which shows whether an entry got the outline of its own
    // size.
    piece->GetPointAt(2)->SetXAtSize(3, 14.0);
    const std::string path = env.Path("sizes.tpl");
    ASSERT_EQ(WriteTemplateLibrary(path, 0, TemplateScopeAll, 1, "Sizes"), 1);
    const CIndex index = IndexOf(path);
    EXPECT_EQ(index.ok, 1);
    EXPECT_EQ(index.names, (std::vector<std::string>{"Back_36", "Back_38", "Back_42"}));
    // Each entry holds its size's outline, numbered on from 0.
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const double widths[] = {10.0, 10.0, 14.0};
    for (int i = 0; i < 3; ++i) {
        // The offset is already past the tag, which is where ReadPieceRecords expects to start.
        std::fseek(file, index.offsets[size_t(i)], SEEK_SET);
        // Puts the stream modes back before each entry, so that nothing set while reading one
        // carries over to the next.
        ResetDesignModes();
        Celement* read = nullptr;
        int number = -1, size = -1;
        ASSERT_EQ(ReadPieceRecords(file, 0, read, number, size), 1);
        std::unique_ptr<Celement> owned(read);
        // Numbers count the entries written, not the size table: "42" has size index 3 but is
        // entry number 2.
        EXPECT_EQ(number, i);
        // The extremes start far outside the outline and the wrong way round, so the first point
        // replaces both.
        double x0 = 1e9, x1 = -1e9;
        for (int k = 0; k < owned->GetPointCount(); ++k) {
            x0 = std::min(x0, owned->GetPointAt(k)->GetX());
            x1 = std::max(x1, owned->GetPointAt(k)->GetX());
        }
        EXPECT_DOUBLE_EQ(x1 - x0, widths[i]) << i;
    }
    std::fclose(file);
}

TEST_F(TemplateLibraryTest, AppendingLeavesOneFinalTagAndKeepsTheEntriesBefore)
{
    // The design is empty again after this call, so C, added below, is the one piece the append
    // finds.
    const std::string path = Library({"A", "B"});
    const Bytes old = ReadAll(path);
    AddPieces({"C"});
    ASSERT_EQ(WriteTemplateLibrary(path, 1, TemplateScopeAll, 0, ""), 1);
    const Bytes bytes = ReadAll(path);
    // The old library less its final tag 0, the new entry, one tag 0.
    ASSERT_GT(bytes.size(), old.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + long(old.size()) - 1), Bytes(old.begin(), old.end() - 1));
    // The byte that held the old final tag now holds the new entry's tag 4: the append starts on
    // that byte, not behind it.
    EXPECT_EQ(bytes[old.size() - 1], 4);
    EXPECT_EQ(Bytes(bytes.end() - 2, bytes.end()), (Bytes{0, 0}));
    const CIndex index = IndexOf(path);
    EXPECT_EQ(index.ok, 1);
    EXPECT_EQ(index.names, (std::vector<std::string>{"A", "B", "C"}));
    // The append was given an empty name and the library still has its own, since the header is
    // not rewritten.
    EXPECT_EQ(index.libraryName, "Shapes");

    // A file that is no library is left alone.
    WriteAll(env.Path("other.tpl"), Bytes{'r', 's', 1, 'x'});
    // The first three bytes are the same as a real library's, so the refusal has to come from what
    // follows them.
    EXPECT_EQ(WriteTemplateLibrary(env.Path("other.tpl"), 1, TemplateScopeAll, 0, ""), 0);
    EXPECT_EQ(ReadAll(env.Path("other.tpl")), (Bytes{'r', 's', 1, 'x'}));
}

TEST_F(TemplateLibraryTest, AKeyedLibraryReadsWithItsKeyAndLeavesTheDesignsAlone)
{
    // A library with a key record and reals in doubles, written the way another program
    // would: its entries scrambled with the key.
    constexpr uint32_t key = 0x5A3C9612;
    Celement* piece = PieceBuilder().Box(0, 0, 10, 5).Name("Keyed").AsNewPiece().Add();
    // The end at x 7.25 is looked up again below. It comes back right only if both the key and the
    // 8-byte reals were applied to the entry.
    piece->SetGrainLine(CDoubleLine{1.5, 2.5, 7.25, 2.5});
    TempDesignFile out;
    WriteDesignByte('p', out.get());
    WriteDesignByte('s', out.get());
    // Set ahead of the records that follow, so the entry's reals go out as doubles.
    SetDesignRealMode(1);
    WriteDesignByte(1, out.get());
    WriteDesignString("Keyed library", out.get());
    WriteDesignByte(10, out.get());
    // Six longs make up the key record. The third carries the key; the others just carry their own
    // position: 0, 1, 3, 4 and 5.
    for (int i = 0; i < 6; ++i)
        WriteDesignLong(i == 2 ? int(key) : i, out.get());
    // Set only now, with the header and key record already written, so the key is in force for the
    // entry and the closing tag alone.
    DesignStreamState().DesignKey = key;
    WriteTemplateEntry(out.get(), piece, 0, -1);
    WriteDesignByte(0, out.get());
    const std::string path = env.Path("keyed.tpl");
    WriteAll(path, out.Bytes());
    ResetDesign();

    // Differs from the library's key, so a reader that left its key behind in the design's state
    // would show up below.
    DesignStreamState().DesignKey = 0x11;
    ResetDesignModes();
    const CIndex index = IndexOf(path);
    EXPECT_EQ(index.ok, 1);
    EXPECT_EQ(index.names, std::vector<std::string>{"Keyed"});
    EXPECT_EQ(DesignStreamState().DesignKey, 0x11u);
    EXPECT_EQ(DesignStreamState().DesignRealsAreDoubles, 0);
    // What the library brought along, its key and its real mode, ends up in the template state
    // instead of the design's.
    EXPECT_EQ(TemplateState().TemplateKey, key);
    EXPECT_EQ(TemplateState().TemplateRealsAreDoubles, 1);

    // An entry appended to it is written with the library's key, and reads back.
    Celement* more = PieceBuilder().Box(0, 0, 4, 4).Name("More").AsNewPiece().Add();
    more->SetGrainLine(CDoubleLine{0.5, 0.5, 3.5, 0.5});
    // With the remembered key gone, the append has to take key and real mode from the file itself.
    // Had it used the cleared state, "More" would not read back beside "Keyed".
    TemplateState() = CTemplateState();  // the last library read was another one
    ASSERT_EQ(WriteTemplateLibrary(path, 1, TemplateScopeAll, 0, ""), 1);
    const CIndex after = IndexOf(path);
    EXPECT_EQ(after.ok, 1);
    ASSERT_EQ(after.names, (std::vector<std::string>{"Keyed", "More"}));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const double grainEnds[] = {7.25, 3.5};
    // Each entry read alone with the library's key, as the dialog shows it; the design's
    // key stays its own.
    DesignStreamState().DesignKey = 0x22;
    // Checked inside the loop, because each read must put the design's key back, not just the last
    // one.
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<Celement> entry = ReadTemplateEntry(file, after.offsets[size_t(i)]);
        ASSERT_NE(entry, nullptr);
        EXPECT_DOUBLE_EQ(entry->GetGrainLine().x2, grainEnds[i]);
        EXPECT_EQ(DesignStreamState().DesignKey, 0x22u);
    }
    // A read that fails leaves the template state alone.
    EXPECT_EQ(ReadTemplateEntry(file, 3), nullptr);
    // Offset 3, tried above, falls inside the library's name, so no entry begins there and the
    // result is null.
    EXPECT_EQ(TemplateState().TemplateKey, key);
    std::fclose(file);
}

// One deletion: the zero-based position to remove from entries, and the names expected to be left,
// in order.
struct DeleteCase {
    const char* name;
    std::vector<std::string> entries;
    int remove;
    std::vector<std::string> left;
};

// Takes the Library helper from the fixture above and adds the case as parameter, so each case
// builds its own library.
class TemplateDeleteTest : public TemplateLibraryTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(TemplateDeleteTest, DeletingAnEntryKeepsTheHeaderAndTheFinalTag)
{
    const DeleteCase& c = GetParam();
    const std::string path = Library(c.entries);
    const CIndex before = IndexOf(path);
    // Stops here if the index is wrong, since the deletion works from these offsets.
    ASSERT_EQ(before.count, int(c.entries.size()));
    ASSERT_EQ(DeleteTemplateEntry(path, before.offsets, before.count, c.remove), 1);
    const Bytes bytes = ReadAll(path);
    const Bytes header = Header("Shapes", 0);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + long(header.size())), header);
    EXPECT_EQ(bytes.back(), 0);
    // Indexed afresh: entries behind the removed one have moved forward, so the offsets in before
    // no longer fit the file.
    const CIndex after = IndexOf(path);
    EXPECT_EQ(after.ok, 1);
    EXPECT_EQ(after.names, c.left);
    // Deleting the sole entry must give the same bytes as saving a library without entries.
    if (c.left.empty()) {
        EXPECT_EQ(bytes, Cat({header, {0}}));
    }
    // Just the library itself is in the folder, so a successful delete leaves no working file
    // behind.
    EXPECT_EQ(FolderEntries(env.Home()), std::vector<std::string>{"lib.tpl"});
}

// The positions that differ for a delete: sole, first, middle and last entry. "Middle" removes
// position 1 of A, B, C and leaves A, C. The case name becomes part of the test's name, so it must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Entries, TemplateDeleteTest,
                         ::testing::Values(DeleteCase{"Only", {"A"}, 0, {}},
                                           DeleteCase{"First", {"A", "B", "C"}, 0, {"B", "C"}},
                                           DeleteCase{"Middle", {"A", "B", "C"}, 1, {"A", "C"}},
                                           DeleteCase{"Last", {"A", "B", "C"}, 2, {"A", "B"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TemplateLibraryTest, ADeleteThatFailsLeavesTheLibraryAndNothingBesideIt)
{
    const std::string path = Library({"A", "B", "C"});
    const Bytes good = ReadAll(path);
    // Read once and used for all the calls below. That holds because the failing ones leave the
    // file, and so its offsets, as they were.
    const CIndex index = IndexOf(path);
    // Deleting writes nothing into the current folder.
    const std::filesystem::path elsewhere = std::filesystem::path(env.Home()) / "cwd";
    std::filesystem::create_directory(elsewhere);
    // The current folder belongs to the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere);
    {
        // The disk takes only a few bytes: the new file cannot be written.
        platform::testing::FileSizeLimit full(16);
        // The limit of 16 is below the 18 bytes of the header alone, so the write fails before any
        // entry is complete. The limit ends with this block, and the later delete can write again.
        EXPECT_EQ(DeleteTemplateEntry(path, index.offsets, index.count, 1), 0);
    }
    EXPECT_EQ(ReadAll(path), good);
    EXPECT_EQ(FolderEntries(env.Home()), (std::vector<std::string>{"cwd", "lib.tpl"}));
    EXPECT_TRUE(FolderEntries(elsewhere).empty());

    // Out-of-range requests change nothing.
    EXPECT_EQ(DeleteTemplateEntry(path, index.offsets, index.count, 3), 0);
    // Valid positions are 0 to 2, so 3 and -1 are the nearest ones outside on either side.
    EXPECT_EQ(DeleteTemplateEntry(path, index.offsets, index.count, -1), 0);
    // Here the position fits the count of 1, but the offset lies far past the end of the file.
    // Checking the position alone would not catch it.
    EXPECT_EQ(DeleteTemplateEntry(path, {999999, 0}, 1, 0), 0);
    EXPECT_EQ(ReadAll(path), good);

    // The same call that failed on the full disk now succeeds, with the same offsets.
    EXPECT_EQ(DeleteTemplateEntry(path, index.offsets, index.count, 1), 1);
    EXPECT_EQ(IndexOf(path).names, (std::vector<std::string>{"A", "C"}));
    EXPECT_TRUE(FolderEntries(elsewhere).empty());
    std::filesystem::current_path(was);
}

TEST_F(TemplateLibraryTest, DamagedLibrariesFailTheReadAndNeverHang)
{
    const std::string path = Library({"A", "B"});
    const Bytes good = ReadAll(path);
    const CIndex whole = IndexOf(path);
    struct Case {
        const char* name;
        Bytes bytes;
        // The least number of entries the reader must still report. A cut inside the second entry
        // keeps the first, hence 1.
        int countsAtLeast;
    };
    // The jump goes to byte 2, inside the 18-byte header, so following it would read the same
    // records over and over. The guide count and the preview length promise far more than the
    // single byte left after them.
    const std::vector<Case> cases = {
        {"cut inside the second entry", Bytes(good.begin(), good.begin() + whole.offsets[1] + 20), 1},
        {"cut after the header", Bytes(good.begin(), good.begin() + long(Header("Shapes", 0).size())), 0},
        {"an unknown tag", Cat({Header("Shapes", 0), {200, 0}}), 0},
        {"an offset that jumps back", Cat({Header("Shapes", 0), {56}, I32(2), {0}}), 0},
        {"an absurd guide count", Cat({Header("Shapes", 0), {41}, I16(30000), {0}}), 0},
        {"an absurd preview length", Cat({Header("Shapes", 0), {124}, I32(0x7FFFFFFF), {0}}), 0},
        {"nothing at all", Bytes{}, 0},
    };
    for (const Case& c : cases) {
        const std::string damaged = env.Path("damaged.tpl");
        WriteAll(damaged, c.bytes);
        FILE* file = std::fopen(damaged.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        // Starts below any allowed result, so the check for at least 0 also proves that the reader
        // set the count.
        int count = -1;
        // Room for four, more than the two entries written, so the size of the vectors plays no
        // part in these failures.
        std::vector<int> offsets(4);
        std::vector<std::string> names(4);
        const int ok =
            ReadTemplateFile(file, &count, &offsets, &names, nullptr, nullptr, nullptr, 0, 0, nullptr);
        std::fclose(file);
        // For an empty file just the count is fixed, at 0; the return value is left open.
        if (c.bytes.empty())
            EXPECT_EQ(count, 0) << c.name;
        else
            EXPECT_EQ(ok, 0) << c.name;
        EXPECT_GE(count, c.countsAtLeast) << c.name;
    }
}

TEST_F(TemplateLibraryTest, AnIndexWritesNoMoreEntriesThanItsArraysHold)
{
    const std::string path = Library({"A", "B", "C"});
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    int count = 0;
    // Room for one entry of three. ReadTemplateFile keeps to the size it is given and does not
    // grow the vectors.
    std::vector<int> offsets(1);
    std::vector<std::string> names(1);
    EXPECT_EQ(ReadTemplateFile(file, &count, &offsets, &names, nullptr, nullptr, nullptr, 0, 0, nullptr), 1);
    std::fclose(file);
    // The count covers all entries found, not those stored, so a caller must limit its loop to the
    // size of its vectors.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(names, std::vector<std::string>{"A"});
    EXPECT_EQ(offsets.size(), 1u);
}

TEST_F(TemplateLibraryTest, AChosenEntryHasNoGradingInTheDesignsSizes)
{
    Design().SizeCount = 3;
    // The two At calls give the piece grading to lose; on an ungraded box the zeros checked below
    // would prove nothing. The piece is released from the builder and owned by the pointer that
    // follows.
    Celement* piece = PieceBuilder()
                          .Box(0, 0, 10, 5)
                          .SizeCount(-1)
                          .Grade(1)
                          .At(2, 0, 9, 5)
                          .At(2, 2, 12, 6)
                          .Loose()
                          .release();
    std::unique_ptr<Celement> owned(piece);
    PrepareTemplatePiece(*piece);
    // Goes over all points in all three sizes, so the sizes and points not set above are checked
    // as well.
    for (int i = 0; i < piece->GetPointCount(); ++i)
        for (int s = 0; s < Design().SizeCount; ++s) {
            EXPECT_EQ(piece->GetPointAt(i)->GetDX(s), 0.0) << i << " " << s;
            EXPECT_EQ(piece->GetPointAt(i)->GetDY(s), 0.0) << i << " " << s;
        }
}

}  // namespace
