/*
 * Two modal dialogs edit the tablet's settings in velmora.ini. CDigitizerSettingsDlg loads them in
 * inches, keeps them in centimetres while it is open and turns them back when OK writes them. Its
 * port button opens CDigPortSetupDlg for the model picked in the list; that dialog works on list
 * indices and compares them with those read at the start to tell whether there is anything to
 * save. Each writes its settings in its own OnOK, after its checks, so port settings saved in the
 * inner dialog stay saved when the outer one is cancelled.
 */
#include "patrona/digitizer/DigitizerSettingsDlg.h"

#include <cstdio>

#include "lumdialogs/FileSelect.h"
#include "patrona/dialogs/DialogLength.h"
#include "patrona/digitizer/DigitizerInput.h"
#include "patrona/digitizer/PanelEditorDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/beep.h"
#include "platform/profile.h"
#include "platform/serial.h"
#include "platform/text.h"

using platform::ControlKind;

namespace {

// The list entries as shown (the rate and data bits as written).
const std::vector<std::string> ParityShown = {"Even", "Odd", "None", "Mark", "Space"};
// The order fixes the numbers in IndicesOf: x is 0, h is 1 and n is 2. ReadDigPortSettings goes by
// the first letter, so the words must keep their initials.
const std::vector<std::string> FlowShown = {"Xon/Xoff", "Hardware", "None"};

// This order is shared by m_read, m_current, the indices IndicesOf fills and the values OnOK
// passes to WriteDigPortSettings; moving one entry means moving it in all of them.
constexpr int Lists[CDigPortSetupDlg::ListCount] = {
    CDigPortSetupDlg::RateList, CDigPortSetupDlg::DataBitsList, CDigPortSetupDlg::ParityList,
    CDigPortSetupDlg::StopList, CDigPortSetupDlg::FlowList};

// The position in the list is the model code, so the order must follow DigitizerModel. These names
// are for show; the ini uses DigitizerModelName, which has Gtco where this has GTCO.
const char* const ModelEntries[DigitizerModelCount] = {
    "SumaPro", "Summa", "GTCO", "1212", "SummaGrid", "NUMONICS", "DIGIPAD", "CALC_DIGIPAD", "ALTEK"};

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return s;
}

}  // namespace

// --- port set-up ------------------------------------------------------------------------

CDigPortSetupDlg::CDigPortSetupDlg(std::string modelEntry, std::string portName, std::string recordForm,
                                   std::string portText, platform::Window* parent)
    : m_modelEntry(std::move(modelEntry)), m_portName(std::move(portName)),
      m_recordForm(std::move(recordForm)), m_portText(std::move(portText))
{
    SetOwner(parent);
}

// The entries are both what a list shows and what OnOK writes. The vectors are static, so the
// references returned stay good after the call. An id that is none of the first four gives the
// flow entries.
const std::vector<std::string>& CDigPortSetupDlg::Entries(int list)
{
    // Every rate here is one the port layer opens at; data bits below 5 no termios line
    // carries.
    static const std::vector<std::string> rates = {"110",    "300",    "1200",  "2400",  "4800",
                                                   "9600",   "19200",  "38400", "57600", "115200",
                                                   "230400", "460800", "921600"};
    static const std::vector<std::string> bits = {"5", "6", "7", "8"};
    static const std::vector<std::string> stops = {"1", "1.5", "2"};
    switch (list) {
    case RateList: return rates;
    case DataBitsList: return bits;
    case ParityList: return ParityShown;
    case StopList: return stops;
    default: return FlowShown;
    }
}

