// The button tool: a button at the clicked (snapped, offset) point with its options and a
// row of copies; the options dialog on an existing button.

#include "patrona/canvas/Board.h"
#include "patrona/edittools/ButtonTool.h"

#include <cmath>
#include <memory>
#include <strings.h>

#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/CircleDlg.h"
#include "patrona/dialogs/CoordinateEntryDlg.h"
#include "patrona/dialogs/ElementAttributeCodeDlg.h"
#include "patrona/edittools/CircleTool.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/StateReset.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace {

constexpr unsigned ShiftKey = 4;
constexpr unsigned AddButtonStep = 60052;
constexpr unsigned EditButtonStep = 60107;
constexpr int OffsetPrompt = 105;
constexpr int SamePlaceQuestion = 60507;
constexpr int IdYes = 6;
constexpr uint32_t ButtonsShown = 0x20;
// Two buttons closer than this stand at one place.
constexpr double SamePlace = 1.0 / 30.0;

// The button tool's state: the options of the row being placed.
struct CButtonToolState {
    // Shared between the dialog, its copies callback and the code that creates or edits the
    // button. Reset has to run before each use, or the count and offset of an earlier row would
    // apply again.
    ButtonParams g_options;
};
CButtonToolState& ButtonToolState()
{
    static CButtonToolState state;
    return state;
}
VELMORA_STATE_STRUCT(Shell, ButtonToolState);

// Class and kind of a code: the number and the style digits gone.
int ModeOfCode(int code) { return code / 10000 * 10000 + code / 10 % 10 * 10; }

// The next special is read from the current one after the call, so f must not delete the button it
// is given.
template <class F>
void ForEachButton(Celement& piece, F f)
{
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (auto* b = dynamic_cast<CspButton*>(s))
            f(*b);
}

// The options dialog (shown or not) on g_options; the result lands in g_options.result.
void RunButtonDialog(bool show)
{
    // Runs with a marker on the button's position, which therefore has to be set beforehand, and
    // clears the marker at the end. Callers go by result: 1 means accepted.
    ClearPointMarkers();
    AddPointMarker(ButtonToolState().g_options.position.x, ButtonToolState().g_options.position.y);
    Celement* piece = GetCurrentPiece();
    int used = 0;
    if (piece)
        ForEachButton(*piece, [&](CspButton& b) {
            used |= ElementAttributeCodeDialog::NumberPairBit(b.GetCode() % 10);
        });
    // The number of the button being placed or edited is taken out of the used set, so that its
    // own number does not count as occupied.
    used &= ~ElementAttributeCodeDialog::NumberPairBit(ButtonToolState().g_options.code % 10);
    if (show) {
        ElementAttributeCodeDialog dialog(
            1, &ButtonToolState().g_options.code, used, BoardViewState().BoardWindow, AskButtonCopies,
            &ButtonToolState().g_options.size, 0, &ButtonToolState().g_options.layer,
            piece && piece->IsTemplate() ? 1 : 0, ButtonToolState().g_options.name,
            ButtonToolState().g_options.marked);
        // Code, size and layer are passed by address, so after a cancel only result tells whether
        // they may be used. The name is copied back on OK alone, cut to 128 characters.
        ButtonToolState().g_options.result = dialog.DoModal() == platform::IDOK ? 1 : platform::IDCANCEL;
        if (ButtonToolState().g_options.result == 1)
            ButtonToolState().g_options.name = dialog.Name().substr(0, 128);
    } else {
        ButtonToolState().g_options.result = 1;
    }
    ClearPointMarkers();
}

// Count - 1 copies of the button along the offset, each selected; they keep class and
// kind, their number and style digits are 0.
void AddButtonCopies(Celement& piece, CspButton& button)
{
    std::unique_ptr<Cspecial_list> clone(button.Clone(0));
    if (!clone)
        return;
    // Only the ten-thousands part and the tens digit stay: 20345 becomes 20040.
    clone->SetAttributeCode(ModeOfCode(button.GetCode()));
    // The clone is moved on by one offset before each copy is added, so the copies form a row
    // starting one step from the button. With a count of 4, an offset of (2, 0) and the button at
    // x = 10, they stand at 12, 14 and 16.
    while (--ButtonToolState().g_options.count > 0) {
        clone->Move(ButtonToolState().g_options.offset.x, ButtonToolState().g_options.offset.y, -1, 0);
        if (Cspecial_list* copy = piece.AddSpecial(clone.get(), 0, 0, 0, 0))
            copy->Select(1, nullptr);
    }
    ButtonToolState().g_options.count = 0;
}

