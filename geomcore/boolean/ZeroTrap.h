#pragma once
// The zero-trap weld: a stack of shapes, first on top, knocked out into pieces that
// do not overlap (each shape keeps what no earlier shape covers, with its own tag).
// Where two pieces meet, their boundary pieces along the shared stretch are linked
// to each other (LoopPiece::link), so that traps can be built along exactly those
// stretches.
//
// Use: construct, CombinePieces, WeldPieces, then walk the result with NextShape,
// NextContour and NextItem. The stores belong to the caller and must outlive the
// driver's result.

#include <deque>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "geomcore/boolean/PureBoolean.h"
#include "geomcore/kernel/Intersection.h"

// One result shape of the weld: its tag, its input position and its loops (the
// outer loop first). The loops keep the operation's list nodes, so links stay valid
// (the weld keeps them on the heap for that: poolLoopPieces off).
struct ResultShapeRecord {
    void* tag = nullptr;
    int16_t order = -1;
    GeomBoundBox box;
    int32_t boxValid = 0;
    std::vector<LoopPieceList> loops;
};

// Copies the source's tag, order and box into the target and appends a copy of
// every source loop (the pieces are copied, their segments stay shared). A source
// without a valid box: AlgoException 4, the target unchanged.
void CopyResultRecord(const ResultShapeRecord& source, ResultShapeRecord* target);
// Frees every record of the list with its loops (the segments stay in their
// store) and empties the list.
void DeleteResultRecords(std::deque<ResultShapeRecord*>& records);

// The result of a finished operation as result records appended to out, every one
// with the tag and order given (its box that of its outer loop); the records copy
// the loops' pieces, whose segments stay in the operation's store.
void CollectResultRecords(Pure_Boolean& operation, std::vector<std::unique_ptr<ResultShapeRecord>>& out,
                          void* tag, int16_t order);

// The intersection over result records instead of shape records: every loop of
// every record becomes a contour of the sweep (the first loop of a record its
// outer contour), no tag travels with the edges.
class Weld_Trap : public Weld_And {
public:
    Weld_Trap(double tol, const ShapeTagRecord* tag, PointDeque* points, GeomSegmentStore* store);
    // On the counting handlers a loop counts by the way it turns (clockwise adds
    // one to the winding inside it, counter-clockwise takes one off), so that a
    // complement's reversed holes count as the areas they enclose.
    void LoadInput() override;
    std::deque<ResultShapeRecord*>* trapRecords = nullptr;
};

class ZeroTrapDriver {
public:
    ZeroTrapDriver(double tolerance, const std::deque<InterfaceShape*>* inputs, PointDeque* points,
                   GeomSegmentStore* store);
    virtual ~ZeroTrapDriver();
    ZeroTrapDriver(const ZeroTrapDriver&) = delete;
    ZeroTrapDriver& operator=(const ZeroTrapDriver&) = delete;

    // Loads every input shape (combined alone when it may overlap itself).
    void CombinePieces();
    // One sweep over all pieces, with the sweep tolerance ladder; AlgoException of
    // the last attempt when every tolerance fails.
    void WeldPieces();

    // The same weld as a chain of intersections: starting from the last piece,
    // every earlier piece k knocks out of what is visible so far what it covers
    // (the intersection of each visible record with the complement of piece k)
    // and is then laid on top whole. No links are made. Fills the same result.
    void WeldPiecesByKnockOut();
    // The frame square less piece k: the frame as the first loop, then every loop
    // of the piece reversed.
    std::unique_ptr<ResultShapeRecord> MakeComplement(int k);
    // Replaces the visible records by what is left of them outside piece k, then
    // appends piece k; when a record fails at every sweep tolerance the visible
    // records stay as they were and piece k is not added.
    // Whether it placed piece k.
    bool KnockOut(int k, const ResultShapeRecord& complement);
    // How many pieces the last WeldPiecesByKnockOut could not place (a step that
    // failed at every sweep tolerance leaves the result without that piece).
    int DroppedPieces() const { return droppedPieces; }
    // The walk the knock-out's intersections take (the region labels by default).
    BooleanPath path = BooleanPath::Labels;

    // Finds the boundary stretches that two records of the result share, cuts
    // their items at the stretches' ends and links each shared item to the other
    // record's (LoopPiece::link, both ways). Links the one-sweep weld laid are
    // laid afresh. An item that would take a second link: AlgoException 4.
    void LinkSharedEdges();

    int ResultCount() const { return resultCount; }
    bool NextShape();
    bool NextContour();
    bool NextItem(LoopPiece* out);
    const ResultShapeRecord* CurrentShape() const { return walkRecord; }

private:
    using Item = LoopPieceList::iterator;
    void LinkRecordPair(ResultShapeRecord& first, ResultShapeRecord& second);
    void MatchLoops(LoopPieceList& a, LoopPieceList& b, bool strict);
    // Cuts the item where the stretch (the two records' ratios on its segment,
    // side 0 the first segment's) begins and ends: the shared item, and the first
    // item left over before or after it (the shared one when it is the whole).
    std::pair<Item, Item> SplitItemAt(LoopPieceList& loop, Item item, const IntersectionRecord* records,
                                      int side);
    GeomSegment* Stored(GeomSegment* made);

    double tolerance;
    int droppedPieces = 0;
    const std::deque<InterfaceShape*>* inputs;
    PointDeque* points;
    GeomSegmentStore* store;
    std::deque<GeomShapeRecord*> pieces;
    std::vector<std::unique_ptr<ShapeTagRecord>> tags;
    std::vector<std::unique_ptr<ResultShapeRecord>> visible;
    std::vector<std::unique_ptr<ResultShapeRecord>> pieceRecords;  // the pieces as result records
    PointDeque framePoints;
    std::vector<std::unique_ptr<GeomSegment>> frameLines;
    int resultCount = -1;
    int walkIndex = -1;
    const ResultShapeRecord* walkRecord = nullptr;
    int walkLoop = -1;
    LoopPieceList::const_iterator cursor, cursorEnd;
};
