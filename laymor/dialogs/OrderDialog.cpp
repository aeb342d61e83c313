/*
 * Edits the order of one style in two grids, one for its sizes and one for its pieces, shown on
 * two tabs. Opening copies the marker's records into grid cells as text; the cells are then
 * edited, sorted, multiplied, imported or reported, and OK checks them and writes them back to the
 * style. Each piece row is tied to its record by a key that follows the row when the grid is
 * sorted. The style edited is the one OrderStyleIndex names when the dialog opens, which may be
 * the row just after the last counted style while a new one is being read.
 */
#include "laymor/dialogs/OrderDialog.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <strings.h>
#include <cstdlib>
#include <numeric>

#include "laymor/dialogs/OrderExchange.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceDeletion.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/output/DrawColors.h"
#include "laymor/output/OrderReport.h"
#include "laymor/output/PieceOutlineDrawing.h"
#include "misc/LumCombo.h"
#include "platform/HookSlots.h"
#include "platform/focus.h"
#include "platform/messagebox.h"
#include "platform/printer.h"
#include "platform/resources.h"
#include "platform/text.h"

namespace laymor {

namespace {

constexpr int kAppNameString = 10051;
constexpr int kMaterialNameList = 110;
constexpr int kGridPopupMenu = 322;  // its third popup, "PieceGrid"
// The pictures of the two tabs.
constexpr int kSizesTabPicture = 380;
constexpr int kPiecesTabPicture = 379;
const platform::Color kChoiceInterior = platform::RGB(192, 192, 192);

std::string Text(int id, const char* fallback) { return platform::LoadResString(id).value_or(fallback); }

// Text with no leading number reads as 0, and a number followed by other text gives the number.
// The cast does not check the range, which is why OnOK and OnPrintReport call CountsFit before
// they read counts through here.
int ReadInt(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

// The largest count a cell of the order takes: what an int of the style and piece records
// holds, either sign.
constexpr long long kLargestCount = 2147483647LL;

// A cell's count as typed, without a limit; false when the cell holds no number (it is read
// as 0).
bool TypedCount(const std::string& text, long long* value)
{
    // Text after the digits is accepted, as ReadInt accepts it, so the check and the later read
    // see the same number: "12 pcs" is 12 in both.
    const std::string t = platform::Trim(text);
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would look like an overflow here. An overflowing entry is turned into one past
    // the limit, 2147483648 or its negative, which CountFits then refuses.
    errno = 0;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    if (end == t.c_str())
        return false;
    *value = errno == ERANGE ? (v < 0 ? -kLargestCount - 1 : kLargestCount + 1) : v;
    return true;
}

// The range is symmetric, so a count that passes can be negated or given to std::abs as an int.
// 3000000000 is refused; cut to 32 bits it would become -1294967296.
bool CountFits(long long v) { return v >= -kLargestCount && v <= kLargestCount; }

// Gives one item more than there are line breaks, empty ones included, so an empty text yields one
// empty item and "None\nLeft\nRight" yields three.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> items;
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = text.find('\n', from);
        items.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos)
            return items;
        from = end + 1;
    }
}

// A drop-down column of the piece grid with the text of its items. The position of an item in the
// text is the value kept for the piece, Left being 1 in column 6, so a translated string must hold
// the same choices in the same order.
struct ChoiceColumn {
    int column;
    int stringId;
    const char* fallback;
};
constexpr ChoiceColumn kChoiceColumns[] = {{6, 61271, "None\nLeft\nRight"},
                                           {7, 61272, "None\nUp/Down\nLeft/Right"},
                                           {8, 61273, "1-Way\n2-Way\n4-Way\nAny"}};

std::shared_ptr<const platform::CellGrid::Choices> ChoicesOf(const ChoiceColumn& c)
{
    auto choices = std::make_shared<platform::CellGrid::Choices>();
    choices->items = SplitLines(Text(c.stringId, c.fallback));
    return choices;
}

// The index of a choice cell's text among its items (0 when it is none of them).
int ChoiceIndex(const platform::CellGrid& grid, int row, int col)
{
    // The items are taken from the cell's own style, so the text is compared with the same,
    // possibly translated, list the user picks from.
    const platform::CellGrid::CellStyle style = grid.GetStyle(row, col);
    const std::string value = grid.GetValueRowCol(row, col);
    if (style.choices != nullptr) {
        const auto& items = style.choices->items;
        const auto it = std::find(items.begin(), items.end(), value);
        if (it != items.end())
            return static_cast<int>(it - items.begin());
    }
    // Text that is no item may still be the number ChoiceText writes for an index that has no
    // item: a side of 5 is shown as "5" and comes back as 5. Text without a leading number, and
    // negative numbers, give 0.
    return std::max(0, ReadInt(value));
}

