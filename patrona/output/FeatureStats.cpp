/*
 * Walks a piece's contour points with their attached objects and notches, then its list of
 * internal elements, and adds counts, base-size lengths and groups of equal features to one
 * statistics record. Notches of the outline and of internal contours go through the same routine
 * into the same fields. The class totals are summed last, from the per-class lengths gathered on
 * the way. The record owns the group nodes: it has to be zeroed before the first feature is added,
 * and its lists freed when it is done with.
 */
#include "patrona/output/FeatureStats.h"

#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

#include "patrona/internals/ArcSpecial.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"

namespace {

constexpr double GroupTolerance = 0.01;
constexpr double Pi = std::numbers::pi;

// The sign is dropped first, so 14 and -14 both give 1, and 194 gives 9.
int TensDigit(int code) { return std::abs(code) / 10 % 10; }

void FreeList(FeatureGroup*& head)
{
    while (head) {
        // The successor is read before the node is deleted. The head ends as null, so freeing the
        // same list again does nothing.
        FeatureGroup* next = head->next;
        delete head;
        head = next;
    }
}

// The class of an internal element: 1 (types 1 and 6), 8, or 0.
int ElementClass(const Cspecial_list& e)
{
    // Types 1 and 6 share one class; an element that is neither of these nor type 8 falls into
    // class 0.
    if (e.IsType1() || e.IsType6())
        return 1;
    return e.IsType8() ? 8 : 0;
}

// Count, length sum and group list of one class of a family.
struct ClassCells {
    int* count;
    // Null for a class that is counted and grouped but has no length sum, as with buttons of tens
    // digit 2 and 3.
    double* length;
    FeatureGroup** groups;
};

void AddToClass(const ClassCells& cells, double length, double key1, double key2)
{
    ++*cells.count;
    if (cells.length)
        *cells.length += length;
    AddToGroupList(cells.groups, key1, key2, GroupTolerance);
}

}  // namespace

int FeatureNotchIndex(int kindCode)
{
    switch (kindCode) {
    case NotchKindV: return 2;
    case NotchKindI: return 3;
    case NotchKindL: return 4;
    case NotchKindU: return 5;
    case NotchKindBox: return 6;
    default: return 1;
    }
}

double NotchCuttingLength(int index, double d, double w)
{
    // For depth 0.4 and width 0.6, a V is two slanted sides of hypot(0.4, 0.3) = 0.5, so 1.0 in
    // all; a U or box is two depths and the width, 1.4; a T is depth plus width, 1.0.
    switch (index) {
    case 2: return 2.0 * std::hypot(d, w / 2.0);
    case 3: return d;
    case 4: return d + std::hypot(d, w);
    case 5:
    case 6: return 2.0 * d + w;
    default: return d + w;
    }
}

void InitFeatureStats(PieceFeatureStats& stats)
{
    // A plain record of ints, doubles and pointers: all zero bits are zeros and nulls.
    std::memset(static_cast<void*>(&stats), 0, sizeof stats);
}

void AddToGroupList(FeatureGroup** head, double key1, double key2, double t)
{
    // The walk holds the address of the pointer that leads to the current node, so putting a node
    // in at the head, in the middle or at the end is the same assignment.
    FeatureGroup** link = head;
    while (*link) {
        FeatureGroup* n = *link;
        // Passes nodes that sort before the new keys; key2 decides only while key1 agrees within
        // the tolerance. With groups at 1.0 and 2.0 and tolerance 0.01, 1.005 is counted into the
        // first, while 1.5 passes it and stops at the second, which puts a new node between them.
        if (n->key1 < key1 - t || (std::fabs(n->key1 - key1) <= t && n->key2 < key2 - t)) {
            link = &n->next;
            continue;
        }
        if (n->key1 > key1 + t || n->key2 > key2 + t)
            break;  // a new node goes in before n
        // The group keeps the keys of its first feature; later members raise the count without
        // shifting them.
        ++n->count;
        return;
    }
    // If memory runs out the list stays as it was, and the feature is missing from the groups
    // though the caller has already counted it.
    FeatureGroup* node = new (std::nothrow) FeatureGroup{1, key1, key2, *link};
    if (node)
        *link = node;
}

