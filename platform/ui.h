// Windows, dialogs and controls (the windowing of the original framework).
//
// The model here is the truth: every window keeps its text, rectangle, enabled and
// visible state, check state, list items and selection, whether or not a backend
// shows it. A backend (headless for tests, Qt for the programs) mirrors the model
// through a WindowPeer and feeds user input back through the same members a
// program calls, so code and tests never depend on which backend runs.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/messagebox.h"
#include "platform/resources.h"
#include "platform/types.h"

namespace platform {

class Window;
class Dialog;
class FileDialog;

// Control notifications, carried with a command to the parent.
enum Notify : int {
    BN_CLICKED = 0,
    CBN_SELCHANGE = 1,
    CBN_DBLCLK = 2,
    CBN_EDITCHANGE = 5,
    CBN_DROPDOWN = 7,
    LBN_SELCHANGE = 1,
    LBN_DBLCLK = 2,
    EN_SETFOCUS = 0x100,
    EN_KILLFOCUS = 0x200,
    EN_CHANGE = 0x300,
    GN_CELLEDIT = 0x400,     // a grid control's cell was edited (Window::LastCellEdit)
    GN_CONTEXTMENU = 0x500,  // a grid control's cell was right-clicked (Window::LastCellClick)
    GN_ROWSMOVED = 0x600,    // a grid control's rows were dragged elsewhere (Window::LastRowDrag)
    GN_HEADERCLICK = 0x700,  // a grid control's column heading was clicked (Window::LastCellClick().col)
    GN_CELLSPIN = 0x800,     // a grid control's cell spin buttons were used (Window::LastCellSpin)
    LBN_SCROLL = 0x900,      // the user scrolled a list box (Window::GetTopIndex)
    GN_ROWDRAGOUT = 0xA00,   // a grid control's row was dragged out of it (Window::LastRowDrag().first)
};

// ShowWindow commands. Maximise and restore serve top-level windows whose template allows
// them; for other windows they only show.
enum : int { SW_HIDE = 0, SW_MAXIMIZE = 3, SW_SHOW = 5, SW_RESTORE = 9 };

// What the user did with a scroll bar (Window::OnScroll); the first four codes serve
// either bar.
enum ScrollCode : int {
    SB_LINEUP = 0,
    SB_LINELEFT = 0,
    SB_LINEDOWN = 1,
    SB_LINERIGHT = 1,
    SB_PAGEUP = 2,
    SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3,
    SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,  // the thumb was let go at a position
    SB_THUMBTRACK = 5,     // the thumb is being dragged
    SB_TOP = 6,
    SB_LEFT = 6,
    SB_BOTTOM = 7,
    SB_RIGHT = 7,
    SB_ENDSCROLL = 8,
};

// Check states.
enum : int { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2 };

// List and combo answers.
enum : int { LB_ERR = -1, CB_ERR = -1 };

// System colours (COLOR_ indexes).
enum SysColor : int {
    COLOR_WINDOW = 5,
    COLOR_WINDOWTEXT = 8,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
};
Color GetSysColor(int index);

// Mouse and keyboard input of a window, in client coordinates.
enum : unsigned { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10 };
struct MouseEvent {
    // RDblClk reaches only windows that take right double clicks (TakesRightDoubleClicks);
    // the others hear the second click as a press.
    enum Kind { Move, LDown, LUp, LDblClk, RDown, RUp, MDown, MUp, Wheel, RDblClk } kind = Move;
    Point pt;
    unsigned flags = 0;  // MK_ bits held during the event
    int wheelDelta = 0;  // multiples of 120
};
struct KeyEvent {
    int vk = 0;  // virtual-key code of the original (VK_ values, 'A'..'Z', '0'..'9')
    bool down = true;
    unsigned flags = 0;  // MK_SHIFT / MK_CONTROL, and on Qt MK_ALT (keys.h)
    std::string text;    // the characters typed, when any
};

// Owner drawing of a control item (DRAWITEMSTRUCT).
enum : unsigned { ODS_SELECTED = 0x1, ODS_DISABLED = 0x4, ODS_FOCUS = 0x10 };
struct DrawItem {
    int ctlId = 0;
    int itemId = -1;         // list index, -1 for the control itself
    unsigned itemState = 0;  // ODS_ bits
    DC* dc = nullptr;
    Rect rcItem;
    intptr_t itemData = 0;
};

// What a backend keeps of a window: it is told about every change of the model.
class WindowPeer {
public:
    enum class Change {
        Text,
        Rect,
        Enabled,
        Visible,
        Check,
        Items,
        Selection,
        Icon,
        Children,
        Caption,
        Menu,
        Bars,
        Status,
        ScrollBars,
        TextLimit,
        Zoom,
        Font,
        Mdi
    };
    virtual ~WindowPeer() = default;
    virtual void Changed(Window& w, Change what) = 0;
    virtual void Invalidate(const Rect* r) = 0;
    virtual void Update() = 0;  // paint pending invalid areas now
};

class Window : public Surface {
public:
    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Identity and tree. A window "exists" (IsWindow) from its creation until it is destroyed.
    int GetDlgCtrlID() const { return m_id; }
    ControlKind Kind() const { return m_kind; }
    uint32_t Style() const { return m_style; }
    // The tip a control shows while the pointer rests on it (from its template).
    const std::string& Tip() const { return m_tip; }
    Window* GetParent() const { return m_parent; }
    bool IsWindow() const { return m_created; }
    // A child (searched depth-first; the child windows made from a child template after
    // the controls), or null.
    Window* GetDlgItem(int id) const;
    const std::vector<std::unique_ptr<Window>>& Children() const { return m_children; }
    // Adds a child control from a template entry; the window owns it.
    Window* AddControl(const ControlTemplate& t);

