/*
 * Turns device codes, linear units and numbers into display text and back, and checks file paths.
 * A device name is found by the string id that PlotDevice gives, read with PlotterString and
 * trimmed; the way back tries the ids of kNameOrder and, on a match, the codes of kCodes. No state
 * is kept between calls, and failure shows in the result, for instance as an empty string, 0, -1
 * or false.
 */
#include "plotter/job/PlotNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <iterator>

#include "lumdialogs/LumUnits.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "plotter/job/DeviceCodes.h"
#include "resources/plotter_res/plotter_res.h"

std::string PlotterString(int id)
{
    const auto text = platform::LoadResString(LoadPlotterRes(), id);
    return text ? *text : std::string();
}

namespace {

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// The bytes go to tolower as uint8_t because a negative char lies outside the range it accepts.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i])))
            return false;
    return true;
}

// The codes of the device table in the order their name ids are tried.
constexpr int kNameOrder[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                              17, 18, 19, 25, 26, 27, 40, 41, 42, 43, 49, 21, 48, 20};
// Where codes share a name id, the first of them here is the one a name turns into, so the order
// matters.
constexpr int kCodes[] = {10, 11, 12, 13, 20, 30, 31, 32, 33, 34, 35, 38, 39, 40, 41,   42,
                          51, 52, 53, 54, 60, 70, 71, 72, 80, 82, 85, 86, 91, 99, 1040, 1051};

bool In(int code, std::initializer_list<int> set)
{
    for (int c : set)
        if (c == code)
            return true;
    return false;
}

}  // namespace

double LengthUnitFactor(int unit) { return UnitLengthCm(unit); }

std::string DeviceDisplayName(int code) { return Trim(PlotterString(PlotDevice(code).nameId)); }

std::string DeviceFileExtension(int code) { return PlotDevice(code).extension; }

// An empty or unknown name gives 0. Only the resource text is trimmed, so blanks around the passed
// name prevent a match.
int DeviceCodeFromName(const std::string& name)
{
    if (name.empty())
        return 0;
    for (int id : kNameOrder) {
        if (!EqualNoCase(Trim(PlotterString(id)), name))
            continue;
        for (int code : kCodes)
            if (PlotDevice(code).nameId == id)
                return code;
    }
    return 0;
}

int DeviceAllowsNamedHeads(int code)
{
    return In(code, {12, 13, 32, 33, 34, 39, 51, 52, 53, 54, 60, 70, 80, 82, 86, 91, 1051}) ? 1 : 0;
}

int IsCutDevice(int code) { return In(code, {13, 38, 39, 51, 53, 54, 70, 72, 91, 1051}) ? 1 : 0; }

int AllowsAllDevices(int mode) { return mode == 1 || mode == -1 ? 1 : 0; }

std::vector<int> PlotterDeviceCodes(int mode)
{
    // The order of the dialogs' device lists: the nine plotters first, P-code last.
    static constexpr int kListOrder[] = {1040, 10,   30, 35, 31, 32, 40, 41, 82, 60, 20, 12, 13, 42, 33,
                                         34,   1051, 51, 91, 53, 54, 71, 70, 72, 38, 39, 80, 86, 85};
    std::vector<int> codes(std::begin(kListOrder), std::end(kListOrder));
    // The cuts go by position, not by code: pop_back relies on 85 standing last and resize(9) on
    // the nine plotters standing first.
    if (mode == -1)
        codes.pop_back();
    else if (!AllowsAllDevices(mode))
        codes.resize(9);
    return codes;
}

std::string LinearUnitName(int unit)
{
    std::string name;
    return getLinearUnitString(unit >= 1 && unit <= 6 ? unit : 0, name, false);
}

int LinearUnitFromName(const std::string& name)
{
    for (int unit = 1; unit <= 6; ++unit)
        if (EqualNoCase(LinearUnitName(unit), name))
            return unit;
    return -1;
}

int CheckLinearUnit(int code) { return code >= 1 && code <= 6 ? code : -1; }

// The value is written only on success, so a caller's default survives a refused text.
bool ParseLengthNumber(const std::string& text, double& value)
{
    const size_t first = text.find_first_not_of(" \t");
    double v = 0;
    if (first == std::string::npos || !platform::ReadDecimal(text, v))
        return false;
    // A zero counts only as the digit 0 typed: ".0" and "-0" are taken for slips.
    if (v == 0 && text[first] != '0')
        return false;
    value = v;
    return true;
}

std::string FormatFixed(double value, int decimals)
{
    char buffer[128];
    // snprintf returns the length the whole number would need, for 1e300 more than the buffer
    // holds, so it is limited to 100 before the string is built.
    const int n = std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 40), value);
    std::string text(buffer, size_t(std::clamp(n, 0, 100)));
    // Zeros are stripped only when there is a point: 2.50 becomes 2.5 and 3.00 becomes 3, while
    // 100 without decimals stays 100.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

std::string IntToText(int value) { return std::to_string(value); }

size_t FindChar(const std::string& text, char byte)
{
    if (byte == 0)
        return text.size();
    return text.find(byte);
}

int CheckFilePath(const std::string& path, bool forWrite)
{
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (!forWrite)
        return exists && S_ISREG(st.st_mode) && st.st_size > 0 ? 1 : 0;
    if (exists)
        return ::access(path.c_str(), W_OK) == 0 ? 1 : 0;
    // A path that does not exist yet is tested by creating the file and removing it again. An
    // existing file has returned above, so this open never empties it.
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return 0;
    std::fclose(f);
    std::remove(path.c_str());
    return 1;
}

std::string MakeFullPath(const std::string& path)
{
    std::error_code ec;
    const std::string full = std::filesystem::absolute(path, ec).lexically_normal().string();
    // A path that cannot be made absolute comes back as given; otherwise the result is limited to
    // 259 bytes.
    return ec ? path : full.substr(0, 259);
}
