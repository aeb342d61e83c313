// The global change of internal elements and notches, and the notch grading modes, over a
// scope of pieces: matching, changing, converting, deleting and re-placing.

#include "patrona/commands/InternalsChange.h"

#include <cmath>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/geomops/EqualSegmentCompare.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

int LastFourDigits(int code) { return code % 10000; }
// A code holds the cut time above its last four digits, so changing the time keeps the mode
// digits: code 30021 with time 5 gives 21 + 50000 = 50021.
int WithCutTime(int code, int time) { return LastFourDigits(code) + time * 10000; }
// Replaces one decimal digit and keeps the rest. Weight must be 1 or 10, as anything but 1 reads
// the tens digit: code 30021 with weight 10 and digit 4 gives 30021 - 20 + 40 = 30041.
int WithDigit(int code, int weight, int digit)
{
    return code - ModeCodeDigit(code, weight == 1 ? 0 : 1) * weight + digit * weight;
}

// Tests the element's class at run time; a kind outside these four, such as notches or darts,
// matches no element here.
bool IsKindClass(const Cspecial_list& s, int kind)
{
    switch (kind) {
    case ChangeKindButtons: return dynamic_cast<const CspButton*>(&s) != nullptr;
    case ChangeKindTexts: return dynamic_cast<const CspText*>(&s) != nullptr;
    case ChangeKindCircles: return dynamic_cast<const CspCircle*>(&s) != nullptr;
    case ChangeKindContours: return dynamic_cast<const CspContour*>(&s) != nullptr;
    default: return false;
    }
}

// The digit that holds the operation mode: tens for buttons, units for the others.
int ModeWeight(int kind) { return kind == ChangeKindButtons ? 10 : 1; }

// An element has to pass every criterion that is in use. A negative fromMode or fromTime accepts
// any value, and the layer counts only with matchLayer, since -1 can itself be a layer to look
// for.
bool SpecialMatches(const Cspecial_list& s, const CInternalsChange& c)
{
    if (!IsKindClass(s, c.kind))
        return false;
    if (c.selectedOnly && s.GetSelection() == 0)
        return false;
    const int code = s.GetCode();
    if (c.fromMode >= 0 && ModeCodeDigit(code, ModeWeight(c.kind) == 10 ? 1 : 0) != c.fromMode)
        return false;
    if (c.fromTime >= 0 && code / 10000 != c.fromTime)
        return false;
    return !c.matchLayer || s.GetLayer() == c.fromLayer;
}

// Darts are tested by selection, drill mode and layer only; fromShape and fromTime play no part
// for them.
bool DartMatches(const Cmatper& dart, const CInternalsChange& c)
{
    if (c.selectedOnly && !dart.IsSelected())
        return false;
    if (c.fromMode >= 0 && dart.GetDrillMode() != c.fromMode)
        return false;
    // Darts carry no layer of their own: they count as having none.
    return !c.matchLayer || c.fromLayer == -1;
}

// Every size but the base size of the first set, and every size of the second set in use.
template <class F>
void ForOtherSizes(const F& f)
{
    const CDesignContext& d = Design();
    for (int s = 0; s < d.SizeCount; ++s)
        if (s != d.BaseSizeIndex)
            f(s, false);
    // A second set with fewer than two sizes counts as not in use, so the callback never sees it.
    // The flag passed along tells the callback which set the index belongs to.
    if (d.SecondSetSizeCount > 1)
        for (int s = 0; s < d.SecondSetSizeCount; ++s)
            f(s, true);
}