    // Text and caption.
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const { return m_text; }
    void SetDlgItemText(int id, const std::string& text);
    std::string GetDlgItemText(int id) const;

    // Rectangles: a top-level window's rect is in screen pixels, a child's in its
    // parent's client area. The client area starts at 0,0.
    Rect GetWindowRect() const { return m_rect; }
    Rect GetClientRect() const { return {0, 0, m_rect.Width(), m_rect.Height()}; }
    Rect ClientArea() const override { return GetClientRect(); }
    void MoveWindow(const Rect& r, bool repaint = true);
    void MoveWindow(int x, int y, int w, int h, bool repaint = true)
    {
        MoveWindow(Rect{x, y, x + w, y + h}, repaint);
    }

    // A created window's size changed (client width and height).
    virtual void OnSize(int cx, int cy)
    {
        (void)cx;
        (void)cy;
    }

    void EnableWindow(bool enable);
    bool IsWindowEnabled() const { return m_enabled; }
    // An edit that shows its text but takes no typing (EM_SETREADONLY).
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return (m_style & kStyleReadOnly) != 0; }
    // The most characters a person may type into an edit (EM_LIMITTEXT); 0: no limit. The
    // program's own SetWindowText is not cut.
    void LimitText(int chars);
    int GetLimitText() const { return m_textLimit; }
    // The font a control shows its text in (WM_SETFONT); none: the system's own.
    void SetFont(const Font& font);
    const std::optional<Font>& GetFont() const { return m_font; }
    void ShowWindow(int cmd);
    bool IsWindowVisible() const { return m_visible; }
    // Maximised (SW_MAXIMIZE) until restored; only a window that can be maximised is.
    bool IsZoomed() const { return m_zoomed; }
    bool CanMaximize() const { return m_maximizable; }

    // Buttons.
    void SetCheck(int state);
    int GetCheck() const { return m_check; }
    void CheckDlgButton(int id, int state);
    int IsDlgButtonChecked(int id) const;

