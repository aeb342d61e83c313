// The version history inside host files: byte-exact blocks, ordering, reading
// damaged blocks, shrinking the storage, and one storage per history.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "misc/UniversalReadWrite.h"
#include "misc/Versions.h"
#include "platform/testing/Bytes.h"

namespace {

using platform::testing::Bytes;
using platform::testing::Cat;
using platform::testing::FileBytes;
using platform::testing::I32;
using platform::testing::TempFileWith;
using platform::testing::Text;

// Builds a string as the records store it: its characters followed by one zero byte. The
// terminator is part of the expected bytes, so S("hi") is three bytes long and S("") is a single
// zero.
Bytes S(const std::string& s)
{
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}
// Takes ints so that byte values above 127, such as 0x90, can be listed without a cast at each
// use; the narrowing happens once, in the loop.
Bytes B(std::initializer_list<int> bytes)
{
    Bytes out;
    for (int b : bytes)
        out.push_back(static_cast<unsigned char>(b));
    return out;
}

// A file that closes itself.
struct File {
    // Takes ownership of the stream it is given and closes it in the destructor. Without an
    // argument it opens a fresh temporary file, which is readable and writable and starts out
    // empty.
    explicit File(FILE* f = std::tmpfile()) : f(f) {}
    ~File()
    {
        if (f)
            std::fclose(f);
    }
    // Copying is ruled out because two objects holding the same stream would both close it.
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    // The implicit conversion lets a File be passed straight to the stdio functions and to the
    // history's methods. Ownership stays with the File, so the pointer must not outlive it.
    operator FILE*() const { return f; }
    FILE* f;
};

// Makes a version without a copy of the document. Its positions and flag are left as the
// constructor set them, which the byte-exact tests see written as -1 and -1 with no 26 tag.
CVersionDetail Version(CUniversalReadWrite* rw, time_t when, const std::string& by,
                       const std::string& comment = "")
{
    CVersionDetail v(rw);
    v.SetDateAndTime(when);
    v.SetSavedBy(by);
    v.SetComments(comment);
    return v;
}

// What the comment dialog does for a version with a copy of the document.
void AddWithCopy(CVersionsData& h, time_t when, const std::string& by, const std::string& content)
{
    CUniversalReadWrite& rw = *h.GetReadWrite();
    FILE* storage = h.GetTmpVersionsStorage();
    // A fatal assertion in a helper returns from the helper, not from the calling test, so a test
    // goes on without the version if this fails.
    ASSERT_NE(storage, nullptr);
    CVersionDetail v = Version(&rw, when, by);
    // The range is half open: the position before the write and the position after it. In an empty
    // storage "DOC" gets 0 and 3, so the length is end minus start. The write happens at the
    // storage's current position, so whoever moves that position has to put it back.
    v.SetPosInFile(rw.ftellData(storage));
    rw.fwrite(content.data(), 1, content.size(), storage);
    v.SetPosInFileEnd(rw.ftellData(storage));
    // The flag is what makes the positions count: without it they are written to the file as -1.
    v.SetContaineFile(1);
    h.AddVersion(v);
}

std::string CopyOf(CVersionsData& h, int index)
{
    const CVersionDetail* v = h.GetAt(index);
    if (!v || !v->GetContaineFile())
        return "<none>";
    FILE* st = h.GetTmpVersionsStorage();
    const long here = std::ftell(st);
    std::string out(static_cast<size_t>(v->GetPosInFileEnd() - v->GetPosInFile()), '\0');
    // Besides finding the copy, the seek is required by stdio between writing to an update stream
    // and reading from it.
    std::fseek(st, v->GetPosInFile(), SEEK_SET);
    const size_t got = std::fread(out.data(), 1, out.size(), st);
    // Puts the position back so that the next AddWithCopy still appends; left in the middle, it
    // would overwrite a later copy.
    std::fseek(st, here, SEEK_SET);
    return got == out.size() ? out : "<short>";
}

// What a host does when it meets the two tags in its file. 1 when both blocks read.
int ReadBlocks(CVersionsData& h, FILE* f)
{
    // The caller must have placed the file on the storage tag. Each tag is consumed here, because
    // copyVersionToTmp and GetFrom both start just after theirs. A wrong tag gives -1, which keeps
    // it apart from the 0 of a block that failed to read.
    CUniversalReadWrite& rw = *h.GetReadWrite();
    if (rw.get_char(f) != VERSION_TAG_STORAGE)
        return -1;
    // The storage goes first, as in the file, since the positions in the history records refer to
    // the bytes loaded here.
    const int storageOk = h.copyVersionToTmp(f);
    if (!storageOk)
        return 0;
    if (rw.get_char(f) != VERSION_TAG_HISTORY)
        return -1;
    return h.GetFrom(f);
}

// Lists the names in the history's own order, so one comparison checks the order and the number of
// versions together.
std::vector<std::string> SavedBy(const CVersionsData& h)
{
    std::vector<std::string> out;
    for (int i = 0; i < h.GetItemCount(); ++i)
        out.push_back(h.GetAt(i)->GetSavedBy());
    return out;
}

// A reader-writer whose temporary files run out.
class ScarceTempfiles : public CStdioReadWrite {
public:
    explicit ScarceTempfiles(int left) : m_left(left) {}
    // Counts down on each request. With 1 left, the first call finds 1 > 0 and gets a real file,
    // the second finds 0 and gets null.
    FILE* GetTempfile() override { return m_left-- > 0 ? CStdioReadWrite::GetTempfile() : nullptr; }

private:
    int m_left;
};

}  // namespace

