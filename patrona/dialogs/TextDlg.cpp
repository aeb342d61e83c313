#include "patrona/dialogs/TextDlg.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "misc/MiscDLL.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/dialogs/FormWindow.h"
#include "patrona/dialogs/LayerNameList.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/TextCommands.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/ui.h"
#include "platform/text.h"
#include "platform/StateReset.h"

namespace {

constexpr double Pi = 3.141592653589793;
constexpr int LayerNameChars = 80;

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// Degrees brought into [0, 360).
double Turn(double degrees)
{
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0)
        d += 360.0;
    return d >= 360.0 ? 0.0 : d;
}

// A plain number, a decimal comma allowed; false for anything else.
bool ReadNumber(const std::string& s, double& value) { return platform::ReadDecimal(s, value, true); }

}  // namespace

std::function<int(CTextDlg&)>& TextDlgScript()
{
    static std::function<int(CTextDlg&)> script;
    return script;
}

void ResetTextDlg() { TextDlgScript() = nullptr; }
VELMORA_STATE_RESET(Tools, ResetTextDlg);

CTextDlg::CTextDlg(const CTextDlgParams& params) : m_params(params)
{
    m_params.title = m_params.title.substr(0, 99);
    if (m_params.height < 0.0)
        m_params.height = DefaultTextHeight();
    angle = m_params.angle;
    height = m_params.height;
    code = m_params.code;
    layer = m_params.layer;
}

void CTextDlg::OnInitDialog()
{
    // The text comes whole: a longer one shows as it is and OK asks for it shorter.
    m_text = m_params.text;
    m_message.clear();
    if (!m_params.fullMode)
        return;
    m_height = m_shownHeight = FormatLength(m_params.height);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%4.1f", Turn(m_params.angle * 180.0 / Pi));
    m_angle = m_shownAngle = buffer;
    const int kind = m_params.code % 10;
    m_kindRadio = kind == 8 ? Kind8Radio : kind == 9 ? Kind9Radio : Kind1Radio;
    const int group = (m_params.code / 10000) % 10;
    m_groupRadio = group == 0 || group == 1 ? Group1Radio : group == 3 ? Group3Radio : 0;
    m_layerNames = LoadLayerNames();
    m_layer.clear();
    if (m_params.layer != -1)
        get_text_layer(m_layer, m_params.layer, 0);
}

std::string CTextDlg::Text(int id) const
{
    switch (id) {
    case TextEdit: return m_text;
    case HeightEdit: return m_height;
    case AngleEdit: return m_angle;
    case LayerCombo: return m_layer;
    default: return {};
    }
}

void CTextDlg::SetText(int id, const std::string& value)
{
    switch (id) {
    case TextEdit: m_text = value; break;
    case HeightEdit: m_height = value; break;
    case AngleEdit: m_angle = value; break;
    case LayerCombo: m_layer = value; break;
    default: return;
    }
    m_message.clear();
}

bool CTextDlg::Checked(int id) const { return id == m_kindRadio || id == m_groupRadio; }

void CTextDlg::Click(int id)
{
    if (!Enabled(id))
        return;
    if (id == Kind1Radio || id == Kind8Radio || id == Kind9Radio)
        m_kindRadio = id;
    else if (id == Group1Radio || id == Group3Radio)
        m_groupRadio = id;
}

bool CTextDlg::Enabled(int id) const { return id != platform::IDOK || !m_params.readOnly; }

bool CTextDlg::OnOK()
{
    if (m_params.readOnly)
        return false;
    if (static_cast<int>(m_text.size()) > MaxTextChars) {
        m_message = std::string("The text may hold at most 99 characters; it has ") +
                    std::to_string(m_text.size()) + ".";
        return false;
    }
    double newHeight = m_params.height, newAngle = m_params.angle;
    if (m_params.fullMode) {
        // An untouched field keeps the caller's value exactly, not its rounded display;
        // an empty one keeps it too.
        if (m_height != m_shownHeight && !Blank(m_height) && !ParseLength(m_height, &newHeight)) {
            m_message = "The height is not a length.";
            return false;
        }
        double degrees = 0.0;
        if (m_angle == m_shownAngle || Blank(m_angle)) {
            newAngle = Turn(m_params.angle * 180.0 / Pi) * Pi / 180.0;
        } else if (ReadNumber(m_angle, degrees)) {
            newAngle = Turn(degrees) * Pi / 180.0;
        } else {
            m_message = "The angle is not a number of degrees.";
            return false;
        }
    }
    text = m_text;
    hasText = static_cast<int>(m_text.size());
    if (!m_params.fullMode)
        return true;
    height = newHeight;
    angle = newAngle;
    const int kind = m_kindRadio == Kind8Radio ? 8 : m_kindRadio == Kind9Radio ? 9 : 1;
    code = kind + 10000 * (m_groupRadio == Group3Radio ? 3 : 1);
    char name[LayerNameChars + 1];
    CopyTrimmedText(m_layer, name, sizeof name);
    layer = check_text_layer(name);
    RememberLayerName(name);
    return true;
}

