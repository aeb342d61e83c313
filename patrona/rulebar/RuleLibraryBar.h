#pragma once
// The rule library bar: one docking bar that holds the rule library of the active size
// set and the one of the other set, lists the active library's rules, shows the selected
// rule in its points grid, and hosts the commands on libraries and rules. The main window
// creates it once (hidden) and sends it the same command ids as its own toolbar, its
// context menu and the main menu.
//
// Its file commands (new, open, save, close, imports, the question about unsaved changes
// and the load sequence) and the applying of rules to points live in their own sources
// beside this one.

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "patrona/dialogs/ResizableDialogBar.h"
#include "patrona/rulebar/RuleComboBox.h"
#include "patrona/rulebar/RuleLibraryBarFile.h"

class CGradeRule;
class CRuleLibrary;
class CRulLibPointsGrid;

namespace rulebar {
constexpr int BarId = 59401;
// Controls of the bar's template.
constexpr int LibraryNameLabel = 1348, CaptionLabel = 1365, RuleList = 1174, GridId = 1332,
              ToolBarId = 0xE800;
// Context menu entries of the program's context-menu resource: the bar's and the grid's.
constexpr int ContextMenuIndex = 12, GridContextMenuIndex = 10;
// Commands of the bar (and of the main window, which forwards them).
constexpr int NewLibrary = 551, OpenLibrary = 550, SaveLibrary = 552, SaveLibraryAs = 304, CloseLibrary = 406;
constexpr int ImportGradingTable = 623, ImportSpreadsheet = 664, ExportSpreadsheet = 663, ExportText = 589;
constexpr int NewRuleFromPoints = 399, NewRuleFromPoints2 = 288, DeleteRule = 289, RenameRule = 617;
constexpr int SortByName = 599, SortByX = 600, SortByY = 601;
constexpr int ApplyRuleToSelection = 295, ApplyRuleDialog = 293, ApplyRuleByNames = 704,
              ApplyLibraryByNames = 777;
// The design takes the sizes of the rule library.
constexpr int AdoptRuleSizes = 8683;
constexpr int CopyRowToGrading = 297, PasteGradingToRow = 298, CopyCells = 8214, PasteCells = 8215;
constexpr int DoNothing = 527, Cumulative = 1301, AngleDisplay = 1292;
// The main window's commands on the bar.
constexpr int ToggleDockingCommand = 759, HideBarCommand = 760;
// Strings: the question about an unsaved library, the rename's replace question and prompt.
constexpr int SaveQuestionStringId = 4366, ReplaceRuleStringId = 4367, RenamePromptStringId = 60418;
// Layout: below this width the name, caption and rule list go under the toolbar.
constexpr int NarrowWidth = 400;
}  // namespace rulebar

// The program-wide state kept for the bar (reset with the program state). The other size
// set's library path is the design's second rule library.
std::string& OtherSetRuleFilePath();

class CRulLibDlg : public CResizableDialogBar, public CRuleLibraryHost {
public:
    CRulLibDlg();
    ~CRulLibDlg() override;

    // Creates the bar under the frame from its template, with its toolbar, labels, rule
    // list and points grid; replays a size notification that came before. 1 on success.
    int Create(platform::Window* parent);
    bool DestroyWindow() override;

    // ---- the rule list and rule commands ----
    // The current rule becomes the selected entry's rule (none when nothing is selected)
    // and the grid shows it.
    void OnSelectRule() override;
    // Rebuilds the list from the active library in its sort order, keeping the rule that
    // stood first before the sort selected.
    void RefillRuleList() override;
    void OnNewRuleFromPoints();
    void OnDeleteRule();
    void OnRenameRule();
    // Sort key 0 (names), 1 (x steps) or 2 (y steps): commands 599, 600, 601.
    void OnSortRules(int id);
    // Commands 297, 298, 8214, 8215 through the grid.
    void OnCopyRowToGrading();
    void OnPasteGradingToRow();
    void OnCopyCells();
    void OnPasteCells();
    // The grade bar's rule field: the rule of that name (any case) becomes the selected
    // and current rule; null when there is none, or no rule table to map its sizes.
    CGradeRule* SelectRuleNamed(const std::string& name);
    // The name of the rule after (step > 0) or before the current one in the list, the
    // first rule's when none is current; empty past either end.
    std::string NeighbourRuleName(int step) const;

    // ---- file commands of the bar (RuleLibraryBarFile.cpp) ----
    // 0 when the user cancelled the question about unsaved changes, else 1.
    int AskSaveLibrary();
    void OnNewLibrary();
    void OnOpenLibrary();
    void OnSaveLibrary();
    void OnSaveLibraryAs();
    void OnCloseLibrary();
    void OnImportGradingTable();
    int LoadGradingTableText(const std::string& path, std::string& name);
    void OnImportSpreadsheet();
    int LoadLibraryFile(const std::string& path, int* answer = nullptr);
    int RefreshAfterLoad(int show, int* answer = nullptr);
    int LoadLibraryWithCheck(const std::string& path, int load, int* answer = nullptr);
    void AdaptLibraryToSizes(CRuleLibrary* library);
    // The size sets were exchanged: each set keeps its own library, path and flag; with
    // reload the now active library is read again from its file.
    void SwapSizeSetLibraries(int reload);
    // The design is cleared: both sets' libraries closed (with the question about
    // unsaved changes).
    void CloseLibrariesForNewDesign();

