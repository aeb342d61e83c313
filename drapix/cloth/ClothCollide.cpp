// Collision response of the cloth against the body: nodes against body faces in their
// cell, and late in a run body vertices against cloth faces.
#include <cmath>

#include "drapix/cloth/ClothSolver.h"
#include "drapix/scene/SceneGraph.h"

// The flag is set even when the contact list is full or absent, so a flagged node need not have a
// recorded contact. ApplyContacts therefore checks the count as well.
void CClothSolver::AddContact(CSimNode* node, const CVector3d& normal, CFace3d* face, int kind,
                              const CVector3d& velocity, float depth)
{
    node->nodeFlags |= kind;
    if (node->contactCount >= kMaxContacts || !node->contacts)
        return;
    CContact& c = node->contacts[node->contactCount++];
    c.normal = normal;
    c.velocity = velocity;
    c.face = face;
    c.kind = kind;
    c.depth = depth;
}

void CClothSolver::HandleCollisions()
{
    // With a totalTime of 2, the late phase starts at 1.7. The phase is set even when there is no
    // grid.
    earlyPhase = elapsed < 0.85 * totalTime ? 1 : 0;
    if (!grid)
        return;
    if (earlyPhase)
        grid->UpdateVertexCells(cloth);
    else
        grid->UpdateDynamic(cloth);
    // This pass must come first: it resets contactCount, which would wipe the pushes that the body
    // pass appends.
    CollideClothWithBody();
    if (!earlyPhase)
        CollideBodyWithCloth();
}

void CClothSolver::CollideClothWithBody()
{
    for (CSimNode* n : nodes) {
        if (n->IsWelded())
            continue;
        // Cleared before the lookup, so a node whose cell is not found ends with no contacts.
        n->contactCount = 0;
        CCollisionCell* cell = grid->Lookup(static_cast<uint32_t>(n->vertex->cellKey));
        if (!cell)
            continue;
        // The first face that accepts the node wins, in list order and not by distance.
        for (CFace3d* f : cell->staticFaces.items)
            if (TestNodeAgainstFace(f, n))
                break;
    }
}

int CClothSolver::TestNodeAgainstFace(CFace3d* face, CSimNode* node)
{
    // The grid clears a face's plane when it enters it: a body moved since its normals
    // were made would otherwise be met at its old place.
    if (!face->planeValid)
        face->ComputeNormal();
    CVertex3d* v = node->vertex;
    const float d = face->Distance(v->x, v->y, v->z);
    // The signed distance must lie between parameter 3 and parameter 2, both included. With -1 and
    // 0.5, a node at 0.3 passes and one at 0.7 does not.
    if (d < float(params.GetReal(3)) || d > float(params.GetReal(2)))
        return 0;
    if (!ProjectOntoFace(face, v, d))
        return 0;
    AddContact(node, face->normal, face, kNodeContactFace, CVector3d(), 0.0f);
    v->contactFace = face;
    return 1;
}

// Drops the point along the normal onto the plane, which needs a unit normal: (1, 2, 0.5) over the
// plane z = 0 lands on (1, 2, 0). Only a hit inside the triangle writes the depth to point and
// face.
int CClothSolver::ProjectOntoFace(CFace3d* face, CVertex3d* point, float d)
{
    CVector3d p(point->x - d * face->normal.x, point->y - d * face->normal.y, point->z - d * face->normal.z);
    if (!face->PointInTriangle(p))
        return 0;
    point->contactDepth = d;
    face->contactDepth = d;
    return 1;
}

void CClothSolver::CollideBodyWithCloth()
{
    const double tolerance = params.GetReal(2);
    // Narrows the band for this pass only. TestVertexAgainstClothFace reads the parameter, so any
    // exit added to the loops must restore it first.
    params.SetReal(2, tolerance * 0.6);
    for (CObject3d* o : cloth->scene->objects) {
        // The type is tested first because the cast is valid only for a mesh.
        if (o->GetType() != KIND_MESH || !static_cast<CMesh3d*>(o)->collidable)
            continue;
        for (CVertex3d* bv : static_cast<CMesh3d*>(o)->vertices) {
            CCollisionCell* cell = grid->Lookup(static_cast<uint32_t>(bv->cellKey));
            if (!cell)
                continue;
            for (CFace3d* f : cell->dynamicFaces.items) {
                if (!f->planeValid)
                    f->ComputeNormal();
                if (TestVertexAgainstClothFace(f, bv))
                    break;
            }
        }
    }
    params.SetReal(2, tolerance);
}

int CClothSolver::TestVertexAgainstClothFace(CFace3d* face, CVertex3d* bv)
{
    const float d = face->Distance(bv->x, bv->y, bv->z);
    // The band is mirrored in sign from the node test. A hit stores its distance on the face, so a
    // later vertex counts only if it is no farther away.
    if (d < -float(params.GetReal(2)) || d > -float(params.GetReal(3)) ||
        std::fabs(d) > std::fabs(face->contactDepth))
        return 0;
    if (!ProjectOntoFace(face, bv, d))
        return 0;
    // Runs after ProjectOntoFace, which sets the bv depth that is read here.
    PushClothFace(face, bv);
    bv->contactFace = face;
    return 1;
}

void CClothSolver::PushClothFace(CFace3d* face, CVertex3d* bv)
{
    for (CVertex3d* v : face->v) {
        if (!v->node)
            continue;
        AddContact(v->node, bv->normal, face, kNodePushed, CVector3d(), -1.0f);
        // Keeps the lowest signed depth: 0.2 and -0.3 give -0.3.
        v->contactDepth = std::min(v->contactDepth, bv->contactDepth);
    }
}

// Uses the contacts gathered by HandleCollisions. They act one after another, each on the velocity
// and force the previous one left.
void CClothSolver::ApplyContacts()
{
    const float restitution = float(params.GetReal(6));
    for (CSimNode* n : nodes) {
        if (!(n->nodeFlags & (kNodeContactFace | kNodePushed)) || n->contactCount <= 0)
            continue;
        for (int k = 0; k < n->contactCount; ++k) {
            const CContact& c = n->contacts[k];
            CVector3d rel(n->velocity.x - c.velocity.x, n->velocity.y - c.velocity.y,
                          n->velocity.z - c.velocity.z);
            const float vn = rel.Dot(c.normal);
            // Negative means moving into the surface. For normal speed -2, a restitution of 1
            // stops the node and 1.5 sends it back at 1.
            if (vn < 0.0f) {
                const float s = vn * restitution;
                n->velocity.Set(n->velocity.x - c.normal.x * s, n->velocity.y - c.normal.y * s,
                                n->velocity.z - c.normal.z * s);
            }
            // Removes the whole inward part and keeps the sideways part: with normal (0, 0, 1),
            // force (1, 0, -3) becomes (1, 0, 0).
            const float fn = n->force.Dot(c.normal);
            if (fn < 0.0f)
                n->force.Set(n->force.x - c.normal.x * fn, n->force.y - c.normal.y * fn,
                             n->force.z - c.normal.z * fn);
        }
    }
}
