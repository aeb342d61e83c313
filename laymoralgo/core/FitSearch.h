#pragma once
// The raster fit search shared by the component run and its grid fitter, the best-list
// storage with its would-enter test, and the gap-area sweep of an outline.

#include "laymoralgo/core/NInstList.h"
#include "laymoralgo/core/NSpanRow.h"
#include "laymoralgo/core/SegmentSweep.h"

#include <vector>

class NWorld;

// Owns the region grid; the subclass scores trial positions (higher is better).
class NGridFitter {
public:
    virtual ~NGridFitter() = default;
    // FitSearch without mirroring over the whole width, from firstRow below lastRow.
    virtual double Fit(NSpanGrid& piece, const NPos& offset, NPos& out, double best, int firstRow,
                       int lastRow, int step);
    virtual double Score(const NSpanGrid& piece, const NPos& cell) = 0;
    // A column at or beyond which no cell of the row scores best or better, when the
    // score is known to fall along the row; the default knows nothing and answers the
    // largest column. The search then stops sliding the piece there.
    virtual double ColumnBound(const NSpanGrid& piece, const NPos& offset, int row, double best);

    NSpanGrid region;
};

// Best first-fit position of piece in the fitter's region: rows are searched in bands
// of step rows, each band from its far end back, and a band whose first row cannot beat
// best ends the search. Positions are (row, column) as (x, y); out is left untouched
// when nothing beats best. With mirror the region's rows are searched mirrored and the
// result is given back in the unmirrored frame.
double FitSearch(NGridFitter& fitter, NSpanGrid& piece, const NPos& offset, bool mirror, NPos& out,
                 double& best, int rowLo, int colLo, int rowHi, int colHi, int step);

// The run's list of best markers: snapshots with their scores, best first.
class NBestList {
public:
    explicit NBestList(int capacity) : m_capacity(capacity) {}
    ~NBestList();
    NBestList(const NBestList&) = delete;
    NBestList& operator=(const NBestList&) = delete;

    int Capacity() const { return m_capacity; }
    int Count() const { return static_cast<int>(m_entries.size()); }
    double Score(int i) const { return m_entries[i].score; }
    const NInstList& Snapshot(int i) const { return *m_entries[i].snapshot; }
    bool HasRoom(double score) const;
    // False when there is no room, or when an entry of (nearly) the same score holds
    // the same layout as the world's loose instances. The world is left as it was.
    bool WouldEnter(NWorld& world, double score) const;
    // Puts a snapshot in score order (the list takes it) and drops entries beyond the
    // capacity.
    void Insert(NInstList* snapshot, double score);
    // Deletes every snapshot and empties the list.
    void Clear();

private:
    struct Entry {
        NInstList* snapshot;
        double score;
    };
    int m_capacity;
    std::vector<Entry> m_entries;
};

// Waste between an outline and the bottom and top edges of its bounding box.
void SweepGapAreas(const NShape& outline, double& bottomArea, double& topArea);

inline NPos PointSum(const NPos& a, const NPos& b) { return {a.x + b.x, a.y + b.y}; }
int GetMode(const NWorld& world);
