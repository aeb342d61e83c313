/*
 * Lays out, paints and tracks the rulers around the board. A paint runs through DrawContents to
 * DrawScale, which fills the background, computes a tick layout from the board's visible range and
 * then walks that layout mark by mark. Layout and label text are plain functions of their
 * arguments, while the views supply the board's transform and do the drawing. The pointer mark is
 * an XOR line drawn outside of painting, so each view must remember where it last drew it and
 * whether it is showing.
 */
#include "patrona/canvas/Rulers.h"

#include <cmath>
#include <cstdio>

#include "patrona/canvas/Guides.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/grading/InchFractions.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ColorTable.h"
#include "platform/frame.h"
#include "platform/StateReset.h"

// The slots do not own the rulers; a ruler empties its own slot when it is destroyed.
CRulerWindows& RulerWindows()
{
    static CRulerWindows state;
    return state;
}

namespace {

constexpr int ModeMillimetres = 0, ModeInches = 1, ModeCentimetres = 2;
constexpr int ScrollBarWidth = 16;
constexpr int SysColorScrollBar = 0;  // COLOR_SCROLLBAR
constexpr int LongTick = 16;
// A walk that would put more ticks on a ruler than pixels on any screen is cut short.
constexpr int MaxMarks = 20000;

bool IsWhole(double v)
{
    const double a = std::fabs(v);
    return std::fabs(std::floor(a + 0.001) - a) < 0.001;
}

// "%f" without its trailing zeros and, when nothing follows it, the decimal point.
std::string TrimmedNumber(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", v);
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        // The loop stops at the decimal point, so zeros of the whole part survive: "100.000000"
        // becomes "100." and then "100".
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    return s;
}

// "%f" of a fraction below 1 without its leading "0": ".250000".
std::string FractionDigits(double f)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", f);
    std::string s = text;
    if (s.size() > 1 && s[0] == '0')
        s.erase(0, 1);
    return s;
}

// Ruler values of board device coordinates and back.
double RulerValueX(int x)
{
    return ValueFromDisplayUnits(BoardViewState().ViewTransform.DeviceToWorldX(x)) * 10.0;
}
double RulerValueY(int y)
{
    return ValueFromDisplayUnits(BoardViewState().ViewTransform.DeviceToWorldY(y)) * 10.0;
}
double DeviceXOf(double r)
{
    // The reverse of RulerValueX. The result stays fractional, and callers round it once when they
    // draw.
    return BoardViewState().ViewTransform.WorldToDeviceXd(ValueToDisplayUnits(r / 10.0));
}
double DeviceYOf(double r)
{
    return BoardViewState().ViewTransform.WorldToDeviceYd(ValueToDisplayUnits(r / 10.0));
}

// A missing parent gives an empty size, which makes UpdateTicks keep the previous layout.
platform::Size ParentClientSize(const platform::Window* parent)
{
    if (!parent)
        return {};
    if (const auto* frame = dynamic_cast<const platform::FrameWindow*>(parent))
        return frame->ClientSize();
    const platform::Rect r = parent->GetClientRect();
    return {r.Width(), r.Height()};
}

// Rows must run from coarse to fine, because RulerMarks takes the first level that matches. Levels
// not written here stay disabled from the reset of the layout; at most 4 tick rows or 5 label rows
// fit.
void SetLevels(CRulerLevel* levels, std::initializer_list<std::pair<int, int>> rows)
{
    int i = 0;
    for (const auto& [every, length] : rows)
        levels[i++] = {1, every, length};
}

// Picks a round inch step for a wanted size v. Below 0.5 it is the next larger entry, so 0.3 gives
// 0.5; from 0.5 up it comes from the band v falls in and can be smaller than v, so 3 gives 2. The
// caller widens steps that turn out too narrow.
double InchStep(double v)
{
    if (v < 0.5) {
        for (double s :
             {0.0001, 0.0002, 0.0005, 0.001, 0.002, 0.005, 1.0 / 64, 1.0 / 32, 1.0 / 16, 1.0 / 8, 0.25, 0.5})
            if (s > v)
                return s;
        return 0.5;
    }
    const double bounds[] = {2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000};
    const double steps[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000};
    for (size_t i = 0; i < std::size(bounds); ++i)
        if (v < bounds[i])
            return steps[i];
    return 100000;
}

}  // namespace

