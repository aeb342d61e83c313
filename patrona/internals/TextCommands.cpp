/*
 * Creates, edits, deletes and drags the texts of the current piece, and computes the frames and
 * angles of texts and labels. A press either starts a drag, kept in the shared tool state until
 * the release, or goes straight to the dialog step; the release leads to the same dialog step with
 * the distance moved. Changes to a text are wrapped in an undo step that saves the piece first.
 * Dialogs, snapping and piece activation come in through hooks that may be unset.
 */
#include "patrona/internals/TextCommands.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "patrona/designfile/UndoManager.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/HookSlots.h"
#include "platform/profile.h"
#include "platform/StateReset.h"

CTextCommandHooks& TextCommandHooks()
{
    static CTextCommandHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CTextCommandHooks, TextCommandHooks, TextDialog, ActivatePieceAt, SnapToPiece,
                   CoordinateDialog);

void ResetTextCommandHooks() { TextCommandHooks() = CTextCommandHooks{}; }

namespace {

constexpr unsigned DeleteTextStringId = 60045;
constexpr unsigned ChangeTextStringId = 60046;
constexpr unsigned NewTextStringId = 60047;

// Opens a step recording the current piece; false without one.
bool BeginPieceStep(unsigned nameId)
{
    // The piece is saved as it is now, so the step has to be opened before the change and closed
    // with EndPieceStep after it.
    const int index = GetCurrentPieceIndex();
    if (index < 0)
        return false;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(nameId, 1);
    undo->SavePiece(index, 0);
    return true;
}

bool IsTemplatePieceCurrent()
{
    const Celement* piece = GetCurrentPiece();
    return piece && piece->IsTemplate();
}

void EndPieceStep()
{
    RebuildPieceGroup(GetCurrentPieceIndex(), 0);
    GetUndoManager()->EndStep();
}

}  // namespace

CspText* FindTextAt(double x, double y)
{
    Celement* piece = GetCurrentPiece();
    if (!piece || !piece->GetFirstSpecial())
        return nullptr;
    return dynamic_cast<CspText*>(
        FindNearestSpecial(piece->GetFirstSpecial(), SpecialKindText, Cpoint_type(x, y), nullptr, nullptr));
}

CspText* CreateText(double x, double y, const std::string& text, double height, double angle, int code,
                    int layer)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return nullptr;
    CDesignContext& design = Design();
    Cspecial_list::DeselectAll(piece->GetFirstSpecial(), design.BaseSizeIndex);
    BeginPieceStep(NewTextStringId);
    CPointPosition anchor;
    anchor.SetSizeCount(1);
    anchor.SetX(x);
    anchor.SetY(y);
    // Starts with one size and gets the rest from AddSizes; a negative height becomes 1.0. The
    // piece is given a copy, so the caller receives added and not this local object.
    CspText temporary(&anchor, text, nullptr, angle, height < 0.0 ? 1.0 : height, code, layer, "");
    temporary.AddSizes(design.SizeCount - 1);
    // Switch on the display of texts and of the new text's type.
    uint32_t& mode = design.ShowModeInternal;
    // Read before the bits are set, to tell whether the text would have been hidden. A text of
    // none of the three types never counts as shown, so the pieces are recalculated for it each
    // time.
    const bool shown = (mode & 0x80) && ((temporary.IsType1() && (mode & 0x1000)) ||
                                         (temporary.IsType9() && (mode & 0x40000)) ||
                                         (temporary.IsType8() && (mode & 0x20000)));
    mode |= 0x80;
    if (temporary.IsType1())
        mode |= 0x1000;
    else if (temporary.IsType9())
        mode |= 0x40000;
    else if (temporary.IsType8())
        mode |= 0x20000;
    if (!shown) {
        design.PieceArray->RecalcAll(1);
        if (GetBoardWindow())
            NoteBoardAreaChanged({-32768, -32768, 32767, 32767});
    }
    auto* added = dynamic_cast<CspText*>(AddSpecialsToPiece(*piece, &temporary, true, false, false));
    if (added)
        added->Select(1, nullptr);
    piece->Recalc(-1);
    EndPieceStep();
    return added;
}

