/*
 * Shows what the dimension tool measured, size by size, and can turn the measured path into a
 * selection. OnInitDialog drives the work: BuildSizeTexts formats the result once into m_texts,
 * and the four edits and both grids take their values from those texts. A click in a grid goes
 * through its owner back to ShowSize, which refills the edits. The tab helper owns no windows; it
 * finds the dialog's controls by id and shows one grid at a time. Selecting the section changes
 * the piece or internal contour itself, sets a flag for the caller and closes the dialog as OK.
 */
#include "patrona/dialogs/DimensionResultDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "patrona/edittools/SelectTool.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PieceColours.h"
#include "patrona/canvas/ToolState.h"

using platform::CellGrid;
using platform::ControlKind;

namespace {

constexpr int SizeHeader = 60487;
constexpr int LengthPageName = 60579, OffsetPageName = 60580;
constexpr int LengthHeader = 60582, LengthDiffHeader = 60581;
// Both arrays are indexed alike, entry c heading grid column c + 2, so their order has to match
// the row that FillOffsetGrid builds.
constexpr int OffsetHeaders[6] = {60091, 60092, 60486, 60488, 60583, 60584};
constexpr const char* OffsetFallbacks[6] = {"dx", "dy", "Distance", "Angle", "dx change", "dy change"};
constexpr int LengthColWidth = 120, OffsetColWidth = 60;
// These are the numbers of the last column, counted from 0: column 0 holds the size name, column 1
// its colour, and the values start at column 2. So 3 leaves room for two values and 7 for six.
constexpr int LengthCols = 3, OffsetCols = 7;
constexpr int TabTop = 120, TabHeight = 250;

CellGrid::CellStyle Centred(platform::Color interior = platform::RGB(255, 255, 255))
{
    return CellGrid::CellStyle(CellGrid::CellKind::Static, interior, true);
}

}  // namespace

// Steps one size towards the base: with base index 3, size 1 gives 2 and size 5 gives 4. The base
// gives itself, so its differences come out as zero.
int NeighbourSize(int size, int baseSize)
{
    if (size < baseSize)
        return size + 1;
    if (size > baseSize)
        return size - 1;
    return baseSize;
}

std::string FormatDimensionAngle(double dx, double dy)
{
    // atan2 covers all four quadrants and accepts a zero dx, giving -180 to 180 degrees. Offsets 2
    // and 1 make 26.565, shown as 26.6.
    const double degrees = std::atan2(dy, dx) * 180.0 / M_PI;
    double rounded = std::round(degrees * 10.0) / 10.0;
    if (rounded == 0.0)
        rounded = 0.0;  // no "-0"
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", rounded);
    std::string s = text;
    // A whole number loses its decimal, 45.0 becoming 45, while 12.5 stays as it is.
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0)
        s.resize(s.size() - 2);
    return s;
}

// ---- the grid and the tab window ------------------------------------------------------

bool CDimensionGrid::OnLButtonClickedRowCol(int row, int col)
{
    // Row 0 is the header, so row r stands for size r - 1; a click in the name or colour column
    // counts too.
    if (m_owner && row >= 1 && row <= GetRowCount() && col >= 0)
        m_owner->ShowSize(row - 1);
    return true;
}

// The buttons already exist in the dialog's template, so only their texts are set here. The id
// ranges leave room for two pages: a third button would get 194, which is the first page's id.
void CDimensionTabWnd::Create(platform::Dialog& dialog, int windowId, const std::vector<std::string>& names)
{
    m_dialog = &dialog;
    m_windowId = windowId;
    m_count = static_cast<int>(names.size());
    for (int i = 0; i < m_count; ++i)
        dialog.SetDlgItemText(BeamFirstId + i, names[static_cast<size_t>(i)]);
    ActivateTab(0);
}

