// The dart tool's creation of a new dart: two leg ends and the dart point.

#include "patrona/edittools/DartCreate.h"

#include <cstdint>

#include <cmath>

#include "misc/Point.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/DartDlg.h"
#include "patrona/dialogs/DartWindows.h"
#include "patrona/dialogs/RelativePointDlg.h"
#include "patrona/edittools/DartTool.h"
#include "patrona/geomops/ContourLength.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/PointRangeTool.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/DartConstruct.h"
#include "patrona/notches/DartSpread.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"
#include "platform/ui.h"

namespace {

// Carries the making of a dart by mouse through three stages: the first leg end, the second leg
// end and the dart point. BeginDartPress resets the shared state, StartDartAt and
// DartSecondEndClick pick or insert the ends, and the middle point of the preview path then
// follows the mouse along the bisector until DartApexClick builds the dart. In spread mode the
// second end is a pivot, and the piece is opened before the dart point is set. One undo step may
// stay open across these clicks, so the state records what was inserted and Abandon knows whether
// to take back or cancel. The placing and step-ending routines also serve the menu commands.
constexpr int IdlePrompt = 28781;
constexpr int SecondEndPrompt = 60204;
constexpr int ApexTaken = 60247;
constexpr int UndoCommand = 8212;
// Bit of ShowModeInternal that EndNewDartStep switches on so that the new dart can be seen.
constexpr uint32_t DartsShown = 0x8;
constexpr uint32_t WalkingDisplayBit = 0x2000000;

// The dart being made, fresh again on the program's reset.
CDartCreationState& DartUnderWay()
{
    static CDartCreationState state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, DartUnderWay);

int IndexOf(const Celement& piece) { return Design().PieceArray->IndexOfExact(&piece); }

// The step's name depends on the spread mode, so BeginDartPress must have set that before. The
// piece is saved at once, ahead of the first change.
void OpenStep(const Celement& piece)
{
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(DartUnderWay().spreadMode ? SpreadDartStepName : DartStepName, 1);
    undo->SavePiece(IndexOf(piece), 0);
}

// An interaction that inserted points gives up: its step is taken back, nothing of it left
// to redo.
void TakeBack(Celement& piece)
{
    RebuildPieceGroup(IndexOf(piece), 0);
    if (GetUndoManager()->IsStepOpen())
        GetUndoManager()->TakeBackStep([] { CallHook(ToolHandlers().mainCommand, UndoCommand); });
}

// Leaves the creation state as it is; the flags in it are cleared by the next BeginDartPress.
void ToIdle()
{
    ClearToolPreview(0);
    SetStatusPaneTextId(IdlePrompt);
    ToolModeState().ToolSubState = 0;
}

// Gives up after the first leg end: what was inserted goes, or the open step is dropped.
void Abandon(Celement& piece)
{
    // Inserted points or a spread have changed the piece, so the step is undone. With none of them
    // an open step holds no change, as when both ends were existing points and the dart dialog was
    // cancelled.
    if (DartUnderWay().firstInserted || DartUnderWay().secondInserted || DartUnderWay().spread)
        TakeBack(piece);
    else if (GetUndoManager()->IsStepOpen())
        GetUndoManager()->CancelStep();
    ToIdle();
}

CContourPoint* PointUnder(Celement& piece, double x, double y, double radius)
{
    int size = 0;
    double distance = 0;
    return piece.FindPointNear(x, y, size, nullptr, distance, 0, radius, 0, 0, nullptr, 0);
}

// A new grade point on the outline at the press, offered to the point dialog; null when
// the dialog was cancelled (the point is gone again).
CContourPoint* InsertLegEnd(Celement& piece, double x, double y)
{
    CContourPoint* p = AddPointAtCursor(x, y, true, &piece, false, false, true);
    if (!p)
        return nullptr;
    // Along the outline only; the point may come back re-created further along.
    if (!EditPointPosition(p, 1, 1, &p, 0, 0)) {
        piece.RemovePoint(p, 1, 0, 0, 1);
        return nullptr;
    }
    return p;
}

// Start and end may be the same point: StartDartAt marks its first end twice, which stands for a
// range still waiting for its second end.
void SelectEnds(Celement& piece, CContourPoint* start, CContourPoint* end)
{
    DeselectAllContourPoints(0, &piece);
    piece.SetMarkedPointA(start);
    piece.SetMarkedPointB(end);
    start->SetSelected(1);
    end->SetSelected(1);
}

bool DartNearPress(Celement& piece, double x, double y)
{
    CContourPoint* start = nullptr;
    // The reach is the pick distance divided by the root of two, so a distance of 10 looks about
    // 7.07 around the press.
    return FindDartNear(piece, x, y, ToolPickDistance() / std::sqrt(2.0), &start) != nullptr;
}

void FollowBisector(int x, int y)
{
    // The path needs three points because the middle one, index 1, is the dart point being
    // dragged.
    if (ToolModeState().ToolMode != ToolModeDart || !ToolDispatchState().ToolPath ||
        ToolDispatchState().ToolPath->GetCount() < 3)
        return;
    double px = BoardViewState().ViewTransform.DeviceToWorldX(x),
           py = BoardViewState().ViewTransform.DeviceToWorldY(y);
    ProjectPointOnLineThrough(DartUnderWay().midX, DartUnderWay().midY, DartUnderWay().bisectorX,
                              DartUnderWay().bisectorY, &px, &py);
    const int dx = BoardViewState().ViewTransform.WorldToDeviceX(px) - x,
              dy = BoardViewState().ViewTransform.WorldToDeviceY(py) - y;
    // Less than two pixels off the bisector, the dart point moves to the projected place; farther
    // off, the cursor is set back onto the line instead. An offset of (1,1) gives 2 and moves the
    // point, one of (2,0) gives 4 and moves the cursor.
    if (dx * dx + dy * dy < 4)
        ToolDispatchState().ToolPath->MovePointWorld(px, py, 1, 0);
    else
        SetCursorToBoardPoint(BoardViewState().ViewTransform.WorldToDeviceX(px),
                              BoardViewState().ViewTransform.WorldToDeviceY(py));
}

// Slash and spread: the press moved onto the outline along the line from the cut point,
// to the crossing nearest the press.
void OntoOutlineFrom(Celement& piece, const CContourPoint& s, double& x, double& y)
{
    CContourPath* path = piece.GetSizePath(Design().BaseSizeIndex);
    if (!path)
        return;
    const Cpoint_type from = BasePosition(s);
    CPathIntersection* chain = path->IntersectLine(from.x, from.y, x, y);
    // A negative best means no crossing has been taken yet, and without one the press stays where
    // it was. For a cut point at (0,0), a press at (9,0) and crossings at x = 4 and x = 10, the
    // second wins with distance 1 against 5.
    double best = -1.0, bx = x, by = y;
    for (const CPathIntersection* c = chain; c; c = c->Next()) {
        if (std::hypot(c->GetX() - from.x, c->GetY() - from.y) < Design().Tolerance)
            continue;
        const double d = std::hypot(c->GetX() - x, c->GetY() - y);
        if (best < 0 || d < best) {
            best = d;
            bx = c->GetX();
            by = c->GetY();
        }
    }
    if (chain)
        chain->DeleteChain();
    x = bx;
    y = by;
}

// The piece spread open at the range start (the cut point) about the range end (the
// pivot) and the dart's preview between the cut point and its duplicate.
int SpreadAndPreview(Celement& piece)
{
    ClearToolPreview(0);
    if (!SpreadRangeForDart(piece))
        return 0;
    // Set only once the piece really is open, because Abandon takes the step back on this flag.
    DartUnderWay().spread = true;
    return SetDartAxisPreview(piece);
}

// A dart point beyond the board's scroll range widens it.
void WidenScrollRangeBy(const Celement& piece)
{
    double box[4];
    piece.GetWorldBounds(box[0], box[1], box[2], box[3]);
    bool wider = false;
    for (int i = 0; i < 4; ++i) {
        // The first two values are lower limits and the last two upper ones, and the range only
        // grows: extents 0, 0, 100, 100 with piece bounds 10, -5, 90, 120 become 0, -5, 100, 120.
        const bool beyond =
            i < 2 ? box[i] < BoardState().DocumentExtents[i] : box[i] > BoardState().DocumentExtents[i];
        if (beyond)
            BoardState().DocumentExtents[i] = box[i];
        wider = wider || beyond;
    }
    if (auto* board = dynamic_cast<CBoard*>(BoardViewState().BoardWindow); board && wider)
        board->UpdateScrollBars();
}

}  // namespace

