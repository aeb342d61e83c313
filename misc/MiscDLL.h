// How Misc joins a program (its resources come from utility_res), and the small
// text utilities every program shares: text layers, right-to-left plot text, the
// about text and the maker's web pages. The locate-a-file dialog is in LocateFileDlg.h.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/resources.h"

namespace platform {
class Window;
}

// Resource ids of utility_res used at start-up.
enum : int {
    IDS_MISC_ABOUT = 60375,
    IDS_MISC_WEB_HOME = 61404,
    IDS_MISC_WEB_SUPPORT = 61405,
};

// Registers Misc ("misc.dll") and utility_res and makes utility_res the current
// resource module (Misc itself when utility_res cannot be had). Once per program.
void InitMiscDLL();

// Text layers of [Layers] in velmora.ini.
int check_text_layer(const char* name);
// At most 31 characters and a terminating zero: buffer holds 32.
char* get_text_layer(char* buffer, int layer, int mode);
std::string& get_text_layer(std::string& out, int layer, int mode);

// Reorders a text holding right-to-left characters for plotting, in place.
char* filter_text(char* text, int force);
std::string& filter_text(std::string& text, int force);

void GetAboutText(std::string& out);
// Copies at most size - 1 characters and a terminating zero.
void GetAboutText(char* buffer, std::size_t size);

// Copies at most max characters of text and a terminating zero into dest.
void CopyLimited(char* dest, const std::string& text, std::size_t max);

class CInternetSupportImpl;

class CInternetSupportAPI {
public:
    // application: the program's main window, or null.
    explicit CInternetSupportAPI(platform::Window* application);
    ~CInternetSupportAPI();
    CInternetSupportAPI(const CInternetSupportAPI&) = delete;
    CInternetSupportAPI& operator=(const CInternetSupportAPI&) = delete;

    void OnWebHome();
    void OnWebSupport();

private:
    std::unique_ptr<CInternetSupportImpl> m_impl;
    platform::Window* m_application = nullptr;
};
