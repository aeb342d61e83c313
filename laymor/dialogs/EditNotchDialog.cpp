/*
 * Carries the values of one notch or button from the shared NotchEditState into the controls and
 * back. OnInitDialog splits the packed modeCode into number, method, mode, stop and time, and OnOK
 * packs the same five parts again, so the control tables and the checks in OnOK must agree. Delete
 * and Cancel both end with IDCANCEL; a caller tells them apart by deleteRequested and cancelled in
 * the state, which stays valid after the dialog has gone.
 */
#include "laymor/dialogs/EditNotchDialog.h"

#include <cstdio>
#include <string>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/DialogChoices.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "misc/LumCombo.h"
#include "misc/MiscDLL.h"
#include "platform/StateReset.h"

namespace laymor {

namespace {

// Depths and widths below this, negative ones included, count as not entered and get the marker's
// defaults.
constexpr double kTol = 0.001;
constexpr int kToolListType = 120;

constexpr DialogChoice kKinds[] = {{4124, NotchT}, {4125, NotchV}, {4126, NotchI},
                                   {4129, NotchL}, {4133, NotchU}, {4134, NotchBox}};
constexpr DialogChoice kModes[] = {{4304, OpDraw},  {4305, OpCut},      {4306, OpPunch},
                                   {4308, OpDrill}, {4310, OpAuxDrill}, {4567, OpNone}};
constexpr DialogChoice kStops[] = {{4552, 0}, {4553, 9}, {4554, 8}};
constexpr DialogChoice kTimes[] = {{4556, 1}, {4555, 2}, {4557, 3}};
constexpr DialogChoice kMethods[] = {{4559, 0}, {4560, 5}, {4561, 6}, {4562, 7}};

}  // namespace

NotchEditState& NotchEdit()
{
    static NotchEditState state;
    return state;
}
namespace {
void ResetNotchEdit() { NotchEdit() = NotchEditState{}; }
}  // namespace
// The reset assigns a fresh state, so targetSegment and toolLayer return to -1 rather than 0.
VELMORA_STATE_RESET(Tools, ResetNotchEdit);

CEditNotchDlg::CEditNotchDlg(platform::Window* parent, int templateId, platform::ResModule resources)
    : CLumDialog(templateId, parent, 0, std::move(resources)), m_template(templateId),
      m_tools(std::make_unique<CLumCombo>())
{}

CEditNotchDlg::~CEditNotchDlg() = default;

bool CEditNotchDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    NotchEditState& s = NotchEdit();
    setWorkingUnits(Units().LinearUnit, Units().AreaUnit, 1, -1, -1);
    // The state outlives the dialog, so answers left from an earlier run are cleared before the
    // user can act.
    s.cancelled = s.dragPending = s.addAsNew = s.deleteRequested = 0;
    const int number = GetStripeAdjustNumber(s.modeCode);
    const int method = GetStripeAdjustMethod(s.modeCode);
    const int mode = GetOperationMode(s.modeCode);
    const int stop = GetStopMode(s.modeCode);
    int time = GetCutTime(s.modeCode);
    SetDlgItemText(4132, std::to_string(number));
    s.relativeAngle = 0;
    SetDlgItemText(3003, "0");
    EnableItem(*this, IdcNotchDelete, s.existing != 0);
    // With nothing to edit, the result is a new internal; Delete and Cancel take this flag back.
    if (!s.existing)
        s.addAsNew = 1;
    units_to_item(4127, 1, nullptr);
    units_to_item(4130, 1, nullptr);
    lumSetItemReal(4128, s.depthOrRadius, 1);
    lumSetItemReal(4131, s.width, 1);
    // A code without a time gets 2 for a notch that is cut and 1 for everything else.
    if (time == 0)
        time = mode == OpCut && IsNotchType(s.kind) ? 2 : 1;
    // Time 2 belongs to notches: a button whose code holds 2 is shown with 1, the same limit OnOK
    // applies.
    if (time == 2 && !IsNotchType(s.kind))
        time = 1;
    CheckChoice(*this, kKinds, s.kind);
    CheckChoice(*this, kMethods, method);
    CheckChoice(*this, kModes, mode);
    CheckChoice(*this, kStops, stop);
    CheckChoice(*this, kTimes, time);
    EnableItem(*this, 4131, s.kind != NotchI);
    EnableItem(*this, 4130, s.kind != NotchI);
    std::string layer;
    if (s.toolLayer >= 0)
        get_text_layer(layer, s.toolLayer, 0);
    SetDlgItemText(4558, layer);
    m_tools->Initialize(4558, this, kToolListType);
    // Written again after Initialize, so the field ends with this layer's name whatever binding
    // the list did to the text.
    SetDlgItemText(4558, layer);
    return true;
}