platform::Font RulerLabelFont(int height, bool vertical)
{
    platform::Font f;
    f.face = "Helvetica";
    f.height = height;
    f.weight = 400;
    f.escapement = vertical ? 900 : 0;
    return f;
}

void ComputeRulerTicks(CRulerTicks& t, double lo, double hi, double ppm, int length, int linearUnit,
                       const std::function<int(const std::string&)>& textWidth)
{
    // Starting from a blank layout matters: levels left over from another unit or zoom would
    // otherwise still be enabled.
    t = CRulerTicks{};
    t.unitMode = linearUnit == 2 ? ModeCentimetres : linearUnit == 3 ? ModeInches : ModeMillimetres;
    // Without a measuring function labels count as 0 wide, and the fixed minimum spacings apply.
    auto width = [&](const std::string& s) { return textWidth ? textWidth(s) : 0; };
    double loDisplay = lo;
    if (t.unitMode == ModeInches) {
        const double loIn = lo / 25.4, hiIn = hi / 25.4;
        loDisplay = loIn;
        // The inches that 18 pixels cover. With 20 inches on 720 pixels, v is 20 / 40 = 0.5 and
        // the step 1 inch; p is then 36 pixels, above the minimum of 30, so the step stays.
        const double v = (hiIn - loIn) / (length / 18.0);
        double step = InchStep(v);
        double p = ppm * step * 25.4;
        double spacing = 30.0;
        // Large steps go with long numbers, so the spacing grows to twice the wider of the two end
        // values.
        if (step > 1.0) {
            char a[64], b[64];
            std::snprintf(a, sizeof a, "%.0f", hiIn);
            std::snprintf(b, sizeof b, "%.0f", loIn);
            spacing = std::fmax(30.0, 2.0 * std::max(width(a), width(b)));
        }
        // Labels would stand too close, so the step is multiplied. A step of 0.25 inch at 20
        // pixels against a spacing of 30 is doubled to 0.5 inch at 40 pixels; a spacing above
        // twice p takes a factor of 4.
        if (spacing > p) {
            int factor = 2;
            if (step > 10000)
                factor = 8;
            else if (step > 1000 || spacing > 2.0 * p)
                factor = 4;
            step *= factor;
            p *= factor;
        }
        t.majorStepDisplay = step;
        t.majorStep = step * 25.4;
        // Each major step is cut into quarters, with a label on every fourth tick, a middle tick
        // at the half and short ones at the other quarters.
        SetLevels(t.labelLevels, {{4, 0}});
        SetLevels(t.tickLevels, {{4, 11}, {2, 6}, {1, 3}});
    } else {
        const double scale = t.unitMode == ModeCentimetres ? 10.0 : 1.0;
        loDisplay = lo / scale;
        // The end with the larger magnitude stands for the widest label; its fraction is dropped.
        const double widest = std::floor(std::fmax(std::fabs(lo / scale), std::fabs(hi / scale)));
        const double spacing = std::fmax(54.0, 2.0 * width(TrimmedNumber(widest)));
        const double v = spacing / ppm;
        // Rounds v to the nearest power of ten on a logarithmic scale. At 1.5 pixels per
        // millimetre and a spacing of 54, v is 36, log10 is 1.56 and the step becomes 100; that is
        // 150 pixels, over 100, so it is halved to 50 at 75 pixels. At 4 pixels per millimetre the
        // step is 10 at 40 pixels, too narrow, so it is doubled to 20.
        double step = v > 0.0 ? std::pow(10.0, std::floor(std::log10(v) + 0.5)) : 1.0;
        double p = ppm * step;
        bool halved = false;
        if (p < spacing) {
            step *= 2;
            p *= 2;
        } else if (p > 100) {
            step /= 2;
            p /= 2;
            halved = true;
        }
        t.majorStep = step;
        t.majorStepDisplay = step / scale;
        if (halved && p < 40) {
            SetLevels(t.labelLevels, {{5, 0}});
            SetLevels(t.tickLevels, {{5, 11}, {1, 3}});
        } else if (halved) {
            // A halved step is 5 times a power of ten, so its tenths are 5 apart for a step of 50.
            // Every second tick then falls on a multiple of 10 and gets the middle length.
            SetLevels(t.labelLevels, {{10, 0}});
            SetLevels(t.tickLevels, {{10, 11}, {2, 6}, {1, 3}});
        } else if (p < 15) {
            SetLevels(t.labelLevels, {{2, 0}});
            SetLevels(t.tickLevels, {{2, 11}, {1, 3}});
        } else {
            // Here the step is 1 or 2 times a power of ten, and the middle tick marks its half: 10
            // within a step of 20.
            SetLevels(t.labelLevels, {{10, 0}});
            SetLevels(t.tickLevels, {{10, 11}, {5, 6}, {1, 3}});
        }
    }
    // Starts on a multiple of the major step, between one and two steps below the visible range,
    // so a label that begins before the edge can still reach into view. For lo = 37 and a step of
    // 20 this is floor(1.85 - 1) = 0; for lo = 5 it is -20.
    t.originDisplay = t.majorStepDisplay * std::floor(loDisplay / t.majorStepDisplay - 1.0);
    t.origin = t.unitMode == ModeCentimetres ? t.originDisplay * 10.0
               : t.unitMode == ModeInches    ? t.originDisplay * 25.4
                                             : t.originDisplay;
    // The largest `every` sets how finely the walk divides a major step. With levels of 10, 5 and
    // 1 a step of 20 is walked in tenths, 2 at a time.
    t.divisor = 1;
    for (const CRulerLevel& l : t.tickLevels)
        if (l.enabled)
            t.divisor = std::max(t.divisor, l.every);
    for (const CRulerLevel& l : t.labelLevels)
        if (l.enabled)
            t.divisor = std::max(t.divisor, l.every);
    t.minorStep = t.majorStep / t.divisor;
}

