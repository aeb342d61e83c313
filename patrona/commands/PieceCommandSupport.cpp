/*
 * Gives the piece commands their message boxes, selection clearing and the common end of an undo
 * step. A command opens its step itself and finishes through FinishStep or, after a piece's points
 * changed, through FinishPieceReshape; both close the step, so only one of them may be called for
 * it.
 */
#include "patrona/commands/PieceCommandSupport.h"

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/edittools/ToolSupport.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/types.h"
#include "platform/ui.h"

int AskQuestion(int stringId, const char* fallback)
{
    return ShowCommandMessage(stringId, fallback, platform::MB_YESNO | platform::MB_ICONQUESTION);
}

int ShowCommandMessage(int stringId, const char* fallback, unsigned type)
{
    const std::string text = LoadResText(stringId, fallback);
    type |= platform::MB_TASKMODAL;
    // An installed hook replaces the platform's box and gets the text and type, but no title.
    if (const auto& box = ModelHooks().AppMessageBox)
        return box(text, int(type));
    return platform::MessageBox(nullptr, text, LoadResText(28719, "Patrona"), type);
}

void ClearPieceSelections(Celement& piece)
{
    DeselectAllContourPoints(1, &piece);
    ReplacePieceNotches(piece, 0, 0);
    UnselectAttachedObjects(&piece, 1);
}

Celement* CurrentEditablePiece()
{
    Celement* piece = GetCurrentPiece();
    return piece && !piece->IsTemplate() ? piece : nullptr;
}

void FinishPieceReshape(Celement& piece, int index)
{
    // Re-seaming comes before the recalculation, which then works on the new seams. The group
    // copies are rebuilt before EndStep so that they belong to the same undo step.
    if (AutoReseamOn())
        ReseamPiece(&piece, -1, 0);
    RefreshGradeDialogBar();
    Design().DocumentModified = 1;
    piece.Recalc(-1, 1);
    RebuildPieceGroup(index, 0);
    if (CUndoManager* undo = GetUndoManager())
        undo->EndStep();
}

void FinishStep(bool changed)
{
    CUndoManager* undo = GetUndoManager();
    if (!undo)
        return;
    if (changed)
        undo->EndStep();
    else
        undo->CancelStep();
}
