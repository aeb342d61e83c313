#pragma once
// The design stream: the byte-level layer under design files, templates, clipboard
// piece streams and undo snapshots. Every record reader and writer goes through these
// primitives. The target is the current memory stream when one is set, else the
// clipboard stream when it is active, else the caller's file. Integer and real widths
// of the file and clipboard targets are switched by mode tags, and reals on them pass
// through the 4-byte key that the file carries. Only one design stream is open at a time.
//
// Reads past the end return 0 (or the byte 0xFF on a file or the clipboard) as the
// format's readers expect, and also count a read error, so that a record reader can
// refuse a record that ran out of data (DesignReadMark / DesignReadFailedSince).

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "import/designtags/DesignCodec.h"

class CDesignMemoryStream;
class CGenFileMem;
class Celement;

// The clipboard's byte stream as the design stream uses it; the clipboard owns it.
class CDesignClipboardStream {
public:
    virtual ~CDesignClipboardStream() = default;
    // The next byte, or -1 at the end (nothing is consumed then).
    virtual int ReadByte() = 0;
    // 1 when the byte was stored.
    virtual int WriteByte(int value) = 0;
    virtual long Tell() const = 0;
    // Origins as in the C library; 0 on success.
    virtual int Seek(long offset, int origin) = 0;
    virtual int IsEnd() const = 0;
    // Bytes left to read.
    virtual long Remaining() const = 0;
};

// Process-wide state of the one open design stream.
struct CDesignStreamState {
    CDesignMemoryStream* CurrentDesignMemoryStream = nullptr;
    CDesignClipboardStream* ClipboardStream = nullptr;  // active while set
    int DesignRealsAreDoubles = 0;                      // file and clipboard targets: 0 float, 1 double
    int DesignIntsAreLong = 0;                          // file and clipboard targets: 0 two bytes, 1 four
    uint32_t DesignKey = 0;                             // key byte i is (DesignKey >> 8i) & 0xFF
    int DesignWriteOk = 1;                              // cleared by a failed write
    unsigned DesignReadErrors = 0;                      // reads that ran past the end of the target
    int OldPointFormat = 0;                             // writers produce the older point layout
    Celement* GradingBlockPiece = nullptr;              // piece whose grading block is handled
    // While a positions block written with another size count is read: the sizes the
    // grade arrays really hold; values of further sizes are read and dropped (-1: none).
    int GradeStoreLimit = -1;
    // The first real read from a file or the clipboard since the last ForgetDamagedDesignReal
    // that no design holds: a float or double that is not a number or is infinite, or a
    // double beyond platform::kReaderNumberLimit. Its stream offset (-1: none) and value.
    // Every such real counts a read error, so that its record is refused.
    long DamagedRealOffset = -1;
    double DamagedReal = 0.0;
    // The piece whose records are being written (null: none), and the first real given to a
    // file or the clipboard since the last ForgetUnreadableDesignReal that a read would take
    // for a damaged one (a float that comes out infinite, a double beyond
    // platform::kReaderNumberLimit, or no number): it fails the write. The piece being
    // written then and the value.
    const Celement* PieceBeingWritten = nullptr;
    bool UnreadableRealWritten = false;
    const Celement* UnreadableRealPiece = nullptr;
    double UnreadableReal = 0.0;
};
CDesignStreamState& DesignStreamState();
// Back to the state of a fresh program (no memory or clipboard stream, plain modes).
void ResetDesignStream();

// Reading.
int ReadDesignByte(FILE* file);
int ReadDesignShort(FILE* file);
int ReadDesignInt(FILE* file);
int ReadDesignLong(FILE* file);
double ReadDesignReal(FILE* file);
// n reals one after the other, each what ReadDesignReal would give (a file's bytes read
// in blocks).
void ReadDesignReals(FILE* file, double* out, int n);
void ReadDesignString(FILE* file, char* buffer, int n);
// The string cut to at most maxChars characters.
std::string ReadDesignString(FILE* file, int maxChars);
// The whole string, however long: only the data itself bounds it.
std::string ReadDesignStringWhole(FILE* file);
void SkipDesignString(FILE* file);
// Reads a Long count and drops that many bytes; a count beyond the remaining data
// drops what is left and counts a read error.
int SkipDesignBlock(FILE* file);
// Reads a Long count and appends that many bytes to the object stream, rewound; 0 when
// the count is below 1 or exceeds the remaining data (nothing is allocated then).
int ReadDesignMemoryBlock(FILE* file, CGenFileMem& objectStream);