std::vector<CRulerMark> RulerMarks(const CRulerTicks& t, double end)
{
    int d = 2;
    if (t.unitMode != ModeInches) {
        // The size of one minor step decides the decimals: 0.2 needs one, 0.05 needs two. The
        // limits sit just under 0.1, 0.01 and 0.001 so that rounding errors do not add a digit.
        const double q = t.majorStepDisplay / t.divisor;
        const double f = q - std::floor(q);
        d = f > 0.0999 ? 1 : f > 0.00999 ? 2 : f > 0.000999 ? 3 : 4;
    }
    // On finely divided rulers whole values get the long tick, to stand out among the fractions.
    const bool fractionTicks = t.majorStepDisplay < (t.unitMode == ModeInches ? 0.26 : 0.126);
    std::vector<CRulerMark> marks;
    // Written as a negation so that a NaN step is refused as well as zero and negative ones.
    if (!(t.majorStep > 0.0) || t.divisor < 1)
        return marks;
    double previous = 0.0;
    for (int m = 0; m < MaxMarks; ++m) {
        CRulerMark mark;
        mark.m = m;
        // Each mark is computed from the origin rather than from the mark before it, so rounding
        // errors do not pile up along the ruler.
        mark.value = t.originDisplay + m * t.majorStepDisplay / t.divisor;
        mark.position = t.origin + m * t.majorStep / t.divisor;
        if (mark.position > end)
            break;
        // Decimals of 0 ask for the whole number, given to the mark where the whole part changes.
        // With quarter steps 1.75 keeps its decimals, 2 gets 0 and 2.25 has decimals again. The
        // first mark has no predecessor and is judged by its own value.
        if (m == 0)
            mark.decimals = IsWhole(mark.value) ? 0 : d;
        else
            mark.decimals = std::floor(mark.value + 0.001) != std::floor(previous + 0.001) ? 0 : d;
        // Updated for unlabelled marks too, since the comparison is between neighbouring marks.
        previous = mark.value;
        for (const CRulerLevel& l : t.labelLevels)
            if (l.enabled && l.every > 0 && m % l.every == 0) {
                mark.label = 1;
                break;
            }
        for (const CRulerLevel& l : t.tickLevels)
            if (l.enabled && l.every > 0 && m % l.every == 0) {
                // Zero gets the long tick at any scale.
                const bool longTick = (fractionTicks && IsWhole(mark.value)) || std::fabs(mark.value) < 0.001;
                mark.tickLength = longTick ? LongTick : l.length;
                break;
            }
        marks.push_back(mark);
    }
    return marks;
}