// The reverse of ChoiceIndex. An index outside the items is written as digits, so a positive value
// the list does not know survives opening the dialog and pressing OK.
std::string ChoiceText(const platform::CellGrid& grid, int row, int col, int index)
{
    const platform::CellGrid::CellStyle style = grid.GetStyle(row, col);
    if (style.choices != nullptr && index >= 0 && index < static_cast<int>(style.choices->items.size()))
        return style.choices->items[static_cast<std::size_t>(index)];
    return std::to_string(index);
}

// The whole trimmed text must be a number. "12x" is not one and neither is an empty cell, so a
// single blank cell makes SortByColumn compare its column as text.
bool IsNumber(const std::string& text)
{
    const std::string t = platform::Trim(text);
    char* end = nullptr;
    std::strtod(t.c_str(), &end);
    return !t.empty() && end != nullptr && *end == '\0';
}

}  // namespace

void COrederSizesGrid::LayoutSizesGrid(int rows)
{
    // The column count leaves out column 0, which holds the row numbers, so widths are set for
    // four columns, 0 to 3. Row 0 likewise holds the headings and data starts at row 1. A style
    // without sizes still gets one row to type into.
    SetColCount(3);
    SetRowCount(std::max(1, rows));
    const int widths[] = {20, 110, 100, 100};
    for (int c = 0; c <= 3; ++c)
        SetColWidth(c, c, widths[c]);
    SetValueRange(0, 1, Text(10310, "Size name"));
    SetValueRange(0, 2, Text(61367, "Sets (Bundles) Quantity"));
    SetValueRange(0, 3, Text(61366, "Sets with Alternative Placing (Rotated 180)"));
}

void COrederSizesGrid::FillSizesGrid(const std::vector<OrderSizeRow>& rows)
{
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const OrderSizeRow& row = rows[static_cast<std::size_t>(r)];
        SetValueRange(r + 1, 0, std::to_string(r + 1));
        SetValueRange(r + 1, 1, row.name);
        SetValueRange(r + 1, 2, std::to_string(row.bundles));
        SetValueRange(r + 1, 3, std::to_string(row.rotatedBundles));
    }
}

std::vector<OrderSizeRow> COrederSizesGrid::Rows() const
{
    // Each entry is given as sets, rotated sets and name, which is not the order of the columns,
    // where the name comes first. Rows after the 600th are left out and names are cut to 15
    // characters.
    std::vector<OrderSizeRow> rows;
    for (int r = 1; r <= GetRowCount() && r <= 600; ++r)
        rows.push_back({ReadInt(GetValueRowCol(r, 2)), ReadInt(GetValueRowCol(r, 3)),
                        GetValueRowCol(r, 1).substr(0, 15)});
    return rows;
}

// Unlike the sizes grid, this one may have no data rows, and then no choice style is set, since
// the range from row 1 to row 0 would be empty. It has to run before FillPieceGrid, which looks up
// the choice texts in the styles set here.
void COrderPieceGrid::LayoutPieceGrid(int rows)
{
    SetColCount(8);
    SetRowCount(rows);
    const int widths[] = {20, 80, 40, 80, 30, 60, 50, 60, 60};
    for (int c = 0; c <= 8; ++c)
        SetColWidth(c, c, widths[c]);
    const struct {
        int col, id;
        const char* text;
    } headers[] = {{1, 61274, "Piece Name"}, {2, 61275, "Code"},     {3, 61276, "Description"},
                   {4, 61278, "Quantity"},   {5, 61277, "Material"}, {6, 61279, "Side"},
                   {7, 61280, "Opposite"},   {8, 61281, "Rotation"}};
    for (const auto& h : headers)
        SetValueRange(0, h.col, Text(h.id, h.text));
    for (const ChoiceColumn& c : kChoiceColumns) {
        platform::CellGrid::CellStyle style(platform::CellGrid::CellKind::DropList, kChoiceInterior);
        style.choices = ChoicesOf(c);
        if (rows > 0)
            SetStyleRange(1, c.column, rows, c.column, style);
    }
}

void COrderPieceGrid::FillPieceGrid(const std::vector<unsigned>& keys)
{
    // m_keys keeps the order in which the pieces were collected, while m_order holds, for each
    // grid row, the 1-based position of its key in m_keys. Sorting rearranges m_order alone. If
    // row 1 comes to show the third piece, m_order[0] is 3 and the key of row 1 is m_keys[2].
    m_keys = keys;
    m_order.resize(keys.size());
    std::iota(m_order.begin(), m_order.end(), 1);
    for (int r = 0; r < static_cast<int>(keys.size()); ++r) {
        const OrderPieceRow row = OrderPieceRowOf(keys[static_cast<std::size_t>(r)]);
        const int g = r + 1;
        SetValueRange(g, 0, std::to_string(g));
        SetValueRange(g, 1, row.name);
        SetValueRange(g, 2, row.code);
        SetValueRange(g, 3, row.description);
        SetValueRange(g, 4, std::to_string(row.quantity));
        SetValueRange(g, 5, row.material);
        SetValueRange(g, 6, ChoiceText(*this, g, 6, row.side));
        SetValueRange(g, 7, ChoiceText(*this, g, 7, row.opposite));
        SetValueRange(g, 8, ChoiceText(*this, g, 8, row.rotation));
    }
}

