/*
 * Packs, lists and extracts cabinets through platform::cab in throwaway folders and holds the
 * results against two outside tools, gcab and cabextract. One test packs with our code and reads
 * with the tools; another packs with gcab and expects our extraction to refuse. The rest cover
 * name checks, packs that fail and damaged input. Each failure is checked twice, by the result's
 * flags and error text and by what lies on disk afterwards, since a refused call must leave no
 * output behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cab/cabinet.h"
#include "platform/testing/CabTools.h"
#include "platform/testing/Oracle.h"
#include "platform/testing/SaveFaults.h"
#include "platform/testing/TempFolder.h"

using platform::testing::CabToolsPresent;
using platform::testing::FileBytes;
using platform::testing::FolderEntries;
using platform::testing::NoiseBytes;
using platform::testing::Quoted;
using platform::testing::RunTool;
using platform::testing::TempFolder;
namespace cab = platform::cab;
namespace fs = std::filesystem;

namespace {

// Makes the parent folders first, so a caller may name a file in a folder that does not exist yet.
// Binary mode keeps bytes such as \r\n as given, and the unnamed stream closes at the end of its
// statement, so the file is complete when this returns.
void Put(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace

// A colon is refused as the second character, where it would name a drive: "x:y" and "c:" fail,
// while "ab:c" and a bare "C" pass. Two dots in a row are refused wherever they stand, even in
// "a..b", and both kinds of slash count as separators on every platform.
TEST(CabTest, MemberNamesThatCouldLeaveTheFolderAreUnsafe)
{
    struct Case {
        const char* name;
        bool safe;
    } const cases[] = {
        {"Style.cwb", true}, {"a b.txt", true}, {"C", true},       {"ab:c", true},    {"x:y", false},
        {"", false},         {".", false},      {"..", false},     {"..x", false},    {"a..b", false},
        {"sub/a", false},    {"/abs", false},   {"sub\\a", false}, {"\\abs", false},  {"C:evil", false},
        {"c:", false},       {"z:\\x", false},  {"../up", false},  {"..\\up", false}, {"a\\..\\..\\b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cab::IsSafeMemberName(c.name), c.safe) << '"' << c.name << '"';
}

// One member, MSZIP: gcab and cabextract read the cabinet, and what either extracts is the
// packed bytes, from nothing up to several compression blocks of noise.
TEST(CabTest, APackedFileIsReadBackByGcabAndCabextract)
{
    if (!CabToolsPresent())
        ORACLE_MISSING("gcab and cabextract are not installed");
    // An MSZIP block holds at most 32768 bytes of input, so 200000 equal bytes take seven blocks
    // and 150000 bytes of noise take five. The equal bytes shrink well and the noise hardly at
    // all, which exercises both ends of the compressor; the empty case has no data to put in a
    // block.
    struct Case {
        const char* name;
        std::string bytes;
    } const cases[] = {
        {"empty.cwb", ""},
        {"Style.cwb", "a small style\r\n"},
        {"repeat.cwb", std::string(200000, 'r')},
        {"noise.cwb", NoiseBytes(150000, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path cabinet = folder.Path() / "out.CAB";
        const cab::PackResult packed = cab::PackOneFile(cabinet.string(), c.name, c.bytes);
        ASSERT_TRUE(packed.ok) << packed.error;
        // The size reported must be that of the finished file, headers included, not the size of
        // the member.
        EXPECT_EQ(packed.cabinetBytes, fs::file_size(cabinet));

        const auto test = RunTool("cabextract -t " + Quoted(cabinet.string()));
        EXPECT_EQ(test.status, 0) << test.output;
        EXPECT_NE(test.output.find("All done, no errors."), std::string::npos) << test.output;
        const auto list = RunTool("gcab -l " + Quoted(cabinet.string()));
        EXPECT_EQ(list.status, 0) << list.output;
        // rfind with position 0 can match only at the start, so this asks whether the listing
        // begins with the name and size. For Style.cwb, 15 bytes long, that is "Style.cwb 15 ";
        // the closing space keeps 15 from matching 150.
        EXPECT_EQ(list.output.rfind(std::string(c.name) + " " + std::to_string(c.bytes.size()) + " ", 0), 0u)
            << list.output;

        // Either extraction gets a folder of its own, so neither can pass on a file the other
        // left.
        const fs::path byTool = folder.Path() / "cabextract";
        fs::create_directories(byTool);
        const auto extracted =
            RunTool("cabextract -q -d " + Quoted(byTool.string()) + " " + Quoted(cabinet.string()));
        ASSERT_EQ(extracted.status, 0) << extracted.output;
        EXPECT_EQ(FileBytes(byTool / c.name), c.bytes);

        // The same cabinet now goes through our own reader, so a mistake shared by our packer and
        // reader would still have shown in the tools' checks above.
        const cab::ListResult ours = cab::List(cabinet.string());
        ASSERT_TRUE(ours.ok) << ours.error;
        ASSERT_EQ(ours.members.size(), 1u);
        EXPECT_EQ(ours.members[0].name, c.name);
        EXPECT_EQ(ours.members[0].size, c.bytes.size());
        const fs::path byUs = folder.Path() / "ours";
        fs::create_directories(byUs);
        const cab::ExtractResult back = cab::ExtractAll(cabinet.string(), byUs.string());
        ASSERT_TRUE(back.ok) << back.error;
        EXPECT_EQ(FileBytes(byUs / c.name), c.bytes);
        // The whole folder is compared, so a stray temporary file beside the member fails the test
        // too.
        EXPECT_EQ(FolderEntries(byUs), std::vector<std::string>{c.name});
    }
}

// Cabinets made by gcab -c whose member names climb out of the folder, hide a folder in a
// backslash or name a drive: the extraction is refused whole and writes nothing anywhere.
TEST(CabTest, AHostileCabinetIsRefusedAndWritesNothing)
{
    if (!CabToolsPresent())
        ORACLE_MISSING("gcab and cabextract are not installed");
    struct Case {
        std::vector<std::string> files;  // made under the work folder, packed in this order
        std::string options;             // gcab's options beside -c
        std::string hostile;             // the name gcab stores
    } const cases[] = {
        {{"ok.txt", "sub/../../up.txt"}, "", "sub\\..\\..\\up.txt"},
        {{"..\\evil.txt"}, "", "..\\evil.txt"},
        {{"ok.txt", "sub/inner.txt"}, "", "sub\\inner.txt"},
        {{"C:evil.txt"}, "-n", "C:evil.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostile);
        TempFolder folder;
        // Two levels down, so that "sub/../../up.txt" ends at work/up.txt, still inside the
        // temporary folder that is cleared away.
        const fs::path work = folder.Path() / "work" / "deeper";
        // The folder sub must exist before a path such as "sub/../../up.txt" can be resolved
        // through it.
        fs::create_directories(work / "sub");
        std::string args;
        for (const std::string& f : c.files) {
            const fs::path p = work / f;
            // The dots are resolved before writing, so Put makes plain parent folders. A backslash
            // is an ordinary character in a POSIX file name, so "..\evil.txt" is one file inside
            // the work folder.
            Put(fs::weakly_canonical(p), "payload of " + f);
            // With "./" in front, "C:evil.txt" can only be read as a path. That case also passes
            // -n, and expects the name stored without the prefix.
            args += " " + Quoted(f.find(':') != std::string::npos ? "./" + f : f);
        }
        const fs::path cabinet = folder.Path() / "hostile.cab";
        // gcab runs inside the work folder because the member names are relative to it. If cd
        // fails, && keeps gcab from running and the status is not zero.
        const auto made = RunTool("cd " + Quoted(work.string()) + " && gcab -c " + c.options + " " +
                                  Quoted(cabinet.string()) + args);
        ASSERT_EQ(made.status, 0) << made.output;

        // Listing succeeds even here and gives the names as stored; only extraction and packing
        // refuse them.
        const cab::ListResult listed = cab::List(cabinet.string());
        ASSERT_TRUE(listed.ok) << listed.error;
        bool found = false;
        for (const cab::Member& m : listed.members)
            found = found || m.name == c.hostile;
        // Without this check the test could pass for the wrong reason: had gcab tidied the name,
        // there would be nothing hostile left to refuse.
        ASSERT_TRUE(found) << "gcab stored other names than the case expects";

        const fs::path into = folder.Path() / "into";
        fs::create_directories(into);
        // Taken after the target folder is made and before extraction. A member that climbed one
        // level out of it would land in this folder and change the list.
        const auto before = FolderEntries(folder.Path());
        const cab::ExtractResult r = cab::ExtractAll(cabinet.string(), into.string());
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.hostile), std::string::npos) << r.error;
        // In two of the cases the harmless ok.txt is packed first, so extracting member by member
        // until a bad name turns up would leave it behind and fail here.
        EXPECT_TRUE(r.written.empty());
        EXPECT_TRUE(FolderEntries(into).empty());
        EXPECT_EQ(FolderEntries(folder.Path()), before);

        // Nor is such a name ever packed.
        const cab::PackResult packed = cab::PackOneFile((folder.Path() / "new.cab").string(), c.hostile, "x");
        EXPECT_FALSE(packed.ok);
        EXPECT_FALSE(fs::exists(folder.Path() / "new.cab"));
    }
}

// A cabinet over the limit, or one the disk cannot take, is not written; a cabinet already
// at the path keeps its bytes and nothing is left beside it.
TEST(CabTest, AFailedPackLeavesTheEarlierCabinetWhole)
{
    TempFolder folder;
    const fs::path cabinet = folder.Path() / "Style.CAB";
    const cab::PackResult first = cab::PackOneFile(cabinet.string(), "Style.cwb", "first contents");
    ASSERT_TRUE(first.ok) << first.error;
    const std::string good = FileBytes(cabinet);

    // Noise barely compresses, so 100000 bytes still make a cabinet above the limit of 90000. Text
    // that repeats would shrink to fit under it.
    const std::string noise = NoiseBytes(100000, 3);
    cab::PackOptions limited;
    limited.maxCabinetBytes = 90000;
    const cab::PackResult over = cab::PackOneFile(cabinet.string(), "Style.cwb", noise, limited);
    EXPECT_FALSE(over.ok);
    EXPECT_TRUE(over.tooLarge);
    // The size that was needed is reported although nothing was written, and the error text quotes
    // the limit, so a caller can show both.
    EXPECT_GT(over.cabinetBytes, 90000u);
    EXPECT_NE(over.error.find("90000"), std::string::npos) << over.error;
    EXPECT_EQ(FileBytes(cabinet), good);

    {
        // No cabinet limit is passed here, so the failure has to come from writing, and tooLarge
        // must stay false to tell the two causes apart. The braces end the 4096 byte limit before
        // the checks that follow.
        platform::testing::FileSizeLimit disk(4096);
        const cab::PackResult full = cab::PackOneFile(cabinet.string(), "Style.cwb", noise);
        EXPECT_FALSE(full.ok);
        EXPECT_FALSE(full.tooLarge);
    }
    EXPECT_EQ(FileBytes(cabinet), good);
    // Only the first cabinet may remain; a partly written temporary file would show up in this
    // list.
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"Style.CAB"});
}

// Files that are no cabinet give an error, never a crash or an empty success.
TEST(CabTest, WhatIsNoCabinetIsReported)
{
    TempFolder folder;
    const fs::path missing = folder.Path() / "missing.cab";
    const fs::path text = folder.Path() / "text.cab";
    // The text opens with MSCF, the signature of a real cabinet, so looking at the first four
    // bytes alone would accept it.
    Put(text, "MSCF but not really a cabinet");
    const fs::path whole = folder.Path() / "whole.cab";
    ASSERT_TRUE(cab::PackOneFile(whole.string(), "whole.cwb", NoiseBytes(60000, 5)).ok);
    const fs::path head = folder.Path() / "head.cab", half = folder.Path() / "half.cab";
    fs::copy_file(whole, head);
    // A cabinet's fixed header takes 36 bytes, so 30 bytes cut it off before its end.
    fs::resize_file(head, 30);
    fs::copy_file(whole, half);
    // The member entries stand ahead of the compressed data, so half the file still lists its
    // member, but the data is cut short and extraction has to fail.
    fs::resize_file(half, fs::file_size(whole) / 2);
    struct Case {
        fs::path path;
        bool listed;  // the member list is still whole
    } const cases[] = {{missing, false}, {text, false}, {head, false}, {half, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.filename().string());
        const cab::ListResult listed = cab::List(c.path.string());
        EXPECT_EQ(listed.ok, c.listed) << listed.error;
        // The error text and the flag must agree: empty on success, filled on failure.
        EXPECT_EQ(listed.error.empty(), c.listed);
        const fs::path into = folder.Path() / ("into-" + c.path.stem().string());
        fs::create_directories(into);
        const cab::ExtractResult r = cab::ExtractAll(c.path.string(), into.string());
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        // This matters most for half.cab, whose listing is good: bytes unpacked before the break
        // must not be left as a short file.
        EXPECT_TRUE(r.written.empty());
        EXPECT_TRUE(FolderEntries(into).empty());
    }
}
