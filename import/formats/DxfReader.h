#pragma once
// The DXF reader: an ASCII drawing exchange file into primitives of the import's store.
// It reads the entities LINE, POINT, ARC, CIRCLE, TEXT, POLYLINE (with its VERTEX and
// SEQEND records) and LWPOLYLINE, in the ENTITIES section and inside every BLOCK of the
// BLOCKS section; each of them is converted as one pass of the pipeline. Inserts of blocks
// are not expanded.

#include <cstdio>
#include <string>

#include "import/pipeline/ImportContext.h"

// The entry for import format 1: walks the file's sections.
void read_dxf_file(ImportContext& ctx, double scale, FILE* in, FILE* out);
// Fills the store from the current position up to the end of the section or block.
void read_dxf_entities(ImportContext& ctx, FILE* in);
// Reads one BLOCKS section: each BLOCK's entities are converted as a pass of their own.
void read_dxf_blocks(ImportContext& ctx, double scale, FILE* in, FILE* out);

// The names the pipeline calls the readers by.
inline void ReadDxfFile(ImportContext& ctx, double scale, FILE* in, FILE* out)
{
    read_dxf_file(ctx, scale, in, out);
}
inline void ReadDxfEntities(ImportContext& ctx, FILE* in) { read_dxf_entities(ctx, in); }

// The DXF machinery the readers share (state in the context's store).
// One line without its line end (a blank put in its place), at most size - 2 characters,
// cut at the first "//"; false at the end of the file.
bool read_text_line(ImportContext& ctx, std::string& line, int size, FILE* in);
// The next group code and value line into the store; 1, or 0 when a line could not be read.
int read_group_pair(ImportContext& ctx, FILE* in);
// Advances to the next group 0 and reads its value (the name of the record there).
void skip_to_next_entity(ImportContext& ctx, FILE* in);

// Bulge arithmetic: the arc from point 1 to point 2 of the given bulge; 1, or 0 when the
// arc is degenerate. Angles in degrees, the end above the start.
int bulge_to_arc(double x1, double y1, double x2, double y2, double bulge, double* radius, double* cx,
                 double* cy, double* startAngle, double* endAngle);
