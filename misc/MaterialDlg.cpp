// The material picture dialog, its name dialog, and the settings of the material
// file it saves to.
#include "misc/MaterialDlg.h"
#include "platform/text.h"

#include <cmath>
#include <cstring>
#include <filesystem>

#include "lumdialogs/FileSelect.h"
#include "lumdialogs/LumDialogsDLL.h"
#include "misc/LumCombo.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

using materialfile::kPathMax;
using materialfile::LimitPath;
using materialfile::WithFpf;

constexpr const char* kSettingsSection = "MaterialPatterns";
constexpr const char* kSettingsKey = "MaterialPatternsFile";
// The name list of material names.
constexpr int kMaterialNameList = 110;
// Column widths of the table.
constexpr int kColumnWidths[] = {60, 180, 45, 45, 45, 45};
// A picture without a resolution counts as 300 pixels per inch.
constexpr double kDefaultPixelsPerInch = 300.0;
constexpr double kInchesPerMetre = 39.37007874015748;

// Clears the table's busy guard on every way out.
class BusyScope {
public:
    explicit BusyScope(int& busy) : m_busy(busy) { m_busy = 1; }
    ~BusyScope() { m_busy = 0; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    int& m_busy;
};

// Pixels of a picture dimension scaled, rounded up to a whole pixel.
int ScaledUp(int pixels, double scale) { return static_cast<int>(std::ceil(pixels * scale - 1e-9)); }

}  // namespace

CMaterialBitmapDlg::CMaterialBitmapDlg(CMaterialArray& materials, platform::Window* parent)
    : CLumDialog(IDD_MISC_MATERIALS, parent), m_pMaterials(&materials), m_grid(this)
{}

CMaterialBitmapDlg::~CMaterialBitmapDlg() = default;

std::string CMaterialBitmapDlg::LengthText(double centimetres)
{
    char buffer[32];
    lumSetTextReal(buffer, centimetres, 1);
    return buffer;
}

double CMaterialBitmapDlg::LengthValue(const std::string& text)
{
    double value = 0;
    std::string copy = text;
    if (!lumGetStrReal(copy, &value, 1))
        return 0;
    return std::isfinite(value) ? value : 0;
}

std::string CMaterialBitmapDlg::FpfFilter() const
{
    std::string all;
    if (platform::ResModule lum = InitLUMDlgsDLL())
        all = platform::LoadResString(lum, IDS_LUM_ALL_FILES).value_or("");
    if (all.empty())
        all = "All Files(*.*)|*.*||";
    return "Fabric Pattern(*.fpf)|*.fpf|" + all;
}

bool CMaterialBitmapDlg::OnInitDialog()
{
    m_grid.Attach(GetDlgItem(IDC_MAT_GRID));
    m_grid.SetUndoRecording(false);
    SetDlgItemText(IDC_MAT_FILE, m_fileName);
    OnFileNameChanged();
    MaterialsToGrid(true);
    SetCurrentMaterial(0);
    m_grid.SetUndoRecording(true);
    if (platform::Window* del = GetDlgItem(IDC_MAT_DELETE))
        del->EnableWindow(false);
    return CLumDialog::OnInitDialog();
}

void CMaterialBitmapDlg::MaterialsToGrid(bool widths)
{
    const int count = m_pMaterials ? m_pMaterials->GetSize() : 0;
    m_grid.LockUpdate(true);
    m_grid.m_rowCount = count;
    m_grid.SetRowCount(count);
    m_grid.SetColCount(MATERIAL_COL_OFFSETY);
    m_grid.SetHiddenColCount(MATERIAL_COL_COSTTEXT - MATERIAL_COL_OFFSETY);
    m_grid.SetRowStyles(1, count);
    m_grid.SetTitles();
    if (widths)
        for (int c = 0; c <= MATERIAL_COL_OFFSETY; ++c)
            m_grid.SetColWidth(c, c, kColumnWidths[c]);
    for (int i = 0; i < count; ++i) {
        const CMaterialBlock& m = (*m_pMaterials)[i];
        const int r = i + 1;
        m_grid.SetValueRange(r, MATERIAL_COL_NAME, m.m_name);
        m_grid.SetValueRange(r, MATERIAL_COL_FILE, m.m_pictureFile);
        m_grid.SetValueRange(r, MATERIAL_COL_SIZEX, LengthText(m.m_sizeX));
        m_grid.SetValueRange(r, MATERIAL_COL_SIZEY, LengthText(m.m_sizeY));
        m_grid.SetValueRange(r, MATERIAL_COL_OFFSETX, LengthText(m.m_offsetX));
        m_grid.SetValueRange(r, MATERIAL_COL_OFFSETY, LengthText(m.m_offsetY));
        m_grid.SetExtra(r, {m.m_weight, m.m_cost, m.m_weightText, m.m_costText});
    }
    m_grid.SetFrozenCols(MATERIAL_COL_OFFSETY);
    m_grid.LockUpdate(false);
}

