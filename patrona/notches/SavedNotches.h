#pragma once
// Notches kept apart from their contour while the contour is rebuilt (the seam builder's
// way): each record holds the notch as it was on the old contour, and restoring hangs a new
// notch on the nearest fitting point of the new contour with its distances measured afresh
// (or kept, where the geometry around its point did not change).

#include <memory>
#include <vector>

class Ccont;
class CContourPoint;
class Cnotch;

struct SavedNotch {
    std::unique_ptr<SavedNotch> next;
    double baseX = 0.0, baseY = 0.0;    // base-size base position
    double lineX1 = 0.0, lineY1 = 0.0;  // base-size mark line: base point
    double lineX2 = 0.0, lineY2 = 0.0;  // and end point
    double angle = 0.0;                 // degrees
    int kind = 0, layer = -1, flag = 0;
    double width = 0.0, length = 0.0;
    int code = 0;
    std::vector<int> modes, secondModes;
    bool onGradePoint = false;
    std::vector<double> distances, baseXs, baseYs, endXs, endYs;
    std::vector<double> secondDistances;
    int sizeCount = 0, baseIndex = 0;
    int secondSizeCount = 0, secondBaseIndex = 0;
};

// A record of the notch hung on point, linked in front of list; the new head.
std::unique_ptr<SavedNotch> MakeSavedNotch(const Cnotch& notch, const CContourPoint& point,
                                           std::unique_ptr<SavedNotch> list);
// Frees the list without recursion.
void DeleteSavedNotchList(std::unique_ptr<SavedNotch>& list);
// New notches on the contour from the records; the number made.
int RestoreSavedNotches(Ccont& contour, const SavedNotch* list);