// Fills a local button from g_options and adds it to the current piece. The pointer AddSpecial
// returns is the one to work with from then on, as the local one ends with this function. Null
// means that nothing was added.
CspButton* CreateButton(const Cpoint_type& point)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return nullptr;
    CspButton made(point.x, point.y, 0, nullptr, "", 0.0, -1, "");
    made.AddSizes(Design().SizeCount - 1);
    ClearPointMarkers();
    made.SetAttributeCode(ButtonToolState().g_options.code);
    made.SetName(platform::Trim(ButtonToolState().g_options.name, platform::kLineBlanks));
    made.SetSize(ButtonToolState().g_options.size, true);
    made.SetLayer(ButtonToolState().g_options.layer);
    auto* button = dynamic_cast<CspButton*>(piece->AddSpecial(&made, 0, 0, 0, 0));
    if (!button)
        return nullptr;
    SwitchOnElementDisplay(button->IsShown(), ButtonsShown | ElementKindDisplayBit(*button));
    // Earlier selections are cleared before the new button is selected, and the copies select
    // themselves afterwards, so the whole new row ends up selected.
    Cspecial_list::DeselectAll(piece->GetFirstSpecial(), Design().BaseSizeIndex);
    ReplacePieceNotches(*piece, 0, 0);
    UnselectAttachedObjects(piece, 0);
    button->Select(1, nullptr);
    RememberInternalButtonMode(button->GetCode());
    if (ButtonToolState().g_options.count > 1)
        AddButtonCopies(*piece, *button);
    return button;
}

// Resets the options before setting the position, since a reset would wipe it. When the dialog is
// not wanted, RunButtonDialog accepts the defaults and the button is created from them.
bool PlaceButton(const Cpoint_type& point)
{
    ButtonToolState().g_options.Reset();
    ButtonToolState().g_options.position = point;
    RunButtonDialog(NewObjectDialogWanted());
    return ButtonToolState().g_options.result == 1 && CreateButton(point);
}

bool OfferButtonAtSnappedPoint(Cpoint_type p)
{
    ClearPointMarkers();
    AddPointMarker(p.x, p.y);
    std::string prompt = LoadResText(OffsetPrompt, "Place button at point");
    // Keeps just the first line of the text; without a line break, find gives npos and the text
    // stays whole.
    prompt = prompt.substr(0, prompt.find('\n'));
    Cpoint_type offset(0.0, 0.0);
    if (DoCoordinateDialog(offset, BoardViewState().BoardWindow, prompt.c_str(), AltHeld() ? 1 : 0) !=
        platform::IDOK)
        return false;
    p.x += offset.x;
    p.y += offset.y;
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return false;
    // Tested after the offset is added, at the base size, so it is the final place that counts. A
    // button 0.02 away is at the same place, one 0.05 away is not.
    bool taken = false;
    ForEachButton(*piece, [&](CspButton& b) {
        const Cpoint_type at = b.PositionAt(Design().BaseSizeIndex);
        taken = taken || std::hypot(at.x - p.x, at.y - p.y) < SamePlace;
    });
    // Any answer but yes leaves the piece without a new button.
    if (taken && AskQuestion(SamePlaceQuestion, IdYes) != IdYes)
        return false;
    return PlaceButton(p);
}

