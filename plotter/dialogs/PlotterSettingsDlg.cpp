/*
 * Runs the settings of one plotter: a device combo box above two pages, of which one is shown at a
 * time. The chosen device steers everything else, since both pages ask this dialog for it and are
 * refreshed when it changes. StoreFile and Section tell where the plotter's keys are kept, and the
 * tool page takes its own storage place from them. On OK the tool page saves before the general
 * page, and either can keep the dialog open.
 */
#include "plotter/dialogs/PlotterSettingsDlg.h"

#include <algorithm>

#include "plotter/dialogs/PcodeDriverDlg.h"
#include "plotter/dialogs/ToolSetupPage.h"

#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "resources/plotter_res/plotter_res.h"

namespace {

// Where the general page stands in the dialog: below the device type and the tab.
constexpr int kPageLeft = 7, kPageTop = 64;

}  // namespace

// A unit that CheckLinearUnit does not accept is replaced by 2. The device codes are fixed here
// for the life of the dialog; the combo box shows a part of them.
PlttrSettings::PlttrSettings(platform::Window* parent, std::string settingsFile, int plotterIndex,
                             std::string queueSection, int workingUnit, int mode)
    : platform::Dialog(TemplateId, parent), m_settingsFile(std::move(settingsFile)),
      m_plotterIndex(plotterIndex), m_queueSection(std::move(queueSection)),
      m_workingUnit(CheckLinearUnit(workingUnit) > 0 ? workingUnit : 2), m_devices(PlotterDeviceCodes(mode))
{}

// Defined here and not in the header, where CtoolSetupGridDlg is only declared: the unique_ptr
// needs the complete type to delete the page.
PlttrSettings::~PlttrSettings() = default;

int PlttrSettings::DoModal()
{
    platform::ResourceScope scope(LoadPlotterRes());
    return platform::Dialog::DoModal();
}

// The file is checked again at each call, so StoreFile and Section follow its current state and
// change over to velmora.ini together.
std::string PlttrSettings::SettingsFile() const
{
    return !m_settingsFile.empty() && CheckFilePath(m_settingsFile, false) ? m_settingsFile : std::string();
}

// A missing key counts as "Yes"; any other text than "Yes", in whatever case, means no.
bool PlttrSettings::UsesQMX()
{
    return platform::EqualNoCase(
        platform::GetProfileString(platform::kVelmoraIni, "Plotter", "UseQMX", "Yes"), "Yes");
}

std::string PlttrSettings::StoreFile() const
{
    const std::string file = SettingsFile();
    return file.empty() ? std::string(platform::kVelmoraIni) : file;
}

std::string PlttrSettings::Section(bool useQMX) const
{
    if (!useQMX)
        return m_queueSection;
    // Plotter indexes count from 0 and the sections from 1, so index 0 is kept in "pltr1".
    return SettingsFile().empty() ? std::string("Plotter") : "pltr" + std::to_string(m_plotterIndex + 1);
}

int PlttrSettings::SelectedDevice() const
{
    return m_devices.empty() ? 0 : m_devices[size_t(GetSelectedDeviceIndex())];
}

int PlttrSettings::GetSelectedDeviceIndex() const
{
    const platform::Window* combo = GetDlgItem(DeviceCombo);
    const int sel = combo ? combo->GetCurSel() : -1;
    // Combo box rows are translated through m_listed, because nameless devices are left out. If
    // the second of three devices has no name, m_listed is {0, 2} and row 1 gives position 2. No
    // selection gives 0, the same result as choosing the first device.
    return sel >= 0 && sel < int(m_listed.size()) ? m_listed[size_t(sel)] : 0;
}

void PlttrSettings::FillDeviceList(int device)
{
    platform::Window* combo = GetDlgItem(DeviceCombo);
    if (!combo)
        return;
    // A device without a name is not offered.
    m_listed.clear();
    std::vector<std::string> names;
    // Stays -1 when the device is not among the listed ones; the combo box then has no selection.
    int sel = -1;
    for (size_t i = 0; i < m_devices.size(); ++i) {
        std::string name = DeviceDisplayName(m_devices[i]);
        if (name.empty())
            continue;
        if (m_devices[i] == device)
            sel = int(m_listed.size());
        m_listed.push_back(int(i));
        names.push_back(std::move(name));
    }
    combo->SetItems(names);
    combo->SetCurSel(sel);
}

void PlttrSettings::LoadPlotterEntry()
{
    const bool listMode = UsesQMX();
    const std::string file = StoreFile(), section = Section(listMode);
    SetDlgItemText(PlotterName, listMode ? platform::GetProfileString(file, section, "PltrName", "", 79)
                                         : platform::GetProfileString(file, "Default", "Queue", "", 79));
    if (platform::Window* models = GetDlgItem(ModelButton))
        models->EnableWindow(false);
    // A plotter without a stored type is taken as "HP-GL". Code 0 skips the check below and is
    // accepted even when the device set does not have it.
    int stored = DeviceCodeFromName(platform::GetProfileString(file, section, "TypeFile", "HP-GL", 79));
    // A device this dialog does not offer is replaced for good.
    if (stored != 0 && std::find(m_devices.begin(), m_devices.end(), stored) == m_devices.end()) {
        stored = 0;
        // This is written at once and not on OK, so cancelling the dialog does not bring the old
        // type back.
        platform::WriteProfileString(file, section, "TypeFile", DeviceDisplayName(0));
    }
    FillDeviceList(stored);
}

