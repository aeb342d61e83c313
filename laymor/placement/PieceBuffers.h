// Piece buffers: extra fabric around a piece (all round, on one side or along one edge),
// always kept changeable through the piece's net outline. BufferPiece is the one entry.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// Set by the callers before BufferPiece: while set every buffer starts from the net
// outline; while clear a one-side or edge buffer adds to the current outline.
struct PieceBufferState {
    int BufferFromNetOutline = 0;
};
PieceBufferState& PieceBuffers();

// Buffers the piece by the width with the direction code (100 none, 200 around, 201-204
// one side, 300 one edge; a negative code skips the loop removal and the library's
// fallback), over the point range, the retry flag set on a second attempt. 1 on success;
// 0 on failure, the piece restored to its net outline, or, when the outline has no room
// for the points the buffer adds or the width is beyond the longest marker, left as it was.
int BufferPiece(PieceRecord* piece, double width, int code, int rangeStart, int rangeEnd, int retry);
// Vertices that would not take the offset become copies of their predecessor; how many.
int FlattenBufferVertices(PieceRecord* record, double width);

}  // namespace laymor
