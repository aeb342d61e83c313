/*
 * Runs three modal settings dialogs: length units, draft points and the auto-save interval. They
 * load their controls from the program's shared state in OnInitDialog, and OnOK puts the controls
 * back into that state and writes settings to velmora.ini. Typed text is checked before anything
 * is stored, so a refused entry leaves the state and the file untouched and the dialog open. A
 * change of units also recomputes the grade steps and refreshes the windows that show lengths,
 * which must come after the new unit is in LengthUnits.
 */
#include "patrona/shell/SettingsDlgs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "patrona/canvas/Rulers.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/PreciseInput.h"
#include "patrona/dialogs/CurveBar.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/NotchWindow.h"
#include "patrona/dialogs/PieceDlg.h"
#include "patrona/edittools/DraftTool.h"
#include "patrona/grading/InchFractions.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/ShellCommands.h"
#include "platform/focus.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "resources/patrona_res/patrona_res.h"

namespace {

using platform::BST_CHECKED;
using platform::BST_UNCHECKED;

// The highest index of the decimals list, which therefore has five entries, 0 to 4.
constexpr int MaxDecimals = 4;
constexpr int SpinStepChars = 99;
constexpr int SpinStepStringId = 62903;

void Write(const char* section, const char* key, const std::string& value)
{
    platform::WriteProfileString(platform::kVelmoraIni, section, key, value);
}

void ShowItem(platform::Window& dlg, int id, bool show)
{
    if (platform::Window* item = dlg.GetDlgItem(id))
        item->ShowWindow(show ? platform::SW_SHOW : platform::SW_HIDE);
}

void EnableItem(platform::Window& dlg, int id, bool enable)
{
    if (platform::Window* item = dlg.GetDlgItem(id))
        item->EnableWindow(enable);
}

// A missing list and a list without a selection both give -1 and so the fallback. Callers pass the
// present setting, which then stays as it is.
int SelectionOf(const platform::Window& dlg, int id, int fallback)
{
    const platform::Window* list = dlg.GetDlgItem(id);
    const int sel = list ? list->GetCurSel() : -1;
    return sel < 0 ? fallback : sel;
}

// The windows that show lengths, each only while it exists, shown again in the unit.
void RefreshLengthWindows()
{
    if (RuleLibraryBarState().RuleLibraryBar)
        RuleLibraryBarState().RuleLibraryBar->OnSelectRule();
    if (ToolWindows().CurveBar)
        ToolWindows().CurveBar->OnRecomputeCurves();
    if (PieceDialogState().PieceDialog)
        PieceDialogState().PieceDialog->Refresh();
    if (GradeDialogBar())
        RefreshGradeDialogBar();
    RefreshNotchWindow();
}

// A mode of three radio buttons: 1 the first, 2 the second, 0 the third.
void CheckTriple(platform::Dialog& dlg, const int (&ids)[3], int mode)
{
    // A mode outside 1 and 2 falls to the third button, so exactly one of the three is checked
    // even for an unexpected value.
    const int checked = mode == 1 ? 0 : mode == 2 ? 1 : 2;
    for (int i = 0; i < 3; ++i)
        dlg.CheckDlgButton(ids[i], i == checked ? BST_CHECKED : BST_UNCHECKED);
}

// The reverse of CheckTriple: the first checked button wins, and with neither of the first two
// checked the result is 0, as for the third.
int TripleMode(const platform::Dialog& dlg, const int (&ids)[3])
{
    if (dlg.IsDlgButtonChecked(ids[0]) == BST_CHECKED)
        return 1;
    return dlg.IsDlgButtonChecked(ids[1]) == BST_CHECKED ? 2 : 0;
}

// The letters stored in velmora.ini: 1 gives Y, 2 gives N, and 0 or another value gives Q.
const char* YesNoAsk(int mode) { return mode == 1 ? "Y" : mode == 2 ? "N" : "Q"; }

// The order of the ids in these arrays carries the meaning: positions 0, 1 and 2 stand for modes
// 1, 2 and 0. Reordering them changes what is stored.
constexpr int PieceIds[3] = {CDraftPointDlg::NoPiece, CDraftPointDlg::CurrentPiece,
                             CDraftPointDlg::ToolDecides};
constexpr int ConnectIds[3] = {CDraftPointDlg::ConnectYes, CDraftPointDlg::ConnectNo,
                               CDraftPointDlg::ConnectAsk};
constexpr int SnappedIds[3] = {CDraftPointDlg::SnappedYes, CDraftPointDlg::SnappedNo,
                               CDraftPointDlg::SnappedAsk};

}  // namespace

