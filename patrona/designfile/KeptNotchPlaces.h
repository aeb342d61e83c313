#pragma once
// The notches placed, for a design file's write, on the contours as the file keeps them.

#include <set>
#include <vector>

#include "patrona/designfile/records/PointRecords.h"
#include "patrona/grading/RuleNames.h"
#include "patrona/notches/Notch.h"

class Ccont;

// A file keeps its reals as floats, and a read places the notches again on the outline as
// kept: while this stands, every notch of the design is placed on the contours as the file
// keeps them (each point's base position and grade steps floats, as a read gives them)
// from its distances, length and width as kept, so that what
// is written is what a read works out. The points are restored at once; the notches'
// places, distances and measures when it ends: the design in memory stays as it was.
// A contour that the file keeps as it stands (each of those values a float already, as in
// a design just read) keeps the places the save gave its notches on the design in memory,
// on paths built anew (DropNotchedContourPaths first).
// The paths kept for the design's contours with notches dropped: the notches a save places
// on the design in memory next (ReplaceDesignNotches) are placed on paths built anew, from
// the points as they stand (a path kept from before a change of the curve mode holds the
// old one), as those of CKeptNotchPlaces are.
void DropNotchedContourPaths();

class CKeptNotchPlaces {
public:
    CKeptNotchPlaces();
    CKeptNotchPlaces(const CKeptNotchPlaces&) = delete;
    CKeptNotchPlaces& operator=(const CKeptNotchPlaces&) = delete;
    ~CKeptNotchPlaces();

private:
    struct SavedNotch {
        Cnotch* notch;
        CNotchShape first;
        CNotchShape second;
        double length;
        double width;
    };

    void Place(Ccont& contour);
    // Every notch's length, width and distances as kept (put back when this ends).
    void KeepNotches(Ccont& contour);
    // Placing the notches on the contour's positions as kept, the points left as they are;
    // false where that cannot be (see UpdateContourNotchesAt).
    bool PlaceOnKeptPositions(Ccont& contour);

    std::vector<SavedNotch> notches;
    std::set<const Ccont*> placed;
    // While a contour's notches are placed: each point's grade steps as kept (x and y),
    // swapped with the point's own, and its base position and grade flag as they were.
    // Their room serves contour after contour.
    CContourSizePositions keptPositions;
    std::vector<CGradedValueArray> keptSteps;
    std::vector<double> bases;
    std::vector<int> gradeChanged;
};
