// The piece side of the internal-element chain: adding, moving, deleting and finding
// elements, moving and scaling them with the piece, the working order, and the outline
// as an internal contour.

#include <cmath>
#include <vector>

#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"

namespace {

// Shared by the skip flags and DeleteSpecial, so both treat the same two kinds as dimensions.
bool IsDimensionKind(int kind) { return kind == SpecialKindFixedDim || kind == SpecialKindBlockDim; }

bool IsSkipped(const Cspecial_list& element, int skipBaseLines, int skipDimensions)
{
    // The two flags act independently: with only skipDimensions set, a base line still passes.
    const int kind = element.GetSpecialKind();
    return (skipBaseLines && kind == SpecialKindBaseLine) || (skipDimensions && IsDimensionKind(kind));
}

Cspecial_list* LastOf(Cspecial_list* head)
{
    // An empty chain gives null, which the callers read as "the next element becomes the head".
    Cspecial_list* last = head;
    while (last && last->GetNextSpecial())
        last = last->GetNextSpecial();
    return last;
}

// A clone keeps the source's identity: its own id and, for the kinds that other objects
// refer to by point, the ids of its point positions.
void TakeIds(const Cspecial_list& source, Cspecial_list& clone)
{
    clone.SetId(source.GetId());
    switch (source.GetSpecialKind()) {
    case SpecialKindContour:
    case SpecialKindButton:
    case SpecialKindCircle:
    case SpecialKindBaseLine: break;
    default: return;
    }
    std::vector<CPointPosition*> from, to;
    const_cast<Cspecial_list&>(source).CollectPositions(from, 0);  // only reads the positions
    clone.CollectPositions(to, 0);
    // Positions are paired by their order in the two lists; the shorter list ends the loop and a
    // null on either side skips that pair.
    for (size_t i = 0; i < from.size() && i < to.size(); ++i)
        if (from[i] && to[i])
            to[i]->SetId(from[i]->GetId());
}

}  // namespace

// Copies a chain onto the end of this piece's own chain and returns the first clone, or null when
// nothing was added. With merge set the two skip flags are not consulted: base lines are dropped,
// and contours that can be joined into the existing ones get no clone.
Cspecial_list* Celement::AddSpecial(Cspecial_list* list, int skipBaseLines, int skipDimensions, int merge,
                                    int keepIds)
{
    if (!list)
        return nullptr;
    Cspecial_list* last = LastOf(specials);
    Cspecial_list* first = nullptr;
    for (const Cspecial_list* s = list; s; s = s->GetNextSpecial()) {
        if (merge) {
            if (s->GetSpecialKind() == SpecialKindBaseLine)
                continue;
            if (s->GetSpecialKind() == SpecialKindContour && JoinInternalContourInto(*this, *s))
                continue;
        } else if (IsSkipped(*s, skipBaseLines, skipDimensions)) {
            continue;
        }
        Cspecial_list* clone = s->Clone(0);
        // A failed clone ends the copying; the clones linked so far stay in the chain and are
        // still attached below.
        if (!clone)
            break;
        clone->SetMovieName(s->GetMovieName());
        // A contour left over from a merge keeps its ids even when keepIds is off.
        if (keepIds || (merge && s->GetSpecialKind() == SpecialKindContour))
            TakeIds(*s, *clone);
        if (last)
            clone->InsertAfter(last);
        else
            specials = clone;
        last = clone;
        if (!first)
            first = clone;
    }
    // Runs from the head of the chain, so the elements that were already there are attached again
    // along with the new ones.
    Cspecial_list::AttachAll(specials, this);
    return first;
}

Cspecial_list* Celement::CopySpecialsFrom(Celement* source, int skipBaseLines, int skipDimensions, int merge,
                                          int keepIds)
{
    if (!source || !source->specials)
        return nullptr;
    return AddSpecial(source->specials, skipBaseLines, skipDimensions, merge, keepIds);
}

