#include "laymor/markerfile/MarkerStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "import/designtags/DesignCodec.h"
#include "laymor/marker/MarkerState.h"
#include "platform/clipboard.h"
#include "platform/profile.h"
#include "platform/StateReset.h"
#include "platform/text.h"

namespace laymor {

namespace {

// Reads size bytes from the input; the count read (clipboard bytes past the block read 0).
[[gnu::noinline]] std::size_t ReadRawSlowly(void* buffer, std::size_t size, std::FILE* file)
{
    ClipboardSource& clip = MarkerStream().clipboard;
    if (clip.active) {
        if (!clip.hasData)
            return 0;
        auto* out = static_cast<unsigned char*>(buffer);
        for (std::size_t i = 0; i < size; ++i) {
            long at = clip.position + static_cast<long>(i);
            out[i] = at >= 0 && at < static_cast<long>(clip.block.size())
                         ? clip.block[static_cast<std::size_t>(at)]
                         : 0;
        }
        clip.position += static_cast<long>(size);
        return size;
    }
    if (file == nullptr)
        return 0;
#if defined(__GLIBC__)
    // Bytes the stream has read ahead, taken from its buffer as getc_unlocked takes one.
    if (file->_IO_read_end - file->_IO_read_ptr >= static_cast<long>(size)) {
        std::memcpy(buffer, file->_IO_read_ptr, size);
        file->_IO_read_ptr += size;
        return size;
    }
#endif
    // The short values every record is made of, a byte at a time: the stream is the
    // reader's own (no other thread uses it), so no lock is taken per byte.
    if (size <= 8) {
        auto* out = static_cast<unsigned char*>(buffer);
        for (std::size_t i = 0; i < size; ++i) {
            const int c = getc_unlocked(file);
            if (c == EOF) {
                NoteMarkerDamage(file, "the file ends inside a record");
                return i;
            }
            out[i] = static_cast<unsigned char>(c);
        }
        return size;
    }
    const std::size_t got = std::fread(buffer, 1, size, file);
    if (got != size)
        NoteMarkerDamage(file, "the file ends inside a record");
    return got;
}

// ReadRawSlowly, with the usual case (a file whose buffer holds the bytes) inline in
// every reader of a value.
inline std::size_t ReadRaw(void* buffer, std::size_t size, std::FILE* file)
{
#if defined(__GLIBC__)
    if (!MarkerStream().clipboard.active && file != nullptr &&
        file->_IO_read_end - file->_IO_read_ptr >= static_cast<long>(size)) {
        std::memcpy(buffer, file->_IO_read_ptr, size);
        file->_IO_read_ptr += size;
        return size;
    }
#endif
    return ReadRawSlowly(buffer, size, file);
}

void WriteRaw(const void* data, std::size_t size, std::FILE* file)
{
    if (file == nullptr) {
        MarkerStream().writeOk = false;
        return;
    }
#if defined(__GLIBC__)
    // The few bytes of a value straight into the stream's buffer while it has room: a
    // marker of 60 MB is millions of them.
    if (file->_IO_write_ptr != nullptr &&
        file->_IO_write_end - file->_IO_write_ptr >= static_cast<long>(size)) {
        std::memcpy(file->_IO_write_ptr, data, size);
        file->_IO_write_ptr += size;
        return;
    }
#endif
    // The writer's own stream (no other thread uses it): no lock per value.
    if (fwrite_unlocked(data, 1, size, file) != size)
        MarkerStream().writeOk = false;
}

template <int N>
void PutLittleEndian(std::uint64_t v, std::FILE* file)
{
    std::uint8_t b[N];
    StoreDesignLE<N>(b, v);
    WriteRaw(b, N, file);
}

}  // namespace

void NoteMarkerDamage(std::FILE* file, const std::string& reason, long back)
{
    MarkerStreamState& s = MarkerStream();
    if (s.damageOffset >= 0)
        return;
    s.damage = reason;
    s.damageOffset = std::max(TellMarker(file) - back, 0L);
    s.damageHasOffset = true;
}

void NoteMarkerProblem(const std::string& reason)
{
    MarkerStreamState& s = MarkerStream();
    if (s.damageOffset >= 0)
        return;
    s.damage = reason;
    s.damageOffset = 0;
    s.damageHasOffset = false;
}

void NoteMarkerLimit(const std::string& reason)
{
    NoteMarkerProblem(reason);
    MarkerStreamState& s = MarkerStream();
    if (s.damage == reason)
        s.overLimit = true;
}

bool MarkerReadDamaged() { return MarkerStream().damageOffset >= 0; }

std::string MarkerDamageText()
{
    const MarkerStreamState& s = MarkerStream();
    if (s.overLimit)
        return s.damage;
    if (!s.damageHasOffset)
        return "damaged: " + s.damage;
    return "damaged at offset " + std::to_string(s.damageOffset) + ": " + s.damage;
}

void BeginMarkerRead()
{
    MarkerStreamState& s = MarkerStream();
    s.damage.clear();
    s.damageOffset = -1;
    s.overLimit = false;
    s.doubleReals = false;
    s.wideInts = false;
    s.realKey = 0;
    s.tryReadAll = platform::GetProfileInt("velmora.ini", kMarkerSettingsSection, "TryReadAll", 0);
}

int ReadMarkerByte(std::FILE* file)
{
    unsigned char b = 0;
    if (ReadRaw(&b, 1, file) != 1)
        return 255;  // the C library's end value cut to a byte
    return b;
}

std::int16_t ReadMarkerShort(std::FILE* file)
{
    std::uint8_t b[2];
    if (ReadRaw(b, 2, file) != 2)
        return 0;
    return DecodeDesignShort(b);
}

std::int32_t ReadMarkerLong(std::FILE* file)
{
    std::uint8_t b[4];
    if (ReadRaw(b, 4, file) != 4)
        return 0;
    return DecodeDesignLong(b);
}

std::int32_t ReadMarkerInt(std::FILE* file)
{
    return MarkerStream().wideInts ? ReadMarkerLong(file) : ReadMarkerShort(file);
}

double ReadMarkerReal(std::FILE* file, int decimals)
{
    MarkerStreamState& s = MarkerStream();
    // A block on the clipboard carries no key, and its floats are taken as they are.
    const bool fromFile = !s.clipboard.active;
    const std::uint32_t key = fromFile ? s.realKey : 0;
    const int width = s.doubleReals ? 8 : 4;
    std::uint8_t b[8];
    double value = 0.0;
    // Each width read as a constant size, so that the copy is one load.
    const bool read = s.doubleReals ? ReadRaw(b, 8, file) == 8 : ReadRaw(b, 4, file) == 4;
    if (read) {
        value = s.doubleReals ? DecodeDesignDouble(b, key) : DecodeDesignFloat(b, key, fromFile);
        // No length, position or angle of a marker comes near the reader limit: such a
        // number (or none at all) is a damaged file's.
        if (!std::isfinite(value) || std::fabs(value) > platform::kReaderNumberLimit) {
            NoteMarkerDamage(file, "a number that no marker holds", width);
            value = 0.0;
        }
    }
    return decimals >= 0 ? RoundedMarkerReal(value, decimals) : value;
}

double RoundedMarkerReal(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, decimals);
    double scaled = value * scale;
    // Rounded to a whole 32-bit number, halves away from zero.
    if (scaled > 2147483647.0)
        scaled = 2147483647.0;
    if (scaled < -2147483648.0)
        scaled = -2147483648.0;
    return static_cast<double>(std::lround(scaled)) / scale;
}