void CDigPortSetupDlg::IndicesOf(const DigPortSettings& p, int out[ListCount])
{
    const auto& rates = Entries(RateList);
    // A rate not in the list is shown as 9600, entry 5, and the stored one stays until something
    // is changed and saved. A new rate put in before 9600 would shift this index.
    out[0] = 5;  // 9600
    for (size_t i = 0; i < rates.size(); ++i)
        if (std::to_string(p.rate) == rates[i])
            out[0] = static_cast<int>(i);
    out[1] = p.dataBits >= 5 && p.dataBits <= 7 ? p.dataBits - 5 : 3;
    // The letters stand in the order of ParityShown, so the position found is the list index; an
    // unknown letter takes 2, None.
    const std::string parities = "eonms";
    const size_t pi = parities.find(p.parity);
    out[2] = pi == std::string::npos ? 2 : static_cast<int>(pi);
    // The margins spare an exact comparison of doubles: 1 gives index 0, 1.5 gives 1 and 2 gives
    // 2.
    out[3] = p.stopBits > 1.1 && p.stopBits < 1.9 ? 1 : (p.stopBits >= 1.9 ? 2 : 0);
    out[4] = p.flow == 'h' ? 1 : (p.flow == 'n' ? 2 : 0);
}

platform::DialogTemplate CDigPortSetupDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Digitizer port";
    t.rect = {0, 0, 360, 300};
    AddControl(t, -1, ControlKind::Static, "Digitizer:", {10, 10, 110, 28});
    AddControl(t, ModelText, ControlKind::Static, "", {115, 10, 350, 28});
    AddControl(t, -1, ControlKind::Static, "Port:", {10, 32, 110, 50});
    AddControl(t, PortText, ControlKind::Static, "", {115, 32, 200, 50});
    AddControl(t, -1, ControlKind::Static, "Cursor buttons:", {200, 32, 300, 50});
    AddControl(t, RecordText, ControlKind::Static, "", {305, 32, 350, 50});
    const char* labels[ListCount] = {
        "Bits per second:", "Data bits:", "Parity:", "Stop bits:", "Flow control:"};
    for (int i = 0; i < ListCount; ++i) {
        // Five rows 36 apart put the last at 206, above the buttons at 256; a sixth would start at
        // 242 and run into them.
        const int y = 62 + i * 36;
        AddControl(t, -1, ControlKind::Static, labels[i], {10, y + 4, 140, y + 22});
        AddControl(t, Lists[i], ControlKind::ComboBox, "", {145, y, 350, y + 150});
    }
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {170, 256, 255, 284});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {265, 256, 350, 284});
    return t;
}

bool CDigPortSetupDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    SetDlgItemText(ModelText, m_modelEntry);
    SetDlgItemText(PortText, m_portText);
    SetDlgItemText(RecordText, m_recordForm);
    // m_read is the state on file that Changed compares with, so it is filled before the lists get
    // their selections. The keys go by m_portName, not by the entry shown to the user.
    IndicesOf(ReadDigPortSettings(m_portName), m_read);
    for (int i = 0; i < ListCount; ++i) {
        m_current[i] = m_read[i];
        platform::Window* list = GetDlgItem(Lists[i]);
        list->SetItems(Entries(Lists[i]));
        list->SetCurSel(m_read[i]);
    }
    GetDlgItem(platform::IDOK)->EnableWindow(false);
    return true;
}

bool CDigPortSetupDlg::Changed() const
{
    // Going back to the entry first read makes this false again, and OK is disabled once more.
    for (int i = 0; i < ListCount; ++i)
        if (m_current[i] != m_read[i])
            return true;
    return false;
}

void CDigPortSetupDlg::OnSelectionChanged()
{
    for (int i = 0; i < ListCount; ++i)
        m_current[i] = GetDlgItem(Lists[i])->GetCurSel();
    GetDlgItem(platform::IDOK)->EnableWindow(Changed());
}

bool CDigPortSetupDlg::OnCommand(int id, int code)
{
    for (int list : Lists)
        if (id == list && code == platform::CBN_SELCHANGE) {
            OnSelectionChanged();
            return true;
        }
    return CInMemoryDialog::OnCommand(id, code);
}

