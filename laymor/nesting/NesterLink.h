// The link to an outside nester program: the work file "nester.wrk" that tells it what to
// nest, the 788-byte control record "nst_ctrl.tmp" both sides share under byte-range locks,
// and the run that starts the nester (program and arguments from the settings, never a
// command line built from file contents), polls the record once a second and hands its DXF
// result to the import only when it checks out.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace laymor {

inline constexpr std::size_t kNesterRecordSize = 788;
inline constexpr std::size_t kNesterTextSize = 256;

// `NesterControlRecord`: little-endian, no padding; the texts zero-terminated in 256 bytes.
struct NesterControlRecord {
    std::int32_t ProcessId = 0;
    std::int32_t Function = 0;
    std::int32_t Progress = 0;
    std::int32_t Command = 0;  // 1 = stop
    // 1 still working; 0 finished with a result; 19 finished without one; else failure.
    std::int32_t ReturnValue = 0;
    std::string BatchFileName, MarkerFileName, IntermediateResult;
};
std::string EncodeNesterControl(const NesterControlRecord& record);
// False unless exactly 788 bytes; the texts end at their first zero byte, at most 255.
bool DecodeNesterControl(std::string_view bytes, NesterControlRecord& record);

// The control file's operations; each opens and closes the file and locks its first 788
// bytes for the access (the lock is retried once a second, at most ten times).
int WriteNesterControl(const std::string& path, const NesterControlRecord& record);
int ReadNesterControl(const std::string& path, NesterControlRecord& record);
// 1 when the file was modified after the last read, 0 when not, -1 when it cannot be
// opened or looked at.
int NesterControlChanged(const std::string& path);
int SendNesterCommand(const std::string& path, int value);
// The record as it was read, into the log. It reads nothing: a second read would take the
// nester's next write for one already seen, and that write could be its last.
int DumpNesterControl(const NesterControlRecord& record, std::FILE* log);
void RemoveNesterControlFile(const std::string& path);
// nesterFolder + "/nst_ctrl.tmp", or empty while the process that made the record lives.
std::string GetNesterControlPath(const std::string& nesterFolder);
// A fresh record of this process written and read back: the path, or empty.
std::string OpenNesterControlFile(const std::string& nesterFolder);
// An intermediate result the nester names is copied beside itself as "<name less 3>$$1" —
// only a file inside the temp folder or the nester's folder.
void CopyIntermediateResult(const std::string& name);

// `NesterExchangePaths`: the files of one run.
struct NesterExchangePaths {
    std::string resultDxf, inputDxf, tempFolder, markerToExport, sessionFile, nesterMarker, workFile,
        markerFileName;
};
// The 19 lines of the work file, each ending CR LF.
std::string NesterWorkFileText(const NesterExchangePaths& paths, int quick, int efficiency, int time);

// What the link needs of the program: its windows, messages, the pump, and the DXF files.
struct NesterLinkHooks {
    std::function<bool(const std::string& windowClass)> FindNesterWindow;
    std::function<int()> PumpMessages;
    std::function<void(const std::string& text, bool error)> ShowMessage;
    // The pieces still to place written as the input DXF.
    std::function<bool(const std::string& path)> WriteInputDxf;
    // The result DXF read into placed items, checked (pieces the marker has, no overlaps)
    // and put in place of the marker's items only when all of it is sound: 1, or 0 with the
    // marker as it was.
    std::function<int(const std::string& path)> ImportResult;
    // After a run: the used-length line, the bundle numbers, the arrow cursor.
    std::function<void()> FinishRun;
    // The stop message (1045) posted to the active view when a nester object goes.
    std::function<void()> PostStopMessage;
};
NesterLinkHooks& NesterSlots();
// Called while a command is put into the control record, after the record was read and
// before it is written back (the record locked against the nester meanwhile): where a
// stand-in nester of the tests writes its record. Empty in the program.
std::function<void(const std::string& controlPath)>& NesterCommandHeld();

class CNester {
public:
    CNester() = default;
    CNester(const CNester&) = delete;
    CNester& operator=(const CNester&) = delete;
    // Posts the stop message to the active view: a pump that waits on the run ends.
    virtual ~CNester();
    // One run: 0 a result was placed, 19 none and no message, else a failure (reported).
    int Run(int quick, int efficiency, int time);
    void GetProgress(int& percent, int& stop) const;
    // The Stop command while the nester runs: the stop goes into the record at its next
    // change, and the run waits for the nester's answer.
    void RequestStop() { m_stop = 1; }
    const NesterExchangePaths& Paths() const { return m_paths; }
    const NesterControlRecord& Record() const { return m_record; }

private:
    bool WriteWorkFile(int quick);
    int RunAndWait();
    NesterExchangePaths m_paths;
    std::string m_controlPath;
    int m_stop = 0;
    int m_efficiency = 0, m_time = 0;
    NesterControlRecord m_record;
    bool m_recordRead = false;
};

// The nester whose run is in progress (between the start of CNester::Run and its end),
// or null.
CNester* RunningNester();

// The nester's settings: [Nester] Path, Efficiency, Time; the window class (key Nester of
// the program's own section, default "Nes").
std::string NesterProgramPath();
std::string NesterWindowClass();
// The nesting method asks for the outside nester (External or External with Quick).
bool OutsideNesterChosen();
// Whether [Nester] Path names a program this user may run; when not, said as the nester's
// own "Nester is not found" (before a run clears the marker for it).
bool NesterProgramFound();
void SayNesterNotFound();

}  // namespace laymor
