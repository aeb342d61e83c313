#include "laymor/placement/FitRaster.h"

#include <algorithm>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PlacedItem.h"
#include "platform/StateReset.h"

namespace laymor {

FitRasterState& FitRaster()
{
    static FitRasterState state;
    return state;
}

VELMORA_STATE_STRUCT(Document, FitRaster);

namespace {

bool SelectionFree(int testAll)
{
    MarkerState& m = Marker();
    bool free = true;
    for (int i = 0; i < m.Items.count; ++i) {
        if (!(ItemAt(i)->flags & ItemSelected))
            continue;
        if (TestItemOverlap(i, 0)) {
            free = false;
            if (!testAll)
                break;
        }
    }
    return free;
}

}  // namespace

int NudgeSelectedFree(int index, int steps)
{
    MarkerState& m = Marker();
    if (index >= 0) {
        if (ItemAt(index) == nullptr)
            return 0;
        SelectOnlyItem(index);
    }
    const bool free = SelectionFree(steps < 1);
    if (free || steps < 1)
        return free ? 1 : 0;
    for (int i = 0; i < m.Items.count; ++i)
        if ((ItemAt(i)->flags & ItemSelected) && GetFoldFactor(i) > 2)
            return 0;
    // Inside the nesting window first.
    const NestingWindowValues& w = m.NestingWindow;
    double cx = 0.0, cy = 0.0;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = *ItemAt(i);
        if (!(item.flags & ItemSelected))
            continue;
        if (item.minX + cx < w.x0)
            cx = w.x0 - item.minX;
        else if (item.maxX + cx > w.x1)
            cx = w.x1 - item.maxX;
        if (item.minY + cy < w.y0)
            cy = w.y0 - item.minY;
        else if (item.maxY + cy > w.y1)
            cy = w.y1 - item.maxY;
    }
    if (cx != 0.0 || cy != 0.0)
        MoveSelectedItems(cx, cy);
    const FitRasterState& raster = FitRaster();
    for (int i = -steps; i <= steps; ++i) {
        for (int j = -steps; j <= steps; ++j) {
            const double dx = 0.9 * i * raster.pixelX, dy = 0.9 * j * raster.pixelY;
            MoveSelectedItems(dx, dy);
            if (NudgeSelectedFree(-1, 0))
                return 1;
            MoveSelectedItems(-dx, -dy);
        }
    }
    return 0;
}

int ResolveSelectedOverlap(int index, int steps, double stepX, double stepY)
{
    FitRasterState& raster = FitRaster();
    const double keptX = raster.pixelX, keptY = raster.pixelY;
    const double least = 2.0 * Marker().FlatteningTolerance;
    raster.pixelX = std::max(stepX, least);
    raster.pixelY = std::max(stepY, least);
    const int result = NudgeSelectedFree(index, steps);
    raster.pixelX = keptX;
    raster.pixelY = keptY;
    return result;
}

}  // namespace laymor
