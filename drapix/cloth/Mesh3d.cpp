/*
 * Builds, copies and measures triangle meshes, and treats a cloth as one such mesh whose pieces
 * list the same vertex and face objects. BuildTopology derives neighbours and edges from the
 * faces' corners, so it has to run before code that reads those lists, such as
 * ComputeVertexNormals, which also needs the face normals first. A cloth passes each frame to its
 * solver and then publishes the positions to a locked buffer, from which another thread can copy
 * them. Drawing and picking go to the renderer from GetRender3d and return 0 or null when there is
 * none.
 */
#include "drapix/cloth/Mesh3d.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "datrix/AllData.h"
#include "drapix/cloth/ClothSolver.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/scene/Texture.h"

namespace {

void SetMaterial(CMaterial3d& m, std::initializer_list<float> ambient, std::initializer_list<float> diffuse,
                 std::initializer_list<float> specular, float shininess,
                 std::initializer_list<float> emission)
{
    std::copy(ambient.begin(), ambient.end(), m.ambient);
    std::copy(diffuse.begin(), diffuse.end(), m.diffuse);
    std::copy(specular.begin(), specular.end(), m.specular);
    m.shininess = shininess;
    std::copy(emission.begin(), emission.end(), m.emission);
    m.transparency = 0.0f;
}

}  // namespace

// ---- faces ----

double CFace3d::Area() const
{
    return CVector3d::TriangleArea(v[0]->Position(), v[1]->Position(), v[2]->Position());
}

void CFace3d::ComputeNormal()
{
    CVector3d a = v[0]->Position();
    CVector3d ab, ac;
    // Both edges are taken relative to v[0] with the same sign, and a sign change in both cancels
    // in the cross product, so the corner order alone fixes which way the normal points.
    ab.Sub(a, v[1]->Position());
    ac.Sub(a, v[2]->Position());
    normal = CVector3d::Cross(ab, ac);
    normal.Normalize();
    // The plane is the set of points p with normal · p + d = 0, the form SegmentIntersection
    // solves.
    d = -normal.Dot(a);
    contactDepth = 100.0f;
    // The axis with the largest normal component is dropped, so the triangle keeps as much area as
    // it can when projected. A normal of (0.1, 0.9, 0.2) drops y and leaves axes 0 and 2. On a tie
    // x is dropped before y, and y before z.
    float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    if (ax >= ay && ax >= az) {
        axisA = 1;
        axisB = 2;
    } else if (ay >= az) {
        axisA = 0;
        axisB = 2;
    } else {
        axisA = 0;
        axisB = 1;
    }
    planeValid = 1;
}

// Moves the corner vertices themselves, so neighbouring faces that share them change shape too.
void CFace3d::ApplyTransform(const CTransformT& t)
{
    for (CVertex3d* p : v) {
        CVectorT q(p->x, p->y, p->z, 1.0);
        t.TransformVec(q);
        p->SetPosition(float(q.x), float(q.y), float(q.z));
    }
}

// Solves p = A + alpha * (B - A) + beta * (C - A) in the two axes chosen by ComputeNormal, which
// must have run first. The distance of p from the plane is not looked at, and points on an edge
// count as inside.
int CFace3d::PointInTriangle(const CVector3d& p) const
{
    const int a = axisA, b = axisB;
    const CVertex3d &A = *v[0], &B = *v[1], &C = *v[2];
    float pu = p.Get(a) - A.Get(a), pv = p.Get(b) - A.Get(b);
    float bu = B.Get(a) - A.Get(a), cu = C.Get(a) - A.Get(a);
    float bv = B.Get(b) - A.Get(b), cv = C.Get(b) - A.Get(b);
    float alpha, beta;
    // The general branch divides by bu, so an edge AB with no extent along the first axis gets its
    // own solution. With A (0,0), B (0,2), C (2,0) and p (0.5,0.5), beta is 0.5 / 2 = 0.25 and
    // alpha is 0.5 / 2 = 0.25: inside.
    if (bu == 0.0f) {
        beta = pu / cu;
        if (!(beta >= 0.0f && beta <= 1.0f))
            return 0;
        alpha = (pv - beta * cv) / bv;
    } else {
        beta = (pv * bu - pu * bv) / (cv * bu - cu * bv);
        // Written as a negated range test so that a NaN beta is rejected as well.
        if (!(beta >= 0.0f && beta <= 1.0f))
            return 0;
        alpha = (pu - beta * cu) / bu;
    }
    return alpha >= 0.0f && alpha + beta <= 1.0f;
}

