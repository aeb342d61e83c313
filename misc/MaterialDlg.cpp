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

constexpr const char* kSettingsSection = "MaterialPatterns";
constexpr const char* kSettingsKey = "MaterialPatternsFile";
constexpr std::size_t kPathMax = 259;
// The name list of material names.
constexpr int kMaterialNameList = 110;
// Column widths of the table.
constexpr int kColumnWidths[] = {60, 180, 45, 45, 45, 45};
// A picture without a resolution counts as 300 pixels per inch.
constexpr double kDefaultPixelsPerInch = 300.0;
constexpr double kInchesPerMetre = 39.37007874015748;

std::string Limit(std::string s)
{
    if (s.size() > kPathMax) s.resize(kPathMax);
    return s;
}

std::string ResString(int id)
{
    return platform::LoadResString(id).value_or(std::string());
}

std::string WithFpf(std::string name)
{
    if (!name.empty() && platform::SplitPath(name).ext.empty()) name += ".fpf";
    return name;
}

// Clears the table's busy guard on every way out.
struct BusyScope {
    explicit BusyScope(int& busy) : busy_(busy) { busy_ = 1; }
    ~BusyScope() { busy_ = 0; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    int& busy_;
};

// Pixels of a picture dimension scaled, rounded up to a whole pixel.
int ScaledUp(int pixels, double scale)
{
    return static_cast<int>(std::ceil(pixels * scale - 1e-9));
}

}  // namespace

CMaterialBitmapDlg::CMaterialBitmapDlg(CMaterialArray& materials, platform::Window* parent)
    : CLumDialog(IDD_MISC_MATERIALS, parent), m_pMaterials(&materials), m_Grid(this)
{
}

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
    if (!lumGetStrReal(copy, &value, 1)) return 0;
    return std::isfinite(value) ? value : 0;
}

std::string CMaterialBitmapDlg::FpfFilter() const
{
    std::string all;
    if (platform::ResModule lum = InitLUMDlgsDLL()) all = platform::LoadResString(lum, IDS_LUM_ALL_FILES).value_or("");
    if (all.empty()) all = "All Files(*.*)|*.*||";
    return "Fabric Pattern(*.fpf)|*.fpf|" + all;
}

bool CMaterialBitmapDlg::OnInitDialog()
{
    m_Grid.Attach(GetDlgItem(IDC_MAT_GRID));
    m_Grid.SetUndoRecording(false);
    SetDlgItemText(IDC_MAT_FILE, m_FileName);
    OnFileNameChanged();
    MaterialsToGrid(true);
    SetCurrentMaterial(0);
    m_Grid.SetUndoRecording(true);
    if (platform::Window* del = GetDlgItem(IDC_MAT_DELETE)) del->EnableWindow(false);
    return CLumDialog::OnInitDialog();
}

void CMaterialBitmapDlg::MaterialsToGrid(bool widths)
{
    const int count = m_pMaterials ? m_pMaterials->GetSize() : 0;
    m_Grid.LockUpdate(true);
    m_Grid.m_RowCount = count;
    m_Grid.SetRowCount(count);
    m_Grid.SetColCount(MATERIAL_COL_OFFSETY);
    m_Grid.SetHiddenColCount(MATERIAL_COL_COSTTEXT - MATERIAL_COL_OFFSETY);
    m_Grid.SetRowStyles(1, count);
    m_Grid.SetTitles();
    if (widths)
        for (int c = 0; c <= MATERIAL_COL_OFFSETY; ++c) m_Grid.SetColWidth(c, c, kColumnWidths[c]);
    for (int i = 0; i < count; ++i) {
        const CMaterialBlock& m = (*m_pMaterials)[i];
        const int r = i + 1;
        m_Grid.SetValueRange(r, MATERIAL_COL_NAME, m.m_Name);
        m_Grid.SetValueRange(r, MATERIAL_COL_FILE, m.m_PictureFile);
        m_Grid.SetValueRange(r, MATERIAL_COL_SIZEX, LengthText(m.m_SizeX));
        m_Grid.SetValueRange(r, MATERIAL_COL_SIZEY, LengthText(m.m_SizeY));
        m_Grid.SetValueRange(r, MATERIAL_COL_OFFSETX, LengthText(m.m_OffsetX));
        m_Grid.SetValueRange(r, MATERIAL_COL_OFFSETY, LengthText(m.m_OffsetY));
        m_Grid.SetExtra(r, {m.m_Weight, m.m_Cost, m.m_WeightText, m.m_CostText});
    }
    m_Grid.SetFrozenCols(MATERIAL_COL_OFFSETY);
    m_Grid.LockUpdate(false);
}

