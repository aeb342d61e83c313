// The version history that design and marker files carry inside themselves: a
// list of saved versions (time, user, comment) and, for some of them, a complete
// copy of the document kept in a temporary storage file.
//
// In the host's file the history is two tagged blocks written and read through
// the host's reader-writer: the storage block (tag 48: end position, then the
// copies back to back) and the history block (tag 47: the version records). The
// storage block comes first so the copies are in place before the records that
// point into them are read.
//
// Each history owns its own storage file: reading another file's history never
// touches the storage of the document that is open. A host reading its file
// calls, on tag 48, copyVersionToTmp(file) of the document's history and, on
// tag 47, GetFrom(file) of the same history; both report a damaged block with 0.
// Saving, it calls writeVersionInfo(file) where the blocks belong.
#pragma once
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "misc/UniversalReadWrite.h"

// Tags of the two blocks and of the version record.
enum : int {
    VERSION_TAG_STORAGE = 48,
    VERSION_TAG_HISTORY = 47,
    VERSION_TAG_AUTOSAVE = 19,
    VERSION_TAG_RECORD = 20,
    VERSION_TAG_SAVEDBY = 21,
    VERSION_TAG_DATE = 22,
    VERSION_TAG_COMMENTS = 23,
    VERSION_TAG_POS = 24,
    VERSION_TAG_POSEND = 25,
    VERSION_TAG_CONTAINED = 26,
    VERSION_TAG_END = 0,
};

// One saved version.
class CVersionDetail {
public:
    explicit CVersionDetail(CUniversalReadWrite* rw);
    // Copies other's fields; the reader-writer is rw.
    CVersionDetail(CUniversalReadWrite* rw, const CVersionDetail& other);
    CVersionDetail(const CVersionDetail&) = default;
    // Copies the fields; this version keeps its own reader-writer.
    CVersionDetail& operator=(const CVersionDetail& other);
    void CopyFrom(const CVersionDetail& other);

    void Init();

    // An empty text removes the comment.
    void SetComments(const char* text);
    void SetComments(const std::string& text);
    // At most size - 1 characters and a zero; empty when there is no comment.
    char* GetComments(char* buffer, int size) const;
    // The comment cut to its first 255 characters.
    std::string GetComments() const;
    bool HasComments() const { return m_comments.has_value(); }

    void SetDateAndTime(time_t t) { m_dateAndTime = t; }
    time_t GetDateAndTime() const { return m_dateAndTime; }
    void SetSavedBy(const std::string& name) { m_savedBy = name; }
    const std::string& GetSavedBy() const { return m_savedBy; }
    void SetPosInFile(long pos) { m_posInFile = pos; }
    long GetPosInFile() const { return m_posInFile; }
    void SetPosInFileEnd(long pos) { m_posInFileEnd = pos; }
    long GetPosInFileEnd() const { return m_posInFileEnd; }
    // Clearing the flag also forgets where the copy was.
    void SetContaineFile(int contained);
    int GetContaineFile() const { return m_containedFile; }

    CUniversalReadWrite* GetReadWrite() const { return m_pRW; }

    // The version record (start tag 20 up to its end byte 0).
    void PutTo(FILE* file) const;
    // The fields of a record after its start tag; 1 on success, 0 on a bad tag.
    int GetForm(FILE* file);

private:
    CUniversalReadWrite* m_pRW = nullptr;  // not owned
    int m_containedFile = 0;
    long m_posInFile = -1;
    long m_posInFileEnd = -1;
    std::string m_savedBy;
    time_t m_dateAndTime = 0;
    std::optional<std::string> m_comments;
};

// The history of one file, newest version first.
class CVersionsData {
public:
    // Chunk size of every copy between files.
    static constexpr int kCopyChunk = 5120;
    // More versions than this in one history marks a damaged file.
    static constexpr int kMaxVersions = 100000;

    explicit CVersionsData(CUniversalReadWrite* rw);
    // Reads the body of a history block from file when file is not null.
    CVersionsData(CUniversalReadWrite* rw, FILE* file);
    ~CVersionsData();
    CVersionsData(const CVersionsData&) = delete;
    CVersionsData& operator=(const CVersionsData&) = delete;

    // Empties the history; creates the storage when there is none yet.
    void Init();

    CVersionDetail* GetAt(int index) const;
    int GetItemCount() const { return static_cast<int>(m_versions.size()); }
    int GetActiveVer() const { return m_activeVer; }
    void SetActiveVer(int index) { m_activeVer = index; }
    int GetAutomaticSaveVersion() const { return m_automaticSave; }
    void SetAutomaticSaveVersion(int on) { m_automaticSave = on ? 1 : 0; }
    CUniversalReadWrite* GetReadWrite() const { return m_pRW; }

    // Inserts an owned copy before the first version not newer than it.
    void AddVersion(const CVersionDetail& version);
    void Delete(int index);
    // Versions whose copy lies in the storage.
    int GetFilesCount() const;
    // Gives up the copy of the oldest version that has one; 0 when none has.
    int DeleteLastFile();

    // The history block, tag 47 included.
    void PutTo(FILE* file) const;
    // The body of a history block (after its tag). 1 on success; 0 on a bad tag
    // or a damaged record, keeping the versions read before it.
    int GetFrom(FILE* file);

    // The storage block followed by the history block, as a host writes them
    // while saving. 1 when everything was written; 0 when the storage cannot be
    // made (nothing is written) or a copy could not be read or written.
    int writeVersionInfo(FILE* file);
    // Writes the storage block and rebuilds the storage so that it holds exactly
    // the copies still wanted, renumbered from 0 in list order. 1 on success.
    int copyShrinkVersionsStorage(FILE* file);

    // This history's storage, created with the reader-writer on first use; the
    // hooks of the comment dialog append a new version's copy at its position.
    FILE* GetTmpVersionsStorage();
    // Replaces the storage; the history now owns file and hands back the previous
    // one, not closed.
    FILE* SetTmpVersionsStorage(FILE* file);

    // Reads the body of a storage block (after its tag) from file into storage,
    // from position 0 of the storage. 1 when the whole block was read (and written
    // to the storage when there is one); 0 when its end lies before its data or
    // a chunk could not be read or stored.
    static int copyVersionToTmp(CUniversalReadWrite* rw, FILE* file, FILE* storage);
    // The same into this history's own storage.
    int copyVersionToTmp(FILE* file);

private:
    struct Span {
        long pos = -1, end = -1;
    };
    // Writes the storage block. spans receives each version's copy as it lies in
    // the block's data; rebuilt tells whether the storage was replaced by the
    // renumbered one (the versions then hold the new positions).
    bool ShrinkInto(FILE* file, std::vector<Span>& spans, bool& rebuilt);
    long StorageSize();
    void InsertSorted(std::vector<std::unique_ptr<CVersionDetail>>& incoming);

    std::vector<std::unique_ptr<CVersionDetail>> m_versions;
    CUniversalReadWrite* m_pRW = nullptr;  // not owned
    int m_automaticSave = 0;
    int m_activeVer = 0;
    FILE* m_TmpVersionsStorage = nullptr;  // owned
};
