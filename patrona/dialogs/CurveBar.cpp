/*
 * Measures sections of contours in every size and sets two lists of them against each other in a
 * grid. Button presses and context menu choices arrive in OnCommand, which tests them with
 * IsCommandEnabled, changes the plus or minus list and refreshes the buttons. An entry keeps ids
 * and the lengths last measured; Compute looks the objects up afresh and replaces the lengths,
 * while FillGrid just reads them. FillGrid rebuilds the whole grid from both lists, so it has to
 * run after a change to either. Create must succeed before the grid is used, and OnSize does
 * nothing until then.
 */
#include "patrona/dialogs/CurveBar.h"

#include <algorithm>
#include <cmath>

#include "patrona/dialogs/LengthTableDlg.h"
#include "patrona/geomops/ContourLength.h"
#include "patrona/designfile/records/PositionsRecord.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/resources.h"

using namespace curvebar;
using platform::CellGrid;

namespace {

constexpr int ContextMenuResourceId = 280;
constexpr platform::Color HeaderGrey = platform::RGB(192, 192, 192);
constexpr platform::Color White = platform::RGB(255, 255, 255);
// Fills the difference column as well as the ratio column.
constexpr platform::Color RatioColour = platform::RGB(128, 255, 255);

platform::DialogTemplate CurveTemplate()
{
    using platform::ControlKind;
    platform::DialogTemplate t;
    t.caption = "Curves";
    t.rect = {0, 0, 320, 220};
    // OnSize looks these seven controls up by id and works out their new places from where they
    // stand, so it relies on their being here.
    t.controls = {
        {GridId, ControlKind::Grid, "CCurveGrid", {4, 4, 316, 180}},
        {AddPlus, ControlKind::Button, "+", {4, 184, 44, 208}},
        {AddMinus, ControlKind::Button, "-", {48, 184, 88, 208}},
        {AdjustLengths, ControlKind::Button, "Adjust", {100, 184, 152, 208}},
        {KeepColumn, ControlKind::Button, "Keep", {156, 184, 200, 208}},
        {Recompute, ControlKind::Button, "Update", {204, 184, 260, 208}},
        {Clear, ControlKind::Button, "Clear", {264, 184, 316, 208}},
    };
    return t;
}

// Null stands for a missing piece array as well as an unknown id, so callers need just one test.
Celement* FindPiece(int id) { return Design().PieceArray ? Design().PieceArray->FindById(id) : nullptr; }

// The index of the last point of the contour that carries the id, -1 for none.
int LastIndexOfId(const Ccont& contour, int id)
{
    // The search runs on after a match so that a repeated id gives its last place: with ids 5, 7,
    // 9, 5 the id 5 gives 3.
    int found = -1;
    for (int i = 0; i < contour.GetPointCount(); ++i)
        if (contour.GetPointAt(i)->GetId() == id)
            found = i;
    return found;
}

// A selected internal element that a curve can run along: none, or an internal contour
// that is not down to one point.
bool SelectionTakesCurve(Cspecial_list*& selected)
{
    // The out parameter is set on failure too; a null together with a true result tells AddCurve
    // to use the piece's outline.
    selected = FindCurrentSelectedSpecial(0);
    if (!selected)
        return true;
    auto* contour = dynamic_cast<CspContour*>(selected);
    // Other kinds of internal element fail the cast and are refused. A positive selection is
    // refused as well, while 0 and -1 pass; AddCurve looks for a selected range at -1.
    return contour && contour->GetSelection() <= 0;
}

}  // namespace

std::string FormatCurveValue(double value) { return FormatLength(value, 2); }

// ---- entries ----------------------------------------------------------------------------

CCurveEntry::CCurveEntry(Celement& piece, const CContourPoint& start, const CContourPoint& end)
    : pieceId(piece.GetId()), startId(start.GetId()), endId(end.GetId())
{
    // The result is not passed on: after a failed measurement m_values is empty, so IsCurrent
    // answers false and Value gives 0.
    Compute();
}

// Both indices must be valid here, as the points are read at once for their ids. The contour's id,
// when not 0, sends Compute and IsCurrent to the internal contour instead of the outline.
CCurveEntry::CCurveEntry(Celement& piece, CspContour& contour, int startIndex, int endIndex)
    : pieceId(piece.GetId()), startId(contour.GetPointAt(startIndex)->GetId()),
      endId(contour.GetPointAt(endIndex)->GetId()), contourId(contour.GetId())
{
    Compute();
}

