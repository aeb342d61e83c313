#pragma once
// The contour point records of a piece record: one record per point (position at the
// record's size, names, ids, flags, seam values, rule link, attached darts and axes),
// each opened by tag 10 and closed by tag 0.

#include <cstdio>
#include <vector>

class CContourPoint;
class Ccont;
class Celement;

// The first-set positions of a contour's points at every size, worked out once for
// the records of all its sizes (each the value GetXYAtSize gives). The storage is kept
// when the table is filled again for the next piece.
class CContourSizePositions {
public:
    void Fill(const Ccont& contour, int sizes);
    // Point i of the contour (GetPointAt order) at a size below Sizes().
    void At(int point, int size, double& x, double& y) const
    {
        const size_t at = static_cast<size_t>(point) * static_cast<size_t>(sizes) + static_cast<size_t>(size);
        x = xs[at];
        y = ys[at];
    }
    int Sizes() const { return sizes; }
    int Points() const { return sizes > 0 ? static_cast<int>(xs.size() / static_cast<size_t>(sizes)) : 0; }

private:
    int sizes = 0;
    std::vector<double> xs;
    std::vector<double> ys;
};

// Writes a point record for every contour point of the piece at the size. A second-set
// size (>= 0) adds that size's offset from the second set's base; noSeam leaves out the
// seam tags (template entries). Positions, when given, are the piece's own and cover
// the size.
void WriteContourPoint(const Celement& piece, int size, int secondSetSize, FILE* file, bool noSeam,
                       const CContourSizePositions* positions = nullptr);
// One point's record, tag 10 included.
void WriteContourPointRecord(const CContourPoint& point, int size, int secondSetSize, FILE* file,
                             bool noSeam);
// Reads one point record, from the byte after tag 10 up to its tag 0, and appends the
// point to the piece; 0 (nothing appended) when the data ends inside the record or an
// attached object cannot be read. With arcRadius, the radius of an arc to the next point
// is handed out instead of being laid out as points.
int ReadContourPoints(Celement& piece, FILE* file, double* arcRadius = nullptr);

// A point record may carry the radius of an arc to the next point: the reader replaces
// such a segment by three points on the arc. StartArcSegments begins a piece record;
// FinishArcSegments ends it (an arc from the last point closes on the first).
void StartArcSegments();
void FinishArcSegments(Celement& piece);
