// A clean world for a test: settings and files in a fresh temporary folder
// (VELMORA_HOME), the headless backend with no queued answers, and an empty
// resource registry. Everything is put back when the object goes.
#pragma once
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/headless.h"
#include "platform/resources.h"
#include "platform/testing/TempFolder.h"
#include "platform/uithread.h"

namespace platform::testing {

// Sets (or, given null, unsets) an environment variable for a scope and puts back what
// was there.
class ScopedEnvVar {
public:
    ScopedEnvVar(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ScopedEnvVar(const char* name, const std::string& value) : ScopedEnvVar(name, value.c_str()) {}
    ~ScopedEnvVar()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnvVar(const ScopedEnvVar&) = delete;
    ScopedEnvVar& operator=(const ScopedEnvVar&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class TestEnv {
public:
    // The home, the configuration home and the temporary folder point into the test's folder
    // too: code that finds its files through them never writes beside the user's own.
    explicit TestEnv(const char* prefix = "velmora-test")
        : m_folder(prefix), m_home(m_folder.Path().string()), m_velmoraHome("VELMORA_HOME", m_home),
          m_userHome("HOME", m_home), m_configHome("XDG_CONFIG_HOME", m_home + "/.config"),
          m_dataHome("XDG_DATA_HOME", m_home + "/.local/share"), m_temp("TMPDIR", m_home)
    {
        headless::Install();
        ResetResourcesForTests();
    }
    ~TestEnv()
    {
        DropUiThreadTasks();
        ResetResourcesForTests();
        headless::Reset();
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
    TempFolder m_folder;  // removed last, after the variables point back
    std::string m_home;
    ScopedEnvVar m_velmoraHome, m_userHome, m_configHome, m_dataHome, m_temp;
};

}  // namespace platform::testing
