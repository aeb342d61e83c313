/*
 * Two dialogs edit marker pieces in side-by-side lists with one edit field laid over the current
 * cell. Text reaches m_rows only through Commit, which parses the field for m_row and m_column.
 * PlaceEditor then refills the lists and moves the field, so code that changes the cell must
 * commit first. OnOK turns the rows into marker data: the first dialog builds outlines and appends
 * new pieces, and the second writes names, quantities and buffers back to existing ones. Rows hold
 * display units as text, and the unit factors convert them on the way in and out.
 */
#include "laymor/dialogs/RectangularPieces.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/Labels.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/output/OrderReport.h"
#include "laymor/placement/PieceBuffers.h"
#include "platform/focus.h"
#include "platform/messagebox.h"
#include "platform/resources.h"

namespace laymor {

namespace {

// Compared with typed values in the display unit in Commit and OnOK, and with lengths in
// centimetres inside RectangleOutline.
constexpr double kRectLeast = 0.001;
constexpr double kRectPi = 3.14159265358979323846;
constexpr int kTooManyPieces = 10066;
constexpr int kRectanglesLeftOut = 61481;
constexpr const char* kRectangleStyle = "...";

// The format must take exactly one double. Text past 63 characters is cut by snprintf.
std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
std::string FormatInt(const char* format, int value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
// Strips spaces only, so a tab counts as content. Text of nothing but spaces comes back empty,
// which Commit uses to test that nothing follows a number.
std::string TrimBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The row a selection change or double click in one of a dialog's parallel lists picked;
// -1 for anything else.
int PickedRow(const platform::Dialog& dialog, int id, int code, std::size_t rows)
{
    if (code != platform::LBN_SELCHANGE && code != platform::LBN_DBLCLK)
        return -1;
    const platform::Window* list = dialog.GetDlgItem(id);
    const int row = list != nullptr ? list->GetCurSel() : -1;
    return row >= 0 && row < static_cast<int>(rows) ? row : -1;
}

// The outline of the shape, lower left corner of its box at (0, 0), clockwise with y up.
std::vector<InterfacePoint> RectangleOutline(double w, double h, bool rounded, int extremes[4])
{
    // r is the radius of the rounded ends and d the length of the straight sides between them. For
    // 30 by 10, r is 5 and d is 20.
    const double d = std::fabs(w - h), r = std::min(w, h) / 2;
    if (!rounded) {
        // The four indices are the points of least x, least y, greatest x and greatest y, in that
        // order. Corner 0 is (0, 0) and corner 2 is (w, h), so two indices serve all four.
        extremes[0] = extremes[1] = 0;
        extremes[2] = extremes[3] = 2;
        return {{0, 0}, {0, h}, {w, h}, {w, 0}};
    }
    const double tolerance = std::max(Marker().FlatteningTolerance, 1e-6);
    // n is the number of steps in a quarter circle. A step of angle a strays from the arc by about
    // r * a * a / 8, and setting that equal to the tolerance gives this root. With r = 10 and a
    // tolerance of 0.01, 10 / 0.32 is 31.25, its root 5.59, times pi 17.56, so n is 17. At least
    // three steps are kept for tiny radii.
    const int n = std::max(3, static_cast<int>(kRectPi * std::sqrt(r / (32.0 * tolerance))));
    const double a = kRectPi / (2 * n);
    const auto c = [&](int k) { return r * (1 - std::cos(k * a)); };
    const auto s = [&](int k) { return r * std::sin(k * a); };
    std::vector<InterfacePoint> p;
    // Adds n points: the exact start of the arc, then the steps 1 to n - 1. The end of the arc is
    // left to the caller or to the next quarter, so that no point is doubled. Because the starts
    // are written exactly and not computed by sine and cosine, the extreme points lie exactly on
    // the box.
    const auto quarter = [&](InterfacePoint start, auto point) {
        p.push_back(start);
        for (int k = 1; k < n; ++k)
            p.push_back(point(k));
    };
    // Nearly equal sides make a circle of 4 * n points. Straight sides this short would only add
    // points almost on top of each other.
    if (d <= kRectLeast) {
        quarter({0, h / 2}, [&](int k) { return InterfacePoint{c(k), h - r + s(k)}; });
        quarter({w / 2, h}, [&](int k) { return InterfacePoint{w - r + s(k), h - c(k)}; });
        quarter({w, h / 2}, [&](int k) { return InterfacePoint{w - c(k), r - s(k)}; });
        quarter({w / 2, 0}, [&](int k) { return InterfacePoint{r - s(k), c(k)}; });
        extremes[0] = 0;
        extremes[1] = 3 * n;
        extremes[2] = 2 * n;
        extremes[3] = n;
    } else if (w >= h) {
        // In a lying stadium each straight side needs its far end pushed by hand, because the next
        // quarter starts d further along. That makes 4 * n + 2 points and moves the indices after
        // the first pushed point up by one: the arc starting at (w, r) begins at 3 * n + 1.
        quarter({r, 0}, [&](int k) { return InterfacePoint{r - s(k), c(k)}; });
        quarter({0, r}, [&](int k) { return InterfacePoint{c(k), r + s(k)}; });
        p.push_back({r, h});
        quarter({d + r, h}, [&](int k) { return InterfacePoint{d + r + s(k), h - c(k)}; });
        quarter({w, r}, [&](int k) { return InterfacePoint{w - c(k), r - s(k)}; });
        p.push_back({d + r, 0});
        extremes[0] = n;
        extremes[1] = 0;
        extremes[2] = 3 * n + 1;
        extremes[3] = 2 * n;
    } else {
        // The standing stadium starts at the right instead of at the bottom, so its indices differ
        // from the lying one. Changing the order of the quarters means changing the extremes with
        // it.
        quarter({w, r}, [&](int k) { return InterfacePoint{w - c(k), r - s(k)}; });
        quarter({r, 0}, [&](int k) { return InterfacePoint{r - s(k), c(k)}; });
        p.push_back({0, r});
        quarter({0, d + r}, [&](int k) { return InterfacePoint{c(k), d + r + s(k)}; });
        quarter({r, h}, [&](int k) { return InterfacePoint{r + s(k), h - c(k)}; });
        p.push_back({w, d + r});
        extremes[0] = 2 * n;
        extremes[1] = n;
        extremes[2] = 0;
        extremes[3] = 3 * n + 1;
    }
    return p;
}

// Rows of the lists are this high, so that the editor covers one cell; past this many
// rows the dialog's scroll bar moves through them.
constexpr int kCellHeight = 22;
constexpr int kRowsWithoutScroll = 12;

// The lists side by side refilled with their rows: the same row selected in all, the same
// top row, moved only as far as it takes to show the row.
void FillParallelLists(platform::Dialog& dialog, const std::vector<int>& lists,
                       const std::function<std::string(int row, int list)>& cell, int rows, int row)
{
    platform::Window* first = dialog.GetDlgItem(lists.front());
    int top = first != nullptr ? first->GetTopIndex() : 0;
    // The top row moves only if the selected row would be hidden. With ten rows shown, top 0 and
    // row 15, the lower bound is 6 and the list scrolls to 6; with row 4 it stays at 0. Taking at
    // least one shown row keeps the lower bound from passing the upper one, which std::clamp
    // requires.
    if (first != nullptr && row >= 0) {
        const int shown = std::max(1, first->GetClientRect().Height() / kCellHeight);
        top = std::clamp(top, std::max(0, row - shown + 1), row);
    }
    for (int id : lists) {
        platform::Window* list = dialog.GetDlgItem(id);
        if (list == nullptr)
            continue;
        std::vector<std::string> items;
        for (int i = 0; i < rows; ++i)
            items.push_back(cell(i, id));
        list->SetItemHeight(kCellHeight);
        list->SetItems(std::move(items));
        list->SetCurSel(row);
        list->SetTopIndex(top);
    }
}

// The editor laid over the row's cell in the list, one pixel in from its edges, with the
// focus (its text selected).
void LayEditorOver(platform::Dialog& dialog, int editor, int list, int row)
{
    // Needs the lists already filled and scrolled, since the cell's rectangle is read from the
    // list as it now stands. A cell of 80 by 22 gives a field of 78 by 20.
    platform::Window* cells = dialog.GetDlgItem(list);
    platform::Window* field = dialog.GetDlgItem(editor);
    if (cells == nullptr || field == nullptr || row < 0)
        return;
    const platform::Rect at = cells->GetWindowRect();
    const platform::Rect cell = cells->GetItemRect(row);
    field->MoveWindow(at.left + cell.left + 1, at.top + cell.top + 1, cell.Width() - 2, cell.Height() - 2);
    field->EnableWindow(true);
    platform::FocusControl(dialog, editor);
}

// The row the scroll bar's code moves to, from `row`, within 0 .. last.
int ScrolledRow(int code, int pos, int row, int last)
{
    switch (code) {
    case platform::SB_LINEUP: --row; break;
    case platform::SB_LINEDOWN: ++row; break;
    case platform::SB_PAGEUP: row -= 10; break;
    case platform::SB_PAGEDOWN: row += 10; break;
    case platform::SB_TOP: row = 0; break;
    case platform::SB_BOTTOM: row = last; break;
    case platform::SB_THUMBPOSITION:
    case platform::SB_THUMBTRACK: row = pos; break;
    default: break;
    }
    // A negative last, as from an empty list, is raised to 0 so that the clamp has a valid range.
    // The result can then be 0 with no row behind it, and the caller has to allow for that.
    return std::clamp(row, 0, std::max(last, 0));
}

}  // namespace

bool MakeRectanglePiece(double w, double h, int quantity, const std::string& material, bool rounded,
                        const std::string& name, int style, int& counter)
{
    MarkerState& m = Marker();
    // Stops one short of kMaxPieces. AddEntryRow uses the same limit, with the entry row taking
    // the place of the last slot.
    if (m.Pieces.count >= kMaxPieces - 1)
        return false;
    int extremes[4] = {};
    const std::vector<InterfacePoint> outline = RectangleOutline(w, h, rounded, extremes);
    PieceRecord* record = NewPieceRecord(static_cast<int>(outline.size()));
    if (record == nullptr)
        return false;
    InitPieceRecord(record, static_cast<int>(outline.size()));
    std::copy(outline.begin(), outline.end(), record->points.begin());
    record->styleIndex = style;
    // The caller's counter advances here, before the append is tried, so a failed append uses up a
    // number as well.
    record->pieceNumber = counter++;
    record->quantityPerGarment = 1;
    char text[32];
    std::snprintf(text, sizeof text, "%s", name.c_str());
    SetField(record->name, TrimNumberText(text, 1));
    std::snprintf(text, sizeof text, "%s", material.c_str());
    SetField(record->material, TrimNumberText(text, 0));
    record->quantity = quantity;
    UpdatePieceGeometry(record);
    // Set after UpdatePieceGeometry so that the indices from the outline builder are the ones that
    // stay. They are valid only for the point order that RectangleOutline produced.
    record->minXIndex = extremes[0];
    record->minYIndex = extremes[1];
    record->maxXIndex = extremes[2];
    record->maxYIndex = extremes[3];
    FitPieceLabel(record);
    // Until the append succeeds the record belongs to this function, which therefore has to free
    // it on failure.
    if (!AppendPiece(record)) {
        FreePieceRecord(record, 1);
        return false;
    }
    NoteMarkerChanged(kMarkerPieceBarChanged);
    return true;
}

CRectangularPiecesDlg::CRectangularPiecesDlg(platform::Window* parent)
    : platform::Dialog(std::string("RECTANGULAR"), parent)
{}

// The column is the list's control id, and ids other than the four named fall to the name. The
// reference points into m_rows and dies when a row is added or removed, so take it after Commit,
// which may add one.
std::string& CRectangularPiecesDlg::Cell(int row, int column)
{
    Row& r = m_rows[static_cast<std::size_t>(row)];
    switch (column) {
    case IdcRectShapes: return r.shape;
    case IdcRectWidths: return r.width;
    case IdcRectLengths: return r.length;
    case IdcRectQuantities: return r.quantity;
    default: return r.name;
    }
}

bool CRectangularPiecesDlg::AddEntryRow()
{
    const int row = static_cast<int>(m_rows.size());
    // The size includes the entry row. With ten slots left the list stops at ten rows, nine
    // finished ones and the entry row, and MakeRectanglePiece accepts just as many.
    if (row >= kMaxPieces - Marker().Pieces.count) {
        platform::MessageBox(this, platform::ResText(kTooManyPieces), platform::ResText(10051),
                             platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    Row entry;
    entry.name = std::to_string(row + 1).substr(0, 3);
    m_rows.push_back(entry);
    return true;
}

void CRectangularPiecesDlg::FillLists()
{
    FillParallelLists(
        *this, {IdcRectNames, IdcRectShapes, IdcRectWidths, IdcRectLengths, IdcRectQuantities},
        [this](int row, int list) { return Cell(row, list); }, static_cast<int>(m_rows.size()), m_row);
    // The range ends at the entry row, whose index equals Counted(). Thirteen finished rows give a
    // range up to 13, while twelve give 0 and no scrolling.
    SetScrollBar(true, Counted() > kRowsWithoutScroll ? Counted() : 0, m_row);
    if (platform::Window* del = GetDlgItem(IdcRectDelete))
        del->EnableWindow(Counted() > 0);
}

void CRectangularPiecesDlg::PlaceEditor()
{
    // The lists come first because the field is placed by the cell's position, which depends on
    // the top row chosen there.
    FillLists();
    std::string text = TrimBlanks(Cell(m_row, m_column));
    // An untouched size is shown as an empty field, so typing does not have to replace a zero.
    if (text == "0.0" || text == "0")
        text.clear();
    SetDlgItemText(IdcRectEditor, text);
    LayEditorOver(*this, IdcRectEditor, m_column, m_row);
}

void CRectangularPiecesDlg::Next()
{
    // A refused entry leaves the cell where it is, and PlaceEditor shows what the row now holds.
    // The shape column is not visited, as it changes by double click.
    if (Commit()) {
        switch (m_column) {
        case IdcRectNames: m_column = IdcRectWidths; break;
        case IdcRectWidths: m_column = IdcRectLengths; break;
        case IdcRectLengths: m_column = IdcRectQuantities; break;
        // Commit has normally added the next entry row when the length was accepted, so Counted()
        // already allows the step down. From row 0 with two rows, this goes to row 1.
        default: m_column = IdcRectNames; m_row = std::min(m_row + 1, Counted());
        }
    }
    PlaceEditor();
}

void CRectangularPiecesDlg::OnScroll(bool vertical, int code, int pos)
{
    if (!vertical)
        return;
    // The result is ignored: the move happens anyway, and text that Commit did not store is lost
    // when the field is filled for the new cell.
    Commit();
    m_row = ScrolledRow(code, pos, m_row, Counted());
    m_column = IdcRectNames;
    PlaceEditor();
}

// Returns 1 when the text was taken whole and 0 when the editor should stay. A size with something
// after the number is stored but still refused: "12x" leaves 12.0000 in the row and in the field,
// and the next attempt passes. A missing or too small size leaves the row untouched.
int CRectangularPiecesDlg::Commit()
{
    const std::string text = GetDlgItemText(IdcRectEditor);
    bool accepted = true;
    switch (m_column) {
    case IdcRectNames: Cell(m_row, m_column) = TrimBlanks(text.substr(0, 31)); break;
    case IdcRectWidths:
    case IdcRectLengths: {
        // The copy has to outlive the parse, because end points into it and is read further down.
        const std::string t = text.substr(0, 9);
        char* end = nullptr;
        const double v = std::strtod(t.c_str(), &end);
        if (end == t.c_str() || v < kRectLeast)
            return 0;
        Cell(m_row, m_column) = Format("%9.4f", v);
        accepted = TrimBlanks(end).empty();
        break;
    }
    case IdcRectQuantities: {
        // Eight characters hold at most 99999999, so the later cast to int cannot overflow.
        const std::string t = text.substr(0, 8);
        char* end = nullptr;
        long v = std::strtol(t.c_str(), &end, 10);
        if (end == t.c_str() || v < 0) {
            // Blank, unreadable or negative text becomes 1 but is refused once, so the user sees
            // the 1 before moving on.
            v = 1;
            accepted = false;
        } else {
            accepted = TrimBlanks(end).empty();
        }
        Cell(m_row, m_column) = FormatInt("% 6d", static_cast<int>(v));
        break;
    }
    default: return 1;
    }
    if (!accepted)
        return 0;
    // Only the entry row can grow the list, and only from its length or quantity; a name or a
    // width alone leaves it unfinished. The quantity counts too, since a click can reach it
    // without passing the length.
    if (m_row == Counted() && (m_column == IdcRectLengths || m_column == IdcRectQuantities))
        AddEntryRow();
    FillLists();
    return 1;
}

bool CRectangularPiecesDlg::OnInitDialog()
{
    FormatUnitLabel(this, IdcRectUnitHeading, 1);
    m_rows.clear();
    m_row = 0;
    AddEntryRow();
    m_column = IdcRectNames;
    PlaceEditor();
    return true;
}

bool CRectangularPiecesDlg::OnCommand(int id, int code)
{
    switch (id) {
    case IdcRectNames:
    case IdcRectShapes:
    case IdcRectWidths:
    case IdcRectLengths:
    case IdcRectQuantities: {
        const int row = PickedRow(*this, id, code, m_rows.size());
        if (row < 0)
            return true;
        // Commit stores the text of the old cell, so it has to run before m_row changes. It may
        // also add a row and move the storage, so the shape reference is taken after it.
        Commit();
        m_row = row;
        if (id == IdcRectShapes && code == platform::LBN_DBLCLK) {
            std::string& shape = Cell(row, IdcRectShapes);
            // A double click switches between a blank and "O", the mark OnOK reads as rounded.
            shape = shape.rfind("O", 0) == 0 ? " " : "O";
        }
        m_column = id == IdcRectShapes ? IdcRectNames : id;
        PlaceEditor();
        return true;
    }
    case IdcRectNext: Next(); return true;
    case IdcRectFocusCatcher:
        // Tab out of the editor lands here: the next cell.
        if (code == platform::EN_SETFOCUS)
            Next();
        return true;
    case IdcRectDelete:
        // The entry row cannot be deleted.
        if (m_row >= 0 && m_row < Counted()) {
            // The entry row is taken off first and made anew afterwards, so its default name
            // follows the new row count.
            m_rows.pop_back();
            m_rows.erase(m_rows.begin() + m_row);
            // Without an entry row, Counted() + 1 is the number of rows left. Deleting the second
            // of two finished rows leaves one, keeps m_row at 1, and that becomes the new entry
            // row.
            m_row = std::min(m_row, Counted() + 1);
            AddEntryRow();
            m_row = std::min(m_row, Counted());
            m_column = IdcRectNames;
            PlaceEditor();
        }
        return true;
    default: return platform::Dialog::OnCommand(id, code);
    }
}

void CRectangularPiecesDlg::OnOK()
{
    Commit();
    MarkerState& m = Marker();
    const double f = GetLinearUnitFactor();
    int counter = 0, style = -1, leftOut = 0;
    // With no finished row no style is looked up or added.
    if (Counted() > 0) {
        for (int s = 0; s < m.Styles.count; ++s)
            if (std::strcmp(m.Styles.styles[static_cast<std::size_t>(s)].name, kRectangleStyle) == 0)
                style = s;
        if (style < 0 && m.Styles.count < kMaxStyles) {
            style = m.Styles.count;
            StyleEntry& entry = m.Styles.styles[static_cast<std::size_t>(style)];
            entry = StyleEntry{};
            SetField(entry.name, kRectangleStyle);
            ++m.Styles.count;
        } else if (style >= 0) {
            // Numbering goes on after the highest number already used in the style, gaps or not:
            // pieces 0, 1 and 4 make the next one 5. A new style starts at 0.
            for (int i = 0; i < m.Pieces.count; ++i)
                if (const PieceRecord* p = PieceAt(i); p != nullptr && p->styleIndex == style)
                    counter = std::max(counter, p->pieceNumber + 1);
        }
    }
    const int piecesBefore = m.Pieces.count;
    for (int i = 0; i < Counted() && style >= 0; ++i) {
        const Row& r = m_rows[static_cast<std::size_t>(i)];
        const double w = std::atof(r.width.c_str()), h = std::atof(r.length.c_str());
        // A row can be finished by its length or quantity while its width is still zero. Such a
        // row is skipped and not counted as left out.
        if (w < kRectLeast || h < kRectLeast)
            continue;
        // The factor turns display units into the centimetres that MakeRectanglePiece expects; at
        // 2.54 a width of 10 becomes 25.4.
        if (!MakeRectanglePiece(w * f, h * f, std::atoi(r.quantity.c_str()), "", r.shape.rfind("O", 0) == 0,
                                r.name, style, counter))
            ++leftOut;
    }
    // The pieces made (and the style that holds them) are saved with the marker.
    if (m.Pieces.count != piecesBefore)
        m.MarkerModified = 1;
    RecomputeMaxPieceExtents();
    NoteMarkerWindowsStale(1, 0, 0);
    // A rectangle the piece table could not take is told, not silently left out.
    if (leftOut > 0) {
        char text[256];
        std::snprintf(text, sizeof text, platform::ResText(kRectanglesLeftOut).c_str(), leftOut);
        platform::MessageBox(this, text, platform::ResText(10051),
                             platform::MB_OK | platform::MB_ICONWARNING);
    }
    EndDialog(0);
}

CPieceListDlg::CPieceListDlg(platform::Window* parent) : platform::Dialog(std::string("ORDER"), parent) {}

bool CPieceListDlg::OnInitDialog()
{
    FormatUnitLabel(this, IdcListAreaHeading, 0);
    FormatUnitLabel(this, IdcListBufferHeading, 1);
    const MarkerState& m = Marker();
    m_rows.clear();
    for (int i = 0; i < m.Pieces.count; ++i) {
        // A missing record still gets a blank row. Row i must stay piece i, because OnOK and the
        // piece bar use the row as the table index.
        const PieceRecord* p = PieceAt(i);
        Row row;
        if (p != nullptr) {
            row.name = TrimBlanks(p->name);
            row.area = Format("%9.4f", std::fabs(p->area) / GetAreaUnitFactor());
            row.buffer = Format("%9.4f", p->bufferSize / GetLinearUnitFactor());
            row.quantity = FormatInt("%5d", p->quantity);
        }
        m_rows.push_back(row);
    }
    m_row = 0;
    m_column = IdcListQuantities;
    PlaceEditor();
    return true;
}

void CPieceListDlg::FillLists()
{
    const auto cell = [this](int row, int list) {
        const Row& r = m_rows[static_cast<std::size_t>(row)];
        return list == IdcListNames        ? r.name
               : list == IdcListQuantities ? r.quantity
               : list == IdcListBuffers    ? r.buffer
                                           : r.area;
    };
    const int rows = static_cast<int>(m_rows.size());
    FillParallelLists(*this, {IdcListNames, IdcListQuantities, IdcListBuffers, IdcListAreas}, cell, rows,
                      m_row);
    // There is no entry row here, so the last position is rows - 1.
    SetScrollBar(true, rows > kRowsWithoutScroll ? rows - 1 : 0, m_row);
}

void CPieceListDlg::Next()
{
    if (Commit()) {
        // Moves down the quantities, even from a buffer, and stays on the last row at the end.
        // With no rows this gives -1, which PlaceEditor and Commit both check for.
        m_row = std::min(m_row + 1, static_cast<int>(m_rows.size()) - 1);
        m_column = IdcListQuantities;
    }
    PlaceEditor();
}

void CPieceListDlg::OnScroll(bool vertical, int code, int pos)
{
    if (!vertical)
        return;
    Commit();
    m_row = ScrolledRow(code, pos, m_row, static_cast<int>(m_rows.size()) - 1);
    m_column = IdcListQuantities;
    PlaceEditor();
}

void CPieceListDlg::PlaceEditor()
{
    FillLists();
    if (m_row < 0 || m_row >= static_cast<int>(m_rows.size())) {
        SetDlgItemText(IdcListEditor, "");
        return;
    }
    CallDisplay(DisplayHooks().ShowPieceInBar, m_row);
    const Row& r = m_rows[static_cast<std::size_t>(m_row)];
    std::string text = TrimBlanks(m_column == IdcListBuffers ? r.buffer : r.quantity);
    if (text == "0" || text == "0.0" || text == "0.00")
        text.clear();
    SetDlgItemText(IdcListEditor, text);
    LayEditorOver(*this, IdcListEditor, m_column, m_row);
}

// Unlike the rectangle list, text that cannot be read is stored as zero. A blank quantity is
// accepted as 0, while "-5" or "abc" stores 0 and returns 0, so that Next stays on the row.
int CPieceListDlg::Commit()
{
    if (m_row < 0 || m_row >= static_cast<int>(m_rows.size()))
        return 1;
    Row& r = m_rows[static_cast<std::size_t>(m_row)];
    const std::string text = GetDlgItemText(IdcListEditor);
    bool accepted = true;
    if (m_column == IdcListQuantities) {
        const std::string t = text.substr(0, 8);
        char* end = nullptr;
        long v = std::strtol(t.c_str(), &end, 10);
        if (v < 0) {
            v = 0;
            accepted = false;
        } else {
            accepted = TrimBlanks(end).empty();
        }
        r.quantity = FormatInt("%5d", static_cast<int>(v));
    } else if (m_column == IdcListBuffers) {
        const std::string t = text.substr(0, 9);
        char* end = nullptr;
        double v = std::strtod(t.c_str(), &end);
        accepted = TrimBlanks(end).empty();
        // The negated test also catches NaN, which strtod returns for the text "nan". A negative
        // buffer becomes 0 without being refused.
        if (!(v >= 0))
            v = 0;
        r.buffer = Format("%9.4f", v);
    } else {
        return 1;
    }
    if (accepted)
        FillLists();
    return accepted ? 1 : 0;
}

bool CPieceListDlg::OnCommand(int id, int code)
{
    switch (id) {
    case IdcListNames:
    case IdcListQuantities:
    case IdcListBuffers:
    case IdcListAreas: {
        const int row = PickedRow(*this, id, code, m_rows.size());
        if (row < 0)
            return true;
        Commit();
        m_row = row;
        // Names and areas cannot be edited, so a click on them opens the quantity of that row.
        m_column = id == IdcListBuffers ? IdcListBuffers : IdcListQuantities;
        PlaceEditor();
        return true;
    }
    case IdcListNext: Next(); return true;
    case IdcListFocusCatcher:
        if (code == platform::EN_SETFOCUS)
            Next();
        return true;
    case IdcListPrint:
        // Puts the text still in the field into its row before the dialog is handed to the print
        // job.
        Commit();
        PrintPieceListJob(*this);
        return true;
    default: return platform::Dialog::OnCommand(id, code);
    }
}

void CPieceListDlg::OnOK()
{
    Commit();
    // Remembers whether the pieces were locked already, so that the unlock below undoes only a
    // lock taken here.
    const int wasLocked = LockAllPieces();
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Pieces.count && i < static_cast<int>(m_rows.size()); ++i) {
        PieceRecord* p = PieceAt(i);
        // Composite and block pieces keep their name, quantity and buffer, whatever was typed in
        // their rows.
        if (p == nullptr || IsComposite(p) || p->isBlock)
            continue;
        const Row& r = m_rows[static_cast<std::size_t>(i)];
        SetField(p->name, TrimBlanks(r.name).substr(0, 31));
        p->quantity = std::max(0, std::atoi(r.quantity.c_str()));
        double b = std::atof(r.buffer.c_str());
        b = b < kRectLeast ? 0.0 : b * GetLinearUnitFactor();
        // A zero buffer is still passed on unless bufferCode is 100, so typing 0 over an old
        // buffer reaches BufferPiece. With code 100 and a zero buffer the piece is left alone.
        if (b > kRectLeast || p->bufferCode != 100)
            BufferPiece(p, b, DirAround, -1, -1, 0);
    }
    if (!wasLocked)
        UnlockAllPieces();
    Marker().MarkerModified = 1;
    NoteMarkerWindowsStale(1, 0, 1);
    EndDialog(0);
}

}  // namespace laymor