bool CCurveEntry::Compute()
{
    Celement* piece = FindPiece(pieceId);
    if (!piece)
        return false;
    const int n = Design().SizeCount;
    // The lengths are gathered in a local vector and moved into the entry at the end, so a failure
    // on the way leaves the earlier lengths untouched. The lower bound of 0 keeps a negative size
    // count from turning into a huge vector size.
    std::vector<double> values(static_cast<size_t>(std::max(n, 0)));
    if (contourId) {
        CspContour* contour = FindInternalContourById(*piece, contourId);
        if (!contour)
            return false;
        const int from = LastIndexOfId(contour->Contour(), startId),
                  to = LastIndexOfId(contour->Contour(), endId);
        if (from < 0 || to < 0)
            return false;
        for (int i = 0; i < n; ++i) {
            CContourPath* path = contour->Contour().GetSizePath(i);
            // A size that has no path counts as length 0 and does not fail the entry.
            values[static_cast<size_t>(i)] = path ? path->LengthBetween(from, to) : 0.0;
        }
    } else {
        CContourPoint* a = FindPointById(*piece, startId);
        CContourPoint* b = FindPointById(*piece, endId);
        if (!a || !b)
            return false;
        for (int i = 0; i < n; ++i)
            values[static_cast<size_t>(i)] = piece->LengthBetweenPoints(i, a, b, WalkingSkipDart());
    }
    m_values = std::move(values);
    m_valueCount = n;
    return true;
}

// Checks that the objects can still be found and that the number of sizes is the one measured for;
// the lengths themselves are not compared. An entry that holds no values is not current.
bool CCurveEntry::IsCurrent() const
{
    Celement* piece = FindPiece(pieceId);
    if (!piece || m_values.empty() || m_valueCount != Design().SizeCount)
        return false;
    if (contourId) {
        CspContour* contour = FindInternalContourById(*piece, contourId);
        return contour && LastIndexOfId(contour->Contour(), startId) >= 0 &&
               LastIndexOfId(contour->Contour(), endId) >= 0;
    }
    return FindPointById(*piece, startId) && FindPointById(*piece, endId);
}

double CCurveEntry::Value(int size) const
{
    // A size outside the measured ones reads as 0, so FillGrid can ask for a size added since the
    // last measurement: with 3 values, size index 4 gives 0.
    return size >= 0 && size < static_cast<int>(m_values.size()) ? m_values[static_cast<size_t>(size)] : 0.0;
}

bool CCurveEntryArray::AllCurrent() const
{
    // An empty list counts as current, so OnCommand does not measure it again.
    return std::all_of(m_entries.begin(), m_entries.end(), [](const auto& e) { return e->IsCurrent(); });
}

int CCurveEntryArray::Recompute()
{
    // The predicate does the measuring itself: entries that succeed now hold new lengths and keep
    // their order, the others are destroyed.
    std::erase_if(m_entries, [](const auto& e) { return !e->Compute(); });
    return GetCount();
}

// ---- the bar ----------------------------------------------------------------------------

CCurveDialog::~CCurveDialog()
{
    // The shared pointer is cleared just when it names this bar, so the entry of another bar is
    // not lost.
    if (ToolWindows().CurveBar == this)
        ToolWindows().CurveBar = nullptr;
}

int CCurveDialog::Create(platform::Window* parent)
{
    // On failure no grid exists yet; FillGrid, UsableColumn and the length of OnSize that fills
    // the grid test for that.
    if (!CreateBar(CurveTemplate(), parent, curvebar::BarId, Side::Bottom))
        return 0;
    m_grid = std::make_unique<CLumGXGridWnd>();
    m_grid->SetUndoRecording(false);
    m_grid->Attach(GetDlgItem(GridId));
    m_plus.RemoveAll();
    m_minus.RemoveAll();
    // Five columns are what FillGrid needs for empty lists: the colour, two sums, the difference
    // and the ratio.
    m_grid->SetColCount(5);
    m_grid->SetRowCount(std::max(Design().SizeCount, 0));
    FillGrid();
    // Set after the grid is attached and filled, because OnSize returns at once while this is 0.
    m_initialised = 1;
    UpdateControls();
    return 1;
}

