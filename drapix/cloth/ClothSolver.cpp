#include "drapix/cloth/ClothSolver.h"

#include <cmath>
#include <string>

#include "drapix/scene/SceneGraph.h"

CSpring::CSpring(CSimNode* a_, CSimNode* b_, double k_, double c_, int kind_)
    : a(a_), b(b_), k(k_), c(c_), kind(kind_)
{
    if (kind >= SPRING_STRETCH && kind <= SPRING_SEAM) {
        const CVertex3d* p = a->vertex;
        const CVertex3d* q = b->vertex;
        const double dx = q->x - p->x, dy = q->y - p->y, dz = q->z - p->z;
        SetRestLength(std::sqrt(dx * dx + dy * dy + dz * dz));
    }
}

std::string CheckSimParams(const CSimParams& p)
{
    for (int i = 1; i <= CSimParams::kReals; ++i)
        if (!std::isfinite(p.GetReal(i)))
            return "The simulation parameters hold a value that is not a number";
    if (p.GetInt(4) < 1)
        return "The iterations per frame must be at least 1";
    if (!(p.GetReal(1) > 0.0))
        return "The time step must be greater than 0";
    if (!(p.GetReal(11) > 0.0))
        return "The resolution must be greater than 0";
    if (!(p.GetReal(13) > 0.0))
        return "The square unit mass must be greater than 0";
    return std::string();
}

void CClothSolver::Clear()
{
    springs.RemoveAll();
    springStore.clear();
    hot.clear();
    for (CSimNode* n : nodes)
        if (n && n->vertex && n->vertex->node == n)
            n->vertex->node = nullptr;
    nodes.RemoveAll();
    nodeStore.clear();
    contactPool.clear();
    grid.reset();
}

CSpring* CClothSolver::NewSpring(CSimNode* a, CSimNode* b, double k, double c, int kind)
{
    return &springStore.emplace_back(a, b, k, c, kind);
}

void CClothSolver::AddSpring(CSpring* s)
{
    s->index = springs.GetSize();
    springs.Add(s);
    s->a->springs.Add(s);
    s->b->springs.Add(s);
}

void CClothSolver::MakeNodes()
{
    static const float kStart[7][3] = {{0, 0, 0},    {0, 0, -0.3f}, {0, 0, 0.3f}, {0, -0.3f, 0},
                                       {0, 0.3f, 0}, {0.3f, 0, 0},  {-0.3f, 0, 0}};
    nodes.SetSize(0);
    contactPool.assign(size_t(cloth->vertices.GetSize()) * kMaxContacts, CContact());
    for (CVertex3d* v : cloth->vertices) {
        CSimNode* n = &nodeStore.emplace_back();
        const int p = v->placementIndex >= 1 && v->placementIndex <= 6 ? v->placementIndex : 0;
        n->velocity.Set(kStart[p][0], kStart[p][1], kStart[p][2]);
        n->initialVelocity = n->velocity;
        n->vs = n->previousVelocity = n->velocity;
        n->xs = v->Position();
        n->previousPosition = n->xs;
        n->vertex = v;
        n->contacts = contactPool.data() + size_t(nodes.GetSize()) * kMaxContacts;
        const auto* owner = static_cast<const CMesh3d*>(v->owner);
        const double inv = owner && owner->inverseMass > 0.0 ? owner->inverseMass : cloth->inverseMass;
        n->gravityForce = float(float(params.GetReal(14)) / inv);
        v->node = n;
        nodes.Add(n);
    }
}

namespace {
const CMesh3d& OwnerOf(const CVertex3d* v, const CCloth3d& cloth)
{
    return v->owner && (v->owner->GetType() == KIND_MESH || v->owner->GetType() == KIND_CLOTH)
               ? *static_cast<const CMesh3d*>(v->owner)
               : cloth;
}
}  // namespace

int CClothSolver::BuildNetwork()
{
    if (!cloth)
        return 0;
    Clear();
    MakeNodes();
    for (CSimNode* n : nodes) {
        for (CVertex3d* nb : n->vertex->neighbours) {
            if (!nb->node || nb->node->springsBuilt)
                continue;
            const CSimParams& sp = OwnerOf(nb, *cloth).simParams;
            AddSpring(NewSpring(n, nb->node, sp.GetReal(5), sp.GetReal(4), SPRING_STRETCH));
        }
        n->springsBuilt = 1;
    }
    openStitches = 0;
    for (CEdge3d* e : cloth->edges) {
        if (e->stitch != 1 || !e->vertexA || !e->vertexB || !e->vertexA->node || !e->vertexB->node)
            continue;
        auto* s = NewSpring(e->vertexA->node, e->vertexB->node, params.GetReal(8), params.GetReal(9),
                            SPRING_STITCH);
        s->edge = e;
        AddSpring(s);
        ++openStitches;
        if (e->edgeFlags < kEdgeNoCrossSeam && e->vertexE && e->vertexF && e->vertexE->node &&
            e->vertexF->node) {
            auto* seam = NewSpring(e->vertexE->node, e->vertexF->node, params.GetReal(7), params.GetReal(4),
                                   SPRING_SEAM);
            seam->active = 0;
            seam->SetRestLength(e->crossRest);
            s->seam = seam;
            AddSpring(seam);
        }
    }
    if (cloth->faces.GetSize() >= 2) {
        firstBend = springs.GetSize();
        for (CFace3d* f : cloth->faces)
            f->flags &= ~kObjCollected;
        for (CFace3d* f : cloth->faces) {
            for (CFace3d* g : f->neighbour)
                AddBendSpring(f, g);
            f->flags |= kObjCollected;
        }
    } else {
        firstBend = springs.GetSize();
    }
    hot.resize(size_t(springs.GetSize()));
    for (CSpring* s : springs)
        RefreshSpring(s);
    RebuildGrid();
    return 1;
}

