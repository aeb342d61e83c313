#include "misc/Versions.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kStringBuffer = 260;  // saved-by and comment fields on reading
constexpr size_t kMaxCommentWritten = 255;
constexpr size_t kMaxSavedByWritten = kStringBuffer - 1;

// A tag as the records carry it: the low byte of get_char, as a signed byte.
int TagOf(int c) { return static_cast<signed char>(static_cast<unsigned char>(c & 0xFF)); }

// A string field of a record. What get_str answers says nothing: a design stream
// answers null for every string, and the base reader-writer reads nothing and
// leaves the buffer as it was, which reads as an empty text.
const char* ReadString(CUniversalReadWrite& rw, FILE* file, char (&buffer)[kStringBuffer])
{
    buffer[0] = '\0';
    rw.get_str(file, buffer, kStringBuffer);
    buffer[kStringBuffer - 1] = '\0';
    return buffer;
}

}  // namespace

// --- CVersionDetail ---------------------------------------------------------

CVersionDetail::CVersionDetail(CUniversalReadWrite* rw) : m_pRW(rw) {}

CVersionDetail::CVersionDetail(CUniversalReadWrite* rw, const CVersionDetail& other) : m_pRW(rw)
{
    CopyFrom(other);
}

CVersionDetail& CVersionDetail::operator=(const CVersionDetail& other)
{
    CopyFrom(other);
    return *this;
}

void CVersionDetail::CopyFrom(const CVersionDetail& other)
{
    if (this == &other)
        return;
    m_dateAndTime = other.m_dateAndTime;
    m_savedBy = other.m_savedBy;
    m_comments = other.m_comments;
    m_posInFile = other.m_posInFile;
    m_posInFileEnd = other.m_posInFileEnd;
    m_containedFile = other.m_containedFile;
}

void CVersionDetail::Init()
{
    m_savedBy.clear();
    m_containedFile = 0;
    m_posInFile = m_posInFileEnd = -1;
}

void CVersionDetail::SetComments(const char* text)
{
    if (!text || !*text)
        m_comments.reset();
    else
        m_comments = text;
}

void CVersionDetail::SetComments(const std::string& text)
{
    if (text.empty())
        m_comments.reset();
    else
        m_comments = text;
}

char* CVersionDetail::GetComments(char* buffer, int size) const
{
    if (!buffer || size <= 0)
        return buffer;
    size_t n = 0;
    if (m_comments) {
        n = std::min(m_comments->size(), static_cast<size_t>(size - 1));
        std::memcpy(buffer, m_comments->data(), n);
    }
    buffer[n] = '\0';
    return buffer;
}

std::string CVersionDetail::GetComments() const
{
    return m_comments ? m_comments->substr(0, kMaxCommentWritten) : std::string();
}

void CVersionDetail::SetContaineFile(int contained)
{
    m_containedFile = contained ? 1 : 0;
    if (!m_containedFile)
        m_posInFile = m_posInFileEnd = -1;
}

void CVersionDetail::PutTo(FILE* file) const
{
    if (!m_pRW)
        return;
    CUniversalReadWrite& rw = *m_pRW;
    // A version without a copy never points anywhere, whatever its fields say.
    const bool contained = m_containedFile != 0;
    rw.put_char(VERSION_TAG_RECORD, file);
    rw.put_char(VERSION_TAG_POS, file);
    rw.put_long(contained ? static_cast<int32_t>(m_posInFile) : -1, file);
    rw.put_char(VERSION_TAG_POSEND, file);
    rw.put_long(contained ? static_cast<int32_t>(m_posInFileEnd) : -1, file);
    rw.put_char(VERSION_TAG_SAVEDBY, file);
    rw.put_str(m_savedBy.substr(0, kMaxSavedByWritten).c_str(), file);
    rw.put_char(VERSION_TAG_COMMENTS, file);
    rw.put_str(GetComments().c_str(), file);
    rw.put_char(VERSION_TAG_DATE, file);
    rw.put_long(static_cast<int32_t>(m_dateAndTime), file);
    if (contained)
        rw.put_char(VERSION_TAG_CONTAINED, file);
    rw.put_char(VERSION_TAG_END, file);
}

int CVersionDetail::GetForm(FILE* file)
{
    if (!m_pRW)
        return 0;
    CUniversalReadWrite& rw = *m_pRW;
    char buffer[kStringBuffer];
    for (;;) {
        switch (TagOf(rw.get_char(file))) {
        case VERSION_TAG_END: return 1;
        case VERSION_TAG_SAVEDBY: m_savedBy = ReadString(rw, file, buffer); break;
        case VERSION_TAG_DATE: m_dateAndTime = static_cast<time_t>(rw.get_long(file)); break;
        case VERSION_TAG_COMMENTS: SetComments(ReadString(rw, file, buffer)); break;
        case VERSION_TAG_POS: m_posInFile = rw.get_long(file); break;
        case VERSION_TAG_POSEND: m_posInFileEnd = rw.get_long(file); break;
        case VERSION_TAG_CONTAINED: m_containedFile = 1; break;
        default: return 0;
        }
    }
}

