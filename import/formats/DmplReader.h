#pragma once
// The DMPL reader: a plot file in the DMPL command language (after its ";:" start) into
// lines, circles and texts of the import's store, in centimetres (1/400 cm per plotter unit).
// The EC command replaces the store's reader scale, which the run applies afterwards.

#include <cstdio>

#include "import/pipeline/ImportContext.h"

// Reads the whole stream into the store. Incomplete pairs, circles and texts are dropped.
void dmpl_read_file(ImportContext& ctx, FILE* in);
