#include "plotter/output/TramorQueue.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "plotter/output/OutputPrograms.h"
#include "plotter/output/QmxJob.h"
#include "resources/plotter_res/plotter_res.h"

namespace {

constexpr const char* kNewHeader = "velmora_tramor_queue 2.0 00000";
constexpr std::size_t kHeaderLength = 30;

int& QueueWait()
{
    static int milliseconds = 5000;
    return milliseconds;
}

std::string& FoundWindow()
{
    static std::string found;
    return found;
}

std::string PlotterText(int id) { return platform::LoadResString(LoadPlotterRes(), id).value_or(""); }

// The messages of a hand-over that nobody watches (HandOverPlotFile), kept instead of shown.
std::vector<std::string>*& HeldMessages()
{
    static std::vector<std::string>* held = nullptr;
    return held;
}

void ShowError(platform::Window* window, int id, const std::string& caption)
{
    if (!HoldHandOverMessage(PlotterText(id)))
        platform::MessageBox(window, PlotterText(id), caption, platform::MB_OK | platform::MB_ICONERROR);
}

std::string Folder(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// The queue file, opened and locked against the other programs that append to it. The
// lock lives on the file that the path names: the rewrite renames a new file over the
// path, so a writer that waited on the old file sees that and opens the new one.
class LockedQueue {
public:
    ~LockedQueue()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // 0, or kTramorBusy / kTramorCannotCreate.
    int Open(const std::string& path)
    {
        using namespace std::chrono;
        const auto until = steady_clock::now() + milliseconds(QueueWait());
        while (true) {
            m_created = false;
            m_fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            if (m_fd < 0 && errno == ENOENT) {
                m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (m_fd < 0 && errno == EEXIST)
                    continue;
                if (m_fd < 0)
                    return kTramorCannotCreate;
                m_created = true;
            }
            if (m_fd < 0)
                return kTramorBusy;
            // Another program's append takes a few milliseconds: wait for it rather than
            // report the queue busy and lose the plot.
            while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
                if (steady_clock::now() > until) {
                    ::close(m_fd);
                    m_fd = -1;
                    return kTramorBusy;
                }
                std::this_thread::sleep_for(milliseconds(2));
            }
            struct stat held {
            }, named{};
            if (::fstat(m_fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
                held.st_ino == named.st_ino && held.st_dev == named.st_dev)
                return 0;
            ::close(m_fd);  // replaced or removed while we waited: open the new one
            m_fd = -1;
        }
    }
    bool Read(std::string& out) const
    {
        out.clear();
        char buffer[65536];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(m_fd, buffer, sizeof buffer, at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            out.append(buffer, std::size_t(n));
            at += n;
        }
    }
    bool Created() const { return m_created; }

private:
    int m_fd = -1;
    bool m_created = false;
};

std::string RealText(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

bool IsShortName(const std::string& name, bool withExtension)
{
    std::string stem = name, ext;
    if (withExtension) {
        const std::size_t dot = name.find_last_of('.');
        if (dot != std::string::npos) {
            stem = name.substr(0, dot);
            ext = name.substr(dot);
        }
    }
    return stem.size() <= 8 && ext.size() <= 4 && name.find(' ') == std::string::npos;
}

}  // namespace

bool HoldHandOverMessage(const std::string& text)
{
    if (HeldMessages() == nullptr)
        return false;
    HeldMessages()->push_back(text);
    return true;
}

int checkWindowCmdLine(const std::string& windowTitle, const char* title)
{
    const std::string first = windowTitle.substr(0, 15);
    if (title && platform::EqualNoCase(first, title)) {
        FoundWindow() = windowTitle;
        return 0;
    }
    return 1;
}

void SetTramorQueueWait(int milliseconds) { QueueWait() = milliseconds < 0 ? 5000 : milliseconds; }

const std::string& TramorWindowFound() { return FoundWindow(); }

int om_get_devname_list(const char* path, char names[8][16])
{
    for (int i = 0; i < 8; ++i)
        names[i][0] = 0;
    if (!path)
        return -1;
    const std::string file = platform::FileArgument(platform::MapPath(path)).substr(0, 259);
    if (!platform::ReadWholeFile(file, std::size_t(1) << 24))
        return -1;
    for (int i = 0; i < 8; ++i) {
        const std::string name =
            platform::GetProfileString(file, "Pltr" + std::to_string(i + 1), "PltrName", "", 15);
        std::snprintf(names[i], 16, "%s", name.c_str());
    }
    return 0;
}

std::string TramorQueuePath(const std::string& plotFile)
{
    // A path of another system keeps its backslashes; a path of this one is made
    // absolute first. Either way the drive goes.
    std::string path = plotFile;
    const bool windowsForm =
        path.find('\\') != std::string::npos ||
        (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])));
    if (!windowsForm)
        path = platform::FileArgument(path);
    path = path.substr(0, 259);
    const platform::PathParts parts = platform::SplitPath(path);
    path = parts.dir + parts.fname + parts.ext;
    bool isShort = parts.ext.size() <= 4 && IsShortName(parts.fname, false);
    std::size_t at = 0;
    while (isShort && at < parts.dir.size()) {
        std::size_t next = parts.dir.find_first_of("\\/", at);
        if (next == std::string::npos)
            next = parts.dir.size();
        isShort = IsShortName(parts.dir.substr(at, next - at), false);
        at = next + 1;
    }
    return isShort ? path : "\"" + path + "\"";
}

