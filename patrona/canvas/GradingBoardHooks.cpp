#include "patrona/canvas/Board.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/GradingBoardHooks.h"

#include <vector>

#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolCommands.h"
#include "patrona/canvas/ToolCursors.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewCommands.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/grading/GradeProportional.h"
#include "patrona/grading/GradingCommands.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPicking.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlaneGeometrySelection.h"
#include "patrona/piece/StatusPanes.h"
#include "platform/cursor.h"
#include "platform/ui.h"

void InstallGradingBoardHooks()
{
    // The board's picks share one size: the size a notch or dart was last picked in is
    // where the next pick starts and where the selected element's position is read. A
    // size gone from the table since gives the base size.
    DartHooks().SelectSize = [](int size) { NotchPickState().sizeInUse = size; };
    PlaneShellHooks().CurrentSize = [] {
        const int size = NotchPickState().sizeInUse;
        return size >= 0 && size < Design().SizeCount ? size : Design().BaseSizeIndex;
    };
    CGradingCommandHooks& commands = GradingCommandHooks();
    commands.BeginWaitCursor = BeginBoardWaitCursor;
    commands.EndWaitCursor = EndBoardWaitCursor;
    // The display mode is the board's; the view commands own its switch.
    commands.GetDisplayModeFlags = [] { return static_cast<int>(GetDisplayModeFlags()); };
    commands.SetDisplayMode = [](int mode) { SetDisplayMode(mode); };
    // Internal elements and notches repaint their own stretch of the board.
    SpecialHooks().BoardTransform = []() -> CViewTransform* {
        return BoardViewState().BoardWindow ? &BoardViewState().ViewTransform : nullptr;
    };
    SpecialHooks().SnapPixels = SnapPixels;
    // Inside a piece as the board picks it: on its base-size contour within its pick
    // margin counts.
    SpecialHooks().HitTestContour = [](Celement& piece, double x, double y) {
        return HitTestContour(x, y, piece) != 0;
    };
    // The notch tool's clicks: the piece under the cursor made current, the click snapped
    // as the tools snap, and its prompts in the status bar.
    CNotchPlacementHooks& notches = NotchPlacementHooks();
    notches.ActivatePieceAt = [](int x, int y) {
        const int index = PickPieceAt(x, y, 0);
        if (index < 0)
            return false;
        ActivatePiece(index, 1, 0, 0);
        return true;
    };
    notches.SnapDevicePoint = [](int x, int y, double& wx, double& wy) {
        wx = BoardViewState().ViewTransform.DeviceToWorldX(x);
        wy = BoardViewState().ViewTransform.DeviceToWorldY(y);
        SnapClickPoint(0, wx, wy);
    };
    // The Grade Proportionally tool: its palette button shown as the active tool, and the
    // cursor of each step.
    GradeProportionalHooks().SelectTool = [](int mode, int paletteButton) {
        ToolModeState().ToolMode = mode;
        SetActiveToolButton(paletteButton);
        ShowBoardToolCursor(mode);
    };
    GradeProportionalHooks().SetToolCursor = [](int) { ShowBoardToolCursor(ToolModeState().ToolMode); };
    ToolHandlers().click[ToolModeGradeProportionally] = [](unsigned flags, int x, int y, int finish) {
        if (!finish) {
            GradeProportionallyClick(int(flags), x, y);
            ToolModeState().ToolSubState = GradeProportionallyStep();
        }
    };
    PointSelectionHooks().WaitCursor = [](bool on) {
        if (on)
            BeginBoardWaitCursor();
        else
            EndBoardWaitCursor();
    };
}
