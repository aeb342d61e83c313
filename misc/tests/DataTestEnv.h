// A clean world for the tests of Misc's data services: settings and files in a
// temporary folder (VELMORA_HOME), the headless backend, utility_res registered.
#pragma once
#include <clocale>
#include <string>

#include "platform/resources.h"
#include "platform/testing/TestEnv.h"
#include "resources/utility_res/utility_res.h"

class DataTestEnv : public platform::testing::TestEnv {
public:
    DataTestEnv() : TestEnv("miscdata") { LoadUtilityRes(); }
};

// A text of utility_res; "?" when it has none.
inline std::string Res(int id)
{
    return platform::LoadResString(platform::GetModuleHandle("utility_res.dll"), id).value_or("?");
}

// Switches the whole process to a locale whose decimal separator is a comma for
// the scope; Active() is false when the system has none.
class CommaLocale {
public:
    CommaLocale()
    {
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
            if (std::setlocale(LC_ALL, name) && std::string(std::localeconv()->decimal_point) == ",") {
                m_active = true;
                break;
            }
        }
    }
    ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool Active() const { return m_active; }

private:
    bool m_active = false;
};
