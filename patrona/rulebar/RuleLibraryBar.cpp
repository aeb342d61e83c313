// The rule library bar: creation, layout, the two size sets' libraries and the commands
// table's dispatch.

#include "patrona/rulebar/RuleLibraryBar.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "patrona/canvas/Board.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/grading/GradingCommands.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/rulebar/RulLibPointsGrid.h"
#include "platform/HookSlots.h"
#include "platform/frame.h"
#include "platform/StateReset.h"

// Owns the program's single rule library bar, builds its window and keeps the active and the other
// size set's library in step with the program's current rule library. Toolbar clicks and other
// command ids end in RunCommand, which looks the id up in the command table, checks its enabling
// rule and calls the handler. Other parts ask about the bar through hooks that read the shared
// state's pointer at each call, so they get an empty answer while no bar exists. The window has to
// be created before it can be laid out; a size that arrives earlier is stored and replayed by
// Create.
CRuleLibraryBarState& RuleLibraryBarState()
{
    static CRuleLibraryBarState state;
    return state;
}

// A reference into the design records, not part of the bar's state, so assigning a fresh
// CRuleLibraryBarState does not clear it and the reset has to do so itself.
std::string& OtherSetRuleFilePath() { return DesignRecords().SecondRuleLibrary; }

using namespace rulebar;

namespace {

using platform::ControlKind;

// The program's context-menu resource.
constexpr int ContextMenuResourceId = 280;
// Toolbar geometry: at (13, top) with 205 x 31, buttons of 25 pixels.
constexpr int ToolBarLeft = 13, ToolBarWidth = 205, ToolBarHeight = 31, ButtonWidth = 25;

// The owner of the bar. RuleLibraryBarState().RuleLibraryBar is a plain pointer to the same
// object, so it must be cleared no later than this slot is emptied.
std::unique_ptr<CRulLibDlg>& BarSlot()
{
    static std::unique_ptr<CRulLibDlg> bar;
    return bar;
}

CRuleBarHooks& HookStore()
{
    static CRuleBarHooks hooks;
    return hooks;
}

// The bar's toolbar: library files, a new rule, applying, the grading clipboard and the
// cumulative display.
struct ToolButton {
    // Serves as both control id and command id, which lets OnIdleUpdate find the button and ask
    // the command table with one number.
    int id;
    const char* text;
};
// Array order is the order from left to right: Create places a button every 26 pixels, so the
// first three start at 0, 26 and 52.
constexpr ToolButton ToolButtons[] = {{NewLibrary, "N"},
                                      {OpenLibrary, "O"},
                                      {SaveLibrary, "Sv"},
                                      {NewRuleFromPoints, "+R"},
                                      {ApplyRuleToSelection, "Ap"},
                                      {CopyRowToGrading, "C"},
                                      {PasteGradingToRow, "P"},
                                      {Cumulative, "S"}};

// Positions here are provisional because LayOut moves the controls, but it reuses the current
// heights of the labels and the rule list, so a height changed here carries through to every later
// layout.
platform::DialogTemplate RulLibTemplate()
{
    platform::DialogTemplate t;
    t.caption = "Rule library";
    t.rect = {0, 0, 600, 220};
    t.controls = {
        {ToolBarId,
         ControlKind::Frame,
         "",
         {ToolBarLeft, 15, ToolBarLeft + ToolBarWidth, 15 + ToolBarHeight}},
        {LibraryNameLabel, ControlKind::Static, "", {225, 22, 340, 40}},
        {CaptionLabel, ControlKind::Static, "Rule:", {345, 22, 400, 40}},
        {RuleList, ControlKind::DropList, "", {420, 20, 596, 44}},
        {GridId, ControlKind::Grid, rulegrid::ClassName, {4, 60, 596, 216}},
    };
    return t;
}

// The handlers look the bar up when called instead of capturing it. They can therefore stay
// installed after the bar is destroyed, when they report no library, no size names and a disabled
// command.
void InstallBarServices()
{
    CRuleSizeTableHooks& table = RuleSizeTableHooks();
    table.LibraryLoaded = [] {
        return RuleLibraryBarState().RuleLibraryBar && RuleLibraryBarState().RuleLibraryBar->Library();
    };
    // Takes the handler assigned just above, so it has to come after that assignment; the same
    // holds for the grading hook further down.
    table.BarHoldsLibrary = table.LibraryLoaded;
    table.LibrarySizeNames = [] {
        return RuleLibraryBarState().RuleLibraryBar && RuleLibraryBarState().RuleLibraryBar->Library()
                   ? RuleLibraryBarState().RuleLibraryBar->Library()->SizeNames()
                   : std::vector<std::string>{};
    };
    table.LibraryBaseSize = [] { return static_cast<int>(RuleDataSizes().RuleBaseIndex); };
    table.ResetRuleBar = [] {
        if (RuleLibraryBarState().RuleLibraryBar)
            RuleLibraryBarState().RuleLibraryBar->ClearGrid();
    };
    CGradingCommandHooks& grading = GradingCommandHooks();
    grading.RuleLibraryLoaded = table.LibraryLoaded;
    grading.RuleLibraryHasRules = [] {
        return RuleLibraryBarState().RuleLibraryBar && RuleLibraryBarState().RuleLibraryBar->Library();
    };
    grading.RuleLibraryPath = [] { return CurrentRuleFilePath(); };
    grading.RuleLibraryCommand = [](int id) {
        if (RuleLibraryBarState().RuleLibraryBar)
            RuleLibraryBarState().RuleLibraryBar->RunCommand(id);
    };
    grading.RuleLibraryUpdate = [](int id) {
        return CCommandState{RuleLibraryBarState().RuleLibraryBar &&
                                 RuleLibraryBarState().RuleLibraryBar->IsCommandEnabled(id),
                             -1};
    };
}

}  // namespace