// --- units ---

CUnitsDlg::CUnitsDlg(platform::Window* parent) : CLumDialog(IddUnits, parent, 0, LoadPatronaRes())
{
    const CLengthUnits& u = LengthUnits();
    m_decimalInch = u.decimalInch;
    // The radio index is one less than the unit number, so centimetres, unit 2, become index 1. An
    // unknown unit gives -1, which OnOK takes as leaving the unit alone.
    m_unitIndex = u.linear == 1 ? 0 : u.linear == 2 ? 1 : u.linear == 3 ? 2 : -1;
}

void CUnitsDlg::DoDataExchange(platform::DataExchange& dx)
{
    platform::DDX_Check(dx, DecimalInchBox, m_decimalInch);
    // The radio group is counted from Millimetres, so the three buttons must stay in the order mm,
    // cm, inch to match m_unitIndex.
    platform::DDX_Radio(dx, Millimetres, m_unitIndex);
}

bool CUnitsDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    UpdateData(false);
    // Decimal inches make sense with inches only, so the box is live for index 2 alone; OnCommand
    // keeps this up as the unit changes.
    EnableItem(*this, DecimalInchBox, m_unitIndex == 2);
    if (platform::Window* list = GetDlgItem(DecimalsList)) {
        std::vector<std::string> items;
        // The entries show the smallest step for a number of digits: i = 3 gives "0." + "00" +
        // "1", that is 0.001. Zero is handled apart because i - 1 would be negative and turn into
        // a huge string length.
        for (int i = 0; i <= MaxDecimals; ++i)
            items.push_back(i == 0 ? "0" : "0." + std::string(size_t(i - 1), '0') + "1");
        list->SetItems(items);
        // The list index is the digit count itself, so OnOK can store the selection without
        // converting it.
        list->SetCurSel(LengthUnits().decimals);
    }
    if (platform::Window* list = GetDlgItem(FractionsList)) {
        std::vector<std::string> items;
        // Each entry halves the one before: i = 3 gives 1/8 and i = 4 gives 1/16. Again the index
        // is the stored value.
        for (int i = 0; i <= MaxBinaryDigits; ++i)
            items.push_back(i == 0 ? "1" : "1/" + std::to_string(1 << i));
        list->SetItems(items);
        list->SetCurSel(LengthUnits().BinaryDigits);
    }
    ShowPrecisionList(m_unitIndex == 2 && !m_decimalInch);
    SetDlgItemText(SpinStepEdit, platform::GetProfileString(platform::kVelmoraIni, AppTitle(), "SpinStep",
                                                            "1", SpinStepChars));
    return true;
}

// Exactly one of the two precision lists is visible at a time. The hidden one keeps its selection,
// and OnOK reads only the list that fits the chosen unit.
void CUnitsDlg::ShowPrecisionList(bool fractions)
{
    ShowItem(*this, DecimalsList, !fractions);
    ShowItem(*this, FractionsList, fractions);
}

bool CUnitsDlg::OnCommand(int id, int code)
{
    if (code == platform::BN_CLICKED) {
        switch (id) {
        case Millimetres:
        case Centimetres:
            // The box is disabled but not cleared, so a return to inches finds the earlier choice
            // of decimal or fraction.
            EnableItem(*this, DecimalInchBox, false);
            ShowPrecisionList(false);
            return true;
        case Inches:
            EnableItem(*this, DecimalInchBox, true);
            // The members still hold the values of the last exchange, so the box must be read
            // before m_decimalInch decides. With decimal inches the decimals list is already the
            // visible one.
            UpdateData(true);
            if (!m_decimalInch)
                ShowPrecisionList(true);
            return true;
        case DecimalInchBox:
            UpdateData(true);
            // No test of the unit is needed, as the box can be clicked only while inches are
            // chosen.
            ShowPrecisionList(!m_decimalInch);
            return true;
        default: break;
        }
    }
    return CLumDialog::OnCommand(id, code);
}