void CClothSolver::RebuildGrid()
{
    if (!cloth->scene)
        return;
    cloth->collidable = 0;
    grid = std::make_unique<CCollisionGrid>(cloth->scene);
    cloth->collidable = 1;
}

void CClothSolver::RefreshSpring(const CSpring* s)
{
    if (s->index < 0 || size_t(s->index) >= hot.size())
        return;
    hot[size_t(s->index)] = {s->a, s->b, float(s->k), float(s->c), float(s->rest), s->active ? s->kind : 0};
}

void CClothSolver::AddBendSpring(CFace3d* f, CFace3d* g)
{
    if (!g || g == f || (g->flags & kObjCollected))
        return;
    CVertex3d* p = nullptr;
    CVertex3d* q = nullptr;
    for (CVertex3d* v : f->v)
        if (!g->ContainsVertex(v)) {
            p = v;
            break;
        }
    for (CVertex3d* v : g->v)
        if (!f->ContainsVertex(v)) {
            q = v;
            break;
        }
    if (!p || !q || !p->node || !q->node)
        return;
    const CSimParams& sp = OwnerOf(f->v[0], *cloth).simParams;
    AddSpring(NewSpring(p->node, q->node, sp.GetReal(7), sp.GetReal(4), SPRING_BEND));
}

int CClothSolver::Rebuild()
{
    cloth->stepCounter = 0;
    stepCount = 0;
    failure.clear();
    Clear();
    return BuildNetwork();
}

int CClothSolver::StartRun(int frames)
{
    failure = CheckSimParams(params);
    if (failure.empty())
        for (CMesh3d* p : cloth->pieces) {
            failure = CheckSimParams(p->simParams);
            if (!failure.empty()) {
                failure = "Piece \"" + p->name + "\": " + failure;
                break;
            }
        }
    if (!failure.empty())
        return 0;
    if (nodes.IsEmpty()) {
        failure = "The cloth has no nodes to simulate";
        return 0;
    }
    totalSteps = params.GetInt(4) * frames;
    stepCount = 0;
    elapsed = 0.0f;
    totalTime = totalSteps * float(params.GetReal(1));
    earlyPhase = 1;
    return 1;
}

int CClothSolver::RunFrame()
{
    if (HasFailed())
        return 0;
    const double dt0 = float(params.GetReal(1));
    const double frameTime = params.GetInt(4) * dt0;
    double dt = dt0;
    const double a = averageMotion;
    if (a < 0.1) {
        dt = 0.8 - 13 * a + 93 * a * a - 227 * a * a * a;
        if (dt < 0.8 * dt0)
            dt = 0.8 * dt0;
    }
    for (double t = 0.0; t < frameTime; t += dt) {
        if (!Step(float(dt)))
            return 0;
        elapsed += float(dt);
    }
    cloth->listDirty = 1;
    return 1;
}

int CClothSolver::Step(float dt)
{
    ++cloth->stepCounter;
    ++stepCount;
    if (!Integrate(dt))
        return 0;
    HandleCollisions();
    return 1;
}

void CClothSolver::StoreStage(int s, float dt)
{
    for (CSimNode* n : nodes) {
        if (s == 0)
            n->stepFactor = dt * n->accelFactor;
        n->kv[s] = n->force;
        n->kv[s].Scale(n->stepFactor);
        n->kx[s] = n->vs;
        n->kx[s].Scale(dt);
    }
}