// Takes mark A as the cut point and mark B as the pivot, and on success leaves the marks on the
// two edges of the opening, ready for a dart. On failure the marks are not touched here. The
// widths are asked for before the piece changes, so Cancel leaves it as it was. Callers open the
// undo step beforehand.
bool SpreadRangeForDart(Celement& piece)
{
    CContourPoint* cut = piece.GetMarkedPointA();
    CContourPoint* pivot = piece.GetMarkedPointB();
    double startWidth = 0.0, endWidth = 0.0;
    if (!cut || !pivot)
        return false;
    if (!RunSpreadWidthsWindow(startWidth, endWidth))
        return false;
    const Cpoint_type c = BasePosition(*cut), v = BasePosition(*pivot);
    if (!SpreadAtPoint(piece, cut, pivot, startWidth, endWidth, std::hypot(c.x - v.x, c.y - v.y)))
        return false;
    SelectEnds(piece, cut, piece.GetNextPoint(cut));
    return true;
}

const CDartCreationState& DartCreationState() { return DartUnderWay(); }

// Returns 1 when the first leg end is set and the preview has begun, 0 when the press starts no
// dart. An existing point comes first, then a nearby dart turns the press away, and only then is a
// new point put on the outline.
int StartDartAt(int x, int y, double radius, unsigned flags)
{
    double qx = BoardViewState().ViewTransform.DeviceToWorldX(x),
           qy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    const int under = PickPieceAt(x, y, 1);
    if (under >= 0)
        ActivatePiece(under, 1, 0, 0);
    Celement* piece = under >= 0 ? GetCurrentPiece() : nullptr;
    if (!piece || piece->IsTemplate())
        return 0;
    // An existing point of the piece starts the range with its rubber band.
    const bool pickPoints = ToolDispatchState().SnapTargets.points && !(flags & platform::MK_CONTROL);
    if (CContourPoint* p = pickPoints ? PointUnder(*piece, qx, qy, radius) : nullptr) {
        // Nothing has been changed on this way, so no undo step is opened; a later click opens it
        // when needed.
        SelectEnds(*piece, p, p);
        StartToolPathAtWorld(p->GetX(), p->GetY());
        return 1;
    }
    if (DartNearPress(*piece, qx, qy))
        return 0;
    // Snapping may shift the position, so it comes before the distance to the contour is measured.
    if (PieceSnapSettings().SnapToContoursIntersections)
        SnapToContourIntersections(qx, qy, radius, 0, under, nullptr, 0, 1);
    if (!PieceSnapSettings().SnapToContoursLines || DistanceToPieceContour(qx, qy, *piece) >= radius)
        return 0;
    OpenStep(*piece);
    // Tells the second click that a step is already open, and that giving up must take it back.
    DartUnderWay().firstInserted = true;
    // Held off while the point is inserted and possibly moved by the dialog. Both ways out have to
    // resume it; only the successful one goes on to reseam, as the other restores the saved piece.
    SuspendAutoReseam();
    CContourPoint* p = InsertLegEnd(*piece, qx, qy);
    if (!p) {
        // Taking the point out again leaves the grading its insertion gave the neighbouring
        // points: the piece as the step saved it comes back.
        DartUnderWay().firstInserted = false;
        ResumeAutoReseam();
        TakeBack(*piece);
        return 0;
    }
    SelectEnds(*piece, p, p);
    StartToolPathAtWorld(p->GetX(), p->GetY());
    if (ResumeAutoReseam())
        ReseamAfterEdit(*piece);
    return 1;
}