void AddNotchToStats(PieceFeatureStats& s, const Cnotch& notch)
{
    ++s.notchCount[0];
    const int digit = TensDigit(notch.ModeCode);
    // Tens digit 9 leaves its trace in the overall count alone, with no kind, length or group.
    if (digit == 9)
        return;
    const int k = FeatureNotchIndex(notch.Kind);
    const double d = notch.Length, length = NotchCuttingLength(k, d, notch.Width);
    ++s.notchCount[k];
    s.notchLength[k] += length;
    int* counts = nullptr;
    double* lengths = nullptr;
    FeatureGroup** groups = nullptr;
    switch (digit) {
    case 1: counts = s.notchCount1, lengths = s.notchLength1, groups = s.notchGroups1; break;
    case 0: counts = s.notchCount0, lengths = s.notchLength0, groups = s.notchGroups0; break;
    case 4: counts = s.notchCount4, lengths = s.notchLength4, groups = s.notchGroups4; break;
    // Other digits are already in the overall counts and lengths by kind, but belong to no class
    // and so reach no class total.
    default: return;
    }
    ++counts[0];
    ++counts[k];
    lengths[k] += length;
    // Notches of one kind and class are grouped by depth alone, so two that differ only in width
    // share a group.
    AddToGroupList(&groups[k], d, 0.0, GroupTolerance);
}