void CMaterialBitmapDlg::SetCurrentMaterial(int index)
{
    if (index < 0 || index >= m_grid.m_rowCount)
        return;
    m_currentIndex = index;
    if (platform::Window* preview = GetDlgItem(IDC_MAT_PREVIEW)) {
        preview->Invalidate(true);
        preview->UpdateWindow();
    }
    if (platform::Window* button = GetDlgItem(IDC_MAT_SIZEFROMPICTURE))
        button->EnableWindow(!m_grid.GetValueRowCol(index + 1, MATERIAL_COL_FILE).empty());
    ShowCurrentRow();
}

void CMaterialBitmapDlg::ShowCurrentRow()
{
    if (!IsWindow())
        return;
    m_updating = true;
    const int row = m_currentIndex + 1;
    for (int id = IDC_MAT_SIZEX; id <= IDC_MAT_OFFSETY; ++id)
        SetDlgItemText(id, m_grid.GetValueRowCol(row, MATERIAL_COL_SIZEX + (id - IDC_MAT_SIZEX)));
    m_updating = false;
}

void CMaterialBitmapDlg::OnRowFieldChanged(int id)
{
    if (m_updating || m_currentIndex < 0 || m_currentIndex >= m_grid.m_rowCount)
        return;
    m_grid.SetValueRange(m_currentIndex + 1, MATERIAL_COL_SIZEX + (id - IDC_MAT_SIZEX), GetDlgItemText(id));
}

bool CMaterialBitmapDlg::OnCommand(int id, int code)
{
    switch (id) {
    case IDC_MAT_GRID: m_grid.OnControlNotify(code); return true;
    case IDC_MAT_FILE:
        if (code == platform::EN_CHANGE)
            OnFileNameChanged();
        return true;
    case IDC_MAT_SIZEX:
    case IDC_MAT_SIZEY:
    case IDC_MAT_OFFSETX:
    case IDC_MAT_OFFSETY:
        if (code == platform::EN_CHANGE)
            OnRowFieldChanged(id);
        return true;
    case IDC_MAT_BROWSE: OnBrowse(); return true;
    case IDC_MAT_LOAD: LoadMaterialTable(); return true;
    case IDC_MAT_ADD: OnAdd(); return true;
    case IDC_MAT_DELETE: OnDelete(); return true;
    case IDC_MAT_SIZEFROMPICTURE: SizeFromPicture(); return true;
    case IDC_MAT_PICTURE: ChoosePicture(m_currentIndex + 1, MATERIAL_COL_FILE); return true;
    default: return CLumDialog::OnCommand(id, code);
    }
}

void CMaterialBitmapDlg::OnFileNameChanged()
{
    const std::string name = WithFpf(LimitPath(GetDlgItemText(IDC_MAT_FILE)));
    if (platform::Window* load = GetDlgItem(IDC_MAT_LOAD))
        load->EnableWindow(CheckMaterialFile(name.c_str(), 0) != 0);
}

void CMaterialBitmapDlg::OnBrowse()
{
    std::string path, extension;
    const std::string title = platform::ResText(IDS_MAT_SELECT_TITLE);
    if (!SelectFileFpf(1, "*.fpf", title.c_str(), FpfFilter().c_str(), "fpf", this, path, extension, nullptr,
                       m_fileDialogFlag))
        return;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    m_fileName = ec ? path : full.lexically_normal().string();
    SetDlgItemText(IDC_MAT_FILE, m_fileName);
    OnFileNameChanged();
}

