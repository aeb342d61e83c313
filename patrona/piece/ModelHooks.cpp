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
VELMORA_HOOK_TABLE(CModelHooks, ModelHooks,
    NotchesBeforePointRemoval, NotchesAfterPointRemoval, WidenByPointLabels, PickMarginPixels,
    FindDartContaining, ShrinkAxesAtRemovedPoint, UnselectAttachedObjects, CopySpecials, InternalContours,
    RebuildBaseLine, AddCentreMark, MovePiece, RotatePiece, ScalePiece, FlipPieceInPlace,
    ReplacePieceNotches, GradeIntermediatePoints, SnapToSkewGrid, WidenLargestPiece, ErasePiece,
    WidenBoundsByInternals, ClearButtonSlotDigits, SavePieceForUndo, SaveEqualPointsForUndo,
    SaveEqualSegmentsForUndo, PieceHasEqualPoints, LeaveEqualPoints, JoinEqualPoints, ValidateEqualPoints,
    PieceHasEqualSegments, JoinEqualSegments, UpdateEqualSegments, UpdateEqualSegmentLengths,
    ConstrainToEqualSegments, PointLabelsShown, GradeAnglesShown, BoardView, BoardWindow, LoadResString,
    AppMessageBox, ActivatePiece, PlacePieceOnBoard, TakePieceOffBoard, RefreshPieceList, UpdateBoardExtent,
    InvalidatePiecesBarCell, UpdatePiecesBar, FirstShownPiecesBarCell, JoinInternalContour,
    NewInternalContour, EnsureClockwise, ContourOfSpecial, SelectedContourRange, ButtonRadius,
    EqualSegmentMemberIsEqual, ApplyEqualSegmentsToMember, RemapSpecialPointRefs, ReverseEqualSegments,
    RebuildDarts, LeaveEqualSegmentsAt, ShareOutAlongCut, SeamCornerDialog, MakeCutEqualSegments,
    AskSeamPartnerQuestion, SeamPartnerTakesOver, PickPieceAt, AxisKindDialog, UpdateFixedDimension);

void ResetModelHooks() { Hooks() = CModelHooks(); }

std::string LoadResText(int id, const char* fallback)
{
    std::string text = CallHook(Hooks().LoadResString, std::string(), id);
    return text.empty() ? std::string(fallback) : text;
}
