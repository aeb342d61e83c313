/*
 * Prints the marker, single pieces and a copy of a window on paper, either fitted to the page or
 * tiled at a fixed scale. PrintMarkerDocument opens the document and fills the shared PrintJob()
 * with its DC, size and resolution; the page loops then set the world window for a page and call a
 * drawing function that reads this window back to decide what is shown. While they run, the board
 * transform is switched to paper and restored afterwards. Cancelling sets a flag in PrintJob()
 * that is tested between pages.
 */
#include "laymor/output/PrintPage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/output/DrawColors.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/output/MarkerPlot.h"
#include "laymor/output/PieceInternalsDrawing.h"
#include "laymor/output/PieceLabels.h"
#include "laymor/output/PieceOutlineDrawing.h"
#include "laymor/output/ReportOutput.h"
#include "laymor/output/StripesAndFabric.h"
#include "platform/StateReset.h"
#include "platform/focus.h"
#include "platform/paths.h"

namespace laymor {

namespace {

// Tolerance in centimetres for positions and lengths; scales below it are treated as zero.
constexpr double kTol = 0.001;

// How far beyond the page an item may lie and still be drawn (cm).
constexpr double kOffPageMargin = 10.0;

// The part of the marker on the current page. It is whatever the page loop last passed to
// SetWorldWindow, so that call must come before the drawing.
CDoubleRect PageWindow()
{
    CDoubleRect a;
    GetWorldWindow(&a.xmin, &a.ymin, &a.xmax, &a.ymax);
    return a;
}

void WorldLine(platform::DC& dc, double x0, double y0, double x1, double y1)
{
    WorldMoveTo(dc, x0, y0);
    WorldLineTo(dc, x1, y1);
}

// The nearest colour the device shows: pages are drawn in full colour, so the colour itself.
platform::Color DeviceColor(platform::Color c) { return c & 0xFFFFFFu; }

// Draws one item (all its fold copies) with the printer's pens.
void PrintItem(platform::DC& dc, int i, int outlineWidth, const platform::Rect& clip, int fabricMode,
               platform::Color background)
{
    MarkerState& m = Marker();
    PlacedItem& item = *ItemAt(i);
    const bool block = (item.flags & ItemIsBlock) != 0 || item.piece->isBlock;
    // The state before fold copies are made; every MakeFoldCopy and EndFoldCopy below gets this
    // same copy.
    const PlacedItem saved = item;
    // An item with no folds still needs one pass, hence the lower limit of 1.
    const int copies = std::max(1, GetFoldFactor(i));
    // Counts down so that copy 0, the item itself, is drawn last and lies over its fold copies: a
    // factor of 3 draws 2, 1, 0.
    for (int j = copies - 1; j >= 0; --j) {
        if (j >= 1)
            MakeFoldCopy(i, j, saved);
        ScratchPiece placed;
        PieceRecord* piece = placed.get();
        if (piece == nullptr || !GetPlacedOutline(piece, i, 0)) {
            // The fold copy has to be ended on this way out too, before going on to the next one.
            EndFoldCopy(i, j, saved);
            continue;
        }
        if (!block && fabricMode > FabricViewBackground) {
            int material = MarkerMaterials().find_material(item.piece->material);
            // A material that isn't found gives a negative index, which is replaced by the first
            // material.
            material = std::max(material, 0);
            // The stripe offset is measured from the start of the stripes and handed on in the
            // matched mode alone.
            double offset[2] = {item.piece->stripeOffsetX - m.Stripes.xStart,
                                item.piece->stripeOffsetY - m.Stripes.yStart};
            std::vector<platform::Point> region;
            for (int k = 0; k < piece->pointCount; ++k)
                region.push_back({WorldToScreenX(piece->points[static_cast<std::size_t>(k)].x),
                                  WorldToScreenY(piece->points[static_cast<std::size_t>(k)].y)});
            // Fewer than three points enclose no area to clip to.
            if (region.size() >= 3) {
                dc.SelectClipPolygon(&region);
                DrawFabricTilesClipped(dc, material, 1, item.minX, item.minY, item.maxX, item.maxY,
                                       fabricMode == FabricViewMatched ? offset : nullptr);
                dc.SelectClipPolygon(nullptr);
                // The piece's polygon took the place of the page's clip, so the page's clip is set
                // again before the outline is drawn.
                dc.SelectClipRect(&clip);
            }
        }
        platform::Color color = platform::RGB(0, 0, 0);
        if (PrintJob().colorPrinting) {
            color = GetPlacedPieceColor(i);
            // A piece in the paper's own colour would vanish, so its colour is inverted: white
            // FFFFFF becomes black 000000.
            if (DeviceColor(color) == background)
                color = ~color & 0xFFFFFFu;
        }
        const platform::Pen thick{platform::PS_SOLID, outlineWidth, color};
        // Half the outline's width, rounded up: 3 gives 2 and 1 stays 1, so internals never get a
        // pen of width 0.
        const platform::Pen medium{platform::PS_SOLID, (outlineWidth + 1) / 2, color};
        const platform::Pen thin{platform::PS_SOLID, 1, color};
        const double sine = std::sin(item.transform.angle), cosine = std::cos(item.transform.angle);
        platform::PenScope penScope(&dc, thick);
        DrawPieceContoursSinCos(dc, piece, &item.transform, block ? 0 : 1, color, sine, cosine, 0);
        // The label goes on the item itself and not on its fold copies, so it is printed once;
        // blocks get none.
        if (j == 0 && !block) {
            dc.SelectPen(thin);
            DrawPieceLabelSinCos(dc, piece, i, color, sine, cosine);
        }
        dc.SelectPen(medium);
        DrawPieceInternalsSinCos(dc, piece, &item.transform, color, sine, cosine);
        if (j == 0 && MarkerPaint().BoardToolMode == kCutPlotOrderToolMode)
            DrawCutChainSinCos(dc, piece, &item.transform, &item.cutChain, 0, sine, cosine);
        ShowAllInternals(item.piece, nullptr);
        EndFoldCopy(i, j, saved);
    }
}

// The pixels a centimetre of marker takes on paper at factor k.
double PixelsPerCm(double k, int dpi) { return k * dpi / 2.54; }

// A piece record alone on the page the world window shows, drawn as a placed item is.
void PrintPieceRecord(PieceRecord* piece)
{
    // Uses a default placement and the sine and cosine of angle 0, so the record appears in its
    // own coordinates. The saved DC state brings back the pen that was selected before.
    platform::DC* device = PrintJob().dc;
    if (device == nullptr || piece == nullptr)
        return;
    platform::DC& dc = *device;
    const int saved = dc.SaveDC();
    const int w = PrintOutlinePenWidth(PrintJob().width, PrintJob().height, 0);
    const platform::Color color = platform::RGB(0, 0, 0);
    PlacementTransform none;
    dc.SelectPen({platform::PS_SOLID, w, color});
    DrawPieceContoursSinCos(dc, piece, &none, 1, color, 0.0, 1.0, 0);
    dc.SelectPen({platform::PS_SOLID, (w + 1) / 2, color});
    DrawPieceInternalsSinCos(dc, piece, &none, color, 0.0, 1.0);
    dc.RestoreDC(saved);
}

// Tiles of world size tw x th over the area from (x0, y0) to (x1, y1), below top pixels,
// each drawn by draw with its window; marks where four tiles meet. The tiles drawn.
int PrintTiles(double x0, double y0, double x1, double y1, double ppcX, double ppcY, int xFirst, int top,
               const std::function<bool()>& newPage, const std::function<void()>& draw)
{
    // Lays the area out as a grid of pages, draws each one and returns how many were drawn. The
    // first page must already be open; newPage is called before each later one, and its failure
    // ends the loop with the pages done so far.
    MarkerPrintJob& job = PrintJob();
    // The header may take at most half the page, so some room is left for the tile.
    top = std::clamp(top, 0, job.height / 2);
    // The viewport is the whole free page, so a tile's world size gives the scale exactly.
    const double tw = job.width / ppcX, th = (job.height - top) / ppcY;
    // The tolerance keeps rounding from adding an empty tile. With tiles of 20 cm, 45 cm need 3,
    // and 40 cm need 2 even if the sum comes out slightly above 40.
    const int nx = std::max(1, static_cast<int>(std::ceil((x1 - x0 - kTol) / tw)));
    const int ny = std::max(1, static_cast<int>(std::ceil((y1 - y0 - kTol) / th)));
    SetViewportRect(0, top, job.width, job.height);
    int pages = 0;
    for (int k = 0; k < nx * ny && !job.PrintAborted; ++k) {
        // Turns the running number into column and row. In a grid of 3 x 2, page 4 is column 1,
        // row 1 when x runs first, and column 2, row 0 otherwise.
        const int i = xFirst ? k % nx : k / ny, j = xFirst ? k / nx : k % ny;
        if (pages > 0 && !newPage())
            break;
        const double wx = x0 + i * tw, wy = y0 + j * th;
        // Set before draw, which takes its page limits from this window.
        SetWorldWindow(wx, wy, wx + tw, wy + th, 0);
        draw();
        if (job.dc != nullptr) {
            job.dc->SelectPen({platform::PS_SOLID, 1, platform::RGB(0, 0, 0)});
            for (int di = 0; di <= 1; ++di)
                for (int dj = 0; dj <= 1; ++dj) {
                    const int ci = i + di, cj = j + dj;
                    // Corners on the rim of the grid are left out, as no four sheets meet there. A
                    // grid of 3 x 2 has two inner corners, and each is printed on all four sheets
                    // around it so that they can be aligned.
                    if (ci > 0 && ci < nx && cj > 0 && cj < ny)
                        PrintRegisterMark(x0 + ci * tw, y0 + cj * th);
                }
        }
        ++pages;
        // The observer gets the count within this call, not the total of the document.
        if (job.pageObserver)
            job.pageObserver(pages);
    }
    return pages;
}

// The board transform set for paper while f runs, put back afterwards.
template <typename F>
int WithPrintTransform(F f)
{
    // A full copy, because the page loops change viewport and window as well as the fields set
    // here.
    const BoardTransformState kept = BoardTransform();
    BoardWindowState& board = Board();
    // The earlier value is kept and put back, so a hold that was already in force outlasts the
    // print.
    const bool held = board.holdTransform;
    board.holdTransform = true;
    BoardTransform().printJobActive = true;
    BoardTransform().pixelAspect = 1.0;
    const int pages = f();
    BoardTransform() = kept;
    board.holdTransform = held;
    // The items' screen rectangles depend on the transform, so they are worked out again once the
    // board's own is back.
    RefreshItemScreenRects();
    return pages;
}

// The length of marker printed: the used length in the garment edition, else the area.
double PrintedEnd()
{
    const MarkerState& m = Marker();
    const CDoubleRect a = GetNestingArea();
    // Kept above zero because the fitted scale divides by the printed length.
    const double used = std::max(GetMarkerUsedLength(1), kTol);
    // The used length is held between the area's left edge and the marker's length: with a marker
    // of 300 cm, a used length of 320 prints 300.
    return m.GarmentEdition ? std::min(std::max(used, a.xmin + kTol), m.MarkerLength) : a.xmax;
}

// The pixels a marker centimetre takes when a page of width x free pixels shows pageLength
// of it (the whole printed length when 0) across the marker's width, one scale both ways.
double FittedPixelsPerCm(double pageLength, int width, int free)
{
    const double length = pageLength <= kTol ? PrintedEnd() : pageLength;
    // The smaller factor lets both directions fit. For 600 cm of length on 3000 pixels and 150 cm
    // of width on 2000, it is min(5, 13.3) = 5 pixels per centimetre.
    return std::min(width / length, free / Marker().MarkerWidth);
}

// Pixels above the marker that the header lines take, printed into dc when it is a page.
int PrintHeaderLines(platform::DC& dc, int width, int height, const std::vector<std::string>& header)
{
    ReportValues& report = ReportState();
    // Runs even without header lines, so the report state points at this page and has its
    // character sizes set.
    StartReportPage(dc, width, height);
    for (const std::string& line : header)
        PrintWrappedText(report.charWidth, report.charsPerLine - 2, line);
    // Counts the lines after wrapping and adds half a line as a gap: 4 lines of 40 pixels give
    // 180.
    return header.empty() ? 0 : report.line * report.lineHeight + report.lineHeight / 2;
}

}  // namespace

int PrintInColourFor(const platform::PrinterDevice& printer, int printColor)
{
    // A negative colour count is accepted as colour, as is 8 or more; counts from 0 to 7 print
    // without colour.
    return printColor != 0 && (printer.colors < 0 || printer.colors > 7) ? 1 : 0;
}

bool CPrintAbortDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    // The path is shortened to 32 so that it fits the dialog's field.
    SetDlgItemText(2300, ShortenPathForDisplay(m_path, 32));
    platform::FocusControl(*this, platform::IDCANCEL);
    // False tells the dialog code that the focus has been set here and should stay on Cancel.
    return false;
}