CRuleBarHooks& RuleBarHooks() { return HookStore(); }
VELMORA_HOOK_TABLE(CRuleBarHooks, RuleBarHooks, NewRuleDialog);

// ---- creation and destruction ---------------------------------------------------------

CRulLibDlg::CRulLibDlg() : CResizableDialogBar(1) {}

// The shared pointer is cleared only if it names this object: a bar whose Create failed is
// destroyed without ever having been registered.
CRulLibDlg::~CRulLibDlg()
{
    if (RuleLibraryBarState().RuleLibraryBar == this)
        RuleLibraryBarState().RuleLibraryBar = nullptr;
    DeleteLibraries();
}

// Returns 0 only when the bar window itself cannot be created. A missing child control just leaves
// its member null, which is why the other methods test these pointers before use.
int CRulLibDlg::Create(platform::Window* parent)
{
    if (!CreateBar(RulLibTemplate(), parent, rulebar::BarId, Side::Bottom))
        return 0;
    m_toolBar = GetDlgItem(ToolBarId);
    if (m_toolBar) {
        int x = 0;
        for (const ToolButton& b : ToolButtons) {
            m_toolBar->AddControl(
                {b.id, ControlKind::Button, b.text, {x, 3, x + ButtonWidth, ToolBarHeight - 3}});
            // A button's click reaches the toolbar, which hands it to the bar.
            m_toolBar->OnCommandId(b.id, [this, id = b.id] { RunCommand(id); });
            x += ButtonWidth + 1;
        }
    }
    RegisterRulLibPointsGrid();
    std::unique_ptr<CLumGXGridWnd> grid = CreateRegisteredGrid(rulegrid::ClassName, GetDlgItem(GridId));
    // Ownership passes to m_grid only if the registered class really produced a points grid.
    // Otherwise the cast gives null, the local pointer deletes what was created and m_grid stays
    // empty.
    if (auto* points = dynamic_cast<CRulLibPointsGrid*>(grid.get())) {
        grid.release();
        m_grid.reset(points);
        m_grid->SetOwner(this);
        m_grid->Initialise();
    }
    m_libraryName = GetDlgItem(LibraryNameLabel);
    m_caption = GetDlgItem(CaptionLabel);
    m_ruleList = GetDlgItem(RuleList);
    m_ruleCombo.Attach(m_ruleList);
    if (m_deferredCx > 1 && m_deferredCy > 1) {
        // The stored size is copied and cleared before the call, because LayOut stores it again if
        // the toolbar is still missing; clearing afterwards would lose that.
        const int type = m_deferredType, cx = m_deferredCx, cy = m_deferredCy;
        m_deferredType = m_deferredCx = m_deferredCy = 0;
        LayOut(type, cx, cy);
    }
    return 1;
}