void CDimensionTabWnd::ActivateTab(int page)
{
    if (!m_dialog || page < 0 || page >= m_count)
        return;
    m_active = page;
    for (int i = 0; i < m_count; ++i) {
        if (platform::Window* beam = m_dialog->GetDlgItem(BeamFirstId + i))
            beam->SetCheck(i == page ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        // A grid shows only if its page is active and the tab window itself is shown, so changing
        // the page while hidden brings no grid up.
        if (platform::Window* grid = m_dialog->GetDlgItem(PageFirstId + i))
            grid->ShowWindow(m_shown && i == page ? platform::SW_SHOW : platform::SW_HIDE);
    }
}

void CDimensionTabWnd::Show(bool show)
{
    // Kept even before Create, which then honours it when it activates the first page.
    m_shown = show;
    if (!m_dialog)
        return;
    for (int id : {m_windowId, BeamFirstId, BeamFirstId + 1}) {
        if (platform::Window* w = m_dialog->GetDlgItem(id)) {
            w->ShowWindow(show ? platform::SW_SHOW : platform::SW_HIDE);
            w->EnableWindow(show);
        }
    }
    // The loop above leaves the grids alone; activating the current page again applies the new
    // m_shown to them.
    ActivateTab(m_active < 0 ? 0 : m_active);
}

// Before Create the page count is 0, so no id matches; false lets the dialog's OnCommand try its
// other controls.
bool CDimensionTabWnd::OnBeamCommand(int id)
{
    if (id < BeamFirstId || id >= BeamFirstId + m_count)
        return false;
    ActivateTab(id - BeamFirstId);
    return true;
}

// ---- the dialog -----------------------------------------------------------------------

CDimensionResultDlg::CDimensionResultDlg(const CDimensionResult& result, platform::Window* parent)
    : m_result(result)
{
    SetOwner(parent);
}

// The default result has the straight flag set and no path, so this dialog opens in its short form
// without the tab window.
CDimensionResultDlg::CDimensionResultDlg(platform::Window* parent) { SetOwner(parent); }

CDimensionResultDlg::~CDimensionResultDlg() = default;

platform::DialogTemplate CDimensionResultDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Dimension";
    t.rect = {0, 0, 560, 420};
    AddControl(t, -1, ControlKind::Static, "dx", {10, 12, 60, 30});
    AddControl(t, DxEdit, ControlKind::Edit, "", {60, 10, 160, 30}, platform::kStyleReadOnly);
    AddControl(t, -1, ControlKind::Static, "dy", {180, 12, 230, 30});
    AddControl(t, DyEdit, ControlKind::Edit, "", {230, 10, 330, 30}, platform::kStyleReadOnly);
    AddControl(t, -1, ControlKind::Static, "Distance", {10, 42, 60, 60});
    AddControl(t, DistanceEdit, ControlKind::Edit, "", {60, 40, 160, 60}, platform::kStyleReadOnly);
    AddControl(t, -1, ControlKind::Static, "Angle", {180, 42, 230, 60});
    AddControl(t, AngleEdit, ControlKind::Edit, "", {230, 40, 330, 60}, platform::kStyleReadOnly);
    AddControl(t, SelectSectionButton, ControlKind::Button, "Select section", {360, 10, 550, 38});
    // The box runs from 80 to 370, a height of 290 or TabHeight + 40, which is the amount
    // OnInitDialog cuts away for a straight measurement. Both grids below share one rectangle, as
    // one shows at a time.
    AddControl(t, TabWindowId, ControlKind::GroupBox, "", {10, TabTop - 40, 550, TabTop + TabHeight});
    AddControl(t, CDimensionTabWnd::BeamFirstId, ControlKind::RadioButton, "Lengths",
               {20, TabTop - 30, 150, TabTop - 8}, platform::kStyleGroup);
    AddControl(t, CDimensionTabWnd::BeamFirstId + 1, ControlKind::RadioButton, "Offsets",
               {160, TabTop - 30, 290, TabTop - 8});
    AddControl(t, LengthPage, ControlKind::Grid, "", {20, TabTop, 540, TabTop + TabHeight - 10});
    AddControl(t, OffsetPage, ControlKind::Grid, "", {20, TabTop, 540, TabTop + TabHeight - 10});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "Close", {450, 380, 550, 408});
    return t;
}

