/*
 * Checks the byte layout, positioning and failure behaviour of CGenFile and CGenFileMem. A table
 * of write and read-back lambdas fixes the bytes of single values in the full and compact formats,
 * while WriteSample and CheckSample send one fixed sequence through a disk file and a memory
 * stream. The other tests cover the header, seeks, replacing a file on save, wrapped FILE handles,
 * short reads and borrowed memory. A writer sets the format before Open with mode 2; a reader
 * opened with mode 1 learns it from the header.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <tuple>

#include "StreamTestUtil.h"
#include "datrix/GenFile.h"
#include "platform/testing/SaveFaults.h"

namespace {

// One value with its expected bytes, low byte first and without a header. Among the cases below,
// just the double has different bytes in the two formats.
struct PrimitiveCase {
    const char* name;
    std::function<void(CGenFile&)> write;
    Bytes full;
    Bytes compact;
    std::function<void(CGenFile&)> readBack;  // reads and checks the value
};

std::string Long300() { return std::string(300, 'x'); }

std::vector<PrimitiveCase> PrimitiveCases()
{
    const Bytes d01 = {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F};
    const Bytes f01 = {0xCD, 0xCC, 0xCC, 0x3D};
    // The expected text is cut: one length byte, 0xFF, then 255 characters. The last 45 characters
    // of Long300 do not reach the stream.
    Bytes s300 = {0xFF};
    s300.insert(s300.end(), 255, 'x');
    return {
        {"ObjectType",
         [](CGenFile& f) { f << OBJ_END; },
         {0xE7, 0x03, 0, 0},
         {0xE7, 0x03, 0, 0},
         [](CGenFile& f) {
             ObjectType t;
             f >> t;
             EXPECT_EQ(t, OBJ_END);
         }},
        {"int",
         [](CGenFile& f) { f << -2; },
         {0xFE, 0xFF, 0xFF, 0xFF},
         {0xFE, 0xFF, 0xFF, 0xFF},
         [](CGenFile& f) {
             int v;
             f >> v;
             EXPECT_EQ(v, -2);
         }},
        {"unsigned",
         [](CGenFile& f) { f << 0xDEADBEEFu; },
         {0xEF, 0xBE, 0xAD, 0xDE},
         {0xEF, 0xBE, 0xAD, 0xDE},
         [](CGenFile& f) {
             unsigned v;
             f >> v;
             EXPECT_EQ(v, 0xDEADBEEFu);
         }},
        {"long",
         [](CGenFile& f) { f << -5L; },
         {0xFB, 0xFF, 0xFF, 0xFF},
         {0xFB, 0xFF, 0xFF, 0xFF},
         [](CGenFile& f) {
             // A long takes four bytes in the stream even where the platform's long has eight, so
             // the reader must extend the sign: FB FF FF FF gives -5, not 4294967291.
             long v;
             f >> v;
             EXPECT_EQ(v, -5L);
         }},
        {"unsigned long",
         [](CGenFile& f) { f << 0xFFFFFFFFUL; },
         {0xFF, 0xFF, 0xFF, 0xFF},
         {0xFF, 0xFF, 0xFF, 0xFF},
         [](CGenFile& f) {
             // The unsigned counterpart must be widened with zeros, so four FF bytes give
             // 4294967295.
             unsigned long v;
             f >> v;
             EXPECT_EQ(v, 0xFFFFFFFFUL);
         }},
        {"short",
         [](CGenFile& f) { f << short(-2); },
         {0xFE, 0xFF},
         {0xFE, 0xFF},
         [](CGenFile& f) {
             short v;
             f >> v;
             EXPECT_EQ(v, -2);
         }},
        {"unsigned short",
         [](CGenFile& f) { f << static_cast<unsigned short>(0xABCD); },
         {0xCD, 0xAB},
         {0xCD, 0xAB},
         [](CGenFile& f) {
             unsigned short v;
             f >> v;
             EXPECT_EQ(v, 0xABCD);
         }},
        {"char",
         [](CGenFile& f) { f << 'A'; },
         {0x41},
         {0x41},
         [](CGenFile& f) {
             char v;
             f >> v;
             EXPECT_EQ(v, 'A');
         }},
        {"signed char",
         [](CGenFile& f) { f << static_cast<signed char>(-1); },
         {0xFF},
         {0xFF},
         [](CGenFile& f) {
             signed char v;
             f >> v;
             EXPECT_EQ(v, -1);
         }},
        {"unsigned char",
         [](CGenFile& f) { f << static_cast<unsigned char>(0xFE); },
         {0xFE},
         {0xFE},
         [](CGenFile& f) {
             unsigned char v;
             f >> v;
             EXPECT_EQ(v, 0xFE);
         }},
        {"double", [](CGenFile& f) { f << 0.1; }, d01, f01,
         [](CGenFile& f) {
             // The compact format keeps a float, so 0.1 comes back as the nearest float widened to
             // double. Exact comparison works because the literal is that same value.
             double v;
             f >> v;
             EXPECT_EQ(v, f.CompactFrmt() ? 0.10000000149011612 : 0.1);
         }},
        {"long double", [](CGenFile& f) { f << 0.1L; }, d01, d01,
         [](CGenFile& f) {
             // Both formats store a long double as an eight-byte double. What returns is 0.1
             // rounded to double, which differs from 0.1L where long double is wider.
             long double v;
             f >> v;
             EXPECT_EQ(v, static_cast<long double>(0.1));
         }},
        {"string abc",
         [](CGenFile& f) { f << CGenString("abc"); },
         {0x03, 'a', 'b', 'c'},
         {0x03, 'a', 'b', 'c'},
         [](CGenFile& f) {
             CGenString s;
             f >> s;
             EXPECT_STREQ(s, "abc");
         }},
        {"string empty",
         [](CGenFile& f) { f << CGenString(""); },
         {0x00},
         {0x00},
         [](CGenFile& f) {
             CGenString s;
             f >> s;
             ASSERT_NE(static_cast<char*>(s), nullptr);  // empty, not null
             EXPECT_STREQ(s, "");
         }},
        {"string null",
         [](CGenFile& f) { f << CGenString(); },
         {0x00},
         {0x00},
         [](CGenFile& f) {
             // Null and empty strings share the byte 0x00, so the stream loses the difference and
             // a null string comes back empty.
             CGenString s;
             f >> s;
             EXPECT_STREQ(s, "");
         }},
        {"string 300", [](CGenFile& f) { f << CGenString(Long300().c_str()); }, s300, s300,
         [](CGenFile& f) {
             CGenString s;
             f >> s;
             EXPECT_EQ(std::string(s), std::string(255, 'x'));
         }},
    };
}

}  // namespace

// The stream is never opened here, so no header precedes the value and position 0 is its first
// byte.
TEST(GenFile, PrimitivesInBothFormats)
{
    for (const PrimitiveCase& c : PrimitiveCases()) {
        for (bool compact : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (compact ? " compact" : " full"));
            CGenFileMem m;
            m.SetFrmt(compact ? CGenFile::kMagicCompact : CGenFile::kMagicFull);
            c.write(m);
            EXPECT_EQ(Contents(m), compact ? c.compact : c.full);
            m.SeekBeg(0);
            c.readBack(m);
            EXPECT_FALSE(m.Failed());
            // A reader that took fewer bytes than were written could still return the right value
            // here, yet it would put the next field of a real record out of step.
            EXPECT_EQ(m.GetBytesLeft(), 0u);
        }
    }
}

TEST(GenFile, HeaderBytesInBothFormats)
{
    CGenFileMem full;
    ASSERT_EQ(full.Open(nullptr, 2), 1);
    full << 0.5;
    EXPECT_EQ(Contents(full), Cat({kHeadFull, {0, 0, 0, 0, 0, 0, 0xE0, 0x3F}}));

    // The version stays 8 bytes in a compact stream; only later doubles shrink.
    CGenFileMem compact;
    compact.SetFrmt(CGenFile::kMagicCompact);
    ASSERT_EQ(compact.Open(nullptr, 2), 1);
    compact << 0.5 << 7;
    EXPECT_EQ(Contents(compact), Cat({kHeadCompact, {0, 0, 0, 0x3F}, I32(7)}));

    // This stream is not told its format. If Open missed the compact magic, the double would be
    // read as eight bytes and swallow the int behind it.
    CGenFileMem in;
    Fill(in, Contents(compact));
    ASSERT_EQ(in.Open(nullptr, 1), 1);
    EXPECT_EQ(in.CompactFrmt(), 1);
    // Exact equality holds because the version is stored as a full double; through a float, 1.3
    // would return as about 1.29999995.
    EXPECT_EQ(in.GetVersion(), 1.3);
    double d;
    int i;
    in >> d >> i;
    EXPECT_EQ(d, 0.5);
    EXPECT_EQ(i, 7);
}

TEST(GenFile, HeaderChecks)
{
    // Builds a header from a chosen magic and version. The magic goes in raw through WriteD, and
    // the full format makes the version eight bytes wide.
    auto withVersion = [](const Bytes& magic, double v) {
        CGenFileMem m;
        m.SetFrmt(CGenFile::kMagicFull);
        m.WriteD(magic.data(), 4);
        m << v;
        return Contents(m);
    };
    const Bytes full(kHeadFull.begin(), kHeadFull.begin() + 4);
    // NaN compares false with every number, so a plain test for "greater than 1.3" would let it
    // in; it needs its own case. The 11-byte header lacks the last byte of the version.
    struct Case {
        const char* name;
        Bytes bytes;
        int result;
    } cases[] = {
        {"full 1.3", kHeadFull, 1},
        {"compact 1.3", kHeadCompact, 1},
        {"unknown magic", withVersion({1, 2, 3, 4}, 1.3), 0},
        {"version 1.4", withVersion(full, 1.4), 0},
        {"version NaN", withVersion(full, std::numeric_limits<double>::quiet_NaN()), 0},
        {"version 1.2", withVersion(full, 1.2), 1},
        {"11 bytes", Bytes(kHeadFull.begin(), kHeadFull.end() - 1), 0},
        {"empty", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGenFileMem m;
        Fill(m, c.bytes);
        EXPECT_EQ(m.Open(nullptr, 1), c.result);
    }
    // An older version is kept as read, not raised to 1.3, so code that reads the records can tell
    // which version it has.
    CGenFileMem old;
    Fill(old, withVersion(full, 1.2));
    ASSERT_EQ(old.Open(nullptr, 1), 1);
    EXPECT_EQ(old.GetVersion(), 1.2);
}

namespace {

// No type marks are stored between these values, so CheckSample must read the same types in the
// same order. Change both together.
void WriteSample(CGenFile& f)
{
    f << OBJ_ALLDATA << 123456 << short(-7) << 'z' << 3.25 << 0.1 << 2.5L << CGenString("pattern") << OBJ_END;
}

void CheckSample(CGenFile& f)
{
    ObjectType t, end;
    int i;
    short s;
    char c;
    double a, b;
    long double ld;
    CGenString str;
    f >> t >> i >> s >> c >> a >> b >> ld >> str >> end;
    EXPECT_EQ(t, OBJ_ALLDATA);
    EXPECT_EQ(i, 123456);
    EXPECT_EQ(s, -7);
    EXPECT_EQ(c, 'z');
    EXPECT_EQ(a, 3.25);
    // 3.25 fits a float exactly but 0.1 does not, so the expected value depends on the format.
    EXPECT_EQ(b, f.CompactFrmt() ? double(0.1f) : 0.1);
    EXPECT_EQ(ld, 2.5L);
    EXPECT_STREQ(str, "pattern");
    EXPECT_EQ(end, OBJ_END);
    EXPECT_FALSE(f.Failed());
}

}  // namespace

TEST(GenFile, RoundTripsThroughFileAndMemory)
{
    TempDir dir;
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "full");
        const unsigned long magic = compact ? CGenFile::kMagicCompact : CGenFile::kMagicFull;
        CGenFileMem mem;
        mem.SetFrmt(magic);
        ASSERT_EQ(mem.Open(nullptr, 2), 1);
        WriteSample(mem);

        std::string path = dir.File(compact ? "c.dat" : "f.dat");
        {
            CGenFile out;
            out.SetFrmt(magic);
            ASSERT_EQ(out.Open(path.c_str(), 2), 1);
            WriteSample(out);
            // Close comes before the check because a failed store may not show until the data is
            // finally written.
            out.Close();
            EXPECT_FALSE(out.Failed());
        }
        EXPECT_EQ(ReadAll(path), Contents(mem));  // one format for both streams

        CGenFile in;
        ASSERT_EQ(in.Open(path.c_str(), 1), 1);
        EXPECT_EQ(in.CompactFrmt(), compact ? 1 : 0);
        CheckSample(in);
        EXPECT_EQ(in.GetBytesLeft(), 0u);

        // The same object turns from writer to reader. It must be rewound first so that Open finds
        // the header.
        mem.SeekBeg(0);
        ASSERT_EQ(mem.Open(nullptr, 1), 1);
        CheckSample(mem);
    }
}

// A file many times the stream's block: ints that straddle block edges, a transfer
// larger than a block, seeks inside the block and back into earlier ones, the end.
TEST(GenFile, FileLargerThanItsBlock)
{
    TempDir dir;
    const std::string path = dir.File("big.dat");
    constexpr int kInts = 50000;
    // For example, at(0) is 13 and at(1) is 17.
    const auto at = [](int i) { return 13L + 4L * i; };  // header, one char, then int i
    Bytes blob(150000);
    // The term i / 251 breaks the 256-byte period of i * 7: blob[256] is 1 while blob[0] is 0. A
    // block read from the wrong place therefore shows up as a difference.
    for (size_t i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<uint8_t>(i * 7 + i / 251);
    auto write = [&](CGenFile& f) {
        f << 'x';  // puts the ints off the 4-byte grid
        for (int i = 0; i < kInts; ++i)
            f << 3 * i;
        f.WriteBytes(blob.data(), static_cast<unsigned>(blob.size()));
        f << 2.5;
    };
    CGenFileMem mem;
    ASSERT_EQ(mem.Open(nullptr, 2), 1);
    write(mem);
    {
        CGenFile out;
        ASSERT_EQ(out.Open(path.c_str(), 2), 1);
        write(out);
        // The position counts the header and is right even before Close: 12 + 1 + 200000 + 150000
        // + 8 = 350021.
        EXPECT_EQ(out.GetPos(), mem.GetLength());
        out.Close();
        EXPECT_FALSE(out.Failed());
    }
    const Bytes written = ReadAll(path);
    ASSERT_EQ(written, Contents(mem));

    CGenFile in;
    ASSERT_EQ(in.Open(path.c_str(), 1), 1);
    EXPECT_EQ(in.GetBytesLeft(), written.size() - 12);
    char c;
    in >> c;
    // Mismatches are counted, so one shift in the stream gives a single failure message instead of
    // thousands.
    int wrong = 0;
    for (int i = 0; i < kInts; ++i) {
        int v;
        in >> v;
        wrong += v != 3 * i;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(in.GetPos(), static_cast<unsigned long>(at(kInts)));
    Bytes back(blob.size());
    EXPECT_TRUE(in.ReadBytes(back.data(), static_cast<unsigned>(back.size())));
    EXPECT_EQ(back, blob);
    double d;
    in >> d;
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    EXPECT_FALSE(in.Failed());

    // The cases run in order on one stream, and the relative ones start where the previous read
    // stopped. After int 0 the stream stands at int 1, so 16379 more leads to 16380. Reading that
    // and going back 3 gives 16378; from 16379, going back 16001 gives 378. Reordering the table
    // breaks these numbers.
    struct Seek {
        const char* name;
        std::function<void(CGenFile&)> go;
        int index;  // the int found there
    } seeks[] = {
        {"to the start", [&](CGenFile& f) { f.SeekBeg(at(0)); }, 0},
        {"across a block edge", [&](CGenFile& f) { f.SeekCur(4L * 16379); }, 16380},
        {"back inside the block", [&](CGenFile& f) { f.SeekCur(-4L * 3); }, 16378},
        {"back into an earlier block", [&](CGenFile& f) { f.SeekCur(-4L * 16001); }, 378},
        {"forward past the next block", [&](CGenFile& f) { f.SeekBeg(at(kInts - 1)); }, kInts - 1},
        {"before the start is refused", [&](CGenFile& f) { f.SeekCur(-at(kInts) - 1); }, kInts},
    };
    for (const Seek& s : seeks) {
        SCOPED_TRACE(s.name);
        s.go(in);
        // Int 16380, for example, starts at 13 + 65520 = 65533 and so straddles the 64 KiB mark.
        EXPECT_EQ(in.GetPos(), static_cast<unsigned long>(at(s.index)));
        EXPECT_EQ(in.GetBytesLeft(), written.size() - at(s.index));
        int v = -1;
        in >> v;
        // Index kInts is where the blob begins, so there is no int to compare. That case asks for
        // position -1, and the position must stay as it was.
        if (s.index < kInts) {
            EXPECT_EQ(v, 3 * s.index);
        }
    }

    // Reading on at the end yields zeros and marks the failure.
    in.SeekBeg(written.size() - 2);
    // Two bytes remain for a four-byte int. The partial value is not handed out, and 77 shows that
    // the zero was really stored.
    int v = 77;
    in >> v;
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(in.Failed());
}

// The target's fate is decided when the stream ends: Close or a normal end of scope puts the new
// content in place, while Discard or an exception leaving the scope drops it.
TEST(GenFile, SaveReplacesTargetOnlyWhenComplete)
{
    TempDir dir;
    const std::string path = dir.File("doc.dat");
    // These bytes are too short even for a header; they serve as a mark that shows whether the
    // target was touched.
    const Bytes good = {1, 2, 3};
    WriteAll(path, good);
    // A second regular file in the folder would be a temporary file left behind.
    auto onlyTarget = [&] {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator(dir.Path()))
            n += e.is_regular_file();
        return n == 1;
    };

    // A store that throws half way leaves the old file.
    try {
        // This object is destroyed while the exception unwinds, so its destructor must not commit
        // the two ints already written.
        CGenFile out;
        ASSERT_EQ(out.Open(path.c_str(), 2), 1);
        out << 1 << 2;
        ThrowStreamError("Illegal file type");
    } catch (const CDatrixError&) {}
    EXPECT_EQ(ReadAll(path), good);
    EXPECT_TRUE(onlyTarget());

    {
        CGenFile out;
        ASSERT_EQ(out.Open(path.c_str(), 2), 1);
        out << 1;
        out.Discard();
    }
    EXPECT_EQ(ReadAll(path), good);
    EXPECT_TRUE(onlyTarget());

    // Until Close the target is untouched; then it is replaced whole.
    {
        // There is no Close in this block; the destructor commits at its end.
        CGenFile out;
        ASSERT_EQ(out.Open(path.c_str(), 2), 1);
        out << 5;
        EXPECT_EQ(ReadAll(path), good);
    }
    EXPECT_EQ(ReadAll(path), Cat({kHeadFull, I32(5)}));
    EXPECT_TRUE(onlyTarget());

    // A missing folder and a missing file are both reported by a 0 from Open, not by an exception.
    CGenFile none;
    EXPECT_EQ(none.Open(dir.File("missing/x.dat").c_str(), 2), 0);
    EXPECT_EQ(none.Open(dir.File("absent.dat").c_str(), 1), 0);
}

// A store that cannot be written whole keeps the old file and leaves no temporary
// file; a temporary file a killed writer left goes with the next store of the file.
TEST(GenFile, FailedOrKilledSavesLeaveNoTemporaryFile)
{
    TempDir dir;
    const std::string path = dir.File("doc.dat");
    const Bytes good = {1, 2, 3};
    WriteAll(path, good);
    {
        // The store needs 16 bytes, 12 for the header and 4 for the int, so a limit of 8 makes it
        // fail. Being declared before the stream, the limit is also destroyed after it.
        platform::testing::FileSizeLimit full(8);
        CGenFile out;
        ASSERT_EQ(out.Open(path.c_str(), 2), 1);
        out << 5;
        out.Close();
        EXPECT_TRUE(out.Failed());
    }
    EXPECT_EQ(ReadAll(path), good);
    EXPECT_EQ(platform::testing::FolderEntries(dir.Path()), std::vector<std::string>{"doc.dat"});

    platform::testing::SaveInChild killed(path);
    ASSERT_TRUE(killed.Kill());
    // Without a leftover file at this point, the clean folder at the end would prove nothing.
    ASSERT_TRUE(std::filesystem::exists(killed.TempPath()));
    {
        CGenFile out;
        ASSERT_EQ(out.Open(path.c_str(), 2), 1);
        out << 5;
    }
    EXPECT_EQ(ReadAll(path), Cat({kHeadFull, I32(5)}));
    EXPECT_EQ(platform::testing::FolderEntries(dir.Path()), std::vector<std::string>{"doc.dat"});
}

TEST(GenFile, WrappedFileIsNeverClosed)
{
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
        // Here 1 means writing and 0 reading, unlike Open, where 2 writes and 1 reads.
        CGenFile s(f, 1);
        s << 42;  // no header on a wrapped file
    }
    EXPECT_EQ(std::ftell(f), 4);
    std::rewind(f);
    {
        CGenFile s(f, 0);
        int v;
        s >> v;
        EXPECT_EQ(v, 42);
        s.Close();
    }
    // The owner goes on where the stream stopped, not where it read ahead to.
    EXPECT_EQ(std::ftell(f), 4);
    // This succeeds because neither the destructor nor Close closed the handle.
    EXPECT_EQ(std::fclose(f), 0);
}

TEST(GenFile, ShortReadsYieldZeroAndMarkFailure)
{
    CGenFileMem m;
    Fill(m, {0x01, 0x02, 0x03});
    int v = 77;
    m >> v;
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(m.Failed());

    CGenFileMem s;
    Fill(s, {0x05, 'a', 'b'});  // length 5, two bytes of text
    // The string must neither keep its old text nor show the two characters that were there.
    CGenString str("old");
    s >> str;
    EXPECT_STREQ(str, "");
    EXPECT_TRUE(s.Failed());

    // A reader that ignores what it reads cannot spin on a dry stream.
    CGenFileMem dry;
    int reads = 0;
    try {
        for (;;) {
            ObjectType t;
            dry >> t;
            ++reads;
        }
    } catch (const CDatrixError& e) {
        EXPECT_STREQ(e.what(), kStreamEndText);
    }
    // The bound of 1000 belongs to the test; the stream throws at some count below it.
    EXPECT_LT(reads, 1000);
}

TEST(GenFileMem, GrowthAndPartialReads)
{
    // The argument is the growth step: the 1025th byte takes the capacity from 1024 to 2048.
    CGenFileMem m(1024);
    unsigned char b[1025] = {};
    m.WriteD(b, 1);
    EXPECT_EQ(m.GetCapacity(), 1024u);
    m.WriteD(b, 1024);
    EXPECT_EQ(m.GetCapacity(), 2048u);
    EXPECT_EQ(m.GetLength(), 1025u);

    CGenFileMem r;
    Fill(r, Bytes(12, 0xAB));
    r.SeekBeg(8);
    unsigned char out[10] = {};
    // ReadD returns the number of bytes it got, here 4 of the 10 wanted, and 0 at the end.
    EXPECT_EQ(r.ReadD(out, 10), 4u);
    EXPECT_EQ(r.GetPos(), 12u);
    EXPECT_EQ(out[3], 0xAB);
    EXPECT_EQ(r.ReadD(out, 10), 0u);
}

TEST(GenFileMem, SeekRules)
{
    // The second argument of Seek picks the origin: 0 is the start, 1 the current position, 2 the
    // end. An unknown origin returns -1 and a target before the start throws; both leave the
    // position alone.
    CGenFileMem m;
    Fill(m, Bytes(6, 1));
    m.SeekBeg(2);
    EXPECT_EQ(m.Seek(1, 3), -1);
    EXPECT_EQ(m.GetPos(), 2u);
    EXPECT_EQ(m.Seek(-1, 2), 5);
    EXPECT_EQ(m.Seek(1, 1), 6);
    EXPECT_THROW(m.Seek(-1, 0), CDatrixError);
    EXPECT_EQ(m.GetPos(), 6u);

    // Past the end: a read finds nothing, a write leaves zeros in the gap.
    EXPECT_EQ(m.Seek(4, 2), 10);
    unsigned char c;
    EXPECT_EQ(m.ReadD(&c, 1), 0u);
    m << static_cast<unsigned char>(9);
    EXPECT_EQ(Contents(m), Bytes({1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 9}));

    // Shortening pulls the position from 11 back to the new end. Lengthening again must give
    // zeros, not the ones that stood there before.
    m.SetLength(3);
    EXPECT_EQ(m.GetPos(), 3u);
    m.SetLength(5);
    EXPECT_EQ(Contents(m), Bytes({1, 1, 1, 0, 0}));
}

TEST(GenFileMem, NoGrowStepAndDetach)
{
    // With a growth step of 0 the buffer cannot grow, so even the first byte throws.
    CGenFileMem fixed(0);
    unsigned char b = 1;
    EXPECT_THROW(fixed.WriteD(&b, 1), CDatrixError);

    CGenFileMem m;
    m << 1;
    // Detach hands the buffer to the caller, who must release it with std::free, and leaves the
    // stream empty.
    unsigned char* p = m.Detach();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(m.GetLength(), 0u);
    EXPECT_EQ(m.GetBuffer(), nullptr);
    std::free(p);
}

// A stream over bytes it does not own reads them in the format and version of the
// stream it was told, from their first byte, fails past their end, and leaves them
// (and their owner) as they were.
TEST(GenFileMem, ReadOverBytesOfAnotherStream)
{
    for (unsigned long magic : {CGenFile::kMagicFull, CGenFile::kMagicCompact}) {
        SCOPED_TRACE(magic);
        CGenFileMem owner;
        owner.SetFrmt(magic);
        ASSERT_EQ(owner.Open(nullptr, 2), 1);
        owner << 7 << 2.5 << static_cast<short>(-3);
        const Bytes before = Contents(owner);
        CGenFileMem like;
        Fill(like, before);
        ASSERT_EQ(like.Open(nullptr, 1), 1);
        CGenFileMem view;
        // Both headers are 12 bytes long, since the version is not shortened in the compact
        // format, so one size serves for either.
        view.ReadOver(owner.GetBuffer() + kHeadFull.size(), owner.GetLength() - kHeadFull.size(), like);
        EXPECT_EQ(view.CompactFrmt(), magic == CGenFile::kMagicCompact ? 1 : 0);
        EXPECT_EQ(view.GetVersion(), like.GetVersion());
        int i = 0;
        double d = 0;
        short s = 0;
        view >> i >> d >> s;
        EXPECT_FALSE(view.Failed());
        EXPECT_EQ(std::tuple(i, d, s), std::tuple(7, 2.5, short{-3}));
        view >> i;
        EXPECT_TRUE(view.Failed());
        EXPECT_EQ(i, 0);
        view.Close();
        EXPECT_EQ(Contents(owner), before);
    }
}
