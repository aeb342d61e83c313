/*
 * Converts text between UTF-8, UTF-16 and Windows-1252 and reads and writes numbers. Each
 * converter decodes its input to one code point at a time and encodes that again; malformed input
 * gets a substitute character and the walk goes on, so a conversion has no failure result. Number
 * parsing and printing rest on from_chars and to_chars, which ignore the locale. ReadDecimal trims
 * its text, lets ScanDecimal find and convert the number, and then insists that nothing is left
 * over.
 */
#include "platform/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace platform {
namespace {

// Code points of 0x80..0x9F in Windows-1252; 0 where the code page has a hole.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Appends c as one to four bytes, without checking that it is a valid character, so a caller
// replaces lone surrogates first. For example 0x20AC falls in the three-byte range and gives E2 82
// AC.
void PutUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

char ToAnsi(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    // A hole in the code page maps to itself, as in AnsiToUtf8, so byte 0x81 survives the round
    // trip. A code such as 0x80, whose slot holds another character, goes on to the search and
    // ends as '?'.
    if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] == 0)
        return char(c);
    // The zeros of the table cannot match here, since c is at least 0x80 by now. The index gives
    // the byte: 0x20AC sits at 0 and becomes 0x80.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return char(0x80 + i);
    return '?';
}

}  // namespace

std::string Utf16LeToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    // Reads two bytes, so i + 1 must be in range. The casts to unsigned char keep a negative char
    // from filling the high bits.
    const auto unit = [&](std::size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char16_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra step below passes the second half.
            PutUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(unit(i + 2)) - 0xDC00));
            i += 2;
        } else {
            PutUtf8(out, u >= 0xD800 && u <= 0xDFFF ? char32_t(0xFFFD) : char32_t(u));
        }
    }
    if (i < bytes.size())
        PutUtf8(out, 0xFFFD);
    return out;
}

