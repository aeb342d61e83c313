/*
 * Finds the object nearest the cursor and keeps it in one shared record, so that its highlight and
 * bubble follow the mouse. TrackHover checks that the stored target still exists, lets
 * FindHoverTarget search the pieces through CHoverSearch, updates the bubble, removes the old
 * highlight, draws the new one and stores the result last. TrackHoverAfterPaint repeats this at
 * the last cursor position, because a paint covers the highlight. The record holds plain pointers,
 * so IsHoverTargetValid must confirm them before they are used.
 */
#include "patrona/canvas/Hover.h"

#include <algorithm>
#include <vector>
#include <cmath>

#include "misc/Buble.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/BubbleInfo.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/Guides.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/grading/AttachedChains.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/StateReset.h"

HoverState& HoverTarget()
{
    static HoverState target;
    return target;
}

namespace {

// The cursor of the last move over the board: where a paint puts the highlight again.
struct CHoverCursor {
    // False until the first mouse move after a reset; until then a paint has no place to look for
    // a target.
    bool seen = false;
    int x = 0, y = 0;
};
CHoverCursor& LastHover()
{
    static CHoverCursor cursor;
    return cursor;
}

// Null when there is no piece array.
Celement* CurrentPiece()
{
    const CDesignContext& d = Design();
    return d.PieceArray ? d.PieceArray->GetAt(d.CurrentPieceIndex) : nullptr;
}

Cpoint_type NotchBaseAt(const Cnotch& notch, int size)
{
    return {notch.FirstSetShape.BaseX.GetAt(size), notch.FirstSetShape.BaseY.GetAt(size)};
}

// The walk of FindHoverTarget: the best distance so far and the button kept apart.
struct CHoverSearch {
    // Written during the search, so it always holds the best candidate so far and must outlive the
    // search object.
    HoverState& record;
    double r;
    Cpoint_type at;
    // Starts at the search radius, so a candidate exactly at the radius already loses. Selected
    // objects have a bonus subtracted, which can take this below zero: with radius 5 a selected
    // point 3 away scores -2 and beats an unselected one right under the cursor.
    double best;
    CspButton* button = nullptr;
    Celement* buttonPiece = nullptr;
    double buttonBest;

    CHoverSearch(HoverState& rec, double radius, double x, double y)
        : record(rec), r(radius), at(x, y), best(radius), buttonBest(radius)
    {}

    // A candidate wins only when strictly nearer than the best so far.
    bool Wins(double distance)
    {
        if (!(distance < best))
            return false;
        best = distance;
        // Clears what the previous winner left, such as its notch. A caller that gets true must
        // therefore fill in all the fields of its own target at once.
        record.ClearTarget();
        return true;
    }

    // Every point's position in every size, summed once per point rather than once per
    // point and size: row i holds point i's sizes.
    std::vector<double> xs, ys;
    // Number of sizes in a row. The position of point i at a size is at i * rowLength + size: with
    // five sizes, point 2 at size 3 is entry 13.
    int rowLength = 0;