// --- CVersionsData: the list ------------------------------------------------

CVersionsData::CVersionsData(CUniversalReadWrite* rw) : m_pRW(rw) { Init(); }

CVersionsData::CVersionsData(CUniversalReadWrite* rw, FILE* file) : m_pRW(rw)
{
    Init();
    if (file)
        GetFrom(file);
}

CVersionsData::~CVersionsData()
{
    // The storage is an ordinary C stream; closing it here does not depend on the
    // host's reader-writer still being alive.
    if (m_TmpVersionsStorage)
        std::fclose(m_TmpVersionsStorage);
}

void CVersionsData::Init()
{
    m_automaticSave = 0;
    m_activeVer = 0;
    m_versions.clear();
    if (!m_TmpVersionsStorage && m_pRW)
        m_TmpVersionsStorage = m_pRW->GetTempfile();
}

CVersionDetail* CVersionsData::GetAt(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return m_versions[static_cast<size_t>(index)].get();
}

void CVersionsData::AddVersion(const CVersionDetail& version)
{
    auto copy = std::make_unique<CVersionDetail>(m_pRW, version);
    auto at = std::find_if(m_versions.begin(), m_versions.end(),
                           [&](const auto& v) { return v->GetDateAndTime() <= copy->GetDateAndTime(); });
    m_versions.insert(at, std::move(copy));
}

void CVersionsData::Delete(int index)
{
    if (index < 0 || index >= GetItemCount())
        return;
    m_versions.erase(m_versions.begin() + index);
}

int CVersionsData::GetFilesCount() const
{
    return static_cast<int>(std::count_if(m_versions.begin(), m_versions.end(),
                                          [](const auto& v) { return v->GetContaineFile() != 0; }));
}

int CVersionsData::DeleteLastFile()
{
    for (auto it = m_versions.rbegin(); it != m_versions.rend(); ++it) {
        if ((*it)->GetContaineFile()) {
            (*it)->SetContaineFile(0);
            return 1;
        }
    }
    return 0;
}

// --- CVersionsData: the history block ---------------------------------------

void CVersionsData::PutTo(FILE* file) const
{
    if (!m_pRW)
        return;
    m_pRW->put_char(VERSION_TAG_HISTORY, file);
    if (m_automaticSave)
        m_pRW->put_char(VERSION_TAG_AUTOSAVE, file);
    for (const auto& v : m_versions)
        v->PutTo(file);
    m_pRW->put_char(VERSION_TAG_END, file);
}

// Merges versions read from a file in one go: the result is what adding them one
// by one with AddVersion gives (a version goes before those of the same time
// already present), without the cost of one insertion per record.
void CVersionsData::InsertSorted(std::vector<std::unique_ptr<CVersionDetail>>& incoming)
{
    if (incoming.empty())
        return;
    std::vector<std::unique_ptr<CVersionDetail>> all;
    all.reserve(incoming.size() + m_versions.size());
    for (auto it = incoming.rbegin(); it != incoming.rend(); ++it)
        all.push_back(std::move(*it));
    for (auto& v : m_versions)
        all.push_back(std::move(v));
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a->GetDateAndTime() > b->GetDateAndTime(); });
    m_versions = std::move(all);
    incoming.clear();
}

int CVersionsData::GetFrom(FILE* file)
{
    if (!m_pRW)
        return 0;
    const long storageSize = StorageSize();
    std::vector<std::unique_ptr<CVersionDetail>> read;
    int result = 0;
    for (;;) {
        const int tag = TagOf(m_pRW->get_char(file));
        if (tag == VERSION_TAG_END) {
            result = 1;
            break;
        }
        if (tag == VERSION_TAG_AUTOSAVE) {
            m_automaticSave = 1;
            continue;
        }
        if (tag != VERSION_TAG_RECORD)
            break;
        if (GetItemCount() + static_cast<int>(read.size()) >= kMaxVersions)
            break;
        auto v = std::make_unique<CVersionDetail>(m_pRW);
        if (!v->GetForm(file))
            break;
        // A copy that does not lie inside the storage cannot be reached.
        if (v->GetContaineFile() && (v->GetPosInFile() < 0 || v->GetPosInFileEnd() < v->GetPosInFile() ||
                                     v->GetPosInFileEnd() > storageSize))
            v->SetContaineFile(0);
        if (!v->GetContaineFile())
            v->SetContaineFile(0);
        read.push_back(std::move(v));
    }
    InsertSorted(read);
    return result;
}
