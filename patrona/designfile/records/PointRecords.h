#pragma once
// The contour point records of a piece record: one record per point (position at the
// record's size, names, ids, flags, seam values, rule link, attached darts and axes),
// each opened by tag 10 and closed by tag 0.

#include <cstdint>
#include <cstdio>
#include <vector>

class CContourPoint;
class CPointPosition;
class Ccont;
class Celement;

// A position's place at a size of the first set as a design file keeps it: a read takes
// the base position and each grade step as floats and sums the steps from the base.
void KeptPositionAtSize(const CPointPosition& position, int size, double& x, double& y);
// A graded position of an internal element as its record at a size writes it: the first-set
// position at the size, moved by a second-set size's offset from that set's base (a size of
// the second set, or -1). To a stream that keeps floats (DesignRealsWrittenAsFloats) both are the values a read rebuilds
// (KeptPositionAtSize and the second set's steps as floats), so that the design opened
// again writes the same record.
void RecordPositionAtSize(const CPointPosition& position, int size, int secondSetSize, double& x, double& y);

// The first-set positions of a contour's points at every size, worked out once for
// the records of all its sizes: each the value GetXYAtSize gives or, filled `kept`, at every
// size but the base KeptPositionAtSize's (what a file's records take; with `keptBase` the
// base's too, the base position as a float). The storage is kept when the table is filled
// again for the next piece.
class CContourSizePositions {
public:
    void Fill(const Ccont& contour, int sizes, bool kept = false, bool keptBase = false);
    // Point i of the contour (GetPointAt order) at a size below Sizes().
    void At(int point, int size, double& x, double& y) const
    {
        const size_t at = static_cast<size_t>(point) * static_cast<size_t>(sizes) + static_cast<size_t>(size);
        x = xs[at];
        y = ys[at];
    }
    // Whether the last Fill was `kept`.
    bool HoldsKept() const { return kept; }
    int Sizes() const { return sizes; }
    int Points() const { return sizes > 0 ? static_cast<int>(xs.size() / static_cast<size_t>(sizes)) : 0; }

private:
    int sizes = 0;
    bool kept = false;
    std::vector<double> xs;
    std::vector<double> ys;
};

// The bytes of each point's record after its position, which are the same at every size
// of the first form: gathered once per piece in the stream's encoding, so that a record
// per size is its position and a copy. A point whose record carries a rule link or
// attached darts and axes has none (its record is written value by value). Clear before
// the piece or its points change.
class CPointRecordStencils {
public:
    void Clear()
    {
        owner = nullptr;
        spans.clear();
        bytes.clear();
    }
    // The stencils of the piece's points for the stream's current modes, worked out when
    // they are not yet; false when none can serve (a memory stream's own encoding).
    bool Prepare(const Celement& piece, bool noSeam, FILE* file);
    // Point i's bytes after its position, or nullptr.
    const uint8_t* Tail(int point, size_t& n) const
    {
        const CSpan& span = spans[static_cast<size_t>(point)];
        n = span.length;
        return span.length == None ? nullptr : bytes.data() + span.from;
    }

private:
    static constexpr uint32_t None = 0xFFFFFFFFu;
    struct CSpan {
        uint32_t from;
        uint32_t length;  // None: the point has no stencil
    };
    std::vector<CSpan> spans;
    std::vector<uint8_t> bytes;
    const Celement* owner = nullptr;
    bool noSeam = false;
    bool doubles = false;
    bool longInts = false;
    uint32_t key = 0;
};

// Writes a point record for every contour point of the piece at the size. A second-set
// size (>= 0) adds that size's offset from the second set's base; noSeam leaves out the
// seam tags (template entries). Positions, when given, are the piece's own and cover
// the size.
void WriteContourPoint(const Celement& piece, int size, int secondSetSize, FILE* file, bool noSeam,
                       const CContourSizePositions* positions = nullptr,
                       CPointRecordStencils* stencils = nullptr);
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
