// Reading a rule library back from a worksheet (command 664): the import dialog, the
// sheet parser and the .rul file it writes.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "lumdialogs/FileSelect.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/RuleLibraryFile.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/rulebar/RuleLibraryBarFile.h"
#include "patrona/rulebar/RuleLibrarySheet.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "tablix/ExcelSupp.h"

namespace {

using Rows = std::vector<std::vector<platform::SheetValue>>;

// Returns the button chosen, which the question about replacing the rule file depends on; the
// plain notices ignore it.
int SheetMessage(int id, const char* fallback, unsigned flags = platform::MB_OK)
{
    return CallHook(ModelHooks().AppMessageBox, 0, LoadResText(id, fallback), static_cast<int>(flags));
}

// A position outside the sheet reads as an empty cell, so callers can look right of or below the
// data, and rows may differ in length. The reference points into rows or at the shared static
// value, so it must not outlive rows.
const platform::SheetValue& At(const Rows& rows, int row, int col)
{
    static const platform::SheetValue empty;
    if (row < 0 || col < 0 || row >= static_cast<int>(rows.size()) ||
        col >= static_cast<int>(rows[static_cast<std::size_t>(row)].size()))
        return empty;
    return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

// A name cell: its text, or a number's integer part; nothing for any other cell.
std::optional<std::string> NameOf(const platform::SheetValue& v)
{
    // Sizes and rules are often named by numbers, which a worksheet holds as numeric cells: 38.0
    // becomes "38" and 12.9 becomes "12". The bound of 1e15 keeps the cast to long long within
    // range, and infinities and NaN give no name.
    if (const auto* text = std::get_if<std::string>(&v))
        return *text;
    if (const auto* number = std::get_if<double>(&v))
        if (std::isfinite(*number) && std::fabs(*number) < 1e15)
            return std::to_string(static_cast<long long>(std::trunc(*number)));
    return std::nullopt;
}

// A name longer than a rule library file keeps would come back from the file cut, perhaps
// as the name of another: the sheet is refused, naming it. Answers whether it fits.
bool NameFits(const std::string& name, const char* what)
{
    if (name.size() <= RuleNameMaxLength)
        return true;
    CallHook(ModelHooks().AppMessageBox, 0,
             std::string("The ") + what + " \"" + name.substr(0, 24) + "...\" of the worksheet has " +
                 std::to_string(name.size()) + " characters; a rule library file keeps at most " +
                 std::to_string(RuleNameMaxLength) + ". No rule was imported.",
             static_cast<int>(platform::MB_OK));
    return false;
}

// Only a numeric cell counts: an empty cell or the text "0" is not zero here, so blank columns are
// not mistaken for the base size.
bool IsZero(const platform::SheetValue& v)
{
    const auto* number = std::get_if<double>(&v);
    return number && *number == 0;
}

}  // namespace

// Works in passes: find the marker, read the size names below it, settle the base size, then read
// the rules. Everything is located relative to the marker, so the table may stand anywhere in the
// sheet. Rules are appended to library as they are read, so use a fresh object for each sheet, and
// do not use its library after a result of 0, since it may hold part of the rules.
int CRuleSheetImport::ReadSheet(const Rows& rows, const std::string& marker)
{
    const int last = static_cast<int>(rows.size()) - 1;
    bool found = false;
    // Entry 0 holds the counts, so the search starts at 1. It goes row by row and stops at the
    // first cell whose text equals the marker exactly.
    for (int r = 1; r <= last && !found; ++r)
        for (int c = 0; c < static_cast<int>(rows[static_cast<std::size_t>(r)].size()) && !found; ++c)
            if (const auto* text = std::get_if<std::string>(&At(rows, r, c)); text && *text == marker) {
                anchorRow = r, anchorCol = c;
                found = true;
            }
    if (!found) {
        SheetMessage(rulesheet::NoTableId, "No rule table was found in the worksheet.");
        return 0;
    }
    // The count leaves out entry 0, so it is also the index of the last row.
    rowCount = last;
    colCount = rows.empty() ? 0 : static_cast<int>(rows[static_cast<std::size_t>(anchorRow)].size());

    std::vector<std::string> names;
    std::vector<int> nameColumns;
    const int headerRow = anchorRow + 1;
    const int headerWidth =
        headerRow <= last ? static_cast<int>(rows[static_cast<std::size_t>(headerRow)].size()) : 0;
    // The marker's column holds the rule names and the next one the row names, so sizes start two
    // columns to the right: with the marker in column 0 they are read from 2, 4, 6 and so on. A
    // marker in the last row gives a width of 0 and ends in the message below.
    for (int c = anchorCol + 2; c < headerWidth; c += 2)
        if (auto text = NameOf(At(rows, headerRow, c))) {
            names.push_back(*text);
            nameColumns.push_back(c);
        }
    if (names.empty()) {
        SheetMessage(rulesheet::NoTableId, "No rule table was found in the worksheet.");
        return 0;
    }
    for (const std::string& name : names)
        if (!NameFits(name, "size name"))
            return 0;
    // Names are compared exactly, each pair once. They must differ because the sample size is
    // matched to a size by its name alone.
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (names[i] == names[j]) {
                SheetMessage(rulesheet::DuplicateSizeId, "Two sizes of the worksheet have the same name.");
                return 0;
            }
    const int sizes = static_cast<int>(names.size());

    // The base: the size the sample-size label names, else the first size whose pair is
    // 0 and 0 in every rule row, else the first size.
    int base = -1;
    // Loaded with the same string id and fallback as in the export, so the label matches what the
    // export wrote.
    const std::string sampleLabel = LoadResText(rulesheet::SampleSizeId, "Sample size");
    // The export puts the label in sheet row 1, which is entry 2 here because the counts come
    // first.
    for (int r = 2; r <= last && base < 0; ++r)
        for (int c = 0; c < static_cast<int>(rows[static_cast<std::size_t>(r)].size()); ++c) {
            const auto* text = std::get_if<std::string>(&At(rows, r, c));
            if (!text || *text != sampleLabel)
                continue;
            // The sample cell goes through NameOf like the header cells, so a numeric 38 finds the
            // size "38". A name that matches no size leaves base at -1, and the search goes on in
            // the next row.
            if (auto sample = NameOf(At(rows, r, c + 1)))
                for (int k = 0; k < sizes && base < 0; ++k)
                    if (names[static_cast<std::size_t>(k)] == *sample)
                        base = k;
            break;
        }
    for (int k = 0; k < sizes && base < 0; ++k) {
        // Without any rule row no size qualifies; otherwise the first size would pass without a
        // single cell having been tested.
        bool zeros = anchorRow + 3 <= last;
        // For size 2 with the marker in column 0 this tests columns 6 and 7 in each row down to
        // the last. One cell that is not a numeric zero rules the size out.
        for (int r = anchorRow + 3; r <= last && zeros; ++r)
            zeros = IsZero(At(rows, r, anchorCol + 2 + 2 * k)) && IsZero(At(rows, r, anchorCol + 3 + 2 * k));
        if (zeros)
            base = k;
    }
    if (base < 0)
        base = 0;
    library.SizeNames() = names;
    // Kept in the object because WriteRuleFile needs it after this call has ended.
    baseIndex = base;

    // Bare numbers are taken in the current working unit, and it is also passed to the parser for
    // texts. With a unit of 2.54 cm, a cell holding 2 becomes 5.08 cm.
    const int unit = LengthUnits().linear;
    bool badCell = false;
    // Tries the cell as a number, then as a length text. Whatever fails both, an empty cell
    // included, counts as 0 and sets badCell, so the import goes on and reports once at the end.
    auto length = [&](const platform::SheetValue& v) {
        // A number past what any drawing holds is no length, as a text of it is not: kept,
        // it would be written into the rule file beyond what the file can hold.
        if (const auto* number = std::get_if<double>(&v);
            number && std::fabs(*number * UnitLengthCm(unit)) <= platform::kReaderNumberLimit)
            return *number * UnitLengthCm(unit);
        double cm = 0;
        if (const auto* text = std::get_if<std::string>(&v); text && ParseLength(*text, &cm, unit))
            return cm;
        badCell = true;
        return 0.0;
    };
    // One pass per rule: its block runs from first up to the row before the next filled name cell.
    // With names in rows 6 and 9 and the last row 10, the blocks are 6 to 8 and 9 to 10.
    for (int first = anchorRow + 3; first <= last;) {
        int end = first + 1;
        while (end <= last && std::holds_alternative<std::monostate>(At(rows, end, anchorCol)))
            ++end;
        const platform::SheetValue& nameCell = At(rows, first, anchorCol);
        const auto ruleName = NameOf(nameCell);
        // Only the first pass can meet an empty name cell, when rows stand between the header and
        // the first rule; later passes start where the scan above stopped, at a filled cell. Such
        // leading rows belong to no rule and are skipped.
        if (std::holds_alternative<std::monostate>(nameCell)) {
            first = end;
            continue;
        }
        // A rule whose name is a truth value, an error (#N/A of a formula) or a number past
        // any name would be left out without a word.
        if (!ruleName) {
            const auto* error = std::get_if<platform::SheetError>(&nameCell);
            CallHook(
                ModelHooks().AppMessageBox, 0,
                "A rule name of the worksheet is " +
                    (error ? "the error " + error->code
                           : std::string(std::holds_alternative<bool>(nameCell) ? "a truth value"
                                                                                : "a number past any name")) +
                    ", not a name. No rule was imported.",
                static_cast<int>(platform::MB_OK));
            return 0;
        }
        if (!NameFits(*ruleName, "rule name"))
            return 0;
        auto rule = std::make_unique<CGradeRule>();
        rule->SetName(*ruleName);
        // The rule gets its dimensions before the loop fills its rows and sizes by index.
        rule->SetSteps(sizes, end - first);
        for (int t = 0; t < end - first; ++t) {
            const std::string rowName = NameOf(At(rows, first + t, anchorCol + 1)).value_or("");
            // Leaving here drops the rule being built; the shared rule sizes have not been touched
            // yet.
            if (!NameFits(rowName, "row name"))
                return 0;
            rule->SetRowName(rowName, t);
            for (int k = 0; k < sizes; ++k) {
                // The base pair is not read, so whatever its cells hold neither enters the rule
                // nor sets badCell.
                if (k == base)
                    continue;
                const double x = length(At(rows, first + t, anchorCol + 2 + 2 * k));
                const double y = length(At(rows, first + t, anchorCol + 3 + 2 * k));
                // The values keep the sign they have in the sheet, where the export negated the
                // steps below the base; the base index is passed along with them.
                rule->SetDelta(t, k, x, y, true, base);
            }
        }
        library.AddRule(std::move(rule));
        first = end;
    }
    // One message for the whole sheet, not one per cell.
    if (badCell)
        SheetMessage(rulesheet::BadCellId,
                     "A value of the worksheet is neither a number nor a length: it counts as 0.");
    if (library.GetRuleCount() == 0) {
        SheetMessage(rulesheet::NoRuleId, "No rule was found in the worksheet.");
        return 0;
    }
    // The sizes of the rules read are the rule data's only now: a sheet that fails leaves
    // the open library's base and size count as they were.
    RuleDataSizes().RuleBaseIndex = base;
    RuleDataSizes().RuleSizeCount = sizes;
    return 1;
}

// Call it only after ReadSheet has returned 1, since it writes the library and base index left
// there. The current rule file changes only when the write succeeded.
int CRuleSheetImport::WriteRuleFile(const std::string& path)
{
    if (!WriteRuleLibraryFile(path, library, baseIndex, false)) {
        SheetMessage(RuleFileNotCreatedId, "The rule library file could not be created.");
        return 0;
    }
    // The overload with an error code does not report a failure by throwing; if the full path
    // cannot be formed, the path is kept as it was given.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    CurrentRuleFilePath() = ec ? path : full.string();
    return 1;
}

// Rectangles are left, top, right and bottom in the coordinates of the 460 by 150 dialog. The
// static texts share id 0 because no code addresses them, while the edits and browse buttons use
// the class's ids, which the handlers below rely on.
platform::DialogTemplate CRuleSheetImportDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Import rules from a spreadsheet";
    t.rect = {0, 0, 460, 150};
    using platform::ControlKind;
    AddControl(t, 0, ControlKind::Static, "Workbook", {10, 13, 120, 30});
    AddControl(t, WorkbookEdit, ControlKind::Edit, "", {120, 10, 410, 32});
    AddControl(t, WorkbookBrowse, ControlKind::Button, "...", {416, 10, 450, 32});
    AddControl(t, 0, ControlKind::Static, "Rule library file", {10, 45, 120, 62});
    AddControl(t, RuleFileEdit, ControlKind::Edit, "", {120, 42, 410, 64});
    AddControl(t, RuleFileBrowse, ControlKind::Button, "...", {416, 42, 450, 64});
    AddControl(t, 0, ControlKind::Static, "Sheet number", {10, 77, 120, 94});
    AddControl(t, SheetNumberEdit, ControlKind::Edit, "", {120, 74, 180, 96}, platform::kStyleNumber);
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {264, 114, 354, 140});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {360, 114, 450, 140});
    return t;
}

