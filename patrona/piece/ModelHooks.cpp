/*
 * Holds the program's one hook table, built on first use, and reads resource strings through it
 * with a fallback.
 */
#include "patrona/piece/ModelHooks.h"
#include "platform/HookSlots.h"

namespace {
CModelHooks& Hooks()
{
    static CModelHooks hooks;
    return hooks;
}
}  // namespace

CModelHooks& ModelHooks() { return Hooks(); }
VELMORA_HOOK_TABLE(CModelHooks, ModelHooks, WidenByPointLabels, PickMarginPixels, SnapToSkewGrid,
                   WidenLargestPiece, WidenBoundsByInternals, SavePieceForUndo, PointLabelsShown,
                   GradeAnglesShown, BoardView, BoardWindow, BoardDragging, LoadResString, AppMessageBox,
                   ActivatePiece, PlacePieceOnBoard, FirstShownPiecesBarCell, SeamCornerDialog,
                   AskSeamPartnerQuestion, PickPieceAt, AxisKindDialog, UpdateFixedDimension, AddPointMarker);

// Assigns into the same object, so references already obtained from ModelHooks() stay valid.
void ResetModelHooks() { Hooks() = CModelHooks(); }

std::string LoadResText(int id, const char* fallback)
{
    // A missing hook and an empty answer look alike here; both give the fallback, which must not
    // be null.
    std::string text = CallHook(Hooks().LoadResString, std::string(), id);
    return text.empty() ? std::string(fallback) : text;
}

std::string ProgramSettingsSection() { return LoadResText(28719, "Patrona"); }