// Column widths are saved first, while the grid still exists. The control pointers are nulled
// before the base class destroys the windows, so a late size notification is only stored and an
// idle update finds nothing to touch.
bool CRulLibDlg::DestroyWindow()
{
    if (m_grid)
        m_grid->SaveColumnWidths();
    m_grid.reset();
    m_ruleCombo.Detach();
    m_toolBar = m_libraryName = m_caption = m_ruleList = nullptr;
    m_currentRule = nullptr;
    DeleteLibraries();
    ResetCurrentRuleTable();
    return CResizableDialogBar::DestroyWindow();
}

CRulLibPointsGrid* CRulLibDlg::PointsGrid() const { return m_grid.get(); }

// ---- libraries ------------------------------------------------------------------------

void CRulLibDlg::SetLibrary(std::unique_ptr<CRuleLibrary> library)
{
    // The current rule belongs to the outgoing library, which the next line deletes, so the
    // pointer must not outlive it. The rule list is not refilled here; that is left to the caller.
    m_currentRule = nullptr;
    m_library = std::move(library);
    SetCurrentRuleLibrary(m_library.get());
}

// Hands the active library to the caller, or null if there is none. The current rule and the
// program's current library are dropped first, since the bar no longer controls how long the
// object lives.
std::unique_ptr<CRuleLibrary> CRulLibDlg::ReleaseLibrary()
{
    m_currentRule = nullptr;
    SetCurrentRuleLibrary(nullptr);
    return std::move(m_library);
}

// Path, library and modified flag must move together, or a save could write one set's rules to the
// other's file. If the active set has a changed library and the other an unchanged one, the flags
// go from 1 and 0 to 0 and 1. A second call restores the first arrangement.
void CRulLibDlg::ExchangeSizeSetLibraries()
{
    std::swap(CurrentRuleFilePath(), OtherSetRuleFilePath());
    std::swap(m_library, m_otherLibrary);
    std::swap(RuleLibraryBarState().RuleLibraryModified, RuleLibraryBarState().OtherSetRuleLibraryModified);
    SetCurrentRuleLibrary(m_library.get());
    m_currentRule = nullptr;
    if (m_library) {
        RefillRuleList();
    } else if (m_ruleList) {
        // With no library to list, the emptied list has no selection, and running its handler
        // brings the current rule and the grid in line with that.
        m_ruleList->ResetContent();
        OnSelectRule();
    }
}

// May run twice, from DestroyWindow and again from the destructor; the second pass finds empty
// pointers. File paths, modified flags and the rule list are left as they are.
void CRulLibDlg::DeleteLibraries()
{
    m_currentRule = nullptr;
    m_library.reset();
    m_otherLibrary.reset();
    // Deleting a library leaves no current one.
    SetCurrentRuleLibrary(nullptr);
}

// Empties only the display. The current rule and the list selection stay, so RedisplayValues can
// bring the rule back.
void CRulLibDlg::ClearGrid()
{
    if (m_grid)
        m_grid->ShowRule(nullptr);
}

// ---- commands -------------------------------------------------------------------------

namespace {
// Linear search in table order, so the first entry would win if an id were listed twice; null for
// an unknown id.
const CRulLibCommand* FindCommand(int id)
{
    for (const CRulLibCommand& c : RuleLibraryBarCommands())
        if (c.id == id)
            return &c;
    return nullptr;
}
}  // namespace

bool CRulLibDlg::HandlesCommand(int id) const { return FindCommand(id) != nullptr; }

