// The storage block of the version history: the copies of the document that
// versions keep, moved between the history's temporary storage and the host file.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "misc/Versions.h"

namespace {

constexpr long kMaxLong32 = std::numeric_limits<int32_t>::max();

}  // namespace

FILE* CVersionsData::GetTmpVersionsStorage()
{
    if (!m_TmpVersionsStorage && m_pRW)
        m_TmpVersionsStorage = m_pRW->GetTempfile();
    return m_TmpVersionsStorage;
}

FILE* CVersionsData::SetTmpVersionsStorage(FILE* file)
{
    FILE* previous = m_TmpVersionsStorage;
    m_TmpVersionsStorage = file;
    return previous;
}

long CVersionsData::StorageSize()
{
    if (!m_pRW || !m_TmpVersionsStorage)
        return 0;
    FILE* st = m_TmpVersionsStorage;
    const long here = m_pRW->ftellData(st);
    if (m_pRW->fseekData(st, 0, SEEK_END) != 0)
        return 0;
    const long size = m_pRW->ftellData(st);
    m_pRW->fseekData(st, here, SEEK_SET);
    return size < 0 ? 0 : size;
}

int CVersionsData::copyVersionToTmp(CUniversalReadWrite* rw, FILE* file, FILE* storage)
{
    if (!rw)
        return 0;
    if (storage)
        rw->rewind(storage);
    const long end = rw->get_long(file);
    const long length = end - rw->ftellData(file);
    if (length < 0)
        return 0;  // the block ends before its own data: damaged
    std::vector<unsigned char> buffer(kCopyChunk);
    for (long done = 0; done < length;) {
        const size_t n = static_cast<size_t>(std::min<long>(kCopyChunk, length - done));
        // A block that cannot be read whole leaves the history without its
        // copies: the caller must know.
        if (rw->fread(buffer.data(), 1, n, file) != n)
            return 0;
        if (storage && rw->fwrite(buffer.data(), 1, n, storage) != n)
            return 0;
        done += static_cast<long>(n);
    }
    return 1;
}

int CVersionsData::copyVersionToTmp(FILE* file)
{
    return copyVersionToTmp(m_pRW, file, GetTmpVersionsStorage());
}

bool CVersionsData::ShrinkInto(FILE* file, std::vector<Span>& spans, bool& rebuilt)
{
    rebuilt = false;
    spans.assign(m_versions.size(), Span{});
    if (!m_pRW)
        return false;
    CUniversalReadWrite& rw = *m_pRW;
    FILE* old = m_TmpVersionsStorage;
    const long oldSize = StorageSize();
    FILE* fresh = rw.GetTempfile();
    bool freshOk = fresh != nullptr;
    bool ok = true;

    rw.put_char(VERSION_TAG_STORAGE, file);
    const long placeholder = rw.ftellData(file);
    rw.put_long(static_cast<int32_t>(placeholder), file);

    std::vector<unsigned char> buffer(kCopyChunk);
    long offset = 0;  // position in the block's data, and in the fresh storage
    for (size_t i = 0; i < m_versions.size(); ++i) {
        CVersionDetail& v = *m_versions[i];
        if (!v.GetContaineFile())
            continue;
        const long pos = v.GetPosInFile(), end = v.GetPosInFileEnd();
        if (!old || pos < 0 || end < pos || end > oldSize) {
            v.SetContaineFile(0);  // a copy outside the storage cannot be kept
            continue;
        }
        const long length = end - pos;
        long copied = 0;
        if (rw.fseekData(old, pos, SEEK_SET) != 0) {
            ok = false;
        } else {
            while (copied < length) {
                const size_t n = static_cast<size_t>(std::min<long>(kCopyChunk, length - copied));
                if (rw.fread(buffer.data(), 1, n, old) != n) {
                    ok = false;
                    break;
                }
                if (rw.fwrite(buffer.data(), 1, n, file) != n)
                    ok = false;
                if (fresh && freshOk && rw.fwrite(buffer.data(), 1, n, fresh) != n)
                    freshOk = false;
                copied += static_cast<long>(n);
            }
        }
        spans[i] = Span{offset, offset + copied};
        offset += copied;
        if (offset > kMaxLong32)
            ok = false;  // positions in the records are 32-bit
    }

    const long blockEnd = rw.ftellData(file);
    if (blockEnd > kMaxLong32 || blockEnd < 0)
        ok = false;
    rw.fseekData(file, placeholder, SEEK_SET);
    rw.put_long(static_cast<int32_t>(blockEnd), file);
    rw.fseekData(file, blockEnd, SEEK_SET);

    if (fresh && freshOk) {
        if (old)
            rw.fclose(old);
        m_TmpVersionsStorage = fresh;
        for (size_t i = 0; i < m_versions.size(); ++i) {
            if (!m_versions[i]->GetContaineFile())
                continue;
            m_versions[i]->SetPosInFile(spans[i].pos);
            m_versions[i]->SetPosInFileEnd(spans[i].end);
        }
        rebuilt = true;
    } else {
        // No new storage: the old one stays with the old positions, ready for the
        // next copy to be appended at its end.
        if (fresh)
            rw.fclose(fresh);
        if (old)
            rw.fseekData(old, 0, SEEK_END);
    }
    return ok;
}

int CVersionsData::copyShrinkVersionsStorage(FILE* file)
{
    std::vector<Span> spans;
    bool rebuilt = false;
    return ShrinkInto(file, spans, rebuilt) ? 1 : 0;
}

int CVersionsData::writeVersionInfo(FILE* file)
{
    FILE* storage = GetTmpVersionsStorage();
    if (!storage)
        return 0;
    m_pRW->rewind(storage);
    std::vector<Span> spans;
    bool rebuilt = false;
    const int ok = ShrinkInto(file, spans, rebuilt) ? 1 : 0;
    if (rebuilt) {
        PutTo(file);
        return ok;
    }
    // The storage could not be rebuilt: the records must still point into the
    // block just written, not into the storage kept in memory.
    std::vector<Span> kept(m_versions.size());
    for (size_t i = 0; i < m_versions.size(); ++i) {
        CVersionDetail& v = *m_versions[i];
        kept[i] = Span{v.GetPosInFile(), v.GetPosInFileEnd()};
        if (v.GetContaineFile()) {
            v.SetPosInFile(spans[i].pos);
            v.SetPosInFileEnd(spans[i].end);
        }
    }
    PutTo(file);
    for (size_t i = 0; i < m_versions.size(); ++i) {
        if (!m_versions[i]->GetContaineFile())
            continue;
        m_versions[i]->SetPosInFile(kept[i].pos);
        m_versions[i]->SetPosInFileEnd(kept[i].end);
    }
    return ok;
}