namespace {

// A size without an entry counts as 0, so the empty vectors of a straight measurement can be read
// like filled ones.
double ValueAt(const std::vector<double>& values, int size)
{
    return size >= 0 && size < static_cast<int>(values.size()) ? values[static_cast<size_t>(size)] : 0.0;
}

}  // namespace

void CDimensionResultDlg::FormatSizeOffsets(int size)
{
    // The index isn't checked, so m_texts must already have its full size.
    CSizeTexts& t = m_texts[static_cast<size_t>(size)];
    double dx = ValueAt(m_result.dx, size), dy = ValueAt(m_result.dy, size);
    // A straight measurement has no per-size values, so the offsets between the two measured
    // points serve every size alike.
    if (m_result.IsStraightOnly()) {
        dx = m_result.second.x - m_result.first.x;
        dy = m_result.second.y - m_result.first.y;
    }
    t.dx = FormatLength(dx);
    t.dy = FormatLength(dy);
    // Offsets 3 and 4 give distance 5 and angle 53.1.
    t.distance = FormatLength(std::hypot(dx, dy));
    t.angle = FormatDimensionAngle(dx, dy);
}

void CDimensionResultDlg::BuildSizeTexts()
{
    const CDesignContext& design = Design();
    // Sized before the loop because FormatSizeOffsets writes into it by index.
    m_texts.assign(static_cast<size_t>(design.SizeCount), CSizeTexts{});
    for (int i = 0; i < design.SizeCount; ++i) {
        const int nb = NeighbourSize(i, design.BaseSizeIndex);
        CSizeTexts& t = m_texts[static_cast<size_t>(i)];
        const double length = ValueAt(m_result.lengths, i);
        t.length = FormatLength(length);
        // Differences come from the raw values, not from the formatted texts. With base index 2
        // and lengths 10, 11, 12.5 and 14 they are -1, -1.5, 0 and 1.5.
        t.lengthDiff = FormatLength(length - ValueAt(m_result.lengths, nb));
        t.dxDiff = FormatLength(ValueAt(m_result.dx, i) - ValueAt(m_result.dx, nb));
        t.dyDiff = FormatLength(ValueAt(m_result.dy, i) - ValueAt(m_result.dy, nb));
        FormatSizeOffsets(i);
    }
}

void CDimensionResultDlg::ShowSize(int size)
{
    // An index outside the built texts leaves the edits as they were.
    if (size < 0 || size >= static_cast<int>(m_texts.size()))
        return;
    const CSizeTexts& t = m_texts[static_cast<size_t>(size)];
    SetDlgItemText(DxEdit, t.dx);
    SetDlgItemText(DyEdit, t.dy);
    SetDlgItemText(DistanceEdit, t.distance);
    SetDlgItemText(AngleEdit, t.angle);
}

// Fills the parts both grids share, the size names and colours; OnInitDialog sets the row and
// column counts first.
void CDimensionResultDlg::SetupSizeGrid(CDimensionGrid& grid)
{
    const CDesignContext& design = Design();
    grid.SetValueRange(0, 0, LoadResText(SizeHeader, "Size"));
    grid.SetValueRange(0, 1, "");
    CellGrid::CellStyle header = Centred(platform::RGB(192, 192, 192));
    header.bold = true;
    for (int i = 0; i < design.SizeCount; ++i) {
        const int row = i + 1;
        grid.SetStyleRange(row, 0, row, 0, header);
        grid.SetValueRange(row, 0, design.SizeTable[i].GetName());
        uint32_t colour = 0;
        int style = 0;
        GetPieceDrawColor(i, colour, style, m_result.piece);
        // The mask keeps the low 24 bits, the colour itself; the line style returned with it isn't
        // used.
        grid.SetStyleRange(row, 1, row, 1, Centred(colour & 0xFFFFFFu));
    }
    grid.SetColWidth(1, 1, 12);
}

