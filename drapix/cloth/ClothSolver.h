#pragma once
// The mass-spring model of a cloth: one node per cloth vertex, springs for stretch,
// bend, stitches and closed seams, adaptive fourth-order Runge-Kutta steps, welding of
// stitch ends and collision response against the body.

#include <deque>
#include <memory>
#include <vector>
#include <string>

#include "datrix/SimParams.h"
#include "drapix/cloth/CollisionGrid.h"
#include "drapix/cloth/Mesh3d.h"

class CSpring;

constexpr int kNodeContactFace = 4;
constexpr int kNodePushed = 16;
constexpr int kNodeWelded = 32;
constexpr int kMaxContacts = 40;

enum SpringKind { SPRING_STRETCH = 1, SPRING_BEND = 2, SPRING_STITCH = 3, SPRING_SEAM = 4 };

struct CContact {
    CVector3d normal;
    CVector3d velocity;
    CFace3d* face = nullptr;
    int kind = 0;
    float depth = 0.0f;
};

// Not a scene object: the force passes walk tens of thousands of nodes many times a
// step, and what they touch of each lies in its first cache line.
class alignas(64) CSimNode {
public:
    int GetType() const { return KIND_PLAIN; }
    CVector3d xs;
    CVector3d vs;
    CVector3d force;
    int nodeFlags = 2;
    int contactCount = 0;
    CVector3d velocity;
    // The node's kMaxContacts records, kept in the solver's pool so that the nodes the
    // force passes walk stay small.
    CContact* contacts = nullptr;
    CVector3d initialVelocity;
    CVector3d kv[4];
    CVector3d kx[4];
    CVector3d previousVelocity;
    CVector3d previousPosition;
    float stepFactor = 0.0f;
    float accelFactor = 0.4f;
    float gravityForce = 0.0f;
    CVertex3d* vertex = nullptr;
    int springsBuilt = 0;
    CArray3d<CSpring> springs;
    int IsWelded() const { return (nodeFlags & kNodeWelded) != 0; }
};

// One cache line a spring: the derived terms of the rest length are worked out when
// asked rather than stored.
class CSpring {
public:
    CSpring(CSimNode* a, CSimNode* b, double k_, double c_, int kind_);
    void SetRestLength(double r) { rest = r; }
    double InverseRest() const { return rest != 0.0 ? 1.0 / rest : 0.0; }
    double RestSquared() const { return rest * rest; }
    double InverseRestSquared() const { return rest != 0.0 ? 1.0 / (rest * rest) : 0.0; }

    CSimNode* a;
    CSimNode* b;
    double k;
    double c;
    double rest = 0.0;
    int kind;
    int active = 1;
    CSpring* seam = nullptr;
    CEdge3d* edge = nullptr;
    int index = -1;  // in the solver's array
};

// The reason a parameter set cannot be simulated, or empty when it can.
std::string CheckSimParams(const CSimParams& p);

class CClothSolver {
public:
    explicit CClothSolver(CCloth3d* cloth_) : cloth(cloth_) {}
    CClothSolver(const CClothSolver&) = delete;
    CClothSolver& operator=(const CClothSolver&) = delete;
    virtual ~CClothSolver() { Clear(); }

    int BuildNetwork();
    int Rebuild();
    void Clear();
    // The collision grid made again from the scene's other objects as they are now (the
    // grid holds their faces: one that leaves the scene must not stay in it).
    void RebuildGrid();
    // 0 when the parameters cannot be run (the cause in GetFailure).
    int StartRun(int frames);
    int RunFrame();
    int Step(float dt);
    // The force passes read a copy of each spring: a spring changed other than by the
    // solver's own welds is copied again here.
    void RefreshSpring(const CSpring* s);
    const std::string& GetFailure() const { return failure; }
    int HasFailed() const { return !failure.empty(); }

    int Integrate(float dt);
    void AccumulateForces(int later);
    void StoreStage(int s, float dt);
    int TryWeldStitch(CSpring* spring, double length);
    void HandleCollisions();
    void ApplyContacts();
    void CollideClothWithBody();
    void CollideBodyWithCloth();
    int TestNodeAgainstFace(CFace3d* face, CSimNode* node);
    int ProjectOntoFace(CFace3d* face, CVertex3d* point, float d);
    int TestVertexAgainstClothFace(CFace3d* face, CVertex3d* bodyVertex);
    void PushClothFace(CFace3d* face, CVertex3d* bodyVertex);
    static void AddContact(CSimNode* node, const CVector3d& normal, CFace3d* face, int kind,
                           const CVector3d& velocity, float depth);

    CArray3d<CSpring> springs;
    CArray3d<CSimNode> nodes;
    CCloth3d* cloth;
    std::unique_ptr<CCollisionGrid> grid;
    CSimParams params;
    int earlyPhase = 1;
    int totalSteps = 0;
    int stepCount = 0;
    double averageMotion = 0.0;
    double totalTime = 0.0;
    float elapsed = 0.0f;
    int firstBend = 0;
    int openStitches = 0;

private:
    void MakeNodes();
    CSpring* NewSpring(CSimNode* a, CSimNode* b, double k, double c, int kind);
    // Nodes and springs live in blocks in the order they are made, so that the passes
    // over them walk memory in order.
    std::deque<CSimNode> nodeStore;
    std::deque<CSpring> springStore;
    // What a force pass reads of a spring, in array order, in half a cache line: the
    // passes stream through these rather than through pointers to whole springs.
    // Kind 0: inactive.
    struct HotSpring {
        CSimNode* a;
        CSimNode* b;
        float k, c, rest;
        int kind;
    };
    std::vector<HotSpring> hot;
    std::vector<CContact> contactPool;
    void AddSpring(CSpring* s);
    void AddBendSpring(CFace3d* f, CFace3d* g);
    std::string failure;
};
