/*
 * Joins two pieces along the edges crossed by a line drawn from one press to the next. The first
 * press activates a piece and starts the tool path; the second reads the line's start from that
 * path and takes the active piece as the first of the pair, so both must survive between the
 * presses. After the options dialog, Join turns and moves the second piece on to the first and
 * either stops there or merges the two, all in one undo step.
 */
#include "patrona/edittools/JoinTool.h"

#include <algorithm>
#include <cstdlib>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/SeamCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlacementGroups.h"
#include "patrona/piece/StatusPanes.h"

namespace {

using platform::ControlKind;

constexpr int IdYes = 6, IdNo = 7;
constexpr int JoinStep = 60051;
constexpr int StatusFirstRefused = 60303;
constexpr int StatusFirstPicked = 60304;
constexpr int StatusAligned = 60305;
constexpr int StatusMerged = 60306;
constexpr int StatusSecondRefused = 60307;
constexpr int StatusOptions = 60308;
constexpr int StatusTooFewPieces = 60309;
constexpr int SeamSideQuestion = 60561;
// Orientation bits that survive the end of a pairing (the paired and mirrored bits go).
constexpr int KeptOrientationBits = 0x3;

Celement* PieceAt(int index) { return Design().PieceArray ? Design().PieceArray->GetAt(index) : nullptr; }
// Gives -1 for an empty or absent piece array.
int LastIndex() { return Design().PieceArray ? Design().PieceArray->GetSize() - 1 : -1; }

// A press counts when it lies inside the piece's base-size outline (not on it) and, for a
// piece with its seam on the other side and a cut-line piece, the user agrees.
bool AcceptPiece(int index, int refused, double x, double y)
{
    Celement* piece = PieceAt(index);
    // The second press passes the first piece as `refused`, so a piece can't be joined to itself;
    // the first press passes -1.
    if (!piece || index == refused || HitTestContour(x, y, *piece) != 1)
        return false;
    if (piece->GetSeamSide() == -1 && piece->GetLinkedPiece())
        return AskQuestion(SeamSideQuestion, IdNo) == IdYes;
    return true;
}

void FirstPress(int x, int y)
{
    if (!Design().PieceArray || Design().PieceArray->GetCount(1) < 2) {
        SetStatusPaneTextId(StatusTooFewPieces);
        return;
    }
    const int index = PickPieceAt(x, y, 1);
    if (!AcceptPiece(index, -1, BoardViewState().ViewTransform.DeviceToWorldX(x),
                     BoardViewState().ViewTransform.DeviceToWorldY(y))) {
        SetStatusPaneTextId(StatusFirstRefused);
        return;
    }
    ActivatePiece(index, 1, 0, 0);
    // The path's first point is later read back as the start of the line that picks the edges.
    StartToolPathAt(x, y);
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
    ToolModeState().ToolSubState = JoinFirstPicked;
    SetStatusPaneTextId(StatusFirstPicked);
}

// Two pieces of one quantity group that became one: the group goes, its head keeps half
// the quantity and, after an odd pairing, no pairing bits.
void DissolveJoinedGroup(int mergedIndex, bool oddPair)
{
    const int head = FindPieceGroupHead(mergedIndex);
    Celement* piece = PieceAt(head);
    if (!piece)
        return;
    // The sign of the quantity is dropped and the half never falls below 1: -4 gives 2, 3 gives 1
    // and 1 stays 1.
    const int quantity = std::abs(piece->GetQuantity());
    DissolvePieceGroup(head);
    piece->SetQuantity(std::max(1, quantity / 2));
    // Flags of 0x7, for example, become 0x3.
    if (oddPair)
        piece->SetOrientationFlags(piece->GetOrientationFlags() & KeptOrientationBits);
}

// Expects valid, different indices, which SecondPress has checked. The line from (x1, y1) to (x2,
// y2) chooses the edge of each piece.
void Join(int first, int second, double x1, double y1, double x2, double y2, const CJoinOptionsDlg& options)
{
    Celement* a = PieceAt(first);
    Celement* b = PieceAt(second);
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(JoinStep, 1);
    // Both pieces are saved before the first change, so that undo brings back the outlines as they
    // stood before the clean-up below.
    undo->SavePiece(first, 0);
    undo->SavePiece(second, 0);
    SuspendAutoReseam();
    const CBoardWaitCursor wait;
    Design().DocumentModified = 1;
    a->RemoveCollinearPoints(0.0, 0, 0, 1);
    b->RemoveCollinearPoints(0.0, 0, 0, 1);
    // The starting points are noted only after the collinear points are gone, so the pointers
    // refer to points that are still in the outlines.
    CContourPoint* firstOfA = a->GetFirstPoint();
    CContourPoint* firstOfB = b->GetFirstPoint();
    // Alignment works on the edge from an outline's last point to its first, so each outline is
    // made to start just after its crossed edge.
    OrientJoinEdges(first, second, x1, y1, x2, y2);
    a->Recalc(-1, 0, 0);
    AlignJoinPiece(first, second);

    bool merged = false, sameGroup = false, oddPair = false;
    if (options.alignOnly) {
        // The shifted starts served only the alignment; pieces that stay separate get their own
        // starting points back.
        a->SetFirstPoint(firstOfA);
        b->SetFirstPoint(firstOfB);
        if (IsSnapGridActive())
            SnapPieceToGrid(second);
        if (options.removeSeam) {
            RemoveSeamAllowance(*b);
            b->Recalc(-1, 1, 0);
        }
        a->Recalc(-1, 1, 0);
        SetStatusPaneTextId(StatusAligned);
    } else {
        // Merging needs the edges to meet in each size, so this refines the base-size alignment
        // above, which must come first because it also carries the second size set.
        AlignJoinPiecePerSize(first, second);
        sameGroup = FindPieceGroupHead(first) == FindPieceGroupHead(second);
        // Group membership and the distance between the indices must be read before the merge,
        // which may dissolve a group and remove a piece. Indices 4 and 7 differ by 3 and so count
        // as an odd pair.
        oddPair = sameGroup && std::abs(first - second) % 2 == 1;
        // The second piece may be deleted in here, so `b` must not be used after this call.
        const int index = MergePieces(first, second);
        if (Celement* piece = PieceAt(index))
            ReplacePieceNotches(*piece, 1, 0);
        merged = true;
        // With one piece fewer, the old index can lie past the end: of five pieces, index 4
        // becomes 3.
        SetCurrentPieceIndex(std::min(GetCurrentPieceIndex(), LastIndex()));
        ActivatePiece(std::min(index, LastIndex()), 1, 0, 0);
        NoteDesignChanged(kDesignPiecesBarChanged);
        SetStatusPaneTextId(StatusMerged);
    }
    // After a merge the current piece is the merged one. After aligning only, it is still the
    // first piece, the second having lost its seam above, so the option covers both in either
    // case.
    if (options.removeSeam)
        if (Celement* current = GetCurrentPiece()) {
            RemoveSeamAllowance(*current);
            current->Recalc(-1, 1, 0);
        }
    ResumeAutoReseam();
    if (merged) {
        // The piece is looked up by pointer because removing the second one may have shifted the
        // indices; it is looked up again after the group is rebuilt.
        const int index = Design().PieceArray->IndexOfExact(a);
        if (AutoReseamOn()) {
            ReseamPiece(a, -1, 0);
            a->Recalc(-1, 1, 0);
        }
        RebuildPieceGroup(index, 0);
        if (sameGroup)
            DissolveJoinedGroup(Design().PieceArray->IndexOfExact(a), oddPair);
    }
    undo->EndStep();
    NoteDesignChanged(kDesignGradedNestChanged);
    InvalidateBoard();
}

void SecondPress(int x, int y)
{
    double x1 = 0, y1 = 0;
    // The start must be copied before ClearToolPreview below ends the preview.
    if (ToolDispatchState().ToolPath && ToolDispatchState().ToolPath->GetCount() > 0)
        x1 = ToolDispatchState().ToolPath->GetX(0), y1 = ToolDispatchState().ToolPath->GetY(0);
    const double x2 = BoardViewState().ViewTransform.DeviceToWorldX(x),
                 y2 = BoardViewState().ViewTransform.DeviceToWorldY(y);
    const int second = PickPieceAt(x, y, 1);
    // The step is reset before any check, so a refused piece or a cancelled dialog also sends the
    // user back to the first press.
    ToolModeState().ToolSubState = 0;
    ClearToolPreview(0);
    platform::Window::ReleaseCapture();
    // FirstPress made its piece the current one, and that is the only record of which piece was
    // picked.
    const int first = GetCurrentPieceIndex();
    if (first < 0 || !AcceptPiece(second, first, x2, y2)) {
        SetStatusPaneTextId(StatusSecondRefused);
        return;
    }
    SetStatusPaneTextId(StatusOptions);
    CJoinOptionsDlg options;
    if (options.DoModal() != platform::IDOK)
        return;
    Join(first, second, x1, y1, x2, y2, options);
}

}  // namespace

