// The main window's commands that place a new dart on the current piece's selected points.

#include <cmath>
#include <cstdio>
#include <string>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/DartDlg.h"
#include "patrona/dialogs/DartRowDlg.h"
#include "patrona/edittools/DartCreate.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartConstruct.h"
#include "patrona/notches/DartSpread.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/profile.h"

namespace {

// Runs the menu commands that put darts on the marked range of the current piece, or close or
// delete the selected ones. The enabling checks are repeated when a command runs, so a call that
// does not fit the selection changes nothing. A plain dart and a row ask for their values before
// the undo step opens, while the spread dart opens its step first because finding the pivot may
// already insert a point. New darts end their step through EndNewDartStep, and a spread given up
// halfway is taken back.
constexpr int UndoCommand = 8212;

bool FarApart(const CContourPoint& a, const CContourPoint& b)
{
    return BaseDistance(a, b) > Design().Tolerance;
}

bool FarApartRange(const Celement& piece)
{
    const CContourPoint* s = piece.GetMarkedPointA();
    const CContourPoint* e = piece.GetMarkedPointB();
    return s && e && s != e && FarApart(*s, *e);
}

// Only the first 29 characters are read, and text that does not start with a number gives 1.0:
// "2.5cm" yields 2.5, "abc" yields 1.0.
double SettingLength(const char* key)
{
    const std::string text =
        platform::GetProfileString(platform::kVelmoraIni, NotchSettingsSection(), key, "1.0").substr(0, 29);
    double value = 1.0;
    return std::sscanf(text.c_str(), "%lf", &value) == 1 ? value : 1.0;
}

// The dart dialog with the next dart's defaults; false on Cancel.
bool AskNewDart(CDartDlg& dlg)
{
    int mode = 0;
    double distance = 0.0, radius = 0.0;
    ReadDartDrillSettings(mode, distance, &radius);
    // The passed dialog is overwritten whatever it held, so the values callers construct it with
    // are placeholders. They last only until this assignment, even on Cancel.
    dlg =
        CDartDlg(SettingLength("DartDepth"), 1, 0, ReadDartOverlap(0), mode, distance, radius, -1, 0, "", 0);
    return RunDartDialog(dlg);
}

// The dart between the piece's range ends: centred on their middle, a positive depth to
// the right of the way from start to end.
void PlaceOnRange(const CDartDlg& dlg, Celement& piece)
{
    // Both marks must be set, as they are dereferenced unchecked. From (0,0) to (10,0) the middle
    // is (5,0) and the direction (0,10), so a depth of 4 puts the tip at (5,-4).
    const Cpoint_type s = BasePosition(*piece.GetMarkedPointA()), e = BasePosition(*piece.GetMarkedPointB());
    PlaceDartFromDialog(dlg, piece, (s.x + e.x) / 2, (s.y + e.y) / 2, s.y - e.y, e.x - s.x);
}

void TakeBack(Celement& piece)
{
    RebuildPieceGroup(Design().PieceArray->IndexOfExact(&piece), 0);
    if (GetUndoManager()->IsStepOpen())
        GetUndoManager()->TakeBackStep([] { CallHook(ToolHandlers().mainCommand, UndoCommand); });
}

// The pivot across the piece from S along the inward normal of the segment that starts at
// S: the crossing nearest S + n that lies at least the tolerance from S.
CContourPoint* PivotAcross(Celement& piece, CContourPoint* s)
{
    const Cpoint_type a = BasePosition(*s), b = BasePosition(*piece.GetNextPoint(s));
    const double l = std::hypot(b.x - a.x, b.y - a.y);
    CContourPath* path = piece.GetSizePath(Design().BaseSizeIndex);
    if (l <= 0.0 || !path)
        return nullptr;
    // The probe point one unit inwards tells the two sides of the line apart. With S at (0,0) and
    // the segment along +x it is (0,-1): a crossing at (0,-3) is 2 away from it and one at (0,3)
    // is 4 away, so the inner one is taken.
    const Cpoint_type n{a.x + (b.y - a.y) / l, a.y - (b.x - a.x) / l};
    CPathIntersection* chain = path->IntersectLine(a.x, a.y, n.x, n.y);
    const CPathIntersection* chosen = nullptr;
    double best = 0.0;
    for (const CPathIntersection* c = chain; c; c = c->Next()) {
        // The line starts on the outline, so S itself can turn up as a crossing and has to be
        // passed over.
        if (std::hypot(c->GetX() - a.x, c->GetY() - a.y) < Design().Tolerance)
            continue;
        const double d = std::hypot(c->GetX() - n.x, c->GetY() - n.y);
        if (!chosen || d < best) {
            chosen = c;
            best = d;
        }
    }
    // The coordinates are copied out because the chosen crossing goes with the chain.
    const Cpoint_type at = chosen ? Cpoint_type{chosen->GetX(), chosen->GetY()} : a;
    if (chain)
        chain->DeleteChain();
    if (!chosen)
        return nullptr;
    CContourPoint* e = AddPointAtCursor(at.x, at.y, true, &piece, false, false, true);
    return e == s ? nullptr : e;
}

void DartOnRange(Celement& piece)
{
    CDartDlg dlg(0, 1, 0, 1, 9, 0, 0, -1, 0, "", 0);
    // Asking before the step opens means that Cancel has nothing to undo.
    if (!AskNewDart(dlg))
        return;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(DartStepName, 1);
    undo->SavePiece(Design().PieceArray->IndexOfExact(&piece), 0);
    piece.Recalc(-1, 1, 0);
    PlaceOnRange(dlg, piece);
    EndNewDartStep(piece);
}

void SpreadDartOnRange(Celement& piece)
{
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(SpreadDartStepName, 1);
    undo->SavePiece(Design().PieceArray->IndexOfExact(&piece), 0);
    CContourPoint* s = piece.GetMarkedPointA();
    CContourPoint* e = piece.GetMarkedPointB();
    bool changed = false;
    // A range of one point has no pivot yet, so one is inserted across the piece. No pivot means
    // nothing was changed, and the step is simply cancelled.
    if (e == s) {
        e = PivotAcross(piece, s);
        if (!e) {
            undo->CancelStep();
            return;
        }
        changed = true;
        CContourPoint* p = s;
        // Selects the points from the one after S up to the pivot; the count stops the walk after
        // one round should the pivot not be met.
        for (int i = piece.GetPointCount(); i > 0 && p != e; --i) {
            p = piece.GetNextPoint(p);
            p->SetSelected(1);
        }
    }
    // SpreadRangeForDart takes mark A as the cut point and mark B as the pivot, so a newly
    // inserted pivot has to be marked before it runs.
    piece.SetMarkedPointA(s);
    piece.SetMarkedPointB(e);
    piece.Recalc(-1, 1, 0);
    CDartDlg dlg(0, 1, 0, 1, 9, 0, 0, -1, 0, "", 0);
    const bool spread = SpreadRangeForDart(piece);
    // A successful spread moves the marks to the two edges of the opening, so this tests the width
    // of the opening and no longer the distance to the pivot.
    bool ok = spread && FarApartRange(piece);
    if (ok) {
        piece.Recalc(-1, 1, 0);
        ok = AskNewDart(dlg);
    }
    if (!ok) {
        // An inserted pivot or a finished spread has altered the piece and must be taken back;
        // otherwise cancelling the step is enough.
        if (spread || changed)
            TakeBack(piece);
        else
            undo->CancelStep();
        return;
    }
    PlaceOnRange(dlg, piece);
    EndNewDartStep(piece);
}

// Command 684: a row of spread darts along the selected run.
void DartRowOnRange(Celement& piece)
{
    int mode = 0;
    double distance = 0.0, radius = 0.0;
    ReadDartDrillSettings(mode, distance, &radius);
    CDartRowDlg dlg(SettingLength("DartWidth"), SettingLength("DartDepth"), 1, 0, ReadDartOverlap(0), mode,
                    distance, radius, -1, 0);
    if (!RunDartRowDialog(dlg))
        return;
    CDartRowValues row;
    // Angle, depth, width and drill distance are each handed over as a first and a last value for
    // the row.
    row.count = dlg.count;
    row.angle = dlg.GetFirstNumber(), row.lastAngle = dlg.GetLastNumber();
    row.depth = dlg.depth, row.lastDepth = dlg.lastDepth;
    row.width = dlg.width, row.lastWidth = dlg.GetLastWidth();
    row.drillDistance = dlg.GetFirstDrillValue(), row.lastDrillDistance = dlg.GetLastDrillValue();
    row.dart = {dlg.GetOverlapMode(), dlg.GetDrillMode(), dlg.GetDrillSize(), dlg.GetLayerIndex(),
                dlg.keepShape != 0};
    int& reseam = AutoReseamFlags();
    const int savedReseam = reseam;
    // Reseaming stays off while the row goes in, then runs once for the finished outline, still
    // inside the undo step.
    reseam = 0;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(DartRowStepName, 1);
    undo->SavePiece(Design().PieceArray->IndexOfExact(&piece), 0);
    InsertDartsAlongRange(piece, piece.GetMarkedPointA(), piece.GetMarkedPointB(), row);
    reseam = savedReseam;
    if (reseam & AutoReseamRebuild)
        ReseamAfterEdit(piece);
    EndNewDartStep(piece, true);
}

// Commands 660 and 680: every selected dart deleted, or closed first, in one step.
void RemoveSelectedDarts(Celement& piece, bool close)
{
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(close ? CloseDartsStepName : DeleteDartsStepName, 1);
    undo->SavePiece(Design().PieceArray->IndexOfExact(&piece), 0);
    piece.Recalc(-1, 1, 0);
    int& reseam = AutoReseamFlags();
    const int savedReseam = reseam;
    reseam = 0;
    bool any = false;
    CContourPoint* start = nullptr;
    // Each pass deletes the dart it found, so the search ends when no selected dart is left.
    while (Cmatper* dart = FindSelectedDart(&start)) {
        if (close)
            CloseDart(piece, start, dart, nullptr);
        // When the dart heads its point's list, the next object has to become the head before the
        // dart is deleted, or the point would keep a dangling pointer.
        if (start->GetFirstAttached() == dart)
            start->SetFirstAttached(dart->GetNextAttached());
        dart->Unlink();
        delete dart;
        any = true;
    }
    reseam = savedReseam;
    // Reseaming, recalculation and the modified mark follow only when a dart was removed; the step
    // is ended either way.
    if (any) {
        if (reseam & AutoReseamRebuild)
            ReseamAfterEdit(piece);
        piece.Recalc(-1, 1, 0);
        RebuildPieceGroup(Design().PieceArray->IndexOfExact(&piece), 0);
        Design().DocumentModified = 1;
    }
    undo->EndStep();
}

}  // namespace