// Applies the requested fields to one notch; negative codes and empty optional values leave a
// field as it is. The order matters: the shape decides whether a width is accepted, and the length
// must be final before the angle places the end points.
void ChangeNotch(Ccont& contour, CContourPoint*& point, Cnotch*& notch, const CInternalsChange& c)
{
    (void)contour;
    const int oldShape = notch->Kind;
    if (c.toShape >= 0) {
        notch->Kind = c.toShape;
        if (c.toShape == NotchKindI)
            notch->Width = 0.0;
    }
    if (c.toMode >= 0)
        notch->ModeCode = WithDigit(notch->ModeCode, 10, c.toMode);
    if (c.toTime >= 0)
        notch->ModeCode = WithCutTime(notch->ModeCode, c.toTime);
    if (c.setLayer)
        notch->LayerIndex = c.toLayer;
    bool widthSet = false;
    CNotchShape& shape = notch->FirstSetShape;
    const int sizes = Design().SizeCount;
    if (c.changeValues) {
        if (c.value1) {
            const double old = notch->Length;
            notch->Length = *c.value1;
            // Each size's end point is scaled about its own base point, so graded sizes keep their
            // proportions. Going from length 4 to 6 gives a factor of 1.5, and an end 5 away from
            // its base moves to 7.5. A length near zero gives no usable factor, so the end points
            // then stay.
            if (std::fabs(old) > 0.001)
                for (int s = 0; s < sizes && s < shape.EndX.GetCount(); ++s) {
                    const double f = *c.value1 / old;
                    const double bx = shape.BaseX.GetAt(s), by = shape.BaseY.GetAt(s);
                    shape.EndX.SetAt(s, bx + (shape.EndX.GetAt(s) - bx) * f);
                    shape.EndY.SetAt(s, by + (shape.EndY.GetAt(s) - by) * f);
                }
        }
        if (c.value2 && notch->Kind != NotchKindI) {
            notch->Width = *c.value2;
            widthSet = true;
        }
    }
    // The angles are in degrees and the turn in radians: from 90 to 60 is -30 degrees, about
    // -0.524. Each size turns by the same amount from its own current direction, but its end is
    // put at notch->Length from the base, so this step also evens out lengths that differed
    // between sizes.
    if (c.angle) {
        const double turn = (*c.angle - notch->Angle) * Pi / 180.0;
        notch->Angle = *c.angle;
        for (int s = 0; s < sizes && s < shape.EndX.GetCount(); ++s) {
            const double bx = shape.BaseX.GetAt(s), by = shape.BaseY.GetAt(s);
            const double d = std::atan2(shape.EndY.GetAt(s) - by, shape.EndX.GetAt(s) - bx) + turn;
            shape.EndX.SetAt(s, bx + notch->Length * std::cos(d));
            shape.EndY.SetAt(s, by + notch->Length * std::sin(d));
        }
    }
    if (oldShape == NotchKindI && notch->Kind != NotchKindI && !widthSet)
        notch->Width = NotchKindDefaults(notch->Kind).Width;
    (void)point;
}

// Records a piece for undo once.
struct CRecorder {
    int index;
    bool recorded = false;
    // Must be called before the first change to the piece, so that the saved state is the old one.
    // Later calls do nothing, and a piece without a match is never saved. A negative index saves
    // nothing but still sets recorded.
    void operator()()
    {
        if (!recorded && index >= 0)
            GetUndoManager()->SavePiece(index, 0);
        recorded = true;
    }
};

// Walks the notches of every contour in question by index, because re-anchoring can take a notch
// out of the list being walked.
bool ChangePieceNotches(Celement& piece, const CInternalsChange& c, CRecorder& record)
{
    bool changed = false;
    for (Ccont* contour : NotchContoursOf(piece, c))
        for (int i = 0; i < contour->GetPointCount(); ++i) {
            CContourPoint* point = contour->GetPointAt(i);
            for (int k = 0; k < point->GetNotches().GetSize(); ++k) {
                Cnotch* notch = point->GetNotches().GetAt(k);
                if (!NotchMatches(*notch, c))
                    continue;
                record();
                changed = true;
                CContourPoint* at = point;
                if (c.reanchor) {
                    // Re-anchoring may hand the notch to a later point, where the walk meets it
                    // again. That does no harm: its length and angle already equal the requested
                    // ones, so the scale factor is 1 and the turn is 0.
                    at = ReanchorNotch(*contour, point, notch);
                    if (at != point)
                        --k;  // the walk goes on with the notch that took its place
                }
                ChangeNotch(*contour, at, notch, c);
            }
        }
    return changed;
}