std::string FormatRulerLabel(double v, int decimals, int unitMode, int& fontHeight)
{
    // A value a rounding step off zero reads as 0, not "-0".
    if (std::fabs(v) < 0.0005)
        v = 0.0;
    if (decimals == 0 || IsWhole(v)) {
        // Numbers from 999 up use the smaller font, as they need more digits.
        fontHeight = std::fabs(v) >= 999 ? 12 : 15;
        return TrimmedNumber(v);
    }
    fontHeight = 12;
    // Labels between whole numbers show only the fraction, without whole part or sign: 3.25 in
    // centimetres reads ".25". The nearest whole label supplies the rest.
    const double a = std::fabs(v);
    const double f = a - std::floor(a);
    std::string s;
    if (unitMode == ModeInches) {
        // Denominators are tried from 2 upwards, so the first hit is in lowest terms: for 2.375
        // the fraction 0.375 gives 0.75, then 1.5, then 3, hence "3/8". A fraction that fits none
        // up to 128 falls through to decimal digits.
        for (int den = 2; den <= 128 && s.empty(); den *= 2) {
            const double n = den * f;
            if (std::fabs(n - std::round(n)) < 0.001) {
                char text[64];
                std::snprintf(text, sizeof text, "%.0f/%d", n, den);
                s = text;
            }
        }
    }
    if (s.empty())
        s = FractionDigits(f);
    if (s.find('.') != std::string::npos)
        while (s.size() > 1 && s.back() == '0')
            s.pop_back();
    while (int(s.size()) < decimals)
        s += '0';
    return s;
}

platform::Color RulerBackgroundColor()
{
    const platform::Color c = CColorTable::GetColor(15);
    return c != 0 ? c : platform::GetSysColor(SysColorScrollBar);
}

int RulerThickness() { return ScrollBarWidth + 4; }

CRulerView::CRulerView(platform::Window* parent) : m_parentWindow(parent)
{
    // Set in the body because m_penColor is declared after m_tickPen; an initializer for the pen
    // would read the colour before it had a value.
    m_tickPen = {platform::PS_SOLID, 0, m_penColor};
}

CRulerView::~CRulerView()
{
    // Only a slot that still points here is emptied, so a ruler that has since taken the slot
    // keeps it.
    for (CRulerView** global :
         {&RulerWindows().HorizontalRuler, &RulerWindows().VerticalRuler, &RulerWindows().RulerCorner})
        if (*global == this)
            *global = nullptr;
}

bool CRulerView::Create()
{
    if (!CreateWindowFrom(platform::DialogTemplate{"", {0, 0, 10, 10}, {}, true}, m_parentWindow))
        return false;
    // The pen has the background's colour because it draws by XOR: over the background the two
    // cancel to black, and over a black tick the line takes the background colour.
    m_markerPen = {platform::PS_DOT, 0, RulerBackgroundColor()};
    m_markerHidden = 1;
    return true;
}

void CRulerView::OnPaint(platform::DC& dc)
{
    const platform::Rect client = GetClientRect();
    if (client.Width() <= 0 || client.Height() <= 0)
        return;
    // The save and restore keep the pens, brushes, fonts and colours chosen while drawing from
    // staying in the caller's device context.
    dc.SaveDC();
    DrawContents(dc, 0, client);
    dc.RestoreDC();
    dc.SetBkMode(platform::TRANSPARENT);
}

void CRulerView::OnMouse(const platform::MouseEvent& e)
{
    // A left press starts a new guide dragged out of the ruler across the board.
    if (e.kind != platform::MouseEvent::LDown)
        return;
    // The guides learn the ruler's direction through this small adapter. It lives on the stack, so
    // the pointer is valid only during the OnButtonDown call.
    struct CSide : CGuideRuler {
        int horizontal = 0;
        int IsHorizontalRuler() const override { return horizontal; }
    } side;
    side.horizontal = IsHorizontal();
    BoardGuides().OnButtonDown(e.flags, e.pt.x, e.pt.y, &side);
}

void CRulerView::FillBackground(platform::DC& dc, const platform::Rect& client)
{
    const platform::Color c = RulerBackgroundColor();
    dc.SelectBrush({platform::BS_SOLID, c});
    // A pen of the fill's own colour keeps the rectangle from showing an outline.
    dc.SelectPen({platform::PS_SOLID, 0, c});
    dc.Rectangle(client);
}

