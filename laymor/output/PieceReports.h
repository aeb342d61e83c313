// The two one-page reports of the piece information windows, each with a drawing of the
// piece: the piece report ("PIECE INFO": the window's fields, the piece with its internals,
// then its internals table; to the printer or, without the drawing, to a report text
// file) and the grading report ("GRADING PIECE INFO": the piece's fields, a table of all
// its sizes, and the outlines of all sizes drawn over each other). Both read the texts the
// window shows.
#pragma once

#include "laymor/marker/MarkerRecords.h"
#include "platform/ui.h"

namespace laymor {

// The piece information window's Print: with ReportState().toFile set (its Report to File
// box) asks for the text file, else prints a document. 1 when the report was produced;
// toFile is 0 afterwards.
int PrintPieceReportJob(const platform::Dialog& dialog, int pieceIndex);
// The all sizes window's Print Report: always printed.
int PrintGradingReportJob(const platform::Dialog& dialog, int pieceIndex);

// Into the open report page (or file).
void PrintPieceReport(const platform::Dialog& dialog, int pieceIndex);
void PrintGradingReport(const platform::Dialog& dialog, int pieceIndex);

// The piece as large as fits into the pixel rectangle, centred (nothing into a rectangle
// under 20 pixels either way, or for a piece under 0.001 across).
void DrawPieceInBox(platform::DC& dc, const PieceRecord* piece, int withInternals, int x0, int x1, int y0,
                    int y1);
// The outline, its net outline when buffered and (withInternals) its internals: the piece
// point (x, y) at (xOrigin + trunc(scale (x - xmin)), yBase - trunc(scale (y - ymin))).
void DrawPieceOnPage(platform::DC& dc, const PieceRecord* piece, int withInternals, int xOrigin, int yBase,
                     double scale, double xmin, double ymin);

}  // namespace laymor
