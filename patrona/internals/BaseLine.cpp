// The piece's base line: its grain line as an ungraded internal line, drawn as the grain
// symbol, laid across the piece and fitted inside every size.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PathIntersection.h"

namespace {

// Steps from p by a along u and b along n. The distances are true lengths while u and n are unit
// vectors; for the bar's centre u is p2 - p1 instead, and a is then a fraction of the line.
Cpoint_type Add(const Cpoint_type& p, double a, const Cpoint_type& u, double b, const Cpoint_type& n)
{
    return {p.x + a * u.x + b * n.x, p.y + a * u.y + b * n.y};
}

// The crossings of the whole line through a and b with a path.
std::vector<Cpoint_type> Crossings(CContourPath& path, const Cpoint_type& a, const Cpoint_type& b)
{
    std::vector<Cpoint_type> out;
    // The points are copied out before DeleteChain runs, so the caller gets plain values and
    // nothing to release. A null chain gives an empty vector.
    CPathIntersection* chain = path.IntersectLine(a.x, a.y, b.x, b.y);
    for (CPathIntersection* r = chain; r; r = r->Next())
        out.emplace_back(r->GetX(), r->GetY());
    if (chain)
        chain->DeleteChain();
    return out;
}

}  // namespace

CspBaseLine::CspBaseLine(const CspBaseLine& source) : CspLine(source, nullptr, 1, "", "") {}

CspBaseLine::CspBaseLine(const CSpecialData& data) : CspLine(data)
{
    SetAttributeCode(1);
    if (data.firstId)
        end1.SetId(data.firstId);
    if (data.secondId)
        end2.SetId(data.secondId);
}

Cspecial_list* CspBaseLine::Clone(int) const { return new CspBaseLine(*this); }

void CspBaseLine::Save(FILE* file, int, int, int)
{
    // The same base positions in every size record: the base line is not graded.
    SaveRecord(file, SpecialDataBaseLine, Cpoint_type(end1.GetX(), end1.GetY()),
               Cpoint_type(end2.GetX(), end2.GetY()));
}

// Beyond the base class test the lines must run the same way: a line and its reverse differ by pi
// and do not match.
int CspBaseLine::IsEqual(const Cspecial_list* other, double dx, double dy) const
{
    const auto* o = dynamic_cast<const CspBaseLine*>(other);
    if (!o || !Cspecial_list::IsEqual(other, dx, dy))
        return 0;
    const double a1 = std::atan2(end2.GetY() - end1.GetY(), end2.GetX() - end1.GetX());
    const double a2 = std::atan2(o->end2.GetY() - o->end1.GetY(), o->end2.GetX() - o->end1.GetX());
    const double d = a1 - a2, tolerance = Design().Tolerance;
    const double twoPi = 2.0 * std::numbers::pi;
    // atan2 jumps from pi to -pi, so close directions can differ by a full turn: 3.1415 and
    // -3.1415 give d = 6.283, while d - twoPi is about -0.0002.
    return std::fabs(d) <= tolerance || std::fabs(d + twoPi) <= tolerance ||
           std::fabs(d - twoPi) <= tolerance;
}

// For a line from (0, 0) to (100, 0) with r = 0.5, the shaft starts at the barb (97.5, 1), runs to
// p2 and back to p1. A rotation code above 1 adds the barb (2.5, -1) at p1, so the figure looks
// the same after half a turn.
std::vector<std::vector<Cpoint_type>> CspBaseLine::SymbolStrokes(int rotationCode) const
{
    const Cpoint_type p1(end1.GetX(), end1.GetY()), p2(end2.GetX(), end2.GetY());
    const double length = std::hypot(p2.x - p1.x, p2.y - p1.y);
    // r scales the whole symbol but stops growing at half the default text height: length 100 and
    // text height 1 give min(2, 0.5) = 0.5.
    const double r = std::min(length / 50.0, DefaultTextHeight() / 2.0);
    double theta = std::atan2(p2.y - p1.y, p2.x - p1.x);
    const Cpoint_type u(std::cos(theta), std::sin(theta)), n(-std::sin(theta), std::cos(theta));
    std::vector<std::vector<Cpoint_type>> strokes;
    std::vector<Cpoint_type> shaft = {Add(p2, -5 * r, u, 2 * r, n), p2, p1};
    if (rotationCode > 1)
        shaft.push_back(Add(p1, 5 * r, u, -2 * r, n));
    strokes.push_back(shaft);
    // The bar is centred 7r from p1, at (3.5, 0) in the example above. The length test keeps that
    // division from meeting zero when the ends coincide.
    if ((rotationCode == 3 || rotationCode == 15) && length > 0.0) {
        const Cpoint_type m = Add(p1, 7 * r / length, p2 - p1, 0.0, n);
        // u and n were taken before theta changes, so the bar alone turns by 30 degrees and the
        // shaft keeps its direction.
        if (rotationCode == 15)
            theta -= std::numbers::pi / 6.0;
        const Cpoint_type bu(std::cos(theta), std::sin(theta)), bn(-std::sin(theta), std::cos(theta));
        strokes.push_back({Add(m, -2 * r, bu, r, bn), Add(m, 0.0, bu, 6 * r, bn), Add(m, 0.0, bu, -6 * r, bn),
                           Add(m, 2 * r, bu, -r, bn)});
    }
    return strokes;
}

