// Misc joining a program, the about text, the maker's web pages and the
// locate-a-file dialog.
#include "misc/MiscDLL.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/process.h"
#include "resources/utility_res/utility_res.h"

namespace {

constexpr std::size_t kPathMax = 255;

void CopyLimited(char* dest, const std::string& text, std::size_t max)
{
    const std::size_t n = std::min(text.size(), max);
    std::memcpy(dest, text.data(), n);
    dest[n] = '\0';
}

platform::ResModule MiscModule()
{
    if (auto m = platform::GetModuleHandle("misc.dll"))
        return m;
    return platform::RegisterResourceModule(std::make_unique<platform::ResourceModule>("misc.dll"));
}

}  // namespace

void InitMiscDLL()
{
    platform::ResModule misc = MiscModule();
    platform::AddToResourceChain(misc);
    LoadUtilityRes();
    platform::ResModule res = platform::GetModuleHandle("utility_res.dll");
    platform::SetCurrentResourceModule(res ? res : misc);
}

void GetAboutText(std::string& out)
{
    platform::ResourceScope scope(platform::GetModuleHandle("utility_res.dll"));
    out = platform::LoadResString(IDS_MISC_ABOUT).value_or(std::string());
}

void GetAboutText(char* buffer, std::size_t size)
{
    if (!buffer || size == 0)
        return;
    std::string text;
    GetAboutText(text);
    CopyLimited(buffer, text, size - 1);
}

class CInternetSupportImpl {
public:
    void Open(int stringId)
    {
        platform::ResModule res = platform::GetModuleHandle("utility_res.dll");
        if (!res)
            platform::MessageBox(nullptr, "Misc resource handle not found.", "Misc",
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION);
        m_previous = platform::CurrentResourceModule();
        platform::SetCurrentResourceModule(res);
        m_address = platform::LoadResString(stringId).value_or(std::string());
        if (!m_address.empty())
            platform::ShellOpen(m_address);
        platform::SetCurrentResourceModule(m_previous);
    }

    std::string m_address;
    platform::ResModule m_previous = nullptr;
};

CInternetSupportAPI::CInternetSupportAPI(platform::Window* application)
    : m_impl(std::make_unique<CInternetSupportImpl>()), m_application(application)
{}

CInternetSupportAPI::~CInternetSupportAPI() = default;

void CInternetSupportAPI::OnWebHome() { m_impl->Open(IDS_MISC_WEB_HOME); }

void CInternetSupportAPI::OnWebSupport() { m_impl->Open(IDS_MISC_WEB_SUPPORT); }

CLocateFileDlg::CLocateFileDlg(platform::Window* parent, const char* path)
    : CLumDialog(IDD_MISC_LOCATE, parent, 1)
{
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
    CopyLimited(m_path, GetDlgItemText(IDC_MISC_LOCATE_PATH), kPathMax);
    EndDialog(platform::IDOK);
}

void CLocateFileDlg::OnBrowse()
{
    const std::string current = GetDlgItemText(IDC_MISC_LOCATE_PATH);
    platform::FileDialog dlg(true, nullptr, current.c_str(),
                             platform::OFN_HIDEREADONLY | platform::OFN_FILEMUSTEXIST,
                             "All Files (*.*)|*.*||", this);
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
