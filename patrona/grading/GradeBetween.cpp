/*
 * Spreads grading from the grade points of a contour to the points between them, and copies,
 * pastes, mirrors and scales gradings. A run between two grade points is moved at each size by the
 * scale and turn of the chord joining them, so a contour must first have a grade point to start
 * from. Copied steps pass from the shared work point into a clipboard point, which pasting reads
 * only while its valid flag is set. After mirroring a piece's grading, the points between are
 * regraded before seams and the piece are recomputed.
 */
#include "patrona/grading/GradeBetween.h"

#include <cmath>
#include <memory>
#include <vector>

#include "patrona/grading/ContourPointGrading.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamBuilder.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"

namespace {

bool NonZero(double value) { return CompareWithTolerance(value, 0.0) != 0; }

// Every other point of the contour takes the steps of source (a rigid move per size).
void CopyStepsAround(Ccont& contour, const CContourPoint& source)
{
    // The walk goes round from the point after source until it meets source again. Each size set
    // skips its own base index, because the base is the reference the other sizes are graded from.
    // The second set is copied only while it is enabled.
    const CDesignContext& design = Design();
    for (CContourPoint* p = contour.GetNextPoint(&source); p && p != &source; p = contour.GetNextPoint(p)) {
        for (int k = 0; k < design.SizeCount; ++k) {
            if (k == design.BaseSizeIndex)
                continue;
            p->SetDX(k, source.GetDX(k));
            p->SetDY(k, source.GetDY(k));
        }
        if (!design.SecondSizeSetEnabled)
            continue;
        const CPointPositionData& from = source.GetSecondSetData();
        CPointPositionData& to = p->GetSecondSetData();
        for (int k = 0; k < design.SecondSetSizeCount; ++k) {
            if (k == design.SecondSetBaseIndex)
                continue;
            to.SetDX(k, from.GetDX(k));
            to.SetDY(k, from.GetDY(k));
        }
    }
}

// The chord's move at one size: the steps of its start, the scale and the turn.
struct ChordMove {
    // The start's step at this size, which is the origin of the similarity move.
    double dxF = 0.0, dyF = 0.0;
    // Average of the two ends' steps, used when no scale and turn can be formed.
    double meanX = 0.0, meanY = 0.0;
    // Length ratio of the graded chord to the base chord, and the angle from the base chord to the
    // graded one.
    double scale = 0.0, turn = 0.0;
    bool similar = false;  // false: the points between take the mean step
};

}  // namespace

// Treats the run as a rigid figure hung on the chord. With from at (0,0), to at (10,0) and steps
// (0,0) and (2,0), the chord grows from 10 to 12, so the scale is 1.2 and the turn 0. A point
// between at (5,1) then lands at (6,1.2) and gets the step (1,0.2).
void GradeBetweenPoints(Ccont& contour, CContourPoint* from, CContourPoint* to)
{
    if (!from || !to)
        return;
    // A run that starts and ends on the same point has no chord to measure, so the whole contour
    // follows that one point.
    if (from == to) {
        CopyStepsAround(contour, *from);
        return;
    }
    const CDesignContext& design = Design();
    const double fx = from->GetX(), fy = from->GetY();
    const double tx = to->GetX(), ty = to->GetY();
    const double m = std::hypot(tx - fx, ty - fy);
    const bool baseChord = NonZero(m);
    const double a = baseChord ? myArctan2(ty - fy, tx - fx) : 0.0;

    // Kept from call to call: grading a contour grades run after run.
    thread_local std::vector<ChordMove> moves;
    // Every entry is reset, so nothing from an earlier run or a larger size count survives; the
    // max keeps a negative count from becoming a huge size.
    moves.assign(static_cast<size_t>(std::max(design.SizeCount, 0)), ChordMove{});
    for (int k = 0; k < design.SizeCount; ++k) {
        ChordMove& c = moves[static_cast<size_t>(k)];
        c.dxF = from->GetDX(k);
        c.dyF = from->GetDY(k);
        const double dxT = to->GetDX(k), dyT = to->GetDY(k);
        c.meanX = (c.dxF + dxT) / 2.0;
        c.meanY = (c.dyF + dyT) / 2.0;
        const double cx = (tx + dxT) - (fx + c.dxF), cy = (ty + dyT) - (fy + c.dyF);
        const double big = std::hypot(cx, cy);
        // Both chords need a length: the base chord is the divisor of the scale, and neither angle
        // has a meaning for a chord of zero length.
        c.similar = baseChord && NonZero(big);
        if (c.similar) {
            c.scale = big / m;
            c.turn = myArctan2(cy, cx) - a;
        }
    }

    // Stopping at from as well ends the walk after one lap if to is never met.
    for (CContourPoint* s = contour.GetNextPoint(from); s && s != to && s != from;
         s = contour.GetNextPoint(s)) {
        const double sx = s->GetX(), sy = s->GetY();
        const double r = std::hypot(sx - fx, sy - fy);
        const double own = myArctan2(sy - fy, sx - fx);
        for (int k = 0; k < design.SizeCount; ++k) {
            if (k == design.BaseSizeIndex)
                continue;
            const ChordMove& c = moves[static_cast<size_t>(k)];
            if (c.similar) {
                const double angle = c.turn + own;
                const double rk = r * c.scale;
                // The graded place is start + start's step + turned and scaled arm; taking off the
                // point's own base place leaves its step.
                s->SetDX(k, fx + c.dxF + rk * std::cos(angle) - sx);
                s->SetDY(k, fy + c.dyF + rk * std::sin(angle) - sy);
            } else {
                s->SetDX(k, c.meanX);
                s->SetDY(k, c.meanY);
            }
        }
    }
}

