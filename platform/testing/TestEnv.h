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
    explicit TestEnv(const char* prefix = "velmora-test") : m_folder(prefix), m_home(m_folder.Path().string())
    {
        if (const char* old = std::getenv("VELMORA_HOME")) {
            m_hadHome = true;
            m_oldHome = old;
        }
        ::setenv("VELMORA_HOME", m_home.c_str(), 1);
        headless::Install();
        ResetResourcesForTests();
    }
    ~TestEnv()
    {
        ResetResourcesForTests();
        headless::Reset();
        if (m_hadHome)
            ::setenv("VELMORA_HOME", m_oldHome.c_str(), 1);
        else
            ::unsetenv("VELMORA_HOME");
    }
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    const std::string& Home() const { return m_home; }
    std::string Path(const std::string& name) const { return m_home + "/" + name; }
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
    TempFolder m_folder;  // removed last, after VELMORA_HOME points back
    std::string m_home;
    std::string m_oldHome;
    bool m_hadHome = false;
};

}  // namespace platform::testing
