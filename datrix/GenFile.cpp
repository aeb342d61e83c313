/*
 * Moves records between memory and a file through one 64 KiB block. The operators turn values into
 * little-endian bytes; when the block runs out, WriteBytesSlow and ReadBytesSlow reach WriteD and
 * ReadD, which flush or refill it. A wrapped FILE has no block and is read and written directly.
 * Failures are sticky: m_failed stays set until the next Open, so a caller can check once after
 * many fields. For a written file the outcome is known after Close, which puts the temporary file
 * in place or drops it.
 */
#include "datrix/GenFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <climits>
#include <cstring>
#include <exception>
#include <memory>

#include "platform/fileio.h"

const char* const kStreamEndText = "Unexpected end of file";

void ThrowStreamError(const char* text) { throw CDatrixError(text); }

// The failure flag is sticky, so an earlier short read raises error here too, even when this tag
// arrived whole. Without the check, the 0 of a dry stream would pass for a tag.
bool ReadBlockTag(CGenFile& f, int& tag, const char* error)
{
    tag = 0;
    f >> tag;
    if (f.Failed())
        ThrowStreamError(error);
    return tag != OBJ_END;
}

namespace {

// A record reader meets the zeros a dry stream yields at its next tag check and
// raises its own text; a reader that goes on regardless is stopped after this many.
constexpr int kReadsAfterFailure = 256;

using genfile::BitsDouble;
using genfile::DoubleBits;
using genfile::GetLE;
using genfile::PutLE;

}  // namespace

CGenFile::CGenFile() = default;

CGenFile::CGenFile(FILE* f, int writing) : m_writing(writing), m_external(1), m_file(f) {}

// Exception counts are compared, not tested for zero: a stream opened while one exception is in
// flight (count 1) still commits at 1 and discards at 2.
CGenFile::~CGenFile()
{
    if (m_external)
        return;
    // A write cut short by an exception must not replace the target.
    if (m_save && std::uncaught_exceptions() > m_openExceptions)
        m_failed = 1;
    Close();
}

unsigned long CGenFile::GetPos()
{
    if (!m_file)
        return 0;
    if (Buffered())
        return m_blockStart + m_pos;
    long p = std::ftell(m_file);
    return p < 0 ? 0 : static_cast<unsigned long>(p);
}

// Needs m_writing set first. A read block starts with capacity 0, so WriteBytes cannot append to
// it.
void CGenFile::StartBlock(unsigned long filePos)
{
    m_blockStart = filePos;
    m_buffer = m_block.get();
    m_pos = m_length = 0;
    m_capacity = m_writing ? kBlockSize : 0;
}

void CGenFile::DropBlock()
{
    m_block.reset();
    m_buffer = nullptr;
    m_pos = m_length = m_capacity = 0;
    m_blockStart = 0;
    m_sizeKnown = false;
}

bool CGenFile::Flush()
{
    if (!m_writing || m_length == 0)
        return true;
    // Cleared because a failing fwrite need not set errno; NoteWriteError then records EIO instead
    // of a stale code.
    errno = 0;
    bool ok = std::fwrite(m_buffer, m_length, 1, m_file) == 1;
    if (!ok)
        NoteWriteError();
    // The block is emptied even after a failure, so the same bytes are not written twice.
    StartBlock(m_blockStart + m_length);
    if (!ok)
        m_failed = 1;
    return ok;
}

// Relies on the file standing at the end of the current block: after a full first block the next
// one starts at offset 65536. False means end of file or a read error.
bool CGenFile::Refill()
{
    StartBlock(m_blockStart + m_length);
    m_length = m_capacity = std::fread(m_buffer, 1, kBlockSize, m_file);
    return m_length != 0;
}

void CGenFile::SeekTo(long long target)
{
    // Like fseek: a position before the start is refused and nothing moves.
    if (target < 0)
        return;
    const auto t = static_cast<unsigned long>(target);
    // Reading inside the block moves m_pos alone: with a block at 65536 holding 1000 bytes, target
    // 66000 gives m_pos 464. When writing, pending bytes must be flushed before the seek, since
    // they belong to the old position.
    if (!m_writing && t >= m_blockStart && t - m_blockStart <= m_length) {
        m_pos = t - m_blockStart;
        return;
    }
    // A refused seek leaves the file, and so the window, where they were.
    if (!Flush() || std::fseek(m_file, static_cast<long>(t), SEEK_SET) != 0)
        return;
    StartBlock(t);
}

void CGenFile::SeekCur(long n)
{
    if (!m_file)
        return;
    // The FILE's own position is ahead of the stream's while reading and behind it while writing,
    // so the target is counted from GetPos. At 10, a step of -20 gives -10, which SeekTo refuses.
    if (Buffered())
        SeekTo(static_cast<long long>(GetPos()) + n);
    else
        std::fseek(m_file, n, SEEK_CUR);
}

void CGenFile::SeekBeg(unsigned long n)
{
    if (!m_file)
        return;
    if (Buffered())
        SeekTo(static_cast<long long>(n));
    else
        std::fseek(m_file, static_cast<long>(n), SEEK_SET);
}

