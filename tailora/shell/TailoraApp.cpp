#include "tailora/shell/TailoraApp.h"

#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "datrix/GenString.h"
#include "datrix/GradeVal.h"
#include "lumdialogs/LumDialogsDLL.h"
#include "platform/image.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/StateReset.h"
#include "renderix/document/RenderixApp.h"
#include "renderix/drawables/ElementsCntrl.h"
#include "renderix/ui/PleqFileDlg.h"
#include "resources/renderix_res/renderix_res.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/document/StyleStep.h"
#include "tailora/document/TailoraDoc.h"
#include "tailora/shell/DocumentCommands.h"
#include "tailora/bars/DockBars.h"
#include "tailora/bars/PiecePage.h"
#include "tailora/drape/MyDrapix.h"
#include "tailora/shell/MainFrame.h"
#include "tailora/shell/SplashWindow.h"
#include "tailora/shell/TailoraState.h"
#include "tailora/tools/ToolView.h"
#include "tailora/view/TailoraView.h"

namespace tailora {

namespace {

constexpr const char* kDirectories = "Directories";
constexpr const char* kCusFileDir = "CUSFileDir";
constexpr int kRecentFileCount = 4;
// The About box: the build, its date, and the version a new object stream carries.
constexpr double kBuild = 8.4;
constexpr const char* kBuildDate = "25-Jul-2001";
constexpr double kStreamVersion = 1.3;

std::string& FitoraLibrary()
{
    static std::string path;
    return path;
}
VELMORA_STATE_STRUCT(Shell, FitoraLibrary);

std::string AppName() { return platform::ResText(IdsAppName); }

void Tell(int format, const std::string& a, const std::string& b = "")
{
    char text[2048];
    std::snprintf(text, sizeof text, platform::ResText(format).c_str(), a.c_str(), b.c_str());
    platform::ShowMessage(text, AppName(), platform::MB_OK | platform::MB_ICONWARNING);
}

// A chosen name keeps "cus" or "cwb" (any case) as its last three characters; any other
// gets ".cus" after it.
std::string WithStyleExtension(const std::string& path)
{
    if (path.size() >= 3 && (strcasecmp(path.c_str() + path.size() - 3, "cus") == 0 ||
                             strcasecmp(path.c_str() + path.size() - 3, "cwb") == 0))
        return path;
    return path + ".cus";
}

class CAboutDlg : public platform::Dialog {
public:
    explicit CAboutDlg(platform::Window* parent) : platform::Dialog(IddTailoraAbout, parent)
    {
        const std::string path =
            (std::filesystem::path(platform::ProgramDirectory()) / "Splash.tif").string();
        m_picture = platform::LoadImageFile(path);
    }
    bool OnInitDialog() override
    {
        char text[64];
        std::snprintf(text, sizeof text, "Build %.2f", kBuild);
        SetDlgItemText(IdcAboutBuild, text);
        SetDlgItemText(IdcAboutDate, kBuildDate);
        std::snprintf(text, sizeof text, "Ver %.2f", kStreamVersion);
        SetDlgItemText(IdcAboutVersion, text);
        return platform::Dialog::OnInitDialog();
    }
    void OnPaint(platform::DC& dc) override
    {
        if (m_picture)
            dc.DrawBitmap(*m_picture, {12, 12, 408, 172});
    }

private:
    std::optional<platform::Bitmap> m_picture;
};

// Which of the style's sizes are shown, size by size.
std::vector<int> SizesShown(CAppData& data)
{
    std::vector<int> shown;
    const CSizeList* sizes = data.GetSizeList();
    for (int i = 0; i < sizes->GetSize(); ++i)
        shown.push_back(sizes->GetAt(i) != nullptr && sizes->GetAt(i)->GetVisible() ? 1 : 0);
    return shown;
}

// The sizes shown are the style's (its file keeps them), the list's own flag is not: after
// an undo or redo that gave back other sizes shown (View > All Sizes' step) the list shows
// them as given back, every size's outline worked out again, or the base size's alone.
void ShowSizesGivenBack(CAppData& data, const std::vector<int>& before)
{
    const std::vector<int> now = SizesShown(data);
    if (now == before)
        return;
    CSizeList* sizes = data.GetSizeList();
    bool others = false;
    for (int i = 0; i < sizes->GetSize(); ++i)
        others = others || (now[static_cast<std::size_t>(i)] && sizes->GetAt(i) != sizes->GetBaseSize());
    sizes->SetVisible(others ? 1 : 0);
    for (int i = 0; i < sizes->GetSize(); ++i)
        if (CSizeT* size = sizes->GetAt(i))
            size->SetVisible(now[static_cast<std::size_t>(i)]);
    if (CElementsCntrl* pieces = data.GetElements())
        pieces->RefreshAllContours(1);
}

}  // namespace

void SetFitoraLibrary(std::string path) { FitoraLibrary() = std::move(path); }

CTailoraApp* TailoraApp() { return ProgramState().app; }

void InstallTailoraHookSlots()
{
    // The drape library's control, unless a stand-in was put there before the start-up.
    if (!DrapeHooks().DrapeControlFactory)
        DrapeHooks().DrapeControlFactory = MakeDrapixControl;
    // Pieces moved or turned in the drape view while placing: the style as it stood is one
    // undo step (Edit > Undo gives the placements back), and the style is modified.
    DrapeHooks().PlacingChanges = [](CAllData& data) {
        CMainFrame* frame = GetMainFrame();
        if (frame == nullptr)
            return;
        for (const std::unique_ptr<CChildFrame>& child : frame->Children())
            if (CTailoraDoc& doc = child->Document(); &doc.m_data == &data) {
                CStyleStep step(doc.m_data);
                doc.SetModifiedFlag(true);
                frame->UpdateTitle();
                return;
            }
    };
    PageHooks().UpdateDrape = [](CTailoraDoc&) {
        if (CMyDrapix* drape = GetDrape())
            drape->Update();
    };
    DocHooks().DocumentLoaded = [](CTailoraDoc& doc) {
        // The folder of an opened style is where File Open starts next time.
        std::error_code ec;
        const std::string folder =
            std::filesystem::absolute(std::filesystem::path(doc.PathName()), ec).parent_path().string();
        platform::WriteProfileString(kTailoraIni, kDirectories, kCusFileDir, folder);
    };
    // The active style's solver status in the status bar's message pane: a solve that could
    // not hold its dimensions is told there, naming one.
    DocHooks().SolveStatus = [](CTailoraDoc& doc, const std::string& status) {
        if (TailoraApp() != nullptr && TailoraApp()->MainWnd() != nullptr &&
            TailoraApp()->MainWnd()->GetActiveDoc() == &doc)
            TailoraApp()->MainWnd()->SetStatusPaneText(PaneMessage, status);
    };
    // The outside 3D program named in [HandOff] Command gets the saved file's path as its
    // one argument, and the program waits for it; without a command nothing is sent.
    DocHooks().HandOff = [](const std::string& path) {
        const std::string command = platform::GetProfileString(kTailoraIni, "HandOff", "Command", "");
        if (!command.empty())
            platform::RunAndWait({platform::LocateProgram(command), platform::FileArgument(path)});
    };
}

CTailoraApp::CTailoraApp() : m_recent(kTailoraIni, "Recent File List", kRecentFileCount) { AddCommandRows(); }

CTailoraApp::~CTailoraApp()
{
    if (ProgramState().app == this)
        ProgramState().app = nullptr;
}

bool CTailoraApp::InitInstance(const std::string& file)
{
    ProgramState().app = this;
    // 1. Fitora by name; neither a missing library nor a missing entry is told here.
    const std::string library =
        FitoraLibrary().empty() ? platform::ProgramDirectory() + "/libFitora.so" : FitoraLibrary();
    platform::Module fitora(library);
    if (fitora.IsLoaded()) {
        m_pfnGetMultiDimSet = fitora.Function<GetMultiDimSetFunction>("GetMultiDimSet");
        m_pfnStoreData = fitora.Function<StoreDataFunction>("StoreData");
        m_fitora = std::move(fitora);
    } else {
        m_fitoraError = fitora.Error();
    }
    // 2. The splash, for a start with a person or off-screen alike.
    EnableSplash(true);
    // 7. The resources: the program's own, the drawing library's and the dialogs'.
    const platform::ResModule res = LoadTailoraRes();
    platform::SetAppResourceModule(res);
    platform::SetCurrentResourceModule(res);
    LoadRenderixRes();
    InitLUMDlgsDLL();
    RenderixApp().InitInstance();
    InstallTailoraHookSlots();
    m_recent.Load();
    // 10-12. The main frame.
    m_frame = std::make_unique<CMainFrame>();
    if (!m_frame->CreateMainFrame())
        return false;
    // 16-17. No argument: no document window. A file that does not open is told and the
    // program starts without it.
    if (!file.empty()) {
        CChildFrame* child = nullptr;
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) {
            auto doc = std::make_unique<CTailoraDoc>();
            std::string why;
            if (doc->OpenDocument(file, why))
                child = m_frame->AddChild(std::move(doc));
            else
                Tell(IdsStartFileFailed, file, why);
        } else {
            Tell(IdsStartFileFailed, file, "no such file");
        }
        if (child != nullptr) {
            m_recent.Add(file);
            if (child->View())
                child->View()->ZoomAll();
        }
    }
    m_frame->UpdateCommandUI();
    return true;
}

