#include "plotter/output/QmxJob.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "plotter/output/OutputPrograms.h"
#include "plotter/output/TramorQueue.h"
#include "resources/plotter_res/plotter_res.h"

namespace fs = std::filesystem;

std::string ThisComputerName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || !name[0])
        return "My Computer";
    return name;
}

std::string LoggedOnUserName()
{
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        return pw->pw_name;
    const char* user = std::getenv("USER");
    return user ? user : "";
}

CQmxJob::CQmxJob(DoPrintParms* request, platform::Window* owner) : m_owner(owner)
{
    using platform::kVelmoraIni;
    m_previousResources = platform::CurrentResourceModule();
    platform::SetCurrentResourceModule(LoadPlotterRes());
    m_plotFile = request ? request->fileName : std::string();
    m_qmxIni = platform::MapPath(platform::GetProfileString(kVelmoraIni, "Plotter", "QmxIniFile", "", 259));
    m_queue = platform::GetProfileString(m_qmxIni, "Default", "Queue", "", 259);
    m_alertStart = request && (request->alerts & kQueueAlertStart);
    m_computer = platform::GetProfileString(m_qmxIni, "Default", "Computer", "", 259);
    if (m_computer.empty())
        m_computer = ThisComputerName();
    m_computerPath = "\\\\" + m_computer;
    std::string folder;
    if (request && (request->alerts & kQueueNetWorkTramor)) {
        m_queueSettings = platform::MapPath(m_computerPath + "\\QMX\\qmx.ini");
        folder = platform::GetProfileString(m_queueSettings, QueueSection(), "DBFolderRemote", "", 259);
    } else {
        m_queueSettings = m_qmxIni;
        folder = platform::GetProfileString(m_qmxIni, QueueSection(), "DBFolder", "", 259);
    }
    // No folder named (a queue computer whose settings cannot be read gives none): no queue
    // folder, rather than the root of the disk, where no QMX looks for jobs.
    m_queueFolder = folder.empty() ? std::string() : platform::MapPath(folder) + "/";
}

CQmxJob::~CQmxJob() { platform::SetCurrentResourceModule(m_previousResources); }

int CQmxJob::IsServedByPosvar() const
{
    return platform::EqualNoCase(platform::GetProfileString(m_qmxIni, QueueSection(), "Server", "", 259),
                                 "posvar.exe")
               ? 1
               : 0;
}

int CQmxJob::AppendJob(int last)
{
    if (m_queue.empty() || m_queueFolder.empty())
        return 0;
    // A unique name: the name of a new temporary file, which stays to keep it taken.
    std::string temp = platform::TempDirectory() + "/LUMXXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return 0;
    ::close(fd);
    const std::string name = platform::SplitPath(temp).fname;
    const std::string jobFolder = m_queueFolder + name;
    if (::mkdir(jobFolder.c_str(), 0777) != 0) {
        // The queue computer refuses further connections.
        if ((errno == ECONNREFUSED || errno == EHOSTDOWN) && !HoldHandOverMessage(platform::ResText(10221)))
            platform::ShowMessage(platform::ResText(10221), "", platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }
    const std::string base = jobFolder + "/" + name;
    std::error_code ec;
    fs::copy_file(m_plotFile, base + ".OUT", fs::copy_options::overwrite_existing, ec);
    if (ec)
        return 0;
    if (last)
        ::unlink(m_plotFile.c_str());
    WriteJobFile(base);
    m_lastJobBase = base;
    if (last)
        StartQmx();
    return 1;
}

int CQmxJob::WriteJobFile(const std::string& jobBase)
{
    const std::string jobFile = jobBase + ".JOB";
    const std::string outFile = jobBase + ".OUT";
    long long size = -1;
    for (int attempt = 0; attempt < 10 && size < 0; ++attempt) {
        struct stat info {};
        if (FILE* f = std::fopen(outFile.c_str(), "rb")) {
            if (::fstat(::fileno(f), &info) == 0)
                size = info.st_size;
            std::fclose(f);
        }
    }
    const platform::PathParts plot = platform::SplitPath(m_plotFile);
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    ::localtime_r(&now, &t);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%02d/%02d/%04d %02d:%02d:%02d", t.tm_mday, t.tm_mon + 1,
                  t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    const std::pair<const char*, std::string> keys[] = {
        {"AuthorComputer", ThisComputerName()},
        {"AuthorUser", LoggedOnUserName()},
        {"Queue", QueueSection()},
        {"Status", m_alertStart ? "Hold" : "Ready"},
        {"Ordinal", "5"},
        {"Panel", "0"},
        {"Request", "None"},
        {"JobName", plot.fname},
        {"ErrorDescription", ""},
        {"Progress", "0"},
        {"Size", std::to_string(size)},
        {"TimeStamp", stamp},
        {"UserInfo", ""},
        {"FileName", platform::SplitPath(jobBase).fname + ".OUT"},
        {"Copies", "1"},
    };
    bool ok = size >= 0;
    // All keys in one save: QMX never sees a job description half written.
    std::string text = "[Properties]\r\n";
    for (const auto& [key, value] : keys) {
        // A value is the rest of its line: a line break in it (a plot file's name may hold
        // one) would begin keys of its own, another FileName or Status before the job's.
        std::string line = value;
        for (char& c : line)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                c = ' ';
        text += std::string(key) + "=" + line + "\r\n";
    }
    ok = ok && platform::WriteFileAtomically(jobFile, text);
    if (!ok) {
        ::unlink(jobFile.c_str());
        ::rmdir(platform::SplitPath(jobBase).dir.c_str());
        return 0;
    }
    return 1;
}

int CQmxJob::StartQmx()
{
    if (platform::EqualNoCase(
            platform::GetProfileString(platform::kVelmoraIni, "Plotter", "UseQMX", "Yes", 79), "Yes"))
        return 0;
    const std::string folder = platform::ProgramDirectory();
    if (OutputPrograms().Start({folder + "/QMX.EXE"}, folder, false))
        return 1;
    if (!HoldHandOverMessage("Unable to load QMX.EXE"))
        platform::ShowMessage("Unable to load QMX.EXE", "",
                              platform::MB_OK | platform::MB_ICONWARNING | platform::MB_TASKMODAL);
    return 0;
}