void CMaterialBitmapDlg::OnAdd()
{
    CMaterialNameDlg dlg(m_pMaterials, this);
    if (dlg.DoModal() != platform::IDOK || dlg.m_name.empty())
        return;
    const int row = m_grid.GetRowCount() + 1;
    m_grid.BeginTrans("Add");
    m_grid.SetRowCount(row);
    m_grid.SetRowStyles(row, row);
    m_grid.SetValueRange(row, MATERIAL_COL_NAME, dlg.m_name);
    m_grid.SetValueRange(row, MATERIAL_COL_FILE, "");
    for (int c = MATERIAL_COL_SIZEX; c <= MATERIAL_COL_OFFSETY; ++c)
        m_grid.SetValueRange(row, c, "0");
    m_grid.CommitTrans();
    m_grid.m_rowCount = m_grid.GetRowCount();
    SetCurrentMaterial(row - 1);
}

void CMaterialBitmapDlg::OnDelete()
{
    if (m_currentIndex < 0 || m_currentIndex >= m_grid.m_rowCount)
        return;
    if (m_currentIndex == 0) {
        // The default entry stays; only its picture and lengths go.
        m_grid.SetValueRange(1, MATERIAL_COL_FILE, "");
        for (int c = MATERIAL_COL_SIZEX; c <= MATERIAL_COL_OFFSETY; ++c)
            m_grid.SetValueRange(1, c, "0");
        SetCurrentMaterial(0);
        return;
    }
    if (m_grid.GetSelectedRows().size() != 1)
        return;
    m_grid.RemoveRows(m_currentIndex + 1, m_currentIndex + 1);
    m_grid.m_rowCount = m_grid.GetRowCount();
    if (m_currentIndex >= m_grid.GetRowCount())
        m_currentIndex = 0;
    SetCurrentMaterial(m_currentIndex);
    if (platform::Window* del = GetDlgItem(IDC_MAT_DELETE))
        del->EnableWindow(m_grid.GetSelectedRows().size() == 1);
}

void CMaterialBitmapDlg::SizeFromPicture()
{
    if (m_currentIndex < 0 || m_currentIndex >= m_grid.m_rowCount)
        return;
    const int row = m_currentIndex + 1;
    const int handle = OpenMaterialPicture(LimitPath(m_grid.GetValueRowCol(row, MATERIAL_COL_FILE)));
    const platform::Bitmap* picture = GetMaterialPicture(handle);
    if (!picture)
        return;
    double inchesX, inchesY;
    if (picture->dpmX != 0 && picture->dpmY != 0) {
        inchesX = double(picture->width) / picture->dpmX * kInchesPerMetre;
        inchesY = double(picture->height) / picture->dpmY * kInchesPerMetre;
    } else {
        inchesX = picture->width / kDefaultPixelsPerInch;
        inchesY = picture->height / kDefaultPixelsPerInch;
    }
    m_grid.SetValueRange(row, MATERIAL_COL_SIZEX, LengthText(inchesX * 2.54));
    m_grid.SetValueRange(row, MATERIAL_COL_SIZEY, LengthText(inchesY * 2.54));
    ReleaseMaterialPicture(handle);
    ShowCurrentRow();
}

void CMaterialBitmapDlg::ChoosePicture(int row, int col)
{
    if (m_grid.m_busy)
        return;
    BusyScope busy(m_grid.m_busy);
    m_grid.TransferCurrentCell();
    if (row >= 1 && row <= m_grid.m_rowCount && col == MATERIAL_COL_FILE) {
        std::string path;
        const std::string current = m_grid.GetValueRowCol(row, MATERIAL_COL_FILE);
        if (SelectBitmap(current.c_str(), nullptr, m_grid.Control() ? m_grid.Control() : this, path)) {
            m_grid.SetValueRange(row, MATERIAL_COL_FILE, LimitPath(path));
            SizeFromPicture();
        }
    }
    if (platform::Window* preview = GetDlgItem(IDC_MAT_PREVIEW))
        preview->Invalidate(true);
    SetCurrentMaterial(row - 1);
    UpdateWindow();
}

void CMaterialBitmapDlg::OnDrawItem(platform::DrawItem& item)
{
    if (!item.dc || m_currentIndex < 0 || m_currentIndex >= m_grid.m_rowCount)
        return;
    const int handle =
        OpenMaterialPicture(LimitPath(m_grid.GetValueRowCol(m_currentIndex + 1, MATERIAL_COL_FILE)));
    const platform::Bitmap* picture = GetMaterialPicture(handle);
    if (!picture)
        return;
    const int W = item.rcItem.Width(), H = item.rcItem.Height();
    const double scale = std::min(double(W) / picture->width, double(H) / picture->height);
    const int w = ScaledUp(picture->width, scale), h = ScaledUp(picture->height, scale);
    const int left = item.rcItem.left + (W - w) / 2, top = item.rcItem.top + (H - h) / 2;
    item.dc->DrawBitmap(*picture, {left, top, left + w, top + h});
    ReleaseMaterialPicture(handle);
}

