/*
 * Edits the shared bump line array through a grid and the cut settings through three fields.
 * Filling copies each line into a row and remembers the coordinate text it showed together with
 * the exact position. Nothing typed reaches the array until Apply, which rebuilds the whole array
 * from the rows, compares it with a copy taken beforehand and then refills the grid. The grid must
 * be attached, then set up, then filled, because the rows use the direction list made during
 * setup.
 */
#include "laymor/dialogs/BumpLinesDialog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/dialogs/PieceDialogFields.h"
#include "laymor/internals/BumpLines.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"

namespace laymor {

namespace {

constexpr int kCoordinateHeader = 61385;
constexpr int kVerticalText = 61394;
constexpr int kHorizontalText = 61395;
const platform::Color kGrey = platform::RGB(192, 192, 192);

// The line's position in the working unit: "%.2f" without trailing zeros and point.
std::string CoordinateText(double cm) { return DecimalText(cm / GetLinearUnitFactor(), 2); }

// A plain copy of one line, so that two states of the array can be compared member by member.
// Positions are compared exactly, with no tolerance, so even a rounding difference counts as a
// change.
struct LineValue {
    double position;
    bool vertical;
    int flags;
    bool operator==(const LineValue&) const = default;
};
// Copies by value because LinesFromGrid empties the shared array in place and still needs the old
// state afterwards.
std::vector<LineValue> CurrentLines()
{
    std::vector<LineValue> lines;
    cBumpLinesArray& a = BumpLines();
    for (int i = 0; i < a.GetSize(); ++i)
        lines.push_back({a[i].GetPosition(), a[i].IsVertical(), a[i].Flags()});
    return lines;
}

}  // namespace

void cBumpLinesGrid::SetUpBumpLinesGrid()
{
    SetColCount(5);
    SetRowCount(0);
    CellStyle header(CellKind::Header, kGrey, true);
    header.bold = true;
    SetStyleRange(0, 0, 0, 5, header);
    // The five captions have consecutive string ids: column 1 loads 61385 and column 5 loads
    // 61389.
    for (int col = 1; col <= 5; ++col)
        SetValueRange(0, col, platform::ResText(kCoordinateHeader + col - 1));
    // The order matters: item 0 is vertical and item 1 horizontal, and both AddBumpLineRow and
    // LinesFromGrid rely on these indexes. The rows share this one list.
    auto choices = std::make_shared<Choices>();
    choices->items = {platform::ResText(kVerticalText), platform::ResText(kHorizontalText)};
    m_directions = choices;
}

void cBumpLinesGrid::AddBumpLineRow(int line)
{
    BeginTrans("Add");
    // Row 0 holds the headers, so data rows count from 1 and line index 0 lands in row 1 of an
    // emptied grid.
    const int row = GetRowCount() + 1;
    SetRowCount(row);
    CellStyle number(CellKind::Header, kGrey, true);
    number.bold = true;
    SetStyleRange(row, 0, row, 0, number);
    SetValueRange(row, 0, std::to_string(row));
    SetStyleRange(row, ColCoordinate, row, ColCoordinate,
                  CellStyle(CellKind::Edit, platform::RGB(255, 255, 255), true));
    CellStyle direction(CellKind::DropList, kGrey, true);
    direction.choices = m_directions;
    SetStyleRange(row, ColDirection, row, ColDirection, direction);
    SetStyleRange(row, ColHide, row, ColNoBump,
                  CellStyle(CellKind::CheckBox, platform::RGB(255, 255, 255), true));
    cBumpLinesArray& lines = BumpLines();
    // An index outside the array, such as the -1 sent by the Add button, gives a blank row; l
    // stays null then, so each later use of it is guarded by real.
    const bool real = line >= 0 && line < lines.GetSize();
    const cBumpLine* l = real ? &lines[line] : nullptr;
    SetValueRange(row, ColCoordinate, real ? CoordinateText(lines[line].GetPosition()) : "");
    // Only rows made from a line are remembered here. A blank row has no exact position to
    // preserve, and its text is converted when the lines are read.
    if (real)
        m_shownPositions.emplace_back(CoordinateText(lines[line].GetPosition()), lines[line].GetPosition());
    // Index 1 is chosen only for an existing horizontal line, so a blank row starts as vertical.
    SetValueRange(row, ColDirection, m_directions->items[real && !l->IsVertical() ? 1 : 0]);
    // Hide and No Bump show the negation of IsShown and IsBump, while Cut shows IsCut directly.
    SetValueRange(row, ColHide, real && !l->IsShown() ? "1" : "0");
    SetValueRange(row, ColCut, real && l->IsCut() ? "1" : "0");
    SetValueRange(row, ColNoBump, real && !l->IsBump() ? "1" : "0");
    CommitTrans();
}

void cBumpLinesGrid::FillBumpLinesGrid()
{
    LockUpdate(true);
    SetRowCount(0);
    // The remembered texts must be dropped along with the rows, since AddBumpLineRow appends to
    // them; leftovers would let a new row pick up an old position.
    m_shownPositions.clear();
    for (int i = 0; i < BumpLines().GetSize(); ++i)
        AddBumpLineRow(i);
    LockUpdate(false);
}

void cBumpLinesGrid::DeleteSelectedRows()
{
    const int rows = GetRowCount();
    if (rows <= 0)
        return;
    // Starts as an empty range, so that nothing is removed unless a selection sets it.
    int first = 0, last = -1;
    const std::vector<int> whole = GetSelectedRows();
    if (!whole.empty()) {
        first = whole.front();
        last = whole.back();
    } else {
        // A block of cells counts only when it spans the line's columns.
        Range r = GetSelectedRange();
        if (r.IsEmpty())
            return;
        if (r.left > ColCoordinate || r.right < ColNoBump)
            return;
        first = r.top;
        last = r.bottom;
    }
    // Clamping keeps the header row 0 and anything past the last row out of the removal.
    first = std::max(first, 1);
    last = std::min(last, rows);
    if (first <= last) {
        RemoveRows(first, last);
        // Row numbers are stored text and have to be rewritten from the gap on. Removing rows 2
        // and 3 of 5 leaves three rows, and the former 4 and 5 become 2 and 3.
        for (int row = first; row <= GetRowCount(); ++row)
            SetValueRange(row, 0, std::to_string(row));
    }
}

// Row 1 decides for the whole column: its opposite value is written to each row, so mixed rows
// become uniform instead of being flipped one by one.
void cBumpLinesGrid::ToggleHideColumn()
{
    const int rows = GetRowCount();
    if (rows <= 0)
        return;
    const std::string value = GetValueRowCol(1, ColHide) == "1" ? "0" : "1";
    for (int row = 1; row <= rows; ++row)
        SetValueRange(row, ColHide, value);
}

bool cBumpLinesGrid::LinesFromGrid()
{
    const std::vector<LineValue> before = CurrentLines();
    cBumpLinesArray& lines = BumpLines();
    lines.RemoveAllLines();
    const double factor = GetLinearUnitFactor();
    // Each text the grid was filled with stands for its line's position once, in the order
    // of the rows: rows deleted or added leave the others' positions as they were.
    std::vector<bool> taken(m_shownPositions.size(), false);
    for (int row = 1; row <= GetRowCount(); ++row) {
        const std::string text = GetValueRowCol(row, ColCoordinate);
        const double value = std::strtod(text.c_str(), nullptr);
        // strtod accepts words such as inf and nan, which are turned into 0 here; text that is no
        // number also reads as 0.
        double position = std::isfinite(value) ? value * factor : 0.0;
        // With a factor of 1, lines at 10.001 and 10.004 both show 10. The first row showing 10
        // takes 10.001 and the next 10.004; without the taken marks both would get 10.001.
        for (std::size_t i = 0; i < m_shownPositions.size(); ++i)
            if (!taken[i] && m_shownPositions[i].first == text) {
                taken[i] = true;
                position = m_shownPositions[i].second;
                break;
            }
        const std::string direction = GetValueRowCol(row, ColDirection);
        // The cell value is accepted as the item's text or as its index 1; anything else counts as
        // vertical.
        const bool vertical = !(direction == m_directions->items[1] || direction == "1");
        const int flags = (GetValueRowCol(row, ColHide) == "1" ? cBumpLine::Hide : 0) +
                          (GetValueRowCol(row, ColCut) == "1" ? cBumpLine::Cut : 0) +
                          (GetValueRowCol(row, ColNoBump) == "1" ? cBumpLine::NoBump : 0);
        lines.AddLine(position, vertical, flags);
    }
    lines.NormalizeLines();
    // Compared after normalizing, so the result reflects the lines as they are finally kept.
    return CurrentLines() != before;
}

cBumpLinesDialog::cBumpLinesDialog(platform::Window* owner) : platform::Dialog(kBumpLinesTemplate, owner) {}

bool cBumpLinesDialog::OnInitDialog()
{
    FormatUnitLabel(this, IdcBumpOverCutCaption, 1);
    FormatUnitLabel(this, IdcBumpMinCutCaption, 1);
    for (const auto& [id, cm] : {std::pair{int(IdcBumpOverCutUp), BumpSettings().BumpOverCutUp},
                                 {int(IdcBumpOverCutDown), BumpSettings().BumpOverCutDown},
                                 {int(IdcBumpMinCut), BumpMinCut()}}) {
        ShowMeasureInField(*this, cm, id, MeasureLength);
        // Remembers the unrounded length behind the field's text, which OnApplyBumpLines asks for
        // again.
        m_shown.Wrote(*this, id, cm);
    }
    m_grid.Attach(GetDlgItem(IdcBumpLinesGrid));
    m_grid.SetUpBumpLinesGrid();
    m_grid.FillBumpLinesGrid();
    return true;
}

void cBumpLinesDialog::OnApplyBumpLines()
{
    const double factor = GetLinearUnitFactor();
    double up = 0.0, down = 0.0, least = 0.0;
    ReadRealField(*this, IdcBumpOverCutUp, &up);
    ReadRealField(*this, IdcBumpOverCutDown, &down);
    ReadRealField(*this, IdcBumpMinCut, &least);
    SetBumpLineSettings(m_shown.Value(*this, IdcBumpOverCutUp, up * factor),
                        m_shown.Value(*this, IdcBumpOverCutDown, down * factor),
                        m_shown.Value(*this, IdcBumpMinCut, least * factor));
    SaveBumpLineSettings();
    // Has to come before the rows are read, so that the cell being edited is included.
    m_grid.TransferCurrentCell();
    // Changed lines are the marker's own data: closing unsaved must ask.
    if (m_grid.LinesFromGrid())
        Marker().MarkerModified = 1;
    NoteBoardChanged();
    // Normalizing may have altered the lines, and the remembered texts must match the new rows
    // before the next Apply.
    m_grid.FillBumpLinesGrid();
}

bool cBumpLinesDialog::OnCommand(int id, int code)
{
    switch (id) {
    case IdcBumpLinesGrid: m_grid.OnControlNotify(code); return true;
    case IdcBumpLinesAdd: m_grid.AddBumpLineRow(-1); return true;
    case IdcBumpLinesDelete: m_grid.DeleteSelectedRows(); return true;
    case IdcBumpLinesShowHide: m_grid.ToggleHideColumn(); return true;
    case IdcBumpLinesApply: OnApplyBumpLines(); return true;
    default: return platform::Dialog::OnCommand(id, code);
    }
}

void cBumpLinesDialog::OnOK()
{
    OnApplyBumpLines();
    EndDialog(platform::IDOK);
}

}  // namespace laymor
