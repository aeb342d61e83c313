/*
 * Builds closed body parts and draped cloths directly in a scene, then measures how a simulated
 * cloth sits on them. Both body makers turn cross sections into capped meshes through
 * MakeProfilePart and end in AddBody, which adds a floor, places the scene and returns the negated
 * sum of the scene's translation and centre. The cloth makers lay out pieces with GridPiece around
 * a given origin, add seams if they have them, and leave topology, normals, masses and the
 * solver's network to Finish, which therefore comes last. The measuring functions at the end only
 * read: they take vertex positions, springs and node velocities as they stand and change nothing.
 */
#include "drapix/testing/TestBody.h"

#include <cmath>
#include <iterator>
#include <numbers>
#include <utility>
#include <vector>

#include "drapix/cloth/ClothSolver.h"

namespace drapix_testing {

// Sweeps an elliptical section through count levels, with rings[i] bands between level i and level
// i + 1, so rings needs count - 1 entries. The levels must rise from bottom to top, as the winding
// of the faces relies on it.
CMesh3d* MakeProfilePart(const char* name, float cx, float cz, const BodyLevel* levels, const int* rings,
                         int count, int segments)
{
    auto* m = new CMesh3d;
    m->name = name;
    const float pi2 = 2.0f * std::numbers::pi_v<float>;
    int total = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const BodyLevel &l0 = levels[i], &l1 = levels[i + 1];
        // A level shared by two spans gets a single row of vertices: only the first span starts at
        // r = 0, later ones at 1. With rings {2, 3} this makes 3 + 3 = 6 rows, while total ends at
        // 5, the index of the top row.
        for (int r = i == 0 ? 0 : 1; r <= rings[i]; ++r) {
            const float t = float(r) / float(rings[i]);
            const float y = l0.y + (l1.y - l0.y) * t;
            const float rx = l0.rx + (l1.rx - l0.rx) * t, rz = l0.rz + (l1.rz - l0.rz) * t;
            for (int s = 0; s < segments; ++s) {
                const float a = pi2 * float(s) / float(segments);
                m->vertices.Add(new CVertex3d(cx + rx * std::cos(a), y, cz + rz * std::sin(a)));
            }
        }
        total += rings[i];
    }
    const int bottomCentre = m->vertices.Add(new CVertex3d(cx, levels[0].y, cz));
    const int topCentre = m->vertices.Add(new CVertex3d(cx, levels[count - 1].y, cz));
    // The modulo closes the surface: column segments is column 0 again, so the last strip joins
    // the first without duplicate vertices.
    auto at = [&](int r, int s) { return m->vertices[r * segments + (s % segments)]; };
    for (int r = 0; r < total; ++r)
        for (int s = 0; s < segments; ++s) {
            // Seen from outside, counter-clockwise: the face normal points out.
            m->faces.Add(new CFace3d(at(r, s), at(r + 1, s), at(r, s + 1)));
            m->faces.Add(new CFace3d(at(r, s + 1), at(r + 1, s), at(r + 1, s + 1)));
        }
    // The two fans close the ends. Their winding is opposite so that the bottom faces look down
    // and the top ones up, which keeps every face plane pointing outwards as DeepestInside needs.
    for (int s = 0; s < segments; ++s) {
        m->faces.Add(new CFace3d(m->vertices[bottomCentre], at(0, s), at(0, s + 1)));
        m->faces.Add(new CFace3d(m->vertices[topCentre], at(total, s + 1), at(total, s)));
    }
    for (CVertex3d* v : m->vertices)
        v->owner = m;
    m->RenumberElements();
    return m;
}

// A part with two levels has one span, so the address of the single ring count serves as the whole
// rings array.
CMesh3d* MakePart(const BodyPart& p, int segments, int rings)
{
    const BodyLevel levels[] = {{p.y0, p.rx0, p.rz0}, {p.y1, p.rx1, p.rz1}};
    return MakeProfilePart(p.name, p.cx, p.cz, levels, &rings, 2, segments);
}

