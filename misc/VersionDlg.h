// The version and comment dialogs of a file's history. The exported classes are
// thin: the pattern and marker programs derive from them and supply what only
// they can do (write the document into the version storage, open a stored
// version, show a comment). Each owns a private dialog built on CLumDialog from
// the templates of utility_res.
//
// [History] of velmora.ini limits how many document copies a history keeps:
// "max storage" (default 9999) and "max storage warning" (default 999).
#pragma once
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "lumdialogs/LumDialog.h"
#include "misc/Versions.h"

// Templates, controls and texts of utility_res.
enum : int {
    IDD_MISC_COMMENT = 466,
    IDD_MISC_VERSIONS = 467,
    IDC_VER_COMMENT = 1444,
    IDC_VER_DATE = 1446,
    IDC_VER_SAVEDBY = 1447,
    IDC_VER_STORECOPY = 1448,
    IDC_VER_LIST = 1450,
    IDC_VER_COMMENTS = 1451,
    IDC_VER_OPEN = 1452,
    IDC_VER_AUTOSAVE = 1453,
    IDC_VER_REMOVECOPY = 1454,
    IDC_VER_CLOSE = 1455,
    IDC_VER_DELETE = 702,
    IDS_VER_COL_DATE = 28703,
    IDS_VER_COL_SAVEDBY = 28704,
    IDS_VER_COL_COPY = 28705,
    IDS_VER_COL_COMMENTS = 28706,
    IDS_VER_HASCOPY = 28707,
    IDS_VER_NOCOPY = 28708,
    IDS_VER_STORAGE_WARNING = 60378,
    IDS_VER_STORAGE_FULL = 60379,
};

class CCommentDlg;
class CVersionsDlg;

// A version's date and time as the dialogs show it: the locale's "%c".
std::string FormatVersionTime(time_t t);

// The comment dialog's window: a new version (time, user, comment, optionally a
// copy of the document) or the comment of an existing one.
class CCommentDlgWnd : public CLumDialog {
public:
    // A new version, stamped now by the user logged on.
    CCommentDlgWnd(CVersionsData* history, platform::Window* parent);
    // The comment of an existing version.
    CCommentDlgWnd(CVersionsData* history, const CVersionDetail& version, platform::Window* parent);

    bool OnInitDialog() override;
    void OnOK() override;

    time_t m_dateAndTime = 0;
    std::string m_savedBy;
    std::string m_comments;
    int m_storeCopy = 0;
    int m_existingVersion = 0;
    CVersionsData* m_pVersions = nullptr;
    CCommentDlg* m_pOwner = nullptr;
    int m_maxStorage = 9999;
    int m_maxStorageWarning = 999;

private:
    // True when the copy may be stored (copies given up as needed); false to stay open.
    bool CheckStorageLimits();
    void AddNewVersion();
};

class CCommentDlg {
public:
    CCommentDlg(CVersionsData* history, CVersionDetail* version, platform::Window* parent);
    CCommentDlg(CVersionsData* history, platform::Window* parent);
    // Copies share one window object, destroyed with the last of them.
    CCommentDlg(const CCommentDlg& other) = default;
    CCommentDlg& operator=(const CCommentDlg& other) = default;
    virtual ~CCommentDlg();

    int DoModal();
    // The comment of the last comment dialog closed with OK (shared by all of them).
    static std::string GetComments();

    // Writes the current document into file at its current position.
    virtual void SaveFileCopy(FILE* file) = 0;

    CCommentDlgWnd* Dialog() const { return m_pDlg.get(); }
    CVersionsData* Versions() const { return m_pVersions; }

protected:
    virtual void init();

    CVersionsData* m_pVersions = nullptr;
    std::shared_ptr<CCommentDlgWnd> m_pDlg;

private:
    friend class CCommentDlgWnd;
    static std::string& LastComments();
};

// The versions dialog's window: the history as a table, one row per version.
// The list keeps several rows selected at once, as a report view does.
class CVersionsDlgWnd : public CLumDialog {
public:
    struct Column {
        std::string title;
        int width = 0;
        int index = 0;
    };

    CVersionsDlgWnd(CVersionsData* history, platform::Window* parent);

    bool OnInitDialog() override;
    // Enter and Escape close as the Close button does: the history is already changed.
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(int id, int code) override;

    void RefreshAsList();
    void UpdateButtons();

    // Selection of the list, by version index.
    void SetItemSelected(int index, bool selected);
    void SelectOnly(int index);
    bool IsItemSelected(int index) const;
    std::vector<int> GetSelectedItems() const;
    const std::vector<Column>& Columns() const { return m_columns; }
    // The texts of one row as the list shows them.
    std::vector<std::string> RowTexts(int index) const;

    CVersionsDlg* m_pOwner = nullptr;
    CVersionsData* m_pVersions = nullptr;
    int m_changed = 0;

private:
    void OnOpen();
    void OnDelete();
    void OnRemoveCopy();
    void OnViewComments();
    void OnAutoSave();
    void OnListChanged(int code);
    void CreateColumns();
    int SingleSelection() const;
    platform::Window* List() const { return GetDlgItem(IDC_VER_LIST); }

    std::vector<Column> m_columns;
    std::vector<char> m_selected;
};

class CVersionsDlg {
public:
    CVersionsDlg(CVersionsData* history, platform::Window* parent);
    CVersionsDlg(const CVersionsDlg& other) = default;
    CVersionsDlg& operator=(const CVersionsDlg& other) = default;
    virtual ~CVersionsDlg();

    // 1 when the history was changed in the dialog, else 0.
    int DoModal();
    void RefreshAsList();
    int OnInitDialog();

    // Opens version index; 0 closes the dialog, 1 keeps it open.
    virtual int OpenFile(int index);
    // Shows version index's comment; non-zero when it was changed.
    virtual int ViewComments(int index);
    virtual void put_str(const char* text, FILE* file);
    virtual void put_char(int byte, FILE* file);
    virtual void put_long(long value, FILE* file);

    CVersionsDlgWnd* Dialog() const { return m_pDlg.get(); }
    CVersionsData* Versions() const { return m_pVersions; }

protected:
    std::shared_ptr<CVersionsDlgWnd> m_pDlg;
    CVersionsData* m_pVersions = nullptr;
};
