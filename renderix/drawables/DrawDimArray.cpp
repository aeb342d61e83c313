#include "renderix/drawables/DrawDimArray.h"

#include "datrix/DblRect.h"
#include "parametrix/DCMEvaluate.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/drawables/DrawDim.h"

CDimension* CDrawDimArray::CreateNewDimension(ObjectType type, CDimension* source)
{
    return CreateDrawDimension(type, source);
}

void CDrawDimArray::SetWorldDC(CQRWorldDC* dc)
{
    m_pDC = dc;
    for (int i = 0; i < GetSize(); ++i)
        if (CDimension* d = GetDimension(i))
            d->SetDC(dc);
}

void CDrawDimArray::Draw()
{
    if (m_pDC == nullptr || !(m_pDC->GetDrawBits() & kDrawDimensions))
        return;
    for (int i = 0; i < GetSize(); ++i)
        if (CDimension* d = GetDimension(i)) {
            d->SetDC(m_pDC);
            d->Draw();
        }
}

void CDrawDimArray::InflateMinMaxRect(CDblRect& r)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CDrawDim* part = DrawPartOf(GetDimension(i)); part && !part->GetHidden()) {
            for (const CPointType* p : {&part->GetStart(), &part->GetEnd(), &part->GetLabelLocation()}) {
                r.xmin = std::min(r.xmin, p->x);
                r.xmax = std::max(r.xmax, p->x);
                r.ymin = std::min(r.ymin, p->y);
                r.ymax = std::max(r.ymax, p->y);
            }
        }
}

int CDrawDimArray::TestHitDimension(const CPointType& p, double tolerance, CDimHit& hit)
{
    hit = CDimHit{};
    double best = tolerance;
    for (int i = 0; i < GetSize(); ++i) {
        CDimension* d = GetDimension(i);
        CDrawDim* part = DrawPartOf(d);
        if (part == nullptr)
            continue;
        d->SetDC(m_pDC);
        double t = best;
        if (d->HitTest(p, t) && t <= best) {
            best = t;
            hit.index = i;
            hit.part = part->GetHitPart();
        }
    }
    return hit.index >= 0 ? 1 : 0;
}

void CDrawDimArray::ClearSelection()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CDimension* d = GetDimension(i))
            d->SetSelected(0);
}

int CDrawDimArray::DeleteSelected()
{
    int deleted = 0;
    for (int i = GetSize() - 1; i >= 0; --i) {
        CDimension* d = GetDimension(i);
        if (d == nullptr || !d->GetSelected())
            continue;
        if (m_pEval != nullptr)
            m_pEval->RemoveDimension(d);
        deleted |= RemoveDimension(d->GetID());
    }
    return deleted;
}