char* ReadMarkerString(std::FILE* file, char* buffer, int n)
{
    if (buffer == nullptr || n <= 0) {
        SkipMarkerString(file);
        static char empty[1] = {0};
        return buffer != nullptr ? buffer : empty;
    }
    int stored = 0;
    while (stored < n - 1) {
        int c = AtMarkerEnd(file) ? 0 : ReadMarkerByte(file);
        buffer[stored++] = static_cast<char>(c);
        if (c == 0)
            return buffer;
    }
    buffer[stored] = '\0';
    SkipMarkerString(file);
    return buffer;
}

void SkipMarkerString(std::FILE* file)
{
    while (!AtMarkerEnd(file))
        if (ReadMarkerByte(file) == 0)
            return;
}

std::int32_t SkipMarkerBytes(std::FILE* file)
{
    std::int32_t n = ReadMarkerLong(file);
    for (std::int32_t i = 0; i < n && !AtMarkerEnd(file); ++i)
        ReadMarkerByte(file);
    return n;
}

bool SkipMarkerIntBlock(std::FILE* file)
{
    const std::int32_t n = ReadMarkerInt(file);
    // A length that runs backwards or past the end cannot be skipped: the read would loop
    // over the same bytes or leave the input.
    if (n < 0 || !MarkerHasBytes(file, n))
        return false;
    return SkipMarkerInput(file, n);
}

