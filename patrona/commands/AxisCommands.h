#pragma once
// Axes of the current piece: one between the ends of the selected point range (131),
// lines shot from every selected point at a typed angle across the piece, each ending in
// a new contour point with an axis to it (154), and deleting the selected axes (132).

class Celement;
class CContourPoint;

enum AxisCommandId : int {
    AxisCmdAddBetween = 131,
    AxisCmdDelete = 132,
    AxisCmdShootAtAngle = 154,
};

// An axis from a forward to b carrying the flag, selected alone; axes shown; the piece
// re-seamed and redrawn. 1 when it was made.
int AddAxisBetweenPoints(Celement* piece, CContourPoint* a, CContourPoint* b, int flag);

bool RunAxisCommand(int id);
bool UpdateAxisCommand(int id, int& enabled);
