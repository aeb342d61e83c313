// The marker program's side of version histories: its one reader-writer over the marker
// stream, which owns the current history and its storage of stored versions, and the
// marker file's history (47) and stored-data (48) records.
#pragma once

#include <cstdio>
#include <memory>

#include "misc/UniversalReadWrite.h"
#include "misc/Versions.h"

namespace laymor {

// Strings, bytes, longs and positions go through the marker stream (so they read from the
// clipboard block while it is open and report failed writes); temporary files, rewinds and
// block copies go to the C library.
class CReadWrite : public CStdioReadWrite {
public:
    CReadWrite() = default;
    ~CReadWrite() override = default;
    CReadWrite(const CReadWrite&) = delete;
    CReadWrite& operator=(const CReadWrite&) = delete;

    void put_str(const char* text, FILE* file) override;
    void put_char(int byte, FILE* file) override;
    void put_long(int32_t value, FILE* file) override;
    int get_char(FILE* file) override;
    char* get_str(FILE* file, char* buffer, int size) override;
    int32_t get_long(FILE* file) override;
    long ftellData(FILE* file) override;
    int fseekData(FILE* file, long offset, int origin) override;

    // A new empty history over this object becomes the current one.
    void CreateVersionsData();
    CVersionsData* History() const { return m_history.get(); }
    // Replaces the current history (null: none).
    void SetHistory(std::unique_ptr<CVersionsData> history) { m_history = std::move(history); }

private:
    std::unique_ptr<CVersionsData> m_history;
};

// The program's one reader-writer.
CReadWrite& MarkerReadWrite();

// Tag 47 (after its tag): opening makes the read history the current one; merging reads
// it and drops it. 1 when the history read to its end.
int ReadVersionHistoryRecord(std::FILE* file, bool merging);
// Tag 48 (after its tag): opening copies the stored data into the current storage;
// merging reads through it. 1 when the whole block was read.
int ReadStoredVersionsRecord(std::FILE* file, bool merging);
// The stored data (48) and the history (47) of the current marker; 1 when written.
int WriteVersionRecords(std::FILE* file);

}  // namespace laymor