// The end in the storage block is an offset from the start of the host file, not a length, so the
// three host bytes written beforehand count towards it. With no versions, the history block is
// just its tag and the closing 0.
TEST(VersionsBlocks, EmptyHistoryWritesBothBlocksByteExact)
{
    CStdioReadWrite rw;
    CVersionsData history(&rw);
    File f;
    std::fputs("abc", f);
    EXPECT_EQ(history.writeVersionInfo(f), 1);
    // 48, the end pointing just after itself (3 + 1 + 4), 47, 0.
    EXPECT_EQ(FileBytes(f), Cat({Text("abc"), B({48}), I32(8), B({47, 0})}));
}

// Pins the order in which a record is written: 20 opens it, then come the start, the end, the
// name, the comment and the time, each after its own tag. The 26 has no value and appears just for
// a version with a copy; 0 closes the record.
TEST(VersionsBlocks, VersionRecordsAreByteExact)
{
    CStdioReadWrite rw;
    struct Case {
        const char* what;
        CVersionDetail version;
        Bytes bytes;
    };
    CVersionDetail plain = Version(&rw, 1000, "ann", "hi");
    CVersionDetail noComment = Version(&rw, 70000, "bo");
    CVersionDetail contained = Version(&rw, -5, "cy", "c");
    contained.SetPosInFile(16);
    contained.SetPosInFileEnd(300);
    contained.SetContaineFile(1);
    CVersionDetail stray = Version(&rw, 1, "d");
    stray.SetPosInFile(4);  // positions without the flag never reach the file
    stray.SetPosInFileEnd(8);
    // 300 characters come out as 255 plus the terminator.
    CVersionDetail longComment = Version(&rw, 2, "e", std::string(300, 'x'));

    const Case cases[] = {
        {"plain", plain,
         Cat({B({20, 24}), I32(-1), B({25}), I32(-1), B({21}), S("ann"), B({23}), S("hi"), B({22}), I32(1000),
              B({0})})},
        {"no comment", noComment,
         Cat({B({20, 24}), I32(-1), B({25}), I32(-1), B({21}), S("bo"), B({23}), S(""), B({22}), I32(70000),
              B({0})})},
        {"contained", contained,
         Cat({B({20, 24}), I32(16), B({25}), I32(300), B({21}), S("cy"), B({23}), S("c"), B({22}), I32(-5),
              B({26, 0})})},
        {"flag unset", stray,
         Cat({B({20, 24}), I32(-1), B({25}), I32(-1), B({21}), S("d"), B({23}), S(""), B({22}), I32(1),
              B({0})})},
        {"comment cut", longComment,
         Cat({B({20, 24}), I32(-1), B({25}), I32(-1), B({21}), S("e"), B({23}), S(std::string(255, 'x')),
              B({22}), I32(2), B({0})})},
    };
    for (const Case& c : cases) {
        // A fresh file for each case, so the comparison covers that record's bytes and nothing
        // before them.
        File f;
        c.version.PutTo(f);
        EXPECT_EQ(FileBytes(f), c.bytes) << c.what;
    }
}

