// Contour direction and mirroring of a piece: the clockwise test and the reversal that
// carries notches, seam values, internal references and attached spans along, the
// three mirror operations, the span clean-ups and the comparison of two pieces.

#include <cmath>
#include <cstdlib>
#include <strings.h>
#include <vector>

#include "patrona/grading/ContourPointGrading.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/profile.h"

namespace {

// Length of the straight polyline from a to b walking forward, at a size of a set.
int SetSizeCount(bool second) { return second ? Design().SecondSetSizeCount : Design().SizeCount; }

// Adds the polyline length from a to b in every size of both sets to a notch's distances.
void AddPolylineToDistance(Cnotch& notch, const Ccont& contour, const CContourPoint* a,
                           const CContourPoint* b, double sign)
{
    // Both size sets are updated, so the first-set and second-set shapes of a notch stay in step
    // even if just one of them is in use.
    for (bool second : {false, true}) {
        CGradedValueArray& d = notch.Shape(second).PointDistance;
        // The old distance takes the sign before the length is added: +1 gives length + d, for a
        // notch handed back to an earlier point, and -1 gives length - d, for a notch now measured
        // from the other end.
        for (int s = 0; s < SetSizeCount(second); ++s)
            d[s] = sign * d[s] + StraightPolylineLength(contour, a, b, s, second);
    }
}

// A notch exactly at its point keeps its place when notch angles follow the direction.
bool NotchMayMove(const Cnotch& notch, bool keepAtPoint)
{
    // The base size alone decides for the whole notch; distances in other sizes are not looked at.
    // The test is skipped when keepAtPoint is false, and then each notch may move.
    return !keepAtPoint ||
           std::fabs(notch.FirstSetShape.PointDistance.GetAt(Design().BaseSizeIndex)) > Design().Tolerance;
}

// Moves the movable notches of `from` (from the last to the first) to the end of `to`.
void TakeMovableNotches(CNotchArray& from, CNotchArray& to, bool keepAtPoint, std::vector<Cnotch*>* moved)
{
    std::vector<Cnotch*> taken;
    // Walking downward keeps the indices still to be visited valid after RemoveAt. It also turns
    // the order round: A, B, C arrive in the target as C, B, A, which is their order along the
    // reversed contour.
    for (int i = from.GetSize() - 1; i >= 0; --i) {
        Cnotch* notch = from.GetAt(i);
        if (!NotchMayMove(*notch, keepAtPoint))
            continue;
        from.RemoveAt(i);
        taken.push_back(notch);
    }
    for (Cnotch* notch : taken) {
        to.Add(notch);
        if (moved)
            moved->push_back(notch);
    }
}

// The corner type of a point read in the other direction.
int ReversedCornerType(int type, double newSeamWidth)
{
    // The paired types swap because the side before the corner becomes the side after it. Type 0
    // turns into 100 when the width the point has just received is more than 0.001 in size, so the
    // caller passes the new width, not the old one. Other types read the same both ways.
    switch (type) {
    case 104: return 105;
    case 105: return 104;
    case 106: return 107;
    case 107: return 106;
    case 0: return std::fabs(newSeamWidth) > 0.001 ? 100 : 0;
    default: return type;
    }
}

// Copies a table through GetAt into one with an entry for each size of the first set, and at least
// one, so the mirror calls receive four tables of equal length.
CGradedValueArray Padded(const CGradedValueArray& t)
{
    CGradedValueArray out;
    const int n = Design().SizeCount > 0 ? Design().SizeCount : 1;
    out.SetCount(n);
    for (int i = 0; i < n; ++i)
        out[i] = t.GetAt(i);
    return out;
}

}  // namespace

// ---- direction --------------------------------------------------------------------------

int Ccont::IsClockwise() const
{
    // The trapezoid sum is twice the signed area, positive for clockwise with y upward: (0,0),
    // (0,1), (1,1), (1,0) gives 0 + 2 + 0 + 0 = 2. It follows straight chords, so the bulge of
    // curves does not count. Fewer than three points or zero area answer 1, which keeps
    // EnsureClockwise from reversing a contour without a direction.
    const int n = GetPointCount();
    if (n < 3)
        return 1;
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        const CContourPoint* a = points[static_cast<size_t>(i)];
        const CContourPoint* b = points[static_cast<size_t>((i + 1) % n)];
        s += (a->GetY() + b->GetY()) * (b->GetX() - a->GetX());
    }
    return s >= 0.0 ? 1 : 0;
}