void CollectFeatureStats(PieceFeatureStats& s, Celement& piece)
{
    const int base = Design().BaseSizeIndex;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* point = piece.GetPointAt(i);
        for (CAttachedObject* a = point->GetFirstAttached(); a; a = a->GetNextAttached()) {
            // Darts and axes have no class of their own: their lengths go into total1 at the end.
            // An axis of kind 9 is not even counted.
            if (auto* dart = dynamic_cast<Cmatper*>(a)) {
                ++s.dartCount;
                double xa[2], ya[2], xb[2], yb[2];
                // A dart is counted in any case, but adds length only when both legs come back;
                // each leg runs from entry 0 to entry 1 of its arrays.
                if (dart->GetLineSegments(base, xa, ya, xb, yb, piece, *point) == 2)
                    s.dartLength +=
                        std::hypot(xa[1] - xa[0], ya[1] - ya[0]) + std::hypot(xb[1] - xb[0], yb[1] - yb[0]);
            } else if (auto* axis = dynamic_cast<Caxe*>(a); axis && axis->GetKind() != 9) {
                ++s.axisCount;
                double x1, y1, x2, y2;
                if (axis->GetEndPositions(base, x1, y1, x2, y2, piece, *point))
                    s.axisLength += std::hypot(x2 - x1, y2 - y1);
            }
        }
        for (const Cnotch* notch : point->GetNotches())
            if (notch)
                AddNotchToStats(s, *notch);
    }

    for (Cspecial_list* e = piece.GetFirstSpecial(); e; e = e->GetNextSpecial()) {
        // Type 9 elements are left out entirely, including the notches on a contour of that type.
        if (e->IsType9())
            continue;
        const int c = ElementClass(*e);
        if (auto* line = dynamic_cast<CspLine*>(e)) {
            const CDoubleLine l = line->GetLine(base);
            const double length = std::hypot(l.x2 - l.x1, l.y2 - l.y1);
            ++s.lineCount;
            s.lineLength += length;
            const ClassCells cells = c == 1   ? ClassCells{&s.lineCount1, &s.lineLength1, &s.lineGroups1}
                                     : c == 8 ? ClassCells{&s.lineCount8, &s.lineLength8, &s.lineGroups8}
                                              : ClassCells{&s.lineCount0, &s.lineLength0, &s.lineGroups0};
            AddToClass(cells, length, length, 0.0);
        } else if (auto* arc = dynamic_cast<CspArc*>(e)) {
            const double r = arc->GetRadius();
            double length = r * (arc->EndAngle(base) - arc->StartAngle(base));
            // An arc that passes the zero angle has an end below its start, so a full turn is
            // added. With radius 2, start 6.0 and end 0.5 the product is -11, which becomes about
            // 1.57.
            if (length < 0.0)
                length += 2.0 * Pi * r;
            ++s.arcCount;
            s.arcLength += length;
            const ClassCells cells = c == 1   ? ClassCells{&s.arcCount1, &s.arcLength1, &s.arcGroups1}
                                     : c == 8 ? ClassCells{&s.arcCount8, &s.arcLength8, &s.arcGroups8}
                                              : ClassCells{&s.arcCount0, &s.arcLength0, &s.arcGroups0};
            // Both length and radius are keys, so arcs of equal length but different curvature
            // stay in separate groups.
            AddToClass(cells, length, length, r);
        } else if (auto* circle = dynamic_cast<CspCircle*>(e)) {
            const double r = circle->GetRadius(), length = 2.0 * Pi * r;
            ++s.circleCount;
            const ClassCells cells = c == 1 ? ClassCells{&s.circleCount1, &s.circleLength1, &s.circleGroups1}
                                     : c == 8
                                         ? ClassCells{&s.circleCount8, &s.circleLength8, &s.circleGroups8}
                                         : ClassCells{&s.circleCount0, &s.circleLength0, &s.circleGroups0};
            // Circles are grouped by radius, while the circumference goes into the class length.
            AddToClass(cells, length, r, 0.0);
        } else if (auto* button = dynamic_cast<CspButton*>(e)) {
            ++s.buttonCount;
            const double size = button->GetSize();
            // Buttons take their class from the tens digit of their code, not from the element
            // type used for the other shapes. Size 1.5 adds 3.0 for digit 1 and about 4.71 for
            // digit 0; the group key is half the size, 0.75.
            const int t = TensDigit(button->GetCode());
            const double value = t == 1 ? 2.0 * size : Pi * size;
            switch (t) {
            case 0:
                AddToClass({&s.buttonCount0, &s.buttonLength0, &s.buttonGroups0}, value, size / 2.0, 0.0);
                break;
            case 1:
                AddToClass({&s.buttonCount1, &s.buttonLength1, &s.buttonGroups1}, value, size / 2.0, 0.0);
                break;
            case 2: AddToClass({&s.buttonCount2, nullptr, &s.buttonGroups2}, 0.0, size / 2.0, 0.0); break;
            case 3: AddToClass({&s.buttonCount3, nullptr, &s.buttonGroups3}, 0.0, size / 2.0, 0.0); break;
            default: break;
            }
        } else if (dynamic_cast<CspText*>(e)) {
            ++s.textCount;
        } else if (auto* contour = dynamic_cast<CspContour*>(e)) {
            Ccont& points = contour->Contour();
            for (int i = 0; i < points.GetPointCount(); ++i)
                for (const Cnotch* notch : points.GetPointAt(i)->GetNotches())
                    if (notch)
                        AddNotchToStats(s, *notch);
            CContourPath* path = points.GetSizePath(base);
            double area = 0.0, length = 0.0;
            // Without a path for the base size the contour is still counted, with zero area and
            // length as its keys. An open contour has no area and needs two points to have a
            // length.
            if (path) {
                if (contour->IsClosed()) {
                    area = path->GetArea();
                    length = path->LengthBetween(0, 0);
                } else if (points.GetPointCount() > 1) {
                    length = path->LengthBetween(0, points.GetPointCount() - 1);
                }
            }
            ++s.contourCount;
            s.contourLength += length;
            const ClassCells cells =
                c == 1   ? ClassCells{&s.contourCount1, &s.contourLength1, &s.contourGroups1}
                : c == 8 ? ClassCells{&s.contourCount8, &s.contourLength8, &s.contourGroups8}
                         : ClassCells{&s.contourCount0, &s.contourLength0, &s.contourGroups0};
            AddToClass(cells, length, area, length);
        }
    }

    double n1 = 0.0, n0 = 0.0, n4 = 0.0;
    for (int k = 1; k <= 6; ++k)
        n1 += s.notchLength1[k], n0 += s.notchLength0[k], n4 += s.notchLength4[k];
    // The lengths read here are running sums since the record was zeroed, so the record must start
    // zeroed for each piece; otherwise an earlier piece's lengths would enter the totals again.
    s.total1 += s.axisLength + s.dartLength + s.buttonLength1 + s.circleLength1 + s.arcLength1 +
                s.lineLength1 + s.contourLength1 + n1;
    s.total8 += s.circleLength8 + s.arcLength8 + s.lineLength8 + s.contourLength8;
    s.total0 += s.buttonLength0 + s.circleLength0 + s.arcLength0 + s.lineLength0 + s.contourLength0 + n0;
    s.total4 += n4;
}

void FreeFeatureStats(PieceFeatureStats& s)
{
    // The heads are taken by address so that each one is set to null in the record itself, not in
    // a copy.
    for (FeatureGroup** head :
         {&s.circleGroups0, &s.circleGroups1, &s.lineGroups0, &s.lineGroups1, &s.arcGroups0, &s.arcGroups1,
          &s.contourGroups0, &s.contourGroups1, &s.circleGroups8, &s.lineGroups8, &s.arcGroups8,
          &s.contourGroups8, &s.buttonGroups0, &s.buttonGroups1, &s.buttonGroups2, &s.buttonGroups3})
        FreeList(*head);
    for (int k = 0; k < 7; ++k) {
        FreeList(s.notchGroups1[k]);
        FreeList(s.notchGroups0[k]);
        FreeList(s.notchGroups4[k]);
    }
}