// Relinks the elements themselves instead of cloning them, so pointers to them stay valid. The
// return value is the head of this piece's whole chain, not the first element moved.
Cspecial_list* Celement::MoveSpecialsFrom(Celement* source, int skipBaseLines, int skipDimensions)
{
    if (!source || source == this)
        return specials;
    Cspecial_list* last = LastOf(specials);
    Cspecial_list* s = source->specials;
    while (s) {
        // The successor has to be read first, because Unlink and InsertAfter change the links of
        // s.
        Cspecial_list* next = s->GetNextSpecial();
        if (!IsSkipped(*s, skipBaseLines, skipDimensions)) {
            // The source head moves on only when the head itself leaves. With a chain dimension,
            // button, text and skipDimensions set, the dimension stays as head while the other two
            // move.
            if (s == source->specials)
                source->specials = next;
            s->Unlink();
            if (last)
                s->InsertAfter(last);
            else
                specials = s;
            last = s;
        }
        s = next;
    }
    return specials;
}

Cspecial_list* Celement::DeleteSpecial(Cspecial_list* element, int keepDimensions)
{
    if (!element)
        return nullptr;
    // A kept dimension returns its successor, so a loop that deletes along the chain can go on
    // from the return value in this case too.
    if (keepDimensions && IsDimensionKind(element->GetSpecialKind()))
        return element->GetNextSpecial();
    return DeleteSpecialFromPiece(this, element);
}

Cspecial_list* Celement::FindBaseLine() const
{
    return Cspecial_list::FindKindOf(specials, SpecialKindBaseLine);
}

Cspecial_list* FindCurrentSelectedSpecial(int filter)
{
    if (GetCurrentPieceIndex() < 0)
        return nullptr;
    Celement* piece = GetCurrentPiece();
    if (!piece || !piece->GetFirstSpecial())
        return nullptr;
    return Cspecial_list::FindSelected(piece->GetFirstSpecial(), filter);
}

void Celement::MoveSpecials(double dx, double dy)
{
    if (specials)
        Cspecial_list::MoveAll(specials, dx, dy, -1);
}

void Celement::ScaleSpecials(double xPercent, double yPercent, int flag)
{
    Recalc(-1, 0, 0);
    if (specials) {
        // The arguments are changes in percent: 10 gives the factor 1.1, 0 gives 1.0 and -50 gives
        // 0.5.
        const double fx = xPercent / 100.0 + 1.0;
        const double fy = yPercent / 100.0 + 1.0;
        for (Cspecial_list* s = specials; s; s = s->GetNextSpecial()) {
            s->Invalidate();
            s->Scale(fx, fy, flag);
            s->Invalidate();
        }
    }
    Recalc(-1, 1, 0);
}

// ---- the working order ----------------------------------------------------------------

int GetSpecialSortKey(const Cspecial_list* element)
{
    // Null shares the key 0 with a base line of the lower group.
    if (!element)
        return 0;
    // Elements with a code above 20000 sort behind all the others, whatever their kind.
    const int group = element->GetCode() > 20000 ? 2 : 0;
    const int kindCode = element->GetSpecialKind();
    // The first match below wins, and the values rise along the chain, so an element that fits
    // several types gets the lowest of them. One that fits none keeps 10 and comes last in its
    // group.
    int kind = 10;
    if (kindCode == SpecialKindBaseLine)
        kind = 0;
    else if (kindCode == SpecialKindText)
        kind = 1;
    else if (element->IsType9())
        kind = 2;
    else if (element->IsType8())
        kind = 3;
    else if (element->IsType6())
        kind = 4;
    else if (element->IsType1())
        kind = 5;
    else if (element->IsType2())
        kind = 6;
    else if (element->IsType3())
        kind = 7;
    else if (element->IsType0())
        kind = 9;
    int sub = 0;
    if (kindCode == SpecialKindButton)
        sub = 1;
    else if (kindCode == SpecialKindCircle)
        sub = 2;
    else if (kindCode == SpecialKindContour)
        sub = 3;
    // The parts act as digits in base 20, which works while kind and sub stay below 20. A button
    // that matches no type gives (0 * 20 + 10) * 20 + 1 = 201, while a base line in the upper
    // group gives (2 * 20 + 0) * 20 = 800.
    return (group * 20 + kind) * 20 + sub;
}

