// The Grade Proportionally tool: its references, its mouse handler and the grading.

#include "patrona/grading/GradeProportional.h"

#include <cmath>
#include <memory>
#include <string>

#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/PositionList.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometrySelection.h"
#include "patrona/piece/StatusPanes.h"
#include "patrona/notches/SeamBuilder.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"

namespace {
constexpr int MessageBoxExclamation = 8240;  // exclamation, OK, task-modal
// ProportionalPosition divides by the distance of the references, so below this limit it takes
// another way.
constexpr double CoincidentReferences = 0.001;
// Used when no PickMarginPixels hook is installed. On a board showing 2 pixels per unit, 5 pixels
// make a margin of 2.5 units.
constexpr int DefaultPickMargin = 5;  // pixels, the SnapPixels default

// The references are made on first use and owned here. The step moves forward in
// GradeProportionallyClick alone and returns to the first one in both resets.
struct CProportionalState {
    CGradeProportionalHooks hooks;
    std::unique_ptr<CContourPoint> references[2];
    int step = ProportionalAwaitFirst;
};

CProportionalState& State()
{
    // Built on the first call, so code running during static initialisation elsewhere can already
    // use it.
    static CProportionalState state;
    return state;
}

void ActivatePiece(int index)
{
    // An installed hook takes over completely; the index is set directly only without one.
    if (ModelHooks().ActivatePiece)
        ModelHooks().ActivatePiece(index);
    else
        Design().CurrentPieceIndex = index;
}

// Hit when the device point lies inside the piece's base-size outline or within the pick
// margin of it.
bool PieceContainsDevicePoint(Celement& piece, int x, int y)
{
    const CDeviceMapping& view = BoardMapping();
    const double scale = std::fabs(view.GetXScale());
    const int pixels = CallHook(ModelHooks().PickMarginPixels, DefaultPickMargin);
    // The absolute scale copes with a mirrored axis, and a scale of 0 gives no margin instead of a
    // division by zero.
    const double margin = scale > 0.0 ? pixels / scale : 0.0;
    CContourPath* path = piece.GetSizePath(Design().BaseSizeIndex);
    return path && path->ContainsPoint(view.DeviceToWorldX(x), view.DeviceToWorldY(y), 0.0, margin) != 0;
}

// The current piece first, then the others in array order; only pieces on the board.
int PickPieceAt(int x, int y, int excludeTemplate)
{
    const CGradeProportionalHooks& hooks = State().hooks;
    // An installed hook replaces the whole search, with its order and its on-board test.
    if (hooks.PickPieceAt)
        return hooks.PickPieceAt(x, y, excludeTemplate);
    CPieceArray* array = Design().PieceArray.get();
    if (!array)
        return -1;
    // Templates are passed over on request only: they may serve as references, but
    // ApplyProportionalGrading refuses to grade one.
    auto hit = [&](int index) {
        Celement* piece = array->GetAt(index);
        return piece && piece->IsOnBoard() && !(excludeTemplate && piece->IsTemplate()) &&
               PieceContainsDevicePoint(*piece, x, y);
    };
    const int current = GetCurrentPieceIndex();
    // Where outlines overlap the current piece wins, so clicking on it does not switch to a piece
    // lying over it.
    if (current >= 0 && hit(current))
        return current;
    for (int i = 0; i < array->GetSize(); ++i)
        if (i != current && hit(i))
            return i;
    return -1;
}

// The reference takes the feature's place at every first-set size.
template <class At>
void FillReference(CContourPoint& reference, At at)
{
    const int n = Design().SizeCount;
    CGradedValueArray xs, ys;
    for (int k = 0; k < n; ++k) {
        const Cpoint_type p = at(k);
        xs[k] = p.x;
        ys[k] = p.y;
    }
    reference.SetPositionsPerSize(xs, ys);
}

// Per point: the point, else its first selected notch, else its first selected dart.
bool PickFromPoint(CContourPoint& point, CContourPoint& reference)
{
    // A false answer leaves the reference untouched, so the caller can go on to the next point.
    if (point.IsSelected()) {
        FillReference(reference,
                      [&](int k) { return Cpoint_type(point.GetXAtSize(k), point.GetYAtSize(k)); });
        return true;
    }
    for (Cnotch* notch : point.GetNotches())
        if (notch && notch->Selected) {
            const CNotchShape& shape = notch->FirstSetShape;
            FillReference(reference,
                          [&](int k) { return Cpoint_type(shape.BaseX.GetAt(k), shape.BaseY.GetAt(k)); });
            return true;
        }
    for (CAttachedObject* o = point.GetFirstAttached(); o; o = o->GetNextAttached()) {
        // The chain may hold other kinds of attached objects; the cast gives null for those and
        // they are skipped.
        auto* dart = dynamic_cast<Cmatper*>(o);
        if (dart && dart->IsSelected()) {
            FillReference(reference, [&](int k) {
                Cpoint_type p;
                dart->GetPosition(p.x, p.y, k, 0);
                return p;
            });
            return true;
        }
    }
    return false;
}

bool PickFromSpecials(Celement& piece, CContourPoint& reference)
{
    for (auto* s = dynamic_cast<Cspecial_list*>(piece.GetSpecialChain()); s; s = s->GetNextSpecial()) {
        // A value above 0 is also the number of the selected point, as GetPointPosition takes it.
        // The first element with such a value wins.
        const int selection = s->GetSelection();
        if (selection <= 0)
            continue;
        FillReference(reference, [&](int k) {
            Cpoint_type p;
            s->GetPointPosition(p, k, selection);
            return p;
        });
        return true;
    }
    return false;
}

Cpoint_type At(const CPointPosition& p, int k) { return {p.GetXAtSize(k), p.GetYAtSize(k)}; }
double AngleOf(const Cpoint_type& v) { return myArctan2(v.y, v.x); }
}  // namespace

