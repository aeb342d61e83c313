#include "patrona/shell/PreferencesDlg.h"

#include <cstdio>
#include <cstdlib>

#include "import/dialogs/SettingsDialogs.h"
#include "lumdialogs/FileSelect.h"
#include "patrona/canvas/Rulers.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/dialogs/DialogLength.h"
#include "patrona/dialogs/NotchDefaultsDlg.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/Walking.h"
#include "patrona/geomops/ContourLength.h"
#include "patrona/grading/InchFractions.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/shell/ColoursDlg.h"
#include "patrona/shell/DockBars.h"
#include "patrona/shell/FontsDlg.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PatternApp.h"
#include "patrona/shell/SettingsDlgs.h"
#include "patrona/shell/ShellCommands.h"
#include "platform/profile.h"
#include "resources/patrona_res/patrona_res.h"

namespace {

using platform::BST_CHECKED;
using platform::BST_UNCHECKED;

constexpr uint32_t SegmentLabelsBit = 1u << 25;
constexpr uint32_t ExactTextHeightsBit = 1u << 6;
constexpr const char* ProgramFilter =
    "Executable Files(*.exe)|*.exe|Com Files (*.com)|*.com|Batch File (*.bat)|*.bat||";

void Write(const std::string& section, const char* key, const std::string& value)
{
    platform::WriteProfileString(platform::kVelmoraIni, section, key, value);
}

const char* YesNo(bool on) { return on ? "YES" : "NO"; }
bool YesText(const std::string& v) { return !v.empty() && (v[0] == 'Y' || v[0] == 'y'); }

// A signed whole number at the start of the text; 0 for text that starts with none.
int SignedNumber(const std::string& text)
{
    const long v = std::strtol(text.c_str(), nullptr, 10);
    return v > 1000000 || v < -1000000 ? 0 : int(v);
}

void InvalidateBoard()
{
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->Invalidate(true);
}

}  // namespace

double ImportSizeSetting(const char* key, const char* fallback)
{
    const std::string text = platform::GetProfileString(platform::kVelmoraIni, "Import", key, fallback);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !(value >= 0.01 && value <= 100.0))
        return 1.0;
    return value;
}

CPreferencesDlg::CPreferencesDlg(platform::Window* parent)
    : CLumDialog(IddPreferences, parent, 0, LoadPatronaRes())
{}

void CPreferencesDlg::DoDataExchange(platform::DataExchange& dx)
{
    platform::DDX_Check(dx, RunAfterSaveBox, m_runAfterSave);
}

bool CPreferencesDlg::Checked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }
void CPreferencesDlg::Check(int id, bool on) { CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); }
void CPreferencesDlg::Enable(int id, bool on)
{
    if (platform::Window* item = GetDlgItem(id))
        item->EnableWindow(on);
}

void CPreferencesDlg::ShowUnitFields()
{
    const CLengthUnits& u = LengthUnits();
    setWorkingUnits(u.linear, u.linear, u.decimalInch, u.decimals, LengthUnits().BinaryDigits);
    units_to_item(TextUnitLabel, 1, "%s");
    units_to_item(ButtonUnitLabel, 1, "%s");
    SetDlgItemText(TextSizeEdit, FormatLength(ImportSizeSetting("TextSize", "1.0")));
    SetDlgItemText(ButtonRadiusEdit, FormatLength(ImportSizeSetting("ButtonSize", "1.") / 2.0));
    SetDlgItemText(BackupEdit, BackupPath());
}

