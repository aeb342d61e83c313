// Misc joining a program, the about text and the maker's web pages.
#include "misc/MiscDLL.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/messagebox.h"
#include "platform/process.h"
#include "resources/utility_res/utility_res.h"

// Sets up misc.dll and utility_res as resource modules and serves the about text and web addresses
// from utility_res strings. InitMiscDLL loads the module that the rest look up by name, so it
// comes first. The buffer form of GetAboutText goes through the string form and CopyLimited, whose
// dest needs room for max + 1 bytes.
void CopyLimited(char* dest, const std::string& text, std::size_t max)
{
    const std::size_t n = std::min(text.size(), max);
    std::memcpy(dest, text.data(), n);
    dest[n] = '\0';
}

namespace {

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
    // Loaded before the lookup below, whose result decides which module becomes current.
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
    // A size of 0 must leave here, since size - 1 would wrap round to a huge limit. With size 32,
    // at most 31 characters are copied.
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
            platform::ShowMessage("Misc resource handle not found.", "Misc",
                                  platform::MB_OK | platform::MB_ICONEXCLAMATION);
        m_previous = platform::CurrentResourceModule();
        platform::SetCurrentResourceModule(res);
        m_address = platform::LoadResString(stringId).value_or(std::string());
        if (!m_address.empty())
            platform::ShellOpen(m_address);
        // Puts back the module that was current, so opening a page does not change where later
        // strings come from.
        platform::SetCurrentResourceModule(m_previous);
    }

    std::string m_address;
    platform::ResModule m_previous = nullptr;
};

CInternetSupportAPI::CInternetSupportAPI(platform::Window* application)
    : m_impl(std::make_unique<CInternetSupportImpl>()), m_application(application)
{}

// Defined here because the header only declares CInternetSupportImpl, and unique_ptr needs the
// whole type to delete it.
CInternetSupportAPI::~CInternetSupportAPI() = default;

void CInternetSupportAPI::OnWebHome() { m_impl->Open(IDS_MISC_WEB_HOME); }

void CInternetSupportAPI::OnWebSupport() { m_impl->Open(IDS_MISC_WEB_SUPPORT); }