bool COrderPieceGrid::OnLeftCell(int row, int col, int newRow, int newCol)
{
    // The base class may refuse the move, and then the preview stays on its row. Moves along the
    // same row and onto the heading row do not repaint it either. The new row is stored before the
    // callback runs, so a callback that looks at it finds the new one.
    const bool left = platform::CellGrid::OnLeftCell(row, col, newRow, newCol);
    if (left && newRow > 0 && newRow != m_previewRow) {
        m_previewRow = newRow;
        if (onPreviewRowChanged)
            onPreviewRowChanged();
    }
    return left;
}

// The key of the piece shown in a grid row, found through m_order. A row outside the collected
// pieces gives 0, which the callers treat as a row without a piece.
unsigned COrderPieceGrid::GetOrderPieceKey(int row) const
{
    if (row < 1 || row > static_cast<int>(m_order.size()))
        return 0;
    const int k = m_order[static_cast<std::size_t>(row - 1)];
    return k >= 1 && k <= static_cast<int>(m_keys.size()) ? m_keys[static_cast<std::size_t>(k - 1)] : 0;
}

// Stores through the same lookup as GetOrderPieceKey, so it is right after a sort too; a row that
// has no collected piece is left alone.
void COrderPieceGrid::SetOrderPieceKey(int row, unsigned key)
{
    if (row < 1 || row > static_cast<int>(m_order.size()))
        return;
    const int k = m_order[static_cast<std::size_t>(row - 1)];
    if (k >= 1 && k <= static_cast<int>(m_keys.size()))
        m_keys[static_cast<std::size_t>(k - 1)] = key;
}

// Rearranges the cell texts and m_order together, so each row keeps its key. Column 0 is not
// moved: the row numbers go on counting from the top.
void COrderPieceGrid::SortByColumn(int col, bool ascending)
{
    const int rows = GetRowCount();
    if (rows < 2 || col < 1 || col > 8)
        return;
    // The column is compared as numbers when all its cells are numbers, otherwise as text without
    // regard to case. Compared as text, "10" would come before "9".
    bool numeric = true;
    for (int r = 1; r <= rows && numeric; ++r)
        numeric = IsNumber(GetValueRowCol(r, col));
    std::vector<int> at(static_cast<std::size_t>(rows));
    std::iota(at.begin(), at.end(), 1);
    const auto less = [&](int a, int b) {
        const std::string va = GetValueRowCol(a, col), vb = GetValueRowCol(b, col);
        if (numeric)
            return std::strtod(va.c_str(), nullptr) < std::strtod(vb.c_str(), nullptr);
        return ::strcasecmp(va.c_str(), vb.c_str()) < 0;
    };
    // Descending order swaps the arguments rather than reversing the result, so rows with equal
    // cells keep their previous order in both directions.
    std::stable_sort(at.begin(), at.end(), [&](int a, int b) { return ascending ? less(a, b) : less(b, a); });
    // The texts are collected in full before any is written back, because writing row by row would
    // overwrite rows that are still to be read.
    std::vector<std::vector<std::string>> values(static_cast<std::size_t>(rows));
    std::vector<int> order(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        const int from = at[static_cast<std::size_t>(i)];
        for (int c = 1; c <= 8; ++c)
            values[static_cast<std::size_t>(i)].push_back(GetValueRowCol(from, c));
        order[static_cast<std::size_t>(i)] = m_order[static_cast<std::size_t>(from - 1)];
    }
    for (int i = 0; i < rows; ++i)
        for (int c = 1; c <= 8; ++c)
            SetValueRange(i + 1, c, values[static_cast<std::size_t>(i)][static_cast<std::size_t>(c - 1)]);
    m_order = order;
}

// Copies one cell's text down its whole column. Row 0 or below takes the text of row 1 rather than
// the heading, and column 0 is refused so that the row numbers stay.
void EqualAll(platform::CellGrid& grid, int row, int col)
{
    if (grid.GetRowCount() < 1 || col < 1)
        return;
    const std::string text = grid.GetValueRowCol(std::max(1, row), col);
    for (int r = 1; r <= grid.GetRowCount(); ++r)
        grid.SetValueRange(r, col, text);
}