// The dialog stays until the job ends.
void CPrintAbortDlg::OnCancel() { PrintJob().PrintAborted = 1; }

// Returns 1 while the job may go on. It has to be called between pages, since a click on Cancel
// gets through when the messages are pumped here.
int PrintAbortProc()
{
    MarkerPrintJob& job = PrintJob();
    if (!job.PrintAborted && job.AbortDialogWindow != nullptr)
        platform::PumpMessages();
    // The flag is read again after pumping, because OnCancel may have set it in the meantime.
    return job.PrintAborted ? 0 : 1;
}

void PrintRegisterMark(double x, double y)
{
    platform::DC* dc = PrintJob().dc;
    if (dc == nullptr)
        return;
    // Shares the plotter's mark size and falls back to 1 cm when none is set.
    const double size = PlotJob().PlotMarkSize > kTol ? PlotJob().PlotMarkSize : 1.0;
    const double h = size / 2;
    // One unbroken path: the four sides of a square centred on the point, then its diagonal from
    // lower left to upper right.
    WorldMoveTo(*dc, x - h, y - h);
    WorldLineTo(*dc, x + h, y - h);
    WorldLineTo(*dc, x + h, y + h);
    WorldLineTo(*dc, x - h, y + h);
    WorldLineTo(*dc, x - h, y - h);
    WorldLineTo(*dc, x + h, y + h);
}