void CCurveDialog::FillGrid()
{
    const int sizes = Design().SizeCount;
    if (sizes < 1 || !m_grid)
        return;
    const int p = m_plus.GetCount(), m = m_minus.GetCount();
    // Column 0 holds the size names and column 1 their colours, then come the curves. With two
    // plus curves and one minus curve, the plus curves take 2 and 3, their sum 4, the minus curve
    // 5, its sum 6, the difference 7 and the ratio 8.
    const int plusSum = p + 2, minusSum = p + m + 3, difference = p + m + 4, ratio = p + m + 5;
    CellGrid& g = *m_grid;
    // The lock is lifted for the writing below and its former state is put back at the end, so a
    // new early return between the two would leave the grid unlocked and its updating held.
    const bool locked = g.SetLockFlag(false);
    g.LockUpdate(true);
    g.SetColCount(ratio);
    g.SetRowCount(sizes);
    g.SetColWidth(1, 1, 10);

    CellGrid::CellStyle header(CellGrid::CellKind::Header, HeaderGrey);
    header.bold = true;
    g.SetStyleRange(0, 0, 0, ratio, header);
    g.SetValueRange(0, 0, LoadResText(SizeHeaderStringId, "Size"));
    // Blanking the headers first removes texts left from a layout with other column positions.
    for (int col = 1; col <= ratio; ++col)
        g.SetValueRange(0, col, " ");
    for (int col = 2; col <= p + 1; ++col)
        g.SetValueRange(0, col, "+");
    for (int col = p + 3; col <= p + m + 2; ++col)
        g.SetValueRange(0, col, "-");
    g.SetValueRange(0, plusSum, LoadResText(PlusSumStringId, "Sum +"));
    g.SetValueRange(0, minusSum, LoadResText(MinusSumStringId, "Sum -"));
    g.SetValueRange(0, difference, LoadResText(DifferenceStringId, "Difference"));
    g.SetValueRange(0, ratio, LoadResText(RatioStringId, "Ratio"));

    // Styles a single cell as disabled static text; the interior colour and bold face come from
    // the caller.
    auto styled = [&](int row, int col, platform::Color interior, bool bold) {
        CellGrid::CellStyle s(CellGrid::CellKind::Static, interior);
        s.enabled = false;
        s.bold = bold;
        g.SetStyleRange(row, col, row, col, s);
    };
    for (int i = 0; i < sizes; ++i) {
        const int row = i + 1;
        const bool base = i == Design().BaseSizeIndex;
        CellGrid::CellStyle name(CellGrid::CellKind::Header, HeaderGrey);
        name.bold = base;
        g.SetStyleRange(row, 0, row, 0, name);
        g.SetValueRange(row, 0, Design().SizeTable[i].GetName());
        styled(row, 1, platform::Color(Design().SizeTable[i].colour), false);
        g.SetValueRange(row, 1, "");
        for (int col = 2; col <= ratio; ++col) {
            const bool grey = col == plusSum || col == minusSum;
            const bool cyan = col == difference || col == ratio;
            styled(row, col, grey ? HeaderGrey : cyan ? RatioColour : White, base);
        }
        // The sums add the lengths themselves and not their formatted texts, so they carry no
        // rounding from the cells.
        double sumPlus = 0, sumMinus = 0;
        for (int k = 0; k < p; ++k) {
            const double v = m_plus.GetAt(k).Value(i);
            sumPlus += v;
            g.SetValueRange(row, 2 + k, FormatLength(v));
        }
        for (int k = 0; k < m; ++k) {
            const double v = m_minus.GetAt(k).Value(i);
            sumMinus += v;
            g.SetValueRange(row, p + 3 + k, FormatLength(v));
        }
        g.SetValueRange(row, plusSum, FormatLength(sumPlus));
        g.SetValueRange(row, minusSum, FormatLength(sumMinus));
        g.SetValueRange(row, difference, FormatLength(sumPlus - sumMinus));
        // The ratio is minus over plus: sums of 50 and 45 give 0.9 beside a difference of 5. A
        // plus sum within 0.001 of zero gives 0, which avoids dividing by it.
        g.SetValueRange(row, ratio, FormatCurveValue(std::fabs(sumPlus) > 0.001 ? sumMinus / sumPlus : 0.0));
    }
    g.LockUpdate(false);
    g.SetLockFlag(locked);
}

// The buttons are not refreshed here; OnCommand does that after the call, and the idle update does
// it otherwise.
void CCurveDialog::ClearCurves()
{
    m_plus.RemoveAll();
    m_minus.RemoveAll();
    FillGrid();
}

void CCurveDialog::OnRecomputeCurves()
{
    // Curves that can no longer be measured drop out here, so the grid may come back with fewer
    // columns.
    m_plus.Recompute();
    m_minus.Recompute();
    FillGrid();
    UpdateControls();
}

