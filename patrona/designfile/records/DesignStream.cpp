#include "patrona/designfile/records/DesignStream.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "datrix/GenFile.h"
#include "import/designtags/DesignTags.h"
#include "patrona/designfile/records/DesignMemoryStream.h"
#include "platform/StateReset.h"
#include "platform/text.h"

namespace {

CDesignStreamState& State()
{
    static CDesignStreamState state;
    return state;
}

CDesignMemoryStream* Memory() { return State().CurrentDesignMemoryStream; }
CDesignClipboardStream* Clipboard() { return State().ClipboardStream; }

void CountReadError() { ++State().DesignReadErrors; }

// A real of a file or the clipboard that no design holds (its bytes ended `back` bytes
// before the target's position): the first is remembered, and each counts a read error.
void NoteDamagedReal(double value, FILE* file, long back)
{
    CountReadError();
    CDesignStreamState& s = State();
    if (s.DamagedRealOffset >= 0)
        return;
    s.DamagedRealOffset = std::max(0L, TellDesign(file) - back);
    s.DamagedReal = value;
}

// Whether a float's pattern is a NaN or an infinity (its exponent all ones). The format
// reads every pattern it does not accept as 0; these two are no number at all.
bool IsNonFiniteFloat(uint32_t bits) { return (bits & 0x7F800000u) == 0x7F800000u; }

double FloatOfBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Whether a double read is one that no design holds.
bool IsDamagedDouble(double value) { return !(std::fabs(value) <= platform::kReaderNumberLimit); }

// File and clipboard targets: one byte, -1 at the end.
int RawRead(FILE* file)
{
    if (auto* clip = Clipboard())
        return clip->ReadByte();
    if (!file)
        return -1;
    // One thread reads and writes design streams: stdio's lock per call is skipped
    // (files of a few hundred megabytes go through here a few bytes at a time).
    const int c = getc_unlocked(file);
    return c == EOF ? -1 : c;
}

// File and clipboard targets: n bytes; missing bytes read as 0 and count an error.
bool RawReadBytes(uint8_t* out, int n, FILE* file)
{
    int got = 0;
    if (!Clipboard() && file) {
        got = static_cast<int>(fread_unlocked(out, 1, static_cast<size_t>(n), file));
    } else {
        for (; got < n; ++got) {
            const int c = RawRead(file);
            if (c < 0)
                break;
            out[got] = static_cast<uint8_t>(c);
        }
    }
    if (got == n)
        return true;
    std::memset(out + got, 0, static_cast<size_t>(n - got));
    CountReadError();
    return false;
}

void RawWriteBytes(const uint8_t* bytes, int n, FILE* file)
{
    if (auto* clip = Clipboard()) {
        for (int i = 0; i < n; ++i)
            if (!clip->WriteByte(bytes[i]))
                MarkDesignWriteError();
        return;
    }
    if (!file) {
        MarkDesignWriteError();
        return;
    }
    // Unlocked like the reads: one call for the whole run. The few bytes of one value go
    // straight into the stream's buffer (millions of them in a large save).
    if (n <= 8) {
        for (int i = 0; i < n; ++i)
            if (putc_unlocked(bytes[i], file) == EOF) {
                MarkDesignWriteError();
                return;
            }
        return;
    }
    if (fwrite_unlocked(bytes, 1, static_cast<size_t>(n), file) != static_cast<size_t>(n))
        MarkDesignWriteError();
}

// A memory-stream read of n bytes that would pass the allocated end counts an error
// (the stream itself answers zeros).
void CheckMemoryRead(CDesignMemoryStream* ms, unsigned n)
{
    if (ms->Remaining() < n)
        CountReadError();
}

}  // namespace

CDesignStreamState& DesignStreamState() { return State(); }

void ForgetDamagedDesignReal()
{
    State().DamagedRealOffset = -1;
    State().DamagedReal = 0.0;
}

