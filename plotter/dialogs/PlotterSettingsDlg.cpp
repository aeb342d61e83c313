#include "plotter/dialogs/PlotterSettingsDlg.h"

#include "plotter/dialogs/PcodeDriverDlg.h"

#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "resources/plotter_res/plotter_res.h"

namespace {

// Where the general page stands in the dialog: below the device type and the tab.
constexpr int kPageLeft = 7, kPageTop = 64;

}  // namespace

PlttrSettings::PlttrSettings(platform::Window* parent, std::string settingsFile, int plotterIndex,
                             std::string queueSection, int workingUnit, int mode)
    : platform::Dialog(TemplateId, parent), m_settingsFile(std::move(settingsFile)),
      m_plotterIndex(plotterIndex), m_queueSection(std::move(queueSection)),
      m_workingUnit(CheckLinearUnit(workingUnit) > 0 ? workingUnit : 2), m_devices(PlotterDeviceCodes(mode))
{}

PlttrSettings::~PlttrSettings() = default;

int PlttrSettings::DoModal()
{
    platform::ResourceScope scope(LoadPlotterRes());
    return platform::Dialog::DoModal();
}

std::string PlttrSettings::SettingsFile() const
{
    return !m_settingsFile.empty() && CheckFilePath(m_settingsFile, false) ? m_settingsFile : std::string();
}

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
    return SettingsFile().empty() ? std::string("Plotter") : "pltr" + std::to_string(m_plotterIndex + 1);
}

int PlttrSettings::SelectedDevice() const
{
    const platform::Window* combo = GetDlgItem(DeviceCombo);
    const int sel = combo ? combo->GetCurSel() : -1;
    return sel >= 0 && sel < int(m_devices.size()) ? m_devices[size_t(sel)] : 0;
}

bool PlttrSettings::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    platform::ResourceScope scope(LoadPlotterRes());
    platform::Window* combo = GetDlgItem(DeviceCombo);
    if (!combo)
        return true;
    std::vector<std::string> names;
    for (int code : m_devices)
        names.push_back(DeviceDisplayName(code));
    combo->SetItems(names);
    SetDlgItemText(TabLabel, platform::ResText(10209));

    // The plotter's stored device, else the first of the list.
    const int stored =
        DeviceCodeFromName(platform::GetProfileString(StoreFile(), Section(UsesQMX()), "TypeFile", "", 79));
    int sel = 0;
    for (size_t i = 0; i < m_devices.size(); ++i)
        if (m_devices[i] == stored)
            sel = int(i);
    combo->SetCurSel(m_devices.empty() ? -1 : sel);

    m_general = std::make_unique<CGeneralPlotSettings>(this);
    const platform::DialogTemplate* t = platform::FindDialogTemplate(CGeneralPlotSettings::TemplateId);
    if (t && m_general->CreateWindowFrom(*t, this)) {
        m_general->SetOwner(this);
        m_general->MoveWindow(
            platform::Rect{kPageLeft, kPageTop, kPageLeft + t->rect.Width(), kPageTop + t->rect.Height()},
            false);
        m_general->OnInitDialog();
        m_general->ApplyDeviceDefaults();
    }
    return true;
}

void PlttrSettings::OnOK()
{
    if (m_general && m_general->IsWindow()) {
        m_general->OnOK();
        if (!m_general->Applied())
            return;
    }
    EndDialog(platform::IDOK);
}

bool PlttrSettings::OnCommand(int id, int code)
{
    if (id == DeviceCombo) {
        if (code == platform::CBN_SELCHANGE && m_general)
            m_general->ApplyDeviceDefaults();
        return true;
    }
    if (id == ModelButton) {
        CPcodeDriverDlg dlg(this, m_workingUnit);
        dlg.DoModal();
        return true;
    }
    return platform::Dialog::OnCommand(id, code);
}

bool PlttrSettings::DestroyWindow()
{
    if (m_general)
        m_general->DestroyWindow();
    return platform::Dialog::DestroyWindow();
}