// Builds the counterpart of a circle or button without touching the old element, and returns null
// for anything else. The caller takes over the new object and has to link it into the piece.
Cspecial_list* ConvertedElement(Cspecial_list& old, const CInternalsChange& c)
{
    const int code = old.GetCode();
    const int layer = c.setLayer ? c.toLayer : old.GetLayer();
    if (auto* circle = dynamic_cast<CspCircle*>(&old)) {
        // A circle keeps its mode in the units digit, a button in the tens. Only a mode carried
        // over from the old element is adapted, here 8 to 1; a requested toMode is taken as given.
        int mode = c.toMode >= 0 ? c.toMode : ModeCodeDigit(code, 0);
        if (c.toMode < 0 && mode == 8)
            mode = 1;
        const int time = c.toTime >= 0 ? c.toTime : code / 10000;
        // A button's size is a diameter, while value1 and the circle hold a radius: radius 2.5
        // becomes size 5. A value1 below 0.001 gives size 0.
        double size = 2.0 * circle->GetRadius();
        if (c.changeValues && c.value1)
            size = *c.value1 < 0.001 ? 0.0 : 2.0 * *c.value1;
        auto* button = new CspButton(&circle->Position(), mode * 10 + time * 10000, nullptr, size, layer, "");
        button->SetSize(size, false);
        return button;
    }
    auto* button = dynamic_cast<CspButton*>(&old);
    if (!button)
        return nullptr;
    // The way back moves the tens digit to the units and halves the size: code 30050 with size 5
    // becomes code 30005 with radius 2.5. Carried-over modes 2 and 3 turn into 0.
    int mode = c.toMode >= 0 ? c.toMode : ModeCodeDigit(code, 1);
    if (c.toMode < 0 && (mode == 2 || mode == 3))
        mode = 0;
    const int time = c.toTime >= 0 ? c.toTime : code / 10000;
    const double radius = c.changeValues && c.value1 ? *c.value1 : button->GetSize() / 2.0;
    return new CspCircle(&button->Position(), radius, nullptr, mode + time * 10000, layer, "");
}

bool ConvertPieceElements(Celement& piece, const CInternalsChange& c, CRecorder& record)
{
    bool any = false;
    // A first pass only looks for a match, so that a piece without one is neither recorded for
    // undo nor reported as changed.
    for (Cspecial_list* s = piece.GetFirstSpecial(); s && !any; s = s->GetNextSpecial())
        any = SpecialMatches(*s, c);
    if (!any)
        return false;
    record();
    // Each match is replaced where it stands, so the element order stays.
    for (Cspecial_list* s = piece.GetFirstSpecial(); s;) {
        // The successor is read first, because s may be deleted before the walk moves on.
        Cspecial_list* next = s->GetNextSpecial();
        if (SpecialMatches(*s, c))
            if (Cspecial_list* made = ConvertedElement(*s, c)) {
                made->InsertBefore(s);
                // If the replaced element headed the list, the piece has to point to its
                // replacement before the old one is deleted, or it would keep a dangling pointer.
                if (piece.GetFirstSpecial() == s)
                    piece.SetFirstSpecial(made);
                delete s;
            }
        s = next;
    }
    Cspecial_list::AttachAll(piece.GetFirstSpecial(), &piece);
    return true;
}

// Changes matching elements in place, so their order and identity stay. Mode and time are worked
// into one code, which is then set once.
bool ChangePieceElements(Celement& piece, const CInternalsChange& c, CRecorder& record)
{
    bool changed = false;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (!SpecialMatches(*s, c))
            continue;
        record();
        changed = true;
        int code = s->GetCode();
        if (c.toMode >= 0)
            code = WithDigit(code, ModeWeight(c.kind), c.toMode);
        if (c.toTime >= 0)
            code = WithCutTime(code, c.toTime);
        s->SetAttributeCode(code);
        if (c.setLayer)
            s->SetLayer(c.toLayer);
        // The meaning of value1 depends on the class: a radius for buttons and circles, a height
        // for texts. A button stores the diameter, so 2.5 becomes 5. Contours have no size to set
        // and skip this step.
        if (c.changeValues && c.value1) {
            if (auto* button = dynamic_cast<CspButton*>(s))
                button->SetSize(*c.value1 < 0.001 ? 0.0 : 2.0 * *c.value1, false);
            else if (auto* text = dynamic_cast<CspText*>(s))
                text->SetHeight(*c.value1);
            else if (auto* circle = dynamic_cast<CspCircle*>(s))
                circle->SetRadius(*c.value1);
        }
    }
    return changed;
}

template <class F>
void ForPieceDarts(Celement& piece, const F& f)
{
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* point = piece.GetPointAt(i);
        for (CAttachedObject* a = point->GetFirstAttached(); a;) {
            // The successor is read before the callback runs, since the callback may delete the
            // dart, as DeleteMatchingInternals does.
            CAttachedObject* next = a->GetNextAttached();
            if (auto* dart = dynamic_cast<Cmatper*>(a))
                f(*point, *dart);
            a = next;
        }
    }
}

