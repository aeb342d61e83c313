// Commands 687 and 688: a dart's properties copied, and a dart of them pasted at the
// current piece's selection.

#include <cmath>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/DartDlg.h"
#include "patrona/edittools/DartCreate.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/DartSpread.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/StateReset.h"

namespace {

// Copies the measurements of the selected dart into one shared record and builds a new dart from
// that record on the current piece. Copying only reads the piece: width, depth, cap and drill
// values. Pasting settles a cut point and a pivot across the piece, spreads the outline open at
// the cut point and sets the dart into the opening. The undo step opens just before the first
// change, so a paste that stops earlier leaves no step behind and one that fails later is taken
// back.
constexpr int UndoCommand = 8212;
// The properties the last copy took, fresh again on the program's reset.
CCopiedDart& CopiedProperties()
{
    static CCopiedDart copied;
    return copied;
}
VELMORA_STATE_STRUCT(Tools, CopiedProperties);

int IndexOf(const Celement& piece) { return Design().PieceArray->IndexOfExact(&piece); }

// The caller's flag lets several places ask for the step: the first call begins it and saves the
// piece, later ones return at once. Call it before changing the piece, because the saved copy is
// what a failed paste returns to.
void OpenPasteStep(const Celement& piece, bool& open)
{
    if (open)
        return;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(PasteDartStepName, 1);
    undo->SavePiece(IndexOf(piece), 0);
    open = true;
}

// The far crossing of the outline with the line through S along the sum of its two
// segments' directions turned inwards; null when it lies within the tolerance of S.
CContourPoint* PivotAlongNormal(Celement& piece, CContourPoint* s, bool& open)
{
    const Cpoint_type p = BasePosition(*s), a = BasePosition(*piece.GetPrevPoint(s)),
                      b = BasePosition(*piece.GetNextPoint(s));
    const double la = Distance(p, a), lb = Distance(b, p);
    if (la <= 0.0 || lb <= 0.0)
        return nullptr;
    // Both directions are scaled to unit length, so a long neighbouring segment does not outweigh
    // a short one. With S at (10,0) between (0,0) and (20,0), t is (2,0) and the line runs from S
    // through (10,-2).
    const Cpoint_type t{(p.x - a.x) / la + (b.x - p.x) / lb, (p.y - a.y) / la + (b.y - p.y) / lb};
    CContourPath* path = piece.GetSizePath(Design().BaseSizeIndex);
    if (!path)
        return nullptr;
    CPathIntersection* chain = path->IntersectLine(p.x, p.y, p.x + t.y, p.y - t.x);
    const CPathIntersection* far = nullptr;
    // Where the line crosses the outline several times, the crossing farthest from S wins.
    for (const CPathIntersection* c = chain; c; c = c->Next())
        if (!far || Distance({c->GetX(), c->GetY()}, p) > Distance({far->GetX(), far->GetY()}, p))
            far = c;
    CContourPoint* v = nullptr;
    if (far && Distance({far->GetX(), far->GetY()}, p) > Design().Tolerance) {
        OpenPasteStep(piece, open);
        const int n = piece.GetPointCount();
        v = InsertPiecePoint(piece.GetPointAt(CContourPath::Wrap(far->GetSegmentIndex(), n)), far->GetX(),
                             far->GetY(), &piece, PointInsertOptions{.keepNotches = true});
    }
    // The chosen crossing belongs to the chain, so the chain is freed only after the new point has
    // been made from it.
    if (chain)
        chain->DeleteChain();
    return v;
}

void TakeBack(Celement& piece)
{
    RebuildPieceGroup(IndexOf(piece), 0);
    if (GetUndoManager()->IsStepOpen())
        GetUndoManager()->TakeBackStep([] { CallHook(ToolHandlers().mainCommand, UndoCommand); });
}

// The pasted dart in the opening spread about E; false when the opening is too narrow.
bool PlacePastedDart(Celement& piece, CContourPoint* s, CContourPoint* e)
{
    // Taken before the spread, which moves the outline.
    const double distance = BaseDistance(*s, *e);
    if (!SpreadAtPoint(piece, s, e, CopiedProperties().width / 2, CopiedProperties().width / 2, distance))
        return false;
    DeselectAllContourPoints(1, &piece);
    // After the spread the point following S is the other edge of the opening. Marks A and B must
    // hold this pair, because PlaceDartFromDialog reads the leg ends from them.
    CContourPoint* f = piece.GetNextPoint(s);
    piece.SetMarkedPointA(s);
    piece.SetMarkedPointB(f);
    s->SetSelected(1);
    f->SetSelected(1);
    const Cpoint_type a = BasePosition(*s), b = BasePosition(*f);
    if (Distance(a, b) < Design().Tolerance)
        return false;
    const int overlap = !CopiedProperties().hasCap ? 1 : CopiedProperties().capAtEnd ? 2 : -2;
    // The dialog object only carries the copied values here; it is not run, so the paste asks
    // nothing.
    CDartDlg dlg(CopiedProperties().depth, 1, CopiedProperties().pointOffset > 0, overlap,
                 CopiedProperties().drillMode, CopiedProperties().drillDistance,
                 CopiedProperties().drillRadius, -1, 0, "", CopiedProperties().keepShape);
    PlaceDartFromDialog(dlg, piece, (a.x + b.x) / 2, (a.y + b.y) / 2, a.y - b.y, b.x - a.x);
    return true;
}

}  // namespace

