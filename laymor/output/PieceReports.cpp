/*
 * Prints a piece's data sheet and its grading sheet, text first and drawings after. The two job
 * functions open the printer document or the text file and set the starting page number in
 * ReportState(); the report functions then write line by line, with the line counter in that
 * shared state as the cursor that frames and drawings are placed from. Field values come from the
 * dialog's controls, while the geometry comes from the piece records of Marker(). Drawings pass
 * through one mapping from piece units to page pixels, so the outlines, net outlines and internals
 * of a drawing line up.
 */
#include "laymor/output/PieceReports.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/internals/InternalsChange.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/orders/MeasureTally.h"
#include "laymor/output/PieceInternalsDrawing.h"
#include "laymor/output/ReportInternals.h"
#include "laymor/output/ReportOutput.h"
#include "platform/resources.h"

namespace laymor {

namespace {

// Serves both as the smallest buffer that counts and as the smallest extent that can be scaled
// without dividing by almost zero.
constexpr double kTol = 0.001;

// The fallback is used when the string resource can't be loaded, so a heading still has some text.
std::string Res(int id, const char* fallback) { return platform::LoadResString(id).value_or(fallback); }
// Text shorter than n comes back whole, since substr stops at the end of the string.
std::string Cut(const std::string& text, std::size_t n) { return text.substr(0, n); }

// Null stands for an index outside the table as well as for an empty slot in it, so callers need
// just the one test.
const PieceRecord* PieceOf(int index)
{
    const MarkerState& m = Marker();
    if (index < 0 || index >= m.Pieces.count)
        return nullptr;
    return m.Pieces.handles[static_cast<std::size_t>(index)];
}

// A negative size counts here too, as the size is taken without its sign. The net outline must
// exist because the drawing code goes on to use it. The size table of the grading report asks for
// a positive size on top of this.
bool Buffered(const PieceRecord* p)
{
    return p->bufferCode != 100 && std::fabs(p->bufferSize) > kTol && p->netOutline != nullptr;
}

bool Ticked(const platform::Dialog& d, int id) { return d.IsDlgButtonChecked(id) == platform::BST_CHECKED; }

// A label of the window at column 1 (at most labelMax characters) and its value three
// columns after it (at most valueMax).
void DialogPair(const platform::Dialog& d, int labelId, std::size_t labelMax, const std::string& value,
                std::size_t valueMax, int width)
{
    const std::string label = Cut(d.GetDlgItemText(labelId), labelMax);
    ReportText(label, 1, width);
    ReportSeparator();
    // The value follows the cut label, not the full one: a label of 6 characters puts the value at
    // column 9.
    ReportText(Cut(value, valueMax), static_cast<int>(label.size()) + 3, width);
    ReportNextLine();
}

// Maps piece coordinates to page pixels. Page y grows downwards, so y is subtracted from the base
// line yb: with scale 2, xo 100, xmin 10, yb 500 and ymin 0, the point (15, 20) lands at (110,
// 460).
struct PageMap {
    int xo, yb;
    double scale, xmin, ymin;
    platform::Point operator()(double x, double y) const
    {
        return {xo + static_cast<int>(scale * (x - xmin)), yb - static_cast<int>(scale * (y - ymin))};
    }
};

void Stroke(platform::DC& dc, const PageMap& at, double x0, double y0, double x1, double y1)
{
    dc.MoveTo(at(x0, y0));
    dc.LineTo(at(x1, y1));
}

// Strokes the points as one polyline. Nothing is drawn for a null piece or one with fewer than two
// points.
void DrawOutline(platform::DC& dc, const PageMap& at, const PieceRecord* p, bool open)
{
    if (p == nullptr || p->pointCount < 2)
        return;
    const InterfacePoint* pts = p->Points();
    std::vector<platform::Point> line;
    line.reserve(static_cast<std::size_t>(p->pointCount) + 1);
    // A closed outline starts at its last point, which supplies the closing side: 4 corners give 5
    // polyline points, while an open line of 4 points stays at 4.
    if (!open)
        line.push_back(at(pts[p->pointCount - 1].x, pts[p->pointCount - 1].y));
    for (int i = 0; i < p->pointCount; ++i)
        line.push_back(at(pts[i].x, pts[i].y));
    dc.Polyline(line);
}

// Draws a piece's internals in plain strokes, calling itself for contours so that internals held
// by an inner contour appear as well.
void DrawInternals(platform::DC& dc, const PageMap& at, const PieceRecord* p)
{
    if (!HasEntries(p->internals))
        return;
    for (const InternalObject& o : *p->internals) {
        switch (o.kind) {
        // A cross centred on the point; x2 is its full width, so 1.2 gives arms of 0.6 each way.
        case InternalButton: {
            const double h = std::fabs(o.x2) / 2.0;
            Stroke(dc, at, o.x - h, o.y, o.x + h, o.y);
            Stroke(dc, at, o.x, o.y - h, o.x, o.y + h);
            break;
        }
        // These kinds leave no mark in the drawing; without their own cases they would fall to the
        // default and be stroked as lines.
        case InternalText:
        case InternalBaseLine:
        case NotchPlain: break;
        case InternalCircle: {
            const double r = std::fabs(o.size);
            const platform::Point a = at(o.x - r, o.y + r), b = at(o.x + r, o.y - r);
            platform::PenScope penScope(&dc);
            // With a null brush the ellipse is not filled, so lines drawn earlier inside the
            // circle stay visible.
            penScope.SelectBrush(platform::Brush{platform::BS_NULL, platform::RGB(0, 0, 0)});
            dc.Ellipse({a.x, a.y, b.x, b.y});
            break;
        }
        // For an arc, x2 and y2 hold the start and end angles in radians, not a second point.
        case InternalArc: {
            const double r = o.size;
            double a1 = o.x2, a2 = o.y2;
            // A negative radius reverses the direction, hence the swapped angles. The end points
            // below still use the signed radius, which puts them on the far side of the centre.
            if (r < 0)
                std::swap(a1, a2);
            const platform::Point tl = at(o.x - r, o.y + r), br = at(o.x + r, o.y - r);
            // The corners are sorted because a negative radius exchanges them.
            dc.Arc({std::min(tl.x, br.x), std::min(tl.y, br.y), std::max(tl.x, br.x), std::max(tl.y, br.y)},
                   at(o.x + r * std::cos(a1), o.y + r * std::sin(a1)),
                   at(o.x + r * std::cos(a2), o.y + r * std::sin(a2)));
            break;
        }
        case InternalDartPoint: {
            // The leg strokes are worked out elsewhere in piece coordinates; the two callbacks
            // turn them into page moves and lines.
            DartLegStrokes({o.x, o.y}, {o.x2, o.y2}, {o.dartX, o.dartY},
                           {[&](double x, double y) { dc.MoveTo(at(x, y)); },
                            [&](double x, double y) { dc.LineTo(at(x, y)); }});
            // The drill cross depends on the marker's display flags. Its arms are the full |size|
            // long, unlike the button's, which are half of x2.
            if (IsModeVisible(o.modeCode, Marker().MarkerDisplayFlags)) {
                InterfacePoint drill;
                GetDartDrillPoint({o.x, o.y}, {o.x2, o.y2}, {o.dartX, o.dartY}, o.size2, &drill, -1);
                const double h = std::fabs(o.size);
                Stroke(dc, at, drill.x - h, drill.y, drill.x + h, drill.y);
                Stroke(dc, at, drill.x, drill.y - h, drill.x, drill.y + h);
            }
            break;
        }
        case InternalContour:
            // A contour without a record is skipped here, because its isOpen is read before
            // DrawOutline could test for null.
            if (o.contour != nullptr) {
                DrawOutline(dc, at, o.contour, o.contour->isOpen != 0);
                DrawInternals(dc, at, o.contour);
            }
            break;
        // The remaining kinds are drawn as a straight line between their two points.
        default: Stroke(dc, at, o.x, o.y, o.x2, o.y2); break;
        }
    }
}

}  // namespace

void DrawPieceOnPage(platform::DC& dc, const PieceRecord* piece, int withInternals, int xOrigin, int yBase,
                     double scale, double xmin, double ymin)
{
    if (piece == nullptr)
        return;
    const PageMap at{xOrigin, yBase, scale, xmin, ymin};
    DrawOutline(dc, at, piece, piece->isOpen != 0);
    // The net outline is drawn closed even when the piece's own outline is open.
    if (Buffered(piece))
        DrawOutline(dc, at, piece->netOutline, false);
    if (withInternals)
        DrawInternals(dc, at, piece);
}

void DrawPieceInBox(platform::DC& dc, const PieceRecord* piece, int withInternals, int x0, int x1, int y0,
                    int y1)
{
    const int w = x1 - x0, h = y1 - y0;
    if (piece == nullptr || w < 20 || h < 20)
        return;
    double bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    GetPieceBounds(piece, &bx0, &by0, &bx1, &by1);
    const double bw = bx1 - bx0, bh = by1 - by0;
    if (bw < kTol || bh < kTol)
        return;
    // The tighter direction sets one scale for both, which keeps the proportions. A piece of 50 x
    // 50 in a box of 200 x 100 gets min(4, 2) = 2 and is drawn 100 pixels square.
    const double scale = std::min(w / bw, h / bh);
    // The unused pixels are split evenly; in that example 100 are left across, so the piece starts
    // 50 to the right of x0.
    const int xo = x0 + (w - static_cast<int>(bw * scale)) / 2;
    const int yb = y1 - (h - static_cast<int>(bh * scale)) / 2;
    DrawPieceOnPage(dc, piece, withInternals, xo, yb, scale, bx0, by0);
}

// Writes at the current line of the report state, so the caller must have set the line counter and
// opened the page or file. An index without a piece prints nothing.
void PrintPieceReport(const platform::Dialog& d, int pieceIndex)
{
    const PieceRecord* p = PieceOf(pieceIndex);
    if (p == nullptr)
        return;
    ReportValues& r = ReportState();
    const MarkerState& m = Marker();
    // A file gets at least 80 columns, however few the report state holds.
    const int w = r.toFile ? std::max(r.charsPerLine, 80) : r.charsPerLine;
    // The text block is 50 columns wide and sits at the right in a right-to-left layout, at the
    // left otherwise. The drawing takes the space on the other side.
    const int blockLeft = r.rtl ? (w - 50) * r.charWidth : 2;
    const int blockRight = r.rtl ? FrameRight(w) : 50 * r.charWidth + 8;
    for (int i = 0; i < 3; ++i)
        ReportLineEnd();
    ReportText(Cut(Res(10051, "Laymor"), 49), 1, w);
    ReportLineEnd();
    ++r.line;
    ReportText(Cut(Res(10276, "PIECE INFO"), 49), 1, w);
    ReportDateAndUnits(1, w);
    ReportLineEnd();
    ReportLineEnd();
    // Remembered before the text is written, because the frame sides and the drawing both start
    // from this height later.
    const int top = LineBottom(r.line);
    ReportHRule(blockLeft, blockRight, top);
    ++r.line;
    ReportStyleFileLine(w, p->styleIndex);
    ReportStyleLine(w, p->styleIndex);
    if (m.GarmentEdition && p->sizeIndex >= 0) {
        DialogPair(d, 20002, 26, d.GetDlgItemText(1101), 8, w);
    }
    ReportLabeledValue(61233, w, d.GetDlgItemText(1100), 0);
    ReportLabeledValue(10296, w, d.GetDlgItemText(1103), 1);
    ReportLabeledValue(10297, w, d.GetDlgItemText(1104), 1);
    DialogPair(d, 116, 19, d.GetDlgItemText(1102), 5, w);
    if (Buffered(p))
        DialogPair(d, 142, 19, d.GetDlgItemText(1112), 12, w);
    DialogPair(d, 1123, 19, d.GetDlgItemText(1125), 12, w);
    DialogPair(d, 1118, 19, d.GetDlgItemText(1119), 12, w);
    ReportSideLine(w, p->flags);
    ReportLineEnd();
    // The ticked button's own caption is printed as the value; 4631 stands when neither of the
    // other two is ticked.
    const int flip = Ticked(d, 4632) ? 4632 : Ticked(d, 4633) ? 4633 : 4631;
    DialogPair(d, 4115, 79, d.GetDlgItemText(flip), 79, w);
    ReportLineEnd();
    // Tested in order, with 1107 as the choice when none of the other three is ticked.
    const int rotation = Ticked(d, 1105) ? 1105 : Ticked(d, 1106) ? 1106 : Ticked(d, 1108) ? 1108 : 1107;
    DialogPair(d, 20005, 39, d.GetDlgItemText(rotation), 39, w);
    ReportLineEnd();
    // The frame needs the final line position, so it is closed after the last field. A text file
    // gets a line end in place of frame and drawing.
    if (!r.toFile) {
        ++r.line;
        const int bottom = LineTop(r.line);
        ReportFrameSides(blockLeft, blockRight, top, bottom);
        // One character's width separates the drawing from the text block.
        const int x0 = r.rtl ? 2 : blockRight + r.charWidth;
        const int x1 = r.rtl ? blockLeft - r.charWidth : std::min(FrameRight(w), r.pageWidth - 1);
        if (r.printerDc != nullptr)
            DrawPieceInBox(*r.printerDc, p, 1, x0, x1, top, r.line * r.lineHeight + r.lineHeight / 2);
        ++r.line;
    } else {
        ReportLineEnd();
    }
    if (HasEntries(p->internals) || HasEntries(p->holes)) {
        r.pageNumber = 1;
        // The tally serves this one table: reset, given the unit factors, filled from the piece,
        // printed and then freed.
        MeasureTally tally;
        ResetMeasureTally(tally);
        tally.linearFactor = GetLinearUnitFactor();
        tally.areaFactor = GetAreaUnitFactor();
        TallyPieceInternals(tally, p, 1, 1);
        PrintInternalsTable(tally, 0, w);
        FreeMeasureTally(tally);
    }
}

// Gathers the records that share the selected piece's style and piece number, lists them as sizes
// and draws them nested. Unlike the piece report it sets the starting line itself.
void PrintGradingReport(const platform::Dialog& d, int pieceIndex)
{
    const PieceRecord* selected = PieceOf(pieceIndex);
    if (selected == nullptr)
        return;
    ReportValues& r = ReportState();
    const MarkerState& m = Marker();
    const int w = r.charsPerLine;
    const int tw = std::min(w, 65);
    const int left = r.rtl ? (w - 65) * r.charWidth : 2;
    const int right = r.rtl ? FrameRight(w) : 65 * r.charWidth + 8;
    r.line = 1;
    ReportText(Cut(Res(10051, "Laymor"), 49), 1, w);
    ++r.line;
    ReportText(Cut(Res(10277, "GRADING PIECE INFO"), 49), 1, w);
    ReportDateAndUnits(1, tw);
    const int top = LineTop(r.line);
    ReportHRule(left, right, top);
    ++r.line;

    std::vector<const PieceRecord*> sizes;
    int quantities = 0;
    // The box starts inside out, so the first record's bounds replace all four values.
    double ex0 = std::numeric_limits<double>::max(), ey0 = ex0, ex1 = -ex0, ey1 = -ex0;
    for (int k = 0; k < m.Pieces.count; ++k) {
        const PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(k)];
        // The selected record passes this test too, so it appears among its own sizes.
        if (p == nullptr || p->styleIndex != selected->styleIndex || p->pieceNumber != selected->pieceNumber)
            continue;
        sizes.push_back(p);
        quantities += p->quantity;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        GetPieceBounds(p, &x0, &y0, &x1, &y1);
        // The box grows to hold every size, as the nest below needs one scale and one origin for
        // them all.
        ex0 = std::min(ex0, x0);
        ey0 = std::min(ey0, y0);
        ex1 = std::max(ex1, x1);
        ey1 = std::max(ey1, y1);
    }
    ReportStyleFileLine(w, selected->styleIndex);
    ReportStyleLine(w, selected->styleIndex);
    ReportLabeledValue(61233, w, d.GetDlgItemText(4011), 0);
    ReportLabeledValue(10296, w, d.GetDlgItemText(4023), 1);
    ReportLabeledValue(10297, w, d.GetDlgItemText(4024), 1);
    ReportSideLine(w, selected->flags);
    ReportSizesAndPieces(w, static_cast<int>(sizes.size()), quantities);

