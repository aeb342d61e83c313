/*
 * Selects contour points of a piece, moves that selection along the contour and applies flag, seam
 * and corner changes to the selected points. The selection is held twice: as a mark on each point
 * and as the piece's marked points A and B, the start and end of the range.
 * SelectContourPointRange updates both, and MoveSelectionAlongContour works through it for the
 * piece's own points. SetSelectedPointsFlag reads the marks alone, and brackets its changes with
 * storing and placing the notches that depend on them. Repainting goes through InvalidatePoint,
 * which reports board areas and draws nothing itself.
 */
#include "patrona/grading/PointSelection.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "patrona/notches/DartBuild.h"
#include "patrona/grading/ContourPointGrading.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/PointLabels.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/DeviceMapping.h"
#include "platform/HookSlots.h"

CPointSelectionHooks& PointSelectionHooks()
{
    // The table is built on the first call and lives until the program ends.
    // ResetPointSelectionHooks assigns over this same object, so references to it stay valid.
    static CPointSelectionHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CPointSelectionHooks, PointSelectionHooks, ShowPointGrading, WaitCursor);

void ResetPointSelectionHooks() { PointSelectionHooks() = CPointSelectionHooks(); }

namespace {

// Bit of ShowModePiece under which a change of the grade flag redraws the piece.
constexpr uint32_t RedrawOnGradeFlagBit = 1u << 22;

bool IsPointOf(const Ccont& contour, const CContourPoint* point)
{
    // The index stored in the point may belong to another contour, so it is range-checked first
    // and then the point found there is compared by address.
    return point && point->GetIndex() >= 0 && point->GetIndex() < contour.GetPointCount() &&
           contour.GetPointAt(point->GetIndex()) == point;
}

void Repaint(Celement& piece, CContourPoint& point, int allShownSizes)
{
    InvalidatePoint(point, piece.GetNextPoint(&point), allShownSizes ? -1 : Design().BaseSizeIndex);
}

void Unite(platform::Rect& into, const platform::Rect& r)
{
    // An empty rectangle gets no special treatment and would still stretch the result, so callers
    // have to test for it first.
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
}

void DeselectNotches(Celement& piece)
{
    for (int i = 0; i < piece.GetPointCount(); ++i)
        for (Cnotch* notch : piece.GetPointAt(i)->GetNotches())
            if (notch)
                notch->Selected = 0;
}

// The range after a toggle: it ends at the last point of the first run of selected
// points met walking forwards from `from`, and starts where that run starts.
void RecomputeRange(Celement& piece, CContourPoint* from)
{
    // With points 1, 2 and 3 selected and from = 2, the forward walk ends at 3 and the backward
    // walk then finds the start at 1. With nothing selected both ends become null. With all points
    // selected the end is the point before from, and the test against end stops the backward walk
    // at from.
    CContourPoint* end = nullptr;
    CContourPoint* q = from;
    for (int i = 0; i < piece.GetPointCount(); ++i, q = piece.GetNextPoint(q)) {
        if (q->IsSelected())
            end = q;
        else if (end)
            break;
    }
    CContourPoint* start = end;
    if (end)
        for (CContourPoint* p = piece.GetPrevPoint(start); p != end && p->IsSelected();
             p = piece.GetPrevPoint(p))
            start = p;
    piece.SetMarkedPointA(start);
    piece.SetMarkedPointB(end);
}

int FlagOf(const CContourPoint& point, int kind)
{
    return kind == PointFlagGrade ? point.IsGradePoint() : point.IsCurvePoint();
}

bool Differs(int flag, int value) { return (flag != 0) != (value != 0); }

}  // namespace

void InvalidatePoint(const CContourPoint& point, const CContourPoint* next, int size)
{
    // The board's repaint without erasing, as notches repaint theirs.
    platform::Surface* board = GetBoardWindow();
    const CDesignContext& design = Design();
    // A negative size stands for all sizes; one at or beyond SizeCount would index past the size
    // table.
    if (!board || size >= design.SizeCount)
        return;
    const CDeviceMapping& mapping = BoardMapping();
    const int base = design.BaseSizeIndex;
    const int first = size < 0 ? 0 : size;
    const int last = size < 0 ? design.SizeCount - 1 : size;
    for (int i = first; i <= last; ++i) {
        if (!design.SizeTable[i].IsEnabled())
            continue;
        const Cpoint_type at = PositionAt(point, i);
        const int x = mapping.WorldToDeviceX(at.x), y = mapping.WorldToDeviceY(at.y);
        platform::Rect r{x - 5, y - 5, x + 5, y + 5};
        // Notches, grade cross and label are added for the base size alone; the other enabled
        // sizes report just the small square round the point. A point at device 100, 50 gives 95
        // to 105 by 45 to 55.
        if (i == base) {
            for (const Cnotch* notch : point.GetNotches())
                if (notch)
                    InvalidateNotch(*notch, i);
            Celement* current = GetCurrentPiece();
            if (point.IsGradePoint() && current) {
                if (GradeAxesShown()) {
                    platform::Rect cross = GradeCrossRectAtDevice(x, y, point.GetGradeAngle());
                    cross.Inflate(1, 1);
                    Unite(r, cross);
                } else {
                    r.Inflate(1, 1);
                }
            }
            // The label with the texts its drawing uses, measured on the board.
            const uint32_t mode = design.ShowModePiece;
            std::string number;
            // The number is passed on as an empty string unless both mode bits are set and the
            // point is a grade point of a piece that is not a seam piece.
            if (current && (mode & 0x400000) && (mode & 0x1000000) && !current->IsSeamPiece() &&
                point.IsGradePoint())
                number = GradePointNumber(*current, point);
            const std::string* name = (design.ShowModeInternal & 0x100000) ? &point.GetName() : nullptr;
            const platform::Rect label =
                GetLabelRect(point, BoardTextMeasure(), mapping, number.c_str(), name, next);
            // An empty label is skipped because Unite would take its coordinates as they are and
            // could enlarge the area far beyond the point.
            if (!label.IsEmpty())
                Unite(r, label);
        }
        NoteBoardAreaChanged(r);
    }
}