int CFace3d::SegmentIntersection(const CVector3d& a, const CVector3d& b, CVector3d& hit) const
{
    CVector3d ab;
    ab.Sub(b, a);
    // Puts a + t * (b - a) into the plane equation, so t is 0 at a and 1 at b. The hit point is
    // written even when the result is 0.
    float t = -(normal.Dot(a) + d) / normal.Dot(ab);
    hit.Set(a.x + t * ab.x, a.y + t * ab.y, a.z + t * ab.z);
    return PointInTriangle(hit);
}

// ---- vertices ----

void CVertex3d::MergeInto(CVertex3d* target)
{
    // If either vertex has a welded node, nothing is changed at all, and the caller gets no sign
    // of it.
    if ((node && node->IsWelded()) || (target->node && target->node->IsWelded()))
        return;
    for (CFace3d* f : faces) {
        for (CVertex3d*& c : f->v)
            if (c == this) {
                c = target;
                break;
            }
        target->faces.Add(f);
    }
    // The link is turned round on both sides: each neighbour now names the target instead of this
    // vertex, and the target takes over the neighbour unless it is the target itself.
    for (CVertex3d* n : neighbours) {
        for (CVertex3d*& m : n->neighbours)
            if (m == this)
                m = target;
        if (n != target)
            target->neighbours.AddUnique(n);
    }
    neighbours.RemoveAll();
    // Springs are moved only when both vertices have a solver node; each end that was on this node
    // is attached to the target's.
    if (node && target->node) {
        for (CSpring* s : node->springs) {
            if (s->a == node)
                s->a = target->node;
            if (s->b == node)
                s->b = target->node;
            target->node->springs.Add(s);
        }
    }
    for (CSeamNode* s : seamNodes) {
        target->seamNodes.Add(s);
        s->vertex = target;
    }
    // A vertex joined across two pieces remembers both ids, which is how ComputeMasses comes to
    // count it in each of them.
    if (target->ownerId != ownerId)
        target->secondOwnerId = ownerId;
}

// ---- meshes ----

CMesh3d::CMesh3d()
{
    SetMaterial(material, {0.0f, 0.33f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f},
                84.0f, {0.0f, 0.0f, 0.0f, 1.0f});
}

CMesh3d::~CMesh3d()
{
    if (listName && GetRender3d())
        GetRender3d()->DeleteList(listName);
    // A mesh that does not own its elements, such as a piece made by CCloth3d::CopyFrom, leaves
    // them for their owner to delete. The colours go in either case.
    if (ownsElements) {
        vertices.DeleteAll();
        faces.DeleteAll();
        edges.DeleteAll();
    }
    colours.DeleteAll();
}

void CMesh3d::Clear()
{
    if (ownsElements) {
        vertices.DeleteAll();
        faces.DeleteAll();
        edges.DeleteAll();
    } else {
        vertices.RemoveAll();
        faces.RemoveAll();
        edges.RemoveAll();
    }
    colours.DeleteAll();
    texCoords.clear();
    texCoordCount = 0;
    listDirty = 1;
}

int CMesh3d::BuildList() { return GetRender3d() ? GetRender3d()->BuildList(*this) : 0; }

int CMesh3d::Draw(int mode) { return GetRender3d() ? GetRender3d()->DrawMesh(*this, mode) : 0; }

void CMesh3d::DrawTriangles() {}

