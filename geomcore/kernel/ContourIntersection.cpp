// Box pruning in front of the segment-pair kernel.
//
// The sweep runs along one axis over the intervals [min - tol, max], the very values
// the box test compares, so a pair the sweep drops always fails the test. A box whose
// min - tol is NaN cannot be ordered; it is tried against every box of the other run
// instead. A NaN max never compares at or below anything, so its box stays open.

#include "geomcore/kernel/ContourIntersection.h"

#include <algorithm>
#include <cmath>

namespace {

struct SweepEntry {
    double lo;  // min - tol on the sweep axis
    double hi;  // max on the sweep axis
    int index;
    int run;  // 0 first, 1 second
};

// The axis along which the boxes spread furthest: fewer boxes lie open at once there.
bool SweepAlongX(std::span<const GeomBoundBox> first, std::span<const GeomBoundBox> second)
{
    GeomBoundBox all;
    for (const GeomBoundBox& b : first)
        all.Unite(b);
    for (const GeomBoundBox& b : second)
        all.Unite(b);
    return !(all.ymax - all.ymin > all.xmax - all.xmin);
}

}  // namespace

std::vector<std::pair<int, int>> MeetingBoxPairs(std::span<const GeomBoundBox> first,
                                                 std::span<const GeomBoundBox> second, double tol)
{
    const std::span<const GeomBoundBox> boxes[2] = {first, second};
    const bool alongX = SweepAlongX(first, second);
    std::vector<SweepEntry> entries;
    entries.reserve(first.size() + second.size());
    std::vector<int> unordered[2];
    std::vector<char> isUnordered[2];
    for (int run = 0; run < 2; ++run) {
        isUnordered[run].assign(boxes[run].size(), 0);
        for (size_t i = 0; i < boxes[run].size(); ++i) {
            const GeomBoundBox& b = boxes[run][i];
            const double lo = (alongX ? b.xmin : b.ymin) - tol;
            const double hi = alongX ? b.xmax : b.ymax;
            if (std::isnan(lo)) {
                unordered[run].push_back(static_cast<int>(i));
                isUnordered[run][i] = 1;
            } else {
                entries.push_back({lo, hi, static_cast<int>(i), run});
            }
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const SweepEntry& a, const SweepEntry& b) { return a.lo < b.lo; });

    std::vector<std::pair<int, int>> pairs;
    auto test = [&](int i, int j) {
        if (GeomBoundBox::Overlaps(first[static_cast<size_t>(i)], second[static_cast<size_t>(j)], tol))
            pairs.emplace_back(i, j);
    };
    // The entries of each run whose interval may still reach a later one; an entry
    // whose max is at or below the current min - tol can meet no later entry.
    std::vector<const SweepEntry*> open[2];
    for (const SweepEntry& e : entries) {
        std::vector<const SweepEntry*>& other = open[1 - e.run];
        size_t kept = 0;
        for (const SweepEntry* o : other) {
            if (o->hi <= e.lo)
                continue;
            other[kept++] = o;
            if (e.run == 0)
                test(e.index, o->index);
            else
                test(o->index, e.index);
        }
        other.resize(kept);
        open[e.run].push_back(&e);
    }
    for (int i : unordered[0])
        for (size_t j = 0; j < second.size(); ++j)
            test(i, static_cast<int>(j));
    for (int j : unordered[1])
        for (size_t i = 0; i < first.size(); ++i)
            if (!isUnordered[0][i])
                test(static_cast<int>(i), j);
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

int IntersectContours(std::vector<ContourContact>* out, std::span<GeomSegment* const> first,
                      std::span<GeomSegment* const> second, double tol)
{
    auto boxesOf = [](std::span<GeomSegment* const> run) {
        std::vector<GeomBoundBox> boxes(run.size());  // a null segment keeps the empty box
        for (size_t i = 0; i < run.size(); ++i)
            if (run[i])
                boxes[i] = run[i]->GetBoundBox();
        return boxes;
    };
    const std::vector<GeomBoundBox> firstBoxes = boxesOf(first), secondBoxes = boxesOf(second);
    int count = 0;
    IntersectionRecord records[IntersectionCapacity];
    for (const auto& [i, j] : MeetingBoxPairs(firstBoxes, secondBoxes, tol)) {
        const short n =
            IntersectSegments(records, first[static_cast<size_t>(i)], second[static_cast<size_t>(j)], tol);
        for (int k = 0; k < n; ++k)
            out->push_back({i, j, records[k]});
        count += n;
    }
    return count;
}
