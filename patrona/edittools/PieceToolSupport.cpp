#include "patrona/edittools/PieceToolSupport.h"

#include <algorithm>
#include <cmath>

#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/profile.h"

int SkipMoveDialog = 1;
int DragInternals = 0;
std::vector<CContourPath*> DragOutlineList;

namespace {

int SuspendDepth = 0;
int SuspendedFlags = 0;

}  // namespace

CPieceToolHooks& PieceToolHooks()
{
    static CPieceToolHooks hooks;
    return hooks;
}

CWalkPairingHooks& WalkPairingHooks()
{
    static CWalkPairingHooks hooks;
    return hooks;
}

bool AskMoveDisplacement(double& dx, double& dy, int captionId, bool forced, bool* edited)
{
    if (edited)
        *edited = false;
    const int saved = SkipCoordinateDialog;
    SkipCoordinateDialog = SkipMoveDialog;
    bool ok = true;
    if ((forced || !SkipCoordinateDialog) && MovePointHooks().CoordinateDialog) {
        double ax = dx, ay = dy;
        ok = MovePointHooks().CoordinateDialog(ax, ay, captionId) == 1;
        if (ok) {
            // The dialog shows rounded values: only a real change counts as an edit.
            const double tolerance = std::max(Design().Tolerance, 1e-6);
            if (std::fabs(ax - dx) > tolerance || std::fabs(ay - dy) > tolerance) {
                if (edited)
                    *edited = true;
                dx = ax;
                dy = ay;
            }
        }
    }
    SkipMoveDialog = SkipCoordinateDialog;
    SkipCoordinateDialog = saved;
    return ok;
}

void AddDragOutline(CContourPath* path)
{
    if (!path)
        return;
    path->SetLiveWindow(BoardWindow);
    path->SetDrawEnabled(BoardWindow != nullptr);
    DragOutlineList.push_back(path);
    ToolPreviewPaths.push_back(path);
}

void BuildPieceDragOutlines(Celement& piece)
{
    ClearDragOutlines();
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        AddDragOutline(s->CreateOutline(Design().BaseSizeIndex));
}

void ClearDragOutlines()
{
    for (CContourPath* path : DragOutlineList) {
        std::erase(ToolPreviewPaths, path);
        delete path;
    }
    DragOutlineList.clear();
}

void SuspendAutoReseam()
{
    if (SuspendDepth++ == 0) {
        SuspendedFlags = AutoReseamFlags();
        AutoReseamFlags() = 0;
    }
}

void ResumeAutoReseam()
{
    if (SuspendDepth > 0 && --SuspendDepth == 0)
        AutoReseamFlags() = SuspendedFlags;
}

bool AutoReseamOn() { return (AutoReseamFlags() & AutoReseamRebuild) != 0; }

void ChainBoardMove(int step, std::function<void(unsigned, int, int)> handler)
{
    auto& slot = BoardMouseHooks().move[step];
    auto before = slot;
    slot = [before, handler](unsigned flags, int x, int y) {
        if (before)
            before(flags, x, y);
        handler(flags, x, y);
    };
}

void ChainBoardRelease(int step, std::function<void(unsigned, int, int)> handler)
{
    auto& slot = BoardMouseHooks().release[step];
    auto before = slot;
    slot = [before, handler](unsigned flags, int x, int y) {
        if (before)
            before(flags, x, y);
        handler(flags, x, y);
    };
}

void ChainCancelStep(std::function<void()> handler)
{
    auto before = ToolHandlers().cancelStep;
    ToolHandlers().cancelStep = [before, handler] {
        if (before)
            before();
        handler();
    };
}

void ReadPieceToolSettings(const std::string& section)
{
    DragInternals = platform::GetProfileInt(platform::kVelmoraIni, section, "DragInternals", 0) != 0;
}

int PieceIndexOf(const Celement* piece)
{
    CPieceArray* array = Design().PieceArray.get();
    return array && piece ? array->IndexOfExact(piece) : -1;
}

void ResetPieceToolSupport()
{
    SkipMoveDialog = 1;
    DragInternals = 0;
    ClearDragOutlines();
    if (SuspendDepth > 0)
        AutoReseamFlags() = SuspendedFlags;
    SuspendDepth = 0;
    SuspendedFlags = 0;
    PieceToolHooks() = CPieceToolHooks{};
    WalkPairingHooks() = CWalkPairingHooks{};
}
