// The dart scope dialog and the two dart rebuild commands.

#include "patrona/dialogs/DartScopeDlg.h"

#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/DartDlg.h"
#include "patrona/designfile/records/PositionsRecord.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/types.h"

namespace {

using platform::ControlKind;

// The five scope radios in one list. OnInitDialog() walks it to check one button and clear the
// other four, so a new scope has to be added here as well as in the template.
constexpr int Scopes[] = {CDartScopeDlg::AllPieces, CDartScopeDlg::CurrentPieceAll, CDartScopeDlg::OnBoard,
                          CDartScopeDlg::CurrentPieceSelected, CDartScopeDlg::ListSelected};

// The first dart of each contour point's chain that the rebuild takes (selected only, or
// any), with its start point.
struct CDartAt {
    CContourPoint* start;
    Cmatper* dart;
};

// Walks the point's chain of attached objects in order and steps over those that are not a
// Cmatper. With selectedOnly it also steps over unselected darts, so a selected dart behind an
// unselected one is still found. Null when the chain holds no match.
Cmatper* FirstDart(const CContourPoint& point, bool selectedOnly)
{
    for (CAttachedObject* o = point.GetFirstAttached(); o; o = o->GetNextAttached())
        if (auto* dart = dynamic_cast<Cmatper*>(o); dart && (!selectedOnly || dart->IsSelected()))
            return dart;
    return nullptr;
}

// Gives at most one entry per contour point, in contour order. The pointers refer into the piece
// and hold only until it is changed, which is why RebuildDartsInScope() keeps just the ids from
// this list.
std::vector<CDartAt> DartsOf(const Celement& piece, bool selectedOnly)
{
    std::vector<CDartAt> out;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        if (Cmatper* dart = FirstDart(*piece.GetPointAt(i), selectedOnly))
            out.push_back({piece.GetPointAt(i), dart});
    return out;
}

// The pieces the scope dialog and the command look at: the array without the template.
int PieceCount()
{
    const CPieceArray* pieces = Design().PieceArray.get();
    // Without a piece array the count is 0, so the loops over the pieces end before they reach
    // PieceAt(), which uses the array unchecked.
    return pieces ? pieces->GetCount(1) : 0;
}

Celement* PieceAt(int index) { return Design().PieceArray->GetAt(index); }

// Decides whether the piece at an index belongs to a scope. The two current-piece scopes look at
// nothing but the index; the others go on to the quantity and then to the board or list state.
bool PieceTaken(int scope, int index)
{
    const Celement* piece = PieceAt(index);
    if (!piece)
        return false;
    const bool current = index == GetCurrentPieceIndex();
    if (scope == CDartScopeDlg::CurrentPieceAll || scope == CDartScopeDlg::CurrentPieceSelected)
        return current;
    // A quantity of 0 leaves a piece out of the wider scopes, unless it is the current one. With
    // OnBoard, a current piece of quantity 0 that lies on the board is taken, while another such
    // piece is not.
    if (!current && piece->GetQuantity() == 0)
        return false;
    if (scope == CDartScopeDlg::OnBoard)
        return piece->IsOnBoard() != 0;
    if (scope == CDartScopeDlg::ListSelected)
        return piece->IsSelected() != 0;
    return true;
}

}  // namespace

// ---- the scope dialog ---------------------------------------------------------------------

CDartScopeDlg::CDartScopeDlg(platform::Window* parent) { SetOwner(parent); }

