// The internal contour properties dialog.

#include "patrona/dialogs/InternalContourDlg.h"

#include <cstdlib>

#include "misc/MiscDLL.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/Element.h"

using platform::ControlKind;

CInternalContourDlg::CInternalContourDlg(platform::Window* parent, int pointCount, const CInternalContourValues& values,
                                         bool templatePiece)
    : m_pointCount(pointCount), m_template(templatePiece), m_values(values)
{
    SetOwner(parent);
    m_values.name = m_values.name.substr(0, 127);
}

platform::DialogTemplate CInternalContourDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Internal contour";
    t.rect = {0, 0, 380, 300};
    auto add = [&](int id, ControlKind kind, const std::string& text, platform::Rect r, uint32_t style = 0) {
        t.controls.push_back({id, kind, text, r, style});
    };
    const char* types[5] = {"Type 1", "Type 0", "Type 8", "Type 6", "Type 9"};
    for (int i = 0; i < 5; ++i)
        add(TypeRadios[i], ControlKind::RadioButton, types[i], {10, 10 + 22 * i, 150, 30 + 22 * i},
            i == 0 ? static_cast<uint32_t>(platform::kStyleGroup) : 0u);
    add(Pass1Radio, ControlKind::RadioButton, "Pass 1", {170, 10, 300, 30}, platform::kStyleGroup);
    add(Pass3Radio, ControlKind::RadioButton, "Pass 3", {170, 32, 300, 52});
    add(ClosedCheck, ControlKind::CheckBox, "Closed", {170, 60, 300, 80});
    add(-1, ControlKind::Static, "Layer", {10, 130, 80, 150});
    add(LayerCombo, ControlKind::ComboBox, "", {90, 128, 300, 220});
    add(-1, ControlKind::Static, "Name", {10, 160, 80, 180});
    add(NameEdit, ControlKind::Edit, "", {90, 158, 370, 180});
    add(CopiesButton, ControlKind::Button, "Copies...", {10, 260, 110, 288});
    add(platform::IDOK, ControlKind::DefButton, "OK", {190, 260, 275, 288});
    add(platform::IDCANCEL, ControlKind::Button, "Cancel", {285, 260, 370, 288});
    return t;
}

void CInternalContourDlg::ShowCode()
{
    const int digit = m_values.code % 10;
    for (int i = 0; i < 5; ++i)
        CheckDlgButton(TypeRadios[i], TypeDigits[i] == digit ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    const int pass = (m_values.code / 10000) % 10;
    CheckDlgButton(Pass1Radio, pass == 0 || pass == 1 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(Pass3Radio, pass == 3 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

bool CInternalContourDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    ShowCode();
    CheckDlgButton(ClosedCheck, m_values.closed ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    std::string layer;
    if (m_values.layer >= 0)
        get_text_layer(layer, m_values.layer, 0);
    SetDlgItemText(LayerCombo, layer);
    SetDlgItemText(NameEdit, m_values.name);
    if (!m_values.closed && m_pointCount < 3)
        GetDlgItem(ClosedCheck)->EnableWindow(false);
    if (m_template)
        for (int id : {static_cast<int>(platform::IDOK), CopiesButton, ClosedCheck})
            GetDlgItem(id)->EnableWindow(false);
    return true;
}

bool CInternalContourDlg::OnCommand(int id, int code)
{
    for (int i = 0; i < 5; ++i)
        if (id == TypeRadios[i]) {
            m_values.code = CodeWithElementType(m_values.code, TypeDigits[i]);
            ShowCode();
            return true;
        }
    switch (id) {
    case Pass1Radio:
    case Pass3Radio:
        m_values.code = CodeWithOutputPass(m_values.code, id == Pass1Radio ? 1 : 3);
        ShowCode();
        return true;
    case ClosedCheck:
        m_values.closed = IsDlgButtonChecked(ClosedCheck) == platform::BST_CHECKED ? 1 : 0;
        return true;
    case CopiesButton: {
        int count = m_values.copies;
        Cpoint_type offset = m_values.offset;
        if (askCopies && askCopies(count, offset)) {
            m_values.copies = count;
            m_values.offset = offset;
        }
        return true;
    }
    default: return CInMemoryDialog::OnCommand(id, code);
    }
}

void CInternalContourDlg::OnOK()
{
    std::string layer = GetDlgItemText(LayerCombo).substr(0, 79);
    const size_t first = layer.find_first_not_of(" \t\r\n");
    layer = first == std::string::npos ? "" : layer.substr(first, layer.find_last_not_of(" \t\r\n") - first + 1);
    m_values.layer = check_text_layer(layer.c_str());
    m_values.name = GetDlgItemText(NameEdit).substr(0, 127);
    EndDialog(platform::IDOK);
}

void CInternalContourDlg::OnCancel()
{
    m_values.code = -1;
    EndDialog(platform::IDCANCEL);
}

void EditInternalContour(Celement* piece, CspContour* contour)
{
    if (!piece || !contour)
        return;
    CInternalContourDlg dialog(nullptr, contour->GetPointCount(), InternalContourValuesOf(*contour),
                               piece->IsTemplate() != 0);
    if (dialog.DoModal() != platform::IDOK)
        return;
    ApplyInternalContourProperties(*piece, *contour, dialog.Values());
}
