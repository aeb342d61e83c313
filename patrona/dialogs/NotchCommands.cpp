// The notch dialog's commands that change the piece, and the angle pick by mouse.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/NotchDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/canvas/ToolState.h"
#include "patrona/piece/StatusPanes.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/types.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

namespace {

constexpr int KindCodes[NotchKindCount] = {NotchKindT, NotchKindV, NotchKindI,
                                           NotchKindL, NotchKindU, NotchKindBox};
constexpr size_t NameLength = 127;

// The mixed entry sits at index NotchKindCount and falls back to T like a negative index, so
// OnApply tests for it separately before it changes the kind of several notches.
int KindOfSelection(int index)
{
    return index >= 0 && index < NotchKindCount ? KindCodes[index] : NotchKindT;
}

// The cut to NameLength comes before the trimming, so leading blanks count towards the 127
// characters.
std::string Trimmed(const std::string& text)
{
    const std::string s = text.substr(0, NameLength);
    const size_t a = s.find_first_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// A plain decimal number filling the field (at most 32 characters of it); "inf", "nan" and
// a number with letters after it are none.
bool ReadPlain(const std::string& text, double& value)
{
    return platform::ReadDecimal(text.substr(0, 32), value);
}

// -1 marks a text that holds no length, so OnApply can tell it from a real width of 0.
double ReadLengthField(const std::string& text)
{
    double v = 0.0;
    return ParseLength(text, &v) ? v : -1.0;
}

// One decimal digit of a packed code, chosen by its place value: Digit(20431, 10) is 2043 % 10 =
// 3.
int Digit(int code, int place) { return (code / place) % 10; }
// Replaces one digit and keeps the rest: WithDigit(20431, 10, 7) is 20431 - 30 + 70 = 20471. The
// new digit must lie in 0 to 9, or it carries into its neighbours.
int WithDigit(int code, int place, int digit) { return code - Digit(code, place) * place + digit * place; }

unsigned OperationShowBit(int operation)
{
    switch (operation) {
    case 0: return 0x2000;
    case 1: return 0x1000;
    case 4: return 0x4000;
    case 9: return 0x40000;
    default: return 0;
    }
}

// Another notch of the same kind whose stripe number is the same or makes 10 with it.
bool StripeTaken(const Celement& piece, const Cnotch& notch)
{
    // Digits 3 and 7 clash, and so do 3 and 3. Two zeros would clash as well, so the caller asks
    // only when the notch's own digit is not 0.
    const int units = Digit(notch.ModeCode, 1);
    auto clash = [&](const Cnotch* other) {
        if (other == &notch || other->Kind != notch.Kind)
            return false;
        const int u = Digit(other->ModeCode, 1);
        return u == units || u + units == 10;
    };
    for (Ccont* contour : const_cast<Celement&>(piece).NotchContours())
        for (int i = 0; i < contour->GetPointCount(); ++i)
            for (const Cnotch* other : contour->GetPointAt(i)->GetNotches())
                if (clash(other))
                    return true;
    return false;
}

// Another notch of the contour within the tolerance of this one's base point.
bool SamePlaceTaken(const Ccont& contour, const Cnotch& notch)
{
    // Places are compared in the base size alone; notches that lie apart in other sizes still
    // count as being at one place.
    const int base = Design().BaseSizeIndex;
    const double x = notch.FirstSetShape.BaseX.GetAt(base), y = notch.FirstSetShape.BaseY.GetAt(base);
    for (int i = 0; i < contour.GetPointCount(); ++i)
        for (const Cnotch* other : contour.GetPointAt(i)->GetNotches())
            if (other != &notch &&
                std::hypot(other->FirstSetShape.BaseX.GetAt(base) - x,
                           other->FirstSetShape.BaseY.GetAt(base) - y) <= Design().Tolerance)
                return true;
    return false;
}

// Without a message box hook the given answer stands, so callers pass the choice that holds when
// nobody can be asked: OK for the stripe warning, No for a second notch at the same place.
int Ask(int id, const char* fallback, unsigned type, int answer)
{
    const auto& hook = ModelHooks().AppMessageBox;
    return hook ? hook(LoadResText(id, fallback), static_cast<int>(type)) : answer;
}

}  // namespace

bool CNotchDlg::OnFoldPoint() const
{
    Celement* piece = GetCurrentPiece();
    CContourPoint* partner = nullptr;
    return piece && point && !internalContour && FindEqualSegmentPartner(*piece, *point, partner);
}

// Takes the fields into the selected notches as one undo step. The selection is looked up again,
// and if its first notch is no longer the one the dialog was filled from, nothing is written to
// the piece. One notch gets every field and the position table; several get only the fields that
// hold a usable value, without the table.
void CNotchDlg::OnApply()
{
    const CDesignContext& design = Design();
    if (creationMode && design.SizeCount > 1 && notch && m_size == design.BaseSizeIndex) {
        // The modes go first: OnBaseRuleToAll converts each size by that size's own mode, so it
        // must already find the base mode there.
        OnBaseModeToAll();
        OnBaseRuleToAll();
    }
    Celement* piece = GetCurrentPiece();
    CContourPoint* found = nullptr;
    int selected = 0;
    Cnotch* first = FindSelectedNotches(&found, &selected, nullptr, nullptr, nullptr);
    if (!first || !piece || first != notch)
        return;
    Ccont* contour = Contour();
    const bool fold = OnFoldPoint();
    const double length = ReadLengthField(Text(LengthEdit));
    double width = ReadLengthField(Text(WidthEdit));
    double angle = 0.0;
    const bool angleRead = ReadPlain(Text(AngleEdit), angle);
    // One notch takes every field, so one that holds no number changes nothing.
    if (count == 1 && (length < 0.001 || width < -0.001 || !angleRead))
        return;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(static_cast<unsigned>(NotchStepStringId), 1);
    const int pieceIndex = Design().PieceArray->IndexOfExact(piece);
    // The piece is saved before the notch is touched, so the step holds the old state. From here
    // on the path has to reach EndStep.
    undo->SavePiece(pieceIndex, 0, piece);
    InvalidateNotchAllSizes(*notch);

    const bool mixedKind = m_kindSelection >= NotchKindCount;
    const int kind = KindOfSelection(m_kindSelection);
    angle = NormalizeRecordNotchAngle(angle);
    // A fold point takes just two angles: 135 becomes 180 and 45 becomes 0. The field is rewritten
    // to show what is stored.
    if (fold) {
        angle = std::fabs(angle) >= 90.0 ? 180.0 : 0.0;
        SetText(AngleEdit, angle == 180.0 ? "180.0" : "0.0");
    }
    if (kind == NotchKindI)
        width = 0.0;
    CNotchDefaultSettings& defaults = NotchDefaults();
    defaults.CurrentNotchLength = length;
    defaults.CurrentNotchWidth = width;
    defaults.CurrentNotchAngle = angle;
    const char letter = NotchKindLetter(kind) ? NotchKindLetter(kind) : 'T';
    platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), "NotchType",
                                 std::string(1, letter));

    bool deleted = false;
    if (count == 1) {
        notch->Kind = kind;
        notch->Length = length;
        notch->Width = width;
        notch->Angle = angle;
        notch->NotchFlag = m_flagChecked ? 1 : 0;
        notch->Name = Trimmed(Text(NameEdit));
        if (Digit(notch->ModeCode, 1) != 0 && StripeTaken(*piece, *notch)) {
            Ask(NotchStripeWarningStringId, "Another notch of this kind uses the same stripe number.",
                platform::MB_OK | platform::MB_ICONEXCLAMATION, platform::IDOK);
            notch->ModeCode = (notch->ModeCode % 1000) / 10 * 10;
        }
        for (int z = 0; z < static_cast<int>(m_table.size()); ++z) {
            const CNotchPosition& r = m_table[static_cast<size_t>(z)];
            // A distance shorter than the tolerance snaps to the contour point: 0.004 becomes 0
            // when the tolerance is 0.01. On a fold point the notch sits on the point itself in
            // every size.
            const double s = std::fabs(r.s) < design.Tolerance || fold ? 0.0 : r.s;
            notch->FirstSetShape.PointDistance.SetAt(z, s);
            // Table modes run from 0 to 2 while the shape keeps them as 1 to 3; FillTable takes
            // the 1 off again.
            notch->FirstSetShape.SetAt(z, r.mode + 1);
        }
        // Has to come before SamePlaceTaken, which compares base points, and the distances they
        // follow from have just changed.
        UpdateContourNotches(*contour, 0);
        if (SamePlaceTaken(*contour, *notch) &&
            Ask(NotchSamePlaceStringId, "Another notch is at this place. Keep this one as well?",
                platform::MB_YESNO | platform::MB_ICONQUESTION, platform::IDNO) != platform::IDYES) {
            DeleteNotch(notch, point);
            // The notch is gone, so the pointer is cleared, and the deleted flag keeps the
            // ShowModeInternal line below from reading through it.
            notch = nullptr;
            deleted = true;
        }
    } else {
        // An unreadable field means "keep" here: a length or width of -1 fails its test, as does a
        // width of 0. With the mixed entry chosen each notch keeps its own kind.
        for (Cnotch* n : notches) {
            if (!mixedKind)
                n->Kind = kind;
            if (length > 0.001)
                n->Length = length;
            if (width > 0.001 && n->Kind != NotchKindI)
                n->Width = width;
            if (angleRead)
                n->Angle = angle;
        }
        UpdateContourNotches(*contour, 0);
    }
    if (!internalContour && (AutoReseamFlags() & AutoReseamRebuild))
        ReseamPiece(piece, -1, 0);
    if (!deleted)
        Design().ShowModeInternal |= 2u | OperationShowBit(Digit(notch->ModeCode, 10));
    piece->Recalc(-1, 1);
    Design().DocumentModified = 1;
    SyncPieceGroup(pieceIndex);
    undo->EndStep();
    if (creationMode) {
        // Cleared before OnClose, which would otherwise take this for a cancelled creation and
        // delete the notch just applied.
        creationMode = 0;
        creations = 0;
        OnClose();
    }
}

