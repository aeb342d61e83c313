#pragma once
// The P-code driver and model dialogs: the folder of the driver files, one driver (one
// ".cnf" file) and one of its models, kept in [PcodeDriver] of velmora.ini; and the
// router, cutter and page values of one model, kept in the model's section of its driver
// file (the page values also in [Plotter] of velmora.ini). A driver file is a settings
// file: section "Models" names the models, one section per model holds its values.

#include <string>

#include "lumdialogs/LumDialog.h"
#include "plotter/dialogs/PlotDialogUtils.h"

// The driver file of a driver in a folder: folder + driver + ".cnf", or the file of the
// folder whose name matches that without regard to case.
std::string PcodeModelFilePath(const std::string& folder, const std::string& driver);

class CPcodeDriverDlg : public CLumDialog {
public:
    static constexpr int TemplateId = 222;
    static constexpr int FolderEdit = 1003, DriverList = 4325, ModelList = 1004, DriverName = 1007;
    static constexpr int ParametersButton = 1014, ToolsButton = 1015;

    CPcodeDriverDlg(platform::Window* parent, int workingUnit);

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

    void OnFolderChanged();
    void FillDrivers();
    void FillModels();
    void OnDriverSelected();
    void OpenModelParameters();
    void OpenToolTable();

    std::string m_folder;
    std::string m_modelName;
    std::string m_driverName;
    bool m_driversListed = false;
    int m_unit = -1;
};

class CPcodeModelDlg : public CLumDialog {
public:
    static constexpr int TemplateId = 105;
    static constexpr int TitleText = 1013;
    static constexpr int BiteCheck = 1422, CrlfCheck = 1420, M70Check = 1421, OriginCheck = 209;

    CPcodeModelDlg(platform::Window* parent, int workingUnit, std::string modelFile, std::string model);

    bool OnInitDialog() override;
    void DoDataExchange(platform::DataExchange& dx) override;
    void OnOK() override;

    struct Length {
        const char* key;
        int edit;
        LengthField field;
        bool notNegative;
    };
    static constexpr int LengthCount = 11;
    Length m_lengths[LengthCount];
    int m_bite = 0, m_crlf = 0, m_m70 = 0, m_originCentre = 0;
    std::string m_modelFile, m_model;
    int m_unit = 2;
};
