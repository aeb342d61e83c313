// What style reading asks of the subsystems above the marker data: base lines and labels,
// cutting order, the name list of materials, the piece bar. An empty slot leaves the data
// as read: labels as they came. (Buffers, arcs and curves, simplification and notch
// snapping are the model's own geometry, called directly.)
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

struct StyleReadHooks {
    std::function<void(PieceRecord* piece)> AlignToBaseLine;
    std::function<void(PieceRecord* piece)> ClipBaseLines;
    std::function<void(PieceRecord* piece)> FitPieceLabel;
    std::function<void(PieceRecord* piece)> SequenceInternalsForCutting;
    // Adds the materials to the user name list of materials (each once).
    std::function<void(const std::vector<std::string>& materials)> RecordMaterialNames;
    std::function<void(int pieceIndex)> PieceBarAddPiece;
};

StyleReadHooks& StyleHooks();

}  // namespace laymor
