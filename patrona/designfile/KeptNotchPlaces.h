#pragma once
// The notches placed, for a design file's write, on the contours as the file keeps them.

#include <set>
#include <vector>

#include "patrona/designfile/records/PointRecords.h"
#include "patrona/grading/RuleNames.h"
#include "patrona/notches/Notch.h"

class Ccont;

// A file keeps its reals as floats, and a read places the notches again on the outline as
// kept. While this stands, every notch of the design is placed again on the design in
// memory (what ReplaceDesignNotches does, here on paths built anew) and, on a contour the
// file keeps otherwise than it stands, for the write on the contour as the file keeps it
// (each point's base position and grade steps floats, as a read gives them) from its
// distances, length and width as kept, so that what is written is what a read works out;
// a contour each of whose values is a float already (as in a design just read) has its
// places once. The points are left as they are (or restored at once); the notches' places,
// distances and measures go back to those on the design in memory when this ends.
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
    // While a contour's notches are placed: each point's grade steps as kept (x and y, of
    // each size set the design shows), swapped with the point's own, and its base position
    // and grade flag as they were.
    // Their room serves contour after contour.
    CContourSizePositions keptPositions;
    std::vector<CGradedValueArray> keptSteps;
    std::vector<double> bases;
    std::vector<int> gradeChanged;
};