void UpdateText(CspText& text, const std::string& value, double height, double angle, int code, int layer,
                double dx, double dy)
{
    BeginPieceStep(ChangeTextStringId);
    text.SetText(value);
    text.SetHeight(height);
    text.SetAngle(angle);
    text.SetAttributeCode(code);
    text.SetLayer(layer);
    // A dragged text moves in the same step, so that Undo and Redo take both together.
    if (dx != 0.0 || dy != 0.0)
        text.Move(dx, dy, -1, 0);
    EndPieceStep();
    if (Celement* piece = GetCurrentPiece())
        piece->Recalc(-1);
}

// The reference is dead after the call. Invalidate has to come before the deletion, while the text
// still exists.
void DeleteText(CspText& text)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    BeginPieceStep(DeleteTextStringId);
    text.Invalidate();
    DeleteSpecialFromPiece(piece, &text);
    EndPieceStep();
    piece->Recalc(-1);
}

namespace {
bool TextUnchanged(const CspText& text, const CTextDialogValues& values)
{
    // Exact comparison of the doubles is enough, because the values were filled from these same
    // getters before the dialog.
    return values.text == text.GetText() && values.height == text.GetHeight() &&
           values.angle == text.GetAngle() && values.code == text.GetCode() &&
           values.layer == text.GetLayer();
}
}  // namespace

// True means the dialog was confirmed, even without a change; false means it was cancelled or is
// not available. Confirming an empty text deletes it, and the caller's reference with it.
bool EditTextDialog(CspText& text)
{
    if (!TextCommandHooks().TextDialog)
        return false;
    CTextDialogValues values;
    values.text = text.GetText();
    values.angle = text.GetAngle();
    values.height = text.GetHeight();
    values.code = text.GetCode();
    values.layer = text.GetLayer();
    values.templatePiece = IsTemplatePieceCurrent();
    if (!TextCommandHooks().TextDialog(values))
        return false;
    // OK on what was there already changes nothing and leaves no step.
    if (TextUnchanged(text, values))
        return true;
    Design().DocumentModified = 1;
    if (values.text.empty())
        DeleteText(text);
    else
        UpdateText(text, values.text, values.height, values.angle, values.code, values.layer);
    return true;
}

CTextToolState& TextToolState()
{
    static CTextToolState state;
    return state;
}

void ResetTextToolState() { TextToolState() = CTextToolState{}; }
VELMORA_STATE_RESET(Tools, ResetTextToolState);

namespace {
constexpr unsigned ShiftKey = 4;
constexpr unsigned CtrlKey = 8;

}  // namespace

// False only when the coordinate dialog was cancelled. With Ctrl, without a snap hook or with
// nothing to snap to, the point is accepted. The dialog's offset is added to x and y as the snap
// left them: (10, 20) with an offset of (2, 0) gives (12, 20).
bool SnapTextToolPoint(double& x, double& y, unsigned flags)
{
    const CTextCommandHooks& hooks = TextCommandHooks();
    if ((flags & CtrlKey) || !hooks.SnapToPiece || !hooks.SnapToPiece(x, y))
        return true;
    double ox = 0.0, oy = 0.0;
    if (hooks.CoordinateDialog && !hooks.CoordinateDialog(ox, oy, (flags & ShiftKey) != 0))
        return false;
    x += ox;
    y += oy;
    return true;
}

namespace {

// The dialog step for a click at (x, y): found is the text under it or the dragged one.
void TextDialogStep(double x, double y, unsigned flags, CspText* found, double dx, double dy)
{
    const CTextCommandHooks& hooks = TextCommandHooks();
    if (!found) {
        // The template piece takes no new texts from a click.
        const Celement* piece = GetCurrentPiece();
        if (!piece || piece->IsTemplate() || !SnapTextToolPoint(x, y, flags))
            return;
    }
    if (!hooks.TextDialog)
        return;
    CTextDialogValues values;
    if (found) {
        values.text = found->GetText();
        values.angle = found->GetAngle();
        values.height = found->GetHeight();
        values.code = found->GetCode();
        values.layer = found->GetLayer();
    } else {
        values.code = InternalTextMode();
    }
    values.templatePiece = IsTemplatePieceCurrent();
    if (!hooks.TextDialog(values))
        return;
    if (found && dx == 0.0 && dy == 0.0 && TextUnchanged(*found, values))
        return;
    Design().DocumentModified = 1;
    if (!values.text.empty()) {
        SetInternalTextMode(values.code);
        if (found) {
            UpdateText(*found, values.text, values.height, values.angle, values.code, values.layer, dx, dy);
        } else {
            CreateText(x, y, values.text, values.height, values.angle, values.code, values.layer);
        }
    } else if (found) {
        DeleteText(*found);
    }
}
}  // namespace

