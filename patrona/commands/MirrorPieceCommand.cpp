#include "patrona/commands/MirrorPieceCommand.h"

#include <cstdlib>
#include <memory>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/commands/CommandTable.h"
#include "patrona/commands/FoldMirror.h"
#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/EqualSegmentsDlg.h"
#include "patrona/edittools/ToolSupport.h"
#include "patrona/geomops/MirrorPiece.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/types.h"
#include "platform/ui.h"

namespace {

int ShowBox(int stringId, const char* fallback, unsigned type)
{
    const std::string text = LoadResText(stringId, fallback);
    type |= platform::MB_TASKMODAL;
    if (const auto& box = ModelHooks().AppMessageBox)
        return box(text, int(type));
    return platform::MessageBox(nullptr, text, LoadResText(28719, "Patrona"), type);
}

// A group of materialised copies counts its pieces as a negative quantity.
int GroupQuantity(int index)
{
    const Celement* head = Design().PieceArray->GetAt(FindPieceGroupHead(index));
    const int q = head ? head->GetQuantity() : PieceQuantityDefault;
    return q < -1 ? std::abs(q) : q;
}

}  // namespace

bool MirrorPieceCommandEnabled()
{
    const Celement* piece = GetCurrentPiece();
    CContourPoint* a = nullptr;
    CContourPoint* b = nullptr;
    return piece && GetMirrorLine(*piece, a, b);
}

bool RunMirrorPieceCommand()
{
    const int index = GetCurrentPieceIndex();
    Celement* current = GetCurrentPiece();
    if (!current)
        return false;
    const int quantity = GroupQuantity(index);
    std::unique_ptr<Celement> copy = std::make_unique<Celement>(*current, 1, nullptr, 0);
    int mode = ReadEqualSegmentSettings().mirror;  // 0 YES, 1 LENGTH, 2 NO
    if (mode == 0) {
        CContourPoint* a = nullptr;
        CContourPoint* b = nullptr;
        GetMirrorLine(*copy, a, b);
        if (!SizesAlignedOnLine(a, b)) {
            const unsigned type = platform::MB_OKCANCEL | platform::MB_ICONQUESTION;
            if (ShowBox(MirrorAlignQuestionStringId, "Align the sizes on the mirror line?", type) !=
                platform::IDOK)
                return false;
            AlignSizesToLine(a, b, copy.get());
        }
    }
    CUndoManager* undo = GetUndoManager();
    if (undo) {
        undo->BeginStep(static_cast<unsigned>(MirrorPieceStepStringId), 1);
        undo->SaveEqualSegments();
    }
    SuspendAutoReseam();
    CContourPoint* lineA = nullptr;
    CContourPoint* lineB = nullptr;
    Celement* whole = MirrorPieceAcrossLine(*copy, lineA, lineB, 0);
    if (!whole) {
        ResumeAutoReseam();
        // Nothing was made: the step would undo nothing.
        if (undo)
            undo->CancelStep();
        return false;
    }
    if (PieceHasEqualPoints(current)) {
        if (undo)
            undo->SaveEqualPoints();
        CopyEqualPoints(current, whole, nullptr);
    }
    copy.reset();
    whole->SetQuantity(quantity);
    ResumeAutoReseam();
    whole->SetTemplate(0);
    if (AutoReseamOn())
        ReseamPiece(whole, -1, 0);
    CPieceArray& pieces = *Design().PieceArray;
    const int added = pieces.AddPiece(whole);
    if (undo)
        undo->SavePiece(added, 2, whole);
    if (whole->GetSeamSide() < 0 && mode != 2) {
        ShowBox(MirrorNegativeSeamStringId,
                "The seam allowance lies on the negative side: the halves are not linked.",
                platform::MB_OK | platform::MB_ICONEXCLAMATION);
        mode = 2;
    }
    ApplyFoldMirrorMode(*whole, lineA, lineB, mode);
    Design().DocumentModified = 1;
    const CPieceCommandHooks& hooks = PieceCommandHooks();
    CallHook(hooks.InvalidatePiecesBar);
    CallHook(hooks.PutOnBoard, added);
    SetCurrentPieceIndex(pieces.GetCount(1) - 1);
    DeselectAllContourPoints(1, nullptr);
    RecalcPieceDimensions(added, 0);
    InvalidateBoard();
    if (undo)
        undo->EndStep();
    return true;
}

void AddMirrorPieceRow(CCommandTable& table)
{
    table.AddRow(
        MirrorPieceCommandId, [](int) { return RunMirrorPieceCommand(); },
        [](int, CCommandUi& ui) { ui.enabled = MirrorPieceCommandEnabled(); });
}
