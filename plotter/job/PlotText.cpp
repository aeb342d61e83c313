/*
 * Draws the texts of a plot job, either as a label in the device's own commands or as strokes from
 * a loaded font. LoadPlotFont reads the font file into the job's tables, and pDrawText later picks
 * the way: DeviceLabel when the caller asks for it or no font is loaded, otherwise glyph by glyph
 * through StrokeTo to pMoveTo and pLineTo. The font kind set at loading decides how the tables are
 * read, so loader and drawing code must agree on each layout. A refused font leaves its reason in
 * fontError and the job falls back to device labels.
 */
#include "plotter/job/PlotText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <optional>

#include "lumdialogs/LumUnits.h"
#include "misc/Point.h"
#include "platform/fileio.h"
#include "plotter/job/DeviceCodes.h"
#include "plotter/job/PlotJobInternal.h"
#include "plotter/job/PlotMotion.h"
#include "plotter/job/PlotToolSelect.h"
#include "plotter/job/PlotWriters.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Stroke fonts are small; a larger file is not one.
constexpr size_t kMaxFontBytes = size_t(64) << 20;

struct FontError {
    std::string reason;
};

// Comparing bits keeps +0 and -0 apart, which can give different directions, and lets a NaN match
// itself.
bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The cosine and sine of the last few angles asked for: the texts of a plot mostly share a
// few angles.
struct KeptCosSin {
    struct Entry {
        double angle = 0, cosine = 1, sine = 0;
    };
    std::array<Entry, 4> kept{};  // +0 is kept from the start
    // Slot 0 holds the angle +0 for good; new angles take slots 1, 2 and 3 in turn.
    std::size_t next = 1;
    void Of(double a, double* c, double* s)
    {
        for (const Entry& e : kept)
            if (SameBits(e.angle, a)) {
                *c = e.cosine;
                *s = e.sine;
                return;
            }
        Entry& e = kept[next];
        next = next + 1 < kept.size() ? next + 1 : 1;
        e = {a, std::cos(a), std::sin(a)};
        *c = e.cosine;
        *s = e.sine;
    }
};

