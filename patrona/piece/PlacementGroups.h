#pragma once
// Placement groups of the pieces on the board tied to the skewed snap grid, and the
// per-size turn and shift that carries a piece entered in another frame into the design.

struct RigidTransform;
class Celement;
class CContourPoint;

// The snap grid of the document (answered by the board through ModelHooks().GridSettings).
struct CGridSettings {
    double xSpacing = 0.0;
    double ySpacing = 0.0;
    double xAngle = 0.0;  // radians
    double yAngle = 0.0;
    int flags = 0;        // GridXOn, GridYOn
};
constexpr int GridXOn = 2;
constexpr int GridYOn = 4;
constexpr int MaxPlacementGroup = 999;

CGridSettings GetGridSettings();
bool IsSnapGridActive();
// x reduced into [0, period); results within 0.001 of 0 or of the period become 0.
double WrapToPeriod(double x, double period);

bool CanGroupOnGrid();
int NextFreePlacementGroup();
void GroupPiecesOnGrid();
int UngroupPlacedPieces();
int TransformPiecePerSize(int apply, const RigidTransform& transform, Celement& piece);
void TransformNotchesPerSize(int apply, const RigidTransform& transform, CContourPoint& point);