// For darts value1 is the drill radius and value2 the drill distance. Time, layer and shape
// settings are not applied to them.
bool ChangePieceDarts(Celement& piece, const CInternalsChange& c, CRecorder& record)
{
    bool changed = false;
    ForPieceDarts(piece, [&](CContourPoint&, Cmatper& dart) {
        if (!DartMatches(dart, c))
            return;
        record();
        changed = true;
        if (c.toMode >= 0)
            dart.SetDrillMode(c.toMode);
        if (c.changeValues && c.value2)
            dart.SetDrillDistance(*c.value2);
        if (c.changeValues && c.value1)
            dart.SetDrillRadius(*c.value1);
    });
    return changed;
}

// After a piece changed: the cut-line piece, the group copies and the paths of every size.
void FinishPiece(int index, Celement& piece, bool notchesOrDarts, int scope)
{
    // The seam is rebuilt first, so the group rebuild and the recalculation below work from the
    // piece in its final state.
    if (notchesOrDarts && AutoReseamFlags())
        ReseamPiece(&piece, -1, 0);
    // Only the current-piece scope rebuilds the group here. The wider scopes instead propagate
    // equal segments once, at the end of the step, in FinishChangeStep.
    if (scope == ChangeScopeCurrent)
        RebuildPieceGroup(index, 0);
    piece.Recalc(-1, 0);
    piece.Recalc(-1, 1);
    Design().DocumentModified = 1;
    if (notchesOrDarts)
        NoteDesignChanged(kDesignNotchesChanged);
}

int PieceCountWithoutTemplate()
{
    const CPieceArray* pieces = Design().PieceArray.get();
    return pieces ? pieces->GetCount(1) : 0;
}

// Calls f for each piece in scope, even after one has reported a change. The result is a flag, 1
// if any call returned true and otherwise 0, not a count.
template <class F>
int ForPiecesInScope(int scope, const F& f)
{
    int any = 0;
    for (int i = 0; i < PieceCountWithoutTemplate(); ++i)
        if (InChangeScope(scope, i))
            if (Celement* piece = Design().PieceArray->GetAt(i))
                any |= f(i, *piece) ? 1 : 0;
    return any;
}

}  // namespace

// The pointers are borrowed from the piece, so they hold only while its internal contours and its
// seam piece stay in existence. The cut-line piece is included only together with the piece's own
// outline.
std::vector<Ccont*> NotchContoursOf(Celement& piece, const CInternalsChange& c)
{
    std::vector<Ccont*> contours;
    if (c.pieceContour)
        contours.push_back(&piece);
    if (c.internalContours)
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (auto* contour = dynamic_cast<CspContour*>(s))
                contours.push_back(&contour->Contour());
    if (c.cutLinePiece && c.pieceContour)
        if (Celement* cut = piece.GetSeamPiece())
            contours.push_back(cut);
    return contours;
}

// Closes the step that the caller opened. Equal segments are propagated while the step is still
// open, so that their changes belong to it.
void FinishChangeStep(int scope, int any)
{
    switch (scope) {
    case ChangeScopeSelected: PropagateEqualSegmentsSelected(); break;
    case ChangeScopeOnBoard: PropagateEqualSegmentsOnBoard(); break;
    case ChangeScopeAll: PropagateEqualSegmentsAll(); break;
    default: break;
    }
    // A step that changed nothing leaves no trace in the undo list.
    if (any)
        GetUndoManager()->EndStep();
    else
        GetUndoManager()->CancelStep();
    InvalidateBoard();
}

// Null pieces and indexes past the template-free count are out of every scope. Beyond that, a
// scope value without its own case accepts the piece.
bool InChangeScope(int scope, int index)
{
    const CPieceArray* pieces = Design().PieceArray.get();
    const Celement* piece = pieces ? pieces->GetAt(index) : nullptr;
    if (!piece || index >= PieceCountWithoutTemplate())
        return false;
    switch (scope) {
    case ChangeScopeCurrent: return index == GetCurrentPieceIndex();
    case ChangeScopeOnBoard: return piece->IsOnBoard() != 0;
    case ChangeScopeSelected: return piece->IsSelected() != 0;
    default: return true;
    }
}

