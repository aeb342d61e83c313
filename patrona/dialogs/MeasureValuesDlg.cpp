/*
 * Shows measures as rows and sizes as columns of a grid, and edits a table of measure values in
 * it. CPdGrid works on its own copies of the sizes and measures; these are set first, FillGrid
 * then builds the cells, and only after that do the values go in through SetCellText. Moving to or
 * clicking a cell loads the picture of its measure and tells the owner through a callback.
 * CMeasureValuesDlg reads all values back on OK and keeps them only if each one of an enabled size
 * can be read.
 */
#include "patrona/dialogs/MeasureValuesDlg.h"

#include <algorithm>

#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/rules/MeasureCatalogue.h"
#include "patrona/rules/ParamRules.h"
#include "platform/ui.h"

using platform::CellGrid;
using platform::ControlKind;

void CPdGrid::SetSizeNames(const std::vector<std::string>& names)
{
    sizes.clear();
    // A name is cut to 15 characters, and later comparisons with GetSizes see the cut form. Sizes
    // set by name alone start enabled.
    for (const std::string& n : names)
        sizes.push_back({n.substr(0, 15), true});
}

void CPdGrid::SetMeasures(const CMeasureTable& table)
{
    measures.clear();
    CopyMeasureTable(table, measures);
}

void CPdGrid::FillGrid(int clientWidth)
{
    LockUpdate(true);
    const bool recording = IsUndoRecording();
    SetUndoRecording(false);
    const int count = static_cast<int>(sizes.size());
    // The index of the last column, with room for at least one size: three sizes give 4, and no
    // sizes give 2.
    const int last = 1 + std::max(count, 1);
    SetRowCount(0);
    SetColCount(last);
    // The count leaves out row 0. Five measures under 2 header rows give 6, that is rows 0 to 6.
    SetRowCount(static_cast<int>(measures.size()) + GetHeaderRows() - 1);
    CellGrid::CellStyle header(CellGrid::CellKind::Header, platform::RGB(192, 192, 192));
    SetStyleRange(0, 0, 0, last, header);
    for (int row = 1; row <= GetRowCount(); ++row)
        if (!namesEditable || row < GetHeaderRows())
            SetStyleRange(row, 0, row, 1, header);
    SetValueRange(0, 1, LoadResText(DescriptionTitleStringId, "Description"));
    // The row under the size names holds the boxes that choose the sizes.
    CellGrid::CellStyle box(editable ? CellGrid::CellKind::CheckBox : CellGrid::CellKind::Static,
                            platform::RGB(192, 192, 192));
    if (count > 0 && sizeBoxes)
        SetStyleRange(1, FirstSizeColumn, 1, last, box);
    for (int j = 0; j < count; ++j) {
        const Size& s = sizes[static_cast<size_t>(j)];
        SetValueRange(0, FirstSizeColumn + j, s.name);
        if (sizeBoxes)
            SetValueRange(1, FirstSizeColumn + j, s.enabled ? "1" : "0");
    }
    for (size_t i = 0; i < measures.size(); ++i) {
        const int row = static_cast<int>(i) + GetHeaderRows();
        SetValueRange(row, 0, measures[i].GetName());
        SetValueRange(row, 1, GetMeasureComment(measures[i].GetName()));
    }
    SetColWidth(0, 0, 100);
    // The description takes the width the sizes leave, but at least 170: a client width of 800
    // with three sizes gives 470, while 400 would give 70 and is raised to 170.
    SetColWidth(1, 1, std::max(170, clientWidth - 120 - 70 * count));
    SetColWidth(FirstSizeColumn, last, 70);
    // Without sizes there is nothing to head, so the header rows shrink to no height.
    SetRowHeight(0, GetHeaderRows() - 1, count > 0 ? 25 : 0);
    if (GetRowCount() >= GetHeaderRows())
        SetRowHeight(GetHeaderRows(), GetRowCount(), 25);
    for (int j = 0; j < count; ++j)
        EnableSizeColumn(j, sizes[static_cast<size_t>(j)].enabled);
    SetUndoRecording(recording);
    LockUpdate(false);
}

