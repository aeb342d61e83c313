#pragma once
// The sample orders of samples/markers (laymor-nest's strip instances) as markers: one
// piece record per item with its demand ordered, the strip's height as the marker's width,
// one ply, the nesting window the whole marker.

#include <algorithm>
#include <string>
#include <vector>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/dsptools/NestLayout.h"
#include "laymor/marker/PieceRecord.h"
#include "laymoralgo/cli/NestInput.h"
#include "platform/testing/SourceTree.h"

namespace laymortest {

inline NestInstance ReadSampleOrder(const std::string& name)
{
    return ReadNestInstance((platform::testing::SourceFolder("samples/markers") / name).string());
}

// Loads the order onto an empty marker as long as the pieces laid end to end (plus 10);
// the pieces' area to place.
inline double LoadSampleOrder(const NestInstance& inst, double lengthFactor = 1.0)
{
    laymor::MarkerState& m = laymor::Marker();
    double reach = 0;
    for (const NestItem& item : inst.items) {
        laymor::PieceRecord* p = laymor::NewPieceRecord();
        laymor::InitPieceRecord(p, static_cast<int>(item.ring.size()));
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (std::size_t i = 0; i < item.ring.size(); ++i) {
            p->points[i] = {item.ring[i].x, item.ring[i].y};
            x0 = std::min(x0, item.ring[i].x), x1 = std::max(x1, item.ring[i].x);
            y0 = std::min(y0, item.ring[i].y), y1 = std::max(y1, item.ring[i].y);
        }
        laymor::UpdatePieceGeometry(p);
        laymor::ShrinkPieceRecord(p);
        p->quantity = item.demand;
        p->rotationAllowance = laymor::RotationAllowanceOfTurns(item.angles);
        laymor::SetField(p->name, "Item" + std::to_string(item.id));
        laymor::AppendPiece(p);
        reach += std::max(x1 - x0, y1 - y0) * item.demand;
    }
    const double length = (reach + 10) * lengthFactor;
    m.MarkerLength = length;
    m.MarkerWidth = inst.height;
    m.FabricLayers = 1;
    m.NestingWindow = {0, length, 0, inst.height, 1};
    return inst.PieceArea();
}

}  // namespace laymortest
