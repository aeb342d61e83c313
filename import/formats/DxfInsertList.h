#pragma once
// The insert list of a DXF nesting file (import format 12): every INSERT of the drawing places
// one pattern piece, named by a block "NESTER <number>", at a position and a rotation,
// mirrored when its x scale is -1. The import draws nothing; it hands the records to the
// marker program, which registered beforehand where it wants them and owns them afterwards.

#include <cstdio>
#include <vector>

#include "import/pipeline/ImportContext.h"

// One INSERT, in file order. Positions and angles carry the single precision of the file's
// reading.
struct DxfInsertRecord {
    int reserved = 0;     // always 0
    int index = 0;        // 0-based ordinal of the INSERT in the file
    int pieceNumber = 0;  // from the block name (group 2)
    double x = 0;         // group 10
    double y = 0;         // group 20
    double rotation = 0;  // group 50, radians
    int mirrored = 0;     // 1 when the x scale factor (group 42) is exactly -1
};

// The block of records the caller takes over.
using DxfInsertBlock = std::vector<DxfInsertRecord>;

// Registers where the next format-12 imports put their records and their number; returns
// `block`. Null pointers end the registration (the reader then collects nothing).
extern "C" DxfInsertBlock* dxf_iet_set_parameters(DxfInsertBlock* block, int* count);

// The reader switch_read runs for format 12: fills the registered block and count (an empty
// block and 0 when the file holds no INSERT, or when memory failed). It uses neither the
// context's settings nor the scale nor the design stream.
void read_dxf_insert_list(ImportContext& ctx, double scale, FILE* in, FILE* out);