int PrintMarkerTiles(double kx, double ky, int xFirst, const std::function<bool()>& newPage, int top,
                     int boundary)
{
    const MarkerState& m = Marker();
    MarkerPrintJob& job = PrintJob();
    // Without a DC, a marker, a usable page or a positive scale there is nothing to lay out, and
    // the result is 0 pages.
    if (job.dc == nullptr || !IsMarkerDefined() || job.width <= 1 || job.height <= 1 || kx < kTol ||
        ky < kTol)
        return 0;
    // A missing resolution counts as 300 dots per inch. At scale 1 this makes 300 / 2.54 = 118.11
    // pixels per centimetre.
    const int dpi = job.dpi > 0 ? job.dpi : 300;
    const double y0 = 0.0, y1 = m.MarkerWidth;
    return WithPrintTransform([&] {
        // The tiles cover the marker's full width and its printed length, and each page is drawn
        // with its joins marked.
        return PrintTiles(0.0, y0, PrintedEnd(), y1, PixelsPerCm(kx, dpi), PixelsPerCm(ky, dpi), xFirst, top,
                          newPage, [boundary] { PrintMarkerPage(1, boundary); });
    });
}

// The one job record of the program, created at the first call. Because it is shared,
// PrintJobActive guards it against a second job.
MarkerPrintJob& PrintJob()
{
    static MarkerPrintJob job;
    return job;
}
VELMORA_STATE_STRUCT(Drawing, PrintJob);

