#pragma once
// Keeping the equal-segment sets consistent while other operations change pieces:
// renumbering, members copied onto group copies, cut halves and cut-line pieces, members
// dropped with the points they hold, and the sets that cutting and mirroring make. None
// opens an undo step: the calling operation has saved the sets in its own.

#include <functional>

class Ccont;
class Celement;
class CContourPoint;
class CEqualSegment;
class CEqualSegmentSet;

// Queries and renumbering.
int ContourHasEqualSegments(int contourId);
// After a closed internal contour's point order was turned (first point kept): each member
// on it runs from its old end to its old start, so the same stretch stays covered.
void SwapEqualSegmentEndsOnContour(int contourId, int pointCount);
int PieceHasEqualSegmentMembers(int pieceId);
void ReplacePieceIdInEqualSegments(int oldId, int newId);
void ReplaceContourIdInEqualSegments(int oldId, int newId);
// Members of the piece on one internal contour move to another; their point ids follow
// the cached indices.
void MoveEqualSegmentsToContour(int pieceId, int oldContourId, int newContourId);
// Members cached at the array index (or at the other pieces of its group) take their ids
// from their cached indices.
void RefreshMemberIds(int pieceIndex);
void RefreshGroupMemberIds(int pieceIndex);

// Copies of members. A mirrored copy runs the other way round: stretch i..j of a piece of
// n points becomes (n - j) mod n .. (n - i) mod n, with Mirrored and Reversed toggled.
CEqualSegment* CopyMemberToPiece(Celement& sourcePiece, Celement& targetPiece, int mirrored,
                                 CEqualSegment& member);
void CopyEqualSegmentsToPiece(Celement& sourcePiece, Celement& targetPiece, int mirrored);
void DuplicateEqualSegmentsForPiece(Celement& sourcePiece, Celement& targetPiece);
void AddGroupCopyMembers(CEqualSegmentSet& set, Celement& piece);
// Shadow members (negative piece id) on the cut-line piece, and their claiming when the
// cut-line piece becomes a piece of its own.
void AddSeamPartnerEqualSegments(Celement& sourcePiece, Celement& partnerPiece);
void ClaimSeamPartnerEqualSegments(int pieceId);

// Removing members.
void DropEqualSegmentsAcrossCut(Celement& piece, const CContourPoint* pointA, const CContourPoint* pointB);
void DropEqualSegmentsAtPoint(int pointId);
// Members for which `drop` (which may also change them) answers true are removed; a set
// left empty goes, a set that lost its head is framed on the new head.
void DropEqualSegmentMembers(const std::function<bool(CEqualSegment&)>& drop);

// The sets that cutting and mirroring make.
CEqualSegmentSet* CreateCutEqualSegments(Celement& pieceA, CContourPoint* pointA1, CContourPoint* pointA2,
                                         Celement& pieceB, CContourPoint* pointB1, CContourPoint* pointB2,
                                         int kind, int swapA, int swapB);
void MergeFoldNotches(Celement& piece, CContourPoint* foldA, CContourPoint* foldB);
CEqualSegmentSet* CreateMirrorEqualSegments(Celement& piece, CContourPoint* foldA, CContourPoint* foldB,
                                            int lengthOnly);
int FindMirrorSetOfPiece(int pieceId, CEqualSegmentSet*& set, CEqualSegment*& first, CEqualSegment*& second);
void SplitMirrorSet(Celement& piece, CEqualSegmentSet& set, CEqualSegment& first, CEqualSegment& second);
