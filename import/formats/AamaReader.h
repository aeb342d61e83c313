#pragma once
// The AAMA reader: pattern exchange drawings in the AAMA DXF convention (import format 5).
// The DXF reading with every entity's layer mapped to an item code through the [AAMA]
// layer names, and at the end of every pass (the ENTITIES section, each BLOCK) a
// post-processing of the primitives: half pieces unfolded at their mirror lines, curve
// points turned into curved boundary segments, corners marked at turn points and notch
// lines paired into V notches.

#include <cstdio>
#include <string>

#include "import/pipeline/ImportContext.h"

// The entry for import format 5.
void read_aama_file(ImportContext& ctx, double scale, FILE* in, FILE* out);
// One pass: the entities up to the end of the section or block, then the post-processing.
void read_aama_entities(ImportContext& ctx, FILE* in);
// The item code 1 to 15 of a layer name; -2 for an empty or unknown name (with one warning
// per import unless the context is quiet).
int aama_layer_index(ImportContext& ctx, const std::string& name);
void finish_aama_primitives(ImportContext& ctx);

// The point reflected in the line through (ax, ay) and (bx, by).
void reflect_point(double* x, double* y, double ax, double ay, double bx, double by);

inline void ReadAamaEntities(ImportContext& ctx, FILE* in) { read_aama_entities(ctx, in); }
