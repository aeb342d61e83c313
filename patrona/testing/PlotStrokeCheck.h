#pragma once
// What a cutter would cut from an HP-GL plot of graded pieces: the plot's pen-down strokes
// read from the file (absolute pen moves, lines and arcs; texts left out), and the checks a
// plot of a piece must pass: no stroke that touches the outline of a size runs off it by
// more than the piece's deepest notch (so no notch is drawn across the piece), no stroke
// leaves the outlines by more than that, every notch leaves a mark at its own place in
// every size, and the plot spans the piece at 40 units a millimetre.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "misc/Point.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"

namespace plotcheck {

constexpr double UnitsPerCm = 400.0;  // 40 plotter units a millimetre

using Stroke = std::vector<Cpoint_type>;

// The pen-down polylines of an HP-GL text in plotter units; false in `ok` for a command
// this reader does not know how to follow (relative moves).
struct Strokes {
    std::vector<Stroke> lines;
    bool ok = true;
};

inline std::vector<double> Numbers(const std::string& s)
{
    std::vector<double> v;
    const char* p = s.c_str();
    while (*p) {
        char* end = nullptr;
        const double x = std::strtod(p, &end);
        if (end == p) {
            ++p;
            continue;
        }
        v.push_back(x);
        p = end;
    }
    return v;
}

inline Strokes ReadHpgl(const std::string& text)
{
    Strokes out;
    Cpoint_type pen(0, 0);
    bool down = false;
    Stroke current;
    auto lift = [&] {
        if (current.size() > 1)
            out.lines.push_back(current);
        current.clear();
    };
    auto lineTo = [&](const Cpoint_type& p) {
        if (current.empty())
            current.push_back(pen);
        current.push_back(p);
        pen = p;
    };
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ';' || std::isspace(static_cast<unsigned char>(text[i]))))
            ++i;
        if (i + 2 > text.size())
            break;
        const std::string op = text.substr(i, 2);
        i += 2;
        if (op == "LB") {  // a label runs to its terminator
            const size_t end = text.find('\x03', i);
            i = end == std::string::npos ? text.size() : end + 1;
            continue;
        }
        size_t end = i;
        while (end < text.size() && !std::isalpha(static_cast<unsigned char>(text[end])) && text[end] != ';')
            ++end;
        const std::vector<double> v = Numbers(text.substr(i, end - i));
        i = end;
        if (op == "PU" || op == "PD" || op == "PA") {
            if (op == "PU") {
                down = false;
                lift();
            } else if (op == "PD") {
                down = true;
            }
            for (size_t k = 0; k + 1 < v.size(); k += 2) {
                const Cpoint_type p(v[k], v[k + 1]);
                if (down) {
                    lineTo(p);
                } else {
                    lift();
                    pen = p;
                }
            }
        } else if (op == "AA" && v.size() >= 3) {
            const Cpoint_type c(v[0], v[1]);
            const double r = std::hypot(pen.x - c.x, pen.y - c.y);
            const double a0 = std::atan2(pen.y - c.y, pen.x - c.x), sweep = v[2] * M_PI / 180.0;
            for (int k = 1; k <= 32; ++k) {
                const double a = a0 + sweep * k / 32;
                const Cpoint_type p(c.x + r * std::cos(a), c.y + r * std::sin(a));
                if (down)
                    lineTo(p);
                else
                    pen = p;
            }
        } else if (op == "PR" || op == "AR") {
            out.ok = false;
        }
    }
    lift();
    return out;
}

