// The rule library bar's command table: each command id with its handler and the rule
// that enables it. The main window forwards the same ids here.

#include "patrona/dialogs/AdoptSizesDlg.h"
#include "patrona/dialogs/ApplyRuleDlg.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/PieceScopeDlg.h"
#include "patrona/grading/GradingCommands.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/rules/RuleSelectionApply.h"
#include "patrona/rules/RuleSizeAlign.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/rulebar/RuleLibrarySheet.h"

using namespace rulebar;

namespace {

bool ListSelected(const CRulLibDlg& bar)
{
    return bar.RuleListControl() && bar.RuleListControl()->GetCurSel() >= 0;
}

bool LibraryLoaded(const CRulLibDlg& bar) { return bar.Library() != nullptr; }

// A rule table, a library and a current piece: rules can be made from points.
bool CanMakeRule(const CRulLibDlg& bar)
{
    return GetCurrentRuleTable() && bar.Library() && GetCurrentPiece();
}

// A rule table, a library and rules in the list: a row can meet the grading clipboard.
bool CanExchangeGrading(const CRulLibDlg& bar)
{
    return GetCurrentRuleTable() && bar.Library() && bar.RuleListControl() &&
           bar.RuleListControl()->GetCount() > 0;
}

// The grading bar's own commands on its display switches.
void GradingBarCommand(int id)
{
    if (GradeDialogBar())
        GradeDialogBar()->RunCommand(id);
}
bool GradingBarEnables(int id) { return GradeDialogBar() && GradeDialogBar()->UpdateCommand(id).enabled; }

// The bar applies its selected rule to the selected points of a piece that is not the
// template piece.
bool CanApplyRule(const CRulLibDlg& bar)
{
    const Celement* piece = GetCurrentPiece();
    return GetCurrentRuleTable() && ListSelected(bar) && piece && !piece->IsTemplate() &&
           CanApplyRuleToSelection(false);
}

// The main window's apply commands ask for rules in the library instead of a chosen entry.
bool CanApplyFromLibrary(const CRulLibDlg& bar)
{
    const Celement* piece = GetCurrentPiece();
    return GetCurrentRuleTable() && bar.Library() && bar.Library()->GetRuleCount() > 0 && piece &&
           !piece->IsTemplate() && CanApplyRuleToSelection(false);
}

// The apply-rule dialog over the bar's library, starting at its current rule.
void RunApplyRuleDialog(CRulLibDlg& bar)
{
    if (!bar.Library())
        return;
    std::string name;
    if (bar.RuleListControl() && bar.RuleListControl()->GetCurSel() >= 0)
        name = bar.RuleListControl()->GetItemText(bar.RuleListControl()->GetCurSel());
    CApplyRuleDlg dialog(*bar.Library(), name, 0, -1);
    dialog.DoModal();
}

// A rule that names points: one row (by the rule's name) or some named row.
bool NamesPoints(const CGradeRule* rule)
{
    if (!rule || rule->GetRowCount() < 1)
        return false;
    if (rule->GetRowCount() == 1)
        return true;
    for (int j = 0; j < rule->GetRowCount(); ++j)
        if (!rule->GetStoredRowName(j).empty())
            return true;
    return false;
}

bool SomeRealPiece()
{
    if (const CPieceArray* array = Design().PieceArray.get())
        for (int i = 0; i < array->GetSize(); ++i)
            if (array->GetAt(i) && !array->GetAt(i)->IsTemplate())
                return true;
    return false;
}

const CGradeRule* ListedRule(const CRulLibDlg& bar, int entry)
{
    const platform::Window* list = bar.RuleListControl();
    if (!bar.Library() || !list || entry < 0 || entry >= list->GetCount())
        return nullptr;
    return bar.Library()->FindRule(list->GetItemText(entry));
}

bool CanApplyRuleByNames(const CRulLibDlg& bar)
{
    return SomeRealPiece() && bar.RuleListControl() &&
           NamesPoints(ListedRule(bar, bar.RuleListControl()->GetCurSel()));
}

bool CanApplyLibraryByNames(const CRulLibDlg& bar)
{
    if (!SomeRealPiece() || Design().SizeCount <= 1 || !bar.RuleListControl())
        return false;
    for (int i = 0; i < bar.RuleListControl()->GetCount(); ++i)
        if (NamesPoints(ListedRule(bar, i)))
            return true;
    return false;
}

// The rules given go by point names to the pieces the user picks (the whole library may
// also go to the selected points of the current piece); says so when nothing changed.
void ApplyByNames(CRulLibDlg& bar, const std::vector<const CGradeRule*>& rules, bool reportNothing,
                  bool wholeLibrary = false)
{
    bar.CommitGridEdit();
    int result = 0;
    if (!rules.empty()) {
        const bool offerSelected = wholeLibrary && CanApplyByNamesToSelectedPoints();
        CPieceScopeDlg scope(LoadResText(ApplyByNamesScopeStringId, "Apply rules by point names"), nullptr, 1,
                             offerSelected ? 0 : 1, 0);
        scope.SetExtraChoiceText(
            LoadResText(SelectedPointsScopeStringId, "Selected points of the current piece"));
        const int answer = scope.DoModal();
        if (answer == PieceScopeExtraChoice)
            result = ApplyRulesByNames(
                rules, [](int i) { return PieceInScope(PieceScopeCurrentPiece, i); }, true);
        else if (answer != platform::IDCANCEL && answer > 0)
            result = ApplyRulesByNames(rules, [answer](int i) { return PieceInScope(answer, i); });
    }
    if (result)
        Design().DocumentModified = 1;
    else if (reportNothing)
        CallHook(ModelHooks().AppMessageBox, 0,
                 LoadResText(NothingAppliedByNamesStringId,
                             "No point of the pieces chosen has the name of the rule."),
                 0);
}

// The design takes the library's sizes: by name when the rule table pairs them in another
// count, order or base, else by position with the library's list (asking how).
void AdoptLibrarySizes(CRulLibDlg& bar)
{
    if (RuleSizesDiffer()) {
        AdoptRuleSizesByName();
        return;
    }
    if (!bar.Library())
        return;
    const std::vector<std::string> names = bar.Library()->SizeNames();
    int mode = DefaultAdoptMode();
    int base =
        RuleDataSizes().RuleBaseIndex >= 0 && RuleDataSizes().RuleBaseIndex < static_cast<int>(names.size())
            ? RuleDataSizes().RuleBaseIndex
            : 0;
    if (!ChooseRuleSizeAdoption(names, mode, base))
        return;
    AdoptRuleSizeList(names, mode, base);
    ReloadRuleTable(GetCurrentRuleTable(), nullptr, 0);
}

constexpr CRulLibCommand Commands[] = {
    {NewLibrary, [](CRulLibDlg& b) { b.OnNewLibrary(); },
     [](const CRulLibDlg&) { return Design().SizeCount > 1; }},
    {OpenLibrary, [](CRulLibDlg& b) { b.OnOpenLibrary(); }, nullptr},
    {SaveLibrary, [](CRulLibDlg& b) { b.OnSaveLibrary(); }, LibraryLoaded},
    {SaveLibraryAs, [](CRulLibDlg& b) { b.OnSaveLibraryAs(); }, LibraryLoaded},
    {CloseLibrary, [](CRulLibDlg& b) { b.OnCloseLibrary(); }, LibraryLoaded},
    {ImportGradingTable, [](CRulLibDlg& b) { b.OnImportGradingTable(); }, nullptr},
    {ExportText, [](CRulLibDlg& b) { ExportRuleLibraryTextCommand(b); }, LibraryLoaded},
    // The library in a spreadsheet workbook and back (RuleLibrarySheet.h).
    {ExportSpreadsheet, ExportRuleLibrarySheetCommand, LibraryLoaded},
    {ImportSpreadsheet, [](CRulLibDlg& b) { b.OnImportSpreadsheet(); }, nullptr},
    {ApplyRuleToSelection, [](CRulLibDlg& b) { b.OnApplyRuleToSelection(); }, CanApplyRule},
    // The main window's re-check of the design's points against the library.
    {gradingcmd::ApplyRuleLibraryCommand, [](CRulLibDlg&) { ApplyRuleLibrary(); },
     [](const CRulLibDlg&) { return GetCurrentPiece() != nullptr; }},
    {AdoptRuleSizes, AdoptLibrarySizes, LibraryLoaded},
    {ApplyRuleDialog, RunApplyRuleDialog, CanApplyFromLibrary},
    {ApplyRuleByNames,
     [](CRulLibDlg& b) {
         const CGradeRule* rule =
             b.RuleListControl() ? ListedRule(b, b.RuleListControl()->GetCurSel()) : nullptr;
         ApplyByNames(b, rule ? std::vector<const CGradeRule*>{rule} : std::vector<const CGradeRule*>{},
                      true);
     },
     CanApplyRuleByNames},
    {ApplyLibraryByNames,
     [](CRulLibDlg& b) {
         std::vector<const CGradeRule*> rules;
         for (int i = 0; b.RuleListControl() && i < b.RuleListControl()->GetCount(); ++i)
             if (const CGradeRule* rule = ListedRule(b, i))
                 rules.push_back(rule);
         ApplyByNames(b, rules, true, true);
     },
     CanApplyLibraryByNames},
    {NewRuleFromPoints, [](CRulLibDlg& b) { b.OnNewRuleFromPoints(); }, CanMakeRule},
    {NewRuleFromPoints2, [](CRulLibDlg& b) { b.OnNewRuleFromPoints(); }, nullptr},
    {DeleteRule, [](CRulLibDlg& b) { b.OnDeleteRule(); }, ListSelected},
    {RenameRule, [](CRulLibDlg& b) { b.OnRenameRule(); }, ListSelected},
    {SortByName, [](CRulLibDlg& b) { b.OnSortRules(SortByName); }, LibraryLoaded},
    {SortByX, [](CRulLibDlg& b) { b.OnSortRules(SortByX); }, LibraryLoaded},
    {SortByY, [](CRulLibDlg& b) { b.OnSortRules(SortByY); }, LibraryLoaded},
    {CopyRowToGrading, [](CRulLibDlg& b) { b.OnCopyRowToGrading(); }, CanExchangeGrading},
    {PasteGradingToRow, [](CRulLibDlg& b) { b.OnPasteGradingToRow(); }, CanExchangeGrading},
    {CopyCells, [](CRulLibDlg& b) { b.OnCopyCells(); }, nullptr},
    {PasteCells, [](CRulLibDlg& b) { b.OnPasteCells(); }, nullptr},
    {DoNothing, [](CRulLibDlg&) {}, nullptr},
    // The grid shows the other kind of value at once.
    {Cumulative,
     [](CRulLibDlg& b) {
         GradingBarCommand(Cumulative);
         b.RedisplayValues();
     },
     nullptr},
    {AngleDisplay, [](CRulLibDlg&) { GradingBarCommand(AngleDisplay); },
     [](const CRulLibDlg&) { return GradingBarEnables(Cumulative); }},
};

}  // namespace

std::span<const CRulLibCommand> RuleLibraryBarCommands() { return Commands; }
