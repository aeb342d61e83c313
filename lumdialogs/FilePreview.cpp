/*
 * Reads just enough of design, marker, rule library and fabric pattern files to preview them, and
 * works out where the picture, the texts and a size item's swatch go. Each format has one reader
 * working on a stream; the variants for bytes, text or a path only set up that stream and pass it
 * on. Binary formats go through ByteReader, which is bounded by the stated size, so lengths found
 * in a file are checked before memory is taken for them. A failed picture gives no result, while
 * the rule and fabric readers return what they had gathered so far. The layout functions draw
 * nothing: they turn those results and a frame into rectangles and text positions.
 */
#include "lumdialogs/FilePreview.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <istream>
#include <sstream>

#include "platform/text.h"

namespace {

// Fixed-width little-endian reads that never pass the stated end of the stream.
class ByteReader {
public:
    // size must be the number of bytes from the stream's current position to its end, since all
    // limits are counted down from it.
    ByteReader(std::istream& in, uint64_t size) : m_in(in), m_remaining(size) {}
    uint64_t Remaining() const { return m_remaining; }

    bool Byte(uint8_t& b) { return Raw(&b, 1); }
    bool I16(int16_t& v)
    {
        uint8_t b[2];
        if (!Raw(b, 2))
            return false;
        // Bytes FE FF combine to 0xFFFE, which the last cast turns into -2.
        v = int16_t(uint16_t(b[0] | (b[1] << 8)));
        return true;
    }
    bool I32(int32_t& v)
    {
        uint8_t b[4];
        if (!Raw(b, 4))
            return false;
        // Each byte is widened to unsigned before the shift, because shifting a plain int by 24
        // could run into its sign bit.
        v = int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
        return true;
    }
    // The four bytes are consumed even when the tag does not match, so a caller cannot try another
    // tag at the same place.
    bool Expect(int32_t tag)
    {
        int32_t v;
        return I32(v) && v == tag;
    }
    bool Bytes(uint8_t* out, size_t n) { return Raw(out, n); }
    bool Skip(uint64_t n)
    {
        if (n > m_remaining)
            return Fail();
        m_in.ignore(std::streamsize(n));
        // The stream may hold less than the stated size; the count actually passed over decides.
        if (uint64_t(m_in.gcount()) != n)
            return Fail();
        m_remaining -= n;
        return true;
    }

private:
    // Dropping the remainder to 0 makes a failure final: later reads of one byte or more fail
    // without touching the stream.
    bool Fail()
    {
        m_remaining = 0;
        return false;
    }
    bool Raw(void* p, size_t n)
    {
        if (n > m_remaining)
            return Fail();
        m_in.read(static_cast<char*>(p), std::streamsize(n));
        if (size_t(m_in.gcount()) != n)
            return Fail();
        m_remaining -= n;
        return true;
    }

    std::istream& m_in;
    uint64_t m_remaining;
};

// A string stream over a copy of the bytes: the readers need only one code path.
std::istringstream MemoryStream(std::span<const uint8_t> bytes)
{
    return std::istringstream(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                              std::ios::binary);
}

// The error_code overloads report a missing or unreadable path as no value instead of throwing.
// Directories and other special files are turned away too, as they have no usable size.
std::optional<uint64_t> RegularFileSize(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || ec)
        return std::nullopt;
    uint64_t size = std::filesystem::file_size(path, ec);
    if (ec)
        return std::nullopt;
    return size;
}

bool EndsWithNoCase(std::string_view s, std::string_view end)
{
    // The length test must come first: for a shorter s the subtraction would wrap around and
    // substr would throw.
    return s.size() >= end.size() && platform::EqualNoCase(s.substr(s.size() - end.size()), end);
}

constexpr uint8_t kSyncTag = 11;
constexpr uint8_t kBlockTag = 124;

// A name field of a rule library: tagBefore, L, tagAfter, then L characters and a
// terminating zero. The kept name is cut at kMaxRuleNameChars and at an embedded zero.
bool ReadRuleName(ByteReader& r, int32_t tagBefore, int32_t tagAfter, std::string* name)
{
    int32_t len;
    if (!r.Expect(tagBefore) || !r.I32(len) || !r.Expect(tagAfter))
        return false;
    // Tested before the string is allocated, with 64-bit arithmetic so that the + 1 for the
    // terminating zero cannot overflow.
    if (len < 0 || uint64_t(len) + 1 > r.Remaining())
        return false;
    const size_t keep = std::min<size_t>(size_t(len), kMaxRuleNameChars);
    std::string text(keep, '\0');
    if (!r.Bytes(reinterpret_cast<uint8_t*>(text.data()), keep))
        return false;
    // Passes over the characters beyond the cut and the terminating zero, so that the next read
    // starts at the next field. An uncut name of 5 characters skips 5 + 1 - 5 = 1 byte.
    if (!r.Skip(uint64_t(len) + 1 - keep))
        return false;
    if (name) {
        // Without an embedded zero find returns npos, and the minimum then keeps the full length.
        text.resize(std::min(text.find('\0'), text.size()));
        *name = std::move(text);
    }
    return true;
}