// True means a drag has begun and TextToolRelease will finish the work. Shift over a text skips
// the drag and opens the dialog at once, as does a press beside every text.
bool TextToolPress(double x, double y, unsigned flags)
{
    const CTextCommandHooks& hooks = TextCommandHooks();
    if (hooks.ActivatePieceAt && !hooks.ActivatePieceAt(x, y))
        return false;
    if (!GetCurrentPiece())
        return false;
    CspText* found = FindTextAt(x, y);
    if (found && !(flags & ShiftKey)) {
        CTextToolState& state = TextToolState();
        const Cpoint_type anchor = found->PositionAt(Design().BaseSizeIndex);
        state = CTextToolState{found, anchor.x, anchor.y, true,
                               TextFrame(anchor, found->GetAngle(), found->GetHeight(),
                                         static_cast<int>(found->GetText().size()))};
        return true;
    }
    TextDialogStep(x, y, flags, found, 0.0, 0.0);
    return false;
}

void TextToolRelease(double x, double y, unsigned flags)
{
    CTextToolState& state = TextToolState();
    if (!state.dragging)
        return;
    CspText* text = state.movedText;
    // Measured from the text's anchor, so the anchor lands on the release point: from (10, 5) to
    // (12, 5) gives dx = 2, dy = 0.
    const double dx = x - state.startX, dy = y - state.startY;
    // Reset after text, dx and dy were taken out and before the dialog opens, so a release
    // arriving meanwhile finds no drag.
    ResetTextToolState();
    TextDialogStep(x, y, flags, text, dx, dy);
}

int InternalTextMode()
{
    return platform::GetProfileInt(platform::kVelmoraIni, "Patrona", "InternalTextMode", 10001);
}

void SetInternalTextMode(int code)
{
    platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "InternalTextMode", std::to_string(code));
}

// The frame starts at the anchor, runs along the angle and extends to the side v. With o = (0, 0),
// angle 0, height 1 and 4 characters, length is 3 and width 1.1: (0, 0), (3, 0), (3, -1.1), (0,
// -1.1).
std::array<Cpoint_type, 4> TextFrame(const Cpoint_type& o, double angle, double height, int characters)
{
    const double length = 0.6 * height * (characters + 1), width = 1.1 * height;
    const Cpoint_type u(std::cos(angle), std::sin(angle)), v(std::sin(angle), -std::cos(angle));
    return {o, Cpoint_type(o.x + length * u.x, o.y + length * u.y),
            Cpoint_type(o.x + length * u.x + width * v.x, o.y + length * u.y + width * v.y),
            Cpoint_type(o.x + width * v.x, o.y + width * v.y)};
}

// Unlike TextFrame, this one is centred on c, and p and q are half sizes: p = 2 and q = 1 at angle
// 0 span from (-2, -1) to (2, 1).
std::array<Cpoint_type, 4> LabelFrame(const Cpoint_type& c, double angle, double p, double q)
{
    const Cpoint_type u(std::cos(angle), std::sin(angle)), w(-std::sin(angle), std::cos(angle));
    auto at = [&](double a, double b) {
        return Cpoint_type(c.x + a * u.x + b * w.x, c.y + a * u.y + b * w.y);
    };
    return {at(-p, -q), at(-p, q), at(p, q), at(p, -q)};
}

void LabelBlockHalfSizes(int lines, int longest, double height, double& halfLength, double& halfWidth)
{
    halfLength = 0.6 * height * (longest + 3) / 2.0;
    halfWidth = (lines + 0.2) * height / 2.0;
}

double LabelAngleShown(double radians)
{
    // fmod keeps the sign, so a quarter turn back comes out as -90 and is lifted to 270.
    double degrees = std::fmod(radians * 180.0 / std::numbers::pi, 360.0);
    if (degrees < 0.0)
        degrees += 360.0;
    return degrees;
}

// Brings the degrees into 0 to 360 before converting: -90 becomes 270. Exactly 360 is kept, so 720
// ends at 360 and is stored as a full turn, not as 0.
double LabelAngleStored(double degrees)
{
    while (degrees < 0.0)
        degrees += 360.0;
    while (degrees > 360.0)
        degrees -= 360.0;
    return degrees * std::numbers::pi / 180.0;
}