int AppendToTramorQueue(DoPrintParms* request, platform::Window* window, const std::string& caption)
{
    using platform::kVelmoraIni;
    const std::string tramorIni =
        platform::MapPath(platform::GetProfileString(kVelmoraIni, "Plotter", "TramorIniFile", "", 259));
    if (tramorIni.empty())
        return kTramorNoQueue;
    const int defaultPlotter = platform::GetProfileInt(kVelmoraIni, "Plotter", "NumDefPlotter", -1);
    if (defaultPlotter < 0)
        return kTramorNoDefault;
    const int n = defaultPlotter + 1;
    const std::string qname =
        platform::GetProfileString(tramorIni, "pltr" + std::to_string(n), "qname", "", 255);
    if (qname.empty())
        return kTramorNoQueue;
    const std::string folder = Folder(platform::FileArgument(tramorIni));
    const std::string queuePath = folder + "/" + qname;
    const std::string plotPath = TramorQueuePath(request->fileName);
    // A queue line is its fields between blanks, a quoted path the one field that may hold
    // blanks: a quote or a line break in the path would end it early, and the rest of the
    // name would be read as the line's numbers or as further lines, other files queued.
    if (std::any_of(request->fileName.begin(), request->fileName.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return c == '"' || u < 0x20 || u == 0x7f;
        }))
        return kTramorUnsafeName;

    LockedQueue queue;
    if (const int opened = queue.Open(queuePath); opened != 0)
        return opened;
    std::string contents;
    if (!queue.Read(contents))
        return kTramorException;
    if (!contents.empty() && contents.size() < kHeaderLength)
        return kTramorShortHeader;

    if (!(request->alerts & kQueueNetWorkTramor)) {
        const std::string title = "tramor-" + std::to_string(n);
        FoundWindow().clear();
        for (const std::string& w : OutputPrograms().TopLevelWindowTitles())
            if (checkWindowCmdLine(w, title.c_str()) == 0)
                break;
        if (!FoundWindow().empty())
            OutputPrograms().ShowMinimisedOnTop(FoundWindow());
        else {
            const std::string program = folder + "/tramor.exe";
            if (!platform::FileExists(program))
                ShowError(window, 10113, caption);
            else if (!OutputPrograms().Start({program, std::to_string(n)}, folder, true))
                ShowError(window, 10115, caption);
        }
    }

    // The header is the first line, whatever its length: a number past 99999 makes it
    // longer than a new file's header, so the file is rewritten whole rather than
    // patched in place over the first queue line.
    std::string header = contents.empty() ? kNewHeader : contents.substr(0, contents.find_first_of("\r\n"));
    std::string rest = contents.substr(std::min(contents.size(), header.size()));
    char first[200] = {}, second[200] = {};
    unsigned number = 0;
    std::sscanf(header.c_str(), "%199s %199s %u", first, second, &number);
    const unsigned sequence = number + 1;
    char numberText[16];
    std::snprintf(numberText, sizeof numberText, "%05u", sequence);
    const std::string newHeader = std::string(first) + " " + second + " " + numberText;

    std::ostringstream line;
    line << numberText << ' ' << plotPath << ' ' << RealText(request->queueReal[0]) << ' '
         << RealText(request->pageWidth) << ' ' << RealText(request->pageLength) << ' '
         << RealText(request->queueReal[1]) << ' ' << RealText(request->queueReal[2]);
    for (int v : request->queueInt)
        line << ' ' << v;
    line << " 1 0 " << ((request->alerts & kQueueRemoveEnd) ? 1 : 0) << ' '
         << ((request->alerts & kQueueAlertStart) ? 1 : 0) << ' '
         << ((request->alerts & kQueueAlertEnd) ? 1 : 0);

    std::string updated = newHeader + rest;
    if (rest.empty() || rest.back() != '\n')
        updated += "\r\n";
    updated += line.str();
    if (!platform::WriteFileAtomically(queuePath, updated)) {
        if (queue.Created())
            ::unlink(queuePath.c_str());
        return kTramorException;
    }
    return 0;
}

