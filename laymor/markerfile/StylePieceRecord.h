// The state of one piece record while its tags are read, shared by the tag reader and
// the steps that finish and store the record.
#pragma once

#include <cstdio>

#include "laymor/marker/MarkerRecords.h"
#include "laymor/markerfile/StyleInternals.h"

namespace laymor {

struct PieceReadContext {
    PointReadState points;  // holds the record once tag 8 made it
    int mode = 1;
    int styleBase = 0;
    int matchBase = 0;
    int pieceNumber = 0;
    int holeGroup = 0;
    bool internalsAnnounced = false;
    int internalRoom = 0;
    int internalsStored = 0;
    CutSegment* lastCut = nullptr;
    bool firstCut = true;
    int netArcRoom = 0;
};

// Reads the tag's payload into the record; 0 fails the piece, `end` ends the record.
int ReadPieceTag(std::FILE* file, int tag, PieceReadContext& context, bool& end);
// Tag 29: the piece's own style, a new style entry.
int ReadOwnStyle(std::FILE* file, PieceReadContext& context);
// A placement block (reference point, flip, angle, offset) until its 0 tag.
int ReadPlacementBlock(std::FILE* file, PlacementTransform& transform);
// Frees what an internal object owns (its text or contour).
void FreeInternalData(InternalObject& object);

}  // namespace laymor