    // List boxes and combo boxes.
    int AddString(const std::string& s);                // appends, or inserts in order with kStyleSort
    int InsertString(int index, const std::string& s);  // -1 appends
    int DeleteString(int index);                        // remaining count, or LB_ERR
    void ResetContent();
    // Replaces every item at once (one change for the backend); the selection is cleared.
    void SetItems(std::vector<std::string> items);
    int GetCount() const { return int(m_items.size()); }
    int GetCurSel() const { return m_sel; }
    int SetCurSel(int index);  // -1 clears; out of range: LB_ERR, cleared
    std::string GetItemText(int index) const;
    int FindStringExact(int startAfter, const std::string& s) const;  // no case, LB_ERR when absent
    void SetItemData(int index, intptr_t data);
    intptr_t GetItemData(int index) const;
    // Rows selected each on its own (kStyleMultiSelect), beside the focused row that
    // GetCurSel gives. Index -1 sets every row.
    void SetSel(int index, bool selected);
    bool GetSel(int index) const;
    int GetSelCount() const;
    std::vector<int> GetSelItems() const;
    // The user selected these rows with the focus on one of them; the parent hears
    // LBN_SELCHANGE.
    void UserSelectRows(const std::vector<int>& rows, int focus);
    // The first row a list box shows (0 after its items change). The user's scrolling
    // moves it and the parent hears LBN_SCROLL.
    int GetTopIndex() const { return m_topIndex; }
    int SetTopIndex(int index);  // LB_ERR when there is no such row
    void UserScrollList(int top);
    // The height of a list box's rows in pixels (LB_SETITEMHEIGHT; 0: the backend's own,
    // taken as 16) and a row's rectangle in the list's client area (LB_GETITEMRECT),
    // counted from the first row shown.
    void SetItemHeight(int height);
    int GetItemHeight() const { return m_itemHeight; }
    Rect GetItemRect(int index) const;

    // Grid controls: the user changed the text of a cell (row and column as the control
    // shows them); the parent hears GN_CELLEDIT.
    struct CellEdit {
        int row = -1, col = -1;
        std::string text;
    };
    void UserEditCell(int row, int col, const std::string& text);
    const CellEdit& LastCellEdit() const { return m_cellEdit; }
    // The user pressed a cell's spin buttons (direction 0 up, 1 down) while its editor
    // held `text`; the parent hears GN_CELLSPIN.
    struct CellSpin {
        int row = -1, col = -1, direction = 0;
        std::string text;
    };
    void UserSpinCell(int row, int col, int direction, const std::string& text);
    const CellSpin& LastCellSpin() const { return m_cellSpin; }
    // The user right-clicked a cell (pt in the control's client area); the parent hears
    // GN_CONTEXTMENU.
    struct CellClick {
        int row = -1, col = -1;
        Point pt;
    };
    void UserContextCell(int row, int col, Point pt);
    const CellClick& LastCellClick() const { return m_cellClick; }
    // The user double-clicked a cell (kept as the last cell click); the parent hears
    // LBN_DBLCLK.
    void UserDblClickGridCell(int row, int col);
    // The user made a cell of a grid control current, by a click or a key (kept as the last
    // cell click; the row becomes the selection); the parent hears LBN_SELCHANGE.
    void UserMoveGridCell(int row, int col);
    // The user dragged rows first..last of a grid control and dropped them in front of
    // row `before` (rows as the control shows them, the title row 0); the parent hears
    // GN_ROWSMOVED. The control offers the drag only while rows are movable.
    struct RowDrag {
        int first = -1, last = -1, before = -1;
    };
    void UserDragRows(int first, int last, int before);
    const RowDrag& LastRowDrag() const { return m_rowDrag; }
    void SetGridRowsMovable(bool on) { m_gridRowsMovable = on; }
    bool GridRowsMovable() const { return m_gridRowsMovable; }
    // The user began to drag a row of a grid control out of it, towards another window;
    // the parent hears GN_ROWDRAGOUT, and the drag that follows is the parent's. The
    // control offers it only while its rows may be dragged out (and are not movable).
    void UserDragRowOut(int row);
    void SetGridRowsDraggable(bool on) { m_gridRowsDraggable = on; }
    bool GridRowsDraggable() const { return m_gridRowsDraggable; }
    // How a grid control draws its items: column widths in pixels and each cell's
    // background ([row][column], as the control shows them). Set before the items.
    void SetGridLook(std::vector<int> widths, std::vector<std::vector<Color>> backgrounds);
    const std::vector<int>& GridColumnWidths() const { return m_gridWidths; }
    const std::vector<std::vector<Color>>& GridBackgrounds() const { return m_gridBackgrounds; }
    // A grid control's column headings (empty: the grid shows none) and their widths in
    // pixels; the user's click on a heading: the parent hears GN_HEADERCLICK.
    void SetGridColumns(std::vector<std::string> captions, std::vector<int> widths);
    const std::vector<std::string>& GridColumns() const { return m_gridColumns; }
    void UserClickHeader(int col);