    // Tries the point, its shown notches and its visible attached objects, in that order; on equal
    // scores the earlier one stays.
    void ContourPoint(Celement& piece, CContourPoint& p, int i, int size, uint32_t show)
    {
        // The first bit admits all points, the second only grade points. Piece fills xs and ys
        // under these same two bits, so the rows must not be read without one of them.
        if ((show & 0x800000u) || ((show & 0x1000000u) && p.IsGradePoint())) {
            const size_t k =
                static_cast<size_t>(i) * static_cast<size_t>(rowLength) + static_cast<size_t>(size);
            const double d = Distance(Cpoint_type(xs[k], ys[k]), at) - (p.IsSelected() ? r : 0.0);
            if (Wins(d)) {
                record.piece = &piece;
                record.point = &p;
                record.index = i;
                record.notchIndex = -1;
                // The stored position comes from the point itself whatever size matched, because
                // IsHoverTargetValid later compares it with the base position.
                record.x = p.GetX();
                record.y = p.GetY();
            }
        }
        const int base = Design().BaseSizeIndex;
        for (int k = 0; k < p.GetNotches().GetSize(); ++k) {
            Cnotch* n = p.GetNotches().GetAt(k);
            if (!n || !n->IsShown())
                continue;
            const double d = Distance(NotchBaseAt(*n, size), at) - (n->Selected ? r : 0.0);
            if (Wins(d)) {
                record.piece = &piece;
                record.point = &p;
                record.notch = n;
                record.index = i;
                record.notchIndex = k;
                const Cpoint_type b = NotchBaseAt(*n, base);
                record.x = b.x;
                record.y = b.y;
            }
        }
        for (CAttachedObject* o = p.GetFirstAttached(); o; o = o->GetNextAttached()) {
            if (!IsAttachedObjectVisible(*o))
                continue;
            const double d = o->DistanceTo(piece, p, size, at.x, at.y) - (o->IsSelected() ? r : 0.0);
            if (Wins(d)) {
                // No position is stored here: an attached object is later checked by looking for
                // it in the point's chain.
                record.piece = &piece;
                record.point = &p;
                record.attached = o;
                record.index = i;
            }
        }
    }

    // A hit on a point of the contour sets internalContour and index but leaves point null; a hit
    // on a notch sets point and notch and leaves internalContour null. The check and drawing code
    // tell the two cases apart by this.
    void InternalContour(Celement& piece, CspContour& c, int size, uint32_t show)
    {
        const int base = Design().BaseSizeIndex;
        for (int i = 0; i < c.GetPointCount(); ++i) {
            CContourPoint* q = c.GetPointAt(i);
            if ((show & 0x10000000u) || ((show & 0x20000000u) && q->IsGradePoint())) {
                // The selection bonus is graded: with r at 6 a selected point gets 3, another
                // point of a selected contour 2, and the rest 0. The selection is asked by a
                // number that counts from one.
                const double bonus = c.IsPointSelected(i + 1) ? r / 2.0
                                     : c.GetSelection() != 0  ? r / 3.0
                                                              : 0.0;
                if (Wins(Distance(c.GetPointAtSize(i, size), at) - bonus)) {
                    record.piece = &piece;
                    record.internalObject = &c;
                    record.internalContour = &c;
                    record.index = i;
                    record.x = q->GetX();
                    record.y = q->GetY();
                }
            }
            for (int k = 0; k < q->GetNotches().GetSize(); ++k) {
                Cnotch* n = q->GetNotches().GetAt(k);
                if (!n || !n->IsShown())
                    continue;
                if (Wins(Distance(NotchBaseAt(*n, size), at) - (n->Selected ? r : 0.0))) {
                    record.piece = &piece;
                    record.point = q;
                    record.notch = n;
                    record.internalObject = &c;
                    record.index = i;
                    record.notchIndex = k;
                    const Cpoint_type b = NotchBaseAt(*n, base);
                    record.x = b.x;
                    record.y = b.y;
                }
            }
        }
    }

    // Contours are searched point by point and other objects are measured as a whole. Hidden
    // objects are skipped.
    void Internals(Celement& piece, int size, uint32_t show)
    {
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
            if (!s->IsVisible())
                continue;
            const double bonus = s->GetSelection() != 0 ? r : 0.0;
            if (auto* c = dynamic_cast<CspContour*>(s)) {
                InternalContour(piece, *c, size, show);
            } else if (auto* b = dynamic_cast<CspButton*>(s)) {
                // Buttons only among themselves: one shows only where nothing else is near.
                const double d = b->DistanceTo(at.x, at.y, size) - bonus;
                // Buttons keep their own best distance and do not touch the record, so they cannot
                // displace another target; FindHoverTarget uses the button only at the end.
                if (d < buttonBest) {
                    buttonBest = d;
                    button = b;
                    buttonPiece = &piece;
                }
            } else if (Wins(s->DistanceTo(at.x, at.y, size) - bonus)) {
                record.piece = &piece;
                record.internalObject = s;
            }
        }
    }