void CMaterialBitmapDlg::SetCurrentMaterial(int index)
{
    if (index < 0 || index >= m_Grid.m_RowCount) return;
    m_CurrentIndex = index;
    if (platform::Window* preview = GetDlgItem(IDC_MAT_PREVIEW)) {
        preview->Invalidate(true);
        preview->UpdateWindow();
    }
    if (platform::Window* button = GetDlgItem(IDC_MAT_SIZEFROMPICTURE))
        button->EnableWindow(!m_Grid.GetValueRowCol(index + 1, MATERIAL_COL_FILE).empty());
    ShowCurrentRow();
}

void CMaterialBitmapDlg::ShowCurrentRow()
{
    if (!IsWindow()) return;
    m_Updating = true;
    const int row = m_CurrentIndex + 1;
    for (int id = IDC_MAT_SIZEX; id <= IDC_MAT_OFFSETY; ++id)
        SetDlgItemText(id, m_Grid.GetValueRowCol(row, MATERIAL_COL_SIZEX + (id - IDC_MAT_SIZEX)));
    m_Updating = false;
}

void CMaterialBitmapDlg::OnRowFieldChanged(int id)
{
    if (m_Updating || m_CurrentIndex < 0 || m_CurrentIndex >= m_Grid.m_RowCount) return;
    m_Grid.SetValueRange(m_CurrentIndex + 1, MATERIAL_COL_SIZEX + (id - IDC_MAT_SIZEX), GetDlgItemText(id));
}

bool CMaterialBitmapDlg::OnCommand(int id, int code)
{
    switch (id) {
    case IDC_MAT_GRID: m_Grid.OnControlNotify(code); return true;
    case IDC_MAT_FILE:
        if (code == platform::EN_CHANGE) OnFileNameChanged();
        return true;
    case IDC_MAT_SIZEX:
    case IDC_MAT_SIZEY:
    case IDC_MAT_OFFSETX:
    case IDC_MAT_OFFSETY:
        if (code == platform::EN_CHANGE) OnRowFieldChanged(id);
        return true;
    case IDC_MAT_BROWSE: OnBrowse(); return true;
    case IDC_MAT_LOAD: LoadMaterialTable(); return true;
    case IDC_MAT_ADD: OnAdd(); return true;
    case IDC_MAT_DELETE: OnDelete(); return true;
    case IDC_MAT_SIZEFROMPICTURE: SizeFromPicture(); return true;
    case IDC_MAT_PICTURE: ChoosePicture(m_CurrentIndex + 1, MATERIAL_COL_FILE); return true;
    default: return CLumDialog::OnCommand(id, code);
    }
}

void CMaterialBitmapDlg::OnFileNameChanged()
{
    const std::string name = WithFpf(Limit(GetDlgItemText(IDC_MAT_FILE)));
    if (platform::Window* load = GetDlgItem(IDC_MAT_LOAD)) load->EnableWindow(CheckMaterialFile(name.c_str(), 0) != 0);
}

void CMaterialBitmapDlg::OnBrowse()
{
    std::string path, extension;
    const std::string title = ResString(IDS_MAT_SELECT_TITLE);
    if (!SelectFileFpf(1, "*.fpf", title.c_str(), FpfFilter().c_str(), "fpf", this, path, extension, nullptr,
                       m_FileDialogFlag))
        return;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    m_FileName = ec ? path : full.lexically_normal().string();
    SetDlgItemText(IDC_MAT_FILE, m_FileName);
    OnFileNameChanged();
}

