/*
 * Turns pieces over and lines sizes up. Each run function tests its preconditions first and opens
 * its undo step only once nothing is left for the user to refuse, so a refusal leaves no step
 * behind. The mirror command works on a private copy of the half piece, builds the whole piece
 * from it, adds that to the design and then links the halves. Flip and align change the current
 * piece itself, so they save it before touching it. The enable rules use the same point finders as
 * the commands, and the table rows at the end tie both to their command ids.
 */
#include "patrona/commands/MirrorPieceCommand.h"

#include <cstdlib>
#include <memory>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/commands/CommandTable.h"
#include "patrona/commands/FoldMirror.h"
#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/commands/PieceCommandSupport.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/EqualSegmentsDlg.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/NotchWindow.h"
#include "patrona/edittools/ToolSupport.h"
#include "patrona/geomops/MirrorPiece.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/types.h"
#include "platform/ui.h"

namespace {

// A "%s" in the text takes fill.
int ShowBox(int stringId, const char* fallback, unsigned type, const std::string& fill = std::string())
{
    std::string text = LoadResText(stringId, fallback);
    // Only the first "%s" is replaced; a text without one is shown as it is.
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, fill);
    type |= platform::MB_TASKMODAL;
    // When the hook is set it stands in for the box: its result is taken as the user's answer and
    // no box appears.
    if (const auto& box = ModelHooks().AppMessageBox)
        return box(text, int(type));
    return platform::MessageBox(nullptr, text, LoadResText(28719, "Patrona"), type);
}

// A group of materialised copies counts its pieces as a negative quantity.
int GroupQuantity(int index)
{
    // The head of the group holds the quantity, so any copy that is current gives the same answer.
    // A head with -4 yields 4, while -1 passes through unchanged because only values below -1 are
    // turned positive. Without a head the default quantity is used.
    const Celement* head = Design().PieceArray->GetAt(FindPieceGroupHead(index));
    const int q = head ? head->GetQuantity() : PieceQuantityDefault;
    return q < -1 ? std::abs(q) : q;
}

}  // namespace