// The group style on AllPieces and again on OverlapMeasured splits the radios into two groups, so
// that choosing a fold-over does not clear the chosen scope.
platform::DialogTemplate CDartScopeDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Rebuild Darts";
    t.rect = {0, 0, 320, 300};
    AddControl(t, AllPieces, ControlKind::RadioButton, "Darts of all pieces", {15, 10, 310, 28},
               platform::kStyleGroup);
    AddControl(t, CurrentPieceAll, ControlKind::RadioButton, "All darts of the current piece",
               {15, 32, 310, 50});
    AddControl(t, OnBoard, ControlKind::RadioButton, "Darts of the pieces on the board", {15, 54, 310, 72});
    AddControl(t, CurrentPieceSelected, ControlKind::RadioButton, "Selected darts of the current piece",
               {15, 76, 310, 94});
    AddControl(t, ListSelected, ControlKind::RadioButton, "Darts of the pieces selected in the list",
               {15, 98, 310, 116});
    AddControl(t, -1, ControlKind::Static, "Fold-over", {15, 130, 310, 148});
    AddControl(t, OverlapMeasured, ControlKind::RadioButton, "As each dart has it", {30, 152, 310, 170},
               platform::kStyleGroup);
    AddControl(t, OverlapNone, ControlKind::RadioButton, "None", {30, 174, 310, 192});
    AddControl(t, OverlapOne, ControlKind::RadioButton, "Towards the end leg", {30, 196, 310, 214});
    AddControl(t, OverlapOther, ControlKind::RadioButton, "Towards the start leg", {30, 218, 310, 236});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {130, 260, 215, 288});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {225, 260, 310, 288});
    return t;
}

