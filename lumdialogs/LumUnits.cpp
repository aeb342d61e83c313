#include "lumdialogs/LumUnits.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "lumdialogs/LumNumbers.h"
#include "platform/resources.h"
#include "resources/utility_res/utility_res.h"

namespace {

// The suffix name of a unit has the id of its caption name plus this.
constexpr int kSuffixOffset = 313;

int LinearNameId(int unit)
{
    switch (unit) {
    case 1: return 28688;
    case 2: return 28689;
    case 3: return 28691;
    case 4: return 28692;
    case 5: return 28693;
    case 6: return 28690;
    default: return 28689;
    }
}

int AreaNameId(int unit)
{
    switch (unit) {
    case 1: return 28697;
    case 2: return 28698;
    case 3: return 28700;
    case 4: return 28701;
    case 5: return 28702;
    case 6: return 28699;
    default: return 28698;
    }
}

// Unit names live in utility_res; it is current only for the look-up. It is registered here
// as well: a program that has not started Misc (the made-to-measure program, whose CAD import
// shows lengths in its settings) still finds the names.
std::string UtilityString(int id)
{
    platform::ResourceScope scope(LoadUtilityRes());
    return platform::LoadResString(id).value_or(std::string());
}

std::string SuffixName(int unit) { return UtilityString(LinearNameId(unit) + kSuffixOffset); }

void TrimZerosAndPoint(std::string& s)
{
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
}

char* CopyOut(const std::string& text, char* buffer, int maximumLength)
{
    if (!buffer || maximumLength <= 0)
        return buffer;
    size_t n = std::min(text.size(), size_t(maximumLength - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return buffer;
}

}  // namespace

std::string& getLinearUnitString(int unit, std::string& out, bool suffixName)
{
    out = UtilityString(LinearNameId(unit) + (suffixName ? kSuffixOffset : 0));
    return out;
}

char* getLinearUnitString(int unit, char* buffer, int maximumLength, bool suffixName)
{
    std::string s;
    return CopyOut(getLinearUnitString(unit, s, suffixName), buffer, maximumLength);
}

std::string& getSquareUnitString(int unit, std::string& out)
{
    out = UtilityString(AreaNameId(unit));
    return out;
}

char* getSquareUnitString(int unit, char* buffer, int maximumLength)
{
    std::string s;
    return CopyOut(getSquareUnitString(unit, s), buffer, maximumLength);
}

std::string& showLinearString(double centimetres, int unit, std::string& out)
{
    double x = centimetres / UnitLengthCm(unit);
    out = lumnum::FormatFixed(x, unit == 1 ? 1 : unit == 2 ? 2 : 4);
    TrimZerosAndPoint(out);
    out += SuffixName(unit);
    return out;
}

char* showLinearString(double centimetres, int unit, char* buffer, int maximumLength)
{
    std::string s;
    return CopyOut(showLinearString(centimetres, unit, s), buffer, maximumLength);
}

std::string& showAreaString(double squareCentimetres, int unit, std::string& out)
{
    double x = squareCentimetres / UnitAreaCm2(unit);
    out = lumnum::FormatFixed(x, unit == 1 ? 0 : (unit == 2 || unit == 3) ? 2 : 4);
    // A whole number keeps its zeros.
    if (out.find('.') != std::string::npos)
        TrimZerosAndPoint(out);
    out += UtilityString(AreaNameId(unit));
    return out;
}

char* showAreaString(double squareCentimetres, int unit, char* buffer, int maximumLength)
{
    std::string s;
    return CopyOut(showAreaString(squareCentimetres, unit, s), buffer, maximumLength);
}

std::string& showMultiUnitsString(double centimetres, int unit, std::string& out)
{
    if (std::fabs(centimetres) < 0.001) {
        out = "0";
        return out;
    }
    out.clear();
    double magnitude = centimetres;
    if (centimetres < 0) {
        out = "-";
        magnitude = -centimetres;
    }
    const bool metric = unit == 1 || unit == 2 || unit == 6;
    const double step = metric ? 100.0 : 91.44;
    // The small unit's count per large unit: 100 centimetres to the metre, 36 inches to the yard.
    const double smallPerStep = metric ? 100.0 : 36.0;
    // The count is kept as a whole double and written without decimals: the same
    // text as an int count, without overflow for values beyond the int range.
    double n = std::trunc(magnitude / step);
    const double rest = magnitude - n * step;
    // The remainder as it is written, in hundredths of the small unit. Rounded up to a whole
    // large unit (199.999 cm, or a division just short of a whole count) it is carried into
    // the count: "2m", never "1m 100cm".
    double hundredths = std::round((metric ? rest : rest / 2.54) * 100.0);
    if (hundredths < 0)
        hundredths = 0;
    if (hundredths >= smallPerStep * 100.0) {
        n += 1;
        hundredths -= smallPerStep * 100.0;
    }
    if (n > 0) {
        out += lumnum::FormatFixed(n, 0);
        out += SuffixName(metric ? 6 : 5);
    }
    if (hundredths > 0) {
        std::string part = (out.empty() ? "" : " ") + lumnum::FormatFixed(hundredths / 100.0, 2);
        TrimZerosAndPoint(part);
        out += part;
        out += SuffixName(metric ? 2 : 3);
    } else if (n <= 0) {
        // Less than half a hundredth of the small unit: nothing to write but the zero.
        out = "0";
    }
    return out;
}

char* showMultiUnitsString(double centimetres, int unit, char* buffer, int maximumLength)
{
    std::string s;
    return CopyOut(showMultiUnitsString(centimetres, unit, s), buffer, maximumLength);
}

// This platform is no Windows. The checks answer as an NT-family system of version
// 5 or later would: no Win32s library, not the 95 family, and IsWinNT 0 because it
// only answers 1 for NT 3.x and 4.x.
int IsWin32sExist() { return 0; }
int IsWin95() { return 0; }
int IsWinNT() { return 0; }