void CRulerView::UpdateTicks(platform::DC& dc)
{
    if (!BoardViewState().BoardWindow)
        return;
    const platform::Rect board = BoardViewState().BoardWindow->GetClientRect();
    // Pixels per millimetre, from the distance one pixel covers: 0.5 mm a pixel gives 2. The
    // vertical ruler uses this horizontal figure too, so both axes are taken to have the same
    // scale.
    const double ppm = 1.0 / (RulerValueX(1) - RulerValueX(0));
    const platform::Size parent = ParentClientSize(m_parentWindow);
    double lo, hi;
    int length;
    if (IsHorizontal()) {
        lo = RulerValueX(board.left);
        hi = RulerValueX(board.right + 20);
        length = parent.cx;
    } else {
        // The bottom edge is the low end, as board values grow upwards while device y grows
        // downwards.
        lo = RulerValueY(board.bottom);
        hi = RulerValueY(board.top);
        length = parent.cy;
    }
    // A board without extent or an unusable scale leaves m_ticks as it was. The negated comparison
    // also catches NaN, and a pixel that covers no distance gives an infinite ppm.
    if (length <= 0 || !(hi - lo > 0.0) || !std::isfinite(ppm))
        return;
    // Widths are measured in the larger of the two label heights, so labels later drawn at 12 are
    // not underestimated.
    const platform::Font old = dc.SelectFont(RulerLabelFont(15, false));
    ComputeRulerTicks(m_ticks, lo, hi, ppm, length, LengthUnits().linear,
                      [&dc](const std::string& s) { return dc.GetTextExtent(s).cx; });
    dc.SelectFont(old);
}

void CRulerView::DrawTick(platform::DC& dc, const platform::Rect& client, const CRulerMark& mark) const
{
    if (mark.tickLength <= 0)
        return;
    dc.SelectPen(m_tickPen);
    if (IsHorizontal()) {
        // Board device positions are used as ruler positions unchanged, so the ruler's client area
        // must start level with the board's along its direction. Ticks grow inward from the edge
        // that faces the board.
        const int x = int(std::lround(DeviceXOf(mark.position)));
        dc.Line({x, client.bottom}, {x, client.bottom - mark.tickLength});
    } else {
        const int y = int(std::lround(DeviceYOf(mark.position)));
        dc.Line({client.right, y}, {client.right - mark.tickLength, y});
    }
}

void CRulerView::DrawLabel(platform::DC& dc, const CRulerMark& mark) const
{
    if (!mark.label)
        return;
    int height = 15;
    // The formatter also chooses the height, so it must run before the font is selected and the
    // text is placed. The smaller text is set 2 pixels further in.
    const std::string text = FormatRulerLabel(mark.value, mark.decimals, m_ticks.unitMode, height);
    const platform::Font old = dc.SelectFont(RulerLabelFont(height, !IsHorizontal()));
    dc.SetTextColor(m_penColor);
    dc.SetTextAlign(platform::TA_LEFT | platform::TA_TOP);
    if (IsHorizontal())
        dc.TextOut({int(std::lround(DeviceXOf(mark.position))) + 2, height == 15 ? 2 : 4}, text);
    else
        dc.TextOut({height == 15 ? 3 : 5, int(std::lround(DeviceYOf(mark.position))) - 2}, text);
    dc.SelectFont(old);
}

void CRulerView::DrawTicks(platform::DC& dc, const platform::Rect& client)
{
    if (!BoardViewState().BoardWindow)
        return;
    const platform::Rect board = BoardViewState().BoardWindow->GetClientRect();
    // The same upper end as in UpdateTicks, so the walk covers the range the layout was computed
    // for.
    const double end = IsHorizontal() ? RulerValueX(board.right + 20) : RulerValueY(board.top);
    for (const CRulerMark& mark : RulerMarks(m_ticks, end)) {
        if (IsHorizontal()) {
            DrawLabel(dc, mark);
            DrawTick(dc, client, mark);
        } else {
            DrawTick(dc, client, mark);
            DrawLabel(dc, mark);
        }
    }
}

std::unique_ptr<platform::DC> CRulerView::MarkerDC()
{
    if (!IsWindow())
        return nullptr;
    std::unique_ptr<platform::DC> dc = GetDC();
    if (dc) {
        // With XOR a second identical line restores the pixels, so the mark can be removed without
        // a repaint.
        dc->SetROP2(platform::R2_XORPEN);
        dc->SetBkMode(platform::TRANSPARENT);
        dc->SelectPen(m_markerPen);
    }
    return dc;
}

