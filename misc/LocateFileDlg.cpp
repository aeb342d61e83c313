// The locate-a-file dialog: a path field and a browse button.
#include "misc/LocateFileDlg.h"

#include <cstring>
#include <string>

#include "misc/MiscDLL.h"

namespace {
// Longest path in characters, without the terminating zero; m_path has 256 bytes for that reason.
constexpr std::size_t kPathMax = 255;
}  // namespace

CLocateFileDlg::CLocateFileDlg(platform::Window* parent, const char* path)
    : CLumDialog(IDD_MISC_LOCATE, parent, 1)
{
    // strnlen looks at no more than 255 characters, so a longer path is cut there. A null path
    // leaves m_path empty.
    if (path)
        CopyLimited(m_path, std::string(path, strnlen(path, kPathMax)), kPathMax);
}

bool CLocateFileDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    SetDlgItemText(IDC_MISC_LOCATE_PATH, m_path);
    OnCommandId(IDC_MISC_LOCATE_BROWSE, [this] { OnBrowse(); });
    return true;
}

void CLocateFileDlg::OnOK()
{
    // The text must be copied before the dialog ends, because miscLocate reads Path() once DoModal
    // has returned.
    CopyLimited(m_path, GetDlgItemText(IDC_MISC_LOCATE_PATH), kPathMax);
    EndDialog(platform::IDOK);
}

void CLocateFileDlg::OnBrowse()
{
    const std::string current = GetDlgItemText(IDC_MISC_LOCATE_PATH);
    platform::FileDialog dlg(true, nullptr, current.c_str(),
                             platform::OFN_HIDEREADONLY | platform::OFN_FILEMUSTEXIST,
                             "All Files (*.*)|*.*||", this);
    // The chosen file only goes into the field; m_path takes it on OK. Cancelling keeps what was
    // typed.
    if (dlg.DoModal() == platform::IDOK)
        SetDlgItemText(IDC_MISC_LOCATE_PATH, dlg.GetPathName());
}

int miscLocate(platform::Window* parent, char* path)
{
    if (!path)
        return 0;
    CLocateFileDlg dlg(parent, path);
    if (dlg.DoModal() != platform::IDOK)
        return 0;
    CopyLimited(path, dlg.Path(), kPathMax);
    return 1;
}
