/*
 * Moves numbers between dialog edit fields and program values. Reading cuts the field's text to a
 * fixed length, parses it with the C library and then looks at what follows the number, so a
 * half-typed entry is told apart from a value. Showing goes through MeasureText, which scales by
 * the working unit, rounds once to a whole count of the smallest decimal shown and builds the text
 * from that count. The unit factors and codes come from shared program settings, so the same value
 * reads differently after a unit change.
 */
#include "laymor/dialogs/NumericFields.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "laymor/canvas/BoardTransform.h"
#include "lumdialogs/LumUnits.h"
#include "platform/text.h"

namespace laymor {

namespace {

std::string ItemText(platform::Window& dialog, int item, size_t limit)
{
    std::string text = dialog.GetDlgItemText(item);
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

bool OnlyBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return *p == '\0';
}

struct DisplayStep {
    double scale;
    const char* format;
};

// Per unit code 1..6: the length and the area display.
constexpr DisplayStep kLengthSteps[] = {{100, "%.2f"},   {1000, "%.3f"},  {10000, "%.4f"},
                                        {10000, "%.4f"}, {10000, "%.4f"}, {10000, "%.4f"}};
constexpr DisplayStep kAreaSteps[] = {{1, "%.0f"},     {100, "%.2f"},   {100, "%.2f"},
                                      {10000, "%.4f"}, {10000, "%.4f"}, {10000, "%.4f"}};

// Unit codes start at 1 and the table at 0. A code outside 1 to 6 takes the second entry: three
// decimals for a length, two for an area.
DisplayStep StepOf(const DisplayStep (&steps)[6], int unit)
{
    return unit >= 1 && unit <= 6 ? steps[unit - 1] : steps[1];
}

}  // namespace

int ReadIntField(platform::Window& dialog, int item, int* ok, bool allowNegative)
{
    int okValue = 0;
    const std::string text = ItemText(dialog, item, 29);
    int value = 0;
    if (!text.empty()) {
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(text.c_str(), &end, 10);
        // A number beyond the int range is not taken: it is cut to the range, not ok.
        const bool inRange = errno == 0 && v >= -2147483647L && v <= 2147483647L;
        // The lower bound is -2147483647 rather than the smallest int, so the sign change below
        // cannot overflow.
        value = static_cast<int>(v < -2147483647L ? -2147483647L : (v > 2147483647L ? 2147483647L : v));
        if (value < 0 && !allowNegative)
            value = -value;
        else if (end != text.c_str())
            okValue = inRange && OnlyBlanks(end) ? 1 : 0;
    }
    if (ok != nullptr)
        *ok = okValue;
    return value;
}

int ReadRealField(platform::Window& dialog, int item, double* value)
{
    *value = 0.0;
    const std::string text = ItemText(dialog, item, 31);
    if (OnlyBlanks(text.c_str()))
        return 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Text after the number (or no number at all) is not a value: nothing is read. Nor is
    // "nan", "inf" or a number past what any drawing holds (scaled to centimetres or
    // squared it would leave the double range): no length, angle or count is one.
    if (end == text.c_str() || !OnlyBlanks(end) || !(std::fabs(v) <= platform::kReaderNumberLimit))
        return 0;
    *value = v;
    return 1;
}

std::string MeasureText(double value, int kind)
{
    DisplayStep step{100, "%.2f"};
    double factor = 1.0;
    if (kind > 0) {
        step = StepOf(kLengthSteps, Units().LinearUnit);
        factor = GetLinearUnitFactor();
    } else if (kind == 0) {
        step = StepOf(kAreaSteps, Units().AreaUnit);
        factor = GetAreaUnitFactor();
    }
    // Whether the value is empty, whole or has decimals is decided on this rounded count, not on
    // the double. A plain 2.999 gives 299.9, rounds to 300 and shows "3" rather than "3.00".
    const int n = roundReal(value * step.scale / factor);
    if (n == 0)
        return {};
    const int scale = static_cast<int>(step.scale);
    if (n % scale == 0)
        return std::to_string(n / scale);
    char text[64];
    std::snprintf(text, sizeof text, step.format, n / step.scale);
    std::string s = text;
    // This stops before the decimal point, because a count that is not a multiple of the scale has
    // a nonzero decimal: 1250 prints as "12.50" and becomes "12.5".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    return s;
}

void ShowMeasureInField(platform::Window& dialog, double value, int item, int kind)
{
    dialog.SetDlgItemText(item, MeasureText(value, kind));
}

void ShowLengthOrZero(platform::Window& dialog, double value, int item, bool counts)
{
    const std::string text = MeasureText(value, MeasureLength);
    dialog.SetDlgItemText(item, counts && text.empty() ? "0" : text);
}

int HexTextToInt(const char* text)
{
    // Unsigned, so digits beyond the eighth push the highest ones out without signed overflow.
    // "1G2" gives 0x102, which is 258; a null text gives 0.
    unsigned result = 0;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        unsigned digit = 0;
        if (*p >= '0' && *p <= '9')
            digit = unsigned(*p - '0');
        else if (*p >= 'A' && *p <= 'F')
            digit = unsigned(*p - 'A' + 10);
        else if (*p >= 'a' && *p <= 'f')
            digit = unsigned(*p - 'a' + 10);
        result = (result << 4) | digit;
    }
    return static_cast<int>(result);
}

void EnableDialogItem(platform::Window& dialog, int item, bool on)
{
    if (platform::Window* w = dialog.GetDlgItem(item))
        w->EnableWindow(on);
}

}  // namespace laymor
