#pragma once
// The binary object stream of the data model: a header (magic, version) followed
// by records built from fixed-width little-endian primitives. CGenFile streams over
// a FILE, CGenFileMem over a growable memory buffer.
//
// Both keep their bytes in one window (m_buffer, m_pos, m_length, m_capacity): the
// memory stream's own buffer, or a block of the file the stream opened. The
// primitives copy from and to that window inline and call the virtual transfer only
// when it runs out, so a record costs a few memcpys rather than a call per field.

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "datrix/QRObject.h"

namespace platform {
class AtomicFile;
}

// The one exception type of Datrix loaders: it carries the record reader's text
// ("Illegal file type", "End object missing in object type", ...). The top-level
// load catches it.
class CDatrixError : public std::runtime_error {
public:
    explicit CDatrixError(const char* text) : std::runtime_error(text) {}
};

// Raises the stream error with a record reader's text.
[[noreturn]] void ThrowStreamError(const char* text);

// Text of the error raised when a stream keeps being read after it ran dry.
extern const char* const kStreamEndText;

class CGenFile;
class CGenString;

// The next tag of a block of tagged values closed by OBJ_END: false at that end;
// a read that fails raises error.
bool ReadBlockTag(CGenFile& f, int& tag, const char* error);

class CGenFile {
public:
    static constexpr uint32_t kMagicFull = 92786928;     // 0x0587D0F0: 8-byte doubles
    static constexpr uint32_t kMagicCompact = 92787000;  // 0x0587D138: 4-byte floats
    static constexpr double kVersion = 1.3;

    CGenFile();
    // Wraps an open FILE that this stream never closes; no header is read or written.
    CGenFile(FILE* f, int writing);
    CGenFile(const CGenFile&) = delete;
    CGenFile& operator=(const CGenFile&) = delete;
    virtual ~CGenFile();

    virtual unsigned long GetPos();
    virtual void SeekCur(long n);
    virtual void SeekBeg(unsigned long n);
    virtual void Close();
    // mode 1 reads, anything else writes. A written file goes to a temporary file
    // beside the target, renamed over it by Close only when every write succeeded.
    virtual int Open(const char* path, unsigned char mode);
    virtual int ReadHead();
    virtual unsigned WriteD(const void* p, unsigned n);
    virtual unsigned ReadD(void* p, unsigned n);
    virtual int CompactFrmt() { return m_compact; }
    // Bytes between the position and the end (unknown: ULONG_MAX).
    virtual unsigned long GetBytesLeft();

    void SetFrmt(unsigned long magic);
    unsigned long GetFrmt() const { return m_magic; }
    double GetVersion() const { return m_version; }
    int IsWriting() const { return m_writing; }
    // 1 after a read or write did not transfer all its bytes.
    int Failed() const { return m_failed; }
    // The errno of a write's first failure (its opening, a write, the flush or the rename
    // at Close), 0 while none failed.
    int WriteError() const { return m_writeError; }
    // Reads of n items of at least itemBytes each can fit in what is left.
    bool CountFits(long long n, unsigned long itemBytes = 1);
    // Drops the temporary file of a write that must not replace its target.
    void Discard();

    // Checked transfers of n bytes (n > 0), the ones the primitives use: a read that
    // cannot deliver all n returns false and marks the stream failed; a write that
    // cannot take them marks it failed.
    bool ReadBytes(void* p, unsigned n)
    {
        if (!m_failed && n != 0 && m_pos <= m_length && n <= m_length - m_pos) {
            std::memcpy(p, m_buffer + m_pos, n);
            m_pos += n;
            return true;
        }
        return ReadBytesSlow(p, n);
    }
    void WriteBytes(const void* p, unsigned n)
    {
        if (n != 0 && m_pos == m_length && n <= m_capacity - m_pos) {
            std::memcpy(m_buffer + m_pos, p, n);
            m_pos += n;
            m_length = m_pos;
            return;
        }
        WriteBytesSlow(p, n);
    }