void ForgetUnreadableDesignReal()
{
    State().UnreadableRealWritten = false;
    State().UnreadableRealPiece = nullptr;
    State().UnreadableReal = 0.0;
}

bool DesignRealsWrittenAsFloats() { return !Memory() && !State().DesignRealsAreDoubles; }

bool CheckWrittenDesignRealFurther(double value, bool doubles)
{
    const bool readable = doubles ? !IsDamagedDouble(value)
                                  : std::fabs(value) <= std::numeric_limits<float>::max() &&
                                        std::fabs(static_cast<float>(value)) < 0x1p120f;
    if (readable)
        return true;
    CDesignStreamState& s = State();
    if (!s.UnreadableRealWritten) {
        s.UnreadableRealWritten = true;
        s.UnreadableRealPiece = s.PieceBeingWritten;
        s.UnreadableReal = value;
    }
    MarkDesignWriteError();
    return false;
}

void ResetDesignStream() { State() = CDesignStreamState(); }
VELMORA_STATE_RESET(Drawing, ResetDesignStream);

// --- reading ---------------------------------------------------------------------

int ReadDesignByte(FILE* file)
{
    if (auto* ms = Memory()) {
        CheckMemoryRead(ms, 1);
        return ms->ReadByte();
    }
    const int c = RawRead(file);
    if (c < 0) {
        CountReadError();
        return 0xFF;
    }
    return c;
}

int ReadDesignShort(FILE* file)
{
    if (auto* ms = Memory()) {
        CheckMemoryRead(ms, 2);
        return ms->ReadShort();
    }
    uint8_t b[2];
    RawReadBytes(b, 2, file);
    return DecodeDesignShort(b);
}

int ReadDesignLong(FILE* file)
{
    if (auto* ms = Memory()) {
        CheckMemoryRead(ms, 4);
        return ms->ReadLong();
    }
    uint8_t b[4];
    RawReadBytes(b, 4, file);
    return DecodeDesignLong(b);
}

int ReadDesignInt(FILE* file)
{
    if (auto* ms = Memory()) {
        CheckMemoryRead(ms, ms->GetIntMode() ? 4 : 2);
        return ms->ReadInt();
    }
    return State().DesignIntsAreLong ? ReadDesignLong(file) : ReadDesignShort(file);
}

double ReadDesignReal(FILE* file)
{
    if (auto* ms = Memory()) {
        CheckMemoryRead(ms, ms->GetRealMode() ? 8 : 4);
        return ms->ReadReal();
    }
    if (State().DesignRealsAreDoubles) {
        uint8_t b[8];
        const bool whole = RawReadBytes(b, 8, file);
        const double value = DecodeDesignDouble(b, State().DesignKey);
        if (whole && IsDamagedDouble(value))
            NoteDamagedReal(value, file, 8);
        return value;
    }
    uint8_t b[4];
    if (!RawReadBytes(b, 4, file))
        return 0.0;
    if (const uint32_t bits = static_cast<uint32_t>(LoadDesignLE<4>(b)) ^ State().DesignKey;
        IsNonFiniteFloat(bits))
        NoteDamagedReal(FloatOfBits(bits), file, 4);
    return DecodeDesignFloat(b, State().DesignKey);
}