// Writing.
void WriteDesignByte(int value, FILE* file);
void WriteDesignShort(int value, FILE* file);
// In 2-byte int mode a value outside -32768..32767 writes nothing and fails the write.
void WriteDesignInt(int value, FILE* file);
void WriteDesignLong(int value, FILE* file);
void WriteDesignReal(double value, FILE* file);
void WriteDesignString(const char* text, FILE* file);
void WriteDesignString(const std::string& text, FILE* file);
void WriteDesignText(const char* text, FILE* file);
void WriteDesignBlock(const unsigned char* bytes, FILE* file, int length);
void WriteDesignModeMarkers(FILE* file);

// Modes and positioning.
void SetDesignRealMode(int flag);
void SetDesignIntMode(int flag);
void ResetDesignModes();
int SeekDesign(FILE* file, long offset, int origin);
long TellDesign(FILE* file);
int IsDesignEnd(FILE* file);
// Bytes left to read on the current target (what a count may claim at most).
long DesignRemaining(FILE* file);
void MarkDesignWriteError();
// The key record after its tag 10: six Longs, of which the third is the key for the reals
// that follow. The key read.
uint32_t ReadDesignKeyRecord(FILE* file);

// Clears the damaged real that the state remembers (a new read starts).
void ForgetDamagedDesignReal();
// Clears the unreadable real that the state remembers (a new write starts).
void ForgetUnreadableDesignReal();
// Whether a real written to a file or the clipboard in the given width reads back as one a
// design holds; when not, it is remembered (see UnreadableRealWritten) and the write fails.
// A float of a biased exponent above 246 (2^120 and more) is one a read takes as 0. A float
// that reads back is passed here, beside the writers (millions of them in a large design);
// CheckWrittenDesignRealFurther decides the rest.
bool CheckWrittenDesignRealFurther(double value, bool doubles);
inline bool CheckWrittenDesignReal(double value, bool doubles)
{
    if (!doubles && std::fabs(value) <= std::numeric_limits<float>::max() &&
        std::fabs(static_cast<float>(value)) < 0x1p120f)
        return true;
    return CheckWrittenDesignRealFurther(value, doubles);
}
// Whether the reals written now go out as floats in a file's encoding: no memory stream
// takes them and the stream writes no doubles (a record buffer's Direct() and Doubles()
// both false).
bool DesignRealsWrittenAsFloats();

// Read-error bookkeeping for record readers: take a mark before the record, and
// refuse the record when a read past the end happened since.
inline unsigned DesignReadMark() { return DesignStreamState().DesignReadErrors; }
inline bool DesignReadFailedSince(unsigned mark) { return DesignStreamState().DesignReadErrors != mark; }

// A section's tag and a Long placeholder; End patches the Long with the number of bytes
// after it (a length) or with the stream offset of the end (absolute), and goes back to
// the end.
class CDesignSectionMark {
public:
    CDesignSectionMark(int tag, FILE* file) : file(file)
    {
        WriteDesignByte(tag, file);
        at = TellDesign(file);
        WriteDesignLong(0, file);
    }
    void End(bool absolute)
    {
        const long end = TellDesign(file);
        SeekDesign(file, at, 0);
        WriteDesignLong(static_cast<int>(absolute ? end : end - at - 4), file);
        SeekDesign(file, end, 0);
    }

private:
    FILE* file;
    long at;
};

// One record's values gathered in the file's encoding and handed to the stream in one
// piece, so that a writer of millions of small records pays the target checks and the
// stream's buffer bookkeeping once per record rather than once per value. The bytes are
// the ones the single-value writers above produce. On a memory stream (which has its own
// encoding) every value goes straight through to those writers. Flush before handing the
// file to another writer; the destructor flushes too.
class CDesignRecordBuffer {
public:
    explicit CDesignRecordBuffer(FILE* file);
    // Gathers into `capture` instead of the stream (appended at every flush), in the
    // encoding the file and clipboard targets have now: bytes to be handed to a buffer
    // on such a target later through Raw.
    CDesignRecordBuffer(FILE* file, std::vector<uint8_t>& capture);
    ~CDesignRecordBuffer() { Flush(); }
    CDesignRecordBuffer(const CDesignRecordBuffer&) = delete;
    CDesignRecordBuffer& operator=(const CDesignRecordBuffer&) = delete;