// Reads the grid back from top to bottom, so the result follows the current sorting and entry r -
// 1 belongs to row r; OnOK relies on that when it stores the keys. Name, code and material are cut
// to 31 characters here, and the three choice columns come back as indexes.
std::vector<OrderPieceRow> COrderPieceGrid::Rows() const
{
    std::vector<OrderPieceRow> rows;
    for (int r = 1; r <= GetRowCount(); ++r) {
        OrderPieceRow row;
        row.key = GetOrderPieceKey(r);
        row.name = GetValueRowCol(r, 1).substr(0, 31);
        row.code = GetValueRowCol(r, 2).substr(0, 31);
        row.description = GetValueRowCol(r, 3);
        row.quantity = ReadInt(GetValueRowCol(r, 4));
        row.material = GetValueRowCol(r, 5).substr(0, 31);
        row.side = ChoiceIndex(*this, r, 6);
        row.opposite = ChoiceIndex(*this, r, 7);
        row.rotation = ChoiceIndex(*this, r, 8);
        rows.push_back(row);
    }
    return rows;
}

COrderDialog::COrderDialog(platform::Window* parent) : platform::Dialog(368, parent) {}
COrderDialog::~COrderDialog() = default;

bool COrderDialog::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    MarkerState& m = Marker();
    // A style being read is edited in the row after the last one, before it is counted.
    m_style = std::clamp(OrderStyleIndex(), 0, std::min(m.Styles.count, kMaxStyles - 1));
    StyleEntry& style = m.Styles.styles[static_cast<std::size_t>(m_style)];

    const std::vector<OrderSizeRow> sizes = OrderSizeRows(m_style);
    m_sizes.LayoutSizesGrid(static_cast<int>(sizes.size()));
    m_sizes.FillSizesGrid(sizes);
    m_sizes.Attach(GetDlgItem(IdcOrderSizesGrid));
    // A style without sizes is given a default one with a single bundle. This is written into the
    // marker's style at once, not when OK is pressed.
    if (style.sizeCount == 0) {
        style.sizeCount = 1;
        style.sizes[0] = SizeEntry{};
        style.sizes[0].bundles = 1;
    }

    const std::vector<unsigned> keys = CollectOrderPieces(m_style);
    m_pieces.LayoutPieceGrid(static_cast<int>(keys.size()));
    m_pieces.FillPieceGrid(keys);
    // The widths OnOK stored replace those set by LayoutPieceGrid. When the read succeeds, it must
    // deliver nine of them, for columns 0 to 8.
    std::vector<int> widths;
    if (ReadOrderGridWidths(widths))
        for (int c = 0; c <= 8; ++c)
            m_pieces.SetColWidth(c, c, widths[static_cast<std::size_t>(c)]);
    m_pieces.Attach(GetDlgItem(IdcOrderPieceGrid));
    m_pieces.onPreviewRowChanged = [this] {
        if (platform::Window* preview = GetDlgItem(IdcOrderPreview))
            preview->InvalidateRect(nullptr, true);
    };
    if (!keys.empty())
        m_pieces.SetCurrentCell(1, 1);

    m_materials = std::make_unique<CLumCombo>();
    m_materials->Initialize(IdcOrderMaterialCombo, this, kMaterialNameList);
    SetDlgItemText(IdcOrderStyleName, style.name);
    SetDlgItemText(IdcOrderMaterials, style.materialName);
    SetDlgItemText(IdcOrderStyleFile, style.path);
    if (platform::Window* tabs = GetDlgItem(IdcOrderTabStrip)) {
        tabs->ResetContent();
        tabs->AddString(Text(61269, "Sizes Info"));
        tabs->SetItemData(0, kSizesTabPicture);
        tabs->AddString(Text(61270, "Pieces Info"));
        tabs->SetItemData(1, kPiecesTabPicture);
    }
    ShowTab(0);
    return true;
}

// Shows the controls of one tab and hides those of the other. Any value but 1 means the sizes tab,
// including the negative one a list gives when nothing is selected. The strip's selection is set
// as well, because CountsFit calls this to bring up the grid with the refused cell.
void COrderDialog::ShowTab(int tab)
{
    m_tab = tab == 1 ? 1 : 0;
    if (platform::Window* tabs = GetDlgItem(IdcOrderTabStrip))
        tabs->SetCurSel(m_tab);
    const struct {
        int id, tab;
    } pages[] = {{IdcOrderSizesGrid, 0},
                 {IdcOrderMultiply, 0},
                 {IdcOrderFactor, 0},
                 {IdcOrderPieceGrid, 1},
                 {IdcOrderPreview, 1}};
    for (const auto& p : pages)
        if (platform::Window* w = GetDlgItem(p.id))
            w->ShowWindow(p.tab == m_tab ? platform::SW_SHOW : platform::SW_HIDE);
}

