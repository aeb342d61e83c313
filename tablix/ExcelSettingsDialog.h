// The settings dialog of a spreadsheet connection: the workbook to write and the switches
// append, visible and mail. The path is kept in velmora.ini, the switches in the calling
// program's own profile (TablixProgramProfile), both in section "Excell".
#pragma once
#include <string>

#include "lumdialogs/LumDialog.h"

class CExcelSettingsDialog : public CLumDialog {
public:
    explicit CExcelSettingsDialog(platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

    int visible = 0, append = 0, mail = 0;
    std::string m_path;

private:
    void OnBrowse();
};
