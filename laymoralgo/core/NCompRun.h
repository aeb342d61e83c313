#pragma once
// Fills free space of the marker on a raster, component by component: the occupied
// cells are held in the region grid, each component has cached rasters per orientation
// and fold, and a piece goes to the best-scoring place where its raster fits.
//
// Raster frame: a cell is 1 / rasterScale units; grid rows run along x from the bounds'
// left edge, the cells of a row along y from its bottom edge.

#include "laymoralgo/core/FitSearch.h"
#include "laymoralgo/core/NWorld.h"

#include <vector>

// The component's raster at the world's scale (made once, then cached in the component)
// and its reference point relative to the raster's cell (0, 0).
NSpanGrid& GetRaster(NComp& comp, const NWorld& world, int orient, int fold);
NPos GetRasterOrigin(NComp& comp, const NWorld& world, int orient, int fold);

class NCompRun : public NGridFitter {
public:
    // Cells along the marker's length at most (the engine itself asks for 4,096 at most).
    static constexpr int kMaxCells = 1 << 16;

    // cells < 0 picks the resolution from the total quantity (and step 1).
    NCompRun(NWorld& world, int cells, int step);

    double Score(const NSpanGrid& piece, const NPos& cell) override;
    double ColumnBound(const NSpanGrid& piece, const NPos& offset, int row, double best) override;

    void SetRegion(double from, double to);
    // Places instances of every component still to place, larger areas first (maxArea
    // > 0 keeps only smaller pieces of the family). flags bit 1 widens the search to
    // the left by the piece's width, bit 2 to the right. Returns the instances added.
    int RunWorld(double from, double to, double maxArea, int family, int flags);
    int RunComps(NComp* const* comps, int count, double from, double to, int flags);
    int RunComp(NComp& comp, double from, double to, int flags);
    bool FindPlace(NComp& comp, double from, double to, NPos& point, int& orient, int flags);
    double FitAt(NComp& comp, int orient, bool mirror, double best, const NBox& region, NPos& point);
    NInst* MakeInst(NComp& comp, const NPos& point, int orient);
    void AddToRegion(const NInst& inst);
    // The region rows the rasters of world's instances from first on take (false for
    // none): what taking them out again leaves to repaint.
    bool RegionRows(const NWorld& world, int first, int& from, int& to);
    // Clears the region rows from..to and paints into them again every instance that
    // reaches them: the rows a full repaint gives, without painting the rest again.
    void RepaintRows(int from, int to);
    void AddCompRaster(NComp& comp, const NPos& p, int orient, int fold);
    void MakeOutlineRaster(const NComp& comp, const NPos& p, int orient, int fold, NSpanGrid& grid,
                           NPos& origin);
    double OccupiedArea(const NBox& rect) const;
    double RasterScale() const { return m_world.GetRasterScale(); }

private:
    NBox Bounds() const;
    // The raster the region holds inst with, and the row and cell of its corner.
    const NSpanGrid& RegionRaster(const NInst& inst, int& row, int& cell);
    // Whether a corner at p lies on the raster grid (within the tolerance), and its cell.
    bool OnGrid(const NPos& p, int& ix, int& iy) const;

    int m_step = 1;
    bool m_scoring = false;
    NWorld& m_world;
};
