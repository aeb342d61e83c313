#pragma once
// The design report's settings: the workbook and the picture with their browse buttons,
// what is written, shown and mailed, and the picture's scales. The choices are kept in
// velmora.ini (section of the program's title) between runs. Paths without an extension
// get one; a folder that does not exist, an existing file the user does not want
// replaced, a file that cannot be removed, and a scale out of range are refused with a
// message and the dialog stays open.

#include <string>

#include "patrona/dialogs/InMemoryDialog.h"

struct CReportSettings {
    std::string sheetPath, picturePath;
    int visible = 0, append = 0, mailSheet = 0, mailDesign = 0, writeInternals = 0, writePieceBlocks = 0,
        createPicture = 0, mailPicture = 0;
    double scaleX = 1.0, scaleY = 1.0;
    int materialSort = 0;
};

class CReportSettingsDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 374;
    static constexpr int SheetPathEdit = 4663, PicturePathEdit = 4683;
    static constexpr int SheetBrowse = 4664, PictureBrowse = 4684;
    static constexpr int VisibleCheck = 4672, AppendCheck = 4671, MailSheetCheck = 4669,
                         MailDesignCheck = 4670, InternalsCheck = 4666, PieceBlocksCheck = 4667,
                         CreatePictureCheck = 4682, MailPictureCheck = 4685;
    static constexpr int ScaleXEdit = 4687, ScaleYEdit = 4690;
    // The largest scale the picture accepts.
    static constexpr double MaxScale = 10.0;

    explicit CReportSettingsDlg(CReportSettings& settings);
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    bool CheckTarget(std::string& path, const char* extension, bool picture);
    CReportSettings& settings;
};

// The settings as kept in velmora.ini.
CReportSettings ReadReportSettings();
// Runs the dialog on the settings read; 1 with them confirmed (and written back).
int RunReportSettings(CReportSettings& settings);