int CClothSolver::Integrate(float dt)
{
    if (nodes.IsEmpty()) {
        failure = "The cloth has no nodes to simulate";
        return 0;
    }
    static const float kHalf[3] = {0.5f, 0.5f, 1.0f};
    for (int s = 0; s < 4; ++s) {
        AccumulateForces(s == 0 ? 0 : 1);
        StoreStage(s, dt);
        if (s == 3)
            break;
        for (CSimNode* n : nodes) {
            const CVertex3d* v = n->vertex;
            const float h = kHalf[s];
            n->vs.Set(n->velocity.x + n->kv[s].x * h, n->velocity.y + n->kv[s].y * h,
                      n->velocity.z + n->kv[s].z * h);
            n->xs.Set(v->x + n->kx[s].x * h, v->y + n->kx[s].y * h, v->z + n->kx[s].z * h);
        }
    }
    double motion = 0.0;
    for (int i = 0; i < nodes.GetSize(); ++i) {
        CSimNode* n = nodes[i];
        if (n->IsWelded())
            continue;
        CVector3d dx, dv;
        for (int a = 0; a < 3; ++a) {
            dx[a] = (n->kx[0][a] + 2.0f * (n->kx[1][a] + n->kx[2][a]) + n->kx[3][a]) / 6.0f;
            dv[a] = (n->kv[0][a] + 2.0f * (n->kv[1][a] + n->kv[2][a]) + n->kv[3][a]) / 6.0f;
        }
        n->previousVelocity = n->velocity;
        n->velocity.Add(dv);
        CVertex3d* v = n->vertex;
        n->previousPosition = v->Position();
        v->SetPosition(v->x + dx.x, v->y + dx.y, v->z + dx.z);
        n->vs = n->velocity;
        n->xs = v->Position();
        if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z)) {
            failure = "Cloth node " + std::to_string(i) + " went off to a position that is not a number";
            return 0;
        }
        if (v->y < 0.0f) {
            failure = "Cloth node " + std::to_string(i) + " fell below the floor (y < 0)";
            return 0;
        }
        v->contactDepth = 100.0f;
        motion += std::fabs(dv.y) + std::fabs(dv.z);
        n->nodeFlags &= ~(kNodeContactFace | kNodePushed);
    }
    averageMotion = motion / nodes.GetSize();
    return 1;
}

void CClothSolver::AccumulateForces(int later)
{
    const float g = openStitches < 15 ? 1.0f : 0.0f;
    const float worldDamping = float(params.GetReal(10));
    for (CSimNode* n : nodes) {
        n->force.Set(-worldDamping * n->vs.x, n->gravityForce * g - worldDamping * n->vs.y,
                     -worldDamping * n->vs.z);
    }
    const float stitchPull = float(params.GetReal(8));
    const bool oddStep = (cloth->stepCounter & 1) != 0;
    const int count = springs.GetSize();
    HotSpring* const hs = hot.data();
    for (int i = 0; i < count; ++i) {
        if (i == firstBend && oddStep)
            break;
        const HotSpring& s = hs[i];
        if (!s.kind)
            continue;
        CSimNode* a = s.a;
        CSimNode* b = s.b;
        if (a == b) {
            if (s.kind == SPRING_STITCH)
                --openStitches;
            springs[i]->active = 0;
            hot[size_t(i)].kind = 0;
            continue;
        }
        const float dx = b->xs.x - a->xs.x, dy = b->xs.y - a->xs.y, dz = b->xs.z - a->xs.z;
        const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (len < 0.01f)
            continue;
        float f;
        if (s.kind == SPRING_STITCH) {
            if (!later && TryWeldStitch(springs[i], len)) {
                --openStitches;
                continue;
            }
            f = stitchPull;
        } else {
            const float e = len - s.rest;
            f = e >= 0.0f ? s.k * e : s.k * e * 0.25f;
        }
        const float inv = 1.0f / len;
        const float ux = dx * inv, uy = dy * inv, uz = dz * inv;
        f += ((b->vs.x - a->vs.x) * ux + (b->vs.y - a->vs.y) * uy + (b->vs.z - a->vs.z) * uz) * s.c;
        a->force.x += f * ux;
        a->force.y += f * uy;
        a->force.z += f * uz;
        b->force.x -= f * ux;
        b->force.y -= f * uy;
        b->force.z -= f * uz;
    }
    ApplyContacts();
}

int CClothSolver::TryWeldStitch(CSpring* s, double length)
{
    if (length > 2.0)
        return 0;
    // The merge points the spring's own ends at B: take both nodes first.
    CSimNode* na = s->a;
    CSimNode* nb = s->b;
    CVertex3d* a = na->vertex;
    CVertex3d* b = nb->vertex;
    a->MergeInto(b);
    na->nodeFlags |= kNodeWelded;
    b->SetPosition((a->x + b->x) * 0.5f, (a->y + b->y) * 0.5f, (a->z + b->z) * 0.5f);
    nb->velocity.Set(0.0f, 0.0f, 0.0f);
    if (s->seam)
        s->seam->active = 1;
    s->active = 0;
    // The merge handed A's springs to B.
    for (CSpring* moved : na->springs)
        RefreshSpring(moved);
    if (s->seam)
        RefreshSpring(s->seam);
    RefreshSpring(s);
    return 1;
}
