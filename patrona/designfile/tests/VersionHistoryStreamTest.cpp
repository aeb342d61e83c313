// The version history inside a design file: written and read back through the
// design stream's reader-writer, as the pattern program saves and loads it.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "misc/Versions.h"
#include "patrona/designfile/DesignReadWrite.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/testing/PatronaTest.h"

namespace {

// The plain values of one version, used twice: Add turns them into a stored version, and the loop
// after reading back compares against them.
struct VersionSpec {
    time_t when;
    std::string savedBy;
    std::string comment;
    std::string copy;  // the document copy the version keeps; empty: none
};

struct HistoryCase {
    const char* what;
    int automaticSave;
    std::vector<VersionSpec> versions;  // oldest first
};

// An anonymous temporary file, closed when the holder goes.
class TempFile {
public:
    // tmpfile returns null when it cannot create the file, hence the check in the destructor. The
    // system removes the file once it is closed.
    TempFile() : file_(std::tmpfile()) {}
    ~TempFile()
    {
        if (file_)
            std::fclose(file_);
    }
    // A copy would close the same stream a second time.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    FILE* get() const { return file_; }

private:
    FILE* file_;
};

class VersionHistoryStream : public PatronaTest {
protected:
    // What the comment dialog does for a new version, with or without a copy.
    static void Add(CVersionsData& h, const VersionSpec& spec)
    {
        CUniversalReadWrite& rw = *h.GetReadWrite();
        CVersionDetail v(&rw);
        v.SetDateAndTime(spec.when);
        v.SetSavedBy(spec.savedBy);
        v.SetComments(spec.comment);
        if (!spec.copy.empty()) {
            FILE* storage = h.GetTmpVersionsStorage();
            // A failure here returns from Add alone, before the version is added; the calling test
            // goes on.
            ASSERT_NE(storage, nullptr);
            // Copies lie one after another in a single storage file, each marked by its start and
            // the position just past its end. In an empty storage "AAAA" takes 0 to 4 and "CCCCCC"
            // 4 to 10.
            std::fseek(storage, 0, SEEK_END);
            v.SetPosInFile(std::ftell(storage));
            std::fwrite(spec.copy.data(), 1, spec.copy.size(), storage);
            v.SetPosInFileEnd(std::ftell(storage));
            v.SetContaineFile(1);
        }
        h.AddVersion(v);
    }

    // Gives an empty string both for a missing version and for one without a copy, which matches
    // an empty copy in the spec.
    static std::string CopyOf(CVersionsData& h, int index)
    {
        const CVersionDetail* v = h.GetAt(index);
        if (!v || !v->GetContaineFile())
            return std::string();
        FILE* storage = h.GetTmpVersionsStorage();
        std::string out(static_cast<size_t>(v->GetPosInFileEnd() - v->GetPosInFile()), '\0');
        std::fseek(storage, v->GetPosInFile(), SEEK_SET);
        const size_t got = std::fread(out.data(), 1, out.size(), storage);
        // A range that reaches past the stored bytes yields a text no spec contains, so the
        // comparison fails instead of passing on a partial read.
        return got == out.size() ? out : "<short>";
    }
};

// Deliberately longer than the 255 characters of a comment that survive a round trip.
const std::string kLongComment(300, 'c');

}  // namespace

