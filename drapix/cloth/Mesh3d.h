#pragma once
// The triangle meshes of the drape scene: vertex, edge and face, the mesh (a body part,
// other scene geometry or one garment piece) and the cloth (the garment being draped,
// which owns the vertices and faces its piece meshes refer to).

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "datrix/SimParams.h"
#include "datrix/VectorT.h"
#include "drapix/scene/Object3d.h"

class CAllData;
class CElement;
class CImageFile;
class CTexture;
class CSceneGraph;
class CCloth3d;
class CClothSolver;
class CSimNode;
class CFace3d;
struct CSeamNode;

// Vertex flags beside the object flags: the two point-kind bits of the document point
// the vertex was made from.
constexpr int kVertexOnClosedInternal = 1;
constexpr int kVertexOnOpenInternal = 4;

class CVertex3d : public CObject3d {
public:
    CVertex3d() = default;
    CVertex3d(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    int GetType() const override { return KIND_VERTEX; }
    float Get(int axis) const { return axis == 0 ? x : axis == 1 ? y : axis == 2 ? z : 0.0f; }
    CVector3d Position() const { return CVector3d(x, y, z); }
    void SetPosition(const CVector3d& p)
    {
        x = p.x;
        y = p.y;
        z = p.z;
    }
    void SetPosition(float x_, float y_, float z_)
    {
        x = x_;
        y = y_;
        z = z_;
    }
    // Merges this vertex into target (a weld of two stitch ends).
    void MergeInto(CVertex3d* target);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    CVector3d normal;
    CColor3d colour;
    unsigned char visited = 0;
    CSimNode* node = nullptr;
    CArray3d<CVertex3d> neighbours;
    CArray3d<CFace3d> faces;
    int cellKey = -1;
    int cell[3] = {0, 0, 0};
    float contactDepth = 100.0f;  // signed depth of the last contact (100: none)
    CFace3d* contactFace = nullptr;
    int colourIndex = -1;
    CArray3d<CSeamNode> seamNodes{10};
    int placementIndex = 0;
};

constexpr int kEdgeNoCrossSeam = 128;

class CEdge3d : public CObject3d {
public:
    CEdge3d() = default;
    CEdge3d(CVertex3d* a, CVertex3d* b) : vertexA(a), vertexB(b) {}
    // The ids, the stitch flag, the rest length and the flags; the vertices are found
    // again through the scene's id map.
    CEdge3d(const CEdge3d& o)
        : CObject3d(o), idA(o.idA), idB(o.idB), crossRest(o.crossRest), idE(o.idE), idF(o.idF),
          stitch(o.stitch), edgeFlags(o.edgeFlags)
    {}
    CEdge3d& operator=(const CEdge3d&) = delete;
    int GetType() const override { return KIND_EDGE; }

    CVertex3d* vertexA = nullptr;
    CVertex3d* vertexB = nullptr;
    int idA = -1;
    int idB = -1;
    double crossRest = 0.0;
    int idE = -1;
    int idF = -1;
    CVertex3d* vertexE = nullptr;
    CVertex3d* vertexF = nullptr;
    int stitch = 0;
    int edgeFlags = 1;
};

class CFace3d : public CObject3d {
public:
    CFace3d() = default;
    CFace3d(CVertex3d* a, CVertex3d* b, CVertex3d* c) : v{a, b, c} {}
    int GetType() const override { return KIND_FACE; }

    int ContainsVertex(const CVertex3d* p) const { return v[0] == p || v[1] == p || v[2] == p; }
    int IndexOfVertex(const CVertex3d* p) const { return v[1] == p ? 1 : v[2] == p ? 2 : 0; }
    double Area() const;
    void ComputeNormal();
    float DotNormal(const CVector3d& p) const { return normal.Dot(p); }
    float Distance(float px, float py, float pz) const
    {
        return normal.x * px + normal.y * py + normal.z * pz + d;
    }
    void ApplyTransform(const CTransformT& t);
    // Recomputes the cell box unless the three vertex keys are those it was made from;
    // false when they are.
    bool CellBox();
    int PointInTriangle(const CVector3d& p) const;
    int SegmentIntersection(const CVector3d& a, const CVector3d& b, CVector3d& hit) const;

    CVertex3d* v[3] = {nullptr, nullptr, nullptr};
    CFace3d* neighbour[3] = {nullptr, nullptr, nullptr};  // across A-B, B-C, C-A
    CVector3d normal;
    CColor3d colour;
    unsigned char axisA = 0;
    unsigned char axisB = 1;
    float d = 0.0f;
    float contactDepth = 100.0f;
    int texIndex[3] = {0, 0, 0};
    int boxKeys[3] = {-1, -1, -1};
    int boxMin[3] = {0, 0, 0};
    int boxMax[3] = {0, 0, 0};
    int planeValid = 0;
};

struct CMaterial3d {
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float shininess;
    float emission[4];
    float transparency;
};

// A seam line of the cloth: its nodes in order, each on one cloth vertex.
struct CSeamNode {
    CVertex3d* vertex = nullptr;
};
struct CSeamLine {
    std::vector<std::unique_ptr<CSeamNode>> nodes;
};

class CMesh3d : public CObject3d {
public:
    CMesh3d();
    CMesh3d(const CMesh3d&) = delete;
    CMesh3d& operator=(const CMesh3d&) = delete;
    ~CMesh3d() override;

