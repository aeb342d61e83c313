// The dimension base: copying, names, expression, links, the connection to its
// geometries and the dimension record.

#include "datrix/Dimension.h"

#include <cmath>
#include <utility>

#include "datrix/AllData.h"
#include "datrix/GenFile.h"
#include "datrix/Line.h"
#include "datrix/Variable.h"

namespace {
const char* const kDimensionReadError = "Dimension read error";
}  // namespace

CDimension::CDimension(CDimension* source)
{
    if (source)
        *this = *source;
}

CDimension::~CDimension() = default;

CDimension& CDimension::operator=(const CDimension& o)
{
    if (this == &o)
        return *this;
    m_index = o.m_index;
    m_offset = o.m_offset;
    // The ends are shared with the source, not copied, and the id is taken over too. A copy meant
    // to stand beside its source needs an id of its own.
    m_pFirst = o.m_pFirst;
    m_pSecond = o.m_pSecond;
    m_firstId = o.m_firstId;
    m_secondId = o.m_secondId;
    // The expression arrives without its tree, so its variables must be added again before it can
    // drive anything.
    m_expression = o.m_expression;
    m_fromName = o.m_fromName;
    m_toName = o.m_toName;
    m_flags = o.m_flags;
    // A copy follows its link once connected again by id.
    m_pLinked = nullptr;
    m_linkedId = o.m_linkedId;
    m_factor = o.m_factor;
    m_displayA = o.m_displayA;
    m_displayB = o.m_displayB;
    m_takeMeasure = o.m_takeMeasure;
    m_id = o.m_id;
    m_selected = o.m_selected;
    // The solver node stays with the source; two dimensions must not hold the same one.
    m_pSolverNode = nullptr;
    return *this;
}

// ---- geometry ----

g_node* CDimension::GetFirstNode() const { return m_pFirst ? m_pFirst->GetGNode() : nullptr; }

g_node* CDimension::GetSecondNode() const { return m_pSecond ? m_pSecond->GetGNode() : nullptr; }

void CDimension::set_ends(CGeometry* first, CGeometry* second)
{
    // The ids are left alone here; SetGeomIds brings them into line before the dimension is
    // stored.
    m_pFirst = first;
    m_pSecond = second;
}

double CDimension::DistanceAlong(Axis axis) const
{
    if (!m_pFirst || !m_pSecond)
        return 0.0;
    // A straight distance between a point and a line runs to the line, which goes on
    // without end, as the solver holds it; measured to the line's base point it would
    // disagree with every solve.
    if (axis == Axis::Straight && (m_pFirst->GetType() == OBJ_LINE) != (m_pSecond->GetType() == OBJ_LINE)) {
        // Exactly one end is a line at this point, so either order of the ends gives the same
        // point and line, and the cast holds.
        CGeometry* point = m_pFirst->GetType() == OBJ_LINE ? m_pSecond : m_pFirst;
        auto* line = static_cast<CLine*>(m_pFirst->GetType() == OBJ_LINE ? m_pFirst : m_pSecond);
        const PointXYZ p = point->GetPosition();
        const CPointType& base = line->GetBasePoint();
        const CPointType& dir = line->GetDirection();
        const double n = std::hypot(dir.x, dir.y);
        // The cross product over the direction's length is the perpendicular distance. For the
        // point (3,4) and a line through (0,0) along (1,0) it is |3*0 - 4*1| / 1 = 4. A line
        // without direction falls through to the distance between positions.
        if (n > 0)
            return std::fabs((p.x - base.x) * dir.y - (p.y - base.y) * dir.x) / n;
    }
    const PointXYZ a = m_pFirst->GetPosition();
    const PointXYZ b = m_pSecond->GetPosition();
    switch (axis) {
    case Axis::X: return std::fabs(b.x - a.x);
    case Axis::Y: return std::fabs(b.y - a.y);
    case Axis::Straight: break;
    }
    return std::hypot(b.x - a.x, b.y - a.y);
}

int CDimension::DirectionOf(Axis axis, double* d)
{
    // A straight dimension has no fixed direction; d is then left untouched, so the caller must
    // look at the result first. Otherwise d needs room for two values.
    if (axis == Axis::Straight)
        return 0;
    d[0] = axis == Axis::X ? 1.0 : 0.0;
    d[1] = axis == Axis::Y ? 1.0 : 0.0;
    return 1;
}

double CDimension::GetDimLength() { return 0.0; }

CGenString CDimension::DefaultName(CGeometry* g)
{
    if (!g)
        return CGenString("Undef");
    return CGenString(g->GetType() == OBJ_LINE ? "Line" : "Point");
}

CGenString CDimension::GetFromName() const
{
    return m_fromName.IsEmpty() ? DefaultName(m_pFirst) : m_fromName;
}

CGenString CDimension::GetToName() const { return m_toName.IsEmpty() ? DefaultName(m_pSecond) : m_toName; }

int CDimension::SetSelected(int selected)
{
    const int old = m_selected;
    m_selected = selected;
    return old;
}