int PrintOutlinePenWidth(int printableWidth, int printableHeight, int fabricShown)
{
    // One pixel, plus one for each full 1000 pixels of the shorter side up to two, plus two over
    // fabric. A page of 2480 x 3508 gets 3, or 5 with fabric shown.
    return 1 + std::min(std::min(printableWidth, printableHeight) / 1000, 2) + (fabricShown ? 2 : 0);
}

// Draws what the current world window shows of the marker. Fabric goes down first, then the items,
// the lines over them and at last the borders, so later parts stay visible over earlier ones.
// pageJoin adds the lines where neighbouring pages meet, and frame switches all border lines.
void PrintMarkerPage(int pageJoin, int frame)
{
    platform::DC* device = PrintJob().dc;
    if (device == nullptr)
        return;
    platform::DC& dc = *device;
    MarkerState& m = Marker();
    const int saved = dc.SaveDC();
    int fabricMode = EffectiveFabricViewMode();
    const int w = PrintOutlinePenWidth(PrintJob().width, PrintJob().height, fabricMode > 0);
    const platform::Color background = DeviceColor(dc.GetBkColor());
    const CDoubleRect a = GetNestingArea();
    const CDoubleRect p = PageWindow();
    // The overlap of nesting area and page; drawing is clipped to it.
    const CDoubleRect shown{std::max(a.xmin, p.xmin), std::max(a.ymin, p.ymin), std::min(a.xmax, p.xmax),
                            std::min(a.ymax, p.ymax)};
    // Screen y grows downwards, so ymax gives the top edge. The extra pixels at the sides keep
    // lines that lie exactly on the border from being cut off.
    const platform::Rect clip{WorldToScreenX(shown.xmin) - 1, WorldToScreenY(shown.ymax) - 1,
                              WorldToScreenX(shown.xmax) + 2, WorldToScreenY(shown.ymin) + 2};
    dc.SelectClipRect(&clip);
    if (fabricMode == FabricViewBackground)
        DrawFabricTilesClipped(dc, 0, 1, shown.xmin, shown.ymin, shown.xmax, shown.ymax, nullptr);

    double r = 0.0;
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = *ItemAt(i);
        if (item.piece == nullptr || GetItemOutsideSide(i) != 0)
            continue;
        const double left = GetItemLeft(i), bottom = GetItemBottom(i), right = GetItemRight(i),
                     top = GetItemTop(i);
        // Updated before the page tests below, so r is the right end of all items that count,
        // including those on other pages. Every page thus agrees on where the marker ends.
        r = std::max(r, right);
        // An item with a fold code must touch the page itself; other items may lie up to the
        // margin outside it.
        if (item.foldCode > 0 && !(right >= p.xmin && left <= p.xmax && top >= p.ymin && bottom <= p.ymax))
            continue;
        // An item far off the page draws nothing on it (a label may reach a little beyond its
        // piece): the page's document stays the size of what it shows.
        if (right < p.xmin - kOffPageMargin || left > p.xmax + kOffPageMargin ||
            top < p.ymin - kOffPageMargin || bottom > p.ymax + kOffPageMargin)
            continue;
        // Painting may move the item's board rectangle, so the old one is put back afterwards.
        const BoardRect keep = item.boardRect;
        PrintItem(dc, i, w, clip, fabricMode, background);
        item.boardRect = keep;
    }

    DrawLinesOverMarker(dc);
    if (m.StripeAdjust)
        DrawStripes(dc, 1);

    const bool full = m.GarmentEdition != 0;
    const platform::Color marks = GetDrawColor(ColorSelectedPieces);
    // The dashed line marks the end of the used length, on the page that holds this position.
    if (frame && full && p.xmin - kTol < r && r < p.xmax + kTol) {
        dc.SelectPen({platform::PS_DASH, 1, marks});
        // An active nesting window limits the line to its own height, otherwise it spans the
        // marker's width.
        WorldLine(dc, r, std::max(m.NestingWindow.active ? m.NestingWindow.y0 : 0.0, p.ymin), r,
                  std::min(m.NestingWindow.active ? m.NestingWindow.y1 : m.MarkerWidth, p.ymax));
    }
    if (frame && pageJoin) {
        dc.SelectPen({platform::PS_DASHDOT, 1, marks});
        // A page edge is a join if it lies inside the printed part. With pages of 100 cm and items
        // up to 250, the first page gets a line at 100, the second at 100 and 200, and the third
        // at 200.
        if (a.xmin + kTol < p.xmax && p.xmax < r - kTol)
            WorldLine(dc, p.xmax, p.ymax, p.xmax, p.ymin);
        if (a.ymin + kTol < p.ymin && p.ymin < a.ymax - kTol)
            WorldLine(dc, p.xmax, p.ymin, p.xmin, p.ymin);
        if (a.xmin + kTol < p.xmin && p.xmin < r - kTol)
            WorldLine(dc, p.xmin, p.ymin, p.xmin, p.ymax);
        if (a.ymin + kTol < p.ymax && p.ymax < a.ymax - kTol)
            WorldLine(dc, p.xmin, p.ymax, p.xmax, p.ymax);
    }
    // Changed after the join lines, which are measured against the last item; the border and
    // window lines below use the area's end outside the garment edition.
    if (!full)
        r = a.xmax;
    if (frame) {
        dc.SelectPen({platform::PS_SOLID, 3, GetDrawColor(ColorMarkerBorders)});
        // In the garment edition the right border is drawn when the items reach the area's end;
        // otherwise the dashed line alone marks where they stop.
        if (p.xmin - kTol < r && r < p.xmax + kTol && (!full || std::fabs(r - a.xmax) <= kTol))
            WorldLine(dc, r, std::min(a.ymax, p.ymax), r, std::max(a.ymin, p.ymin));
        if (p.ymin < a.ymin + kTol && a.ymin - kTol < p.ymax)
            WorldLine(dc, std::min(a.xmax, p.xmax), a.ymin, std::max(a.xmin, p.xmin), a.ymin);
        if (p.xmin < kTol && p.xmax > -kTol)
            WorldLine(dc, a.xmin, std::max(a.ymin, p.ymin), a.xmin, std::min(a.ymax, p.ymax));
        if (p.ymin < a.ymax + kTol && a.ymax - kTol < p.ymax)
            WorldLine(dc, std::min(a.xmax, p.xmax), a.ymax, std::max(a.xmin, p.xmin), a.ymax);
        const NestingWindowValues& nw = m.NestingWindow;
        dc.SelectPen({platform::PS_SOLID, 1, marks});
        // A window edge is drawn when it lies more than the tolerance inside the marker and falls
        // on this page, so it doesn't double a border line.
        if (nw.active) {
            if (nw.y0 > kTol && p.ymin - kTol < nw.y0 && nw.y0 < p.ymax + kTol)
                WorldLine(dc, std::min(nw.x1, p.xmax), nw.y0, std::max(nw.x0, p.xmin), nw.y0);
            if (nw.x0 > kTol && p.xmin - kTol < nw.x0 && nw.x0 < p.xmax + kTol)
                WorldLine(dc, nw.x0, std::max(nw.y0, p.ymin), nw.x0, std::min(nw.y1, p.ymax));
            if (m.MarkerWidth - nw.y1 > kTol && p.ymin - kTol < nw.y1 && nw.y1 < p.ymax + kTol)
                WorldLine(dc, std::max(nw.x0, p.xmin), nw.y1, std::min(nw.x1, p.xmax), nw.y1);
            if (r - nw.x1 > kTol && p.xmin - kTol < nw.x1 && nw.x1 < p.xmax + kTol)
                WorldLine(dc, nw.x1, std::min(nw.y1, p.ymax), nw.x1, std::max(nw.y0, p.ymin));
        }
    }
    dc.RestoreDC(saved);
}

