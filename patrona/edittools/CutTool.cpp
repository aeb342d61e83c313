/*
 * Cuts a piece in two along one of its internal contours, from a click or from a direct call. Both
 * ways find or insert outline points at the contour's ends, build a base-size path between them,
 * delete the selected contour and have the piece cut along the path. The click also keeps an undo
 * step, suspends automatic re-seaming until the cut is made and copies the line's notches to both
 * cut edges. The direct call does none of that, but can pass the line's own grading to the new
 * points. The contour goes with the cut, so whatever is needed from it later is copied first.
 */
#include "patrona/edittools/CutTool.h"

#include <cmath>
#include <memory>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/CutSupport.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchCarry.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/StateReset.h"
#include "platform/ui.h"
#include "patrona/canvas/ViewTransform.h"

namespace {

// The ends of the line must lie this near the outline; graded ends move farther.
constexpr double MatchTolerance = 1.0 / 30.0;
// The line's points and the cut edges' points are the same points.
constexpr double NotchMatchTolerance = 0.001;
constexpr int NoLineSelected = 58530;
constexpr int EndsOffOutline = 58531;
constexpr int GradedEndsQuestion = 58400;
constexpr unsigned CutStepName = 60053;
constexpr int IdYes = 6, IdCancel = 2, IdNo = 7;
constexpr int ModeAsk = 0, ModeGradeAlongLine = 1, ModeLineGrading = 2;

// The cut tool's state: the piece being cut.
struct CCutToolState {
    Celement* g_pieceBeingCut = nullptr;
};
CCutToolState& CutToolState()
{
    static CCutToolState state;
    return state;
}
VELMORA_STATE_STRUCT(Shell, CutToolState);

void Warn(int id, const char* fallback)
{
    // The capture is let go first, so that the message box can receive the mouse.
    platform::Window::ReleaseCapture();
    CallHook(ModelHooks().AppMessageBox, 0, LoadResText(id, fallback),
             int(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
}

// Selected elements of other kinds are passed over; with several contours selected, the first in
// the list is taken.
CspContour* FirstSelectedContour(Celement& piece)
{
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (s->GetSelection() != 0)
            if (auto* contour = dynamic_cast<CspContour*>(s))
                return contour;
    return nullptr;
}

// The line's two ends at the base size and the outline points on them.
struct CutEnds {
    Cpoint_type a, b;
    // Null until PlaceEnds has run; the points belong to the piece.
    CContourPoint* pa = nullptr;
    CContourPoint* pb = nullptr;
};

CutEnds LineEnds(const CspContour& line)
{
    CutEnds e;
    line.GetPointBaseXY(0, &e.a.x, &e.a.y);
    line.GetPointBaseXY(line.GetPointCount() - 1, &e.b.x, &e.b.y);
    return e;
}

// Measures to the outline itself, not to its points, so an end in the middle of a segment passes.
// PlaceEnds then inserts the missing point.
bool EndsOnOutline(Celement& piece, const CutEnds& e)
{
    CContourPath* outline = piece.GetSizePath(Design().BaseSizeIndex);
    if (!outline || outline->GetCount() < 2)
        return false;
    return outline->NearestPoint(e.a.x, e.a.y) <= MatchTolerance &&
           outline->NearestPoint(e.b.x, e.b.y) <= MatchTolerance;
}

// The outline point nearest the place, when it lies within the match tolerance.
CContourPoint* OutlinePointAt(Celement& piece, const Cpoint_type& at)
{
    CContourPoint* best = nullptr;
    // Starting at the tolerance makes it the limit as well: of points 0.02 and 0.01 away the
    // second wins, while one 0.05 away is never taken.
    double nearest = MatchTolerance;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        const double d = std::hypot(p->GetX() - at.x, p->GetY() - at.y);
        if (d < nearest) {
            nearest = d;
            best = p;
        }
    }
    return best;
}

// Each end without an outline point gets one on the outline, and the end moves onto it.
// inserted tells whether the piece changed.
bool PlaceEnds(Celement& piece, CutEnds& e, bool& inserted)
{
    e.pa = OutlinePointAt(piece, e.a);
    e.pb = OutlinePointAt(piece, e.b);
    for (auto [point, at] : {std::pair{&e.pa, &e.a}, std::pair{&e.pb, &e.b}}) {
        // An end that found an existing point keeps the line's own coordinates.
        if (*point)
            continue;
        *point = AddPointAtCursor(at->x, at->y, true, &piece, false, false, false);
        // The first end may already have been inserted when the second one fails; inserted then
        // tells the caller that the piece has changed.
        if (!*point)
            return false;
        inserted = true;
        *at = Cpoint_type((*point)->GetX(), (*point)->GetY());
    }
    return true;
}

// The line at the base size from A to B, open (a closed line's last point a corner).
std::unique_ptr<CContourPath> CuttingPath(const CspContour& line, const CutEnds& e, bool live)
{
    const int n = line.GetPointCount();
    std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
    std::vector<int> curves(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        line.GetPointBaseXY(i, &xs[size_t(i)], &ys[size_t(i)]);
        curves[size_t(i)] = line.IsCurvePoint(i);
    }
    if (line.IsClosed())
        curves.back() = 0;
    // The end coordinates come from e, because PlaceEnds may have moved an end onto its inserted
    // point.
    xs.front() = e.a.x;
    ys.front() = e.a.y;
    xs.back() = e.b.x;
    ys.back() = e.b.y;
    CPathOptions options;
    if (live) {
        options.liveWindow = BoardViewState().BoardWindow;
        options.drawEnabled = BoardViewState().BoardWindow != nullptr;
    }
    return CContourPath::FromWorld(xs, ys, 0, curves.data(), nullptr, options);
}

// Both ends follow the line into every size.
void GradeEndsAlongLine(Celement& piece, const CutEnds& e, const CContourPath& path)
{
    // Each end is passed with the path point next to it, which shows how the line leaves the
    // outline there. With 5 points these are points 1 and 3; with only 2 they are 1 and 0, so each
    // end gets the opposite one.
    const int n = path.GetCount();
    piece.GradeCutEnds(e.pa, e.pb, Cpoint_type(path.GetX(1), path.GetY(1)),
                       Cpoint_type(path.GetX(n - 2), path.GetY(n - 2)));
}

// The selected internal elements (the line among them) go and the piece is cut along the
// path; its notches go out onto the part each lies on. The new piece, or null.
Celement* SplitAlongPath(Celement& piece, const CutEnds& e, const CContourPath& path)
{
    // The line must be selected, and nothing else that should survive. Pointers to the line must
    // not be used after this call.
    DeleteSelectedSpecials(&piece, 0);
    CNotchArray notches;
    DetachAllNotches(&piece, &notches, false);
    return piece.CutAlongLine(e.pa, e.pb, path.GetCount() - 1, path, &notches);
}

CContourPoint* PointNear(Celement& piece, double x, double y)
{
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        if (std::hypot(p->GetX() - x, p->GetY() - y) < NotchMatchTolerance)
            return p;
    }
    return nullptr;
}

// The new end points of both parts take the grading of the line's grade points on them.
void TakeLineGrading(const CspContour& line, Celement& piece, Celement& made)
{
    const bool second = Design().SecondSizeSetEnabled != 0;
    for (int i = 0; i < line.GetPointCount(); ++i) {
        if (!line.IsGradePoint(i))
            continue;
        const CContourPoint& source = *line.GetPointAt(i);
        CContourPoint* p = PointNear(piece, source.GetX(), source.GetY());
        CContourPoint* q = PointNear(made, source.GetX(), source.GetY());
        // Grading is passed on only where both parts have a point within the notch tolerance of
        // the grade point, so the two cut edges stay alike.
        if (!p || !q)
            continue;
        for (CContourPoint* target : {p, q}) {
            target->SetGradePoint(1);
            for (bool xAxis : {true, false}) {
                CGradedValueArray deltas;
                source.GetArray(deltas, xAxis, false);
                target->SetArray(deltas, xAxis, false, false);
                if (second) {
                    source.GetArraySecondSet(deltas, xAxis, false);
                    target->SetArraySecondSet(deltas, xAxis, false, false);
                }
            }
        }
    }
    // Comes after the loop, when all the line's grade points have been set on both parts.
    GradeIntermediatePoints(piece, 0);
    GradeIntermediatePoints(made, 0);
}

// Where a part's cut edge starts on the line's first point, and which way it runs along it.
struct EdgeWalk {
    CContourPoint* at = nullptr;
    bool backward = false;
};

// The first point gives the place and its neighbour the direction: if the line's second point
// follows it in the part's order, the edge runs forward, if it precedes it, backward. With no
// match the result holds null.
EdgeWalk FindCutEdge(Celement& piece, const Cpoint_type& first, const Cpoint_type& second)
{
    auto on = [](const CContourPoint* p, const Cpoint_type& at) {
        return std::hypot(p->GetX() - at.x, p->GetY() - at.y) < NotchMatchTolerance;
    };
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        if (!on(p, first))
            continue;
        if (on(piece.GetPrevPoint(p), second))
            return {p, true};
        if (on(piece.GetNextPoint(p), second))
            return {p, false};
    }
    return {};
}