void CCurveDialog::AddCurve(CCurveEntryArray& list)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    Cspecial_list* selected = nullptr;
    if (!SelectionTakesCurve(selected))
        return;
    // The cast gives null for a null selection too, which leads to the outline branch;
    // SelectionTakesCurve has already turned away the other kinds.
    if (auto* contour = dynamic_cast<CspContour*>(selected)) {
        const int n = contour->GetPointCount();
        if (n < 1)
            return;
        // Without a usable range, a closed contour is given with index 0 as both start and end, an
        // open one from 0 to its last point.
        int from = 0, to = contour->IsClosed() ? 0 : n - 1;
        int first = 0, last = 0;
        // The range counts points from 1, so a first of 2 and a last of 5 become indices 1 and 4.
        // A range outside 1 to n is ignored and the ends set above stay.
        if (contour->GetSelection() == -1 && SelectedContourRange(*contour, first, last) && first >= 1 &&
            last >= 1 && first <= n && last <= n) {
            from = first - 1;
            to = last - 1;
        }
        list.Add(std::make_unique<CCurveEntry>(*piece, *contour, from, to));
    } else {
        const CContourPoint* first = piece->GetMarkedPointA();
        if (!first)
            first = piece->GetFirstPoint();
        // A missing second mark falls back to the start, so with no marks at all the first point
        // is both start and end.
        const CContourPoint* second = piece->GetMarkedPointB();
        if (!second)
            second = first;
        if (!first)
            return;
        list.Add(std::make_unique<CCurveEntry>(*piece, *first, *second));
    }
    FillGrid();
}

int CCurveDialog::UsableColumn() const
{
    if (!m_grid)
        return 0;
    std::vector<int> columns;
    const CellGrid::Range r = m_grid->GetSelectedRange();
    if (!r.IsEmpty())
        for (int col = r.left; col <= r.right; ++col)
            columns.push_back(col);
    int row = 0, col = 0;
    // The current cell is asked for just when no range is selected.
    if (columns.empty() && m_grid->GetCurrentCell(row, col))
        columns.push_back(col);
    if (columns.empty())
        return 0;
    int usable = columns.front();
    for (size_t i = 1; i < columns.size(); ++i)
        if (columns[i] < usable && columns[i] > 1)
            usable = columns[i];
    // Columns 0 and 1 hold names and colours, so they have no lengths to keep, and 0 can serve as
    // the answer for none.
    return usable > 1 ? usable : 0;
}

void CCurveDialog::KeepSelectedColumn()
{
    const int col = UsableColumn();
    const int n = Design().SizeCount;
    // A column of 0 also covers a missing grid, so the grid is not touched in that case. The row
    // count must match, or the rows would not stand for the present sizes.
    if (!col || m_grid->GetRowCount() != n)
        return;
    std::vector<double> kept(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        double cm = 0;
        // Row 0 is the header, so size i is read from row i + 1. The value comes from the cell's
        // text and has the precision shown there; a text that does not parse keeps its 0.
        if (ParseLength(m_grid->GetValueRowCol(i + 1, col), &cm) == 1)
            kept[static_cast<size_t>(i)] = cm;
    }
    StoredLengths() = std::move(kept);
}

bool CCurveDialog::IsCommandEnabled(int id) const
{
    const bool anyEntries = m_plus.GetCount() + m_minus.GetCount() > 0;
    switch (id) {
    case AddPlus:
    case AddMinus: {
        Cspecial_list* selected = nullptr;
        // These are the tests AddCurve starts with, so an enabled button means it gets past them.
        return GetCurrentPiece() && SelectionTakesCurve(selected);
    }
    case Clear:
    case Recompute: return anyEntries;
    case KeepColumn: return UsableColumn() > 1 && m_grid && m_grid->GetRowCount() == Design().SizeCount;
    case AdjustLengths: {
        // As the main window's length command: a current piece with a marked run.
        Celement* piece = GetCurrentPiece();
        return piece && piece->GetMarkedPointA() && piece->GetMarkedPointB() &&
               piece->GetMarkedPointA() != piece->GetMarkedPointB();
    }
    default: return false;
    }
}

void CCurveDialog::UpdateControls()
{
    for (int id : {AddPlus, AddMinus, Clear, Recompute, KeepColumn, AdjustLengths})
        if (platform::Window* button = GetDlgItem(id))
            button->EnableWindow(IsCommandEnabled(id));
}

bool CCurveDialog::OnCommand(int id, int code)
{
    // Ids that are not the bar's own go to the base class, among them the docking and hiding items
    // chosen in the context menu.
    switch (id) {
    case AddPlus:
    case AddMinus:
    case Clear:
    case Recompute:
    case KeepColumn:
    case AdjustLengths: break;
    default: return CResizableDialogBar::OnCommand(id, code);
    }
    // A command that may not run is reported as handled, so it does not go on to the base class.
    if (!IsCommandEnabled(id))
        return true;
    switch (id) {
    case AddPlus:
    case AddMinus: {
        // Curves whose points moved or went are measured again first.
        for (CCurveEntryArray* list : {&m_plus, &m_minus})
            if (!list->AllCurrent())
                list->Recompute();
        AddCurve(id == AddPlus ? m_plus : m_minus);
        break;
    }
    case Clear: ClearCurves(); break;
    case Recompute: OnRecomputeCurves(); break;
    case KeepColumn: KeepSelectedColumn(); break;
    case AdjustLengths: RunLengthCommand(); break;
    default: break;
    }
    UpdateControls();
    return true;
}

