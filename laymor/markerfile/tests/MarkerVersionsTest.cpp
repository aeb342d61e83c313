// A marker file's history and stored versions: written and read back whole; a merge reads
// through them and keeps the current history.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "laymor/markerfile/MarkerStream.h"
#include "laymor/markerfile/MarkerVersions.h"
#include "laymor/testing/VersionHistory.h"

using namespace laymor;
using laymortest::MakeHistory;

namespace {

long SizeOf(FILE* f)
{
    long here = std::ftell(f);
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    return size;
}

// Reads the records our writer put into the file, as the marker reader meets them.
void ReadRecords(FILE* f, bool merging)
{
    std::rewind(f);
    for (int records = 0; records < 2; ++records) {
        int tag = ReadMarkerByte(f);
        if (tag == 48)
            ASSERT_EQ(ReadStoredVersionsRecord(f, merging), 1);
        else if (tag == 47)
            ASSERT_EQ(ReadVersionHistoryRecord(f, merging), 1);
        else
            FAIL() << "unexpected tag " << tag;
    }
}

class MarkerVersionsTest : public ::testing::Test {
protected:
    void SetUp() override { MarkerStream() = MarkerStreamState{}; }
    void TearDown() override { MarkerReadWrite().SetHistory(nullptr); }
};

}  // namespace

TEST_F(MarkerVersionsTest, AHistoryAndItsStoredVersionsComeBackWhole)
{
    MakeHistory();
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    MarkerStream().writeOk = true;
    ASSERT_EQ(WriteVersionRecords(f), 1);
    EXPECT_TRUE(MarkerStream().writeOk);

    MarkerReadWrite().CreateVersionsData();  // a new marker's empty history
    ReadRecords(f, false);
    CVersionsData* h = MarkerReadWrite().History();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->GetItemCount(), 2);
    EXPECT_EQ(h->GetFilesCount(), 2);
    FILE* storage = h->GetTmpVersionsStorage();
    EXPECT_EQ(SizeOf(storage), 12000);
    std::rewind(storage);
    std::vector<unsigned char> back(12000);
    ASSERT_EQ(std::fread(back.data(), 1, back.size(), storage), back.size());
    // The versions come back by position: each copy holds its own bytes.
    for (int k = 0; k < 2; ++k) {
        const CVersionDetail* v = h->GetAt(k);
        ASSERT_NE(v, nullptr);
        long pos = v->GetPosInFile();
        ASSERT_GE(pos, 0);
        const long original = v->GetSavedBy() == "ann" ? 0 : 5000;
        EXPECT_EQ(back[static_cast<std::size_t>(pos)], static_cast<unsigned char>(original * 7));
    }
    std::fclose(f);
}

TEST_F(MarkerVersionsTest, AMergeReadsThroughAndKeepsTheCurrentHistory)
{
    MakeHistory();
    FILE* f = std::tmpfile();
    ASSERT_EQ(WriteVersionRecords(f), 1);
    MarkerReadWrite().CreateVersionsData();
    CVersionDetail mine(&MarkerReadWrite());
    mine.SetSavedBy("me");
    MarkerReadWrite().History()->AddVersion(mine);
    const CVersionsData* before = MarkerReadWrite().History();
    ReadRecords(f, true);
    EXPECT_EQ(MarkerReadWrite().History(), before);
    ASSERT_EQ(MarkerReadWrite().History()->GetItemCount(), 1);
    EXPECT_EQ(SizeOf(MarkerReadWrite().History()->GetTmpVersionsStorage()), 0);
    std::fclose(f);
}

TEST_F(MarkerVersionsTest, StoredDataThatEndsBeyondTheFileFailsTheRecord)
{
    // Tag 48 naming an end far past the file's few bytes: no endless copy, a failure.
    FILE* f = std::tmpfile();
    const unsigned char bytes[] = {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
    std::fwrite(bytes, 1, sizeof bytes, f);
    std::rewind(f);
    MarkerReadWrite().CreateVersionsData();
    EXPECT_EQ(ReadStoredVersionsRecord(f, false), 0);
    std::fclose(f);
}
