// The dimension array's variables and edits: rebuilding the variables from the
// expressions, pushing values into the dimensions, selection by variable, edited
// properties, taking measures, searches and the pieces' flips and turns.

#include <vector>

#include "datrix/AllData.h"
#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/LineArray.h"

namespace {
// Dependent variables may name each other in a circle: selection stops this deep.
constexpr int kMaxSelectDepth = 64;
}  // namespace

// ---- variables ----

void CDimensionArray::ReadAllVariables()
{
    // The flag makes repeated calls cheap: the array is rebuilt only after something has cleared
    // m_valid, so callers can ask for fresh variables at any time.
    if (m_valid)
        return;
    // The rebuild below starts from an empty array and the expressions supply the variables, so
    // the old values and dependencies are held here until the new array can take them back.
    CVariableArray kept(&m_variables);
    m_variables.DeleteAll();
    for (int i = 0; i < GetSize(); ++i)
        if (CDimension* d = GetDimension(i))
            d->GetExpression().AddVarsToArray(&m_variables);
    // Must follow the loop, since values and dependencies can only be handed to variables that are
    // in the new array. A variable that no expression uses any more is dropped here.
    m_variables.SetValues(kept);
    kept.CopyDependants(m_variables);
    m_valid = 1;
}

// Pushes the variables into the dimensions in three steps: bring the variable array up to date,
// recompute the dependent variables from the others, then evaluate each dimension and set the
// result. Evaluating before the second step would use old dependent values.
void CDimensionArray::VariableValChanged()
{
    ReadAllVariables();
    m_variables.UpdateDependancyVars();
    for (int i = 0; i < GetSize(); ++i) {
        CDimension* d = GetDimension(i);
        if (!d)
            continue;
        double v = d->Evaluate();
        // A curve cannot be solved for a length of almost nothing, so a smaller result is replaced
        // by the floor value before it reaches CDimCurve::SetValue.
        if (d->GetType() == OBJ_DIMCURVE && v < kTinyCurveValue)
            v = kCurveFloorValue;
        d->SetValue(v);
    }
}

// Plain numbers in the expressions also have entries in m_variables, so the array's size is not
// the answer; only the entries that are not numeric are counted.
int CDimensionArray::GetVariableCount()
{
    ReadAllVariables();
    int n = 0;
    for (int i = 0; i < m_variables.GetSize(); ++i)
        if (CVariable* v = m_variables.GetVar(i); v && !v->IsNumeric())
            ++n;
    return n;
}

// Adds to the selection: passing 1 keeps the dimensions that are already selected. An unknown
// variable returns 0 and changes nothing.
int CDimensionArray::Select(const CVariable& v)
{
    CVariable* var = m_variables.Find(v);
    if (!var)
        return 0;
    return SelectByVar(var, 1);
}

int CDimensionArray::SelectByVar(CVariable* var, int select)
{
    SelectByVar(var, select, 0);
    return 1;
}

void CDimensionArray::SelectByVar(CVariable* var, int select, int depth)
{
    // A dependent variable is followed through its equation to the variables it is made of, and
    // their dimensions are selected too. With a = b and b = a the calls alternate between the two
    // until depth 64, where the dimensions are still scanned but the equation is no longer opened.
    if (var && var->IsDependent() && depth < kMaxSelectDepth) {
        CEquationParser* parser = var->GetParser();
        if (!parser)
            parser = var->BuildParser(&m_variables);
        if (parser && parser->GetHead()) {
            CVariableArray leaves;
            // The array only borrows the variables found in the equation, so it must not delete
            // them when it goes out of scope.
            leaves.SetAutoDelete(0);
            parser->GetAllVariables(parser->GetHead(), leaves);
            // Nested calls pass 1, so they only add to the selection and never clear what another
            // branch has selected.
            for (int i = 0; i < leaves.GetSize(); ++i)
                SelectByVar(leaves.GetVar(i), 1, depth + 1);
        }
    }
    for (int i = 0; i < GetSize(); ++i) {
        CDimension* d = GetDimension(i);
        if (!d)
            continue;
        if (!select)
            d->SetSelected(0);
        if (d->HasVariable(var))
            d->SetSelected(1);
    }
}

