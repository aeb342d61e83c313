/*
 * Draws a ruler into a strip of a device context as four levels of ticks, from fine to coarse,
 * with labels on the third. DrawRulerStrip works out the value of one pixel, has InchIntervals or
 * DecimalIntervals choose steps that suit the strip, and places each tick by its value.
 * FormatRulerStripLabel writes the label and tells by its result which of two fonts it gets. The
 * display units are read from LengthUnits at each call, so the values passed in must already be in
 * them.
 */
#include "patrona/output/RulerStrips.h"

#include <cmath>
#include <cstdio>

#include "patrona/canvas/Rulers.h"
#include "patrona/grading/LengthUnits.h"
#include "platform/gdi.h"

namespace {

constexpr int MinThickness = 20;
constexpr int MinLength = 100;
// More ticks than this on one level cannot be told apart on any page: the level is left out.
constexpr double MaxTicks = 1.0e6;
constexpr double MaxStepIndex = 4.0e15;
// The search for an inch fraction's denominator stops here; finer values are shown as decimals.
constexpr long long MaxDenominator = 1 << 20;

bool InchFractions() { return LengthUnits().linear == 3 && !LengthUnits().decimalInch; }

// "int" of the original for values that may lie far outside the int range.
long long Whole(double v)
{
    // Just below the largest 64-bit value: converting a double beyond that range, or one that is
    // not a number, is undefined.
    constexpr double limit = 9.0e18;
    if (!(v == v))
        return 0;
    return static_cast<long long>(v < -limit ? -limit : v > limit ? limit : v);
}

// The four steps, finest first; each is a whole multiple of the one before, so coarse ticks fall
// on finer ones.
struct CStripIntervals {
    double s[4];
};

// Doubles the steps until the coarsest is at least three times the range, then halves them while
// the finest are over 10 pixels apart and the labels over 5 * h. For 8 inches on 800 pixels with h
// = 12 this climbs to 4, 8, 16, 32 and comes down to 1/8, 1/4, 1/2, 1, with labels 50 pixels
// apart.
CStripIntervals InchIntervals(double range, double u, int h)
{
    CStripIntervals t{{1, 2, 4, 8}};
    while (t.s[3] / 3 < range)
        for (double& s : t.s)
            s *= 2;
    while (t.s[0] / u > 10 && t.s[2] / u > 5 * h)
        for (double& s : t.s)
            s /= 2;
    return t;
}

// Steps of 1, 2, 10, 20 growing by turns through the 1-2-5 series.
CStripIntervals DecimalIntervals(double range, double u, int h)
{
    CStripIntervals t{{1, 2, 10, 20}};
    double* s = t.s;
    // The place in the cycle of factors 2, 5/2, 2 by which the finest step grows.
    int k = 0;
    while (s[3] / 3 < range) {
        if (k == 0 || k == 2) {
            s[0] = 2 * s[0];
            s[1] = 5 * s[0];
        } else {
            s[0] = s[0] * 5 / 2;
            s[1] = 2 * s[0];
        }
        s[2] = 10 * s[0];
        s[3] = 10 * s[1];
        k = (k + 1) % 3;
    }
    while (s[0] / u > 10 && s[2] / u > 5 * h) {
        // Stepped back before dividing, so that the factor undone is the one that led here. A
        // range of 100 on 600 pixels with h = 10 climbs to 10, 50, 100, 500 and returns through 5,
        // 10, 50, 100 and 2, 10, 20, 100 to 1, 2, 10, 20.
        k = (k + 2) % 3;
        if (k == 0 || k == 2) {
            s[0] = s[0] / 2;
            s[1] = 2 * s[0];
        } else {
            s[0] = s[0] * 2 / 5;
            s[1] = 5 * s[0];
        }
        s[2] = 10 * s[0];
        s[3] = 10 * s[1];
    }
    return t;
}

// Needs f between 0 and 1 and not so close to 1 that six decimals round it up; the whole-number
// test in FormatRulerStripLabel sees to that.
std::string Fraction(double f)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", f);
    std::string s = text + 1;  // without the leading "0"
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    return s;
}

}  // namespace

