#pragma once
// An outside player for tests: a tiny script of a given name, found first in PATH, that
// writes the arguments it was started with, one a line, into a named pipe the test reads.
// Reading the pipe waits for the player's run instead of any clock.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/TempFolder.h"
#include "platform/testing/TestEnv.h"

class StandInPlayer {
public:
    explicit StandInPlayer(const std::string& name)
        : m_folder("velmora-player"), m_record(m_folder.Path().string() + "/arguments"),
          m_path("PATH", m_folder.Path().string() + ":" + OldPath())
    {
        const std::string script = m_folder.Path().string() + "/" + name;
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << m_record
                              << "'\n";
        ::chmod(script.c_str(), 0755);
        ::mkfifo(m_record.c_str(), 0600);
        // Open before the player starts, so that its writing never waits for a reader.
        m_fd = ::open(m_record.c_str(), O_RDONLY | O_NONBLOCK);
    }
    ~StandInPlayer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    StandInPlayer(const StandInPlayer&) = delete;
    StandInPlayer& operator=(const StandInPlayer&) = delete;

    // The arguments of the next run (the program's name left out); empty when the player
    // did not run within half a minute. Runs are read one at a time, in turn.
    std::vector<std::string> Arguments()
    {
        std::string text;
        bool started = false;
        for (;;) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 30000) <= 0)
                break;
            started = true;
            char buffer[512];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0) {
                text.append(buffer, size_t(n));
                continue;
            }
            if (n == 0 && started)
                break;  // the player closed its end
        }
        // A fresh reader for the next run: the old one would report this run's end at once.
        ::close(m_fd);
        m_fd = ::open(m_record.c_str(), O_RDONLY | O_NONBLOCK);
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::string Folder() const { return m_folder.Path().string(); }

private:
    static std::string OldPath()
    {
        const char* p = std::getenv("PATH");
        return p ? p : "/usr/bin:/bin";
    }

    platform::testing::TempFolder m_folder;
    std::string m_record;
    platform::testing::ScopedEnvVar m_path;
    int m_fd = -1;
};