int SelectContourPointRange(CContourPoint* from, CContourPoint* to, int toggle, int noDialog, int invalidate,
                            int skipFrom)
{
    // Results are 0 for a null or foreign point, -1 without a current piece and 1 when the
    // selection was made. Nothing has been changed when 0 or -1 is returned.
    if (!from || !to)
        return 0;
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return -1;
    // A point of another contour would never be met on the walk.
    if (!IsPointOf(*piece, from) || !IsPointOf(*piece, to))
        return 0;

    // The walk goes forwards and wraps: with 8 points, from 6 to 1 visits 6, 7, 0, 1. The end test
    // stands after the work so that from == to still handles its one point. With skipFrom the
    // first point keeps its present mark.
    for (CContourPoint* q = from;; q = piece->GetNextPoint(q)) {
        if (q != from || !skipFrom) {
            q->SetSelected(toggle ? !q->IsSelected() : 1);
            if (invalidate)
                Repaint(*piece, *q, 1);
        }
        if (q == to)
            break;
    }
    if (toggle) {
        RecomputeRange(*piece, from);
    } else {
        // Walks the rest of the contour, from the point after to up to the one before from, and
        // clears what is still selected. When to lies directly before from the range covers the
        // whole contour and the loop does not run.
        for (CContourPoint* q = piece->GetNextPoint(to); q != from; q = piece->GetNextPoint(q))
            if (q->IsSelected()) {
                q->SetSelected(0);
                if (invalidate)
                    Repaint(*piece, *q, 1);
            }
        piece->SetMarkedPointA(from);
        piece->SetMarkedPointB(to);
    }

    // A point selection excludes every other kind of selection on the piece.
    DeselectNotches(*piece);
    UnselectAttachedObjects(piece, 0);
    DeselectAllSpecials();
    if (!noDialog)
        CallHook(PointSelectionHooks().ShowPointGrading, *to);
    return 1;
}

CContourPoint* NextOrPrevPoint(const Ccont& contour, const CContourPoint* point, int forward)
{
    return forward ? contour.GetNextPoint(point) : contour.GetPrevPoint(point);
}

void MoveSelectionAlongContour(int forward, int extend, int gradeOnly)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    // A selected special takes the step in place of the piece's points. The return applies to
    // every kind of special, so the point selection stays as it is even when neither cast matches.
    if (Cspecial_list* special = Cspecial_list::FirstSelected(piece->GetFirstSpecial())) {
        if (auto* contour = dynamic_cast<CspContour*>(special))
            contour->SelectNextGradePoint(forward != 0, gradeOnly != 0);
        else if (auto* line = dynamic_cast<CspLine*>(special))
            line->SelectNextPoint();
        return;
    }
    CContourPoint* end = piece->GetMarkedPointB();
    // Without a range end there is nowhere to step from, so the selection starts at the first
    // point and direction is ignored.
    if (!end) {
        if (CContourPoint* first = piece->GetFirstPoint())
            SelectContourPointRange(first, first);
        return;
    }
    Repaint(*piece, *end, 0);
    // The old end is kept in a local because each toggle below recomputes marked point B, and the
    // walk needs a fixed point to stop at.
    CContourPoint* r = end;
    // At least one step is taken. With 6 points, grade points 0 and 3 and the end at 3, a forward
    // gradeOnly step passes 4 and 5 and stops at 0; with extend, 4, 5 and 0 are all toggled. If no
    // other grade point exists the walk ends back at the old end.
    do {
        r = NextOrPrevPoint(*piece, r, forward);
        // Coming back round to the range end reaches nothing new: it stays as it is.
        if (extend && r != end)
            SelectContourPointRange(r, r, 1);
    } while (r != end && gradeOnly && !r->IsGradePoint());
    // Selecting without toggle also clears every other point, so just the point reached remains
    // selected.
    if (!extend)
        SelectContourPointRange(r, r, 0);
    Repaint(*piece, *r, 0);
}