    int GetType() const override { return KIND_MESH; }
    int BuildList() override;
    int Draw(int mode) override;
    void SetSelected(int on) override;
    virtual void Clear();
    virtual void Copy(const CMesh3d& other);
    virtual int CollectVertices();
    virtual void DrawTriangles();
    virtual void SetNormalMode(int mode);
    virtual void ApplyTransform(int bake);
    virtual void ApplyElementPlacement(CElement* element);
    virtual CTransformT& GetPieceTransform() { return pieceTransform; }
    virtual void PlaceByCode(CSceneGraph* scene);
    virtual void BendAroundBody(float a, float b, int front, CSceneGraph* scene);
    virtual void FoldTopBottom(float h);
    virtual void FoldLeftRight(float w, int raise);
    virtual int RemoveWeldedVertices();
    virtual void SetElementId(int id) { elementId = id; }
    virtual CElement* GetElement();
    virtual void SetTransform(const CMatrixT& m) { placement = m; }
    virtual CTransformT& GetPlacementTransform() { return placement; }
    virtual void TransformVector(CVectorT& v) { placement.TransformVec(v); }
    virtual void Translate(const CVector3d& t);
    virtual void SetScene(CSceneGraph* scene);
    virtual void RescaleTexCoords(const CVector3d& origin, double scale);
    virtual CVertex3d* PickVertex(int x, int y);
    virtual int NearestFeedbackPoint(int count, const float* buffer, float x, float y);
    virtual CTexture* GetTexture() { return texture; }

    // Topology: face neighbours, vertex neighbours and faces, and the edges (dropping
    // the old ones when rebuildEdges is set). 0 for fewer than 3 vertices or no face.
    int BuildTopology(int rebuildEdges);
    void ComputeFaceNormals();
    void ComputeVertexNormals();
    void SetVisitedMark(unsigned char mark);
    void TransformVertices(const CTransformT& t);
    void ClearVertexSelection();
    double Area() const;
    void GetBounds(CVector3d& min, CVector3d& max, int first) const;
    void Append(const CMesh3d& other);
    void MapTexture(CTexture* tex, const CVector3d& origin, double scale);
    void RenumberElements();
    void SetColourMode(int mode)
    {
        colourMode = mode;
        listDirty = 1;
    }

    CSimParams simParams;
    double pieceArea = 0.0;
    double inverseMass = 1.0;
    CSceneGraph* scene = nullptr;
    CCloth3d* cloth = nullptr;
    CTransformT placement;
    CTransformT applied;
    // What the vertices hold of the placements baked into them (the identity while they lie
    // as made from the outline), and so where the piece stands as drawn: from its outline
    // through what the vertices hold, then the placement still pending.
    CTransformT held;
    CTransformT ShownTransform() const
    {
        CTransformT shown;
        shown = held * placement;
        return shown;
    }
    CVector3d referencePoint;
    double textureScale = 1.0;
    CVector3d textureOrigin;
    CVector3d lastTranslation;
    CImageFile* image = nullptr;
    CTexture* texture = nullptr;
    CArray3d<CVertex3d> vertices;
    CArray3d<CFace3d> faces;
    CArray3d<CEdge3d> edges;
    CArray3d<CColor3d> colours;
    CTransformFields transform;
    std::string name = "Mesh";
    CMaterial3d material;
    int normalMode = 1;
    int colourMode = 2;
    std::vector<float> texCoords;  // u, v pairs
    int texCoordCount = 0;
    unsigned listName = 0;
    int listBuilt = 0;
    int listDirty = 1;
    int visible = 1;
    int collidable = 0;
    int ownsElements = 1;
    CTransformT pieceTransform;
    int placementCode = 412;
    int elementId = -1;
};

// Gauss-Jordan elimination with full pivoting of the n x n matrix in rows (in place, it
// becomes its inverse) with one right-hand column; -1 for a singular matrix, 0 done.
int InvertMatrix(double** rows, int n, double* rhs);

// The cloth's positions as of its last finished frame, published by the simulation for
// a reader on another thread.
class CClothFrameBuffer {
public:
    // x, y, z of every cloth vertex, whole, never part of two frames; the frame's number.
    int CopyFrame(std::vector<float>& out) const;
    void Publish(const CArray3d<CVertex3d>& vertices);

private:
    mutable std::mutex m_lock;
    std::vector<float> m_positions;
    int m_frame = 0;
};

class CCloth3d : public CMesh3d {
public:
    CCloth3d();
    ~CCloth3d() override;

    int GetType() const override { return KIND_CLOTH; }
    int Draw(int mode) override;
    void Clear() override;
    void SetNormalMode(int mode) override;
    void ApplyTransform(int bake) override;
    void Translate(const CVector3d& t) override;
    void SetScene(CSceneGraph* scene) override;
    void CopyFrom(const CCloth3d& other);
    void ComputeMasses();
    void Rebuild(int rebuildEdges);
    CMesh3d* Pick(int x, int y, int mode);

    // One solver frame unless skip is set; 0 when the frame failed (the cause is in
    // GetFailure) and the run must stop.
    int Frame(int skip);
    const std::string& GetFailure() const;
    void RotateSelected(CVectorT& drag);
    void TranslateSelected(const CVectorT& move);
    void ResetSelectedRotation();
    void DeselectAll();
    void SetDocument(CAllData* document);
    CClothSolver& Solver() { return *solver; }
    CClothFrameBuffer& Frames() { return frames; }

    std::unique_ptr<CClothSolver> solver;
    double totalArea = 0.0;
    std::string sourcePath;
    CArray3d<CMesh3d> pieces;
    std::vector<std::unique_ptr<CSeamLine>> seamLines;
    CAllData* document = nullptr;
    // The document's stream when the cloth was made from it (empty for a cloth read from a file).
    std::string madeFrom;
    int stepCounter = 0;
    CClothFrameBuffer frames;
};
