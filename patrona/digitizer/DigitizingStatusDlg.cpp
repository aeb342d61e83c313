/*
 * Shows a snapshot of the digitizing state as label and value texts, which OnInitDialog fills once
 * from the digitizer, the profile file and the current notch, button and dart defaults. Nothing
 * here refreshes them while the dialog stays open. The one value that flows back is the base line
 * check box, which OnOK hands to the digitizer and to the profile file. The print buttons take
 * their sizes from the digitizer's menu and panel areas, and both the buttons' enabled state and
 * the print handlers test those areas against the current tolerance.
 */
#include "patrona/digitizer/DigitizingStatusDlg.h"

#include <cmath>
#include <string>

#include "patrona/designfile/DesignState.h"
#include "patrona/digitizer/DigitizeDlg.h"
#include "patrona/digitizer/PanelPrint.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/profile.h"

using platform::ControlKind;

namespace {

std::string Res(int id) { return LoadResText(id, ""); }

// The caption of a mode button as the dialog's template gives it, without its mnemonic.
std::string Caption(platform::Window* w)
{
    // A missing button gives an empty caption, which leaves a blank mode text or a blank cell on
    // the printed strip.
    if (!w)
        return {};
    std::string text = w->GetWindowText();
    std::erase(text, '&');
    return text;
}

// Gives the string id for an output digit. It serves the digitizer's tool digit and the dart drill
// mode alike. Digits without a case, such as 5 and 7, get the same text that ClassDigitText uses
// for its own unlisted digits.
int ToolDigitText(int digit)
{
    switch (digit) {
    case 0: return 58428;
    case 1: return 58427;
    case 2: return 58430;
    case 3: return 58431;
    case 4: return 58429;
    case 6: return 58464;
    case 8: return 58462;
    case 9: return 60399;
    default: return 60471;
    }
}

int ClassDigitText(int digit)
{
    switch (digit) {
    case 1: return 60473;
    case 2: return 60472;
    case 3: return 60474;
    default: return 60471;
    }
}

}  // namespace

CDigitizingStatusDlg::CDigitizingStatusDlg(CDigitizeDlg* digitizer) : m_digitizer(digitizer)
{
    // The digitizer is owner and data source at once; the pointer is used without a null check, so
    // the digitizer has to outlive this dialog.
    SetOwner(digitizer);
}

platform::DialogTemplate CDigitizingStatusDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Digitizing status";
    t.rect = {0, 0, 560, 420};
    const std::pair<int, const char*> rows[] = {
        {ModelText, "Digitizer:"},
        {RecordText, "Cursor buttons:"},
        {PortText, "Port:"},
        {PanelText, "Panel:"},
        {EntryText, "Entering:"},
        {PointsText, "Points:"},
        {BegunText, ""},
        {ModeText, "Mode:"},
        {PendingText, "State:"},
        {RuleText, "Rule:"},
        {PointNameText, "Point name:"},
        {TypedText, "Typed:"},
        {StyleText, "Style:"},
        {MirrorText, ""},
        {ToolText, "Output:"},
        {ClassText, "Cut phase:"},
        {NotchKindText, "Notch:"},
        {NotchGradingText, "Grading:"},
        {NotchLengthText, "Length:"},
        {NotchWidthText, "Width:"},
        {NotchAngleText, "Angle:"},
        {ButtonRadiusText, "Button radius:"},
        {DartDrillText, "Dart drilling:"},
        {DartRadiusText, "Drill radius:"},
        {DartDistanceText, "Drill distance:"},
    };
    // Rows fill the first column from the top, 13 to a column, then the second. Entry 12 (the
    // style) lands at y = 10 + 24 * 12 = 298, just above the check box at 330, and entry 13 starts
    // the second column at x = 285. The 560-wide dialog has room for 26 entries; a further one
    // would begin at x = 560, outside it.
    int i = 0;
    for (const auto& [id, label] : rows) {
        const int column = i / 13, row = i % 13;
        const int x = 10 + 275 * column, y = 10 + 24 * row;
        AddControl(t, -1, ControlKind::Static, label, {x, y, x + 100, y + 20});
        AddControl(t, id, ControlKind::Static, "", {x + 105, y, x + 270, y + 20});
        ++i;
    }
    AddControl(t, BaseLineIsLastCheck, ControlKind::CheckBox, "&Base line on the last segment",
               {10, 330, 300, 350});
    AddControl(t, PrintMenuStripButton, ControlKind::Button, "Print &menu strip", {10, 380, 140, 408});
    AddControl(t, PrintPanelButton, ControlKind::Button, "Print &panel", {150, 380, 260, 408});
    AddControl(t, PieceInfoButton, ControlKind::Button, "P&iece...", {270, 380, 360, 408});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {460, 380, 550, 408});
    return t;
}

