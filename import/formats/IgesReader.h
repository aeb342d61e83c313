#pragma once
// The IGES reader: a drawing of fixed 80-column records (start, global, directory entry and
// parameter data sections) into lines, arcs, circles, points, curve polylines and texts of
// the import's store, in centimetres: the global section's scale and units decide the unit.
// It reads lines (110), circular arcs (100), conic arcs (104), copious data (106 forms 11,
// 12, 13 and 63), parametric splines (112), rational B-splines (126), points (116) and
// general notes (212), with transformation matrices (124), composite curves (102) that pass
// their level on, and definition levels (406 form 1). The level of an entity is the colour of
// its primitives.

#include <cstdio>

#include "import/pipeline/ImportContext.h"

// Reads the file into the store. Sets the store's igesRetryGate when the drawing holds curves
// whose chords depend on the Bulge setting, so that a run that found no piece may try again
// with a coarser one.
void iges_read_file(ImportContext& ctx, FILE* in);