// True when the piece changed.
bool AddButtonAtClick(int x, int y, unsigned flags)
{
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate())
        return false;
    const Cpoint_type p(BoardViewState().ViewTransform.DeviceToWorldX(x),
                        BoardViewState().ViewTransform.DeviceToWorldY(y));
    // Shift opens the nearest button for editing instead of adding one. ButtonTool has already
    // begun the undo step, so EditButton is told to run inside it.
    if (flags & ShiftKey) {
        auto* button = dynamic_cast<CspButton*>(
            FindNearestSpecial(piece->GetFirstSpecial(), SpecialKindButton, p, nullptr, nullptr));
        return button && EditButton(button, true);
    }
    Cpoint_type snapped = p;
    // Snapping works on a copy, so a click that meets no point uses the plain position and skips
    // the offset dialog.
    const bool onPoint = SnapClickPoint(flags, snapped.x, snapped.y) != 0;
    ReplacePieceNotches(*piece, 0, 0);
    UnselectAttachedObjects(piece, 0);
    DeselectAllContourPoints(1, piece);
    Cspecial_list::DeselectAll(piece->GetFirstSpecial(), Design().BaseSizeIndex);
    // Paired with the Recalc after placing, which passes 1 as its second argument. Both run
    // whether or not a button is added, so no return should come between them.
    piece->Recalc(-1, 0, 0);
    bool added = false;
    if (onPoint) {
        AddPointMarker(snapped.x, snapped.y);
        added = OfferButtonAtSnappedPoint(snapped);
    } else {
        added = PlaceButton(p);
    }
    piece->Recalc(-1, 1, 0);
    if (added) {
        Design().DocumentModified = 1;
        InvalidateBoard();
    }
    ClearPointMarkers();
    return added;
}

}  // namespace

void ButtonParams::Reset()
{
    *this = ButtonParams{};
    // The start values for code and size come from the program's settings, so they are filled in
    // after the struct's own defaults are put back.
    code = InternalModes().InternalButtonMode;
    size = DefaultButtonSize();
}

ButtonParams& ButtonOptions() { return ButtonToolState().g_options; }

// Handed to the options dialog by RunButtonDialog. The count and offset it fills in are used
// later, when AddButtonCopies makes the row.
void AskButtonCopies(ElementAttributeCodeDialog& dialog)
{
    AskRowCopies(ButtonToolState().g_options.count, ButtonToolState().g_options.offset,
                 ButtonToolState().g_options.position, &dialog);
}

void ButtonTool(unsigned flags, int x, int y, int)
{
    // A click that meets no piece leaves before an undo step is begun.
    const int index = PickPieceAt(x, y, 1);
    if (index < 0)
        return;
    ActivatePiece(index, 1, 0, 0);
    // Read again after activation: the step saves, and the group rebuild uses, the piece that is
    // now current.
    const int current = GetCurrentPieceIndex();
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(AddButtonStep, 1);
    // The piece is saved before anything changes, so that the step holds its earlier state.
    undo->SavePiece(current, 0);
    const bool changed = AddButtonAtClick(x, y, flags);
    RebuildPieceGroup(current, 0);
    // Nothing added or changed: no step is left behind.
    if (changed)
        undo->EndStep();
    else
        undo->CancelStep();
}