// Closing while a creation is still open counts as cancelling it: the new notch is deleted again,
// in an undo step of its own.
void CNotchDlg::OnClose()
{
    m_visible = false;
    if (!creationMode)
        return;
    creationMode = 0;
    Celement* piece = GetCurrentPiece();
    if (piece && notch && point) {
        CUndoManager* undo = GetUndoManager();
        undo->BeginStep(static_cast<unsigned>(NotchStepStringId), 1);
        const int pieceIndex = Design().PieceArray->IndexOfExact(piece);
        undo->SavePiece(pieceIndex, 0, piece);
        DeleteNotch(notch, point);
        notch = nullptr;
        piece->Recalc(-1, 1);
        if (reseamOnCancel)
            ReseamPiece(piece, -1, 0);
        SyncPieceGroup(pieceIndex);
        undo->EndStep();
    }
    creations = 0;
}

// Length, width and angle only go into the fields and wait there for OnApply, while the operation
// and the cut time go straight into the notch's mode code.
void CNotchDlg::OnKindDefaults()
{
    const int kind = KindOfSelection(m_kindSelection);
    const CNotchKindDefaults& d = NotchKindDefaults(kind);
    SetText(LengthEdit, FormatLength(d.Length));
    SetText(WidthEdit, FormatLength(d.Width));
    char angle[32];
    std::snprintf(angle, sizeof angle, "%.1f", d.Angle);
    SetText(AngleEdit, angle);
    m_flagChecked = false;
    if (!notch)
        return;
    const std::string letter(1, NotchKindLetter(kind));
    const std::string section = NotchSettingsSection();
    const int mode = platform::GetProfileInt(platform::kVelmoraIni, section, "NotchMode" + letter, 0);
    const int cutTime = platform::GetProfileInt(platform::kVelmoraIni, section, "NotchCutTime" + letter, 2);
    // The tens digit holds the operation and the ten-thousands digit the cut time: mode 4 and cut
    // time 2 turn the code 3 into 43 and then 20043. The % 10 keeps a larger value in the settings
    // from spilling into other digits.
    notch->ModeCode = WithDigit(WithDigit(notch->ModeCode, 10, mode % 10), 10000, cutTime % 10);
}

