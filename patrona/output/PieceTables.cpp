/*
 * Lays out a grid of equal cells, one for each chosen piece in each chosen size, and prints it
 * over as many pages as it takes. The entry point opens the print job, hands its DC to the layout
 * routine, and then ends or drops the job by the result. The layout measures the largest piece,
 * turns that into a cell size in pixels for the layout mode, and fills rows from left to right and
 * top to bottom. The largest piece size is shared state that the cell drawing reads, so it is
 * changed for the run and put back on leaving.
 */
#include "patrona/output/PieceTables.h"

#include "patrona/output/PrintCell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PatternPrinting.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/gdi.h"
#include "platform/messagebox.h"

namespace {

// The floor of 2 keeps later sizes and limits built on the line height above zero even if the
// metrics report nothing.
int LineHeight(platform::DC& dc)
{
    const platform::TextMetrics tm = dc.GetTextMetrics();
    return std::max(2, tm.height + tm.externalLeading);
}

void Extents(Celement& piece, int allSizes, double& w, double& h)
{
    double x0, y0, x1, y1;
    piece.GetExtents(allSizes, x0, y0, x1, y1, 1, 0, 0, 1);
    w = x1 - x0, h = y1 - y0;
}

}  // namespace

// Expects a print job already started on dc. Returns 1 when the cells were gone through, 0 when
// there is nothing to draw, and -1 when the table was refused with a message. pages stays 0 unless
// the result is 1, and it counts the first page too.
int DrawPieceTablePages(platform::DC& dc, int layoutMode, double scale, int sizeChoice, int pieceChoice,
                        int& pages)
{
    pages = 0;
    CDesignContext& d = Design();
    // Written as a negated comparison so that a NaN scale is turned away along with zero and
    // negative ones.
    if (!d.PieceArray || !(scale > 0.0))
        return 0;
    const int pw = dc.GetDeviceCaps(platform::HORZRES) - 1;
    // The page's pixels over its world height give the scale; ph is what the cells may
    // fill once the footer has its room.
    const int pagePixelsH = dc.GetDeviceCaps(platform::VERTRES) - 1;
    int ph = pagePixelsH;
    // HORZSIZE is in millimetres, so this is the page width in centimetres divided by the scale: a
    // page 280 mm long at scale 0.5 spans 56 world units.
    const double pageW = dc.GetDeviceCaps(platform::HORZSIZE) * 0.1 / scale;
    const double pageH = dc.GetDeviceCaps(platform::VERTSIZE) * 0.1 / scale;
    const int current = d.CurrentPieceIndex;
    // Both the piece range and the size range below are half open: last and sizeLast are one past
    // the final index.
    int first = 0, last = d.PieceArray->GetCount(1);
    if (pieceChoice == TableCurrentPiece)
        first = current, last = current + 1;
    if (first < 0)
        return 0;
    const int sizeFirst = sizeChoice == TableAllSizes ? 0 : d.BaseSizeIndex;
    const int sizeLast = sizeChoice == TableAllSizes ? d.SizeCount : d.BaseSizeIndex + 1;
    int n = last - first;
    double W = 0.0, H = 0.0;
    if (pieceChoice == TablePiecesOnBoard) {
        // Starts below any real extent so that the first piece on the board sets both values. n is
        // recounted here because the range also holds pieces that are skipped.
        W = H = -1e35;
        n = 0;
        for (int i = first; i < last; ++i)
            if (Celement* p = d.PieceArray->GetAt(i); p && p->IsOnBoard()) {
                double w, h;
                Extents(*p, sizeChoice == TableAllSizes, w, h);
                W = std::max(W, w), H = std::max(H, h);
                ++n;
            }
        if (n == 0)
            return 0;
    } else if (pieceChoice == TableCurrentPiece) {
        Extents(*d.PieceArray->GetAt(current), sizeChoice == TableAllSizes, W, H);
    } else {
        ComputeLargestPieceSize(sizeChoice == TableAllSizes);
        W = PieceDrawingState().LargestPieceWidth, H = PieceDrawingState().LargestPieceHeight;
    }
    // The cells hold the largest piece with a tenth to spare; the print cell shows 1.05 times
    // the largest piece size, so while the cells are drawn that size is the cell's drawing
    // area over 1.05, which keeps true scale true. Afterwards it is the pieces' own.
    struct LargestSize {
        // keep copies W and H before they are enlarged below, and its destructor runs on every
        // return from here on, the refusal included. For a largest width of 20, W becomes 22 and
        // the shared width about 20.95, which times 1.05 is 22 again.
        double w, h;
        ~LargestSize()
        {
            PieceDrawingState().LargestPieceWidth = w, PieceDrawingState().LargestPieceHeight = h;
        }
    } keep{W, H};
    W *= 1.1, H *= 1.1;
    PieceDrawingState().LargestPieceWidth = W / 1.05, PieceDrawingState().LargestPieceHeight = H / 1.05;
    const int lh = LineHeight(dc), cw = std::max(2, dc.GetTextMetrics().aveCharWidth);
    // The style name is a footer of two lines on the first page and on every page of a
    // tiled cell.
    const std::string& style = DesignRecords().DesignName;
    if (!style.empty())
        ph -= 2 * lh;
    auto footer = [&] {
        if (!style.empty())
            dc.TextOut({2, ph + lh}, style);
    };
    const int extraH = 2 * lh + 4, extraW = 4;
    const double unit = LengthUnits().linear == 1 ? 0.1 : LengthUnits().linear == 3 ? 2.54 : 1.0;
    // At a scale the cells keep their size: one tiled over more pages than a print takes is
    // refused before anything is drawn (the sizes in pixels could not even be held).
    if (layoutMode == TableTrueScale || layoutMode == TableScalePerUnit) {
        const double factor = layoutMode == TableScalePerUnit ? unit : 1.0;
        const double across = std::ceil((pw * W / pageW * factor + extraW) / std::max(pw, 1));
        const double down = std::ceil((pagePixelsH * H / pageH * factor + extraH) / std::max(ph, 1));
        const double tiles = across * down * n * (sizeLast - sizeFirst);
        // Only a cell that needs more than one page can be refused; a long table of cells that
        // each fit a page passes. The negated comparison also refuses a count that is not a
        // number.
        if (across * down > 1.0 && !(tiles <= MaxPrintedPages)) {
            char text[200];
            std::snprintf(text, sizeof text,
                          "At a scale of %g the piece tables would take more than %.0f pages: choose a "
                          "smaller scale.",
                          scale, MaxPrintedPages);
            CallHook(ModelHooks().AppMessageBox, 0, std::string(text),
                     int(platform::MB_OK | platform::MB_ICONEXCLAMATION));
            return -1;
        }
    }
    // Truncation can bring a tiny piece or scale to zero pixels. Leaving then also protects the
    // division by cellH that follows.
    int cellH = int(pagePixelsH * H / pageH), cellW = int(pw * W / pageW);
    if (cellH <= 0 || cellW <= 0)
        return 0;
    const double m = double(cellW) / cellH;
    // These modes only shrink the cell. Width is limited first and height second, each time
    // deriving the other side from the ratio m; the second step can only narrow the cell further,
    // so the width limit still holds.
    if (layoutMode == TableCellPerPage || layoutMode == TableFewestPages) {
        if (cellW >= pw - 4)
            cellW = pw - 4, cellH = int(cellW / m);
        if (cellH >= ph - extraH)
            cellH = ph - extraH, cellW = int(cellH * m);
    }
    if (layoutMode == TableFewestPages && !(pieceChoice == TableCurrentPiece && sizeLast - sizeFirst == 1)) {
        const int cells = n * (sizeLast - sizeFirst);
        int r = 1;
        // Tries r cells to a row until one page holds them all or the cell is too small to read.
        // With pw 1000, ph 1400, a line height of 20, square cells and 6 to place, r = 1 holds 1,
        // r = 2 holds 4, and r = 3 gives drawings of 329 pixels, 3 by 3, which is enough.
        while (cellH >= 3 * lh && cellW >= 8 * cw && (ph / (cellH + extraH)) * (pw / (cellW + 4)) < cells) {
            ++r;
            cellW = pw / r - 4;
            cellH = int(cellW / m);
        }
    }
    if (layoutMode == TableScalePerUnit)
        cellH = int(cellH * unit), cellW = int(cellW * unit);
    // Added after all scaling, so the room for text and margin stays the same whatever the scale.
    cellH += extraH, cellW += extraW;

    // A page is changed only when something is to be drawn on the next one, so that no
    // empty page ends the job.
    pages = 1;
    footer();
    bool pending = false, tiled = false;
    // Must be called before each drawing: it carries out a page change left pending by the
    // previous cell or tile, and returns false when the new page could not be started.
    auto ready = [&] {
        if (!pending)
            return true;
        pending = false;
        if (!NewPrintPage())
            return false;
        ++pages;
        if (std::exchange(tiled, false))
            footer();
        return true;
    };
    int x = 0, y = 0;
    for (int i = first; i < last && !PrinterState().PrintAborted; ++i) {
        Celement* piece = d.PieceArray->GetAt(i);
        if (!piece || (pieceChoice == TablePiecesOnBoard && !piece->IsOnBoard()))
            continue;
        for (int s = sizeFirst; s < sizeLast && !PrinterState().PrintAborted; ++s) {
            if (!ready())
                break;
            const platform::Rect cell{x, y, x + cellW, y + cellH};
            // All cells share one size, so either every cell is tiled or none is, and x and y stay
            // 0 when tiling.
            if (cellW > pw || cellH > ph) {
                // A cell larger than the page is tiled, marking the edges where it goes on.
                for (int dx = 0; dx < cellW && !PrinterState().PrintAborted; dx += pw)
                    for (int dy = 0; dy < cellH && !PrinterState().PrintAborted; dy += ph) {
                        if (!ready())
                            break;
                        PrintPieceCell(dc, cell, i, 0, 0, 1, s, 1, 1, dx, dy);
                        const int wt = std::min(cellW - dx, pw), ht = std::min(cellH - dy, ph);
                        platform::PenScope penScope(
                            &dc, platform::Pen{platform::PS_DOT, 1, platform::RGB(0, 0, 0)});
                        auto edge = [&dc](int ax, int ay, int bx, int by) {
                            dc.MoveTo({ax, ay});
                            dc.LineTo({bx, by});
                        };
                        if (dy > 0)
                            edge(wt, 0, 0, 0);
                        if (dx > 0)
                            edge(0, 0, 0, ht);
                        if (dy + ph < cellH)
                            edge(0, ht, wt, ht);
                        if (dx + pw < cellW)
                            edge(wt, ht, wt, 0);
                        pending = tiled = true;
                    }
                continue;
            }
            PrintPieceCell(dc, cell, i, 0, 0, 1, s, 1, 1, 0, 0);
            x += cellW;
            // Asks whether another cell would still fit. With pw 1000 and cells 333 wide, x is 999
            // after the third, so the row ends; the page is likewise only marked as full when no
            // further row fits.
            if (x + cellW > pw) {
                x = 0;
                y += cellH;
                if (y + cellH > ph) {
                    pending = true;
                    y = 0;
                }
            }
        }
    }
    d.CurrentPieceIndex = current;
    ComputeLargestPieceSize(0);
    return 1;
}

int PrintPieceTables(int layoutMode, double scale, int sizeChoice, int pieceChoice)
{
    // A second call while a print is running returns 0 without a message.
    if (PathDrawState().PrintingInProgress)
        return 0;
    platform::DC* dc = StartPrintJob(0, 0);
    if (!dc) {
        CallHook(ModelHooks().AppMessageBox, 0, LoadResText(28702, "No printer is set up."),
                 int(platform::MB_OK | platform::MB_ICONQUESTION));
        return 0;
    }
    PathDrawState().PrintingInProgress = 1;
    int pages = 0;
    const int drawn = DrawPieceTablePages(*dc, layoutMode, scale, sizeChoice, pieceChoice, pages);
    PathDrawState().PrintingInProgress = 0;
    bool ok = false;
    if (drawn > 0) {
        ok = EndPrintJob();
    } else {
        // Nothing to print: the document goes unended, so nothing reaches the printer.
        CloseAbortDialog();
        CloseDefaultPrinter();
    }
    FitOutputToBoard();
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->Invalidate(false);
    // -1 means refused, 0 means nothing was printed or the job did not end well, and otherwise the
    // result is the number of pages.
    return drawn < 0 ? -1 : drawn && ok ? pages : 0;
}