// False for an unknown id as well as for a disabled command; HandlesCommand tells the two apart.
// OpenLibrary has no enabling rule and is always true, while SaveLibrary is true only with a
// library loaded.
bool CRulLibDlg::IsCommandEnabled(int id) const
{
    const CRulLibCommand* c = FindCommand(id);
    return c && (!c->enabled || c->enabled(*this));
}

// The result says whether the id belongs to the bar, not whether anything ran. DeleteRule with
// nothing selected returns true without calling its handler, so OnCommand does not pass it on to
// the base class. Enabling is checked again here because buttons are refreshed only at idle time
// and ids also arrive from elsewhere.
bool CRulLibDlg::RunCommand(int id)
{
    const CRulLibCommand* c = FindCommand(id);
    if (!c)
        return false;
    if (IsCommandEnabled(id) && c->run)
        c->run(*this);
    return true;
}

bool CRulLibDlg::OnCommand(int id, int code)
{
    // Notifications of the list and the grid are consumed before the command table is searched,
    // whatever their code, so a control id is not taken for a command.
    if (id == RuleList) {
        if (code == platform::CBN_SELCHANGE)
            OnSelectRule();
        return true;
    }
    if (id == GridId && m_grid) {
        if (code == platform::GN_CONTEXTMENU)
            m_grid->OnRightButtonDown(m_grid->Control()->LastCellClick().pt);
        else
            m_grid->OnControlNotify(code);
        return true;
    }
    if (RunCommand(id))
        return true;
    return CResizableDialogBar::OnCommand(id, code);
}

void CRulLibDlg::OnIdleUpdate()
{
    if (m_ruleList)
        m_ruleList->EnableWindow(m_library != nullptr && GetCurrentRuleTable() != nullptr);
    if (!m_toolBar)
        return;
    for (const ToolButton& b : ToolButtons)
        if (platform::Window* button = m_toolBar->GetDlgItem(b.id)) {
            button->EnableWindow(IsCommandEnabled(b.id));
            // The check mark is read from the grid's display switch on each pass, so it follows a
            // change made outside this toolbar.
            if (b.id == Cumulative)
                button->SetCheck(CRulLibPointsGrid::CumulativeShown() ? platform::BST_CHECKED
                                                                      : platform::BST_UNCHECKED);
        }
}

void CRulLibDlg::OnMouse(const platform::MouseEvent& e)
{
    if (e.kind == platform::MouseEvent::RDown)
        OnRightButtonDown(e.pt);
}

void CRulLibDlg::OnRightButtonDown(platform::Point at)
{
    const auto* menus = platform::FindMenuResource(ContextMenuResourceId);
    // The index counts from zero, so the resource needs at least 13 menus for entry 12 to exist.
    if (!menus || static_cast<int>(menus->size()) <= ContextMenuIndex)
        return;
    // The menu belongs to the main window: its items are its commands, and the ones it
    // disables are left out.
    auto* frame = dynamic_cast<platform::FrameWindow*>(Frame());
    std::vector<platform::MenuItem> items;
    // Entries with id 0 carry no command to query and are kept; without a main window nothing is
    // filtered.
    for (const platform::MenuItem& item : (*menus)[ContextMenuIndex].popup)
        if (item.id == 0 || !frame || frame->QueryCommand(item.id).enabled)
            items.push_back(item);
    const int chosen = platform::TrackPopupMenu(items, *this, at);
    if (!chosen)
        return;
    // Going through the main window also reaches commands that the bar's own table lacks; the
    // fallback runs only those in the table.
    if (frame)
        frame->UserCommand(chosen);
    else
        RunCommand(chosen);
}

// ---- layout ---------------------------------------------------------------------------

void CRulLibDlg::OnSize(int cx, int cy) { LayOut(0, cx, cy); }