namespace {

// Rings in proportion to a part's height, the segments around all alike, the torso's
// twice as many.
int RingsFor(float height, int segments)
{
    // A height of 45 with 32 segments gives 16 rings, and a height of 42 gives 14.93, rounded to
    // 15. Low parts still get 2.
    return std::max(2, int(std::lround(height / 45.0f * segments / 2.0f)));
}
// Only the first letter is tested, and case counts: "Torso" takes the full number, while "chest"
// or "LeftThigh" takes half, rounded down when segments is odd.
int SegmentsFor(const char* name, int segments) { return name[0] == 'T' ? segments : segments / 2; }

// The parts' meshes, the floor that is no body part, and the scene placed as a loaded one.
CVector3d AddBody(CSceneGraph& scene, const std::vector<CMesh3d*>& parts)
{
    for (CMesh3d* m : parts)
        scene.AddObject(m);
    // The floor is a square at height 0, wound so that both triangles face up.
    auto* floor = new CMesh3d;
    floor->name = "Floor";
    floor->vertices.Add(new CVertex3d(-100, 0, -100));
    floor->vertices.Add(new CVertex3d(-100, 0, 100));
    floor->vertices.Add(new CVertex3d(100, 0, 100));
    floor->vertices.Add(new CVertex3d(100, 0, -100));
    floor->faces.Add(new CFace3d(floor->vertices[0], floor->vertices[1], floor->vertices[2]));
    floor->faces.Add(new CFace3d(floor->vertices[0], floor->vertices[2], floor->vertices[3]));
    scene.AddObject(floor);
    // The steps run on the complete scene, floor included, and the normals come after placement,
    // with face normals before the vertex normals.
    scene.ClassifyBodyParts();
    scene.ForKindBuildTopology(KIND_MESH);
    scene.PlaceLoadedScene();
    scene.ForKindComputeNormals(KIND_MESH);
    scene.ForKindComputeVertexNormals(KIND_MESH);
    const CVector3d& t = scene.transform.translation;
    // Read only after PlaceLoadedScene, so the offset reflects the placed scene rather than the
    // coordinates the parts were built in.
    return CVector3d(-t.x - float(scene.centre.x), -t.y - float(scene.centre.y),
                     -t.z - float(scene.centre.z));
}

CMesh3d* Frustum(const BodyPart& p, int segments)
{
    return MakePart(p, SegmentsFor(p.name, segments), RingsFor(p.y1 - p.y0, segments));
}

}  // namespace

CVector3d MakeBody(CSceneGraph& scene, int segments)
{
    // Each row holds the name, the axis in x and z, the bottom and top heights, then the x and z
    // radii at the bottom and at the top. The hip's top section, 14 by 10 at height 108, equals
    // the torso's bottom one, so the two surfaces meet there.
    const BodyPart parts[] = {
        {"Torso", 0, 0, 108, 150, 14, 10, 17, 12},  {"chest", 0, 1, 125, 145, 14, 9, 13, 8},
        {"neck", 0, 0, 150, 160, 5, 5, 4.5f, 4.5f}, {"hip", 0, 0, 78, 108, 27, 19, 14, 10},
        {"LeftArm", -30, 0, 100, 145, 4, 4, 5, 5},  {"RightArm", 30, 0, 100, 145, 4, 4, 5, 5},
        {"LeftThigh", -9, 0, 40, 80, 6, 6, 9, 9},   {"RightThigh", 9, 0, 40, 80, 6, 6, 9, 9},
    };
    std::vector<CMesh3d*> meshes;
    for (const BodyPart& p : parts)
        meshes.push_back(Frustum(p, segments));
    return AddBody(scene, meshes);
}

float EllipseGirth(float rx, float rz)
{
    // Ramanujan's approximation, well within a millimetre for these sections.
    const float h = (rx - rz) * (rx - rz) / ((rx + rz) * (rx + rz));
    // For a circle h is 0 and the result is exactly 2 pi r. Scaling both radii scales the girth
    // alike, which TrunkLevels uses to go back from girth to radius. The radii must not both be
    // zero, since h divides by their sum.
    return std::numbers::pi_v<float> * (rx + rz) * (1.0f + 3.0f * h / (10.0f + std::sqrt(4.0f - 3.0f * h)));
}

// Turns girths into ellipses of one fixed ratio of depth to width. The girth of the ellipse with
// radii 1 and depth is the divisor: with depth 0.7 it is about 5.38, so a girth of 96 gives rx of
// about 17.8 and rz of about 12.5. The levels go from crotch to bust, the rising order
// MakeProfilePart expects.
std::vector<BodyLevel> TrunkLevels(const BodyMeasures& m)
{
    const float across = EllipseGirth(1.0f, m.depth);
    std::vector<BodyLevel> levels;
    for (auto [y, girth] : {std::pair{m.crotchHeight, m.seat},
                            {m.hipHeight, m.hip},
                            {m.waistHeight, m.waist},
                            {m.bustHeight, m.bust}})
        levels.push_back({y, girth / across, girth / across * m.depth});
    return levels;
}