void SetContourFirstPoint(Ccont& contour, CContourPoint* point)
{
    const int n = contour.GetPointCount();
    // Index 0 needs no rotation, and comparing the pointer at that index rejects a point that
    // belongs to another contour or carries a stale index.
    if (!point || point->GetIndex() <= 0 || point->GetIndex() >= n ||
        contour.GetPointAt(point->GetIndex()) != point)
        return;
    const int k = point->GetIndex();
    // The leading points are remembered before removal and appended in the same order: A B C D
    // with C chosen (k = 2) becomes C D A B. The cyclic order and the count n are unchanged.
    std::vector<CContourPoint*> head;
    for (int i = 0; i < k; ++i)
        head.push_back(contour.GetPointAt(i));
    contour.RemoveAt(0, k);
    for (CContourPoint* p : head)
        contour.Add(p);
    // Layer sections hold point indices: they stay on their points.
    for (CLayerSection* section = contour.GetLayerSections(); section; section = section->next) {
        // A backward section stores index s as -s - 1, so that index 0 can also be marked
        // backward. With n = 5 and k = 2, a stored -4 means index 3, which becomes 1 and is stored
        // as -2.
        const bool backward = section->start < 0;
        const int start = ((backward ? -section->start - 1 : section->start) - k % n + n) % n;
        section->start = backward ? -start - 1 : start;
    }
    contour.InvalidatePaths();
    if (auto* piece = dynamic_cast<Celement*>(&contour)) {
        // Maps old index to new: with n = 5 and k = 2, old point 0 is now 3 and old point 2 is now
        // 0.
        std::vector<int> newIndex(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            newIndex[static_cast<size_t>(i)] = (i - k + n) % n;
        RemapSpecialPointRefs(*piece, newIndex);
    }
}

// Prefers rotating the contour to an existing grade point; only when none is found is the first
// point made one. Null comes back only for a contour without points. Indices may shift, so those
// taken before the call are out of date.
CContourPoint* EnsureFirstGradePoint(Ccont& contour)
{
    CContourPoint* first = contour.GetFirstPoint();
    if (!first || first->IsGradePoint())
        return first;
    if (CContourPoint* next = contour.NextGradePoint(first)) {
        SetContourFirstPoint(contour, next);
        return next;
    }
    first->SetGradePoint(1);
    return first;
}

void GradeIntermediatePoints(Celement& piece, int keepNotches)
{
    const CDesignContext& design = Design();
    if (piece.GetPointCount() == 0 || (design.SizeCount < 2 && design.SecondSetSizeCount < 2))
        return;
    piece.InvalidatePaths();
    CContourPoint* first = EnsureFirstGradePoint(piece);
    CContourPoint* q = first;
    // Each pass handles one stretch from grade point q to the next. For G0 n1 n2 G3 n4 it grades 0
    // to 3, then 3 round to 0, and stops. With G0 as the only grade point, both ends are G0 and
    // its steps are copied to all the others.
    do {
        CContourPoint* r = piece.GetNextPoint(q);
        if (!r->IsGradePoint()) {
            CContourPoint* next = piece.NextGradePoint(r);
            r = next ? next : q;
            GradeBetweenPoints(piece, q, r);
        }
        q = r;
    } while (q != first);
    if (!keepNotches)
        ReplaceNotchesAfterEdit(piece);

    for (CspContour* special : InternalContoursOf(piece)) {
        Ccont& contour = special->Contour();
        contour.InvalidatePaths();
        const int n = contour.GetPointCount();
        // Each run of non-grade points between the grade points around it.
        for (int i = 0; i < n; ++i) {
            if (contour.GetPointAt(i)->IsGradePoint())
                continue;
            // One call at the first point of a run serves the whole run, so the inner loop steps
            // over the remaining points instead of regrading them again.
            special->RegradeAroundPoint(i, false);
            while (i + 1 < n && !contour.GetPointAt(i + 1)->IsGradePoint())
                ++i;
        }
        if (!keepNotches)
            special->UpdateContourNotches();
    }
}

// ---- the grade clipboard ------------------------------------------------------------

CGradeClipboard::CGradeClipboard() : clipboard(new CContourPoint), workPoint(new CContourPoint) {}

// The state owns both points; whoever replaces one must delete the old one, as the copy command
// does.
CGradeClipboard::~CGradeClipboard()
{
    delete clipboard;
    delete workPoint;
}

namespace {
std::unique_ptr<CGradeClipboard>& ClipboardSlot()
{
    static std::unique_ptr<CGradeClipboard> slot;
    return slot;
}
}  // namespace

CGradeClipboard& GradeClipboardState()
{
    // Created on first use, and again on the first use after a reset, so references obtained
    // before a reset must not be kept.
    std::unique_ptr<CGradeClipboard>& slot = ClipboardSlot();
    if (!slot)
        slot = std::make_unique<CGradeClipboard>();
    return *slot;
}

// Copying replaces this object, so fetch the reference anew after each copy.
CContourPoint& GradeClipboard() { return *GradeClipboardState().clipboard; }
CContourPoint& GradeWorkPoint() { return *GradeClipboardState().workPoint; }
int& GradeClipboardValid() { return GradeClipboardState().valid; }

CGradeBetweenHooks& GradeBetweenHooks()
{
    static CGradeBetweenHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CGradeBetweenHooks, GradeBetweenHooks, GradeAngleSetting);

void ResetGradeBetweenState()
{
    // Dropping the slot frees both points and clears the valid flag with them; the hooks go back
    // to their defaults.
    ClipboardSlot().reset();
    GradeBetweenHooks() = CGradeBetweenHooks();
}
VELMORA_STATE_RESET(Tools, ResetGradeBetweenState);

void CopyGradingToClipboard()
{
    CGradeClipboard& state = GradeClipboardState();
    // The new copy is complete before the old clipboard point is deleted, so a failed allocation
    // leaves the old one in place.
    CContourPoint* copy = new CContourPoint(*state.workPoint, 1, 1);
    delete state.clipboard;
    state.clipboard = copy;
    const double angle = copy->GetGradeAngle();
    // The steps are turned by the grade angle only if it is beyond tolerance and the setting asks
    // for it. The work point itself keeps its steps, since only the copy is rotated.
    if (std::fabs(angle) > Design().Tolerance && CallHook(GradeBetweenHooks().GradeAngleSetting, false)) {
        for (int k = 0; k < Design().SizeCount; ++k) {
            double x = copy->GetDX(k), y = copy->GetDY(k);
            RotateVectorBetweenFrames(0.0, angle, x, y);
            copy->SetDX(k, x);
            copy->SetDY(k, y);
        }
        copy->MarkChanged();
    }
    state.valid = 1;
}

void PasteGrading(int symmetric, CPointPosition& point, Ccont& piece, int pasteX, int pasteY)
{
    if (!GradeClipboardValid())
        return;
    const CDesignContext& design = Design();
    const CContourPoint& source = GradeClipboard();
    double cx = 0.0, cy = 0.0;
    // The centre of the piece's extents decides the signs; it is computed only for a symmetric
    // paste.
    if (symmetric) {
        double x0, y0, x1, y1;
        piece.GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
        cx = (x0 + x1) / 2.0;
        cy = (y0 + y1) / 2.0;
    }
    // Grows away from the centre: left of it (and below the base on its right) the
    // step points towards -.
    auto away = [&](double value, double at, double centre, int k) {
        if (!symmetric)
            return value;
        // The sign of the copied step is dropped and chosen afresh. With the centre at 50 and base
        // index 2, a point at 20 given a step of 1.5 gets -1.5 at size 3 and +1.5 at size 1; a
        // point at 80 gets the reverse. Exactly on the centre the step is positive at every size.
        const bool above = k > design.BaseSizeIndex, below = k < design.BaseSizeIndex;
        const bool negative = (at < centre && above) || (at > centre && below);
        return negative ? -std::fabs(value) : std::fabs(value);
    };
    for (int k = 0; k < design.SizeCount; ++k) {
        if (pasteX)
            point.SetDX(k, away(source.GetDX(k), point.GetX(), cx, k));
        if (pasteY)
            point.SetDY(k, away(source.GetDY(k), point.GetY(), cy, k));
    }
}

// ---- whole gradings -----------------------------------------------------------------

namespace {
// The selected internal elements of the piece mirror the grading of their selected grade
// positions; true when an element was selected.
bool MirrorSelectedSpecialGrading(Celement& piece, bool xAxis, bool secondSet)
{
    bool selected = false;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (!s->GetSelection())
            continue;
        // Set even if the element turns out to have no grade position, so a selected element keeps
        // the caller from going on to darts and contour points.
        selected = true;
        std::vector<CPointPosition*> positions;
        s->CollectPositions(positions, 1);
        for (CPointPosition* position : positions)
            if (position->IsGradePoint())
                position->MirrorAxis(xAxis, false, secondSet, true);
        // The points between were graded from the old steps and must be derived again from the
        // mirrored ones.
        if (auto* contour = dynamic_cast<CspContour*>(s))
            contour->GradeIntermediatePoints();
    }
    return selected;
}
}  // namespace

