// The piece finder over marker files (File, "Find and Update..."): which found markers
// qualify and what rows they give, read from the summary block each marker file carries;
// opening a found marker; the pieces of a style file for the piece page; adding, replacing,
// deleting and updating pieces of found markers; and the job-log report of found markers.
#pragma once

#include <string>
#include <vector>

#include "finder/FinderDlg.h"

namespace laymor {

// What a marker's summary block is searched for: wildcard patterns (empty: any), lowered
// unless the comparison is case-sensitive; styleFile the style-file field of the find page.
struct MarkerSummaryCriteria {
    std::string name, code, description, styleName, material, styleFile;
    int caseSensitive = 0;
    int wholeWord = 0;
};
// One row: the style file and the piece's texts, the style's name and material.
struct MarkerSummaryRow {
    std::string styleFile, name, code, description, styleName, material;
};
// The rows of the marker file's summary block ("@ Begin" within its first 32 lines, up to
// "@ End") that match; -1 when the file cannot be opened, 0 when it does not qualify, 1
// when it does. Lines are read whole, a quote left open continuing on the next line.
int ReadMarkerSummary(const std::string& path, const MarkerSummaryCriteria& criteria,
                      std::vector<MarkerSummaryRow>& rows);

class CFinderLaymor : public CFinderDlg {
public:
    explicit CFinderLaymor(platform::Window* parent);
    ~CFinderLaymor() override;

    int OnInitDialog(ID_PAGE page) override;
    void ButtonsSet(ID_PAGE page) override;
    void UpdateResultMenu(std::vector<platform::MenuItem>& popup) override;
    int GetResultMenuIndex() override { return 0; }
    int FileOpen1(const char* path) override;
    int FileOpen2(const char* path, const char* styleFile, const char* name, const char* code,
                  const char* description) override;
    void AddToLog(const char* path, const char* reportFile) override;
    void FreePieceContour(InterfacePoint* points) override { (void)points; }
    int GetPieceContour(int piece, InterfacePoint** points, int& count, int& closed) override;
    int LoadStyleFile(const char* path) override;
    void FreeStyleFile() override;
    int PieceCopy(const char*, const char*, const char*, const char*) override { return 1; }
    int PieceDelete(const char* path, const char* styleFile, const char* name, const char* code,
                    const char* description) override;
    int PieceAdd(const char* path, const char* text1, const char* text2, const char* text3, const char* text4,
                 const char* styleFile, const char* name, const char* code, const char* description) override;
    int PieceReplace(const char* path, const char* oldStyleFile, const char* oldName, const char* oldCode,
                     const char* oldDescription, const char* styleFile, const char* name, const char* code,
                     const char* description) override;
    void GetReportFlags(int*, int*, int*) override {}
    int ReadFileInfo(const char* path) override;
    void SetColumns() override;
    void OnReport(platform::Window* page, const char* reportFile) override;

private:
    enum class Change { Update, UpdateAll, Add, Delete, Replace };
    int ChangeMarker(Change change, const char* path, const char* s1, const char* n1, const char* c1,
                     const char* d1, const char* s2 = "", const char* n2 = "", const char* c2 = "",
                     const char* d2 = "");
    bool OpenFound(const char* path);
    int SeamMode() const;

    int m_styleLoaded = 0;
    int m_savedStyles = 0;
    int m_savedPieces = 0;
    std::vector<std::vector<InterfacePoint>> m_outlines;
};

// File, "Find and Update...".
void RunMarkerFinder(platform::Window* owner);

}  // namespace laymor
