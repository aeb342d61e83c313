// Conversions of a piece's internals: an internal contour fitted to a straight line or a
// circle, and the rebuild of a piece's chain with converted elements.

#include <cmath>
#include <memory>
#include <vector>

#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalConversion.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {
// Used twice when ToLineOrCircle picks its third point: as the least distance from the chord, and
// as the least distance from the nearer chord end.
constexpr double Coincide = 1.0 / 30.0;
constexpr double NoCircle = 0.001;

// The centre of the circle through three points; false when their determinant is below
// the limit (collinear or nearly so).
bool CircleCentre(const Cpoint_type& p1, const Cpoint_type& p2, const Cpoint_type& p3, double& cx, double& cy)
{
    // Equal distance from p1 and p2, and from p3 and p2, gives two linear equations, a*cx + e*cy =
    // -v and c*cx + b*cy = -u, solved here by determinants. For (0,0), (1,1), (2,0): a = 2, b = 2,
    // c = -2, e = 2, d = 8, u = 2, v = -2, so the centre is (1,0).
    const double a = 2 * (p2.x - p1.x), b = 2 * (p2.y - p3.y), c = 2 * (p2.x - p3.x), e = 2 * (p2.y - p1.y);
    const double d = a * b - c * e;
    // d is eight times the signed area of the triangle, so the limit bounds an area, not an angle.
    // On failure cx and cy keep the values the caller put in.
    if (std::fabs(d) < NoCircle)
        return false;
    const double u = p3.x * p3.x + p3.y * p3.y - p2.x * p2.x - p2.y * p2.y;
    const double v = p1.x * p1.x + p1.y * p1.y - p2.x * p2.x - p2.y * p2.y;
    cx = (e * u - b * v) / d;
    cy = (c * v - a * u) / d;
    return true;
}
}  // namespace

// Picks a start S, an end E and a third point T by index at the base size, then reads the same
// indices at each size, so the new element follows the grading of those points. Returns a new
// object, or null with fewer than two points; this contour is not deleted here but by
// ConvertPieceInternals.
Cspecial_list* CspContour::ToLineOrCircle()
{
    InvalidateCaches();
    const int n = GetPointCount();
    if (n < 2)
        return nullptr;
    if (GetCode() % 10 == 6)
        SetAttributeCode(1);
    const int s = ClampSize(Design().BaseSizeIndex);
    std::vector<Cpoint_type> at(static_cast<size_t>(n));
    int g = 0;
    for (int i = 0; i < n; ++i) {
        at[size_t(i)] = GetPointAtSize(i, s);
        g += IsGradePoint(i) ? 1 : 0;
    }
    // With three or more grade points the ends must be grade points too. If point 0 is not one,
    // the last grade point becomes the start: with grade points 1, 3 and 4 of five, S is 4. E
    // would then also be 4, so the search below takes 1 or 3, whichever lies farther from 4.
    int S = 0;
    if (g >= 3 && !IsGradePoint(0))
        for (int i = n - 1; i >= 0; --i)
            if (IsGradePoint(i)) {
                S = i;
                break;
            }
    int E = n - 1;
    // An end on the start itself would give a line of no length: then the farthest grade
    // point as well.
    if (g >= 3 && (!IsGradePoint(n - 1) || IsClosed() || S == n - 1)) {
        double best = -1.0;
        for (int i = 0; i < n; ++i) {
            if (i == S || !IsGradePoint(i))
                continue;
            const double d = std::hypot(at[size_t(i)].x - at[size_t(S)].x, at[size_t(i)].y - at[size_t(S)].y);
            if (d > best) {
                best = d;
                E = i;
            }
        }
    }
    // Stays -1 when no point lies clear of the chord, which leads to the line below.
    int T = -1;
    double bestScore = Coincide;
    for (int i = 0; i < n; ++i) {
        if (i == S || i == E || (g >= 3 && !IsGradePoint(i)))
            continue;
        const Cpoint_type& p = at[size_t(i)];
        if (PerpendicularDistance(at[size_t(S)].x, at[size_t(S)].y, at[size_t(E)].x, at[size_t(E)].y, p.x,
                                  p.y) < Coincide)
            continue;
        // The distance to the nearer end is the score, so the winner lies well away from both. On
        // a chord from (0,0) to (10,0), point (5,3) scores 5.83 and beats (1,4) with 4.12. Three
        // widely spread points keep the circle's determinant large.
        const double score = std::min(std::hypot(p.x - at[size_t(S)].x, p.y - at[size_t(S)].y),
                                      std::hypot(p.x - at[size_t(E)].x, p.y - at[size_t(E)].y));
        if (score > bestScore) {
            bestScore = score;
            T = i;
        }
    }
    // At least one size is written, even when the size count is 0.
    const int sizes = std::max(GetSizeCount(), 1);
    double bx = 0.0, by = 0.0;
    // A closed contour with a third point off the chord becomes a circle; when the three
    // base-size points give no circle it becomes a line instead.
    if (IsClosed() && T >= 0 && CircleCentre(at[size_t(S)], at[size_t(T)], at[size_t(E)], bx, by)) {
        // The radius comes from the base size and is a single value for the circle; the loop below
        // varies the centre alone.
        const double r = std::hypot(at[size_t(S)].x - bx, at[size_t(S)].y - by);
        std::vector<double> xs(static_cast<size_t>(sizes)), ys(static_cast<size_t>(sizes));
        for (int k = 0; k < sizes; ++k) {
            double cx = bx, cy = by;
            // A size whose three points are nearly collinear has no centre of its own and takes
            // the base size's.
            if (!CircleCentre(GetPointAtSize(S, k), GetPointAtSize(T, k), GetPointAtSize(E, k), cx, cy))
                cx = bx, cy = by;
            xs[size_t(k)] = cx;
            ys[size_t(k)] = cy;
        }
        return new CspCircle(xs.data(), ys.data(), r, sizes, nullptr, GetCode(), "", -1, "");
    }
    CGradedValueArray x1, y1, x2, y2;
    for (int k = 0; k < sizes; ++k) {
        const Cpoint_type a = GetPointAtSize(S, k), b = GetPointAtSize(E, k);
        x1[k] = a.x, y1[k] = a.y, x2[k] = b.x, y2[k] = b.y;
    }
    return new CspLine(x1, y1, x2, y2, nullptr, GetCode(), "", -1, "");
}