bool CPreferencesDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    using platform::GetProfileString;
    using platform::kVelmoraIni;
    const std::string app = AppTitle();
    SetDlgItemText(SnapPixelsEdit, std::to_string(MainWindowSettings().SnapPixelsValue));
    if (GetDlgItem(CentreButtonBox))
        Check(CentreButtonBox, platform::GetProfileInt(kVelmoraIni, app, "CreateCenterButton", 0) > 0);
    m_runAfterSave = YesText(GetProfileString(kVelmoraIni, app, "RunExeAfterSave", "YES", 3)) ? 1 : 0;
    Check(RunAfterSaveBox, m_runAfterSave != 0);
    Enable(ProgramEdit, m_runAfterSave != 0);
    Enable(ProgramBrowse, m_runAfterSave != 0);
    const std::string program = GetProfileString(kVelmoraIni, app, "ExeAfterSave", "", 259);
    if (!program.empty())
        SetDlgItemText(ProgramEdit, program);
    // The re-seam switches as the program has them (read at start-up, where a settings file
    // without them starts with re-seaming on): OK writes them back as shown.
    Check(AutoNotchesBox, (AutoReseamFlags() & AutoReseamNotches) != 0);
    const bool reseam = (AutoReseamFlags() & AutoReseamRebuild) != 0;
    Check(AutoReseamBox, reseam);
    Enable(AutoNotchesBox, !reseam);
    Check(SkipDartsBox, WalkState().skipDarts != 0);
    ShowUnitFields();
    SetDlgItemText(AutoSaveEdit, std::to_string(MainWindowSettings().AutoSaveInterval));
    SetDlgItemText(MinFontEdit, std::to_string(MinScreenFontSize()));
    SetDlgItemText(TableExtensionEdit,
                   GetProfileString(kVelmoraIni, "AAMA", "GradingTableExtention", "txt", 255));
    if (GetDlgItem(DragInternalsBox))
        Check(DragInternalsBox, PieceToolState().DragInternals != 0);
    return true;
}

void CPreferencesDlg::OnFactoryValues()
{
    SetDlgItemText(TextSizeEdit, FormatLength(1.0));
    SetDlgItemText(ButtonRadiusEdit, FormatLength(0.5));
    SetDlgItemText(SnapPixelsEdit, "5");
    Check(RunAfterSaveBox, false);
    SetDlgItemText(ProgramEdit, "");
    Enable(ProgramEdit, false);
    Enable(ProgramBrowse, false);
    Check(AutoReseamBox, false);
    Check(AutoNotchesBox, false);
    Enable(AutoNotchesBox, true);
    Check(SkipDartsBox, true);
    SetDlgItemText(AutoSaveEdit, "5");
    SetDlgItemText(MinFontEdit, "10");
    SetDlgItemText(TableExtensionEdit, "txt");
    SetDlgItemText(BackupEdit, "c:\\temp\\backup.dsn");
    for (int id : {DragInternalsBox, CentreButtonBox})
        if (GetDlgItem(id))
            Check(id, false);
}

bool CPreferencesDlg::OnCommand(int id, int code)
{
    if (code != platform::BN_CLICKED)
        return CLumDialog::OnCommand(id, code);
    switch (id) {
    case AutoReseamBox: Enable(AutoNotchesBox, !Checked(AutoReseamBox)); return true;
    case RunAfterSaveBox:
        m_runAfterSave = Checked(RunAfterSaveBox) ? 1 : 0;
        Enable(ProgramEdit, m_runAfterSave != 0);
        Enable(ProgramBrowse, m_runAfterSave != 0);
        return true;
    case ProgramBrowse: {
        const std::string current = GetDlgItemText(ProgramEdit);
        platform::FileDialog dialog(true, "*.exe", current.c_str(),
                                    platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT, ProgramFilter,
                                    this);
        if (dialog.DoModal() == platform::IDOK && !dialog.GetPathName().empty())
            SetDlgItemText(ProgramEdit, dialog.GetPathName());
        return true;
    }
    case BackupBrowse: {
        std::string path;
        const std::string start = GetDlgItemText(BackupEdit);
        if (SelectFileDsn(1, start.c_str(), nullptr, nullptr, BoardViewState().BoardWindow, path))
            SetDlgItemText(BackupEdit, path);
        return true;
    }
    case NotchDefaultsButton: RunNotchDefaultsDialog(this); return true;
    case ColoursButton: {
        CColoursDlg dialog(this);
        dialog.DoModal();
        return true;
    }
    case FontsButton:
        if (ProgramWindows().PatternApp) {
            CFontsDlg dialog(this);
            dialog.DoModal();
        }
        return true;
    case UnitsButton:
        if (RunUnitsDialog(this))
            ShowUnitFields();
        return true;
    case ExportSettingsButton:
        export_setup_dialog(-1, 3, Design().SizeCount, LengthUnits().linear, this);
        return true;
    case ImportSettingsButton:
        // The sizes of imported texts and buttons are the import settings' too: shown as
        // they now stand, so that OK here keeps what that dialog stored.
        if (setup_import_dialog(3, LengthUnits().linear, this, -1)) {
            SetDlgItemText(TextSizeEdit, FormatLength(ImportSizeSetting("TextSize", "1.0")));
            SetDlgItemText(ButtonRadiusEdit, FormatLength(ImportSizeSetting("ButtonSize", "1.") / 2.0));
        }
        return true;
    case FactoryButton: OnFactoryValues(); return true;
    default: return CLumDialog::OnCommand(id, code);
    }
}