// Hands notches of points that are not grade points to the grade point before them, which leaves
// their place on the contour unchanged. A filter of -1 for kind, tensDigit or number accepts
// everything; value counts only when valueFilter is set, so that 0 can be a wanted layer.
void Ccont::MoveNotchesToGradePoints(int value, int valueFilter, int kind, int tensDigit, int number,
                                     int selectedOnly)
{
    // Notches exactly at their point stay there when notch angles follow the direction,
    // as they do when the grade points pass their notches on after a reversal.
    const bool keepAtPoint = NotchAngleDirectionOn();
    for (CContourPoint* p : points) {
        if (p->IsGradePoint() || p->GetNotches().GetSize() == 0)
            continue;
        // Without another grade point to hang from, the notches stay where they are.
        CContourPoint* g = PrevGradePoint(p);
        if (!g || g == p)
            continue;
        CNotchArray& notches = p->GetNotches();
        std::vector<Cnotch*> taken;
        for (int i = notches.GetSize() - 1; i >= 0; --i) {
            Cnotch* notch = notches.GetAt(i);
            if (!NotchMayMove(*notch, keepAtPoint) || (selectedOnly && !notch->Selected) ||
                (number != -1 && notch->Kind != number) ||
                (tensDigit != -1 && ModeCodeDigit(notch->ModeCode, 1) != tensDigit) ||
                (kind != -1 && notch->ModeCode / 10000 != kind) ||
                (valueFilter && notch->LayerIndex != value))
                continue;
            notches.RemoveAt(i);
            taken.push_back(notch);
        }
        for (Cnotch* notch : taken) {
            g->GetNotches().Add(notch);
            // The distance now starts at g: a notch 5 past p, with p 40 past g, gets 45. Each size
            // adds its own length, because grading moves the points apart differently.
            AddPolylineToDistance(*notch, *this, g, p, 1.0);
        }
    }
}

// Expects the points already reversed and the notch distances still measured in the old direction.
// Each stretch's notches hang at what is now its far end, so p takes them from the next grade
// point and measures them from itself.
void Ccont::RehangNotchesAfterReverse()
{
    const int n = GetPointCount();
    if (n == 0)
        return;
    const bool keepAtPoint = NotchAngleDirectionOn();
    // points[0] receives first and gives last. Its own notches are set aside before the loop fills
    // it, otherwise the final stretch would pick up notches that had already been moved to point
    // 0.
    CNotchArray held;
    TakeMovableNotches(points[0]->GetNotches(), held, keepAtPoint, nullptr);
    for (int i = 0; i < n; ++i) {
        CContourPoint* p = points[static_cast<size_t>(i)];
        // A contour without grade points falls back to the plain next point, so stretches are then
        // single segments.
        CContourPoint* next = NextGradePoint(p);
        if (!next)
            next = GetNextPoint(p);
        CNotchArray& source = (next == points[0] || i == n - 1) ? held : next->GetNotches();
        std::vector<Cnotch*> moved;
        TakeMovableNotches(source, p->GetNotches(), keepAtPoint, &moved);
        for (Cnotch* notch : p->GetNotches()) {
            if (!NotchMayMove(*notch, keepAtPoint))
                continue;
            // On a stretch of 100, a notch 30 from next ends up 100 - 30 = 70 from p.
            AddPolylineToDistance(*notch, *this, p, next, -1.0);
            for (bool second : {false, true}) {
                CNotchShape& shape = notch->Shape(second);
                // Values 2 and 3 depend on the direction and change places (5 - 2 = 3, 5 - 3 = 2);
                // other values are left alone.
                for (int s = 0; s < shape.GetCount(); ++s)
                    if (shape[s] == 2 || shape[s] == 3)
                        shape[s] = 5 - shape[s];
            }
        }
    }
}

