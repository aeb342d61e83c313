// The rule library's spreadsheet export (command 663) and the blocks it writes.
#include "patrona/rulebar/RuleLibrarySheet.h"

#include "misc/EmailSupport.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "platform/profile.h"
#include "tablix/ExcelSupp.h"

namespace {

constexpr int kAutomatic = -4105;
constexpr int kThick = 4;

// Bold (and italic) at size 10 in the automatic colour: the sheet's labels.
void Label(CExcelSupp& x, int row, int col, const std::string& text, bool italic = false)
{
    x.PutValRowCol(row, col, text);
    x.SetFont(row, col, 1, kAutomatic, italic ? 1 : 0, 10, 0);
}

// The zeros go in as numbers, not as length texts: when a sheet has no usable sample size, the
// import looks for the base by testing its cells for numeric zeros, and a text would not pass.
void BasePair(CExcelSupp& x, int row, int col)
{
    for (int c : {col, col + 1}) {
        x.PutValRowCol(row, c, 0.0);
        x.CellAligment(row, c, 1, 1);
        x.SetPiecesHeadColor(row, c);
        x.Setborder(row, c);
    }
}

// Writes a length held in centimetres as text in the working unit. The cell format is chosen
// before the value goes in, and only for a nonzero length in linear unit 3 with decimalInch at 0;
// a zero keeps the format the cell had.
void ValueCell(CExcelSupp& x, int row, int col, double cm)
{
    const CLengthUnits& units = LengthUnits();
    if (cm != 0 && units.linear == 3 && units.decimalInch == 0)
        x.SetCellsFormat(row, col, 2);
    x.PutValRowCol(row, col, FormatLength(cm, units.linear));
    x.CellAligment(row, col, 1, 1);
    x.Setborder(row, col);
}

}  // namespace

// A rule stores one step fewer than there are sizes, so the zero pair of the base is slipped in
// between the steps. With 5 sizes, base 2 and c0 at 0, steps 0 and 1 fill columns 2 to 5, the zero
// pair takes 6 and 7, and steps 2 and 3 fill 8 to 11. Size i thus stands at column 2 + 2 * i,
// under its name in the header.
void WriteRuleToSheet(const CGradeRule& rule, CExcelSupp& x, int a0, int c0)
{
    const int sizes = rule.GetSizeCount(), rows = rule.GetRowCount();
    const int base = LibraryBaseIndex();
    for (int r = 0; r < rows; ++r) {
        const int row = a0 + 1 + r;
        // Only the first row carries the rule name: the import takes rows with an empty name cell
        // as further rows of the same rule, and a repeated name would start a new one.
        if (r == 0) {
            Label(x, row, c0, rule.GetName());
            x.CellAligment(row, c0, 1, 1);
        }
        // An unnamed row gets its number, counted from 1, only when the rule has several rows; a
        // single unnamed row leaves the cell blank.
        const std::string& stored = rule.GetStoredRowName(r);
        if (!stored.empty())
            x.PutValRowCol(row, c0 + 1, stored);
        else if (rows > 1)
            x.PutValRowCol(row, c0 + 1, std::to_string(r + 1));
        x.Setborder(row, c0 + 1);
        x.SetFont(row, c0 + 1, 1, kAutomatic, 1, 10, 0);
        x.CellAligment(row, c0 + 1, 1, 1);
        int col = c0 + 2;
        for (int k = 0; k + 1 < sizes; ++k) {
            if (k == base) {
                BasePair(x, row, col);
                col += 2;
            }
            // Steps below the base are written negated, so a step of 0.5 there shows as -0.5; a
            // missing step shows as 0.
            const InterfacePoint* step = rule.GetStep(r, k);
            const double sign = k < base ? -1 : 1;
            ValueCell(x, row, col, step ? sign * step->x : 0);
            ValueCell(x, row, col + 1, step ? sign * step->y : 0);
            col += 2;
        }
        // The loop ends at step sizes - 2 and never reaches a base that is the last size, so its
        // pair is added here. A rule of one size gets this pair alone.
        if (base == sizes - 1)
            BasePair(x, row, col);
    }
    if (rows > 0)
        x.SetTextBorder(a0 + 1, c0, a0 + rows, 2 * sizes + 1, kThick);
}

