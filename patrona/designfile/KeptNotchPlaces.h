#pragma once
// The notches placed, for a design file's write, on the contours as the file keeps them.

#include <set>
#include <vector>

#include "patrona/grading/RuleNames.h"
#include "patrona/notches/Notch.h"

class Ccont;

// A file keeps its reals as floats, and a read places the notches again on the outline as
// kept: while this stands, every notch of the design is placed on the contours as the file
// keeps them (each point's base position and grade steps floats, as a read gives them)
// from its distances, length and width as kept, so that what
// is written is what a read works out. The points are restored at once; the notches'
// places, distances and measures when it ends: the design in memory stays as it was.
class CKeptNotchPlaces {
public:
    CKeptNotchPlaces();
    CKeptNotchPlaces(const CKeptNotchPlaces&) = delete;
    CKeptNotchPlaces& operator=(const CKeptNotchPlaces&) = delete;
    ~CKeptNotchPlaces();

private:
    struct SavedPoint {
        double x;
        double y;
        CGradedValueArray dx;
        CGradedValueArray dy;
        CPointRuleNames ruleLink;
        int gradeChanged;
    };
    struct SavedNotch {
        Cnotch* notch;
        CNotchShape first;
        CNotchShape second;
        double length;
        double width;
    };

    void Place(Ccont& contour);

    std::vector<SavedNotch> notches;
    std::set<const Ccont*> placed;
};