void ClearCut()
{
    ClearToolPreview(0);
    CutToolState().g_pieceBeingCut = nullptr;
}

}  // namespace

Celement* PieceBeingCut() { return CutToolState().g_pieceBeingCut; }

void CopyCutLineNotches(const CspContour* line, Celement* piece, Celement* newPiece)
{
    if (!line || !piece || !newPiece || line->IsClosed())
        return;
    const int m = line->GetPointCount();
    // Each part must have more points than the line, so that the walk cannot run round the part
    // and meet its start again: a line of 4 points needs at least 5 in both.
    if (m < 2 || m >= piece->GetPointCount() || m >= newPiece->GetPointCount())
        return;
    Cpoint_type first, second;
    line->GetPointBaseXY(0, &first.x, &first.y);
    line->GetPointBaseXY(1, &second.x, &second.y);
    EdgeWalk walks[2] = {FindCutEdge(*piece, first, second), FindCutEdge(*newPiece, first, second)};
    Celement* parts[2] = {piece, newPiece};
    // Both edges must be found before the first notch is copied, so that neither part gets notches
    // the other lacks.
    if (!walks[0].at || !walks[1].at)
        return;
    for (int k = 0; k < m; ++k) {
        for (const Cnotch* notch : line->GetPointAt(k)->GetNotches())
            for (EdgeWalk& w : walks) {
                // Each part gets a notch object of its own, mirrored where its edge runs against
                // the line.
                auto* copy = new Cnotch(*notch);
                if (w.backward)
                    MirrorNotch(*copy);
                w.at->GetNotches().Add(copy);
            }
        // Each walk moves one point in its own direction, so that on the next pass both stand on
        // the same line point k.
        for (int j = 0; j < 2; ++j)
            walks[j].at =
                walks[j].backward ? parts[j]->GetPrevPoint(walks[j].at) : parts[j]->GetNextPoint(walks[j].at);
    }
    ReplacePieceNotches(*piece, 1, 0);
    ReplacePieceNotches(*newPiece, 1, 0);
}