bool PlotsGoToQmx()
{
    return !platform::EqualNoCase(
        platform::GetProfileString(platform::kVelmoraIni, "Plotter", "UseQMX", "Yes", 79), "Yes");
}

int om_append_plot_file(DoPrintParms* request, platform::Window* window)
{
    if (!request)
        return 0;
    if (PlotsGoToQmx()) {
        CQmxJob job(request, window);
        if (job.IsServedByPosvar())
            return job.AppendJob(1);
        int copies = platform::GetProfileInt(platform::kVelmoraIni, "Plotter", "COPIES", 1);
        if (copies > 10 || copies < 1)
            copies = 1;
        for (int i = 0; i < copies; ++i)
            if (!job.AppendJob(i == copies - 1))
                return 0;
        return 1;
    }
    const std::string caption = window ? window->GetWindowText() : std::string();
    int result = kTramorBusy;
    for (int attempt = 0; attempt < 4 && result == kTramorBusy; ++attempt) {
        try {
            result = AppendToTramorQueue(request, window, caption);
        } catch (...) {
            result = kTramorException;
        }
    }
    static const struct {
        int code, id;
    } kMessages[] = {{kTramorNoQueue, 10106},     {kTramorCannotCreate, 10107}, {kTramorBusy, 10109},
                     {kTramorShortHeader, 10111}, {kTramorNoDefault, 10110},    {kTramorException, 10112},
                     {kTramorUnsafeName, 10114}};
    for (const auto& m : kMessages)
        if (m.code == result)
            ShowError(window, m.id, caption);
    return result;
}

bool HandOverPlotFile(DoPrintParms* request, std::string* failure, std::string* note)
{
    std::vector<std::string> held;
    struct Holding {
        explicit Holding(std::vector<std::string>* to) { HeldMessages() = to; }
        ~Holding() { HeldMessages() = nullptr; }
        Holding(const Holding&) = delete;
        Holding& operator=(const Holding&) = delete;
    };
    // The road as om_append_plot_file takes it: its results differ (QMX 1 on success,
    // Tramor 0).
    const bool qmx = PlotsGoToQmx();
    int result = 0;
    {
        const Holding holding(&held);
        result = om_append_plot_file(request, nullptr);
    }
    const bool failed = request == nullptr || (qmx ? result != 1 : result != 0);
    std::string reasons, notes;
    for (const std::string& text : held) {
        // What is told while the plot is queued all the same is no failure: the output
        // manager's program not found beside its settings, QMX not started.
        std::string& to = !failed || text == PlotterText(10113) ? notes : reasons;
        to += (to.empty() ? "" : " ") + text;
    }
    if (failed && reasons.empty())
        reasons =
            qmx ? "No queue of the output control QMX takes the plot: see the queue and its folder in " +
                      platform::GetProfileString(platform::kVelmoraIni, "Plotter", "QmxIniFile", "", 259)
                : PlotterText(10112);
    if (failure != nullptr)
        *failure = failed ? reasons : std::string();
    if (note != nullptr)
        *note = notes;
    return !failed;
}