int PrintMarkerPages(double pageLength, const std::function<bool()>& newPage, int top, int boundary)
{
    const MarkerState& m = Marker();
    MarkerPrintJob& job = PrintJob();
    if (job.dc == nullptr || !IsMarkerDefined() || job.width <= 1 || job.height <= 1)
        return 0;
    const double end = PrintedEnd();
    const bool onePage = pageLength <= kTol;
    // In one page mode the step equals the whole length, so the loop below runs once.
    const double length = onePage ? end : pageLength;
    top = std::clamp(top, 0, job.height / 2);
    const double scale = FittedPixelsPerCm(pageLength, job.width, job.height - top);
    return WithPrintTransform([&] {
        // The viewport has the proportions of the part shown, which gives x and y the same scale
        // and may leave some of the paper empty.
        SetViewportRect(0, top, static_cast<int>(length * scale) - 1,
                        top + static_cast<int>(m.MarkerWidth * scale) - 1);
        int pages = 0;
        // With an end of 250 and a length of 100, pages start at 0, 100 and 200. The tolerance
        // prevents a further page for a remainder made by rounding.
        for (double x = 0.0; x < end - kTol && !job.PrintAborted; x += length) {
            if (pages > 0 && !newPage())
                break;
            SetWorldWindow(x, 0.0, x + length, m.MarkerWidth, 0);
            // A single page has no neighbours, so it is drawn without join lines.
            PrintMarkerPage(onePage ? 0 : 1, boundary);
            ++pages;
            if (job.pageObserver)
                job.pageObserver(pages);
        }
        return pages;
    });
}