TEST_F(VersionHistoryStream, RoundTripThroughTheDesignStream)
{
    const HistoryCase cases[] = {
        {"no versions", 0, {}},
        {"one version with empty texts", 0, {{100, "", "", ""}}},
        {"texts, copies and the automatic save mark",
         1,
         {{100, "anna", "first cut", "AAAA"}, {200, "", "", ""}, {300, "ben", kLongComment, "CCCCCC"}}},
    };
    for (const HistoryCase& c : cases) {
        SCOPED_TRACE(c.what);
        CDesignReadWrite writer;
        CVersionsData& written = writer.GetVersions();
        for (const VersionSpec& spec : c.versions)
            Add(written, spec);
        written.SetAutomaticSaveVersion(c.automaticSave);

        // The blocks sit among the host's own records: something before, something after.
        TempFile file;
        WriteDesignLong(1234, file.get());
        ASSERT_EQ(written.writeVersionInfo(file.get()), 1);
        WriteDesignByte(0x5A, file.get());
        ASSERT_EQ(DesignStreamState().DesignWriteOk, 1);

        std::rewind(file.get());
        // Taken before the first read, so the check at the end covers every read in between.
        const unsigned mark = DesignReadMark();
        CDesignReadWrite reader;
        CVersionsData& back = reader.GetVersions();
        EXPECT_EQ(ReadDesignLong(file.get()), 1234);
        // The host reads each tag itself and then calls the matching reader, which starts just
        // behind the tag. The storage block comes before the history block, and the calls must
        // keep that order.
        ASSERT_EQ(reader.get_char(file.get()), VERSION_TAG_STORAGE);
        ASSERT_EQ(back.copyVersionToTmp(file.get()), 1);
        ASSERT_EQ(reader.get_char(file.get()), VERSION_TAG_HISTORY);
        ASSERT_EQ(back.GetFrom(file.get()), 1);
        EXPECT_EQ(ReadDesignByte(file.get()), 0x5A) << "the host reads on after the blocks";
        EXPECT_FALSE(DesignReadFailedSince(mark));

        ASSERT_EQ(back.GetItemCount(), static_cast<int>(c.versions.size()));
        EXPECT_EQ(back.GetAutomaticSaveVersion(), c.automaticSave);
        // The specs run the other way round: with three versions, index 0 is compared with the
        // last spec, "ben", and index 2 with the first, "anna".
        for (int i = 0; i < back.GetItemCount(); ++i) {
            // Newest first.
            const VersionSpec& spec = c.versions[c.versions.size() - 1 - static_cast<size_t>(i)];
            const CVersionDetail* v = back.GetAt(i);
            EXPECT_EQ(v->GetDateAndTime(), spec.when) << i;
            EXPECT_EQ(v->GetSavedBy(), spec.savedBy) << i;
            // The 300 letters come back as 255, while shorter comments pass through substr
            // unchanged.
            EXPECT_EQ(v->GetComments(), spec.comment.substr(0, 255)) << i;
            EXPECT_EQ(v->HasComments(), !spec.comment.empty()) << i;
            EXPECT_EQ(v->GetContaineFile(), spec.copy.empty() ? 0 : 1) << i;
            // Compares the bytes and not the positions, since the reader has a temporary storage
            // of its own.
            EXPECT_EQ(CopyOf(back, i), spec.copy) << i;
        }
    }
}

TEST_F(VersionHistoryStream, ADamagedRecordStillFailsAndKeepsTheVersionsBeforeIt)
{
    TempFile file;
    // A record with one string field and a date, as the program writes them.
    auto record = [&file](int stringTag, const char* text, int32_t when) {
        WriteDesignByte(VERSION_TAG_RECORD, file.get());
        WriteDesignByte(stringTag, file.get());
        WriteDesignString(text, file.get());
        WriteDesignByte(VERSION_TAG_DATE, file.get());
        WriteDesignLong(when, file.get());
        WriteDesignByte(VERSION_TAG_END, file.get());
    };
    // Two good records, then one with a tag no record has.
    record(VERSION_TAG_SAVEDBY, "anna", 200);
    // An empty comment is written as a real string field, yet the version must report that it has
    // no comments.
    record(VERSION_TAG_COMMENTS, "", 100);
    WriteDesignByte(VERSION_TAG_RECORD, file.get());
    WriteDesignByte(27, file.get());
    std::rewind(file.get());

    CDesignReadWrite reader;
    CVersionsData& back = reader.GetVersions();
    // The data starts straight at a record because GetFrom expects the history tag to be consumed
    // already. It reports failure with 0, but the two complete records stay, in file order.
    EXPECT_EQ(back.GetFrom(file.get()), 0);
    ASSERT_EQ(back.GetItemCount(), 2);
    EXPECT_EQ(back.GetAt(0)->GetSavedBy(), "anna");
    EXPECT_EQ(back.GetAt(1)->GetDateAndTime(), 100);
    EXPECT_FALSE(back.GetAt(1)->HasComments());
}
