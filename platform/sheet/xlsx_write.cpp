// Saving a workbook as .xlsx through libxlsxwriter. Drawings become one scatter chart
// per worksheet (a series of straight lines per shape, its colour the shape's colour and
// its name the label), laid over the shapes' place on the sheet; the charts read their
// points from the hidden worksheet kDrawingDataSheet, shape k in its columns 2k and 2k+1:
// row 1 the owning sheet's name and the colour, row 2 the label and the point count, then
// one point a row.
#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsx_errors.h"

namespace platform {

namespace {

// Lets a unique_ptr own the workbook. workbook_close writes the file as well as freeing the
// memory, so an early return from SaveXlsx still puts a file at the temporary path, and the result
// of that close is dropped. The path that succeeds releases the pointer and closes the workbook
// itself to see the error.
struct WorkbookCloser {
    void operator()(lxw_workbook* wb) const
    {
        if (wb)
            workbook_close(wb);
    }
};

// The writer takes colour 0 for "no colour": black has a code of its own.
lxw_color_t Colour(SheetColour c) { return c == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(c); }

// libxlsxwriter keeps formats by identity: one per distinct format.
class FormatCache {
public:
    // The workbook owns the formats and frees them when it closes, so neither the cache nor a
    // pointer from Get may be used after that.
    explicit FormatCache(lxw_workbook* wb) : m_wb(wb) {}
    // Returns the one library format for f, made at its first use. The search is linear and needs
    // only == on SheetFormat, so its cost per cell grows with the number of distinct formats.
    lxw_format* Get(const SheetFormat& f)
    {
        // A default format becomes nullptr, which the writer takes as "no format"; plain cells
        // thus add nothing to the workbook.
        if (f == SheetFormat{})
            return nullptr;
        for (auto& [known, format] : m_formats)
            if (known == f)
                return format;
        lxw_format* x = workbook_add_format(m_wb);
        if (!f.numberFormat.empty())
            format_set_num_format(x, f.numberFormat.c_str());
        if (f.bold)
            format_set_bold(x);
        if (f.italic)
            format_set_italic(x);
        if (f.underline)
            format_set_underline(x, LXW_UNDERLINE_SINGLE);
        // 11 is the size a new library format already has, so only other sizes are set.
        if (f.fontSize != 11)
            format_set_font_size(x, f.fontSize);
        // fontColour and fill are optional: absent leaves the default, while a present 0 means
        // black and passes through Colour.
        if (f.fontColour)
            format_set_font_color(x, Colour(*f.fontColour));
        if (f.fill) {
            format_set_pattern(x, LXW_PATTERN_SOLID);
            format_set_bg_color(x, Colour(*f.fill));
        }
        SetEdge(x, f.left, format_set_left, format_set_left_color);
        SetEdge(x, f.right, format_set_right, format_set_right_color);
        SetEdge(x, f.top, format_set_top, format_set_top_color);
        SetEdge(x, f.bottom, format_set_bottom, format_set_bottom_color);
        switch (f.horizontal) {
        case SheetHAlign::Left: format_set_align(x, LXW_ALIGN_LEFT); break;
        case SheetHAlign::Centre: format_set_align(x, LXW_ALIGN_CENTER); break;
        case SheetHAlign::Right: format_set_align(x, LXW_ALIGN_RIGHT); break;
        // General sets nothing, leaving Excel to align by the kind of value: text left, numbers
        // right.
        case SheetHAlign::General: break;
        }
        switch (f.vertical) {
        case SheetVAlign::Centre: format_set_align(x, LXW_ALIGN_VERTICAL_CENTER); break;
        case SheetVAlign::Top: format_set_align(x, LXW_ALIGN_VERTICAL_TOP); break;
        // Bottom is Excel's own default and needs no call.
        case SheetVAlign::Bottom: break;
        }
        // The clamp comes before the narrowing cast, since a uint8_t would wrap: 300 would turn
        // into 44, where the clamp gives 250. Zero and negative indents are left out.
        if (f.indent > 0)
            format_set_indent(x, uint8_t(std::min(f.indent, 250)));
        m_formats.emplace_back(f, x);
        return x;
    }

private:
    // Sets one edge of the cell. The library has a separate pair of functions for each edge, so
    // the caller passes the style setter and the colour setter of the edge it means.
    static void SetEdge(lxw_format* x, const SheetBorder& b, void (*style)(lxw_format*, uint8_t),
                        void (*colour)(lxw_format*, lxw_color_t))
    {
        // Indexed by weight: 1 is hair, 2 thin, 3 medium, 4 thick. Heavier weights are held at 4,
        // so 7 is drawn thick as well.
        static constexpr uint8_t styles[] = {LXW_BORDER_NONE, LXW_BORDER_HAIR, LXW_BORDER_THIN,
                                             LXW_BORDER_MEDIUM, LXW_BORDER_THICK};
        if (b.weight <= 0)
            return;
        style(x, styles[std::min(b.weight, 4)]);
        // Unlike for fonts and fills, colour 0 sets nothing here and the edge keeps the library's
        // default colour.
        if (b.colour != 0)
            colour(x, Colour(b.colour));
    }
    lxw_workbook* m_wb;
    std::vector<std::pair<SheetFormat, lxw_format*>> m_formats;
};

// Always returns false, so a failing step can report and leave in one statement. The caller may
// pass a null error when it does not want the reason.
bool Fail(std::string* error, std::string why)
{
    if (error)
        *error = std::move(why);
    return false;
}

// Compares names without regard to case, as Excel does when it refuses two equal sheet names. It
// works byte by byte, so letters that take several bytes in UTF-8 are not folded together.
bool SameName(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads b for as long as a lasts. The casts
    // matter too: tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Puts a sheet name in the form a formula needs: within single quotes, with each quote inside
// doubled, so Bob's becomes 'Bob''s'.
std::string Quoted(const std::string& sheet)
{
    std::string q = "'";
    for (char c : sheet)
        q += c == '\'' ? std::string("''") : std::string(1, c);
    return q + "'";
}

// The cell holding a point of the sheet and the point's offset in pixels within it.
void CellAt(const Worksheet& ws, double x, double y, int& row, int& col, double& dx, double& dy)
{
    row = 0;
    col = 0;
    // Takes whole columns off x, in points, until the rest falls within one. With columns of 64
    // pixels, or 48 points, x = 100 leaves 52, then 4, and ends in column 2.
    while (col + 1 < kSheetMaxCols && x >= PixelsToPoints(ColWidthPixels(ws.ColWidth(col))) &&
           ColWidthPixels(ws.ColWidth(col)) > 0) {
        x -= PixelsToPoints(ColWidthPixels(ws.ColWidth(col)));
        ++col;
    }
    while (row + 1 < kSheetMaxRows && y >= ws.RowHeight(row) && ws.RowHeight(row) > 0) {
        y -= ws.RowHeight(row);
        ++row;
    }
    // A point is 1/72 inch and a pixel 1/96, so a pixel is 0.75 points: the 4 points left over
    // become 5.33 pixels.
    dx = x / 0.75;
    dy = y / 0.75;
}

// Lays the worksheet's shapes as one chart over their bounding box.
lxw_error InsertDrawingChart(lxw_workbook* wb, lxw_worksheet* sheet, const Worksheet& ws, int& firstDataCol)
{
    // The bounds start inside out, so the first point replaces all four. If no shape has a point
    // they stay that way, which the test after the loop relies on.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const SheetShape& s : ws.shapes)
        for (auto [x, y] : s.points) {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    if (minX > maxX) {
        // Even shapes without points have their two columns on the data sheet, so the count must
        // move past them or the charts of later worksheets would read the wrong columns.
        firstDataCol += 2 * int(ws.shapes.size());
        return LXW_NO_ERROR;
    }
    // A purely vertical or horizontal line has no extent one way. Widening it to one point keeps
    // the axis range and the chart's scale above zero.
    maxX = std::max(maxX, minX + 1);
    maxY = std::max(maxY, minY + 1);
    lxw_chart* chart = workbook_add_chart(wb, LXW_CHART_SCATTER_STRAIGHT);
    const std::string data = Quoted(kDrawingDataSheet);
    for (const SheetShape& s : ws.shapes) {
        const int col = firstDataCol;
        // Advanced before the test for points, because WriteDrawingData gives a shape without
        // points its columns too.
        firstDataCol += 2;
        if (s.points.empty())
            continue;
        // The points start in row 3, below the two heading rows, so four points fill rows 3 to 6
        // and last is 4 + 2 = 6.
        const int last = int(s.points.size()) + 2;
        const std::string xs =
            "=" + data + "!$" + ColumnLetters(col) + "$3:$" + ColumnLetters(col) + "$" + std::to_string(last);
        const std::string ys = "=" + data + "!$" + ColumnLetters(col + 1) + "$3:$" + ColumnLetters(col + 1) +
                               "$" + std::to_string(last);
        lxw_chart_series* series = chart_add_series(chart, xs.c_str(), ys.c_str());
        if (!s.label.empty())
            chart_series_set_name(series, s.label.c_str());
        lxw_chart_line line{};  // the writer keeps a copy
        line.color = Colour(s.colour);
        line.width = 1.5;
        chart_series_set_line(series, &line);
        chart_series_set_marker_type(series, LXW_CHART_MARKER_NONE);
    }
    chart_title_off(chart);
    chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
    for (lxw_chart_axis* axis : {chart->x_axis, chart->y_axis}) {
        chart_axis_major_gridlines_set_visible(axis, LXW_FALSE);
        chart_axis_off(axis);
    }
    // Fixed limits keep Excel from rounding the axes out to values of its own choice, which would
    // shift and shrink the shapes.
    chart_axis_set_min(chart->x_axis, minX);
    chart_axis_set_max(chart->x_axis, maxX);
    chart_axis_set_min(chart->y_axis, minY);
    chart_axis_set_max(chart->y_axis, maxY);
    chart_axis_set_reverse(chart->y_axis);  // the sheet's y grows downwards
    lxw_chart_line noBorder = [] {
        lxw_chart_line l{};
        l.none = LXW_TRUE;
        return l;
    }();
    lxw_chart_fill noFill = [] {
        lxw_chart_fill f{};
        f.none = LXW_TRUE;
        return f;
    }();
    chart_chartarea_set_line(chart, &noBorder);
    chart_chartarea_set_fill(chart, &noFill);
    chart_plotarea_set_fill(chart, &noFill);

    int row = 0, col = 0;
    double dx = 0, dy = 0;
    CellAt(ws, minX, minY, row, col, dx, dy);
    lxw_chart_options options{};
    options.x_offset = int32_t(std::lround(dx));
    options.y_offset = int32_t(std::lround(dy));
    // Scales are relative to the library's default chart of 480 by 288 pixels: a drawing 360
    // points wide is 480 pixels, which gives 1.0.
    options.x_scale = (maxX - minX) / 0.75 / 480.0;
    options.y_scale = (maxY - minY) / 0.75 / 288.0;
    // The chart keeps its place and size when the user later resizes rows or columns beneath it.
    options.object_position = LXW_OBJECT_DONT_MOVE_DONT_SIZE;
    return worksheet_insert_chart_opt(sheet, lxw_row_t(row), lxw_col_t(col), chart, &options);
}

// Fills the data sheet, walking sheets and shapes in the same order as the calls of
// InsertDrawingChart and moving two columns a shape. The series refer to cells by position alone,
// so a change to the order or layout here must be made there too.
lxw_error WriteDrawingData(lxw_worksheet* data, const Workbook& book)
{
    int col = 0;
    lxw_error e = LXW_NO_ERROR;
    for (const Worksheet& ws : book.sheets)
        for (const SheetShape& s : ws.shapes) {
            // A shape needs two columns and two heading rows besides its points. One that does not
            // fit fails the whole save rather than being cut short.
            if (col + 1 >= kSheetMaxCols || s.points.size() + 2 > std::size_t(kSheetMaxRows))
                return LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
            const auto c = lxw_col_t(col);
            e = worksheet_write_string(data, 0, c, ws.name.c_str(), nullptr);
            if (!e)
                e = worksheet_write_number(data, 0, c + 1, double(s.colour), nullptr);
            if (!e && !s.label.empty())
                e = worksheet_write_string(data, 1, c, s.label.c_str(), nullptr);
            if (!e)
                e = worksheet_write_number(data, 1, c + 1, double(s.points.size()), nullptr);
            // Rows count from 0 here but from 1 in the series' formulas: point 0 goes to row index
            // 2, which is row 3 there. The loop ends at the first failed write.
            for (std::size_t k = 0; !e && k < s.points.size(); ++k) {
                e = worksheet_write_number(data, lxw_row_t(k + 2), c, s.points[k].first, nullptr);
                if (!e)
                    e = worksheet_write_number(data, lxw_row_t(k + 2), c + 1, s.points[k].second, nullptr);
            }
            if (e)
                return e;
            col += 2;
        }
    return e;
}

// An error (or a number no cell can hold, which is one) goes as a formula of the error
// alone, turned into an error cell once the workbook is written; errors counts them.
lxw_error WriteCell(lxw_worksheet* sheet, int row, int col, const SheetCell& cell, FormatCache& formats,
                    int& errors)
{
    lxw_format* format = formats.Get(cell.format);
    const auto r = lxw_row_t(row);
    const auto c = lxw_col_t(col);
    if (const auto* n = std::get_if<double>(&cell.value)) {
        // Infinity and NaN have no form in a cell, so they take the error path below as #NUM!.
        if (std::isfinite(*n))
            return worksheet_write_number(sheet, r, c, *n, format);
        ++errors;
        return worksheet_write_formula(sheet, r, c, "=#NUM!", format);
    }
    // Empty text is written as a blank cell, which keeps its format but is no longer text when
    // read back.
    if (const auto* t = std::get_if<std::string>(&cell.value))
        return t->empty() ? worksheet_write_blank(sheet, r, c, format)
                          : worksheet_write_string(sheet, r, c, t->c_str(), format);
    if (const auto* b = std::get_if<bool>(&cell.value))
        return worksheet_write_boolean(sheet, r, c, *b, format);
    if (const auto* err = std::get_if<SheetError>(&cell.value)) {
        ++errors;
        return worksheet_write_formula(sheet, r, c, ("=" + err->code).c_str(), format);
    }
    // What remains is a cell without a value; it is written for the sake of its format.
    return worksheet_write_blank(sheet, r, c, format);
}

}  // namespace

// Checks the names, writes everything to a temporary file, and replaces path only as the last
// step. A false return before that step leaves any existing file at path as it was.
bool SaveXlsx(const Workbook& book, const std::string& path, std::string* error)
{
    if (book.sheets.empty())
        return Fail(error, "a workbook needs a worksheet");
    bool drawings = false;
    for (std::size_t i = 0; i < book.sheets.size(); ++i) {
        const std::string& name = book.sheets[i].name;
        if (!IsValidSheetName(name))
            return Fail(error, "\"" + name + "\" is no valid worksheet name");
        for (std::size_t j = 0; j < i; ++j)
            if (SameName(book.sheets[j].name, name))
                return Fail(error, "two worksheets are named \"" + name + "\"");
        // A shape without points counts as well, since it still gets its heading rows on the data
        // sheet.
        drawings = drawings || !book.sheets[i].shapes.empty();
        // The name is refused even in a workbook without drawings, so adding a shape later cannot
        // make a valid workbook unsavable.
        if (SameName(name, kDrawingDataSheet))
            return Fail(error,
                        std::string("the worksheet name ") + kDrawingDataSheet + " is kept for drawings");
    }

    // Declared before wb and so destroyed after it: on an early return the workbook is closed
    // while file still exists.
    AtomicFile file(path);
    if (!file.IsOpen())
        return Fail(error, "cannot write beside " + path);
    // The library's own scratch files go into the target's directory. A bare file name has no
    // directory part, so "." stands in for it.
    std::string tmpdir = SplitPath(file.Target()).dir;
    if (tmpdir.empty())
        tmpdir = ".";
    lxw_workbook_options options{};
    options.tmpdir = tmpdir.data();
    // Allows the zip container to grow past the 4 GB limits of the plain format.
    options.use_zip64 = LXW_TRUE;
    std::unique_ptr<lxw_workbook, WorkbookCloser> wb(workbook_new_opt(file.TempPath().c_str(), &options));
    if (!wb)
        return Fail(error, "cannot make the workbook " + path);

    FormatCache formats(wb.get());
    // All worksheets are added before any is filled, in the book's order, so sheets[i] belongs to
    // book.sheets[i] and the data sheet comes last among the tabs.
    std::vector<lxw_worksheet*> sheets;
    for (const Worksheet& ws : book.sheets)
        sheets.push_back(workbook_add_worksheet(wb.get(), ws.name.c_str()));
    lxw_worksheet* data = drawings ? workbook_add_worksheet(wb.get(), kDrawingDataSheet) : nullptr;
    if (std::find(sheets.begin(), sheets.end(), nullptr) != sheets.end() || (drawings && !data))
        return Fail(error, "cannot add the worksheets to " + path);

    // Runs on across worksheets: if the first has two shapes, they take columns 0 to 3 and the
    // next worksheet's first shape starts at 4.
    int dataCol = 0;
    int errors = 0;
    bool shown = false;
    for (std::size_t i = 0; i < book.sheets.size(); ++i) {
        const Worksheet& ws = book.sheets[i];
        lxw_worksheet* sheet = sheets[i];
        for (const auto& [row, height] : ws.RowHeights())
            if (worksheet_set_row(sheet, lxw_row_t(row), height, nullptr))
                return Fail(error, "a row height of " + ws.name + " cannot be written");
        for (const auto& [col, width] : ws.ColWidths())
            if (worksheet_set_column(sheet, lxw_col_t(col), lxw_col_t(col), width, nullptr))
                return Fail(error, "a column width of " + ws.name + " cannot be written");
        for (const auto& [at, cell] : ws.Cells())
            if (lxw_error e = WriteCell(sheet, at.first, at.second, cell, formats, errors))
                return Fail(error, "cell " + CellName(at.first, at.second) + " of " + ws.name +
                                       " cannot be written: " + lxw_strerror(e));
        // The library opens the workbook on its first worksheet unless told otherwise, and a
        // hidden one cannot be active, so the first visible worksheet is activated instead.
        if (ws.hidden)
            worksheet_hide(sheet);
        else if (!shown) {
            worksheet_activate(sheet);
            shown = true;
        }
        if (!ws.shapes.empty())
            if (lxw_error e = InsertDrawingChart(wb.get(), sheet, ws, dataCol))
                return Fail(error, "the drawing of " + ws.name + " cannot be written: " + lxw_strerror(e));
    }
    // Excel needs at least one visible worksheet. The data sheet does not count, being hidden
    // below.
    if (!shown)
        return Fail(error, "a workbook needs a worksheet that is not hidden");
    if (data) {
        if (lxw_error e = WriteDrawingData(data, book))
            return Fail(error, std::string("the drawings cannot be written: ") + lxw_strerror(e));
        worksheet_hide(data);
    }
    // workbook_close frees the workbook whether or not it succeeds, so ownership is given up
    // first; otherwise the closer would free it a second time.
    const lxw_error closed = workbook_close(wb.release());
    if (closed != LXW_NO_ERROR)
        return Fail(error, "cannot write " + path + ": " + lxw_strerror(closed));
    // The error formulas exist in the file only after the close, and must be turned into error
    // cells before Commit puts the file in place. Without errors this pass is skipped.
    if (errors && !WriteErrorCells(file.TempPath()))
        return Fail(error, "cannot write the error cells of " + path);
    if (!file.Commit())
        return Fail(error, "cannot replace " + path);
    return true;
}

}  // namespace platform