    // What the file commands use of the bar (RuleLibraryBarFile.cpp).
    std::unique_ptr<CRuleLibrary>& ActiveSlot() override { return m_library; }
    std::unique_ptr<CRuleLibrary>& OtherSlot() override { return m_otherLibrary; }
    std::string GetLibraryLabel() const override;
    void SetLibraryLabel(const std::string& text) override;
    void ClearRuleList() override;
    void SelectFirstRule() override;
    void CommitGridEdit() override;
    void ShowBar() override;

    // ---- applying rules to points (its own source) ----
    void OnApplyRuleToSelection();
    void OnApplyRuleDialog();
    bool CanApplyToSelection() const;

    // Exchanges the two size sets' libraries, file paths and modified flags without
    // reading anything; the list then shows the now active library.
    void ExchangeSizeSetLibraries();
    // Deletes both sets' libraries.
    void DeleteLibraries();
    // The grid emptied (before the rule table is rebuilt), and shown again (the length
    // unit or the cumulative display changed): the rule list's handler.
    void ClearGrid();
    void RedisplayValues() { OnSelectRule(); }

    // ---- commands ----
    // Runs a command of the bar's table; false for an id the bar does not handle.
    bool RunCommand(int id);
    // Whether the bar handles the id, and its enabling (and check mark) now.
    bool HandlesCommand(int id) const;
    bool IsCommandEnabled(int id) const;
    bool OnCommand(int id, int code) override;
    void OnIdleUpdate() override;
    void OnMouse(const platform::MouseEvent& e) override;
    // The bar's right-button handling at a point of its client area: its context menu.
    void OnRightButtonDown(platform::Point at);
    // The same menu opened by a command at a client point (the key flags are not used).
    void ShowContextMenu(unsigned flags, int x, int y)
    {
        (void)flags;
        OnRightButtonDown({x, y});
    }
    void OnSize(int cx, int cy) override;
    // The layout of a size notification (type, width, height); stored while the window or
    // the toolbar does not exist yet.
    void LayOut(int type, int cx, int cy);

    // ---- state ----
    CRuleLibrary* Library() const { return m_library.get(); }
    CRuleLibrary* OtherLibrary() const { return m_otherLibrary.get(); }
    // Takes a library as the active one (it becomes the current rule library).
    void SetLibrary(std::unique_ptr<CRuleLibrary> library);
    std::unique_ptr<CRuleLibrary> ReleaseLibrary();
    CGradeRule* CurrentRule() const { return m_currentRule; }
    CRulLibPointsGrid* PointsGrid() const;
    platform::Window* RuleListControl() const { return m_ruleList; }
    platform::Window* LibraryNameControl() const { return m_libraryName; }
    platform::Window* ToolBar() const { return m_toolBar; }
    std::string& SheetMarker() { return m_sheetMarker; }
    CRuleComboBox& RuleCombo() { return m_ruleCombo; }
    bool HasDeferredSize() const { return m_deferredCx != 0 || m_deferredCy != 0 || m_deferredType != 0; }

private:
    // Members in the order the bar keeps them.
    platform::Window* m_libraryName = nullptr;
    CGradeRule* m_currentRule = nullptr;
    std::unique_ptr<CRuleLibrary> m_library;
    std::unique_ptr<CRuleLibrary> m_otherLibrary;
    platform::Window* m_caption = nullptr;
    platform::Window* m_ruleList = nullptr;
    platform::Window* m_toolBar = nullptr;
    std::string m_sheetMarker;
    int m_deferredType = 0, m_deferredCx = 0, m_deferredCy = 0;

    std::unique_ptr<CRulLibPointsGrid> m_grid;
    CRuleComboBox m_ruleCombo;
};

// Services of parts the bar uses that live elsewhere. Unset: the command says that it is
// not available.
struct CRuleBarHooks {
    // The new-rule dialog: a rule built from the selected points of the current piece,
    // or null when the user cancelled. A rule named as one of the library (in any case)
    // was confirmed by the user to replace it; the bar replaces it when it stores the rule.
    std::function<std::unique_ptr<CGradeRule>(CRulLibDlg& bar)> NewRuleDialog;
};
CRuleBarHooks& RuleBarHooks();

// One command of the bar: its handler and its enabling rule (none: always enabled).
struct CRulLibCommand {
    int id;
    void (*run)(CRulLibDlg& bar);
    bool (*enabled)(const CRulLibDlg& bar);
};
// The bar's command table (RuleLibraryBarCommands.cpp).
std::span<const CRulLibCommand> RuleLibraryBarCommands();

// The bar while it exists and whether its two libraries changed (reset with the program state).
struct CRuleLibraryBarState {
    int RuleLibraryModified = 0;
    int OtherSetRuleLibraryModified = 0;
    // The program's rule library bar; null while none exists.
    CRulLibDlg* RuleLibraryBar = nullptr;
};
CRuleLibraryBarState& RuleLibraryBarState();

// Creates the bar under the frame (hidden) and installs the services it answers; null on
// failure. Destroy deletes it.
CRulLibDlg* CreateRuleLibraryBar(platform::Window* frame);
void DestroyRuleLibraryBar();
// Program state reset: the bar gone, the globals of both size sets cleared.
void ResetRuleLibraryBarState();
