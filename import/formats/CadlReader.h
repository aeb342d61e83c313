#pragma once
// The CADL reader: a line-oriented text drawing (import format 2, "*.cdl") into the
// primitive store. Each line is a record name and blank- or comma-separated fields: LINE,
// POINT (plain 2D), VLINE, VPOINT, ARC, CIRCLE (3D points with the number of a view) and
// VIEW (a 3x3 matrix that turns the points of its view into the drawing plane; up to four
// views, a fifth and later overwrite the fourth). Every other record is passed over; the
// whole file is one conversion pass.

#include <cstdio>

#include "import/pipeline/ImportContext.h"

// The views of one file, kept in the store while the reader runs.
struct CadlViewTable {
    double views[4][3][3] = {};
    int written = 0;      // entries a VIEW record has filled
    int nextEntry = 0;    // the entry the next VIEW record writes (0 to 3)
    int currentView = 0;  // the view number of the record last read (1 to 4 select an entry)
};

// Record codes of read_cadl_record.
enum : int {
    CadlLine = 1,
    CadlVLine = 2,
    CadlArc = 3,
    CadlPoint = 4,
    CadlVPoint = 5,
    CadlCircle = 6,
    CadlView = 7,
    CadlOther = 999
};

// The reader of type 2 of the pipeline.
void read_cadl_file(ImportContext& ctx, FILE* in);
// Reads the next line into the store's value line: 1, or 0 at the end of the file.
int read_cadl_record(ImportContext& ctx, int* code, FILE* in);
// Carries a point through the current view (unchanged when no view applies).
void apply_cadl_view(ImportContext& ctx, double* x, double* y, double* z);
// Carries the start and end angle (degrees) of an arc through the current view.
void transform_cadl_arc_angles(ImportContext& ctx, double* start, double* end);