void CMaterialBitmapDlg::OnAdd()
{
    CMaterialNameDlg dlg(m_pMaterials, this);
    if (dlg.DoModal() != platform::IDOK || dlg.m_Name.empty()) return;
    const int row = m_Grid.GetRowCount() + 1;
    m_Grid.BeginTrans("Add");
    m_Grid.SetRowCount(row);
    m_Grid.SetRowStyles(row, row);
    m_Grid.SetValueRange(row, MATERIAL_COL_NAME, dlg.m_Name);
    m_Grid.SetValueRange(row, MATERIAL_COL_FILE, "");
    for (int c = MATERIAL_COL_SIZEX; c <= MATERIAL_COL_OFFSETY; ++c) m_Grid.SetValueRange(row, c, "0");
    m_Grid.CommitTrans();
    m_Grid.m_RowCount = m_Grid.GetRowCount();
    SetCurrentMaterial(row - 1);
}

void CMaterialBitmapDlg::OnDelete()
{
    if (m_CurrentIndex < 0 || m_CurrentIndex >= m_Grid.m_RowCount) return;
    if (m_CurrentIndex == 0) {
        // The default entry stays; only its picture and lengths go.
        m_Grid.SetValueRange(1, MATERIAL_COL_FILE, "");
        for (int c = MATERIAL_COL_SIZEX; c <= MATERIAL_COL_OFFSETY; ++c) m_Grid.SetValueRange(1, c, "0");
        SetCurrentMaterial(0);
        return;
    }
    if (m_Grid.GetSelectedRows().size() != 1) return;
    m_Grid.RemoveRows(m_CurrentIndex + 1, m_CurrentIndex + 1);
    m_Grid.m_RowCount = m_Grid.GetRowCount();
    if (m_CurrentIndex >= m_Grid.GetRowCount()) m_CurrentIndex = 0;
    SetCurrentMaterial(m_CurrentIndex);
    if (platform::Window* del = GetDlgItem(IDC_MAT_DELETE)) del->EnableWindow(m_Grid.GetSelectedRows().size() == 1);
}

void CMaterialBitmapDlg::SizeFromPicture()
{
    if (m_CurrentIndex < 0 || m_CurrentIndex >= m_Grid.m_RowCount) return;
    const int row = m_CurrentIndex + 1;
    const int handle = OpenMaterialPicture(Limit(m_Grid.GetValueRowCol(row, MATERIAL_COL_FILE)));
    const platform::Bitmap* picture = GetMaterialPicture(handle);
    if (!picture) return;
    double inchesX, inchesY;
    if (picture->dpmX != 0 && picture->dpmY != 0) {
        inchesX = double(picture->width) / picture->dpmX * kInchesPerMetre;
        inchesY = double(picture->height) / picture->dpmY * kInchesPerMetre;
    } else {
        inchesX = picture->width / kDefaultPixelsPerInch;
        inchesY = picture->height / kDefaultPixelsPerInch;
    }
    m_Grid.SetValueRange(row, MATERIAL_COL_SIZEX, LengthText(inchesX * 2.54));
    m_Grid.SetValueRange(row, MATERIAL_COL_SIZEY, LengthText(inchesY * 2.54));
    ReleaseMaterialPicture(handle);
    ShowCurrentRow();
}

void CMaterialBitmapDlg::ChoosePicture(int row, int col)
{
    if (m_Grid.m_Busy) return;
    BusyScope busy(m_Grid.m_Busy);
    m_Grid.TransferCurrentCell();
    if (row >= 1 && row <= m_Grid.m_RowCount && col == MATERIAL_COL_FILE) {
        std::string path;
        const std::string current = m_Grid.GetValueRowCol(row, MATERIAL_COL_FILE);
        if (SelectBitmap(current.c_str(), nullptr, m_Grid.Control() ? m_Grid.Control() : this, path)) {
            m_Grid.SetValueRange(row, MATERIAL_COL_FILE, Limit(path));
            SizeFromPicture();
        }
    }
    if (platform::Window* preview = GetDlgItem(IDC_MAT_PREVIEW)) preview->Invalidate(true);
    SetCurrentMaterial(row - 1);
    UpdateWindow();
}

