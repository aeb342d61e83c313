#pragma once
// The per-point arrays of a contour path and their one owner: every array keeps the
// path's point count because only CPathPoints changes their lengths, all together.

#include <cstddef>
#include <cstdint>
#include <vector>

// One per-point array of a path. Its values can change freely; its length belongs to
// CPathPoints.
template <class T>
class CPointColumn {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    T& operator[](size_t i) { return values[i]; }
    const T& operator[](size_t i) const { return values[i]; }
    T* data() { return values.data(); }
    const T* data() const { return values.data(); }
    size_t size() const { return values.size(); }
    bool empty() const { return values.empty(); }
    iterator begin() { return values.begin(); }
    iterator end() { return values.end(); }
    const_iterator begin() const { return values.begin(); }
    const_iterator end() const { return values.end(); }
    T& front() { return values.front(); }
    T& back() { return values.back(); }
    const T& front() const { return values.front(); }
    const T& back() const { return values.back(); }
    const std::vector<T>& Values() const { return values; }

    friend bool operator==(const CPointColumn& a, const std::vector<T>& b) { return a.values == b; }

private:
    friend class CPathPoints;
    std::vector<T> values;
};

// The arrays of a path's points, all GetCount() long. The dart marks and the saved
// positions are optional: empty, or as long as the others.
class CPathPoints {
public:
    CPointColumn<double> WorldX;
    CPointColumn<double> WorldY;
    CPointColumn<int> DeviceX;
    CPointColumn<int> DeviceY;
    CPointColumn<int> CurveFlags;
    CPointColumn<uint8_t> GradeFlags;
    CPointColumn<double> SegmentLengths;
    CPointColumn<int> DartMarks;  // empty unless asked for
    CPointColumn<double> SavedX;  // empty: no saved positions
    CPointColumn<double> SavedY;

    int GetCount() const { return count; }
    // Changes with every change of the points' number or order and every change the owner
    // notes (a path notes each drop of its curves): what was worked out from the points
    // at one count still holds while the count stays. The counts are stamps unique in the
    // process (a copy shares its source's until either changes), so a count also tells one
    // path from another made later at the same address.
    uint64_t ChangeCount() const { return changes; }

    // n points, every value 0; no marks, no saved positions.
    void AllocatePoints(int n);
    // The first n points stay (n from 0 to the count).
    void TruncatePoints(int n);
    // A new point before `at` (0 to the count); its dart mark is 0 and its saved position
    // its own where those exist; its segment length is 0.
    void InsertPointAt(int at, double x, double y, int deviceX, int deviceY, int curve, uint8_t grade);
    // Points first .. last - 1 go. `follower` (the caller's per-point array, or null)
    // loses the same entries.
    void ErasePoints(int first, int last, std::vector<int>* follower = nullptr);
    // The points at `indices`, in that order (one may come twice), become the path.
    void SelectPoints(const std::vector<int>& indices, std::vector<int>* follower = nullptr);
    // Point `at` becomes point 0, or the order reverses: positions, device coordinates,
    // flags and segment lengths move; dart marks and saved positions stay where they are.
    void RotatePoints(int at);
    void ReversePoints();

    // count values, or none.
    void SetDartMarks(std::vector<int> marks);
    // The world positions are copied into the saved ones.
    void CopyWorldToSaved();

protected:
    CPathPoints() = default;
    CPathPoints(const CPathPoints&) = default;
    CPathPoints& operator=(const CPathPoints&) = default;
    ~CPathPoints() = default;
    void NoteChange() { changes = NewChangeStamp(); }

private:
    // Every array (the optional ones while they are in use).
    template <class F>
    void ForEachColumn(F&& f);
    template <class F>
    void ForEachMovingColumn(F&& f);
    int count = 0;
    static uint64_t NewChangeStamp();
    uint64_t changes = NewChangeStamp();
};
