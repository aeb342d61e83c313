/*
 * Opens, merges, saves and starts markers, with the questions and warnings that belong to each.
 * Opening and merging both end in OpenMarkerFile, which reads the file and brings the windows up
 * to date; saving goes through WriteMarker, and the marker's path and modified flag change only
 * after a successful write. The commands that open, merge or start a marker turn back while
 * NestingBusyState is set. The marker, its current path and the window layout are shared program
 * state, so the order matters: the user is asked about a modified marker before NewMarker clears
 * it.
 */
#include "laymor/shell/MarkerOpening.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>
#include <filesystem>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "laymor/canvas/BoardWindow.h"
#include "laymor/canvas/BoardZoom.h"
#include "laymor/dialogs/MarkerDefinitionDlg.h"
#include "laymor/dialogs/MarkerVersionDialogs.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerVersions.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/orders/JobLog.h"
#include "laymor/tools/PieceMoving.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorApp.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/shell/PieceBar.h"
#include "laymor/shell/StatusLine.h"
#include "laymor/shell/WindowLayout.h"
#include "platform/StateReset.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"

namespace laymor {

namespace {

constexpr int kOpenMarkerTitle = 10126;
constexpr int kMarkerFilter = 10127;
constexpr int kStyleNotFound = 10128;
constexpr int kStyleModified = 10129;
constexpr int kSaveMarkerTitle = 10130;
constexpr int kWriteLogQuestion = 10132;
constexpr int kIncompleteSolution = 10053;
constexpr int kFileUnwritable = 10075;
constexpr int kSaveMarkerFailure = 10336;
// Seconds by which a style file may be newer than the time stored in the marker. With a stored
// time of 1000, a file of 1060 passes and one of 1061 is reported.
constexpr long kStyleTimeSlack = 60;

const char* AppName() { return ClassicLayer().AppName; }

// The text is put in by hand rather than through printf, so a percent sign in a path is not taken
// for a format. A string without %s comes back unchanged.
std::string Formatted(int id, const std::string& text)
{
    std::string format = platform::ResText(id);
    const std::size_t at = format.find("%s");
    if (at != std::string::npos)
        format.replace(at, 2, text);
    return format;
}

// An empty path, a folder and a lookup that fails all count as not readable.
bool Readable(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Splits at either separator: "C:\styles\shirt.dsn" and "styles/shirt.dsn" both give "shirt.dsn".
// A path without a separator is returned whole.
std::string FileNamePart(const std::string& path)
{
    // Stored paths may carry Windows separators.
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// True for a path that starts with '*' and for CLP_DSN in any letter case, alone or as the last
// part of a path. StyleFileWarnings skips these entries.
bool IsClipboardStyle(const std::string& path)
{
    return (!path.empty() && path[0] == '*') || strcasecmp(path.c_str(), "CLP_DSN") == 0 ||
           strcasecmp(FileNamePart(path).c_str(), "CLP_DSN") == 0;
}

// Writes the time only on success, so a caller can try a second path with the same variable.
bool ModificationTime(const std::string& path, std::time_t* when)
{
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return false;
    *when = info.st_mtime;
    return true;
}

// The dialog's file filter: the string's text and "*.dsp;*.DSP".
std::string MarkerFilter() { return platform::ResText(kMarkerFilter) + "|*.dsp;*.DSP||"; }

// Returns an empty string when the user cancels, which callers take as nothing chosen.
std::string AskMarkerName(platform::Window* owner, bool open, const std::string& initial)
{
    const std::string filter = MarkerFilter();
    const unsigned flags = open ? platform::OFN_FILEMUSTEXIST | platform::OFN_HIDEREADONLY
                                : platform::OFN_OVERWRITEPROMPT | platform::OFN_HIDEREADONLY;
    platform::FileDialog dialog(open, "dsp", initial.c_str(), flags, filter.c_str(), owner);
    dialog.m_ofn.title = platform::ResText(open ? kOpenMarkerTitle : kSaveMarkerTitle);
    if (dialog.DoModal() != platform::IDOK)
        return {};
    std::string path = dialog.GetPathName();
    // Only a name to save gets the extension, and only when it has none: "summer" becomes
    // "summer.dsp", while "summer.v2" stays as typed.
    if (!open && !path.empty() && std::filesystem::path(path).extension().empty())
        path += ".dsp";
    return path;
}

// Only the cut/plot order mode is left; any other tool mode the user has chosen stays on.
void LeaveCutOrder()
{
    if (MarkerPaint().BoardToolMode == kCutPlotOrderToolMode)
        MarkerPaint().BoardToolMode = 0;
}

void RefreshTitleAndBars()
{
    UpdateMainTitle();
    if (CMainFrame* frame = MainFrame())
        frame->UpdateCommandUI();
}

// The program set to follow a save runs only after a successful write. On failure the user has
// already been told, so callers just stop.
bool WriteMarker(const std::string& path)
{
    if (SaveMarkerFile(path.c_str())) {
        RunPostSaveProgram(path);
        return true;
    }
    platform::ShowMessage(platform::ResText(kSaveMarkerFailure) + "\n" + path + ": " +
                              LastMarkerWriteProblem(),
                          AppName(), platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

}  // namespace

// Gives each style at most one message, not found or modified, and joins the messages with blank
// lines; an empty result means there is nothing to tell. Entries that lead to the same message are
// reported once.
std::string StyleFileWarnings()
{
    const MarkerState& m = Marker();
    std::vector<std::string> messages;
    for (int i = 0; i < m.Styles.count; ++i) {
        const StyleEntry& style = m.Styles.styles[static_cast<std::size_t>(i)];
        const std::string path(style.path);
        if (path.empty() || IsClipboardStyle(path))
            continue;
        const std::string name = FileNamePart(path);
        std::string message;
        std::time_t modified = 0;
        // The bare file name is tried as well, relative to the current folder, so a style whose
        // stored folder does not exist here can still be found.
        if (!Readable(path) && !Readable(name)) {
            // A stored time of 0 leaves nothing to compare with. The stored path is asked first,
            // and the bare name only when that fails.
            message = Formatted(kStyleNotFound, path);
        } else if (style.fileTime != 0 &&
                   (ModificationTime(path, &modified) || ModificationTime(name, &modified)) &&
                   modified > static_cast<std::time_t>(style.fileTime) + kStyleTimeSlack) {
            // ctime_r writes 26 bytes, ending in a line break that would split the message, so it
            // is stripped below.
            char when[64] = {};
            ctime_r(&modified, when);
            std::string text = when;
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            std::string format = platform::ResText(kStyleModified);
            char line[1024];
            // The resource string must take two strings, the path and then the time. A longer
            // result is cut at 1023 characters.
            std::snprintf(line, sizeof line, format.c_str(), path.c_str(), text.c_str());
            message = line;
        }
        if (!message.empty() && std::find(messages.begin(), messages.end(), message) == messages.end())
            messages.push_back(message);
    }
    std::string all;
    for (const std::string& message : messages)
        all += (all.empty() ? "" : "\n\n") + message;
    return all;
}

// A nonzero replace clears the present marker before the file is read, so the caller must have
// asked about unsaved changes first; zero merges the file into the present marker. Returns what
// the reader returned, or 0 for an empty path, which touches nothing.
int OpenMarkerFile(platform::Window* owner, const std::string& path, int replace)
{
    if (path.empty())
        return 0;
    LeaveCutOrder();
    if (replace)
        NewMarker(1);
    CallDisplay(DisplayHooks().ShowWaitCursor, true);
    // Replacing reads with mode 0. A merge takes -1 when the MergeVertical setting is nonzero and
    // 1 otherwise, which is also the default.
    const int mode =
        replace                                                                                           ? 0
        : platform::GetProfileInt(platform::kVelmoraIni, kMarkerSettingsSection, "MergeVertical", 0) != 0 ? -1
                                                                                                          : 1;
    // The pieces are fitted to a defined marker below.
    const int result = ReadMarkerFile(path.c_str(), mode, true);
    MarkerState& m = Marker();
    if (result) {
        // A merge keeps the marker's own name and leaves the recent list alone.
        if (replace) {
            SetMarkerFilePath(path);
            RecentMarkers().Add(path);
        }
        WindowLayoutState& layout = WindowLayout();
        // Pieces switch the piece bar on, but a marker without any does not switch it off.
        if (m.Pieces.count > 0)
            layout.PieceBarShown = 1;
        // Starts from hidden on each read. The size list shows only beside the piece bar, and only
        // if some style has more than one size and a name other than "###"; the first such style
        // settles it.
        layout.SizeListShown = 0;
        if (layout.PieceBarShown)
            for (int i = 0; i < m.Styles.count; ++i) {
                const StyleEntry& style = m.Styles.styles[static_cast<std::size_t>(i)];
                if (style.sizeCount > 1 && std::string(style.name) != "###") {
                    layout.SizeListShown = 1;
                    break;
                }
            }
        RebuildPieceBar();
        LayoutMarkerWindows(ClassicLayer().ClassicMainWindow, 1);
        // Pieces beyond the marker's end (a marker saved by another program) make it longer.
        if (IsMarkerDefined())
            FitItemsToMarker(1, 0);
        RefreshMarkerWindows(1, 1, 1);
        BoardZoomBack(1, 0);
        UpdateUsedLengthLine(0.0);
        // A batch is spared the check, since its message would wait for a user.
        if (MarkerSettings().DSNcheck && !BatchHandOver().BatchRunning && m.Styles.count > 0) {
            const std::string warnings = StyleFileWarnings();
            if (!warnings.empty())
                platform::ShowMessage(warnings, AppName(), platform::MB_OK | platform::MB_ICONWARNING);
        }
    } else if (replace) {
        // Clears whatever the failed read left behind, so the user ends with a new marker instead
        // of a partial one. A failed merge does not come here and keeps the present marker.
        NewMarker(1);
    }
    (void)owner;
    UpdateStatusLine(nullptr);
    m.MarkerModified = 0;
    CallDisplay(DisplayHooks().ShowWaitCursor, false);
    RefreshTitleAndBars();
    return result;
}

// Finds out by trying: the file is opened for appending and closed again. With a null owner the
// answer comes without a message.
int CheckFileWritable(platform::Window* owner, const std::string& path)
{
    std::error_code ec;
    const bool existed = std::filesystem::exists(path, ec);
    bool ok = false;
    // Why it cannot be written, told after the path: a missing folder, a folder of that
    // name, or what the system said when the file was tried.
    std::string why = path.empty() ? std::string("no file name") : platform::WriteProblem(path);
    if (!path.empty() && !(existed && std::filesystem::is_directory(path, ec))) {
        // Cleared so that an older error is not reported as the reason for this one.
        errno = 0;
        // Append mode leaves an existing file's contents alone, where "wb" would empty it. A file
        // that was not there before is made by this test and removed again.
        if (std::FILE* f = std::fopen(path.c_str(), "ab")) {
            std::fclose(f);
            ok = true;
            if (!existed)
                std::filesystem::remove(path, ec);
        } else if (why.empty()) {
            // The system's error is used only when WriteProblem gave no reason of its own.
            why = errno != 0 ? platform::WriteErrorText(errno) : "it could not be made";
        }
    }
    if (!ok && owner != nullptr) {
        std::string text = Formatted(kFileUnwritable, path);
        if (!why.empty())
            text += "\n" + why;
        platform::ShowMessage(text, AppName(), platform::MB_OK | platform::MB_ICONWARNING);
    }
    return ok ? 1 : 0;
}

// Here current means two things: the dialog starts at the present marker's path, and a loaded file
// replaces that marker. So open 1, current 0, load 1 merges; open 1, current 1, load 0 only picks
// a name; open 0 picks a name and checks that it can be written. The name reaches out before that
// check, so callers must go by the result.
int MarkerFileDialog(platform::Window* owner, int open, int current, std::string* out, int load)
{
    const std::string initial = current ? ClassicLayer().CurrentMarkerPath : std::string();
    const std::string name = AskMarkerName(owner, open != 0, initial);
    if (name.empty())
        return 0;
    if (out != nullptr)
        *out = name;
    if (open)
        return load ? OpenMarkerFile(owner, name, current) : 1;
    return CheckFileWritable(owner, name);
}

int WarnIncompleteSolution(platform::Window* owner)
{
    (void)owner;
    const std::string format = platform::ResText(kIncompleteSolution);
    if (format.empty())
        return 1;
    CountAllPlacedInstances(0);
    int total = 0, surplus = 0, placed = 0;
    GetMarkerCompletion(&total, &surplus, &placed);
    // Surplus pieces do not make up for missing ones. With 20 wanted, 21 placed and 3 of them
    // surplus, 18 count, so the user is asked with the figures 18 and 20.
    if (placed - surplus >= total)
        return 1;
    char text[512];
    std::snprintf(text, sizeof text, format.c_str(), placed - surplus, total);
    return platform::ShowMessage(text, AppName(), platform::MB_OKCANCEL | platform::MB_ICONWARNING) ==
                   platform::IDOK
               ? 1
               : 0;
}

// Returns IDYES to write the log line, IDNO to save without it and IDCANCEL to give up the save. A
// batch gets its answer from the settings without a question.
int AskWriteJobLog()
{
    ClassicLayerState& s = ClassicLayer();
    const MarkerSettingsState& st = MarkerSettings();
    // Stays set through all the questions below and is cleared just before the single return; an
    // early return added between would leave it on.
    s.ModalDialogActive = 1;
    int answer = platform::IDNO;
    if (BatchHandOver().BatchRunning) {
        answer = st.JobLogEnabled ? platform::IDYES : platform::IDNO;
    } else if (IsMarkerDefined()) {
        // The warning comes even when the log is switched off, so an incomplete marker can still
        // stop the save. Without items or with the log off the answer stays IDNO.
        if (!WarnIncompleteSolution(s.ClassicMainWindow))
            answer = platform::IDCANCEL;
        else if (Marker().Items.count > 0 && st.JobLogEnabled)
            answer = platform::ShowMessage(platform::ResText(kWriteLogQuestion), AppName(),
                                           platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    }
    // A history that keeps a version of every save asks for its comment; only OK lets the
    // log line follow.
    CVersionsData* history = MarkerReadWrite().History();
    if (answer != platform::IDCANCEL && !BatchHandOver().BatchRunning && history != nullptr &&
        history->GetAutomaticSaveVersion()) {
        CCommentDlgLaymor comment(s.ClassicMainWindow);
        // Cancelling the comment drops the log line but not the save: IDYES turns into IDNO, never
        // into IDCANCEL.
        if (comment.DoModal() != platform::IDOK && answer == platform::IDYES)
            answer = platform::IDNO;
    }
    s.ModalDialogActive = 0;
    return answer;
}

void RunPostSaveProgram(const std::string& markerPath)
{
    // Called for every marker WriteMarker has written; both the switch and a program name are
    // needed. The program is started detached, so the save does not wait for it.
    const MarkerSettingsState& st = MarkerSettings();
    // The program and the file as an argument list: no shell ever reads them.
    if (st.PostSaveRun && !st.PostSave.empty())
        platform::SpawnDetached({platform::MapPath(st.PostSave), markerPath});
}

bool WriteJobLogLine(const std::string& markerPath, std::string* problem)
{
    // A marker without items has nothing to log and counts as success; problem is then left
    // untouched.
    return Marker().Items.count == 0 || WriteJobLog(nullptr, 1, markerPath.c_str(), 1, problem) != 0;
}

// The name comes first, then the log question, then the write. Cancelling either or a failed write
// returns false with the marker's path and modified flag as they were.
bool SaveMarkerAsCommand(platform::Window* owner)
{
    std::string name;
    if (!MarkerFileDialog(owner, 0, 1, &name, 0))
        return false;
    const int answer = AskWriteJobLog();
    if (answer == platform::IDCANCEL)
        return false;
    if (!WriteMarker(name))
        return false;
    // Only a written marker takes the new name and gets its log line.
    Marker().MarkerModified = 0;
    SetMarkerFilePath(name);
    RecentMarkers().Add(name);
    if (answer == platform::IDYES)
        WriteJobLogLine(name);
    RefreshTitleAndBars();
    return true;
}

bool SaveMarkerCommand(platform::Window* owner)
{
    // A copy, so the name stays the same while SetMarkerFilePath below changes the stored path.
    const std::string path = ClassicLayer().CurrentMarkerPath;
    // A marker that has no file yet is saved under a name the user picks. Only that way asks about
    // the job log; a plain save does not.
    if (path.empty())
        return SaveMarkerAsCommand(owner);
    if (!WriteMarker(path))
        return false;
    Marker().MarkerModified = 0;
    SetMarkerFilePath(path);
    RecentMarkers().Add(path);
    RefreshTitleAndBars();
    return true;
}

int MergeMarkerCommand(platform::Window* owner)
{
    if (Marker().NestingBusyState != 0)
        return 0;
    LeaveCutOrder();
    HideFloatingWindows();
    const int merged = MarkerFileDialog(owner, 1, 0, nullptr, 1);
    // A cancelled or failed merge added nothing, so the nesting world is marked stale only on
    // success.
    if (merged)
        SetNestingWorldStale(1);
    return merged;
}

platform::RecentFileList& RecentMarkers()
{
    // The programs share velmora.ini: Laymor's list has a section of its own.
    static platform::RecentFileList list(platform::kVelmoraIni, "Laymor Recent File List", 4);
    return list;
}

void ForgetRecentMarkers() { RecentMarkers().Forget(); }
VELMORA_STATE_RESET(Shell, ForgetRecentMarkers);

// Only picks the name and leaves the loading to the caller, as load is 0. When it returns 0, out
// has not been written.
int ChooseMarkerToOpen(std::string* out)
{
    MarkerState& m = Marker();
    if (m.NestingBusyState != 0)
        return 0;
    HideFloatingWindows();
    // A modified marker is asked about before anything is chosen: Cancel keeps it.
    if (!ConfirmDiscardMarker(ClassicLayer().ClassicMainWindow))
        return 0;
    const int chosen = MarkerFileDialog(ClassicLayer().ClassicMainWindow, 1, 1, out, 0);
    SetNestingWorldStale(1);
    return chosen;
}

// Returns 0 when the user keeps the modified marker. During a nesting run it returns 1 with
// nothing opened, where ChooseMarkerToOpen returns 0.
int OpenMarkerDocument(const std::string& name)
{
    if (Marker().NestingBusyState != 0)
        return 1;
    if (!ConfirmDiscardMarker(ClassicLayer().ClassicMainWindow))
        return 0;
    const int result = OpenMarkerFile(ClassicLayer().ClassicMainWindow, name, 1);
    SetNestingWorldStale(1);
    return result;
}

int NewMarkerDocument()
{
    ClassicLayerState& s = ClassicLayer();
    if (s.ClassicMainWindow == nullptr)
        return 1;
    if (Marker().NestingBusyState != 0)
        return 0;
    if (!ConfirmDiscardMarker(s.ClassicMainWindow))
        return 0;
    HideFloatingWindows();
    // With no path set, the next save asks for a name instead of writing over the previous
    // marker's file.
    SetMarkerFilePath("");
    NewMarker(1);
    {
        CMarkerDefinitionDlg definitions(s.ClassicMainWindow, s.ResourceModule, false);
        // The dialog's result is not used: the old marker is already gone, so cancelling still
        // leaves the new one. The block ends the dialog's life before the board is redrawn.
        definitions.DoModal();
    }
    UpdateBoardView();
    RefreshTitleAndBars();
    return 1;
}

}  // namespace laymor
