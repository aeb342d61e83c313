#pragma once
// Clean-up of a ring made by joining two pieces, and the splitting of pinched internal
// contours it leaves behind. Both belong to the piece (Celement); they live here so that
// the piece model stays free of the geometry operations built on it.

class Celement;
class CspContour;

// The piece's joined ring cleaned of near-duplicate points, touching vertices, doubled
// stretches and spikes; pinched loops become closed internal contours of the piece.
void CleanupJoinedContour(Celement& piece, double tolerance);

// Cuts one pinched loop off the internal contour as a new internal contour of the piece,
// then goes on with what is left (each call handles one pinch).
void SplitInternalContourLoops(Celement& piece, CspContour& contour, double tolerance);