// One rule record after its kind; false when the reading must end.
bool ReadRuleRecord(ByteReader& r, int32_t kind, std::string& name)
{
    // The name is stored before the rest of the record is read, so a record that breaks off later
    // still shows its name.
    if (!ReadRuleName(r, 0, 1, &name))
        return false;
    int32_t sizes, rows;
    if (!r.Expect(2) || !r.I32(sizes) || !r.Expect(3) || !r.I32(rows))
        return false;
    // (sizes - 1) x rows value pairs of 16 bytes each: refuse what the file cannot hold.
    const int64_t pairs = std::max<int64_t>(0, (int64_t(sizes) - 1) * int64_t(rows));
    if (uint64_t(pairs) > r.Remaining() / 16)
        return false;
    // The values are not kept; they are read to check their tags and to reach the next record. 5
    // sizes and 3 rows make 4 * 3 = 12 pairs, or 192 bytes.
    for (int64_t i = 0; i < pairs; ++i) {
        int32_t value;
        if (!r.Expect(4) || !r.I32(value) || !r.Expect(5) || !r.I32(value))
            return false;
    }
    // Kind 5 carries one more name per row. Passing null reads past each of them without keeping
    // it.
    if (kind == 5) {
        for (int32_t i = 0; i < rows; ++i)
            if (!ReadRuleName(r, 6, 7, nullptr))
                return false;
    }
    return true;
}

// What separates the words of a fabric file line.
constexpr std::string_view kFabricBlanks = " \t\r";

bool IsBlank(char c) { return kFabricBlanks.find(c) != std::string_view::npos; }

// Reads one line of at most maxChars characters (the line end not counted).
// False at the end of the input or for a longer line: both end the reading.
bool ReadLimitedLine(std::istream& in, std::string& line, size_t maxChars)
{
    line.clear();
    std::istream::int_type c;
    bool any = false;
    while ((c = in.get()) != std::istream::traits_type::eof()) {
        // Tells an empty line, which is a valid result, from the end of the input. A last line
        // without '\n' counts as a line as well.
        any = true;
        if (c == '\n')
            break;
        line.push_back(char(c));
        // With a limit of 10, an 11th character is let through in case it is the '\r'; a 12th ends
        // the reading. If the 11th was something else, the final size test refuses the line.
        if (line.size() > maxChars + 1)
            return false;  // room for a '\r' before '\n'
    }
    if (!any)
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line.size() <= maxChars;
}

int TextWidth(const std::string& text, int charWidth, const PreviewTextWidth& measure)
{
    if (measure) {
        int w = measure(text);
        // A negative width means the measuring failed, and the estimate of one charWidth per byte
        // is used instead.
        if (w >= 0)
            return w;
    }
    return int(text.size()) * charWidth;
}

}  // namespace

// ---------------------------------------------------------------------------

PictureFileType PictureFileTypeOf(std::string_view path)
{
    // The endings are compared without a dot and without regard to case, so any path that ends in
    // these three letters counts.
    if (EndsWithNoCase(path, "DSN"))
        return PictureFileType::Design;
    if (EndsWithNoCase(path, "DSP"))
        return PictureFileType::Marker;
    return PictureFileType::None;
}

