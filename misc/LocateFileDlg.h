// Asks the user where a file went: a path field and a browse button.
#pragma once
#include "lumdialogs/LumDialog.h"
#include "platform/ui.h"

// Resource ids of the dialog in utility_res.
enum : int {
    IDD_MISC_LOCATE = 101,
    IDC_MISC_LOCATE_PATH = 1456,
    IDC_MISC_LOCATE_BROWSE = 1457,
};

// Asks the user to locate a file; path holds at most 255 characters and a zero.
// 1 and the new path on OK; 0 and path unchanged otherwise.
int miscLocate(platform::Window* parent, char* path);

class CLocateFileDlg : public CLumDialog {
public:
    CLocateFileDlg(platform::Window* parent, const char* path);

    bool OnInitDialog() override;
    void OnOK() override;

    const char* Path() const { return m_path; }

protected:
    void OnBrowse();

    char m_path[256] = {};
};