// ---- the angle pick ------------------------------------------------------------------------

namespace {

struct CNotchPickState {
    bool active = false;
    std::string savedStatus;
    int savedToolMode = 0;
    Cpoint_type from, to;
    CNotchDlg* dlg = nullptr;
};
CNotchPickState& AnglePickState()
{
    static CNotchPickState pick;
    return pick;
}
VELMORA_STATE_STRUCT(Drawing, AnglePickState);

// Clears the active flag but leaves dlg and the end points, because FinishNotchAnglePick still
// reads dlg afterwards.
void EndPick()
{
    SetStatusPaneText(1, AnglePickState().savedStatus);
    ToolModeState().ToolMode = AnglePickState().savedToolMode;
    AnglePickState().active = false;
}

}  // namespace

bool NotchPickRubberLine(Cpoint_type& from, Cpoint_type& to)
{
    if (!AnglePickState().active)
        return false;
    from = AnglePickState().from;
    to = AnglePickState().to;
    return true;
}

void StartNotchAnglePick(CNotchDlg& dlg)
{
    if (!FindSelectedNotches(nullptr, nullptr, nullptr, nullptr, nullptr) || !dlg.notch)
        return;
    AnglePickState().savedStatus = GetStatusPaneText(1);
    SetStatusPaneTextId(1, NotchPickStatusStringId);
    AnglePickState().savedToolMode = ToolModeState().ToolMode;
    ToolModeState().ToolMode = ToolModeNotchPick;
    const int base = Design().BaseSizeIndex;
    AnglePickState().from = {dlg.notch->FirstSetShape.BaseX.GetAt(base),
                             dlg.notch->FirstSetShape.BaseY.GetAt(base)};
    AnglePickState().to = AnglePickState().from;
    AnglePickState().dlg = &dlg;
    AnglePickState().active = true;
}