void CMaterialBitmapDlg::OnOK()
{
    std::string name = platform::Trim(GetDlgItemText(IDC_MAT_FILE));
    if (name.empty()) {
        std::string path, extension;
        const std::string title = platform::ResText(IDS_MAT_SELECT_TITLE);
        if (SelectFileFpf(0, "*.fpf", title.c_str(), FpfFilter().c_str(), "fpf", this, path, extension,
                          nullptr, m_fileDialogFlag))
            name = platform::Trim(path);
    }
    m_fileName = name;
    if (name.empty()) {
        EndDialog(platform::IDOK);
        return;
    }
    if (!m_grid.GridToMaterials(*m_pMaterials))
        return;
    if (!SaveMaterialFile())
        return;
    EndDialog(platform::IDOK);
}

// --- CMaterialNameDlg ------------------------------------------------------------

CMaterialNameDlg::CMaterialNameDlg(CMaterialArray* materials, CMaterialBitmapDlg* owner)
    : CLumDialog(IDD_MISC_MATERIALNAME, owner), m_nameBox(std::make_unique<CLumCombo>()),
      m_pMaterials(materials), m_pOwner(owner)
{}

CMaterialNameDlg::~CMaterialNameDlg() = default;

bool CMaterialNameDlg::OnInitDialog()
{
    const bool result = CLumDialog::OnInitDialog();
    m_nameBox->Initialize(IDC_MAT_NAME, this, kMaterialNameList);
    m_nameBox->SetWindowText("");
    return result;
}

void CMaterialNameDlg::OnOK()
{
    const std::string name = platform::Trim(GetDlgItemText(IDC_MAT_NAME));
    // A longer name would not read back from the material file.
    if (name.size() > std::size_t(kMaterialNameMax)) {
        platform::MessageBox(this,
                             platform::FillPlaceholder(platform::ResText(IDS_MAT_NAME_TOO_LONG),
                                                       std::to_string(kMaterialNameMax)),
                             platform::ResText(IDS_MAT_NAME_TAKEN_CAPTION),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
        return;
    }
    if (m_pOwner) {
        const std::string folded = FoldMaterialName(name);
        const CMaterialGrid& grid = m_pOwner->m_grid;
        for (int r = 1; r <= grid.GetRowCount(); ++r) {
            if (FoldMaterialName(grid.GetValueRowCol(r, MATERIAL_COL_NAME)) != folded)
                continue;
            platform::MessageBox(this, platform::ResText(IDS_MAT_NAME_TAKEN),
                                 platform::ResText(IDS_MAT_NAME_TAKEN_CAPTION),
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
            return;
        }
    }
    m_nameBox->CloseAndAddString();
    m_name = name;
    EndDialog(platform::IDOK);
}

// --- Exported functions -------------------------------------------------------------

int MaterialBitmapDialog(CMaterialArray& materials, int linearUnit, int areaUnit, int decimalMode,
                         int decimals, int fractionExponent, int fileDialogFlag)
{
    CMaterialBitmapDlg dlg(materials);
    dlg.setWorkingUnits(linearUnit, areaUnit, decimalMode, decimals, fractionExponent);
    dlg.m_fileDialogFlag = fileDialogFlag;
    dlg.m_fileName =
        platform::GetProfileString(platform::kVelmoraIni, kSettingsSection, kSettingsKey, "", kPathMax);
    if (dlg.DoModal() != platform::IDOK)
        return 0;
    platform::WriteProfileString(platform::kVelmoraIni, kSettingsSection, kSettingsKey,
                                 LimitPath(dlg.m_fileName));
    return 1;
}

int ReadFabricPatternFileName(char* buffer)
{
    const std::string name =
        platform::GetProfileString(platform::kVelmoraIni, kSettingsSection, kSettingsKey, "", kPathMax);
    if (buffer) {
        std::memcpy(buffer, name.data(), name.size());
        buffer[name.size()] = '\0';
    }
    return name.empty() ? 0 : 1;
}