int PrintMarkerDocument(const platform::PrinterDevice& printer, int multiPage, const std::string& title)
{
    // The other settings keep the request's defaults.
    MarkerPrintRequest request;
    request.multiPage = multiPage;
    return PrintMarkerDocument(printer, request, title);
}

namespace {

// One piece record alone: tiled at the fixed scale, else fitted to one page.
int PrintPiecePages(PieceRecord* piece, const MarkerPrintRequest& request, int top,
                    const std::function<bool()>& newPage)
{
    MarkerPrintJob& job = PrintJob();
    PlacementTransform none;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Notches are included, since they can reach beyond the outline and would otherwise be cut
    // off.
    GetPieceExtentsWithNotches(piece, &none, &x0, &y0, &x1, &y1);
    if (x1 - x0 < kTol || y1 - y0 < kTol)
        return 0;
    // A border of 1 cm on each side. FixedScalePrintPages adds the same 2 cm, so the two have to
    // be changed together.
    x0 -= 1.0, y0 -= 1.0, x1 += 1.0, y1 += 1.0;
    top = std::clamp(top, 0, job.height / 2);
    double ppcX = PixelsPerCm(request.scaleX, job.dpi), ppcY = PixelsPerCm(request.scaleY, job.dpi);
    // At the fitted scale the whole area fits into one tile, so the tiling code below prints a
    // single page.
    if (!request.fixedScale)
        ppcX = ppcY = std::min(job.width / (x1 - x0), (job.height - top) / (y1 - y0));
    if (ppcX < kTol || ppcY < kTol)
        return 0;
    return WithPrintTransform([&] {
        return PrintTiles(x0, y0, x1, y1, ppcX, ppcY, request.xDirection, top, newPage,
                          [piece] { PrintPieceRecord(piece); });
    });
}

}  // namespace

// Predicts the number of sheets before anything is printed; 0 means the request has no usable
// fixed scale. The count is a double, so a huge scale gives a large number and not an integer
// overflow.
double FixedScalePrintPages(const platform::PrinterDevice& printer, const MarkerPrintRequest& request)
{
    if (!request.fixedScale || !(request.scaleX > kTol && request.scaleY > kTol))
        return 0.0;
    const double dpi = printer.dpi > 0 ? printer.dpi : 300;
    // The page's size in centimetres of paper, to be compared with marker lengths multiplied by
    // the scale.
    const double pageX = std::max(printer.WidthPixels(), 1) * 2.54 / dpi;
    const double pageY = std::max(printer.HeightPixels(), 1) * 2.54 / dpi;
    // The tiles of an area at the scale, as PrintTiles lays them; continuous paper counts
    // the sheets its length would make, which also keeps that length within the device's.
    const auto tiles = [&](double along, double across) {
        // On a page 21 cm wide, 100 cm at scale 0.5 take ceil(49.999 / 21) = 3 sheets.
        const double nx = std::max(1.0, std::ceil((along * request.scaleX - kTol) / pageX));
        const double ny = std::max(1.0, std::ceil((across * request.scaleY - kTol) / pageY));
        return nx * ny;
    };
    double pages = 0.0;
    if (request.marker && IsMarkerDefined())
        pages += tiles(PrintedEnd(), Marker().MarkerWidth);
    for (PieceRecord* piece : request.pieces) {
        PlacementTransform none;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        GetPieceExtentsWithNotches(piece, &none, &x0, &y0, &x1, &y1);
        // Pieces without extent are left out, as PrintPiecePages prints nothing for them.
        if (x1 - x0 >= kTol && y1 - y0 >= kTol)
            pages += tiles(x1 - x0 + 2.0, y1 - y0 + 2.0);
    }
    return pages;
}