CVector3d MakeMeasuredBody(CSceneGraph& scene, const BodyMeasures& m, int segments)
{
    const float across = EllipseGirth(1.0f, m.depth);
    // The radius of a circle with girth g; neck, arms and legs are circular, unlike the trunk and
    // chest.
    auto round = [](float g) { return g / (2.0f * std::numbers::pi_v<float>); };
    auto limb = [&](const char* name, float x, float y0, float y1, float g0, float g1) {
        return Frustum(BodyPart{name, x, 0, y0, y1, round(g0), round(g0), round(g1), round(g1)}, segments);
    };
    // The trunk from the crotch to the bust is one surface, the waist inside it: a cloth
    // held there meets no seam between parts. The chest goes on to the shoulders.
    const std::vector<BodyLevel> trunk = TrunkLevels(m);
    // One entry per span of the trunk, each from its own height, so rows stay about equally dense
    // in short and long spans.
    std::vector<int> rings;
    for (size_t i = 0; i + 1 < trunk.size(); ++i)
        rings.push_back(RingsFor(trunk[i + 1].y - trunk[i].y, segments));
    const BodyLevel& bust = trunk.back();
    // The legs stand apart by a thigh's width at the top; the arms hang clear of the chest.
    const float legs = round(m.thigh) + 0.5f;
    // The shoulders' half width plus the arm's own top radius puts the arm's inner side 2 units
    // beyond the shoulder section. Likewise the 0.5 in legs leaves 1 unit between the thighs at
    // their top, which reaches 4 above the crotch into the trunk.
    const float arms = m.shoulders / across + round(m.upperArm) + 2.0f;
    const std::vector<CMesh3d*> meshes = {
        MakeProfilePart("Torso", 0, 0, trunk.data(), rings.data(), int(trunk.size()),
                        SegmentsFor("Torso", segments)),
        Frustum(BodyPart{"chest", 0, 0, m.bustHeight, m.shoulderHeight, bust.rx, bust.rz,
                         m.shoulders / across, m.shoulders / across * m.depth},
                segments),
        limb("neck", 0, m.shoulderHeight, m.neckHeight, m.neck, m.neck * 0.95f),
        limb("LeftArm", -arms, m.elbowHeight, m.shoulderHeight - 3.0f, m.upperArm * 0.9f, m.upperArm),
        limb("RightArm", arms, m.elbowHeight, m.shoulderHeight - 3.0f, m.upperArm * 0.9f, m.upperArm),
        limb("LeftThigh", -legs, m.kneeHeight, m.crotchHeight + 4.0f, m.knee, m.thigh),
        limb("RightThigh", legs, m.kneeHeight, m.crotchHeight + 4.0f, m.knee, m.thigh),
        limb("LeftShin", -legs, 0, m.kneeHeight, m.ankle, m.knee),
        limb("RightShin", legs, 0, m.kneeHeight, m.ankle, m.knee),
    };
    return AddBody(scene, meshes);
}

namespace {

// A rectangular piece of (cols x rows) vertices on the plane z, facing +z (front) or -z.
CMesh3d* GridPiece(CSceneGraph& scene, CCloth3d& cloth, const char* name, float x0, float x1, float y0,
                   float y1, float z, double res, int front, int placementIndex)
{
    auto* p = new CMesh3d;
    p->name = name;
    p->id = scene.NewId();
    p->ownsElements = 0;
    p->scene = &scene;
    p->cloth = &cloth;
    p->simParams.SetReal(11, res);
    // The resolution is a target, and the spacing is adjusted to fit the sides exactly: a width of
    // 44 at 2.5 gives round(17.6) + 1 = 19 columns, 44 / 18 = 2.44 apart. At least two columns and
    // rows remain, so the divisions by cols - 1 and rows - 1 hold.
    const int cols = std::max(2, int(std::lround((x1 - x0) / res)) + 1);
    const int rows = std::max(2, int(std::lround((y1 - y0) / res)) + 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            auto* v = new CVertex3d(x0 + (x1 - x0) * float(c) / float(cols - 1),
                                    y0 + (y1 - y0) * float(r) / float(rows - 1), z);
            v->id = scene.NewId();
            scene.RegisterId(v->id, v);
            v->owner = p;
            v->ownerId = p->id;
            v->placementIndex = placementIndex;
            p->vertices.Add(v);
        }
    auto at = [&](int r, int c) { return p->vertices[r * cols + c]; };
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < cols; ++c) {
            // Both branches split a cell along the same diagonal and differ only in winding, which
            // turns the normals to +z or -z.
            if (front) {
                p->faces.Add(new CFace3d(at(r, c), at(r, c + 1), at(r + 1, c + 1)));
                p->faces.Add(new CFace3d(at(r, c), at(r + 1, c + 1), at(r + 1, c)));
            } else {
                p->faces.Add(new CFace3d(at(r, c), at(r + 1, c + 1), at(r, c + 1)));
                p->faces.Add(new CFace3d(at(r, c), at(r + 1, c), at(r + 1, c + 1)));
            }
        }
    p->pieceArea = double(x1 - x0) * double(y1 - y0);
    // Inverse of the mass of one vertex: the piece's weight, from parameter 13 and its area, is
    // shared equally among its vertices. KineticEnergy inverts it again to get a node's mass.
    p->inverseMass = 1.0 / ((p->simParams.GetReal(13) * 0.1 * p->pieceArea) / p->vertices.GetSize());
    // The piece is appended once its vertices and faces are complete.
    cloth.Append(*p);
    cloth.pieces.Add(p);
    return p;
}