// Expects an optional sync record, the block tag, a 32-bit length, the picture bytes and a 16-bit
// kind, in that order. Anything out of place gives no value, never a partly filled block.
std::optional<PictureBlock> ReadPictureBlock(std::istream& in, uint64_t streamSize, PictureFileType type)
{
    if (type == PictureFileType::None)
        return std::nullopt;
    ByteReader r(in, streamSize);
    uint8_t tag;
    if (!r.Byte(tag))
        return std::nullopt;
    if (tag == kSyncTag) {
        // The sync record (text summary) runs up to the first pair 11, 11 after its tag.
        uint8_t prev = 0, b;
        // prev starts at 0, so the opening tag does not count as half of the closing pair: 11, 11,
        // 65 runs on, while 11, 11, 11 ends at the third byte. The loop ends at the latest when
        // the bytes run out.
        for (;;) {
            if (!r.Byte(b))
                return std::nullopt;
            if (b == kSyncTag && prev == kSyncTag)
                break;
            prev = b;
        }
        if (!r.Byte(tag))
            return std::nullopt;
    } else if (!r.Byte(tag)) {
        return std::nullopt;
    }
    // Both branches leave the second tag here. Without a sync record the first byte is passed over
    // whatever its value, and the byte after it must be the block tag.
    if (tag != kBlockTag)
        return std::nullopt;

    int32_t len;
    if (!r.I32(len) || len <= 0 || len > kMaxPictureBlockBytes)
        return std::nullopt;
    // The picture and its closing kind must be in the file before anything is allocated.
    if (uint64_t(len) + 2 > r.Remaining())
        return std::nullopt;

    PictureBlock block;
    const long padding = type == PictureFileType::Design ? kDesignBlockPadding : kMarkerBlockPadding;
    // The padding after the picture stays zero and is not part of pictureBytes, so the buffer is
    // larger than the picture it reports.
    block.buffer.assign(size_t(len) + size_t(padding), 0);
    block.pictureBytes = len;
    if (!r.Bytes(block.buffer.data(), size_t(len)))
        return std::nullopt;
    // The kind follows the picture in the file, so it can be checked only after the picture has
    // been read; 0 is refused.
    if (!r.I16(block.pictureKind) || block.pictureKind == 0)
        return std::nullopt;
    return block;
}

std::optional<PictureBlock> ReadPictureBlock(std::span<const uint8_t> bytes, PictureFileType type)
{
    auto in = MemoryStream(bytes);
    return ReadPictureBlock(in, bytes.size(), type);
}

std::optional<PictureBlock> ReadPictureBlockFile(const std::string& path)
{
    // The type is settled from the name alone, so other files are turned away without touching the
    // disk.
    const PictureFileType type = PictureFileTypeOf(path);
    if (type == PictureFileType::None)
        return std::nullopt;
    auto size = RegularFileSize(path);
    if (!size)
        return std::nullopt;
    // Binary mode keeps the bytes read in step with the file size; line end conversion would make
    // the two differ.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return ReadPictureBlock(in, *size, type);
}

// ---------------------------------------------------------------------------

RuleLibraryPreview ReadRuleLibraryPreview(std::istream& in, uint64_t streamSize)
{
    // Returned on every way out, so a file that breaks off still yields the counts and names read
    // up to that point.
    RuleLibraryPreview out;
    ByteReader r(in, streamSize);
    if (!r.Expect(kRuleLibraryMagic) || !r.Expect(0))
        return out;

    int32_t sizes;
    if (!r.I32(sizes))
        return out;
    // The count is the one stated in the file and can exceed the number of names kept; a negative
    // one is shown as 0.
    out.sizeCount = std::max(sizes, 0);
    // All size names have to be read, even those past the preview's limit, because the rules come
    // after them.
    for (int32_t i = 0; i < sizes; ++i) {
        std::string name;
        if (!ReadRuleName(r, 1, 2, &name))
            return out;
        if (i < kPreviewNameCount)
            out.sizeNames[size_t(i)] = std::move(name);
    }

    int32_t rules;
    if (!r.Expect(3) || !r.I32(rules))
        return out;
    out.ruleCount = std::max(rules, 0);
    // Nothing is needed after the rules, so reading stops once the preview has its names. A
    // negative count makes the loop run zero times.
    const int32_t toRead = std::min(rules, int32_t(kPreviewNameCount));
    for (int32_t i = 0; i < toRead; ++i) {
        int32_t kind;
        // The length of an unknown kind of record cannot be told, so the rules after it are out of
        // reach as well.
        if (!r.I32(kind) || (kind != 4 && kind != 5))
            break;
        if (!ReadRuleRecord(r, kind, out.ruleNames[size_t(i)]))
            break;
    }
    return out;
}

RuleLibraryPreview ReadRuleLibraryPreview(std::span<const uint8_t> bytes)
{
    auto in = MemoryStream(bytes);
    return ReadRuleLibraryPreview(in, bytes.size());
}