void CutTool(unsigned flags, int x, int y)
{
    SelectAtClick(flags, x, y);
    // Read after SelectAtClick, because the click may make another piece the current one.
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate())
        return;
    CutToolState().g_pieceBeingCut = piece;
    CspContour* line = FirstSelectedContour(*piece);
    if (!line) {
        Warn(NoLineSelected, "Click an internal contour that runs across the piece.");
        ToolModeState().ToolSubState = 0;
        CutToolState().g_pieceBeingCut = nullptr;
        return;
    }
    CutEnds e = LineEnds(*line);
    // Tested before the undo step is opened, so a refusal here has nothing to take back.
    if (line->GetPointCount() < 2 || !EndsOnOutline(*piece, e)) {
        Warn(EndsOffOutline, "Both ends of the internal contour must lie on the outline of the piece.");
        CutToolState().g_pieceBeingCut = nullptr;
        return;
    }
    // Kept for TakeBackRefusedCut, which needs the old place when the piece itself may be gone.
    const int index = GetCurrentPieceIndex();
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(CutStepName, 1);
    undo->SavePiece(index, 0, nullptr);
    // Stays suspended from the first inserted point until the cut is made. Each way out from here
    // has to resume it.
    SuspendAutoReseam();
    bool inserted = false;
    if (!PlaceEnds(*piece, e, inserted)) {
        Warn(EndsOffOutline, "Both ends of the internal contour must lie on the outline of the piece.");
        // A point already inserted goes with the step.
        if (inserted)
            UndoOpenCutStep(*piece);
        else
            undo->CancelStep();
        ResumeAutoReseam();
        CutToolState().g_pieceBeingCut = nullptr;
        return;
    }
    ClearToolPreview(0);
    // The path passes from the unique_ptr to the shared ToolPath, so every way out below calls
    // ClearToolPreview.
    ToolDispatchState().ToolPath = CuttingPath(*line, e, true).release();
    // The question comes only when an end moves by more than 1/30 in another size: 0.02 cuts
    // without asking, 0.05 asks. Without it the answer is No and the ends keep the grading they
    // have.
    const int answer =
        CutEndsGraded(*e.pa, *e.pb, MatchTolerance) ? AskQuestion(GradedEndsQuestion, IdNo) : IdNo;
    if (answer == IdCancel) {
        UndoOpenCutStep(*piece);
        ResumeAutoReseam();
        ClearCut();
        return;
    }
    if (answer == IdYes) {
        e.pa->SetGradePoint(1);
        e.pb->SetGradePoint(1);
        GradeEndsAlongLine(*piece, e, *ToolDispatchState().ToolPath);
    }
    // SplitAlongPath deletes the line, and its notches are still needed afterwards.
    const std::unique_ptr<CspContour> lineCopy(new CspContour(*line));
    Celement* made = SplitAlongPath(*piece, e, *ToolDispatchState().ToolPath);
    // Must come before SettleCutPieces, which re-seams the parts only if automatic re-seaming is
    // on at that moment.
    ResumeAutoReseam();
    if (!made) {
        // Nothing was cut: the piece keeps its line and its outline as before the click.
        TakeBackRefusedCut(piece, index);
        ClearCut();
        NoteDesignChanged(kDesignGradedNestChanged);
        return;
    }
    // The notches are in place before SettleCutPieces, so its recalculation of the parts includes
    // them.
    CopyCutLineNotches(lineCopy.get(), piece, made);
    SettleCutPieces(*piece, *made);
    // Both indexes are looked up afresh, as the cut may have changed the piece list.
    RebuildPieceGroup(PieceIndexOf(made), 0);
    RebuildPieceGroup(PieceIndexOf(piece), 0);
    undo->EndStep();
    Design().DocumentModified = 1;
    NoteDesignChanged(kDesignGradedNestChanged);
    ClearToolPreview(0);
    InvalidateBoard();
}