// ---- the chain rebuilt ------------------------------------------------------------------------------

namespace {
// Null means that the internal stays as it is; otherwise the caller owns the new object and has to
// delete s. The kind is tested before the cast to CspContour, which relies on it.
Cspecial_list* Convert(Cspecial_list& s, InternalConversion how)
{
    const int kind = s.GetSpecialKind();
    switch (how) {
    case InternalConversion::SelectedToContours:
    case InternalConversion::AllToContours:
        if (kind == SpecialKindBaseLine ||
            (how == InternalConversion::SelectedToContours && !s.GetSelection()))
            return nullptr;
        if (kind != SpecialKindLine && kind != SpecialKindArc && kind != SpecialKindCircle)
            return nullptr;
        return s.ConvertToContour();
    case InternalConversion::SelectedToLineOrCircle:
        if (kind != SpecialKindContour || !s.GetSelection())
            return nullptr;
        return static_cast<CspContour&>(s).ToLineOrCircle();
    }
    return nullptr;
}
}  // namespace

// Changes nothing and accepts a null piece. In the two selected modes the one internal found by
// FindSelected decides, while AllToContours needs a single convertible internal anywhere in the
// chain.
bool CanConvertInternals(const Celement* piece, InternalConversion how)
{
    if (!piece)
        return false;
    auto convertible = [](const Cspecial_list* s) {
        const int k = s->GetSpecialKind();
        return k == SpecialKindLine || k == SpecialKindArc || k == SpecialKindCircle;
    };
    const Cspecial_list* first = Cspecial_list::FindSelected(piece->GetFirstSpecial(), 0);
    switch (how) {
    case InternalConversion::SelectedToContours: return first && convertible(first);
    case InternalConversion::SelectedToLineOrCircle:
        return first && first->GetSpecialKind() == SpecialKindContour;
    case InternalConversion::AllToContours:
        for (const Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (convertible(s))
                return true;
        return false;
    }
    return false;
}

// Takes the chain apart and builds it anew, with converted internals in the place of their
// originals. Pointers to a converted internal are invalid afterwards.
bool ConvertPieceInternals(Celement& piece, InternalConversion how)
{
    bool converted = false;
    Cspecial_list* head = nullptr;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s;) {
        // Must be read before Unlink and the delete below, after which s can no longer lead to the
        // rest of the chain.
        Cspecial_list* next = s->GetNextSpecial();
        s->Unlink();
        Cspecial_list* kept = s;
        if (Cspecial_list* r = Convert(*s, how)) {
            delete s;
            kept = r;
            if (how != InternalConversion::AllToContours)
                kept->SetSelection(1);
            converted = true;
        }
        // Each one goes in front of the one handled before it.
        if (head)
            kept->InsertBefore(head);
        // The last internal handled ends up at the head, so a chain A, B, C becomes C, B, A.
        head = kept;
        s = next;
    }
    // The piece still points at its old first internal, which may be deleted by now, so the new
    // head has to be set before anything walks the chain.
    piece.SetFirstSpecial(head);
    Cspecial_list::AttachAll(head, &piece);
    if (converted)
        Design().DocumentModified = 1;
    return converted;
}
