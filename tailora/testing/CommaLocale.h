// The test process in a locale whose decimal separator is a comma, as the program runs for
// a user whose environment names one (Qt takes the environment's locale at start-up), for
// the scope; the "C" locale after it. ./velmora builds de_DE.UTF-8 and points LOCPATH at it.
#pragma once
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace tailoratest {

class CommaLocale {
public:
    CommaLocale()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
            if (std::setlocale(LC_ALL, name) && std::string(std::localeconv()->decimal_point) == ",") {
                active = true;
                break;
            }
    }
    ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool active = false;
};

}  // namespace tailoratest

// Skips the test without a comma locale, and fails it under CI, where ./velmora builds one.
#define TAILORA_NEED_COMMA_LOCALE(comma)                                                                \
    if (!(comma).active) {                                                                              \
        if (std::getenv("CI"))                                                                          \
            FAIL() << "no locale with a decimal comma (./velmora builds de_DE.UTF-8 and sets LOCPATH)"; \
        GTEST_SKIP() << "no locale with a decimal comma installed";                                     \
    }