int Celement::EnsureClockwise(int force)
{
    // A clockwise contour is left untouched unless force is set, which NegateAxis uses after a
    // reflection. The result tells whether the order was reversed, so indices held by a caller are
    // out of date after a 1.
    if (IsClockwise() && !force)
        return 0;
    // Must come before the reversal, since the distances to the previous grade point are measured
    // in the old direction. RehangNotchesAfterReverse then needs to deal with stretches between
    // grade points only.
    MoveNotchesToGradePoints(0, 0, -1, -1, -1, 0);
    ReversePointOrder();
    RehangNotchesAfterReverse();
    for (CContourPoint* p : points)
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
            o->ReverseDirection();
    RebuildDartsAfterRead(*this);
    InvalidatePaths();
    return 1;
}

void Celement::ReversePointOrder()
{
    const int n = GetPointCount();
    std::vector<CContourPoint*> reversed(points.rbegin(), points.rend());
    std::vector<int> map(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        map[static_cast<size_t>(i)] = n - 1 - i;
    // The references are renumbered with the old-to-new map, for four points 0 to 3 and 1 to 2,
    // and the same point objects are put back, so pointers to points remain valid.
    RemapSpecialPointRefs(*this, map);
    DetachAllPoints();
    InsertPointsAt(0, reversed);
    ModelReverseEqualSegments(*this, n);
    ReverseLayerSections();
    if (n == 0)
        return;

    // Every point holds the seam of the segment that starts at it: the values shift by
    // one place, each point keeping its own corner type read the other way.
    struct Seam {
        double width, second;
        int option, hasSecond;
    };
    // Saved before the loop overwrites points[0], because the last point needs these values.
    const Seam first{points[0]->GetSeamWidth(), points[0]->GetSecondSeamWidth(), points[0]->GetSeamFlag(),
                     points[0]->HasSecondSeamWidth()};
    // With A, B, C, D holding 1, 2, 3, 4 for AB, BC, CD, DA, the reversed order D, C, B, A must
    // hold 3, 2, 1, 4. Each point therefore reads its successor, which has not been overwritten
    // yet, and the last one takes the saved first.
    for (int i = 0; i < n; ++i) {
        CContourPoint* p = points[static_cast<size_t>(i)];
        Seam t = first;
        if (i < n - 1) {
            const CContourPoint* q = points[static_cast<size_t>(i + 1)];
            t = {q->GetSeamWidth(), q->GetSecondSeamWidth(), q->GetSeamFlag(), q->HasSecondSeamWidth()};
        }
        if (t.option && t.hasSecond)
            std::swap(t.width, t.second);
        p->SetSeamWidth(t.width);
        p->SetSecondSeamWidth(t.second);
        p->SetSeamFlag(t.option);
        p->SetHasSecondSeamWidth(t.hasSecond);
        p->SetCornerType(ReversedCornerType(p->GetCornerType(), t.width));
    }
    InvalidatePaths();
}

// ---- spans ------------------------------------------------------------------------------

int Ccont::MakeSpansForward()
{
    // Rewrites negative spans as forward ones. A dart moves to the point where its span ended, so
    // -2 on point 5 moves it to point 3; another object keeps its point and reaches the same end
    // the other way round, so with ten points -3 becomes 7.
    const int n = GetPointCount();
    for (int i = 0; i < n; ++i) {
        CContourPoint* p = points[static_cast<size_t>(i)];
        CAttachedObject* o = p->GetFirstAttached();
        while (o) {
            // Read before the branch below, which may delete o.
            CAttachedObject* next = o->GetNextAttached();
            const int span = o->GetSpan();
            if (span < 0 && o->IsDart()) {
                CContourPoint* q = p;
                for (int k = 0; k < -span; ++k)
                    q = GetPrevPoint(q);
                // A span of whole turns leads back to p itself, and such a dart is left as it is.
                if (q != p) {
                    o->ReverseDirection();
                    CAttachedObject* copy = o->Clone(nullptr);
                    if (CAttachedObject* head = q->GetFirstAttached())
                        copy->InsertBefore(head);
                    q->SetFirstAttached(copy);
                    if (p->GetFirstAttached() == o)
                        p->SetFirstAttached(next);
                    delete o;
                }
            } else if (span < 0) {
                o->SetSpan(n + span);
            }
            o = next;
        }
    }
    return n;
}

void Ccont::WrapSpans()
{
    const int n = GetPointCount();
    if (n == 0)
        return;
    // Drops whole turns but keeps the sign: with ten points 23 becomes 3, -12 becomes -2 and 10
    // becomes 0. The early return above also keeps the modulo from dividing by zero.
    for (CContourPoint* p : points)
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached()) {
            const int s = o->GetSpan();
            if (s != 0)
                o->SetSpan(s < 0 ? -(-s % n) : s % n);
        }
}

