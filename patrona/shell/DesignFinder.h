#pragma once
// The design finder: the piece finder bound to design files (*.dsn). A design file's
// text summary (the "@ Begin" ... "@ End" block at its head) decides whether it holds
// matching pieces, without the design being read; found designs are opened or merged
// into the program, and pieces move between found designs through the clipboard. Every
// command that replaces the open design first asks whether to save its changes.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "finder/FinderDlg.h"
#include "patrona/dialogs/InMemoryDialog.h"
#include "patrona/piece/Element.h"

// File menu: Find designs and pieces.
constexpr int DesignFinderCommand = 796;
// The caption of the finder's report (patrona_res).
constexpr int FinderReportTitleId = 60424;

// What the summary of a design file is searched for: wildcard patterns (empty: any),
// which arrive lowered unless the comparison is case-sensitive.
struct CSummaryCriteria {
    std::string name, code, description, styleName, material;
    int caseSensitive = 0;
    int wholeWord = 0;
};
// A piece the summary lists, with the design's style name and the piece's material.
struct CSummaryRow {
    std::string name, code, description, styleName, material;
};
// The rows of the design file's summary that match (equal neighbours once); false when
// the file cannot be read or has no summary. Reads only the summary's lines.
bool ReadSummaryRows(const std::string& path, const CSummaryCriteria& criteria,
                     std::vector<CSummaryRow>& rows);

class CDesignFinderDlg : public CFinderDlg {
public:
    CDesignFinderDlg();
    ~CDesignFinderDlg() override;

    int OnInitDialog(ID_PAGE page) override;
    void ButtonsSet(ID_PAGE page) override;
    void UpdateResultMenu(std::vector<platform::MenuItem>& popup) override;
    int GetResultMenuIndex() override { return 1; }
    int FileOpen1(const char* path) override;
    int FileOpen2(const char* path, const char* text1, const char* text2, const char* text3,
                  const char* text4) override;
    // The style file's pieces listed from its piece index; the file stays open for the
    // outlines of the piece page.
    int LoadStyleFile(const char* path) override;
    void FreeStyleFile() override;
    // The base-size outline of piece `piece` of the loaded style file.
    int GetPieceContour(int piece, InterfacePoint** points, int& count, int& closed) override;
    void FreePieceContour(InterfacePoint* points) override { delete[] points; }
    int ReturnToFile() override;
    int SaveFile(const char* path) override;
    int ClearFile() override;
    int PieceCopy(const char* styleFile, const char* name, const char* code,
                  const char* description) override;
    int PieceDelete(const char* path, const char* text1, const char* text2, const char* text3,
                    const char* text4) override;
    int PieceAdd(const char* path, const char* text1, const char* text2, const char* text3, const char* text4,
                 const char* styleFile, const char* name, const char* code, const char* description) override;
    int PieceReplace(const char* path, const char* text1, const char* text2, const char* text3,
                     const char* text4, const char* styleFile, const char* name, const char* code,
                     const char* description) override;
    // A report run: the text report of each design it opened, appended to the run's
    // report file; at the end the report is shown (CFinderReportDlg).
    void AddToLog(const char* path, const char* reportFile) override;
    void OnReport(platform::Window* page, const char* reportFile) override;
    void GetReportFlags(int* findPage, int* piecePages, int* reportPage) override;
    int ReadFileInfo(const char* path) override;
    void SetColumns() override;

    // The first piece (template included) whose name, code and annotation equal the
    // texts, blanks as underscores and without regard to case; -1 when none.
    static int FindPieceByName(const std::string& name, const std::string& code,
                               const std::string& description);
    // Opens (merge off) or merges a found design: 0 done, 1 failed, 2 nothing read.
    static int OpenFoundDesign(const std::string& path, bool merge);

private:
    // The open design may be replaced: asks Save / Discard / Cancel when it has changes;
    // Cancel stops the finder's running command. False on Cancel.
    bool MayReplaceDesign();
    // The matching piece removed from the open design; false when there is none.
    bool DeleteFoundPiece(const std::string& name, const std::string& code, const std::string& description);
    bool CopyFoundPiece(const std::string& name, const std::string& code, const std::string& description);
    // The matching piece made current; its index, -1 when there is none.
    static int ActivateFoundPiece(const std::string& name, const std::string& code,
                                  const std::string& description);
    // Opens the found design in place of the open one (after the question), makes the
    // change and, when it changed something, saves the design over its file atomically.
    // 1 when the design was changed and saved.
    int ChangeFoundDesign(const char* path, const std::function<bool()>& change);
    void Refresh();

    int m_bStyleFileLoaded = 0;
    // The loaded style file, its pieces' offsets and the piece last read for an outline.
    FILE* m_styleFile = nullptr;
    std::vector<int> m_styleOffsets;
    int m_stylePieces = 0;
    std::unique_ptr<Celement> m_keptPiece;
};

// The report of a finder run, shown read only until the user closes it.
class CFinderReportDlg : public CInMemoryDialog {
public:
    enum : int { ReportText = 1001 };
    CFinderReportDlg(std::string text, platform::Window* parent);
    bool OnInitDialog() override;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    std::string m_text;
};

// Command 796: the design finder, run modally.
void OnDesignFinder();
void RegisterDesignFinderCommand();