void CPreferencesDlg::OnOK()
{
    const std::string app = AppTitle();
    // 1. Seams and notches after every change (the notch box counts while disabled too).
    AutoReseamFlags() =
        (Checked(AutoReseamBox) ? AutoReseamRebuild : 0) | (Checked(AutoNotchesBox) ? AutoReseamNotches : 0);
    SaveAutoReseamFlags();
    // 2. Darts in walked lengths and segment labels.
    const int skipDarts = Checked(SkipDartsBox) ? 1 : 0;
    if (skipDarts != WalkState().skipDarts) {
        WalkState().skipDarts = skipDarts;
        WalkingSkipDart() = skipDarts;
        Design().WalkingSkipDart = skipDarts;
        Write(app, "WalkingSkipDart", YesNo(skipDarts));
        if (Design().ShowModePiece & SegmentLabelsBit)
            InvalidateBoard();
    }
    // 3. The snap distance.
    const int pixels = SignedNumber(GetDlgItemText(SnapPixelsEdit));
    MainWindowSettings().SnapPixelsValue = pixels < 1 || pixels > 100 ? 5 : pixels;
    Write(app, "SnapPixels", std::to_string(MainWindowSettings().SnapPixelsValue));
    // 4, 5. The import sizes, kept in cm; a size out of range is 1.0 and not written.
    double text = 0.0;
    GetDlgItemLength(*this, TextSizeEdit, text);
    if (text > 0.01 && text < 100.0)
        Write("Import", "TextSize", FormatLength(text, 2));
    double button = 0.0;
    GetDlgItemLength(*this, ButtonRadiusEdit, button);
    button *= 2.0;
    if (button > 0.01 && button < 100.0)
        Write("Import", "ButtonSize", FormatLength(button, 2));
    // 6. The auto-save interval; a bad one keeps the interval.
    int interval = 0;
    if (ReadAutoSaveInterval(GetDlgItemText(AutoSaveEdit), interval)) {
        MainWindowSettings().AutoSaveInterval = interval;
        Write(app, "AutoSave", AutoSaveText(interval));
    }
    // 7. The smallest screen font.
    const int minFont = SignedNumber(GetDlgItemText(MinFontEdit));
    if (minFont > 0 && minFont != MinScreenFontSize()) {
        char value[16];
        std::snprintf(value, sizeof value, "%2d", minFont);
        Write(app, "MinScreenFontSize", value);
        if (!(Design().ShowModePiece & ExactTextHeightsBit))
            InvalidateBoard();
    }
    // 8, 9. The program run after saving: an empty field keeps the stored path.
    const std::string program = GetDlgItemText(ProgramEdit);
    if (!program.empty())
        Write(app, "ExeAfterSave", program);
    m_runAfterSave = Checked(RunAfterSaveBox) ? 1 : 0;
    Write(app, "RunExeAfterSave", m_runAfterSave && !program.empty() ? "YES" : "No");
    // 10. The grade-rule table extension.
    const std::string extension = GetDlgItemText(TableExtensionEdit);
    if (!extension.empty() && extension[0] != ' ')
        Write("AAMA", "GradingTableExtention", extension);
    // 11. The backup design.
    BackupPath() = GetDlgItemText(BackupEdit).substr(0, 259);
    if (!BackupPath().empty())
        Write(app, "PathBackup", BackupPath());
    // 12. Dragging internals and centre buttons, when the template has them.
    if (GetDlgItem(DragInternalsBox)) {
        PieceToolState().DragInternals = Checked(DragInternalsBox) ? 1 : 0;
        Write(app, "DragInternals", PieceToolState().DragInternals ? "1" : "0");
    }
    if (GetDlgItem(CentreButtonBox))
        Write(app, "CreateCenterButton", Checked(CentreButtonBox) ? "1" : "0");
    EndDialog(platform::IDOK);
}

void RegisterPreferencesCommand(platform::Window* mainWindow)
{
    RegisterShellCommand(PreferencesCommand, [mainWindow] {
        CPreferencesDlg dialog(mainWindow);
        dialog.DoModal();
    });
}
