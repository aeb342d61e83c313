#pragma once
// The Gerber cutter file reader: a cutter program of "*"-ended blocks (G, X, Y and one
// command letter each) into cut and drawn lines, marked points, notches and texts of the
// import's store. X and Y are hundredths of the store's reader scale (the caller's scale,
// replaced by G70 and G71); the reader applies it itself. Files of the extension ".GCT"
// cut with overcut on.

#include <cstdio>

#include "import/pipeline/ImportContext.h"

// Reads the stream from its header block on (from its start when it has none).
void gerber_read_file(ImportContext& ctx, FILE* in);
