// What the CAD import does to the pieces it brought into the marker: copies of one piece
// joined into one record (same style, size, name and code, the outline the same turned,
// mirrored or quarter-turned), large cut circles and contours that touch nothing made
// holes, and the pieces of a DXF nest file's insert list placed where the file says.
#pragma once

#include <string>
#include <vector>

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// Whether b is a copy of a within the tolerance; T gives a's outline onto b's. With join
// different orientations a may be turned by a half or a quarter turn and mirrored.
bool AreEqualPieces(const PieceRecord* a, const PieceRecord* b, PlacementTransform* T, double tolerance,
                    bool joinDifferentOrientation, bool ignoreInternals, bool ignoreTexts);

// Joins the copies among the records from `first` on: each copy's quantities added to the
// first record, its placed items moved over with the transform, the copy freed. Returns
// the number of copies joined.
int JoinEqualPieces(int first, double tolerance, bool joinDifferentOrientation, bool ignoreInternals,
                    bool ignoreTexts);

// The cut circles and closed cut contours of a piece without holes whose area exceeds the
// minimal hole area and that touch no other internal become holes.
void InternalsToHoles(PieceRecord* piece, double minimalHoleArea, double tolerance);

// The sizes of one imported piece made to nest alike: from `first` on, the pieces of a
// style of two or more sizes that share a piece number all take the largest orientation
// freedom among them and one mirror mode (1 when any has 1, else 2 when any has more,
// else 0); with mirror mode 0, those without an X or Y flip side flag take the group's
// (X before Y). Styles of one size are left alone.
void ShareSizeSettings(int first);

// One placement of a DXF nest file: a loaded piece by its number at a corner position.
struct InsertPlacement {
    int pieceNumber = 0;
    double x = 0.0, y = 0.0, rotation = 0.0;
    int mirrored = 0;
};
// Places every record of the list, or none: "Piece ID not found" for a piece number below
// 0 or past the marker's pieces, an empty marker or more than 5999 placed items (the text
// given out). Returns 1 when all were placed.
int PlaceInsertList(const std::vector<InsertPlacement>& list, std::string* failure);

}  // namespace laymor