// Reads a little-endian word. The bounds check throws, so a short file ends the load in
// LoadPlotFont instead of reading past the string.
uint16_t U16At(const std::string& b, size_t at)
{
    if (at + 2 > b.size())
        throw FontError{"the file ends inside its tables"};
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

uint8_t U8At(const std::string& b, size_t at)
{
    if (at >= b.size())
        throw FontError{"the file ends inside its header"};
    return uint8_t(b[at]);
}

// Layout: S stroke bytes in all, N characters from code F on, then from byte 144 N two-byte
// offsets, N widths and the strokes. With N = 96 the strokes begin at 144 + 288 = 432.
void LoadKind1(PlotParms* job, const std::string& b)
{
    const size_t S = U16At(b, 96);
    if (S == 0)
        throw FontError{"the font has no stroke data"};
    const size_t N = U16At(b, 129);
    const size_t F = U8At(b, 132);
    const int T = int8_t(U8At(b, 136));
    const int B = int8_t(U8At(b, 138));
    if (F + N > 256)
        throw FontError{"the font's characters run past code 255"};
    const size_t strokes = 144 + 3 * N;
    // This also covers the width bytes, which the loop below reads without a check of their own.
    if (strokes + S > b.size())
        throw FontError{"the file is shorter than its stroke data"};
    job->fontOffsets.assign(256, 0);
    job->fontWidths.assign(256, 0);
    for (size_t i = 0; i < N; ++i) {
        const uint16_t offset = U16At(b, 144 + 2 * i);
        if (offset >= S)
            throw FontError{"a glyph starts past the stroke data"};
        job->fontOffsets[F + i] = offset;
        job->fontWidths[F + i] = uint8_t(b[144 + 2 * N + i]);
    }
    job->fontStrokes.assign(b.begin() + long(strokes), b.begin() + long(strokes + S));
    // T and B are signed bytes, and their distance is the glyph height in font units: 21 and -7
    // give 28, so a text of height h is drawn at h/28 per unit. Distances below 2 keep the scale
    // 1, which also avoids a division by zero.
    const int height = std::abs(T - B);
    job->textScale = height < 2 ? 1.0 : 1.0 / height;
}

void LoadKind2(PlotParms* job, const std::string& b)
{
    const size_t T = U16At(b, 4);
    if (U8At(b, 6) != 1)
        throw FontError{"the font's version is not 1"};
    const int table = U8At(b, 7);
    if (table != 2 && table != 4)
        throw FontError{"the font's table kind is neither 2 nor 4"};
    const size_t chars = table == 4 ? 256 : 128;
    // The overhead is the part of the size field T that is not stroke words. T leaves out the
    // first ten bytes of the file: with table kind 4 the words start at 16 + 514 + 256 = 786, and
    // 786 - 10 = 776; with kind 2 they start at 402, giving 392.
    const size_t overhead = table == 4 ? 776 : 392;
    if (T <= overhead)
        throw FontError{"the font has no stroke words"};
    const size_t M = T - overhead;  // bytes of stroke words
    const size_t widthsAt = 16 + 2 * (chars + 1), wordsAt = widthsAt + chars;
    if (wordsAt + M > b.size())
        throw FontError{"the file is shorter than its size field says"};
    job->fontOffsets.assign(257, 0);
    job->fontWidths.assign(256, 0);
    // There is one offset more than characters, since a glyph ends where the next one starts.
    for (size_t c = 0; c <= chars; ++c) {
        const uint16_t offset = U16At(b, 16 + 2 * c);
        if (offset > M)
            throw FontError{"a glyph lies past the stroke words"};
        job->fontOffsets[c] = offset;
    }
    for (size_t c = 0; c < chars; ++c)
        job->fontWidths[c] = uint8_t(b[widthsAt + c]);
    // Codes beyond a 128-character table get equal start and end offsets, so they have no strokes;
    // their widths stay 0.
    for (size_t c = chars + 1; c <= 256; ++c)
        job->fontOffsets[c] = job->fontOffsets[chars];
    job->fontWords.resize(M / 2);
    for (size_t i = 0; i < M / 2; ++i)
        job->fontWords[i] = U16At(b, wordsAt + 2 * i);
}

void LoadGlyphBlocks(PlotParms* job, const std::string& b)
{
    // Words here are big-endian, unlike those of the other two kinds, and start after the four tag
    // bytes. LoadPlotFont has made sure of those four bytes, without which the size below would
    // wrap around.
    auto word = [&](size_t i) { return uint16_t((uint8_t(b[4 + 2 * i]) << 8) | uint8_t(b[5 + 2 * i])); };
    const size_t count = (b.size() - 4) / 2;  // an odd last byte is ignored
    size_t i = 0;
    while (i + 1 < count) {
        const uint16_t code = word(i++);
        const uint16_t width = word(i++) & 0xFF;
        std::vector<uint16_t> strokes;
        while (i < count) {
            const uint16_t w = word(i++);
            if (w == 0xFFFF)
                break;
            strokes.push_back(w);
            // 255 is the largest stroke count that fits the upper byte of the packed word.
            if (strokes.size() == 255) {
                ++i;  // the word after the 255th is dropped
                break;
            }
        }
        job->fontWords.push_back(code);
        // Count and width share one word: 3 strokes of width 20 give 3 * 256 + 20 = 788, which
        // FindGlyph takes apart again.
        job->fontWords.push_back(uint16_t(strokes.size() * 256 + width));
        job->fontWords.insert(job->fontWords.end(), strokes.begin(), strokes.end());
    }
    job->textScale = 1.0 / 128;
}

// The record of a code in the glyph blocks: its strokes and width; nullopt when absent.
struct GlyphRef {
    const uint16_t* strokes;
    int count;
    int width;
};

// Walks the records from the start, so the first record of a code wins. The strokes pointer leads
// into fontWords and holds only until the font is freed or loaded anew.
std::optional<GlyphRef> FindGlyph(const PlotParms* job, unsigned code)
{
    const auto& w = job->fontWords;
    for (size_t i = 0; i + 1 < w.size();) {
        const int count = w[i + 1] >> 8;
        if (w[i] == code)
            return GlyphRef{w.data() + i + 2, count, w[i + 1] & 0xFF};
        i += 2 + size_t(count);
    }
    return std::nullopt;
}

struct TextFrame {
    double originX, originY;
    double along, across;  // glyph sizes
    double cosA, sinA;
};

// Scales a glyph point, turns it by the text angle and moves it to the glyph's origin. At 90
// degrees, with a size of 0.1, the point (2, 0) lands 0.2 above the origin.
void StrokeTo(PlotParms* job, const TextFrame& f, double px, double py, bool draw)
{
    const double x = f.originX + f.along * px * f.cosA - f.across * py * f.sinA;
    const double y = f.originY + f.along * px * f.sinA + f.across * py * f.cosA;
    if (draw)
        pLineTo(job, x, y);
    else
        pMoveTo(job, x, y, 0);
}

// Bit 6 is the sign of a seven-bit number: 0x3F is 63, 0x40 is -64 and 0x7F is -1.
int Signed7(int v) { return v & 0x40 ? v - 128 : v; }

void DrawKind1Glyph(PlotParms* job, TextFrame& f, unsigned code)
{
    const auto& s = job->fontStrokes;
    for (size_t at = job->fontOffsets[code] & ~1u; at + 1 < s.size(); at += 2) {
        // The top bits of the two bytes form the operation: 2 moves, 3 draws, and 0 or 1 ends the
        // glyph. The lower seven bits hold x and y. Strokes come in pairs, hence the even start
        // offset.
        const int op = ((s[at] >> 7) << 1) | (s[at + 1] >> 7);
        if (op != 2 && op != 3)
            break;
        StrokeTo(job, f, Signed7(s[at] & 0x7F), Signed7(s[at + 1] & 0x7F), op == 3);
    }
}

// Strokes of kinds 2, 3 and 17; yDown for the glyph blocks, whose y runs downwards.
void DrawWordGlyph(PlotParms* job, TextFrame& f, const uint16_t* words, int count, int width, bool blocks,
                   double& offsetY)
{
    // A glyph-block font has its 1/128 in textScale already; the points of a kind 2 font are
    // scaled here.
    const double unit = blocks ? 1.0 : 1.0 / 128;
    bool combining = false;
    for (int k = 0; k < count; ++k) {
        const uint16_t w = words[k];
        // These first words mark a combining glyph. The origin steps back by its width, and the
        // caller's Advance adds the same amount again, so the next character starts where it would
        // have without this glyph.
        if (k == 0 && (w == 16385 || w == 16386 || (blocks && (w == 16509 || w == 16510)))) {
            combining = true;
            f.originX -= f.along * width * f.cosA;
            f.originY -= f.across * width * f.sinA;
            continue;
        }
        if (w & 0x4000) {
            // combiningGlyph still tells about the glyph before this one, because it is updated
            // only after the loop. After a combining glyph, such a word lifts the strokes that
            // follow by 15 units.
            if (job->combiningGlyph)
                offsetY = 15;
            continue;
        }
        // Bit 15 draws, bits 7 to 13 are x and bits 0 to 6 are y. The word 0x8564 draws to x 10
        // with a raw y of 100, which in a glyph block means 127 - 100 = 27.
        const int px = (w >> 7) & 0x7F, rawY = w & 0x7F;
        const double py = (blocks ? 127 - rawY : rawY) + offsetY;
        StrokeTo(job, f, px * unit, py * unit, (w & 0x8000) != 0);
    }
    job->combiningGlyph = combining ? 1 : 0;
}

void Advance(TextFrame& f, int width)
{
    f.originX += f.along * width * f.cosA;
    f.originY += f.across * width * f.sinA;
}

int TwoDecimals(PlotParms* job, double v) { return WriteTwoDecimals(job, v); }

// Gives a two-digit code, which the caller's three-byte buffer relies on. Letters run through rows
// of seven regardless of case: A is 11, H is 12, Z is 54. Characters without a code of their own
// become 74.
int GerberCode(unsigned char c)
{
    if (std::isalpha(c) && c < 128) {
        const int n = std::toupper(c) - 'A';
        return 10 * (n % 7 + 1) + (n / 7 + 1);
    }
    static const int digits[] = {36, 17, 27, 37, 47, 57, 67, 77, 16, 26};
    if (c >= '0' && c <= '9')
        return digits[c - '0'];
    if (c == ' ')
        return 15;
    if (c == '/')
        return 64;
    return 74;
}

// The text of a device label with the character that ends the device's label written as a
// blank: the rest of the text would be read as the device's commands ("FRONT_L" on DM-PL,
// whose labels end with "_", gave the label FRONT and the command L).
std::string LabelTextFor(int device, const std::string& text)
{
    char end = '\x03';
    if (device == kDeviceDmpl)
        end = '_';
    else if (device == kDeviceCybrid || device == kDeviceCybridCutter)
        end = '\'';
    std::string label = text;
    std::replace(label.begin(), label.end(), end, ' ');
    return label;
}

// Direction is the angle as the device sees it after both axis scales; angle is the caller's and
// goes only to Eastman and P-code. CallerText is the text before any byte was changed or cut, and
// only Lectra gets it.
void DeviceLabel(PlotParms* job, double x, double y, const std::string& deviceText,
                 const std::string& callerText, double height, double angle, double direction, double along,
                 double across)
{
    const int d = job->device;
    const std::string text = LabelTextFor(d, deviceText);
    const double H = std::fabs(height);
    const double degrees = direction * 180 / kPi;
    const double positive = degrees < 0 ? degrees + 360 : degrees;
    auto hundredths = [](double v) { return roundReal(v * 100); };
    thread_local KeptCosSin directions;
    double cosD, sinD;
    directions.Of(direction, &cosD, &sinD);
    switch (d) {
    case kDeviceDmpl: {
        pDotTo(job, x, y, 0);
        if (job->penLowered)
            WriteCommand(job, "\n");
        // Character sizes go out in steps divided by 7 for the height and 12 for the width. With H
        // = 1 cm, 200 steps per centimetre and factors of 1, that is 28 and 16. The clamp keeps
        // tiny texts at 1 at least.
        const int s = std::clamp(int(H * job->stepsPerCm * across) / 7, 1, 255);
        const int w = std::clamp(int(H * job->stepsPerCm * along) / 12, 1, 255);
        WriteCommand(job, "S(G0 F0 S" + std::to_string(s) + " W" + std::to_string(w) + " X" +
                              std::to_string(hundredths(cosD)) + " Y" + std::to_string(hundredths(sinD)) +
                              " NI) " + text + "_ \n");
        job->penLowered = 1;
        break;
    }
    case kDeviceCybrid:
    case kDeviceCybridCutter:
        pDotTo(job, x, y, 0);
        if (job->penLowered)
            WriteCommand(job, "\n");
        // The angle is sent in hundredths of a degree and made positive first: -90 degrees becomes
        // 270 and goes out as 27000.
        WriteCommand(job, std::string(d == kDeviceCybridCutter ? "L0 P1 V12 S " : "S ") +
                              std::to_string(hundredths(positive)) + "," +
                              std::to_string(roundReal(H * job->stepsPerCm * across)) + " '" + text + "' \n");
        job->penLowered = 1;
        break;
    case kDeviceHpgl:
    case kDeviceHpglGeneric:
    case kDeviceApgl:
    case kDeviceAp700:
    case kDeviceHpglPage:
    case kDeviceHpglScaled:
    case kDeviceWild:
    case kDeviceWildPlotter:
    case kDeviceZund: {
        if (job->lineCommands > 0)
            WriteCommand(job, "\n");
        pDotTo(job, x, y, 0);
        WriteCommand(job, "SI");
        // SI takes the character width and height in centimetres, the width being half the height.
        // The height keeps the caller's sign, while the width uses the absolute value.
        TwoDecimals(job, H * 0.5 * along);
        WriteCommand(job, ",");
        TwoDecimals(job, height * across);
        WriteCommand(job, ";DI");
        WriteInteger(job, roundReal(cosD * 100));
        WriteCommand(job, ",");
        // The sine is negated for the scaled HP-GL device alone.
        WriteInteger(job, roundReal(sinD * (d == kDeviceHpglScaled ? -100 : 100)));
        WriteCommand(job, ";PD;LB");
        WriteCommand(job, d >= kDeviceWild ? text.substr(0, 150) : text);
        // The byte 3 ends the HP-GL label; without it the plotter would go on printing the
        // following commands as text.
        WriteCommand(job, std::string("\x03 \n"));
        job->lineCommands = 0;
        break;
    }
    case kDeviceHpgl2:
    case kDeviceMutoh:
        pDotTo(job, x, y, 0);
        WriteCommand(job, "SI");
        TwoDecimals(job, H * 0.5 * along);
        WriteCommand(job, ",");
        TwoDecimals(job, height * across);
        CountCommand(job);
        WriteCommand(job, "DI" + std::to_string(hundredths(cosD)) + "," + std::to_string(hundredths(sinD)));
        CountCommand(job);
        WriteCommand(job, "PDLB" + text + "\x03");
        CountCommand(job);
        break;
    case kDeviceGerber:
    case kDeviceGerberShortLines:
    case kDeviceCuttingEdge:
    case kDeviceTakaoka: {
        if (job->penLowered)
            pPenUp(job, 0);
        // The label is given a base line from its start to its estimated end: nine characters of
        // height 1 take 9 / 1.125 = 8 cm along the direction. The character codes follow that
        // line.
        const double L = double(text.size()) * H / 1.125;
        const double dx = DeviceX(job, x), dy = DeviceY(job, y);
        std::string codes;
        for (unsigned char c : text) {
            char two[3];
            std::snprintf(two, sizeof two, "%02d", GerberCode(c));
            codes += two;
        }
        WriteCommand(job, "X" + std::to_string(roundReal(dx)) + "Y" + std::to_string(roundReal(dy)) + "S*X" +
                              std::to_string(roundReal(dx + cosD * L * job->scaleX)) + "Y" +
                              std::to_string(roundReal(dy + sinD * L * job->scaleY)) + "S*" + codes + "*" +
                              (job->lineBreaks ? "\n" : ""));
        pPenUp(job, 1);
        break;
    }
    case kDeviceEastman: {
        char buffer[160];
        const int n =
            std::snprintf(buffer, sizeof buffer, "%-10s %9.3f %9.3f %9.3f%s\n", "<TEXT>", DeviceX(job, x),
                          DeviceY(job, y), angle * 180 / kPi, text.substr(0, 40).c_str());
        // snprintf reports the length it would have needed, so the count is held to what the
        // buffer contains.
        WriteCommand(job, std::string(buffer, size_t(std::min<int>(n, sizeof buffer - 1))));
        break;
    }
    case kDevicePCode:
        if (job->pcodeWriter)
            job->pcodeWriter->WriteText(x + job->shiftX, y + job->shiftY, along, across, angle, text, H);
        break;
    case kDeviceLectra: job->lectra->DrawText(x + job->shiftX, y + job->shiftY, callerText); break;
    case kDeviceRecording:
        job->recording->emplace_back(DeviceX(job, x), DeviceY(job, y), CMetaNode::Text, text);
        break;
    default: return;
    }
    // An HP-GL label leaves the plotter's pen at the end of the text. The pen is therefore marked
    // as down and moved back to the start, so that the job's state and the device agree again.
    // Devices without a label case have returned from the switch.
    if ((d >= kDeviceHpgl && d <= kDeviceMutoh) || (d >= kDeviceWild && d <= kDeviceZund)) {
        job->penUp = 0;
        job->penLowered = 1;
        pMoveTo(job, x, y, 0);
    } else if (d == kDevicePCode || d == kDeviceEastman) {
        // These two wrote the text without a motion call, so the position and pen state are set by
        // hand.
        job->posX = x;
        job->posY = y;
        job->penUp = 1;
        if (d == kDevicePCode)
            job->penLowered = 1;
    }
}

}  // namespace