bool CDigitizingStatusDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    const CDigitizeDlg& d = *m_digitizer;
    const double tolerance = CurrentTolerance();
    const double* menu = d.MenuArea();
    const double* panel = d.PanelArea();
    // An area is printable only when both sides exceed the tolerance. The menu strip needs its
    // second corner beyond the first in both directions, while the panel's corners may come in
    // either order because their differences are taken as absolute values.
    GetDlgItem(PrintMenuStripButton)
        ->EnableWindow(menu[2] - menu[0] > tolerance && menu[3] - menu[1] > tolerance);
    GetDlgItem(PrintPanelButton)
        ->EnableWindow(std::fabs(panel[2] - panel[0]) > tolerance &&
                       std::fabs(panel[3] - panel[1]) > tolerance);
    const CDigitizerSettings& s = d.Settings();
    // Model names lie at consecutive string ids, so model 2 reads string 28845; the built-in name
    // is the fallback text.
    SetDlgItemText(ModelText, LoadResText(28843 + s.model, DigitizerModelName(s.model).c_str()));
    SetDlgItemText(RecordText, s.textRecords ? "16" : "4");
    std::string port = DigitizerPortText(s.portButton);
    // The cast to unsigned char matters because toupper is undefined for negative values, which a
    // plain char can hold.
    for (char& c : port)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    SetDlgItemText(PortText, port);
    SetDlgItemText(PanelText, platform::GetProfileString(platform::kVelmoraIni, ProgramSettingsSection(),
                                                         "Panel", "", 255));
    const bool internal = d.InternalMode() != 0;
    SetDlgItemText(EntryText, Res(internal ? 60419 : 60466));
    // The count follows the contour being entered, the internal one or the outline, and is 0 while
    // that contour does not exist yet.
    const Celement* contour = internal ? d.InternalContour() : d.Outline();
    SetDlgItemText(PointsText, std::to_string(contour ? contour->GetPointCount() : 0));
    SetDlgItemText(BegunText, !internal && d.InternalState() == 0 ? Res(60469) : "");
    std::string mode = Caption(m_digitizer->GetDlgItem(d.CurrentMode()));
    // Pending commands from 16 up carry a panel code plus 16, so a pending 40 looks for the cell
    // with code 24. Text cells are skipped, and the first match row by row wins. Without a match
    // the caption of the current mode button stays.
    if (d.PendingCommand() >= 16) {
        // The panel cell of the command that waits for its text.
        const CPanelGrid& grid = d.Panel();
        for (int r = 0, found = 0; r < grid.Rows() && !found; ++r)
            for (int c = 0; c < grid.Columns() && !found; ++c)
                if (!grid.Cell(r, c).IsText() && grid.Cell(r, c).code == d.PendingCommand() - 16) {
                    mode = grid.Cell(r, c).text;
                    found = 1;
                }
    }
    SetDlgItemText(ModeText, mode);
    SetDlgItemText(PendingText, Res(d.Pending() ? 60468 : 60467));
    SetDlgItemText(RuleText, d.RuleName());
    SetDlgItemText(PointNameText, d.PointName());
    SetDlgItemText(TypedText, d.Typed());
    SetDlgItemText(StyleText, DesignRecords().DesignName);
    SetDlgItemText(ToolText, Res(ToolDigitText(d.ToolDigit())));
    SetDlgItemText(ClassText, Res(ClassDigitText(d.ClassDigit())));
    // An unknown notch kind has a negative index and falls back to the first kind's text, 58500;
    // index 2 would read 58502.
    const int kindIndex = NotchKindIndex(d.NotchKind());
    SetDlgItemText(NotchKindText, Res(58500 + (kindIndex < 0 ? 0 : kindIndex)));
    const int grading = GetNotchDefaultGrading();
    SetDlgItemText(NotchGradingText, Res(grading == 2 ? 60476 : grading == 3 ? 60477 : 60475));
    const CNotchDefaultSettings& n = NotchDefaults();
    SetDlgItemText(NotchLengthText, FormatLength(n.CurrentNotchLength));
    SetDlgItemText(NotchWidthText, FormatLength(n.CurrentNotchWidth));
    SetDlgItemText(NotchAngleText, FormatLength(n.CurrentNotchAngle));
    // The default is kept as a full size, so it is halved to give the radius.
    SetDlgItemText(ButtonRadiusText, FormatLength(DefaultButtonSize() / 2));
    // These starting values are what the dialog shows for anything the read leaves unchanged: mode
    // 9 and zero lengths.
    int drillMode = 9;
    double drillDistance = 0, drillRadius = 0;
    ReadDartDrillSettings(drillMode, drillDistance, &drillRadius);
    SetDlgItemText(DartDrillText, Res(ToolDigitText(drillMode == 9 ? 9 : drillMode)));
    SetDlgItemText(DartRadiusText, FormatLength(drillRadius));
    SetDlgItemText(DartDistanceText, FormatLength(drillDistance));
    SetDlgItemText(MirrorText, d.Outline() && d.Outline()->IsTemplate() ? Res(60082) : "");
    CheckDlgButton(BaseLineIsLastCheck,
                   d.DefaultBaseLineIsLast() ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    return true;
}