// Opens no undo step and does not suspend re-seaming; both are the caller's business. Points
// inserted at the ends stay in the piece even when the result is 0.
int SplitPieceAlongContour(Celement* piece, CspContour* contour, int mode)
{
    if (!piece || !contour || contour->GetPointCount() < 2)
        return 0;
    // SplitAlongPath deletes every selected internal element, so the contour must be the only one.
    DeselectWholePiece(*piece);
    contour->Select(1, nullptr);
    CutEnds e = LineEnds(*contour);
    bool inserted = false;
    if (!PlaceEnds(*piece, e, inserted))
        return 0;
    const std::unique_ptr<CContourPath> path = CuttingPath(*contour, e, false);
    // Here the question does not depend on the ends being graded. Yes grades the ends along the
    // line, and No uses the line's own grading.
    if (mode == ModeAsk) {
        const int answer = AskQuestion(GradedEndsQuestion, IdNo);
        if (answer == IdCancel)
            return 0;
        mode = answer == IdYes ? ModeGradeAlongLine : ModeLineGrading;
    }
    // Filled only for ModeLineGrading, the one mode that reads the line after the cut has deleted
    // it. A mode other than the three named ones cuts without touching the grading.
    std::unique_ptr<CspContour> lineCopy;
    if (mode == ModeGradeAlongLine)
        GradeEndsAlongLine(*piece, e, *path);
    else if (mode == ModeLineGrading)
        lineCopy.reset(new CspContour(*contour));
    Celement* made = SplitAlongPath(*piece, e, *path);
    if (made && lineCopy)
        TakeLineGrading(*lineCopy, *piece, *made);
    return made ? 1 : 0;
}

void InstallCutTool()
{
    // Calls with finish set are ignored, as the tool does its whole work in one click.
    ToolHandlers().click[ToolModeCut] = [](unsigned flags, int x, int y, int finish) {
        if (!finish)
            CutTool(flags, x, y);
    };
}