// Applies the edited properties to each selected dimension. The mask says which fields of props
// were changed; the others are left as each dimension has them. The value is read once, before the
// loop, so all selected dimensions get the same one.
void CDimensionArray::DimPropChanged(CDimension& props, int bulge)
{
    const int mask = props.GetChangedMask();
    const double value = props.GetExpression().GetValue();
    for (int i = 0; i < GetSize(); ++i) {
        CDimension* d = GetDimension(i);
        if (!d || !d->GetSelected())
            continue;
        // The name comes from props and not from d, so an invalid one ends the edit at the first
        // selected dimension, before anything is applied to it.
        if (!props.GetVarName().IsValidExpression())
            return;
        // Goes before the value is set, because CDimCurve::SetValue chooses its search by the
        // bulge mode.
        if ((mask & CDimension::PROP_BULGE) && d->GetType() == OBJ_DIMCURVE)
            static_cast<CDimCurve*>(d)->SetBulgeMode(bulge != 0 ? 1 : 0);
        if (mask & CDimension::PROP_EXPRESSION)
            d->GetExpression().ChangeExpression(props.GetVarName(), &m_variables, value);
        if (mask & (CDimension::PROP_VALUE | CDimension::PROP_EXPRESSION)) {
            d->GetExpression().ExpressionValChange(value);
            // The expression may now hold other variables, so the array is invalidated before
            // VariableValChanged has ReadAllVariables rebuild it. Otherwise the early return there
            // would keep the old variables.
            InvalidateDimExpressions();
            d->SetValue(value);
            VariableValChanged();
        }
        if (mask & CDimension::PROP_FACTOR)
            d->SetFactor(props.GetFactor());
        if (mask & CDimension::PROP_TAKEMEASURE)
            d->SetTakeMeasure(props.GetTakeMeasure());
    }
}

// Feeds measured lengths back into the variables of the dimensions that take their measure.
// Returns 1 if a variable changed.
int CDimensionArray::SetTakeMeasureVariableVals()
{
    int changed = 0;
    for (int i = 0; i < GetSize(); ++i) {
        CDimension* d = GetDimension(i);
        if (d && d->GetTakeMeasure() && d->GetExpression().SetNewVariablesVal(d->GetDimLength()))
            changed = 1;
    }
    // Done once after the loop, so that all measured values are in place before dimensions sharing
    // those variables are evaluated.
    if (changed)
        VariableValChanged();
    return changed;
}

// Matches dimensions by position, not by name or id. With 5 here and 3 in other, the first 3 take
// values, the last 2 keep theirs, and the variables are not copied because the sizes differ.
CDimensionArray& CDimensionArray::CopyVals(CDimensionArray& other)
{
    const int n = GetSize() < other.GetSize() ? GetSize() : other.GetSize();
    for (int i = 0; i < n; ++i)
        if (CDimension* d = GetDimension(i); d && other.GetDimension(i))
            d->GetExpression().SetNewVal(other.GetDimension(i)->GetExpression().GetValue());
    if (GetSize() == other.GetSize())
        m_variables.CopyVals(other.m_variables);
    return *this;
}

// ---- geometry ----

CDimension* CDimensionArray::AnyDimConnectedToGeom(CGeometry* g, ObjectType excluded)
{
    for (int i = 0; i < GetSize(); ++i) {
        CDimension* d = GetDimension(i);
        if (d && d->GetType() != excluded && (d->GetFirstGeom() == g || d->GetSecondGeom() == g))
            return d;
    }
    return nullptr;
}

CDimension* CDimensionArray::AddParallelDim(CLine* line)
{
    CLineArray* lines = m_pData ? m_pData->GetLineArray() : nullptr;
    if (!line || !lines)
        return nullptr;
    // A line that is not horizontal gets the vertical axis, whatever its type.
    CLine* axis = line->GetLineType() == LINE_HORIZONTAL ? lines->GetHorizontal() : lines->GetVertical();
    // No axis to be parallel to: nothing half-built is added.
    if (!axis)
        return nullptr;
    CDimension* d = AddNewDimension(OBJ_DIMPARALLEL);
    if (!d)
        return nullptr;
    // The ends go in first, so that SetGeomIds stores the ids of these two lines.
    d->set_ends(line, axis);
    d->SetGeomIds();
    return d;
}