    // The next n bytes in place, when the window holds them all and no read has
    // failed; null otherwise, and the caller reads field by field (the same checks,
    // the same errors). Pass(n) steps over bytes that Peek(n) returned.
    const unsigned char* Peek(unsigned n) const
    {
        return (!m_failed && m_pos <= m_length && n <= m_length - m_pos) ? m_buffer + m_pos : nullptr;
    }
    void Pass(unsigned n) { m_pos += n; }
    // How many bytes Peek may hand over now (none after a failed read).
    unsigned long PeekLimit() const { return (!m_failed && m_pos <= m_length) ? m_length - m_pos : 0; }

    CGenFile& operator<<(ObjectType v);
    CGenFile& operator<<(int v);
    CGenFile& operator<<(unsigned int v);
    CGenFile& operator<<(long v);
    CGenFile& operator<<(unsigned long v);
    CGenFile& operator<<(short v);
    CGenFile& operator<<(unsigned short v);
    CGenFile& operator<<(char v);
    CGenFile& operator<<(signed char v);
    CGenFile& operator<<(unsigned char v);
    CGenFile& operator<<(double v);
    CGenFile& operator<<(long double v);
    CGenFile& operator<<(const CGenString& s);

    CGenFile& operator>>(ObjectType& v);
    CGenFile& operator>>(int& v);
    CGenFile& operator>>(unsigned int& v);
    CGenFile& operator>>(long& v);
    CGenFile& operator>>(unsigned long& v);
    CGenFile& operator>>(short& v);
    CGenFile& operator>>(unsigned short& v);
    CGenFile& operator>>(char& v);
    CGenFile& operator>>(signed char& v);
    CGenFile& operator>>(unsigned char& v);
    CGenFile& operator>>(double& v);
    CGenFile& operator>>(long double& v);
    CGenFile& operator>>(CGenString& s);

protected:
    // All n bytes or nothing; a short read marks the stream failed.
    virtual bool ReadExact(void* p, unsigned n);
    bool ReadBytesSlow(void* p, unsigned n);
    void WriteBytesSlow(const void* p, unsigned n);
    void Commit();

    // The window. Reads take bytes from m_pos up to m_length; writes append at
    // m_pos == m_length up to m_capacity. A file stream keeps m_capacity at
    // m_length while reading, so nothing is ever written into a read block.
    // m_pos and m_length are kept apart: stored side by side, an append updates
    // both with one wide store that the next primitive's two loads stall on.
    unsigned char* m_buffer = nullptr;
    unsigned long m_pos = 0;
    unsigned long m_capacity = 0;
    unsigned long m_length = 0;

    int m_writing = 0;
    int m_external = 0;
    int m_compact = 0;
    FILE* m_file = nullptr;
    double m_version = kVersion;
    unsigned long m_magic = kMagicFull;
    int m_failed = 0;
    int m_writeError = 0;
    int m_readsAfterFailure = 0;
    std::unique_ptr<platform::AtomicFile> m_save;  // a pending write's temporary file
    int m_openExceptions = 0;

    // Keeps errno as the first write failure's (EIO when the call left none).
    void NoteWriteError()
    {
        if (m_writeError == 0)
            m_writeError = errno != 0 ? errno : EIO;
    }

private:
    // The block of a file this stream opened (a wrapped FILE is used as it is, so
    // that its owner finds it where the stream left it).
    static constexpr unsigned long kBlockSize = 1 << 16;
    bool Buffered() const { return m_block != nullptr; }
    void StartBlock(unsigned long filePos);
    bool Flush();
    bool Refill();
    void SeekTo(long long target);
    void DropBlock();

    std::unique_ptr<unsigned char[]> m_block;
    unsigned long m_blockStart = 0;  // file offset of m_buffer[0]
    unsigned long m_fileSize = 0;    // size of the file being read, when m_sizeKnown
    bool m_sizeKnown = false;
};

class CGenFileMem : public CGenFile {
public:
    explicit CGenFileMem(unsigned growStep = 1024);
    ~CGenFileMem() override;

    unsigned long GetPos() override { return m_pos; }
    void SeekCur(long n) override;
    void SeekBeg(unsigned long n) override;
    void Close() override;
    // The path is ignored; the header is read or written at the current position.
    int Open(const char* path, unsigned char mode) override;
    unsigned WriteD(const void* p, unsigned n) override;
    // Copies what is left up to n bytes and returns that count.
    unsigned ReadD(void* p, unsigned n) override;
    unsigned long GetBytesLeft() override;