// Does nothing unless fontLoaded is set. It leaves textScale and fontError alone; LoadPlotFont
// looks after those when a load fails.
void FreePlotFont(PlotParms* job)
{
    if (!job || !job->fontLoaded)
        return;
    job->fontOffsets.clear();
    job->fontWidths.clear();
    job->fontStrokes.clear();
    job->fontWords.clear();
    job->fontLoaded = 0;
    job->fontKind = 0;
}

// The job must not be null. The old font goes first, so a failed load leaves no font rather than
// the previous one. An empty path means no font and is no error.
void LoadPlotFont(PlotParms* job, const std::string& path)
{
    FreePlotFont(job);
    job->fontError.clear();
    if (path.empty())
        return;
    bool missing = false;
    const auto bytes = platform::ReadWholeFile(path, kMaxFontBytes, &missing);
    if (!bytes) {
        job->fontError = missing ? "the font file does not exist" : "the font file cannot be read";
        std::fprintf(stderr, "Plot font %s: %s\n", path.c_str(), job->fontError.c_str());
        return;
    }
    const std::string& b = *bytes;
    // Set before the tables are read, because FreePlotFont in the handler below would otherwise
    // skip clearing a half-filled font.
    job->fontLoaded = 1;
    const bool tagA = b.size() >= 4 && b[0] == 'A';
    if (tagA && b[1] == 'J')
        job->fontKind = b[2] == '1' && b[3] == '4' ? 17 : 3;
    else if (tagA && b[1] == 'H')
        job->fontKind = 2;
    else
        job->fontKind = 1;
    try {
        if (b.size() < 4)
            throw FontError{"the file is too short for a font"};
        switch (job->fontKind) {
        case 1: LoadKind1(job, b); break;
        case 2: LoadKind2(job, b); break;
        default: LoadGlyphBlocks(job, b); break;
        }
    } catch (const FontError& e) {
        FreePlotFont(job);
        job->textScale = 1.0;
        job->fontError = e.reason;
        std::fprintf(stderr, "Plot font %s: %s\n", path.c_str(), e.reason.c_str());
    }
}