void CGenFile::Close()
{
    if (!m_file)
        return;
    if (m_external) {
        m_file = nullptr;
        return;
    }
    if (!m_save) {
        std::fclose(m_file);
        m_file = nullptr;
        DropBlock();
        return;
    }
    Commit();
}

// The flush must precede DropBlock, which frees the bytes still waiting. One failed write anywhere
// earlier is enough to discard the whole file.
void CGenFile::Commit()
{
    const bool written = !m_failed && Flush();
    m_file = nullptr;  // the save's own stream: it closes it
    DropBlock();
    bool ok = written;
    if (ok) {
        errno = 0;
        ok = m_save->Commit();
        if (!ok)
            NoteWriteError();
    } else {
        m_save->Discard();
    }
    m_save.reset();
    if (!ok)
        m_failed = 1;
}

void CGenFile::Discard()
{
    if (!m_save)
        return;
    m_failed = 1;
    Close();
}

int CGenFile::Open(const char* path, unsigned char mode)
{
    Close();
    m_failed = 0;
    m_writeError = 0;
    m_readsAfterFailure = 0;
    m_external = 0;
    if (!path)
        return 0;
    if (mode == 1) {
        m_file = std::fopen(path, "rb");
        if (!m_file)
            return 0;
        m_writing = 0;
        struct stat st;
        m_sizeKnown = ::fstat(fileno(m_file), &st) == 0 && S_ISREG(st.st_mode);
        m_fileSize = m_sizeKnown ? static_cast<unsigned long>(st.st_size) : 0;
    } else {
        errno = 0;
        auto save = std::make_unique<platform::AtomicFile>(path);
        m_file = save->Stream();
        if (!m_file) {
            NoteWriteError();
            return 0;
        }
        m_save = std::move(save);
        m_openExceptions = std::uncaught_exceptions();
        m_writing = 1;
    }
    // The stream moves whole blocks itself; a second buffer in the FILE only copies.
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    m_block.reset(new unsigned char[kBlockSize]);
    StartBlock(0);
    return ReadHead();
}

int CGenFile::ReadHead()
{
    // The version is written with compact switched off, so the header has 4 + 8 = 12 bytes in both
    // formats, which is what the reading half expects.
    if (m_writing) {
        int compact = m_compact;
        m_compact = 0;
        m_version = kVersion;
        *this << static_cast<uint32_t>(m_magic);
        *this << m_version;
        m_compact = compact;
        return m_failed ? 0 : 1;
    }
    m_compact = 0;
    unsigned char b[12];
    if (!ReadBytes(b, sizeof b))
        return 0;
    uint32_t magic = GetLE<uint32_t>(b);
    double version = BitsDouble(GetLE<uint64_t>(b + 4));
    if (magic != kMagicCompact && magic != kMagicFull)
        return 0;
    SetFrmt(magic);
    // NaN is refused too: record readers compare the version.
    if (!(version <= kVersion))
        return 0;
    m_version = version;
    return 1;
}

unsigned CGenFile::WriteD(const void* p, unsigned n)
{
    if (!m_file || n == 0)
        return 0;
    errno = 0;
    if (!Buffered() || !m_writing) {
        if (std::fwrite(p, n, 1, m_file) == 1)
            return 1;
        if (m_writing)
            NoteWriteError();
        return 0;
    }
    // With 65000 bytes waiting, 1000 more do not fit in the remaining 536: the block is flushed
    // and the new bytes start the next one.
    if (n > m_capacity - m_length) {
        if (!Flush())
            return 0;
        if (n >= kBlockSize) {
            // Large blocks go straight to the file.
            bool ok = std::fwrite(p, n, 1, m_file) == 1;
            if (!ok)
                NoteWriteError();
            StartBlock(m_blockStart + n);
            return ok ? 1 : 0;
        }
    }
    std::memcpy(m_buffer + m_length, p, n);
    m_pos = m_length += n;
    return 1;
}

// Returns 1 for all n bytes, else 0, when part of them may already be consumed. With 100 bytes in
// the block and n = 300, it copies 100, refills and copies 200.
unsigned CGenFile::ReadD(void* p, unsigned n)
{
    if (!m_file || n == 0)
        return 0;
    if (!Buffered() || m_writing)
        return std::fread(p, n, 1, m_file) == 1 ? 1 : 0;
    auto* out = static_cast<unsigned char*>(p);
    for (;;) {
        unsigned long have = m_pos <= m_length ? m_length - m_pos : 0;
        unsigned long take = have < n ? have : n;
        std::memcpy(out, m_buffer + m_pos, take);
        m_pos += take;
        out += take;
        n -= static_cast<unsigned>(take);
        if (n == 0)
            return 1;
        if (n >= kBlockSize) {
            // Large reads go straight from the file.
            StartBlock(m_blockStart + m_pos);
            size_t got = std::fread(out, 1, n, m_file);
            m_blockStart += got;
            return got == n ? 1 : 0;
        }
        if (!Refill())
            return 0;
    }
}