bool CEditNotchDlg::OnCommand(int id, int code)
{
    for (const DialogChoice& k : kKinds)
        if (k.id == id) {
            EnableItem(*this, 4131, k.value != NotchI);
            EnableItem(*this, 4130, k.value != NotchI);
            return true;
        }
    // Ends with IDCANCEL but leaves cancelled at 0, so deleteRequested alone marks this way out.
    if (id == IdcNotchDelete) {
        NotchEditState& s = NotchEdit();
        s.deleteRequested = 1;
        s.addAsNew = 0;
        s.dragPending = 0;
        EndDialog(platform::IDCANCEL);
        return true;
    }
    return CLumDialog::OnCommand(id, code);
}

void CEditNotchDlg::OnOK()
{
    NotchEditState& s = NotchEdit();
    const MarkerState& m = Marker();
    // Stays a button when no kind radio is checked or present.
    int kind = InternalButton;
    for (const DialogChoice& k : kKinds)
        if (IsChecked(*this, k.id))
            kind = k.value;
    int ok = 0;
    int number = ReadIntField(*this, 4132, &ok, true);
    // The adjust number is one digit; an entry of 12 becomes 0, not 9.
    if (number < 0 || number > 9)
        number = 0;
    int method = 0;
    if (IsChecked(*this, 4562))
        method = 7;
    else if (IsChecked(*this, 4561))
        method = 6;
    else if (IsChecked(*this, 4560))
        method = 5;
    const bool notch = IsNotchType(kind) != 0;
    // Punch counts for notches alone, the two drills for buttons alone; a checked radio that does
    // not fit the kind leaves OpNone.
    int mode = OpNone;
    if (IsChecked(*this, 4304))
        mode = OpDraw;
    else if (IsChecked(*this, 4305))
        mode = OpCut;
    else if (notch && IsChecked(*this, 4306))
        mode = OpPunch;
    else if (!notch && IsChecked(*this, 4308))
        mode = OpDrill;
    else if (!notch && IsChecked(*this, 4310))
        mode = OpAuxDrill;
    const int stop = IsChecked(*this, 4553) ? 9 : IsChecked(*this, 4554) ? 8 : 0;
    const int time = IsChecked(*this, 4557) ? 3 : (notch && IsChecked(*this, 4555)) ? 2 : 1;
    s.kind = kind;
    s.modeCode = MakeInternalModeCode(number, method, mode, stop, time);
    s.toolLayer = check_text_layer(GetDlgItemText(4558).substr(0, 31).c_str());
    double angle = 0.0;
    ReadRealField(*this, 3003, &angle);
    s.relativeAngle = GetDlgItem(3003) != nullptr ? angle : 0.0;
    double depth = 0.0;
    lumGetItemReal(4128, &depth, 1);
    // The field means depth for a notch and radius for a button, so the default depends on the
    // kind.
    if (depth < kTol)
        depth = notch ? m.DefaultNotchDepth : m.DefaultButtonRadius;
    s.depthOrRadius = depth;
    double width = 0.0;
    if (notch && kind != NotchI) {
        lumGetItemReal(4131, &width, 1);
        if (width < kTol)
            width = m.DefaultNotchWidth;
    }
    s.width = width;
    s.dragPending = 0;
    m_tools->CloseAndAddString();
    EndDialog(platform::IDOK);
}

void CEditNotchDlg::OnCancel()
{
    NotchEditState& s = NotchEdit();
    s.dragPending = s.addAsNew = s.deleteRequested = 0;
    s.cancelled = 1;
    EndDialog(platform::IDCANCEL);
}

}  // namespace laymor