bool EditButton(CspButton* button, bool inStep)
{
    Celement* piece = GetCurrentPiece();
    if (!button || !piece)
        return false;
    // The reset drops the copy count of an earlier row; the fields that follow then show the
    // button as it stands.
    ButtonToolState().g_options.Reset();
    ButtonToolState().g_options.code = button->GetCode();
    ButtonToolState().g_options.size = button->GetSize();
    ButtonToolState().g_options.layer = button->GetLayer();
    Cpoint_type anchor;
    ButtonToolState().g_options.position = button->GetAnchor(anchor, PickResults().PickedSize, 0);
    ButtonToolState().g_options.marked = button->Position().IsMarked();
    ButtonToolState().g_options.name = button->GetName().substr(0, 128);
    RunButtonDialog(true);
    if (ButtonToolState().g_options.result != 1)
        return false;
    const int index = GetCurrentPieceIndex();
    CUndoManager* undo = GetUndoManager();
    // The step begins only after the dialog is accepted, so a cancelled edit needs no clean-up.
    // With inStep the caller owns the step, and also rebuilds the piece group.
    if (!inStep) {
        undo->BeginStep(EditButtonStep, 1);
        undo->SavePiece(index, 0);
    }
    piece->Recalc(-1, 0, 0);
    // Layer and name count as changes without a recalculation; size, code and new copies need
    // both.
    bool changed = false, redraw = false;
    if (ButtonToolState().g_options.size != button->GetSize()) {
        button->SetSize(ButtonToolState().g_options.size, true);
        changed = redraw = true;
    }
    if (ButtonToolState().g_options.layer != button->GetLayer()) {
        button->SetLayer(ButtonToolState().g_options.layer);
        changed = true;
    }
    if (strcasecmp(ButtonToolState().g_options.name.c_str(), button->GetName().c_str()) != 0) {
        button->SetName(platform::Trim(ButtonToolState().g_options.name, platform::kLineBlanks));
        changed = true;
    }
    button->SetSize(ButtonToolState().g_options.size, false);
    if (ButtonToolState().g_options.code != button->GetCode()) {
        button->SetAttributeCode(ButtonToolState().g_options.code);
        RememberInternalButtonMode(ButtonToolState().g_options.code);
        changed = redraw = true;
    }
    // Done last, because the copies are cloned from the button and so take its new size, layer and
    // kind.
    if (ButtonToolState().g_options.count > 1) {
        AddButtonCopies(*piece, *button);
        changed = redraw = true;
    }
    if (redraw)
        piece->Recalc(-1, 1, 0);
    if (changed) {
        Design().DocumentModified = 1;
        button->Invalidate();
        InvalidateBoard();
    }
    if (!inStep) {
        RebuildPieceGroup(index, 0);
        // An accepted dialog that altered nothing cancels the step, so undo gains no empty entry.
        if (changed)
            undo->EndStep();
        else
            undo->CancelStep();
    }
    return changed;
}

namespace {

// The point command 105 starts from: the one selected outline point of the current piece,
// else the selected point of its selected internal contour; null when there is none.
const CContourPoint* SelectedButtonAnchor()
{
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate())
        return nullptr;
    // Exactly one selected outline point is required. With none or several, the search goes on to
    // the internal contour.
    if (piece->CountSelectedPoints(0) == 1)
        for (int i = 0; i < piece->GetPointCount(); ++i)
            if (piece->GetPointAt(i)->IsSelected())
                return piece->GetPointAt(i);
    const CspContour* contour = FindSelectedContourSpecial();
    // The selection counts from 1, with 0 or less meaning none. The remainder below wraps a number
    // past the end: with 4 points, selection 5 gives point 0.
    if (!contour || contour->GetSelection() <= 0 || contour->GetPointCount() <= 0)
        return nullptr;
    // The contour is accepted only if it is found among the current piece's own specials.
    for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (s == contour)
            return contour->GetPointAt((contour->GetSelection() - 1) % contour->GetPointCount());
    return nullptr;
}

}  // namespace

// Uses the same lookup as the command itself, so the command is offered exactly when an anchor
// point can be found.
bool CanPlaceButtonAtSelectedPoint() { return SelectedButtonAnchor() != nullptr; }

bool PlaceButtonAtSelectedPoint()
{
    const CContourPoint* anchor = SelectedButtonAnchor();
    Celement* piece = GetCurrentPiece();
    if (!anchor || !piece)
        return false;
    // The coordinates are copied before the recalculation and the placing, so nothing below
    // depends on the anchor pointer.
    const Cpoint_type at(anchor->GetX(), anchor->GetY());
    const int index = GetCurrentPieceIndex();
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(AddButtonStep, 1);
    undo->SavePiece(index, 0);
    piece->Recalc(-1, 0, 0);
    const bool added = OfferButtonAtSnappedPoint(at);
    piece->Recalc(-1, 1, 0);
    ClearPointMarkers();
    // Reached when the offset dialog, the same-place question or the options dialog is declined,
    // or when no button could be created. The board is redrawn even so.
    if (!added) {
        undo->CancelStep();
        InvalidateBoard();
        return false;
    }
    Design().DocumentModified = 1;
    RebuildPieceGroup(index, 0);
    undo->EndStep();
    InvalidateBoard();
    return true;
}

void InstallButtonTool()
{
    // Only calls with finish at 0 place a button; the others are ignored.
    ToolHandlers().click[ToolModeAddButton] = [](unsigned flags, int x, int y, int finish) {
        if (!finish)
            ButtonTool(flags, x, y, 0);
    };
}
