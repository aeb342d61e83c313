#include "patrona/commands/DimensionCommands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "patrona/commands/DeleteCommand.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/geomops/ContourLength.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/rules/RuleSolver.h"
#include "platform/ui.h"

void ShowDimensionSolveFailed()
{
    // The formula of the fixed rule that failed, when one did, so that it can be found.
    std::string text =
        LoadResText(DimensionSolveFailedStringId, "The dimensions of the piece could not be solved.");
    if (const std::string failed = GetFailedRuleFormula(); !failed.empty())
        text += " ( " + failed + " )";
    CallHook(ModelHooks().AppMessageBox, 0, text,
             static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
}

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
        ShowDimensionSolveFailed();
    RebuildPieceGroup(index, 0);
    undo->EndStep();
    // Solved or not, the dimension keeps its new values (an unsolved one is for the user
    // to undo or edit again): the design differs from its file either way.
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
    if (RecalcPieceDimensions(index, 0)) {
        undo->EndStep();
        return 1;
    }
    undo->TakeBackStep();
    ShowDimensionSolveFailed();
    return 0;
}

bool CanAddBlockDimension()
{
    const Celement* piece = GetCurrentPiece();
    return piece && !piece->IsTemplate() && piece->CountSelectedPoints(0) > 0;
}

bool CanGenerateSizes()
{
    CMeasureTable values;
    CollectRuleVariables(values, Design().BaseSizeIndex);
    return !values.empty();
}

int RunGenerateSizesCommand()
{
    CDesignContext& design = Design();
    if (!design.PieceArray || !CanGenerateSizes())
        return 0;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(static_cast<unsigned>(GenerateSizesStepStringId), 1);
    CMeasureTable values;
    CollectRuleVariables(values, -1);
    std::vector<int> enabled(static_cast<size_t>(std::max(design.SizeCount, 0)), 1);
    if (!ParamRuleHooks().EditMeasureValues || !ParamRuleHooks().EditMeasureValues(values, enabled)) {
        undo->CancelStep();
        return 0;
    }
    const int pieces = design.PieceArray->GetSize();
    for (int i = 0; i < pieces; ++i)
        undo->SavePiece(i, 0, nullptr);
    const int mode = SetRuleApplyMode(1);
    const int base = design.BaseSizeIndex;
    // The base size first; size 0 takes its turn.
    for (int k = 0; k < design.SizeCount && k < MeasureColumnCount; ++k) {
        const int size = k == 0 ? base : k == base ? 0 : k;
        if (size < 0 || size >= static_cast<int>(enabled.size()) || !enabled[static_cast<size_t>(size)])
            continue;
        SwapMeasureColumns(values, 0, size);
        const int solved = ApplyRulesAtSize(values, size);
        SwapMeasureColumns(values, 0, size);
        if (solved)
            continue;
        SetRuleApplyMode(mode);
        ShowDimensionSolveFailed();
        undo->TakeBackStep();
        return 0;
    }
    SetRuleApplyMode(mode);
    design.DocumentModified = 1;
    // Group copies follow their heads.
    for (int i = 0; i < design.PieceArray->GetSize(); ++i)
        if (Celement* piece = design.PieceArray->GetAt(i); piece && piece->GetQuantity() < 0)
            RebuildPieceGroup(i, 0);
    for (int i = 0; i < design.PieceArray->GetSize(); ++i)
        if (Celement* piece = design.PieceArray->GetAt(i))
            piece->Recalc(-1, 1, 0);
    undo->EndStep();
    return 1;
}
