/*
 * Tests saving and reading design files through the one global document that Design(),
 * DesignRecords() and the stream state expose. Most tests build a sample design, save it in the
 * test's own folder, clear the document, open the file again and compare; others put the bytes
 * together by hand to pin down record layouts, value modes and failure results. Because the state
 * is shared, the order of calls matters: opening a file into a document that already has pieces
 * merges instead of replacing, so ClearDesign comes before a plain reopen. A saved or opened file
 * also stays held until it is closed or replaced, which is why CloseHeldDesignFile appears between
 * steps.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "misc/Versions.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/records/DesignMemoryStream.h"
#include "patrona/designfile/DesignReadWrite.h"
#include "patrona/designfile/ReadFixups.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/types.h"
#include "platform/testing/SourceTree.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::ReadAll;
using platform::testing::WriteAll;

// Fixture that supplies a folder to write in, a scripted message box and short accessors to the
// global document. The accessors are static because they read that document and nothing of the
// fixture.
class DesignFile : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        dir = env.Home();
        // Stands in for the message box: the text is recorded and the current value of answer is
        // returned. The lambda holds the fixture's pointer, not a copy of answer, so a test can
        // change the reply between two opens. It is usable only while the fixture lives.
        ModelHooks().AppMessageBox = [this](const std::string& text, int) {
            messages.push_back(text);
            return answer;
        };
    }
    void TearDown() override
    {
        // The held file is let go before the base class tears its environment down.
        CloseHeldDesignFile();
        PatronaTest::TearDown();
    }
    std::string Path(const char* name) const { return (dir / name).string(); }

    // Saves the document to the path and reads it back into an empty document.
    DesignBytes SaveAndReopen(const std::string& path)
    {
        // EXPECT is used because gtest's ASSERT macros return without a value and so can't stand
        // in a function that returns bytes. After a failed save the helper therefore still goes on
        // to clear and open.
        EXPECT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
        DesignBytes bytes = ReadAll(path);
        // Without this the read would merge into the pieces just saved, and the caller would find
        // twice as many.
        ClearDesign(0, 0, 0);
        EXPECT_EQ(OpenDesignFile(path), DesignReadOk);
        return bytes;
    }

    static int PieceCount() { return Design().PieceArray->GetCount(1); }
    // Dereferences what GetAt gives without a check, so the index has to be below PieceCount().
    // Tests that have just read a file assert the count first for that reason.
    static Celement& PieceAt(int i) { return *Design().PieceArray->GetAt(i); }

    fs::path dir;
    std::vector<std::string> messages;
    int answer = platform::IDOK;
};

fs::path SourceFile(const char* relative) { return platform::testing::SourceFolder(relative); }

// Every point of every piece at every size.
std::vector<double> Geometry()
{
    // Values are laid out by piece, then point, then size, with x before y. With 3 sizes a point
    // takes 6 values, so within the first piece "value 7" in a failure message is the y of point 1
    // at size 0.
    std::vector<double> values;
    for (int i = 0; i < Design().PieceArray->GetCount(1); ++i) {
        Celement& piece = *Design().PieceArray->GetAt(i);
        for (int k = 0; k < piece.GetPointCount(); ++k)
            for (int q = 0; q < Design().SizeCount; ++q) {
                double x = 0.0;
                double y = 0.0;
                piece.GetPointAt(k)->GetXYAtSize(q, &x, &y);
                values.push_back(x);
                values.push_back(y);
            }
    }
    return values;
}

void ExpectNear(const std::vector<double>& a, const std::vector<double>& b, double tolerance)
{
    // The lengths are compared first because the loop indexes b by the size of a. A failed ASSERT
    // leaves only this helper; the calling test carries on.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], tolerance) << "value " << i;
}

// Each new CUniqueId takes the counter's value and moves it on: a gets 500, b 501, the direct
// NextObjectId call 502, which leaves 503. Asking a for its id again gives 500, so reading an id
// uses none up.
TEST_F(DesignFile, ObjectIdsComeFromOneCounter)
{
    SetObjectIdCounter(500);
    CUniqueId a;
    CUniqueId b;
    EXPECT_EQ(a.GetId(), 500);
    EXPECT_EQ(b.GetId(), 501);
    EXPECT_EQ(NextObjectId(), 502);
    EXPECT_EQ(GetObjectIdCounter(), 503);
    EXPECT_EQ(a.GetId(), 500);
    CUniqueId c;
    // SetId replaces the id the constructor drew and returns the new one, even when it lies below
    // the counter.
    EXPECT_EQ(c.SetId(42), 42);
    SetStartObjectId(900);
    EXPECT_EQ(GetStartObjectId(), 900);
}

// Covers both ways of clearing: with the first two flags set, the template piece and the rule
// library stay while name and sizes are reset; with zeros everything goes. The two flags are set
// together here, so the test doesn't show which one keeps which.
TEST_F(DesignFile, ClearDesignKeepsOnlyTheTemplatePieceWhenAsked)
{
    BuildSampleDesign();
    auto* templ = new Celement();
    templ->SetTemplate(1);
    // Inserting at GetSize() appends, so the template stands behind the sample's pieces and has to
    // move to index 0 when they are removed.
    Design().PieceArray->InsertAt(Design().PieceArray->GetSize(), templ);
    DesignRecords().DesignRuleLibrary = "rules.rul";
    int ruleBarCleared = 0;
    DesignStateHooks().RuleLibraryCleared = [&] { ++ruleBarCleared; };

    ClearDesign(1, 1, 0);
    ASSERT_EQ(Design().PieceArray->GetSize(), 1);
    // Compares pointers: the very same object must survive, not a copy of it.
    EXPECT_EQ(Design().PieceArray->GetAt(0), templ);
    EXPECT_FALSE(templ->IsOnBoard());
    EXPECT_EQ(ruleBarCleared, 0);
    EXPECT_EQ(DesignRecords().DesignRuleLibrary, "rules.rul");
    EXPECT_TRUE(DesignRecords().DesignName.empty());
    EXPECT_EQ(Design().SizeCount, 1);
    EXPECT_STREQ(Design().SizeTable[0].GetName(), "1");  // string 28725 is empty here

    // Now the library named above is dropped as well, so the hook fires once. templ isn't used
    // after this call.
    ClearDesign(0, 0, 0);
    EXPECT_EQ(Design().PieceArray->GetSize(), 0);
    EXPECT_EQ(ruleBarCleared, 1);
    // No rule library: the bar is left alone.
    ClearDesign(0, 0, 0);
    EXPECT_EQ(ruleBarCleared, 1);
}

TEST_F(DesignFile, ResetDesignStateNamesTheFirstSizeAndSetsTheWindow)
{
    // Only the one string id gives text; others give an empty string. If the reset asked for a
    // different id, the size names checked below would not be "Base".
    ModelHooks().LoadResString = [](int id) {
        return id == FirstSizeNameStringId ? std::string("Base") : "";
    };
    double window[4] = {};
    DesignStateHooks().SetBoardWindow = [&](double w[4]) { std::copy(w, w + 4, window); };
    // Values a reset has to undo are set first, otherwise the checks below could pass on a
    // document that was already in its default state.
    Design().SizeCount = 5;
    Design().SecondSizeSetEnabled = 1;
    ResetDesignState();
    EXPECT_EQ(Design().SizeCount, 1);
    EXPECT_EQ(Design().SecondSizeSetEnabled, 0);
    EXPECT_STREQ(Design().SizeTable[0].GetName(), "Base");
    EXPECT_STREQ(Design().SecondSizeTable[0].GetName(), "Base");
    // The window scales with the document's tolerance, so the expected value is worked out from it
    // and not written as a fixed number.
    EXPECT_DOUBLE_EQ(window[2], 2000.0 * Design().Tolerance);
    EXPECT_EQ(Design().SizeSetNames[0], "One");
    EXPECT_EQ(Design().CurrentSizeSet, 0);
}

TEST_F(DesignFile, TheSampleRoundTripsWithItsSizesPiecesAndGrading)
{
    BuildSampleDesign();
    // Taken before the save, because SaveAndReopen empties the document that Geometry reads.
    const std::vector<double> before = Geometry();
    const std::string path = Path("sample.dsn");
    const DesignBytes first = SaveAndReopen(path);
    EXPECT_EQ(DesignRecords().DesignName, "Sample top");
    ASSERT_EQ(Design().SizeCount, 3);
    EXPECT_EQ(Design().BaseSizeIndex, 1);
    EXPECT_STREQ(Design().SizeTable[2].GetName(), "L");
    ASSERT_EQ(PieceCount(), 4);
    EXPECT_EQ(PieceAt(2).GetName(), "Sleeve");
    EXPECT_EQ(PieceAt(2).GetQuantity(), 2);
    EXPECT_EQ(PieceAt(0).GetPointAt(3)->GetNotches().GetSize(), 1);
    ASSERT_NE(PieceAt(0).GetFirstSpecial(), nullptr);
    // A normal save writes reals as floats, so coordinates come back rounded and are compared
    // within a tolerance.
    ExpectNear(Geometry(), before, 1e-4);

    // Ids are renumbered on reading; from then on the file repeats itself byte for byte.
    const DesignBytes second = SaveAndReopen(path);
    const DesignBytes third = SaveAndReopen(path);
    EXPECT_EQ(second, third);
    EXPECT_EQ(second.size(), first.size());
}

// The descriptors of this process that lead to a file no longer at any path.
int DescriptorsOfRemovedFiles()
{
    // On Linux, the links under /proc/self/fd show the path each descriptor leads to, with "
    // (deleted)" appended once the file has been unlinked or replaced by a rename. A descriptor
    // still open on a replaced "again.dsn" would end that way.
    int removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // With an error code read_symlink doesn't throw. A descriptor can close between being
        // listed and being read, for instance on the thread that closes replaced files, and is
        // then skipped.
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        // The suffix is 10 characters long, so the size test asks for at least one character of
        // path in front of it.
        if (!error && target.size() > 10 && target.ends_with(" (deleted)"))
            ++removed;
    }
    return removed;
}

// A save over the held design holds the new file and lets go of the old one, whose
// handle closes on a thread of its own.
TEST_F(DesignFile, ASaveOverTheHeldDesignLetsTheReplacedFileGo)
{
    BuildSampleDesign();
    const std::string path = Path("again.dsn");
    // The count before the first save is the baseline, so descriptors that were already open on
    // removed files don't disturb the result.
    const int before = DescriptorsOfRemovedFiles();
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
    ASSERT_EQ(HeldDesignPath(), path);
    for (int round = 0; round < 3; ++round) {
        // A new name in each round makes the three files differ, which lets the last check tell
        // which save is on disk.
        PieceAt(0).SetName("Round " + std::to_string(round));
        ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
        EXPECT_EQ(HeldDesignPath(), path);
    }
    // The old handles close on another thread; counting without waiting could still see them open
    // and fail at random.
    WaitForReplacedDesignFiles();
    EXPECT_EQ(DescriptorsOfRemovedFiles(), before);
    ClearDesign(0, 0, 0);
    ASSERT_EQ(OpenDesignFile(path), DesignReadOk);
    EXPECT_EQ(PieceAt(0).GetName(), "Round 2");
}

TEST_F(DesignFile, FirstSectionsGiveTheSameDesign)
{
    BuildSampleDesign();
    const std::vector<double> before = Geometry();
    const std::string path = Path("first.dsn");
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
    ClearDesign(0, 0, 0);
    // UseFirstSections() returns a reference to the switch. It is set after the save and just
    // before the open, since one read uses it up.
    UseFirstSections() = 1;
    ASSERT_EQ(OpenDesignFile(path), DesignReadOk);
    EXPECT_EQ(UseFirstSections(), 0);  // for one read only
    ASSERT_EQ(PieceCount(), 4);
    EXPECT_EQ(Design().SizeCount, 3);
    // Floats in the per-size records: a little less exact than the grading block.
    ExpectNear(Geometry(), before, 1e-3);
}

TEST_F(DesignFile, ASecondSizeSetTravelsInItsSection)
{
    BuildSampleDesign();
    // The reference is used again after the save, clear and reopen, so it relies on the document
    // being reset in place and not replaced by a new object.
    CDesignContext& d = Design();
    d.SecondSizeSetEnabled = 1;
    d.SecondSetSizeCount = 2;
    d.SecondSetBaseIndex = 1;
    d.SecondSizeTable[0].SetName("Short");
    d.SecondSizeTable[0].value = 7;
    d.SecondSizeTable[1].SetName("Long");
    for (int i = 0; i < PieceCount(); ++i)
        PieceAt(i).AppendSizes(0);
    const std::string path = Path("two.dsn");
    SaveAndReopen(path);
    EXPECT_EQ(d.SecondSizeSetEnabled, 1);
    EXPECT_EQ(d.SecondSetSizeCount, 2);
    EXPECT_EQ(d.SecondSetBaseIndex, 1);
    EXPECT_STREQ(d.SecondSizeTable[1].GetName(), "Long");
    EXPECT_EQ(d.SecondSizeTable[0].value, 7);
    EXPECT_EQ(d.SizeCount, 3);
    EXPECT_EQ(PieceCount(), 4);

    // The older readers' view: one size per pair of sizes.
    ClearDesign(0, 0, 0);
    // The document has just been cleared, so the names and counts checked below can only come from
    // the file.
    std::vector<std::string> names;
    CDesignSizeInfo info;
    ASSERT_EQ(ReadDesignSizeNames(path, &names, nullptr, info), 1);
    EXPECT_EQ(info.secondEnabled, 1);
    EXPECT_EQ(info.secondCount, 2);
    ASSERT_EQ(names.size(), 3u);  // the second section's names come first
}

// The size names must come out in file order with base index 1, meaning "M", while the document
// stays empty. A path that doesn't exist gives 0 and not an error of another kind.
TEST_F(DesignFile, SizeNamesAloneAreReadWithoutTheDesign)
{
    BuildSampleDesign();
    const std::string path = Path("sizes.dsn");
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
    ClearDesign(0, 0, 0);
    std::vector<std::string> names;
    CDesignSizeInfo info;
    ASSERT_EQ(ReadDesignSizeNames(path, &names, nullptr, info), 1);
    EXPECT_EQ(names, (std::vector<std::string>{"S", "M", "L"}));
    EXPECT_EQ(info.sizeCount, 3);
    EXPECT_EQ(info.baseIndex, 1);
    EXPECT_EQ(PieceCount(), 0);
    EXPECT_EQ(ReadDesignSizeNames(Path("missing.dsn"), &names, nullptr, info), 0);
}

TEST_F(DesignFile, TheSummaryIsPlainTextAtTheHead)
{
    BuildSampleDesign();
    const std::string path = Path("summary.dsn");
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
    const DesignBytes bytes = ReadAll(path);
    // Built from iterators because the file is binary after its text head; a constructor taking a
    // char pointer would stop at the first zero byte.
    const std::string text(bytes.begin(), bytes.end());
    // rfind with start position 0 can match only at position 0, so this checks that the file
    // begins with the text without searching the rest of it.
    EXPECT_EQ(text.rfind("\x0b\r\n@ Begin", 0), 0u);
    EXPECT_NE(text.find("\r\n/F  " + path + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("-F  Sample top\r\n"), std::string::npos);
    EXPECT_NE(text.find("-S  M  1\r\n"), std::string::npos);
    EXPECT_NE(text.find("-P  \"Sleeve\" \"S1\" \"\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("-Q  Sleeve  2\r\n"), std::string::npos);
    EXPECT_NE(text.find("-A  Front  Cotton  1\r\n"), std::string::npos);
    EXPECT_NE(text.find("-E  Collar  M  1      0.0132   56.00\r\n"), std::string::npos);
    EXPECT_NE(text.find("@ End\r\n"), std::string::npos);

    // Without a summary the file starts with its mode records.
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 1, 0), 1);
    const DesignBytes bare = ReadAll(path);
    ASSERT_GE(bare.size(), 2u);
    EXPECT_EQ(bare[0], 'r');
    EXPECT_EQ(bare[1], 's');
}

// The fixed head of a design file: modes, name, value, id counter, empty lists.
DesignBytes Head()
{
    using namespace platform::testing;
    // The letters choose float reals and 2-byte ints, which is why the value after tag 2 is an
    // I16. Tag 1 brings the name, closed by a zero byte, and tag 60 a 4-byte counter. The tests
    // below append their own records to this and must supply the final tag 0 themselves.
    return Cat({Text("rs"), {1}, Text("Style"), {0}, {2}, I16(3), {60}, I32(100), {57, 0}, {106, 0}});
}

TEST_F(DesignFile, HandBuiltFilesAndTheirFaults)
{
    using namespace platform::testing;
    const DesignBytes head = Head();
    // Two size names, "A" and an empty one, each closed by a zero byte, then tag 5 choosing index
    // 1 as the base size.
    const DesignBytes sizes = Cat({{3}, Text("A"), {0}, {3}, {0}, {5}, I16(1)});
    struct Case {
        const char* what;
        DesignBytes bytes;
        int result;
    };
    // Several cases claim more than the file holds: the first section says 1000 bytes where one
    // follows, and the block under tag 126 says 99999 where four follow. Such lengths and counts
    // must end the read with a failure result, as must unknown tags and a missing tag 0.
    const Case cases[] = {
        {"ends after its tag 0", Cat({head, sizes, {0}}), DesignReadOk},
        {"no tag 0", Cat({head, sizes}), DesignReadFailed},
        {"a tag without an entry", Cat({head, {17}, {0}}), DesignReadFailed},
        {"a tag of 127 or more", Cat({head, {200}, {0}}), DesignReadFailed},
        {"a first section longer than the data", Cat({head, {36}, I32(1000), {0}}), DesignReadFailed},
        {"a negative block length", Cat({head, {53}, I32(-5), {0}}), DesignReadFailed},
        {"a block longer than the data", Cat({head, {126}, I32(99999), {1, 2, 3}, {0}}), DesignReadFailed},
        {"a guide count beyond the data", Cat({head, {41}, I16(30000), {0}}), DesignReadFailed},
        {"a second-set count beyond the table", Cat({head, {19}, I16(601), {0}}), DesignReadFailed},
        {"a second section ending before itself", Cat({head, {56}, I32(2), {0}}), DesignReadFailed},
        {"a summary without its end", Cat({{11}, Text("\r\n@ Begin"), {0}, Text("abc")}), DesignReadFailed},
        {"the inline object stream of another model", Cat({head, {121}, {0}}), DesignReadFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A failed read can leave pieces and sizes behind, so each case starts from an empty
        // document.
        ClearDesign(0, 0, 0);
        const std::string path = Path("case.dsn");
        WriteAll(path, c.bytes);
        EXPECT_EQ(OpenDesignFile(path), c.result);
        // Lets go of the file before the next case writes other bytes to the same path.
        CloseHeldDesignFile();
    }
    // The good case: tag 5 names size 1, the empty name takes the default name.
    ClearDesign(0, 0, 0);
    WriteAll(Path("good.dsn"), Cat({head, sizes, {0}}));
    ASSERT_EQ(OpenDesignFile(Path("good.dsn")), DesignReadOk);
    EXPECT_EQ(DesignRecords().DesignName, "Style");
    EXPECT_EQ(DesignRecords().DesignValue, 3);
    EXPECT_EQ(Design().SizeCount, 2);
    EXPECT_EQ(Design().BaseSizeIndex, 1);
    EXPECT_STREQ(Design().SizeTable[1].GetName(), "1");

    // Tag 5 before any tag 3 gives base 0.
    ClearDesign(0, 0, 0);
    WriteAll(Path("base.dsn"), Cat({head, {5}, I16(2), {3}, Text("A"), {0}, {0}}));
    ASSERT_EQ(OpenDesignFile(Path("base.dsn")), DesignReadOk);
    EXPECT_EQ(Design().BaseSizeIndex, 0);
}

TEST_F(DesignFile, MoreSizeNamesThanTheTableHoldsFailTheRead)
{
    using namespace platform::testing;
    DesignBytes bytes = Head();
    // One size name too many, each a complete record, so the table's limit is the only thing that
    // can stop the read.
    for (int i = 0; i < 601; ++i)
        Put(bytes, Cat({{3}, Text("X"), {0}}));
    Put(bytes, {0});
    WriteAll(Path("many.dsn"), bytes);
    EXPECT_EQ(OpenDesignFile(Path("many.dsn")), DesignReadFailed);
    // The failure has to come before the count passes the table, since other code uses SizeCount
    // as a bound when indexing SizeTable.
    EXPECT_LE(Design().SizeCount, MaxSizeCount);
}

TEST_F(DesignFile, AFileCutAnywhereFailsCleanlyAndKeepsWhatWasRead)
{
    BuildSampleDesign();
    const std::string path = Path("whole.dsn");
    // Saved without the summary, so the cuts fall in the records themselves and not in the text
    // head.
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 1, 0), 1);
    const DesignBytes whole = ReadAll(path);
    CloseHeldDesignFile();
    int withPieces = 0;
    // Tries every eleventh length, starting with an empty file. For a file of 100 bytes the cuts
    // are 0, 11, 22 and so on up to 88; the complete file is not among them, as it would read
    // successfully.
    for (size_t cut = 0; cut + 1 < whole.size(); cut += 11) {
        // Pieces read before a cut are kept. Without clearing, the next read would merge into them
        // and withPieces would count old pieces.
        ClearDesign(0, 0, 0);
        WriteAll(Path("cut.dsn"), DesignBytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
        ASSERT_EQ(OpenDesignFile(Path("cut.dsn")), DesignReadFailed) << "cut at " << cut;
        // Adds 1 when at least one piece was kept, as the comparison converts to 0 or 1.
        withPieces += PieceCount() > 0;
        CloseHeldDesignFile();
    }
    EXPECT_GT(withPieces, 0);  // cuts inside the last pieces keep the earlier ones
}

TEST_F(DesignFile, AFailedSaveLeavesTheOldFile)
{
    BuildSampleDesign();
    const std::string path = Path("keep.dsn");
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
    const DesignBytes good = ReadAll(path);
    // An int beyond the 2-byte range fails the write.
    DesignRecords().DesignValue = 70000;
    DesignRecords().DesignName = "Changed";
    EXPECT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 0);
    // The old bytes must be intact although the write had already begun, and the message checked
    // next shows that the user is told.
    EXPECT_EQ(ReadAll(path), good);
    ASSERT_FALSE(messages.empty());
    // Nothing is left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(DesignFile, TheHeldFileIsLockedAgainstAnotherProcess)
{
    BuildSampleDesign();
    const std::string path = Path("held.dsn");
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
    ASSERT_NE(HeldDesignFile(), nullptr);
    // A second process cannot take a write lock while this one holds the file.
    auto otherProcessCanLock = [&] {
        // The lock is tried from a child because fcntl locks belong to a process: this process
        // would never conflict with itself, and a forked child doesn't inherit its parent's locks.
        const pid_t child = fork();
        if (child == 0) {
            const int fd = ::open(path.c_str(), O_RDWR);
            // The zeroed start and length, with SEEK_SET, cover the whole file, since a length of
            // 0 means up to its end.
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            // _exit skips the exit handlers and buffered output copied from the parent, so the
            // child can't report test results a second time. The exit code 0 stands for "got the
            // lock".
            _exit(fcntl(fd, F_SETLK, &lock) == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    EXPECT_FALSE(otherProcessCanLock());
    // Reading the size names of the held file keeps the lock.
    std::vector<std::string> names;
    CDesignSizeInfo info;
    // POSIX drops a process's fcntl locks on a file as soon as it closes any descriptor of that
    // file. A reader that opened and closed the path separately would lose a lock of that kind, so
    // the lock is tried again afterwards.
    ASSERT_EQ(ReadDesignSizeNames(path, &names, nullptr, info), 1);
    EXPECT_EQ(names.size(), 3u);
    EXPECT_FALSE(otherProcessCanLock());
    CloseHeldDesignFile();
    // Also shows that the probe can succeed at all; otherwise the two refusals above would prove
    // nothing.
    EXPECT_TRUE(otherProcessCanLock());
}

// A child process takes the lock and keeps it while the parent opens and saves. One pipe tells the
// parent that the lock is in place, the other tells the child that it may end, so the test needs
// no sleeping or guessing.
TEST_F(DesignFile, AFileAnotherProcessHoldsOpensReadOnlyAndIsNotSaved)
{
    BuildSampleDesign();
    const std::string path = Path("other.dsn");
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
    // This process must release the file first, or the child would be refused the lock.
    CloseHeldDesignFile();
    const DesignBytes bytes = ReadAll(path);
    int ready[2];
    int done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const char ok = fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        // Waits here for the parent's byte. The lock lasts only as long as this process keeps the
        // descriptor, so it must not end early.
        char c;
        (void)!read(done[0], &c, 1);
        _exit(0);
    }
    char ok = 0;
    // Blocks until the child has tried for the lock; opening sooner would race with it.
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');

    ClearDesign(0, 0, 0);
    // With this reply the open is given up and the document must stay empty; with IDOK below the
    // same file is read, but marked read-only.
    answer = platform::IDCANCEL;
    EXPECT_EQ(OpenDesignFile(path), DesignOpenCancelled);
    EXPECT_EQ(PieceCount(), 0);
    answer = platform::IDOK;
    EXPECT_EQ(OpenDesignFile(path), DesignReadOk);
    EXPECT_EQ(DesignOpenedReadOnly(), 1);
    EXPECT_EQ(PieceCount(), 4);
    // Drops the messages from the two opens, so that the one counted below belongs to the refused
    // save.
    messages.clear();
    EXPECT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 0);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(ReadAll(path), bytes);

    (void)!write(done[1], "x", 1);
    int status = 0;
    // The child is collected only after it has been told to end; waiting before that write would
    // block for good.
    waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        close(fd);
}

TEST_F(DesignFile, PieceScopesWriteOnlyTheirPieces)
{
    BuildSampleDesign();
    // Only pieces 1 and 3 are put on the board. The file then holds these two in their old order,
    // so after reading they are pieces 0 and 1, while all three sizes are still written.
    PieceAt(1).SetOnBoard(1);
    PieceAt(3).SetOnBoard(1);
    const std::string path = Path("scope.dsn");
    ASSERT_EQ(SaveDesignFile(path, SaveScopeBoardPieces, 1, 1), 1);
    ClearDesign(0, 0, 0);
    ASSERT_EQ(OpenDesignFile(path), DesignReadOk);
    ASSERT_EQ(PieceCount(), 2);
    EXPECT_EQ(PieceAt(0).GetName(), "Back");
    EXPECT_EQ(PieceAt(1).GetName(), "Collar");
    EXPECT_EQ(Design().SizeCount, 3);
}

TEST_F(DesignFile, ReadingIntoADocumentWithPiecesMerges)
{
    BuildSampleDesign();
    const std::string path = Path("merge.dsn");
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
    // The document is deliberately not cleared here: the four pieces in memory are what turns the
    // next open into a merge.
    CloseHeldDesignFile();
    DesignRecords().DesignName = "Mine";
    // Taken before the open, so any id drawn while reading is at or above it. The first added
    // piece is at index 4, after the document's own four.
    const int counter = GetObjectIdCounter();
    ASSERT_EQ(OpenDesignFile(path), DesignReadOk);
    EXPECT_EQ(PieceCount(), 8);
    EXPECT_EQ(DesignRecords().DesignName, "Mine");
    // The added pieces took fresh ids after the document's own.
    EXPECT_GE(PieceAt(4).GetId(), counter);
    EXPECT_NE(PieceAt(4).GetId(), PieceAt(0).GetId());
}

TEST_F(DesignFile, TheGeneratorWritesTheBundledSampleByteForByte)
{
    const fs::path here = fs::current_path();
    // The generator is given no path and its file is looked for in this folder, so the working
    // directory is switched for the call.
    fs::current_path(dir);
    const int ok = WriteSampleDesignFile();
    CloseHeldDesignFile();
    // Restored before the first ASSERT, since a failure there would otherwise leave later tests in
    // the wrong directory.
    fs::current_path(here);
    ASSERT_EQ(ok, 1);
    const DesignBytes made = ReadAll((dir / "sample.dsn").string());
    const DesignBytes bundled = ReadAll(SourceFile("samples/designs/sample.dsn").string());
    EXPECT_EQ(made, bundled) << "run dsn-sample samples/designs to write it again";
}

TEST_F(DesignFile, TheBundledSampleOpensWithEverythingInIt)
{
    ASSERT_EQ(OpenDesignFile(SourceFile("samples/designs/sample.dsn").string()), DesignReadOk);
    ASSERT_EQ(PieceCount(), 4);
    EXPECT_EQ(Design().SizeCount, 3);
    int notches = 0;
    int specials = 0;
    for (int i = 0; i < PieceCount(); ++i) {
        for (int k = 0; k < PieceAt(i).GetPointCount(); ++k)
            notches += PieceAt(i).GetPointAt(k)->GetNotches().GetSize();
        // The specials of a piece form a linked list that ends in a null pointer.
        for (Cspecial_list* s = PieceAt(i).GetFirstSpecial(); s; s = s->GetNextSpecial())
            ++specials;
    }
    EXPECT_EQ(notches, 5);
    EXPECT_EQ(specials, 8);  // two lines, two texts and every piece's base line
}

// The bundled designs, once saved (their ids renumbered, the summary naming the new
// path), read and written again give their own bytes back: the stream's codec and every
// record's tags leave nothing behind and add nothing.
TEST_F(DesignFile, TheBundledDesignsSaveToTheirOwnBytes)
{
    for (const char* sample : {"samples/designs/sample.dsn", "fuzz/corpus/design_file/sample.dsn"}) {
        SCOPED_TRACE(sample);
        ASSERT_EQ(OpenDesignFile(SourceFile(sample).string()), DesignReadOk);
        const int pieces = PieceCount();
        // Guards the comparison below, which an empty design would pass as well.
        ASSERT_GT(pieces, 0);
        const std::string path = Path("saved.dsn");
        const DesignBytes first = SaveAndReopen(path);
        EXPECT_EQ(PieceCount(), pieces);
        const DesignBytes second = SaveAndReopen(path);
        ASSERT_EQ(second.size(), first.size());
        // Compared as a plain truth value, so that a mismatch doesn't print two whole files.
        EXPECT_TRUE(second == first);
        // Keeps the next sample from being merged into this one.
        ClearDesign(0, 0, 0);
    }
}

}  // namespace

namespace {

TEST_F(DesignFile, LinkedPiecesViewGridsGuidesAndBlocksRoundTrip)
{
    BuildSampleDesign();
    // The collar carries a cut-line partner.
    Celement& collar = PieceAt(3);
    auto* partner = new Celement();
    // The partner repeats the collar's outline moved by 1 in x. Inserting at k, with k counting up
    // from 0, appends the points in the same order.
    for (int k = 0; k < collar.GetPointCount(); ++k) {
        auto* p = new CContourPoint(collar.GetPointAt(k)->GetX() + 1.0, collar.GetPointAt(k)->GetY(), 0, 0);
        p->SyncSizes();
        partner->InsertPointsAt(k, {p});
    }
    // The partner hangs from the collar and isn't put in the array, so the count stays at 4 after
    // reading.
    collar.LinkPiece(partner);
    // Guides are written only when a piece is on the board, and this test expects them back.
    collar.SetOnBoard(1);
    CDesignRecords& r = DesignRecords();
    const double window[4] = {-5.0, -5.0, 120.0, 90.0};
    std::copy(window, window + 4, r.WorldWindow);
    r.Guides = {{GuideVertical, 0.0, 0.0, 12.5}, {GuideAngled, 0.5, 3.0, 4.0}};
    r.DrawGridOn = 1;
    r.DrawGridX = 2.5;
    r.DrawGridY = 5.0;
    r.SnapGrid = {1.5, 0.0, 0.25, 0.0, GridXOn};
    r.DesignHasSharedModelData = 1;
    r.ImageBlock = {1, 2, 3, 4, 5};
    r.DesignRuleLibrary = "basic.rul";
    r.DesignPicture = {9, 8, 7};
    r.DesignPictureAutomatic = 0;

    const std::string path = Path("extras.dsn");
    const DesignBytes first = SaveAndReopen(path);
    ASSERT_EQ(PieceCount(), 4);
    ASSERT_NE(PieceAt(3).GetLinkedPiece(), nullptr);
    // The collar's first point has x 0, so its partner's must come back near 1.
    EXPECT_NEAR(PieceAt(3).GetLinkedPiece()->GetPointAt(0)->GetX(), 1.0, 1e-6);
    EXPECT_EQ(r.WorldWindow[2], 120.0);
    ASSERT_EQ(r.Guides.size(), 2u);
    EXPECT_EQ(r.Guides[1].kind, GuideAngled);
    // No index was given when the guide was set up; reading numbers the guides by position.
    EXPECT_EQ(r.Guides[1].index, 1);
    EXPECT_FLOAT_EQ(static_cast<float>(r.Guides[1].angle), 0.5f);
    EXPECT_EQ(r.DrawGridOn, 1);
    EXPECT_EQ(r.DrawGridY, 5.0);
    EXPECT_EQ(r.SnapGrid.flags, GridXOn);
    EXPECT_EQ(r.SnapGrid.xSpacing, 1.5);
    EXPECT_EQ(r.DesignHasSharedModelData, 1);
    EXPECT_EQ(r.ImageBlock, (std::vector<unsigned char>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(r.DimensionBlock.empty());
    EXPECT_EQ(r.DesignRuleLibrary, "basic.rul");
    EXPECT_EQ(r.DesignPicture, (std::vector<unsigned char>{9, 8, 7}));
    EXPECT_EQ(r.DesignPictureAutomatic, 0);
    // As with the sample, the first save is compared only by length because its ids are renumbered
    // on reading; the later two must match in every byte.
    const DesignBytes second = SaveAndReopen(path);
    EXPECT_EQ(SaveAndReopen(path), second);
    EXPECT_EQ(second.size(), first.size());
}

TEST_F(DesignFile, GuideRecordBytesAndWhereReadGuidesGo)
{
    using namespace platform::testing;
    BuildSampleDesign();
    // Without a piece on the board the guide record would be left out, as the end of this test
    // shows.
    PieceAt(0).SetOnBoard(1);
    CDesignRecords& r = DesignRecords();
    r.Guides = {{GuideHorizontal, 0.0, 0.0, 12.5}, {GuideAngled, 0.5, 3.0, -4.0}};
    const std::string path = Path("guides.dsn");
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
    const DesignBytes saved = ReadAll(path);
    // A save writes short ints and float reals.
    const Bytes record = Cat({{41},
                              I16(2),
                              I16(GuideHorizontal),
                              F32(0.0),
                              F32(0.0),
                              F32(12.5),
                              I16(GuideAngled),
                              F32(0.5),
                              F32(3.0),
                              F32(-4.0)});
    // Looks for the exact record: its tag, a count of 2, then kind, angle, x and y for each guide.
    // The search from at + 1 then makes sure it is written only once.
    const auto at = std::search(saved.begin(), saved.end(), record.begin(), record.end());
    ASSERT_NE(at, saved.end());
    EXPECT_EQ(std::search(at + 1, saved.end(), record.begin(), record.end()), saved.end());

    // Read into an empty document, the file's guides join those present.
    CloseHeldDesignFile();
    ClearDesign(0, 0, 0);
    // Placed after ClearDesign, so the document has a guide but no pieces. The file's two guides
    // are then added behind it, and the indices must run 0, 1, 2.
    r.Guides = {{GuideVertical, 1.5707963267948966, 7.0, 0.0}};
    r.Guides[0].index = 0;
    ASSERT_EQ(OpenDesignFile(path), DesignReadOk);
    ASSERT_EQ(r.Guides.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(r.Guides[static_cast<size_t>(i)].index, i);
    EXPECT_EQ(r.Guides[0].kind, GuideVertical);
    EXPECT_EQ(r.Guides[2].point.y, -4.0);
    // Merged into a document with pieces, the document keeps its own guides.
    CloseHeldDesignFile();
    // Cuts the list back to one guide but leaves the pieces from the last read, so this open is a
    // merge and must not bring the file's guides in.
    r.Guides.resize(1);
    ASSERT_EQ(OpenDesignFile(path), DesignReadOk);
    EXPECT_EQ(r.Guides.size(), 1u);
    // Without a piece on the board no guide record is written.
    CloseHeldDesignFile();
    ClearDesign(0, 0, 0);
    r.Guides = {{GuideHorizontal, 0.0, 0.0, 12.5}};
    ASSERT_EQ(SaveDesignFile(Path("none.dsn"), SaveScopeDesign, 0, 0), 1);
    const DesignBytes none = ReadAll(Path("none.dsn"));
    // Only the beginning of the record is searched for, which is enough to show that none was
    // written.
    const Bytes head = Cat({{41}, I16(1), I16(GuideHorizontal)});
    EXPECT_EQ(std::search(none.begin(), none.end(), head.begin(), head.end()), none.end());
}

TEST_F(DesignFile, ModesAndTheKeyRecordChangeHowValuesAreRead)
{
    using namespace platform::testing;
    // Doubles and 4-byte ints, then floats under a key: the drawing grid's two reals.
    const uint32_t key = 0x5A3C0F11;
    // XORs byte i of the float with bits 8*i to 8*i+7 of the key, lowest byte first: byte 0 meets
    // 0x11 and byte 3 meets 0x5A. The reader has to undo the same pattern.
    auto scrambled = [&](float v) {
        Bytes b = F32(v);
        for (int i = 0; i < 4; ++i)
            b[static_cast<size_t>(i)] ^= static_cast<uint8_t>(key >> (8 * i));
        return b;
    };
    // Starts in double and 4-byte int mode, so 70000 fits. The bytes 114 and 115 are the letters r
    // and s and switch to the short forms in mid-stream, yet the six ints after tag 10 keep four
    // bytes each. The third of them is the key, and it applies to the two reals after tag 74.
    const DesignBytes bytes = Cat({Text("pq"),
                                   {1},
                                   Text("S"),
                                   {0},
                                   {2},
                                   I32(70000),
                                   {3},
                                   Text("A"),
                                   {0},
                                   {5},
                                   I32(0),
                                   {8},
                                   F64(2.5),
                                   F64(4.0),
                                   {114, 115},
                                   {10},
                                   I32(1),
                                   I32(2),
                                   I32(static_cast<int32_t>(key)),
                                   I32(4),
                                   I32(5),
                                   I32(6),
                                   {74},
                                   scrambled(1.5f),
                                   scrambled(0.0f),
                                   {0}});
    WriteAll(Path("modes.dsn"), bytes);
    ASSERT_EQ(OpenDesignFile(Path("modes.dsn")), DesignReadOk);
    EXPECT_EQ(DesignRecords().DesignValue, 70000);
    EXPECT_EQ(DesignRecords().DrawGridX, 2.5);
    EXPECT_EQ(DesignRecords().DrawGridY, 4.0);
    EXPECT_EQ(DesignRecords().SnapGrid.xSpacing, 1.5);
    EXPECT_EQ(DesignRecords().SnapGrid.flags, GridXOn);
    // The next open starts without the key.
    CloseHeldDesignFile();
    ClearDesign(0, 0, 0);
    ASSERT_EQ(SaveDesignFile(Path("plain.dsn"), SaveScopeDesign, 1, 0), 1);
    EXPECT_EQ(DesignStreamState().DesignKey, 0u);
}

TEST_F(DesignFile, EqualListsFollowTheRenumberedIds)
{
    BuildSampleDesign();
    Celement& back = PieceAt(1);
    auto* set = new CEqualPointSet();
    // The set refers to its piece by id, and the member refers to a piece and a point by id, so
    // all three numbers go stale when a read renumbers the design.
    set->PieceId = back.GetId();
    auto* member = new CEqualPoint();
    member->Kind = 1;
    member->OwnerId = back.GetId();
    member->PointId = back.GetPointAt(2)->GetId();
    set->AppendMember(member);
    LinkEqualPointSet(set, nullptr);
    SetObjectIdCounter(GetObjectIdCounter() + 1000);  // the read numbers from elsewhere
    const std::string path = Path("equal.dsn");
    SaveAndReopen(path);
    ASSERT_NE(EqualPointSets(), nullptr);
    // Compared with the ids of the reread piece, not with the saved numbers. A list that kept its
    // old ids would miss them by the shift in the counter.
    EXPECT_EQ(EqualPointSets()->PieceId, PieceAt(1).GetId());
    ASSERT_NE(EqualPointSets()->Members, nullptr);
    EXPECT_EQ(EqualPointSets()->Members->OwnerId, PieceAt(1).GetId());
    EXPECT_EQ(EqualPointSets()->Members->PointId, PieceAt(1).GetPointAt(2)->GetId());
}

}  // namespace

namespace {

TEST(ArcToPointsTable, PointsOnTheArcOrOnTheChord)
{
    struct Case {
        const char* what;
        double r, x1, y1, x2, y2;
        double middle[2];
    };
    // The chord runs from (0,0) to (10,0), so half of it is 5. With radius 10 the centre lies
    // sqrt(100 - 25) = sqrt(75), about 8.66, from the chord, and the arc rises 10 - 8.66 = 1.34.
    // Radius 2 can't span the chord and 0.0005 counts as none; both give the chord's midpoint.
    const Case cases[] = {
        {"half circle", 5.0, 0, 0, 10, 0, {5, 5}},
        {"a flatter arc", 10.0, 0, 0, 10, 0, {5, 10.0 - std::sqrt(75.0)}},
        {"radius too small for the chord", 2.0, 0, 0, 10, 0, {5, 0}},
        {"no radius", 0.0005, 0, 0, 10, 0, {5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double out[3][2];
        ArcToPoints(c.r, c.x1, c.y1, c.x2, c.y2, out);
        // The y values are compared without their signs, because which side the arc lies on is a
        // separate check at the end.
        EXPECT_NEAR(std::fabs(out[1][0] - c.middle[0]) +
                        std::fabs(std::fabs(out[1][1]) - std::fabs(c.middle[1])),
                    0.0, 1e-9);
        if (c.r == 5.0) {  // on the circle round the chord's midpoint
            for (const auto& p : out)
                EXPECT_NEAR(std::hypot(p[0] - 5.0, p[1]), 5.0, 1e-9);
        }
    }
    // The two signs put the arc on opposite sides.
    double a[3][2], b[3][2];
    ArcToPoints(10.0, 0, 0, 10, 0, a);
    ArcToPoints(-10.0, 0, 0, 10, 0, b);
    EXPECT_NEAR(a[1][1], -b[1][1], 1e-9);
    // Needed beside the check above, since two flat results with y 0 would also be each other's
    // negative.
    EXPECT_NE(a[1][1], 0.0);
}

TEST_F(DesignFile, ArcRadiiOfPointRecordsBecomeThreePoints)
{
    using namespace platform::testing;
    // Builds one point record in float mode. The radius field is added only when it isn't 0, and
    // the zero byte closes the record.
    auto point = [](double x, double y, double radius) {
        DesignBytes b = Cat({{10, 1}, F32(x), F32(y)});
        if (radius != 0.0)
            Put(b, Cat({{2}, F32(radius)}));
        Put(b, {0});
        return b;
    };
    // A square of side 10 whose first point carries radius 5, which turns the edge from (0,0) to
    // (10,0) into a half circle.
    const DesignBytes piece = Cat({{4},
                                   point(0, 0, 5.0),
                                   point(10, 0, 0),
                                   point(10, 10, 0),
                                   point(0, 10, 0.0),
                                   Text("\x02"),
                                   Text("Arc"),
                                   {0},
                                   {0}});
    WriteAll(Path("arc.dsn"), Cat({Head(), {3}, Text("M"), {0}, {5}, I16(0), piece, {0}}));
    ASSERT_EQ(OpenDesignFile(Path("arc.dsn")), DesignReadOk);
    ASSERT_EQ(PieceCount(), 1);
    Celement& p = PieceAt(0);
    EXPECT_EQ(p.GetName(), "Arc");
    // Four corners plus the three points put in for the arc.
    ASSERT_EQ(p.GetPointCount(), 7);
    int onCircle = 0;
    for (int k = 0; k < p.GetPointCount(); ++k) {
        const CContourPoint& q = *p.GetPointAt(k);
        // Tests for the circle of radius 5 round (5,0). The corners (0,0) and (10,0) lie on it
        // too, so the second condition excludes points with y near 0; the other two corners are
        // about 11.18 from the centre. Only the three added points can count.
        if (std::fabs(std::hypot(q.GetX() - 5.0, q.GetY()) - 5.0) < 1e-4 && std::fabs(q.GetY()) > 1e-3) {
            ++onCircle;
            EXPECT_TRUE(q.IsCurve());
        }
    }
    EXPECT_EQ(onCircle, 3);
}

}  // namespace

namespace {

TEST(AttributeCodeUpgrade, OldCodesGainTheirCutTimeAndStyle)
{
    struct Case {
        int code, otherCutTime, expected;
    };
    // In these cases the last two digits stay. Hundreds digits 3 and 4 become 8 with a leading 1
    // or 3, and 1 and 2 become 9 in the same way. A 5 stays, and its leading digit is the second
    // argument: 505 gives 20505 or 10505. The code 12305, which already has five digits, and the
    // negative one come back unchanged.
    const Case cases[] = {
        {305, 2, 10805},   {405, 2, 30805}, {105, 2, 10905},
        {205, 2, 30905},   {505, 2, 20505},  // a notch of another style
        {505, 1, 10505},                     // a button of another style
        {3305, 2, 13805},                    // the thousands digit stays
        {12305, 2, 12305}, {-5, 2, -5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpgradeAttributeCode(c.code, c.otherCutTime), c.expected) << c.code;
}

TEST_F(DesignFile, OldCodesOfReadElementsAreUpgraded)
{
    BuildSampleDesign();
    Cspecial_list* line = nullptr;
    // There is no break, so this ends on the last line of the list; the loop after reading chooses
    // by the same rule.
    for (Cspecial_list* s = PieceAt(0).GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (s->GetSpecialKind() == SpecialKindLine)
            line = s;
    ASSERT_NE(line, nullptr);
    line->SetAttributeCode(7);
    // The same code as in the table above, so it must come back as 10805.
    PieceAt(0).GetPointAt(3)->GetNotches().GetAt(0)->ModeCode = 305;
    SaveAndReopen(Path("old.dsn"));
    // The old element belonged to the document just cleared. Resetting the pointer lets the ASSERT
    // notice when no line was read.
    line = nullptr;
    for (Cspecial_list* s = PieceAt(0).GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (s->GetSpecialKind() == SpecialKindLine)
            line = s;
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetCode(), 10007);
    EXPECT_EQ(PieceAt(0).GetPointAt(3)->GetNotches().GetAt(0)->ModeCode, 10805);
}

TEST_F(DesignFile, RepeatedSizeNamesAreMadeUnique)
{
    using namespace platform::testing;
    // "m" clashes with "M", so names are compared without regard to case. The later of the two is
    // renamed, while "S1" keeps its name although it comes after the renamed size.
    WriteAll(Path("names.dsn"),
             Cat({Head(), {3}, Text("M"), {0}, {3}, Text("m"), {0}, {3}, Text("S1"), {0}, {5}, I16(0), {0}}));
    ASSERT_EQ(OpenDesignFile(Path("names.dsn")), DesignReadOk);
    ASSERT_EQ(Design().SizeCount, 3);
    EXPECT_STREQ(Design().SizeTable[0].GetName(), "M");
    EXPECT_STREQ(Design().SizeTable[1].GetName(), "S2");  // S1 is taken by the third size
    EXPECT_STREQ(Design().SizeTable[2].GetName(), "S1");
}

}  // namespace

namespace {

TEST_F(DesignFile, StoredVersionsTravelWithTheDesign)
{
    BuildSampleDesign();
    CVersionsData& versions = DesignReadWrite().GetVersions();
    FILE* storage = versions.GetTmpVersionsStorage();
    ASSERT_NE(storage, nullptr);
    const std::string old = "the bytes of an older version";
    // The old version's bytes lie in the temporary storage file, and the version entry only
    // records where: from 0 up to, but not including, 29, the length of the text.
    std::fseek(storage, 0, SEEK_SET);
    std::fwrite(old.data(), 1, old.size(), storage);
    std::fflush(storage);
    CVersionDetail version(&DesignReadWrite());
    version.SetComments("first fitting");
    version.SetSavedBy("Ana");
    version.SetDateAndTime(1700000000);
    version.SetContaineFile(1);
    version.SetPosInFile(0);
    version.SetPosInFileEnd(static_cast<long>(old.size()));
    versions.AddVersion(version);

    const std::string path = Path("versions.dsn");
    // The second round saves what the first one read, so it passes only if reading has refilled
    // both the list and the storage.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        SaveAndReopen(path);
        // Fetched again and its positions read afresh, because after a reopen the stored bytes
        // need not lie where they were put.
        CVersionsData& back = DesignReadWrite().GetVersions();
        ASSERT_EQ(back.GetItemCount(), 1);
        const CVersionDetail& v = *back.GetAt(0);
        EXPECT_EQ(v.GetComments(), "first fitting");
        EXPECT_EQ(v.GetSavedBy(), "Ana");
        EXPECT_EQ(v.GetDateAndTime(), 1700000000);
        ASSERT_EQ(v.GetContaineFile(), 1);
        FILE* kept = back.GetTmpVersionsStorage();
        ASSERT_NE(kept, nullptr);
        std::string bytes(static_cast<size_t>(v.GetPosInFileEnd() - v.GetPosInFile()), '\0');
        std::fseek(kept, v.GetPosInFile(), SEEK_SET);
        ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), kept), bytes.size());
        EXPECT_EQ(bytes, old);
        EXPECT_EQ(PieceCount(), 4);
    }
}

}  // namespace

namespace {

TEST_F(DesignFile, MergingDesignsOfDifferentSizeCounts)
{
    struct Case {
        const char* what;
        int fileSizes;
        int documentSizes;
    };
    const Case cases[] = {{"the file has fewer sizes", 1, 3}, {"the file has more sizes", 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearDesign(0, 0, 0);
        // Two pieces go to the file and one into the document, so the merge must end with three.
        BuildSyntheticDesign(2, 6, c.fileSizes);
        const std::string path = Path("sizes-merge.dsn");
        ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
        CloseHeldDesignFile();
        ClearDesign(0, 0, 0);
        BuildSyntheticDesign(1, 5, c.documentSizes);
        ASSERT_EQ(OpenDesignFile(path), DesignReadOk);
        CloseHeldDesignFile();
        const int sizes = std::max(c.fileSizes, c.documentSizes);
        EXPECT_EQ(Design().SizeCount, sizes);
        ASSERT_EQ(PieceCount(), 3);
        // Checks old and added pieces alike. With 1 size in the file and 3 in the document, the
        // added pieces must grow; the other way round, the document's own piece must.
        for (int i = 0; i < 3; ++i)
            EXPECT_GE(PieceAt(i).GetPointAt(0)->GetSizeCount(), sizes) << "piece " << i;
    }
}

}  // namespace

namespace {

// Damaged files kept from fuzzing and by hand: each reads to a result, never a crash.
TEST_F(DesignFile, DamagedFixturesEndWithAResult)
{
    int files = 0;
    for (const auto& entry : fs::directory_iterator(SourceFile("patrona/designfile/tests/fixtures"))) {
        SCOPED_TRACE(entry.path().filename().string());
        ClearDesign(0, 0, 0);
        const int result = OpenDesignFile(entry.path().string());
        // A cancelled open is not accepted here: a damaged file has to end as read or as failed.
        EXPECT_TRUE(result == DesignReadOk || result == DesignReadFailed) << result;
        CloseHeldDesignFile();
        ++files;
    }
    // An empty fixture folder would otherwise pass without testing anything.
    EXPECT_GT(files, 0);
}

// Three pieces and then one link end after another: the second would put a piece that
// already carries a linked piece under another one and cut its own loose. The read fails
// there and every piece read so far is kept, in the array or in a chain.
TEST_F(DesignFile, ALinkEndThatWouldBreakAChainFailsTheRead)
{
    ASSERT_EQ(OpenDesignFile(SourceFile("patrona/designfile/tests/fixtures/link-end-repeated.dsn").string()),
              DesignReadFailed);
    CloseHeldDesignFile();
    // Three pieces were read: two are in the array and the third hangs under the second. The
    // checks below make sure that this chain is one link long and that the link points back to its
    // owner.
    ASSERT_EQ(PieceCount(), 2);
    EXPECT_EQ(PieceAt(0).GetLinkedPiece(), nullptr);
    Celement* linked = PieceAt(1).GetLinkedPiece();
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->GetLinkedPiece(), nullptr);
    EXPECT_EQ(linked->GetLinkOwner(), &PieceAt(1));
}

}  // namespace

namespace {

// A design written in double mode with 4-byte ints (a memory stream's own modes, which
// the writer marks) reads back from a file exactly, and also from the memory stream.
TEST_F(DesignFile, DoublesAndLongIntsReadBackExactly)
{
    BuildSampleDesign();
    const std::vector<double> before = Geometry();
    CDesignMemoryStream stream;
    stream.SetRealMode(1);
    stream.SetIntMode(1);
    // Sends the null-stream calls below to this local object. The pointer is global, so it must be
    // cleared before the object goes out of scope.
    DesignStreamState().CurrentDesignMemoryStream = &stream;
    WriteDesignStream(nullptr, SaveScopeDesign, 1, 1, 0, 0);
    // The position after writing is the length of the data. The stream has to be wound back before
    // the copy, and once more before the read.
    const unsigned length = stream.Tell();
    DesignBytes bytes(length);
    stream.Seek(0, 0);
    stream.ReadBytes(bytes.data(), length);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 'p');
    EXPECT_EQ(bytes[1], 'q');

    ClearDesign(0, 0, 0);
    stream.Seek(0, 0);
    ASSERT_EQ(ReadDesignStream(nullptr), DesignReadOk);
    DesignStreamState().CurrentDesignMemoryStream = nullptr;
    ASSERT_EQ(PieceCount(), 4);
    // Doubles lose next to nothing, so the tolerance is far tighter than the 1e-4 allowed after a
    // float save.
    ExpectNear(Geometry(), before, 1e-12);

    ClearDesign(0, 0, 0);
    WriteAll(Path("doubles.dsn"), bytes);
    ASSERT_EQ(OpenDesignFile(Path("doubles.dsn")), DesignReadOk);
    ASSERT_EQ(PieceCount(), 4);
    ExpectNear(Geometry(), before, 1e-12);
    // Saved again, the file is in floats and 2-byte ints.
    const DesignBytes saved = SaveAndReopen(Path("doubles.dsn"));
    const std::string text(saved.begin(), saved.end());
    // The mode letters are now r and s: a file save uses its own modes, whatever modes the design
    // was read in.
    EXPECT_NE(text.find("\x0b\x0brs"), std::string::npos);
    ExpectNear(Geometry(), before, 1e-4);
}

}  // namespace

namespace {

TEST_F(DesignFile, ASizeNamedAfterAPieceReachesThatPiece)
{
    using namespace platform::testing;
    auto point = [](double x, double y) { return Cat({{10, 1}, F32(x), F32(y), {0}}); };
    const DesignBytes piece = Cat({{4}, point(0, 0), point(10, 0), point(10, 10), {0}});
    // The third size is named only after the piece has been read with two sizes, so the reader
    // must still extend that piece before it finishes.
    WriteAll(Path("late.dsn"), Cat({Head(),
                                    {3},
                                    Text("S"),
                                    {0},
                                    {3},
                                    Text("M"),
                                    {0},
                                    piece,
                                    {3},
                                    Text("L"),
                                    {0},
                                    {5},
                                    I16(0),
                                    {0}}));
    ASSERT_EQ(OpenDesignFile(Path("late.dsn")), DesignReadOk);
    ASSERT_EQ(Design().SizeCount, 3);
    ASSERT_EQ(PieceCount(), 1);
    const CContourPoint& p = *PieceAt(0).GetPointAt(1);
    EXPECT_GE(p.GetSizeCount(), 3);
    // Neither coordinate of the point (10,0) is -1, so values that were left unset would show.
    double x = -1.0;
    double y = -1.0;
    // Index 2 is the late size "L". The file gives no grading for it, so the point must stand
    // where it does at the base size.
    p.GetXYAtSize(2, &x, &y);
    EXPECT_DOUBLE_EQ(x, p.GetX());
    EXPECT_DOUBLE_EQ(y, p.GetY());
}

}  // namespace