RuleLibraryPreview ReadRuleLibraryPreviewFile(const std::string& path)
{
    auto size = RegularFileSize(path);
    if (!size)
        return {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return ReadRuleLibraryPreview(in, *size);
}

// ---------------------------------------------------------------------------

MaterialPreview ReadFabricPatternPreview(std::istream& in)
{
    MaterialPreview out;
    std::string line;
    // The count is tested first, so no further line is read once the names are full. An overlong
    // line ends the reading, but the names found before it are kept.
    while (out.count < kPreviewNameCount && ReadLimitedLine(in, line, kMaxFabricLineChars)) {
        std::string_view rest(line);
        while (!rest.empty() && IsBlank(rest.front()))
            rest.remove_prefix(1);
        size_t wordEnd = 0;
        while (wordEnd < rest.size() && !IsBlank(rest[wordEnd]))
            ++wordEnd;
        std::string_view word = rest.substr(0, wordEnd);
        if (platform::EqualNoCase(word, "End"))
            break;
        // The first word must match as a whole: "Materials" is passed over like any other line.
        if (!platform::EqualNoCase(word, "Material"))
            continue;
        // Everything after the first word is the name, inner blanks included: "Material  Blue 12 "
        // gives "Blue 12".
        std::string_view name = platform::TrimView(rest.substr(wordEnd), kFabricBlanks);
        if (name.empty())
            continue;
        out.names[size_t(out.count++)] = std::string(name);
    }
    return out;
}

MaterialPreview ReadFabricPatternPreview(std::string_view text)
{
    // The braces matter: with parentheses this line would declare a function instead of a stream.
    std::istringstream in{std::string(text)};
    return ReadFabricPatternPreview(in);
}

MaterialPreview ReadFabricPatternPreviewFile(const std::string& path)
{
    auto size = RegularFileSize(path);
    if (!size || *size == 0)
        return {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return ReadFabricPatternPreview(in);
}

// ---------------------------------------------------------------------------

platform::Rect FitPreviewPicture(const platform::Rect& frame, int width, int height, int inset)
{
    // Also guards the divisions below against a width or height of 0.
    if (width <= 0 || height <= 0 || frame.IsEmpty())
        return {};
    // The smaller ratio makes the picture fit both ways. A 100 by 25 picture in a 200 by 100 frame
    // gets min(2, 4) = 2, becomes 200 by 50 and starts 25 below the top. The lower limit of 1
    // keeps very flat pictures from vanishing.
    const double scale = std::min(double(frame.Width()) / width, double(frame.Height()) / height);
    // A hair above the product so that exact fits (100 x 2.0) are not lost to rounding.
    const int w = std::max(1, int(std::floor(width * scale + 1e-9)));
    const int h = std::max(1, int(std::floor(height * scale + 1e-9)));
    platform::Rect r;
    r.left = frame.left + (frame.Width() - w) / 2;
    r.top = frame.top + (frame.Height() - h) / 2;
    r.right = r.left + w;
    r.bottom = r.top + h;
    r.Inflate(-inset, -inset);
    return r;
}

int PreviewLineCount(const platform::Rect& frame, int lineHeight)
{
    if (lineHeight <= 0 || frame.Height() <= 0)
        return 0;
    // One line's height is held back: a frame 100 high with lines of 16 has room for 6 and reports
    // 5, before the cap on names.
    return std::clamp(frame.Height() / lineHeight - 1, 0, kPreviewNameCount);
}

PreviewTextLayout LayoutMaterialPreview(const platform::Rect& frame, PreviewFontMetrics font,
                                        const MaterialPreview& names, bool rightAligned,
                                        const PreviewTextWidth& measure)
{
    PreviewTextLayout out;
    out.columns.push_back(frame);
    const int w = std::max(font.charWidth, 1);
    const int lines = std::min({PreviewLineCount(frame, font.lineHeight), names.count, kPreviewNameCount});
    if (lines <= 0)
        return out;
    // Dividing by lines + 1 leaves a gap above the first line: 5 lines in a height of 100 stand at
    // 16, 32 and so on down to 80.
    const int spacing = frame.Height() / (lines + 1);
    for (int i = 0; i < lines; ++i) {
        const std::string& text = names.names[size_t(i)];
        const int y = frame.top + (i + 1) * spacing;
        // Right-aligned text ends one character width before the edge: with the edge at 200, a
        // character width of 6 and a text 30 wide, x is 164.
        const int x = rightAligned ? frame.right - w - TextWidth(text, w, measure) : frame.left + w / 2;
        out.texts.push_back({{x, y}, text, 0});
    }
    return out;
}

PreviewTextLayout LayoutRulePreview(const platform::Rect& frame, PreviewFontMetrics font,
                                    const RuleLibraryPreview& names, bool rightAligned,
                                    const std::string& headerSizes, const std::string& headerRules,
                                    const PreviewTextWidth& measure)
{
    PreviewTextLayout out;
    if (names.sizeCount <= 0 && names.ruleCount <= 0)
        return out;
    if (font.lineHeight <= 0)
        return out;
    const int w = std::max(font.charWidth, 1);
    // The longer of the two lists sets the spacing, so that both columns share the same rows.
    const int lines =
        std::min(PreviewLineCount(frame, font.lineHeight), std::max(names.sizeCount, names.ruleCount));
    const int spacing = frame.Height() / (lines + 1);
    const int middle = (frame.left + frame.right) / 2;
    // The rules get the wider column either way. In a frame from 0 to 200 with characters 5 wide
    // the split is at 90 with the sizes on the left, or at 110 with the rules on the left.
    const int split = rightAligned ? middle + 2 * w : middle - 2 * w;
    out.columns.push_back({frame.left, frame.top, split, frame.bottom});
    out.columns.push_back({split, frame.top, frame.right, frame.bottom});

    const std::string sizesText = FormatCount(headerSizes, names.sizeCount);
    const std::string rulesText = FormatCount(headerRules, names.ruleCount);
    // Each column is cut to its own count as well as to the shared number of lines, which keeps
    // the index within the name arrays.
    const int sizeLines = std::min({lines, names.sizeCount, kPreviewNameCount});
    const int ruleLines = std::min({lines, names.ruleCount, kPreviewNameCount});
    auto endingAt = [&](int end, const std::string& text) { return end - TextWidth(text, w, measure); };
    auto lineY = [&](int i) { return frame.top + (i + 1) * spacing; };

    if (!rightAligned) {
        out.texts.push_back({{frame.left + 3 * w / 2, frame.top}, sizesText, 0});
        for (int i = 0; i < sizeLines; ++i)
            out.texts.push_back({{frame.left + w / 2, lineY(i)}, names.sizeNames[size_t(i)], 0});
        out.texts.push_back({{middle - w / 2, frame.top}, rulesText, 1});
        for (int i = 0; i < ruleLines; ++i)
            out.texts.push_back({{middle - 3 * w / 2, lineY(i)}, names.ruleNames[size_t(i)], 1});
    } else {
        // Half the frame's width in whole characters. For the same 200 wide frame this is 20: the
        // rules heading ends at 0 + 2 + 100 = 102, and the sizes heading at 93 + 105 = 198, flush
        // with the size names.
        const int half = frame.Width() / w / 2;
        out.texts.push_back({{endingAt(frame.left + w / 2 + w * half, rulesText), frame.top}, rulesText, 0});
        for (int i = 0; i < ruleLines; ++i) {
            const std::string& t = names.ruleNames[size_t(i)];
            out.texts.push_back({{endingAt(split - w / 2, t), lineY(i)}, t, 0});
        }
        out.texts.push_back(
            {{endingAt(middle - 3 * w / 2 + w * (half + 1), sizesText), frame.top}, sizesText, 1});
        for (int i = 0; i < sizeLines; ++i) {
            const std::string& t = names.sizeNames[size_t(i)];
            out.texts.push_back({{endingAt(frame.right - w / 2, t), lineY(i)}, t, 1});
        }
    }
    // Rules the reading never got to have no name: nothing to write for them.
    std::erase_if(out.texts, [](const PreviewText& t) { return t.text.empty(); });
    return out;
}

// Replaces the first "%d" by hand, so the text is never interpreted as a format: other percent
// signs stay as they are, and a text without "%d" comes back unchanged.
std::string FormatCount(const std::string& format, int n)
{
    std::string out = format;
    size_t at = out.find("%d");
    if (at != std::string::npos)
        out.replace(at, 2, std::to_string(n));
    return out;
}

SizeItemLayout LayoutSizeItem(const platform::Rect& item)
{
    const int m = item.Height() / 8;
    SizeItemLayout out;
    out.swatch.left = item.left + m;
    out.swatch.top = item.top + m;
    out.swatch.bottom = item.bottom - m;
    // The swatch is as wide as it is high unless the item is too narrow. An item 24 high has a
    // margin of 3 and a swatch of 18, from 3 to 21, with the text at 24; if it is only 15 wide,
    // the swatch ends at 12.
    out.swatch.right = std::min(out.swatch.left + (out.swatch.bottom - out.swatch.top), item.right - m);
    out.textLeft = out.swatch.right + m;
    return out;
}