namespace {
// The bounds of the symbol's points at the direction of the line (the bar not turned).
void SymbolBounds(const Cpoint_type& p1, const Cpoint_type& p2, double& x0, double& y0, double& x1,
                  double& y1)
{
    // The length is floored at the tolerance because the bar's centre divides by it and the ends
    // may coincide.
    const double length = std::max(std::hypot(p2.x - p1.x, p2.y - p1.y), Design().Tolerance);
    const double r = std::min(length / 50.0, DefaultTextHeight() / 2.0);
    const double theta = std::atan2(p2.y - p1.y, p2.x - p1.x);
    const Cpoint_type u(std::cos(theta), std::sin(theta)), n(-std::sin(theta), std::cos(theta));
    const Cpoint_type m = Add(p1, 7 * r / length, p2 - p1, 0.0, n);
    const Cpoint_type points[] = {p1,
                                  Add(p2, 5 * r, u, -2 * r, n),
                                  Add(p1, -5 * r, u, 2 * r, n),
                                  Add(m, -2 * r, u, r, n),
                                  Add(m, 2 * r, u, -r, n),
                                  Add(m, 0.0, u, 6 * r, n),
                                  Add(m, 0.0, u, -6 * r, n),
                                  p2};
    CspBaseLine::BoundsOf(points, x0, y0, x1, y1);
}
}  // namespace

void CspBaseLine::GetScreenRect(CViewTransform& view, platform::Rect& rect, int)
{
    CDrawSurface surface;
    const CDeviceMapping& mapping = GetViewSurface(view, surface) ? *surface.view : BoardMapping();
    double x0, y0, x1, y1;
    SymbolBounds(Cpoint_type(end1.GetX(), end1.GetY()), Cpoint_type(end2.GetX(), end2.GetY()), x0, y0, x1,
                 y1);
    rect = DeviceRect(mapping, x0, y0, x1, y1);
    WidenLineRect(rect, mapping);
}

void CspBaseLine::GetCanvasRect(platform::Rect& rect, int)
{
    double x0, y0, x1, y1;
    SymbolBounds(Cpoint_type(end1.GetX(), end1.GetY()), Cpoint_type(end2.GetX(), end2.GetY()), x0, y0, x1,
                 y1);
    rect = DeviceRect(BoardMapping(), x0, y0, x1, y1);
    WidenLineRect(rect, BoardMapping());
}

void CspBaseLine::DrawSymbol(CDrawTarget& target, int rotationCode) const
{
    if (!(Design().ShowModeInternal & 0x1))
        return;
    for (const auto& stroke : SymbolStrokes(rotationCode)) {
        target.MoveToWorld(stroke[0].x, stroke[0].y);
        for (size_t i = 1; i < stroke.size(); ++i)
            target.LineToWorld(stroke[i].x, stroke[i].y, 0);
    }
}