void CMesh3d::SetNormalMode(int mode)
{
    normalMode = mode;
    listDirty = 1;
}

void CMesh3d::Copy(const CMesh3d& o)
{
    Clear();
    for (CVertex3d* s : o.vertices) {
        auto* v = new CVertex3d(s->x, s->y, s->z);
        v->id = s->id;
        v->ownerId = s->ownerId;
        v->secondOwnerId = s->secondOwnerId;
        v->flags = s->flags;
        v->placementIndex = s->placementIndex;
        std::copy(std::begin(s->cell), std::end(s->cell), v->cell);
        v->colourIndex = s->colourIndex;
        v->contactDepth = s->contactDepth;
        // The node stays with the source: it belongs to the source's solver, which may
        // rebuild or delete it while the copy lives on.
        v->owner = this;
        vertices.Add(v);
    }
    std::unordered_map<const CVertex3d*, CVertex3d*> made;
    // Pairs old and new vertices by position. A face corner missing from o.vertices would come out
    // of this map as null, so the source's faces may use only vertices it lists.
    for (int i = 0; i < o.vertices.GetSize(); ++i)
        made[o.vertices[i]] = vertices[i];
    for (CFace3d* s : o.faces) {
        auto* f = new CFace3d(made[s->v[0]], made[s->v[1]], made[s->v[2]]);
        std::copy(std::begin(s->texIndex), std::end(s->texIndex), f->texIndex);
        f->colour = s->colour;
        faces.Add(f);
    }
    // Only stitch edges are copied, because BuildTopology can make the others again from the
    // faces. CopyFrom points the copies at their own vertices by id.
    for (CEdge3d* e : o.edges)
        if (e->stitch == 1)
            edges.Add(new CEdge3d(*e));
    for (CColor3d* c : o.colours) {
        auto* k = new CColor3d;
        k->Copy(*c);
        colours.Add(k);
    }
    transform.CopyFrom(o.transform);
    RenumberElements();
}

void CMesh3d::RenumberElements()
{
    for (int i = 0; i < vertices.GetSize(); ++i)
        vertices[i]->index = i;
    for (int i = 0; i < faces.GetSize(); ++i)
        faces[i]->index = i;
}

int CMesh3d::BuildTopology(int rebuildEdges)
{
    // With too little to work on, the old neighbour lists and edges stay as they were.
    if (vertices.GetSize() < 3 || faces.IsEmpty())
        return 0;
    for (CFace3d* f : faces)
        f->neighbour[0] = f->neighbour[1] = f->neighbour[2] = nullptr;
    for (CVertex3d* v : vertices) {
        v->neighbours.RemoveAll();
        v->faces.RemoveAll();
    }
    for (CFace3d* f : faces)
        for (CVertex3d* v : f->v)
            v->faces.AddUnique(f);
    for (CVertex3d* v : vertices)
        for (CFace3d* f : v->faces)
            for (CVertex3d* n : f->v)
                if (n != v)
                    v->neighbours.AddUnique(n);
    // neighbour[k] is the face across the edge from corner k to the next one. It stays null on a
    // border, and where more than two faces share an edge the first one found is taken.
    for (CFace3d* f : faces)
        for (int k = 0; k < 3; ++k) {
            if (f->neighbour[k])
                continue;
            CVertex3d* a = f->v[k];
            CVertex3d* b = f->v[(k + 1) % 3];
            for (CFace3d* g : a->faces)
                if (g != f && g->ContainsVertex(b)) {
                    f->neighbour[k] = g;
                    break;
                }
        }
    if (rebuildEdges)
        edges.DeleteAll();
    // A vertex is marked once its edges are made, so each pair gives one edge, from whichever end
    // comes first. In a single triangle the first vertex makes two edges, the second one, and the
    // third none.
    SetVisitedMark(0);
    for (CVertex3d* v : vertices) {
        for (CVertex3d* n : v->neighbours)
            if (n->visited != 1) {
                auto* e = new CEdge3d(v, n);
                e->idA = v->id;
                e->idB = n->id;
                edges.Add(e);
            }
        v->visited = 1;
    }
    listDirty = 1;
    return 1;
}