int FormatRulerStripLabel(double v, std::string& text)
{
    text.clear();
    if (std::fabs(v) < 0.001) {
        text = "0";
        return 1;
    }
    if (v < 0) {
        text = "-";
        v = -v;
    }
    // Adding 0.45 and cutting off gives the nearest whole number for values just beside one:
    // 11.9996 becomes 12.4496 and then 12.
    const long long e = Whole(v + 0.45);
    if (std::fabs(v - double(e)) < 0.001) {
        text += std::to_string(e);
        return 1;
    }
    const double f = v - std::trunc(v);
    if (InchFractions()) {
        // Doubling from 2 finds the smallest denominator first, so the fraction is in lowest
        // terms: 0.375 fails with 2 and 4 and gives 3/8.
        for (long long d = 2; d <= MaxDenominator; d *= 2) {
            const long long g = Whole(double(d) * f + 0.45);
            if (std::fabs(double(d) * f - double(g)) < 0.001) {
                text += std::to_string(g) + "/" + std::to_string(d);
                return 0;
            }
        }
    }
    text += Fraction(f);
    return 0;
}

void DrawRulerStrip(platform::DC& dc, const platform::Rect& strip, double a, double b, int horizontal)
{
    // Written this way round, the test also turns away values that are not numbers.
    if (!(b > a))
        return;
    const long long width = (long long)strip.right - strip.left;
    const long long height = (long long)strip.bottom - strip.top;
    const long long length = horizontal ? width : height;
    const long long thickness = horizontal ? height : width;
    if (thickness < MinThickness || length < MinLength || thickness > 0x7FFFFFFF)
        return;
    const double range = b - a;
    const double u = range / double(length);
    if (!std::isfinite(u) || u <= 0.0)
        return;

    const int h = static_cast<int>(thickness / 3);
    const platform::Font large = RulerLabelFont(h, !horizontal),
                         small = RulerLabelFont(h * 2 / 3, !horizontal);
    platform::Pen thick, thin;
    thick.width = 3;
    thin.width = 1;
    const platform::Font oldFont = dc.SelectFont(large);
    platform::PenScope penScope(&dc, thin);
    // Labels hang from the point given for them.
    const int oldAlign = dc.SetTextAlign(platform::TA_LEFT | platform::TA_TOP);

    const CStripIntervals t = InchFractions() ? InchIntervals(range, u, h) : DecimalIntervals(range, u, h);
    for (int i = 0; i < 4; ++i) {
        const double s = t.s[i];
        dc.SelectPen(i == 3 ? thick : thin);
        const long long tick = thickness / (i == 0 ? 8 : i == 1 ? 4 : 2);
        // One step is added at both ends because trunc cuts towards zero; ticks that fall outside
        // the strip are dropped below.
        const double first = std::trunc(a / s - 1), end = std::trunc(b / s + 1);
        // Far from zero the count would stop stepping.
        if (!(end - first <= MaxTicks) || !(std::fabs(first) < MaxStepIndex) ||
            !(std::fabs(end) < MaxStepIndex))
            continue;
        for (double k = first; k < end; ++k) {
            // Multiplied afresh for each tick, so rounding errors do not add up along the strip.
            const double v = s * k;
            const long long at =
                Whole((horizontal ? strip.left + (v - a) / u : strip.bottom - (v - a) / u) + 0.5);
            platform::Point from, to, label;
            if (horizontal) {
                const long long y = strip.bottom - tick;
                if (!(strip.left < at && at < strip.right && strip.top < y && y < strip.bottom))
                    continue;
                from = {int(at), int(y)};
                to = {int(at), strip.bottom};
                label = {int(at) + 2, strip.top + 2};
            } else {
                const long long x = strip.right - tick;
                if (!(strip.left < x && x < strip.right && strip.top < at && at < strip.bottom))
                    continue;
                from = {int(x), int(at)};
                to = {strip.right, int(at)};
                label = {strip.left + 2, int(at) - 2};
            }
            dc.MoveTo(from);
            dc.LineTo(to);
            // The thick ticks need no labels of their own, as their step is a multiple of this
            // level's.
            if (i != 2)
                continue;
            std::string text;
            dc.SelectFont(FormatRulerStripLabel(v, text) ? large : small);
            dc.TextOut(label, text);
        }
    }

    dc.SetTextAlign(oldAlign);
    dc.SelectFont(oldFont);
}

void DrawHorzRulerStrip(platform::DC& dc, const platform::Rect& strip, double a, double b)
{
    DrawRulerStrip(dc, strip, a, b, 1);
}

void DrawVertRulerStrip(platform::DC& dc, const platform::Rect& strip, double a, double b)
{
    DrawRulerStrip(dc, strip, a, b, 0);
}