void CDigPortSetupDlg::OnOK()
{
    OnSelectionChanged();
    // With nothing changed the dialog stays open and nothing is written.
    if (!Changed())
        return;
    // Every list must hold a selection of its own entries, and the rate must be one the
    // port layer opens at: anything else is refused, never written.
    std::string values[ListCount];
    // The values are checked before the first is written, so a refusal leaves the stored set
    // whole.
    for (int i = 0; i < ListCount; ++i) {
        const auto& entries = Entries(Lists[i]);
        if (m_current[i] < 0 || m_current[i] >= static_cast<int>(entries.size())) {
            platform::Beep();
            return;
        }
        values[i] = entries[static_cast<size_t>(m_current[i])];
    }
    if (!platform::IsSupportedCommRate(static_cast<unsigned>(std::stoul(values[0])))) {
        platform::Beep();
        return;
    }
    // All five keys are written even if one changed, so values that were only defaults until now
    // are stored too.
    WriteDigPortSettings(m_portName, values[0], values[1], values[2], values[3], values[4]);
    EndDialog(platform::IDOK);
}

// --- digitizer settings -----------------------------------------------------------------

CDigitizerSettingsDlg::CDigitizerSettingsDlg(platform::Window* parent)
{
    SetOwner(parent);
    m_panelFile = platform::GetProfileString(platform::kVelmoraIni, ProgramSettingsSection(), "Panel", "");
}

platform::DialogTemplate CDigitizerSettingsDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Digitizer settings";
    t.rect = {0, 0, 460, 380};
    const auto group = static_cast<uint32_t>(platform::kStyleGroup);
    AddControl(t, -1, ControlKind::Static, "Digitizer:", {10, 12, 100, 30});
    AddControl(t, ModelList, ControlKind::ComboBox, "", {105, 10, 300, 200});
    // The group style starts the group in which the four buttons exclude one another. Their ids
    // are also the portButton values, so a setting serves directly as a control id.
    AddControl(t, PortButtonCom1, ControlKind::RadioButton, "COM1:", {10, 44, 90, 62}, group);
    AddControl(t, PortButtonCom2, ControlKind::RadioButton, "COM2:", {95, 44, 175, 62});
    AddControl(t, PortButtonCom3, ControlKind::RadioButton, "COM3:", {180, 44, 260, 62});
    AddControl(t, PortButtonCom4, ControlKind::RadioButton, "COM4:", {265, 44, 345, 62});
    AddControl(t, PortSetupButton, ControlKind::Button, "&Port...", {355, 40, 450, 66});
    AddControl(t, TextRecordsCheck, ControlKind::CheckBox, "&16-button cursor", {10, 76, 250, 94});
    AddControl(t, CustomAreaCheck, ControlKind::CheckBox, "Own &active area", {10, 108, 250, 126});
    AddControl(t, WidthLabel, ControlKind::Static, "Width:", {10, 138, 100, 156});
    AddControl(t, WidthEdit, ControlKind::Edit, "", {105, 136, 200, 158});
    AddControl(t, HeightLabel, ControlKind::Static, "Height:", {220, 138, 300, 156});
    AddControl(t, HeightEdit, ControlKind::Edit, "", {305, 136, 400, 158});
    AddControl(t, -1, ControlKind::Static, "X offset:", {10, 170, 100, 188});
    AddControl(t, OffsetXEdit, ControlKind::Edit, "", {105, 168, 200, 190});
    AddControl(t, -1, ControlKind::Static, "Y offset:", {220, 170, 300, 188});
    AddControl(t, OffsetYEdit, ControlKind::Edit, "", {305, 168, 400, 190});
    AddControl(t, -1, ControlKind::Static, "Lines per inch:", {10, 204, 100, 222});
    AddControl(t, DensityEdit, ControlKind::Edit, "", {105, 202, 200, 224});
    AddControl(t, -1, ControlKind::Static, "Panel file:", {10, 240, 100, 258});
    AddControl(t, PanelEdit, ControlKind::Edit, "", {105, 238, 350, 260});
    AddControl(t, BrowseButton, ControlKind::Button, "&Browse...", {355, 236, 450, 262});
    AddControl(t, EditPanelButton, ControlKind::Button, "&Edit panel...", {355, 270, 450, 296});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {270, 336, 355, 364});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {365, 336, 450, 364});
    return t;
}