// Returns 0 without touching the old preview when an end is missing or the two lie closer than the
// tolerance. Otherwise it replaces the path with one through start, middle and end, and notes the
// middle and a second point on the bisector for the dragging.
int SetDartAxisPreview(Celement& piece)
{
    CContourPoint* s = piece.GetMarkedPointA();
    CContourPoint* e = piece.GetMarkedPointB();
    if (!s || !e || s == e)
        return 0;
    const Cpoint_type a = BasePosition(*s), b = BasePosition(*e);
    if (std::hypot(a.x - b.x, a.y - b.y) < Design().Tolerance)
        return 0;
    DartUnderWay().midX = (a.x + b.x) / 2;
    DartUnderWay().midY = (a.y + b.y) / 2;
    // The bisector is kept as a point, not as a direction: ends (0,0) and (4,0) give the middle
    // (2,0) and the bisector point (2,4).
    DartUnderWay().bisectorX = DartUnderWay().midX + (a.y - b.y);
    DartUnderWay().bisectorY = DartUnderWay().midY + (b.x - a.x);
    // The tool state owns the path through a plain pointer, so the old one is deleted before the
    // released new one takes its place.
    delete ToolDispatchState().ToolPath;
    const double xs[3] = {a.x, DartUnderWay().midX, b.x}, ys[3] = {a.y, DartUnderWay().midY, b.y};
    CPathOptions options;
    options.liveWindow = GetBoardWindow();
    options.drawEnabled = options.liveWindow != nullptr;
    ToolDispatchState().ToolPath = CContourPath::FromWorld(xs, ys, 0, nullptr, nullptr, options).release();
    // The cursor starts on the middle of the opening, where the dart point is drawn, so the drag
    // begins on the bisector.
    SetCursorToBoardPoint(BoardViewState().ViewTransform.WorldToDeviceX(DartUnderWay().midX),
                          BoardViewState().ViewTransform.WorldToDeviceY(DartUnderWay().midY));
    return 1;
}

