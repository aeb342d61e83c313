// A clean world for the dialog library's tests: settings in a temporary folder,
// the headless backend, and freshly registered resource modules.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/headless.h"
#include "platform/resources.h"
#include "resources/utility_res/utility_res.h"

class LumTestEnv {
public:
    LumTestEnv()
    {
        if (const char* old = std::getenv("VELMORA_HOME")) oldHome_ = old;
        hadHome_ = std::getenv("VELMORA_HOME") != nullptr;
        std::string templ = (std::filesystem::temp_directory_path() / "lumdlg-XXXXXX").string();
        if (char* made = ::mkdtemp(templ.data())) home_ = made;
        ::setenv("VELMORA_HOME", home_.c_str(), 1);
        platform::headless::Install();
        platform::ResetResourcesForTests();
        LoadUtilityRes();
    }
    ~LumTestEnv()
    {
        platform::ResetResourcesForTests();
        platform::headless::Reset();
        if (hadHome_)
            ::setenv("VELMORA_HOME", oldHome_.c_str(), 1);
        else
            ::unsetenv("VELMORA_HOME");
        std::error_code ec;
        if (!home_.empty()) std::filesystem::remove_all(home_, ec);
    }
    LumTestEnv(const LumTestEnv&) = delete;
    LumTestEnv& operator=(const LumTestEnv&) = delete;

    const std::string& Home() const { return home_; }

private:
    std::string home_;
    std::string oldHome_;
    bool hadHome_ = false;
};