    // The size table.
    ReportHRule(left, right, LineTop(r.line));
    const struct {
        std::string text;
        int from, to;
    } headings[] = {{Res(10310, "Size name"), 1, 10},
                    {d.GetDlgItemText(20002), 11, 20},
                    {Res(10244, "Area"), 21, 35},
                    {Res(61232, "Perimeter"), 36, 50},
                    {Res(10272, "Buffer size"), 51, 65}};
    // Separators go between headings, so the first has none before it.
    bool first = true;
    for (const auto& h : headings) {
        if (!first)
            ReportSeparator();
        first = false;
        ReportTextInColumn(h.text, h.from, h.to, w);
    }
    ReportLineEnd();
    ++r.line;
    ReportHRule(left, right, LineTop(r.line));
    const double lf = GetLinearUnitFactor(), af = GetAreaUnitFactor();
    char text[64];
    for (const PieceRecord* p : sizes) {
        // Both indices are checked before the style table is read; a record with either out of
        // range is listed with an empty name.
        const std::string name =
            p->styleIndex >= 0 && p->styleIndex < m.Styles.count && p->sizeIndex >= 0 &&
                    p->sizeIndex < m.Styles.styles[static_cast<std::size_t>(p->styleIndex)].sizeCount
                ? m.Styles.styles[static_cast<std::size_t>(p->styleIndex)]
                      .sizes[static_cast<std::size_t>(p->sizeIndex)]
                      .name
                : "";
        ReportText(name, 1, w);
        ReportSeparator();
        std::snprintf(text, sizeof text, "%5d", p->quantity);
        ReportText(text, 12, w);
        ReportSeparator();
        // The sign of the area is dropped before it is converted to the report's unit.
        std::snprintf(text, sizeof text, "%9.2f", std::fabs(p->area) / af);
        ReportText(text, 22, w);
        ReportSeparator();
        std::snprintf(text, sizeof text, "%9.2f", p->perimeter / lf);
        ReportText(text, 37, w);
        // A row without a positive buffer ends after the perimeter, with neither separator nor
        // value for the last column.
        if (Buffered(p) && p->bufferSize > kTol) {
            ReportSeparator();
            std::snprintf(text, sizeof text, "%9.2f", p->bufferSize / lf);
            ReportText(text, 52, w);
        }
        ReportNextLine();
    }
    ReportFrameSides(left, right, top, LineTop(r.line));

