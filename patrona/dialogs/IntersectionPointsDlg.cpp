/*
 * Puts contour points where the current piece's outline crosses the outlines of other pieces on
 * the board. The command action opens an undo step and calls IntersectWithPieces, which intersects
 * the current piece with one other piece at a time and runs a modal dialog over the resulting
 * chain of crossings. The dialog moves along the chain, inserts points into the checked pieces and
 * counts them. Those counts travel back to the action, which keeps or cancels the undo step by
 * them.
 */
#include "patrona/dialogs/IntersectionPointsDlg.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "patrona/canvas/PointMarkers.h"
#include "patrona/commands/CommandTable.h"
#include "patrona/commands/PieceCommandSupport.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/AddPointTool.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PieceArray.h"
#include "platform/types.h"

namespace {

using platform::ControlKind;

// Straight distance from the point's base position: a point at (0, 0) and a target of (3, 4) give
// 5.
double BaseGap(const CContourPoint& p, double x, double y)
{
    const Cpoint_type q = BasePosition(p);
    return std::hypot(q.x - x, q.y - y);
}

// The point a crossing is inserted after: the start of the crossed segment, or a point
// this dialog already put on that segment before the crossing.
CContourPoint* InsertionStart(Celement& piece, CContourPoint* start,
                              const std::vector<CContourPoint*>& inserted, double x, double y)
{
    // The crossing record still names the original segment start, so points added since then must
    // be stepped over to keep the outline in order. With the start at 0, added points at 3 and 7
    // and a crossing at 5, the walk moves to 3, stops before 7 and returns 3.
    CContourPoint* after = start;
    const double reach = BaseGap(*start, x, y);
    // The point count bounds the walk, so it ends even if the points lead round in a circle.
    for (int k = 0; k < piece.GetPointCount(); ++k) {
        CContourPoint* next = piece.GetNextPoint(after);
        // Stops at a missing point, at a point this dialog did not add (the end of the segment),
        // or at an added point as far from the start as the crossing or farther.
        if (!next || std::find(inserted.begin(), inserted.end(), next) == inserted.end() ||
            BaseGap(*start, BasePosition(*next).x, BasePosition(*next).y) >= reach)
            break;
        after = next;
    }
    return after;
}

}  // namespace

CContourPoint* InsertCrossingPoint(Celement& piece, CContourPoint* after, double x, double y)
{
    if (!after || piece.GetPointCount() < 2)
        return nullptr;
    CContourPoint* next = piece.GetNextPoint(after);
    const double tolerance = Design().Tolerance;
    // Where the crossing is a point already (pieces touching at a corner) nothing is added.
    if (!next || BaseGap(*after, x, y) <= tolerance || BaseGap(*next, x, y) <= tolerance)
        return nullptr;
    // Only a new grade point has the notches reassigned to it; after any other point they stay as
    // the insertion left them.
    CContourPoint* point = InsertPiecePoint(piece, after, x, y);
    if (point && point->IsGradePoint())
        ReassignNotchesToNewPoint(piece, *point);
    return point;
}

// Keeps plain pointers to the chain and both pieces, so all three must outlive the dialog.
CIntersectionPointsDlg::CIntersectionPointsDlg(CPathIntersection* crossings, Celement& current,
                                               Celement& other, platform::Window* parent)
    : m_record(crossings), m_a(&current), m_b(&other)
{
    SetOwner(parent);
}

platform::DialogTemplate CIntersectionPointsDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Points at intersections";
    t.rect = {0, 0, 300, 150};
    AddControl(t, -1, ControlKind::Static, "Put a point at the marked crossing into", {10, 10, 290, 28});
    AddControl(t, InsertIntoCurrentCheck, ControlKind::CheckBox, "the &current piece", {20, 34, 290, 52});
    AddControl(t, InsertIntoOtherCheck, ControlKind::CheckBox, "the &other piece", {20, 56, 290, 74});
    AddControl(t, InsertButton, ControlKind::DefButton, "&Add", {10, 110, 95, 138});
    AddControl(t, SkipButton, ControlKind::Button, "&Next", {105, 110, 190, 138});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Close", {200, 110, 290, 138});
    return t;
}