    // The window's own scroll bars (at its right and bottom edges): a range 0..maxPos
    // (0 hides the bar) and the thumb's position.
    struct ScrollBar {
        int maxPos = 0, pos = 0;
    };
    void SetScrollBar(bool vertical, int maxPos, int pos);
    ScrollBar GetScrollBar(bool vertical) const { return m_scrollBars[vertical ? 1 : 0]; }
    // The user worked a scroll bar: an SB_ code and, for the thumb, its position.
    virtual void OnScroll(bool vertical, int code, int pos)
    {
        (void)vertical;
        (void)code;
        (void)pos;
    }

    // The menu bar of a top-level window: pop-ups of items that carry command ids. A
    // dialog's items keep their own check and grey states, which the window sets when a
    // pop-up opens (OnInitMenuPopup); a frame asks for its commands' states instead.
    void SetMenu(std::vector<MenuItem> menu);
    const std::vector<MenuItem>& GetMenu() const { return m_menu; }
    // The command item with the id (searched through every pop-up), or null.
    const MenuItem* FindMenuItem(int id) const;
    // False when no item carries the id.
    bool CheckMenuItem(int id, bool checked);
    bool EnableMenuItem(int id, bool enabled);
    // A pop-up of the menu bar (its position on the bar) is about to open.
    virtual void OnInitMenuPopup(int index) { (void)index; }
    // What the user does with the menu bar: opens a pop-up (the window hears
    // OnInitMenuPopup), or chooses an item, whose command reaches OnCommand when the item
    // is enabled (false when it is greyed or missing).
    void UserOpenMenuPopup(int index);
    bool UserChooseMenuItem(int id);

    // Icons of a top-level window.
    void SetIcon(const Bitmap* icon, bool big);
    const Bitmap* GetIcon(bool big) const { return big ? m_bigIcon : m_smallIcon; }

    // The window menu of a top-level window (the system menu of the original): the items a
    // program added to it, empty at first. The window manager keeps the real one, so it
    // shows as the window's context menu (a right click on the window's own face) and on
    // Alt+Space; a chosen item's command reaches OnSysCommand.
    void AppendSystemMenu(MenuItem item);
    const std::vector<MenuItem>& GetSystemMenu() const { return m_systemMenu; }
    virtual void OnSysCommand(int id) { (void)id; }
    // What the user does: opens the window menu at a client point and chooses from it (the
    // choice goes to OnSysCommand). False when the menu is empty or was dismissed.
    bool UserOpenSystemMenu(Point clientPt);

