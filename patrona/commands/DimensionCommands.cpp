#include "patrona/commands/DimensionCommands.h"

#include "patrona/commands/DeleteCommand.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/geomops/ContourLength.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/ui.h"

int EditFixedDimension(CspFixedDim* dim)
{
    Celement* piece = GetCurrentPiece();
    if (!dim || !piece)
        return 0;
    CPdFixedRule& rule = dim->GetRule();
    const int base = Design().BaseSizeIndex;
    CFixedRuleValues values;
    if (!rule.GetFirstElement().GetPositionAtSize(base, values.first) ||
        !rule.GetSecondElement().GetPositionAtSize(base, values.second))
        return 0;
    values.kind = rule.GetKind();
    values.formula = rule.GetFormula();
    values.noValue = rule.GetNoValueFlag();
    values.bracket = rule.GetBracketFlag();
    values.name = dim->GetName();
    values.contourLength = GetContourDistance(*piece, base, rule.GetFirstElement().GetContourPoint(),
                                              rule.GetSecondElement().GetContourPoint());
    if (!ParamRuleHooks().EditFixedRule || !ParamRuleHooks().EditFixedRule(values))
        return 0;

    const int index = Design().CurrentPieceIndex;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(static_cast<unsigned>(EditDimensionStepStringId), 1);
    undo->SavePiece(index, 0, nullptr);
    piece->Recalc(-1, 0, 0);
    dim->SetName(values.name);
    rule.SetKind(values.kind);
    rule.SetFormula(values.formula);
    rule.SetNoValueFlag(values.noValue);
    rule.SetBracketFlag(values.bracket);
    piece->Recalc(-1, 1, 0);
    const int solved = RecalcPieceDimensions(index, 0);
    if (!solved)
        CallHook(ModelHooks().AppMessageBox, 0,
                 LoadResText(DimensionSolveFailedStringId, "The dimensions of the piece could not be solved."),
                 static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
    RebuildPieceGroup(index, 0);
    undo->EndStep();
    if (solved)
        Design().DocumentModified = 1;
    return solved ? 1 : 0;
}

int RunBlockDimensionCommand(int id)
{
    Celement* piece = GetCurrentPiece();
    if (!piece || (id != BlockDimensionXCommandId && id != BlockDimensionYCommandId))
        return 0;
    const int index = Design().CurrentPieceIndex;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(static_cast<unsigned>(BlockDimensionStepStringId), 1);
    undo->SavePiece(index, 0, nullptr);
    CreateBlockDimension(piece, id == BlockDimensionXCommandId ? 1 : 2);
    undo->EndStep();
    if (RecalcPieceDimensions(index, 0))
        return 1;
    undo->Undo();
    CallHook(ModelHooks().AppMessageBox, 0,
             LoadResText(DimensionSolveFailedStringId, "The dimensions of the piece could not be solved."),
             static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
    return 0;
}
