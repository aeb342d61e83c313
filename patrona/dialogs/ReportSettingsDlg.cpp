#include "patrona/dialogs/ReportSettingsDlg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "patrona/piece/ModelHooks.h"
#include "platform/focus.h"
#include "platform/messagebox.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace fs = std::filesystem;
using platform::ControlKind;

namespace {

constexpr int MissingFolderMessage = 61390, ReplacePictureQuestion = 60528, PictureNotRemoved = 60529,
              ReplaceSheetQuestion = 60530, SheetNotRemoved = 60531, ScaleXTooLarge = 60535,
              ScaleYTooLarge = 60536;

std::string Section() { return LoadResText(28719, "Patrona"); }

int Flag(const char* key)
{
    return std::atoi(platform::GetProfileString(platform::kVelmoraIni, Section(), key, "").c_str()) ? 1 : 0;
}

void WriteFlag(const char* key, int value)
{
    platform::WriteProfileString(platform::kVelmoraIni, Section(), key, value ? "1" : "0");
}

int Ask(int id, const char* fallback, const std::string& path, unsigned type)
{
    return CallHook(ModelHooks().AppMessageBox, int(platform::IDCANCEL),
                    platform::FillPlaceholder(LoadResText(id, fallback), path), int(type));
}

// A plain decimal number, "n/d" or "w n/d"; a decimal comma is accepted. Any other text
// (also "inf", "nan" or a number with letters after it) reads as 0, which no scale passes.
double ReadNumber(const std::string& text)
{
    const std::string_view t = platform::TrimView(text);
    double v = 0.0;
    const size_t slash = t.find('/');
    if (slash == std::string_view::npos)
        return platform::ReadDecimal(t, v, true) ? v : 0.0;
    double whole = 0.0, num = 0.0, den = 0.0;
    const std::string_view head = platform::TrimView(t.substr(0, slash));
    const size_t blank = head.find_last_of(platform::kLineBlanks);
    if (!platform::ReadDecimal(t.substr(slash + 1), den, true) || den == 0.0)
        return 0.0;
    if (blank == std::string_view::npos) {
        if (!platform::ReadDecimal(head, num, true))
            return 0.0;
    } else if (!platform::ReadDecimal(head.substr(0, blank), whole, true) ||
               !platform::ReadDecimal(head.substr(blank + 1), num, true)) {
        return 0.0;
    }
    v = whole + num / den;
    return std::isfinite(v) ? v : 0.0;
}

std::string Number(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

const struct {
    int item;
    const char* key;
    int CReportSettings::*value;
} Checks[] = {
    {CReportSettingsDlg::VisibleCheck, "CV_ExcellVisible", &CReportSettings::visible},
    {CReportSettingsDlg::AppendCheck, "CV_ExcellAppend", &CReportSettings::append},
    {CReportSettingsDlg::MailSheetCheck, "CV_MailExcellFile", &CReportSettings::mailSheet},
    {CReportSettingsDlg::MailDesignCheck, "CV_MailDsnFile", &CReportSettings::mailDesign},
    {CReportSettingsDlg::InternalsCheck, "CV_HasInternals", &CReportSettings::writeInternals},
    {CReportSettingsDlg::PieceBlocksCheck, "CV_HasPieces", &CReportSettings::writePieceBlocks},
    {CReportSettingsDlg::CreatePictureCheck, "CV_CreatMetaFile", &CReportSettings::createPicture},
    {CReportSettingsDlg::MailPictureCheck, "CV_MailMetaFile", &CReportSettings::mailPicture},
};

}  // namespace

CReportSettings ReadReportSettings()
{
    CReportSettings s;
    s.sheetPath = platform::GetProfileString(platform::kVelmoraIni, Section(), "CV_ExcellPath", "");
    s.picturePath = platform::GetProfileString(platform::kVelmoraIni, Section(), "CV_MetaPath", "");
    for (const auto& c : Checks)
        s.*c.value = Flag(c.key);
    s.materialSort = Flag("CV_MaterialSort");
    return s;
}

CReportSettingsDlg::CReportSettingsDlg(CReportSettings& target) : settings(target) {}

platform::DialogTemplate CReportSettingsDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Design report settings";
    t.rect = {0, 0, 460, 330};
    AddControl(t, -1, ControlKind::Static, "Workbook", {10, 10, 100, 28});
    AddControl(t, SheetPathEdit, ControlKind::Edit, "", {100, 10, 380, 28});
    AddControl(t, SheetBrowse, ControlKind::Button, "...", {385, 10, 450, 28});
    AddControl(t, VisibleCheck, ControlKind::CheckBox, "Show the workbook", {10, 36, 220, 54});
    AddControl(t, AppendCheck, ControlKind::CheckBox, "Add to an existing workbook", {230, 36, 450, 54});
    AddControl(t, InternalsCheck, ControlKind::CheckBox, "Internal elements", {10, 60, 220, 78});
    AddControl(t, PieceBlocksCheck, ControlKind::CheckBox, "A block per piece", {230, 60, 450, 78});
    AddControl(t, MailSheetCheck, ControlKind::CheckBox, "Mail the workbook", {10, 84, 220, 102});
    AddControl(t, MailDesignCheck, ControlKind::CheckBox, "Mail the design", {230, 84, 450, 102});
    AddControl(t, -1, ControlKind::Static, "Picture", {10, 120, 100, 138});
    AddControl(t, PicturePathEdit, ControlKind::Edit, "", {100, 120, 380, 138});
    AddControl(t, PictureBrowse, ControlKind::Button, "...", {385, 120, 450, 138});
    AddControl(t, CreatePictureCheck, ControlKind::CheckBox, "Make the picture", {10, 146, 220, 164});
    AddControl(t, MailPictureCheck, ControlKind::CheckBox, "Mail the picture", {230, 146, 450, 164});
    AddControl(t, -1, ControlKind::Static, "Scale across", {10, 176, 120, 194});
    AddControl(t, ScaleXEdit, ControlKind::Edit, "", {120, 176, 200, 194});
    AddControl(t, -1, ControlKind::Static, "Scale up", {230, 176, 320, 194});
    AddControl(t, ScaleYEdit, ControlKind::Edit, "", {320, 176, 400, 194});
    AddControl(t, platform::IDOK, ControlKind::Button, "OK", {260, 290, 350, 318});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {360, 290, 450, 318});
    return t;
}

