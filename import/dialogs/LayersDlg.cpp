/*
 * Edits the layers that an exchange standard uses for contours, notches and marks, one standard at
 * a time. The Rows table ties each field to its label, its key and the standards that show it;
 * Load, CheckFields and Save walk it for the standard in m_shown. A change of standard checks and
 * saves the fields before it loads the next section, so those edits stay stored even if the dialog
 * is then cancelled. Rows past the first fifteen are loaded, checked and saved only when the
 * template has the annotation label.
 */
#include "import/dialogs/LayersDlg.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "import/dialogs/SettingsControls.h"
#include "import/dialogs/SettingsDialogs.h"
#include "import/settings/ImportSettings.h"
#include "platform/messagebox.h"
#include "plotter/exchange/ExchangeLayers.h"
#include "resources/import_res/import_res.h"

using namespace importdlg;

namespace {

// Who sees a row: bit per standard (AAMA, DXF, IGES, ASTM).
constexpr unsigned All = 0xF, Astm = 0x8, AamaAstm = 0x9, Never = 0;

struct Row {
    int field, label;
    ExchangeLayer layer;
    // Bit n belongs to standard n, so 0x9 shows a row for 0 (AAMA) and 3 (ASTM) but not for 1 or
    // 2.
    unsigned shown;
};

// In the dialog's row order; the first fifteen are the item layers of every standard.
constexpr Row Rows[] = {
    {1045, 1044, ExchangeLayerBoundary, All},
    {1047, 1046, ExchangeLayerTurnPoints, All},
    {1049, 1048, ExchangeLayerCurvePoints, All},
    {1051, 1050, ExchangeLayerNotches, All},
    {1053, 1052, ExchangeLayerGradeReference, Astm},
    {1055, 1054, ExchangeLayerMirror, AamaAstm},
    {1057, 1056, ExchangeLayerGrain, All},
    {1059, 1058, ExchangeLayerInternalLines, All},
    {1061, 1060, ExchangeLayerStripeReference, Astm},
    {1063, 1062, ExchangeLayerPlaidReference, Astm},
    {1065, 1064, ExchangeLayerInternalCuts, All},
    {1067, 1066, ExchangeLayerNCCode, Never},
    {1069, 1068, ExchangeLayerDrillHoles, All},
    {1071, 1070, ExchangeLayerSewLine, All},
    {1073, 1072, ExchangeLayerQualityLine, All},
    {1085, 1074, ExchangeLayerAnnotation, Astm},
    {1077, 1076, ExchangeLayerTNotches, Astm},
    {1081, 1080, ExchangeLayerBoxNotches, Astm},
    {1083, 1082, ExchangeLayerLNotches, Astm},
    {1079, 1078, ExchangeLayerUNotches, Astm},
    {1087, 1086, ExchangeLayerValidationCurves, Astm},
};
// ItemRows is a count and AnnotationRow an index: the annotation is the sixteenth row, and a row
// inserted before it shifts both.
constexpr std::size_t ItemRows = 15, AnnotationRow = 15;

static_assert(std::size(Rows) == std::size(CLayersDlg::RowFields));

// The key is looked up under "AAMA" whatever the standard; the section read or written is given
// apart, by LayerSection. Layers count from 1, hence the - 1.
const SettingKey& Key(const Row& r) { return ImportSetting("AAMA", ExchangeLayerKeys[r.layer - 1].key); }

bool SeenBy(const Row& r, int standard) { return (r.shown >> standard) & 1u; }

std::string TrimBlanks(const std::string& s)
{
    const char* blanks = " \t\n\r";
    const auto b = s.find_first_not_of(blanks);
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

bool WholeNumber(const std::string& s)
{
    // Empty text must be refused first, as strtol would leave end at the terminator just as after
    // a full number.
    if (s.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    // strtol skips leading blanks and long may be wider than int, hence the search for blanks and
    // the int bounds: 12a and 2147483648 are refused, -5 is accepted.
    const long v = std::strtol(s.c_str(), &end, 10);
    return *end == '\0' && errno != ERANGE && v >= INT_MIN && v <= INT_MAX &&
           s.find_first_of(" \t") == std::string::npos;
}

}  // namespace

// A standard of 4 or more counts as 0; a negative one is kept and lets the user choose in the
// combo box.
CLayersDlg::CLayersDlg(int callerKind, int standard, platform::Window* owner)
    : CLumDialog(TemplateId, owner, 0, LoadImportRes()), m_callerKind(callerKind),
      m_standard(standard >= 4 ? 0 : standard)
{}

bool CLayersDlg::NewerTemplate() const { return Has(*this, AnnotationLabel); }

bool CLayersDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    for (int id : {1067, 1061, 1066, 1060})
        Show(*this, id, false);
    platform::Window* combo = GetDlgItem(StandardCombo);
    std::vector<std::string> names = {"ANSI/AAMA", "DXF", "IGES"};
    if (m_standard < 0) {
        const bool astm = m_callerKind == 3 && NewerTemplate();
        if (astm)
            names.push_back("ASTM");
        m_shown = astm ? LayerStandardAstm : LayerStandardAama;
    } else {
        // List positions double as standard codes, so position 3 may be selected only if the ASTM
        // name was added. For a caller kind other than 3 it is not, and a fixed ASTM falls back to
        // AAMA.
        if (m_callerKind == 3)
            names.push_back("ASTM");
        else if (m_standard == LayerStandardAstm)
            m_standard = LayerStandardAama;
        m_shown = m_standard;
    }
    if (combo) {
        combo->SetItems(names);
        combo->SetCurSel(m_shown);
        combo->EnableWindow(m_standard < 0);
    }
    Load(m_shown);
    return true;
}

void CLayersDlg::Load(int standard)
{
    const std::string section = LayerSection(standard);
    const bool newer = NewerTemplate();
    for (std::size_t i = 0; i < std::size(Rows); ++i) {
        const Row& r = Rows[i];
        if (i >= ItemRows && !newer)
            break;
        if (i == AnnotationRow && standard != LayerStandardAstm)
            continue;
        SetDlgItemText(r.field, ReadSettingText(section, Key(r), LayerDefault(standard, Key(r)), 31));
    }
    // ShowRows works from m_shown, so it must be set first.
    m_shown = standard;
    ShowRows();
}

void CLayersDlg::ShowRows()
{
    const bool astm = m_shown == LayerStandardAstm;
    for (const Row& r : Rows) {
        const bool seen = SeenBy(r, m_shown);
        Show(*this, r.field, seen);
        Show(*this, r.label, seen);
    }
    // The notches' row takes its ASTM name where the template has one.
    if (Has(*this, AstmNotchesLabel)) {
        Show(*this, AstmNotchesLabel, astm);
        Show(*this, 1050, !astm);
    }
    // For DXF and IGES the two point rows stay visible but disabled; CheckFields skips them, while
    // Save still writes their texts.
    const bool points = m_shown == LayerStandardAama || astm;
    Enable(*this, 1047, points);
    Enable(*this, 1049, points);
    Enable(*this, AnnotationLabel, astm);
    Enable(*this, AnnotationEdit, astm);
}

bool CLayersDlg::CheckFields()
{
    // The loop goes on after a failure, so each refused field gets its own message in one pass.
    bool ok = true;
    const bool newer = NewerTemplate();
    const std::string caption = GetWindowText();
    for (std::size_t i = 0; i < std::size(Rows); ++i) {
        const Row& r = Rows[i];
        if (i >= ItemRows && !newer)
            break;
        platform::Window* field = GetDlgItem(r.field);
        // A row the standard does not show holds what was read and is never asked about.
        if (!field || !field->IsWindowEnabled() || !field->IsWindowVisible())
            continue;
        const std::string text = TrimBlanks(field->GetWindowText().substr(0, 31));
        SetDlgItemText(r.field, text);
        const int labelId = r.label == 1050 && m_shown == LayerStandardAstm && Has(*this, AstmNotchesLabel)
                                ? int(AstmNotchesLabel)
                                : r.label;
        const std::string label = GetDlgItemText(labelId);
        const unsigned box = platform::MB_OK | platform::MB_ICONWARNING | platform::MB_TASKMODAL;
        if (text.empty()) {
            platform::MessageBox(this, label + "\n" + platform::ResText(19), caption, box);
            ok = false;
        } else if (m_shown == LayerStandardIges && !WholeNumber(text)) {
            platform::MessageBox(this, label + "\n" + platform::ResText(20), caption, box);
            // The star makes the text fail again until it is edited: 12a becomes * 12a, which is
            // no whole number either.
            SetDlgItemText(r.field, "* " + text);
            ok = false;
        }
    }
    return ok;
}

// Hidden item rows are written too. The annotation is saved for ASTM alone: Load leaves its field
// untouched for the others, so after a change from ASTM to DXF the ASTM text would land in the DXF
// section.
void CLayersDlg::Save()
{
    const std::string section = LayerSection(m_shown);
    const bool newer = NewerTemplate();
    auto put = [&](const Row& r) { WriteSetting(section, Key(r), GetDlgItemText(r.field)); };
    for (std::size_t i = 0; i < ItemRows; ++i)
        put(Rows[i]);
    if (!newer)
        return;
    for (std::size_t i = AnnotationRow + 1; i < std::size(Rows); ++i)
        put(Rows[i]);
    if (m_shown == LayerStandardAstm)
        put(Rows[AnnotationRow]);
}

void CLayersDlg::OnStandardChange()
{
    platform::Window* combo = GetDlgItem(StandardCombo);
    // Without a combo box next equals m_shown and the method returns, so combo is not null further
    // down. A negative position means no selection.
    const int next = combo ? combo->GetCurSel() : m_shown;
    if (next == m_shown || next < 0)
        return;
    if (!CheckFields()) {
        combo->SetCurSel(m_shown);
        return;
    }
    // Save goes by m_shown and Load changes it, so the old standard must be saved first.
    Save();
    Load(next);
}

void CLayersDlg::OnDefaults()
{
    // Item i gets i + 1, so the fields hold 1 to 15. For ASTM the quality line then moves from 15
    // to 25, as 15 goes to the annotation.
    for (std::size_t i = 0; i < ItemRows; ++i)
        SetDlgItemText(Rows[i].field, std::to_string(i + 1));
    if (m_shown == LayerStandardAstm && NewerTemplate()) {
        for (auto [id, text] : {std::pair{1083, "82"},
                                {1079, "83"},
                                {1081, "81"},
                                {1077, "80"},
                                {1087, "84"},
                                {1085, "15"},
                                {1073, "25"}})
            SetDlgItemText(id, text);
    }
}

void CLayersDlg::OnOK()
{
    if (!CheckFields())
        return;
    Save();
    EndDialog(platform::IDOK);
}

bool CLayersDlg::OnCommand(int id, int code)
{
    // Other notifications of the combo box end here and do not reach the base class.
    if (id == StandardCombo) {
        if (code == platform::CBN_SELCHANGE)
            OnStandardChange();
        return true;
    }
    if (id == DefaultsButton && code == platform::BN_CLICKED) {
        OnDefaults();
        return true;
    }
    return CLumDialog::OnCommand(id, code);
}

extern "C" int setup_layers_dialog(int callerKind, int standard, platform::Window* owner)
{
    try {
        CLayersDlg dlg(callerKind, standard, owner);
        return RunModal(dlg);
    } catch (const std::exception&) {
        return 0;
    }
}
