// The equal-distance relation.

#include <cmath>

#include "datrix/AllData.h"
#include "datrix/Dimension.h"
#include "datrix/GenFile.h"

namespace {
const char* const kEqualDistReadError = "Equal Dist Dimension read error";
constexpr double kTagVersion = 1.001;  // later streams end the kind's data with 999
}  // namespace

// ---- CDimEqualDist ----

CDimEqualDist::CDimEqualDist(CDimension* source) : CDimension(source)
{
    // A source of another kind has no third and fourth geometry, so only the common part is
    // copied.
    if (auto* s = dynamic_cast<CDimEqualDist*>(source))
        *this = *s;
}

CDimEqualDist& CDimEqualDist::operator=(const CDimension& other)
{
    if (this == &other)
        return *this;
    CDimension::operator=(other);
    if (auto* s = dynamic_cast<const CDimEqualDist*>(&other)) {
        m_pThird = s->m_pThird;
        m_pFourth = s->m_pFourth;
        m_thirdId = s->m_thirdId;
        m_fourthId = s->m_fourthId;
    }
    return *this;
}

int CDimEqualDist::ConnectIDsToPtrs(CAllData* doc)
{
    // The base connects the first two ends; if it fails, doc is not used here at all.
    if (!CDimension::ConnectIDsToPtrs(doc))
        return 0;
    CGeometry* third = doc->GetGeometryById(m_thirdId);
    CGeometry* fourth = doc->GetGeometryById(m_fourthId);
    // Both are looked up before either is stored, so a failure never leaves one new pointer beside
    // an old one.
    if (!third || !fourth)
        return 0;
    m_pThird = third;
    m_pFourth = fourth;
    return 1;
}

int CDimEqualDist::SetGeomIds()
{
    // A missing pointer keeps its stored id, so that a later ConnectIDsToPtrs can still find the
    // geometry.
    if (m_pThird)
        m_thirdId = m_pThird->GetID();
    if (m_pFourth)
        m_fourthId = m_pFourth->GetID();
    return CDimension::SetGeomIds();
}

void CDimEqualDist::StoreData(CGenFile& f) { f << m_thirdId << m_fourthId << OBJ_END; }

void CDimEqualDist::LoadData(CGenFile& f)
{
    f >> m_thirdId >> m_fourthId;
    if (f.Failed())
        ThrowStreamError(kEqualDistReadError);
    if (f.GetVersion() > kTagVersion) {
        int end = 0;
        f >> end;
        if (f.Failed() || end != OBJ_END)
            ThrowStreamError(kEqualDistReadError);
    }
    // Only ids were read. The pointers stay null until ConnectIDsToPtrs, so none is left from
    // before the load.
    m_pThird = m_pFourth = nullptr;
}