void CRulerView::TrackCursor(platform::Point boardPt)
{
    std::unique_ptr<platform::DC> dc = MarkerDC();
    if (!dc)
        return;
    // A visible mark is first drawn again at its old position, which erases it; this must come
    // before m_cursorX and m_cursorY change. A hidden mark has nothing to erase, and drawing it
    // would leave a stray line.
    if (m_markerHidden)
        m_markerHidden = 0;
    else
        DrawCursorMark(*dc);
    m_cursorX = RulerValueX(boardPt.x);
    m_cursorY = RulerValueY(boardPt.y);
    DrawCursorMark(*dc);
}

void CRulerView::HideCursorMark()
{
    // Drawing a mark that is already hidden would make it appear, so the flag decides. It is set
    // only after the line has really been erased.
    if (m_markerHidden)
        return;
    std::unique_ptr<platform::DC> dc = MarkerDC();
    if (!dc)
        return;
    DrawCursorMark(*dc);
    m_markerHidden = 1;
}

void CRulerView::DrawScale(platform::DC& dc, const platform::Rect& client)
{
    FillBackground(dc, client);
    // The fill wiped the mark: the next move only draws.
    (IsHorizontal() ? m_cursorX : m_cursorY) = -10000.0;
    m_markerHidden = 1;
    dc.SetBkColor(RulerBackgroundColor());
    dc.SetBkMode(platform::TRANSPARENT);
    // Must come before DrawTicks, which reads the layout from m_ticks.
    UpdateTicks(dc);
    DrawTicks(dc, client);
}

void CRulerView::DrawMarkLine(platform::DC& dc, double position) const
{
    // Keeps the position within 16-bit coordinates before it is rounded to an int; NaN fails the
    // test as well.
    if (!(position > -32768.0 && position < 32767.0))
        return;
    const platform::Rect c = GetClientRect();
    const int at = int(std::lround(position));
    if (IsHorizontal())
        dc.Line({at, c.top}, {at, c.bottom});
    else
        dc.Line({c.left, at}, {c.right, at});
}

void CHorzRulerView::DrawContents(platform::DC& dc, int flags, const platform::Rect& client)
{
    (void)flags;
    DrawScale(dc, client);
}

void CHorzRulerView::DrawCursorMark(platform::DC& dc) { DrawMarkLine(dc, DeviceXOf(m_cursorX)); }

void CVertRulerView::DrawContents(platform::DC& dc, int flags, const platform::Rect& client)
{
    (void)flags;
    DrawScale(dc, client);
}

void CVertRulerView::DrawCursorMark(platform::DC& dc) { DrawMarkLine(dc, DeviceYOf(m_cursorY)); }

void CRulerCornerView::DrawContents(platform::DC& dc, int flags, const platform::Rect& client)
{
    (void)flags;
    // The corner has no scale and no pointer mark: it inherits the DrawCursorMark that does
    // nothing.
    FillBackground(dc, client);
}

void RulerShowCursor(CRulerView* ruler, platform::Point boardPt)
{
    if (ruler)
        ruler->TrackCursor(boardPt);
}

void RulerHideCursor(CRulerView* ruler)
{
    if (ruler)
        ruler->HideCursorMark();
}

// The corner is left out because it shows no mark.
void ShowRulerCursors(platform::Point boardPt)
{
    RulerShowCursor(RulerWindows().HorizontalRuler, boardPt);
    RulerShowCursor(RulerWindows().VerticalRuler, boardPt);
}

void HideRulerCursors()
{
    RulerHideCursor(RulerWindows().HorizontalRuler);
    RulerHideCursor(RulerWindows().VerticalRuler);
}

void InvalidateRulers()
{
    // Needed after a view change: marks are remembered in ruler units and would be erased at a
    // different pixel under the new transform. The repaint wipes them and flags them as hidden.
    for (CRulerView* r :
         {RulerWindows().HorizontalRuler, RulerWindows().VerticalRuler, RulerWindows().RulerCorner})
        if (r && r->IsWindow())
            r->Invalidate(true);
}

// Only forgets the pointers and deletes no window. A ruler destroyed later finds no slot with its
// address and changes nothing.
void ResetRulerState() { RulerWindows() = {}; }
VELMORA_STATE_RESET(Shell, ResetRulerState);
