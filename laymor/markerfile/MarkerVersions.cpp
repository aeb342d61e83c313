#include "laymor/markerfile/MarkerVersions.h"

#include "laymor/markerfile/MarkerStream.h"
#include "platform/StateReset.h"

namespace laymor {

void CReadWrite::put_str(const char* text, FILE* file) { WriteMarkerString(text, file); }
void CReadWrite::put_char(int byte, FILE* file) { WriteMarkerByte(byte, file); }
void CReadWrite::put_long(int32_t value, FILE* file) { WriteMarkerLong(value, file); }

int CReadWrite::get_char(FILE* file)
{
    // At the end of the input the byte reads as the C library's end value cut to a byte,
    // which is no tag of a history.
    return ReadMarkerByte(file);
}

char* CReadWrite::get_str(FILE* file, char* buffer, int size) { return ReadMarkerString(file, buffer, size); }
int32_t CReadWrite::get_long(FILE* file) { return ReadMarkerLong(file); }
long CReadWrite::ftellData(FILE* file) { return TellMarker(file); }
int CReadWrite::fseekData(FILE* file, long offset, int origin) { return SeekMarker(file, offset, origin); }

void CReadWrite::CreateVersionsData() { m_history = std::make_unique<CVersionsData>(this); }

CReadWrite& MarkerReadWrite()
{
    static CReadWrite readWrite;
    return readWrite;
}

int ReadVersionHistoryRecord(std::FILE* file, bool merging)
{
    CReadWrite& rw = MarkerReadWrite();
    auto history = std::make_unique<CVersionsData>(&rw);
    if (!merging && rw.History() != nullptr) {
        // The stored data (read before the history) goes with the new history.
        if (FILE* storage = rw.History()->SetTmpVersionsStorage(nullptr))
            if (FILE* fresh = history->SetTmpVersionsStorage(storage))
                rw.fclose(fresh);
    }
    const int result = history->GetFrom(file);
    if (!merging)
        rw.SetHistory(std::move(history));
    return result;
}

int ReadStoredVersionsRecord(std::FILE* file, bool merging)
{
    CReadWrite& rw = MarkerReadWrite();
    if (merging || rw.History() == nullptr)
        return CVersionsData::copyVersionToTmp(&rw, file, nullptr);
    return rw.History()->copyVersionToTmp(file);
}

int WriteVersionRecords(std::FILE* file)
{
    CReadWrite& rw = MarkerReadWrite();
    if (rw.History() == nullptr)
        rw.CreateVersionsData();
    return rw.History()->writeVersionInfo(file);
}

namespace {

// A new marker's reader-writer holds no history until the program makes one.
void ResetMarkerVersions() { MarkerReadWrite().SetHistory(nullptr); }

}  // namespace
VELMORA_STATE_RESET(Document, ResetMarkerVersions);

}  // namespace laymor
