// The scissors' share of the point range tool: the cut line's inner points and the cut.

#include <cmath>
#include <string>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/commands/PreciseInput.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/MasterPlacementDlg.h"
#include "patrona/edittools/CutSupport.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/PointRangeTool.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchCarry.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlacementGroups.h"
#include "platform/ui.h"

namespace {

constexpr int GradedEndsQuestion = 58400;
constexpr int IdYes = 6, IdCancel = 2, IdNo = 7;

// The placement sheet for an inner point of the cut line at w, the last fixed point q:
// the offset from q (changed in place) in the frame of the cut line so far; 1 on OK.
int PlaceCutPoint(double& dx, double& dy, int mask, int altOpened, const Cpoint_type& q, const Cpoint_type& w)
{
    constexpr int CutPointCaption = 58533;
    const std::string caption = LoadResText(CutPointCaption, "Cut line point");
    const Cpoint_type start(ToolDispatchState().ToolPath->GetX(0), ToolDispatchState().ToolPath->GetY(0));
    double baseAngle = 0.0;
    // The base angle points from q back to the fixed point before it: with fixed points (0, 0) and
    // (10, 0), q is (10, 0) and the angle is atan2(0, -10) = pi. With a single fixed point there
    // is no such stretch and the angle stays 0.
    if (MovePointState().RangeEndOffset >= 2) {
        const Cpoint_type before(ToolDispatchState().ToolPath->GetX(MovePointState().RangeEndOffset - 2),
                                 ToolDispatchState().ToolPath->GetY(MovePointState().RangeEndOffset - 2));
        baseAngle = std::atan2(before.y - q.y, before.x - q.x);
    }
    ResetPlacementReference();
    Cpoint_type offset(dx, dy);
    CMasterPlacementDlg sheet(caption.c_str(), BoardViewState().BoardWindow, 0, &offset, altOpened, mask,
                              nullptr, start.x - q.x, start.y - q.y, -q.x, -q.y, baseAngle,
                              FindNearestPath(w.x, w.y), nullptr, nullptr, 0, FindNearestPath(q.x, q.y), w.x,
                              w.y);
    if (sheet.DoModal() != platform::IDOK)
        return 0;
    dx = offset.x;
    dy = offset.y;
    return 1;
}

// Whether the cut line runs outside the piece in the base size: an inner point of it that
// is not inside the outline, or a stretch of it that crosses the outline between its ends.
bool CutLineLeavesPiece(Celement& piece, CContourPath& line, int n)
{
    const double tolerance = Design().Tolerance;
    CContourPath outline(&piece, piece.GetFirstPoint(), piece.GetFirstPoint(), Design().BaseSizeIndex);
    for (int i = 1; i < n; ++i)
        if (outline.ContainsPoint(line.GetX(i), line.GetY(i), tolerance, tolerance) != 1)
            return true;
    for (int i = 0; i < n; ++i) {
        const Cpoint_type a(line.GetX(i), line.GetY(i)), b(line.GetX(i + 1), line.GetY(i + 1));
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        // A stretch this short has no usable direction, and skipping it keeps the division by
        // length below away from zero.
        if (length < tolerance)
            continue;
        CPathIntersection* chain = outline.IntersectLine(a.x, a.y, b.x, b.y);
        bool crosses = false;
        for (const CPathIntersection* h = chain; h; h = h->Next()) {
            // Distance of the hit from a, measured along the stretch. With length 10 and tolerance
            // 0.01, hits at 0 and 10 are only the ends touching the outline, while a hit at 4 is a
            // crossing.
            const double along = ((h->GetX() - a.x) * (b.x - a.x) + (h->GetY() - a.y) * (b.y - a.y)) / length;
            crosses = crosses || (along > tolerance && along < length - tolerance);
        }
        // The chain has to be freed on each pass, which is why a crossing is kept in a flag and
        // returned only afterwards.
        if (chain)
            chain->DeleteChain();
        if (crosses)
            return true;
    }
    return false;
}

}  // namespace