void CCurveDialog::OnMouse(const platform::MouseEvent& e)
{
    if (e.kind != platform::MouseEvent::RDown)
        return;
    const auto* menus = platform::FindMenuResource(ContextMenuResourceId);
    // The popup at index 13 needs at least 14 menus in the resource.
    if (!menus || static_cast<int>(menus->size()) <= ContextMenuIndex)
        return;
    // The items are copied, so the changes below stay out of the shared menu resource.
    std::vector<platform::MenuItem> items = (*menus)[ContextMenuIndex].popup;
    for (platform::MenuItem& item : items)
        if (item.id == dialogbar::ToggleDocking || item.id == dialogbar::HideBar) {
            item.disabled = false;
            item.checked = item.id == dialogbar::ToggleDocking && !DockingDisabled();
        }
    // A result of 0 means nothing was chosen. A choice takes the same way as a button press, with
    // the same tests.
    if (const int chosen = platform::TrackPopupMenu(items, *this, e.pt))
        OnCommand(chosen, platform::BN_CLICKED);
}

void CCurveDialog::OnSize(int cx, int cy)
{
    if (!m_initialised)
        return;
    auto rectOf = [this](int id) { return GetDlgItem(id)->GetWindowRect(); };
    platform::Rect clear = rectOf(Clear);
    // The shift brings the Clear button's corner to 4 short of the bar's right and bottom edges: a
    // width of 400 with the button ending at 316 gives a dx of 80.
    const int dx = cx - 4 - clear.right, dy = cy - 4 - clear.bottom;
    auto moved = [](platform::Rect r, int x, int y) {
        return platform::Rect{r.left + x, r.top + y, r.right + x, r.bottom + y};
    };
    platform::Rect plus = moved(rectOf(AddPlus), 0, dy), minus = moved(rectOf(AddMinus), 0, dy);
    plus.left = 4;
    platform::Rect group[4] = {moved(rectOf(AdjustLengths), dx, dy), moved(rectOf(KeepColumn), dx, dy),
                               moved(rectOf(Recompute), dx, dy), moved(clear, dx, dy)};
    // The right group spreads over the room between the minus button and the bar's edge.
    const int l = minus.right + 4, r = group[3].right;
    // The test keeps the division below from having a zero divisor.
    if (r != group[0].left) {
        // The group is stretched about its fixed right edge. With l 92, r 396 and the group
        // starting at 180, k is 304 / 216, about 1.41; a right edge of 232 moves to 165 and the
        // next button starts at 169.
        const double k = double(r - l) / double(r - group[0].left);
        group[0].left = l;
        for (int i = 0; i < 3; ++i) {
            group[i].right = int(group[i].right * k + (1 - k) * r + 0.45);
            group[i + 1].left = group[i].right + 4;
        }
    }
    GetDlgItem(AddPlus)->MoveWindow(plus);
    GetDlgItem(AddMinus)->MoveWindow(minus);
    // The ids must stand in the order of the group rectangles above.
    const int ids[4] = {AdjustLengths, KeepColumn, Recompute, Clear};
    for (int i = 0; i < 4; ++i)
        GetDlgItem(ids[i])->MoveWindow(group[i]);
    platform::Window* grid = GetDlgItem(GridId);
    platform::Rect g = grid->GetWindowRect();
    g.left = 4;
    // The lower bounds keep the grid at least 1 wide and 1 high when the bar is very small.
    g.right = std::max(g.left + 1, cx - 4);
    g.bottom = std::max(g.top + 1, group[3].top - 3);
    grid->MoveWindow(g);
    if (m_grid) {
        // This must agree with the last column FillGrid works out, which is the ratio column.
        const int cols = m_plus.GetCount() + m_minus.GetCount() + 5;
        if (m_grid->GetColCount() != cols)
            m_grid->SetColCount(cols);
        // Every column is shown again at its width, one hidden by dragging it shut too.
        m_grid->SetColWidth(1, 1, 10);
        if (cols > 1)
            m_grid->SetColWidth(2, cols, 50);
        Invalidate();
        FillGrid();
    }
}
