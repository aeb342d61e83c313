#pragma once
// The DFT reader: a sectioned text drawing (import format 3, "*.dft") into the primitive
// store. Sections LINES, POINTS, CIRCLES and ARCS each give their entry count on the next
// line and then the entries; a "/S" line gives the drawing's maximum x and y; EOF ends the
// file. The whole file is one conversion pass.

#include <cstdio>

#include "import/pipeline/ImportContext.h"

// The reader of type 3 of the pipeline.
void read_dft_file(ImportContext& ctx, FILE* in);
// The next line, without its line end, into the store's value line: 1, or 0 at the end.
int read_dft_line(ImportContext& ctx, FILE* in);
// The entries of each section: 1 when the entry's lines were read.
int read_dft_line_entry(ImportContext& ctx, double* x1, double* y1, double* x2, double* y2, FILE* in);
int read_dft_point_entry(ImportContext& ctx, double* x, double* y, FILE* in);
int read_dft_circle_entry(ImportContext& ctx, double* cx, double* cy, double* radius, FILE* in);
int read_dft_arc_entry(ImportContext& ctx, double* cx, double* cy, double* radius, double* start, double* end,
                       FILE* in);

// POLARIS drawings (import format 9) have a reader that reads nothing: they yield no pieces.
void read_polaris_file(ImportContext& ctx, double scale, FILE* in, FILE* out);
