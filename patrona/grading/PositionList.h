#pragma once
// The graded positions of a piece collected once, each with the object that owns it
// and its place there, so that a grading command can loop over all of them and still
// know which contour point, dart or internal object it is changing.

#include <vector>

class CPointPosition;
class Celement;

class CPositionList {
public:
    CPositionList() = default;
    ~CPositionList() { RemoveAll(); }

    void Add(CPointPosition* position, void* owner, int index);
    void RemoveAt(int i);
    // Empties the list; the positions themselves are untouched.
    void RemoveAll();
    int GetCount() const { return static_cast<int>(positions.size()); }

    const std::vector<CPointPosition*>& GetPositions() const { return positions; }
    const std::vector<void*>& GetOwners() const { return owners; }
    const std::vector<int>& GetIndices() const { return indices; }

private:
    std::vector<CPointPosition*> positions;  // not owned
    std::vector<void*> owners;               // piece, dart or internal object; not owned
    std::vector<int> indices;
};

// Appends the positions of a piece (the current piece when none is given): contour
// points, darts hung on them, internal objects. Returns 1 when the list grew.
int CollectPiecePositions(CPositionList& list, int gradePointsOnly, int selectedOnly,
                          Celement* piece = nullptr);
int CollectSelectedPiecePositions(CPositionList& list, int gradePointsOnly);
