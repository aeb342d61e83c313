#include "parametrix/DCMEvaluate.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "datrix/AllData.h"
#include "datrix/Dimension.h"
#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/GeometryArray.h"
#include "datrix/LineArray.h"

namespace {
// Values at or below this are taken as no value at all by a multi-variable expression.
constexpr double kNoValue = 0.00003;
}  // namespace

CDCMEvaluate::CDCMEvaluate() { CreateTrnsMtrx(); }

CDCMEvaluate::CDCMEvaluate(CAllData* doc) : CDCMEvaluate()
{
    SetData(doc);
    m_invalid = 1;
}

CDCMEvaluate::~CDCMEvaluate()
{
    DeleteGnodes();
    delete m_transform[0];
    DCM_delete_dimension_system(&m_solver);
}

void CDCMEvaluate::CreateTrnsMtrx()
{
    m_transform[0] = new DCM_matrix[1];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            (*m_transform[0])[r][c] = r == c ? 1.0 : 0.0;
}

void CDCMEvaluate::SetData(CAllData* doc)
{
    if (doc != m_doc)
        m_invalid = 1;
    m_doc = doc;
    m_pieces = doc ? doc->GetElementArray() : nullptr;
    m_lines = doc ? doc->GetLineArray() : nullptr;
    m_dims = doc ? doc->GetDimensionArray() : nullptr;
}

void CDCMEvaluate::Build()
{
    if (!m_invalid)
        return;
    DeleteGnodes();
    if (m_dims)
        for (int i = 0; i < m_dims->GetSize(); ++i)
            AddDim(m_dims->GetDimension(i));
    Evaluate();
    m_invalid = 0;
}

void CDCMEvaluate::AddDim(CDimension* d)
{
    if (!d || d->GetTakeMeasure())
        return;
    switch (d->GetType()) {
    case OBJ_DIMX:
    case OBJ_DIMY:
    case OBJ_DIMXY:
    case OBJ_DIMCURVE:
    case OBJ_DIMCOINCIDENT:
    case OBJ_DIMPARALLEL: AddDimension(d); break;
    case OBJ_DIMEQUALDIST: AddDimEqualDist(static_cast<CDimEqualDist*>(d)); break;
    default: break;
    }
}

d_node* CDCMEvaluate::AddDimension(CDimension* d)
{
    d_node* node = nullptr;
    if (d->GetFirstGeom() && d->GetSecondGeom()) {
        g_node* a = AddGeometry(d->GetFirstGeom());
        g_node* b = AddGeometry(d->GetSecondGeom());
        node = DCM_add_d(&m_solver, d, a, b);
    }
    d->SetSolverNode(node);
    return node;
}

d_node* CDCMEvaluate::AddDimEqualDist(CDimEqualDist* d)
{
    // Like a two-geometry dimension, one that lacks a geometry constrains nothing.
    d_node* node = nullptr;
    CGeometry* g[4] = {d->GetFirstGeom(), d->GetSecondGeom(), d->GetThirdGeom(), d->GetFourthGeom()};
    if (g[0] && g[1] && g[2] && g[3]) {
        g_node* n[4];
        for (int i = 0; i < 4; ++i)
            n[i] = AddGeometry(g[i]);
        node = DCM_add_d4(&m_solver, d, n[0], n[1], n[2], n[3]);
    }
    d->SetSolverNode(node);
    return node;
}

g_node* CDCMEvaluate::AddGeometry(CGeometry* g)
{
    if (!g->GetGNode()) {
        g->SetGNode(DCM_add_g(&m_solver, g));
        Fix(g);
    }
    return g->GetGNode();
}

void CDCMEvaluate::Fix(CGeometry* g)
{
    if (g && g->GetFixed() && g->GetGNode())
        DCM_fix(&m_solver, g->GetGNode());
}

void CDCMEvaluate::Evaluate()
{
    m_lastResult = DCM_evaluate(&m_solver, 0, nullptr, DCM_STANDARD_SOLVE);
    SetStatusLine();
}

void CDCMEvaluate::SetStatusLine()
{
    int a = 0, b = 0, c = 0;
    DCM_constraint_balance(&m_solver, &a, &b, &c);
    const int balance = a - b - c;
    char text[500];
    if (balance < 0)
        std::snprintf(text, sizeof text, kOverText, std::abs(balance));
    else if (balance > 0)
        std::snprintf(text, sizeof text, kUnderText, balance);
    else
        std::snprintf(text, sizeof text, "%s", kRightText);
    m_statusLine = text;
    if (m_lastResult != DCM_SOLVED) {
        m_statusLine += "; ";
        m_statusLine += kFailedText;
    }
    if (m_doc)
        m_doc->DimStatusUpdate(m_statusLine);
}

bool CDCMEvaluate::Solved(int result)
{
    // A solve after a failed one takes the failure off the status line; otherwise a solve
    // that holds every dimension leaves the line (and its cost) as it was.
    const bool failedBefore = m_lastResult != DCM_SOLVED;
    m_lastResult = result;
    // The sets that solved take their places; one that failed moved nothing and keeps its
    // last solved places, without holding the others back.
    if (m_pieces) {
        m_pieces->MoveToDCM();
        m_pieces->SetModified();
    }
    // The dimensions measure the geometry where it now lies, as a reading of the document
    // does: a curve's length is the contour's, not the target its search aimed at.
    if (m_dims)
        m_dims->GetValueFromGeoms();
    DCM_settled(&m_solver);
    if (result != DCM_SOLVED || failedBefore)
        SetStatusLine();
    return result == DCM_SOLVED;
}