void COrderDialog::OnDrawItem(platform::DrawItem& item)
{
    if (item.ctlId != IdcOrderPreview || item.dc == nullptr)
        return;
    platform::DC& dc = *item.dc;
    const int row = m_pieces.PreviewRow();
    if (row < 1 || row > m_pieces.GetRowCount())
        return;
    const PieceRecord* piece = OrderPieceRecord(m_pieces.GetOrderPieceKey(row));
    const platform::Rect r = item.rcItem;
    const platform::Rect inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    // The background is painted before the record is examined, so a row without a drawable piece
    // clears the picture of the previous one.
    dc.FillRect(inner, GetDrawColor(ColorMarkerBackground));
    if (piece == nullptr || piece->pointCount < 2)
        return;
    // The board transform is shared with the rest of the program, so it is kept here and put back
    // after drawing. Without that, later drawing would go on using the scale of this small
    // preview. The returns above come before the transform is touched, so they need no restoring.
    const BoardTransformState kept = BoardTransform();
    SetPixelAspectFromDC(dc);
    SetViewportRect(inner.left, inner.top, inner.right, inner.bottom);
    const InterfacePoint* p = piece->Points();
    // The indexes name the outline points that lie furthest out on each side, so the world window
    // is the piece's bounding box. It must be set before the points are converted below, since the
    // conversion uses it.
    SetWorldWindow(p[piece->minXIndex].x, p[piece->minYIndex].y, p[piece->maxXIndex].x, p[piece->maxYIndex].y,
                   1);
    std::vector<platform::Point> polygon;
    for (int k = 0; k < piece->pointCount; ++k)
        polygon.push_back({WorldToScreenX(p[k].x), WorldToScreenY(p[k].y)});
    {
        const platform::PenScope pen(&dc,
                                     platform::Pen{platform::PS_SOLID, 1, GetDrawColor(ColorFilledContours)},
                                     platform::Brush{platform::BS_SOLID, GetDrawColor(ColorPiecesDefault)});
        dc.Polygon(polygon);
        DrawOutlinePolyline(dc, piece, -1);
    }
    BoardTransform() = kept;
}

bool COrderDialog::OnCommand(int id, int code)
{
    switch (id) {
    case IdcOrderTabStrip:
        if (code == platform::LBN_SELCHANGE)
            ShowTab(GetDlgItem(IdcOrderTabStrip)->GetCurSel());
        return true;
    case IdcOrderAddMaterial: OnAddMaterial(); return true;
    case IdcOrderMultiply: OnMultiply(); return true;
    case IdcOrderPrintReport: OnPrintReport(); return true;
    case IdcOrderReportToExcel: OnReportToExcel(); return true;
    case IdcOrderImportFromExcel: OnImportFromExcel(); return true;
    case IdcOrderSizesGrid:
    case IdcOrderPieceGrid:
        // Everything else the control tells (cells typed into, items chosen, clicks) is
        // the grid's own to take.
        if (code == platform::GN_CONTEXTMENU)
            OnGridContextMenu(id);
        else if (id == IdcOrderPieceGrid)
            m_pieces.OnControlNotify(code);
        else
            m_sizes.OnControlNotify(code);
        return true;
    default: return platform::Dialog::OnCommand(id, code);
    }
}

// Appends the combo's text to the comma-separated list: "Cotton" and then "Lining" give
// "Cotton,Lining". The length of the list is not limited here; TextsFit checks it when OK is
// pressed.
void COrderDialog::OnAddMaterial()
{
    platform::Window* combo = GetDlgItem(IdcOrderMaterialCombo);
    const std::string add = combo != nullptr ? combo->GetWindowText() : std::string();
    std::string list = GetDlgItemText(IdcOrderMaterials);
    if (!list.empty())
        list += ",";
    SetDlgItemText(IdcOrderMaterials, list + add);
}

// Multiplies the sets in column 2 of all sizes by the typed factor; the rotated sets in column 3
// are not touched. All products are worked out first and written afterwards, so a refused row
// leaves the grid unchanged.
void COrderDialog::OnMultiply()
{
    const std::string text = platform::Trim(GetDlgItemText(IdcOrderFactor));
    char* end = nullptr;
    errno = 0;
    const long long factor = std::strtoll(text.c_str(), &end, 10);
    const bool factorFits = errno != ERANGE && CountFits(factor);
    // Anything but a whole number is ignored without a message: "1.5" stops at the point. A factor
    // too large to hold does pass this line, and is then refused with a message at the first row.
    if (text.empty() || end == text.c_str() || *end != '\0' || factor == 1)
        return;
    // Every row's sets multiplied must stay a count the order takes; one past it leaves every
    // row as it was (the products wrapped round to other, even negative, counts).
    std::vector<long long> products;
    for (int r = 1; r <= m_sizes.GetRowCount(); ++r) {
        long long sets = 0;
        TypedCount(m_sizes.GetValueRowCol(r, 2), &sets);
        // The product is tested by dividing the limit: with 3 sets the factor may be at most
        // 2147483647 / 3 = 715827882. Rows with 0 sets are accepted before the division, which
        // would otherwise divide by zero. A cell without a number leaves sets at 0 and is written
        // back as "0".
        const bool fits = factorFits && CountFits(sets) &&
                          (sets == 0 || std::llabs(factor) <= kLargestCount / std::llabs(sets));
        if (!fits) {
            platform::ShowMessage("Multiplied by " + text + ", the sets of row " + std::to_string(r) + " (" +
                                      std::to_string(sets) + ") would be more than the " +
                                      std::to_string(kLargestCount) +
                                      " an order counts. Nothing is multiplied.",
                                  Text(kAppNameString, "Laymor"), platform::MB_OK | platform::MB_ICONSTOP);
            platform::FocusControl(*this, IdcOrderFactor);
            return;
        }
        products.push_back(sets * factor);
    }
    for (int r = 1; r <= m_sizes.GetRowCount(); ++r)
        m_sizes.SetValueRange(r, 2, std::to_string(products[static_cast<std::size_t>(r - 1)]));
    SetDlgItemText(IdcOrderFactor, "");
}

