/*
 * Resolves signed spans along a contour into the lines, distances and points of the axis and the
 * dart. Both go through the same two helpers, one that walks to the far end of a span and one that
 * tests whether a point lies within it, so the helpers have to agree on direction and step count.
 * The far end is not stored but looked up on each call, which is why the callers pass in the owner
 * and its contour, and why a span must be adjusted when points come or go or the contour is
 * reversed. The line queries return how many lines they wrote, and 0 means the outputs were left
 * untouched.
 */
#include "basix/base/Implements.h"

#include <cmath>

#include "basix/base/BasePoint.h"
#include "basix/base/Contour.h"
#include "basix/base/PlaneGeometry.h"
#include "basix/curves/Crossings.h"

namespace {

// |span| points from owner, forward for a positive span, backward otherwise.
CBasePoint* WalkSpan(CBasePoint* owner, CBaseCont* cont, int span)
{
    if (!owner || !cont)
        return nullptr;
    // A zero span takes no step and yields the owner itself, while a walk that runs out of points
    // yields null. Callers have to check for both.
    CBasePoint* p = owner;
    const int steps = span < 0 ? -span : span;
    for (int k = 0; k < steps && p; ++k)
        p = span > 0 ? cont->get_next_point(p) : cont->get_prev_point(p);
    return p;
}

// Walks the span from owner and compares by address, both ends included. With bInnerOnly the ends
// are skipped: for a span of 3 the steps k = 0 to 3 are visited but only 1 and 2 count. A zero
// span tests the owner alone, and with bInnerOnly nothing.
int InSpan(int span, CBasePoint* p, CBasePoint* owner, CBaseCont* cont, int bInnerOnly, CBasePoint* altP)
{
    if (!owner || !cont)
        return 0;
    // altP replaces p only for backward spans; without it p is sought in both directions.
    CBasePoint* target = (altP && span < 0) ? altP : p;
    const int steps = span < 0 ? -span : span;
    CBasePoint* cur = owner;
    for (int k = 0; k <= steps && cur; ++k) {
        const bool counted = !bInnerOnly || (k != 0 && k != steps);
        if (counted && cur == target)
            return 1;
        cur = span > 0 ? cont->get_next_point(cur) : cont->get_prev_point(cur);
    }
    return 0;
}

// Lengthens a span away from the owner in either direction: Grown(3, 1) is 4 and Grown(-3, 1) is
// -4. Zero counts as backward here, so Grown(0, 1) is -1.
int Grown(int s, int k) { return s < 1 ? s - k : s + k; }
int Shrunk(int s, int k) { return s < 1 ? s + k : s - k; }

}  // namespace

CBaseImpList::CBaseImpList(CBaseImpList* before) : CBaseList(before), code(0), kind(0) {}
CBaseImpList::~CBaseImpList() = default;

// Each copy goes in front of the one before it, so for elements a, b, c the result reads c, b, a,
// then dest. The returned pointer is therefore the front of the new list, the one to hang on a
// point.
CBaseImpList* CBaseImpList::copy_all_impliments(CBaseImpList* dest)
{
    CBaseImpList* last = dest;
    CBaseImpList* front = dest;
    for (CBaseImpList* e = this; e; e = e->get_next_imp()) {
        CBaseImpList* copy = e->create_copy_impl(nullptr);
        if (front)
            copy->insert_befor(front);
        front = copy;
        last = copy;
    }
    return last;
}

CBaseAxe::CBaseAxe(int span, CBaseImpList* before, int c) : CBaseImpList(before), axe(span), axeFlag(1)
{
    code = c;
    kind = 1;
}

CBaseAxe::CBaseAxe(CBaseAxe& other) : CBaseImpList(nullptr), axe(other.axe), axeFlag(other.axeFlag)
{
    code = other.code;
    kind = 1;
}

CBaseImpList* CBaseAxe::create_copy_impl(CBaseImpList* before)
{
    // The constructor sets axeFlag to 1, so the flag has to be carried over separately.
    auto* copy = new CBaseAxe(axe, before, code);
    copy->axeFlag = axeFlag;
    return copy;
}

CBasePointType CBaseAxe::get_impliment_coordinates(int, int) { return CBasePointType(0.0, 0.0); }
// Once the contour runs the other way, the same end point lies as many steps off in the opposite
// direction, so only the sign changes.
void CBaseAxe::reform_CW() { axe = -axe; }
void CBaseAxe::increase_point_number(int k) { axe = Grown(axe, k); }

// The new span is stored in any case; 0 is returned when it is exactly zero and no longer leaves
// the owner. A span of -3 shrunk by 3 ends that way.
int CBaseAxe::decrease_point_number(int k)
{
    axe = Shrunk(axe, k);
    return axe != 0 ? 1 : 0;
}

CBasePoint* CBaseAxe::get_axe_end(CBasePoint* owner, CBaseCont* cont) { return WalkSpan(owner, cont, axe); }