void GetSpecialAnchor(const Cspecial_list* element, int atStart, double* x, double* y)
{
    double ax = 0.0, ay = 0.0;
    // A failed lookup is reset to the origin, so a half-written anchor can't leak out.
    if (element && !element->GetSortAnchor(atStart, ax, ay))
        ax = ay = 0.0;
    if (x)
        *x = ax;
    if (y)
        *y = ay;
}

void MoveSpecialBefore(Celement* piece, Cspecial_list* before, Cspecial_list* element)
{
    if (!element || !before || element == before)
        return;
    // The head must be handed on before the element is relinked, since its next pointer changes
    // then.
    if (piece && piece->GetFirstSpecial() == element)
        piece->SetFirstSpecial(element->GetNextSpecial());
    element->InsertBefore(before);
    // No predecessor after the insertion means the element now leads the chain, so the piece's
    // head has to follow.
    if (piece && !element->GetPrev())
        piece->SetFirstSpecial(element);
}

// Orders the chain by sort key, then shortens the way from element to element inside each key.
// Returns 1 when any element changed place.
int Celement::SortSpecials()
{
    if (!specials || !specials->GetNextSpecial())
        return 0;
    int changed = 0;

    // Stable grouping by key: a later element with a smaller key moves in front.
    for (bool moved = true; moved;) {
        moved = false;
        Cspecial_list* p = specials;
        while (p && p->GetNextSpecial()) {
            Cspecial_list* q = p->GetNextSpecial();
            // The strict comparison leaves equal keys in their order. After a swap p stays the
            // same element and meets its new successor: keys 203, 0, 201 become 0, 203, 201 and
            // then 0, 201, 203 in one pass.
            if (GetSpecialSortKey(p) > GetSpecialSortKey(q)) {
                MoveSpecialBefore(this, p, q);
                moved = true;
                changed = 1;
            } else {
                p = q;
            }
        }
    }

    // Inside each run of one key: nearest start anchor first, carried from run to run.
    double cx = 0.0, cy = 0.0;
    if (const CContourPoint* p0 = GetPointAt(0)) {
        cx = p0->GetX();
        cy = p0->GetY();
    }
    Cspecial_list* p = specials;
    while (p) {
        const int key = GetSpecialSortKey(p);
        double sx = 0.0, sy = 0.0;
        GetSpecialAnchor(p, 1, &sx, &sy);
        double d = std::hypot(sx - cx, sy - cy);
        Cspecial_list* candidate = p;
        for (Cspecial_list* q = p->GetNextSpecial(); q && GetSpecialSortKey(q) == key;
             q = q->GetNextSpecial()) {
            GetSpecialAnchor(q, 1, &sx, &sy);
            const double dq = std::hypot(sx - cx, sy - cy);
            // A rival must be nearer by more than 0.001, so near ties keep the earlier element.
            if (dq < d - 0.001) {
                candidate = q;
                d = dq;
            }
        }
        if (candidate != p) {
            MoveSpecialBefore(this, p, candidate);
            changed = 1;
        }
        // The end anchor of the chosen element is where the next search starts. When the candidate
        // was moved, its successor is the old p, so the run shrinks by one element each round.
        GetSpecialAnchor(candidate, 0, &cx, &cy);
        p = candidate->GetNextSpecial();
    }
    return changed;
}

// Works on this piece's own points, which it may turn clockwise or strip of curve flags at the
// ends. The result is handed back without being linked into a chain here.
Cspecial_list* Celement::MakeInternalContour(int closed)
{
    if (GetPointCount() < 2)
        return nullptr;
    if (closed) {
        EnsureClockwise(0);
    } else {
        GetFirstPoint()->SetCurve(0);
        GetLastPoint()->SetCurve(0);
    }
    Cspecial_list* contour = NewInternalContourFrom(*this, closed);
    if (contour)
        contour->SetAttributeCode(10001);
    return contour;
}
