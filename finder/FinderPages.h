#pragma once
// The pages of the finder window. Find (template 134): the criteria, remembered in the
// Finder section of velmora.ini, the search, opening a found file and the host's file
// command on the selected rows. Piece (template 133): the pieces of a style file, one of
// them the current piece, with its outline. Edit (template 135): the current piece added
// to the selected files, put in place of the selected pieces, or those pieces deleted.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/cursor.h"
#include "platform/ui.h"

class CFinderDlg;
class CFinderResultList;
class CLumCombo;
class CPropertySheetFind;

// Texts of the messages that name the files a command failed on.
enum : int {
    IDS_EXPORT_FAILED = 1106,
    IDS_ADD_FAILED = 1107,
    IDS_MORE_FAILURES = 1108,
    IDS_REPLACE_FAILED = 1109,
    IDS_DELETE_FAILED = 1110,
    IDS_PIECE_NOT_TAKEN = 1111,
    IDS_FOLDER_TOO_LONG = 1112,
};

// The wait cursor over a window while a command of the finder runs.
class CFinderWaitCursor {
public:
    explicit CFinderWaitCursor(platform::Window* w);
    ~CFinderWaitCursor();
    CFinderWaitCursor(const CFinderWaitCursor&) = delete;
    CFinderWaitCursor& operator=(const CFinderWaitCursor&) = delete;

private:
    platform::Window* m_w;
    platform::Cursor m_old = platform::Cursor::Arrow;
};

// What every page is given when the sheet adds it.
class CFinderPage : public platform::PropertyPage {
public:
    using platform::PropertyPage::PropertyPage;
    void Bind(CFinderDlg* host, CFinderResultList* results, int* stop, CPropertySheetFind* sheet)
    {
        m_pHost = host;
        m_pResults = results;
        m_pStop = stop;
        m_pSheet = sheet;
    }
    bool OnSetActive() override;

protected:
    // Asks with OK and Cancel (caption the facade's title); Cancel sets the stop flag.
    bool Confirm(const std::string& text);
    // Tells what a command failed on, in one message: resource string `headingId`
    // (formatted with `argument` when it holds a "%s"), then the files, one a line, the
    // first kListedFailures by name and the count of the others.
    void ShowFailures(int headingId, const std::string& argument, const std::vector<std::string>& files);
    static constexpr size_t kListedFailures = 20;
    CFinderDlg* m_pHost = nullptr;
    CFinderResultList* m_pResults = nullptr;
    int* m_pStop = nullptr;
    CPropertySheetFind* m_pSheet = nullptr;
};

class CPropertyPageFind : public CFinderPage {
public:
    enum : int {
        IDC_NAME = 1034,
        IDC_CODE = 1041,
        IDC_DESCRIPTION = 1042,
        IDC_MATERIAL = 1043,
        IDC_STYLE_NAME = 1058,
        IDC_STYLE_FILE = 1048,
        IDC_CHOOSE_STYLE = 1039,
        IDC_PATTERN = 1012,
        IDC_FOLDER = 1014,
        IDC_SUBFOLDERS = 1022,
        IDC_CASE = 1029,
        IDC_WHOLE_WORD = 1026,
        IDC_FILE_ROWS = 1036,
        IDC_CONFIRM_SAVE = 1017,
        IDC_FIND = 1004,
        IDC_OPEN = 1025,
        IDC_FILE_COMMAND = 1031,
    };
    static constexpr int kSeamButtons[5] = {4437, 4438, 4441, 4439, 4440};  // seam 0 to 4

    CPropertyPageFind();
    ~CPropertyPageFind() override;
    bool OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override { Find(); }
    bool OnCommand(int id, int code) override;

    void Find();
    // Enter on the page: Find, the focus on the Find button.
    void Apply();
    void Open();
    void FileCommand();
    void ChooseStyleFile();
    void Load();
    void Save();
    int Seam() const;

    // The five criteria combos, each offering the user's list of names of its kind.
    static constexpr int kComboIds[5] = {IDC_NAME, IDC_CODE, IDC_DESCRIPTION, IDC_MATERIAL, IDC_STYLE_NAME};
    static constexpr int kComboLists[5] = {100, 180, 170, 110, 130};
    CLumCombo* Combo(int i) const { return m_combos[size_t(i)].get(); }

private:
    void EnableControls(bool enable);
    std::array<std::unique_ptr<CLumCombo>, 5> m_combos;
};

class CPropertyPagePiece : public CFinderPage {
public:
    enum : int {
        IDC_PIECES = 1096,
        IDC_STYLE_FILE = 1098,
        IDC_PREVIEW = 1092,
        IDC_LOAD_ROW = 1015,
        IDC_CHOOSE = 1094
    };

    CPropertyPagePiece() : CFinderPage(133) {}
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnCommand(int id, int code) override;
    void OnPaint(platform::DC& dc) override;

    void LoadStyle(const std::string& path);
    void SelectPiece(int piece, const char* styleFile, const char* name, const char* code,
                     const char* description);
    void LoadStyleOfRow();
    void ChooseStyleFile();
};

class CPropertyPageEdit : public CFinderPage {
public:
    enum : int {
        IDC_STYLE_FILE = 1098,
        IDC_NAME = 1102,
        IDC_CODE = 1103,
        IDC_DESCRIPTION = 1104,
        IDC_PREVIEW = 1092,
        IDC_ADD = 1024,
        IDC_REPLACE = 1047,
        IDC_DELETE = 1046
    };

    CPropertyPageEdit() : CFinderPage(135) {}
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnCommand(int id, int code) override;
    void OnPaint(platform::DC& dc) override;

    void Add();
    void Replace();
    void Delete();

private:
    enum class Op { Add, Replace, Delete };
    void Run(Op op);
    void EnableButtons(bool enable);
};

class CPropertyPageReport : public CFinderPage {
public:
    enum : int {
        IDC_TARGET = 1058,
        IDC_BROWSE = 1057,
        IDC_APPEND = 1060,
        IDC_EXPORT = 1033,
        IDC_REPORT = 1055,
        IDC_LABEL = 1059
    };

    CPropertyPageReport() : CFinderPage(132) {}
    bool OnInitDialog() override;
    bool OnKillActive() override;
    void OnCancel() override;
    bool OnCommand(int id, int code) override;

    void Export();
    void Report();
    void Save();
    // Whether a file of that name can be written: a new one is made and removed again,
    // an existing one opened for appending.
    static bool Writable(const std::string& path);

private:
    void EnableControls(bool enable);
    std::string m_strReportCaption;  // the Report button's caption while a run shows 1074
};

// Draws the current piece's outline into a preview control of a page.
void DrawPiecePreview(platform::Window& page, int previewId, const CPropertySheetFind& sheet,
                      platform::DC& dc);