void CPdGrid::SetCellText(int measure, int size, const std::string& text)
{
    SetValueRange(measure + GetHeaderRows(), size + FirstSizeColumn, text);
}

std::string CPdGrid::GetCellText(int measure, int size) const
{
    const int row = measure + GetHeaderRows(), col = size + FirstSizeColumn;
    // A value being typed counts before it is committed.
    int r = -1, c = -1;
    if (IsEditing() && GetCurrentCell(r, c) && r == row && c == col)
        return GetEditText();
    return GetValueRowCol(row, col);
}

// Gives -1 for no current cell, for a header row and for a row beyond the measures, so any other
// result is a valid index into them.
int CPdGrid::GetCurrentMeasure() const
{
    int row = -1, col = -1;
    if (!GetCurrentCell(row, col))
        return -1;
    const int measure = row - GetHeaderRows();
    return measure >= 0 && measure < static_cast<int>(measures.size()) ? measure : -1;
}

// Negative both without a current cell and in the columns before the sizes. There is no check
// against the number of sizes; the caller has to make it.
int CPdGrid::GetCurrentSizeColumn() const
{
    int row = -1, col = -1;
    return GetCurrentCell(row, col) ? col - FirstSizeColumn : -1;
}

void CPdGrid::EnableSizeColumn(int size, bool enabled)
{
    if (measures.empty())
        return;
    const int col = size + FirstSizeColumn;
    // Starts below the header rows, so the box that switches a size off stays usable to switch it
    // on again. Each style is read and written back, which keeps the cell's kind and colours.
    for (int row = GetHeaderRows(); row <= GetRowCount(); ++row) {
        CellGrid::CellStyle style = GetStyle(row, col);
        style.enabled = enabled;
        SetStyleRange(row, col, row, col, style);
    }
}

void CPdGrid::MakeReadOnly()
{
    for (int row = GetHeaderRows(); row <= GetRowCount(); ++row)
        for (int col = 0; col <= GetColCount(); ++col) {
            // Only editable cells turn static. Headers and other kinds keep their look.
            CellGrid::CellStyle style = GetStyle(row, col);
            if (style.kind == CellGrid::CellKind::Edit)
                style.kind = CellGrid::CellKind::Static;
            SetStyleRange(row, col, row, col, style);
        }
}

void CPdGrid::ShowPictureOfRow(int row)
{
    if (!pictureWindow)
        return;
    // A negative row asks for the current cell. If there is none, r goes back to -1, so that the
    // empty path below drops the picture.
    int r = row, c = -1;
    if (r < 0 && !GetCurrentCell(r, c))
        r = -1;
    const int measure = r - GetHeaderRows();
    picture.Load(r >= 0 && measure >= 0 && measure < static_cast<int>(measures.size())
                     ? GetMeasurePicturePath(measures[static_cast<size_t>(measure)].GetName())
                     : std::string());
    pictureWindow->Invalidate();
}

bool CPdGrid::OnLeftCell(int row, int col, int newRow, int newCol)
{
    // When the base class refuses the move, the current cell stays, so neither the picture nor the
    // owner may follow.
    if (!CLumGXGridWnd::OnLeftCell(row, col, newRow, newCol))
        return false;
    ShowPictureOfRow(newRow);
    if (onCellMoved)
        onCellMoved(newRow, newCol);
    return true;
}

bool CPdGrid::OnLButtonClickedRowCol(int row, int col)
{
    const bool handled = CLumGXGridWnd::OnLButtonClickedRowCol(row, col);
    ShowPictureOfRow(row);
    if (onCellMoved)
        onCellMoved(row, col);
    return handled;
}