// Fills the edits from the profile entries that OnOK writes, so the last accepted choices are
// offered again; the sheet number starts at 1 when none is stored.
bool CRuleSheetImportDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    const char* ini = platform::kVelmoraIni;
    SetDlgItemText(WorkbookEdit, platform::GetProfileString(ini, "ExcellImport", "ExcellPath"));
    SetDlgItemText(RuleFileEdit, platform::GetProfileString(ini, "ExcellImport", "RulLibPath"));
    SetDlgItemText(SheetNumberEdit,
                   std::to_string(platform::GetProfileInt(ini, "ExcellImport", "ExcellSheetNumber", 1)));
    return true;
}

bool CRuleSheetImportDlg::OnCommand(int id, int code)
{
    // Both browse buttons share this branch, and workbook decides the edit, the file filter and
    // the default extension. The edit's present text is handed to the file selection.
    if ((id == WorkbookBrowse || id == RuleFileBrowse) && code == platform::BN_CLICKED) {
        const bool workbook = id == WorkbookBrowse;
        const int edit = workbook ? WorkbookEdit : RuleFileEdit;
        const std::string current = GetDlgItemText(edit);
        std::string path, extension;
        const int chosen =
            workbook ? SelectAllFile(1, current.c_str(), nullptr,
                                     "Worksheet Files (*.xlsx)|*.xlsx|All Files (*.*)|*.*||", "xlsx", this,
                                     path, extension)
                     : SelectFileRul(0, current.c_str(), nullptr,
                                     "Rulibrary Files (*.rul)|*.rul|(*.RUL)|*.RUL|All Files (*.*)|*.*||",
                                     "rul", nullptr, this, path, extension);
        // A cancelled selection leaves the edit as it was; the click still counts as handled.
        if (chosen)
            SetDlgItemText(edit, path);
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

// Each failed check returns without EndDialog, so the dialog stays open with its entries for
// correction. The members and the profile are set only after all checks have passed.
void CRuleSheetImportDlg::OnOK()
{
    const unsigned warn = platform::MB_OK | platform::MB_ICONEXCLAMATION;
    std::string workbook = platform::Trim(GetDlgItemText(WorkbookEdit));
    // The extension is added before the existence check, so "rules" is looked up as "rules.xlsx";
    // a name that has an extension is left alone.
    if (!workbook.empty() && platform::SplitPath(workbook).ext.empty())
        workbook += ".xlsx";
    if (workbook.empty() || !platform::FileExists(workbook)) {
        SheetMessage(rulesheet::NoWorkbookId, "The workbook does not exist.", warn);
        return;
    }
    std::string ruleFile = platform::Trim(GetDlgItemText(RuleFileEdit));
    if (!ruleFile.empty() && platform::SplitPath(ruleFile).ext.empty())
        ruleFile += ".rul";
    if (ruleFile.empty()) {
        SheetMessage(RuleFileNotCreatedId, "The rule library file could not be created.", warn);
        return;
    }
    if (platform::FileExists(ruleFile)) {
        if (SheetMessage(rulesheet::ReplaceRuleFileId, "The rule library file exists. Replace it?",
                         platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION) != platform::IDOK)
            return;
        // The old file stays until the new one is written whole over it: an import that
        // fails (a workbook that does not read, a sheet without rules) leaves it as it was.
        if (!platform::WriteProblem(ruleFile).empty()) {
            SheetMessage(rulesheet::RuleFileNotDeletedId, "The file could not be deleted.", warn);
            return;
        }
    }
    // The whole text must be a number: "12a" stops at the a and is refused. An empty text needs
    // its own test, because there the end pointer also stands on the terminator. A number too
    // large for long comes back as the largest long and fails the upper bound.
    const std::string number = platform::Trim(GetDlgItemText(SheetNumberEdit));
    char* end = nullptr;
    const long sheet = std::strtol(number.c_str(), &end, 10);
    if (number.empty() || *end != '\0' || sheet < 1 || sheet > 100) {
        SheetMessage(rulesheet::BadSheetNumberId, "The sheet number is from 1 to 100.", warn);
        return;
    }
    m_workbook = workbook;
    m_ruleFile = ruleFile;
    m_sheetNumber = static_cast<int>(sheet);
    // Stored before the workbook is opened, so the entries are offered again even when the import
    // itself fails.
    const char* ini = platform::kVelmoraIni;
    platform::WriteProfileString(ini, "ExcellImport", "ExcellPath", workbook);
    platform::WriteProfileString(ini, "ExcellImport", "RulLibPath", ruleFile);
    platform::WriteProfileInt(ini, "ExcellImport", "ExcellSheetNumber", m_sheetNumber);
    EndDialog(platform::IDOK);
}

// The worksheet is turned into a rule file first, and the bar then loads that file like any other.
// Until the file is written the bar keeps its own library, so a failed import leaves it in place.
void CRulLibDlg::OnImportSpreadsheet()
{
    // The active library is replaced: its unsaved changes are asked about first.
    if (!AskSaveLibrary())
        return;
    CRuleSheetImportDlg dialog;
    if (dialog.DoModal() != platform::IDOK)
        return;
    CExcelSupp x;
    x.SetImportDialogDetailes(dialog.m_workbook, dialog.m_sheetNumber, dialog.m_ruleFile);
    if (!x.OpenExcelForImport()) {
        SheetMessage(rulesheet::NotOpenedId, "The workbook could not be opened.");
        return;
    }
    std::vector<CVariantArray> rows;
    if (!x.GetSheetText(rows))
        return;
    const std::string name = x.GetDialogRulLibName();
    int written = 0;
    // ReadSheet changes the shared sizes when it succeeds, but writing the file can still fail
    // after that; this copy lets them be put back.
    const CRuleDataSizes kept = RuleDataSizes();
    {
        // The importer lives only in this block, so its library is destroyed before the bar's is
        // made current again.
        CRuleSheetImport import;
        // Looks for the marker the bar holds, or the default one when the bar has none. The file
        // is written only when at least one rule was read.
        if (import.ReadSheet(rows, SheetMarker().empty() ? rulesheet::DefaultMarker : SheetMarker()))
            written = import.WriteRuleFile(name);
    }
    // The workbook is closed whether or not the import succeeded, ahead of the early return below.
    x.CloseFile();
    // The importer's library is gone: the bar's own is current again, with its own sizes
    // when no file was made.
    SetCurrentRuleLibrary(Library());
    if (!written) {
        RuleDataSizes() = kept;
        return;
    }
    // The rules are loaded from the file just written, not taken over from the importer, so the
    // bar shows what the file really holds. The sizes are adopted after the load, when the new
    // library is in place.
    CurrentRuleFilePath() = name;
    LoadLibraryWithCheck(name, 1);
    RunCommand(rulebar::AdoptRuleSizes);
    SetLibraryLabel(platform::SplitPath(name).fname);
}