void CDigitizerSettingsDlg::ShowArea()
{
    SetDlgItemText(WidthEdit, FormatLength(m_settings.areaWidth, m_unit));
    SetDlgItemText(HeightEdit, FormatLength(m_settings.areaHeight, m_unit));
}

bool CDigitizerSettingsDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    // The unit is taken once, so that OnOK reads the texts in the unit they were shown in.
    m_unit = LengthUnits().linear;
    LoadDigitizerSettings(m_settings);
    m_customArea = m_settings.defaultArea ? 0 : 1;
    platform::Window* models = GetDlgItem(ModelList);
    models->SetItems(std::vector<std::string>(std::begin(ModelEntries), std::end(ModelEntries)));
    models->SetCurSel(m_settings.model);
    CheckDlgButton(m_settings.portButton, platform::BST_CHECKED);
    CheckDlgButton(TextRecordsCheck,
                   m_settings.textRecords ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(CustomAreaCheck, m_customArea ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    for (int id : {WidthLabel, WidthEdit, HeightLabel, HeightEdit})
        GetDlgItem(id)->EnableWindow(m_customArea != 0);
    // From here on m_settings holds centimetres, 18 inches becoming 45.72, and OnOK divides by
    // 2.54 when it writes. ShowArea relies on this, so the conversion must come before it and run
    // once per load.
    m_settings.areaWidth *= 2.54;
    m_settings.areaHeight *= 2.54;
    m_settings.offsetX *= 2.54;
    m_settings.offsetY *= 2.54;
    ShowArea();
    SetDlgItemText(OffsetXEdit, FormatLength(m_settings.offsetX, m_unit));
    SetDlgItemText(OffsetYEdit, FormatLength(m_settings.offsetY, m_unit));
    char density[32];
    std::snprintf(density, sizeof density, "%.2f", m_settings.density);
    SetDlgItemText(DensityEdit, density);
    SetDlgItemText(PanelEdit, m_panelFile);
    return true;
}

bool CDigitizerSettingsDlg::OnCommand(int id, int code)
{
    switch (id) {
    case CustomAreaCheck: OnCustomArea(); return true;
    case PortSetupButton: OnPortSetup(); return true;
    case BrowseButton: OnBrowsePanel(); return true;
    case EditPanelButton: OnEditPanel(); return true;
    default: return CInMemoryDialog::OnCommand(id, code);
    }
}

void CDigitizerSettingsDlg::OnCustomArea()
{
    m_customArea = IsDlgButtonChecked(CustomAreaCheck) ? 1 : 0;
    for (int id : {WidthLabel, WidthEdit, HeightLabel, HeightEdit})
        GetDlgItem(id)->EnableWindow(m_customArea != 0);
    // Only OnOK reads the fields, so switching the box replaces a width or height typed since with
    // the ones in m_settings.
    ShowArea();
}

std::string CDigitizerSettingsDlg::CheckedPortText() const
{
    // The result is in small letters, like com2:, and LoadDigitizerSettings puts it in capitals
    // before comparing. With no button checked the text is one the loader does not know, and it
    // then keeps the port it had.
    for (int button : {PortButtonCom1, PortButtonCom2, PortButtonCom3, PortButtonCom4})
        if (IsDlgButtonChecked(button))
            return Lower(DigitizerPortText(button));
    return " :";
}

void CDigitizerSettingsDlg::OnPortSetup()
{
    // The list is asked because m_settings.model keeps the loaded model until OnOK; the port
    // set-up thus follows a choice not yet saved. Without a valid selection nothing opens.
    const int model = GetDlgItem(ModelList)->GetCurSel();
    if (model < 0 || model >= DigitizerModelCount)
        return;
    CDigPortSetupDlg setup(GetDlgItem(ModelList)->GetItemText(model), DigitizerModelName(model),
                           IsDlgButtonChecked(TextRecordsCheck) ? "16" : "4", CheckedPortText(), this);
    setup.DoModal();
}

void CDigitizerSettingsDlg::OnBrowsePanel()
{
    // An empty field starts the selection at the *.pnl pattern. The field changes only when the
    // selection succeeds, and the Panel entry only on OK.
    std::string start = GetDlgItemText(PanelEdit);
    if (start.empty())
        start = "*.pnl";
    const std::string filter = "(*.pnl)|*.pnl|" + LoadResText(60451, "All files (*.*)|*.*||");
    std::string path, extension;
    if (SelectAllFile(1, start.c_str(), LoadResText(57622, "Panel file").c_str(), filter.c_str(), "pnl", this,
                      path, extension))
        SetDlgItemText(PanelEdit, path);
}

void CDigitizerSettingsDlg::OnEditPanel()
{
    SetDlgItemText(PanelEdit, RunPanelEditor(this, GetDlgItemText(PanelEdit)));
}

void CDigitizerSettingsDlg::OnOK()
{
    m_panelFile = GetDlgItemText(PanelEdit);
    double density = 0;
    // A density within tolerance of 0 is refused too, as positions are divided by it.
    if (!platform::ReadDecimal(GetDlgItemText(DensityEdit).substr(0, 59), density, true) ||
        CompareWithTolerance(density, 0.0) <= 0) {
        platform::Beep();
        return;
    }
    m_settings.density = density;
    // Each control is paired with the field it fills. A refusal partway can leave earlier fields
    // with new values, but the ini is still untouched, since the writes come after the last check.
    for (auto [id, field] :
         {std::pair{WidthEdit, &m_settings.areaWidth}, std::pair{HeightEdit, &m_settings.areaHeight},
          std::pair{OffsetXEdit, &m_settings.offsetX}, std::pair{OffsetYEdit, &m_settings.offsetY}})
        if (!GetDlgItemLength(*this, id, *field, m_unit)) {
            platform::Beep();
            return;
        }
    // A width or height of nothing would leave the preview without a scale.
    if (CompareWithTolerance(m_settings.areaWidth, 0.0) <= 0 ||
        CompareWithTolerance(m_settings.areaHeight, 0.0) <= 0) {
        platform::Beep();
        return;
    }
    const std::string section = ProgramSettingsSection();
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%.2f", m_settings.density);
    platform::WriteProfileString(platform::kVelmoraIni, section, "digDensity", buffer);
    const int selected = GetDlgItem(ModelList)->GetCurSel();
    m_settings.model = selected < 0 ? DigitizerSumma : selected;
    // These are the three fields LoadDigitizerSettings splits, for example Summa,com2:,16. The
    // loader takes only 16 as text records, so 4 gives binary ones.
    const std::string digitizer = DigitizerModelName(m_settings.model) + "," + CheckedPortText() + "," +
                                  (IsDlgButtonChecked(TextRecordsCheck) ? "16" : "4");
    platform::WriteProfileString(platform::kVelmoraIni, section, "digitizer", digitizer);
    // Back to inches: 45.72 is written as 18.000000. The loader reads the four numbers in this
    // order.
    std::snprintf(buffer, sizeof buffer, "%.6lf,%.6lf,%.6lf,%.6lf", m_settings.areaWidth / 2.54,
                  m_settings.areaHeight / 2.54, m_settings.offsetX / 2.54, m_settings.offsetY / 2.54);
    platform::WriteProfileString(platform::kVelmoraIni, section, "digSize", buffer);
    platform::WriteProfileString(platform::kVelmoraIni, section, "Panel", m_panelFile);
    EndDialog(platform::IDOK);
}

void OpenDigitizerSettings(platform::Window* parent)
{
    // The result is not passed on, because the dialog saves by itself. A CDigitizerSettings in use
    // elsewhere gets the new values only when LoadDigitizerSettings is called on it again.
    CDigitizerSettingsDlg dialog(parent);
    dialog.DoModal();
}