void CPdGrid::OnModifyCell(int row, int col)
{
    const int size = col - FirstSizeColumn;
    // Only a box in row 1 under a real size switches a column. Every other change goes to the base
    // class and, below the header rows, to onCellEdited.
    if (!editable || !sizeBoxes || row != 1 || size < 0 || size >= static_cast<int>(sizes.size())) {
        CLumGXGridWnd::OnModifyCell(row, col);
        if (onCellEdited && row >= GetHeaderRows())
            onCellEdited(row, col);
        return;
    }
    Size& s = sizes[static_cast<size_t>(size)];
    // The flag in sizes is what CMeasureValuesDlg::OnOK consults through GetSizes, so it has to
    // change together with the look of the column.
    s.enabled = GetValueRowCol(row, col) == "1";
    EnableSizeColumn(size, s.enabled);
}

platform::DialogTemplate CMeasureValuesDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Measure values";
    t.rect = {0, 0, 640, 400};
    AddControl(t, GridId, ControlKind::Grid, "", {10, 10, 630, 350});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {440, 362, 530, 388});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {540, 362, 630, 388});
    return t;
}

bool CMeasureValuesDlg::OnInitDialog()
{
    const bool result = CInMemoryDialog::OnInitDialog();
    grid = std::make_unique<CPdGrid>();
    grid->Attach(GetDlgItem(GridId));
    const CDesignContext& design = Design();
    std::vector<CPdGrid::Size> sizes;
    // A size beyond the end of the enabled list counts as enabled, so an empty list enables all of
    // them.
    for (int j = 0; j < design.SizeCount && j < MeasureColumnCount; ++j)
        sizes.push_back({design.SizeTable[j].GetName(),
                         j >= static_cast<int>(enabled.size()) || enabled[static_cast<size_t>(j)] != 0});
    grid->SetSizes(sizes);
    grid->SetMeasures(values);
    grid->FillGrid();
    // The values must follow FillGrid, which drops all rows and makes them anew.
    for (size_t i = 0; i < values.size(); ++i)
        for (size_t j = 0; j < sizes.size(); ++j)
            grid->SetCellText(static_cast<int>(i), static_cast<int>(j),
                              MeasureTextInWorkingUnit(values[i].GetValue(static_cast<int>(j))));
    return result;
}

void CMeasureValuesDlg::OnOK()
{
    // Everything is read before anything is kept, so a refused value changes nothing.
    const std::vector<CPdGrid::Size>& sizes = grid->GetSizes();
    CMeasureTable read;
    CopyMeasureTable(values, read);
    for (size_t i = 0; i < read.size(); ++i)
        for (size_t j = 0; j < sizes.size(); ++j) {
            // A disabled size is not read at all. Its values stay as copied, and a text there that
            // is no length does not block OK.
            if (!sizes[j].enabled)
                continue;
            std::string cm;
            const std::string shown = grid->GetCellText(static_cast<int>(i), static_cast<int>(j));
            if (!MeasureTextFromWorkingUnit(shown, cm)) {
                // Returning without EndDialog keeps the dialog open, so the named cell can be
                // corrected.
                ReportUnreadableMeasure(read[i].GetName(), sizes[j].name, shown);
                return;
            }
            read[i].SetValue(static_cast<int>(j), cm);
        }
    // From here nothing can be refused any more, so the values and the size choice change
    // together.
    values.swap(read);
    enabled.assign(sizes.size(), 0);
    for (size_t j = 0; j < sizes.size(); ++j)
        enabled[j] = sizes[j].enabled ? 1 : 0;
    EndDialog(platform::IDOK);
}

void ReportUnreadableMeasure(const std::string& measure, const std::string& size, const std::string& text)
{
    CallHook(ModelHooks().AppMessageBox, 0,
             LoadResText(CMeasureValuesDlg::ValueUnreadableStringId, "This value is no length:") + " " +
                 measure + ", " + size + ": \"" + text + "\"",
             static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
}

void InstallMeasureValuesDialog()
{
    // Gives the rule code a way to open this dialog. The result is true for OK and false for any
    // other way of closing it.
    ParamRuleHooks().EditMeasureValues = [](CMeasureTable& values, std::vector<int>& enabled) {
        CMeasureValuesDlg dlg(values, enabled);
        return dlg.DoModal() == platform::IDOK;
    };
}
