#pragma once
// Binds the dimensions of a document to the constraint solver kit: builds the solver's nodes
// from the dimensions (lazily, after Invalidate), solves, moves the geometry to the solved
// places and keeps a one-line text on how well the drawing is dimensioned.

#include "datrix/GenString.h"
#include "datrix/PointType.h"
#include "parametrix/solver/DimensionSystem.h"

class CAllData;
class CDimEqualDist;
class CDimension;
class CDimensionArray;
class CElement;
class CElementArray;
class CGeometryArray;
class CLineArray;

class CDCMEvaluate {
public:
    CDCMEvaluate();
    explicit CDCMEvaluate(CAllData* doc);
    virtual ~CDCMEvaluate();
    CDCMEvaluate(const CDCMEvaluate&) = delete;
    CDCMEvaluate& operator=(const CDCMEvaluate&) = delete;

    void SetData(CAllData* doc);
    void Invalidate() { m_invalid = 1; }
    int IsInvalid() const { return m_invalid; }
    void Build();
    void Evaluate();
    void Re_Eval();
    // 0 when the geometry is not in the solver: nothing moves.
    int MoveGeometry(CGeometry* g, CPointType& delta);
    void DragDimension(CDimension* d, const CPointType& delta);
    void DimValueChanged(CDimension* d, double value);
    void DimExpressionChange(CDimension* d, const CGenString& expression, double value);
    void BaseSizeChanged();
    void Fix(CGeometry* g);
    void RemoveDimension(CDimension* d);
    void RemoveGnode(g_node** node);
    void DeleteGeomArrayNodes(CGeometryArray* a);
    void DeleteElementGnodes(CElement* piece);
    void DeleteGnodes();
    CGenString GetStatusLine() const { return m_statusLine; }

    // The kit's own counts (solves run), for callers that watch the work done.
    DCM_solve_counts GetSolveCounts() const { return DCM_counts(&m_solver); }

    // The status texts.
    static constexpr const char* kOverText = "Overconstrained by %d dimensions";
    static constexpr const char* kUnderText = "Underconstrained by %d dimensions";
    static constexpr const char* kRightText = "Right number of dimensions";
    static constexpr const char* kFailedText = "Dimensions could not be solved";

private:
    void AddDim(CDimension* d);
    d_node* AddDimension(CDimension* d);
    d_node* AddDimEqualDist(CDimEqualDist* d);
    g_node* AddGeometry(CGeometry* g);
    void SetStatusLine();
    void CreateTrnsMtrx();
    void ClearGnodePointers();
    // A solve that failed is told in the status line; one that succeeded moves the pieces.
    bool Solved(int result);
    // Re-solves every set, or only those that changed since their last solve.
    void Resolve(bool changedOnly);

    DCM_matrix* m_transform[1] = {nullptr};
    dimension_system m_solver;
    CAllData* m_doc = nullptr;
    CElementArray* m_pieces = nullptr;
    CLineArray* m_lines = nullptr;
    CDimensionArray* m_dims = nullptr;
    int m_invalid = 1;
    CGenString m_statusLine;
    int m_lastResult = DCM_SOLVED;
};