// Negative from-values accept anything, and the criteria in use must all hold. The time is the
// part above the last four digits, so mode code 30021 has time 3.
bool NotchMatches(const Cnotch& notch, const CInternalsChange& c)
{
    if (c.selectedOnly && !notch.Selected)
        return false;
    if (c.fromShape >= 0 && notch.Kind != c.fromShape)
        return false;
    if (c.fromMode >= 0 && NotchOperation(notch.ModeCode) != c.fromMode)
        return false;
    if (c.fromTime >= 0 && notch.ModeCode / 10000 != c.fromTime)
        return false;
    return !c.matchLayer || notch.LayerIndex == c.fromLayer;
}

// True if the request could not alter a matching object. A target equal to its filter counts as no
// change, since each match already has that value: mode 4 to mode 4 does nothing. Size values and
// the angle have no filter to compare with, so giving one always counts as a change.
bool IsNothingToChange(const CInternalsChange& c)
{
    const bool converting = c.convert && (c.kind == ChangeKindButtons || c.kind == ChangeKindCircles);
    return (c.toMode < 0 || c.toMode == c.fromMode) && (!c.reanchor || c.kind != ChangeKindNotches) &&
           (c.toTime < 0 || c.toTime == c.fromTime) && !converting &&
           (c.toShape < 0 || c.toShape == c.fromShape) && (!c.changeValues || (!c.value1 && !c.value2)) &&
           !c.angle && (!c.setLayer || (c.matchLayer && c.fromLayer == c.toLayer));
}

// Moves a notch to the point whose following segment contains it at the base size, without
// shifting it along the outline. With offset 25 and segments of 10 and 12, it passes both and ends
// on the third point with offset 3. Returns the point that holds the notch afterwards, which is
// the old one if nothing had to move.
CContourPoint* ReanchorNotch(Ccont& contour, CContourPoint* point, Cnotch* notch)
{
    const CDesignContext& d = Design();
    const int base = d.BaseSizeIndex;
    const int n = contour.GetPointCount();
    if (n < 2 || !point || contour.GetPointAt(point->GetIndex()) != point)
        return point;
    CNotchShape& first = notch->FirstSetShape;
    CNotchShape& second = notch->SecondSetShape;
    // Sizes beyond the end of the offset array read as 0 here and are ignored by addOffset, so a
    // short array is neither overrun nor extended.
    auto offsetOf = [&](int size, bool secondSet) -> double {
        CGradedValueArray& a = (secondSet ? second : first).PointDistance;
        return size < a.GetCount() ? a.GetAt(size) : 0.0;
    };
    auto addOffset = [&](int size, bool secondSet, double delta) {
        CGradedValueArray& a = (secondSet ? second : first).PointDistance;
        if (size < a.GetCount())
            a.SetAt(size, a.GetAt(size) + delta);
    };
    double off = offsetOf(base, false);
    CContourPoint* last = contour.GetLastPoint();
    if (std::fabs(off) < d.Tolerance ||
        StraightPolylineLength(contour, contour.GetFirstPoint(), last, base, false) < d.Tolerance)
        return point;
    CContourPoint* from = point;
    CContourPoint* p = point;
    CContourPoint* next = contour.GetNextPoint(p);
    double seg = DistanceAtSize(*p, *next, base, false);
    if (off >= 0 && off < seg)
        return point;
    // Each step passes one segment; a contour whose every segment is shorter than the
    // tolerance cannot be walked.
    for (int guard = 0; off > seg && guard < 4 * n; ++guard) {
        off -= seg;
        // Every other size gives up its own length of the same segment, not the base length, so
        // the notch keeps its place on the outline in each graded size.
        ForOtherSizes([&](int s, bool set2) { addOffset(s, set2, -DistanceAtSize(*p, *next, s, set2)); });
        p = next;
        next = contour.GetNextPoint(p);
        seg = DistanceAtSize(*p, *next, base, false);
    }
    // A negative offset lies before the point, so each step goes back one point and adds that
    // segment: -4 with a previous segment of 10 becomes 6 on the previous point.
    for (int guard = 0; off < 0 && guard < 4 * n; ++guard) {
        CContourPoint* q = contour.GetPrevPoint(p);
        const double back = DistanceAtSize(*q, *p, base, false);
        off += back;
        ForOtherSizes([&](int s, bool set2) { addOffset(s, set2, DistanceAtSize(*q, *p, s, set2)); });
        p = q;
    }
    // The walk tracks the base offset in a local variable, and ForOtherSizes leaves the base size
    // out, so it has to be stored here.
    first.PointDistance.SetAt(base, off);
    ForOtherSizes([&](int s, bool set2) {
        double length = 0.0;
        for (int i = 0; i < n; ++i)
            length += DistanceAtSize(*contour.GetPointAt(i), *contour.GetPointAt((i + 1) % n), s, set2);
        if (length < d.Tolerance)
            return;  // a size collapsed to a point: nothing to fold by
        double v = offsetOf(s, set2);
        // Removes whole laps of the closed outline until the offset is within half its length
        // either way, the shorter way round: with length 100, an offset of 97 becomes -3, which is
        // the same place.
        while (v > length / 2)
            v -= length;
        while (v < -length / 2)
            v += length;
        addOffset(s, set2, v - offsetOf(s, set2));
    });
    if (p != from) {
        // The same notch object changes lists. Its index in the old point is needed for the
        // removal, so that comes before adding it to the new point.
        from->GetNotches().RemoveAt(notch->IndexInPoint);
        p->GetNotches().Add(notch);
    }
    return p;
}