    // The grading nest: every size's outline over the others from the common origin.
    if (r.toFile || r.printerDc == nullptr || sizes.empty())
        return;
    // The nest starts a line and a half below the table and stops one line above the page's bottom
    // edge. A long table can use up that space, in which case nothing is drawn.
    const int y0 = LineTop(r.line) + r.lineHeight + r.lineHeight / 2;
    const int y1 = r.pageHeight - r.lineHeight;
    const int x0 = left, x1 = std::min(right, r.pageWidth);
    const double ew = ex1 - ex0, eh = ey1 - ey0;
    if (ew < kTol || eh < kTol || y1 - y0 < 1)
        return;
    const double scale = std::min((y1 - y0) / eh, (x1 - x0) / ew);
    // The scale is not positive when the page leaves no width between x0 and x1.
    if (scale <= 0)
        return;
    const int xo = x0 + ((x1 - x0) - static_cast<int>(ew * scale)) / 2;
    const int yb = y1 - ((y1 - y0) - static_cast<int>(eh * scale)) / 2;
    // Passing the same ex0 and ey0 for all sizes keeps their offsets to each other; subtracting
    // each size's own minimum would push them all into one corner. Internals are left out.
    for (const PieceRecord* p : sizes)
        DrawPieceOnPage(*r.printerDc, p, 0, xo, yb, scale, ex0, ey0);
}