void CDimensionArray::UpdateNames()
{
    for (int i = 0; i < GetSize(); ++i) {
        CDimension* d = GetDimension(i);
        if (!d)
            continue;
        // A missing end keeps the name stored earlier instead of being blanked.
        if (d->GetFirstGeom())
            d->SetFromName(d->GetFirstGeom()->GetName());
        if (d->GetSecondGeom())
            d->SetToName(d->GetSecondGeom()->GetName());
    }
}

// Walks the matches one call at a time. position is left one past the match: found at 2, it
// becomes 3, and the next call goes on from there. Start it at 0 and repeat until null.
CDimension* CDimensionArray::GetDimByTypeAndGeom(ObjectType type, CGeometry* g, int& position)
{
    if (position < 0)
        return nullptr;
    while (position < GetSize()) {
        CDimension* d = GetDimension(position++);
        if (d && d->GetType() == type && (d->GetFirstGeom() == g || d->GetSecondGeom() == g))
            return d;
    }
    return nullptr;
}

CDimension* CDimensionArray::GetDimByGeomID(ObjectType type, int id, int& position)
{
    if (position < 0)
        return nullptr;
    // The same walk as GetDimByTypeAndGeom, but by stored ids, so it also works while the ends are
    // not yet connected to geometry.
    while (position < GetSize()) {
        CDimension* d = GetDimension(position++);
        if (d && d->GetType() == type && (d->GetFirstGeomId() == id || d->GetSecondGeomId() == id))
            return d;
    }
    return nullptr;
}

void CDimensionArray::GetValueFromGeoms()
{
    // The 1 asks for a new measurement; with 0 a curve dimension would only return its stored
    // length.
    for (int i = 0; i < GetSize(); ++i)
        if (CDimension* d = GetDimension(i))
            d->GetValueFromGeoms(1);
}

// ---- pieces ----

void CDimensionArray::FlipByElem(CElement* piece)
{
    CElementArray* pieces = m_pData ? m_pData->GetElementArray() : nullptr;
    if (!piece || !pieces)
        return;
    for (int i = 0; i < GetSize(); ++i)
        if (CDimension* d = GetDimension(i); d && pieces->GetElementByDim(d) == piece)
            d->Reverse();
}

void CDimensionArray::RotateByElem(CElement* piece)
{
    CElementArray* pieces = m_pData ? m_pData->GetElementArray() : nullptr;
    if (!piece || !pieces)
        return;
    CLineArray* lines = m_pData->GetLineArray();
    CLine* horizontal = lines ? lines->GetHorizontal() : nullptr;
    CLine* vertical = lines ? lines->GetVertical() : nullptr;
    // Swaps only the two main axes, recognised by id. Other geometry, or an axis whose counterpart
    // is missing, comes back unchanged.
    auto otherAxis = [&](CGeometry* g) -> CGeometry* {
        if (!g || g->GetType() != OBJ_LINE)
            return g;
        if (g->GetID() == CLineArray::kMainHorizontalId && vertical)
            return vertical;
        if (g->GetID() == CLineArray::kMainVerticalId && horizontal)
            return horizontal;
        return g;
    };
    // The dimensions of the piece first: replacing one changes the array.
    std::vector<CDimension*> mine;
    for (int i = 0; i < GetSize(); ++i)
        if (CDimension* d = GetDimension(i); d && pieces->GetElementByDim(d) == piece)
            mine.push_back(d);
    for (CDimension* d : mine) {
        switch (d->GetType()) {
        // A turned piece has its horizontal distances upright and the reverse, so the two kinds
        // change places. ChangeDimension replaces the object, so d must not be used afterwards.
        case OBJ_DIMX: ChangeDimension(d, OBJ_DIMY); break;
        case OBJ_DIMY: ChangeDimension(d, OBJ_DIMX); break;
        case OBJ_DIMPARALLEL:
            d->set_ends(otherAxis(d->GetFirstGeom()), otherAxis(d->GetSecondGeom()));
            // Keeps the stored ids in step with the new ends before ConnectDimsToGeoms runs below.
            d->SetGeomIds();
            break;
        default: break;
        }
    }
    ConnectDimsToGeoms();
}
