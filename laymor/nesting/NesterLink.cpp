// The outside nester link: the control record and its locked file, the work file, the run.
#include "laymor/nesting/NesterLink.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "platform/CallHook.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/resources.h"

namespace laymor {

namespace {

constexpr int kNesterFailure = 61212;
constexpr int kNesterNotFound = 61254;
constexpr int kCommunicationFailed = 61255;
constexpr int kStartFailed = 61256;
constexpr int kFileError = 61257;
constexpr int kWorkFileFailed = 61258;
constexpr int kOpenFailed = 61259;
constexpr int kNesterWindowOpen = 61464;
constexpr int kLockTries = 10;

struct NesterLinkState {
    std::int64_t lastModified = 0;  // of the control file at its last read, in nanoseconds
    std::string lastBytes;          // the record as it was read then
    int rounds = 0;                 // polls, kept across runs, for the status line
};
NesterLinkState& LinkState()
{
    static NesterLinkState s;
    return s;
}
VELMORA_STATE_STRUCT(Document, LinkState);

struct RunningNesterState {
    CNester* running = nullptr;
};
RunningNesterState& Running()
{
    static RunningNesterState s;
    return s;
}
VELMORA_STATE_STRUCT(Shell, Running);

void PutI32(std::string& out, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
}
std::int32_t GetI32(std::string_view b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]))
             << (8 * i);
    return static_cast<std::int32_t>(v);
}
void PutText(std::string& out, const std::string& text)
{
    std::string field(kNesterTextSize, '\0');
    field.replace(0, std::min(text.size(), kNesterTextSize - 1), text, 0, kNesterTextSize - 1);
    out += field;
}
std::string GetText(std::string_view b, std::size_t at)
{
    const std::string_view field = b.substr(at, kNesterTextSize - 1);
    return std::string(field.substr(0, field.find('\0')));
}