int DeselectAllContourPoints(int noRedraw, Celement* piece)
{
    if (!piece)
        piece = GetCurrentPiece();
    if (!piece)
        return 0;
    // The range ends are cleared even when no point is marked. The result tells whether any point
    // actually lost its mark.
    piece->SetMarkedPointA(nullptr);
    piece->SetMarkedPointB(nullptr);
    int any = 0;
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        CContourPoint* point = piece->GetPointAt(i);
        if (!point->IsSelected())
            continue;
        point->SetSelected(0);
        any = 1;
        if (!noRedraw)
            Repaint(*piece, *point, 0);
    }
    return any;
}

void ClearRangeEnd()
{
    // The point marks and marked point A stay. The missing end makes the next
    // MoveSelectionAlongContour on the piece's points start again at the first point.
    if (Celement* piece = GetCurrentPiece())
        piece->SetMarkedPointB(nullptr);
}

void SetSelectedPointsFlag(int kind, int value, std::span<const double> seamValues, Celement* piece,
                           CContourPoint* onePoint, int noRedraw)
{
    if (!piece)
        piece = GetCurrentPiece();
    if (!piece)
        return;
    std::vector<CContourPoint*> targets;
    // A given onePoint replaces the selection and need not be selected itself.
    if (onePoint)
        targets.push_back(onePoint);
    else
        for (int i = 0; i < piece->GetPointCount(); ++i)
            if (piece->GetPointAt(i)->IsSelected())
                targets.push_back(piece->GetPointAt(i));
    const CPointSelectionHooks& hooks = PointSelectionHooks();

    // Notches measured along the stretch whose flags change move with the new path:
    // their parameters are taken before the change and used after it.
    bool stretchFound = false;
    bool notchesToPlace = false;
    CContourPoint* notchFrom = nullptr;
    CContourPoint* notchTo = nullptr;
    if (kind == PointFlagCurve || (kind == PointFlagGrade && value == 0)) {
        CContourPoint* first = nullptr;
        CContourPoint* last = nullptr;
        // Points that already have the value do not count. With 2, 3 and 5 selected and 2 already
        // a curve point, setting the curve flag gives the stretch 3 to 5.
        for (CContourPoint* p : targets)
            if (Differs(FlagOf(*p, kind), value)) {
                if (!first)
                    first = p;
                last = p;
            }
        stretchFound = first != nullptr;
        if (stretchFound && FindNotchRange(*piece, first, last, notchFrom, notchTo)) {
            notchesToPlace = true;
            if (!noRedraw)
                CallHook(hooks.WaitCursor, true);
            StoreNotchParameters(*piece, notchFrom, notchTo);
        }
    }

    bool changed = false;
    for (CContourPoint* p : targets) {
        switch (kind) {
        case PointFlagGrade:
            if (Differs(p->IsGradePoint(), value)) {
                p->SetGradePoint(value);
                changed = true;
            }
            break;
        case PointFlagCurve:
            if (Differs(p->IsCurvePoint(), value)) {
                p->SetCurve(value);
                changed = true;
            }
            break;
        case PointFlagSeamValues:
            // The values arrive as doubles; the third and fourth are cut to int. A span shorter
            // than five leaves the point's seam values alone.
            if (seamValues.size() >= 5)
                SetSeamValues(*p, seamValues[0], seamValues[1], static_cast<int>(seamValues[2]),
                              static_cast<int>(seamValues[3]), seamValues[4]);
            changed = true;
            break;
        case PointFlagCornerType:
            p->SetCornerType(value);
            changed = true;
            break;
        default: break;
        }
        if (!noRedraw)
            Repaint(*piece, *p, 1);
    }

    if (changed && (kind == PointFlagGrade || kind == PointFlagCurve)) {
        Design().DocumentModified = 1;
        if (kind == PointFlagCurve && stretchFound)
            NoteDesignChanged(kDesignGradedNestChanged);
        // The curve flag alters the path through the point, so the paths are invalidated even
        // under noRedraw, and before Recalc runs. A grade flag change recalculates only while its
        // display bit is set.
        if (kind == PointFlagCurve)
            piece->InvalidatePaths();
        const bool gradeFlagShown = (Design().ShowModePiece & RedrawOnGradeFlagBit) != 0;
        if ((kind == PointFlagCurve || gradeFlagShown) && !noRedraw)
            piece->Recalc(-1, 1, 0);
    }
    // Points that lost their grade flag are regraded before the notches are placed below, so that
    // placement follows the regrading.
    if (changed && kind == PointFlagGrade && value == 0 && !noRedraw)
        GradeIntermediatePoints(*piece, 1);
    if (notchesToPlace) {
        PlaceNotchesPerSize(*piece, notchFrom, notchTo);
        // The condition matches the one under which the wait cursor was switched on, which keeps
        // the two calls paired.
        if (!noRedraw)
            CallHook(hooks.WaitCursor, false);
    }
}

CContourPoint* FindFirstSelectedSeamPoint()
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return nullptr;
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        CContourPoint* point = piece->GetPointAt(i);
        // The comparison is signed and strict: a width equal to the tolerance or below zero is
        // passed over. Points are tried in index order, and null means none qualified.
        if (point->IsSelected() && point->GetSeamWidth() > Design().Tolerance)
            return point;
    }
    return nullptr;
}