void CMaterialBitmapDlg::OnDrawItem(platform::DrawItem& item)
{
    if (!item.dc || m_CurrentIndex < 0 || m_CurrentIndex >= m_Grid.m_RowCount) return;
    const int handle =
        OpenMaterialPicture(Limit(m_Grid.GetValueRowCol(m_CurrentIndex + 1, MATERIAL_COL_FILE)));
    const platform::Bitmap* picture = GetMaterialPicture(handle);
    if (!picture) return;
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
        const std::string title = ResString(IDS_MAT_SELECT_TITLE);
        if (SelectFileFpf(0, "*.fpf", title.c_str(), FpfFilter().c_str(), "fpf", this, path, extension, nullptr,
                          m_FileDialogFlag))
            name = platform::Trim(path);
    }
    m_FileName = name;
    if (name.empty()) {
        EndDialog(platform::IDOK);
        return;
    }
    if (!m_Grid.GridToMaterials(*m_pMaterials)) return;
    if (!SaveMaterialFile()) return;
    EndDialog(platform::IDOK);
}

// --- CMaterialNameDlg ------------------------------------------------------------

CMaterialNameDlg::CMaterialNameDlg(CMaterialArray* materials, CMaterialBitmapDlg* owner)
    : CLumDialog(IDD_MISC_MATERIALNAME, owner), m_NameBox(std::make_unique<CLumCombo>()), m_pMaterials(materials),
      m_pOwner(owner)
{
}

CMaterialNameDlg::~CMaterialNameDlg() = default;

bool CMaterialNameDlg::OnInitDialog()
{
    const bool result = CLumDialog::OnInitDialog();
    m_NameBox->Initialize(IDC_MAT_NAME, this, kMaterialNameList);
    m_NameBox->SetWindowText("");
    return result;
}

void CMaterialNameDlg::OnOK()
{
    const std::string name = platform::Trim(GetDlgItemText(IDC_MAT_NAME));
    // A longer name would not read back from the material file.
    if (name.size() > std::size_t(kMaterialNameMax)) {
        platform::MessageBox(this,
                             platform::FillPlaceholder(ResString(IDS_MAT_NAME_TOO_LONG), std::to_string(kMaterialNameMax)),
                             ResString(IDS_MAT_NAME_TAKEN_CAPTION),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
        return;
    }
    if (m_pOwner) {
        const std::string folded = FoldMaterialName(name);
        const CMaterialGrid& grid = m_pOwner->m_Grid;
        for (int r = 1; r <= grid.GetRowCount(); ++r) {
            if (FoldMaterialName(grid.GetValueRowCol(r, MATERIAL_COL_NAME)) != folded) continue;
            platform::MessageBox(this, ResString(IDS_MAT_NAME_TAKEN), ResString(IDS_MAT_NAME_TAKEN_CAPTION),
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
            return;
        }
    }
    m_NameBox->CloseAndAddString();
    m_Name = name;
    EndDialog(platform::IDOK);
}

// --- Exported functions -------------------------------------------------------------

int MaterialBitmapDialog(CMaterialArray& materials, int linearUnit, int areaUnit, int decimalMode, int decimals,
                         int fractionExponent, int fileDialogFlag)
{
    CMaterialBitmapDlg dlg(materials);
    dlg.setWorkingUnits(linearUnit, areaUnit, decimalMode, decimals, fractionExponent);
    dlg.m_FileDialogFlag = fileDialogFlag;
    dlg.m_FileName = platform::GetProfileString(platform::kVelmoraIni, kSettingsSection, kSettingsKey, "", kPathMax);
    if (dlg.DoModal() != platform::IDOK) return 0;
    platform::WriteProfileString(platform::kVelmoraIni, kSettingsSection, kSettingsKey, Limit(dlg.m_FileName));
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
