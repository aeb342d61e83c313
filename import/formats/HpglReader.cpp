// The HP-GL reader: one pass over the stream through the scanner, one routine per command.
#include "import/formats/HpglReader.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "geomcore/shared/InterfacePoint.h"
#include "import/formats/HpglScanner.h"
#include "import/pipeline/ImportProgress.h"
#include "misc/Point.h"
#include "platform/profile.h"

namespace {

// Turns HP-GL commands into lines, arcs, circles, points and texts of the import's store, measured
// in centimetres. Run gets a mnemonic from the base scanner, Execute picks its routine, and the
// routine pulls its own parameters; Run then passes over what is left. Coordinates go through
// Target and MapPoint, which apply rotation, the scaling window and the relative position. The pen
// position m_p links the commands: a routine starts from it and many move it on. Pen state, text
// size, direction and scaling last until another command or SetDefaults changes them, while page
// feeds shift the store's offset.
constexpr double HpglPi = 3.141592653589793;
constexpr double PlotterUnits = 400;  // per centimetre
// The Zund and Wild cutters count 1000 steps a centimetre; their plot files carry the
// extensions the plot writes for them.
constexpr double CutterUnits = 1000;

double UnitsPerCm(const std::string& extension)
{
    return hpgl_cutter_file(extension) ? CutterUnits : PlotterUnits;
}
// Three-point arcs sweeping more than this are added as two halves.
constexpr double HpglSplitSweep = 2.827433388230814;
constexpr size_t MaxLabel = 254;

InterfacePoint RotateAbout(InterfacePoint p, InterfacePoint c, double degrees)
{
    const double r = Distance(c, p);
    // The point's own angle plus the turn, at an unchanged distance: (1,0) about the origin by 90
    // degrees gives (0,1).
    const double a = myArctan2(p.y - c.y, p.x - c.x) + degrees * HpglPi / 180;
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

int FoldDegrees(int a)
{
    // Brings an angle into -180 to 180, both ends included: 450 becomes 90, 270 becomes -90, and
    // -180 stays. After the remainder one pass of the loop is enough.
    a %= 360;
    while (std::abs(a) > 180)
        a += a > 0 ? -360 : 360;
    return a;
}

class HpglState : public HpglScanner {
public:
    HpglState(ImportContext& ctx, FILE* in)
        : HpglScanner(ctx, in), m_unitsPerCm(UnitsPerCm(ctx.callerExtension))
    {
        m_drillSymbols = platform::GetProfileString(Settings(), "Import", "HPGLDrillSymbols", "", 32);
        if (m_drillSymbols.size() > 31)
            m_drillSymbols.resize(31);
        // Runs once the context and the unit factor are in place, since the text size it restores
        // comes from the context.
        SetDefaults();
    }

    void Run()
    {
        SkipPreamble();
        while (ReadMnemonic()) {
            if (!Execute()) {
                // A device's own command ("!FN" naming the plot file, "!RM", "!EL") is passed
                // over like any other unknown one; only a plotter's end commands end the plot.
                if (m_mnemonic[0] != '!' && (m_mnemonic[0] == 'E' || m_mnemonic[1] == 'F'))
                    break;
                SkipToTerminator();
                continue;
            }
            if (IsImportCancelled(m_ctx))
                break;
            // A routine may leave parameters unread, as LT does after its first number; they must
            // be gone before the next mnemonic is looked for.
            SkipParameters();
            m_mnemonic[0] = m_mnemonic[1] = ' ';
        }
        // Damage is reported after the loop, whichever way the loop ended.
        if (!m_damage.empty())
            FailImport(m_ctx, m_damage);
    }

private:
    const double m_unitsPerCm;  // plotter steps a centimetre
    bool m_penDown = false;
    bool m_absolute = true;
    bool m_scaling = false;
    InterfacePoint m_p;
    double m_charHeight = 0, m_charWidth = 0;
    double m_direction = 0;  // radians
    double m_slant = 0;      // degrees
    double m_areaWidth = 29.7, m_areaHeight = 21.0;
    // Zero means that no PS has given a size, and PageAdvance then measures the drawing instead.
    // The area size above always has a value, since scaling and relative text sizes depend on it.
    double m_pageWidth = 0, m_pageHeight = 0;
    // The extent found at the last page advance, so that the next one adds just the difference.
    double m_previousExtent = 0;
    double m_feedLength = 0;  // cm, the cutter's "FL": how far its "FF" moves the material on
    double m_xmin = 0, m_ymin = 0, m_xmax = 0, m_ymax = 0;
    // Code 3, the ETX character, ends labels in HP-GL until DT names another.
    int m_terminator = 3;
    std::string m_label;
    int m_pen = 1;
    int m_quadrant = 0;
    bool m_hasPageScan = false;
    size_t m_pageScanStart = 0;
    std::string m_drillSymbols;
    int m_labelOrigin = 1;

    ImportStore& Store() { return *m_ctx.store; }

    // Used at the start and again by IN and DF. The feed length, the drill symbols and the store's
    // offset are not touched, so they outlast a reset.
    void SetDefaults()
    {
        m_labelOrigin = 1;
        m_p = {};
        m_pen = 1;
        m_hasPageScan = false;
        m_previousExtent = 0;
        m_terminator = 3;
        m_penDown = false;
        ClearJoinedPolyline(m_ctx);
        m_slant = 0;
        m_direction = 0;
        m_pageWidth = m_pageHeight = 0;
        m_charHeight = m_ctx.textSize;
        m_charWidth = m_charHeight / 2;
        m_areaWidth = 29.7;
        m_areaHeight = 21.0;
        m_absolute = true;
        m_quadrant = 0;
        m_scaling = false;
        ReadCharacterSettings();
    }

    // --- coordinates ---

    double ScaleX() const { return m_scaling ? m_areaWidth / (m_xmax - m_xmin) : 1 / m_unitsPerCm; }
    double ScaleY() const { return m_scaling ? m_areaHeight / (m_ymax - m_ymin) : 1 / m_unitsPerCm; }

    InterfacePoint MapPoint(double x, double y, bool relative) const
    {
        // Rotation comes before the window, so the window's limits apply to the turned
        // coordinates. The pair copies both values first, which lets x and y swap without a
        // temporary.
        switch (m_quadrant) {
        case 1: std::tie(x, y) = std::pair(-y, x); break;
        case 2: std::tie(x, y) = std::pair(-x, -y); break;
        case 3: std::tie(x, y) = std::pair(y, -x); break;
        default: break;
        }
        // Absolute points are held inside the window and counted from its lower corner; relative
        // ones are distances and are just scaled. With a window of 0 to 100 on an area 29.7 wide,
        // x 50 lands at 14.85 and x 150 at 29.7.
        if (m_scaling && !relative) {
            x = std::clamp(x, m_xmin, m_xmax) - m_xmin;
            y = std::clamp(y, m_ymin, m_ymax) - m_ymin;
        }
        return {x * ScaleX(), y * ScaleY()};
    }

    // Lengths take the x factor alone, so a circle stays a circle even when the two axes are
    // scaled differently.
    double MapLength(double r) const { return r * ScaleX(); }

    // A point of the file: absolute, or relative to the current position.
    InterfacePoint Target(double x, double y, bool relative) const
    {
        InterfacePoint q = MapPoint(x, y, relative);
        if (relative) {
            q.x += m_p.x;
            q.y += m_p.y;
        }
        return q;
    }

    // --- primitives ---

    void Line(InterfacePoint a, InterfacePoint b)
    {
        AddJoinedSegment(m_ctx, PrimLine, a.x, a.y, b.x, b.y, 0, 0, 0, 0, 0, m_pen, nullptr, -1, 0, -1);
    }

    void Arc(InterfacePoint a, InterfacePoint b, InterfacePoint c, double radius, double a1, double a2)
    {
        AddJoinedSegment(m_ctx, PrimArc, a.x, a.y, b.x, b.y, radius, c.x, c.y, a1, a2, m_pen, nullptr, -1, 0,
                         -1);
    }

    // --- commands ---

    void PlotPairs()
    {
        TakeIf(',');
        double x, y;
        while (Pair(x, y)) {
            const InterfacePoint q = Target(x, y, !m_absolute);
            if (m_penDown)
                Line(m_p, q);
            // The position follows with the pen up too, and each relative pair counts from the one
            // before: PR400,0,0,400 from the origin goes to (1,0) and then (1,1) at 400 steps a
            // centimetre.
            m_p = q;
            if (!TakeIf(','))
                break;
        }
    }

    void ArcAboutCentre(bool relative)
    {
        double x, y;
        int sweep;
        if (!Pair(x, y) || !NextInt(sweep))
            return;
        const InterfacePoint c = Target(x, y, relative);
        sweep = FoldDegrees(sweep);
        const InterfacePoint e = RotateAbout(m_p, c, sweep);
        double radius = Distance(c, m_p);
        // A negative radius marks a clockwise arc; the three-point arcs and wedges below keep the
        // same convention.
        if (sweep < 0)
            radius = -radius;
        if (m_penDown) {
            // The stored angles start from whole degrees, while the end points are computed from
            // the exact position.
            const double a0 = std::trunc(myArctan2(m_p.y - c.y, m_p.x - c.x) * 180 / HpglPi);
            // A half circle is stored as two quarter arcs that meet at its middle point.
            if (sweep == 180 || sweep == -180) {
                const int half = sweep / 2;
                const InterfacePoint m = RotateAbout(m_p, c, half);
                Arc(m_p, m, c, radius, a0, a0 + half);
                Arc(m, RotateAbout(m, c, half), c, radius, a0 + half, a0 + 2 * half);
            } else {
                Arc(m_p, e, c, radius, a0, a0 + sweep);
            }
        }
        m_p = e;
    }

    void ArcThroughPoints(bool relative)
    {
        double ix, iy, ex, ey;
        if (!Pair(ix, iy) || !TakeIf(',') || !Pair(ex, ey))
            return;
        const InterfacePoint p = m_p, i = Target(ix, iy, relative), e = Target(ex, ey, relative);
        // With start and end together no circle is fixed by the three points, so the command is
        // dropped and the position stays.
        if (Distance(p, e) < m_ctx.tolerance)
            return;
        if (m_penDown) {
            const double ax = p.x - i.x, ay = p.y - i.y, bx = e.x - i.x, by = e.y - i.y;
            const double d = 2 * (ax * by - bx * ay);
            // The determinant is close to zero when the three points lie on one line; there is no
            // centre then, and a straight line takes the arc's place.
            if (std::fabs(d) < 0.001) {
                Line(p, e);
            } else {
                const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
                // The centre of the circle through the three points, worked out relative to the
                // middle one. For (1,0), (0,1) and (-1,0), d is -4 and the centre comes out at
                // (0,0).
                const InterfacePoint c{i.x + (by * a2 - ay * b2) / d, i.y + (ax * b2 - bx * a2) / d};
                const double radius = Distance(c, p);
                double a0 = myArctan2(p.y - c.y, p.x - c.x);
                const double ai = myArctan2(i.y - c.y, i.x - c.x);
                double ae = myArctan2(e.y - c.y, e.x - c.x);
                // The arc runs from a0 to ae through ai: one end goes round a full turn.
                if (ai < a0 && ai < ae)
                    (a0 > ae ? a0 : ae) -= 2 * HpglPi;
                else if (ai > a0 && ai > ae)
                    (a0 < ae ? a0 : ae) += 2 * HpglPi;
                const double signedRadius = a0 > ae ? -radius : radius;
                // The limit is 162 degrees. The 320 degree arc above becomes two of 160, meeting
                // at -100 degrees.
                if (std::fabs(ae - a0) > HpglSplitSweep) {
                    const double h = (ae - a0) / 2;
                    const InterfacePoint m = RotateAbout(p, c, h * 180 / HpglPi);
                    AddArcRadians(p, m, c, signedRadius, a0, a0 + h);
                    AddArcRadians(m, e, c, signedRadius, a0 + h, ae);
                } else {
                    AddArcRadians(p, e, c, signedRadius, a0, ae);
                }
            }
        }
        m_p = e;
    }

    void AddArcRadians(InterfacePoint a, InterfacePoint b, InterfacePoint c, double radius, double a1,
                       double a2)
    {
        // Both angles shift by the same full turn, so the sweep is unchanged: 350 to 370 degrees
        // becomes -10 to 10.
        if (a1 > 2 * HpglPi || a2 > 2 * HpglPi) {
            a1 -= 2 * HpglPi;
            a2 -= 2 * HpglPi;
        } else if (a1 < -2 * HpglPi || a2 < -2 * HpglPi) {
            a1 += 2 * HpglPi;
            a2 += 2 * HpglPi;
        }
        Arc(a, b, c, radius, a1 * 180 / HpglPi, a2 * 180 / HpglPi);
    }

    void Rectangle(bool relative)
    {
        double x, y;
        if (!Pair(x, y))
            return;
        const InterfacePoint q = Target(x, y, relative);
        // The outline is drawn whatever the pen state was, and the pen counts as down afterwards.
        // The position stays at the starting corner.
        m_penDown = true;
        // Cleared before and after the four sides, so the rectangle joins neither the line before
        // it nor the one that follows.
        ClearJoinedPolyline(m_ctx);
        const InterfacePoint p = m_p, b{p.x, q.y}, d{q.x, p.y};
        Line(p, b);
        Line(b, q);
        Line(q, d);
        Line(d, p);
        ClearJoinedPolyline(m_ctx);
    }

    void Wedge()
    {
        double r;
        int start, sweep;
        if (!ParseNumber(r) || !NextInt(start) || !NextInt(sweep))
            return;
        r = MapLength(r);
        // A negative radius points the opposite way: radius -400 with start 90 becomes 270, folded
        // to -90, with a radius of 1 cm at 400 steps. The sign must be read before fabs removes
        // it.
        start = FoldDegrees(r < 0 ? start + 180 : start);
        sweep = FoldDegrees(sweep);
        r = std::fabs(r);
        const double s = start * HpglPi / 180, t = (start + sweep) * HpglPi / 180;
        const InterfacePoint p1{m_p.x + r * std::cos(s), m_p.y + r * std::sin(s)};
        const InterfacePoint p2{m_p.x + r * std::cos(t), m_p.y + r * std::sin(t)};
        m_penDown = true;
        ClearJoinedPolyline(m_ctx);
        Line(m_p, p1);
        Arc(p1, p2, m_p, sweep < 0 ? -r : r, start, start + sweep);
        Line(p2, m_p);
        ClearJoinedPolyline(m_ctx);
    }

    void Circle()
    {
        double r;
        if (!ParseNumber(r))
            return;
        r = MapLength(r);
        m_penDown = true;
        AddCircle(m_ctx, m_p.x, m_p.y, std::fabs(r), m_pen, -1, -1);
        m_p.x += r;
    }

    // Quarter turns of RO add to the direction from DI or DR, so labels turn with the drawing.
    double LabelAngle() const { return m_direction + m_quadrant * HpglPi / 2; }

    void CharacterPlot()
    {
        double spaces, lines = 0;
        if (!ParseNumber(spaces))
            return;
        NextNumber(lines);
        const double t = LabelAngle();
        // Spaces run along the text and lines run below it. At angle 0, CP2,1 with characters 0.5
        // wide and 1 high moves the position by (1, -1).
        m_p.x += std::cos(t) * spaces * m_charWidth + std::sin(t) * lines * m_charHeight;
        m_p.y += std::sin(t) * spaces * m_charWidth - std::cos(t) * lines * m_charHeight;
    }

    void Direction(bool relative)
    {
        double run = 1, rise = 0;
        if (ParseNumber(run))
            NextNumber(rise);
        // DR gives its parts relative to the plot area. On the default area DR1,1 has a rise of 21
        // / 29.7, which makes about 35 degrees and not 45.
        if (relative)
            rise *= m_areaHeight / m_areaWidth;
        m_direction = myArctan2(rise, run);
    }

    // The character after DT is the terminator as it stands; a number gives its code.
    void DefineTerminator()
    {
        if (m_pending) {
            m_terminator = m_char;
            return;
        }
        const int c = Fetch(false);
        if (c < 0)
            return;
        if (IsDigit(c) || c == '-') {
            // The digit or minus is handed back to the scanner so that ParseInt sees the whole
            // number: DT35 selects "#". A code outside 1 to 127 leaves the terminator as it was.
            m_char = c;
            m_pending = true;
            int n;
            if (ParseInt(n) && n >= 1 && n <= 127)
                m_terminator = n;
            return;
        }
        m_terminator = c;
        // A line end or ";" also ends the command.
        if (c == ';' || c == '\n') {
            m_char = ';';
            m_pending = true;
        }
    }

    // The label's characters as they stand, up to the terminator; false when the label is
    // empty or runs on beyond its longest length.
    bool ReadLabelText()
    {
        m_label.clear();
        bool ok = false;
        for (;;) {
            int c;
            // Characters the scanner has read ahead belong to the label and come before anything
            // new from the stream.
            if (m_pushCount > 0) {
                c = static_cast<unsigned char>(m_pushback[m_pushPos++]);
                --m_pushCount;
            } else {
                c = StreamChar();
            }
            if (c < 0) {
                ok = !m_label.empty();
                break;
            }
            // Carriage returns are dropped but line feeds stay in the text, since Label counts
            // them as line breaks.
            if (c == '\r')
                continue;
            if (c == m_terminator) {
                ok = !m_label.empty();
                break;
            }
            m_label += static_cast<char>(c);
            if (m_label.size() > MaxLabel)
                break;
        }
        // The label has used up its own terminator, so a ";" is put before the scanner to show
        // that the command is over.
        m_char = ';';
        m_pending = true;
        return ok;
    }

    void Label()
    {
        if (!ReadLabelText())
            return;
        const double h = m_charHeight, w = m_charWidth;
        // A single drill symbol on a centred label origin marks a hole: it becomes a point at the
        // position, which does not move.
        if ((m_labelOrigin == 5 || m_labelOrigin == 15) && m_label.size() == 1 &&
            m_drillSymbols.find(m_label[0]) != std::string::npos) {
            AddPrimitive(m_ctx, PrimPoint, m_p.x, m_p.y, m_p.x, m_p.y, h, m_p.x, m_p.y, 0, 0, m_pen, nullptr,
                         13, 0, -1, 0);
            return;
        }
        const double theta = LabelAngle();
        const int breaks = static_cast<int>(std::count(m_label.begin(), m_label.end(), '\n'));
        const double n = static_cast<double>(m_label.size()) - breaks, L = breaks;
        // The height from the first baseline to the middle and top origins, reduced by one line
        // for each break: one line gives h, two give 0, three give -h.
        const double T = h * (1 - L);
        double u = 0, v = 0;
        const int o = m_labelOrigin;
        // Origins count upwards in columns: 1 to 3 left, 4 to 6 centred, 7 to 9 right, each from
        // bottom to top. Origin 8 gives column 2 and row 1, right and middle. Origins 11 to 19
        // repeat this with a quarter character of padding.
        const int column = (o % 10 - 1) / 3, row = (o % 10 - 1) % 3;
        const bool padded = o > 10;
        switch (column) {
        case 0: u = padded ? -w / 4 : 0; break;
        case 1: u = n * w / 2; break;
        default: u = n * w + (padded ? w / 4 : 0); break;
        }
        switch (row) {
        case 0: v = padded ? -h / 4 : 0; break;
        case 1: v = T / 2; break;
        default: v = T + (padded ? h / 4 : 0); break;
        }
        const double c = std::cos(theta), s = std::sin(theta);
        // The offset is turned with the text before it is taken off. "AB" at origin 5, 0.5 wide
        // and 1 high, starts 0.5 to the left of the position and 0.5 below it.
        const double rx = m_p.x - (u * c - v * s), ry = m_p.y - (u * s + v * c);
        AddPrimitive(m_ctx, PrimText, rx, ry, rx, ry, h, rx, ry, theta * 180 / HpglPi, m_slant, m_pen,
                     m_label.c_str(), -1, 0, -1, 0);
        // The position moves past the label, so a following label or CP carries on from its end.
        m_p.x += n * w * c + L * h * s;
        m_p.y += n * w * s - L * h * c;
    }

    void Notch()
    {
        double x, y, width, length;
        int angle;
        if (!Pair(x, y) || !NextNumber(width) || !NextNumber(length) || !NextInt(angle))
            return;
        const InterfacePoint q = Target(x, y, !m_absolute);
        // Width and length are plain plotter steps and ignore the scaling window, unlike the
        // notch's position.
        width /= m_unitsPerCm;
        length /= m_unitsPerCm;
        const double a = angle * HpglPi / 180;
        AddPrimitive(m_ctx, PrimNotchSegment, q.x, q.y, q.x + length * std::cos(a),
                     q.y + length * std::sin(a), width, q.x, q.y, angle, 0, m_pen, nullptr, -1, 14, -1, 0);
    }

    void PageAdvance()
    {
        ImportStore& s = Store();
        if (m_pageWidth >= 0.001) {
            s.offsetX += m_pageWidth;
            return;
        }
        const double extent = drawn_page_extent(s, m_hasPageScan ? m_pageScanStart : 0);
        // Extents of 20 and then 45 move the offset by 20 and then by 25, so what was counted for
        // earlier pages is not added twice.
        s.offsetX += extent - m_previousExtent;
        m_previousExtent = extent;
        m_hasPageScan = !s.primitives.empty();
        // The next scan starts with this page's last primitive, which spares measuring the earlier
        // ones again.
        m_pageScanStart = s.primitives.empty() ? 0 : s.primitives.size() - 1;
    }

    void Scale()
    {
        // Scaling goes off first, so SC without parameters, or with an unusable window, returns to
        // plain plotter steps.
        m_scaling = false;
        // The window in the order plotters take it: x from and to, then y from and to.
        double x0, x1, y0, y1;
        if (!ParseNumber(x0) || !NextNumber(x1) || !NextNumber(y0) || !NextNumber(y1))
            return;
        if (x1 - x0 > m_ctx.tolerance && y1 - y0 > m_ctx.tolerance) {
            m_xmin = x0;
            m_ymin = y0;
            m_xmax = x1;
            m_ymax = y1;
            m_scaling = true;
        }
    }

    void PlotSize()
    {
        int w, h;
        // PS without a number forgets the page size, and PG measures the drawing again; the plot
        // area keeps its last size.
        m_pageWidth = m_pageHeight = 0;
        if (!ParseInt(w))
            return;
        // At 400 steps a centimetre PS11880,8400 gives a page of 29.7 by 21.
        m_areaWidth = m_pageWidth = w / m_unitsPerCm;
        if (!NextInt(h))
            return;
        m_areaHeight = m_pageHeight = h / m_unitsPerCm;
    }

    bool Execute()
    {
        // Both letters are packed into one integer, so a mnemonic is matched with a single
        // comparison.
        const int m = m_mnemonic[0] << 8 | m_mnemonic[1];
        auto code = [](const char* t) { return t[0] << 8 | t[1]; };
        double a, b;
        int n;
        if (m == code("PA") || m == code("PR")) {
            m_absolute = m == code("PA");
            PlotPairs();
        } else if (m == code("PD") || m == code("PU")) {
            m_penDown = m == code("PD");
            if (!m_penDown)
                ClearJoinedPolyline(m_ctx);
            PlotPairs();
        } else if (m == code("AA") || m == code("AR")) {
            ArcAboutCentre(m == code("AR"));
        } else if (m == code("AT") || m == code("RT")) {
            ArcThroughPoints(m == code("RT"));
        } else if (m == code("CI")) {
            Circle();
        } else if (m == code("EA") || m == code("RA") || m == code("ER") || m == code("RR")) {
            Rectangle(m == code("ER") || m == code("RR"));
        } else if (m == code("EW") || m == code("WG")) {
            Wedge();
        } else if (m == code("CP")) {
            CharacterPlot();
        } else if (m == code("DI") || m == code("DR")) {
            Direction(m == code("DR"));
        } else if (m == code("DT")) {
            DefineTerminator();
        } else if (m == code("LB")) {
            Label();
        } else if (m == code("LO")) {
            // Valid origins are 1 to 9 and 11 to 19; others fall back to 1, which keeps the column
            // and row in Label from going negative.
            if (ParseInt(n))
                m_labelOrigin = n < 1 || n > 19 || n == 10 ? 1 : n;
        } else if (m == code("LT")) {
            ParseInt(n);
        } else if (m == code("SI")) {
            // The defaults are set first and stay when SI comes without its pair. The pair is
            // width, then height.
            m_charHeight = m_ctx.textSize;
            m_charWidth = m_charHeight / 2;
            if (Pair(a, b)) {
                m_charWidth = std::fabs(a);
                m_charHeight = std::fabs(b);
            }
        } else if (m == code("SR")) {
            // Without parameters the text is 1.5 percent of the area's height: 0.315 high and
            // 0.1575 wide on the default area.
            m_charHeight = 0.015 * m_areaHeight;
            m_charWidth = 0.0075 * m_areaHeight;
            if (Pair(a, b)) {
                m_charHeight = b / 100 * m_areaHeight;
                m_charWidth = a / 100 * m_areaHeight;
            }
        } else if (m == code("SL")) {
            m_slant = 0;
            if (ParseNumber(a))
                m_slant = std::atan(a) * 180 / HpglPi;
        } else if (m == code("SP")) {
            // A missing number or one outside 0 to 100 selects pen 0.
            m_pen = 0;
            if (ParseInt(n) && n >= 0 && n <= 100)
                m_pen = n;
        } else if (m == code("SC")) {
            Scale();
        } else if (m == code("PS")) {
            PlotSize();
        } else if (m == code("RO")) {
            m_quadrant = 0;
            // Only right angles count; another angle turns the rotation off.
            if (ParseInt(n))
                m_quadrant = n == 90 ? 1 : n == 180 ? 2 : n == 270 ? 3 : 0;
        } else if (m == code("PG")) {
            PageAdvance();
        } else if (m == code("FL")) {
            if (ParseNumber(a))
                m_feedLength = std::fabs(a) / m_unitsPerCm;
        } else if (m == code("FF") || m == code("FR")) {
            // The cutters' feed to the next page ("FF") and the frame advance of the plotters
            // that feed their paper on ("FR"): the material moves on by the feed length given
            // before, or (none given) by what the page drew, as for PG.
            if (m_feedLength > 0.001)
                Store().offsetX += m_feedLength;
            else
                PageAdvance();
        } else if (m == code("PV")) {
            Notch();
        } else if (m == code("IN") || m == code("DF")) {
            SetDefaults();
        } else if (m == code("!A") || m == code("!G")) {
            // The shift is signed, so a negative value moves what follows back.
            if (ParseNumber(a))
                Store().offsetX += a / m_unitsPerCm;
        } else {
            return false;
        }
        return true;
    }
};

}  // namespace

// Measures from the given primitive to the newest, by the x of end points alone, including those
// of the segments inside a polyline. The result is 0 when there is nothing to measure.
double drawn_page_extent(const ImportStore& store, size_t first)
{
    double extent = 0;
    bool negative = false;
    auto see = [&](double x) {
        extent = std::max(extent, x);
        negative = negative || x < -0.001;
    };
    for (size_t i = first; i < store.primitives.size(); ++i) {
        const ImportPrimitive& p = *store.primitives[i];
        see(p.x1);
        see(p.x2);
        if (p.kind == PrimJoined)
            for (const auto& v : p.segments) {
                see(v->x1);
                see(v->x2);
            }
    }
    // A drawing that reaches left of zero is taken as centred on it, so its width is twice the
    // right half: x from -10 to 10 gives 20.
    return negative ? 2 * extent : extent;
}

void hpgl_read_file(ImportContext& ctx, FILE* in)
{
    if (!ctx.store || !in)
        return;
    HpglState state(ctx, in);
    state.Run();
}

bool hpgl_cutter_file(std::string extension)
{
    // The extension may come with or without its dot; the string is the function's own copy, so
    // the caller's stays whole.
    if (!extension.empty() && extension[0] == '.')
        extension.erase(0, 1);
    for (const char* cutter : {"HPZ", "WIL"})
        if (platform::EqualNoCase(extension, cutter))
            return true;
    return false;
}
