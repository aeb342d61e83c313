#pragma once
// A body and cloths made in code for the tests and benchmarks of the drape core: an
// avatar of named convex meshes ("Torso", "chest", "LeftArm", ..., and a "Floor" that is
// no body part) of about 20,000 faces, placed as a loaded scene, and a tube of a front
// and a back piece joined by two side stitches around its torso.

#include "drapix/scene/SceneGraph.h"

namespace drapix_testing {

struct BodyPart {
    const char* name;
    float cx, cz, y0, y1;      // axis and height
    float rx0, rz0, rx1, rz1;  // radii at the bottom and the top
};

// Adds the avatar's meshes to the scene (segments around each part; the face count
// grows with its square) and places the scene as a loaded one. The shift of the body
// from its own coordinates into the scene's is returned.
CVector3d MakeBody(CSceneGraph& scene, int segments = 80);
// A closed elliptic frustum with caps, its faces turning outwards.
CMesh3d* MakePart(const BodyPart& part, int segments, int rings);

struct TubeOptions {
    float halfWidth = 22.0f;  // of each piece
    float bottom = 108.0f;    // in the body's own coordinates
    float top = 136.0f;
    float distance = 14.0f;  // of the pieces from the body's axis
    double resolution = 2.5;
};
// The tube cloth in the scene (body coordinates shifted by shift), its network built.
CCloth3d* MakeTube(CSceneGraph& scene, const CVector3d& shift, const TubeOptions& options = TubeOptions());
// A flat square cloth of n x n vertices spaced step apart at height y over the body,
// its network built (for the benchmarks' sizes).
CCloth3d* MakeSheet(CSceneGraph& scene, const CVector3d& shift, int n, float step, float y);

// The deepest that any cloth vertex lies inside a convex body part (0: none inside).
float DeepestInside(const CSceneGraph& scene, const CCloth3d& cloth);
// The largest distance between the two ends of an open stitch edge.
float LargestStitchGap(const CCloth3d& cloth);
// Kinetic energy of the cloth's nodes (mass from each piece's inverse particle mass).
double KineticEnergy(const CCloth3d& cloth);

}  // namespace drapix_testing