int PrintMarkerDocument(const platform::PrinterDevice& printer, const MarkerPrintRequest& request,
                        const std::string& title)
{
    const MarkerState& m = Marker();
    MarkerPrintJob& job = PrintJob();
    const bool marker = request.marker && IsMarkerDefined();
    // One job at a time, and it needs a marker or at least one piece. The test comes before any
    // change to the shared job, so a running print is not disturbed.
    if (job.PrintJobActive || (!marker && request.pieces.empty()))
        return 0;
    job.PrintRefused = 0;
    platform::PrinterDevice device = printer;
    // On continuous paper the sheet is widened to take the whole printed length, and never made
    // narrower than the printer's own. 320 cm at scale 0.5 are 1600 mm, which become 1602 with the
    // rounding up and the spare millimetre.
    if (marker && request.fixedScale && request.continuous)
        device.widthMm = std::max(
            printer.widthMm, static_cast<int>(std::ceil(PrintedEnd() * request.scaleX * 10.0 + kTol)) + 1);
    std::unique_ptr<platform::PrintDocument> doc = platform::StartPrintDocument(device, title);
    if (!doc || !doc->StartPage())
        return 0;
    // Points into the document, which owns the DC, so it must be cleared before the document is
    // gone.
    job.dc = &doc->Dc();
    job.width = device.WidthPixels();
    job.height = device.HeightPixels();
    job.dpi = device.dpi;
    // Cleared for the new job, since a cancelled one leaves its flag set.
    job.PrintAborted = 0;
    job.PrintJobActive = 1;
    std::unique_ptr<CPrintAbortDlg> abort;
    if (request.owner != nullptr) {
        abort = std::make_unique<CPrintAbortDlg>(request.path);
        if (abort->Create(std::string("ABORTDLG"), request.owner)) {
            abort->ShowWindow(platform::SW_SHOW);
            job.AbortDialogWindow = abort.get();
            // With the owner disabled, the messages pumped during the job can't start other work
            // in it.
            request.owner->EnableWindow(false);
        } else {
            // The job goes on without a cancel dialog. The empty pointer also tells the end of the
            // job that the owner was not disabled.
            abort.reset();
        }
    }
    // The order counts: a cancelled job stops before the current page is ended, and a new page
    // starts once the old one has ended properly.
    const auto newPage = [&] { return PrintAbortProc() && doc->EndPage() && doc->StartPage(); };
    // The header lines go above the marker on the first page (on every page of a tiled
    // print, so that each sheet tells what it belongs to); the marker keeps below them.
    const int top = PrintHeaderLines(doc->Dc(), job.width, job.height, request.header);
    const auto newPageWithHeader = [&] {
        if (!newPage())
            return false;
        // The height is not needed again, as the same lines on the same page size take the space
        // already measured in top.
        PrintHeaderLines(doc->Dc(), job.width, job.height, request.header);
        return true;
    };
    int pages = 0;
    if (marker && request.fixedScale) {
        pages = PrintMarkerTiles(request.scaleX, request.scaleY, request.xDirection, newPageWithHeader, top,
                                 request.boundary);
    } else if (marker) {
        const double free = std::max(job.height - top, 1);
        // The length at which the marker's width fills the free height: 150 cm on 3000 x 2000 free
        // pixels give 225 cm a page.
        const double pageLength = request.multiPage ? m.MarkerWidth * job.width / free : 0.0;
        pages = PrintMarkerPages(pageLength, newPage, top, request.boundary);
    }
    for (PieceRecord* piece : request.pieces) {
        // While no page has been drawn, the first one is still open and blank, so the piece goes
        // there without a new page.
        if (job.PrintAborted || (pages > 0 && !newPageWithHeader()))
            break;
        pages += PrintPiecePages(piece, request, top, newPageWithHeader);
    }
    ReportValues& report = ReportState();
    // Cleared before the report, which gets its DC through BeginReportPages.
    job.dc = nullptr;
    report.printerDc = nullptr;
    int reportPages = 0;
    bool ok = pages > 0;
    // The report follows on a fresh page, and just when something was drawn and the user has not
    // cancelled.
    if (ok && request.report && !job.PrintAborted) {
        ok = doc->EndPage() && doc->StartPage();
        if (ok) {
            // Starts at 1 for the page opened here; the report code holds the address so that it
            // can count the pages it adds.
            reportPages = 1;
            BeginReportPages(*doc, device.WidthPixels(), device.HeightPixels(), &reportPages);
            request.report();
            EndReportPages();
        }
    }
    if (abort) {
        // The owner is enabled before the dialog goes, so that it can become the active window
        // again.
        request.owner->EnableWindow(true);
        abort->DestroyWindow();
    }
    job.AbortDialogWindow = nullptr;
    job.PrintJobActive = 0;
    // A cancelled job ends normally: the pages done are printed. A job that started and
    // drew its pages but whose document the printer did not take is told apart from one
    // that never started.
    if (!ok || !doc->EndPage() || !doc->EndDoc()) {
        // Refused means that pages were drawn but the document did not go through; with no pages
        // drawn the flag stays 0.
        job.PrintRefused = pages > 0 ? 1 : 0;
        return 0;
    }
    return pages + reportPages;
}

