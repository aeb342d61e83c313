#include "laymor/shell/PreferenceSheet.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/InfoBalloon.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/output/PieceLabels.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/shell/StatusLine.h"
#include "platform/StateReset.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace laymor {

namespace {

constexpr int kSheetCaption = 61405;
constexpr int kHelpButton = 9;
constexpr int kRestoreDefault = 1005;
constexpr int kLogTitle = 10201;
constexpr int kMarkerFilter = 10127;
constexpr int kSaveMarkerTitle = 10130;
constexpr int kExecutableFilter = 10137;

const char* Section() { return kMarkerSettingsSection; }
std::string Ini() { return platform::kVelmoraIni; }

void WriteKey(const char* section, const char* key, const std::string& value)
{
    platform::WriteProfileString(Ini(), section, key, value);
}
std::string Fixed4(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}
std::string ReadKey(const char* section, const char* key, const char* def)
{
    return platform::GetProfileString(Ini(), section, key, def, 260);
}

void Check(platform::Window& w, int id, bool on)
{
    w.CheckDlgButton(id, on ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}
bool Checked(platform::Window& w, int id) { return w.IsDlgButtonChecked(id) == platform::BST_CHECKED; }

struct StatusBox {
    int id;
    std::uint32_t bit;
};
constexpr StatusBox kStatusBoxes[] = {{4517, 0x1},   {4514, 0x2},   {4515, 0x4},   {4516, 0x8},
                                      {4519, 0x10},  {4521, 0x20},  {4520, 0x40},  {4522, 0x80},
                                      {4523, 0x100}, {4524, 0x400}, {4525, 0x800}, {4518, 0x1000}};

struct OptionBox {
    int id;
    const char* key;
    int restore;  // -1 unchanged
};
constexpr OptionBox kOptionBoxes[] = {
    {4489, "DSNcheck", 0},  {4497, "PieceToStyleName", 1},     {4496, "MergeVertical", 0},
    {4772, "AutoJump", -1}, {4509, "MultiLineDescription", 1}, {4513, "HilightPlacedPieces", 0}};

enum SizeField : int {
    IdcNotchDepth = 4347,
    IdcNotchWidth = 4349,
    IdcButtonRadius = 4502,
    IdcTextSize = 4504
};
enum GeneralField : int {
    IdcAutoSave = 3100,
    IdcTiltStep = 4493,
    IdcAdjustGap = 4494,
    IdcBlockBuffer = 4495,
    IdcMoveStep = 4498,
    IdcSingleGap = 4508,
    IdcBulge = 4510,
};
enum LogItem : int {
    IdcLogBrowse = 4486,
    IdcLogPath = 4487,
    IdcWriteReports = 4488,
    IdcPostSavePath = 4490,
    IdcRunAfterSave = 4491,
    IdcPostSaveBrowse = 4492,
    IdcMailLogPath = 4512,
    IdcBackupPath = 4513,
    IdcMailLogBrowse = 4661,
    IdcBackupBrowse = 4662,
};

// Whether the flag of a box is on now.
int OptionValue(const OptionBox& box)
{
    const MarkerSettingsState& st = MarkerSettings();
    const std::string key = box.key;
    if (key == "DSNcheck")
        return st.DSNcheck;
    if (key == "PieceToStyleName")
        return StyleLoading().PieceToStyleName;
    if (key == "MergeVertical")
        return platform::GetProfileInt(Ini(), Section(), "MergeVertical", 0) != 0;
    if (key == "AutoJump")
        return st.AutoJump;
    if (key == "MultiLineDescription")
        return LabelSettings().MultiLineDescription;
    return st.HilightPlacedPieces;
}

void SetOption(const OptionBox& box, int on)
{
    MarkerSettingsState& st = MarkerSettings();
    const std::string key = box.key;
    if (key == "DSNcheck")
        st.DSNcheck = on;
    else if (key == "PieceToStyleName")
        StyleLoading().PieceToStyleName = on;
    else if (key == "AutoJump")
        st.AutoJump = Marker().AutoJump = on;
    else if (key == "MultiLineDescription")
        LabelSettings().MultiLineDescription = Marker().MultiLineDescription = on;
    else if (key == "HilightPlacedPieces")
        st.HilightPlacedPieces = InfoBalloon().HilightPlacedPieces = on;
    WriteKey(Section(), box.key, on ? "1" : "0");
}

// The backup path as the settings file keeps it; with none kept, the one the program
// saves to (a file of the settings folder), so that confirming the page keeps it there.
std::string StoredBackupPath()
{
    const std::string stored = ReadKey(Section(), "PathBackup", "");
    return stored.empty() ? DefaultBackupPath() : stored;
}

// A page's length field filled with cm in the working unit; its text is kept with the
// length it stands for. Read back, four places of an inch, a foot or a yard are not the
// length shown: a field still showing the text it was filled with keeps that length, one
// typed anew is read.
void ShowLength(platform::Window& page, CShownNumbers& shown, int field, double cm)
{
    ShowMeasureInField(page, cm, field, MeasureLength);
    shown.Wrote(page, field, cm);
}

bool ChooseFile(platform::Window* owner, bool open, const std::string& filter, const char* extension,
                const std::string& title, std::string* path)
{
    platform::FileDialog dialog(open, extension, path->c_str(),
                                open ? platform::OFN_HIDEREADONLY
                                     : platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT,
                                filter.c_str(), owner);
    dialog.m_ofn.title = title;
    if (dialog.DoModal() != platform::IDOK)
        return false;
    *path = dialog.GetPathName();
    return !path->empty();
}

}  // namespace

PreferencePaths& Preferences()
{
    static PreferencePaths paths;
    return paths;
}
VELMORA_STATE_STRUCT(Shell, Preferences);

// ---------------------------------------------------------------- Status Line

CStatusPage::CStatusPage(std::uint32_t word) : platform::PropertyPage(143, "Status Line"), m_word(word) {}

bool CStatusPage::OnInitDialog()
{
    platform::PropertyPage::OnInitDialog();
    for (const StatusBox& b : kStatusBoxes)
        Check(*this, b.id, (m_word & b.bit) != 0);
    return true;
}

bool CStatusPage::OnCommand(int id, int code)
{
    if (id != kRestoreDefault)
        return platform::PropertyPage::OnCommand(id, code);
    for (const StatusBox& b : kStatusBoxes)
        Check(*this, b.id, (494u & b.bit) != 0);
    return true;
}

void CStatusPage::OnOK()
{
    m_word = 0;
    for (const StatusBox& b : kStatusBoxes)
        if (Checked(*this, b.id))
            m_word |= b.bit;
    platform::WriteProfileStruct(Ini(), Section(), "StatusLine", &m_word, sizeof m_word);
}

// ---------------------------------------------------------------- Options

COptionsPage::COptionsPage() : platform::PropertyPage(144, "Options") {}

bool COptionsPage::OnInitDialog()
{
    platform::PropertyPage::OnInitDialog();
    for (const OptionBox& b : kOptionBoxes)
        Check(*this, b.id, OptionValue(b) != 0);
    const MarkerState& m = Marker();
    m_shown.Clear();
    ShowLength(*this, m_shown, IdcNotchDepth, m.DefaultNotchDepth);
    ShowLength(*this, m_shown, IdcNotchWidth, m.DefaultNotchWidth);
    ShowLength(*this, m_shown, IdcButtonRadius, m.DefaultButtonRadius);
    ShowLength(*this, m_shown, IdcTextSize, m.DefTextSize);
    for (int label : {4346, 4348, 4501, 4503})
        FormatUnitLabel(this, label, 1);
    return true;
}

bool COptionsPage::OnCommand(int id, int code)
{
    if (id != kRestoreDefault)
        return platform::PropertyPage::OnCommand(id, code);
    for (const OptionBox& b : kOptionBoxes)
        if (b.restore >= 0)
            Check(*this, b.id, b.restore != 0);
    ShowLength(*this, m_shown, IdcNotchDepth, 1.0);
    ShowLength(*this, m_shown, IdcNotchWidth, 0.6);
    ShowLength(*this, m_shown, IdcButtonRadius, 1.0);
    ShowLength(*this, m_shown, IdcTextSize, 1.0);
    return true;
}

void COptionsPage::OnOK()
{
    for (const OptionBox& b : kOptionBoxes)
        SetOption(b, Checked(*this, b.id) ? 1 : 0);
    MarkerState& m = Marker();
    const double f = GetLinearUnitFactor();
    const struct {
        int field;
        const char* key;
        double fallback;
        double* value;
        double written;  // the stored value times this
    } sizes[] = {{IdcNotchDepth, "NotchSize", 1.0, &m.DefaultNotchDepth, 1.0},
                 {IdcNotchWidth, "NotchWidth", 0.4, &m.DefaultNotchWidth, 1.0},
                 {IdcButtonRadius, "ButtonSize", 1.0, &m.DefaultButtonRadius, 2.0},
                 {IdcTextSize, "DefTextSize", 1.0, &m.DefTextSize, 1.0}};
    for (const auto& s : sizes) {
        double v = 0.0;
        if (!ReadRealField(*this, s.field, &v))
            continue;
        const double cm = v < 0.1 ? s.fallback : m_shown.Value(*this, s.field, v * f);
        *s.value = cm;
        if (s.value == &m.DefaultButtonRadius)
            m.ButtonSetting = 2 * cm;
        WriteKey("Import", s.key, Fixed4(cm * s.written));
    }
}

// ---------------------------------------------------------------- General

CSettingPage::CSettingPage() : platform::PropertyPage(145, "General") {}

bool CSettingPage::OnInitDialog()
{
    platform::PropertyPage::OnInitDialog();
    const MarkerSettingsState& st = MarkerSettings();
    SetDlgItemText(IdcAutoSave, std::to_string(st.AutoSave));
    char tilt[32];
    std::snprintf(tilt, sizeof tilt, "%.2f", st.TiltStep);
    SetDlgItemText(IdcTiltStep, MeasureText(st.TiltStep, MeasurePlain).empty()
                                    ? std::string(tilt)
                                    : MeasureText(st.TiltStep, MeasurePlain));
    m_shown.Clear();
    ShowLength(*this, m_shown, IdcAdjustGap, st.Interval);
    ShowLength(*this, m_shown, IdcSingleGap, st.IntervalSingle);
    ShowLength(*this, m_shown, IdcBlockBuffer, st.BlockBuffer);
    ShowLength(*this, m_shown, IdcBulge, Marker().FlatteningTolerance);
    ShowLength(*this, m_shown, IdcMoveStep, st.ShiftManualStep);
    for (int label : {4507, 4506, 4499, 4511})
        FormatUnitLabel(this, label, 1);
    return true;
}

bool CSettingPage::OnCommand(int id, int code)
{
    if (id != kRestoreDefault)
        return platform::PropertyPage::OnCommand(id, code);
    SetDlgItemText(IdcAutoSave, "0");
    SetDlgItemText(IdcTiltStep, "1");
    ShowLength(*this, m_shown, IdcAdjustGap, 0.0);
    ShowLength(*this, m_shown, IdcSingleGap, 0.0);
    ShowLength(*this, m_shown, IdcBlockBuffer, 0.1);
    ShowLength(*this, m_shown, IdcBulge, 0.02);
    ShowLength(*this, m_shown, IdcMoveStep, 1.0);
    return true;
}

void CSettingPage::OnOK()
{
    MarkerSettingsState& st = MarkerSettings();
    MarkerState& m = Marker();
    const double f = GetLinearUnitFactor();
    int ok = 0;
    st.AutoSave = ReadIntField(*this, IdcAutoSave, &ok, false);
    if (!ok)
        st.AutoSave = 0;
    WriteKey(Section(), "AutoSave", std::to_string(st.AutoSave));
    double v = 0.0;
    const bool tiltRead = ReadRealField(*this, IdcTiltStep, &v) != 0;
    st.TiltStep = tiltRead && v >= 0.001 && v <= 89.999 ? v : 1.0;
    char tilt[32];
    std::snprintf(tilt, sizeof tilt, "%.1f", st.TiltStep);
    WriteKey(Section(), "TiltStep", tilt);
    const auto length = [&](int field, double fallback) {
        double x = 0.0;
        return ReadRealField(*this, field, &x) && x >= 0.001 ? m_shown.Value(*this, field, x * f) : fallback;
    };
    st.Interval = length(IdcAdjustGap, 0.0);
    st.GapInUse = st.Interval > 0.001 ? st.Interval : 0.001;
    m.PieceGap = st.GapInUse;
    WriteKey(Section(), "Interval", Fixed4(st.Interval));
    st.IntervalSingle = length(IdcSingleGap, 0.0);
    m.SinglePieceGap = st.IntervalSingle;
    WriteKey(Section(), "IntervalSingle", Fixed4(st.IntervalSingle));
    st.BlockBuffer = length(IdcBlockBuffer, 0.1);
    m.BlockBuffer = st.BlockBuffer;
    WriteKey(Section(), "BlockBuffer", Fixed4(st.BlockBuffer));
    double bulge = 0.0;
    bulge = ReadRealField(*this, IdcBulge, &bulge) ? m_shown.Value(*this, IdcBulge, bulge * f) : 0.0;
    bulge = bulge < 0.001 ? 0.02 : bulge < 0.002 ? 0.002 : bulge > 0.2 ? 0.2 : bulge;
    m.FlatteningTolerance = bulge;
    WriteKey("Import", "Bulge", Fixed4(bulge));
    st.ShiftManualStep = length(IdcMoveStep, 1.0);
    WriteKey(Section(), "ShiftManualStep", Fixed4(st.ShiftManualStep));
}

// ---------------------------------------------------------------- Log Files

CLogPage::CLogPage() : platform::PropertyPage(142, "Log Files") {}

void CLogPage::Show()
{
    const PreferencePaths& p = Preferences();
    SetDlgItemText(IdcLogPath, p.LogFile);
    SetDlgItemText(IdcMailLogPath, p.MailLogFile);
    SetDlgItemText(IdcPostSavePath, p.PostSave);
    SetDlgItemText(IdcBackupPath, p.PathBackup);
    GetDlgItem(IdcWriteReports)->EnableWindow(!p.LogFile.empty());
    GetDlgItem(IdcRunAfterSave)->EnableWindow(!p.PostSave.empty());
}

bool CLogPage::OnInitDialog()
{
    platform::PropertyPage::OnInitDialog();
    PreferencePaths& p = Preferences();
    p.LogFile = ReadKey(Section(), "LOGFile", "");
    p.MailLogFile = ReadKey("MailLogFile", "LogFilePath", "");
    p.PostSave = ReadKey(Section(), "PostSave", "");
    p.PathBackup = StoredBackupPath();
    p.WriteReports = MarkerSettings().JobLogEnabled;
    Show();
    Check(*this, IdcWriteReports, p.WriteReports != 0);
    Check(*this, IdcRunAfterSave, MarkerSettings().PostSaveRun != 0);
    return true;
}

bool CLogPage::OnCommand(int id, int code)
{
    PreferencePaths& p = Preferences();
    const std::string logFilter = "LOG files (*.log)|*.log|All files (*.*)|*.*||";
    switch (id) {
    case IdcLogBrowse:
        ChooseFile(this, true, logFilter, "log", platform::ResText(kLogTitle), &p.LogFile);
        break;
    case IdcMailLogBrowse:
        ChooseFile(this, true, logFilter, "log", platform::ResText(kLogTitle), &p.MailLogFile);
        break;
    case IdcBackupBrowse:
        ChooseFile(this, false, platform::ResText(kMarkerFilter) + "|*.DSP||", "DSP",
                   platform::ResText(kSaveMarkerTitle), &p.PathBackup);
        break;
    case IdcPostSaveBrowse: {
        std::string filter = platform::ResText(kExecutableFilter);
        if (filter.empty())
            filter = "*.EXE;*.COM;*.BAT";
        ChooseFile(this, true, filter + "|*.exe;*.com;*.bat||", "exe", "", &p.PostSave);
        break;
    }
    default: return platform::PropertyPage::OnCommand(id, code);
    }
    Show();
    return true;
}

void CLogPage::OnOK()
{
    PreferencePaths& p = Preferences();
    MarkerSettingsState& st = MarkerSettings();
    p.WriteReports = !p.LogFile.empty() && Checked(*this, IdcWriteReports) ? 1 : 0;
    st.JobLogEnabled = p.WriteReports;
    st.PostSaveRun = !p.PostSave.empty() && Checked(*this, IdcRunAfterSave) ? 1 : 0;
    st.PostSave = p.PostSave;
    if (!p.LogFile.empty())
        WriteKey(Section(), "LOGFile", p.LogFile);
    if (!p.MailLogFile.empty())
        WriteKey("MailLogFile", "LogFilePath", p.MailLogFile);
    if (!p.PostSave.empty())
        WriteKey(Section(), "PostSave", p.PostSave);
    // A path left as it was is not written again, so the default stays the settings
    // folder's file wherever that folder is.
    if (!p.PathBackup.empty() && p.PathBackup != StoredBackupPath()) {
        WriteKey(Section(), "PathBackup", p.PathBackup);
        st.PathBackup = platform::MapPath(p.PathBackup);
    }
    WriteKey(Section(), "PostSaveRun", st.PostSaveRun ? "1" : "0");
}

void CLogPage::OnCancel()
{
    // The Browse choices are undone: the paths as the settings file has them.
    PreferencePaths& p = Preferences();
    p.LogFile = ReadKey(Section(), "LOGFile", "");
    p.MailLogFile = ReadKey("MailLogFile", "LogFilePath", "");
    p.PostSave = ReadKey(Section(), "PostSave", "");
    p.PathBackup = StoredBackupPath();
}

// ---------------------------------------------------------------- the sheet

CPrefenceSheet::CPrefenceSheet(platform::Window* parent)
    : CLumPropSheet(kSheetCaption, parent, 0), m_status(MarkerSettings().StatusLineFlags)
{
    AddPage(&m_status);
    AddPage(&m_options);
    AddPage(&m_general);
    AddPage(&m_log);
}

bool CPrefenceSheet::OnInitDialog()
{
    CLumPropSheet::OnInitDialog();
    if (platform::Window* help = GetDlgItem(kHelpButton))
        help->ShowWindow(platform::SW_HIDE);
    return true;
}

bool CPrefenceSheet::OnCommand(int id, int code)
{
    // A page's Restore Default never reaches the sheet.
    if (id == kRestoreDefault)
        return true;
    if (id == platform::IDCANCEL)
        m_log.OnCancel();
    return CLumPropSheet::OnCommand(id, code);
}

int CPrefenceSheet::OnOk()
{
    MarkerSettings().StatusLineFlags = m_status.Word();
    const auto flags = static_cast<std::int32_t>(m_status.Word());
    // The marker keeps the status line's choice: marked changed when that changed.
    if (Marker().StatusLineFlags != flags)
        Marker().MarkerModified = 1;
    Marker().StatusLineFlags = flags;
    UpdateStatusLine(nullptr);
    SetNestingWorldStale(1);
    return 1;
}

int PreferencesCommand(platform::Window* owner)
{
    CPrefenceSheet sheet(owner);
    return sheet.DoModal();
}

}  // namespace laymor