platform::DialogTemplate CJoinOptionsDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Join";
    t.rect = {0, 0, 260, 120};
    AddControl(t, RemoveSeamBox, ControlKind::CheckBox, "Remove seam allowances", {15, 12, 250, 30});
    AddControl(t, AlignOnlyBox, ControlKind::CheckBox, "Align only", {15, 38, 250, 56});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {70, 80, 155, 108});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {165, 80, 250, 108});
    return t;
}

bool CJoinOptionsDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    CheckDlgButton(RemoveSeamBox, removeSeam ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(AlignOnlyBox, alignOnly ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    return true;
}

bool CJoinOptionsDlg::OnCommand(int id, int code)
{
    // Each click is copied to its field at once, so the caller can read the choices after the
    // dialog has closed.
    if (code == platform::BN_CLICKED && (id == RemoveSeamBox || id == AlignOnlyBox)) {
        (id == RemoveSeamBox ? removeSeam : alignOnly) =
            IsDlgButtonChecked(id) == platform::BST_CHECKED ? 1 : 0;
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

void JoinToolClick(unsigned flags, int x, int y)
{
    (void)flags;
    // Any step other than the picked one counts as a fresh start.
    if (ToolModeState().ToolSubState == JoinFirstPicked)
        SecondPress(x, y);
    else
        FirstPress(x, y);
}

void InstallJoinTool()
{
    // A nonzero `finish` ends the tool instead of clicking; only a half-done pairing has a step to
    // cancel and a mouse capture to release.
    ToolHandlers().click[ToolModeJoin] = [](unsigned flags, int x, int y, int finish) {
        if (!finish) {
            JoinToolClick(flags, x, y);
        } else if (ToolModeState().ToolSubState == JoinFirstPicked) {
            CancelToolStep();
            platform::Window::ReleaseCapture();
        }
    };
}
