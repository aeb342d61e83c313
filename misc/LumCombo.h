// The name combo box: a dialog's combo that offers the user's list of names of
// one kind (ComboItemList.h), adds newly typed names to it, and opens an editor
// for the list on a right click.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "misc/ComboItemList.h"
#include "platform/resources.h"
#include "platform/ui.h"

// Resources of utility_res used by the list editor.
enum : int {
    IDD_NAME_LIST = 102,
    IDC_NAME_LIST = 1171,
    IDI_NAME_LIST = 16387,
};

// How many entries CloseAndAddString(text) keeps.
constexpr int kMaxStoredNames = 50;

// The combo behind CLumCombo. It drives the dialog's combo control by id through
// the parent, so it never holds a control that the dialog may already have gone with.
class CNameListCombo {
public:
    CNameListCombo() = default;
    CNameListCombo(const CNameListCombo&) = delete;
    CNameListCombo& operator=(const CNameListCombo&) = delete;
    virtual ~CNameListCombo() = default;

    // Only the first successful call counts; false when parent has no control id.
    bool Initialize(int controlId, platform::Window* parent, int listType);
    bool IsInitialized() const { return m_initialized; }

    // The combo control while its dialog window exists, else null.
    platform::Window* Control() const;
    platform::Window* Parent() const { return m_parent; }
    int ListType() const { return m_listType; }
    const std::string& ListName() const { return m_listName; }

    // Inserts text as entry 0 unless it is empty or there already (no case).
    void AddAtTop(const std::string& text);
    // Adds the names of the type's file at the top, in file order.
    void Reload();
    // Stores the non-empty entries among the first limit ones (-1: all), in
    // display order, as the type's list.
    void StoreEntries(int limit);

    // A right button press: the list editor, and a reload when it ends with OK.
    virtual void OnRButtonDown(const platform::Point& pt);

private:
    int m_controlId = 0;
    int m_listType = 0;
    platform::Window* m_parent = nullptr;
    std::string m_listName;
    bool m_initialized = false;
};

// The facade the programs' dialogs hold as a member.
class CLumCombo {
public:
    CLumCombo();
    ~CLumCombo();
    CLumCombo(const CLumCombo&) = delete;
    CLumCombo& operator=(const CLumCombo&) = delete;

    void Initialize(int controlId, platform::Window* parent, int listType);
    // Adds the trimmed text of the combo at the top, then stores every entry.
    void CloseAndAddString();
    // Adds text at the top, then stores the first 50 entries.
    void CloseAndAddString(const std::string& text);
    // Removes the entry equal to text (no case) from the combo only; 1 when found.
    int DeleteString(const std::string& text);
    // Empties the combo and stores an empty list.
    void DeleteAll();
    void Enable(int enable, int ignored = 0);
    void AddString(int ignored, const std::string& text);

    // Previous visibility: non-zero when it was visible.
    int ShowWindow(int showCommand);
    void SetWindowText(const char* text);
    // At most size - 1 characters and a terminating zero; the number copied.
    int GetWindowText(char* buffer, int size) const;
    void GetWindowText(std::string& text) const;
    // As the platform answers: non-zero when the combo was disabled before.
    int EnableWindow(int enable);

    CNameListCombo* Combo() const { return m_combo.get(); }

private:
    std::unique_ptr<CNameListCombo> m_combo;
    int m_spare = 0;
};

// The list editor's engine: an editable list on a list box, with add, edit in
// place, delete, move and the two sorts. Its own controls are made beside the
// list box when it is attached.
class CNameListEditor {
public:
    // Ids of the editor's own controls.
    enum : int {
        ID_EDITOR_TITLE = 30401,
        ID_EDITOR_NEW,
        ID_EDITOR_DELETE,
        ID_EDITOR_UP,
        ID_EDITOR_DOWN,
        ID_EDITOR_SORT_UP,
        ID_EDITOR_SORT_DOWN,
        ID_EDITOR_EDIT,
    };

    // Takes the list box's area for the title, the buttons and the list; flags as
    // the toolkit's (kept, not interpreted). False without a list box.
    bool Initialize(platform::Window* dialog, int listBoxId, unsigned flags);
    bool IsAttached() const { return m_dialog && ListBox(); }
    platform::Window* ListBox() const;
    void SetWindowText(const std::string& title);
    std::string GetWindowText() const { return m_title; }

    // Editing: the selected entry (or a new one) gets an edit field over it.
    void OnNew();
    bool StartEdit(int index);
    bool IsEditing() const { return m_editIndex >= 0; }
    // Puts the edit field's text into the entry being edited.
    void FinishEdit();
    void CancelEdit();
    void OnDelete();
    void OnMoveUp();
    void OnMoveDown();
    void SortAscending() { Sort(true); }
    void SortDescending() { Sort(false); }

    // Commands from the editor's controls and the list box; true when taken.
    bool OnCommand(int id, int code);

    unsigned Flags() const { return m_flags; }

private:
    void Sort(bool ascending);
    void Move(int delta);
    void Layout(const platform::Rect& area);
    platform::Window* Edit() const;

    platform::Window* m_dialog = nullptr;
    int m_listBoxId = 0;
    unsigned m_flags = 0;
    std::string m_title;
    int m_editIndex = -1;
};

// The list editor of a name list, opened from a combo.
class CNameListDlg : public platform::Dialog {
public:
    CNameListDlg(CNameListCombo* combo, int listType, int spare = 0);
    ~CNameListDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

    CNameListEditor& Editor() { return m_editor; }
    int ListType() const { return m_listType; }
    const std::string& ListName() const { return m_listName; }
    const std::string& Title() const { return m_title; }

private:
    CNameListCombo* m_combo;
    int m_listType;
    int m_spare;
    std::string m_listName;
    std::string m_title;
    const platform::Bitmap* m_hIcon = nullptr;
    platform::ResModule m_previousResource = nullptr;
    CNameListEditor m_editor;
};
