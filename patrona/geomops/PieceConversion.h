#pragma once
// The bookkeeping when a piece becomes an internal contour of another piece or an internal
// contour becomes a piece of its own: the equal-segment members that ran along the old
// contour now run along the new one, the layer sections change hands, and the copied
// points leave the equal-point sets of their old owner behind.

class Ccont;
class Celement;
class CspContour;

// Clears every point's equal-point mark: the copies belong to no set of equal points.
void ClearPointLinks(Ccont& contour);

// The members on the piece's own outline now name the internal contour of the receiving
// piece; their end points are the contour's points at the same indices. Nothing unless
// the contour has as many points as the piece.
void MoveEqualSegmentsToInternalContour(const Celement& piece, const CspContour& contour,
                                        int receivingPieceId);
// The members on the internal contour now name the new piece's own outline; their end
// points are the piece's points at the same indices. Nothing unless the counts agree.
void MoveEqualSegmentsToPiece(const CspContour& contour, Celement& piece);

// The layer sections of `from` move to `to` (whose own are deleted); `from` keeps none.
// Their anchor ids are taken from `to`'s points.
void HandOverLayerSections(Ccont& from, Ccont& to);

// Why a contour's points, closed as a piece outline, would make no piece: the first size
// of the first set in which they lie on one straight line (1) or in which the outline
// through them, its closing edge included, crosses itself (2); 0 when they make an outline
// in every size.
enum ContourOutlineFault : int { OutlineSound = 0, OutlineOnOneLine = 1, OutlineCrossesItself = 2 };
int ContourOutlineFaultAt(const Ccont& contour, int& size);