bool SyncMarkerStream(std::FILE* file, int tag)
{
    int run = 0;
    while (!AtMarkerEnd(file)) {
        int c = ReadMarkerByte(file);
        run = c == tag ? run + 1 : 0;
        if (run == 2)
            return true;
    }
    return false;
}

bool SkipMarkerBlob(std::FILE* file, int endTag)
{
    const long start = TellMarker(file);
    const bool damagedBefore = MarkerReadDamaged();
    std::int32_t n = ReadMarkerLong(file);
    if (n >= 0 && MarkerHasBytes(file, n) && SkipMarkerInput(file, n)) {
        ReadMarkerShort(file);
        if (ReadMarkerByte(file) == endTag)
            return true;
    }
    // The stored length is wrong: find the trailer (a Short 1 or 0, then the end tag).
    // Running into the end on the way there is no damage of the file's.
    if (!damagedBefore) {
        MarkerStream().damage.clear();
        MarkerStream().damageOffset = -1;
    }
    SeekMarker(file, start, SEEK_SET);
    if (!MarkerStream().clipboard.active && file != nullptr)
        std::clearerr(file);
    int before = 255, previous = 255;
    while (!AtMarkerEnd(file)) {
        int c = ReadMarkerByte(file);
        if (c == endTag && previous == 0 && (before == 0 || before == 1))
            return true;
        before = previous;
        previous = c;
    }
    return false;
}

bool ReadMarkerKeyRecord(std::FILE* file)
{
    std::int32_t longs[DesignKeyRecordLongs];
    for (std::int32_t& v : longs)
        v = ReadMarkerLong(file);
    MarkerStream().realKey = static_cast<std::uint32_t>(longs[DesignKeyRecordKeyIndex]);
    return true;
}

namespace {

// The bytes the stream has read ahead and not yet handed out: that many are surely left, so
// the common questions (a byte more? a short block?) need no system call.
long BufferedBytes(std::FILE* file)
{
#if defined(__GLIBC__)
    return file->_IO_read_end > file->_IO_read_ptr
               ? static_cast<long>(file->_IO_read_end - file->_IO_read_ptr)
               : 0;
#else
    (void)file;
    return 0;
#endif
}

}  // namespace

bool MarkerHasBytes(std::FILE* file, long long n)
{
    if (!MarkerStream().clipboard.active && file != nullptr && n <= BufferedBytes(file))
        return true;
    return n <= MarkerBytesLeft(file);
}

bool SkipMarkerInput(std::FILE* file, long n)
{
    // Within the read-ahead the bytes are read past: a seek would drop the buffer and ask
    // the system for the position again.
    if (MarkerStream().clipboard.active || file == nullptr || n > BufferedBytes(file))
        return SeekMarker(file, n, SEEK_CUR) == 0;
    char scratch[4096];
    while (n > 0) {
        const std::size_t part = static_cast<std::size_t>(std::min<long>(n, sizeof scratch));
        if (std::fread(scratch, 1, part, file) != part)
            return false;
        n -= static_cast<long>(part);
    }
    return true;
}

bool AtMarkerEnd(std::FILE* file)
{
    const ClipboardSource& clip = MarkerStream().clipboard;
    if (clip.active)
        return !clip.hasData || clip.position >= static_cast<long>(clip.block.size());
    if (file == nullptr)
        return true;
    if (BufferedBytes(file) > 0)
        return false;
    if (feof_unlocked(file))
        return true;
    const int c = getc_unlocked(file);
    if (c == EOF)
        return true;
    std::ungetc(c, file);
    return false;
}

long TellMarker(std::FILE* file)
{
    const ClipboardSource& clip = MarkerStream().clipboard;
    if (clip.active)
        return clip.position;
    return file != nullptr ? std::ftell(file) : 0;
}

int SeekMarker(std::FILE* file, long offset, int origin)
{
    ClipboardSource& clip = MarkerStream().clipboard;
    if (!clip.active)
        return file != nullptr ? std::fseek(file, offset, origin) : 1;
    const long size = static_cast<long>(clip.block.size());
    long at;
    switch (origin) {
    case SEEK_SET: at = offset; break;
    case SEEK_CUR: at = clip.position + offset; break;
    case SEEK_END: at = size - offset; break;
    default: return 1;
    }
    if (at > size) {
        clip.position = size;
        return 2;
    }
    if (at < 0) {
        clip.position = 0;
        return 3;
    }
    clip.position = at;
    return 0;
}