// Sorts the darts found into those of the current piece, by selection, and those of the other
// pieces, by where the piece is. These flags then decide which scopes are enabled and which one is
// proposed.
bool CDartScopeDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    const int current = GetCurrentPieceIndex();
    bool currentSelected = false, currentUnselected = false;
    bool otherOffBoard = false, otherNotInList = false, otherOnBoard = false, otherInList = false;
    for (int i = 0; i < PieceCount(); ++i) {
        const Celement* piece = PieceAt(i);
        if (!piece)
            continue;
        for (const CDartAt& d : DartsOf(*piece, false)) {
            if (i == current) {
                // DartsOf() gives just the first dart of a point, so the whole chain is walked
                // here: one point may hold both a selected and an unselected dart, and both flags
                // are needed.
                for (CAttachedObject* o = d.start->GetFirstAttached(); o; o = o->GetNextAttached())
                    if (dynamic_cast<Cmatper*>(o))
                        (o->IsSelected() ? currentSelected : currentUnselected) = true;
                continue;
            }
            (piece->IsOnBoard() ? otherOnBoard : otherOffBoard) = true;
            (piece->IsSelected() ? otherInList : otherNotInList) = true;
        }
    }
    auto enable = [this](int id, bool on) {
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(on);
    };
    // "All pieces" is offered only if it reaches other pieces that neither the board scope nor the
    // list scope covers alone. If two other pieces have darts, both are on the board and one is in
    // the list, otherOffBoard stays false and the button is disabled.
    enable(AllPieces, otherOffBoard && otherNotInList);
    enable(OnBoard, otherOnBoard);
    enable(ListSelected, otherInList);
    // With every dart of the current piece selected, the selected scope already reaches them all,
    // so this one is disabled.
    enable(CurrentPieceAll, currentUnselected);
    enable(CurrentPieceSelected, currentSelected);
    // The narrowest scope that has darts is proposed first. When the choice falls through to
    // AllPieces although other pieces have darts, those are all off the board and outside the
    // list, so that button is enabled.
    const int checked = currentSelected     ? CurrentPieceSelected
                        : currentUnselected ? CurrentPieceAll
                        : otherOnBoard      ? OnBoard
                        : otherInList       ? ListSelected
                                            : AllPieces;
    for (int id : Scopes)
        CheckDlgButton(id, id == checked ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    for (int id : {OverlapMeasured, OverlapNone, OverlapOne, OverlapOther})
        CheckDlgButton(id, id == OverlapMeasured ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    return true;
}

// Turns the two radio groups into the override kept in overlap and the scope id that DoModal()
// returns.
void CDartScopeDlg::OnOK()
{
    overlap = -1;
    // The three ids are consecutive, so the difference is the override itself: 1590 gives 0, 1591
    // gives 1 and 1592 gives 2. OverlapMeasured is not in the loop and leaves -1.
    for (int id : {OverlapNone, OverlapOne, OverlapOther})
        if (IsDlgButtonChecked(id) == platform::BST_CHECKED)
            overlap = id - OverlapNone;
    // The one scope missing from the loop is the default, used when none of the other four is
    // checked.
    int scope = CurrentPieceSelected;
    for (int id : {OnBoard, ListSelected, AllPieces, CurrentPieceAll})
        if (IsDlgButtonChecked(id) == platform::BST_CHECKED) {
            scope = id;
            break;
        }
    EndDialog(scope);
}

// ---- command 659 --------------------------------------------------------------------------

bool EditDartCommandEnabled()
{
    // The null test has to come first, as the later tests use the piece. FindSelectedDart() is
    // asked only whether a dart exists, so it gets no place for the start point.
    const Celement* piece = GetCurrentPiece();
    return piece && piece->GetPointCount() >= 3 && !piece->IsTemplate() && FindSelectedDart(nullptr);
}

void RunEditDartCommand()
{
    // The condition is tested again here, so a call that did not go through the enabled state does
    // nothing.
    if (!EditDartCommandEnabled())
        return;
    CContourPoint* start = nullptr;
    if (Cmatper* dart = FindSelectedDart(&start))
        RebuildDart(start, dart, 0, nullptr, -1);
}

// ---- command 691 --------------------------------------------------------------------------

bool RebuildDartsCommandEnabled()
{
    // Stops at the first piece with a dart, selected or not.
    for (int i = 0; i < PieceCount(); ++i)
        if (const Celement* piece = PieceAt(i); piece && !DartsOf(*piece, false).empty())
            return true;
    return false;
}

void RunRebuildDartsCommand()
{
    CDartScopeDlg dlg;
    const int scope = dlg.DoModal();
    // Cancel and a result of 0 or less both return before an undo step is opened.
    if (scope == platform::IDCANCEL || scope <= 0)
        return;
    RebuildDartsInScope(scope, dlg.overlap);
}

// Rebuilds the darts piece by piece inside one undo step, and follows up each changed piece once,
// after its last dart.
void RebuildDartsInScope(int scope, int overlap)
{
    const bool currentOnly =
        scope == CDartScopeDlg::CurrentPieceAll || scope == CDartScopeDlg::CurrentPieceSelected;
    if (currentOnly && !GetCurrentPiece())
        return;
    // This is a reference to the shared flags. They are 0 while the darts are rebuilt, and the
    // saved value decides below about one reseam per piece. A new return inside the loop would
    // leave them at 0.
    int& reseam = AutoReseamFlags();
    const int savedReseam = reseam;
    reseam = 0;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(static_cast<unsigned>(RebuildDartsStepStringId), 1);
    bool any = false;
    for (int i = 0; i < PieceCount(); ++i) {
        if (!PieceTaken(scope, i))
            continue;
        Celement* piece = PieceAt(i);
        // Each rebuild replaces its dart and may add or drop points inside its span: the
        // starts are noted by id first, their darts looked up again when their turn comes.
        const bool selectedOnly = scope == CDartScopeDlg::CurrentPieceSelected;
        std::vector<int> starts;
        for (const CDartAt& d : DartsOf(*piece, selectedOnly))
            starts.push_back(d.start->GetId());
        bool saved = false;
        for (int id : starts) {
            // An earlier rebuild in this piece may have removed the point or its dart; such an id
            // is skipped.
            CContourPoint* start = FindPointById(*piece, id);
            Cmatper* dart = start ? FirstDart(*start, selectedOnly) : nullptr;
            if (!dart)
                continue;
            // The piece is saved once, just before its first rebuild, so undo gets the state
            // before any of its darts changed. A piece with nothing to rebuild is not saved.
            if (!saved)
                undo->SavePiece(i, 0, piece);
            saved = true;
            RebuildDart(start, dart, 1, piece, overlap);
        }
        if (!saved)
            continue;
        any = true;
        // The saved flags are tested, since the shared ones are 0 at this point.
        if (savedReseam & AutoReseamRebuild)
            ReseamPiece(piece, savedReseam, 0);
        piece->Recalc(-1, 0);
        piece->Recalc(-1, 1);
        // The copies of the piece's own group show its new darts.
        RebuildPieceGroup(i, 0);
    }
    // Restored ahead of the test below, so that both ways out give the flags back.
    reseam = savedReseam;
    // With no dart rebuilt the step is cancelled and the document is not marked as modified.
    if (!any) {
        undo->CancelStep();
        return;
    }
    undo->EndStep();
    Design().DocumentModified = 1;
}
