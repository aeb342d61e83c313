/*
 * Carries out the board's view commands by id and reports whether each is enabled or checked.
 * RunViewCommand and UpdateViewCommand answer false for an id they do not handle, which lets the
 * caller try elsewhere. Some commands run inside WithStatus, so their text stands in the status
 * pane only for as long as they work. Taking the current piece off the board is wrapped in an undo
 * step, and counting the pieces on the board before and after decides whether that step is kept.
 */
#include "patrona/canvas/ViewCommands.h"

#include "patrona/canvas/Board.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/ToolCommands.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PieceBoard.h"
#include "patrona/piece/StatusPanes.h"
#include "platform/keys.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

namespace {

enum : int {
    CmdRealSize = 774,
    CmdHome = 255,
    CmdTakeOff = 200,
    CmdOnlyCurrent = 693,
    CmdModeFirst = 266,
    CmdModeLast = 269,
    CmdBubbles = 270,
};
constexpr int HomeStatus = 28768, TakeOffStatus = 28775, OnlyCurrentStatus = 60514, TakeOffStep = 60064;
// The caller's answer "discard the partner" of TakePieceOffBoard.
constexpr int TakeOffDiscardPartnerCode = 2;

// Pane 1 shows a text while the command runs and its previous text afterwards.
template <class F>
void WithStatus(int id, F&& run)
{
    // Held as a copy, since the next line overwrites the pane.
    const std::string before = GetStatusPaneText(1);
    SetStatusPaneTextId(1, id);
    run();
    SetStatusPaneText(1, before);
}

int PiecesOnBoard(bool withTemplate)
{
    // A design without a piece array counts as 0, and empty slots in the array are passed over.
    const CPieceArray* array = Design().PieceArray.get();
    int n = 0;
    for (int i = 0; array && i < array->GetSize(); ++i) {
        const Celement* p = array->GetAt(i);
        n += p && p->IsOnBoard() && (withTemplate || !p->IsTemplate());
    }
    return n;
}

void TakeCurrentPieceOff()
{
    const int current = GetCurrentPieceIndex();
    if (current < 0)
        return;
    CUndoManager* undo = GetUndoManager();
    // The step is opened before the piece is touched, so that the removal falls inside it. The
    // count is taken before the removal too, as it is the only sign used to tell a cancelled
    // question from a piece taken off.
    undo->BeginStep(unsigned(TakeOffStep), 1);
    const int before = PiecesOnBoard(true);
    // The seam-partner question only when there is a partner to ask about.
    const Celement* piece = GetCurrentPiece();
    TakePieceOffBoard(current, piece && piece->GetSeamPartner() ? 1 : TakeOffDiscardPartnerCode, 0, 0);
    // Nothing taken off (the question was cancelled): no step is left behind.
    if (PiecesOnBoard(true) == before) {
        undo->CancelStep();
        return;
    }
    undo->EndStep();
    // Reached only when the count changed; a cancelled removal leaves the modified mark as it was.
    Design().DocumentModified = 1;
}

}  // namespace

bool RunViewCommand(int command)
{
    switch (command) {
    case CmdRealSize:
        if (platform::HeldKeyModifiers() & platform::MK_CONTROL)
            ZoomToRealSizeNow();
        else
            RunToolCommand(command);
        return true;
    case CmdHome:
        WithStatus(HomeStatus, [] {
            if (platform::HeldKeyModifiers() & platform::MK_CONTROL)
                BringCurrentPieceIntoView();
            else
                ZoomBack(1, 0);
        });
        return true;
    case CmdTakeOff: WithStatus(TakeOffStatus, [] { TakeCurrentPieceOff(); }); return true;
    case CmdOnlyCurrent: WithStatus(OnlyCurrentStatus, [] { ShowOnlyCurrentPiece(); }); return true;
    case CmdBubbles: ToggleFullPieceDrawing(); return true;
    default: break;
    }
    if (command >= CmdModeFirst && command <= CmdModeLast) {
        // The ids run in step with the modes: 266 sets mode 0 and 268 sets mode 2.
        SetDisplayMode(command - CmdModeFirst);
        return true;
    }
    return false;
}

bool UpdateViewCommand(int command, int& enabled, int& checked)
{
    enabled = 1;
    checked = 0;
    switch (command) {
    case CmdRealSize: return UpdateToolCommand(command, enabled, checked);
    case CmdHome: return true;
    case CmdTakeOff: enabled = GetCurrentPiece() != nullptr; return true;
    // With a single piece on the board there is nothing else to clear away. Templates count here
    // as well.
    case CmdOnlyCurrent: enabled = PiecesOnBoard(true) > 1; return true;
    case CmdBubbles:
        enabled = GetCurrentPiece() != nullptr;
        checked = (GetDisplayModeFlags() & FullPieceDrawingBit) != 0;
        return true;
    default: break;
    }
    if (command >= CmdModeFirst && command <= CmdModeLast) {
        // Mode 3 (the graded nest) is entered through its tool, never from the menu.
        enabled = command != CmdModeLast;
        // Only the low two bits are compared, so the other display flags do not disturb the check
        // mark. Id 267 is checked when those bits hold 1.
        checked = int(GetDisplayModeFlags() & 3) == command - CmdModeFirst;
        return true;
    }
    return false;
}

std::vector<int> ViewCommandIds()
{
    return {CmdRealSize, CmdHome, CmdTakeOff, CmdOnlyCurrent, 266, 267, 268, 269, CmdBubbles};
}

void ResetViewCommands() { InitDisplayMode(); }
VELMORA_STATE_RESET(Shell, ResetViewCommands);