// Call it once, after all pieces and seam edges are in the cloth and the vertices are in their
// final positions, because topology and normals are computed from them here.
void Finish(CSceneGraph& scene, CCloth3d* cloth)
{
    cloth->RenumberElements();
    cloth->BuildTopology(0);
    cloth->ComputeFaceNormals();
    cloth->ComputeVertexNormals();
    cloth->totalArea = 0.0;
    for (CMesh3d* p : cloth->pieces)
        cloth->totalArea += p->pieceArea;
    // The same formula as for a piece, over the summed area and the cloth's vertex count.
    cloth->inverseMass =
        1.0 / ((cloth->simParams.GetReal(13) * 0.1 * cloth->totalArea) / cloth->vertices.GetSize());
    // The solver gets the scene's parameters before its network is built.
    cloth->solver->params = scene.simParams;
    scene.AddObject(cloth);
    cloth->solver->BuildNetwork();
}

}  // namespace

CCloth3d* MakeTube(CSceneGraph& scene, const CVector3d& s, const TubeOptions& o)
{
    auto* cloth = new CCloth3d;
    cloth->name = "Tube";
    cloth->id = scene.NewId();
    cloth->scene = &scene;
    const float w = o.halfWidth;
    CMesh3d* front = GridPiece(scene, *cloth, "Front", s.x - w, s.x + w, s.y + o.bottom, s.y + o.top,
                               s.z + o.distance, o.resolution, 1, 1);
    CMesh3d* back = GridPiece(scene, *cloth, "Back", s.x - w, s.x + w, s.y + o.bottom, s.y + o.top,
                              s.z - o.distance, o.resolution, 0, 2);
    // The two side stitches: row by row, the front's outer columns with the back's.
    const int cols = std::max(2, int(std::lround(2 * w / o.resolution)) + 1);
    const int rows = front->vertices.GetSize() / cols;
    for (int side = 0; side < 2; ++side) {
        auto line = std::make_unique<CSeamLine>();
        for (int r = 0; r < rows; ++r) {
            // Both pieces run from low to high x, the back being wound differently but not
            // mirrored, so the same column index names facing vertices: column 0 joins column 0,
            // and the last joins the last.
            const int c = side ? cols - 1 : 0;
            CVertex3d* a = front->vertices[r * cols + c];
            CVertex3d* b = back->vertices[r * cols + c];
            auto* e = new CEdge3d(a, b);
            e->idA = a->id;
            e->idB = b->id;
            e->stitch = 1;
            e->edgeFlags |= kEdgeNoCrossSeam;
            cloth->edges.Add(e);
            auto node = std::make_unique<CSeamNode>();
            node->vertex = a;
            // The vertex keeps a plain pointer while the seam line owns the node. Moving the
            // unique_ptr afterwards leaves the node's address unchanged, so the pointer stays
            // valid as long as the line does.
            a->seamNodes.Add(node.get());
            line->nodes.push_back(std::move(node));
        }
        cloth->seamLines.push_back(std::move(line));
    }
    Finish(scene, cloth);
    return cloth;
}

CCloth3d* MakeSheet(CSceneGraph& scene, const CVector3d& s, int n, float step, float y)
{
    auto* cloth = new CCloth3d;
    cloth->name = "Sheet";
    cloth->id = scene.NewId();
    cloth->scene = &scene;
    // Spans n - 1 steps, so GridPiece arrives at n vertices a side: n = 11 and step 2 give half =
    // 10, a width of 20 and 10 + 1 columns.
    const float half = step * float(n - 1) / 2.0f;
    CMesh3d* p =
        GridPiece(scene, *cloth, "Sheet", s.x - half, s.x + half, s.z - half, s.z + half, 0.0f, step, 1, 0);
    // Laid flat: the piece's y becomes depth, its plane the height y.
    for (CVertex3d* v : p->vertices)
        v->SetPosition(v->x, s.y + y, v->y);
    Finish(scene, cloth);
    return cloth;
}