void MirrorSelectedGrading(int axis)
{
    const int index = GetCurrentPieceIndex();
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    const CModelHooks& model = ModelHooks();
    const bool xAxis = axis == 0;
    const bool secondSet = Design().SecondSizeSetEnabled != 0;
    // Saved before the first change, so that undo has the unmirrored grading.
    CallHook(model.SavePieceForUndo, index, 0, piece);

    // One kind of selection is mirrored per call: internal elements come first, then the first
    // selected dart, then the selected grade points of the contour.
    if (!MirrorSelectedSpecialGrading(*piece, xAxis, secondSet)) {
        Cmatper* dart = nullptr;
        for (int i = 0; i < piece->GetPointCount() && !dart; ++i)
            for (CAttachedObject* o = piece->GetPointAt(i)->GetFirstAttached(); o && !dart;
                 o = o->GetNextAttached())
                if (o->IsSelected())
                    dart = dynamic_cast<Cmatper*>(o);
        if (dart) {
            dart->DartPoint().MirrorAxis(xAxis, false, secondSet, true);
        } else {
            for (int i = 0; i < piece->GetPointCount(); ++i) {
                CContourPoint* p = piece->GetPointAt(i);
                // Base positions and names are kept, so only the grading turns over and no mirror
                // mark is toggled.
                if (p->IsSelected() && p->IsGradePoint())
                    ContourPointMirror(*p, xAxis, false, secondSet, true, true);
            }
            GradeIntermediatePoints(*piece, 1);
        }
    }
    ReseamAfterEdit(*piece);
    piece->InvalidatePaths();
    piece->Recalc();
    RebuildPieceGroup(index, 0);
    Design().DocumentModified = 1;
}