    // Painting. Invalidate asks the backend for a paint; OnPaint receives a DC on the
    // window's surface. GetDC gives a DC for drawing outside a paint (rubber bands).
    void Invalidate(bool erase = true);
    void InvalidateRect(const Rect* r, bool erase = true) override;
    void UpdateWindow();
    std::unique_ptr<DC> GetDC() override;
    virtual void OnPaint(DC& dc);
    virtual void OnDrawItem(DrawItem& item);  // owner-drawn children, sent to the parent

    // Input.
    virtual void OnMouse(const MouseEvent& e);
    // Whether a second right click in quick succession comes as RDblClk (the original's
    // window class style for double clicks); false: as a second RDown.
    virtual bool TakesRightDoubleClicks() const { return false; }
    // Whether Tab reaches OnKey; false: it moves the focus on to the next control, as in a
    // dialog's own controls.
    virtual bool TakesTabKey() const { return true; }
    virtual void OnKey(const KeyEvent& e);
    void SetCapture();
    static void ReleaseCapture();
    static Window* GetCapture();
    bool HasCapture() const override { return GetCapture() == this; }

    // Commands: a control reports to its parent with its id and a notification code.
    // The default handling looks up handlers bound with OnCommandId.
    virtual bool OnCommand(int id, int code);
    void SendCommand(int id, int code = BN_CLICKED);          // delivered to this window's OnCommand
    void NotifyParent(int code);                              // parent->OnCommand(GetDlgCtrlID(), code)
    void OnCommandId(int id, std::function<void()> handler);  // a message-map entry

    // Timers: OnTimer is called every ms milliseconds until KillTimer.
    int SetTimer(int id, int ms);
    bool KillTimer(int id);
    virtual void OnTimer(int id);

    // Create and destroy the window (not the object).
    bool CreateWindowFrom(const DialogTemplate& t, Window* parent);
    virtual bool DestroyWindow();

    WindowPeer* Peer() const { return m_peer.get(); }
    void SetPeer(std::unique_ptr<WindowPeer> p);

protected:
    void Changed(WindowPeer::Change what);
    // The model changed (after the backend was told): a window that draws its own items
    // follows them here.
    virtual void OnStateChanged(WindowPeer::Change what) { (void)what; }
    // Leaves the parent's child windows, and lets go of its own.
    void Unadopt();
    void SetKindAndStyle(ControlKind k, uint32_t style)
    {
        m_kind = k;
        m_style = style;
    }

    int m_id = 0;
    ControlKind m_kind = ControlKind::Canvas;
    uint32_t m_style = kStyleNone;
    Window* m_parent = nullptr;
    bool m_created = false;
    std::string m_text;
    std::string m_tip;
    Rect m_rect;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_maximizable = false;
    bool m_zoomed = false;
    Rect m_restoredRect;  // where a maximised window goes back to
    int m_check = BST_UNCHECKED;
    int m_textLimit = 0;
    std::optional<Font> m_font;
    std::vector<std::string> m_items;
    std::vector<intptr_t> m_itemData;
    std::vector<char> m_selected;  // per row, kStyleMultiSelect
    std::vector<std::string> m_gridColumns;
    CellEdit m_cellEdit;
    CellSpin m_cellSpin;
    RowDrag m_rowDrag;
    bool m_gridRowsMovable = false;
    bool m_gridRowsDraggable = false;
    CellClick m_cellClick;
    std::vector<int> m_gridWidths;
    std::vector<std::vector<Color>> m_gridBackgrounds;
    int m_sel = -1;
    int m_topIndex = 0;
    int m_itemHeight = 0;
    ScrollBar m_scrollBars[2];
    const Bitmap* m_bigIcon = nullptr;
    const Bitmap* m_smallIcon = nullptr;
    std::vector<std::unique_ptr<Window>> m_children;
    // Child windows of a class of their own, made from a child template (not owned).
    std::vector<Window*> m_adopted;
    Window* m_adopter = nullptr;
    std::map<int, std::function<void()>> m_commandHandlers;
    std::vector<MenuItem> m_menu;
    std::vector<MenuItem> m_systemMenu;
    std::unique_ptr<WindowPeer> m_peer;
};