CGradeProportionalHooks& GradeProportionalHooks() { return State().hooks; }
VELMORA_HOOK_TABLE(CGradeProportionalHooks, GradeProportionalHooks, PickPieceAt, SelectAtClick, SetToolCursor,
                   AddPointMarker, ClearPointMarkers, SelectTool, OfferHelpMovies);

void ResetGradeProportionalState()
{
    // The references are destroyed here, so one obtained earlier from ProportionalReference must
    // not be used afterwards.
    CProportionalState& state = State();
    state.hooks = CGradeProportionalHooks();
    for (auto& reference : state.references)
        reference.reset();
    state.step = ProportionalAwaitFirst;
}

int GradeProportionallyStep() { return State().step; }
VELMORA_STATE_RESET(Tools, ResetGradeProportionalState);

CContourPoint& ProportionalReference(int which)
{
    // Any number other than 0 means the second reference. The object is created on demand, so
    // callers need no null check.
    std::unique_ptr<CContourPoint>& slot = State().references[which == 0 ? 0 : 1];
    if (!slot)
        slot = std::make_unique<CContourPoint>();
    return *slot;
}

int CanGradeProportionally(int onBoardOnly)
{
    const CDesignContext& d = Design();
    // With fewer than two sizes there is no size besides the base to grade.
    if (d.SizeCount < 2 || !d.PieceArray)
        return 0;
    for (int i = 0; i < d.PieceArray->GetCount(1); ++i)
        if (Celement* piece = d.PieceArray->GetAt(i); piece && (!onBoardOnly || piece->IsOnBoard()))
            return 1;
    return 0;
}

int StartGradeProportionally()
{
    // The default argument applies here, so a piece that is not on the board is enough to start
    // the tool.
    if (!CanGradeProportionally())
        return 0;
    const CGradeProportionalHooks& hooks = State().hooks;
    CallHook(hooks.SelectTool, ToolModeGradeProportionally, GradeProportionallyPaletteButton);
    CallHook(hooks.OfferHelpMovies, std::string("Grade Proportionally"));
    ResetGradeProportionallyTool();
    return 1;
}

void ResetGradeProportionallyTool()
{
    State().step = ProportionalAwaitFirst;
    SetStatusPaneTextId(1, ProportionalStartStringId);
    ResetProportionalReferences();
}

void ResetProportionalReferences()
{
    CallHook(State().hooks.ClearPointMarkers);
    for (int which = 0; which < 2; ++which) {
        CContourPoint& reference = ProportionalReference(which);
        reference.SetSizeCount(Design().SizeCount);
        reference.SetX(0.0);
        reference.SetY(0.0);
        reference.ClearGrading();
    }
}

void GradeProportionallyClick(int flags, int x, int y)
{
    const CGradeProportionalHooks& hooks = State().hooks;
    const int index = PickPieceAt(x, y, State().step == ProportionalAwaitPoint ? 1 : 0);
    if (index < 0)
        return;
    // The order matters: the piece under the click must be current before the selection is made,
    // and the selection must stand before the steps below read it from the current piece.
    ActivatePiece(index);
    CallHook(hooks.SelectAtClick, flags, x, y);

    // When nothing suitable is selected the step stays as it is, and the next click tries again.
    switch (State().step) {
    case ProportionalAwaitFirst:
        if (PickProportionalReference(0)) {
            State().step = ProportionalAwaitSecond;
            SetStatusPaneTextId(1, ProportionalSecondStringId);
            CallHook(hooks.SetToolCursor, State().step);
        }
        break;
    case ProportionalAwaitSecond:
        if (PickProportionalReference(1)) {
            // The tool then remains in this step, so each further click grades with the same two
            // references until a reset.
            State().step = ProportionalAwaitPoint;
            SetStatusPaneTextId(1, ProportionalPointStringId);
            CallHook(hooks.SetToolCursor, State().step);
        }
        break;
    case ProportionalAwaitPoint:
        if (!ApplyProportionalGrading())
            CallHook(ModelHooks().AppMessageBox, 0,
                     LoadResText(ProportionalFailedStringId, "No selected grade point could be graded."),
                     MessageBoxExclamation);
        break;
    default: break;
    }
}

