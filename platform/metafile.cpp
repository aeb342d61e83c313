/*
 * Builds an enhanced metafile in memory: drawing calls append records to a byte buffer, and Close
 * puts a header before them and an end record after. The header needs totals known only at the end
 * (length, record and object counts, drawn box), so they are gathered along the way. The mapping
 * mode in force at a call decides how its coordinates widen the box and how wide text runs. Once
 * the closed buffer holds bytes, further records are dropped.
 */
#include "platform/metafile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/clipboard.h"
#include "platform/fileio.h"
#include "platform/text.h"

namespace platform {

namespace {

constexpr uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kVersion = 0x00010000;
constexpr uint32_t kHeaderSize = 108;  // with both header extensions
constexpr uint32_t kTextRecordFixed = 76;
constexpr uint32_t kCompatibleGraphics = 1;
constexpr uint32_t kBrushSolid = 0;
// The default font's character cell on the reference device, in pixels.
constexpr int kCellWidth = 8, kCellHeight = 16;

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
uint32_t Bits(float f)
{
    uint32_t v = 0;
    std::memcpy(&v, &f, sizeof v);
    return v;
}
uint32_t Pad4(uint32_t n) { return (n + 3u) & ~3u; }

}  // namespace

std::u16string EmfText(const std::string& text)
{
    std::u16string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned c = s[i];
        int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + size_t(len) <= n;
        for (int k = 1; ok && k < len; ++k) {
            ok = (s[i + size_t(k)] & 0xC0) == 0x80;
            cp = (cp << 6) | (s[i + size_t(k)] & 0x3F);
        }
        // The least code point each length may carry: the pair C0 80 decodes to 0, below 0x80, and
        // is refused as overlong. Surrogate values are refused too, being no characters of their
        // own.
        static constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && cp >= kLeast[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        if (!ok) {
            // Takes just the one byte as Windows-1252 and goes on at the next, so a valid sequence
            // behind a bad byte still decodes. AnsiToUtf8 must return valid UTF-8 here, or the
            // recursion would not end.
            for (char16_t u : EmfText(AnsiToUtf8(std::string_view(text.data() + i, 1))))
                out.push_back(u);
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // A pair for U+1F600: less 0x10000 leaves 0xF600, whose upper bits 0x3D give D83D and
            // lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        i += size_t(len);
    }
    return out;
}

std::optional<EnhancedMetafile> EnhancedMetafile::Create(const Rect& frame, std::u16string description)
{
    if (frame.right < frame.left || frame.bottom < frame.top)
        return std::nullopt;
    return EnhancedMetafile(frame, std::move(description));
}

EnhancedMetafile::EnhancedMetafile(const Rect& frame, std::u16string description)
    : frame(frame), description(std::move(description))
{}

void EnhancedMetafile::Record(uint32_t type, std::initializer_list<uint32_t> words)
{
    // Close always writes a header, so a non-empty buffer marks the picture as finished.
    if (!closed.empty())
        return;
    Put32(records, type);
    // The size counts the type and size words too: LineTo with its two words makes 16 bytes.
    Put32(records, uint32_t(8 + 4 * words.size()));
    for (uint32_t w : words)
        Put32(records, w);
    ++recordCount;
}

uint32_t EnhancedMetafile::CreatePen(int style, int width, Color colour)
{
    // Handles start at 1 because entry 0 of the table is reserved; Close counts it in.
    const uint32_t handle = ++objects;
    Record(kEmrCreatePen, {handle, uint32_t(style), uint32_t(width), 0u, colour});
    return handle;
}

uint32_t EnhancedMetafile::CreateSolidBrush(Color colour)
{
    const uint32_t handle = ++objects;
    Record(kEmrCreateBrushIndirect, {handle, kBrushSolid, colour, 0u});
    return handle;
}

void EnhancedMetafile::SelectObject(uint32_t handle) { Record(kEmrSelectObject, {handle}); }
void EnhancedMetafile::SetBkMode(int mode) { Record(kEmrSetBkMode, {uint32_t(mode)}); }
void EnhancedMetafile::SetBkColor(Color colour) { Record(kEmrSetBkColor, {colour}); }
void EnhancedMetafile::SetTextColor(Color colour) { Record(kEmrSetTextColor, {colour}); }

void EnhancedMetafile::SetMapMode(int mode)
{
    // Include and CharAdvance know just these two modes; another is dropped without a record, so
    // picture and box stay in step.
    if (mode != kEmfMapText && mode != kEmfMapHiMetric)
        return;
    mapMode = mode;
    Record(kEmrSetMapMode, {uint32_t(mode)});
}

// Widens the drawn box by a logical point, turned into reference-device pixels.
void EnhancedMetafile::Include(int x, int y)
{
    int px = x, py = y;
    if (mapMode == kEmfMapHiMetric) {
        // Hundredths of a millimetre times 10 are micrometres: x = 2540 gives 25400 * 1920 /
        // 508000 = 96 pixels. y changes sign, as it grows upwards in this mode and downwards in
        // pixels.
        px = int(std::lround(double(x) * 10.0 * kEmfReferencePixels.cx / kEmfReferenceMicrometres.cx));
        py = int(std::lround(-double(y) * 10.0 * kEmfReferencePixels.cy / kEmfReferenceMicrometres.cy));
    }
    // The first point replaces the initial box, whose right and bottom of -1 mean empty; joining
    // the two would pull the box to the origin.
    if (!drawn) {
        bounds = {px, py, px, py};
        drawn = true;
        return;
    }
    bounds.left = std::min(bounds.left, px);
    bounds.top = std::min(bounds.top, py);
    bounds.right = std::max(bounds.right, px);
    bounds.bottom = std::max(bounds.bottom, py);
}

void EnhancedMetafile::MoveTo(int x, int y)
{
    Record(kEmrMoveToEx, {uint32_t(x), uint32_t(y)});
    curX = x, curY = y;
}

void EnhancedMetafile::LineTo(int x, int y)
{
    Record(kEmrLineTo, {uint32_t(x), uint32_t(y)});
    Include(curX, curY);
    Include(x, y);
    curX = x, curY = y;
}

int EnhancedMetafile::CharAdvance() const
{
    // In hundredths of a millimetre: 8 * 508000 / 19200 is 211.67, rounded to 212.
    return mapMode == kEmfMapHiMetric
               ? int(std::lround(kCellWidth * kEmfReferenceMicrometres.cx / (10.0 * kEmfReferencePixels.cx)))
               : kCellWidth;
}

void EnhancedMetafile::TextOut(int x, int y, const std::string& text)
{
    // This record is written without Record, its length depending on the text, so it has to test
    // for a closed picture and count itself.
    if (!closed.empty())
        return;
    const std::u16string units = EmfText(text);
    const auto n = uint32_t(units.size());
    // Offsets count from the start of the record: three units take 6 bytes, padded to 8, so the
    // advances start at 84 and the record is 96 bytes long.
    const uint32_t offDx = kTextRecordFixed + Pad4(2 * n);
    const uint32_t size = offDx + 4 * n;
    // Hundredths of a millimetre per logical unit: 1 in the metric mode, about 26.46 for a pixel.
    const float scale = mapMode == kEmfMapHiMetric
                            ? 1.0f
                            : float(kEmfReferenceMicrometres.cx / (10.0 * kEmfReferencePixels.cx));
    Put32(records, kEmrExtTextOutW);
    Put32(records, size);
    for (uint32_t v : {0u, 0u, uint32_t(-1), uint32_t(-1)})  // not used by readers
        Put32(records, v);
    Put32(records, kCompatibleGraphics);
    Put32(records, Bits(scale));
    Put32(records, Bits(scale));
    Put32(records, uint32_t(x));
    Put32(records, uint32_t(y));
    Put32(records, n);
    Put32(records, kTextRecordFixed);
    Put32(records, 0);  // no options: neither clipped nor opaque
    for (uint32_t v : {0u, 0u, uint32_t(-1), uint32_t(-1)})
        Put32(records, v);
    Put32(records, offDx);
    for (char16_t u : units)
        Put16(records, uint16_t(u));
    if (n % 2)
        Put16(records, 0);
    const int advance = CharAdvance();
    for (uint32_t i = 0; i < n; ++i)
        Put32(records, uint32_t(advance));
    ++recordCount;
    // The text's cell: right of the reference point and below it.
    const int height = advance * kCellHeight / kCellWidth;
    Include(x, y);
    Include(int(std::min<int64_t>(int64_t(x) + int64_t(advance) * n, INT32_MAX)),
            mapMode == kEmfMapHiMetric ? y - height : y + height);
}

std::vector<uint8_t> EnhancedMetafile::Close()
{
    if (!closed.empty())
        return closed;
    const auto descBytes = uint32_t(2 * description.size());
    const uint32_t headerSize = kHeaderSize + Pad4(descBytes);
    constexpr uint32_t eofSize = 20;
    const auto total = uint32_t(headerSize + records.size() + eofSize);
    std::vector<uint8_t>& out = closed;
    out.reserve(total);
    Put32(out, kEmrHeader);
    Put32(out, headerSize);
    for (int v : {bounds.left, bounds.top, bounds.right, bounds.bottom})
        Put32(out, uint32_t(v));
    for (int v : {frame.left, frame.top, frame.right, frame.bottom})
        Put32(out, uint32_t(v));
    Put32(out, kSignature);
    Put32(out, kVersion);
    Put32(out, total);
    Put32(out, recordCount + 2);
    Put16(out, uint16_t(objects + 1));  // entry 0 is reserved
    Put16(out, 0);
    Put32(out, uint32_t(description.size()));
    Put32(out, description.empty() ? 0 : kHeaderSize);
    Put32(out, 0);  // no palette
    Put32(out, uint32_t(kEmfReferencePixels.cx));
    Put32(out, uint32_t(kEmfReferencePixels.cy));
    Put32(out, uint32_t(kEmfReferenceMicrometres.cx / 1000));
    // 285750 micrometres are 285.75 mm, written as 286; the exact figures follow further down in
    // micrometres.
    Put32(out, uint32_t(std::lround(kEmfReferenceMicrometres.cy / 1000.0)));
    Put32(out, 0);  // no pixel format
    Put32(out, 0);
    Put32(out, 0);  // no OpenGL records
    Put32(out, uint32_t(kEmfReferenceMicrometres.cx));
    Put32(out, uint32_t(kEmfReferenceMicrometres.cy));
    for (char16_t u : description)
        Put16(out, uint16_t(u));
    if (description.size() % 2)
        Put16(out, 0);
    out.insert(out.end(), records.begin(), records.end());
    Put32(out, kEmrEof);
    Put32(out, eofSize);
    Put32(out, 0);   // no palette entries
    Put32(out, 16);  // where they would start
    // The end record repeats its size as the last word, by which a reader can find its start from
    // the end of the picture.
    Put32(out, eofSize);
    records.clear();
    return closed;
}

bool SaveMetafile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The view carries its length, so zero bytes don't cut the picture short.
    return WriteFileAtomically(path,
                               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool PutMetafileOnClipboard(const std::vector<uint8_t>& bytes)
{
    return IsClipboardAvailable() && SetClipboardData(kClipboardMetafileFormat, bytes, true);
}

}  // namespace platform
