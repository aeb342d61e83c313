// The circle dialog and the row of copies it shares with the button options.

#include "patrona/dialogs/CircleDlg.h"

#include <algorithm>
#include <cmath>

#include "misc/LumCombo.h"
#include "misc/MiscDLL.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/dialogs/CoordinateEntryDlg.h"
#include "patrona/dialogs/DialogLength.h"
#include "patrona/geomops/PieceExtents.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/PieceArray.h"

#include "platform/text.h"

using platform::ControlKind;

namespace {

constexpr std::initializer_list<int> KindRadios = {CCircleDlg::Kind1, CCircleDlg::Kind0, CCircleDlg::Kind8,
                                                   CCircleDlg::Kind9};
constexpr std::initializer_list<int> ClassRadios = {CCircleDlg::Class1, CCircleDlg::Class3};

}  // namespace

bool AskRowCopies(int& count, Cpoint_type& offset, const Cpoint_type& base, platform::Window* parent)
{
    // The dialog writes into its copies as the user types.
    int typedCount = count;
    Cpoint_type typedOffset = offset;
    CPointEntryDlg dialog(&typedCount, &typedOffset, parent);
    // The copies go out from the base, on the current piece.
    double reachX = std::fabs(base.x), reachY = std::fabs(base.y);
    if (const Celement* piece = GetCurrentPiece())
        GrowPieceReach(*piece, reachX, reachY);
    dialog.ReachX = reachX;
    dialog.ReachY = reachY;
    if (dialog.DoModal() != platform::IDOK)
        return false;
    count = std::min(typedCount, MaxRowCount);
    offset = typedOffset;
    ClearPointMarkers();
    for (int i = 0; i < count; ++i)
        AddPointMarker(base.x + i * offset.x, base.y + i * offset.y);
    return true;
}

CCircleDlg::CCircleDlg(CircleParams* params, platform::Window* parent, int readOnly)
    : m_params(params), m_readOnly(readOnly), m_nameCombo(std::make_unique<CLumCombo>()),
      m_layerCombo(std::make_unique<CLumCombo>())
{
    SetOwner(parent);
    m_params->count = 1;
    m_params->offset = Cpoint_type(0.0, 0.0);
}

CCircleDlg::~CCircleDlg() = default;

platform::DialogTemplate CCircleDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Circle";
    t.rect = {0, 0, 360, 260};
    const auto group = static_cast<uint32_t>(platform::kStyleGroup);
    AddControl(t, -1, ControlKind::Static, "Radius", {10, 12, 90, 30});
    AddControl(t, RadiusEdit, ControlKind::Edit, "", {95, 10, 200, 32});
    AddControl(t, Kind1, ControlKind::RadioButton, "Draw", {10, 44, 120, 62}, group);
    AddControl(t, Kind0, ControlKind::RadioButton, "Cut", {10, 66, 120, 84});
    AddControl(t, Kind8, ControlKind::RadioButton, "Quality", {10, 88, 120, 106});
    AddControl(t, Kind9, ControlKind::RadioButton, "None", {10, 110, 120, 128});
    AddControl(t, Class1, ControlKind::RadioButton, "Pass 1", {180, 44, 300, 62}, group);
    AddControl(t, Class3, ControlKind::RadioButton, "Pass 3", {180, 66, 300, 84});
    AddControl(t, -1, ControlKind::Static, "Name", {10, 142, 90, 160});
    AddControl(t, NameCombo, ControlKind::ComboBox, "", {95, 140, 350, 240});
    AddControl(t, -1, ControlKind::Static, "Layer", {10, 174, 90, 192});
    AddControl(t, LayerCombo, ControlKind::ComboBox, "", {95, 172, 350, 272});
    AddControl(t, CopiesButton, ControlKind::Button, "Copies...", {10, 220, 110, 248});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {170, 220, 255, 248});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {265, 220, 350, 248});
    return t;
}

void CCircleDlg::CheckOneOf(std::initializer_list<int> group, int id)
{
    for (int g : group)
        CheckDlgButton(g, g == id ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

bool CCircleDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    const int kind = m_params->code % 10;
    CheckOneOf(KindRadios, kind == 1 ? Kind1 : kind == 0 ? Kind0 : kind == 9 ? Kind9 : kind == 8 ? Kind8 : 0);
    const int pass = m_params->code / 10000 % 10;
    CheckOneOf(ClassRadios, pass == 0 || pass == 1 ? Class1 : pass == 3 ? Class3 : 0);
    m_shownRadius = FormatLength(m_params->radius);
    SetDlgItemText(RadiusEdit, m_shownRadius);
    m_nameCombo->Initialize(NameCombo, this, NameListType);
    SetDlgItemText(NameCombo, m_params->name.substr(0, 128));
    m_layerCombo->Initialize(LayerCombo, this, LayerListType);
    std::string layer;
    if (m_params->layer != -1)
        get_text_layer(layer, m_params->layer, 0);
    SetDlgItemText(LayerCombo, layer);
    if (m_readOnly) {
        GetDlgItem(platform::IDOK)->EnableWindow(false);
        GetDlgItem(CopiesButton)->EnableWindow(false);
    }
    return true;
}

void CCircleDlg::OnCopies() { AskRowCopies(m_params->count, m_params->offset, m_params->centre, this); }

bool CCircleDlg::OnCommand(int id, int code)
{
    if (id == CopiesButton) {
        if (!m_readOnly)
            OnCopies();
        return true;
    }
    for (auto group : {KindRadios, ClassRadios})
        for (int g : group)
            if (g == id && code == platform::BN_CLICKED) {
                CheckOneOf(group, id);
                return true;
            }
    return CInMemoryDialog::OnCommand(id, code);
}

void CCircleDlg::OnOK()
{
    if (m_readOnly)
        return;
    // An untouched radius stays as it was (not as rounded for showing); an unreadable
    // one counts as none, so the circle keeps its own.
    const std::string typed = GetDlgItemText(RadiusEdit);
    if (typed != m_shownRadius) {
        double radius = 0.0;
        if (!ParseLength(typed.substr(0, 16), &radius))
            radius = 0.0;
        m_params->radius = radius;
    }
    m_params->name = GetDlgItemText(NameCombo).substr(0, 128);
    m_nameCombo->CloseAndAddString(m_params->name);
    const auto checked = [this](int id) { return IsDlgButtonChecked(id) == platform::BST_CHECKED; };
    const int kind = checked(Kind0) ? 0 : checked(Kind8) ? 8 : checked(Kind9) ? 9 : 1;
    m_params->code = kind + (checked(Class3) ? 30000 : 10000);
    const std::string layer = platform::Trim(GetDlgItemText(LayerCombo).substr(0, 80));
    m_params->layer = check_text_layer(layer.c_str());
    if (!layer.empty())
        m_layerCombo->CloseAndAddString(layer);
    EndDialog(platform::IDOK);
}
