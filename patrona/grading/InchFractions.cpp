#include "patrona/grading/InchFractions.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "misc/Point.h"
#include "platform/profile.h"

void LoadBinaryDigits(const std::string& settingsFile)
{
    std::string text = platform::GetProfileString(settingsFile, "Units", "bin_digits", "", 100);
    // A quoted value keeps its blanks.
    text.erase(0, text.find_first_not_of(" \t"));
    text.erase(text.find_last_not_of(" \t") + 1);
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data() + (text.starts_with('+') ? 1 : 0), end, value);
    if (text.empty() || stop != end) {
        LengthUnits().BinaryDigits = DefaultBinaryDigits;
        return;
    }
    // A number too long to hold is still clearly too large or too small.
    if (error == std::errc::result_out_of_range)
        value = text.starts_with('-') ? 0 : MaxBinaryDigits;
    LengthUnits().BinaryDigits = static_cast<int>(std::clamp<long long>(value, 0, MaxBinaryDigits));
}

namespace {

// Beyond this the value has no fraction left to show in a double, and the whole part
// would no longer fit the integer it is rounded in.
constexpr double LargestRoundedInches = 1e15;

template <class... Args>
std::string Printed(const char* format, Args... args)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

}  // namespace

std::string FormatInchFraction(double x)
{
    if (!std::isfinite(x) || std::fabs(x) >= LargestRoundedInches)
        return Printed("  %g ", x);
    const int digits = std::clamp(LengthUnits().BinaryDigits, 0, MaxBinaryDigits);
    const int n = 1 << digits;
    long long w = static_cast<long long>(x);  // towards zero
    double f = (x - static_cast<double>(w)) * n;
    // Round the fraction half away from zero; reaching a whole inch carries into w.
    if (f >= 0) {
        f += 0.5;
        if (f >= n) {
            f = 0;
            ++w;
        }
    } else {
        f -= 0.5;
        if (f <= -n) {
            f = 0;
            --w;
        }
    }
    int s = static_cast<int>(std::fabs(f));
    int q = n;
    while (s != 0 && s % 2 == 0) {
        s /= 2;
        q /= 2;
    }
    if (s == 0)
        return Printed("  %lld ", w);
    if (w != 0)
        return Printed("%lld.%d/%d", w, s, q);
    return Printed(x >= 0 ? "  %d/%d" : " -%d/%d", s, q);
}

std::pair<std::string, std::string> FormatInchFractionPair(double a, double b)
{
    return {FormatInchFraction(a), FormatInchFraction(b)};
}

double ValueToDisplayUnits(double value) { return value; }
double ValueFromDisplayUnits(double value) { return value; }

double ArcThroughPoint(double ax, double ay, double& px, double& py, double bx, double by, int& majorArc)
{
    constexpr double pi = 3.14159265358979323846;
    const double l = std::hypot(bx - ax, by - ay);
    // Counter-clockwise from the ray towards A to the ray towards B, in [0, 360) degrees.
    double degrees = (myArctan2(by - py, bx - px) - myArctan2(ay - py, ax - px)) * 180.0 / pi;
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0)
        degrees += 360.0;
    double t = degrees * pi / 180.0;
    if (t > pi)
        t = 2 * pi - t;
    majorArc = t > pi / 2 ? 0 : 1;
    if (!majorArc)
        t = pi - t;
    if (std::fabs(t) < 0.001)
        return 0.0;
    const double r = std::fabs((l / 2) / std::sin(t));
    const double cross = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    const double result = cross >= 0.001 ? r : -r;
    if (majorArc && l > 0) {
        // The unit vector of B - A turned by +90 degrees points to the left of A->B.
        const double nx = -(by - ay) / l;
        const double ny = (bx - ax) / l;
        const double reach = r * (1 + std::cos(t)) * (result > 0 ? 1 : -1);
        px = (ax + bx) / 2 + reach * nx;
        py = (ay + by) / 2 + reach * ny;
    }
    return result;
}

double ParseNumberWithFraction(const char* text, bool noFractions, int* used)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (used)
        *used = static_cast<int>(end - text);
    if (noFractions || end == text || *end != '/')
        return value;
    char* denominatorEnd = nullptr;
    const char* slash = end;
    if (!std::isdigit(static_cast<unsigned char>(slash[1])))
        return value;
    const unsigned long denominator = std::strtoul(slash + 1, &denominatorEnd, 10);
    if (denominator == 0)
        return value;
    if (used)
        *used = static_cast<int>(denominatorEnd - text);
    // "w.n/d": the digits after the point are the numerator; "n/d": a fraction alone.
    const char* point = static_cast<const char*>(std::memchr(text, '.', static_cast<size_t>(end - text)));
    if (!point)
        return std::trunc(value) / static_cast<double>(denominator);
    const double whole = std::trunc(value);
    const std::string digits(point + 1, static_cast<const char*>(end));
    const double fraction = std::strtod(digits.c_str(), nullptr) / static_cast<double>(denominator);
    const bool negative = value < 0.0 || std::signbit(value);
    return negative ? whole - fraction : whole + fraction;
}

std::string InchDecimalsToFractions(const std::string& text)
{
    std::string out;
    const char* p = text.c_str();
    while (*p) {
        if (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.') {
            int used = 0;
            const double inches = ParseNumberWithFraction(p, true, &used);
            if (used > 0) {
                std::string shown = FormatInchFraction(inches);
                // The number alone, without the padding of the formatted field.
                const size_t first = shown.find_first_not_of(' ');
                const size_t last = shown.find_last_not_of(' ');
                out += first == std::string::npos ? shown : shown.substr(first, last - first + 1);
                p += used;
                continue;
            }
        }
        out += *p++;
    }
    return out;
}