    // The arrays are reused from piece to piece, and each row in use is rewritten here before it
    // is read.
    void Piece(Celement& piece)
    {
        const CDesignContext& d = Design();
        const uint32_t show = d.ShowModePiece;
        const int points = piece.GetPointCount();
        rowLength = d.SizeCount;
        if (show & (0x800000u | 0x1000000u)) {
            const size_t cells = static_cast<size_t>(points) * static_cast<size_t>(rowLength);
            xs.resize(cells);
            ys.resize(cells);
            for (int i = 0; i < points; ++i) {
                const size_t row = static_cast<size_t>(i) * static_cast<size_t>(rowLength);
                piece.GetPointAt(i)->GetXYAllSizes(rowLength, &xs[row], &ys[row]);
            }
        }
        // Sizes that are not enabled are skipped. The base size goes first, so when two sizes
        // score the same, as where their points coincide, the base size's find stays.
        auto searchSize = [&](int size) {
            if (!d.SizeTable[size].IsEnabled())
                return;
            for (int i = 0; i < points; ++i)
                ContourPoint(piece, *piece.GetPointAt(i), i, size, show);
            Internals(piece, size, show);
        };
        searchSize(d.BaseSizeIndex);
        for (int size = 0; size < d.SizeCount; ++size)
            if (size != d.BaseSizeIndex)
                searchSize(size);
    }
};

// Compares addresses without reading the object, so it can be asked about one that may already be
// gone.
bool InChain(const Celement& piece, const Cspecial_list* object)
{
    for (const Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (s == object)
            return true;
    return false;
}

// Like InChain it looks only at the address, which makes it usable before the stored piece is
// touched.
bool InPieceArray(const Celement* piece)
{
    const CPieceArray* array = Design().PieceArray.get();
    for (int i = 0; array && i < array->GetSize(); ++i)
        if (array->GetAt(i) == piece)
            return true;
    return false;
}

// Needs no tolerance: the stored numbers are copies, so any difference means that the object has
// moved.
bool SameBase(const Cpoint_type& p, double x, double y) { return p.x == x && p.y == y; }

// The stored target differs from the one found now: its highlight must go.
bool HighlightTargetLeft(const HoverState& stored, const HoverState& found)
{
    return (stored.notch && stored.notch != found.notch) ||
           (stored.attached && stored.attached != found.attached) ||
           (stored.point && stored.point != found.point) ||
           (stored.internalContour &&
            (stored.internalContour != found.internalContour || stored.index != found.index)) ||
           (stored.internalObject && stored.internalObject != found.internalObject);
}

// Leaves out highlightDrawn and the bubble, which describe what is on the screen and belong to the
// shared record.
void CopyTarget(HoverState& to, const HoverState& from)
{
    to.piece = from.piece;
    to.internalObject = from.internalObject;
    to.internalContour = from.internalContour;
    to.point = from.point;
    to.notch = from.notch;
    to.attached = from.attached;
    to.index = from.index;
    to.notchIndex = from.notchIndex;
    to.x = from.x;
    to.y = from.y;
    to.guideIndex = from.guideIndex;
}

// The position of a guide the hit test found among the stored ones (its own index when
// it knows it).
int StoredGuideIndex(const CBoardGuide& guide)
{
    if (guide.index >= 0)
        return guide.index;
    const std::vector<CBoardGuide>& all = BoardGuides().GetAll();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].kind == guide.kind && all[i].angle == guide.angle && all[i].point.x == guide.point.x &&
            all[i].point.y == guide.point.y)
            return static_cast<int>(i);
    return -1;
}

// The number a highlighted internal-contour point is drawn with, -1 for other targets.
int TargetPointNumber(const HoverState& s) { return s.internalContour ? s.index : -1; }

}  // namespace

HoverState::HoverState() = default;
HoverState::~HoverState() = default;

// Does not touch guideIndex, the bubble or highlightDrawn, so code that wants those reset has to
// do it separately.
void HoverState::ClearTarget()
{
    piece = nullptr;
    point = nullptr;
    notch = nullptr;
    internalObject = nullptr;
    attached = nullptr;
    internalContour = nullptr;
    index = -1;
    notchIndex = -1;
    x = 0.0;
    y = 0.0;
}