void ReadDesignReals(FILE* file, double* out, int n)
{
    if (Memory() || Clipboard() || !file) {
        for (int i = 0; i < n; ++i)
            out[i] = ReadDesignReal(file);
        return;
    }
    // From a file: the bytes of many reals at once, each decoded as ReadDesignReal decodes
    // it, a real cut by the end of the file read as ReadDesignReal reads it.
    const bool doubles = State().DesignRealsAreDoubles != 0;
    const size_t width = doubles ? 8 : 4;
    const uint32_t key = State().DesignKey;
    constexpr int block = 512;
    uint8_t bytes[8 * block];
    for (int done = 0; done < n;) {
        const int k = std::min(block, n - done);
        const size_t got = fread_unlocked(bytes, 1, width * static_cast<size_t>(k), file);
        const int whole = static_cast<int>(got / width);
        DecodeDesignReals(bytes, static_cast<int>(width), key, out + done, whole);
        for (int i = 0; i < whole; ++i) {
            const uint8_t* b = bytes + width * static_cast<size_t>(i);
            const uint32_t bits = static_cast<uint32_t>(LoadDesignLE<4>(b)) ^ key;
            if (doubles ? IsDamagedDouble(out[done + i]) : IsNonFiniteFloat(bits))
                NoteDamagedReal(doubles ? out[done + i] : FloatOfBits(bits), file,
                                static_cast<long>(got - width * static_cast<size_t>(i)));
        }
        for (int i = whole; i < k; ++i) {
            // Cut by the end of the file: missing bytes read as 0, a float as a whole 0.
            uint8_t* b = bytes + width * static_cast<size_t>(i);
            const size_t start = width * static_cast<size_t>(i);
            const size_t have = got > start ? got - start : 0;
            std::memset(b + have, 0, width - have);
            CountReadError();
            out[done + i] = doubles ? DecodeDesignDouble(b, key) : 0.0;
        }
        done += k;
    }
}

std::string ReadDesignStringWhole(FILE* file)
{
    std::string text;
    if (auto* ms = Memory()) {
        if (ms->IsEnd())
            CountReadError();
        while (!ms->IsEnd()) {
            const int c = ms->ReadByte();
            if (c == 0)
                break;
            text.push_back(static_cast<char>(c));
        }
        return text;
    }
    for (;;) {
        const int c = RawRead(file);
        if (c < 0) {
            CountReadError();
            break;
        }
        if (c == 0)
            break;
        text.push_back(static_cast<char>(c));
    }
    return text;
}

void ReadDesignString(FILE* file, char* buffer, int n)
{
    // The whole string is read; the buffer keeps what fits.
    const std::string text = ReadDesignStringWhole(file);
    if (!buffer || n <= 0)
        return;
    const size_t kept = std::min(text.size(), static_cast<size_t>(n - 1));
    std::memcpy(buffer, text.data(), kept);
    buffer[kept] = 0;
}

std::string ReadDesignString(FILE* file, int maxChars)
{
    std::vector<char> buffer(static_cast<size_t>(maxChars > 0 ? maxChars : 0) + 1);
    ReadDesignString(file, buffer.data(), static_cast<int>(buffer.size()));
    return std::string(buffer.data());
}

void SkipDesignString(FILE* file) { ReadDesignString(file, nullptr, 0); }

long DesignRemaining(FILE* file)
{
    if (auto* ms = Memory())
        return static_cast<long>(ms->Remaining());
    if (auto* clip = Clipboard())
        return clip->Remaining();
    if (!file)
        return 0;
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return LONG_MAX;  // not seekable: the reads themselves find the end
    const long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return end > here ? end - here : 0;
}

int SkipDesignBlock(FILE* file)
{
    const int count = ReadDesignLong(file);
    const long remaining = DesignRemaining(file);
    if (count < 0 || count > remaining) {
        CountReadError();
        if (remaining != LONG_MAX)
            SeekDesign(file, remaining, 1);
        return count;
    }
    if (remaining == LONG_MAX) {
        for (int i = 0; i < count; ++i)
            if (RawRead(file) < 0) {
                CountReadError();
                break;
            }
    } else {
        SeekDesign(file, count, 1);
    }
    return count;
}

int ReadDesignMemoryBlock(FILE* file, CGenFileMem& objectStream)
{
    const int count = ReadDesignLong(file);
    if (count < 1)
        return 0;
    const long remaining = DesignRemaining(file);
    if (count > remaining) {
        CountReadError();
        return 0;
    }
    const unsigned mark = DesignReadMark();
    std::vector<uint8_t> chunk;
    int left = count;
    while (left > 0) {
        const int n = left < 65536 ? left : 65536;
        chunk.resize(static_cast<size_t>(n));
        if (auto* ms = Memory()) {
            CheckMemoryRead(ms, static_cast<unsigned>(n));
            ms->ReadBytes(chunk.data(), static_cast<unsigned>(n));
        } else if (!RawReadBytes(chunk.data(), n, file)) {
            break;
        }
        objectStream.WriteD(chunk.data(), static_cast<unsigned>(n));
        left -= n;
    }
    objectStream.SeekBeg(0);
    return DesignReadFailedSince(mark) ? 0 : 1;
}