namespace {

// Fills the value columns (from column 2) of one row per size; the base size's shaded.
void FillValueColumns(CellGrid& grid, int columns, int width,
                      const std::vector<std::vector<std::string>>& rows)
{
    const CDesignContext& design = Design();
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const bool base = static_cast<int>(i) == design.BaseSizeIndex;
        // The parameter columns is the last column's index, not a count of values, so the range
        // from 2 up to it covers the values of a row.
        grid.SetStyleRange(
            row, 2, row, columns,
            Centred(base ? platform::GetSysColor(platform::COLOR_GRAYTEXT) : platform::RGB(255, 255, 255)));
        for (size_t c = 0; c < rows[i].size(); ++c)
            grid.SetValueRange(row, static_cast<int>(c) + 2, rows[i][c]);
    }
    grid.SetColWidth(2, columns, width);
}

}  // namespace

void CDimensionResultDlg::FillLengthGrid()
{
    CDimensionGrid& grid = *m_lengthGrid;
    grid.SetValueRange(0, 2, LoadResText(LengthHeader, "Length"));
    grid.SetValueRange(0, 3, LoadResText(LengthDiffHeader, "Change"));
    std::vector<std::vector<std::string>> rows;
    for (const CSizeTexts& t : m_texts)
        rows.push_back({t.length, t.lengthDiff});
    FillValueColumns(grid, LengthCols, LengthColWidth, rows);
}

void CDimensionResultDlg::FillOffsetGrid()
{
    CDimensionGrid& grid = *m_offsetGrid;
    for (int c = 0; c < 6; ++c)
        grid.SetValueRange(0, c + 2, LoadResText(OffsetHeaders[c], OffsetFallbacks[c]));
    std::vector<std::vector<std::string>> rows;
    // Same order as OffsetHeaders, with the two changes last.
    for (const CSizeTexts& t : m_texts)
        rows.push_back({t.dx, t.dy, t.distance, t.angle, t.dxDiff, t.dyDiff});
    FillValueColumns(grid, OffsetCols, OffsetColWidth, rows);
}