void DartSecondEndClick(unsigned flags, int x, int y)
{
    ClearToolPreview(0);
    platform::Window::ReleaseCapture();
    Celement* piece = GetCurrentPiece();
    if (!piece || !piece->GetMarkedPointA()) {
        ToIdle();
        return;
    }
    // Control gives the dart up. With an existing point as first end there is no step to take
    // back.
    if (flags & platform::MK_CONTROL) {
        if (DartUnderWay().firstInserted)
            TakeBack(*piece);
        ToIdle();
        return;
    }
    SetStatusPaneTextId(SecondEndPrompt);
    CContourPoint* s = piece->GetMarkedPointA();
    const double qx = BoardViewState().ViewTransform.DeviceToWorldX(x),
                 qy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    int ok = 0;
    CContourPoint* p = PointUnder(*piece, qx, qy, ToolPickDistance());
    if (p) {
        piece->SetMarkedPointB(p);
        // Gives 0 when the point found is the first end itself or lies within the tolerance of it.
        ok = SetDartAxisPreview(*piece);
    }
    // Pressing the first end again does not insert a point; ok stays 0 and the dart is abandoned
    // below.
    if (!ok && p != s) {
        // Not an existing point: a new leg end on the outline at the press.
        piece->SetMarkedPointA(s);
        // An inserted first end opened the step already, and both insertions belong in that one.
        if (!DartUnderWay().firstInserted)
            OpenStep(*piece);
        double px = qx, py = qy;
        if (DartUnderWay().spreadMode)
            OntoOutlineFrom(*piece, *s, px, py);
        CContourPoint* q = InsertLegEnd(*piece, px, py);
        if (!q) {
            // The whole step goes, including a first end inserted by the earlier click.
            TakeBack(*piece);
            ToIdle();
            return;
        }
        SelectEnds(*piece, s, q);
        DartUnderWay().secondInserted = true;
        if (DartUnderWay().spreadMode)
            ok = q != s && q != piece->GetNextPoint(s) && q != piece->GetPrevPoint(s);
        else
            ok = SetDartAxisPreview(*piece);
    }
    if (DartUnderWay().spreadMode && ok) {
        // With two existing points nothing has opened a step yet, and the spread is about to
        // change the piece.
        if (!GetUndoManager()->IsStepOpen())
            OpenStep(*piece);
        ok = SpreadAndPreview(*piece);
    }
    if (!ok) {
        Abandon(*piece);
        return;
    }
    // From here on mouse moves drag the dart point, and the next click is the one that sets it.
    ToolModeState().ToolSubState = DartStepApex;
}

// Sets the dart point where the preview has it and closes the interaction. ToIdle comes last on
// the normal way because it clears the preview path, from which FinishNewDart reads the dart
// point.
void DartApexClick()
{
    ToolModeState().ToolSubState = 0;
    CUndoManager* undo = GetUndoManager();
    // No step is open yet when both ends were existing points and no spread was made.
    // FinishNewDart saves the piece into it only after the dialog is accepted, so Cancel leaves an
    // empty step for Abandon to drop.
    if (!undo->IsStepOpen())
        undo->BeginStep(DartUnderWay().spreadMode ? SpreadDartStepName : DartStepName, 1);
    platform::Window::ReleaseCapture();
    SetStatusPaneTextId(ApexTaken);
    Celement* piece = GetCurrentPiece();
    if (!piece) {
        ToIdle();
        return;
    }
    // Lengths walked without darts need the piece's sizes fresh before the dart goes in.
    const bool walking = (Design().ShowModePiece & WalkingDisplayBit) && WalkingSkipDart();
    if (walking)
        piece->Recalc(-1, 0, 0);
    if (FinishNewDart()) {
        EndNewDartStep(*piece);
        if (walking)
            piece->Recalc(-1, 1, 0);
    } else {
        Abandon(*piece);
    }
    ToIdle();
}