// A new name goes to the top of the user's list, as the layer combo keeps it.
void CTextDlg::RememberLayerName(const std::string& name) { ::RememberLayerName(m_layerNames, name); }

int CTextDlg::DoModal(platform::Window* owner)
{
    OnInitDialog();
    if (TextDlgScript())
        return TextDlgScript()(*this);
    return RunTextWindow(*this, owner);
}

int RunTextWindow(CTextDlg& dlg, platform::Window* owner)
{
    using platform::ControlKind;
    using D = CTextDlg;
    auto label = [](int id, const char* text, platform::Rect r) {
        return CFormControl{id, ControlKind::Static, text, r};
    };
    std::vector<CFormControl> controls = {label(-1, "Text", {10, 12, 80, 30}),
                                          {D::TextEdit, ControlKind::Edit, "", {90, 10, 400, 32}}};
    int bottom = 40;
    if (dlg.Params().fullMode) {
        const std::vector<CFormControl> full = {
            label(D::HeightLabel, "Height", {10, 44, 80, 62}),
            {D::HeightEdit, ControlKind::Edit, "", {90, 42, 190, 64}},
            label(D::AngleLabel, "Angle", {210, 44, 280, 62}),
            {D::AngleEdit, ControlKind::Edit, "", {290, 42, 400, 64}},
            // What the cutter does with the text (its kind digit), and when: before or
            // after the outline is cut (its group digit).
            label(D::KindLabel, "Operation", {10, 76, 88, 94}),
            {D::Kind1Radio, ControlKind::RadioButton, "Draw (1)", {90, 74, 185, 94}},
            {D::Kind8Radio, ControlKind::RadioButton, "Quality (8)", {190, 74, 295, 94}},
            {D::Kind9Radio, ControlKind::RadioButton, "None (9)", {300, 74, 400, 94}},
            label(D::GroupLabel, "Cut time", {10, 102, 88, 120}),
            {D::Group1Radio, ControlKind::RadioButton, "Before outline (1)", {90, 100, 240, 120}},
            {D::Group3Radio, ControlKind::RadioButton, "After outline (3)", {245, 100, 400, 120}},
            label(D::LayerLabel, "Text layer", {10, 130, 80, 148}),
            {D::LayerCombo, ControlKind::ComboBox, "", {90, 128, 400, 250}},
        };
        controls.insert(controls.end(), full.begin(), full.end());
        bottom = 160;
    }
    controls.push_back(label(D::MessageLine, "", {10, bottom, 400, bottom + 18}));
    const int top = bottom + 28;
    controls.push_back({platform::IDOK,
                        ControlKind::DefButton,
                        "OK",
                        {220, top, 305, top + 28},
                        dlg.Params().readOnly ? static_cast<uint32_t>(platform::kStyleDisabled) : 0u});
    controls.push_back({platform::IDCANCEL, ControlKind::Button, "Cancel", {315, top, 400, top + 28}});

    CFormModel model;
    model.text = [&](int id) { return dlg.Text(id); };
    model.setText = [&](int id, const std::string& text) { dlg.SetText(id, text); };
    model.checked = [&](int id) { return dlg.Checked(id); };
    model.click = [&](int id) { dlg.Click(id); };
    model.enabled = [&](int id) { return dlg.Enabled(id); };
    model.label = [&](int id) { return id == D::MessageLine ? dlg.Message() : std::string(); };
    model.ok = [&] { return dlg.OnOK(); };
    model.items = [&](int id) { return id == D::LayerCombo ? dlg.LayerNames() : std::vector<std::string>(); };
    return RunFormWindow(dlg.Params().title, controls, model, owner) ? platform::IDOK : platform::IDCANCEL;
}

void InstallTextDialog()
{
    TextCommandHooks().TextDialog = [](CTextDialogValues& values) {
        CTextDlgParams params;
        params.title = LoadResText(58526, "Text");
        params.text = values.text;
        params.angle = values.angle;
        params.height = values.height;
        params.code = values.code;
        params.layer = values.layer;
        params.readOnly = values.templatePiece ? 1 : 0;
        CTextDlg dlg(params);
        if (dlg.DoModal(BoardViewState().BoardWindow) != platform::IDOK)
            return false;
        values.text = dlg.text;
        values.angle = dlg.angle;
        values.height = dlg.height;
        values.code = dlg.code;
        values.layer = dlg.layer;
        return true;
    };
}