int PrintScreenCopy(const platform::PrinterDevice& printer, platform::Window& window,
                    const std::string& title)
{
    MarkerPrintJob& job = PrintJob();
    if (job.PrintJobActive)
        return 0;
    job.PrintRefused = 0;
    platform::Bitmap screen;
    if (std::unique_ptr<platform::DC> dc = window.GetDC())
        screen = dc->ReadPixels();
    // The buffer must hold every pixel its size promises. The cast makes the product a size_t, so
    // it can't overflow as an int would.
    if (screen.IsNull() || screen.pixels.size() < static_cast<std::size_t>(screen.width) * screen.height)
        return 0;
    std::unique_ptr<platform::PrintDocument> doc = platform::StartPrintDocument(printer, title);
    if (!doc || !doc->StartPage())
        return 0;
    job.PrintAborted = 0;
    job.PrintJobActive = 1;
    // A printer of one bit a pixel keeps only what is white: light colours become white
    // first, so that they do not all print black.
    const bool lighten = printer.colors >= 0 && printer.colors < 4;
    // Each pixel becomes pure black or pure white. When lightening, a channel of 128 or more is
    // raised to 255 first: FFE0C0 turns white, while FF4000 keeps two dark channels and prints
    // black. Without it, white alone stays white.
    for (std::uint32_t& px : screen.pixels) {
        std::uint32_t rgb = px & 0xFFFFFFu;
        if (lighten)
            for (int shift = 0; shift < 24; shift += 8)
                if (((rgb >> shift) & 0xFFu) >= 128)
                    rgb |= 0xFFu << shift;
        px = 0xFF000000u | (rgb == 0xFFFFFFu ? 0xFFFFFFu : 0u);
    }
    // The copy gets the rectangle of the entire page, whatever the window's proportions.
    doc->Dc().DrawBitmap(screen, {0, 0, printer.WidthPixels(), printer.HeightPixels()});
    const bool printed = !job.PrintAborted && doc->EndPage() && doc->EndDoc();
    // A print the user cancelled is not reported as refused.
    job.PrintRefused = !printed && !job.PrintAborted ? 1 : 0;
    job.PrintJobActive = 0;
    return printed ? 1 : 0;
}

double MarkerPrintScale(const platform::PrinterDevice& printer, const MarkerPrintRequest& request)
{
    const MarkerState& m = Marker();
    if (!IsMarkerDefined() || m.MarkerWidth < kTol)
        return 0.0;
    // A fixed scale needs no measuring; the factor along x is the one returned.
    if (request.fixedScale)
        return request.scaleX;
    const int width = printer.WidthPixels(), height = printer.HeightPixels();
    int top = 0;
    if (!request.header.empty()) {
        // The header measured on a page that is never written, as the print measures it.
        const platform::PdfSurfaceFactory& factory = platform::CurrentPdfSurfaceFactory();
        if (factory) {
            const std::string scratch = platform::TempDirectory() + "/velmora-print-measure.pdf";
            platform::PdfSurface surface = factory(scratch, {width, height}, printer.dpi, "measure");
            if (surface.dc) {
                top = PrintHeaderLines(*surface.dc, width, height, request.header);
                // The report state still points at the scratch surface's DC, which is about to be
                // released.
                ReportState().printerDc = nullptr;
                // Discarded while its DC lives: the call goes through the DC.
                if (surface.discard)
                    surface.discard();
                surface.dc.reset();
            }
        }
    }
    // The same limit and the same page length formula as in the print itself, so the scale given
    // here matches the one on paper.
    top = std::clamp(top, 0, height / 2);
    const double free = std::max(height - top, 1);
    const double pageLength = request.multiPage ? m.MarkerWidth * width / free : 0.0;
    // The fitted pixels per centimetre divided by those at full size: 59.06 against 118.11 at 300
    // dpi is a scale of 0.5.
    return FittedPixelsPerCm(pageLength, width, height - top) / PixelsPerCm(1.0, printer.dpi);
}

}  // namespace laymor