// The row layout is shared with the import, which counts from the marker: size names one row below
// it, rules from three rows below. With the marker in row 2 that gives rows 3 and 5, so moving a
// header row means changing ReadSheet too.
void WriteRuleSheetHeader(CRulLibDlg& bar, CExcelSupp& x)
{
    const CRuleLibrary* library = bar.Library();
    x.PutValRowCol(0, 0, LoadResText(rulesheet::TitleId, "Rule library"));
    x.SetFont(0, 0, 1, kAutomatic, 1, 16, 1);
    x.PutValRowCol(0, 5, x.GetDialogFileName());
    x.SetFont(0, 5, 1, kAutomatic, 0, 16, 0);

    // The marker is kept on the bar as well as written, because a later import searches for the
    // bar's marker.
    bar.SheetMarker() =
        platform::GetProfileString(platform::kVelmoraIni, "ExcelExport", "RUL_LIB", rulesheet::DefaultMarker);
    x.PutValRowCol(2, 0, bar.SheetMarker());
    x.SetTextBorder(2, 0, 2, 1, kThick);

    const std::vector<std::string> names = library ? library->SizeNames() : std::vector<std::string>{};
    const int n = static_cast<int>(names.size());
    // The sample size is the one the rule rows hold their zero pair under, the library's
    // own base: a library over other sizes than the design's may have its base at another
    // index than the design's, and the import takes the size named here as the base.
    const int base = LibraryBaseIndex();
    Label(x, 2, 4, LoadResText(rulesheet::SizesId, "Sizes"));
    x.SetTextBorder(2, 2, 2, 2 * n + 1, kThick);
    for (int i = 0; i < n; ++i) {
        // The name goes directly to the right of its label, where the import reads it.
        if (i == base) {
            Label(x, 1, 0, LoadResText(rulesheet::SampleSizeId, "Sample size"));
            Label(x, 1, 1, names[static_cast<std::size_t>(i)]);
            x.CellAligment(1, 1, 1, 1);
        }
        // A size spans two columns, X and Y, with its name in the left one; the import steps
        // through the header two columns at a time.
        const int col = 2 + 2 * i;
        Label(x, 3, col, names[static_cast<std::size_t>(i)]);
        x.SetTextBorder(3, col, 3, col + 1, kThick);
        x.BigCellHorizontalAlignment(5, 3, col);
        x.SetPiecesHeadColor(3, col);
        x.SetPiecesHeadColor(3, col + 1);
    }
    Label(x, 3, 0, LoadResText(rulesheet::RuleLabelId, "Rule"));
    Label(x, 4, 0, LoadResText(rulesheet::RuleNameLabelId, "name"));
    Label(x, 3, 1, LoadResText(rulesheet::RowLabelId, "Row"));
    Label(x, 4, 1, LoadResText(rulesheet::RowNameLabelId, "name"));
    for (int i = 0; i < n; ++i) {
        const int col = 2 + 2 * i;
        const std::string axes[] = {LoadResText(rulesheet::XLabelId, "X"),
                                    LoadResText(rulesheet::YLabelId, "Y")};
        for (int a = 0; a < 2; ++a) {
            Label(x, 4, col + a, axes[a]);
            x.CellAligment(4, col + a, 1, 1);
            if (i == base)
                x.SetPiecesHeadColor(4, col + a);
            x.SetTextBorder(4, col + a, 4, col + a, kThick);
        }
    }
}

void ExportRuleLibrarySheetCommand(CRulLibDlg& bar)
{
    // An edit still open in the grid is committed first, so that the rules written below include
    // it.
    bar.CommitGridEdit();
    const CRuleLibrary* library = bar.Library();
    if (!library)
        return;
    CExcelSupp x;
    if (!x.Dialog() || !x.OpenExcel())
        return;
    WriteRuleSheetHeader(bar, x);
    // a0 is the last row already used. After the header it is 4; a rule of 3 rows then fills 5 to
    // 7 and moves it to 7, and the next rule starts at 8.
    int a0 = 4, columns = 0;
    for (int i = 0; i < library->GetRuleCount(); ++i) {
        const CGradeRule& rule = *library->GetRule(i);
        WriteRuleToSheet(rule, x, a0, 0);
        a0 += rule.GetRowCount();
        if (i == 0)
            columns = 2 * rule.GetSizeCount();
    }
    // These frames need the final a0, so they follow the loop. The two name columns are framed
    // from row 3, the value columns from row 4, because a size name in row 3 spans two columns.
    x.SetTextBorder(3, 0, a0, 0, kThick);
    x.SetTextBorder(3, 1, a0, 1, kThick);
    for (int c = 2; c <= columns; ++c)
        x.SetTextBorder(4, c, a0, c, kThick);
    // The steps after the save run whatever it gave; the connection has said what failed.
    x.SaveFile();
    // The message attaches the workbook by its path, so it is made after the save.
    if (x.GetMailFlag()) {
        CEmailSupportApi mail(bar.GetParent());
        std::vector<std::string> files{x.GetExcellPath()};
        mail.NewMessage(files);
    }
    x.SetVisible();
}
