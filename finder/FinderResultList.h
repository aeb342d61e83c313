#pragma once
// The results list below the finder's pages and the search that fills it: a walk over
// a folder (and on request every folder below it) for files whose names match a
// pattern, the host asked for each file whether it qualifies, each qualifying file
// turned into one row or into one row per qualifying piece. The rows and their selection
// live here; the list control, when there is one, shows them.

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"

class CFinderDlg;
class CPropertySheetFind;

// The record behind a results row.
struct CFinderResultRow {
    std::string path, text2, text3, text4, text1, text5, text6;
    std::time_t time = 0;
    bool selected = false;
};

class CFinderResultList {
public:
    static constexpr int kControlId = 1027;
    static constexpr int kColumns = 8;

    CFinderResultList();
    ~CFinderResultList();
    CFinderResultList(const CFinderResultList&) = delete;
    CFinderResultList& operator=(const CFinderResultList&) = delete;

    // The list control that shows the rows (null: none, as in a search without a window).
    void AttachControl(platform::Window* control);
    platform::Window* Control() const { return m_pControl; }
    void InitList(int* stop, CFinderDlg* host, CPropertySheetFind* sheet);

    void SetCriteria(const char* name, const char* filePattern, const char* folder, const char* code,
                     const char* description, const char* styleName, const char* material,
                     const char* styleFile, int subfolders, int wholeWord, int caseSensitive, int seam);
    int Search(platform::Window* echo, int pieceRows);
    void ProcessFile(const char* path);
    int AddRow(const std::string& path, std::time_t time, const std::string& text1, const std::string& text2,
               const std::string& text3, const std::string& text4, const std::string& text5,
               const std::string& text6);

    void SetResultsColumns(const std::string* captions, const std::string* sampleTexts, int* columns);
    // The texts of the row's shown columns; a null buffer or a column not shown leaves
    // that buffer as it was.
    void GetRowTexts(int row, std::string* path, std::string* text1, std::string* text2, std::string* text3,
                     std::string* text4, std::string* text5, std::string* text6) const;
    // Deletes every row whose path equals `path` (without regard to case).
    void RemoveFileRows(const std::string& path);
    int SelectAll();
    void DeleteAllItems();
    // Sorts the rows by the column at that position (a click on its heading).
    void SortByColumn(int position);
    // A double click: the focused row, when it is the one selected row, is opened.
    void OnDoubleClick();
    // A right click at a point of the control: the host's pop-up menu; its command goes
    // to the sheet.
    void OnContextMenu(platform::Point pt);
    // The control told of a change of its selection.
    void OnSelectionChanged();

    int GetItemCount() const { return int(m_rows.size()); }
    int GetSelectedCount() const;
    std::vector<int> SelectedRows() const;
    bool IsSelected(int row) const
    {
        return row >= 0 && row < GetItemCount() && m_rows[size_t(row)]->selected;
    }
    void SetSelected(int row, bool on);
    int FocusedRow() const { return m_nFocus; }
    void SetFocusedRow(int row) { m_nFocus = row; }
    const CFinderResultRow& Row(int row) const { return *m_rows.at(size_t(row)); }
    // The row's text as the control shows it: its columns joined by tabs.
    std::string RowText(int row) const;
    const std::vector<std::string>& ColumnCaptions() const { return m_captions; }

    // The pump of the sheet (or, without one, the platform's); nonzero: stop every loop.
    int Pump();
    bool StopAsked() const { return m_pStop && *m_pStop; }

    char m_szFilePattern[512] = {};
    // A folder as long as a path of this system may be: a folder cut short would be another.
    static constexpr std::size_t kMaxFolder = 4095;
    char m_szFolder[kMaxFolder + 1] = {};
    char m_szStyleFile[260] = {};
    int m_bSubfolders = 0;
    int m_bCaseSensitive = 0;
    int m_bWholeWord = 0;
    int m_nSeam = 2;
    char m_szName[256] = {}, m_szCode[256] = {}, m_szDescription[256] = {}, m_szStyleName[256] = {},
         m_szMaterial[256] = {};
    int m_bPieceRows = 0;
    int m_bLastPieceRows = 0;
    std::vector<std::string> m_aFolders;
    std::unique_ptr<std::vector<std::string>> m_pRowText1, m_pRowText2, m_pRowText3, m_pRowText4, m_pRowText5,
        m_pRowText6;
    int m_nRows = 0;
    int* m_pStop = nullptr;
    CFinderDlg* m_pHost = nullptr;
    CPropertySheetFind* m_pSheet = nullptr;

    int m_nColFile = -1, m_nColText1 = -1, m_nColText2 = -1, m_nColText3 = -1, m_nColText4 = -1,
        m_nColTime = -1, m_nColText5 = -1, m_nColText6 = -1;

private:
    void Echo(platform::Window* echo, const std::string& text);
    void ListFolder(const std::string& folder, platform::Window* echo);
    void Show();  // the rows into the control
    std::vector<std::string> Cells(const CFinderResultRow& r) const;

    platform::Window* m_pControl = nullptr;
    std::vector<std::unique_ptr<CFinderResultRow>> m_rows;
    std::vector<std::string> m_captions;
    std::vector<int> m_widths;
    int m_nFocus = -1;
    bool m_showing = false;
};

// The row time as the list shows it: "%d/%m/%y %H:%M %p" in local time.
std::string FormatRowTime(std::time_t time);
// Whether a file name matches a pattern of '*' and '?' (without regard to case).
bool FileNameMatches(const std::string& pattern, const std::string& name);
