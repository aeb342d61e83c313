#pragma once
// Placement groups of the pieces on the board tied to the skewed snap grid, and the
// per-size turn and shift that carries a piece entered in another frame into the design.

#include "misc/Point.h"

struct RigidTransform;
class Celement;
class CContourPoint;

// The skewed snap grid of the program: the x family is the lines x + tan(xAngle) y =
// k xSpacing, the y family the lines y - tan(yAngle) x = k ySpacing. It lives for the whole
// run (a design without grid records keeps it); the drawing grid's dots are
// DesignRecords().DrawGrid*.
struct CGridSettings {
    double xSpacing = 0.0;
    double ySpacing = 0.0;
    double xAngle = 0.0;  // radians
    double yAngle = 0.0;
    int flags = 0;  // GridXOn, GridYOn
};
constexpr int GridXOn = 2;
constexpr int GridYOn = 4;
constexpr int MaxPlacementGroup = 999;

// The one grid record; callers read and write its fields.
CGridSettings* GetGridSettings();
bool IsSnapGridActive();
bool IsDrawingGridActive();
// x reduced into [0, period); results within 0.001 of 0 or of the period become 0, and so
// does everything for a period of 0.
double WrapToPeriod(double x, double period);
// Where the point lies in each family's period (0 for a family that is off): x is the
// residue u of the x family, y the residue v of the y family.
Cpoint_type GridResidue(const Cpoint_type& p);
// a - b, each part brought within half a period of 0.
Cpoint_type WrapResidueDifference(const Cpoint_type& a, const Cpoint_type& b);
// The first other piece on the board in the piece's placement group; -1 when none.
int FindGroupPartner(int pieceIndex);
// Shifts the piece (shortest way) so that its first point keeps its kept residues, or the
// residues its group partner gives it. No undo step of its own.
void SnapPieceToGrid(int pieceIndex);

bool CanGroupOnGrid();
int NextFreePlacementGroup();
void GroupPiecesOnGrid();
int UngroupPlacedPieces();
int TransformPiecePerSize(int apply, const RigidTransform& transform, Celement& piece);
void TransformNotchesPerSize(int apply, const RigidTransform& transform, CContourPoint& point);