int CTailoraApp::ExitInstance()
{
    m_frame.reset();
    if (ProgramState().app == this)
        ProgramState().app = nullptr;
    return 0;
}

CChildFrame* CTailoraApp::OpenDocumentFile(const std::string& path)
{
    CChildFrame* child = OpenWindowOn(path);
    if (child != nullptr)
        m_recent.Add(path);
    return child;
}

CChildFrame* CTailoraApp::OpenWindowOn(const std::string& path)
{
    auto doc = std::make_unique<CTailoraDoc>();
    std::string why;
    if (!doc->OpenDocument(path, why)) {
        Tell(IdsOpenFailed, path, why);
        return nullptr;
    }
    doc->SetCopyNumber(m_frame->NextCopyNumber(path));
    CChildFrame* child = m_frame->AddChild(std::move(doc));
    if (child == nullptr)
        return nullptr;
    if (child->View())
        child->View()->ZoomAll();
    return child;
}

bool CTailoraApp::SaveDocument(CTailoraDoc& doc, bool saveAs)
{
    m_frame->ApplyTypingIn(doc);
    std::string path = doc.PathName();
    if (saveAs || path.empty()) {
        // A style never saved is offered its title up to the first character a file name
        // should not carry ("Untitled.cus").
        const std::string name = path.empty()
                                     ? doc.Title().substr(0, doc.Title().find_first_of(" #%;/\\")) + ".cus"
                                     : std::filesystem::path(path).filename().string();
        CPleqFileDlg dialog(false, "cus", name.c_str(),
                            platform::OFN_OVERWRITEPROMPT | platform::OFN_HIDEREADONLY,
                            platform::ResText(IdsCusFilter).c_str(), m_frame.get());
        if (!path.empty())
            dialog.m_ofn.initialDir = std::filesystem::path(path).parent_path().string();
        else
            dialog.m_ofn.initialDir = platform::GetProfileString(kTailoraIni, kDirectories, kCusFileDir, "");
        if (dialog.DoModal() != platform::IDOK)
            return false;
        path = WithStyleExtension(dialog.GetPathName());
    }
    // A second window on the file may have saved it meanwhile: no silent overwrite.
    if (!saveAs && path == doc.PathName() && doc.FileChangedOnDisk()) {
        char text[2048];
        std::snprintf(text, sizeof text, platform::ResText(IdsChangedOnDisk).c_str(), path.c_str());
        if (platform::ShowMessage(text, AppName(), platform::MB_YESNO | platform::MB_ICONQUESTION) !=
            platform::IDYES)
            return false;
    }
    std::string why;
    if (!doc.SaveDocument(path, why)) {
        Tell(IdsSaveFailed, path, why);
        return false;
    }
    m_recent.Add(path);
    m_frame->UpdateTitle();
    return true;
}

