#pragma once
// The two legs of a dart (tip to start point, tip to end point) should be equally long in
// every size, so that the dart closes when sewn. Cmatper::EqualizeLegs trues them.

class Ccont;
class CContourPoint;
class Cmatper;

enum DartLegMode {
    DartLegsBisector = 1,
    DartLegsStartToEnd = 2,
    DartLegsEndToStart = 3,
    DartLegsMean = 4,
};

// 1 when the legs agree within the tolerance in every size; else 0, with startLonger
// (when given) telling whether the start leg is the longer at the first size that
// differs. A dart without an end point counts as agreeing.
int CheckDartLegs(const Cmatper& dart, const Ccont& contour, const CContourPoint& start, int* startLonger);
