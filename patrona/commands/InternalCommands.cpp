/*
 * Maps three command ids to internal conversions and uses that one mapping both to enable a
 * command and to run it, so both accept the same ids. Running it saves the current piece within an
 * undo step, converts its internals, then recalculates the piece and rebuilds its group.
 */
#include "patrona/commands/InternalCommands.h"

#include "patrona/designfile/UndoManager.h"
#include "patrona/internals/InternalConversion.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"

namespace {
bool ConversionOf(int id, InternalConversion& how)
{
    switch (id) {
    case ConvertSelectedToContoursCommandId: how = InternalConversion::SelectedToContours; return true;
    case ConvertAllToContoursCommandId: how = InternalConversion::AllToContours; return true;
    case ConvertContoursToLineCommandId: how = InternalConversion::SelectedToLineOrCircle; return true;
    default: return false;
    }
}
}  // namespace

bool UpdateInternalConversionCommand(int id)
{
    InternalConversion how;
    return ConversionOf(id, how) && CanConvertInternals(GetCurrentPiece(), how);
}

bool RunInternalConversionCommand(int id)
{
    InternalConversion how;
    Celement* piece = GetCurrentPiece();
    if (!ConversionOf(id, how) || !piece)
        return false;
    const int index = Design().CurrentPieceIndex;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(static_cast<unsigned>(id == ConvertContoursToLineCommandId
                                              ? ConvertToLineStepStringId
                                              : ConvertToContoursStepStringId),
                    1);
    // The piece is saved before the conversion alters it, because undo can restore only the state
    // that was recorded beforehand.
    undo->SavePiece(index, 0, nullptr);
    ConvertPieceInternals(*piece, how);
    piece->Recalc(-1, 0);
    RebuildPieceGroup(index, 0);
    undo->EndStep();
    return true;
}
