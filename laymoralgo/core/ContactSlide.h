#pragma once
// Moving pieces until they touch what is placed, then letting them slide along the edge
// they touched; and the slide operations that push new instances against the marker.
//
// Two spacings exist: the settable one of the strategies (default 0.01) and the fixed
// 0.01 of the pattern builder; one routine serves both, taking the spacing.

#include "laymoralgo/core/NInst.h"

#include <vector>

class NWorld;

inline constexpr double kFixedSpacing = 0.01;
void SetSpacing(double spacing);
double GetSpacing();

using NInstPtrs = std::vector<NInst*>;

// How far outline a can move along -y before it touches b (every ring against every
// ring), at most limit; 1e9 for no contact. edge takes the edge where it was found.
double OutlineDistance(const NShape& a, const NShape& b, double limit, NSegment* edge);

// The distance the movers can travel in direction theta (radians), at most maxDist,
// less the spacing, never below 0. edge (when given) takes the contact edge.
double FreeDistance(const NInstPtrs& obstacles, const NInstPtrs& movers, double theta, double maxDist,
                    NSegment* edge, double spacing);
double PathFreeDistance(const NInstPtrs& obstacles, const NInstPtrs& movers, const NSegment& path,
                        bool* touch, NSegment* edge, double spacing);
void MoveGroup(const NInstPtrs& movers, const NPos& v, NTransform& t);
// False when p + v lies in the region; else clamps p + v into it and shortens v.
bool ClampToRegion(const NPos& p, NPos& v, const NBox& region);
// Moves the movers along the path until they touch; kind 0 and 1 then follow the
// touched edge towards the target (kind 1 not round a corner of 86 degrees or more),
// kind 2 stops after the first straight move. Returns the distance moved.
double SlideGroup(const NInstPtrs& obstacles, const NInstPtrs& movers, const NSegment& path, NTransform& t,
                  int kind, const NBox* region, double spacing);

// Obstacles of the slide operations: the world's instances and its bounds instance.
NInstPtrs SlideObstacles(const NWorld& world);
// Directions 0 and 1 push left and down (up for 1) following edges; 2 straight down,
// 3 and more straight up; a folded group only moves straight left.
void SlideInsts(NWorld& world, const NInstPtrs& insts, int direction, NTransform& t, double spacing);
void SlideInst(NWorld& world, NInst& inst, int direction, NTransform& t, double spacing);
// The same with the fixed spacing of the pattern builder.
inline void SlideInsts2(NWorld& world, const NInstPtrs& insts, int direction, NTransform& t)
{
    SlideInsts(world, insts, direction, t, kFixedSpacing);
}
inline void SlideInst2(NWorld& world, NInst& inst, int direction, NTransform& t)
{
    SlideInst(world, inst, direction, t, kFixedSpacing);
}
void SlideInstAlong(NWorld& world, NInst& inst, const NSegment& path, NTransform& t);
// Slides each of the source's instances alone against the target along the path and
// replaces the source's instances by the moved copies.
void SlideInstsInto(NWorld& target, NWorld& source, const NSegment& path);
void AttachColumn(NWorld& target, NWorld& source);
void PushColumnLeft(NWorld& world);
inline void ScalePoint(NPos& p, double s)
{
    p.x *= s;
    p.y *= s;
}
