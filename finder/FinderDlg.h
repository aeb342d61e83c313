#pragma once
// The finder facade. A host program derives from CFinderDlg, overrides the callbacks
// that need its file format (whether a file qualifies and what its rows say, opening a
// file, the pieces of a style file and their outlines, adding, replacing and deleting a
// piece in a found file), constructs it, runs DoModal and destroys it. The finder owns
// the window, the walk over the folders, the results list and the row bookkeeping and
// knows no file format.

#include <memory>
#include <string>
#include <vector>

#include "geomcore/shared/InterfacePoint.h"
#include "lumdialogs/LumString.h"
#include "platform/resources.h"
#include "platform/ui.h"

class CPropertySheetFind;

enum ID_PAGE { PAGE_FIND = 0, PAGE_PIECE = 1, PAGE_EDIT = 2, PAGE_REPORT = 3 };

// Resource string ids of the finder used by its hosts.
constexpr int IDS_FINDER_TITLE = 1097;

class CFinderDlg {
public:
    explicit CFinderDlg(platform::Window* parent);
    virtual ~CFinderDlg();
    CFinderDlg(const CFinderDlg&) = delete;
    CFinderDlg& operator=(const CFinderDlg&) = delete;

    // The callbacks, in the order of the original's table.
    virtual int OnInitDialog(ID_PAGE page);
    virtual int OnSheetInitDialog() { return 1; }
    virtual int DoModal();
    virtual void OnFinderClose();
    virtual void ButtonsSet(ID_PAGE page) { (void)page; }
    virtual void UpdateResultMenu(std::vector<platform::MenuItem>& popup) = 0;
    virtual int GetResultMenuIndex() = 0;
    virtual int FileOpen1(const char* path)
    {
        (void)path;
        return 0;
    }
    virtual int FileOpen2(const char* path, const char* text1, const char* text2, const char* text3,
                          const char* text4);
    virtual int FileOpen3(const char* path, const char* target, int append);
    virtual void AddToLog(const char* path, const char* reportFile)
    {
        (void)path;
        (void)reportFile;
    }
    virtual void FreePieceContour(InterfacePoint* points) { (void)points; }
    virtual int OldGetPieceContour(InterfacePoint** points, int& count, int& closed);
    // The outline of piece `piece` of the loaded style file: the host allocates `count`
    // points (centimetres, freed by FreePieceContour), sets closed and returns nonzero.
    virtual int GetPieceContour(int piece, InterfacePoint** points, int& count, int& closed);
    virtual int LoadStyleFile(const char* path)
    {
        (void)path;
        return 0;
    }
    virtual void FreeStyleFile() {}
    virtual int ReturnToFile() { return 0; }
    virtual int SaveFile(const char* path)
    {
        (void)path;
        return 0;
    }
    virtual int ClearFile() { return 0; }
    virtual int PieceCopy(const char* styleFile, const char* name, const char* code, const char* description);
    virtual int PieceDelete(const char* path, const char* text1, const char* text2, const char* text3,
                            const char* text4);
    virtual int PieceAdd(const char* path, const char* text1, const char* text2, const char* text3,
                         const char* text4, const char* styleFile, const char* name, const char* code,
                         const char* description);
    virtual int PieceReplace(const char* path, const char* text1, const char* text2, const char* text3,
                             const char* text4, const char* styleFile, const char* name, const char* code,
                             const char* description);
    virtual void GetReportFlags(int* findPage, int* piecePages, int* reportPage) = 0;
    // Nonzero when the file qualifies, after the host refilled the results list's six
    // per-row lists.
    virtual int ReadFileInfo(const char* path) = 0;
    // The host calls SetResultsColumns, choosing the columns by m_bPieceRows.
    virtual void SetColumns() = 0;
    virtual void OnReport(platform::Window* page, const char* reportFile)
    {
        (void)page;
        (void)reportFile;
    }

    // Called by the results list at the start of every search.
    int SetCheckParameters(const char* name, const char* code, const char* description, const char* styleName,
                           const char* material, const char* styleFile, int caseSensitive, int wholeWord,
                           int pieceRows);
    void LoadStr(char* buffer, int id);
    // Shows the text in the echo line, lets pending events run; 1.
    int fndEcho(const char* text);
    // captions and sampleTexts: eight each in the column order (path, texts 1 to 4, time,
    // texts 5 and 6); columns receives the eight positions (0 for an absent column).
    void SetResultsColumns(const std::string* captions, const std::string* sampleTexts, int* columns);

    std::unique_ptr<std::string> m_pTitle;
    std::unique_ptr<CPropertySheetFind> m_pSheet;
    std::unique_ptr<std::vector<std::string>> m_pPieceNames;
    std::unique_ptr<std::vector<std::string>> m_pPieceCodes;
    std::unique_ptr<std::vector<std::string>> m_pPieceDescriptions;
    std::unique_ptr<std::vector<void*>> m_pContours;  // the host's; the finder never reads it
    std::unique_ptr<std::vector<unsigned>> m_pContourSizes;
    std::unique_ptr<CLumString> m_pFindName;
    std::unique_ptr<CLumString> m_pFindCode;
    std::unique_ptr<CLumString> m_pFindDescription;
    std::unique_ptr<CLumString> m_pFindStyleName;
    std::unique_ptr<CLumString> m_pFindMaterial;
    char m_szFindStyleFile[256] = {};
    int m_bCaseSensitive = 0;
    int m_bWholeWord = 0;
    int m_bPieceRows = 0;
};

// Joins the finder to the program: registers finder_res in the resource chain.
platform::ResModule InitFinderDLL();
// The finder's resource module (registered by InitFinderDLL, or on first use).
platform::ResModule FinderResources();