// --- writing ---------------------------------------------------------------------

void MarkDesignWriteError() { State().DesignWriteOk = 0; }

uint32_t ReadDesignKeyRecord(FILE* file)
{
    uint32_t key = 0;
    for (int i = 0; i < DesignKeyRecordLongs; ++i) {
        const int v = ReadDesignLong(file);
        if (i == DesignKeyRecordKeyIndex)
            key = static_cast<uint32_t>(v);
    }
    return key;
}

void WriteDesignByte(int value, FILE* file)
{
    if (auto* ms = Memory()) {
        if (!ms->WriteByte(value))
            MarkDesignWriteError();
        return;
    }
    const uint8_t b = static_cast<uint8_t>(value);
    RawWriteBytes(&b, 1, file);
}

void WriteDesignShort(int value, FILE* file)
{
    if (auto* ms = Memory()) {
        if (!ms->WriteShort(value))
            MarkDesignWriteError();
        return;
    }
    uint8_t b[2];
    StoreDesignLE<2>(b, static_cast<uint16_t>(value));
    RawWriteBytes(b, 2, file);
}

void WriteDesignLong(int value, FILE* file)
{
    if (auto* ms = Memory()) {
        if (!ms->WriteInt32(value))
            MarkDesignWriteError();
        return;
    }
    uint8_t b[4];
    StoreDesignLE<4>(b, static_cast<uint32_t>(value));
    RawWriteBytes(b, 4, file);
}

void WriteDesignInt(int value, FILE* file)
{
    if (auto* ms = Memory()) {
        if (!ms->WriteInt(value))
            MarkDesignWriteError();
        return;
    }
    if (State().DesignIntsAreLong)
        WriteDesignLong(value, file);
    else if (FitsDesignShortInt(value))
        WriteDesignShort(value, file);
    else
        MarkDesignWriteError();  // a wrapped value would read back as another number
}

void WriteDesignReal(double value, FILE* file)
{
    if (auto* ms = Memory()) {
        if (!ms->WriteReal(value))
            MarkDesignWriteError();
        return;
    }
    CheckWrittenDesignReal(value, State().DesignRealsAreDoubles != 0);
    uint8_t b[8];
    const uint8_t* end = State().DesignRealsAreDoubles ? EncodeDesignDouble(b, value, State().DesignKey)
                                                       : EncodeDesignFloat(b, value, State().DesignKey);
    RawWriteBytes(b, static_cast<int>(end - b), file);
}

void WriteDesignText(const char* text, FILE* file)
{
    if (!text)
        return;
    if (Memory()) {
        for (; *text; ++text)
            WriteDesignByte(static_cast<unsigned char>(*text), file);
        return;
    }
    if (const size_t n = std::strlen(text))
        RawWriteBytes(reinterpret_cast<const uint8_t*>(text), static_cast<int>(n), file);
}

void WriteDesignString(const char* text, FILE* file)
{
    WriteDesignText(text, file);
    WriteDesignByte(0, file);
}

void WriteDesignString(const std::string& text, FILE* file) { WriteDesignString(text.c_str(), file); }

void WriteDesignBlock(const unsigned char* bytes, FILE* file, int length)
{
    if (length < 0 || (length > 0 && !bytes))
        length = 0;
    WriteDesignLong(length, file);
    if (Memory()) {
        for (int i = 0; i < length; ++i)
            WriteDesignByte(bytes[i], file);
    } else if (length > 0) {
        RawWriteBytes(bytes, length, file);
    }
}