void CTailoraApp::OnFileOpen()
{
    const std::string folder = platform::GetProfileString(kTailoraIni, kDirectories, kCusFileDir, "");
    CPleqFileDlg dialog(true, "cus", nullptr, platform::OFN_FILEMUSTEXIST | platform::OFN_HIDEREADONLY,
                        platform::ResText(IdsCusFilter).c_str(), m_frame.get());
    dialog.m_ofn.title = platform::ResText(IdsOpenTitle);
    dialog.m_ofn.filterIndex = 1;
    if (!folder.empty())
        dialog.m_ofn.initialDir = folder;
    if (dialog.DoModal() != platform::IDOK)
        return;
    OpenDocumentFile(dialog.GetPathName());
}

void CTailoraApp::OnFileNew()
{
    auto doc = std::make_unique<CTailoraDoc>();
    m_frame->AddChild(std::move(doc));
}

void CTailoraApp::OnAppAbout()
{
    platform::ResourceScope scope(LoadTailoraRes());
    CAboutDlg about(m_frame.get());
    about.DoModal();
}

void CTailoraApp::AddCommandRows()
{
    platform::CommandTable& t = m_commands;
    AddDocumentCommands(t);
    auto always = [](int, platform::CommandUI& ui) { ui.enabled = true; };
    auto withDoc = [](int, platform::CommandUI& ui) {
        ui.enabled = GetMainFrame() != nullptr && GetMainFrame()->GetActiveDoc() != nullptr;
    };
    t.AddRow(
        CmdFileNew,
        [this](int) {
            OnFileNew();
            return true;
        },
        always);
    t.AddRow(
        CmdFileOpen,
        [this](int) {
            OnFileOpen();
            return true;
        },
        always);
    t.AddRow(
        CmdAppAbout,
        [this](int) {
            OnAppAbout();
            return true;
        },
        always);
    t.AddRow(
        CmdOpenFromDatabase,
        [this](int) {
            if (m_pfnGetMultiDimSet == nullptr) {
                std::string text = platform::ResText(IdsFitoraMissing);
                text += "\n" + (m_fitoraError.empty() ? std::string("libFitora.so holds no GetMultiDimSet")
                                                      : m_fitoraError);
                platform::ShowMessage(text, AppName(), platform::MB_OK | platform::MB_ICONWARNING);
                return true;
            }
            CGenStrArray paths;
            if (m_pfnGetMultiDimSet(&paths, m_frame.get()) == 0)
                return true;
            for (int i = 0; i < paths.GetSize(); ++i) {
                const std::string path = static_cast<char*>(paths[i]);
                // A file that failed to open stays on disk (reported by name); an opened one
                // is deleted and its document is untitled and modified. Neither is a file
                // of the user's to list among the recent ones.
                CChildFrame* child = OpenWindowOn(path);
                if (child == nullptr)
                    continue;
                child->Document().SetPathName("");
                child->Document().SetModifiedFlag(true);
                std::error_code ec;
                std::filesystem::remove(path, ec);
                m_frame->UpdateTitle();
            }
            return true;
        },
        always);
    t.AddRow(
        CmdFileClose,
        [this](int) {
            if (CChildFrame* c = m_frame->ActiveChild())
                m_frame->CloseChild(c);
            return true;
        },
        withDoc);
    t.AddRow(
        CmdFileSave,
        [this](int) {
            if (CTailoraDoc* doc = m_frame->GetActiveDoc())
                SaveDocument(*doc, false);
            return true;
        },
        withDoc);
    t.AddRow(
        CmdFileSaveAs,
        [this](int) {
            if (CTailoraDoc* doc = m_frame->GetActiveDoc())
                SaveDocument(*doc, true);
            return true;
        },
        withDoc);
    for (int id = CmdRecentFirst; id <= CmdRecentLast; ++id)
        t.AddRow(
            id,
            [this](int command) {
                const std::vector<std::string>& files = m_recent.Files();
                const size_t i = size_t(command - CmdRecentFirst);
                if (i < files.size()) {
                    const std::string path = files[i];
                    if (OpenDocumentFile(path) == nullptr)
                        m_recent.Remove(path);
                }
                return true;
            },
            [this](int command, platform::CommandUI& ui) {
                bool used = false;
                ui.text = m_recent.MenuText(command - CmdRecentFirst, &used);
                ui.enabled = used;
            });
    for (int id : {CmdEditUndo, CmdEditRedo})
        t.AddRow(
            id,
            [this](int command) {
                CTailoraDoc* doc = m_frame->GetActiveDoc();
                if (doc == nullptr)
                    return true;
                // While a value is typed in place, Undo takes back the typing and Redo waits.
                if (CTailoraView* view = m_frame->ActiveView(); view != nullptr && view->EditingDimension()) {
                    if (command == CmdEditUndo)
                        view->UndoDimTyping();
                    return true;
                }
                CUndoMgr& undo = doc->m_data.GetUndo();
                if (command == CmdEditUndo ? !undo.IsUndoAvailable() : !undo.IsRedoAvailable())
                    return true;
                const std::vector<int> shown = SizesShown(doc->m_data);
                command == CmdEditUndo ? undo.Undo() : undo.Redo();
                ShowSizesGivenBack(doc->m_data, shown);
                // The status bar tells of the style given back, not of the solve before.
                doc->TellHeldStatus();
                doc->m_data.UpdateDimensionGrid();
                doc->m_data.SetCurrentObject(nullptr);
                // The base-size choice shows the size the step gave back.
                if (CTailoraBar* dims = m_frame->Bar(CmdDimensionBar); dims && dims->Document() == doc)
                    dims->SetDocument(doc);
                // The pages and the stitch list let go of what the step took back.
                if (CTailoraBar* properties = m_frame->Bar(CmdPropertiesBar))
                    properties->SetDocument(doc);
                if (CTailoraBar* stitches = m_frame->Bar(CmdStitchBar);
                    stitches && stitches->Document() == doc)
                    stitches->SetDocument(doc);
                if (auto* tools = dynamic_cast<CToolView*>(m_frame->ActiveView()))
                    tools->StyleReadAnew();
                // The cloth being placed is made again at the placements the step gave back.
                if (CMyDrapix* drape = GetDrape())
                    drape->Update();
                doc->SetModifiedFlag(true);
                if (CTailoraView* view = m_frame->ActiveView())
                    view->Invalidate();
                m_frame->UpdateTitle();
                return true;
            },
            [this](int command, platform::CommandUI& ui) {
                CTailoraDoc* doc = m_frame ? m_frame->GetActiveDoc() : nullptr;
                CTailoraView* view = m_frame ? m_frame->ActiveView() : nullptr;
                if (doc != nullptr && view != nullptr && view->EditingDimension()) {
                    ui.enabled = command == CmdEditUndo;
                    return;
                }
                ui.enabled =
                    doc != nullptr && (command == CmdEditUndo ? doc->m_data.GetUndo().IsUndoAvailable()
                                                              : doc->m_data.GetUndo().IsRedoAvailable());
            });
}

bool CTailoraApp::OnAppCommand(int id) { return m_commands.Run(id); }

bool CTailoraApp::UpdateAppCommand(int id, platform::CommandUI& ui) { return m_commands.UpdateState(id, ui); }

}  // namespace tailora