bool CDigitizingStatusDlg::OnCommand(int id, int code)
{
    switch (id) {
    case PrintMenuStripButton: OnPrintMenuStrip(); return true;
    case PrintPanelButton: OnPrintPanel(); return true;
    case PieceInfoButton: m_digitizer->OnPieceInfo(); return true;
    default: return CInMemoryDialog::OnCommand(id, code);
    }
}

void CDigitizingStatusDlg::OnPrintMenuStrip()
{
    const double* menu = m_digitizer->MenuArea();
    const double w = menu[2] - menu[0], h = menu[3] - menu[1];
    const double tolerance = CurrentTolerance();
    if (!(w > tolerance && h > tolerance))
        return;
    // The strip is one column of 12 cells, and row r takes the caption of the control with id
    // ModePoint + r. The 12 mode buttons therefore need consecutive ids, in the order in which
    // they are to appear on the strip.
    PrintCellGrid(
        12, 1, w, h,
        [this](int row, int) { return Caption(m_digitizer->GetDlgItem(CDigitizeDlg::ModePoint + row)); },
        [](int, int) { return true; });
}

void CDigitizingStatusDlg::OnPrintPanel()
{
    const double* area = m_digitizer->PanelArea();
    const double w = std::fabs(area[2] - area[0]), h = std::fabs(area[3] - area[1]);
    const double tolerance = CurrentTolerance();
    if (!(w > tolerance && h > tolerance))
        return;
    PrintPanelGrid(m_digitizer->Panel(), w, h);
}

void CDigitizingStatusDlg::OnOK()
{
    const int on = IsDlgButtonChecked(BaseLineIsLastCheck) == platform::BST_CHECKED;
    // The profile entry is written only when the box differs from the digitizer's value, so
    // pressing OK without a change leaves the file alone. The digitizer is updated at the same
    // time and needs no new read.
    if (on != m_digitizer->DefaultBaseLineIsLast()) {
        m_digitizer->SetDefaultBaseLineIsLast(on);
        platform::WriteProfileString(platform::kVelmoraIni, ProgramSettingsSection(), "DefaultBaseLineIsLast",
                                     on ? "YES" : "NO");
    }
    CInMemoryDialog::OnOK();
}