TEST(VersionsBlocks, HistoryBlockCarriesAutomaticSaveAndRecordsInOrder)
{
    CStdioReadWrite rw;
    CVersionsData history(&rw);
    history.SetAutomaticSaveVersion(1);
    history.AddVersion(Version(&rw, 10, "a"));
    history.AddVersion(Version(&rw, 20, "b"));
    File f;
    // PutTo writes the history tag itself, whereas GetFrom expects it to have been read already.
    // The 19 follows the tag because automatic saving is on.
    history.PutTo(f);
    const Bytes recB = Cat(
        {B({20, 24}), I32(-1), B({25}), I32(-1), B({21}), S("b"), B({23}), S(""), B({22}), I32(20), B({0})});
    const Bytes recA = Cat(
        {B({20, 24}), I32(-1), B({25}), I32(-1), B({21}), S("a"), B({23}), S(""), B({22}), I32(10), B({0})});
    // "b" was added last but has the later time, 20 against 10, so its record is written first.
    EXPECT_EQ(FileBytes(f), Cat({B({47, 19}), recB, recA, B({0})}));
}

TEST(VersionsList, NewestFirstAndEqualTimesGoBefore)
{
    CStdioReadWrite rw;
    CVersionsData h(&rw);
    // The times are added out of order, so the expected list can come about only if AddVersion
    // sorts by time rather than appending or prepending.
    h.AddVersion(Version(&rw, 10, "ten"));
    h.AddVersion(Version(&rw, 30, "thirty"));
    h.AddVersion(Version(&rw, 20, "first twenty"));
    EXPECT_EQ(SavedBy(h), (std::vector<std::string>{"thirty", "first twenty", "ten"}));
    h.AddVersion(Version(&rw, 20, "second twenty"));
    EXPECT_EQ(SavedBy(h), (std::vector<std::string>{"thirty", "second twenty", "first twenty", "ten"}));
    EXPECT_EQ(h.GetAt(1)->GetReadWrite(), &rw);

    // Removes "thirty", the newest, and leaves three versions; index 3 below is therefore the
    // first one past the end.
    h.Delete(0);
    h.Delete(7);  // out of range: nothing
    EXPECT_EQ(SavedBy(h), (std::vector<std::string>{"second twenty", "first twenty", "ten"}));
    EXPECT_EQ(h.GetAt(3), nullptr);
    EXPECT_EQ(h.GetAt(-1), nullptr);
}

// Giving up a copy clears the flag and sets both positions to -1, but the version stays in the
// list. Versions without a copy are passed over, and the result is 0 once no copy is left.
TEST(VersionsList, DeleteLastFileGivesUpTheOldestCopy)
{
    CStdioReadWrite rw;
    CVersionsData h(&rw);
    AddWithCopy(h, 100, "only", "DOC");
    h.AddVersion(Version(&rw, 50, "older, no copy"));
    EXPECT_EQ(h.GetFilesCount(), 1);
    EXPECT_EQ(h.DeleteLastFile(), 1);
    EXPECT_EQ(h.GetAt(0)->GetContaineFile(), 0);
    EXPECT_EQ(h.GetAt(0)->GetPosInFile(), -1);
    EXPECT_EQ(h.GetAt(0)->GetPosInFileEnd(), -1);
    EXPECT_EQ(h.DeleteLastFile(), 0);

    AddWithCopy(h, 200, "new", "N");
    AddWithCopy(h, 300, "newer", "NN");
    EXPECT_EQ(h.DeleteLastFile(), 1);  // the oldest with a copy: "new"
    // The list is now "newer", "new", "only" and "older, no copy". The last two have no copy, so
    // the search from the old end stops at index 1.
    EXPECT_EQ(h.GetAt(1)->GetSavedBy(), "new");
    EXPECT_EQ(h.GetAt(1)->GetContaineFile(), 0);
    EXPECT_EQ(h.GetAt(0)->GetContaineFile(), 1);
}