void CDCMEvaluate::Re_Eval() { Resolve(false); }

void CDCMEvaluate::Resolve(bool changedOnly)
{
    Build();
    auto solve = [&] {
        return changedOnly ? DCM_evaluate_changed(&m_solver)
                           : DCM_re_evaluate(&m_solver, 0, nullptr, 0, DCM_STANDARD_SOLVE);
    };
    Solved(solve());
    // A measured length that changed a variable changes other dimensions: one more solve.
    if (m_dims && m_dims->SetTakeMeasureVariableVals())
        Solved(solve());
}

int CDCMEvaluate::MoveGeometry(CGeometry* g, CPointType& delta)
{
    Build();
    if (!g || !g->GetGNode())
        return 0;
    (*m_transform[0])[0][2] = delta.x;
    (*m_transform[0])[1][2] = delta.y;
    g_node* node = g->GetGNode();
    Solved(DCM_move_and_evaluate(&m_solver, 1, &node, m_transform, DCM_STANDARD_SOLVE));
    // A measured length the move changed changes the dimensions over its variables: the sets
    // they hold solved once more, as after any solve.
    if (m_dims && m_dims->SetTakeMeasureVariableVals())
        Solved(DCM_evaluate_changed(&m_solver));
    return 1;
}

void CDCMEvaluate::DragDimension(CDimension* d, const CPointType& delta)
{
    if (!d)
        return;
    double step = delta.x;
    if (std::fabs(delta.y) > std::fabs(delta.x))
        step = delta.y;
    else if (std::fabs(delta.y) == std::fabs(delta.x))
        step = std::fmin(delta.x, delta.y);
    const double value = std::fabs(d->GetValueFromGeoms(0) + step);
    d->SetValue(value);
    DimValueChanged(d, value);
}

void CDCMEvaluate::DimValueChanged(CDimension* d, double value)
{
    Build();
    if (d && d->GetExpression().ExpressionValChange(value) && m_dims)
        m_dims->VariableValChanged();
    // Only the sets whose dimensions took a new value move; the others stay as they are.
    Resolve(true);
}

void CDCMEvaluate::DimExpressionChange(CDimension* d, const CGenString& expression, double value)
{
    if (!d || !expression.IsValidExpression())
        return;
    if (m_dims && d->ChangeExpression(expression, m_dims->GetVariableArray())) {
        d->SetValue(value);
        m_dims->InvalidateDimExpressions();
    }
    if (m_dims)
        m_dims->VariableValChanged();
    if (d->IsSingleVar() || d->GetValueDCM() > kNoValue)
        Resolve(true);
}

void CDCMEvaluate::BaseSizeChanged()
{
    if (m_dims)
        for (int i = 0; i < m_dims->GetSize(); ++i) {
            CDimension* d = m_dims->GetDimension(i);
            if (!d)
                continue;
            // Measured afresh: a curve keeps the length it measured last, in the old size.
            const double value = std::fabs(d->GetValueFromGeoms(1));
            d->SetValue(value);
            if (d->GetExpression().ExpressionValChange(value))
                m_dims->VariableValChanged();
        }
    m_invalid = 1;
    Build();
}

void CDCMEvaluate::RemoveDimension(CDimension* d)
{
    if (!d || d->GetTakeMeasure() || !d->GetSolverNode())
        return;
    DCM_erase_d(&m_solver, d->GetSolverNode());
    d->SetSolverNode(nullptr);
}

void CDCMEvaluate::RemoveGnode(g_node** node)
{
    if (!node || !*node)
        return;
    DCM_erase_g(&m_solver, *node);
    *node = nullptr;
}

void CDCMEvaluate::DeleteGeomArrayNodes(CGeometryArray* a)
{
    if (!a)
        return;
    for (int i = 0; i < a->GetSize(); ++i)
        if (CGeometry* g = a->GetGeometry(i)) {
            g_node* node = g->GetGNode();
            RemoveGnode(&node);
            g->SetGNode(nullptr);
        }
}

void CDCMEvaluate::DeleteElementGnodes(CElement* piece)
{
    if (!piece)
        return;
    for (int j = 0; j < piece->GetSize(); ++j)
        DeleteGeomArrayNodes(piece->GetObj(j));
}

void CDCMEvaluate::DeleteGnodes()
{
    if (!m_pieces)
        return;
    for (int i = 0; i < m_pieces->GetSize(); ++i)
        DeleteElementGnodes(m_pieces->GetAt(i));
    DeleteGeomArrayNodes(m_lines);
    // Erasing a geometry took the dimensions on it along: their pointers must not outlive them.
    if (m_dims)
        for (int i = 0; i < m_dims->GetSize(); ++i)
            if (CDimension* d = m_dims->GetDimension(i); d && !d->GetTakeMeasure())
                d->SetSolverNode(nullptr);
    m_invalid = 1;
}

void CDCMEvaluate::ClearGnodePointers()
{
    if (m_pieces)
        m_pieces->ClearGnodePointers();
    if (m_lines)
        m_lines->ClearGnodePointers();
}