void CMesh3d::ComputeFaceNormals()
{
    for (CFace3d* f : faces)
        f->ComputeNormal();
    listDirty = 1;
}

void CMesh3d::ComputeVertexNormals()
{
    for (CVertex3d* v : vertices) {
        for (CFace3d* f : v->faces)
            v->normal.Add(f->normal);
        v->normal.Normalize();
    }
    listDirty = 1;
}

void CMesh3d::SetVisitedMark(unsigned char mark)
{
    for (CVertex3d* v : vertices)
        v->visited = mark;
}

void CMesh3d::TransformVertices(const CTransformT& t)
{
    for (CVertex3d* v : vertices) {
        CVectorT q(v->x, v->y, v->z, 1.0);
        t.TransformVec(q);
        v->SetPosition(float(q.x), float(q.y), float(q.z));
    }
    listDirty = 1;
}

void CMesh3d::ClearVertexSelection()
{
    for (CVertex3d* v : vertices)
        v->SetSelected(0);
}

// Gauss-Jordan elimination with full pivoting: a is replaced by its inverse and b by the solution
// x of a * x = b. For a = [[0,2],[4,0]] and b = [6,8] the first pivot is 4, b ends as [2,3] and a
// as [[0,0.25],[0.5,0]].
int InvertMatrix(double** a, int n, double* b)
{
    std::vector<int> indxc(static_cast<size_t>(n)), indxr(static_cast<size_t>(n)),
        ipiv(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        int irow = 0, icol = 0;
        for (int j = 0; j < n; ++j)
            if (ipiv[j] != 1)
                for (int k = 0; k < n; ++k) {
                    if (ipiv[k] == 0) {
                        if (std::fabs(a[j][k]) >= big) {
                            big = std::fabs(a[j][k]);
                            irow = j;
                            icol = k;
                        }
                    } else if (ipiv[k] > 1)
                        return -1;
                }
        ++ipiv[icol];
        if (ipiv[icol] > 1)
            return -1;
        if (irow != icol) {
            for (int l = 0; l < n; ++l)
                std::swap(a[irow][l], a[icol][l]);
            std::swap(b[irow], b[icol]);
        }
        indxr[i] = irow;
        indxc[i] = icol;
        // A pivot this small counts as singular. By then a and b may be partly reduced, so a
        // caller that needs them after -1 must keep copies.
        if (std::fabs(a[icol][icol]) < 1e-6)
            return -1;
        double pivinv = 1.0 / a[icol][icol];
        a[icol][icol] = 1.0;
        for (int l = 0; l < n; ++l)
            a[icol][l] *= pivinv;
        b[icol] *= pivinv;
        for (int ll = 0; ll < n; ++ll)
            if (ll != icol) {
                double dum = a[ll][icol];
                a[ll][icol] = 0.0;
                for (int l = 0; l < n; ++l)
                    a[ll][l] -= a[icol][l] * dum;
                b[ll] -= b[icol] * dum;
            }
    }
    // Row swaps during elimination leave the inverse with its columns out of order. They are
    // undone in reverse, since later swaps were made on top of earlier ones.
    for (int l = n - 1; l >= 0; --l)
        if (indxr[l] != indxc[l])
            for (int k = 0; k < n; ++k)
                std::swap(a[k][indxr[l]], a[k][indxc[l]]);
    return 0;
}

// ---- frames published for a reader ----

int CClothFrameBuffer::CopyFrame(std::vector<float>& out) const
{
    // Positions and frame number are read under one lock, so the number returned belongs to the
    // positions copied.
    std::lock_guard<std::mutex> hold(m_lock);
    out = m_positions;
    return m_frame;
}

