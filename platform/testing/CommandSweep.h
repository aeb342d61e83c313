#pragma once
// What a sweep of a program's commands (every menu item, tool-bar button and key chosen in
// turn, program tests) needs whatever the program: what the program writes on stderr while
// a step runs, whether a command failed there unseen, a guard that names a step that does
// not come back, where two files it wrote differ, and a menu item's path as the screen
// driver chooses it.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/qt/QtBackend.h"

namespace platform::testing {

// What the program writes on stderr while a step runs (message boxes nobody answered,
// commands that failed), kept to judge and passed on.
class StderrCapture {
public:
    explicit StderrCapture(std::string path) : m_path(std::move(path))
    {
        std::fflush(stderr);
        m_saved = dup(2);
        std::FILE* f = std::fopen(m_path.c_str(), "w");
        dup2(fileno(f), 2);
        std::fclose(f);
    }
    ~StderrCapture() { Take(); }
    std::string Take()
    {
        if (m_saved < 0)
            return m_text;
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        m_saved = -1;
        std::ifstream in(m_path);
        std::stringstream s;
        s << in.rdbuf();
        m_text = s.str();
        std::fputs(m_text.c_str(), stderr);
        return m_text;
    }

private:
    std::string m_path, m_text;
    int m_saved = -1;
};

// The window system's guard caught a command's exception: "velmora: command failed".
inline bool CommandFailed(const std::string& said)
{
    std::stringstream s(said);
    std::string line;
    while (std::getline(s, line))
        if (line.starts_with("velmora: ") && line.find(" failed") != std::string::npos)
            return true;
    return false;
}

// A step that does not come back names itself and ends the run, so that a hang is told
// as the command that hung rather than as the test's time running out.
class HangGuard {
public:
    explicit HangGuard(int seconds) : m_limit(seconds), m_thread([this] { Watch(); }) {}
    ~HangGuard()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void Begin(const std::string& what)
    {
        std::lock_guard lock(m_mutex);
        m_what = what;
        ++m_step;
    }

private:
    void Watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_done) {
            const long step = m_step;
            if (!m_wake.wait_for(lock, std::chrono::seconds(m_limit),
                                 [&] { return m_done || m_step != step; })) {
                std::fprintf(stderr, "the command sweep hung at %s\n", m_what.c_str());
                std::fflush(stderr);
                std::abort();
            }
        }
    }
    const int m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string m_what;
    long m_step = 0;
    bool m_done = false;
    std::thread m_thread;
};

// Where two files a program wrote first differ (from byte `from` on), for a failure message:
// the byte, and the bytes about it in each (escaped where they are not printable).
inline std::string FirstDifference(const std::string& expected, const std::string& got, std::size_t from = 0)
{
    std::size_t at = from;
    while (at < expected.size() && at < got.size() && expected[at] == got[at])
        ++at;
    const auto excerpt = [at](const std::string& bytes) {
        std::string text;
        for (std::size_t i = at < 24 ? 0 : at - 24; i < std::min(bytes.size(), at + 24); ++i) {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            char code[8];
            std::snprintf(code, sizeof code, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02X", c);
            text += code;
        }
        return text;
    };
    return "at byte " + std::to_string(at) + " (of " + std::to_string(expected.size()) + " and " +
           std::to_string(got.size()) + "): \"" + excerpt(got) + "\" for \"" + excerpt(expected) + "\"";
}

// What a person sees of a document's state apart from its file: whether it is marked
// changed (closing it asks to save) and the Undo the program offers (its text, whether it
// can be chosen, and how many steps stand). A command that leaves the file as it was must
// leave these as they were, but that a save may clear the changed mark.
struct ChangeMarks {
    bool modified = false;
    std::string undo;
};

// What a step that left the file as it was did to `before` (empty: nothing), for a list of
// faults.
inline std::string ChangeMarksFault(const ChangeMarks& before, const ChangeMarks& after, bool undoMayMove)
{
    std::string fault;
    if (after.modified && !before.modified)
        fault = "marked changed";
    if (!undoMayMove && after.undo != before.undo)
        fault += (fault.empty() ? "" : ", ") + ("undo " + before.undo + " became " + after.undo);
    return fault;
}

// A menu item's label as ChooseMenuItem matches it: without the key text.
inline std::string MenuLabel(const std::string& text) { return text.substr(0, text.find('\t')); }

inline std::vector<std::string> MenuPath(const std::string& where)
{
    std::vector<std::string> parts;
    std::string part;
    std::stringstream s(where);
    while (std::getline(s, part, '/'))
        parts.push_back(MenuLabel(part));
    return parts;
}

// A menu item, a tool-bar button (barId) or a key (vk and flags, keys as a person reads them)
// that a sweep chooses.
struct SweepStep {
    int id;
    std::vector<std::string> menu;
    int barId = 0;
    int vk = 0;
    unsigned flags = 0;
    std::string keys = {};
    std::string Name() const
    {
        std::string n;
        for (const std::string& m : menu)
            n += (n.empty() ? "" : " > ") + m;
        if (vk)
            n = "key " + keys;
        else if (n.empty())
            n = "button";
        return n + " (" + std::to_string(id) + ")";
    }
};

// The menu items and tool-bar buttons a frame shows as a person meets them now, but those
// left out.
template <class Frame>
std::vector<SweepStep> ShownSteps(Frame& main, const std::set<int>& leftOut)
{
    std::vector<SweepStep> steps;
    for (const qt::ShownCommand& c : qt::ShownCommands(main)) {
        if (leftOut.count(c.id))
            continue;
        if (c.onBar) {
            int barId = 0;
            for (const auto& bar : main.ToolBars())
                if (bar.title == c.where)
                    barId = bar.id;
            steps.push_back({c.id, {}, barId});
        } else {
            std::vector<std::string> path = MenuPath(c.where);
            path.push_back(MenuLabel(c.text));
            steps.push_back({c.id, path});
        }
    }
    return steps;
}

}  // namespace platform::testing