void TrackNotchAnglePick(int, int x, int y, int cancel)
{
    if (!AnglePickState().active)
        return;
    if (cancel) {
        EndPick();
        return;
    }
    double wx = 0, wy = 0;
    if (BoardDeviceToWorld(x, y, wx, wy))
        AnglePickState().to = {wx, wy};
}

void FinishNotchAnglePick(int flags, int x, int y)
{
    if (!AnglePickState().active)
        return;
    // The pick ends before the position is converted, so a click that gives no board point still
    // restores the status text and the tool mode.
    EndPick();
    double wx = 0, wy = 0;
    if (!BoardDeviceToWorld(x, y, wx, wy))
        return;
    // Without Ctrl the click snaps onto a contour point near it.
    if (Celement* piece = GetCurrentPiece(); piece && !(flags & 8)) {
        double distance = 0.0;
        if (const CContourPoint* p = piece->NearestContourPoint(wx, wy, distance, nullptr, 1);
            p && distance <= 3.0 * Design().Tolerance) {
            wx = p->GetX();
            wy = p->GetY();
        }
    }
    // The dialog may have been closed or destroyed during the pick, so the stored pointer is
    // compared with the live dialog before anything is read through it.
    if (AnglePickState().dlg && AnglePickState().dlg == NotchDialog() && AnglePickState().dlg->Visible())
        SetNotchAngleTowards(*AnglePickState().dlg, wx, wy);
}

// Turns the notch so that its end points towards (x, y). The result goes through the angle field
// and OnApply, so it takes the same checks and undo step as a typed angle.
void SetNotchAngleTowards(CNotchDlg& dlg, double x, double y)
{
    if (!dlg.notch)
        return;
    const int base = Design().BaseSizeIndex;
    const CNotchShape& shape = dlg.notch->FirstSetShape;
    const double bx = shape.BaseX.GetAt(base), by = shape.BaseY.GetAt(base);
    const double ex = shape.EndX.GetAt(base), ey = shape.EndY.GetAt(base);
    // The present angle plus the turn from the notch's end to the point: an end at 90 degrees, a
    // point at 45 and an Angle of 10 give 45 - 90 + 10 = -35. The difference of two atan2 results
    // can exceed 180 in size, so the sum is normalised before it is written.
    const double e = (std::atan2(y - by, x - bx) - std::atan2(ey - by, ex - bx)) * 180.0 / std::numbers::pi +
                     dlg.notch->Angle;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", NormalizeRecordNotchAngle(e));
    dlg.SetFieldText(CNotchDlg::AngleEdit, text);
    dlg.OnApply();
}
