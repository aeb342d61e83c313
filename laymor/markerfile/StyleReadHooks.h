// What style reading asks of the subsystems above the marker data: buffering, the
// alignment of arc sections, simplification, cutting order, the name list of materials,
// the piece bar. An empty slot leaves the data as read: a buffer stays pending, outlines
// as they came. (Base lines and labels are the marker model's own.)
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

struct StyleReadHooks {
    // Adds a buffer of the size around the piece; 1 when it did.
    std::function<int(PieceRecord* piece, double size, int code, int a, int b, int c)> BufferPiece;
    // Splits the sections at dart and pleat points and renumbers them.
    std::function<void(PieceRecord* piece, ArcBlock& arcs)> AlignArcSections;
    std::function<void(PieceRecord* piece, double tolerance)> SimplifyPieceOutline;
    std::function<void(PieceRecord* piece)> SequenceInternalsForCutting;
    // Adds the materials to the user name list of materials (each once).
    std::function<void(const std::vector<std::string>& materials)> RecordMaterialNames;
    std::function<void(int pieceIndex)> PieceBarAddPiece;
};

StyleReadHooks& StyleHooks();

}  // namespace laymor