// Visits the current piece first, so it keeps the target when another piece scores the same. A
// guide is looked for independently, so the record can end with both a piece and a guide.
void FindHoverTarget(HoverState& record, double r, double x, double y)
{
    record.ClearTarget();
    record.guideIndex = -1;
    CHoverSearch search(record, r, x, y);
    const CDesignContext& d = Design();
    Celement* current = CurrentPiece();
    auto visit = [&](Celement* piece) {
        if (!piece || !piece->IsOnBoard() || (ToolDispatchState().CurrentPieceOnly && piece != current))
            return;
        // The reach shrinks with each better find: after a hit at distance 1 a piece is searched
        // only if its bounds are within 1. A selection bonus can make the best score negative,
        // hence the lower limit of 0.
        if (!IsNearPieceBounds(x, y, *piece, std::max(search.best, 0.0)))
            return;
        search.Piece(*piece);
    };
    visit(current);
    for (int i = 0; d.PieceArray && i < d.PieceArray->GetSize(); ++i)
        if (Celement* p = d.PieceArray->GetAt(i); p != current)
            visit(p);
    if (!record.piece && search.button) {
        record.piece = search.buttonPiece;
        record.internalObject = search.button;
    }
    CBoardGuide guide;
    // The guides' hit test takes device pixels, so the world position is converted back.
    const int dx = BoardViewState().ViewTransform.WorldToDeviceX(x),
              dy = BoardViewState().ViewTransform.WorldToDeviceY(y);
    if (BoardGuides().HitTest(dx, dy, &guide, nullptr, -1))
        record.guideIndex = StoredGuideIndex(guide);
}

// Works from the outside in: the piece must be in the array before its chains are walked, and an
// object must be found there before it is read. An empty target and one with only a guide give
// false as well.
bool IsHoverTargetValid()
{
    const HoverState& s = HoverTarget();
    if (!s.piece || !InPieceArray(s.piece))
        return false;
    if (s.internalObject) {
        if (!InChain(*s.piece, s.internalObject))
            return false;
        if (s.internalContour) {
            if (s.internalContour != s.internalObject || s.index < 0 ||
                s.index >= s.internalContour->GetPointCount())
                return false;
            return SameBase(BasePosition(*s.internalContour->GetPointAt(s.index)), s.x, s.y);
        }
        return true;
    }
    if (!s.point)
        return true;
    // The pointer found at the index is compared first, so s.point is read only when it still
    // belongs to the piece.
    if (s.piece->GetPointAt(s.index) != s.point)
        return false;
    if (s.attached) {
        for (CAttachedObject* o = s.point->GetFirstAttached(); o; o = o->GetNextAttached())
            if (o == s.attached)
                return true;
        return false;
    }
    if (s.notch) {
        // Index and address must agree before the notch is read for its position.
        if (s.point->GetNotches().GetAt(s.notchIndex) != s.notch)
            return false;
        return SameBase(NotchBaseAt(*s.notch, Design().BaseSizeIndex), s.x, s.y);
    }
    return SameBase(BasePosition(*s.point), s.x, s.y);
}

// Looks only at what the new record contains, so an empty record is never reported as changed.
// That is why TrackHover asks HoverTargetEmpty as well.
bool HoverTargetChanged(const HoverState& record)
{
    const HoverState& s = HoverTarget();
    return (record.point && record.point != s.point) || (record.attached && record.attached != s.attached) ||
           (record.internalObject && record.internalObject != s.internalObject) ||
           (record.guideIndex >= 0 && record.guideIndex != s.guideIndex);
}

bool HoverTargetEmpty(const HoverState& record) { return !record.piece && record.guideIndex < 0; }