// Draws the text from x, y in the given angle. A text of spaces alone draws nothing. A negative
// height matters only to device labels; strokes use its absolute value. With fixedSize the
// caller's axis coefficients do not change the letter size.
void pDrawText(PlotParms* job, double x, double y, const char* text, int deviceText, double height,
               double angle, int fixedSize)
{
    if (!job || !text)
        return;
    const std::string original = text;
    if (original.find_first_not_of(' ') == std::string::npos)
        return;
    // Cleared so that a combining glyph at the end of an earlier text cannot lift the strokes of
    // this one.
    job->combiningGlyph = 0;
    // The text's direction on the device and its scales along and across, kept for the last
    // few angles and job scales.
    struct Frame {
        double angle = 0, scaleX = 0, scaleY = 0, steps = 0;
        double cosA = 1, sinA = 0, direction = 0, along = 1, across = 1;
        bool set = false;
    };
    thread_local std::array<Frame, 4> frames{};
    thread_local std::size_t nextFrame = 0;
    const Frame* frame = nullptr;
    // The key is the angle, both scales and the steps per centimetre, all that the kept values are
    // computed from. A further input to them must join the comparison, or a stale frame would be
    // used.
    for (const Frame& f : frames)
        if (f.set && SameBits(f.angle, angle) && SameBits(f.scaleX, job->scaleX) &&
            SameBits(f.scaleY, job->scaleY) && SameBits(f.steps, job->stepsPerCm)) {
            frame = &f;
            break;
        }
    if (frame == nullptr) {
        Frame& f = frames[nextFrame];
        nextFrame = (nextFrame + 1) % frames.size();
        f.angle = angle;
        f.scaleX = job->scaleX;
        f.scaleY = job->scaleY;
        f.steps = job->stepsPerCm;
        f.cosA = std::cos(angle);
        f.sinA = std::sin(angle);
        // Unequal axis scales turn the text: at 45 degrees with scaleX twice scaleY, the device
        // direction is about 26.6 degrees. Along and across are the stretches in and square to the
        // text's direction, for instance 2 and 1 at angle 0 when only x is doubled.
        f.direction = myArctan2(f.sinA * job->scaleY, f.cosA * job->scaleX);
        f.along = std::hypot(f.cosA * job->scaleX, f.sinA * job->scaleY) / job->stepsPerCm;
        f.across = std::hypot(f.sinA * job->scaleX, f.cosA * job->scaleY) / job->stepsPerCm;
        f.set = true;
        frame = &f;
    }
    const double cosA = frame->cosA, sinA = frame->sinA, direction = frame->direction;
    const double along = fixedSize ? 1.0 : frame->along;
    const double across = fixedSize ? 1.0 : frame->across;
    std::string copy = original.substr(0, 255);
    // Bytes 0xE0 to 0xFA move down to 0x80 to 0x9A, except when a glyph-block font draws the
    // strokes: there these values can be lead bytes of double-byte characters and must stay.
    const bool blockFont = job->fontLoaded && (job->fontKind == 3 || job->fontKind == 17);
    if (deviceText || !blockFont)
        for (char& c : copy)
            if (uint8_t(c) >= 0xE0 && uint8_t(c) <= 0xFA)
                c = char(uint8_t(c) - 0x60);
    const int h = job->head;
    if (h == 0 || h == 270 || h == 275 || h == 278 || (h == 250 && pIsCutter(job->device)))
        pSelectTool(job, 299);
    if (deviceText || !job->fontLoaded) {
        // A device label cannot be cut at the page edge here, so its start point alone decides,
        // with a tolerance of 0.001 cm.
        if (job->clipToPage && (x < job->pageX0 - 0.001 || x > job->pageX1 + 0.001 ||
                                y < job->pageY0 - 0.001 || y > job->pageY1 + 0.001))
            return;
        DeviceLabel(job, x, y, copy, original, height, angle, direction, along, across);
        return;
    }
    pSelectLineTip(job, 0, nullptr);
    const double size = std::fabs(height) * job->textScale;
    TextFrame f{x, y, size, size, cosA, sinA};
    if (fixedSize) {
        // scaleX is the coefficient times stepsPerCm, so this divides by the coefficient. At 0.5
        // the size is doubled, and the later scaling to steps halves it back.
        f.along = size / job->scaleX * job->stepsPerCm;
        f.across = size / job->scaleY * job->stepsPerCm;
    }
    pMoveTo(job, x, y, 0);
    double offsetY = 0;
    for (size_t i = 0; i < copy.size(); ++i) {
        const unsigned c = uint8_t(copy[i]);
        switch (job->fontKind) {
        case 1:
            DrawKind1Glyph(job, f, c);
            Advance(f, job->fontWidths[c]);
            break;
        case 2: {
            // Offsets count bytes, hence the halving to words. Code 255 can read entry c + 1
            // because the table has 257. The test below passes over empty glyphs and offsets that
            // run backwards.
            const size_t from = job->fontOffsets[c] / 2, to = job->fontOffsets[c + 1] / 2;
            if (to > from && to <= job->fontWords.size())
                DrawWordGlyph(job, f, job->fontWords.data() + from, int(to - from), job->fontWidths[c], false,
                              offsetY);
            Advance(f, job->fontWidths[c]);
            break;
        }
        default: {
            unsigned code = c;
            // Lead bytes of double-byte characters (the Japanese code page's ranges).
            const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
            // Kind 3 has no double-byte characters, so the lead byte and the byte after it are
            // both passed over, without an advance.
            if (job->fontKind == 3 && lead) {
                ++i;
                continue;
            }
            if (job->fontKind == 17) {
                if (!job->doubleByteText)
                    continue;
                if (lead && i + 1 < copy.size())
                    code = c * 256 + uint8_t(copy[++i]);
            }
            // A code without a record draws nothing and takes no width, so the next glyph follows
            // directly.
            if (const auto g = FindGlyph(job, code)) {
                DrawWordGlyph(job, f, g->strokes, g->count, g->width, true, offsetY);
                Advance(f, g->width);
            }
            break;
        }
        }
    }
    // The strokes were drawn with the line tip chosen before the loop; this selects the one of the
    // current tool again for what follows.
    pSelectLineTip(job, job->currentTool.get());
}