// Data exchange between a dialog's members and its controls (DoDataExchange).
struct DataExchange {
    Dialog* dlg = nullptr;
    bool saveAndValidate = false;  // true: controls to members
    bool failed = false;           // set by a validation that failed
};
void DDX_Text(DataExchange& dx, int id, std::string& value);
void DDX_Text(DataExchange& dx, int id, int& value);
void DDX_Text(DataExchange& dx, int id, double& value);
void DDX_Check(DataExchange& dx, int id, int& value);
void DDX_CBIndex(DataExchange& dx, int id, int& index);
void DDX_LBIndex(DataExchange& dx, int id, int& index);
void DDX_Radio(DataExchange& dx, int firstId, int& index);  // index in the group from firstId
// A value read from its control must lie in min..max (DDV_MinMaxDouble); else the
// exchange fails with a message naming the range.
void DDV_MinMaxDouble(DataExchange& dx, double value, double min, double max);

class Dialog : public Window {
public:
    Dialog() : m_hasTemplate(false) {}  // no template: CreateIndirect, or a template set later
    Dialog(ResourceKey templ, Window* parent) : m_templ(std::move(templ)), m_owner(parent) {}

    void SetTemplate(ResourceKey templ)
    {
        m_templ = std::move(templ);
        m_hasTemplate = true;
    }
    const ResourceKey& TemplateKey() const { return m_templ; }
    void SetOwner(Window* owner) { m_owner = owner; }
    Window* Owner() const { return m_owner; }

    // Runs the dialog modally: the window is built from the template found through the
    // current resource module, OnInitDialog runs, the backend runs until EndDialog,
    // and DestroyWindow runs. Returns the EndDialog result, or -1 when the template
    // is missing.
    virtual int DoModal();
    // Modeless creation from a template; the window stays until DestroyWindow.
    bool Create(ResourceKey templ, Window* parent);
    // Modeless creation from a template in memory.
    bool CreateIndirect(const DialogTemplate& t, Window* parent);

    virtual bool OnInitDialog();  // default: UpdateData(false), returns true
    virtual void OnOK();          // default: UpdateData(true), then EndDialog(IDOK)
    virtual void OnCancel();      // default: EndDialog(IDCANCEL)
    // The window system asks the dialog to close (its title bar's close box); the
    // default is the Cancel command.
    virtual void OnClose() { SendCommand(IDCANCEL); }
    virtual void DoDataExchange(DataExchange& dx);
    bool UpdateData(bool saveAndValidate = true);

    void EndDialog(int result);
    bool IsModalRunning() const { return m_modalRunning; }
    bool ModalEnded() const { return m_modalEnded; }
    int ModalResult() const { return m_modalResult; }

    bool OnCommand(int id, int code) override;

protected:
    // Builds the window from the template key through the resource chain.
    bool BuildFromTemplate(Window* parent);
    // Runs a window that CreateIndirect made modally, unless it answered while it
    // initialised (it keeps that answer and is never shown); then destroys it. The answer.
    int RunCreatedModal();
    ResourceKey m_templ = 0;
    bool m_hasTemplate = true;
    Window* m_owner = nullptr;
    bool m_modalRunning = false;
    bool m_modalEnded = false;
    int m_modalResult = 0;

    friend class UiBackend;
};

// Open-file-name flags of the original (OFN_ codes).
enum : unsigned long {
    OFN_READONLY = 0x1,
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_HIDEREADONLY = 0x4,
    OFN_NOCHANGEDIR = 0x8,
    OFN_ENABLEHOOK = 0x20,
    OFN_ENABLETEMPLATE = 0x40,
    OFN_NOVALIDATE = 0x100,
    OFN_ALLOWMULTISELECT = 0x200,
    OFN_PATHMUSTEXIST = 0x800,
    OFN_FILEMUSTEXIST = 0x1000,
    OFN_CREATEPROMPT = 0x2000,
    OFN_EXPLORER = 0x80000,
};
// Notification code of the user's confirmation in a file dialog (CDN_FILEOK).
constexpr int CDN_FILEOK = -606;
// Control id of the file name field of a file dialog.
constexpr int kFileNameField = 1152;