// In ToolPath the points below RangeEndOffset are fixed and the one at RangeEndOffset is still
// loose. A click sets the loose point, fixes it and appends a copy as the next loose one, so with
// one fixed point RangeEndOffset goes from 1 to 2.
void AddCutLinePoint(unsigned flags, int x, int y)
{
    if (!ToolDispatchState().ToolPath || MovePointState().RangeEndOffset < 1)
        return;
    Celement* piece = GetCurrentPiece();
    Cpoint_type w = LockedWorldPoint(x, y);
    bool snapped = false;
    // Ctrl switches off only the snap to the current piece; the two contour snaps below can still
    // run. The first snap that succeeds ends the search.
    if (piece && !(flags & platform::MK_CONTROL)) {
        Cpoint_type position = w;
        int size = 0;
        snapped = piece->PickAt(w.x, w.y, &position, 127, size, 0) != 0;
        if (snapped)
            w = position;
    }
    if (!snapped && PieceSnapSettings().SnapToContoursIntersections)
        snapped = SnapToContourIntersections(w.x, w.y, SnapTolerance(), 0, -1, nullptr, 0, 1) != 0;
    if (!snapped && PieceSnapSettings().SnapToContoursLines) {
        int pieceIndex = -1, segment = -1;
        snapped = SnapToContourLines(w.x, w.y, SnapTolerance(), &pieceIndex, &segment, nullptr, 0, 0, 1) != 0;
    }
    if (snapped)
        SetCursorToBoardPoint(BoardViewState().ViewTransform.WorldToDeviceX(w.x),
                              BoardViewState().ViewTransform.WorldToDeviceY(w.y));
    const Cpoint_type q(ToolDispatchState().ToolPath->GetX(MovePointState().RangeEndOffset - 1),
                        ToolDispatchState().ToolPath->GetY(MovePointState().RangeEndOffset - 1));
    const bool alt = AltHeld();
    if (!PlacementSwitches().SkipCoordinateDialog || alt) {
        platform::Window::ReleaseCapture();
        double dx = w.x - q.x, dy = w.y - q.y;
        // The 0x14 bits go in under the same condition that gives PlaceCutPoint a base angle, a
        // second fixed point. A snapped third point gets 3 | 8 | 0x14 = 31.
        const int mask = 3 | (snapped ? 8 : 0) | (MovePointState().RangeEndOffset > 1 ? 0x14 : 0);
        if (!PlaceCutPoint(dx, dy, mask, alt ? 1 : 0, q, w)) {
            ClearPointMarkers();
            return;
        }
        w = Cpoint_type(q.x + dx, q.y + dy);
    }
    ToolDispatchState().ToolPath->MovePointWorld(w.x, w.y, MovePointState().RangeEndOffset, 0);
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
    // A click on the last fixed point moves the loose point there but fixes nothing, so the cut
    // line gets no stretch without length.
    if (std::hypot(w.x - q.x, w.y - q.y) < Design().Tolerance)
        return;
    ToolDispatchState().ToolPath->SetCurvePoint(MovePointState().RangeEndOffset,
                                                (flags & platform::MK_SHIFT) ? 1 : 0);
    ++MovePointState().RangeEndOffset;
    ToolDispatchState().ToolPathPointCount = MovePointState().RangeEndOffset;
    ToolDispatchState().ToolPath->AppendPoint(w.x, w.y);
}

// Expects the cut's undo step to be open already. Each way out either takes that step back or ends
// it, and calls ResumeAutoReseam once.
void FinishScissorsCut(Celement& piece, CContourPoint* s, CContourPoint* p)
{
    SetStatusPaneTextId(60256);
    // Without graded ends nothing is asked and the cut goes on as if the answer were No.
    const int answer =
        CutEndsGraded(*s, *p, Design().Tolerance) ? AskQuestion(GradedEndsQuestion, IdNo) : IdNo;
    CContourPath* line = ToolDispatchState().ToolPath;
    if (answer == IdCancel || !line) {
        UndoOpenCutStep(piece);
        ResumeAutoReseam();
        return;
    }
    const int n = MovePointState().RangeEndOffset;
    if (answer == IdYes) {
        s->SetGradePoint(1);
        p->SetGradePoint(1);
        const int k = line->GetCount();
        // Each end is graded with its neighbour on the cut line, point 1 for s and point n - 1 for
        // p; the clamps keep the indexes from leaving a short path.
        piece.GradeCutEnds(s, p, Cpoint_type(line->GetX(std::min(1, k - 1)), line->GetY(std::min(1, k - 1))),
                           Cpoint_type(line->GetX(std::max(0, n - 1)), line->GetY(std::max(0, n - 1))));
    }
    line->SetXY(p->GetX(), p->GetY(), n);
    const bool tooShort =
        n < 1 || (n == 1 && std::hypot(line->GetX(1) - line->GetX(0), line->GetY(1) - line->GetY(0)) < 0.001);
    if (tooShort) {
        // The piece as the step saved it: taking the inserted ends out again would leave the
        // grading their insertion gave the neighbouring curve points, and the cut ends' grading
        // a Yes gave them.
        PointRangeState().EndInserted = 0;
        MovePointState().PointInserted = 0;
        UndoOpenCutStep(piece);
        ResumeAutoReseam();
        return;
    }
    // Only the fixed points and P make the cut line.
    while (line->GetCount() > n + 1)
        line->RemoveLastPoint();
    // Taken before the cut, so that after a failed one the code can tell whether the piece still
    // stands at its old index.
    const int index = PieceIndexOf(&piece);
    if (CutLineLeavesPiece(piece, *line, n)) {
        CallHook(ModelHooks().AppMessageBox, 0,
                 std::string("The piece was not cut: the cut line runs outside the piece."), 0x30);
        MovePointState().PickedPiece = nullptr;
        TakeBackRefusedCut(&piece, index);
        ResumeAutoReseam();
        SetStatusPaneTextId(60257);
        return;
    }
    // The piece's notches come off before the cut and go out onto the part each lies on.
    CNotchArray notches;
    DetachAllNotches(&piece, &notches, false);
    Celement* cut = piece.CutAlongLine(s, p, n, *line, &notches);
    ResumeAutoReseam();
    if (!cut) {
        MovePointState().PickedPiece = nullptr;
        if (PieceIndexOf(&piece) == index && index >= 0)
            RemoveInsertedRangeEnds(piece);
        TakeBackRefusedCut(&piece, index);
    } else {
        SettleCutPieces(piece, *cut);
        if (IsSnapGridActive())
            SnapPieceToGrid(PieceIndexOf(cut));
        RebuildPieceGroup(PieceIndexOf(cut), 0);
        RebuildPieceGroup(PieceIndexOf(&piece), 0);
        // Ended last, so that the grid snap and the rebuilt groups belong to the same undo step as
        // the cut.
        GetUndoManager()->EndStep();
    }
    NoteDesignChanged(kDesignGradedNestChanged);
    SetStatusPaneTextId(60257);
}