// Returns false when the template is not found or the window cannot be made. The page object
// remains in both cases, which is why other methods ask IsWindow() before they use a page.
bool PlttrSettings::CreatePage(platform::PropertyPage& page, int templateId)
{
    const platform::DialogTemplate* t = platform::FindDialogTemplate(templateId);
    if (!t || !page.CreateWindowFrom(*t, this))
        return false;
    page.SetOwner(this);
    page.MoveWindow(
        platform::Rect{kPageLeft, kPageTop, kPageLeft + t->rect.Width(), kPageTop + t->rect.Height()}, false);
    // Called once the owner and place are set. The tool page loads its device here, so the combo
    // box must be filled by then.
    page.OnInitDialog();
    return true;
}

bool PlttrSettings::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    platform::ResourceScope scope(LoadPlotterRes());
    // Without the device combo box no page is made, so m_general and m_tools stay null; the other
    // methods test for that.
    if (!GetDlgItem(DeviceCombo))
        return true;
    SetDlgItemText(GeneralTab, platform::ResText(10209));
    SetDlgItemText(ToolsTab, platform::ResText(10210));
    // Must come before the pages are made: they take their device from the selection this sets.
    LoadPlotterEntry();

    m_general = std::make_unique<CGeneralPlotSettings>(this);
    if (CreatePage(*m_general, CGeneralPlotSettings::TemplateId))
        m_general->ApplyDeviceDefaults();
    m_tools = std::make_unique<CtoolSetupGridDlg>(this);
    CreatePage(*m_tools, CtoolSetupGridDlg::TemplateId);
    if (platform::Window* tab = GetDlgItem(ToolsTab))
        tab->EnableWindow(DeviceHasToolPage() == 1);
    ActivateTab(0);
    return true;
}

// Codes not named here get the tool page, so a new device without tools has to be added to the
// list.
int PlttrSettings::DeviceHasToolPage() const
{
    switch (SelectedDevice()) {
    case 12:
    case 13:
    case 32:
    case 33:
    case 34:
    case 39:
    case 51:
    case 52:
    case 53:
    case 70:
    case 80:
    case 82:
    case 86:
    case 1051: return 0;
    default: return 1;
    }
}

bool PlttrSettings::IsToolTabEnabled() const
{
    const platform::Window* tab = GetDlgItem(ToolsTab);
    return tab && tab->IsWindowEnabled() && m_tools && m_tools->IsWindow();
}

void PlttrSettings::ActivateTab(int tab)
{
    // A refused tab leaves the buttons, the pages and m_activeTab as they were.
    if (tab == 1 && !IsToolTabEnabled())
        return;
    m_activeTab = tab;
    if (platform::Window* button = GetDlgItem(GeneralTab))
        button->SetCheck(tab == 0 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    if (platform::Window* button = GetDlgItem(ToolsTab))
        button->SetCheck(tab == 1 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    if (m_general && m_general->IsWindow())
        m_general->ShowWindow(tab == 0 ? platform::SW_SHOW : platform::SW_HIDE);
    if (m_tools && m_tools->IsWindow())
        m_tools->ShowWindow(tab == 1 ? platform::SW_SHOW : platform::SW_HIDE);
}

// Brings the pages in line with the newly chosen device. The general page is shown first if the
// tool tab is no longer available. ShowDevice then reloads the grid, so tool entries typed for the
// former device and not saved are dropped.
void PlttrSettings::OnDeviceSelEndOk()
{
    if (m_general)
        m_general->ApplyDeviceDefaults();
    const bool tools = DeviceHasToolPage() == 1;
    if (platform::Window* tab = GetDlgItem(ToolsTab))
        tab->EnableWindow(tools);
    if (!tools && m_activeTab != 0)
        ActivateTab(0);
    if (m_tools)
        m_tools->ShowDevice();
}

void PlttrSettings::OnOK()
{
    // A refused tool page keeps the dialog open with nothing saved.
    if (IsToolTabEnabled() && !m_tools->SaveTools())
        return;
    if (m_general && m_general->IsWindow()) {
        m_general->OnOK();
        // When the general page did not apply its values the dialog stays open; the tools have
        // been stored by then.
        if (!m_general->Applied())
            return;
    }
    // The calling dialog takes what its controls now show.
    if (auto* caller = dynamic_cast<platform::Dialog*>(GetParent()))
        caller->UpdateData(true);
    EndDialog(platform::IDOK);
}

bool PlttrSettings::OnCommand(int id, int code)
{
    if (id == DeviceCombo) {
        if (code == platform::CBN_SELCHANGE)
            OnDeviceSelEndOk();
        return true;
    }
    if (id == GeneralTab || id == ToolsTab) {
        ActivateTab(id == GeneralTab ? 0 : 1);
        return true;
    }
    if (id == ModelButton) {
        CPcodeDriverDlg dlg(this, m_workingUnit);
        if (dlg.DoModal() == platform::IDOK)
            platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "TypeFile",
                                         DeviceDisplayName(SelectedDevice()));
        return true;
    }
    return platform::Dialog::OnCommand(id, code);
}

// The page windows go before the dialog that contains them; the page objects live on until the
// destructor.
bool PlttrSettings::DestroyWindow()
{
    if (m_general)
        m_general->DestroyWindow();
    if (m_tools)
        m_tools->DestroyWindow();
    return platform::Dialog::DestroyWindow();
}
