/*
 * Runs one dialog template in four modes, which decide its labels, the list in its value combo and
 * what OK demands. OnInitDialog fills the combo from the caller's database and stores the id of a
 * row as item data; OnOK reads that id back in the pick modes and checks the typed text in the new
 * modes. The results stay in the public members for the caller to read once the dialog has closed.
 */
#include "gaugen/dialogs/AddFieldDlg.h"

#include <filesystem>

#include "gaugen/dialogs/FileImageDlg.h"
#include "resources/gaugen_res/gaugen_res.h"

namespace gaugen {

CAddFieldDlg::CAddFieldDlg(int mode, CMeasureDatabase* database, std::int32_t sizeTypeId,
                           platform::Window* parent)
    : platform::Dialog(IDD_ADD_FIELD, parent), m_db(database), m_mode(mode), m_sizeTypeId(sizeTypeId)
{}

void CAddFieldDlg::DoDataExchange(platform::DataExchange& dx)
{
    platform::DDX_Text(dx, IDC_FIELD_LABEL, m_valueLabel);
    platform::DDX_Text(dx, IDC_IMAGE_LABEL, m_imageLabel);
    platform::DDX_Text(dx, IDC_FIELD_VALUE, m_value);
    platform::DDX_Text(dx, IDC_IMAGE_FILE, m_imageName);
    platform::DDX_Text(dx, IDC_FIELD_DESCRIPTION, m_description);
}

void CAddFieldDlg::ShowPictureFields(bool show)
{
    for (const int id :
         {IDC_IMAGE_LABEL, IDC_IMAGE_FILE, IDC_BROWSE_IMAGE, IDC_FIELD_DESCRIPTION, IDC_DESCRIPTION_LABEL})
        if (platform::Window* w = GetDlgItem(id))
            w->ShowWindow(show ? platform::SW_SHOW : platform::SW_HIDE);
}

bool CAddFieldDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    switch (m_mode) {
    case kNewSize:
    case kPickSize:
        m_valueLabel = "Size Name:";
        FillSizesOfType();
        ShowPictureFields(false);
        break;
    case kNewMeasure:
        m_valueLabel = "Measure Name:";
        m_imageLabel = "Measure Image Path:";
        FillMeasures();
        break;
    case kPickMeasure:
        m_valueLabel = "Measure Name:";
        FillMeasures();
        ShowPictureFields(false);
        break;
    default: break;
    }
    // The labels are part of the data exchange, so they reach the dialog through this call, after
    // the switch has set them. An unknown mode keeps the default labels and an unfilled list.
    UpdateData(false);
    return true;
}

bool CAddFieldDlg::FillSizesOfType()
{
    platform::Window* combo = GetDlgItem(IDC_FIELD_VALUE);
    combo->ResetContent();
    if (!m_db)
        return true;
    // nullopt is a failed query. A format without sizes comes back as zero rows, which leaves the
    // list empty and still returns true.
    std::optional<RowSet> rows = m_db->Call("AllSizesOfGivenType", {{"sizetypeidprm", m_sizeTypeId}});
    if (!rows)
        return false;
    for (std::size_t r = 0; r < rows->rows.size(); ++r) {
        // The id is attached at the index AddString returned, so name and id stay paired wherever
        // the list places the item.
        const int item = combo->AddString(rows->Text(r, "SizeName"));
        if (item < 0)
            return false;
        combo->SetItemData(item, rows->Id(r, "SizeId"));
    }
    return true;
}

bool CAddFieldDlg::FillMeasures()
{
    platform::Window* combo = GetDlgItem(IDC_FIELD_VALUE);
    combo->ResetContent();
    if (!m_db)
        return true;
    const sql::LookupTableInfo& info = sql::Lookup(sql::LookupTable::Measures);
    auto rows = m_db->TableRows(info.tableName, info.nameColumn, info.idColumn);
    if (!rows)
        return false;
    for (const auto& [id, name] : *rows) {
        const int item = combo->AddString(name);
        if (item < 0)
            return false;
        combo->SetItemData(item, id);
    }
    return true;
}

void CAddFieldDlg::OnBrowseImage()
{
    // Takes what was typed so far into the members first: the UpdateData(false) below writes all
    // exchanged fields back and would replace newer text with old values.
    UpdateData(true);
    const std::optional<std::string> filter = platform::LoadResString(IDS_IMAGE_FILTER);
    if (!filter)
        return;
    CFileImageDlg dialog(true, nullptr, nullptr, platform::OFN_HIDEREADONLY, filter->c_str(), nullptr);
    if (dialog.DoModal() != platform::IDOK)
        return;
    m_imagePath = dialog.GetPathName();
    // The field gets the last part of the path alone: "pictures/waist.bmp" shows as "waist.bmp".
    m_imageName = std::filesystem::path(m_imagePath).filename().string();
    UpdateData(false);
}

bool CAddFieldDlg::OnCommand(int id, int code)
{
    if (id == IDC_BROWSE_IMAGE && code == platform::BN_CLICKED) {
        OnBrowseImage();
        return true;
    }
    return platform::Dialog::OnCommand(id, code);
}

void CAddFieldDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // Gives the id of the picked item, or -1, the same "none" that m_sizeId and m_measureId start
    // with.
    auto chosen = [this]() -> std::int32_t {
        const platform::Window* combo = GetDlgItem(IDC_FIELD_VALUE);
        const int item = combo ? combo->GetCurSel() : -1;
        // A typed text is no choice, even when it reads like an item.
        if (item < 0)
            return -1;
        return static_cast<std::int32_t>(combo->GetItemData(item));
    };
    // A return inside this switch leaves the dialog open for another try, because EndDialog is
    // reached only once the mode's own check has passed.
    switch (m_mode) {
    case kNewSize:
        if (m_value.empty())
            return;
        break;
    case kNewMeasure:
        if (m_value.empty() || m_imageName.empty())
            return;
        break;
    case kPickSize:
        m_sizeId = chosen();
        if (m_sizeId == -1)
            return;
        break;
    case kPickMeasure:
        m_measureId = chosen();
        if (m_measureId == -1)
            return;
        break;
    default: break;
    }
    EndDialog(platform::IDOK);
}

}  // namespace gaugen