inline double SegmentDistance(const Cpoint_type& p, const Cpoint_type& a, const Cpoint_type& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The lower-left corner and the size of the piece over every size, in world units.
inline void PieceBox(Celement& piece, Cpoint_type& low, Cpoint_type& high)
{
    low = Cpoint_type(1e300, 1e300);
    high = Cpoint_type(-1e300, -1e300);
    for (int s = 0; s < Design().SizeCount; ++s)
        if (CContourPath* path = piece.GetSizePath(s)) {
            Stroke ring;
            path->Flatten(ring);
            for (const Cpoint_type& p : ring) {
                low = Cpoint_type(std::min(low.x, p.x), std::min(low.y, p.y));
                high = Cpoint_type(std::max(high.x, p.x), std::max(high.y, p.y));
            }
        }
}

// How far a notch may reach past the outline. A V, U or box cut on a corner point opens its
// full width straight across the corner, so the middle of its mouth lies inside the corner
// by half the width over the tangent of half the corner's angle, and the notch's length is
// measured from there: it reaches past the outline by that much more than its length.
inline double NotchReach(Celement& piece, int pointIndex, const Cnotch& n)
{
    double reach = n.Length;
    const bool opensWide = n.Kind == NotchKindV || n.Kind == NotchKindU || n.Kind == NotchKindBox;
    const int count = piece.GetPointCount();
    if (!opensWide || count < 3)
        return reach;
    const CContourPoint& before = *piece.GetPointAt((pointIndex + count - 1) % count);
    const CContourPoint& after = *piece.GetPointAt((pointIndex + 1) % count);
    const CContourPoint& corner = *piece.GetPointAt(pointIndex);
    for (int s = 0; s < Design().SizeCount; ++s) {
        if (std::fabs(n.FirstSetShape.PointDistance.GetAt(s)) > Design().Tolerance)
            continue;
        const Cpoint_type q = PositionAt(corner, s), a = PositionAt(before, s) - q,
                          b = PositionAt(after, s) - q;
        const double la = std::hypot(a.x, a.y), lb = std::hypot(b.x, b.y);
        if (la <= 0.0 || lb <= 0.0)
            continue;
        const double angle = std::acos(std::clamp((a.x * b.x + a.y * b.y) / (la * lb), -1.0, 1.0));
        if (std::sin(angle / 2.0) > 0.05)
            reach = std::max(reach, n.Length + n.Width / (2.0 * std::tan(angle / 2.0)));
    }
    return reach;
}

inline double DeepestNotch(Celement& piece)
{
    double deepest = 0.0;
    for (int k = 0; k < piece.GetPointCount(); ++k)
        for (const Cnotch* n : piece.GetPointAt(k)->GetNotches())
            deepest = std::max(deepest, NotchReach(piece, k, *n));
    return deepest;
}

// A size's outline as the plot holds it: in plotter units from the lower-left corner `low`.
inline Stroke PlottedOutline(Celement& piece, int size, const Cpoint_type& low)
{
    Stroke ring;
    if (CContourPath* path = piece.GetSizePath(size))
        path->Flatten(ring);
    for (Cpoint_type& p : ring)
        p = (p - low) * UnitsPerCm;
    if (!ring.empty())
        ring.push_back(ring.front());
    return ring;
}

inline double DistanceToLine(const Cpoint_type& p, const Stroke& line)
{
    double d = 1e300;
    for (size_t k = 0; k + 1 < line.size(); ++k)
        d = std::min(d, SegmentDistance(p, line[k], line[k + 1]));
    return d;
}

// Every check on the plot of the pieces, against their plot without notches (the outlines,
// lines and texts as plotted, see NotchesLeftOut); `slack` in plotter units.
inline void ExpectPlotCutsThePieces(const std::string& hpgl, const std::string& withoutNotches,
                                    const std::vector<Celement*>& pieces, double slack = 12.0)
{
    const Strokes strokes = ReadHpgl(hpgl), plain = ReadHpgl(withoutNotches);
    ASSERT_TRUE(strokes.ok && plain.ok) << "relative moves in the plot";
    ASSERT_FALSE(plain.lines.empty()) << "nothing drawn";
    ASSERT_FALSE(pieces.empty());
    Cpoint_type low(1e300, 1e300), high(-1e300, -1e300);
    double deepest = 0.0;
    for (Celement* p : pieces) {
        Cpoint_type l, h;
        PieceBox(*p, l, h);
        low = Cpoint_type(std::min(low.x, l.x), std::min(low.y, l.y));
        high = Cpoint_type(std::max(high.x, h.x), std::max(high.y, h.y));
        deepest = std::max(deepest, DeepestNotch(*p));
    }
    const std::string name = pieces.size() == 1 ? pieces[0]->GetName() : std::string("the pieces");
    const double reach = deepest * UnitsPerCm + slack;
    auto fromPlain = [&](const Cpoint_type& p) {
        double d = 1e300;
        for (const Stroke& line : plain.lines)
            d = std::min(d, DistanceToLine(p, line));
        return d;
    };
    Cpoint_type plotLow(1e300, 1e300), plotHigh(-1e300, -1e300);
    int failures = 0;
    for (const Stroke& line : strokes.lines)
        for (size_t k = 0; k + 1 < line.size() && failures < 5; ++k) {
            const Cpoint_type a = line[k], b = line[k + 1];
            const int steps = std::max(1, int(std::hypot(b.x - a.x, b.y - a.y) / 10.0));
            for (int j = 0; j <= steps; ++j) {
                const Cpoint_type p = a + (b - a) * (double(j) / steps);
                plotLow = Cpoint_type(std::min(plotLow.x, p.x), std::min(plotLow.y, p.y));
                plotHigh = Cpoint_type(std::max(plotHigh.x, p.x), std::max(plotHigh.y, p.y));
                if (const double d = fromPlain(p); d > reach) {
                    ADD_FAILURE() << name << ": the stroke " << a.x << "," << a.y << " to " << b.x << ","
                                  << b.y << " runs " << d / UnitsPerCm * 10
                                  << " mm off the outline, deeper than a notch";
                    ++failures;
                    break;
                }
            }
        }
    // The plot spans the pieces: 40 units a millimetre.
    EXPECT_NEAR(plotLow.x, 0.0, slack) << name;
    EXPECT_NEAR(plotLow.y, 0.0, slack) << name;
    EXPECT_NEAR(plotHigh.x, (high.x - low.x) * UnitsPerCm, slack) << name;
    EXPECT_NEAR(plotHigh.y, (high.y - low.y) * UnitsPerCm, slack) << name;
    // A mark at every notch's own place in every size: a point of a notch stroke (on none of
    // the plotted outlines) half the notch's depth or more off the outline of its own size,
    // within its reach and width of its base. Another size's outline may pass closer to the
    // notch than its depth when the sizes grade by less than that.
    for (Celement* piece : pieces)
        for (int s = 0; s < Design().SizeCount; ++s) {
            const Stroke outline = PlottedOutline(*piece, s, low);
            for (int k = 0; k < piece->GetPointCount(); ++k)
                for (const Cnotch* n : piece->GetPointAt(k)->GetNotches()) {
                    if (!n->IsShown() || NotchOperation(n->ModeCode) == 9)
                        continue;
                    const Cpoint_type base =
                        (Cpoint_type(n->FirstSetShape.BaseX.GetAt(s), n->FirstSetShape.BaseY.GetAt(s)) -
                         low) *
                        UnitsPerCm;
                    const double within = (NotchReach(*piece, k, *n) + n->Width) * UnitsPerCm + slack;
                    bool marked = false;
                    for (const Stroke& line : strokes.lines)
                        for (size_t j = 0; j + 1 < line.size() && !marked; ++j) {
                            const Cpoint_type a = line[j], b = line[j + 1];
                            const int steps = std::max(1, int(std::hypot(b.x - a.x, b.y - a.y) / 10.0));
                            for (int i = 0; i <= steps && !marked; ++i) {
                                const Cpoint_type p = a + (b - a) * (double(i) / steps);
                                marked = std::hypot(p.x - base.x, p.y - base.y) <= within &&
                                         DistanceToLine(p, outline) >= n->Length * UnitsPerCm / 2 &&
                                         fromPlain(p) > slack;
                            }
                        }
                    EXPECT_TRUE(marked) << piece->GetName() << ": no mark of the notch of kind " << n->Kind
                                        << " on point " << k << " in size " << s;
                }
        }
}

inline void ExpectPlotCutsThePiece(const std::string& hpgl, const std::string& withoutNotches,
                                   Celement& piece)
{
    ExpectPlotCutsThePieces(hpgl, withoutNotches, {&piece});
}

// While it lives, every notch of the pieces is one of those never plotted (operation 9):
// the pieces plot as they would without notches.
class NotchesLeftOut {
public:
    explicit NotchesLeftOut(const std::vector<Celement*>& pieces)
    {
        for (Celement* p : pieces)
            for (int k = 0; k < p->GetPointCount(); ++k)
                for (Cnotch* n : p->GetPointAt(k)->GetNotches()) {
                    codes.emplace_back(n, n->ModeCode);
                    n->ModeCode += (9 - NotchOperation(n->ModeCode)) * 10;
                }
    }
    ~NotchesLeftOut()
    {
        for (auto [n, code] : codes)
            n->ModeCode = code;
    }
    NotchesLeftOut(const NotchesLeftOut&) = delete;
    NotchesLeftOut& operator=(const NotchesLeftOut&) = delete;

private:
    std::vector<std::pair<Cnotch*, int>> codes;
};

}  // namespace plotcheck