// A mouse move passes force 0, remembers the cursor and may erase; a repaint passes force 1 with
// its DC and only draws, since the old highlight was painted over.
void TrackHover(int x, int y, int force, platform::DC* dc)
{
    HoverState& g = HoverTarget();
    if (!force)
        LastHover() = {true, x, y};
    if (!CurrentPiece()) {
        g.ClearTarget();
        g.highlightDrawn = 0;
        // Nothing can be hovered: no bubble stays behind either.
        g.bubble.reset();
        return;
    }
    if (!IsHoverTargetValid()) {
        // The stored object changed or went: whatever showed it was painted over.
        g.ClearTarget();
        g.highlightDrawn = 0;
    }
    // The snap distance in pixels as a world length; fabs makes it positive whichever way the x
    // axis runs.
    const double r = std::fabs(BoardViewState().ViewTransform.DeviceToWorldX(0) -
                               BoardViewState().ViewTransform.DeviceToWorldX(SnapPixels()));
    HoverState found;
    FindHoverTarget(found, r, BoardViewState().ViewTransform.DeviceToWorldX(x),
                    BoardViewState().ViewTransform.DeviceToWorldY(y));
    if (BubbleSettings().BubblesEnabled) {
        if (!force)
            UpdateHoverBubble(found, {x, y});
        else if ((HoverTargetChanged(found) || HoverTargetEmpty(found)) && g.bubble)
            // A paint makes no window; the next move shows the new target's bubble.
            g.bubble.reset();
    }
    // Must come before the drawing below, because it clears highlightDrawn and so lets the new
    // target be drawn. The stored pointers can be used here, as they were checked earlier in this
    // call.
    if (!force && g.piece && HighlightTargetLeft(g, found)) {
        DrawHoverHighlight(g.point, g.notch, g.attached, g.internalObject, g.piece, TargetPointNumber(g),
                           g.internalContour, nullptr, 1);
        g.highlightDrawn = 0;
    }
    // While the target stays the same highlightDrawn remains 1 and a move draws nothing again.
    if ((g.highlightDrawn == 0 || force) && found.piece) {
        DrawHoverHighlight(found.point, found.notch, found.attached, found.internalObject, found.piece,
                           TargetPointNumber(found), found.internalContour, dc, 0);
        g.highlightDrawn = 1;
    }
    // Comes last, since removing the old highlight still needs the old target.
    CopyTarget(g, found);
}

// Does nothing unless the full piece drawing bit is set and the mouse has moved over the board
// since the last reset.
void TrackHoverAfterPaint(platform::DC& dc)
{
    if (!(GetDisplayModeFlags() & FullPieceDrawingBit) || !LastHover().seen)
        return;
    TrackHover(LastHover().x, LastHover().y, 1, &dc);
}

// Leaves at most one of the three flags set. A point cannot be cleared here, but a flag that
// survives beside one means its object is strictly nearer than the point. With point 2.0, internal
// 1.0, attached 3.0 and notch 1.5 only internalFlag stays.
void ResolvePickCandidates(int& internalFlag, const CContourPoint* point, int& attachedFlag, int& notchFlag,
                           double pointDistance, double internalDistance, double attachedDistance,
                           double notchDistance)
{
    const double a = pointDistance, b = internalDistance, c = attachedDistance, d = notchDistance;
    // Ties go to the point, then the notch, then the attached object, and last the internal one.
    // The tests run in sequence and later ones see flags already cleared: with attached and notch
    // both at 2.0 the next test drops the attached object, so the notch stays.
    if (internalFlag && ((notchFlag && d <= b) || (point && a <= b) || (attachedFlag && c <= b)))
        internalFlag = 0;
    if (attachedFlag && ((internalFlag && b < c) || (point && a <= c) || (notchFlag && d <= c)))
        attachedFlag = 0;
    if (notchFlag && ((internalFlag && b < d) || (point && a <= d) || (attachedFlag && c <= d)))
        notchFlag = 0;
}

// guideIndex is reset by hand because ClearTarget leaves it. Clearing the last cursor keeps later
// paints from searching until the mouse moves again.
void ResetHover()
{
    HoverTarget().bubble.reset();
    HoverTarget().ClearTarget();
    HoverTarget().highlightDrawn = 0;
    HoverTarget().guideIndex = -1;
    LastHover() = {};
}
VELMORA_STATE_RESET(Tools, ResetHover);
