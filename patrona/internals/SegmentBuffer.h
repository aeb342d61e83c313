#pragma once
// The segment buffer: a run of contour points copied from an outline or an internal
// contour, kept with its grading and notches so that it can be pasted between two other
// points later, scaled and turned onto the new chord.

#include <cstdint>
#include <vector>

#include "patrona/piece/Contour.h"

struct CSegmentBuffer {
    // The copied points at the base size; index 0 is the first end, the last the second.
    std::vector<double> x, y;
    std::vector<uint8_t> curve, grade;
    // Copies of the copied points with their grading and notches.
    Ccont points;
    // Chord length and vector from the first end to the second, at the base size.
    double chord = 0.0;
    double dx0 = 0.0, dy0 = 0.0;
    // More than one size and both ends grade points.
    bool graded = false;
    // Some copied point other than the last carries notches.
    bool notches = false;
    // The user's paste switches.
    bool pasteGrading = true;
    bool pasteNotches = true;

    int GetCount() const { return static_cast<int>(x.size()); }
    // Empties the buffer; the paste switches stay.
    void Clear();
};

CSegmentBuffer& SegmentBuffer();
void ResetSegmentBuffer();

// Copies the run first .. last (forward, wrapping; first == last: the whole loop back to
// first) into the buffer.
void CopyContourSegment(Ccont* contour, CContourPoint* first, CContourPoint* last);