bool CReportSettingsDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    SetDlgItemText(SheetPathEdit, settings.sheetPath);
    SetDlgItemText(PicturePathEdit, settings.picturePath);
    for (const auto& c : Checks)
        CheckDlgButton(c.item, settings.*c.value ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    settings.scaleX = settings.scaleY = 1.0;
    SetDlgItemText(ScaleXEdit, Number(settings.scaleX));
    SetDlgItemText(ScaleYEdit, Number(settings.scaleY));
    return true;
}

bool CReportSettingsDlg::OnCommand(int id, int code)
{
    if ((id == SheetBrowse || id == PictureBrowse) && code == platform::BN_CLICKED) {
        const bool sheet = id == SheetBrowse;
        platform::FileDialog dialog(false, sheet ? "xlsx" : "emf",
                                    GetDlgItemText(sheet ? SheetPathEdit : PicturePathEdit).c_str(),
                                    platform::OFN_HIDEREADONLY,
                                    sheet ? "Worksheet Files (*.xlsx)|*.xlsx|All Files (*.*)|*.*||"
                                          : "Meta Files (*.emf)|*.emf|All Files (*.*)|*.*||",
                                    this);
        if (dialog.DoModal() == platform::IDOK)
            SetDlgItemText(sheet ? SheetPathEdit : PicturePathEdit, dialog.GetPathName());
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

// The folder must exist; a missing extension is added; an existing file is replaced only
// when the user agrees (a workbook being added to is kept without asking).
bool CReportSettingsDlg::CheckTarget(std::string& path, const char* extension, bool picture)
{
    const fs::path p(path);
    std::error_code ec;
    const fs::path folder = p.parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        Ask(MissingFolderMessage, "The folder of %s does not exist.", path, platform::MB_OK);
        return false;
    }
    if (!p.has_extension())
        path += extension;
    if (!fs::exists(path, ec) || (!picture && settings.append))
        return true;
    if (Ask(picture ? ReplacePictureQuestion : ReplaceSheetQuestion, "%s exists already. Replace it?", path,
            platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION) != platform::IDOK)
        return false;
    if (!fs::remove(path, ec) || ec) {
        Ask(picture ? PictureNotRemoved : SheetNotRemoved, "%s cannot be replaced.", path,
            platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void CReportSettingsDlg::OnOK()
{
    CReportSettings read = settings;
    read.sheetPath = GetDlgItemText(SheetPathEdit);
    read.picturePath = GetDlgItemText(PicturePathEdit);
    for (const auto& c : Checks)
        read.*c.value = IsDlgButtonChecked(c.item) ? 1 : 0;
    read.scaleX = ReadNumber(GetDlgItemText(ScaleXEdit));
    read.scaleY = ReadNumber(GetDlgItemText(ScaleYEdit));
    // A scale out of range is refused: the picture would be empty or beyond its frame.
    const struct {
        double value;
        int message, item;
        const char* fallback;
    } scales[] = {
        {read.scaleX, ScaleXTooLarge, ScaleXEdit, "The scale across must lie above 0 and up to 10."},
        {read.scaleY, ScaleYTooLarge, ScaleYEdit, "The scale up must lie above 0 and up to 10."}};
    for (const auto& s : scales)
        if (!(s.value > 0.0) || s.value > MaxScale) {
            Ask(s.message, s.fallback, "", platform::MB_OK | platform::MB_ICONEXCLAMATION);
            platform::FocusControl(*this, s.item);
            return;
        }
    const CReportSettings before = settings;
    settings.append = read.append;
    if (read.createPicture && !read.picturePath.empty() && !CheckTarget(read.picturePath, ".emf", true)) {
        settings = before;
        return;
    }
    if (!read.sheetPath.empty() && !CheckTarget(read.sheetPath, ".xlsx", false)) {
        settings = before;
        return;
    }
    settings = read;
    platform::WriteProfileString(platform::kVelmoraIni, Section(), "CV_ExcellPath", settings.sheetPath);
    platform::WriteProfileString(platform::kVelmoraIni, Section(), "CV_MetaPath", settings.picturePath);
    for (const auto& c : Checks)
        WriteFlag(c.key, settings.*c.value);
    EndDialog(platform::IDOK);
}

int RunReportSettings(CReportSettings& settings)
{
    CReportSettings working = settings;
    CReportSettingsDlg dialog(working);
    if (dialog.DoModal() != platform::IDOK)
        return 0;
    settings = working;
    return 1;
}