int CBaseAxe::get_impliment_lines(int size, double* x1, double* y1, double* x2, double* y2, CBaseCont* cont,
                                  CBasePoint* owner, int bPar)
{
    CBasePoint* end = get_axe_end(owner, cont);
    // Reaching the owner again, as a zero span does, gives no line.
    if (!end || end == owner)
        return 0;
    *x1 = owner->Get_x(size, bPar);
    *y1 = owner->Get_y(size, bPar);
    *x2 = end->Get_x(size, bPar);
    *y2 = end->Get_y(size, bPar);
    return 1;
}

CBaseSplineRectList* CBaseAxe::create_rect_list(int size, CBaseCont* cont, CBasePoint* owner, int bPar)
{
    double x1, y1, x2, y2;
    // The coordinates have no initial values and may be read only after a non-zero answer, so this
    // test must come before their use. The list is newly allocated and no pointer to it is kept
    // here.
    if (!owner || !get_impliment_lines(size, &x1, &y1, &x2, &y2, cont, owner, bPar))
        return nullptr;
    return new CBaseSplineRectList(nullptr, new CBaseSplineRect(0, x1, y1, x2, y2, 0.0));
}

int CBaseAxe::is_point_in_imp(CBasePoint* p, CBasePoint* owner, CBaseCont* cont, int bInnerOnly,
                              CBasePoint* altP)
{
    return InSpan(axe, p, owner, cont, bInnerOnly, altP);
}

double CBaseAxe::dist_to_point(double x, double y, int size, CBaseCont* cont, CBasePoint* owner,
                               double* nearX, double* nearY, int bPar)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // An axis without a line is measured as a single point at its owner. Without an owner the
    // distance is 0 and nearX and nearY stay unset.
    if (!get_impliment_lines(size, &x1, &y1, &x2, &y2, cont, owner, bPar)) {
        if (!owner)
            return 0.0;
        x1 = x2 = owner->Get_x(size, bPar);
        y1 = y2 = owner->Get_y(size, bPar);
    }
    // The projection clamped to the segment's ends.
    const double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
    // A segment of zero length would divide by zero, so its first end is used. For the segment
    // (0,0)-(10,0) and the point (13,4), t is 1.3, clamped to 1, which gives the nearest point
    // (10,0) and the distance 5.
    double t = len2 > 0.0 ? ((x - x1) * dx + (y - y1) * dy) / len2 : 0.0;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    const double nx = x1 + t * dx, ny = y1 + t * dy;
    if (nearX)
        *nearX = nx;
    if (nearY)
        *nearY = ny;
    return std::hypot(x - nx, y - ny);
}

CBaseMatper::CBaseMatper(CBaseGradesArray& xs, CBaseGradesArray& ys, CBaseGradesArray& xsPar,
                         CBaseGradesArray& ysPar, int n, int base, int parN, int parBase, int dartCw,
                         int drillMode, double drillDist, double dartVal, CBaseImpList* before, int c)
    : CBaseImpList(before), CBasePointPosition(n, base, parN, parBase), dart_cw(dartCw),
      drill_mode(drillMode), drill_dist(drillDist), dart_val(dartVal)
{
    code = c;
    kind = 2;
    set_matper(xs, ys, xsPar, ysPar, dartCw);
}

CBaseMatper::CBaseMatper(CBasePointPosition& point, int dartCw, int drillMode, double drillDist,
                         double dartVal, int c, CBaseImpList* before)
    : CBaseImpList(before), CBasePointPosition(point), dart_cw(dartCw), drill_mode(drillMode),
      drill_dist(drillDist), dart_val(dartVal)
{
    code = c;
    kind = 2;
}

// The list base is built from before, not from other, so the copy takes over position and dart
// values but not the source's neighbours in its list.
CBaseMatper::CBaseMatper(CBaseMatper& other, CBaseImpList* before)
    : CBaseImpList(before), CBasePointPosition(static_cast<CBasePointPosition&>(other)),
      dart_cw(other.dart_cw), drill_mode(other.drill_mode), drill_dist(other.drill_dist),
      dart_val(other.dart_val)
{
    code = other.code;
    kind = 2;
}

CBaseMatper::CBaseMatper(CBaseMatper& other) : CBaseMatper(other, nullptr) {}

CBaseImpList* CBaseMatper::create_copy_impl(CBaseImpList* before) { return new CBaseMatper(*this, before); }

CBasePointType CBaseMatper::get_impliment_coordinates(int size, int bPar)
{
    return CBasePointType(Get_x(size, bPar), Get_y(size, bPar));
}

void CBaseMatper::reform_CW() { dart_cw = -dart_cw; }
void CBaseMatper::increase_point_number(int k) { dart_cw = Grown(dart_cw, k); }

int CBaseMatper::decrease_point_number(int k)
{
    dart_cw = Shrunk(dart_cw, k);
    return dart_cw != 0 ? 1 : 0;
}