int PickProportionalReference(int which)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return 0;
    CContourPoint& reference = ProportionalReference(which);
    // The size count may have changed since the last reset, so it is set again before the places
    // are filled in.
    reference.SetSizeCount(Design().SizeCount);

    bool found = false;
    // Contour order decides: a selected notch or dart on an earlier point is taken before a later
    // point that is selected itself.
    for (int i = 0; i < piece->GetPointCount() && !found; ++i)
        if (CContourPoint* point = piece->GetPointAt(i))
            found = PickFromPoint(*point, reference);
    if (!found)
        found = PickFromSpecials(*piece, reference);
    if (!found)
        return 0;
    CallHook(State().hooks.AddPointMarker, BasePosition(reference));
    NoteDesignChanged(kDesignGradingChanged);
    return 1;
}

Cpoint_type ProportionalPosition(const Cpoint_type& r1, const Cpoint_type& r2, const Cpoint_type& q,
                                 const Cpoint_type& r1k, const Cpoint_type& r2k)
{
    // Example: r1 (0,0), r2 (10,0) and q (0,5), with r1k (0,0) and r2k (0,20). The reference line
    // doubles and makes a quarter turn, so q lands at (-10,0).
    const double m = Length(r1 - r2);
    // Example: references that move by (2,0) and (4,0) carry q along by (3,0).
    if (m < CoincidentReferences) {
        // No triangle to keep: follow the mean move of the two references.
        return {q.x + ((r1k.x - r1.x) + (r2k.x - r2.x)) / 2.0, q.y + ((r1k.y - r1.y) + (r2k.y - r2.y)) / 2.0};
    }
    // The angles come from the vectors themselves (myArctan2 answers 0 only for vectors
    // shorter than 0.001): a tolerance gate on one angle and not the other would turn the
    // point when a short reference pair merely grows.
    const double alpha = AngleOf(r1 - r2);
    const double beta = AngleOf(q - r1);
    const double gamma = AngleOf(r1k - r2k);
    // beta - alpha is the fixed angle at r1 between q and the reference line; adding gamma turns
    // it with the line at this size.
    const double theta = beta - alpha + gamma;
    // The distance from r1 scales like the reference line. It is 0 when q lies on r1 or when the
    // references meet at this size, and the result is then r1k itself.
    const double r = Length(q - r1) * Length(r1k - r2k) / m;
    return {r1k.x + r * std::cos(theta), r1k.y + r * std::sin(theta)};
}

int ApplyProportionalGrading()
{
    const int index = GetCurrentPieceIndex();
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate())
        return 0;
    CPositionList list;
    // Every refusal comes before BeginStep, so a click that grades nothing leaves no empty undo
    // step.
    if (!CollectPiecePositions(list, 1, 1, piece))
        return 0;

    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(LoadResText(ProportionalUndoStringId, "Grade proportionally"), 1);
    // Saved before the first change, so undoing brings back the piece as it was before the
    // grading.
    undo->SavePiece(index, 0);
    piece->Recalc(-1, 0, 0);

    const CDesignContext& d = Design();
    CContourPoint& first = ProportionalReference(0);
    CContourPoint& second = ProportionalReference(1);
    // The loop below reads both references at every size, so their counts must match a size table
    // changed since they were picked.
    for (CContourPoint* reference : {&first, &second})
        if (reference->GetSizeCount() != d.SizeCount)
            reference->SetSizeCount(d.SizeCount);

    // One position is graded per call, the first in the list, even when more are selected.
    CPointPosition& p = *list.GetPositions().front();
    const Cpoint_type r1 = BasePosition(first), r2 = BasePosition(second), q = BasePosition(p);
    for (int k = 0; k < d.SizeCount; ++k) {
        // The base size is the shape that the others are derived from, so it keeps its place.
        if (k == d.BaseSizeIndex)
            continue;
        const Cpoint_type to = ProportionalPosition(r1, r2, q, At(first, k), At(second, k));
        p.SetXAtSize(k, to.x);
        p.SetYAtSize(k, to.y);
    }

    // Runs after the new steps are written, because the points between take theirs from the grade
    // points beside them. With 0 the notches follow too.
    GradeIntermediatePoints(*piece, 0);
    Design().DocumentModified = 1;
    // Seam and group depend on the final positions, so they are renewed after all grading and
    // still inside the undo step.
    ReseamAfterEdit(*piece);
    piece->Recalc(-1, 1, 0);
    RebuildPieceGroup(index, 0);
    undo->EndStep();
    NoteDesignChanged(kDesignGradingChanged);
    return 1;
}