// ---- mirroring --------------------------------------------------------------------------

void Celement::NegateAxis(int axis, int keepNames)
{
    // Reflects about the coordinate axis itself, not about the piece, so the piece lands
    // elsewhere; Mirror moves it back. Axis 0 negates x, any other value negates y.
    const bool xAxis = axis == 0;
    const int second = Design().SecondSizeSetEnabled;
    (xAxis ? placement.offsetX : placement.offsetY) *= -1.0;
    if (xAxis) {
        grainLine.x1 = -grainLine.x1;
        grainLine.x2 = -grainLine.x2;
    } else {
        grainLine.y1 = -grainLine.y1;
        grainLine.y2 = -grainLine.y2;
    }
    if (extraValues[0] > 0.001) {
        extraValues[xAxis ? 1 : 2] *= -1.0;
        // A label keeps its reading direction on either axis.
        extraValues[3] = 6.283185307179586 - extraValues[3];
    }
    InvalidatePaths();
    for (CContourPoint* p : points) {
        if (xAxis)
            p->SetX(-p->GetX());
        else
            p->SetY(-p->GetY());
        ContourPointMirror(*p, xAxis, false, second != 0, true, keepNames != 0);
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
            o->Mirror(axis, second);
        for (Cnotch* notch : p->GetNotches()) {
            // The stored base and end positions are reflected in both sets directly, since they
            // are absolute coordinates that do not follow from the point's own mirroring.
            for (bool set : {false, true}) {
                CNotchShape& shape = notch->Shape(set);
                CGradedValueArray* tables[2] = {xAxis ? &shape.BaseX : &shape.BaseY,
                                                xAxis ? &shape.EndX : &shape.EndY};
                for (CGradedValueArray* t : tables)
                    for (int i = 0; i < t->GetCount(); ++i)
                        (*t)[i] = -(*t)[i];
            }
            notch->Angle = -notch->Angle;
        }
    }
    for (Cspecial_list* s = specials; s; s = s->GetNextSpecial())
        s->Flip(axis, 0, 0, second, keepNames);
    // A reflection turns the running direction round, so the order is reversed without a test and
    // the contour runs the same way as before the call.
    EnsureClockwise(1);
}

void Celement::Mirror(int axis, int keepNames)
{
    Recalc(-1, 0);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    GetExtents(0, x0, y0, x1, y1, 0, 0, 0, 0);
    NegateAxis(axis, keepNames);
    double nx0 = 0, ny0 = 0;
    GetExtents(0, nx0, ny0, x1, y1, 0, 0, 0, 0);
    // The shift puts the box back in place: a box from x 10 to 30 becomes -30 to -10, and dx = 10
    // - (-30) = 40 restores 10 to 30.
    const double dx = x0 - nx0, dy = y0 - ny0;
    // Moves the linked piece along; it is mirrored about the same box below.
    Move(dx, dy, 1);
    // The reversal put the old first point last, so 0, 1, 2, 3 became 3, 2, 1, 0. Making the last
    // point the first gives 0, 3, 2, 1 and the piece starts at the same point as before.
    SetFirstPoint(GetLastPoint());
    if (Celement* linked = GetLinkedPiece()) {
        // The shift is taken back first, so that the linked piece is reflected about the same axis
        // as this one and then follows by the same amount. Reflecting it where it stands would
        // change how the two lie to each other.
        linked->Move(-dx, -dy, 1);
        linked->NegateAxis(axis, keepNames);
        linked->Move(dx, dy, 1);
        linked->SetFirstPoint(linked->GetLastPoint());
        linked->RecalcBounds(1);
    }
    Design().DocumentModified = 1;
    Recalc(-1, 1);
}