void CDimension::SetLinked(CDimension* d)
{
    m_pLinked = d;
    // The id follows the pointer at once, with -1 standing for no link.
    m_linkedId = d ? d->GetID() : -1;
}

int CDimension::ConnectIDsToPtrs(CAllData* doc)
{
    if (!doc)
        return 0;
    CGeometry* first = doc->GetGeometryById(m_firstId);
    CGeometry* second = doc->GetGeometryById(m_secondId);
    // Both ends must be found before anything is changed, so a failed connection leaves the
    // previous ends, names and link in place.
    if (!first || !second)
        return 0;
    m_pFirst = first;
    m_pSecond = second;
    m_fromName = first->GetName();
    m_toName = second->GetName();
    if (m_linkedId != -1) {
        // An id that is unknown or belongs to another kind of object gives null here. The stored
        // id is kept, so the link is not lost from the record.
        auto* linked = dynamic_cast<CDimension*>(doc->GetQRObjectById(m_linkedId));
        // A dimension never follows itself.
        m_pLinked = linked != this ? linked : nullptr;
    }
    return 1;
}

int CDimension::SetGeomIds()
{
    if (!m_pFirst || !m_pSecond)
        return 0;
    m_firstId = m_pFirst->GetID();
    m_secondId = m_pSecond->GetID();
    // A link known only by its id keeps that id instead of being reset to none.
    if (m_pLinked)
        m_linkedId = m_pLinked->GetID();
    return 1;
}

int CDimension::Reverse()
{
    std::swap(m_pFirst, m_pSecond);
    std::swap(m_firstId, m_secondId);
    return 1;
}

// ---- value and expression ----

int CDimension::HasVariable(CVariable* var)
{
    return m_expression.GetParser() ? m_expression.HasVariable(var) : 0;
}

double CDimension::GetValueDCM() { return m_expression.GetValue(); }

void CDimension::SetValue(double v)
{
    // The value is written before the guard is tested. If A drives B by 2 and B drives A by 0.5,
    // setting A to 10 sets B to 20, which sets A to 10 once more, and the chain ends there.
    m_expression.SetNewVal(v);
    // A chain of links that comes back to a dimension already being set stops there.
    if (!m_pLinked || m_settingValue)
        return;
    m_settingValue = true;
    m_pLinked->SetValue(v * m_factor);
    m_settingValue = false;
}

// An expression may come out negative, but a dimension is a length: -3 is reported as 3.
double CDimension::Evaluate() { return std::fabs(m_expression.Evaluate()); }

int CDimension::ChangeExpression(const CGenString& text, CVariableArray* variables)
{
    if (text.IsEmpty()) {
        m_expression.SetText(CGenString());
        // SetText alone would leave the variable count open; this call fixes it at 0 for the
        // emptied expression.
        m_expression.ClearParser();
        return 1;
    }
    // The current measure goes along so that variables in a new text start from the geometry as it
    // stands.
    return m_expression.ChangeExpression(text, variables, GetValueFromGeoms(0));
}

int CDimension::IsSingleVar() { return m_expression.GetNumVars() == 1 ? 1 : 0; }

// The count can come from parsing the text alone, while the variable needs a built tree, so null
// is possible even when IsSingleVar says 1.
CVariable* CDimension::GetVariable() { return IsSingleVar() ? m_expression.GetSingleVariable() : nullptr; }

// ---- record ----

void CDimension::Store(CGenFile& f)
{
    // The end ids are written as held, so SetGeomIds belongs before this call.
    f << m_id << m_firstId << m_secondId << m_offset;
    m_expression.Store(f);
    f << m_displayA << m_linkedId << m_factor << m_displayB;
    f << kTakeMeasureTag << m_takeMeasure;
    // The getters are used and not the fields, so an unnamed end is stored under its default name,
    // such as Point or Line.
    f << kNamesTag << GetFromName() << GetToName();
    f << OBJ_END;
    StoreData(f);
}

void CDimension::Load(CGenFile& f)
{
    f >> m_id >> m_firstId >> m_secondId >> m_offset;
    if (f.Failed())
        ThrowStreamError(kDimensionReadError);
    m_expression.Load(f);
    f >> m_displayA >> m_linkedId >> m_factor >> m_displayB;
    // The old pointer no longer fits the id just read; ConnectIDsToPtrs finds the new one once the
    // document's objects can be looked up.
    m_pLinked = nullptr;
    // Tagged blocks may come in any order or be absent, and an absent one leaves its fields as
    // they were. A block carries no length, so an unknown tag cannot be skipped and ends the load
    // with an error.
    for (int tag; ReadBlockTag(f, tag, kDimensionReadError);) {
        if (tag == kTakeMeasureTag) {
            f >> m_takeMeasure;
        } else if (tag == kNamesTag) {
            f >> m_fromName >> m_toName;
        } else {
            ThrowStreamError(kDimensionReadError);
        }
    }
    // The data added by the derived kind follows the end tag, just as Store writes it, and must be
    // read last.
    LoadData(f);
}