bool CIntersectionPointsDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    CheckDlgButton(InsertIntoCurrentCheck, platform::BST_CHECKED);
    CheckDlgButton(InsertIntoOtherCheck, platform::BST_CHECKED);
    // An empty chain ends the dialog with 0, while walking past the last crossing ends it with 1.
    if (!m_record) {
        EndDialog(0);
        ShowCommandMessage(NoPieceIntersectionStringId, "The piece meets no other piece on the board.",
                           platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    ShowCrossing(m_record);
    UpdateInsertButton();
    return true;
}

void CIntersectionPointsDlg::ShowCrossing(CPathIntersection* record)
{
    m_record = record;
    if (!record) {
        EndDialog(1);
        return;
    }
    AddPointMarker(record->GetX(), record->GetY());
    // On the last crossing Next is disabled; Add still works there and closes the dialog
    // afterwards.
    if (platform::Window* skip = GetDlgItem(SkipButton))
        skip->EnableWindow(record->Next() != nullptr);
}

void CIntersectionPointsDlg::UpdateInsertButton()
{
    const bool any = IsDlgButtonChecked(InsertIntoCurrentCheck) == platform::BST_CHECKED ||
                     IsDlgButtonChecked(InsertIntoOtherCheck) == platform::BST_CHECKED;
    if (platform::Window* add = GetDlgItem(InsertButton))
        add->EnableWindow(any);
}

bool CIntersectionPointsDlg::OnCommand(int id, int code)
{
    switch (id) {
    case InsertIntoCurrentCheck:
    case InsertIntoOtherCheck: UpdateInsertButton(); return true;
    case InsertButton: {
        if (!m_record)
            return true;
        const double x = m_record->GetX(), y = m_record->GetY();
        struct Side {
            int check;
            Celement* piece;
            CContourPoint* start;
            std::vector<CContourPoint*>* inserted;
            int* count;
        };
        // Pairs each check box with its piece, segment start, list and counter, so one loop serves
        // both pieces.
        const Side sides[2] = {{InsertIntoCurrentCheck, m_a, m_record->GetPointA(), &m_intoA, &m_insertedA},
                               {InsertIntoOtherCheck, m_b, m_record->GetPointB(), &m_intoB, &m_insertedB}};
        for (const Side& side : sides) {
            if (IsDlgButtonChecked(side.check) != platform::BST_CHECKED || !side.start)
                continue;
            CContourPoint* after = InsertionStart(*side.piece, side.start, *side.inserted, x, y);
            if (CContourPoint* point = InsertCrossingPoint(*side.piece, after, x, y)) {
                // Remembered, counted and recalculated only when a point really went in; a refused
                // crossing leaves the piece as it was.
                side.inserted->push_back(point);
                ++*side.count;
                side.piece->Recalc(-1, 1);
            }
        }
        // Moves on even if neither piece took a point.
        ShowCrossing(m_record->Next());
        return true;
    }
    case SkipButton: ShowCrossing(m_record ? m_record->Next() : nullptr); return true;
    default: return CInMemoryDialog::OnCommand(id, code);
    }
}

bool IntersectionPointsEnabled()
{
    const CPieceArray* pieces = Design().PieceArray.get();
    int onBoard = 0;
    for (int i = 0; pieces && i < pieces->GetSize(); ++i)
        if (const Celement* e = pieces->GetAt(i); e && e->IsOnBoard())
            ++onBoard;
    return onBoard > 1;
}

int IntersectWithPieces(int* inserted)
{
    // Cleared before the early return, so the caller reads 0 when there is no usable current
    // piece.
    if (inserted)
        *inserted = 0;
    Celement* a = GetCurrentPiece();
    if (!a || a->GetPointCount() < 2)
        return 0;
    CPieceArray& pieces = *Design().PieceArray;
    const int base = Design().BaseSizeIndex;
    CUndoManager* undo = GetUndoManager();
    // The current piece is saved once, before any insertion; another piece is saved only when it
    // has a crossing, just before its dialog can change it.
    if (undo)
        undo->SavePiece(GetCurrentPieceIndex(), 0);
    bool anyCrossing = false;
    for (int i = 0; i < pieces.GetSize(); ++i) {
        Celement* b = pieces.GetAt(i);
        if (!b || b == a || !b->IsOnBoard() || b->GetPointCount() < 2)
            continue;
        // Built again for every piece: points put into it for an earlier piece move the
        // indices the crossings name.
        CContourPath pathA(a, a->GetFirstPoint(), a->GetFirstPoint(), base);
        CContourPath pathB(b, b->GetFirstPoint(), b->GetFirstPoint(), base);
        CPathIntersection* chain = pathA.Intersect(pathB);
        // Binds the records to points while the indices still fit the outlines; the dialog's own
        // insertions would shift them.
        ResolveIntersectionPoints(chain, a, b);
        RemoveDuplicateIntersections(chain);
        if (!chain)
            continue;
        anyCrossing = true;
        if (undo)
            undo->SavePiece(i, 0);
        CIntersectionPointsDlg dialog(chain, *a, *b);
        dialog.DoModal();
        // Points added before the user pressed Close count as well; closing does not take them
        // back.
        const int added = dialog.InsertedIntoCurrent() + dialog.InsertedIntoOther();
        if (added > 0)
            Design().DocumentModified = 1;
        if (inserted)
            *inserted += added;
        // Freed only after the dialog has finished, because it walks these records through a plain
        // pointer.
        chain->DeleteChain();
        RebuildPieceGroup(i, 0);
    }
    RebuildPieceGroup(GetCurrentPieceIndex(), 0);
    if (!anyCrossing)
        ShowCommandMessage(NoPieceIntersectionStringId, "The piece meets no other piece on the board.",
                           platform::MB_OK | platform::MB_ICONEXCLAMATION);
    ClearPointMarkers();
    // Also returned when nothing crosses, which is why the command action checks the inserted
    // count too.
    return 1;
}

void AddIntersectionPointsRow(platform::CommandTable& table)
{
    table.AddAction(
        IntersectionPointsCommandId,
        [] {
            // The step is opened before the walk, since IntersectWithPieces saves the pieces as it
            // goes.
            CUndoManager* undo = GetUndoManager();
            if (undo)
                undo->BeginStep(static_cast<unsigned>(IntersectionPointsStepStringId), 1);
            int inserted = 0;
            // A walk that put no point anywhere leaves no step behind.
            const bool changed = IntersectWithPieces(&inserted) == 1 && inserted > 0;
            if (undo) {
                if (changed)
                    undo->EndStep();
                else
                    undo->CancelStep();
            }
        },
        [](platform::CommandUI& ui) { ui.enabled = IntersectionPointsEnabled(); });
}