void CBaseMatper::set_matper(CBaseGradesArray& xs, CBaseGradesArray& ys, CBaseGradesArray& xsPar,
                             CBaseGradesArray& ysPar, int dartCw)
{
    SetArray(xs, 1, 1);
    SetArray(ys, 0, 1);
    SetArrayPar(xsPar, 1, 1);
    SetArrayPar(ysPar, 0, 1);
    dart_cw = dartCw;
}

// Unlike get_axe_end, this turns a span that ends on the owner into null, so callers need only one
// test for a dart without a second leg.
CBasePoint* CBaseMatper::get_point_dart(CBaseCont* cont, CBasePoint* owner)
{
    CBasePoint* end = WalkSpan(owner, cont, dart_cw);
    return end == owner ? nullptr : end;
}

// Finds the owner by searching the implement list of each contour point for this very object,
// compared by address; a copy with equal values is not found.
CBasePoint* CBaseMatper::FindDartPointP(CBaseCont* cont)
{
    if (!cont)
        return nullptr;
    for (int i = 0; i < cont->GetSize(); ++i) {
        CBasePoint* p = (*cont)[i];
        for (CBaseImpList* e = p ? p->get_imp() : nullptr; e; e = e->get_next_imp())
            if (e == this)
                return p;
    }
    return nullptr;
}

// Fills two entries in each output array, so the callers must provide room for two: owner to dart
// point, then dart point to the end of the span.
int CBaseMatper::get_impliment_lines(int size, double* x1, double* y1, double* x2, double* y2,
                                     CBaseCont* cont, CBasePoint* owner, int bPar)
{
    CBasePoint* end = get_point_dart(cont, owner);
    if (!end)
        return 0;
    const double dx = Get_x(size, bPar), dy = Get_y(size, bPar);
    x1[0] = owner->Get_x(size, bPar);
    y1[0] = owner->Get_y(size, bPar);
    x2[0] = dx;
    y2[0] = dy;
    x1[1] = dx;
    y1[1] = dy;
    x2[1] = end->Get_x(size, bPar);
    y2[1] = end->Get_y(size, bPar);
    return 2;
}

int CBaseMatper::is_point_in_imp(CBasePoint* p, CBasePoint* owner, CBaseCont* cont, int bInnerOnly,
                                 CBasePoint* altP)
{
    return InSpan(dart_cw, p, owner, cont, bInnerOnly, altP);
}

int CBaseMatper::get_center_point(double* x, double* y, int size, int bPar)
{
    // A negative size selects the base size of the main set, whatever bPar says. A size past the
    // end is clamped to the last one, or to 0 when the set is empty.
    if (size < 0) {
        size = GetBaseSize();
        bPar = 0;
    } else {
        const int last = (bPar ? GetParSizesNum() : CBasePointPosition::GetSizesNum()) - 1;
        if (size > last)
            size = last < 0 ? 0 : last;
    }
    *x = Get_x(size, bPar);
    *y = Get_y(size, bPar);
    return 1;
}

int CBaseMatper::get_drill_point(CBasePoint* owner, CBaseCont* cont, double* x, double* y, int size, int bPar)
{
    if (drill_mode == 9 || !owner || !cont)
        return 0;
    // The size is limited by the owner's tables, not the dart's, and the one resulting index is
    // then used for the owner, the dart point and the span's end alike.
    if (size < 0) {
        size = owner->GetBaseSize();
        bPar = 0;
    } else {
        const int last = (bPar ? owner->GetParSizesNum() : owner->CBasePointPosition::GetSizesNum()) - 1;
        if (size > last)
            size = last < 0 ? 0 : last;
    }
    CBasePoint* end = get_point_dart(cont, owner);
    if (!end)
        return 0;
    const double dx = Get_x(size, bPar), dy = Get_y(size, bPar);
    const double ox = owner->Get_x(size, bPar), oy = owner->Get_y(size, bPar);
    const double ex = end->Get_x(size, bPar), ey = end->Get_y(size, bPar);
    const double oe = std::hypot(ex - ox, ey - oy), de = std::hypot(ex - dx, ey - dy),
                 od = std::hypot(ox - dx, oy - dy);
    // Besides rejecting a closed opening, this keeps the leg lengths de and od from being zero
    // divisors below.
    if (oe < 0.001 || de < 0.001 || od < 0.001)
        return 0;
    // Averaging unit vectors rather than the legs themselves keeps a longer leg from pulling the
    // direction to its side. With the dart point at (0,0), the owner at (-3,4) and the end at
    // (3,4), the average is (0,0.8); scaled to a drill_dist of 2 it gives the drill point (0,2).
    const double bx = ((ex - dx) / de + (ox - dx) / od) / 2.0;
    const double by = ((ey - dy) / de + (oy - dy) / od) / 2.0;
    const double blen = std::hypot(bx, by);
    // Legs in opposite directions leave a flat dart with no bisector: like a dart with a
    // vanishing leg, it has no drill point.
    if (blen < 1e-9)
        return 0;
    *x = dx + bx * (drill_dist / blen);
    *y = dy + by * (drill_dist / blen);
    return 1;
}