    void Byte(int value)
    {
        if (direct)
            Pass('b', value);
        else
            *Room(1) = static_cast<uint8_t>(value);
    }
    void Int(int value)
    {
        if (direct)
            Pass('i', value);
        else if (longInts)
            Put<4>(static_cast<uint32_t>(value));
        else if (value >= -32768 && value <= 32767)
            Put<2>(static_cast<uint16_t>(value));
        else
            MarkDesignWriteError();  // as the single-value writer: nothing written
    }
    void Long(int value)
    {
        if (direct)
            Pass('l', value);
        else
            Put<4>(static_cast<uint32_t>(value));
    }
    void Real(double value)
    {
        if (direct) {
            Pass('r', value);
            return;
        }
        StoreReal(Room(doubles ? 8 : 4), value);
    }
    // Two bytes, two reals and bytes gathered before under the same modes and key: the
    // position of a record whose other values stay the same, with one check of the room.
    void BytesRealsRaw(int a, int b, double x, double y, const uint8_t* data, size_t n)
    {
        const size_t need = 2 + (doubles ? 16 : 8) + n;
        if (direct || used + need > Capacity) {
            Byte(a);
            Byte(b);
            Real(x);
            Real(y);
            Raw(data, n);
            return;
        }
        uint8_t* at = bytes + used;
        at[0] = static_cast<uint8_t>(a);
        at[1] = static_cast<uint8_t>(b);
        at = StoreReal(StoreReal(at + 2, x), y);
        std::memcpy(at, data, n);
        used += static_cast<int>(need);
    }
    // Real(a[i]) and Real(b[i]) for i from 0 to n - 1.
    template <class A, class B>
    void RealPairs(int n, A a, B b)
    {
        if (direct) {
            for (int i = 0; i < n; ++i) {
                Pass('r', a(i));
                Pass('r', b(i));
            }
            return;
        }
        const int pair = doubles ? 16 : 8;
        for (int i = 0; i < n;) {
            if (used + pair > Capacity)
                Flush();
            const int room = (Capacity - used) / pair;
            const int end = n - i < room ? n : i + room;
            uint8_t* at = bytes + used;
            for (; i < end; ++i)
                at = StoreReal(StoreReal(at, a(i)), b(i));
            used = static_cast<int>(at - bytes);
        }
    }
    // Bytes gathered before the stream gets them (a multiple of every value's width).
    static constexpr int Capacity = 16384;

    // The text up to its first zero or maxChars characters, then the closing zero.
    void String(const std::string& text, size_t maxChars);
    // Bytes already in the file's encoding (gathered by a capturing buffer under the same
    // modes and key), taken as they are. Never on a memory stream (see Direct).
    void Raw(const uint8_t* data, size_t n)
    {
        if (used + n <= Capacity) {
            std::memcpy(bytes + used, data, n);
            used += static_cast<int>(n);
        } else {
            RawLarge(data, n);
        }
    }
    // Whether values pass straight to a memory stream's writers (which have their own
    // encoding): gathered bytes cannot stand in for values then.
    bool Direct() const { return direct; }
    // Whether bytes gathered under these modes and key read the same here.
    bool SameEncoding(bool realsAreDoubles, bool intsAreLong, uint32_t realKey) const
    {
        return !direct && doubles == realsAreDoubles && longInts == intsAreLong && key == realKey;
    }
    bool Doubles() const { return doubles; }
    bool LongInts() const { return longInts; }
    uint32_t Key() const { return key; }
    void Flush();

private:
    uint8_t* Room(int n)
    {
        if (used + n > Capacity)
            Flush();
        uint8_t* at = bytes + used;
        used += n;
        return at;
    }
    // The real in the file's width and key at `at`; the end of its bytes.
    uint8_t* StoreReal(uint8_t* at, double value) const
    {
        CheckWrittenDesignReal(value, doubles);
        return doubles ? EncodeDesignDouble(at, value, key) : EncodeDesignFloat(at, value, key);
    }
    // A width known here lets the byte stores merge into one.
    template <int N>
    void Put(uint64_t value)
    {
        StoreDesignLE<N>(Room(N), value);
    }
    // Memory stream targets: the single-value writer of the kind ('b', 'i', 'l', 'r').
    void Pass(int kind, double value);
    void RawLarge(const uint8_t* data, size_t n);

    FILE* file;
    bool direct;
    bool doubles;
    bool longInts;
    uint32_t key;
    std::vector<uint8_t>* capture = nullptr;
    int used = 0;
    uint8_t bytes[Capacity];
};
