/*
 * Spreads a piece's quantity into separate copies on the board and gathers them again, for all
 * pieces, the selected ones, those on the board or the current group. The quantity steers
 * everything: above 1 it is a count not yet spread, -n marks the head of a group of n, and 0 marks
 * a copy following its head. One table ties each command id to its direction and scope; the menu
 * rows, the enabling rules and the run handlers all work from it.
 */
#include "patrona/commands/PieceCopies.h"

#include <cstdlib>

#include "patrona/commands/CommandTable.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"

namespace {

CPieceArray& Pieces() { return *Design().PieceArray; }

int CountWithoutTemplate() { return Design().PieceArray ? Pieces().GetCount(1) : 0; }

// Gives -1 without a current piece; no index equals that, so the current-group scope then matches
// nothing.
int CurrentGroupHead()
{
    const int current = GetCurrentPieceIndex();
    return current < 0 ? -1 : FindPieceGroupHead(current);
}

bool InScope(const Celement& piece, int index, int scope, int head)
{
    switch (scope) {
    case CopyScopeCurrentGroup: return index == head;
    case CopyScopeOnBoard: return piece.IsOnBoard() != 0;
    case CopyScopeSelected: return piece.IsSelected() != 0;
    default: return true;
    }
}

// Calls the step on the piece until the piece count stops changing.
template <class F>
void Repeat(int index, F&& step)
{
    // Step runs at least once, and the last call is one that changed nothing. A step that kept
    // adding or removing would never let this loop end.
    for (;;) {
        const int before = Pieces().GetSize();
        step(index);
        if (Pieces().GetSize() == before)
            return;
    }
}

// A group -n with fewer than n - 1 copies after its head.
bool IsIncompleteGroup(int index)
{
    const Celement* head = Pieces().GetAt(index);
    // A positive quantity makes n negative and ends at the next test. For a head with -4 followed
    // by two pieces of quantity 0, copies is 2, less than 3, so the group is incomplete. Counting
    // stops at the first other quantity, where the next group begins.
    const int n = -head->GetQuantity();
    if (n < 2)
        return false;
    int copies = 0;
    for (int j = index + 1; j < CountWithoutTemplate() && Pieces().GetAt(j)->GetQuantity() == 0; ++j)
        ++copies;
    return copies < n - 1;
}

bool IsExpandable(int index)
{
    // Quantity 3 can be spread, and so can -3 with only one copy behind it; -1, 0 and 1 cannot.
    const int q = Pieces().GetAt(index)->GetQuantity();
    return q > 1 || (q < -1 && IsIncompleteGroup(index));
}

bool IsGatherable(int index) { return Pieces().GetAt(index)->GetQuantity() < -1; }

// The scoped rules keep a command off when it would do what the all-pieces or the
// current-group command does.
bool SelectedScopeEnabled(bool (*candidate)(int), int head)
{
    int seen = 0, selected = 0;
    for (int k = 0; k < CountWithoutTemplate(); ++k) {
        if (!candidate(k))
            continue;
        const bool isSelected = Pieces().GetAt(k)->IsSelected() != 0;
        ++seen;
        selected += isSelected;
        if (selected > 0 && selected < seen && isSelected != (k == head))
            return true;
    }
    return false;
}

bool OnBoardScopeEnabled(bool (*candidate)(int), int head)
{
    // The current group's head counts towards differs but not towards seen and onBoard. With two
    // other candidates, one on the board but not selected and one off the board, onBoard is 1 of 2
    // and differs is set, so the command is enabled.
    int seen = 0, onBoard = 0;
    bool differs = false;
    for (int k = 0; k < CountWithoutTemplate(); ++k) {
        if (!candidate(k))
            continue;
        const Celement* piece = Pieces().GetAt(k);
        const bool on = piece->IsOnBoard() != 0, selected = piece->IsSelected() != 0;
        differs = differs || on != selected;
        if (k == head)
            continue;
        ++seen;
        onBoard += on;
        if (onBoard > 0 && onBoard < seen && differs)
            return true;
    }
    return false;
}

bool AnyOtherThanHead(bool (*candidate)(int), int head)
{
    // With head -1 every candidate counts. If the head is the only candidate, the all-pieces
    // command stays off, as the current-group command covers it.
    for (int k = 0; k < CountWithoutTemplate(); ++k)
        if (k != head && candidate(k))
            return true;
    return false;
}

}  // namespace