bool SelectedDartsCommandEnabled()
{
    const Celement* piece = GetCurrentPiece();
    CContourPoint* start = nullptr;
    return piece && !piece->IsTemplate() && FindSelectedDart(&start);
}

// The close command closes each dart before deleting it; another id deletes without closing.
bool RunSelectedDartsCommand(int id)
{
    Celement* piece = GetCurrentPiece();
    if (piece && SelectedDartsCommandEnabled())
        RemoveSelectedDarts(*piece, id == CloseDartsCommand);
    return true;
}

// The spread command also accepts a single marked point, for which SpreadDartOnRange finds the
// pivot. The row needs more than two separate ends: the outline between them must measure at least
// the tolerance too. Templates are turned away in RunDartRangeCommand, not here.
bool DartRangeCommandEnabled(int id)
{
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->GetPointCount() <= 2)
        return false;
    CContourPoint* s = piece->GetMarkedPointA();
    CContourPoint* e = piece->GetMarkedPointB();
    if (id == SpreadDartOnRangeCommand)
        return s && e && (e == s || FarApart(*s, *e));
    if (id == DartRowOnRangeCommand)
        return FarApartRange(*piece) &&
               piece->LengthBetweenPoints(Design().BaseSizeIndex, s, e, 1) >= Design().Tolerance;
    return FarApartRange(*piece);
}

// True is returned in every case, including when the checks refuse the command.
bool RunDartRangeCommand(int id)
{
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate() || piece->GetPointCount() < 3 || !DartRangeCommandEnabled(id))
        return true;
    if (id == SpreadDartOnRangeCommand)
        SpreadDartOnRange(*piece);
    else if (id == DartRowOnRangeCommand)
        DartRowOnRange(*piece);
    else
        DartOnRange(*piece);
    return true;
}
