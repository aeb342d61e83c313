#pragma once
// Piece tables: every piece (in one or all sizes) laid into equal cells on printer pages,
// the cells as large as the largest piece; a cell larger than a page is tiled over
// several pages, with dotted edges where the tiles meet. Each cell is a print cell
// (PrintCell.h).

namespace platform {
class DC;
struct Rect;
}  // namespace platform
class Celement;

// The layout modes, size and piece choices (the print dialog's radio buttons).
enum PieceTableCode : int {
    TableTrueScale = 22682,
    TableCellPerPage = 22683,
    TableFewestPages = 22684,
    TableScalePerUnit = 22685,
    TableBaseSizeDrawn = 22692,
    TableAllSizes = 22693,
    TablePiecesOnBoard = 22695,
    TableCurrentPiece = 22696,
};

// The page loop on the running print job's page; 0 when there was nothing to print, -1
// (said to the user, nothing drawn) when a scale would tile the cells over more pages than
// a print takes. The number of pages is left in pages.
int DrawPieceTablePages(platform::DC& dc, int layoutMode, double scale, int sizeChoice, int pieceChoice,
                        int& pages);
// A print job of its own; the pages printed (0: nothing, or no printer; -1: a scale
// refused for the pages it would take, said to the user).
int PrintPieceTables(int layoutMode, double scale, int sizeChoice, int pieceChoice);
