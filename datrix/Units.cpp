/*
 * Turns stored lengths into display texts and typed texts back into lengths. Output first scales
 * the value to the current unit, then goes to the fraction writer for inches or to the decimal
 * writer for everything else. Input turns commas into points, lets the presence of a '/' choose
 * between the fraction reader and the plain number reader, and scales the result back. The
 * settings are stored as given and brought into range only where a text is written, so a caller
 * gets back the numbers it set.
 */
#include "datrix/Units.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Fraction steps finer than 1/2^30 are shown as that.
constexpr int kMaxFractionExp = 30;
// Inch values beyond this have no meaningful fraction; they are shown as decimals.
constexpr double kMaxFractionInches = 1e15;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The C library's string-to-double reading, independent of the process locale:
// leading blanks skipped, anything after the number ignored; false when nothing is
// read. Texts that give no finite number read as nothing too.
bool ReadNumber(const char* p, double& value)
{
    while (IsBlank(*p))
        ++p;
    // from_chars takes no leading '+', so it is skipped by hand; the second test keeps "+-5" from
    // being read as -5.
    if (*p == '+') {
        ++p;
        if (*p == '-' || *p == '+')
            return false;
    }
    double v = 0.0;
    auto [end, ec] = std::from_chars(p, p + std::strlen(p), v, std::chars_format::general);
    // A text such as "1e999" comes back as a range error, while "inf" and "nan" are valid to
    // from_chars and are stopped by isfinite.
    if (ec != std::errc() || end == p || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// One "%d" of the C library's scanning: blanks, a sign, digits. False when no
// integer is there or it does not fit an int.
bool ScanInt(const char*& p, int& value, bool& negative)
{
    // Scanning runs on a copy, so p and value change only on success.
    const char* q = p;
    while (IsBlank(*q))
        ++q;
    // The sign is reported apart from the value because "-0" gives the integer 0, which cannot
    // carry it.
    negative = false;
    if (*q == '+' || *q == '-')
        negative = *q++ == '-';
    if (*q < '0' || *q > '9')
        return false;
    long long v = 0;
    for (; *q >= '0' && *q <= '9'; ++q) {
        v = v * 10 + (*q - '0');
        // Checked at each digit, so v cannot overflow however long the text is. 2147483648 itself
        // passes because "-2147483648" fits an int; the test after the sign refuses the positive
        // one.
        if (v > 2147483648LL)
            return false;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    value = static_cast<int>(v);
    p = q;
    return true;
}

// Appends printf-free text: the formats here never depend on the locale.
std::string Fixed(double v, int decimals)
{
    // With the at most 15 decimals that DecimalString asks for, even the largest double (309
    // digits before the point) fits.
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (ec != std::errc()) {
        // Only a value beyond the buffer's reach gets here: print it in full form.
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        end = r.ptr;
    }
    return std::string(buf, end);
}

}  // namespace

CUnitInputOutput::CUnitInputOutput(const CUnitInputOutput* source)
{
    if (source)
        *this = *source;
}

CUnitBlock CUnitInputOutput::GetBlock() const
{
    CUnitBlock b;
    b.m_unit = m_unit;
    b.m_decimals = m_decimals;
    b.m_fractionExp = m_fractionExp;
    b.m_decimalInches = m_decimalInches;
    return b;
}

void CUnitInputOutput::SetBlock(const CUnitBlock& b)
{
    m_unit = b.m_unit;
    m_decimals = b.m_decimals;
    m_fractionExp = b.m_fractionExp;
    m_decimalInches = b.m_decimalInches;
}

CGenString CUnitInputOutput::GetUnitName() const
{
    switch (m_unit) {
    case kMillimetres: return CGenString("MM");
    case kCentimetres: return CGenString("CM");
    case kInches: return CGenString("Inch");
    default: return CGenString("Unknown");
    }
}

double CUnitInputOutput::RealToUnits(double centimetres) const
{
    if (m_unit == kMillimetres)
        return centimetres * kCmToMm;
    if (m_unit == kInches)
        return centimetres * kCmToInch;
    return centimetres;
}

double CUnitInputOutput::UnitsToReal(double value) const
{
    if (m_unit == kMillimetres)
        return value * kMmToCm;
    if (m_unit == kInches)
        return value * kInchToCm;
    return value;
}

CGenString CUnitInputOutput::DecimalString(double value) const
{
    int d = m_decimals < 0 ? 0 : (m_decimals > kMaxDecimals ? kMaxDecimals : m_decimals);
    double m = 1.0, r = 0.5;
    for (int i = 0; i < d; ++i) {
        m *= 10.0;
        r *= 0.1;
    }
    // r is half of the last shown step. For 2.347 with two decimals, m is 100 and r 0.005: 2.352 *
    // 100 gives 235.2, cut to 235 and shown as 2.35.
    double scaled = (std::fabs(value) + r) * m;
    double shown = value;
    // The conversion to uint32_t is undefined outside its range, so the test must come first. At
    // two decimals, values from about 42949672.96 up go to Fixed as they are.
    if (std::isfinite(scaled) && scaled < 4294967296.0) {
        auto n = static_cast<uint32_t>(scaled);  // halves round away from zero
        double sign = value >= 0 ? 1.0 : -1.0;
        shown = n * sign / m + 0.0;  // + 0.0: no "-0"
    }
    std::string text = Fixed(shown, d);
    // The width is counted before zeros are dropped: 2.5 at two decimals becomes "  2.50" here and
    // "  2.5" below.
    if (text.size() < 6)
        text.insert(0, 6 - text.size(), ' ');
    // Without a point the zeros belong to the number: "100" at zero decimals must stay as it is.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return CGenString(text.c_str());
}

void CUnitInputOutput::ReadInchString(double inches, char* buffer, unsigned size) const
{
    int e = m_fractionExp > kMaxFractionExp ? kMaxFractionExp : m_fractionExp;
    long long whole = static_cast<long long>(inches);  // toward zero
    long long D = e <= 0 ? 1 : (1LL << e);
    // f counts steps of 1/D. For 3.27 with e = 2, f is 1.08, plus 0.5 is 1.58, cut to 1: "3,1/4".
    // For 3.9 it is 4.1, a full inch, so f drops to 0.1 and whole rises to 4.
    double f = static_cast<double>(D) * (inches - static_cast<double>(whole));
    if (f >= 0) {
        f += 0.5;
        if (f >= static_cast<double>(D)) {
            f -= static_cast<double>(D);
            ++whole;
        }
    } else {
        // Negative values mirror this, so halves move away from zero on both sides.
        f -= 0.5;
        if (f <= -static_cast<double>(D)) {
            f += static_cast<double>(D);
            --whole;
        }
    }
    long long num = std::llabs(static_cast<long long>(f));
    long long den = D;
    // D is a power of two, so halving is all the reduction needed: 2/4 becomes 1/2.
    while (num != 0 && num % 2 == 0 && den % 2 == 0) {
        num /= 2;
        den /= 2;
    }
    // num has no sign. A non-zero whole prints it ("-3,1/4"), but a whole of 0 cannot, so the last
    // two cases tell it from inches.
    if (num == 0 || e <= 0)
        std::snprintf(buffer, size, "  %lld ", whole);
    else if (whole != 0)
        std::snprintf(buffer, size, "%lld,%lld/%lld", whole, num, den);
    else if (inches >= 0)
        std::snprintf(buffer, size, "  %lld/%lld", num, den);
    else
        std::snprintf(buffer, size, " -%lld/%lld", num, den);
}

CGenString CUnitInputOutput::DoubleToString(double centimetres) const
{
    double value = RealToUnits(centimetres);
    // ReadInchString converts the value to long long, which needs a finite number within range;
    // other values are printed as decimals.
    if (m_unit == kInches && m_decimalInches == 0 && std::isfinite(value) &&
        std::fabs(value) < kMaxFractionInches) {
        char buffer[256];
        ReadInchString(value, buffer, sizeof buffer);
        return CGenString(buffer);
    }
    return DecimalString(value);
}

void CUnitInputOutput::SwitchChars(char* text, char from, char to, int length)
{
    for (int i = 0; i < length && text[i]; ++i)
        if (text[i] == from)
            text[i] = to;
}

int CUnitInputOutput::ReadFractionFormat(const char* text, double* value)
{
    const char* p = text;
    int whole = 0, num = 0, den = 0;
    bool neg = false, numNeg = false, denNeg = false;
    // The point tells the two forms apart: "5/8" has none, while "3,1/4" arrives as "3.1/4" and
    // gives 3 + 1/4 = 3.25.
    if (!std::strchr(text, '.')) {
        // "%d/%d"
        if (!ScanInt(p, num, neg) || *p != '/')
            return 0;
        ++p;
        if (!ScanInt(p, den, denNeg) || den == 0)
            return 0;
        *value = static_cast<double>(num) / den;
        return 1;
    }
    // "%d.%d/%d"
    int fields = 0;
    if (ScanInt(p, whole, neg)) {
        fields = 1;
        if (*p == '.') {
            ++p;
            if (ScanInt(p, num, numNeg)) {
                fields = 2;
                if (*p == '/') {
                    ++p;
                    if (ScanInt(p, den, denNeg))
                        fields = 3;
                }
            }
        }
    }
    if (fields < 1 || fields == 2)
        return 0;
    if (fields == 1) {
        *value = whole;
        return 1;
    }
    // The numerator takes its sign from the whole part, so it may not have a minus of its own:
    // "-3.1/4" gives -3 and -1/4, that is -3.25.
    if (num < 0 || den < 1)
        return 0;
    // The sign is the text's: "-0.1/4" is a quarter below zero.
    if (neg)
        num = -num;
    *value = whole + static_cast<double>(num) / den;
    return 1;
}

double CUnitInputOutput::StringToDouble(CGenString text) const
{
    double centimetres = 0.0;
    return ReadString(text, centimetres) ? centimetres : 0.0;
}

int CUnitInputOutput::ReadString(CGenString text, double& centimetres) const
{
    const char* s = static_cast<char*>(text);
    // A null text is read like an empty one and gives no number.
    std::string work = s ? s : "";
    SwitchChars(work.data(), ',', '.', static_cast<int>(work.size()));
    double value = 0.0;
    const bool read = work.find('/') == std::string::npos ? ReadNumber(work.c_str(), value)
                                                          : ReadFractionFormat(work.c_str(), &value) != 0;
    if (!read)
        return 0;
    centimetres = UnitsToReal(value);
    return 1;
}