TEST(VersionsList, Comments)
{
    CStdioReadWrite rw;
    CVersionDetail v(&rw);
    EXPECT_FALSE(v.HasComments());
    v.SetComments("abcdef");
    char buf[4];
    // The size counts the terminator: a buffer of 4 takes three characters and the zero.
    EXPECT_STREQ(v.GetComments(buf, 4), "abc");
    v.SetComments(std::string());
    EXPECT_FALSE(v.HasComments());
    EXPECT_STREQ(v.GetComments(buf, 4), "");
    v.SetComments(std::string(300, 'q'));
    EXPECT_EQ(v.GetComments().size(), 255u);

    CStdioReadWrite other;
    CVersionDetail copy(&other);
    // Assignment takes over the version's data but not the reader-writer, so a version can be
    // copied between histories that use different ones.
    copy = v;
    EXPECT_EQ(copy.GetReadWrite(), &other);  // the target keeps its reader-writer
    EXPECT_EQ(copy.GetComments(), v.GetComments());
}

// GetForm starts after the opening 20, which its caller has consumed, so the data here begins with
// a field tag. A repeated field replaces the earlier value: the 300 characters replace "x" and are
// cut to 259, and the empty comment removes "note".
TEST(VersionsRead, RecordTagsInAnyOrderLastOneWins)
{
    CStdioReadWrite rw;
    File f(TempFileWith(
        Cat({B({22}), I32(5), B({21}), S("x"), B({23}), S("note"), B({21}), S(std::string(300, 'y')), B({23}),
             S(""), B({25}), I32(9), B({24}), I32(3), B({26, 0})})));
    CVersionDetail v(&rw);
    EXPECT_EQ(v.GetForm(f), 1);
    EXPECT_EQ(v.GetDateAndTime(), 5);
    EXPECT_EQ(v.GetSavedBy(), std::string(259, 'y'));
    EXPECT_FALSE(v.HasComments());  // an empty comment removes it
    EXPECT_EQ(v.GetPosInFile(), 3);
    EXPECT_EQ(v.GetPosInFileEnd(), 9);
    EXPECT_EQ(v.GetContaineFile(), 1);
}

// A host reader-writer may answer null from get_str (the pattern program's design
// stream always does): the text is what it left in the buffer.
TEST(VersionsRead, AReaderAnsweringNullForStringsStillReads)
{
    class NullAnswer : public CStdioReadWrite {
    public:
        char* get_str(FILE* file, char* buffer, int size) override
        {
            CStdioReadWrite::get_str(file, buffer, size);
            return nullptr;
        }
    };
    NullAnswer rw;
    CVersionsData h(&rw);
    // The empty name and comment matter here: with a null answer, the buffer alone has to tell an
    // empty string from a filled one.
    h.AddVersion(Version(&rw, 100, "", ""));
    h.AddVersion(Version(&rw, 200, "anna", "first cut"));
    File f;
    h.PutTo(f);
    std::rewind(f);
    CVersionsData back(&rw);
    ASSERT_EQ(rw.get_char(f), VERSION_TAG_HISTORY);
    ASSERT_EQ(back.GetFrom(f), 1);
    EXPECT_EQ(SavedBy(back), (std::vector<std::string>{"anna", ""}));
    EXPECT_EQ(back.GetAt(0)->GetComments(), "first cut");
    EXPECT_FALSE(back.GetAt(1)->HasComments());
}