void Celement::MirrorAcrossLinePerSize(const CGradedValueArray& x1, const CGradedValueArray& y1,
                                       const CGradedValueArray& x2, const CGradedValueArray& y2)
{
    // The points follow the line of their own size, while the grain line and the extra values
    // exist once and follow the line of the base size.
    const int base = Design().BaseSizeIndex;
    const double bx1 = x1.GetAt(base), by1 = y1.GetAt(base), bx2 = x2.GetAt(base), by2 = y2.GetAt(base);
    MirrorPointOverLine(bx1, by1, bx2, by2, grainLine.x1, grainLine.y1, &grainLine.x1, &grainLine.y1);
    MirrorPointOverLine(bx1, by1, bx2, by2, grainLine.x2, grainLine.y2, &grainLine.x2, &grainLine.y2);
    if (extraValues[0] > 0.001) {
        MirrorPointOverLine(bx1, by1, bx2, by2, extraValues[1], extraValues[2], &extraValues[1],
                            &extraValues[2]);
        // Reflecting a direction about a line at angle f turns t into 2f - t: about a vertical
        // line, an angle of 0 becomes pi.
        extraValues[3] = 2.0 * std::atan2(by2 - by1, bx2 - bx1) - extraValues[3];
    }
    const CGradedValueArray px1 = Padded(x1), py1 = Padded(y1), px2 = Padded(x2), py2 = Padded(y2);
    for (CContourPoint* p : points)
        ContourPointMirrorPerSize(*p, px1, py1, px2, py2);
    InvalidatePaths();
    for (Cspecial_list* s = specials; s; s = s->GetNextSpecial())
        s->MirrorAcrossLinePerSize(px1, py1, px2, py2);
    // Direction is tested here instead of forced, so the order is reversed only if the reflected
    // points really run anticlockwise.
    EnsureClockwise(0);
    ReplaceNotchesAfterEdit(*this);
}

// ---- comparison -------------------------------------------------------------------------

int Celement::IsSameAs(const Celement* other, int offsetKnown, double dx, double dy) const
{
    // A null other answers 0, which also settles the case at the end where this piece has a linked
    // one and the other has none.
    if (!other || other->GetPointCount() != GetPointCount() || other->quantity != quantity)
        return 0;
    auto differ = [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) != 0;
    };
    if (differ(annotation, other->annotation) || differ(name, other->name) || differ(code, other->code))
        return 0;
    if (rotation != other->rotation || differ(material, other->material) || differ(quality, other->quality) ||
        orientationFlags != other->orientationFlags || bufferMode != other->bufferMode)
        return 0;
    for (int i = 0; i < GetPointCount(); ++i) {
        const CContourPoint* a = GetPointAt(i);
        const CContourPoint* b = other->GetPointAt(i);
        // The first pair of points fixes the offset, so a piece that is merely shifted still
        // matches: (5,5) against (2,1) gives 3 and 4, and the later points must differ by just
        // that. Points are paired by index, so the same outline started at another point does not
        // match.
        if (!offsetKnown && i == 0) {
            dx = a->GetX() - b->GetX();
            dy = a->GetY() - b->GetY();
            offsetKnown = 1;
        }
        if (!a->IsSameAs(*b, dx, dy))
            return 0;
    }
    const Cspecial_list* s = specials;
    const Cspecial_list* t = other->specials;
    for (; s && t; s = s->GetNextSpecial(), t = t->GetNextSpecial())
        if (!s->IsEqual(t, dx, dy))
            return 0;
    // A remaining entry on either side means that the lists differ in length.
    if (s || t)
        return 0;
    for (int i = 0; i < 3; ++i)
        if (linkInts[i] != other->linkInts[i])
            return 0;
    const Celement* linked = GetLinkedPiece();
    // The offset is passed on as known, so the linked pieces must also lie the same way relative
    // to their main pieces.
    return linked ? linked->IsSameAs(other->GetLinkedPiece(), 1, dx, dy) : 1;
}