int ExpandPieceCopies(int scope)
{
    if (!Design().PieceArray)
        return 0;
    // The head's index is taken once, although new copies shift the pieces behind them. That holds
    // because it matters only for the current-group scope, where nothing in front of the head is
    // spread.
    const int head = CurrentGroupHead();
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(unsigned(ExpandCopiesStep), 1);
    // The count is read again on every round since the array grows; the copies just added have
    // quantity 0 and are passed over.
    for (int i = 0; i < CountWithoutTemplate(); ++i) {
        Celement* piece = Pieces().GetAt(i);
        const int q = piece->GetQuantity();
        if ((q >= -1 && q <= 1) || !InScope(*piece, i, scope, head))
            continue;
        // The head goes on the board before its copies are made. Without the hook it only gets its
        // board flag, with no search for a free place.
        if (!piece->IsOnBoard()) {
            if (ModelHooks().PlacePieceOnBoard)
                ModelHooks().PlacePieceOnBoard(i);
            else
                piece->SetOnBoard(1, 0);
        }
        Repeat(i, [](int index) { AddGroupCopy(index); });
    }
    undo->EndStep();
    Design().DocumentModified = 1;
    return 1;
}

int CollapsePieceCopies(int scope)
{
    if (!Design().PieceArray)
        return 0;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(unsigned(CollapseCopiesStep), 1);
    const int head = CurrentGroupHead();
    for (int i = 0; i < CountWithoutTemplate(); ++i) {
        Celement* piece = Pieces().GetAt(i);
        // Only heads below -1 have copies to gather. The board state is not changed here, unlike
        // when spreading.
        if (piece->GetQuantity() < -1 && InScope(*piece, i, scope, head))
            Repeat(i, [](int index) { RemoveGroupCopy(index); });
    }
    undo->EndStep();
    Design().DocumentModified = 1;
    return 1;
}

const std::vector<CPieceCopyCommand>& PieceCopyCommands()
{
    // Built once and never changed, so the returned reference stays valid for the whole run.
    static const std::vector<CPieceCopyCommand> commands = {
        {666, true, CopyScopeAll},      {670, true, CopyScopeSelected},
        {671, true, CopyScopeOnBoard},  {672, true, CopyScopeCurrentGroup},
        {673, false, CopyScopeAll},     {674, false, CopyScopeSelected},
        {675, false, CopyScopeOnBoard}, {676, false, CopyScopeCurrentGroup},
    };
    return commands;
}

bool IsPieceCopyCommandEnabled(int id)
{
    if (!Design().PieceArray)
        return false;
    const int head = CurrentGroupHead();
    for (const CPieceCopyCommand& c : PieceCopyCommands()) {
        if (c.id != id)
            continue;
        // The scope rules take the test as a function pointer and so serve both directions.
        bool (*candidate)(int) = c.expand ? &IsExpandable : &IsGatherable;
        switch (c.scope) {
        case CopyScopeAll: return AnyOtherThanHead(candidate, head);
        // The range is checked first because the candidate test reads the piece at that index.
        case CopyScopeCurrentGroup: return head >= 0 && head < CountWithoutTemplate() && candidate(head);
        case CopyScopeSelected: return SelectedScopeEnabled(candidate, head);
        case CopyScopeOnBoard: return OnBoardScopeEnabled(candidate, head);
        default: return false;
        }
    }
    return false;
}

void AddPieceCopyRows(platform::CommandTable& table)
{
    for (const CPieceCopyCommand& c : PieceCopyCommands())
        table.AddRow(
            c.id,
            [c](int) {
                if (c.expand)
                    ExpandPieceCopies(c.scope);
                else
                    CollapsePieceCopies(c.scope);
                return true;
            },
            [](int id, platform::CommandUI& ui) { ui.enabled = IsPieceCopyCommandEnabled(id); });
}
