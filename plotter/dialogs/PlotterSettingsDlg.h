#pragma once
// The plotter settings dialog: the device type of one plotter, its general page and its
// tool setup page, on two tabs. The
// caller names the plotter's settings file (the Tramor settings file of the plotter list,
// or none for velmora.ini), the plotter's index, the queue section and the working unit.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "plotter/dialogs/GeneralPlotSettings.h"

class CtoolSetupGridDlg;

class PlttrSettings : public platform::Dialog {
public:
    static constexpr int TemplateId = 225;
    static constexpr int DeviceCombo = 1000, PlotterName = 1021, ModelButton = 4321;
    // The tab buttons over the pages.
    static constexpr int GeneralTab = 4322, ToolsTab = 4323;

    // mode as AllowsAllDevices takes it.
    PlttrSettings(platform::Window* parent, std::string settingsFile, int plotterIndex,
                  std::string queueSection, int workingUnit, int mode = 1);
    ~PlttrSettings() override;

    int DoModal() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;
    bool DestroyWindow() override;

    // The position in DeviceCodes() of the device chosen in the combo box (which leaves
    // out devices without a name); 0 when none is chosen.
    int GetSelectedDeviceIndex() const;
    // The device code at GetSelectedDeviceIndex().
    int SelectedDevice() const;
    // The plotter's settings file when it exists and is not empty, else empty.
    std::string SettingsFile() const;
    // [Plotter] UseQMX of velmora.ini is "Yes" (the default).
    static bool UsesQMX();
    // The file and section of the plotter's keys: the plotter's settings file, else
    // velmora.ini; with QMX "pltr<index + 1>" of that file, or "Plotter" without one;
    // otherwise the queue section.
    std::string StoreFile() const;
    std::string Section(bool useQMX) const;
    int PlotterIndex() const { return m_plotterIndex; }
    const std::string& QueueSection() const { return m_queueSection; }
    int WorkingUnit() const { return m_workingUnit; }
    const std::vector<int>& DeviceCodes() const { return m_devices; }
    CGeneralPlotSettings* GeneralPage() const { return m_general.get(); }
    CtoolSetupGridDlg* ToolPage() const { return m_tools.get(); }
    // 0 for the devices whose tools are not set up here (their heads are fixed or named by
    // their own settings).
    int DeviceHasToolPage() const;
    // Shows page 0 (general) or 1 (tools); a disabled tab is not shown.
    void ActivateTab(int tab);
    int ActiveTab() const { return m_activeTab; }
    bool IsToolTabEnabled() const;

private:
    std::string m_settingsFile;
    int m_plotterIndex = 0;
    std::string m_queueSection;
    int m_workingUnit = 2;
    std::vector<int> m_devices;
    std::vector<int> m_listed;  // the positions in m_devices the combo box shows
    std::unique_ptr<CGeneralPlotSettings> m_general;
    std::unique_ptr<CtoolSetupGridDlg> m_tools;
    int m_activeTab = 0;

    void OnDeviceSelEndOk();
    // The plotter's name, and its stored device in the list (a device the dialog does not
    // offer is rewritten as the plot file).
    void LoadPlotterEntry();
    void FillDeviceList(int device);
    // Creates a page from its template in the pages' place.
    bool CreatePage(platform::PropertyPage& page, int templateId);
};