void CClothFrameBuffer::Publish(const CArray3d<CVertex3d>& vertices)
{
    // The new frame is gathered before the lock is taken, so a reader waits only for the swap. The
    // old array is freed after the lock is released, as next was declared before hold.
    std::vector<float> next;
    next.reserve(static_cast<size_t>(vertices.GetSize()) * 3);
    for (const CVertex3d* v : vertices) {
        next.push_back(v->x);
        next.push_back(v->y);
        next.push_back(v->z);
    }
    std::lock_guard<std::mutex> hold(m_lock);
    m_positions.swap(next);
    ++m_frame;
}

// ---- cloths ----

CCloth3d::CCloth3d() : solver(std::make_unique<CClothSolver>(this))
{
    collidable = 1;
    ownsElements = 1;
    SetMaterial(material, {1.0f, 1.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}, {0.1f, 0.1f, 0.1f, 1.0f}, 14.0f,
                {0.1f, 0.1f, 0.1f, 1.0f});
}

CCloth3d::~CCloth3d()
{
    // The solver was given a pointer to this cloth, so it goes while the vertices still exist; the
    // base destructor deletes those afterwards.
    solver.reset();
    pieces.DeleteAll();
}

void CCloth3d::Clear()
{
    // Solver, pieces and seam lines all refer to the vertices, so they are emptied before the base
    // class deletes them.
    solver->Clear();
    pieces.DeleteAll();
    seamLines.clear();
    CMesh3d::Clear();
}

int CCloth3d::Draw(int mode) { return GetRender3d() ? GetRender3d()->DrawCloth(*this, mode) : 0; }

CMesh3d* CCloth3d::Pick(int x, int y, int mode)
{
    return GetRender3d() ? GetRender3d()->PickCloth(*this, x, y, mode) : nullptr;
}

void CCloth3d::SetNormalMode(int mode)
{
    CMesh3d::SetNormalMode(mode);
    for (CMesh3d* p : pieces)
        p->SetNormalMode(mode);
}

void CCloth3d::ApplyTransform(int bake)
{
    for (CMesh3d* p : pieces)
        p->ApplyTransform(bake);
    listDirty = 1;
}

void CCloth3d::Translate(const CVector3d& t)
{
    for (CMesh3d* p : pieces)
        p->Translate(t);
    CMesh3d::Translate(t);
}

void CCloth3d::SetScene(CSceneGraph* s)
{
    // Has no effect until SetDocument has supplied a document, so that call must come first.
    if (!document)
        return;
    scene = s;
    for (CMesh3d* p : pieces)
        p->SetScene(s);
}

void CCloth3d::SetDocument(CAllData* doc)
{
    document = doc;
    if (doc) {
        const char* path = doc->GetPath();
        sourcePath = path ? path : "";
    }
}

void CCloth3d::ComputeMasses()
{
    for (CMesh3d* p : pieces) {
        for (CVertex3d* v : vertices)
            if (v->ownerId == p->id || v->secondOwnerId == p->id) {
                // A seam vertex is entered in both its pieces, and its index keeps the value from
                // the last one. RenumberElements later sets it back to the place in the whole
                // cloth.
                v->index = p->vertices.Add(v);
            }
        p->pieceArea = p->Area();
        int n = p->vertices.GetSize();
        // The piece's mass is shared evenly among its vertices: an area of 400, a parameter of 0.5
        // and 10 vertices give 400 * 0.5 * 0.1 / 10 = 2, so an inverse mass of 0.5. No vertices or
        // no mass gives 1.
        double m = n ? p->pieceArea * p->simParams.GetReal(13) * 0.1 / n : 0.0;
        p->inverseMass = m > 0.0 ? 1.0 / m : 1.0;
    }
    totalArea = Area();
    int n = vertices.GetSize();
    double m = n ? totalArea * simParams.GetReal(13) * 0.1 / n : 0.0;
    inverseMass = m > 0.0 ? 1.0 / m : 1.0;
}