void COrderDialog::OnGridContextMenu(int gridId)
{
    platform::Window* control = GetDlgItem(gridId);
    const std::vector<platform::MenuItem>* popups = platform::FindMenuResource(kGridPopupMenu);
    if (control == nullptr || popups == nullptr || popups->size() < 3)
        return;
    const bool pieces = gridId == IdcOrderPieceGrid;
    platform::CellGrid& grid = pieces ? static_cast<platform::CellGrid&>(m_pieces) : m_sizes;
    // A click on the heading row selects row 1 of the clicked column, so a column can be sorted
    // from its heading. A click outside the cells gives a negative row or column and leaves the
    // current cell where it was. GetCurrentCell then replaces row and col with the cell the
    // command will work on.
    const platform::Window::CellClick click = control->LastCellClick();
    int row = click.row, col = click.col;
    if (row >= 0 && col >= 0)
        grid.SetCurrentCell(std::max(row, 1), col);
    const bool current = grid.GetCurrentCell(row, col);
    // A copy, because the items are disabled according to the grid and the menu resource is used
    // again for the next click. Commands not listed in the switch are disabled, so a new menu item
    // needs a case here as well as in OnGridCommand.
    std::vector<platform::MenuItem> popup = (*popups)[2].popup;
    for (platform::MenuItem& item : popup) {
        switch (item.id) {
        case 0:
        case IdmGridCopy:
        case IdmGridPaste: break;
        case IdmGridEqualAll: item.disabled = pieces && !current; break;
        case IdmGridSortDown:
        case IdmGridSortUp: item.disabled = !pieces; break;
        default: item.disabled = true; break;
        }
    }
    const int command = platform::TrackPopupMenu(popup, *control, click.pt);
    if (command != 0)
        OnGridCommand(grid, pieces, command, row, col);
}

void COrderDialog::OnGridCommand(platform::CellGrid& grid, bool pieces, int command, int row, int col)
{
    switch (command) {
    case IdmGridCopy: grid.Copy(); break;
    case IdmGridPaste: grid.Paste(); break;
    case IdmGridEqualAll: EqualAll(grid, row, col); break;
    case IdmGridSortDown:
    // "Down" is ascending order, the smallest value at the top. The sizes grid is not sorted even
    // if the command arrives for it.
    case IdmGridSortUp:
        if (pieces)
            m_pieces.SortByColumn(col, command == IdmGridSortDown);
        break;
    default: break;
    }
}

void COrderDialog::OnPrintReport()
{
    // The current cells are transferred before the grids are read, so that an edit still open in a
    // cell is part of the report.
    m_pieces.TransferCurrentCell();
    m_sizes.TransferCurrentCell();
    if (!CountsFit())
        return;
    std::vector<OrderReportSize> sizes;
    for (int r = 1; r <= m_sizes.GetRowCount() && r <= 600; ++r)
        sizes.push_back({ReadInt(m_sizes.GetValueRowCol(r, 2)), m_sizes.GetValueRowCol(r, 1).substr(0, 15)});
    std::vector<OrderReportPiece> pieces;
    // The pieces are unlocked at the end only when they were not locked on entry, so a lock held
    // by someone else outlasts the report. The check that can refuse the report comes before the
    // lock, so it cannot leave the pieces locked.
    const int wasLocked = LockAllPieces();
    for (const OrderPieceRow& row : m_pieces.Rows()) {
        OrderReportPiece p;
        // A row whose key leads to no record is still printed, with piece number -1.
        const PieceRecord* record = OrderKeyTable(row.key) > 0 ? OrderPieceRecord(row.key) : nullptr;
        p.pieceNumber = record != nullptr ? record->pieceNumber : -1;
        p.sideFlags = SideOppositeFlags(row.opposite, row.side);
        p.quantityPerBundle = std::abs(row.quantity);
        p.material = row.material;
        p.pieceName = row.name;
        pieces.push_back(p);
    }
    m_reportRows = static_cast<int>(pieces.size());
    const std::string name = GetDlgItemText(IdcOrderStyleName).substr(0, 31);
    const std::string material = GetDlgItemText(IdcOrderMaterials).substr(0, 31);
    PrintOrderReportJob(Text(kAppNameString, "Laymor"), name, material, m_style, sizes, pieces,
                        GetLinearUnitFactor(), GetAreaUnitFactor());
    if (!wasLocked)
        UnlockAllPieces();
}

