// Texts of files and the model are bytes in the original's ANSI code page
// (Windows-1252). They turn into UTF-8 only where they meet the screen.
#pragma once
#include <locale.h>

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace platform {

std::string AnsiToUtf8(std::string_view ansi);
// Characters without a Windows-1252 form become '?'; broken UTF-8 bytes too.
std::string Utf8ToAnsi(std::string_view utf8);
// UTF-16 little-endian bytes (no byte order mark) as UTF-8; a lone surrogate or an odd
// last byte reads as U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes);
// UTF-8 as UTF-16 little-endian bytes; a byte that starts no valid sequence is U+FFFD.
std::string Utf8ToUtf16Le(std::string_view text);

// White space as the C locale knows it: blank, tab, line ends, vertical tab, form feed.
inline constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
// The blanks inside one line of text: blank and tab.
inline constexpr std::string_view kLineBlanks = " \t";

// The text without the given characters (white space unless told) at its ends.
std::string_view TrimView(std::string_view s, std::string_view blanks = kWhiteSpace);
std::string Trim(std::string_view s, std::string_view blanks = kWhiteSpace);

// Equal but for the case of letters (as std::tolower sees them).
bool EqualNoCase(std::string_view a, std::string_view b);

// A number typed into a field or stored in a settings file: a decimal number that fills
// the text, white space around it allowed; an optional sign, digits with an optional
// point, an optional exponent. Read the same in every locale. Hexadecimal forms, "inf",
// "nan" and numbers beyond a double's range are refused. With decimalComma a ',' counts
// as the point (texts of the data model's converter and of users who type one).
bool ReadDecimal(std::string_view text, double& value, bool decimalComma = false);
// A number as printf's "%.<digits>g" writes it in the "C" locale, a point as the decimal
// separator, the same in every locale: what a field shows, ReadDecimal reads back.
std::string NumberText(double value, int digits = 15);
// A whole number typed into a field: decimal digits with an optional sign that fill the
// text, white space around them allowed, within an int's range. "12x", "1.5", "abc" and
// an empty text are refused. The value is left as it was on a refusal.
bool ReadWholeNumber(std::string_view text, int& value);

// The magnitude past which the readers of drawings, tables and devices take no number: far
// beyond any garment or marker in any unit (damaged drawings hold 1e20 and must still read),
// and far enough inside a double's range that products and squares of such numbers
// (distances, areas, scaling) stay finite.
inline constexpr double kReaderNumberLimit = 1e30;

// A number that a reader takes from a file or a device: the decimal number at the start of
// the text (white space before it passed over), of the form ReadDecimal reads. `used` is the
// characters it took (0 when the text does not begin with a number; what follows is the
// reader's). `refused` is set for a number that stands for no value the reader may take:
// "nan", "inf", a hexadecimal number, one beyond a double's range or whose magnitude passes
// `limit`. Such a number is taken whole and reads as 0, and the reader refuses its input.
struct DecimalScan {
    size_t used = 0;
    bool refused = false;
};
DecimalScan ScanDecimal(std::string_view text, double& value,
                        double limit = std::numeric_limits<double>::max());

// The value of a hexadecimal digit of either case, -1 for any other character.
int HexDigitValue(char c);

// A message or caption with its first "%s" filled in and "%%" as '%'. Such texts
// come from resources or controls, so they never reach printf as a format.
std::string FillPlaceholder(std::string_view format, std::string_view arg);

// The "C" locale, or null when the system has none.
locale_t CLocale();
// The calling thread reads and writes numbers the C way for the scope, a point as the
// decimal separator, whatever locale the user runs under (the programs take the user's at
// start-up).
class CLocaleScope {
public:
    CLocaleScope() : m_prev(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(nullptr)) {}
    ~CLocaleScope()
    {
        if (m_prev)
            uselocale(m_prev);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_prev;
};

}  // namespace platform