std::int64_t ModifiedNs(const struct stat& st)
{
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// A lock of the record's bytes, taken for one access: retried once a second, ten times.
class RecordLock {
public:
    RecordLock(int fd, bool write) : m_fd(fd)
    {
        struct flock l {};
        l.l_type = static_cast<short>(write ? F_WRLCK : F_RDLCK);
        l.l_whence = SEEK_SET;
        l.l_start = 0;
        l.l_len = static_cast<off_t>(kNesterRecordSize);
        for (int i = 0; i < kLockTries && !m_locked; ++i) {
            if (::fcntl(fd, F_SETLK, &l) == 0)
                m_locked = true;
            else if (errno == EACCES || errno == EAGAIN)
                std::this_thread::sleep_for(std::chrono::seconds(1));
            else
                break;
        }
    }
    ~RecordLock()
    {
        if (!m_locked)
            return;
        struct flock l {};
        l.l_type = F_UNLCK;
        l.l_whence = SEEK_SET;
        l.l_start = 0;
        l.l_len = static_cast<off_t>(kNesterRecordSize);
        ::fcntl(m_fd, F_SETLK, &l);
    }
    bool Locked() const { return m_locked; }

private:
    int m_fd;
    bool m_locked = false;
};

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool ProcessLives(std::int32_t pid)
{
    if (pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool Inside(const std::string& path, const std::string& folder)
{
    if (folder.empty())
        return false;
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    if (ec)
        return false;
    const std::filesystem::path f = std::filesystem::weakly_canonical(folder, ec);
    if (ec)
        return false;
    const auto rel = p.lexically_relative(f);
    return !rel.empty() && *rel.begin() != "..";
}

std::string NesterFolderOf(const std::string& program)
{
    std::string folder = std::filesystem::path(program).parent_path().string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

void Say(int id, const std::string& tail = std::string(), bool error = false)
{
    std::string text = platform::ResText(id);
    if (!tail.empty())
        text += (id == kNesterFailure ? "" : " ") + tail;
    platform::CallHook(NesterSlots().ShowMessage, text, error);
}

}  // namespace

NesterLinkHooks& NesterSlots()
{
    static NesterLinkHooks hooks;
    return hooks;
}

std::string EncodeNesterControl(const NesterControlRecord& r)
{
    std::string out;
    out.reserve(kNesterRecordSize);
    for (std::int32_t v : {r.ProcessId, r.Function, r.Progress, r.Command, r.ReturnValue})
        PutI32(out, v);
    PutText(out, r.BatchFileName);
    PutText(out, r.MarkerFileName);
    PutText(out, r.IntermediateResult);
    return out;
}

bool DecodeNesterControl(std::string_view b, NesterControlRecord& r)
{
    if (b.size() != kNesterRecordSize)
        return false;
    r.ProcessId = GetI32(b, 0);
    r.Function = GetI32(b, 4);
    r.Progress = GetI32(b, 8);
    r.Command = GetI32(b, 12);
    r.ReturnValue = GetI32(b, 16);
    r.BatchFileName = GetText(b, 20);
    r.MarkerFileName = GetText(b, 276);
    r.IntermediateResult = GetText(b, 532);
    return true;
}

int WriteNesterControl(const std::string& path, const NesterControlRecord& record)
{
    const Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        return -1;
    const RecordLock lock(fd.get(), true);
    if (!lock.Locked())
        return -1;
    const std::string bytes = EncodeNesterControl(record);
    return ::pwrite(fd.get(), bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) ? 0 : -1;
}

namespace {

// The record read through a descriptor whose lock the caller holds; the intermediate result
// it names copied, and the file's modification time kept for NesterControlChanged.
int ReadLockedRecord(int fd, NesterControlRecord& record)
{
    struct stat st {};
    std::string bytes(kNesterRecordSize, '\0');
    if (::pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) ||
        ::fstat(fd, &st) != 0 || !DecodeNesterControl(bytes, record))
        return -1;
    CopyIntermediateResult(record.IntermediateResult);
    LinkState().lastModified = ModifiedNs(st);
    LinkState().lastBytes = bytes;
    return 0;
}

}  // namespace

int ReadNesterControl(const std::string& path, NesterControlRecord& record)
{
    const Fd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (fd.get() < 0)
        return -1;
    const RecordLock lock(fd.get(), false);
    if (!lock.Locked())
        return -1;
    return ReadLockedRecord(fd.get(), record);
}

int NesterControlChanged(const std::string& path)
{
    const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return -1;
    const RecordLock lock(fd.get(), false);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return -1;
    if (ModifiedNs(st) > LinkState().lastModified)
        return 1;
    // A write that fell within the file system's clock tick of the last read leaves the
    // time as it was: the record's bytes tell.
    if (ModifiedNs(st) < LinkState().lastModified || LinkState().lastBytes.empty())
        return 0;
    std::string bytes(kNesterRecordSize, '\0');
    return ::pread(fd.get(), bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
                   bytes != LinkState().lastBytes
               ? 1
               : 0;
}

std::function<void(const std::string& controlPath)>& NesterCommandHeld()
{
    static std::function<void(const std::string&)> held;
    return held;
}

namespace {
void ResetNesterCommandHeld() { NesterCommandHeld() = nullptr; }
}  // namespace
VELMORA_STATE_RESET(Hooks, ResetNesterCommandHeld);

int SendNesterCommand(const std::string& path, int value)
{
    // Read and written back under one write lock: what the nester writes (its progress, its
    // return value) cannot fall between the two and be overwritten with the old record.
    const Fd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (fd.get() < 0)
        return -1;
    const RecordLock lock(fd.get(), true);
    if (!lock.Locked())
        return -1;
    NesterControlRecord r;
    if (ReadLockedRecord(fd.get(), r) != 0)
        return -1;
    r.Command = value;
    if (const auto& held = NesterCommandHeld())
        held(path);
    const std::string bytes = EncodeNesterControl(r);
    return ::pwrite(fd.get(), bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) ? 0 : -1;
}

int DumpNesterControl(const NesterControlRecord& r, std::FILE* log)
{
    if (log == nullptr)
        return -1;
    const int n = std::fprintf(log,
                               "Function: %d\nProgress: %d\nCommand: %d\nReturnValue: %d\nBatchFileName: %s\n"
                               "MarkerFileName: %s\nIntermediateResult: %s\n",
                               r.Function, r.Progress, r.Command, r.ReturnValue, r.BatchFileName.c_str(),
                               r.MarkerFileName.c_str(), r.IntermediateResult.c_str());
    return n < 0 ? -1 : 0;
}

void RemoveNesterControlFile(const std::string& path)
{
    if (!path.empty())
        std::remove(path.c_str());
}

std::string GetNesterControlPath(const std::string& nesterFolder)
{
    const std::string path = nesterFolder + "/nst_ctrl.tmp";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return path;
    // A record left behind is refused only while the process that made it lives.
    NesterControlRecord r;
    const NesterLinkState remembered = LinkState();
    const int read = ReadNesterControl(path, r);
    LinkState().lastModified = remembered.lastModified;
    LinkState().lastBytes = remembered.lastBytes;
    if (read == 0 && r.ProcessId != static_cast<std::int32_t>(::getpid()) && ProcessLives(r.ProcessId))
        return {};
    return path;
}

std::string OpenNesterControlFile(const std::string& nesterFolder)
{
    const std::string path = GetNesterControlPath(nesterFolder);
    if (path.empty()) {
        std::fprintf(stderr, "Previous NESTERServer process is still running.\n");
        return {};
    }
    NesterControlRecord fresh;
    fresh.ProcessId = static_cast<std::int32_t>(::getpid());
    if (WriteNesterControl(path, fresh) != 0) {
        std::fprintf(stderr, "Failed initializing ID.\n");
        return {};
    }
    NesterControlRecord back;
    if (ReadNesterControl(path, back) != 0) {
        std::fprintf(stderr, "Failed retrieving data from ID.\n");
        return {};
    }
    return path;
}

void CopyIntermediateResult(const std::string& name)
{
    if (name.size() < 5)
        return;
    const std::string program = NesterProgramPath();
    if (!Inside(name, platform::TempDirectory()) && !Inside(name, NesterFolderOf(program)))
        return;
    std::ifstream in(name);
    if (!in)
        return;
    std::ofstream out(name.substr(0, name.size() - 3) + "$$1");
    std::string line;
    while (std::getline(in, line))
        out << line.substr(0, 255) << '\n';
}

std::string NesterWorkFileText(const NesterExchangePaths& p, int quick, int efficiency, int time)
{
    const std::string b3 = "   ", b6 = "      ";
    const int minimum = std::max(0, efficiency - 30);
    const std::string nest = quick ? b6 + "NEST_COMPLETE_QUICK"
                                   : b6 + "NEST_COMPLETE MIN_EFF=" + std::to_string(minimum) +
                                         " MAX_EFF=" + std::to_string(efficiency) +
                                         " TIME=" + std::to_string(time) + " NUM_SAVE=1";
    const std::vector<std::string> lines = {
        "NESTING-WORK-FILE",
        "IMPORT DXF " + p.inputDxf,
        "OUTPUT_FILE=" + p.nesterMarker + " UNITS=CM SCALE=1",
        "BEGIN_TASK",
        "MARKER_FILE_DIRECTORY " + p.tempFolder,
        "SESSION_FILE_DIRECTORY Default",
        b3 + "BEGIN_MARKER_FILE",
        b3 + p.markerFileName,
        b3 + "END_MARKER_FILE",
        b3 + "BEGIN_INITIAL_SESSION_FILE",
        b6 + p.sessionFile,
        b3 + "END_INITIAL_SESSION_FILE",
        b3 + "BEGIN_AUTOMATIC_ACTIONS",
        nest,
        b3 + "END_AUTOMATIC_ACTIONS",
        "END_TASK",
        "EXPORT DXF " + p.markerToExport,
        "OUTPUT_FILE=" + p.resultDxf + " UNIT=CM SCALE=1.0 BLOCKS=TRUE EXTENDED_DXF=TRUE",
        "END_WORK_FILE",
    };
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

std::string NesterProgramPath()
{
    return platform::GetProfileString(platform::kVelmoraIni, "Nester", "Path", "");
}

bool OutsideNesterChosen()
{
    const int method = MarkerFile().NestingMethod;
    return method == NestExternal || method == NestExternalQuick;
}

bool NesterProgramFound()
{
    const std::string program = NesterProgramPath();
    std::error_code ec;
    return !program.empty() && std::filesystem::is_regular_file(program, ec) &&
           ::access(program.c_str(), X_OK) == 0;
}

void SayNesterNotFound() { Say(kNesterNotFound); }

std::string NesterWindowClass()
{
    std::string section = platform::ResText(10051);
    if (section.empty())
        section = kMarkerSettingsSection;
    std::string name = platform::GetProfileString(platform::kVelmoraIni, section, "Nester", "Nes");
    if (name.size() > 255)
        name.resize(255);
    return name;
}

bool CNester::WriteWorkFile(int quick)
{
    if (platform::CallHook(NesterSlots().FindNesterWindow, false, NesterWindowClass())) {
        // The nester's window is open: it cannot take the job, and the run stops here.
        Say(kNesterWindowOpen);
        return false;
    }
    std::string temp = platform::TempDirectory();
    if (temp.empty() || temp.back() != '/')
        temp += '/';
    m_paths.tempFolder = temp;
    m_paths.workFile = temp + "nester.wrk";
    m_paths.inputDxf = temp + "nester_in.dxf";
    m_paths.resultDxf = temp + "nester_out.dxf";
    m_paths.markerToExport = temp + "nester_export.mrk";
    m_paths.sessionFile = temp + "nester_session.ses";
    m_paths.nesterMarker = temp + "nester_marker.mrk";
    m_paths.markerFileName = "nester_marker.mrk";
    if (!platform::CallHook(NesterSlots().WriteInputDxf, false, m_paths.inputDxf)) {
        Say(kWorkFileFailed, m_paths.inputDxf);
        return false;
    }
    std::ofstream out(m_paths.workFile, std::ios::binary | std::ios::trunc);
    out << NesterWorkFileText(m_paths, quick, m_efficiency, m_time);
    out.close();
    if (!out) {
        Say(kWorkFileFailed, m_paths.workFile);
        return false;
    }
    return true;
}

int CNester::RunAndWait()
{
    m_stop = 0;
    m_recordRead = false;
    const std::string logPath = m_paths.tempFolder + "stdout.txt";
    std::FILE* log = std::fopen(logPath.c_str(), "w");
    if (log == nullptr) {
        Say(kOpenFailed, logPath);
        return -1;
    }
    const std::string program = NesterProgramPath();
    if (!NesterProgramFound()) {
        Say(kNesterNotFound);
        std::fclose(log);
        return -1;
    }
    m_controlPath = OpenNesterControlFile(NesterFolderOf(program));
    if (m_controlPath.empty()) {
        Say(kCommunicationFailed);
        std::fclose(log);
        return -1;
    }
    // The program and its two arguments as they stand: no shell sees them.
    if (platform::SpawnDetached({program, m_paths.workFile, m_controlPath}) < 0) {
        Say(kStartFailed);
        std::fclose(log);
        return -1;
    }
    bool logFailed = false;
    for (;;) {
        const int changed = NesterControlChanged(m_controlPath);
        if (changed < 0) {
            Say(kCommunicationFailed);
            std::fclose(log);
            return -1;
        }
        if (changed) {
            if (m_stop)
                SendNesterCommand(m_controlPath, 1);
            if (ReadNesterControl(m_controlPath, m_record) != 0) {
                Say(kCommunicationFailed);
                std::fclose(log);
                return -1;
            }
            m_recordRead = true;
            if (DumpNesterControl(m_record, log) != 0 || std::fprintf(log, "\n") < 0) {
                Say(kFileError);
                logFailed = true;
                break;
            }
            if (m_record.ReturnValue != 1)
                break;
        }
        if (++LinkState().rounds % 6 == 0)
            NoteMarkerChanged(kMarkerStatusChanged);
        if (platform::CallHook(NesterSlots().PumpMessages, 0) != 0)
            break;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (!logFailed)
        RemoveNesterControlFile(m_controlPath);
    // A run that ended before the record was ever read has no result.
    if (!m_recordRead)
        m_record.ReturnValue = -1;
    std::fprintf(log, "NESTER Terminated, status = %d\n", m_record.ReturnValue);
    std::fclose(log);
    for (const std::string* f : {&m_paths.inputDxf, &m_paths.markerToExport, &m_paths.sessionFile,
                                 &m_paths.nesterMarker, &m_paths.workFile})
        std::remove(f->c_str());
    return m_record.ReturnValue;
}

CNester::~CNester() { platform::CallHook(NesterSlots().PostStopMessage); }

CNester* RunningNester() { return Running().running; }

int CNester::Run(int quick, int efficiency, int time)
{
    // Known for the run's length: the Stop command and the progress find it.
    struct Registered {
        explicit Registered(CNester* nester) : previous(std::exchange(Running().running, nester)) {}
        ~Registered() { Running().running = previous; }
        CNester* previous;
    } registered(this);
    m_efficiency = efficiency;
    m_time = time;
    int result = -1;
    if (WriteWorkFile(quick)) {
        result = RunAndWait();
        if (result == 0) {
            // The marker keeps its items unless the whole result checks out.
            if (!platform::CallHook(NesterSlots().ImportResult, 0, m_paths.resultDxf))
                result = -1;
            std::remove(m_paths.resultDxf.c_str());
        }
        if (result != 0 && result != 19 && !m_paths.tempFolder.empty())
            Say(kNesterFailure, m_paths.tempFolder + "stdout.txt", true);
    }
    Marker().NestingBusyState = 0;
    platform::CallHook(NesterSlots().FinishRun);
    return result;
}

void CNester::GetProgress(int& percent, int& stop) const
{
    percent = m_record.Progress >= 1 && m_record.Progress <= 99 ? m_record.Progress : 1;
    stop = m_stop;
}

}  // namespace laymor

using laymor::NesterLinkHooks;
namespace {
NesterLinkHooks& NesterLink() { return laymor::NesterSlots(); }
}  // namespace
VELMORA_HOOK_TABLE(NesterLinkHooks, NesterLink, FindNesterWindow, PumpMessages, ShowMessage, WriteInputDxf,
                   ImportResult, FinishRun, PostStopMessage);