// Finishes a successful dart for both the tool and the menu commands. Dart display is switched on
// before the recalculation; if it was off, darts on the other pieces appear as well, so all pieces
// are recalculated and the board is redrawn.
void EndNewDartStep(Celement& piece, bool recalc)
{
    CDesignContext& d = Design();
    const bool wereShown = (d.ShowModeInternal & DartsShown) != 0;
    d.ShowModeInternal |= DartsShown;
    if (recalc)
        piece.Recalc(-1, 1, 0);
    RebuildPieceGroup(IndexOf(piece), 0);
    GetUndoManager()->EndStep();
    NoteDesignChanged(kDesignGradedNestChanged);
    d.DocumentModified = 1;
    if (!wereShown) {
        d.PieceArray->RecalcAll(1);
        if (platform::Surface* board = GetBoardWindow())
            board->InvalidateRect(nullptr);
    }
}

Cmatper* PlaceDartFromDialog(const CDartDlg& dlg, Celement& piece, double midX, double midY, double dirX,
                             double dirY)
{
    CContourPoint* s = piece.GetMarkedPointA();
    CContourPoint* e = piece.GetMarkedPointB();
    // The direction may have any length, since it is divided by n. A zero direction uses 1
    // instead, which avoids dividing by zero and puts the tip on the middle.
    double n = std::hypot(dirX, dirY);
    if (n == 0.0)
        n = 1.0;
    // A positive depth goes against the direction: middle (5,0), direction (0,10) and depth 4 give
    // (5,-4), while depth -4 gives (5,4).
    const double apexX = midX - dlg.depth / n * dirX, apexY = midY - dlg.depth / n * dirY;
    // The shape is carried to all sizes before the dart is built, on freshly recalculated sizes,
    // and only when both leg ends are marked.
    if (dlg.allSizes && s && e) {
        piece.Recalc(-1, 1, 0);
        KeepDartShapeInAllSizes(piece, *s, *e, apexX, apexY, true);
    }
    Cmatper* dart = BuildDart(s, e, dlg.overlap, apexX, apexY, &piece, dlg.drillMode, dlg.drillDistance,
                              dlg.drillRadius, dlg.layer, dlg.name);
    // BuildDart may give null, which is passed on to the caller; the scroll range is widened only
    // for a dart that exists.
    if (dart)
        WidenScrollRangeBy(piece);
    return dart;
}

int FinishNewDart()
{
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate() || !ToolDispatchState().ToolPath ||
        ToolDispatchState().ToolPath->GetCount() < 3)
        return 0;
    const double dx = ToolDispatchState().ToolPath->GetX(1) - DartUnderWay().midX,
                 dy = ToolDispatchState().ToolPath->GetY(1) - DartUnderWay().midY;
    double depth = std::hypot(dx, dy);
    // The sign matches PlaceDartFromDialog, which subtracts the direction. With middle (2,0),
    // bisector point (2,4) and the dart point at (2,-3) the product is -12, so depth stays 3 and
    // leads back to (2,-3); a dart point on the bisector point's side gets a negative depth.
    if (dx * (DartUnderWay().bisectorX - DartUnderWay().midX) +
            dy * (DartUnderWay().bisectorY - DartUnderWay().midY) >
        0)
        depth = -depth;
    int mode = 0;
    double distance = 0.0, radius = 0.0;
    ReadDartDrillSettings(mode, distance, &radius);
    CDartDlg dlg(depth, 1, 0, ReadDartOverlap(0), mode, distance, radius, -1, 0, "", 0);
    if (!piece->GetMarkedPointA() || !piece->GetMarkedPointB() || !RunDartDialog(dlg))
        return 0;
    GetUndoManager()->SavePiece(IndexOf(*piece), 0);
    // The tip is worked out again from the dialog's depth, so a value typed there overrides the
    // dragged position, still along the bisector.
    PlaceDartFromDialog(dlg, *piece, DartUnderWay().midX, DartUnderWay().midY,
                        DartUnderWay().bisectorX - DartUnderWay().midX,
                        DartUnderWay().bisectorY - DartUnderWay().midY);
    return 1;
}

// Ties the bisector dragging to the board's mouse moves for the dart point stage.
void InstallDartCreation()
{
    ChainBoardMove(DartStepApex, [](unsigned, int x, int y) { FollowBisector(x, y); });
}

// Must run before StartDartAt: the whole state is replaced, so insertion and spread flags of an
// earlier dart cannot make Abandon take back the wrong thing. Alt selects slash and spread for
// this dart.
void BeginDartPress(bool alt)
{
    DartUnderWay() = CDartCreationState{};
    DartUnderWay().spreadMode = alt;
}