void ScalePointGrading(CPointPosition& point, double factor)
{
    // Acts on first-set steps alone: a factor of 0 clears them and -1 reverses their direction.
    for (int k = 0; k < Design().SizeCount; ++k) {
        point.SetDX(k, point.GetDX(k) * factor);
        point.SetDY(k, point.GetDY(k) * factor);
    }
}

void PointDevicePositions(const CPointPosition& point, int* out)
{
    const CDesignContext& design = Design();
    const CDeviceMapping& view = BoardMapping();
    const int base = design.BaseSizeIndex;
    auto store = [&](int k, double x, double y) {
        // The x values start at index 1 and the y values at PointDeviceYOffset; out[0] is not
        // written. The buffer must reach PointDeviceYOffset + SizeCount - 1.
        out[1 + k] = view.WorldToDeviceX(x);
        out[PointDeviceYOffset + k] = view.WorldToDeviceY(y);
    };
    double x = point.GetX(), y = point.GetY();
    store(base, x, y);
    for (int k = base + 1; k < design.SizeCount; ++k) {
        x += point.GetDX(k);
        y += point.GetDY(k);
        store(k, x, y);
    }
    // The downward walk starts again from the base place, otherwise it would continue from the
    // largest size.
    x = point.GetX();
    y = point.GetY();
    for (int k = base - 1; k >= 0; --k) {
        x += point.GetDX(k);
        y += point.GetDY(k);
        store(k, x, y);
    }
}

void ApexPositionsPerSize(const CPointPosition& p1, const CPointPosition& p2, double clickX, double clickY,
                          double* outX, double* outY)
{
    // The angle seen from the clicked place is held for every size. Each apex lies on the
    // perpendicular bisector of that size's p1-p2 line, half its length divided by tan(theta / 2)
    // away, and the sign of the tangent picks the side. A line of length 10 seen at a right angle
    // puts the apex 5 from its middle.
    const double theta = AngleBetweenRays(p1.GetX(), p1.GetY(), clickX, clickY, p2.GetX(), p2.GetY());
    double t = std::tan(theta / 2.0);
    // Avoids dividing by zero; the apex then lies half the line's length from its middle.
    if (t == 0.0)
        t = 1.0;
    for (int k = 0; k < Design().SizeCount; ++k) {
        const double x1 = p1.GetXAtSize(k), y1 = p1.GetYAtSize(k);
        const double x2 = p2.GetXAtSize(k), y2 = p2.GetYAtSize(k);
        outX[k] = (x1 + x2 + (y2 - y1) / t) / 2.0;
        outY[k] = (y1 + y2 + (x1 - x2) / t) / 2.0;
    }
    Design().DocumentModified = 1;
}
