// Notches measured against a piece outline: the outline polygon with every protruding
// notch inserted (what buffering and nesting see), and the notches ordered along the
// outline with their mouths' entry and exit points (what drawing and output walk).
#pragma once

#include <cstdint>
#include <vector>

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// One notch of one piece against its outline. Kinds are InternalType values, compared by
// absolute value (a negative kind marks a notch of the caller's operation mode).
struct OutlineNotch {
    std::int32_t segment = -1;  // vertex starting the nearest segment; -1 once emitted
    std::int32_t kind = 0;
    std::int32_t toolLayer = -1;
    std::int32_t stopMode = 0;
    double distance = 10000000.0;
    double x = 0.0, y = 0.0;        // position on the outline (placed)
    double tipX = 0.0, tipY = 0.0;  // end point (placed)
    double width = 0.0;             // 0 for T and I
    std::int32_t modeCode = 0;
    std::int32_t entrySegment = -1;
    std::int32_t exitSegment = -1;
    double corner1X = 0.0, corner1Y = 0.0;  // mouth corners before projection, in running order
    double corner2X = 0.0, corner2Y = 0.0;
    double entryDistance = 1000000.0;
    double exitDistance = 1000000.0;
    double entryParameter = 0.0;  // along a straight segment (cm) or swept on an arc (radians)
    double exitParameter = 0.0;
    double entryX = 0.0, entryY = 0.0;
    double exitX = 0.0, exitY = 0.0;
};

using OutlineNotchList = std::vector<OutlineNotch>;

// Whether outlines get their protruding notches inserted ("WithNotchesBump" of the
// program's section, default 1).
struct OutlineNotchSettings {
    int WithNotchesBump = 1;
};
OutlineNotchSettings& NotchSettings();
void LoadOutlineNotchSettings();

// Whether one internal takes part. sizeTolerance: the world size under which a notch is
// too small to show (callers pass the world size of 2 board pixels when theirs is 0).
int FilterNotchInternal(const PieceRecord* piece, const InternalObject& object, int allowDrawOnly,
                        int checkDisplay, int excludeLineNotches, int sizeTest, double tolerance,
                        int outwardOnly, PlacementTransform* transform, double sine, double cosine);

// The notches that pass, appended to out (cleared first); their count. pixelTolerance is the
// world size of 2 board pixels, used by the size test.
int CollectNotchItems(OutlineNotchList& out, const PieceRecord* piece, const InternalBlock* internals,
                      int allowDrawOnly, int checkDisplay, int excludeLineNotches, int sizeTest,
                      int outwardOnly, PlacementTransform* transform, double sine, double cosine,
                      int markOperationMode, int cutTAsSlit, int clip, double xmin, double ymin, double xmax,
                      double ymax, double pixelTolerance = 0.0);

// Appends the notch at index count of items, or merges it into one at the same position
// (0). items must have room for count + 1.
int AddNotchItem(OutlineNotchList& items, int count, const InternalObject& object, double x, double y,
                 double tipX, double tipY, int markOperationMode, int cutTAsSlit);

void PlaceNotchItemsOnOutline(const PieceRecord* piece, OutlineNotchList& items, int straightOnly, int count);

// Where a walk along the outline starts; 1 when the last notch wraps over vertex 0.
int GetNotchWalkStart(const PieceRecord* piece, OutlineNotchList* items, int count, int straightOnly,
                      int* segment, double* x, double* y, double* parameter);

int SkipNotchInsertion(const PieceRecord* piece);

// Result points of GetOutlineWithNotches a piece record can hold; past that the plain
// outline is given.
inline constexpr int kMaxOutlineWithNotches = kMaxOutlinePoints;

// The outline (placed by transform) with every protruding notch inserted; the number of
// points. When the result would exceed kMaxOutlineWithNotches points, the plain outline is
// given and *capped (when given) is set.
int GetOutlineWithNotches(std::vector<InterfacePoint>& points, const PieceRecord* piece,
                          PlacementTransform* transform, double sine, double cosine, bool* capped = nullptr);

// Arc sections: the next usable one from list position *position on (|radius| at least
// 0.001, 0 <= from < to <= n); 0 and from = to = -2 when none is left.
int GetNextArcSection(const PieceRecord* piece, const ArcBlock* arcs, int* position, int* from, int* to,
                      double* radius);
// Centre of the arc from (x1, y1) to (x2, y2) with a signed radius (above 0 clockwise), and
// the angles of both ends about it.
void ArcCentreFromChord(double x1, double y1, double x2, double y2, double radius, double* cx, double* cy,
                        double* a1, double* a2);

}  // namespace laymor
