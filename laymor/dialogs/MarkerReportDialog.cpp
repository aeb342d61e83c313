// The Marker Report dialog, its settings and the metafile of the marker.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/MarkerReport.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/Placing.h"
#include "laymor/output/DrawColors.h"
#include "platform/messagebox.h"
#include "platform/metafile.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "tablix/ExcelSupp.h"

namespace laymor {

namespace {

constexpr int kMetaFolderMissing = 61397;
constexpr int kReplaceMetafile = 61315;
constexpr int kWorkbookFolderMissing = 61396;
constexpr int kReplaceWorkbook = 61320;
constexpr int kScaleXTooLarge = 61310;
constexpr int kScaleYTooLarge = 61311;

struct FlagKey {
    int control;
    const char* key;
    int MarkerReportChoices::*member;
};
constexpr FlagKey kFlags[] = {
    {IdcReportAppend, "CV_ExcellAppend", &MarkerReportChoices::append},
    {IdcReportVisible, "CV_ExcellVisible", &MarkerReportChoices::visible},
    {IdcReportMailWorkbook, "CV_MailExcellFile", &MarkerReportChoices::mailWorkbook},
    {IdcReportMailMarker, "CV_MailDspFile", &MarkerReportChoices::mailMarker},
    {IdcReportInternals, "CV_HasInternals", &MarkerReportChoices::internals},
    {IdcReportPieces, "CV_HasPieces", &MarkerReportChoices::pieces},
    {IdcReportMarker, "CV_HasMarker", &MarkerReportChoices::marker},
    {IdcReportCreateMetafile, "CV_CreatMetaFile", &MarkerReportChoices::createMetafile},
    {IdcReportMailMetafile, "CV_MailMetaFile", &MarkerReportChoices::mailMetafile},
    {IdcReportDetailed, "CV_LongPieceRecord", &MarkerReportChoices::detailed},
};

std::string Section() { return platform::ResText(10051); }
std::string Setting(const char* key)
{
    return platform::GetProfileString(platform::kVelmoraIni, Section().c_str(), key, "").substr(0, 259);
}
int Flag(const char* key) { return std::atoi(Setting(key).c_str()); }

// The folder part of a path exists (a bare file name has none).
bool FolderExists(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_directory(folder, ec);
}
bool FileThere(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

}  // namespace

CReportMarkToExcell::CReportMarkToExcell(platform::Window* parent, platform::ResModule resources)
    : CLumDialog(IddMarkerReport, parent, 1, std::move(resources))
{}

bool CReportMarkToExcell::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    MarkerReportChoices& c = m_choices;
    c.metafilePath = Setting("CV_MetaPath");
    c.workbookPath = Setting("CV_ExcellPath");
    for (const FlagKey& f : kFlags)
        c.*f.member = Flag(f.key);
    c.materialSort = Flag("CV_MaterialSort") != 0 ? 1 : 0;
    SetDlgItemText(IdcReportMetafilePath, c.metafilePath);
    SetDlgItemText(IdcReportWorkbookPath, c.workbookPath);
    c.scaleX = c.scaleY = 1.0;
    lumSetItemReal(IdcReportScaleX, c.scaleX, -1);
    lumSetItemReal(IdcReportScaleY, c.scaleY, -1);
    for (const FlagKey& f : kFlags)
        CheckDlgButton(f.control, c.*f.member ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    return true;
}

void CReportMarkToExcell::ReadControls()
{
    MarkerReportChoices& c = m_choices;
    for (const FlagKey& f : kFlags)
        c.*f.member = IsDlgButtonChecked(f.control) == platform::BST_CHECKED ? 1 : 0;
    c.workbookPath = GetDlgItemText(IdcReportWorkbookPath);
    c.metafilePath = GetDlgItemText(IdcReportMetafilePath);
    double x = 1.0, y = 1.0;
    c.scaleX = lumGetItemReal(IdcReportScaleX, &x, -1) ? x : 1.0;
    c.scaleY = lumGetItemReal(IdcReportScaleY, &y, -1) ? y : 1.0;
}

void CReportMarkToExcell::SaveSettings()
{
    const std::string section = Section();
    platform::WriteProfileString(platform::kVelmoraIni, section.c_str(), "CV_MetaPath",
                                 m_choices.metafilePath.c_str());
    platform::WriteProfileString(platform::kVelmoraIni, section.c_str(), "CV_ExcellPath",
                                 m_choices.workbookPath.c_str());
    for (const FlagKey& f : kFlags)
        platform::WriteProfileString(platform::kVelmoraIni, section.c_str(), f.key,
                                     std::to_string(m_choices.*f.member).c_str());
}

void CReportMarkToExcell::OnOK()
{
    ReadControls();
    const MarkerReportChoices& c = m_choices;
    const std::string caption = Section();
    const auto ask = [&](int id, unsigned type) {
        return platform::MessageBox(this, platform::ResText(id), caption, type);
    };
    // The old files are not deleted here: the report's workbook and metafile are written
    // beside them and put in their place only once they are complete.
    if (c.createMetafile && !c.metafilePath.empty()) {
        if (!FolderExists(c.metafilePath)) {
            ask(kMetaFolderMissing, platform::MB_OK);
            return;
        }
        if (FileThere(c.metafilePath) &&
            ask(kReplaceMetafile, platform::MB_OKCANCEL | platform::MB_ICONWARNING) != platform::IDOK)
            return;
    }
    if (!c.workbookPath.empty()) {
        if (!FolderExists(c.workbookPath)) {
            ask(kWorkbookFolderMissing, platform::MB_OK);
            return;
        }
        if (FileThere(c.workbookPath) && !c.append &&
            ask(kReplaceWorkbook, platform::MB_OKCANCEL | platform::MB_ICONWARNING) != platform::IDOK)
            return;
    }
    if (c.scaleX > 10.0) {
        if (ask(kScaleXTooLarge, platform::MB_OKCANCEL | platform::MB_ICONWARNING) != platform::IDOK)
            return;
    } else if (c.scaleY > 10.0) {
        if (ask(kScaleYTooLarge, platform::MB_OKCANCEL | platform::MB_ICONWARNING) != platform::IDOK)
            return;
    }
    SaveSettings();
    EndDialog(platform::IDOK);
}

bool CReportMarkToExcell::OnCommand(int id, int code)
{
    if (id != IdcReportWorkbookBrowse && id != IdcReportMetafileBrowse)
        return CLumDialog::OnCommand(id, code);
    // The workbook is an .xlsx file; the metafile an enhanced metafile.
    const bool workbook = id == IdcReportWorkbookBrowse;
    const int field = workbook ? IdcReportWorkbookPath : IdcReportMetafilePath;
    platform::FileDialog dialog(false, workbook ? "xlsx" : "emf", GetDlgItemText(field).c_str(),
                                platform::OFN_HIDEREADONLY,
                                workbook ? "Worksheet Files (*.xlsx)|*.xlsx|All Files (*.*)|*.*||"
                                         : "Meta Files (*.emf)|*.emf|All Files (*.*)|*.*||",
                                this);
    if (dialog.DoModal() == platform::IDOK)
        SetDlgItemText(field, dialog.GetPathName());
    return true;
}

int CMarkReport::RunDialog(CExcelSupp& sheet, platform::Window* owner, platform::ResModule resources)
{
    CReportMarkToExcell dialog(owner, std::move(resources));
    if (dialog.DoModal() != platform::IDOK)
        return 0;
    m_choices = dialog.m_choices;
    sheet.SetExcellPath(m_choices.workbookPath);
    sheet.SetVisibleFlag(m_choices.visible);
    sheet.SetApendFlag(m_choices.append);
    return 1;
}

int CreateMarkerMetafile(platform::Window* owner, const std::string& path, double scaleX, double scaleY)
{
    (void)owner;
    MarkerState& m = Marker();
    const double X = std::max(GetItemsMaxRight(0), 1.0), Y = std::max(m.MarkerWidth, 1.0);
    // Hundredths of a millimetre: 1000 per centimetre.
    const double kx = 1000.0 * (scaleX > 0 ? scaleX : 1.0), ky = 1000.0 * (scaleY > 0 ? scaleY : 1.0);
    const double right = X * kx, top = Y * ky;
    if (!(right < 2e9 && top < 2e9))
        return 0;
    std::u16string description = platform::EmfText(platform::ResText(10051));
    description += u'\0';
    description += platform::EmfText(path);
    description += std::u16string(2, u'\0');
    std::optional<platform::EnhancedMetafile> picture =
        platform::EnhancedMetafile::Create({0, 0, int(right) + 1, int(top) + 1}, std::move(description));
    if (!picture)
        return 0;
    picture->SetMapMode(platform::kEmfMapHiMetric);
    picture->SetBkMode(platform::kEmfTransparent);
    picture->SetTextColor(platform::RGB(0, 0, 0));
    picture->SelectObject(picture->CreatePen(platform::kEmfPenSolid, 1, platform::RGB(0, 0, 0)));
    // The marker's frame, then each placed outline and its piece's name.
    const auto at = [&](double x, double y) {
        return std::pair{int(std::lround(x * kx)), int(std::lround((y - Y) * ky))};
    };
    auto [fx0, fy0] = at(0, 0);
    auto [fx1, fy1] = at(X, Y);
    picture->MoveTo(fx0, fy0);
    picture->LineTo(fx1, fy0);
    picture->LineTo(fx1, fy1);
    picture->LineTo(fx0, fy1);
    picture->LineTo(fx0, fy0);
    ScratchPiece scratch;
    for (int i = 0; i < m.Items.count && scratch.get() != nullptr; ++i) {
        PieceRecord* outline = scratch.get();
        if (!GetPlacedOutline(outline, i, 0) || outline->pointCount < 2)
            continue;
        const PlacedItem* item = ItemAt(i);
        picture->SelectObject(picture->CreatePen(platform::kEmfPenSolid, 1, GetPlacedPieceColor(i)));
        double cx = 0, cy = 0;
        for (int k = 0; k <= outline->pointCount; ++k) {
            const InterfacePoint& p = outline->points[static_cast<std::size_t>(k % outline->pointCount)];
            auto [x, y] = at(p.x, p.y);
            if (k == 0)
                picture->MoveTo(x, y);
            else
                picture->LineTo(x, y);
        }
        cx = (item->minX + item->maxX) / 2;
        cy = (item->minY + item->maxY) / 2;
        auto [tx, ty] = at(cx, cy);
        if (item->piece != nullptr && item->piece->name[0] != '\0')
            picture->TextOut(tx, ty, item->piece->name);
    }
    const std::vector<uint8_t> bytes = picture->Close();
    if (path.empty())
        return platform::PutMetafileOnClipboard(bytes) ? 1 : 0;
    return platform::SaveMetafile(path, bytes) ? 1 : 0;
}

}  // namespace laymor
