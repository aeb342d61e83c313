/*
 * Keeps a file stream's bytes in one memory buffer that grows in whole steps. WriteD, ReadD and
 * Seek share one position, and a write that ends past the length raises it. The position may stand
 * beyond the length, so reads check for that and writes fill the gap. ReadOver points the stream
 * at bytes the caller keeps, while Detach hands the buffer out.
 */
#include <cstdlib>
#include <cstring>

#include "datrix/GenFile.h"

CGenFileMem::CGenFileMem(unsigned growStep) : m_growStep(growStep) {}

CGenFileMem::~CGenFileMem()
{
    if (m_buffer)
        Close();
}

unsigned char* CGenFileMem::Alloc(unsigned long n) { return static_cast<unsigned char*>(std::malloc(n)); }

unsigned char* CGenFileMem::Realloc(unsigned char* p, unsigned long n)
{
    return static_cast<unsigned char*>(std::realloc(p, n));
}

void CGenFileMem::Free(unsigned char* p) { std::free(p); }

void CGenFileMem::GrowFile(unsigned long n)
{
    if (n <= m_capacity)
        return;
    if (m_growStep == 0)
        ThrowStreamError("Memory stream cannot grow");
    // Rounds the shortfall up to whole steps: with capacity 0, step 100 and n 250, (250 + 99) /
    // 100 gives 3 steps and a capacity of 300.
    unsigned long steps = (n - m_capacity + m_growStep - 1) / m_growStep;
    unsigned long capacity = m_capacity + steps * m_growStep;
    // Unsigned arithmetic wraps for a huge n; the result then falls below n and is refused here.
    if (capacity < n)
        ThrowStreamError("Memory stream cannot grow");
    // Kept in p first: a failed realloc leaves the old block allocated, and m_buffer must still
    // point to it so that Close can free it.
    unsigned char* p = m_buffer ? Realloc(m_buffer, capacity) : Alloc(capacity);
    if (!p)
        ThrowStreamError("Memory stream cannot grow");
    m_buffer = p;
    m_capacity = capacity;
}

// Shrinking keeps the capacity. A length of 10 cut to 4 and then raised to 8 reads zeros in bytes
// 4 to 7, not the old data.
void CGenFileMem::SetLength(unsigned long n)
{
    GrowFile(n);
    // Bytes that were never written read as zeros.
    if (n > m_length)
        std::memset(m_buffer + m_length, 0, n - m_length);
    if (m_pos > n)
        m_pos = n;
    m_length = n;
}

long CGenFileMem::Seek(long offset, unsigned from)
{
    long base;
    switch (from) {
    case 0: base = 0; break;
    case 1: base = static_cast<long>(m_pos); break;
    case 2: base = static_cast<long>(m_length); break;
    // An unknown origin returns -1 and leaves the position alone, whereas a target before the
    // start throws.
    default: return -1;
    }
    if ((offset < 0 && base + offset < 0))
        ThrowStreamError("Seek before the start of a memory stream");
    m_pos = static_cast<unsigned long>(base + offset);
    return static_cast<long>(m_pos);
}

void CGenFileMem::SeekCur(long n) { Seek(n, 1); }

void CGenFileMem::SeekBeg(unsigned long n) { Seek(static_cast<long>(n), 0); }

unsigned char* CGenFileMem::Detach()
{
    unsigned char* p = m_buffer;
    m_buffer = nullptr;
    m_pos = m_capacity = m_length = 0;
    return p;
}

void CGenFileMem::ReadOver(const unsigned char* p, unsigned long n, const CGenFile& like)
{
    // Must run while m_ownsBuffer still describes the old buffer; clearing the flag first would
    // leak an owned block.
    Close();
    m_ownsBuffer = 0;
    m_growStep = 0;  // nothing is ever written into the caller's bytes
    m_buffer = const_cast<unsigned char*>(p);
    m_pos = 0;
    m_length = m_capacity = n;
    m_writing = 0;
    m_failed = 0;
    m_readsAfterFailure = 0;
    m_magic = like.GetFrmt();
    m_compact = like.GetFrmt() == kMagicCompact ? 1 : 0;
    m_version = like.GetVersion();
}

void CGenFileMem::Close()
{
    if (m_buffer && m_ownsBuffer)
        Free(m_buffer);
    m_buffer = nullptr;
    m_pos = m_capacity = m_length = 0;
}

int CGenFileMem::Open(const char*, unsigned char mode)
{
    m_writing = mode != 1 ? 1 : 0;
    m_failed = 0;
    m_readsAfterFailure = 0;
    return ReadHead();
}

unsigned CGenFileMem::WriteD(const void* p, unsigned n)
{
    if (n == 0)
        return 0;
    unsigned long end = m_pos + n;
    // Growing comes first because the gap filled below lies in the new room too. With length 4 and
    // position 8, writing 2 bytes zeroes bytes 4 to 7 and makes the length 10.
    GrowFile(end);
    // A write after a seek past the end leaves zeros in the gap, not stale memory.
    if (m_pos > m_length)
        std::memset(m_buffer + m_length, 0, m_pos - m_length);
    std::memcpy(m_buffer + m_pos, p, n);
    m_pos = end;
    if (m_pos > m_length)
        m_length = m_pos;
    return 1;
}

unsigned CGenFileMem::ReadD(void* p, unsigned n)
{
    if (n == 0 || m_pos >= m_length)
        return 0;
    unsigned long left = m_length - m_pos;
    unsigned count = left < n ? static_cast<unsigned>(left) : n;
    std::memcpy(p, m_buffer + m_pos, count);
    m_pos += count;
    return count;
}

// A short read fails but has still moved the position and filled part of p; asking for 0 bytes
// also fails.
bool CGenFileMem::ReadExact(void* p, unsigned n) { return n != 0 && ReadD(p, n) == n; }

unsigned long CGenFileMem::GetBytesLeft() { return m_pos >= m_length ? 0 : m_length - m_pos; }