void WriteDesignModeMarkers(FILE* file)
{
    if (auto* ms = Memory()) {
        if (!ms->WriteModeMarkers())
            MarkDesignWriteError();
        return;
    }
    WriteDesignByte(State().DesignRealsAreDoubles ? DesignTagDoubles : DesignTagFloats, file);
    WriteDesignByte(State().DesignIntsAreLong ? DesignTagLongInts : DesignTagShortInts, file);
}

// --- modes and positioning -------------------------------------------------------

void SetDesignRealMode(int flag)
{
    if (auto* ms = Memory())
        ms->SetRealMode(flag);
    else
        State().DesignRealsAreDoubles = flag ? 1 : 0;
}

void SetDesignIntMode(int flag)
{
    if (auto* ms = Memory())
        ms->SetIntMode(flag);
    else
        State().DesignIntsAreLong = flag ? 1 : 0;
}

void ResetDesignModes()
{
    State().DesignRealsAreDoubles = 0;
    State().DesignIntsAreLong = 0;
}

int SeekDesign(FILE* file, long offset, int origin)
{
    if (auto* ms = Memory())
        return ms->Seek(offset, origin);
    if (auto* clip = Clipboard())
        return clip->Seek(offset, origin);
    if (!file || origin < 0 || origin > 2)
        return 1;
    return std::fseek(file, offset, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END) == 0 ? 0 : 1;
}

long TellDesign(FILE* file)
{
    if (auto* ms = Memory())
        return static_cast<long>(ms->Tell());
    if (auto* clip = Clipboard())
        return clip->Tell();
    return file ? std::ftell(file) : -1;
}

int IsDesignEnd(FILE* file)
{
    if (auto* ms = Memory())
        return ms->IsEnd();
    if (auto* clip = Clipboard())
        return clip->IsEnd();
    return file ? (std::feof(file) ? 1 : 0) : 1;
}

// --- gathered records ------------------------------------------------------------

CDesignRecordBuffer::CDesignRecordBuffer(FILE* file)
    : file(file), direct(Memory() != nullptr), doubles(State().DesignRealsAreDoubles != 0),
      longInts(State().DesignIntsAreLong != 0), key(State().DesignKey)
{}

CDesignRecordBuffer::CDesignRecordBuffer(FILE* file, std::vector<uint8_t>& capture)
    : file(file), direct(false), doubles(State().DesignRealsAreDoubles != 0),
      longInts(State().DesignIntsAreLong != 0), key(State().DesignKey), capture(&capture)
{}

void CDesignRecordBuffer::Flush()
{
    if (used > 0) {
        if (capture)
            capture->insert(capture->end(), bytes, bytes + used);
        else
            RawWriteBytes(bytes, used, file);
    }
    used = 0;
}

void CDesignRecordBuffer::RawLarge(const uint8_t* data, size_t n)
{
    Flush();
    if (n <= static_cast<size_t>(Capacity)) {
        std::memcpy(bytes, data, n);
        used = static_cast<int>(n);
    } else if (capture) {
        capture->insert(capture->end(), data, data + n);
    } else {
        RawWriteBytes(data, static_cast<int>(n), file);
    }
}

void CDesignRecordBuffer::Pass(int kind, double value)
{
    switch (kind) {
    case 'b': WriteDesignByte(static_cast<int>(value), file); break;
    case 'i': WriteDesignInt(static_cast<int>(value), file); break;
    case 'l': WriteDesignLong(static_cast<int>(value), file); break;
    default: WriteDesignReal(value, file); break;
    }
}

void CDesignRecordBuffer::String(const std::string& text, size_t maxChars)
{
    const size_t n = strnlen(text.c_str(), std::min(text.size(), maxChars));
    if (direct) {
        WriteDesignString(text.substr(0, n), file);
        return;
    }
    Raw(reinterpret_cast<const uint8_t*>(text.data()), n);
    *Room(1) = 0;
}