void CRulLibDlg::LayOut(int type, int cx, int cy)
{
    if (!IsWindow() || !m_toolBar) {
        m_deferredType = type;
        m_deferredCx = cx;
        m_deferredCy = cy;
        return;
    }
    if (m_library && m_currentRule && m_grid) {
        // Gives columns of width 0 the default width again, column 0 included. This comes before
        // the size check below, so it happens even for an empty size.
        m_grid->SetCounts();
        for (int col = 0; col <= m_grid->GetColCount(); ++col)
            if (m_grid->GetColWidth(col) == 0)
                m_grid->SetColWidth(col, col, rulegrid::DefaultColumnWidth);
        Invalidate();
    }
    auto height = [](platform::Window* w) { return w ? w->GetWindowRect().Height() : 0; };
    // A docked bar leaves 15 pixels free above its controls, a floating one none.
    const int top = IsFloating() ? 0 : 15;
    if (cx <= 0 || cy <= 0)
        return;
    // Docked at 600 wide, y is 20 and w is 365: the name starts at 225 and is 124 wide, the
    // caption starts at 360 and the list at 425, ending at 589. At 300 wide the row drops to y 51,
    // starts at 15 and shares 270 pixels.
    int y = top + 5, w = cx - 235, left = 225;
    if (cx < NarrowWidth) {
        w = cx - 30;
        y += ToolBarHeight;
        left = 15;
    }
    m_toolBar->MoveWindow(ToolBarLeft, top, ToolBarWidth, ToolBarHeight);
    if (m_libraryName)
        m_libraryName->MoveWindow(left, y + 2, int(0.34 * w), height(m_libraryName));
    const int captionHeight = height(m_caption);
    if (m_caption)
        m_caption->MoveWindow(left + int(0.37 * w), y + 2, int(0.15 * w), captionHeight);
    // The list keeps its own height: the drop-down part is the backend's.
    if (m_ruleList)
        m_ruleList->MoveWindow(left + int(0.55 * w), y, int(0.45 * w), height(m_ruleList));
    if (platform::Window* grid = GetDlgItem(GridId)) {
        const int gridTop = y + captionHeight + 15;
        // The lower bounds keep the grid at least one pixel wide and high in a tiny bar. Docked
        // and wide with a caption 18 high, gridTop is 53; a bar height of 40 then gives a bottom
        // of 54, not 36.
        grid->MoveWindow(platform::Rect{4, gridTop, std::max(5, cx - 4), std::max(gridTop + 1, cy - 4)});
    }
    Invalidate();
}

// ---- the program's bar ----------------------------------------------------------------

CRulLibDlg* CreateRuleLibraryBar(platform::Window* frame)
{
    // Later calls return the existing bar and ignore the frame passed.
    if (!BarSlot()) {
        auto bar = std::make_unique<CRulLibDlg>();
        // On failure the local pointer deletes the bar before anything is registered, so a later
        // call can try again.
        if (!bar->Create(frame))
            return nullptr;
        BarSlot() = std::move(bar);
        RuleLibraryBarState().RuleLibraryBar = BarSlot().get();
        InstallBarServices();
        // The file commands' services: the size table's view of the rules, the design's
        // clearing and the re-check of command 571.
        RuleLibraryHost() = RuleLibraryBarState().RuleLibraryBar;
        InstallRuleLibraryHooks();
        // Each size set keeps its own library when the board exchanges the sets.
        auto swapped = BoardHooks().SizeSetsSwapped;
        BoardHooks().SizeSetsSwapped = [swapped](int flag) {
            if (swapped)
                swapped(flag);
            if (RuleLibraryBarState().RuleLibraryBar)
                RuleLibraryBarState().RuleLibraryBar->SwapSizeSetLibraries(flag);
        };
    }
    return BarSlot().get();
}

void DestroyRuleLibraryBar()
{
    // Both shared pointers are cleared before the window goes, so hooks called during the teardown
    // see no bar instead of a half-destroyed one. Without a bar the rest has no effect.
    RuleLibraryBarState().RuleLibraryBar = nullptr;
    RuleLibraryHost() = nullptr;
    if (BarSlot())
        BarSlot()->DestroyWindow();
    BarSlot().reset();
}

void ResetRuleLibraryBarState()
{
    DestroyRuleLibraryBar();
    OtherSetRuleFilePath().clear();
    RuleLibraryBarState() = {};
    HookStore() = CRuleBarHooks{};
}
VELMORA_STATE_RESET(Shell, ResetRuleLibraryBarState);