unsigned long CGenFile::GetBytesLeft()
{
    if (!m_file)
        return 0;
    unsigned long size = m_fileSize;
    if (!Buffered() || m_writing) {
        struct stat st;
        if (::fstat(fileno(m_file), &st) != 0 || !S_ISREG(st.st_mode))
            return ULONG_MAX;
        // Buffered writes may not have reached the file yet.
        size = static_cast<unsigned long>(st.st_size);
    } else if (!m_sizeKnown) {
        return ULONG_MAX;
    }
    unsigned long p = GetPos();
    return p >= size ? 0 : size - p;
}

// Dividing what is left avoids the overflow that n * itemBytes could have: 1000 items of 8 bytes
// against 4000 left compares 1000 with 500 and fails.
bool CGenFile::CountFits(long long n, unsigned long itemBytes)
{
    if (n < 0)
        return false;
    if (itemBytes == 0 || n == 0)
        return true;
    unsigned long left = GetBytesLeft();
    return static_cast<unsigned long long>(n) <= left / itemBytes;
}

// Open keeps this choice, so call it before opening for writing. A file that was read leaves its
// own format set for the next write.
void CGenFile::SetFrmt(unsigned long magic)
{
    m_magic = magic;
    m_compact = magic == kMagicCompact ? 1 : 0;
}

// The memory stream's ReadD returns a byte count instead of 1, which is why it overrides this.
bool CGenFile::ReadExact(void* p, unsigned n) { return ReadD(p, n) == 1; }

// After a failure ReadBytes sends every read here to be counted; the 257th one throws, which ends
// loops that ignore the flag.
bool CGenFile::ReadBytesSlow(void* p, unsigned n)
{
    if (m_failed && ++m_readsAfterFailure > kReadsAfterFailure)
        ThrowStreamError(kStreamEndText);
    if (ReadExact(p, n))
        return true;
    m_failed = 1;
    return false;
}

void CGenFile::WriteBytesSlow(const void* p, unsigned n)
{
    if (WriteD(p, n) != 1)
        m_failed = 1;
}

// Writers: explicit little-endian, fixed widths.

CGenFile& CGenFile::operator<<(long v) { return *this << static_cast<unsigned int>(v); }
// Four bytes are stored even where unsigned long has eight, so values from 2^32 up lose their high
// part.
CGenFile& CGenFile::operator<<(unsigned long v) { return *this << static_cast<unsigned int>(v); }
CGenFile& CGenFile::operator<<(char v) { return *this << static_cast<unsigned char>(v); }
CGenFile& CGenFile::operator<<(signed char v) { return *this << static_cast<unsigned char>(v); }

CGenFile& CGenFile::operator<<(unsigned char v)
{
    WriteBytes(&v, 1);
    return *this;
}

// Takes 8 bytes in compact streams as well, unlike double.
CGenFile& CGenFile::operator<<(long double v)
{
    unsigned char b[8];
    PutLE<uint64_t>(b, DoubleBits(static_cast<double>(v)));
    WriteBytes(b, 8);
    return *this;
}

// One length byte, then the characters without a terminator: "abc" takes 4 bytes, an empty text 1.
CGenFile& CGenFile::operator<<(const CGenString& s)
{
    // Longer texts keep their first 255 bytes rather than a wrapped length.
    unsigned char n = s.GetSize();
    WriteBytes(&n, 1);
    if (n)
        WriteBytes(static_cast<const char*>(s), n);
    return *this;
}

// Readers: a short read leaves 0 (an empty text) and marks the stream failed.

CGenFile& CGenFile::operator>>(long& v)
{
    // Going through int restores the sign: FF FF FF FF comes back as -1, also in a wider long.
    int i;
    *this >> i;
    v = i;
    return *this;
}

CGenFile& CGenFile::operator>>(unsigned long& v)
{
    unsigned int u;
    *this >> u;
    v = u;
    return *this;
}

CGenFile& CGenFile::operator>>(char& v)
{
    unsigned char u;
    *this >> u;
    v = static_cast<char>(u);
    return *this;
}

CGenFile& CGenFile::operator>>(signed char& v)
{
    unsigned char u;
    *this >> u;
    v = static_cast<signed char>(u);
    return *this;
}

CGenFile& CGenFile::operator>>(unsigned char& v)
{
    if (!ReadBytes(&v, 1))
        v = 0;
    return *this;
}

CGenFile& CGenFile::operator>>(long double& v)
{
    unsigned char b[8];
    v = ReadBytes(b, 8) ? BitsDouble(GetLE<uint64_t>(b)) : 0.0;
    return *this;
}

CGenFile& CGenFile::operator>>(CGenString& s)
{
    unsigned char n;
    *this >> n;
    // The zero-filled extra byte terminates the text. After a short read the first character is
    // cleared, so partial bytes do not show.
    std::unique_ptr<char[]> text(new char[n + 1u]());
    if (n && !ReadBytes(text.get(), n))
        text[0] = '\0';
    s.Adopt(std::move(text));
    return *this;
}