std::size_t ReadMarkerBytes(void* buffer, std::size_t size, std::size_t count, std::FILE* file)
{
    if (size == 0 || count == 0)
        return 0;
    return ReadRaw(buffer, size * count, file) / size;
}

long MarkerBytesLeft(std::FILE* file)
{
    const ClipboardSource& clip = MarkerStream().clipboard;
    if (clip.active)
        return static_cast<long>(clip.block.size()) - clip.position;
    if (file == nullptr)
        return 0;
    // The file's size from its descriptor: seeking to the end and back would throw away the
    // stream's read buffer at every record that asks.
    const long here = std::ftell(file);
    struct stat st {};
    if (here < 0 || fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
            return 0;
        const long end = std::ftell(file);
        std::fseek(file, here, SEEK_SET);
        return end - here;
    }
    return static_cast<long>(st.st_size) - here;
}

void OpenClipboardSource(const std::string& formatName)
{
    ClipboardSource& clip = MarkerStream().clipboard;
    clip = ClipboardSource{};
    clip.active = true;
    if (std::optional<platform::ClipboardBytes> data = platform::GetClipboardData(formatName)) {
        clip.block = std::move(*data);
        clip.hasData = true;
    }
}

std::FILE* OpenMarkerInputFile(const char* path, std::string& problem)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        problem = errno == ENOENT   ? "the file does not exist"
                  : errno == EACCES ? "the file may not be read (no permission)"
                                    : std::string("the file cannot be read (") + std::strerror(errno) + ")";
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
        problem = ::fstat(fd, &st) != 0  ? "the file cannot be read"
                  : S_ISDIR(st.st_mode)  ? "it is a folder, not a marker file"
                  : !S_ISREG(st.st_mode) ? "it is not a regular file"
                                         : "the file is empty";
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        problem = "the file cannot be read";
        ::close(fd);
    }
    return file;
}

void CloseClipboardSource() { MarkerStream().clipboard = ClipboardSource{}; }

void WriteMarkerByte(int value, std::FILE* file)
{
    unsigned char b = static_cast<unsigned char>(value);
    WriteRaw(&b, 1, file);
}

void WriteMarkerShort(std::int16_t value, std::FILE* file)
{
    PutLittleEndian<2>(static_cast<std::uint16_t>(value), file);
}

void WriteMarkerLong(std::int32_t value, std::FILE* file)
{
    PutLittleEndian<4>(static_cast<std::uint32_t>(value), file);
}

void WriteMarkerInt(std::int32_t value, std::FILE* file) { WriteMarkerLong(value, file); }

void WriteMarkerDouble(double value, std::FILE* file)
{
    std::uint8_t b[8];
    EncodeDesignDouble(b, value, 0);
    WriteRaw(b, 8, file);
}

void WriteMarkerString(const char* text, std::FILE* file)
{
    const char* s = text != nullptr ? text : "";
    WriteRaw(s, std::strlen(s) + 1, file);
}

void WriteMarkerBlob(std::FILE* file, const void* data, std::int32_t length)
{
    WriteMarkerByte(TagBlob, file);
    WriteMarkerLong(length, file);
    if (length > 0)
        WriteRaw(data, static_cast<std::size_t>(length), file);
    WriteMarkerShort(1, file);
    WriteMarkerByte(TagBlobEnd, file);
}

UnknownTag OnUnknownMarkerTag()
{
    int mode = MarkerStream().tryReadAll;
    if (mode == 0)
        return UnknownTag::Fail;
    return mode < 0 ? UnknownTag::EndBlock : UnknownTag::Skip;
}

bool UnknownMarkerTagGoesOn(bool& end)
{
    switch (OnUnknownMarkerTag()) {
    case UnknownTag::Fail: return false;
    case UnknownTag::EndBlock: end = true; return true;
    case UnknownTag::Skip: return true;
    }
    return false;
}

bool SkipObjectStreamRecord(std::FILE* file)
{
    ReadMarkerLong(file);
    const std::int32_t length = ReadMarkerLong(file);
    if (length < 0 || !MarkerHasBytes(file, length))
        return false;
    return SkipMarkerInput(file, length);
}

VELMORA_STATE_STRUCT(Drawing, MarkerStream);

}  // namespace laymor
