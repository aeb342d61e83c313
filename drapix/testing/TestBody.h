#pragma once
// A body and cloths made in code for the tests and benchmarks of the drape core: an
// avatar of named convex meshes ("Torso", "chest", "LeftArm", ..., and a "Floor" that is
// no body part) of about 20,000 faces, placed as a loaded scene, and a tube of a front
// and a back piece joined by two side stitches around its torso. A body of given
// measures is made the same way (the bundled sample body is one).

#include <vector>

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
// A section of a part: its height and radii.
struct BodyLevel {
    float y, rx, rz;
};
// A closed part through count levels (rings[i] rings from level i to the next), with caps.
CMesh3d* MakeProfilePart(const char* name, float cx, float cz, const BodyLevel* levels, const int* rings,
                         int count, int segments);

// A body's measures in centimetres: girths round it (the trunk's sections elliptic, depth
// the share of their width front to back; the limbs' round) and the heights of their
// levels above the floor. The start values are a woman's size M of 168 cm, the sample
// style's base size: its waist, and a hip (97, 15 below the waist) as full as a skirt of the
// default drape parameters needs to be held at the waist (that cloth stretches by half
// under its own weight: over a hip of 94 at 20 below the waist it slides off).
struct BodyMeasures {
    float ankle = 22, knee = 36, thigh = 54, seat = 94, hip = 97, waist = 68, bust = 88, shoulders = 92;
    float neck = 34, upperArm = 27;
    float kneeHeight = 47, crotchHeight = 76, hipHeight = 89, waistHeight = 104, bustHeight = 122;
    float shoulderHeight = 138, neckHeight = 150, elbowHeight = 108;
    float depth = 0.75f;
};
// A body of those measures in the scene, named as the avatar's parts ("Torso" from the
// crotch through hip and waist to the bust, "chest", "neck", "LeftArm", "LeftThigh",
// "LeftShin", ...; the "Floor" is no body part), placed as a loaded scene; the shift
// returned as MakeBody's.
CVector3d MakeMeasuredBody(CSceneGraph& scene, const BodyMeasures& measures = BodyMeasures(),
                           int segments = 80);
// The girth of an elliptic section of half widths rx and rz.
float EllipseGirth(float rx, float rz);
// The trunk's sections at the crotch, hip, waist and bust.
std::vector<BodyLevel> TrunkLevels(const BodyMeasures& measures);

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

// The nodes of a cloth's sewn pieces (those a stitch edge reaches) along their top and their
// bottom as they lie now: a skirt's waist (within 2 of the top: the waist rises by 1 to its
// middle) and its hem.
struct SewnEdges {
    std::vector<const CVertex3d*> top, bottom;
};
SewnEdges SewnPieceEdges(const CCloth3d& cloth);
// Where nodes lie about an origin: lowest and highest, leftmost and rightmost, hindmost and
// foremost.
struct NodeExtent {
    float low = 1e30f, high = -1e30f, left = 1e30f, right = -1e30f, back = 1e30f, front = -1e30f;
};
NodeExtent ExtentOf(const std::vector<const CVertex3d*>& nodes, const CVector3d& origin);

// The deepest that any cloth vertex lies inside a convex body part (0: none inside).
float DeepestInside(const CSceneGraph& scene, const CCloth3d& cloth);
// The largest distance between the two ends of an open stitch edge.
float LargestStitchGap(const CCloth3d& cloth);
// Kinetic energy of the cloth's nodes (mass from each piece's inverse particle mass).
double KineticEnergy(const CCloth3d& cloth);

}  // namespace drapix_testing