TEST(VersionsRead, BadTagsStopTheBlockAndKeepWhatWasRead)
{
    // These records leave out the position and comment tags, which a reader must accept.
    const Bytes rec1 = Cat({B({20, 21}), S("one"), B({22}), I32(10), B({0})});
    const Bytes rec2 = Cat({B({20, 21}), S("two"), B({22}), I32(20), B({0})});
    // The result is 1 only when the block's closing 0 is reached. On a failure, records completed
    // before the bad byte stay in the history, while the one being read is discarded.
    struct Case {
        const char* what;
        Bytes body;
        int result;
        std::vector<std::string> kept;
        int autosave;
    };
    const Case cases[] = {
        {"two records", Cat({rec1, rec2, B({0})}), 1, {"two", "one"}, 0},
        {"autosave only", B({19, 0}), 1, {}, 1},
        {"byte 5 between records", Cat({rec1, B({5}), rec2, B({0})}), 0, {"one"}, 0},
        {"tag 1 in a record", Cat({rec1, B({20, 1, 0})}), 0, {"one"}, 0},
        {"tag 20 in a record", Cat({B({20, 20, 0, 0})}), 0, {}, 0},
        {"tag 27 in a record", Cat({B({20, 27, 0, 0})}), 0, {}, 0},
        {"negative tag", Cat({B({20, 0x90, 0, 0})}), 0, {}, 0},
        {"end of data in a record", Cat({rec1, B({20, 21}), Text("abc")}), 0, {"one"}, 0},
        {"end of data before the end byte", rec1, 0, {"one"}, 0},
        {"empty data", Bytes{}, 0, {}, 0},
    };
    for (const Case& c : cases) {
        CStdioReadWrite rw;
        CVersionsData h(&rw);
        File f(TempFileWith(c.body));
        EXPECT_EQ(h.GetFrom(f), c.result) << c.what;
        // In the first case the file holds "one" before "two", yet the list is newest first:
        // records read from a file are put in order by time too.
        EXPECT_EQ(SavedBy(h), c.kept) << c.what;
        EXPECT_EQ(h.GetAutomaticSaveVersion(), c.autosave) << c.what;
    }
}

TEST(VersionsRead, AnAbsurdNumberOfRecordsStops)
{
    Bytes body;
    // The bound is inclusive, so the data holds one record more than allowed. Each is the shortest
    // possible, an opening 20 and a closing 0. The block fails at the surplus record and the
    // earlier ones are kept.
    for (int i = 0; i <= CVersionsData::kMaxVersions; ++i) {
        body.push_back(20);
        body.push_back(0);
    }
    body.push_back(0);
    CStdioReadWrite rw;
    CVersionsData h(&rw);
    File f(TempFileWith(body));
    EXPECT_EQ(h.GetFrom(f), 0);
    EXPECT_EQ(h.GetItemCount(), CVersionsData::kMaxVersions);
}

class VersionsFileTest : public ::testing::Test {
protected:
    // Three versions, the newest and the oldest with copies.
    void Fill(CVersionsData& h)
    {
        // In the storage "AAAA" lies at 0 to 4 and "CCCCCC" at 4 to 10, while the list runs "c",
        // "b", "a". Storage order and list order differ, so writing has to move the copies and not
        // merely dump the storage.
        AddWithCopy(h, 100, "a", "AAAA");
        h.AddVersion(Version(&m_rw, 200, "b", "no copy"));
        AddWithCopy(h, 300, "c", "CCCCCC");
    }
    CStdioReadWrite m_rw;
};