int PrintPieceReportJob(const platform::Dialog& dialog, int pieceIndex)
{
    ReportValues& r = ReportState();
    if (r.toFile) {
        // The file functions take a window they may change, while the report itself just reads the
        // dialog.
        platform::Window* owner = const_cast<platform::Dialog*>(&dialog);
        if (!AskReportFile(owner)) {
            // Cancelling the file question clears the flag, so a later job does not start out as a
            // file job.
            r.toFile = 0;
            return 0;
        }
        if (!OpenReportFile(owner))
            return 0;
        // The piece report counts on from this line, so it has to be set before the call.
        r.line = 0;
        r.pageNumber = 1;
        PrintPieceReport(dialog, pieceIndex);
        CloseReportFile();
        return 1;
    }
    ReportPrintJob job(Res(10051, "Laymor"));
    if (!job.Started())
        return 0;
    r.line = 0;
    r.pageNumber = 1;
    PrintPieceReport(dialog, pieceIndex);
    return job.End() ? 1 : 0;
}

int PrintGradingReportJob(const platform::Dialog& dialog, int pieceIndex)
{
    // Cleared first, because the report skips its nest of outlines when the flag is set.
    ReportState().toFile = 0;
    ReportPrintJob job(Res(10051, "Laymor"));
    if (!job.Started())
        return 0;
    ReportState().pageNumber = 1;
    PrintGradingReport(dialog, pieceIndex);
    return job.End() ? 1 : 0;
}

}  // namespace laymor
