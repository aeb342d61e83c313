#pragma once
// Cutting a piece into strips along vertical lines (constant x) at a fixed spacing. The
// piece's outline and its holes (closed internal contours crossing neither the outline
// nor an earlier hole) become polygons with curves subdivided to the spacing; each line's
// crossings with them are inserted as points, sorted by y, filtered (lines that only
// touch an outline are no crossings) and paired, and every region between two lines (and
// before the first, after the last) is traced into new pieces. The edges the cuts make
// carry the seam width given; the strips carry base positions and curve flags only.

#include <memory>
#include <vector>

class Celement;
class CContourPoint;

class CStripCutter {
public:
    CStripCutter(Celement& piece, double spacing, double seamAfterCutting);
    ~CStripCutter();
    CStripCutter(const CStripCutter&) = delete;
    CStripCutter& operator=(const CStripCutter&) = delete;

    // Outline 0 and the holes.
    int GetOutlineCount() const { return static_cast<int>(outlines.size()); }
    const Celement& GetOutline(int i) const { return *outlines[static_cast<size_t>(i)]; }
    // Closed internal contours that cross the outline or an earlier hole: no hole, and
    // nothing of them would reach the strips.
    int GetCrossingContourCount() const { return crossingContours; }
    // After Cut: the holes no cut line went through (lying between two lines, or touching
    // one at a point only). A strip is one outline, so such a hole does not stay open in
    // the strips: its place is covered by material.
    int GetUncutHoleCount() const;

    // The strips of the cut at x0, x0 + spacing, ... while below maxX, as new pieces that
    // belong to no design (the caller takes them). Lines that meet nothing are skipped.
    std::vector<std::unique_ptr<Celement>> Cut(double x0, double maxX);

private:
    struct Crossing;
    struct Line;
    void BuildOutlines(Celement& piece);
    bool FindCrossings(Line& line);
    void FilterCrossings(Line& line) const;
    void TraceRegion(Line* before, Line* after, std::vector<std::unique_ptr<Celement>>& strips);

    std::vector<std::unique_ptr<Celement>> outlines;
    double spacing;
    double seam;
    int crossingContours = 0;
    // Per outline: whether a cut line went through it.
    std::vector<bool> cutThrough;
};