bool CDimensionResultDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    const CDesignContext& design = Design();
    // The picked size is kept outside the dialog, so it can be out of range for this design: index
    // 8 with 5 sizes becomes 4. A negative one falls back to the base size, and the corrected
    // value is written back.
    if (PickResults().PickedSize > design.SizeCount - 1)
        PickResults().PickedSize = design.SizeCount - 1;
    if (PickResults().PickedSize < 0)
        PickResults().PickedSize = design.BaseSizeIndex;
    // The edits and both grids are filled from these texts, so they have to be built first.
    BuildSizeTexts();
    ShowSize(PickResults().PickedSize);
    const bool straight = m_result.IsStraightOnly();
    // Selecting needs both end points and a contour that carries them.
    const bool canSelect = m_result.selectionAllowed && m_result.firstPoint && m_result.lastPoint &&
                           (m_result.piece || m_result.internalContour);
    if (platform::Window* button = GetDlgItem(SelectSectionButton))
        button->EnableWindow(canSelect);

    m_lengthGrid = std::make_unique<CDimensionGrid>();
    m_offsetGrid = std::make_unique<CDimensionGrid>();
    const std::pair<CDimensionGrid*, int> pages[2] = {{m_lengthGrid.get(), LengthCols},
                                                      {m_offsetGrid.get(), OffsetCols}};
    // The ids rise in the order of the pages array, OffsetPage being LengthPage + 1.
    int pageId = LengthPage;
    for (const auto& [grid, columns] : pages) {
        grid->SetOwner(this);
        grid->Attach(GetDlgItem(pageId++));
        grid->SetUndoRecording(false);
        // Updates stay locked until both grids are filled and are then released together.
        grid->LockUpdate(true);
        grid->SetRowCount(design.SizeCount);
        grid->SetColCount(columns);
        SetupSizeGrid(*grid);
    }
    FillLengthGrid();
    FillOffsetGrid();
    m_lengthGrid->LockUpdate(false);
    m_offsetGrid->LockUpdate(false);
    m_tabs.Create(*this, TabWindowId,
                  {LoadResText(LengthPageName, "Lengths"), LoadResText(OffsetPageName, "Offsets")});
    m_tabs.ActivateTab(0);
    if (straight) {
        m_tabs.Show(false);
        platform::Rect r = GetWindowRect();
        // The window loses the height of the tab box, and the Close button moves up by the same
        // amount, from 380 to 90 in template coordinates; without that it would lie below the
        // shortened window.
        r.bottom -= TabHeight + 40;
        MoveWindow(r);
        if (platform::Window* button = GetDlgItem(SelectSectionButton))
            button->ShowWindow(platform::SW_HIDE);
        if (platform::Window* ok = GetDlgItem(platform::IDOK)) {
            platform::Rect b = ok->GetWindowRect();
            b.top -= TabHeight + 40;
            b.bottom -= TabHeight + 40;
            ok->MoveWindow(b);
        }
    }
    // The row is the size plus 1 because of the header. The base size gets no selection; its value
    // cells are already shaded.
    if (PickResults().PickedSize != design.BaseSizeIndex) {
        m_lengthGrid->SelectRows(PickResults().PickedSize + 1, PickResults().PickedSize + 1);
        m_offsetGrid->SelectRows(PickResults().PickedSize + 1, PickResults().PickedSize + 1);
    }
    return true;
}

bool CDimensionResultDlg::OnCommand(int id, int code)
{
    // Beam ids are tried first, then the grids and the section button; what is left, such as
    // Close, goes to the base class.
    if (m_tabs.OnBeamCommand(id))
        return true;
    if (id == LengthPage || id == OffsetPage) {
        (id == LengthPage ? m_lengthGrid : m_offsetGrid)->OnControlNotify(code);
        return true;
    }
    if (id == SelectSectionButton) {
        OnSelectSection();
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

// Marks the measured path in the model itself. If an end is null, no contour is given or an end
// isn't on the internal contour, it returns with the dialog still open and SectionSelected still
// false.
void CDimensionResultDlg::OnSelectSection()
{
    CContourPoint* first = m_result.firstPoint;
    CContourPoint* last = m_result.lastPoint;
    if (!first || !last)
        return;
    if (Celement* piece = m_result.piece) {
        DeselectAllContourPoints(1, piece);
        // The walk marks the points from first to last inclusive. The point count limits it, so it
        // ends even if last never turns up.
        const int n = piece->GetPointCount();
        CContourPoint* p = first;
        for (int i = 0; i < n && p; ++i) {
            p->SetSelected(1);
            if (p == last)
                break;
            p = piece->GetNextPoint(p);
        }
        piece->SetMarkedPointA(first);
        piece->SetMarkedPointB(last);
    } else if (CspContour* contour = m_result.internalContour) {
        // Positions are counted from 1, leaving 0 for not found: a point at index 0 gives 1.
        int a = 0, b = 0;
        for (int i = 0; i < contour->GetPointCount(); ++i) {
            if (contour->GetPointAt(i) == first)
                a = i + 1;
            if (contour->GetPointAt(i) == last)
                b = i + 1;
        }
        if (!a || !b)
            return;
        contour->Select(1, nullptr);
        contour->SelectRange(a, b);
    } else {
        return;
    }
    // Reached only after a selection was made; the caller reads the flag once the dialog has
    // closed.
    m_sectionSelected = true;
    EndDialog(platform::IDOK);
}
