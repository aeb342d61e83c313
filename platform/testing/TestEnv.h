// A clean world for a test: settings and files in a fresh temporary folder
// (VELMORA_HOME), the headless backend with no queued answers, and an empty
// resource registry. Everything is put back when the object goes.
#pragma once
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/headless.h"
#include "platform/resources.h"
#include "platform/testing/TempFolder.h"

namespace platform::testing {

class TestEnv {
public:
    explicit TestEnv(const char* prefix = "velmora-test") : folder_(prefix), home_(folder_.Path().string())
    {
        if (const char* old = std::getenv("VELMORA_HOME")) {
            hadHome_ = true;
            oldHome_ = old;
        }
        ::setenv("VELMORA_HOME", home_.c_str(), 1);
        headless::Install();
        ResetResourcesForTests();
    }
    ~TestEnv()
    {
        ResetResourcesForTests();
        headless::Reset();
        if (hadHome_)
            ::setenv("VELMORA_HOME", oldHome_.c_str(), 1);
        else
            ::unsetenv("VELMORA_HOME");
    }
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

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
    TempFolder folder_;  // removed last, after VELMORA_HOME points back
    std::string home_;
    std::string oldHome_;
    bool hadHome_ = false;
};

}  // namespace platform::testing
