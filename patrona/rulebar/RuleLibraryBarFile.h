#pragma once
// The rule library's files as the rule library bar handles them: creating, opening,
// saving and closing the active library, the question about unsaved changes, the load
// sequence that the bar, the design reader and the library check share, and the two
// size sets' libraries. The bar owns the libraries and its controls and lends them
// through CRuleLibraryHost; without a bar nothing here does anything.

#include <functional>
#include <memory>
#include <string>

class CRuleLibrary;
class CGradeRule;
class CPointPosition;

// Message ids.
constexpr int SaveRuleLibraryQuestionId = 4366;
constexpr int RuleFileNotCreatedId = 60301;
constexpr int RuleFileNotOpenedId = 60302;
constexpr int OpenRuleLibraryTitleId = 60330;
constexpr int SaveRuleLibraryTitleId = 60331;
constexpr int NewLibraryNeedsSizesId = 60334;
constexpr int AllFilesFilterId = 60451;
constexpr int ImportGradingTableTitleId = 60402;
constexpr int GradingTableFilterId = 60452;
constexpr int GradingTableNotReadId = 57624;
constexpr int GradingTableReadId = 57625;

// The rule library bar as its file commands see it.
class CRuleLibraryHost {
public:
    virtual ~CRuleLibraryHost() = default;
    // The active size set's library and the other set's (null when none).
    virtual std::unique_ptr<CRuleLibrary>& ActiveSlot() = 0;
    virtual std::unique_ptr<CRuleLibrary>& OtherSlot() = 0;
    // The library name label.
    virtual std::string GetLibraryLabel() const = 0;
    virtual void SetLibraryLabel(const std::string& text) = 0;
    // The rule list rebuilt from the active library (in its sort order) or emptied; the
    // first entry selected (none when empty); the current rule taken from the list's
    // selection and shown in the points grid.
    virtual void RefillRuleList() = 0;
    virtual void ClearRuleList() = 0;
    virtual void SelectFirstRule() = 0;
    virtual void OnSelectRule() = 0;
    // A cell being edited in the points grid is committed.
    virtual void CommitGridEdit() = 0;
    // The main window shows the bar.
    virtual void ShowBar() = 0;
};

// The bar, registered while it exists; null without one.
CRuleLibraryHost*& RuleLibraryHost();

// Services of parts built elsewhere; unset, they do nothing.
struct CRuleLibraryFileHooks {
    // The design takes the sizes of the rule library (the main window's command 8683).
    std::function<void()> AdoptLibrarySizes;
    // The design's rule-linked points compared with the library's rules, asking about
    // each one that differs; 0 when the library has no rules.
    std::function<int(CRuleLibrary& library)> CheckPoints;
};
CRuleLibraryFileHooks& RuleLibraryFileHooks();

// The paths of the two sets' libraries (CurrentRuleFilePath, OtherSetRuleFilePath) are
// the design's two rule-library names, and their modified flags live with the bar
// (RuleLibraryBar.h).
// Set while a rule file is written in the older format.
int& OlderFormatFlag();

// The library as tab-separated text: the header naming the file and every size but the
// base one, then each rule's rows in the current length unit.
std::string RuleLibraryText(const CRuleLibrary& library, const std::string& path, int baseIndex);
// The name proposed for the text export of the library file at path: its last three
// characters replaced by "TXT".
std::string RuleTextExportName(const std::string& libraryPath);
// The bar's text export (command 589): asks for a file and writes the active library.
void ExportRuleLibraryTextCommand(CRuleLibraryHost& bar);

// The library title of a path: the file name without folder, up to its first full stop.
std::string RuleLibraryTitle(const std::string& path);

// When the active library has unsaved changes and rules: Yes saves, No drops the
// changes, Cancel gives 0 and changes nothing. Else 1.
int AskSaveLibrary(CRuleLibraryHost& bar);
// The file commands of the bar.
void NewRuleLibraryCommand(CRuleLibraryHost& bar);
void OpenRuleLibraryCommand(CRuleLibraryHost& bar);
// Save writes "<label>.RUL" in the current folder (Save As when there is no label);
// 1 when written.
int SaveRuleLibraryCommand(CRuleLibraryHost& bar);
int SaveRuleLibraryAsCommand(CRuleLibraryHost& bar);
void CloseRuleLibraryCommand(CRuleLibraryHost& bar);

// Reads a library file into a fresh active library; 0 (with a message, the loaded
// library kept) when the file cannot be opened. answer: see ReloadRuleTable.
int LoadLibraryFile(CRuleLibraryHost& bar, const std::string& path, int* answer = nullptr);
int RefreshAfterLoad(CRuleLibraryHost& bar, bool show, int* answer = nullptr);
// With load, reads the file first (an empty path or a failed read give 0); then the
// library check of the design's linked points: 0 without a library.
int LoadLibraryWithCheck(CRuleLibraryHost& bar, const std::string& path, bool load, int* answer = nullptr);
// A grade-rule table text read into a fresh active library (the old one is gone either
// way); its name comes back. 1 when a library resulted; otherwise error says why.
int LoadGradingTableText(CRuleLibraryHost& bar, const std::string& path, std::string& name,
                         std::string* error = nullptr);
// The bar's grading-table import (command 623): asks for the file (the extension of the
// settings), reads it and tells how it went.
void ImportGradingTableCommand(CRuleLibraryHost& bar);
// The library's size names become the design's; every rule keeps its first step.
void AdaptLibraryToSizes(CRuleLibraryHost& bar, CRuleLibrary& library);

// The two size sets were exchanged: so are the paths, the libraries and their modified
// flags; with reload the now active library is read again from its file.
void SwapSizeSetLibraries(CRuleLibraryHost& bar, bool reload);
// The design is cleared: the active library is closed (asking about unsaved changes),
// and the other set's too.
void CloseLibrariesForNewDesign(CRuleLibraryHost& bar);
// The main window may close: asks about each set's unsaved library (Yes, No, Cancel);
// false on Cancel or when a save failed.
bool RuleLibraryQueryClose();

// Loads a rule library by file name into the bar (1 when the file was read) and checks
// the design's linked points against it.
int RuleLibraryLoad(const std::string& path);
// After a design was opened: the library the design names is loaded; when there is none
// or it does not load, the design names none.
void DesignRuleLibraryOpen();
// The library check with its question (the mismatch dialog) about each rule-linked point
// of the design that differs from its rule; the answer of CRuleLibrary::CheckPoints.
int CheckRuleLibraryPoints(CRuleLibrary& library);
// The library check alone (command 571), without reading the file again.
void ReapplyRuleLibrary();

// A point graded from row 0 of the bar's rule of that name (without link factors, turned
// by the angle): 1 when the bar holds a library with such a rule and a rule table
// exists, else 0 and no change.
int ApplyRuleToPointByName(CPointPosition& point, const std::string& name, double angle);

// The rule library's services to the size table, the grading commands and the design
// state, through the registered bar.
void InstallRuleLibraryHooks();
// Back to a fresh program: no bar, no paths, flags clear.
void ResetRuleLibraryFiles();
