#include "patrona/shell/FileCommands.h"

#include "patrona/shell/CadImport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>
#include <strings.h>

#include "lumdialogs/FileSelect.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/AllDataImporter.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/designfile/records/PieceRecords.h"
#include "patrona/rulebar/RuleLibraryBarFile.h"
#include "patrona/shell/DesignPictures.h"
#include "patrona/shell/DesignVersions.h"
#include "patrona/dialogs/BasicShapeDlgs.h"
#include "patrona/dialogs/CurveBar.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/shell/DockBars.h"
#include "patrona/shell/ExchangeExportCommands.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PieceListBar.h"
#include "patrona/shell/PiecePlacement.h"
#include "patrona/shell/PiecesBar.h"
#include "patrona/shell/PlotCommands.h"
#include "patrona/shell/PlotterSetup.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/shell/ShellServices.h"
#include "datrix/GenString.h"
#include "fitora/entry/FitoraExports.h"
#include "platform/HookSlots.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/recentfiles.h"
#include "platform/text.h"
#include "platform/StateReset.h"

namespace {

// The curves measured on the design that was open name its pieces by object ids, which the
// next design's pieces may take again: they go with their design.
void ForgetDesignCurves()
{
    if (ToolWindows().CurveBar)
        ToolWindows().CurveBar->ClearCurves();
}

// The recent-file list: four entries in velmora.ini.
platform::RecentFileList& Recent()
{
    static platform::RecentFileList list(platform::kVelmoraIni, "Recent File List", 4);
    return list;
}

int PieceCount() { return Design().PieceArray ? Design().PieceArray->GetSize() : 0; }
int PieceCountWithoutTemplate() { return Design().PieceArray ? Design().PieceArray->GetCount(1) : 0; }

std::string FileTitle(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string NormalPath(const std::string& path) { return platform::RecentFileList::NormalPath(path); }

// The windows that show the design after it was replaced.
void RefreshDesignWindows()
{
    if (ProgramWindows().PieceListBar)
        ProgramWindows().PieceListBar->Refresh();
    RefreshPiecesBar();
    RefreshGradeDialogBar();
    // The curves follow the pieces; the bar's rows are the design's sizes.
    if (ToolWindows().CurveBar)
        ToolWindows().CurveBar->OnRecomputeCurves();
    InvalidateBoard();
    if (ProgramWindows().MainWindow) {
        ProgramWindows().MainWindow->LayoutClientArea();
        ProgramWindows().MainWindow->UpdateCommandUI();
    }
}

// A file named backup.dsn (or backup) of any case.
bool IsBackupName(const std::string& path)
{
    std::string name = FileTitle(path);
    const size_t dot = name.find_last_of('.');
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    if (dot != std::string::npos)
        name.resize(dot);
    return strcasecmp(name.c_str(), "backup") == 0 && (ext.empty() || strcasecmp(ext.c_str(), ".dsn") == 0);
}

void OfferSaveAsForBackup()
{
    if (!IsBackupName(DesignPath()))
        return;
    if (AppMessageBox(platform::ResText(MsgBackupOpened), platform::MB_YESNO | platform::MB_ICONQUESTION |
                                                              platform::MB_TASKMODAL) == platform::IDYES)
        OnSaveDesignAs();
}

// Splits a configured command line into words; double quotes group blanks into a word.
std::vector<std::string> SplitCommandLine(const std::string& line)
{
    std::vector<std::string> words;
    std::string cur;
    bool quoted = false, inWord = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                words.push_back(cur);
            cur.clear();
            inWord = false;
        } else {
            cur += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(cur);
    return words;
}

// What a damaged file gave: the design stands in the document, the text says how it
// was read. Empty for a file that read whole.
struct CRecovery {
    int result = DesignReadOk;
    std::string text;
};

// What a read recovered: its pieces, then their points.
std::pair<int, int> RecoveredAmount()
{
    int points = 0;
    for (int i = 0; i < PieceCountWithoutTemplate(); ++i)
        if (const Celement* piece = Design().PieceArray->GetAt(i))
            points += piece->GetPointCount();
    return {PieceCountWithoutTemplate(), points};
}

// Where the last read found the damage and, when it was a number that no design holds,
// which number.
std::string DamageOfLastRead()
{
    std::string text = DesignOpenProblemText(DesignOpenProblem::Damaged, LastDesignReadErrorPosition());
    double value = 0.0;
    if (!LastDesignReadDamagedReal(&value))
        return text;
    char number[32];
    std::snprintf(number, sizeof number, "%g", value);
    text += " ";
    text += std::isnan(value)   ? platform::ResText(MsgDamagedNotANumber)
            : std::isinf(value) ? platform::ResText(MsgDamagedInfinite)
                                : platform::FillPlaceholder(platform::ResText(MsgDamagedBeyondLimit), number);
    return text;
}

// Reads a file; a damaged one a second time the other way (first sections or all), and
// a third time the first way when the second recovered less: the read that recovered more
// pieces (then points) stands, on a tie the second when it read to its end.
CRecovery ReadWithFallbacks(const std::string& path)
{
    const int firstWay = UseFirstSections();
    CRecovery out;
    out.result = OpenDesignFile(path);
    if (out.result != DesignReadFailed || LastDesignOpenProblem() != DesignOpenProblem::Damaged)
        return out;
    const std::pair<int, int> first = RecoveredAmount();
    const std::string damaged = DamageOfLastRead();
    ClearDesign(1, 0, 0);
    UseFirstSections() = firstWay ? 0 : 1;
    const int second = OpenDesignFile(path);
    UseFirstSections() = 0;  // also when the file went before it was read
    const std::pair<int, int> other = RecoveredAmount();
    if (other > first || (other == first && second == DesignReadOk)) {
        out.result = second;
        // The other sections read to their end: the file is still damaged.
        const int recovered = second != DesignReadOk ? MsgRecoveredUpToDamage
                              : firstWay             ? MsgRecoveredSecondSections
                                                     : MsgRecoveredFirstSections;
        out.text = damaged + "\n" +
                   platform::FillPlaceholder(platform::ResText(recovered), std::to_string(other.first));
        return out;
    }
    ClearDesign(1, 0, 0);
    UseFirstSections() = firstWay;
    out.result = OpenDesignFile(path);
    UseFirstSections() = 0;
    const int kept = PieceCountWithoutTemplate();
    out.text =
        damaged + "\n" +
        (kept > 0 ? platform::FillPlaceholder(platform::ResText(MsgRecoveredUpToDamage), std::to_string(kept))
                  : platform::ResText(MsgNothingRecovered));
    if (out.result == DesignReadOk)
        out.result = DesignReadFailed;  // changed under the reads: still a damaged file
    return out;
}

// Open, shared by the dialog, the command line and the recent-file list. listed (when
// given) tells whether the file went into the recent-file list (it brought a design).
int OpenDesignFrom(const std::string& path, bool* listed = nullptr)
{
    if (listed)
        *listed = false;
    // What is no design file is refused before the open design goes.
    if (const DesignOpenProblem problem = ProbeDesignPath(path); problem != DesignOpenProblem::None) {
        AppMessageBox(path + "\n" + DesignOpenProblemText(problem, -1),
                      platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return DesignReadFailed;
    }
    CreateUndoManager();
    ClearDesign(1, 0, 0);
    ForgetDesignCurves();
    const CRecovery read = ReadWithFallbacks(path);
    const int r = read.result;
    const bool damaged = !read.text.empty();
    if (r != DesignReadOk || damaged) {
        if (PieceCountWithoutTemplate() == 0)
            ClearDesign(1, 0, 0);
        if (r != DesignOpenCancelled) {
            const std::string why =
                damaged ? read.text
                        : DesignOpenProblemText(LastDesignOpenProblem(), LastDesignReadErrorPosition());
            AppMessageBox(path + "\n" + why, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        }
    }
    if (r == DesignReadOk || PieceCountWithoutTemplate() > 0) {
        // The equal-segment sets read find their members again and each its reference
        // stretch: an edit of one member then brings the others along (read as they were,
        // the sets kept nothing equal).
        UpdateEqualSegments(1);
        AddToRecentFiles(path);
        if (listed)
            *listed = true;
        ReadOnlyDesign() = DesignOpenedReadOnly();
        if (ProgramWindows().MainWindow)
            ProgramWindows().MainWindow->UpdateMainTitle(path);
        else
            DesignPath() = path;
        Design().DocumentModified = 0;
        DesignReadDamaged() = damaged || r != DesignReadOk ? 1 : 0;
    } else {
        // The design that was open is gone (also when the user declined a file in use):
        // the empty one has no file to be saved over.
        if (ProgramWindows().MainWindow)
            ProgramWindows().MainWindow->UpdateMainTitle("");
        else
            DesignPath().clear();
        ReadOnlyDesign() = 0;
        DesignReadDamaged() = 0;
    }
    FitViewToBoardPieces();
    RefreshDesignWindows();
    DesignRuleLibraryOpen();
    return r;
}

}  // namespace

bool QuerySaveModified()
{
    if (!Design().DocumentModified)
        return true;
    const std::string name = DesignPath().empty() ? UntitledName() : FileTitle(DesignPath());
    const std::string text = platform::FillPlaceholder(platform::ResText(MsgSaveChanges), name);
    switch (AppMessageBox(text, platform::MB_YESNOCANCEL | platform::MB_ICONEXCLAMATION)) {
    case platform::IDYES: return OnSaveDesign() == 1;
    case platform::IDNO: return true;
    default: return false;
    }
}

bool QueryRuleLibraryBeforeReplacing(bool onlyTheDesigns)
{
    // New leaves a library the design does not name in the bar.
    if (onlyTheDesigns && DesignRecords().DesignRuleLibrary.empty())
        return true;
    return RuleLibraryQueryClose();
}

bool OnNewDesign()
{
    if (!QuerySaveModified() || !QueryRuleLibraryBeforeReplacing(true))
        return false;
    CreateUndoManager();
    ReadOnlyDesign() = 0;
    DesignReadDamaged() = 0;
    if (ProgramWindows().MainWindow)
        ProgramWindows().MainWindow->UpdateMainTitle("");
    else
        DesignPath().clear();
    CloseHeldDesignFile();
    ClearDesign(1, 0, 0);
    ForgetDesignCurves();
    DesignRecords().DesignPictureAutomatic = 1;
    DesignRecords().DesignPicture.clear();
    DesignRecords().DesignHasSharedModelData = 0;
    DesignRecords().ObjectStreamVersion = 0.0;
    DesignRecords().DimensionBlock.clear();
    DesignRecords().ImageBlock.clear();
    DesignRecords().StitchBlock.clear();
    Design().DocumentModified = 0;
    PieceSnapSettings().SnapToContoursIntersections = 1;
    RefreshDesignWindows();
    return true;
}

int OpenDesign(const std::string& path, int fromDialog)
{
    (void)fromDialog;
    OpenDesignFrom(path);
    return 0;
}

std::string DesignOpenProblemText(DesignOpenProblem problem, long offset)
{
    switch (problem) {
    case DesignOpenProblem::None: return {};
    case DesignOpenProblem::Missing: return platform::ResText(MsgFileMissing);
    case DesignOpenProblem::Folder: return platform::ResText(MsgFileIsFolder);
    case DesignOpenProblem::NotRegular: return platform::ResText(MsgFileNotRegular);
    case DesignOpenProblem::NoPermission: return platform::ResText(MsgFileNoPermission);
    case DesignOpenProblem::Empty: return platform::ResText(MsgFileEmpty);
    case DesignOpenProblem::Damaged:
        return platform::FillPlaceholder(platform::ResText(MsgFileDamagedAt),
                                         std::to_string(std::max(0L, offset)));
    case DesignOpenProblem::Unreadable: break;
    }
    return platform::ResText(MsgFileUnreadable);
}

int& DesignReadDamaged()
{
    static int damaged = 0;
    return damaged;
}
VELMORA_STATE_STRUCT(Shell, DesignReadDamaged);

namespace {

// The dialog, then the file it chose opened (or converted); false when cancelled.
bool AskAndOpenDesign(bool firstSections)
{
    std::string path;
    int size = -1;
    const std::string firstTitle = platform::ResText(MsgFirstSectionsTitle);
    const char* title = firstSections ? firstTitle.c_str() : nullptr;
    const std::string folder = DesignFolder();
    if (!SelectFileDsn(1, "", title, nullptr, BoardViewState().BoardWindow, path, folder.c_str(), nullptr,
                       &size) ||
        path.empty())
        return false;
    if (size >= 0) {
        // A made-to-measure style: its pieces join the design.
        ImportSharedModelFile(path, size);
        RefreshDesignWindows();
        return true;
    }
    const int templates = TemplatePieceIndex() >= 0 ? 1 : 0;
    const int previous = UseFirstSections();
    if (firstSections)
        UseFirstSections() = 1;
    const int r = OpenDesignFrom(path);
    UseFirstSections() = previous;
    if (r == DesignReadOk)
        ReportEmptyOpen(templates);
    OfferSaveAsForBackup();
    return true;
}

}  // namespace

bool OnOpenDesign(bool firstSections)
{
    if (!QuerySaveModified() || !QueryRuleLibraryBeforeReplacing(false))
        return false;
    CreateUndoManager();
    const bool opened = AskAndOpenDesign(firstSections);
    LimitIntersectionSnapping(1);
    return opened;
}

int OnOpenRecentFile(int id)
{
    const int entry = id - FileCmdRecentFirst;
    if (entry < 0 || entry >= int(RecentFiles().size()))
        return 1;
    if (!QuerySaveModified() || !QueryRuleLibraryBeforeReplacing(false))
        return 1;
    const std::string path = RecentFiles()[size_t(entry)];
    bool listed = false;
    const int r = OpenDesignFrom(path, &listed);
    // An entry whose file could not be opened (gone, or no design file) was reported and
    // leaves the list; one the user declined (a file in use) stays.
    if (!listed && r != DesignOpenCancelled)
        Recent().Remove(path);
    if (r == DesignReadOk)
        ReportEmptyOpen(TemplatePieceIndex() >= 0 ? 1 : 0);
    OfferSaveAsForBackup();
    LimitIntersectionSnapping(1);
    return 1;
}

int ImportSharedModelFile(const std::string& path, int size)
{
    CAllDataImporter importer(path, size);
    if (importer.ImportAllDataFile())
        return 1;
    AppMessageBox(importer.GetError(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return 0;
}

CStyleDatabaseHooks& StyleDatabaseHooks()
{
    static CStyleDatabaseHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CStyleDatabaseHooks, StyleDatabaseHooks, GetMultiDimSet);

CStyleDatabaseBinding& StyleDatabaseBinding()
{
    static CStyleDatabaseBinding binding;
    return binding;
}
VELMORA_STATE_STRUCT(Document, StyleDatabaseBinding);

namespace {
// The library stays loaded while its entry may be called.
platform::Module& StyleDatabaseModule()
{
    static platform::Module module;
    return module;
}
}  // namespace

void InstallStyleDatabase(platform::Window* parent)
{
    const std::string path = StyleDatabaseBinding().library.empty()
                                 ? platform::ProgramDirectory() + "/libFitora.so"
                                 : StyleDatabaseBinding().library;
    platform::Module module(path);
    const auto select =
        module.IsLoaded() ? module.Function<GetMultiDimSetFunction>("GetMultiDimSet") : nullptr;
    if (!select)
        return;
    StyleDatabaseModule() = std::move(module);
    // The library fills the list of the data model's strings; the hook takes plain texts.
    StyleDatabaseHooks().GetMultiDimSet = [select, parent](std::vector<std::string>& paths) {
        CGenStrArray list;
        const int picked = select(&list, parent);
        for (int i = 0; i < list.GetSize(); ++i)
            if (const CGenString* s = list.GetString(i); s && static_cast<const char*>(*s))
                paths.emplace_back(static_cast<const char*>(*s));
        return picked;
    };
}

int OnStyleDatabaseSelect()
{
    const auto& select = StyleDatabaseHooks().GetMultiDimSet;
    if (!select) {
        AppMessageBox(
            "Find GetMultiDimSet function in Fitora.dll failed\n\nThe style database is not installed "
            "with this version of Patrona, so no style can be taken from it.",
            platform::MB_OK);
        return 0;
    }
    std::vector<std::string> paths;
    if (!select(paths) || paths.empty())
        return 0;
    CAllDataImporter importer(paths.front(), -1);
    const int converted = importer.ImportAllDataFile();
    if (converted)
        RefreshDesignWindows();
    return converted;
}

void ReportEmptyOpen(int templateCount)
{
    if (PieceCount() > templateCount)
        return;
    std::string text = platform::ResText(MsgEmptyOpen);
    if (PieceRecordVersion() - PieceRecordVersionWritten > 0.0005)
        text += "\n" + platform::ResText(MsgNewerVersion);
    AppMessageBox(text, platform::MB_OK | platform::MB_ICONQUESTION | platform::MB_TASKMODAL);
}

int SaveDesignTo(const std::string& path)
{
    if (path.empty())
        return 0;
    // The program writes design files only: a made-to-measure document (.cus) is read by
    // Open, but a design written under its name would claim a format it does not hold. Save
    // refuses a design held under such a name (an earlier save wrote it there) as Save as
    // refuses the name.
    if (const std::string ext = std::filesystem::path(path).extension().string();
        ext.size() == 4 && platform::EqualNoCase(ext, ".cus")) {
        AppMessageBox(platform::FillPlaceholder(platform::ResText(MsgNoMadeToMeasureSave), FileTitle(path)),
                      platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return 0;
    }
    // A tool's step under way is given up as Escape gives it up: what its first click put in
    // a piece is no part of the design the file keeps.
    if (ToolModeState().ToolSubState != 0)
        ToolKeyDown(VkEscape);
    if (!StoreVersionBeforeSave())
        return 0;
    if (DesignRecords().DesignPictureAutomatic == 1)
        BuildDesignPreview();
    if (!SaveDesignFile(path, SaveScopeDesign, 0, 0))
        return 0;
    ReadOnlyDesign() = 0;
    DesignReadDamaged() = 0;
    if (ProgramWindows().MainWindow)
        ProgramWindows().MainWindow->UpdateMainTitle(path);
    else
        DesignPath() = path;
    AddToRecentFiles(path);
    Design().DocumentModified = 0;
    RunProgramAfterSave(path);
    if (ProgramWindows().MainWindow)
        ProgramWindows().MainWindow->UpdateCommandUI();
    return 1;
}

int OnSaveDesign()
{
    if (DesignPath().empty() || ReadOnlyDesign())
        return OnSaveDesignAs();
    if (DesignReadDamaged()) {
        // The file holds more than was recovered: overwriting it is the user's choice.
        const std::string text =
            platform::FillPlaceholder(platform::ResText(MsgSaveOverDamaged), FileTitle(DesignPath()));
        switch (AppMessageBox(text, platform::MB_YESNOCANCEL | platform::MB_ICONEXCLAMATION |
                                        platform::MB_DEFBUTTON2)) {
        case platform::IDYES: break;
        case platform::IDNO: return OnSaveDesignAs();
        default: return 0;
        }
    }
    return SaveDesignTo(DesignPath());
}

int OnSaveDesignAs()
{
    std::string path;
    // The design's own file names the folder to start in.
    const std::string name = DesignPath().empty() ? std::string() : NormalPath(DesignPath());
    const std::string folder = DesignFolder();
    if (!SelectFileDsn(0, name.c_str(), nullptr, nullptr, BoardViewState().BoardWindow, path,
                       folder.c_str()) ||
        path.empty())
        return 0;
    return SaveDesignTo(path);
}

std::vector<std::string> AfterSaveArguments(const std::string& savedPath)
{
    const std::string app = AppTitle();
    const std::string run = platform::GetProfileString(platform::kVelmoraIni, app, "RunExeAfterSave", "YES");
    if (run.empty() || (run[0] != 'Y' && run[0] != 'y'))
        return {};
    std::vector<std::string> argv =
        SplitCommandLine(platform::GetProfileString(platform::kVelmoraIni, app, "ExeAfterSave", ""));
    if (argv.empty())
        return {};
    argv.push_back(savedPath);
    return argv;
}

void RunProgramAfterSave(const std::string& savedPath)
{
    const std::vector<std::string> argv = AfterSaveArguments(savedPath);
    if (argv.empty())
        return;
    if (platform::SpawnDetached(argv) < 0)
        AppMessageBox(platform::FillPlaceholder(platform::ResText(MsgAfterSaveFailed), argv[0]),
                      platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void LoadRecentFiles() { Recent().Load(); }

const std::vector<std::string>& RecentFiles() { return Recent().Files(); }

void AddToRecentFiles(const std::string& path) { Recent().Add(path); }

std::string DesignFolder()
{
    if (!DesignPath().empty())
        return std::filesystem::path(NormalPath(DesignPath())).parent_path().string();
    return platform::GetProfileString(platform::kVelmoraIni, "ExtPath", "dsn", "");
}

void RegisterFileCommands()
{
    // Boxes without a remembered folder of their own start with the design.
    SetFileDialogFallbackFolder(DesignFolder);
    auto always = [](platform::CommandUI&) {};
    // A new design starts with the rectangle piece the user asks for (none on Cancel).
    RegisterShellCommand(
        FileCmdNew,
        [] {
            if (OnNewDesign())
                RunBasicShapeCommand(RectanglePieceCommand);
        },
        always);
    RegisterShellCommand(
        FileCmdOpen, [] { OnOpenDesign(false); }, always);
    RegisterShellCommand(
        FileCmdOpenFirstSections, [] { OnOpenDesign(true); }, always);
    RegisterShellCommand(
        FileCmdStyleDatabase, [] { OnStyleDatabaseSelect(); }, always);
    RegisterShellCommand(
        FileCmdSave, [] { OnSaveDesign(); }, [](platform::CommandUI& ui) { ui.enabled = PieceCount() > 0; });
    RegisterShellCommand(
        FileCmdSaveAs, [] { OnSaveDesignAs(); },
        [](platform::CommandUI& ui) { ui.enabled = PieceCountWithoutTemplate() > 0; });
    RegisterPlotterSetupCommand();
    RegisterExchangeExportCommands();
    RegisterCadImportCommand();
    RegisterPlotCommands();
    for (int id = FileCmdRecentFirst; id <= FileCmdRecentLast; ++id)
        RegisterShellCommand(
            id, [id] { OnOpenRecentFile(id); },
            [id](platform::CommandUI& ui) {
                ui.text = Recent().MenuText(id - FileCmdRecentFirst, &ui.enabled);
            });
    RegisterShellCommand(
        FileCmdExit,
        [] {
            if (ProgramWindows().MainWindow)
                ProgramWindows().MainWindow->OnClose();
        },
        always);
}

void ResetFileCommands()
{
    Recent().Forget();
    StyleDatabaseHooks() = CStyleDatabaseHooks();
}
VELMORA_STATE_RESET(Shell, ResetFileCommands);