// Only the existence of a mirror line is tested here. Its length and the side the piece lies on
// are checked when the command runs, so an enabled command can still end with a message.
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
    // Two points on each other give no line to mirror across, and a piece reaching over
    // the line would overlap its mirror image: said, and nothing made.
    {
        CContourPoint* a = nullptr;
        CContourPoint* b = nullptr;
        int size = 0;
        bool second = false;
        // Captures by reference, so the name belongs to whichever size and size set the latest
        // check below reported.
        const auto sizeName = [&] {
            return std::string((second ? Design().SecondSizeTable : Design().SizeTable)[size].GetName());
        };
        if (GetMirrorLine(*current, a, b) && MirrorLineWithoutLength(*a, *b, size, second)) {
            ShowBox(MirrorLineWithoutLengthStringId,
                    "The two points of the mirror line lie on each other in size %s: there is no line "
                    "to mirror the piece across.",
                    platform::MB_OK | platform::MB_ICONEXCLAMATION, sizeName());
            return false;
        }
        // The points are tested again because the first condition may also have failed for want of
        // a mirror line, which leaves nothing to compare the piece with.
        if (a && b && PieceOnBothSidesOfLine(*current, *a, *b, size, second)) {
            ShowBox(MirrorLineAcrossPieceStringId,
                    "The piece lies on both sides of the mirror line in size %s: its mirror image would "
                    "overlap it. Mirror it across an edge that has the whole piece on one side.",
                    platform::MB_OK | platform::MB_ICONEXCLAMATION, sizeName());
            return false;
        }
    }
    const int quantity = GroupQuantity(index);
    // Aligning and mirroring work on this copy, so the half piece in the design keeps its own
    // sizes.
    std::unique_ptr<Celement> copy = std::make_unique<Celement>(*current, 1, nullptr, 0);
    int mode = ReadEqualSegmentSettings().mirror;  // 0 YES, 1 LENGTH, 2 NO
    if (mode == 0) {
        CContourPoint* a = nullptr;
        CContourPoint* b = nullptr;
        // The line is looked up again in the copy: the points found earlier belong to the current
        // piece, and aligning with them would mix two pieces.
        GetMirrorLine(*copy, a, b);
        if (!SizesAlignedOnLine(a, b)) {
            const unsigned type = platform::MB_OKCANCEL | platform::MB_ICONQUESTION;
            // Cancel leaves before the undo step is opened, and the copy is freed on return, so
            // nothing has to be rolled back.
            if (ShowBox(MirrorAlignQuestionStringId, "Align the sizes on the mirror line?", type) !=
                platform::IDOK)
                return false;
            AlignSizesToLine(a, b, copy.get(), copy.get());
        }
    }
    CUndoManager* undo = GetUndoManager();
    if (undo) {
        undo->BeginStep(static_cast<unsigned>(MirrorPieceStepStringId), 1);
        undo->SaveEqualSegments();
    }
    // Must be matched by a resume on both ways out, the failed mirror and the finished one.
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
    // Equal points are looked up on the current piece, not on the copy, and their state is saved
    // before the new piece is entered into them.
    if (PieceHasEqualPoints(current)) {
        if (undo)
            undo->SaveEqualPoints();
        CopyEqualPoints(current, whole, nullptr);
    }
    copy.reset();
    whole->SetQuantity(quantity);
    ResumeAutoReseam();
    whole->SetTemplate(0);
    // With reseaming held back during the mirroring, the whole piece gets its seam here in one go,
    // before it joins the design.
    if (AutoReseamOn())
        ReseamPiece(whole, -1, 0);
    CPieceArray& pieces = *Design().PieceArray;
    // The index returned here is what the undo record, the board and the dimensions refer to, so
    // the piece has to be added before any of them is told.
    const int added = pieces.AddPiece(whole);
    if (undo)
        undo->SavePiece(added, 2, whole);
    // With mode 2 no link was wanted, so the message would say nothing new. Otherwise the mode
    // drops to 2 and the new piece stays in the design without the link.
    if (whole->GetSeamSide() < 0 && mode != 2) {
        ShowBox(MirrorNegativeSeamStringId,
                "The seam allowance lies on the negative side: the halves are not linked.",
                platform::MB_OK | platform::MB_ICONEXCLAMATION);
        mode = 2;
    }
    ApplyFoldMirrorMode(*whole, lineA, lineB, mode);
    Design().DocumentModified = 1;
    const CPieceCommandHooks& hooks = PieceCommandHooks();
    NoteDesignChanged(kDesignPiecesBarChanged);
    CallHook(hooks.PutOnBoard, added);
    SetCurrentPieceIndex(pieces.GetCount(1) - 1);
    DeselectAllContourPoints(1, nullptr);
    RecalcPieceDimensions(added, 0);
    InvalidateBoard();
    if (undo)
        undo->EndStep();
    return true;
}

// Any mode other than 0 counts as upside down, both for the step's name and for the flip.
bool RunFlipCommand(int mode)
{
    const int index = GetCurrentPieceIndex();
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return false;
    CUndoManager* undo = GetUndoManager();
    if (undo) {
        undo->BeginStep(
            static_cast<unsigned>(mode == 0 ? FlipLeftRightStepStringId : FlipUpsideDownStepStringId), 1);
        undo->SavePiece(index, 0);
    }
    MirrorSelectionInPlace(mode == 0 ? 0 : 1);
    UpdateLargestPieceSize(*piece, 0);
    RefreshGradeDialogBar();
    RefreshNotchWindow();
    // The group is rebuilt while the undo step is still open, so its changes fall inside the same
    // step.
    RebuildPieceGroup(index, 0);
    if (undo)
        undo->EndStep();
    Design().DocumentModified = 1;
    NoteDesignChanged(kDesignGradedNestChanged);
    return true;
}

