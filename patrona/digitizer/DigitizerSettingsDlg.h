// The digitizer settings dialog (model, port, record form, active area, density, panel
// file) and the port set-up dialog it leads to, where each model's serial-line settings
// are chosen.
#pragma once
#include <string>

#include "patrona/dialogs/InMemoryDialog.h"
#include "patrona/digitizer/DigitizerSettings.h"

// The serial-line settings of one model, section [DIGPORTS]. Only what the port layer
// opens at is offered, and OK stays disabled until a selection differs from what was read.
class CDigPortSetupDlg : public CInMemoryDialog {
public:
    static constexpr int ModelText = 1386, PortText = 1387, RecordText = 1400;
    static constexpr int RateList = 1389, DataBitsList = 1391, ParityList = 1393, StopList = 1395,
                         FlowList = 1397;
    static constexpr int ListCount = 5;

    CDigPortSetupDlg(std::string modelEntry, std::string portName, std::string recordForm,
                     std::string portText, platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;
    virtual void OnSelectionChanged();

    // The entries of each list, as written to velmora.ini.
    static const std::vector<std::string>& Entries(int list);
    // The indices that the settings read select.
    static void IndicesOf(const DigPortSettings& p, int out[ListCount]);

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    bool Changed() const;
    std::string m_modelEntry, m_portName, m_recordForm, m_portText;
    int m_read[ListCount] = {};
    int m_current[ListCount] = {};
};

class CDigitizerSettingsDlg : public CInMemoryDialog {
public:
    static constexpr int ModelList = 1210;
    static constexpr int TextRecordsCheck = 22990, CustomAreaCheck = 22991;
    static constexpr int WidthLabel = 22992, WidthEdit = 22993, HeightLabel = 22994, HeightEdit = 22995;
    static constexpr int OffsetXEdit = 22996, OffsetYEdit = 22997;
    static constexpr int DensityEdit = 1155, PanelEdit = 1214, BrowseButton = 1213, PortSetupButton = 1216;
    static constexpr int EditPanelButton = 1215;

    explicit CDigitizerSettingsDlg(platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;
    void OnCustomArea();
    void OnPortSetup();
    void OnBrowsePanel();
    // The panel editor on the file named in the panel field; the field then shows the
    // file the editor ended with.
    void OnEditPanel();

    const CDigitizerSettings& Settings() const { return m_settings; }

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    std::string CheckedPortText() const;
    void ShowArea();
    CDigitizerSettings m_settings;  // area values in centimetres while the dialog is open
    int m_unit = 2;
    int m_customArea = 0;
    std::string m_panelFile;
};

// Main-window command 8247.
constexpr int DigitizerSettingsCommand = 8247;
void OpenDigitizerSettings(platform::Window* parent);
