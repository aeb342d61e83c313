#pragma once
// The design stream the import writes: the three stream primitives and the tags of the
// records it uses. Every write is checked: a failed write marks the run as failed (status
// ImportFailed with the reason), and the entry then reports the run as failed.

#include <cstdio>
#include <string>

#include "import/pipeline/ImportContext.h"

// A tag byte; 1, or 0 on a write error.
int WriteStreamTag(ImportContext& ctx, int tag, FILE* out);
// The low 16 bits of the value, little-endian; 1, or 0 on a write error.
int WriteStreamInt(ImportContext& ctx, int value, FILE* out);
// The value rounded to a single-precision float, little-endian; 1, or 0 on a write error.
int WriteStreamReal(ImportContext& ctx, double value, FILE* out);
// The characters and a terminating 0 byte; 1, or 0 on a write error.
int WriteStreamText(ImportContext& ctx, const std::string& text, FILE* out);

// The layer number to write for an object of the given layer code and pen; -1 no layer.
int StreamLayerNumber(const ImportContext& ctx, int code, int pen);

// The piece record's version.
constexpr double ImportPieceVersion = 8.4;