const CCopiedDart& CopiedDart() { return CopiedProperties(); }

bool CopyDartCommandEnabled()
{
    CContourPoint* start = nullptr;
    return GetCurrentPiece() && FindSelectedDart(&start);
}

void CopySelectedDart()
{
    // Cleared first, so that a copy which finds no dart disables pasting instead of keeping the
    // earlier dart on offer.
    CopiedProperties().valid = false;
    Celement* piece = GetCurrentPiece();
    CContourPoint* s = nullptr;
    Cmatper* dart = piece ? FindSelectedDart(&s) : nullptr;
    const CContourPoint* e = dart ? dart->FindEndPoint(*piece, *s) : nullptr;
    if (!e)
        return;
    CopiedProperties().drillMode = dart->GetDrillMode();
    CopiedProperties().drillDistance = dart->GetDrillDistance();
    CopiedProperties().drillRadius = dart->GetDrillRadius();
    CopiedProperties().keepShape = DartDepthIsUniform(*dart, *s, *piece);
    CopiedProperties().pointOffset = dart->GetPointOffset();
    CopiedProperties().layer = dart->GetSizeIndex();
    const Cpoint_type a = BasePosition(*s), b = BasePosition(*e), tip = BasePosition(*dart);
    // Width is the straight distance between the leg ends and depth runs from their middle to the
    // tip: ends (0,0) and (6,0) with the tip at (3,-8) give width 6 and depth 8.
    CopiedProperties().width = Distance(a, b);
    CopiedProperties().depth = Distance(tip, {(a.x + b.x) / 2, (a.y + b.y) / 2});
    const CMeasuredOverlap cap = MeasureDartOverlap(*dart, *piece, *s, *e);
    CopiedProperties().hasCap = cap.mode == 2;
    CopiedProperties().capAtEnd = CopiedProperties().hasCap && cap.side == 1;
    CopiedProperties().valid = true;
}

// An end mark alone needs a selected dart, and two different marks need a piece of more than two
// points and a gap above the tolerance. Other combinations pass here, and PasteCopiedDart settles
// whether they lead to a dart.
bool PasteDartCommandEnabled()
{
    const Celement* piece = GetCurrentPiece();
    if (!CopiedProperties().valid || !piece)
        return false;
    const CContourPoint* s = piece->GetMarkedPointA();
    const CContourPoint* e = piece->GetMarkedPointB();
    CContourPoint* start = nullptr;
    if (!s && e)
        return FindSelectedDart(&start) != nullptr;
    if (s && e && s != e)
        return piece->GetPointCount() > 2 && BaseDistance(*s, *e) > Design().Tolerance;
    return true;
}

void PasteCopiedDart()
{
    Celement* piece = GetCurrentPiece();
    if (!piece || !CopiedProperties().valid)
        return;
    CContourPoint* s = piece->GetMarkedPointA();
    CContourPoint* e = piece->GetMarkedPointB();
    int& reseam = AutoReseamFlags();
    const int savedReseam = reseam;
    // The flags are held by reference and zeroed, so the steps below run with automatic reseaming
    // off. Every way out has to put the saved value back.
    reseam = 0;
    bool open = false;
    // Without a start mark the selected dart gives the place: it is closed within the step, and
    // its start point becomes the cut point.
    if (!s) {
        CContourPoint* start = nullptr;
        Cmatper* dart = FindSelectedDart(&start);
        if (!dart) {
            reseam = savedReseam;
            return;
        }
        OpenPasteStep(*piece, open);
        CloseDart(*piece, start, dart, &e);
        s = start;
        UnselectAttachedObjects(piece, 1);
        DeselectAllContourPoints(1, piece);
    }
    if (s && (!e || e == s))
        e = PivotAlongNormal(*piece, s, open);
    bool placed = false;
    // Half the width has to be less than the distance from cut point to pivot: a copied width of 6
    // needs the two more than 3 apart.
    if (s && e && s != e && CopiedProperties().width / 2 < BaseDistance(*s, *e) &&
        BaseDistance(*s, *e) > Design().Tolerance) {
        OpenPasteStep(*piece, open);
        placed = PlacePastedDart(*piece, s, e);
    }
    reseam = savedReseam;
    // The seams are rebuilt once, after the dart is in and before the recalculation, and the step
    // ends last so that it covers all of this.
    if (placed) {
        if (reseam & AutoReseamRebuild)
            ReseamAfterEdit(*piece);
        piece->Recalc(-1, 1, 0);
        Design().DocumentModified = 1;
        RebuildPieceGroup(IndexOf(*piece), 0);
        GetUndoManager()->EndStep();
    } else if (open) {
        TakeBack(*piece);
    }
}

// An id other than the copy command counts as paste. The result is true even when nothing could be
// done.
bool RunDartClipboardCommand(int id)
{
    if (id == CopyDartCommand)
        CopySelectedDart();
    else if (PasteDartCommandEnabled())
        PasteCopiedDart();
    return true;
}
