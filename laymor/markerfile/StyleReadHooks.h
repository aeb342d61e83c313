// What style reading asks of the subsystems above the marker data: the name list of
// materials, the piece bar. An empty slot leaves the data as read.
// (Cutting order, buffers, arcs and curves, simplification, notch snapping, base lines and labels are
// the model's own, called directly.)
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

struct StyleReadHooks {
    // Adds the materials to the user name list of materials (each once).
    std::function<void(const std::vector<std::string>& materials)> RecordMaterialNames;
};

StyleReadHooks& StyleHooks();

}  // namespace laymor
