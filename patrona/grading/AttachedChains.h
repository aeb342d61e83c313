#pragma once
// Operations on a contour point's chain of attached objects (axes and darts) as a whole:
// the display filter, deletion by kind, span bookkeeping when points come and go, picking
// an object in any size, copying a chain to another point and the test for a point that
// an object ends on.

#include <cstdio>

class CAttachedObject;
class CContourPoint;
class Ccont;
class Celement;
class CExportBlock;
struct Cpoint_type;

enum class AttachedKind { Any, Dart, Axis };

// Darts under ShowModeInternal bit 0x8; axes under 0x4 (kind 1 also 0x1000, kind 9 also
// 0x40000); anything else always.
bool IsAttachedObjectVisible(const CAttachedObject& object);
// Deletes the objects of the kind from the chain; the new head (null when none is left).
CAttachedObject* DeleteAttachedOfKind(CAttachedObject* head, AttachedKind kind);
// Clones of the chain from head, linked in front of front; the new head.
CAttachedObject* CloneChain(const CAttachedObject* head, CAttachedObject* front);
void GrowSpans(CAttachedObject* head, int n);
// Shrinks every span; objects whose span reaches 0 are deleted (the point's head moves on).
void ShrinkSpans(CContourPoint& point, int n);
// Grows the span of every object of the anchor's chain that reaches point.
void GrowSpansReaching(CContourPoint& anchor, const CContourPoint* point, const Ccont& contour,
                       bool strictlyInside, const CContourPoint* alternativeAnchor, int n);
// The nearest object of the kind within the pick radius, over every size of the first set.
CAttachedObject* PickAttachedObject(AttachedKind kind, double x, double y, Ccont* contour,
                                    Cpoint_type* outPosition, CContourPoint** outPoint, int* outSize);
// The nearest place on an object within the pick radius: mode / 4 == 1 skips selected
// objects; mode % 4 picks the sizes (0 the shown sizes, 1 all, 2 the base size alone);
// dartsOnly leaves axes out. A dart found becomes the tools' picked position.
CAttachedObject* PickAttachedObjectAt(double x, double y, Ccont* contour, Cpoint_type* outPosition,
                                      CContourPoint** outPoint, int* outSize, int mode, bool dartsOnly);
// dst takes clones of src's chain in front of its own; their spans grow (grow) or shrink by
// the number of points between the two.
void CopyAttachedChain(CContourPoint* dst, CContourPoint* src, const Ccont& contour, bool grow);
// Whether the point holds objects or some object's span ends on it.
bool IsAttachedEndPoint(const Ccont& contour, const CContourPoint* point);

// One operation on every object of a chain from head on.
// The point record's objects: darts with the sizes being written, axes.
void SaveAttachedChain(const CAttachedObject* head, FILE* file, int size, int secondSetSize);
void SyncSizesOfChain(CAttachedObject* head);
void RotateChain(CAttachedObject* head, double angle, double cx, double cy, int size, int flag);
void MirrorAxisChain(CAttachedObject* head, int axis, int secondSet);
void ScaleChain(CAttachedObject* head, double fx, double fy, int flag);
// Scaled in x and y with the same factors for both sets.
void ScaleXYChain(CAttachedObject* head, double fx, double fy);
void MoveChain(CAttachedObject* head, double dx, double dy, int size, int flag);
// While a plot job is open: the job's tool numbered toolIndex + 1 when its tool table is
// in use and it drives no cutter; failing that the object's own tool with option 260.
void SelectAttachedPlotTool(const CAttachedObject& object, int toolIndex);
void ExportChain(CAttachedObject* head, CExportBlock& block, double dx, double dy, const char* layer,
                 int size, CContourPoint& anchor, const Ccont& contour);
