// Outline points and internal objects as style data carries them: point records (with arc
// radii, curve runs, and dart points and pleats attached to points), internal records
// (with internal contours), notches given by an outline point and a distance, and the
// completion of a piece's internals once its record has ended.
#pragma once

#include <cstdio>
#include <vector>

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// What a piece record's point records build up while it is read.
struct PointReadState {
    PieceRecord* record = nullptr;
    ArcBlock arcs;              // sections from radii and curve runs, or explicit ones
    bool explicitArcs = false;  // explicit sections (their own records) came
    bool pointArcs = false;     // point records gave radii or curve runs
    int openRun = -1;           // the curve run still open (index in arcs), -1 none
    int pointsRead = 0;
};

// Reads one point record (the tag has been read); 0 fails the piece.
int ReadPointRecord(std::FILE* file, PointReadState& state);
// Closes a curve run still open at the end of the outline.
void CloseOpenCurveRun(PointReadState& state);
// Reads one internal record into the object and finishes it against the record's
// outline; 0 fails the piece.
int ReadInternalObject(PieceRecord* record, InternalObject& object, int mode, std::FILE* file);
// The points of an internal contour into a new record: 1 read, 0 malformed, -1 no room.
int ReadInternalContour(std::FILE* file, InternalObject& object, int mode, int extraFields);
// Places a notch given by point index p, distance d and depth on the outline.
void PlaceNotchOnOutline(const PieceRecord& record, InternalObject& notch, int p, double d, double depth,
                         double angle);
// After the piece record: merged dart pairs (marker style blocks), attached objects
// resolved to outline points, codes normalised and old notch codes converted.
void CompleteInternals(PieceRecord* record, int mode);

}  // namespace laymor
