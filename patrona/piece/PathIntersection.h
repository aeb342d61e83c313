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

class CContourPoint;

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

    // Links `record` in front of the first record whose first index is larger, or equal
    // with a first parameter not below its own (at the end when none); returns the head.
    static CPathIntersection* InsertSorted(CPathIntersection* record, CPathIntersection* head);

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

class Ccont;
// Binds every record to the point of contourA at its first index and of contourB at its
// second index (indices taken round the contour); a null contour leaves its side alone.
void ResolveIntersectionPoints(CPathIntersection* head, const Ccont* contourA, const Ccont* contourB);
// Deletes every record that lies within the tolerance of an earlier one; the first of
// equal crossings stays. Returns the head (never itself deleted).
CPathIntersection* RemoveDuplicateIntersections(CPathIntersection* head);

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
