#pragma once
// Offsetting a contour section: the selected range of outline points of the current
// piece, or the selected point range of one of its internal contours, moved sideways by a
// typed distance and joined to the unmoved neighbouring segments where it meets their
// lines. Base positions only; the grading steps stay.

class Ccont;
class CContourPoint;
class Celement;

// The contour and the section's ends of the current selection; false when there is none
// (or two internal contours hold a range).
bool FindOffsetSection(Celement& piece, Ccont*& contour, CContourPoint*& start, CContourPoint*& end);
// The section start..end moved by distance along the left normal of its direction of
// travel (negative: the other side), at the base size.
void OffsetSection(Ccont& contour, CContourPoint* start, CContourPoint* end, double distance);
bool OffsetSectionEnabled();
// Asks the distance and offsets the section in one undo step.
void OffsetContourSection();
