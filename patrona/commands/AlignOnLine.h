#pragma once
// Lining up the selection of the current piece on a straight line through its first or
// last member: selected outline points, the point range of a selected internal contour,
// or two or more selected buttons or circles. Only base positions move; the grading
// steps stay, so the other sizes follow by them.

class Celement;
class Cspecial_list;

// What the align dialog shows for the current selection (base size).
struct CAlignSetup {
    double angleForward = 0.0;   // radians, from the first of the selection to the last
    double angleBackward = 0.0;  // radians, the other way
    bool straight = true;        // a point range that already runs straight
    bool hasStraighten = false;  // the angle from the range's first to its last point exists
    double straightenAngle = 0.0;
};

// Among the piece's selected elements of that kind (at least two): the two ends of their
// spread along y when it is at least the spread along x, else along x. 1 when found.
int FindExtremeSelectedButtons(Celement* piece, Cspecial_list*& first, Cspecial_list*& last);
int FindExtremeSelectedCircles(Celement* piece, Cspecial_list*& first, Cspecial_list*& last);

CAlignSetup ComputeAlignSetup(Celement* piece);
// Lays the selection on the line at the angle (radians) through its first (fromFirst) or
// last member.
void AlignSelection(double angle, int fromFirst);
bool AlignOnLineEnabled();
void RunAlignOnLineCommand();
