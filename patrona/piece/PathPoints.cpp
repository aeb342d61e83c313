/*
 * Changes the length or order of a path's parallel point arrays in one step, so that index i means
 * the same point in each array in use. Resizing goes through two column visitors: one covers the
 * arrays that are always filled, the other adds dart marks and saved positions while they are
 * non-empty. Operations that change the number or order of points take a fresh stamp first, which
 * makes results cached under the old stamp stale.
 */
#include "patrona/piece/PathPoints.h"

#include <algorithm>
#include <atomic>

uint64_t CPathPoints::NewChangeStamp()
{
    // Never reset: a stamp names one state of one set of points for as long as the
    // process runs, whatever was freed and made since.
    static std::atomic<uint64_t> last{0};
    // Relaxed order is enough because only the uniqueness of the number matters; no other data is
    // published through it.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

template <class F>
void CPathPoints::ForEachMovingColumn(F&& f)
{
    f(WorldX.values);
    f(WorldY.values);
    f(DeviceX.values);
    f(DeviceY.values);
    f(CurveFlags.values);
    f(GradeFlags.values);
    f(SegmentLengths.values);
}

template <class F>
void CPathPoints::ForEachColumn(F&& f)
{
    ForEachMovingColumn(f);
    // An empty optional array must be skipped: a resize would bring it into use, and an erase or
    // select would index past its end.
    if (!DartMarks.empty())
        f(DartMarks.values);
    if (!SavedX.empty()) {
        f(SavedX.values);
        f(SavedY.values);
    }
}

void CPathPoints::AllocatePoints(int n)
{
    NoteChange();
    count = std::max(0, n);
    DartMarks.values.clear();
    SavedX.values.clear();
    SavedY.values.clear();
    ForEachMovingColumn([this](auto& v) { v.assign(static_cast<size_t>(count), {}); });
}

void CPathPoints::TruncatePoints(int n)
{
    NoteChange();
    count = std::clamp(n, 0, count);
    ForEachColumn([this](auto& v) { v.resize(static_cast<size_t>(count)); });
}

void CPathPoints::InsertPointAt(int at, double x, double y, int deviceX, int deviceY, int curve,
                                uint8_t grade)
{
    NoteChange();
    // Clamping keeps the iterator arithmetic valid; at == count appends.
    const auto i = static_cast<std::ptrdiff_t>(std::clamp(at, 0, count));
    WorldX.values.insert(WorldX.values.begin() + i, x);
    WorldY.values.insert(WorldY.values.begin() + i, y);
    DeviceX.values.insert(DeviceX.values.begin() + i, deviceX);
    DeviceY.values.insert(DeviceY.values.begin() + i, deviceY);
    CurveFlags.values.insert(CurveFlags.values.begin() + i, curve);
    GradeFlags.values.insert(GradeFlags.values.begin() + i, grade);
    SegmentLengths.values.insert(SegmentLengths.values.begin() + i, 0.0);
    if (!DartMarks.empty())
        DartMarks.values.insert(DartMarks.values.begin() + i, 0);
    if (!SavedX.empty()) {
        SavedX.values.insert(SavedX.values.begin() + i, x);
        SavedY.values.insert(SavedY.values.begin() + i, y);
    }
    ++count;
}

void CPathPoints::ErasePoints(int first, int last, std::vector<int>* follower)
{
    NoteChange();
    first = std::clamp(first, 0, count);
    // The lower bound is the clamped first, so a reversed range erases nothing. With 5 points, 3
    // to 9 becomes 3 to 5 and erases two.
    last = std::clamp(last, first, count);
    auto erase = [first, last](auto& v) { v.erase(v.begin() + first, v.begin() + last); };
    ForEachColumn(erase);
    if (follower)
        erase(*follower);
    count -= last - first;
}

void CPathPoints::SelectPoints(const std::vector<int>& indices, std::vector<int>* follower)
{
    NoteChange();
    auto select = [&indices](auto& v) {
        // Built apart from the source because an index may repeat or point backwards; each index
        // must lie in 0 to count - 1.
        std::remove_reference_t<decltype(v)> kept;
        kept.reserve(indices.size());
        for (int i : indices)
            kept.push_back(v[static_cast<size_t>(i)]);
        v.swap(kept);
    };
    ForEachColumn(select);
    if (follower)
        select(*follower);
    count = static_cast<int>(indices.size());
}

void CPathPoints::RotatePoints(int at)
{
    NoteChange();
    // The stamp has already moved, even when there is nothing to rotate.
    if (at <= 0 || at >= count)
        return;
    ForEachMovingColumn([at](auto& v) { std::rotate(v.begin(), v.begin() + at, v.end()); });
}

void CPathPoints::ReversePoints()
{
    NoteChange();
    ForEachMovingColumn([](auto& v) { std::reverse(v.begin(), v.end()); });
}

void CPathPoints::SetDartMarks(std::vector<int> marks)
{
    // Marks of the wrong length are dropped whole, which keeps the rule of empty or count long.
    if (static_cast<int>(marks.size()) != count)
        marks.clear();
    DartMarks.values = std::move(marks);
}

void CPathPoints::CopyWorldToSaved()
{
    SavedX.values = WorldX.values;
    SavedY.values = WorldY.values;
}