    virtual unsigned char* Alloc(unsigned long n);
    virtual unsigned char* Realloc(unsigned char* p, unsigned long n);
    virtual void Free(unsigned char* p);

    void GrowFile(unsigned long n);
    void SetLength(unsigned long n);
    // from: 0 start, 1 current, 2 end; other values return -1.
    long Seek(long offset, unsigned from);
    // The caller releases the buffer with free().
    unsigned char* Detach();
    // Reads the n bytes at p, which stay the caller's and must outlive this stream,
    // in the format and version of `like` (no header is read). For reading only.
    void ReadOver(const unsigned char* p, unsigned long n, const CGenFile& like);

    unsigned long GetLength() const { return m_length; }
    unsigned long GetCapacity() const { return m_capacity; }
    const unsigned char* GetBuffer() const { return m_buffer; }

protected:
    bool ReadExact(void* p, unsigned n) override;

    unsigned m_growStep;
    int m_ownsBuffer = 1;
};

#include "datrix/GenString.h"

// Byte order helpers of the stream and its most used primitives, inline: a record
// of many fields costs no call per field.
namespace genfile {

// On a little-endian machine the stream's byte order is the machine's own and a
// value is one copy; the byte loops serve any other machine.
template <typename T>
inline void PutLE(unsigned char* b, T v)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(b, &v, sizeof v);
    } else {
        for (size_t i = 0; i < sizeof(T); ++i)
            b[i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

template <typename T>
inline T GetLE(const unsigned char* b)
{
    T v = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, b, sizeof v);
    } else {
        for (size_t i = 0; i < sizeof(T); ++i)
            v |= static_cast<T>(b[i]) << (8 * i);
    }
    return v;
}

inline uint64_t DoubleBits(double d)
{
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

inline double BitsDouble(uint64_t u)
{
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

}  // namespace genfile

inline CGenFile& CGenFile::operator<<(ObjectType v) { return *this << static_cast<int>(v); }

inline CGenFile& CGenFile::operator<<(int v) { return *this << static_cast<unsigned int>(v); }

inline CGenFile& CGenFile::operator<<(unsigned int v)
{
    unsigned char b[4];
    genfile::PutLE<uint32_t>(b, v);
    WriteBytes(b, 4);
    return *this;
}

inline CGenFile& CGenFile::operator<<(short v) { return *this << static_cast<unsigned short>(v); }

inline CGenFile& CGenFile::operator<<(unsigned short v)
{
    unsigned char b[2];
    genfile::PutLE<uint16_t>(b, v);
    WriteBytes(b, 2);
    return *this;
}

inline CGenFile& CGenFile::operator<<(double v)
{
    if (m_compact) {
        float f = static_cast<float>(v);
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return *this << static_cast<unsigned int>(u);
    }
    unsigned char b[8];
    genfile::PutLE<uint64_t>(b, genfile::DoubleBits(v));
    WriteBytes(b, 8);
    return *this;
}

inline CGenFile& CGenFile::operator>>(ObjectType& v)
{
    int i;
    *this >> i;
    v = static_cast<ObjectType>(i);
    return *this;
}

inline CGenFile& CGenFile::operator>>(int& v)
{
    unsigned int u;
    *this >> u;
    v = static_cast<int>(u);
    return *this;
}

inline CGenFile& CGenFile::operator>>(unsigned int& v)
{
    unsigned char b[4];
    v = ReadBytes(b, 4) ? genfile::GetLE<uint32_t>(b) : 0;
    return *this;
}

inline CGenFile& CGenFile::operator>>(short& v)
{
    unsigned short u;
    *this >> u;
    v = static_cast<short>(u);
    return *this;
}

inline CGenFile& CGenFile::operator>>(unsigned short& v)
{
    unsigned char b[2];
    v = ReadBytes(b, 2) ? genfile::GetLE<uint16_t>(b) : 0;
    return *this;
}

inline CGenFile& CGenFile::operator>>(double& v)
{
    if (m_compact) {
        unsigned int u;
        *this >> u;
        float f;
        uint32_t u32 = u;
        std::memcpy(&f, &u32, sizeof f);
        v = f;
        return *this;
    }
    unsigned char b[8];
    v = ReadBytes(b, 8) ? genfile::BitsDouble(genfile::GetLE<uint64_t>(b)) : 0.0;
    return *this;
}