// The platform's open and save dialog (CFileDialog). Filters use the '|' form
// "Text (*.txt)|*.txt|All|*.*||". A child template adds controls below the file list.
class FileDialog : public Dialog {
public:
    struct Options {
        unsigned long flags = 0;
        std::string filter;   // '|' form
        int filterIndex = 1;  // 1-based
        std::string initialDir;
        std::string title;
        std::string fileName;  // initial name; the chosen path after OK
        std::string defExt;
        ResModule templateModule = nullptr;
        ResourceKey childTemplate = 0;  // used with OFN_ENABLETEMPLATE
    };

    FileDialog(bool open, const char* defExt, const char* fileName, unsigned long flags, const char* filter,
               Window* parent);

    Options m_ofn;
    bool IsOpenDialog() const { return m_open; }

    int DoModal() override;

    // Results and the state while the dialog runs.
    std::string GetPathName() const { return m_path; }
    // The chosen files: several after a multiple selection (OFN_ALLOWMULTISELECT; then
    // GetPathName is their folder), else the one path.
    std::vector<std::string> GetPathNames() const;
    std::string GetFileName() const;   // name with extension
    std::string GetFileExt() const;    // without the point
    std::string GetFileTitle() const;  // name without extension
    std::string GetFolderPath() const;
    // The filter patterns of entry index (1-based), e.g. {"*.dsn"}.
    std::vector<std::string> FilterPatterns(int index) const;
    int FilterCount() const;

    // Sets the text of a control of the common dialog (the file name field 1152).
    void SetControlText(int id, const std::string& text) { SetDlgItemText(id, text); }

    // Hooks while the dialog runs.
    virtual void OnInitDone() {}
    virtual void OnFileNameChange() {}
    virtual void OnFolderChange() {}
    virtual void OnTypeChange() {}
    // Return true to refuse the chosen name and keep the dialog open.
    virtual bool OnFileNameOK() { return false; }
    virtual void OnNotify(int code) { (void)code; }

    // What the user does, for backends and tests alike.
    void UserSelect(const std::string& path);    // moves the selection; OnFileNameChange
    void UserSelectFilter(int index);            // OnTypeChange
    void UserSetFolder(const std::string& dir);  // OnFolderChange
    // Confirms the name in the file name field (or the selected path). Applies the
    // must-exist and overwrite checks of the flags, OnNotify(CDN_FILEOK), OnFileNameOK;
    // on acceptance ends the dialog with IDOK and returns true.
    bool UserConfirm();
    // Confirms several files of one folder at once, in a dialog that allows it (else the
    // first alone is confirmed); each must exist when the flags say so.
    bool UserConfirmMany(const std::vector<std::string>& paths);
    void UserCancel() { EndDialog(IDCANCEL); }

private:
    void BuildControls();
    bool m_open;
    std::string m_path;
    std::vector<std::string> m_paths;  // a multiple selection
    std::string m_folder;
};

class PropertyPage : public Dialog {
public:
    explicit PropertyPage(ResourceKey templ, std::string caption = "")
        : Dialog(std::move(templ), nullptr), m_caption(std::move(caption))
    {}
    const std::string& Caption() const { return m_caption; }
    virtual bool OnSetActive() { return true; }
    virtual bool OnKillActive() { return UpdateData(true); }
    void OnOK() override {}
    void OnCancel() override {}

private:
    std::string m_caption;
};