// Returns 1 if a piece changed and 0 otherwise. A request that cannot change anything returns
// before an undo step is opened.
int ApplyInternalsChange(const CInternalsChange& c)
{
    if (IsNothingToChange(c))
        return 0;
    GetUndoManager()->BeginStep(60362u, 1);
    // Only buttons and circles can be converted. For texts and contours the convert flag has no
    // effect, and they take the ordinary change below.
    const bool converting = c.convert && (c.kind == ChangeKindButtons || c.kind == ChangeKindCircles);
    const int any = ForPiecesInScope(c.scope, [&](int i, Celement& piece) {
        // Each piece gets a fresh recorder, so it is saved at its own first match and at most
        // once.
        CRecorder record{i};
        bool changed = false;
        if (c.kind == ChangeKindNotches)
            changed = ChangePieceNotches(piece, c, record);
        else if (c.kind == ChangeKindDarts)
            changed = ChangePieceDarts(piece, c, record);
        else if (converting)
            changed = ConvertPieceElements(piece, c, record);
        else
            changed = ChangePieceElements(piece, c, record);
        if (changed)
            FinishPiece(i, piece, c.kind == ChangeKindNotches || c.kind == ChangeKindDarts, c.scope);
        return changed;
    });
    FinishChangeStep(c.scope, any);
    return any;
}

// Uses only the filter fields, the kind and the scope of the request; the target values are not
// read. The step is opened before any match is known, and FinishChangeStep cancels it if nothing
// was deleted.
int DeleteMatchingInternals(const CInternalsChange& c)
{
    GetUndoManager()->BeginStep(60362u, 1);
    const int any = ForPiecesInScope(c.scope, [&](int i, Celement& piece) {
        CRecorder record{i};
        if (c.kind == ChangeKindDarts) {
            ForPieceDarts(piece, [&](CContourPoint& point, Cmatper& dart) {
                if (!DartMatches(dart, c))
                    return;
                record();
                // If the dart is the first attached object, the point must be moved on to the next
                // one before the delete, or it would be left with a dangling pointer.
                if (point.GetFirstAttached() == &dart)
                    point.SetFirstAttached(dart.GetNextAttached());
                delete &dart;
            });
        } else if (c.kind == ChangeKindNotches) {
            for (Ccont* contour : NotchContoursOf(piece, c))
                for (int p = 0; p < contour->GetPointCount(); ++p) {
                    CContourPoint* point = contour->GetPointAt(p);
                    // Counting down keeps the indexes still to be visited valid, because removing
                    // a notch shifts only those after it.
                    for (int k = point->GetNotches().GetSize() - 1; k >= 0; --k)
                        if (Cnotch* notch = point->GetNotches().GetAt(k); NotchMatches(*notch, c)) {
                            record();
                            DeleteNotch(notch, point);
                        }
                }
        } else {
            for (Cspecial_list* s = piece.GetFirstSpecial(); s;) {
                if (!SpecialMatches(*s, c)) {
                    s = s->GetNextSpecial();
                    continue;
                }
                record();
                // The element is gone after this call, so the walk continues with the one it
                // returns instead of reading the next pointer from s.
                s = DeleteSpecialFromPiece(&piece, s);
            }
        }
        // The recorder runs just before each deletion, so its flag also tells whether this piece
        // lost anything and needs finishing.
        if (record.recorded)
            FinishPiece(i, piece, c.kind == ChangeKindNotches || c.kind == ChangeKindDarts, c.scope);
        return record.recorded;
    });
    FinishChangeStep(c.scope, any);
    return any;
}
