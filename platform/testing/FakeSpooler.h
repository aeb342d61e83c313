#pragma once
// A print spooler for tests of printing to a queue: an `lp` put first in PATH for the
// spooler's lifetime. It refuses every document, as CUPS does for a queue it does not
// have; or, given a folder for what it takes, copies the first document there as one.pdf
// and refuses every later one.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/TestEnv.h"

namespace platform::testing {

class FakeSpooler {
public:
    // `bin` is the folder the program goes into; `taken`, when given, takes the first
    // document.
    explicit FakeSpooler(const std::string& bin, const std::string& taken = "")
        : m_path("PATH", Install(bin, taken))
    {}

private:
    static std::string Install(const std::string& bin, const std::string& taken)
    {
        std::filesystem::create_directories(bin);
        std::ofstream lp(bin + "/lp");
        lp << "#!/bin/sh\n";
        if (taken.empty()) {
            lp << "echo 'lp: The printer or class does not exist.' >&2\nexit 1\n";
        } else {
            std::filesystem::create_directories(taken);
            lp << "for last; do :; done\n"
               << "[ -e '" << taken << "/one.pdf' ] && { echo 'lp: refused' >&2; exit 1; }\n"
               << "cp \"$last\" '" << taken << "/one.pdf'\n";
        }
        lp.close();
        std::filesystem::permissions(bin + "/lp", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        return bin + ":" + (path != nullptr ? path : "/usr/bin:/bin");
    }
    ScopedEnvVar m_path;
};

}  // namespace platform::testing