void COrderDialog::OnReportToExcel()
{
    m_pieces.TransferCurrentCell();
    m_sizes.TransferCurrentCell();
    OrderExport order;
    order.stylePath = GetDlgItemText(IdcOrderStyleFile);
    order.styleName = GetDlgItemText(IdcOrderStyleName);
    order.material = GetDlgItemText(IdcOrderMaterials);
    for (int r = 1; r <= m_pieces.GetRowCount(); ++r) {
        const PieceRecord* p = OrderPieceRecord(m_pieces.GetOrderPieceKey(r));
        // One outline is added for each row, empty when the row has no record, so the outlines
        // stay in step with the grid rows. The sums count each piece once, whatever its quantity,
        // and take the area without its sign.
        std::vector<InterfacePoint> outline;
        if (p != nullptr) {
            order.areaSum += std::fabs(p->area);
            order.perimeterSum += p->perimeter;
            outline.assign(p->Points(), p->Points() + p->pointCount);
        }
        order.outlines.push_back(std::move(outline));
    }
    ExportOrderToWorkbook(m_sizes, m_pieces, order);
}

void COrderDialog::OnImportFromExcel()
{
    m_pieces.TransferCurrentCell();
    m_sizes.TransferCurrentCell();
    std::string path;
    int sheet = 1;
    // An empty slot and a cancelled question both end the import with the grids unchanged.
    if (!OrderDialogSlots().AskImportWorkbook || !OrderDialogSlots().AskImportWorkbook(this, path, sheet))
        return;
    ImportOrderFromWorkbook(path, sheet, m_sizes, m_pieces, this);
    if (platform::Window* preview = GetDlgItem(IdcOrderPreview))
        preview->InvalidateRect(nullptr, true);
}

bool COrderDialog::Ask(int stringId, const char* fallback)
{
    return platform::ShowMessage(Text(stringId, fallback), Text(kAppNameString, "Laymor"),
                                 platform::MB_OKCANCEL | platform::MB_ICONQUESTION) == platform::IDOK;
}

// Stops at the first text that is too long, so one message is shown at a time. A grid cell is
// named by its row in the message and passes control 0, which leaves the focus alone.
bool COrderDialog::TextsFit()
{
    // The style's and the pieces' texts have fixed widths, as in the marker file: a longer
    // text would be cut, a name into another, a material list into one that leaves out the
    // pieces of the materials cut off.
    const auto fits = [this](const std::string& what, const std::string& text, std::size_t most,
                             const char* keeper, int control) {
        if (text.size() <= most)
            return true;
        platform::ShowMessage("The " + what + " has " + std::to_string(text.size()) + " characters; " +
                                  keeper + " keeps at most " + std::to_string(most) + ".",
                              Text(kAppNameString, "Laymor"), platform::MB_OK | platform::MB_ICONSTOP);
        if (control != 0)
            platform::FocusControl(*this, control);
        return false;
    };
    // One character is kept back for the closing zero. The width of the style name also limits the
    // material list, and that of the piece name also limits the code and the material, so these
    // fields must keep equal widths in the records.
    const std::size_t styleText = sizeof(StyleEntry::name) - 1, sizeName = sizeof(SizeEntry::name) - 1,
                      pieceText = sizeof(PieceRecord::name) - 1;
    if (!fits("style name", GetDlgItemText(IdcOrderStyleName), styleText, "a style", IdcOrderStyleName) ||
        !fits("material list", GetDlgItemText(IdcOrderMaterials), styleText, "a style", IdcOrderMaterials))
        return false;
    for (int r = 1; r <= m_sizes.GetRowCount() && r <= kMaxSizesPerStyle; ++r)
        if (!fits("size name of row " + std::to_string(r), m_sizes.GetValueRowCol(r, 1), sizeName, "a size",
                  0))
            return false;
    const struct {
        int column;
        const char* what;
    } pieceColumns[] = {{1, "piece name"}, {2, "piece code"}, {5, "material"}};
    for (int r = 1; r <= m_pieces.GetRowCount(); ++r)
        for (const auto& c : pieceColumns)
            if (!fits(std::string(c.what) + " of row " + std::to_string(r),
                      m_pieces.GetValueRowCol(r, c.column), pieceText, "a piece", 0))
                return false;
    return true;
}

