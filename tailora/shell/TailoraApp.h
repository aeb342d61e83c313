// The made-to-measure program's application: the start-up in its order (Fitora bound by
// name, the splash, tailora.ini, tailora_res, the main frame, the command line), opening a
// file into a new document window, the database picks, the document's file commands and
// the About box, and the exit.
#pragma once

#include <memory>
#include <string>

#include "fitora/entry/FitoraExports.h"
#include "platform/CommandTable.h"
#include "platform/module.h"
#include "platform/recentfiles.h"

namespace tailora {

class CChildFrame;
class CMainFrame;
class CTailoraDoc;

// The application's commands.
enum AppCommand : int {
    CmdFileNew = 57600,
    CmdFileOpen = 57601,
    CmdFileClose = 57602,
    CmdFileSave = 57603,
    CmdFileSaveAs = 57604,
    CmdRecentFirst = 57616,
    CmdRecentLast = 57619,
    CmdEditUndo = 57643,
    CmdEditRedo = 57644,
    CmdAppAbout = 57664,
    CmdOpenFromDatabase = 32802,
};

class CTailoraApp {
public:
    CTailoraApp();
    ~CTailoraApp();

    // The start-up; false when it ended (the main frame could not be made). file: the
    // style named on the command line, if any; one that does not open is reported and the
    // program starts without it.
    bool InitInstance(const std::string& file);
    int ExitInstance();

    // Opens the path into a new document window (also when the file is open already) and
    // lists it first among the recent files; null, with the reader's reason told, when it
    // does not read.
    CChildFrame* OpenDocumentFile(const std::string& path);
    // Save (to the document's path; an untitled document asks for a name) or Save As.
    // False when cancelled or not written (told; the file on disk and the modified state
    // stay as they were).
    bool SaveDocument(CTailoraDoc& doc, bool saveAs);

    bool OnAppCommand(int id);
    bool UpdateAppCommand(int id, platform::CommandUI& ui);
    const platform::CommandTable& Commands() const { return m_commands; }

    CMainFrame* MainWnd() const { return m_frame.get(); }
    platform::RecentFileList& RecentFiles() { return m_recent; }
    // Fitora's entries as start-up bound them (null when the library or entry is missing).
    GetMultiDimSetFunction MultiDimSet() const { return m_pfnGetMultiDimSet; }
    StoreDataFunction StoreData() const { return m_pfnStoreData; }
    const std::string& FitoraError() const { return m_fitoraError; }

private:
    // OpenDocumentFile without the recent file list.
    CChildFrame* OpenWindowOn(const std::string& path);
    void AddCommandRows();
    void OnFileOpen();
    void OnFileNew();
    void OnAppAbout();

    std::unique_ptr<CMainFrame> m_frame;
    platform::CommandTable m_commands;
    platform::RecentFileList m_recent;
    platform::Module m_fitora;
    GetMultiDimSetFunction m_pfnGetMultiDimSet = nullptr;
    StoreDataFunction m_pfnStoreData = nullptr;
    std::string m_fitoraError;
};

// The program's application object while it runs.
CTailoraApp* TailoraApp();

// Fills every hook slot the program serves; the start-up calls it, and tests that host the
// windows.
void InstallTailoraHookSlots();

// Where Fitora is looked for: libFitora.so in the program folder unless set (tests).
void SetFitoraLibrary(std::string path);

}  // namespace tailora