bool FindAlignSizesPoints(CContourPoint*& p, CContourPoint*& q, Ccont*& owner)
{
    p = q = nullptr;
    owner = nullptr;
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return false;
    // One selected point on the piece is enough to shut out the internal contours, even when the
    // piece then has no two marked points and the search fails.
    bool anySelected = false;
    for (int i = 0; i < piece->GetPointCount() && !anySelected; ++i)
        anySelected = piece->GetPointAt(i)->IsSelected();
    if (anySelected) {
        p = piece->GetMarkedPointA();
        q = piece->GetMarkedPointB();
        owner = piece;
    } else {
        for (CspContour* c : InternalContoursOf(*piece))
            if (c->GetSelection() == -1) {
                // Range ends count from 1 and point indexes from 0: a range from 3 to 7 gives the
                // points at 2 and 6. The first contour selected this way is taken.
                p = c->Contour().GetPointAt(c->GetRangeStart() - 1);
                q = c->Contour().GetPointAt(c->GetRangeEnd() - 1);
                owner = &c->Contour();
                break;
            }
    }
    return p && q;
}

bool AlignSizesCommandEnabled()
{
    const CDesignContext& d = Design();
    // The second size set counts only while it is switched on: one size in the first set and three
    // in the second enable the command, but not with the second set off.
    if (!CurrentEditablePiece() || !(d.SizeCount > 1 || (d.SecondSizeSetEnabled && d.SecondSetSizeCount > 1)))
        return false;
    CContourPoint* p = nullptr;
    CContourPoint* q = nullptr;
    Ccont* owner = nullptr;
    // The finder comes first because it guarantees that both points exist before they are compared
    // and asked for their grade flag.
    if (!FindAlignSizesPoints(p, q, owner) || p == q || !p->IsGradePoint() || !q->IsGradePoint())
        return false;
    return BaseDistance(*p, *q) > d.Tolerance;
}

bool RunAlignSizesCommand()
{
    CContourPoint* p = nullptr;
    CContourPoint* q = nullptr;
    Ccont* owner = nullptr;
    // The enable rule keeps its points to itself, so they are fetched again here; the alignment
    // test comes last since it needs them.
    if (!AlignSizesCommandEnabled() || !FindAlignSizesPoints(p, q, owner) || SizesAlignedOnLine(p, q))
        return false;
    const int index = GetCurrentPieceIndex();
    Celement* piece = GetCurrentPiece();
    CUndoManager* undo = GetUndoManager();
    if (undo) {
        undo->BeginStep(static_cast<unsigned>(AlignSizesStepStringId), 1);
        undo->SavePiece(index, 0);
    }
    piece->Recalc(-1, 0);
    AlignSizesToLine(p, q, owner, piece);
    FinishPieceReshape(*piece, index);
    return true;
}

void AddMirrorPieceRows(platform::CommandTable& table)
{
    table.AddRow(
        MirrorPieceCommandId, [](int) { return RunMirrorPieceCommand(); },
        [](int, platform::CommandUI& ui) { ui.enabled = MirrorPieceCommandEnabled(); });
    // One pair of handlers serves both ids. The id passed at run time picks the mode: 8225 gives 0
    // and 8226 gives 1.
    for (int id : {FlipLeftRightCommandId, FlipUpsideDownCommandId})
        table.AddRow(
            id, [](int command) { return RunFlipCommand(command == FlipLeftRightCommandId ? 0 : 1); },
            [](int, platform::CommandUI& ui) { ui.enabled = GetCurrentPiece() != nullptr; });
    table.AddRow(
        AlignSizesCommandId, [](int) { return RunAlignSizesCommand(); },
        [](int, platform::CommandUI& ui) { ui.enabled = AlignSizesCommandEnabled(); });
}