// Centres the line on the piece's extents, lengthens it, snaps it to the contour, picks one chord
// and draws both ends in from it. The area is invalidated before the first move and after the
// last, to cover the old and the new place.
void CspBaseLine::PlaceAcrossPiece(Celement& piece, int size)
{
    const int s = ClampSize(size);
    InvalidateAtSize(s);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    piece.GetExtents(0, x0, y0, x1, y1, 0, 0, 0, 0);
    const Cpoint_type centre((x0 + x1) / 2.0, (y0 + y1) / 2.0);
    const double diagonal = std::hypot(x1 - x0, y1 - y0);
    Cpoint_type a = EndAt(1, s), b = EndAt(2, s);
    const Cpoint_type shift(centre.x - (a.x + b.x) / 2.0, centre.y - (a.y + b.y) / 2.0);
    SetEndAtSize(s, 1, a.x + shift.x, a.y + shift.y);
    SetEndAtSize(s, 2, b.x + shift.x, b.y + shift.y);
    // ExtendBy and SnapToContour are called for one end at a time, so Selection must name that end
    // first. It is left at 2 when the method ends.
    for (int which : {1, 2}) {
        Selection = which;
        ExtendBy(diagonal, 0, s);
    }
    for (int which : {2, 1}) {
        Selection = which;
        SnapToContour(&piece, 0, s);
    }
    a = EndAt(1, s);
    b = EndAt(2, s);
    CContourPath* path = piece.GetSizePath(s);
    const double tolerance = Design().Tolerance;
    // The first chord along the line: the lowest crossing in x, then y, and the next one
    // that is not the same place.
    std::vector<Cpoint_type> crossings = path ? Crossings(*path, a, b) : std::vector<Cpoint_type>{};
    // Sorting makes the chosen chord independent of the order in which the path reports its
    // crossings.
    std::sort(crossings.begin(), crossings.end(), [](const Cpoint_type& l, const Cpoint_type& r) {
        return l.x < r.x || (l.x == r.x && l.y < r.y);
    });
    const bool haveS = !crossings.empty();
    bool haveB = false;
    Cpoint_type low, high;
    if (haveS) {
        low = crossings.front();
        // Crossings within the tolerance of low in both x and y count as the same place. (0, 0),
        // (0, 0), (8, 0), (20, 0) give the chord from x = 0 to 8, not to 20.
        for (const Cpoint_type& p : crossings)
            if (std::fabs(low.x - p.x) > tolerance || std::fabs(low.y - p.y) > tolerance) {
                high = p;
                haveB = true;
                break;
            }
    }
    if (haveS && haveB) {
        // A negative product means the chord runs against the line; swapping keeps end 1 on its
        // own side, so the grain direction does not flip.
        if (Dot(a - b, low - high) < 0.0)
            std::swap(low, high);
        SetEndAtSize(s, 1, low.x, low.y);
        SetEndAtSize(s, 2, high.x, high.y);
    } else if (piece.GetPointCount() > 0) {
        // Without two distinct crossings the line becomes a stub one unit long from the first
        // contour point, in its old direction. Ends 0.001 apart or less are not normalised, which
        // avoids dividing by almost nothing.
        Cpoint_type d = b - a;
        const double l = std::hypot(d.x, d.y);
        if (l > 0.001)
            d = Cpoint_type(d.x / l, d.y / l);
        double fx = 0, fy = 0;
        piece.GetFirstPoint()->GetXYAtSize(s, &fx, &fy);
        SetEndAtSize(s, 1, fx, fy);
        SetEndAtSize(s, 2, fx + d.x, fy + d.y);
    }
    const Cpoint_type e1 = EndAt(1, s), e2 = EndAt(2, s);
    // The length is taken once, before either end moves, so both get the same amount: a chord of
    // 100 draws in by 20 at each end and leaves 60.
    const double len = std::hypot(e2.x - e1.x, e2.y - e1.y);
    for (int which : {1, 2}) {
        Selection = which;
        ExtendBy(-len / 5.0, 0, s);
    }
    Selection = 2;
    InvalidateAtSize(s);
}

// Shortens the line about its midpoint m until the crossings of the other sizes lie beyond its
// ends. It works on copies a and b and writes them back last, so a false return leaves the line as
// it was.
bool CspBaseLine::FitInsideAllSizes(Celement& piece)
{
    const Cpoint_type p1(end1.GetX(), end1.GetY()), p2(end2.GetX(), end2.GetY());
    if (std::hypot(p2.x - p1.x, p2.y - p1.y) < Design().Tolerance)
        return false;
    const Cpoint_type m((p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0);
    const Cpoint_type axis = p1 - m;
    Cpoint_type a = p1, b = p2;
    piece.FillSizePaths();
    for (int i = 0; i < Design().SizeCount; ++i) {
        if (i == Design().BaseSizeIndex)
            continue;
        const double dA = Dot(a - m, axis), dB = Dot(b - m, axis);
        CContourPath* path = piece.GetSizePath(i);
        if (!path)
            return false;
        bool haveA = false, haveB = false;
        Cpoint_type xa, xb;
        double ta = 0.0, tb = 0.0;
        // t is positive on the side of end 1; zero counts for end 2. The farthest crossing on each
        // side is kept, and a size that lacks one on either side fails the fit.
        for (const Cpoint_type& x : Crossings(*path, p1, p2)) {
            const double t = Dot(x - m, axis);
            if (t > 0.0) {
                if (!haveA || t > ta)
                    xa = x, ta = t, haveA = true;
            } else if (!haveB || t < tb) {
                xb = x, tb = t, haveB = true;
            }
        }
        if (!haveA || !haveB)
            return false;
        // With m at 0 and end 1 at x = 10, a crossing at x = 8 gives ta = 80 < dA = 100, so a
        // moves to 7.2. A later size crossing at 7.5 gives 75 against 72 and changes nothing. End
        // 2 mirrors this with negative values.
        if (ta < dA)
            a = Cpoint_type(m.x + 0.9 * (xa.x - m.x), m.y + 0.9 * (xa.y - m.y));
        if (tb > dB)
            b = Cpoint_type(m.x + 0.9 * (xb.x - m.x), m.y + 0.9 * (xb.y - m.y));
    }
    end1.SetX(a.x);
    end1.SetY(a.y);
    end2.SetX(b.x);
    end2.SetY(b.y);
    return true;
}

// A nonzero atStart asks for end 1, zero for end 2; there is an anchor in both cases.
bool CspBaseLine::GetSortAnchor(int atStart, double& x, double& y) const
{
    const CPointPosition& end = End(atStart ? 1 : 2);
    x = end.GetX();
    y = end.GetY();
    return true;
}
