/*
 * Places pieces in bulk and starts nesting runs for the menu commands. Place All and the start of
 * a run both ask StripesAskForMatching first, so a marker with stripe matching goes to the
 * matching nesting and any other to row placing or the own strip nesting. They share the marker's
 * state, whose NestingBusyState tells which kind of run is on, and they notify the windows after
 * pieces have changed.
 */
#include "laymor/commands/NestingCommands.h"
#include "laymor/dialogs/NestingDialogs.h"

#include "laymor/marker/Bundles.h"
#include "laymor/marker/MarkerClearing.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/BoxNesting.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/MatchNesting.h"
#include "laymor/nesting/OwnNesting.h"
#include "laymor/nesting/RowPlacing.h"
#include "laymor/orders/BatchFile.h"
#include "laymor/tools/PieceMoving.h"
#include "platform/CallHook.h"

namespace laymor {

int CmdPlaceAllInRows(const CommandCall& call)
{
    // Pieces related to stripes are placed by the matching nesting instead.
    if (StripesAskForMatching()) {
        PlaceSelectedByMatching(true, 0, true);
        return -1;
    }
    if (call.row >= 0) {
        // Both passes must run, so their results are stored before the test; written inside the ||
        // the second pass would be skipped whenever the first placed something.
        const bool first = PlaceAllCopiesOfPiece(call.row, true);
        const bool second = PlaceAllCopiesOfPiece(call.row, false);
        if (first || second) {
            NoteMarkerWindowsStale(1, 1, 1);
            UpdateItemBundleNumbers();
            NoteMarkerChanged(kMarkerStatusChanged);
        }
        SetNestingWorldStale(1);
    }
    // What the rows could not take is placed one by one.
    PlaceSelectedPieces(1, 0, kPlaceBundle | kPlaceRemaining);
    return -1;
}

bool PlaceAllAvailable()
{
    int selected = 0, done = 0;
    for (int i = 0; i < Marker().Pieces.count; ++i) {
        const PieceRecord* p = PieceAt(i);
        if (p == nullptr || !p->selected)
            continue;
        // One composite among the selected pieces rules the command out, whatever was counted so
        // far.
        if (IsComposite(p))
            return false;
        ++selected;
        done += GetRemainingCount(p) < 1 ? 1 : 0;
    }
    // With three pieces selected and 2, 0 and 0 copies remaining, done is 2 of 3 and the answer is
    // true; with 0, 0 and 0 it is 3 of 3 and false. An empty selection is false too.
    return selected > 0 && done < selected;
}

bool SqueezeInsteadOfCompact(const CommandCall& call)
{
    if (!MarkerCommands().SqueezeDialogSwitch)
        return false;
    RunSqueezeDialog(call.window, std::string(), Batch().BatchCommandPending != 0);
    return true;
}

int StartChosenNesting(MarkerCommandId id, int selectionRun)
{
    MarkerState& m = Marker();
    if (StripesAskForMatching()) {
        // The state is set before the start, and a failed start must undo it and unlock the
        // pieces, or the marker would still count as nesting.
        m.NestingBusyState = 5;
        if (!StartMatchNesting(id == 5203, 0, 0)) {
            UnlockAllPieces();
            m.NestingBusyState = 0;
            return 0;
        }
        return 1;
    }
    const int method = MarkerFile().NestingMethod;
    if (method == NestStandard || method == NestStandardQuick) {
        // These fields are filled before StartOwnNesting is called; -1 means no piece has been
        // placed yet.
        OwnNestingState& s = OwnNesting();
        s.KeepSelection = id == 5214 ? 1 : 0;
        s.LastPlacedPiece = -1;
        s.BatchOrQueueRun = platform::CallHook(CommandHooks().BatchRunning, 0) != 0 ? 1 : 0;
        StartOwnNesting(m.Items.count == 0 ? 1 : 0, selectionRun && id == 5203 ? 1 : 0);
    }
    return 1;
}

int CmdNestIntoBoxes(const CommandCall& c)
{
    MarkerState& m = Marker();
    platform::CallHook(CommandHooks().HideFloatingWindows);
    PushUndoSnapshot(1);
    EngineNesting().StopRequested = 0;
    CNestIntoBoxesDlg dialog(c.window);
    // Without a dialog hook the fallback -1 differs from IDOK, so the command ends before the
    // marker is cleared.
    const int answer = platform::CallHook(CommandHooks().ShowClassicDialog, -1, dialog);
    if (answer != platform::IDOK)
        return -1;
    PushUndoSnapshot(1);
    ClearMarker(1);
    // Items still there mean the clearing did not go through; the boxes are filled only on an
    // empty marker.
    if (m.Items.count > 0)
        return -1;
    const BoxNestingSettings& s = BoxNesting();
    NestIntoBoxes(s.quick, s.separateBundles, s.bands, s.buffer);
    NoteBoardChanged();
    NoteMarkerChanged(kMarkerStatusChanged);
    platform::CallHook(CommandHooks().ReportPiecesLeftOff);
    return -1;
}

}  // namespace laymor