bool COrderDialog::CountsFit()
{
    // A count past what the records hold would wrap round to another count, or a negative
    // one: refused, naming the cell, and the order stays open.
    const auto fits = [this](platform::CellGrid& grid, int tab, int row, int col, const char* what) {
        const std::string text = grid.GetValueRowCol(row, col);
        long long v = 0;
        // A cell without a number passes, because it will be read as 0.
        if (!TypedCount(text, &v) || CountFits(v))
            return true;
        platform::ShowMessage("The " + std::string(what) + " of row " + std::to_string(row) + ", " +
                                  platform::Trim(text) + ", is past the largest count an order keeps (" +
                                  std::to_string(kLargestCount) + ", either sign).",
                              Text(kAppNameString, "Laymor"), platform::MB_OK | platform::MB_ICONSTOP);
        // The tab comes first, since the refused cell may be in the grid that is hidden at the
        // moment.
        ShowTab(tab);
        grid.SetCurrentCell(row, col);
        return false;
    };
    for (int r = 1; r <= m_sizes.GetRowCount() && r <= kMaxSizesPerStyle; ++r)
        if (!fits(m_sizes, 0, r, 2, "count of sets") || !fits(m_sizes, 0, r, 3, "count of turned sets"))
            return false;
    for (int r = 1; r <= m_pieces.GetRowCount(); ++r)
        if (!fits(m_pieces, 1, r, 4, "quantity"))
            return false;
    return true;
}

// Nothing is written to the style until all checks have passed and all questions were answered
// with OK; each return before that leaves the dialog open and the marker's order as it was.
void COrderDialog::OnOK()
{
    m_pieces.TransferCurrentCell();
    m_sizes.TransferCurrentCell();
    // This has to come before Rows, which cuts texts and converts counts without saying so.
    if (!TextsFit() || !CountsFit())
        return;
    std::vector<OrderPieceRow> rows = m_pieces.Rows();
    // The two bits are independent, so both questions may be asked, one after the other. Refusing
    // either returns to the dialog.
    const int bits = CheckOrderQuantities(rows);
    if ((bits & 1) &&
        !Ask(61237, "The Piece with <Both> attribute does have an Odd quantity. \nContinue anyway ?"))
        return;
    if ((bits & 2) && !Ask(61268, "The Piece with <Right/Left> attribute and with an Even quantity does have "
                                  "no <Both> attribute.\nContinue anyway ?"))
        return;
    const std::string name = GetDlgItemText(IdcOrderStyleName), material = GetDlgItemText(IdcOrderMaterials);
    if (name.empty() && !Ask(10142, "Style name is absent")) {
        platform::FocusControl(*this, IdcOrderStyleName);
        return;
    }
    if (material.empty() && !Ask(10029, "Material type for order is absent")) {
        platform::FocusControl(*this, IdcOrderMaterials);
        return;
    }
    StyleEntry& style = Marker().Styles.styles[static_cast<std::size_t>(m_style)];
    SetField(style.name, name);
    SetField(style.materialName, material);
    WriteOrderSizes(m_style, m_sizes.Rows());
    WriteOrderPieces(m_style, rows);
    // Takes the keys as they stand after the write back into the grid. rows holds one entry for
    // each grid row in the same order, so nothing may sort or resize the grid between Rows and
    // this loop.
    for (int r = 1; r <= m_pieces.GetRowCount(); ++r)
        m_pieces.SetOrderPieceKey(r, rows[static_cast<std::size_t>(r - 1)].key);
    std::vector<int> widths;
    for (int c = 0; c <= 8; ++c)
        widths.push_back(m_pieces.GetColWidth(c));
    WriteOrderGridWidths(widths);
    EndDialog(platform::IDOK);
}

// The slots live in a function-local static, built on the first call, so they can be filled while
// other static objects are still being set up.
OrderDialogHooks& OrderDialogSlots()
{
    static OrderDialogHooks hooks;
    return hooks;
}

int RunOrderDialog(platform::Window* parent)
{
    const int style = OrderStyleIndex();
    // An index equal to the style count is allowed, because RunNewStyleOrder edits the row just
    // after the last counted style. It still has to lie inside the fixed style table.
    if (style < 0 || style > Marker().Styles.count || style >= kMaxStyles)
        return 0;
    COrderDialog dialog(parent);
    return dialog.DoModal() == platform::IDOK ? 1 : 0;
}

// With three counted styles the new one is edited in row 3. Returns 1 when the order was accepted;
// otherwise the pieces already read for that row are deleted again and it returns 0.
int RunNewStyleOrder(platform::Window* parent)
{
    MarkerState& m = Marker();
    const int row = m.Styles.count;
    OrderStyleIndex() = row;
    if (RunOrderDialog(parent))
        return 1;
    // Runs from the last piece to the first, so a deletion that moves later pieces down cannot
    // make the loop skip one. The largest extents are worked out again afterwards, when the
    // deleted pieces no longer count.
    for (int i = m.Pieces.count - 1; i >= 0; --i)
        if (const PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(i)];
            p != nullptr && p->styleIndex == row)
            DeletePieceRecord(i, 0, 0, 0);
    RecomputeMaxPieceExtents();
    NoteMarkerWindowsStale(1, 0, 0);
    return 0;
}

}  // namespace laymor

VELMORA_HOOK_TABLE_AS(laymor::OrderDialogHooks, OrderDialogs, laymor::OrderDialogSlots, AskImportWorkbook);