// A modal sheet of pages. A page gets its window when it is first activated.
class PropertySheet : public Dialog {
public:
    PropertySheet(std::string caption, Window* parent, int firstPage = 0);
    void AddPage(PropertyPage* page);  // not owned
    // Forgets the pages (between two modal runs, for a sheet that adds them anew).
    void RemoveAllPages()
    {
        if (!m_created)
            m_pages.clear();
    }
    int GetPageCount() const { return int(m_pages.size()); }
    PropertyPage* GetPage(int i) const { return m_pages.at(i); }
    int GetActiveIndex() const { return m_active; }
    bool SetActivePage(int i);
    int DoModal() override;
    // OK: every page that has a window gets OnOK in page order, then the sheet ends with IDOK.
    bool OnCommand(int id, int code) override;

private:
    std::vector<PropertyPage*> m_pages;
    int m_active = -1;
    int m_firstPage = 0;
};

// Message boxes. The answer is a button id (IDOK, IDYES, ...).
int MessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned type);

// Size of the screen in pixels.
Size ScreenSize();
// The screen's physical size in centimetres; false when the device does not tell.
bool ScreenSizeCm(double& widthCm, double& heightCm);

// A context menu at a client point of a window (TrackPopupMenu): the chosen command
// id, 0 when the menu was dismissed. The caller sends the command where it belongs.
int TrackPopupMenu(const std::vector<MenuItem>& items, Window& w, Point clientPt);

// The program's own icon, which the desktop shows for its windows (on the task bar, and for
// a minimised window) when a window names none; null: none.
void SetProgramIcon(const Bitmap* icon);
const Bitmap* GetProgramIcon();

// Lets the backend handle pending events during a long operation.
void PumpMessages();
// The task runs from the event loop once the events pending now are handled.
void PostTask(std::function<void()> task);

// The backend behind all of the above.
class UiBackend {
public:
    virtual ~UiBackend() = default;
    // Gives a window that was created its peer (a top-level window makes peers for its children).
    virtual void Attach(Window& w) = 0;
    virtual void Detach(Window& w) = 0;
    // Runs a modal dialog that is created and initialised; returns when it has ended.
    virtual void RunModal(Dialog& d) = 0;
    virtual void RunFileDialog(FileDialog& d) = 0;
    virtual int MessageBox(Window* owner, const std::string& text, const std::string& caption,
                           unsigned type) = 0;
    virtual Size ScreenSize() = 0;
    // The room a maximised window takes: the screen less what the desktop keeps for itself.
    virtual Rect WorkArea()
    {
        const Size s = ScreenSize();
        return {0, 0, s.cx, s.cy};
    }
    virtual bool ScreenSizeCm(double& widthCm, double& heightCm)
    {
        (void)widthCm;
        (void)heightCm;
        return false;
    }
    virtual std::unique_ptr<DC> GetDC(Window& w) = 0;
    virtual void StartTimer(Window& w, int id, int ms) = 0;
    virtual void StopTimer(Window& w, int id) = 0;
    virtual void PumpMessages() = 0;
    // Runs the task once the events pending now are handled, as a message posted to
    // oneself; a backend without an event loop (the headless one) never runs it.
    virtual void PostTask(std::function<void()> task) { (void)task; }
    virtual Color SysColor(int index);
    // EndDialog was called on a dialog that runs modally: a backend running an event
    // loop for it leaves the loop (the headless backend needs nothing).
    virtual void EndModal(Dialog& d) { (void)d; }
    // Shows a pop-up menu at a client point of a window and returns the command id the
    // user chose, 0 when none.
    virtual int TrackPopupMenu(const std::vector<MenuItem>& items, Window& w, Point clientPt)
    {
        (void)items;
        (void)w;
        (void)clientPt;
        return 0;
    }
    // The program's icon changed (SetProgramIcon).
    virtual void ProgramIconChanged() {}
};

UiBackend& Backend();
// Installs a backend; the headless one is installed until another is.
void SetBackend(std::unique_ptr<UiBackend> backend);

}  // namespace platform