void CCloth3d::Rebuild(int rebuildEdges)
{
    BuildTopology(rebuildEdges);
    totalArea = Area();
    solver->Rebuild();
    if (scene)
        scene->RefreshCloths();
    // Comes last, so that index values set by the steps before it are replaced by positions in the
    // cloth's own lists.
    RenumberElements();
}

void CCloth3d::CopyFrom(const CCloth3d& o)
{
    Copy(o);
    std::unordered_map<const CVertex3d*, int> vIndex;
    std::unordered_map<const CFace3d*, int> fIndex;
    for (int i = 0; i < o.vertices.GetSize(); ++i)
        vIndex[o.vertices[i]] = i;
    for (int i = 0; i < o.faces.GetSize(); ++i)
        fIndex[o.faces[i]] = i;
    pieces.DeleteAll();
    for (CMesh3d* src : o.pieces) {
        auto* p = new CMesh3d;
        p->scene = scene;
        p->cloth = this;
        p->Clear();
        // The piece only borrows the cloth's vertices and faces; if it owned them, they would be
        // deleted twice.
        p->ownsElements = 0;
        p->id = src->id;
        p->name = src->name;
        for (CVertex3d* v : src->vertices) {
            auto it = vIndex.find(v);
            if (it == vIndex.end())
                continue;
            CVertex3d* mine = vertices[it->second];
            // A vertex listed by two pieces ends up owned by the later one.
            mine->owner = p;
            p->vertices.Add(mine);
        }
        for (CFace3d* f : src->faces) {
            auto it = fIndex.find(f);
            if (it != fIndex.end())
                p->faces.Add(faces[it->second]);
        }
        p->material = src->material;
        p->transform.CopyFrom(src->transform);
        p->pieceArea = src->pieceArea;
        p->inverseMass = src->inverseMass;
        p->simParams = src->simParams;
        p->placementCode = src->placementCode;
        pieces.Add(p);
    }
    seamLines.clear();
    for (const auto& line : o.seamLines) {
        auto mine = std::make_unique<CSeamLine>();
        for (const auto& n : line->nodes) {
            auto it = vIndex.find(n->vertex);
            if (it == vIndex.end())
                continue;
            auto node = std::make_unique<CSeamNode>();
            node->vertex = vertices[it->second];
            // The vertex keeps a raw pointer to a node the seam line owns. Moving the unique_ptr
            // into the list does not move the node, so the pointer stays good.
            node->vertex->seamNodes.Add(node.get());
            mine->nodes.push_back(std::move(node));
        }
        seamLines.push_back(std::move(mine));
    }
    inverseMass = o.inverseMass;
    simParams = o.simParams;
    totalArea = o.totalArea;
    // Ids are resolved through the scene, so without one the copy ends here, before neighbours and
    // normals are built.
    if (!scene)
        return;
    for (CVertex3d* v : vertices)
        if (v->id != -1)
            scene->RegisterId(v->id, v);
    // Passing 0 keeps the stitch edges made by Copy; the edges along the faces are added after
    // them.
    BuildTopology(0);
    for (CEdge3d* e : edges) {
        if (e->stitch != 1)
            continue;
        e->vertexA = static_cast<CVertex3d*>(scene->LookupId(e->idA));
        e->vertexB = static_cast<CVertex3d*>(scene->LookupId(e->idB));
        if (e->idE >= 1 && e->idF >= 1) {
            e->vertexE = static_cast<CVertex3d*>(scene->LookupId(e->idE));
            e->vertexF = static_cast<CVertex3d*>(scene->LookupId(e->idF));
        }
    }
    ComputeFaceNormals();
    ComputeVertexNormals();
}

int CCloth3d::Frame(int skip)
{
    if (skip)
        return 1;
    // The positions are published even when the solver reports failure, so the frame number rises
    // with each frame that was not skipped.
    int ok = solver->RunFrame();
    frames.Publish(vertices);
    return ok;
}

const std::string& CCloth3d::GetFailure() const { return solver->GetFailure(); }