std::string Utf8ToUtf16Le(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    const auto put = [&](char32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>((u >> 8) & 0xFF);
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The number of continuation bytes that the lead byte announces, or -1 for a byte that is
        // itself a continuation (0x80 to 0xBF).
        const int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = extra >= 0 && i + static_cast<std::size_t>(std::max(extra, 0)) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            ok = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Only one byte is given up, so that a good character right behind a broken one is kept:
        // E2 41 reads as U+FFFD and then "A".
        if (!ok) {
            put(0xFFFD);
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(extra) + 1;
        if (c >= 0x10000) {
            // Splits the 20 bits left after taking off 0x10000: 0x1F600 leaves 0xF600, which gives
            // D83D and DE00.
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

std::string AnsiToUtf8(std::string_view ansi)
{
    std::string out;
    out.reserve(ansi.size());
    for (unsigned char b : ansi) {
        char32_t c = b;
        if (b >= 0x80 && b < 0xA0)
            c = kHigh[b - 0x80] ? kHigh[b - 0x80] : b;
        PutUtf8(out, c);
    }
    return out;
}

std::string Utf8ToAnsi(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        unsigned char b = utf8[i];
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > utf8.size()) {
            out += '?';
            ++i;
            continue;
        }
        // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
        // three, 0x07 for four.
        char32_t c = len == 1 ? b : b & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char t = utf8[i + k];
            if ((t & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (t & 0x3F);
        }
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        out += ToAnsi(c);
        i += len;
    }
    return out;
}

// The result points into the caller's characters and must not outlive them. A text of nothing but
// blanks gives an empty view.
std::string_view TrimView(std::string_view s, std::string_view blanks)
{
    const size_t a = s.find_first_not_of(blanks);
    if (a == std::string_view::npos)
        return {};
    return s.substr(a, s.find_last_not_of(blanks) - a + 1);
}

std::string Trim(std::string_view s, std::string_view blanks) { return std::string(TrimView(s, blanks)); }

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Marks out the number by hand, then has from_chars convert exactly that stretch. The value is
// zeroed first, so it stays 0 when no number is found or the number is refused.
DecimalScan ScanDecimal(std::string_view text, double& value, double limit)
{
    value = 0;
    size_t i = 0;
    while (i < text.size() && kWhiteSpace.find(text[i]) != std::string_view::npos)
        ++i;
    const size_t from = i;
    auto digits = [&] {
        const size_t first = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        return i - first;
    };
    // Past the end it gives '\0', which matches nothing looked for, so the lookahead below needs
    // no bounds checks of its own.
    auto lower = [&](size_t at) {
        return at < text.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])))
                                : '\0';
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // What the C library would read as a value that no drawing holds: taken whole, refused.
    const size_t sign = i;
    // Without a hexadecimal digit after the x this is no such number: "0xg" reads as 0 with one
    // character used.
    if (lower(i) == '0' && lower(i + 1) == 'x' && HexDigitValue(lower(i + 2)) >= 0) {
        for (i += 2; i < text.size() && (HexDigitValue(text[i]) >= 0 || text[i] == '.'); ++i) {}
        if (lower(i) == 'p') {
            size_t e = i + 1;
            if (e < text.size() && (text[e] == '-' || text[e] == '+'))
                ++e;
            if (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e])))
                for (i = e; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {}
        }
        return {i, true};
    }
    // "infinity" must be tried before "inf", which would otherwise match first and leave "inity"
    // behind.
    for (const std::string_view word : {"infinity", "inf", "nan"}) {
        size_t k = 0;
        while (k < word.size() && lower(sign + k) == word[k])
            ++k;
        if (k == word.size()) {
            i = sign + k;
            if (word == "nan" && i < text.size() && text[i] == '(') {
                const size_t close = text.find(')', i);
                if (close != std::string_view::npos)
                    i = close + 1;
            }
            return {i, true};
        }
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" are numbers and a
    // lone "." is not.
    size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return {};
    // Moves past the exponent only if that has digits, so "12em" uses two characters and leaves
    // "em" to the reader.
    size_t end = i;
    if (lower(i) == 'e') {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        if (digits() > 0)
            end = i;
    }
    // from_chars takes a minus but no plus.
    const char* first = text.data() + from + (text[from] == '+' ? 1 : 0);
    double v = 0;
    const auto [stop, ec] = std::from_chars(first, text.data() + end, v);
    if (ec != std::errc() || stop != text.data() + end || !std::isfinite(v) || !(std::fabs(v) <= limit))
        return {end, true};
    value = v;
    return {end, false};
}

bool ReadDecimal(std::string_view text, double& value, bool decimalComma)
{
    std::string s(TrimView(text));
    if (decimalComma)
        std::replace(s.begin(), s.end(), ',', '.');
    double v = 0;
    const DecimalScan scan = ScanDecimal(s, v);
    // The scan must reach the end: "12e" uses two of three characters and fails. With decimalComma
    // "1,2,3" becomes "1.2.3", where the scan stops after "1.2".
    if (scan.refused || scan.used == 0 || scan.used != s.size())
        return false;
    value = v;
    return true;
}

std::string NumberText(double value, int digits)
{
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    // Gives an empty text if the number does not fit the buffer.
    return ec == std::errc() ? std::string(text, end) : std::string();
}

bool ReadWholeNumber(std::string_view text, int& value)
{
    std::string_view s = TrimView(text);
    // from_chars takes a minus but no plus; one sign only.
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        // Insisting on a digit here refuses "+-5", whose rest from_chars would read as -5.
        if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0])))
            return false;
    }
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size())
        return false;
    value = v;
    return true;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal takes no end for b. The unsigned char
    // parameters keep std::tolower defined for bytes from 0x80 up.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// The argument is not scanned again, and a later "%s" stays as it is: "%s of %s, 5%%" with "A"
// gives "A of %s, 5%".
std::string FillPlaceholder(std::string_view format, std::string_view arg)
{
    std::string out;
    bool used = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (format[i + 1] == 's' && !used) {
                out += arg;
                used = true;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

locale_t CLocale()
{
    // Made once, on the first call, and shared by later ones.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace platform