TEST_F(VersionsFileTest, RoundTripKeepsVersionsAndCopies)
{
    CVersionsData h(&m_rw);
    Fill(h);
    h.SetAutomaticSaveVersion(1);
    File f;
    std::fputs("HOST", f);
    ASSERT_EQ(h.writeVersionInfo(f), 1);
    std::fputs("TAIL", f);

    // Copies newest first, back to back; positions renumbered from 0.
    const Bytes bytes = FileBytes(f);
    // The end is 4 host bytes, 5 for the tag and the offset itself, and 10 of copies: 19.
    const Bytes storageBlock = Cat({B({48}), I32(4 + 5 + 10), Text("CCCCCC"), Text("AAAA")});
    ASSERT_GE(bytes.size(), 4 + storageBlock.size());
    EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 4 + static_cast<long>(storageBlock.size())),
              storageBlock);
    // Writing also updates the versions in memory: "c" moves from 4..10 to 0..6 and "a" from 0..4
    // to 6..10.
    EXPECT_EQ(h.GetAt(0)->GetPosInFile(), 0);
    EXPECT_EQ(h.GetAt(0)->GetPosInFileEnd(), 6);
    EXPECT_EQ(h.GetAt(2)->GetPosInFile(), 6);
    EXPECT_EQ(h.GetAt(2)->GetPosInFileEnd(), 10);

    CStdioReadWrite otherRw;
    CVersionsData back(&otherRw);
    // Skips "HOST", so that the next byte read is the storage tag.
    std::fseek(f, 4, SEEK_SET);
    ASSERT_EQ(ReadBlocks(back, f), 1);
    char tail[5] = {};
    // Reading must stop exactly after the history's closing 0, or the host would lose its place in
    // its own data.
    ASSERT_EQ(std::fread(tail, 1, 4, f), 4u);
    EXPECT_STREQ(tail, "TAIL");

    EXPECT_EQ(SavedBy(back), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(back.GetAutomaticSaveVersion(), 1);
    EXPECT_EQ(back.GetAt(1)->GetComments(), "no copy");
    EXPECT_EQ(back.GetAt(1)->GetContaineFile(), 0);
    EXPECT_EQ(back.GetAt(2)->GetDateAndTime(), 100);
    EXPECT_EQ(CopyOf(back, 0), "CCCCCC");
    EXPECT_EQ(CopyOf(back, 2), "AAAA");
}

TEST_F(VersionsFileTest, ShrinkingDropsClearedCopiesAndRenumbers)
{
    CVersionsData h(&m_rw);
    Fill(h);
    File first;
    ASSERT_EQ(h.writeVersionInfo(first), 1);

    // Clears the flag alone; the bytes stay in the storage until the next write leaves them out.
    h.GetAt(0)->SetContaineFile(0);  // "c" gives up its copy
    File second;
    ASSERT_EQ(h.writeVersionInfo(second), 1);
    const Bytes bytes = FileBytes(second);
    const Bytes storageBlock = Cat({B({48}), I32(9), Text("AAAA")});
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(storageBlock.size())), storageBlock);
    // After the first write "a" was at 6..10; with "CCCCCC" gone it moves to 0..4.
    EXPECT_EQ(h.GetAt(2)->GetPosInFile(), 0);
    EXPECT_EQ(h.GetAt(2)->GetPosInFileEnd(), 4);
    EXPECT_EQ(CopyOf(h, 2), "AAAA");

    // A copy added after the shrink goes after the kept ones.
    AddWithCopy(h, 400, "d", "DD");
    // "d" is the newest and takes index 0, so "a" moves from index 2 to 3.
    EXPECT_EQ(CopyOf(h, 0), "DD");
    EXPECT_EQ(CopyOf(h, 3), "AAAA");
}

TEST_F(VersionsFileTest, WritingTwiceWritesTheSameBytes)
{
    CVersionsData h(&m_rw);
    Fill(h);
    File a, b;
    ASSERT_EQ(h.writeVersionInfo(a), 1);
    // Taken after the first write, which has already renumbered the copies. The second write finds
    // them packed and must leave the positions alone.
    const long pos0 = h.GetAt(2)->GetPosInFile();
    ASSERT_EQ(h.writeVersionInfo(b), 1);
    EXPECT_EQ(FileBytes(a), FileBytes(b));
    EXPECT_EQ(h.GetAt(2)->GetPosInFile(), pos0);
}

