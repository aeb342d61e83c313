#pragma once
// Intersections of contour paths with each other and with straight lines, found on the
// path pieces: exact formulas for two straight pieces, a box subdivision search as soon
// as a curve or arc takes part. Results are CPathIntersection records in a chain sorted
// along the first operand; the caller owns the chain (CListNode::DeleteChain).

#include <span>
#include <utility>
#include <vector>

#include "patrona/piece/ListNode.h"
#include "patrona/piece/PathPieces.h"

class Ccont;
class CContourPoint;
class Cpoint_type;

class CPathIntersection : public CListNode {
public:
    // Links itself in front of `before` (nowhere when null).
    CPathIntersection(double x, double y, int firstIndex, int secondIndex, double paramA, double paramB,
                      CPathIntersection* before = nullptr);

    double GetX() const { return x; }
    double GetY() const { return y; }
    int GetOtherIndex() const { return firstIndex; }
    int GetSegmentIndex() const { return secondIndex; }
    void SetSegmentIndex(int index) { secondIndex = index; }
    double GetParamA() const { return paramA; }
    double GetParamB() const { return paramB; }
    CPathIntersection* Next() const { return static_cast<CPathIntersection*>(GetNext()); }
    // The contour points that start the crossed segments, once bound
    // (ResolveIntersectionPoints); null before.
    CContourPoint* GetPointA() const { return pointA; }
    CContourPoint* GetPointB() const { return pointB; }
    CPathIntersection* SetPointA(CContourPoint* point)
    {
        pointA = point;
        return this;
    }
    void SetPointB(CContourPoint* point) { pointB = point; }

    // Links this record into the chain that starts at `head` (null: a chain of its own)
    // so that the chain stays ordered by first index, then by first parameter: in front of
    // the first record whose first index is larger, or equal with a first parameter not
    // below its own (at the end when none). Returns the chain's head.
    CPathIntersection* InsertSorted(CPathIntersection* head);

    // A temporary cross on the board at the crossing.
    void Mark() const;

private:
    double x;
    double y;
    int firstIndex;
    int secondIndex;
    double paramA;
    double paramB;
    CContourPoint* pointA = nullptr;
    CContourPoint* pointB = nullptr;
};

// Operations on chains of crossings (head: the first record; null is an empty chain).

// Unlinks and deletes, for each record in chain order, every later record within
// Tolerance of it: the first of equal crossings stays.
void RemoveDuplicateIntersections(CPathIntersection* head);
// For segment `index` of a closed contour of n segments: slot 0 gets the indices of the
// crossing on the nearest segment before `index`, slot 1 those of the crossing on the
// nearest segment at or after it (second indices measured round the contour; ties keep
// the earlier record). Both slots start with the head's indices. 0 (nothing written) for
// an empty chain or n below 1.
int FindIntersectionsAround(const CPathIntersection* head, int index, int n, int firstIndices[2],
                            int secondIndices[2]);
// Among the records whose first index (respectively second index) is `index`, the one
// nearest to `point`, the first in chain order among equal distances; null when none.
CPathIntersection* FindNearestIntersectionByOtherIndex(CPathIntersection* head, int index,
                                                       const Cpoint_type& point);
CPathIntersection* FindNearestIntersectionBySegment(CPathIntersection* head, int index,
                                                    const Cpoint_type& point);
// Binds every record to the point of contourA at its first index and the point of
// contourB at its second index, indices taken round the contour (null for an empty
// contour); a null contour leaves that point as it is.
void ResolveIntersectionPoints(CPathIntersection* head, const Ccont* contourA, const Ccont* contourB);

// The search state that every intersection operation resets: the last recorded crossing,
// so that the subdivision does not record one crossing again from a neighbouring half.
struct CPathSearchState {
    int lastSegment = -1;
    double lastParam = 0.0;
    double lastX = 0.0;
    double lastY = 0.0;
    int haveLast = 0;
    double duplicateTolerance = 0.02;
    // Work stack of the subdivision, kept between pairs (at most PathWorkStackLimit pieces).
    std::vector<CPathPiece> stack;
};

constexpr int PathWorkStackLimit = 200;

CPathSearchState& PathSearchState();
void ResetPathSearchState();

// The index pairs (i, j), ascending by i then j, whose pieces' boxes meet
// (first[i]->BoxesDisjoint(*second[j]) is 0; a null piece meets nothing). A
// sort-and-sweep over the boxes finds them, so that pairs far apart are never compared.
std::vector<std::pair<int, int>> MeetingPiecePairs(std::span<const CPathPiece* const> first,
                                                   std::span<const CPathPiece* const> second);

// Every piece of the first list against every piece of the second, in list order (the
// first list outer); pairs whose boxes do not meet are skipped, as they yield nothing.
CPathIntersection* IntersectPieceLists(CPathPieceNode* first, CPathPieceNode* second);
// The same for the pieces whose boxes reach the square of half side r round (x, y).
CPathIntersection* IntersectPieceListsNear(CPathPieceNode* first, CPathPieceNode* second, double x, double y,
                                           double r);
// One pair; at most `budget` records, the budget lowered by each record.
CPathIntersection* IntersectPieces(const CPathPiece& r, const CPathPiece& s, int& budget,
                                   CPathIntersection* chain);