// Collects the upper and lower rims of the pieces that have at least one stitched edge; unsewn
// pieces are left out. Each piece is measured against its own bounds, so pieces at different
// heights each contribute: one from 0 to 28 gives its vertices above 26 and below 0.5.
SewnEdges SewnPieceEdges(const CCloth3d& cloth)
{
    SewnEdges edges;
    for (const CMesh3d* p : cloth.pieces) {
        bool sewn = false;
        for (const CEdge3d* e : cloth.edges)
            sewn = sewn || (e->stitch && (e->vertexA->owner == p || e->vertexB->owner == p));
        if (!sewn)
            continue;
        CVector3d lo, hi;
        p->GetBounds(lo, hi, 1);
        for (const CVertex3d* v : p->vertices) {
            if (v->y > hi.y - 2.0f)
                edges.top.push_back(v);
            if (v->y < lo.y + 0.5f)
                edges.bottom.push_back(v);
        }
    }
    return edges;
}

// Bounds of the nodes relative to the origin o. An empty list returns the initial values of
// NodeExtent.
NodeExtent ExtentOf(const std::vector<const CVertex3d*>& nodes, const CVector3d& o)
{
    NodeExtent e;
    for (const CVertex3d* v : nodes) {
        e.low = std::min(e.low, v->y - o.y);
        e.high = std::max(e.high, v->y - o.y);
        e.left = std::min(e.left, v->x - o.x);
        e.right = std::max(e.right, v->x - o.x);
        e.back = std::min(e.back, v->z - o.z);
        e.front = std::max(e.front, v->z - o.z);
    }
    return e;
}

// The largest depth of a cloth vertex inside any collidable mesh, or 0 when none is inside. The
// type test stands first because the cast is valid only for meshes.
float DeepestInside(const CSceneGraph& scene, const CCloth3d& cloth)
{
    float deepest = 0.0f;
    for (CObject3d* o : scene.objects) {
        if (o->GetType() != KIND_MESH || !static_cast<CMesh3d*>(o)->collidable)
            continue;
        const auto* m = static_cast<const CMesh3d*>(o);
        for (const CVertex3d* v : cloth.vertices) {
            // Welded nodes are skipped, but a vertex without a node is still measured.
            if (v->node && v->node->IsWelded())
                continue;
            float nearest = -1e30f;  // the least deep face plane: the depth inside a convex part
            for (const CFace3d* f : m->faces) {
                // Signed distances are negative behind a face, so the largest one belongs to the
                // closest plane: -5, -2 and -9 give a depth of 2. One value of zero or more puts
                // the vertex outside, and the remaining faces need no test.
                nearest = std::max(nearest, f->Distance(v->x, v->y, v->z));
                if (nearest >= 0.0f)
                    break;
            }
            if (nearest < 0.0f)
                deepest = std::max(deepest, -nearest);
        }
    }
    return deepest;
}

float LargestStitchGap(const CCloth3d& cloth)
{
    float gap = 0.0f;
    for (const CSpring* s : cloth.solver->springs)
        if (s->kind == SPRING_STITCH && s->active && s->a != s->b) {
            const CVertex3d *a = s->a->vertex, *b = s->b->vertex;
            gap = std::max(gap, std::sqrt((a->x - b->x) * (a->x - b->x) + (a->y - b->y) * (a->y - b->y) +
                                          (a->z - b->z) * (a->z - b->z)));
        }
    return gap;
}

double KineticEnergy(const CCloth3d& cloth)
{
    double e = 0.0;
    for (const CSimNode* n : cloth.solver->nodes) {
        if (n->IsWelded())
            continue;
        const auto* owner = static_cast<const CMesh3d*>(n->vertex->owner);
        // The mass comes from the piece that owns the vertex, and is 1 if there is no owner or no
        // positive inverse mass. An inverse mass of 0.5 and a speed of 3 add 0.5 * 2 * 9 = 9.
        const double mass = owner && owner->inverseMass > 0 ? 1.0 / owner->inverseMass : 1.0;
        e += 0.5 * mass * n->velocity.LengthSquared();
    }
    return e;
}

}  // namespace drapix_testing