TEST_F(VersionsFileTest, EachHistoryKeepsItsOwnStorage)
{
    CVersionsData open(&m_rw);
    AddWithCopy(open, 100, "mine", "MY DOCUMENT");

    // Another file's history is read while the first document is open.
    CVersionsData foreign(&m_rw);
    // Longer than the open document's copy, so a shared storage would show up as overwritten
    // bytes.
    AddWithCopy(foreign, 50, "theirs", "SOMEONE ELSE'S MUCH LONGER DOCUMENT");
    File foreignFile;
    ASSERT_EQ(foreign.writeVersionInfo(foreignFile), 1);
    std::rewind(foreignFile);
    CVersionsData browsed(&m_rw);
    ASSERT_EQ(ReadBlocks(browsed, foreignFile), 1);
    EXPECT_NE(browsed.GetTmpVersionsStorage(), open.GetTmpVersionsStorage());
    EXPECT_EQ(CopyOf(browsed, 0), "SOMEONE ELSE'S MUCH LONGER DOCUMENT");

    // The open document saves its own copies, not the foreign bytes.
    File save;
    ASSERT_EQ(open.writeVersionInfo(save), 1);
    const Bytes bytes = FileBytes(save);
    // No host bytes precede the block here: 5 skips the tag and the offset, and 16 - 5 = 11 is the
    // length of "MY DOCUMENT".
    EXPECT_EQ(Bytes(bytes.begin() + 5, bytes.begin() + 16), Text("MY DOCUMENT"));
    EXPECT_EQ(CopyOf(open, 0), "MY DOCUMENT");
}

TEST_F(VersionsFileTest, StorageBlocksAcrossChunksAndDamagedOnes)
{
    // Exactly two chunks and a remainder.
    const std::string big(2 * CVersionsData::kCopyChunk + 7, 'z');
    {
        CVersionsData h(&m_rw);
        AddWithCopy(h, 1, "big", big);
        File f;
        ASSERT_EQ(h.writeVersionInfo(f), 1);
        std::rewind(f);
        CVersionsData back(&m_rw);
        ASSERT_EQ(ReadBlocks(back, f), 1);
        EXPECT_EQ(CopyOf(back, 0), big);
    }
    struct Case {
        const char* what;
        Bytes body;  // after the tag
        int result;
    };
    // Data starts at offset 5, after the tag and the four offset bytes. An end of 5 is thus a
    // valid empty block, 2 lies before the data, and 20000 lies past the 6005 bytes there are. Two
    // bytes are too few to hold an offset.
    const Case cases[] = {
        {"empty block", I32(5), 1},
        {"end before the data", Cat({I32(2), Text("xx")}), 0},
        {"end beyond the data", Cat({I32(20000), Text(std::string(6000, 'q'))}), 0},
        {"no end at all", Text("ab"), 0},
    };
    for (const Case& c : cases) {
        CVersionsData h(&m_rw);
        Bytes file = Cat({B({48}), c.body});
        File f(TempFileWith(file));
        std::fseek(f, 1, SEEK_SET);
        EXPECT_EQ(h.copyVersionToTmp(f), c.result) << c.what;
    }
    // A storage that cannot take the bytes fails the block too.
    File f(TempFileWith(Cat({B({48}), I32(9), Text("abcd")})));
    std::fseek(f, 1, SEEK_SET);
    // A stream opened for reading refuses writes, which stands for a full or broken storage. The
    // path needs Linux's /proc.
    FILE* readOnly = std::fopen("/proc/self/cmdline", "rb");
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(CVersionsData::copyVersionToTmp(&m_rw, f, readOnly), 0);
    std::fclose(readOnly);
    // Without a storage the block is read past and counts as read.
    std::fseek(f, 1, SEEK_SET);
    EXPECT_EQ(CVersionsData::copyVersionToTmp(&m_rw, f, nullptr), 1);
    // The end of the block, 5 + 4, so a host can carry on reading from there.
    EXPECT_EQ(std::ftell(f), 9);
}

