/*
 * Keeps an instance's outline, transform and bounding box in agreement while it is turned, folded
 * and moved. PlaceAt and Reset start again from the component's own outline, while the other moves
 * go through ApplyTransform and build on the present one. The box is taken from the outline after
 * each change.
 */
#include "laymoralgo/core/NInst.h"

NInst::NInst(NComp* comp) : m_comp(comp)
{
    if (m_comp) {
        m_outline = m_comp->GetOutline();
        RecomputeBox();
    }
}

NInst::NInst(const NInst& o)
    : m_comp(o.m_comp), m_outline(o.m_outline), m_box(o.m_box), m_transform(o.m_transform),
      m_round(o.m_round), m_fold(o.m_fold)
{
    offGridRaster = o.offGridRaster;
}

void NInst::Assign(const NInst& o)
{
    if (this == &o)
        return;
    m_comp = o.m_comp;
    m_outline = o.m_outline;
    m_transform = o.m_transform;
    m_box = o.m_box;
    m_round = o.m_round;
    m_fold = o.m_fold;
    gridTag = o.gridTag;
    offGridRaster = o.offGridRaster;
    m_waste = 0.0;
    index = -1;
    owned = -1;
}

NInst* NInst::Clone() const
{
    NInst* copy = new NInst();
    copy->Assign(*this);
    return copy;
}

void NInst::PlaceAt(const NPos& p, int orient, int fold)
{
    m_transform = OrientTransform(NPos(0, 0), orient);
    m_outline = m_comp ? m_comp->GetOutline() : NShape();
    m_outline.Transform(m_transform);
    // A mirror turns the direction of the contours round; reversing them restores it.
    if (m_transform.IsMirrored())
        m_outline.ReverseAll();
    // Folding comes before the box is measured, so p is the corner of the folded outline and not
    // of the whole one.
    FoldOutline(m_outline.Outer(), fold);
    RecomputeBox();
    // Moved to the origin first, then to p: the box's corner lands on p exactly, and the
    // points are the same values at every place plus the place, so that pieces laid
    // against each other's lines meet them to the last digit.
    const double dx = p.x - m_box.minx, dy = p.y - m_box.miny;
    m_transform.Translate(dx, dy);
    m_outline.Translate(-m_box.minx, -m_box.miny);
    m_outline.Translate(p.x, p.y);
    RecomputeBox();
    m_fold = fold;
}

void NInst::SetFold(int fold)
{
    m_fold = fold;
    FoldOutline(m_outline.Outer(), fold);
    RecomputeBox();
}

void NInst::ApplyTransform(const NTransform& t)
{
    m_outline.Transform(t);
    if (t.IsMirrored())
        m_outline.ReverseAll();
    m_transform.Then(t);
    RecomputeBox();
}

void NInst::Reset(const NTransform& t)
{
    m_outline = m_comp ? m_comp->GetOutline() : NShape();
    m_transform.SetIdentity();
    ApplyTransform(t);
}

int NInst::GetPlacedProfile(int side, NProfile& out, bool useMirrored) const
{
    m_comp->GetProfile(side, GetOrient(), m_fold, out, useMirrored);
    // Shifts the component's profile by the box's corner, in y for sides 1 and 3 and in x for the
    // others.
    out.AddAll((side == 1 || side == 3) ? m_box.miny : m_box.minx);
    return 0;
}

void NInst::GetEdgeGaps(double& first, double& second, double& third, double& fourth) const
{
    const int o = GetOrient();
    // The low two bits shift which stored gap each side reads, and codes above 3 swap the first
    // two. Orientation 1 yields gaps 2, 0, 3, 1; orientation 5 yields 0, 2, 3, 1.
    const int q = o & 3;
    const bool m = o > 3;
    const double* gap = m_comp->edgeGaps;
    first = gap[((m ? 3 : 1) + q) % 4];
    second = gap[((m ? 1 : 3) + q) % 4];
    third = gap[(q + 2) % 4];
    fourth = gap[q % 4];
}

void NInst::MoveToTarget()
{
    NTransform t;
    // Only y changes: the box's lower edge lands on the target.
    t.Translate(0, m_targetBottom - m_box.miny);
    ApplyTransform(t);
}

void NInst::Translate(double dx, double dy)
{
    NTransform t;
    t.Translate(dx, dy);
    ApplyTransform(t);
}