// Fine is the smallest step shown and coarse a multiple of it: 8 times for fractions, 10 times
// otherwise. Inches with 3 binary digits give 1/8 = 0.125 and 1.0; centimetres with 1 decimal give
// 0.1 and 1.0. Unit 1 starts from 10.0 instead of 1.0, so 1 decimal gives 1.0 and 10.0 there. The
// digit count that does not belong to the unit is ignored.
void GradeStepsFor(int unit, int decimalInch, int decimals, int binaryDigits, double& fine, double& coarse)
{
    if (unit == 3 && !decimalInch) {
        fine = std::ldexp(1.0, -binaryDigits);
        coarse = 8.0 * fine;
        return;
    }
    fine = unit == 1 ? 10.0 : 1.0;
    for (int i = 0; i < decimals; ++i)
        fine /= 10.0;
    coarse = 10.0 * fine;
}

void CUnitsDlg::OnOK()
{
    // The spin step as typed: empty or zero is 1.0; other text must be a number (a
    // decimal comma taken as the point, and stored as one: the setting is read back with
    // a point only).
    std::string step = GetDlgItemText(SpinStepEdit).substr(0, SpinStepChars);
    double number = 0.0;
    if (platform::TrimView(step).empty()) {
        step = "1.0";
        SetDlgItemText(SpinStepEdit, step);
        number = 1.0;
    } else if (!platform::ReadDecimal(step, number, true)) {
        // This return comes before any setting is changed; the focus goes back to the field so
        // that the text can be corrected.
        platform::MessageBox(this, LoadResText(SpinStepStringId, "The spin step is not a number."),
                             GetWindowText(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        platform::FocusControl(*this, SpinStepEdit);
        return;
    }
    std::replace(step.begin(), step.end(), ',', '.');
    // Catches a zero in any spelling, such as "0.00", and replaces both the text for the file and
    // the number for the program, so the two agree.
    if (number == 0.0) {
        step = "1.0";
        number = 1.0;
    }

    // Brings the unit and the decimal box into the members; the lists are not part of the exchange
    // and are read directly below.
    UpdateData(true);
    CLengthUnits& u = LengthUnits();
    u.decimalInch = m_decimalInch;
    // The clamp also covers the fallback, so a stored digit count out of range is brought back to
    // 0 to 4 when it is used.
    const int decimals = std::clamp(SelectionOf(*this, DecimalsList, u.decimals), 0, MaxDecimals);
    const char* unitText = nullptr;
    // Index -1 matches no case: unitText stays null, and neither u.linear nor the "Linear" key is
    // touched.
    switch (m_unitIndex) {
    case 0:
        u.decimals = decimals;
        u.linear = 1;
        unitText = "mm";
        break;
    case 1:
        u.decimals = decimals;
        u.linear = 2;
        unitText = "cm";
        break;
    case 2:
        u.linear = 3;
        unitText = "inches";
        // Only the precision in use is replaced, so the digits of the other display survive a
        // switch to fractions and back.
        if (m_decimalInch)
            u.decimals = decimals;
        else
            LengthUnits().BinaryDigits =
                std::clamp(SelectionOf(*this, FractionsList, LengthUnits().BinaryDigits), 0, MaxBinaryDigits);
        break;
    default: break;
    }
    // Has to follow the switch, since it works from the unit and digits just stored.
    GradeStepsFor(u.linear, u.decimalInch, u.decimals, LengthUnits().BinaryDigits, GradeSteps().GradeStepFine,
                  GradeSteps().GradeStepCoarse);
    if (unitText)
        Write("Units", "Linear", unitText);
    Write("Units", "decimal_inch", std::to_string(u.decimalInch));
    Write("Units", "dec_digits", std::to_string(u.decimals));
    Write("Units", "bin_digits", std::to_string(LengthUnits().BinaryDigits));

    SetSpinStep(number);
    Write(AppTitle().c_str(), "SpinStep", step);

    // These windows format their lengths anew, so they are refreshed only once the unit, digits
    // and steps are all in place.
    RefreshLengthWindows();
    EndDialog(platform::IDOK);
}

bool RunUnitsDialog(platform::Window* parent)
{
    CUnitsDlg dlg(parent);
    if (dlg.DoModal() != platform::IDOK)
        return false;
    // OnOK has already refreshed the bars and dialogs; the board and rulers are repainted here,
    // after the dialog has closed. The casts give the list one pointer type, and windows that do
    // not exist are skipped.
    for (platform::Window* w :
         {BoardViewState().BoardWindow, static_cast<platform::Window*>(RulerWindows().HorizontalRuler),
          static_cast<platform::Window*>(RulerWindows().VerticalRuler)})
        if (w)
            w->Invalidate(true);
    return true;
}

// --- draft points ---

CDraftPointDlg::CDraftPointDlg(platform::Window* parent)
    : CLumDialog(IddDraftPoint, parent, 0, LoadPatronaRes())
{}

bool CDraftPointDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    CheckTriple(*this, PieceIds, DraftState().DraftTargetMode);
    CheckTriple(*this, ConnectIds, DraftState().DraftPointConnectionMode);
    CheckTriple(*this, SnappedIds, DraftState().CreateSnappedPointMode);
    return true;
}

void CDraftPointDlg::OnOK()
{
    // The target mode goes into DraftState only, while the two modes below are also written to
    // velmora.ini as letters.
    DraftState().DraftTargetMode = TripleMode(*this, PieceIds);
    DraftState().DraftPointConnectionMode = TripleMode(*this, ConnectIds);
    DraftState().CreateSnappedPointMode = TripleMode(*this, SnappedIds);
    const std::string app = AppTitle();
    Write(app.c_str(), "DraftPointConnection", YesNoAsk(DraftState().DraftPointConnectionMode));
    Write(app.c_str(), "CreateSnapedPointToo", YesNoAsk(DraftState().CreateSnappedPointMode));
    EndDialog(platform::IDOK);
}

// --- auto save ---

std::string AutoSaveText(int interval)
{
    // Sixteen characters hold the longest int, 11 with its sign, and the closing zero. An interval
    // of 5 becomes " 5", padded to two places.
    char text[16];
    std::snprintf(text, sizeof text, "%2d", interval);
    return text;
}

bool ReadAutoSaveInterval(const std::string& text, int& interval)
{
    std::string plain = text;
    std::replace(plain.begin(), plain.end(), ',', '.');
    double value = 0.0;
    // Written as !(value >= 0.0) so that a NaN is refused too. The upper limit keeps the
    // conversion to int in range, and on false the caller's interval is unchanged. For example
    // "7,9" gives 7, while "-0.5" is refused although it would truncate to zero.
    if (!ReadPlainNumber(plain, value) || !(value >= 0.0) || value > 1.0e9)
        return false;
    interval = int(std::trunc(value));
    return true;
}

CAutoSaveDlg::CAutoSaveDlg(platform::Window* parent) : CLumDialog(IddAutoSave, parent, 0, LoadPatronaRes()) {}

bool CAutoSaveDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    SetDlgItemText(IntervalEdit, AutoSaveText(MainWindowSettings().AutoSaveInterval));
    return true;
}

void CAutoSaveDlg::OnOK()
{
    int interval = 0;
    if (!ReadAutoSaveInterval(GetDlgItemText(IntervalEdit), interval))
        return;
    MainWindowSettings().AutoSaveInterval = interval;
    // What is stored is the truncated interval and not the typed text: "7,9" is kept as " 7".
    Write(AppTitle().c_str(), "AutoSave", AutoSaveText(interval));
    EndDialog(platform::IDOK);
}

// --- commands ---

void RegisterSettingsDialogCommands(platform::Window* mainWindow)
{
    // The handlers keep the plain pointer and use it as the parent each time they run, so the
    // window must still exist then.
    RegisterShellCommand(UnitsCommand, [mainWindow] { RunUnitsDialog(mainWindow); });
    RegisterShellCommand(DraftPointCommand, [mainWindow] {
        CDraftPointDlg dlg(mainWindow);
        dlg.DoModal();
    });
    RegisterShellCommand(AutoSaveCommand, [mainWindow] {
        CAutoSaveDlg dlg(mainWindow);
        dlg.DoModal();
    });
}