TEST_F(VersionsFileTest, CopiesOutsideTheStorageAreDropped)
{
    // The storage holds 4 bytes. "inside" covers 1..4 and gets "bcd", "beyond" ends at 10, past
    // the storage, and "reversed" starts at 3 but ends at 1. The last two lose their copies but
    // stay in the list, and the block still counts as read.
    const Bytes file =
        Cat({B({48}), I32(9),  Text("abcd"), B({47}), B({20, 21}), S("inside"), B({22}),     I32(2),
             B({24}), I32(1),  B({25}),      I32(4),  B({26, 0}),  B({20, 21}), S("beyond"), B({22}),
             I32(1),  B({24}), I32(2),       B({25}), I32(10),     B({26, 0}),  B({20, 21}), S("reversed"),
             B({22}), I32(0),  B({24}),      I32(3),  B({25}),     I32(1),      B({26, 0}),  B({0})});
    File f(TempFileWith(file));
    CVersionsData h(&m_rw);
    ASSERT_EQ(ReadBlocks(h, f), 1);
    ASSERT_EQ(SavedBy(h), (std::vector<std::string>{"inside", "beyond", "reversed"}));
    EXPECT_EQ(CopyOf(h, 0), "bcd");
    EXPECT_EQ(h.GetAt(1)->GetContaineFile(), 0);
    EXPECT_EQ(h.GetAt(2)->GetContaineFile(), 0);
    EXPECT_EQ(h.GetFilesCount(), 1);
}

TEST(VersionsStorage, WithoutANewStorageTheFileStaysConsistent)
{
    ScarceTempfiles rw(1);  // the history's storage, then none
    CVersionsData h(&rw);
    AddWithCopy(h, 100, "a", "AAAA");
    AddWithCopy(h, 200, "b", "BB");
    AddWithCopy(h, 300, "c", "CCC");
    // The list is "c", "b", "a", so index 2 is the oldest. In the storage "AAAA" is at 0..4, "BB"
    // at 4..6 and "CCC" at 6..9.
    h.GetAt(2)->SetContaineFile(0);  // "a" gives up its copy
    File f;
    // No second temporary file is to be had for a packed storage, yet the write succeeds. The file
    // gets "CCC" at 0..3 and "BB" at 3..5, while the versions in memory keep 6..9 and 4..6.
    ASSERT_EQ(h.writeVersionInfo(f), 1);

    // The file's records point into the file's block...
    CStdioReadWrite plain;
    CVersionsData back(&plain);
    std::rewind(f);
    ASSERT_EQ(ReadBlocks(back, f), 1);
    EXPECT_EQ(CopyOf(back, 0), "CCC");
    EXPECT_EQ(CopyOf(back, 1), "BB");
    // ...while the history in memory still points into its old storage, and a
    // new copy goes after everything in it.
    EXPECT_EQ(CopyOf(h, 0), "CCC");
    EXPECT_EQ(CopyOf(h, 1), "BB");
    AddWithCopy(h, 400, "d", "D");
    // "d" has to land at 9, after the old storage's last byte; appending at 5, the packed length,
    // would overwrite part of "BB" and "CCC".
    EXPECT_EQ(CopyOf(h, 0), "D");
    EXPECT_EQ(CopyOf(h, 1), "CCC");
}

TEST(VersionsStorage, StorageCanBeReplaced)
{
    CStdioReadWrite rw;
    CVersionsData h(&rw);
    FILE* mine = std::tmpfile();
    FILE* previous = h.SetTmpVersionsStorage(mine);
    // Even a history without any copy hands back a storage here, so the caller has a stream to
    // close.
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(h.GetTmpVersionsStorage(), mine);
    std::fclose(previous);  // handed back, not closed
}
