#pragma once
// The positions block of a piece record (under piece tag 18): the grading of every graded
// position of the piece (contour points with their notches, dart points, the positions of
// internal elements), each found again by its object id when read back.

#include <cstdio>

class Ccont;
class Celement;
class CContourPoint;
class CspContour;

// The piece whose block is being written or read, so that a contour point can tell the
// piece's own points from those of internal contours.
Celement*& PositionsRecordPiece();

void SavePositions(Celement& piece, FILE* file);
// A companion piece's internal elements are searched too. A block written with another
// size count is read with that count; the sizes the piece holds keep what was read and
// the rest is dropped. false when a record fails: what came before it stays loaded.
bool LoadPositions(Celement& piece, FILE* file, Celement* companion);
// Passes over a whole block, keeping nothing. The first `ownPoints` position records are
// the piece's contour points (its point count as read), each followed by its notch
// records and a closing byte that is not the block's end; the bytes alone cannot tell
// such a closing byte from the block's end.
bool SkipPositionsRecord(FILE* file, int ownPoints);

// The first internal contour of the piece (chain order) with the object id, or null.
CspContour* FindInternalContourById(const Celement& piece, int id);
// The first contour point (index order) whose position carries the object id, or null.
CContourPoint* FindPointById(const Ccont& contour, int id);
