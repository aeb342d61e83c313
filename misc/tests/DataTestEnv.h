// A clean world for the tests of Misc's data services: settings and files in a
// temporary folder (VELMORA_HOME), the headless backend, utility_res registered.
#pragma once
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/resources.h"
#include "resources/utility_res/utility_res.h"

class DataTestEnv {
public:
    DataTestEnv()
    {
        hadHome_ = std::getenv("VELMORA_HOME") != nullptr;
        if (hadHome_) oldHome_ = std::getenv("VELMORA_HOME");
        std::string templ = (std::filesystem::temp_directory_path() / "miscdata-XXXXXX").string();
        if (char* made = ::mkdtemp(templ.data())) home_ = made;
        ::setenv("VELMORA_HOME", home_.c_str(), 1);
        platform::headless::Install();
        platform::ResetResourcesForTests();
        LoadUtilityRes();
    }
    ~DataTestEnv()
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
    DataTestEnv(const DataTestEnv&) = delete;
    DataTestEnv& operator=(const DataTestEnv&) = delete;

    const std::string& Home() const { return home_; }
    std::string Path(const std::string& name) const { return home_ + "/" + name; }

    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const { return ReadFile(Path(name)); }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string home_;
    std::string oldHome_;
    bool hadHome_ = false;
};

// Switches the whole process to a locale whose decimal separator is a comma for
// the scope; Active() is false when the system has none.
class CommaLocale {
public:
    CommaLocale()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
            if (std::setlocale(LC_ALL, name) && std::string(std::localeconv()->decimal_point) == ",") {
                active_ = true;
                break;
            }
        }
    }
    ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool Active() const { return active_; }

private:
    bool active_ = false;
};
