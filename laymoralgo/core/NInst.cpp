#include "laymoralgo/core/NInst.h"

namespace laymor {

NInst::NInst(NComp* comp) : comp_(comp)
{
    if (comp_) {
        outline_ = comp_->GetOutline();
        RecomputeBox();
    }
}

NInst::NInst(const NInst& o)
    : comp_(o.comp_), outline_(o.outline_), box_(o.box_), transform_(o.transform_), round_(o.round_),
      fold_(o.fold_)
{}

void NInst::Assign(const NInst& o)
{
    if (this == &o)
        return;
    comp_ = o.comp_;
    outline_ = o.outline_;
    transform_ = o.transform_;
    box_ = o.box_;
    round_ = o.round_;
    fold_ = o.fold_;
    gridTag = o.gridTag;
    waste_ = 0.0;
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
    transform_ = OrientTransform(NPos(0, 0), orient);
    outline_ = comp_ ? comp_->GetOutline() : NShape();
    outline_.Transform(transform_);
    if (transform_.IsMirrored())
        outline_.ReverseAll();
    FoldOutline(outline_.Outer(), fold);
    RecomputeBox();
    const double dx = p.x - box_.minx, dy = p.y - box_.miny;
    transform_.Translate(dx, dy);
    outline_.Translate(dx, dy);
    RecomputeBox();
    fold_ = fold;
}

void NInst::SetFold(int fold)
{
    fold_ = fold;
    FoldOutline(outline_.Outer(), fold);
    RecomputeBox();
}

void NInst::ApplyTransform(const NTransform& t)
{
    outline_.Transform(t);
    if (t.IsMirrored())
        outline_.ReverseAll();
    transform_.Then(t);
    RecomputeBox();
}

void NInst::Reset(const NTransform& t)
{
    outline_ = comp_ ? comp_->GetOutline() : NShape();
    transform_.SetIdentity();
    ApplyTransform(t);
}

int NInst::GetPlacedProfile(int side, NProfile& out, bool useMirrored) const
{
    comp_->GetProfile(side, GetOrient(), fold_, out, useMirrored);
    out.AddAll((side == 1 || side == 3) ? box_.miny : box_.minx);
    return 0;
}

void NInst::GetEdgeGaps(double& first, double& second, double& third, double& fourth) const
{
    const int o = GetOrient();
    const int q = o & 3;
    const bool m = o > 3;
    const double* gap = comp_->edgeGaps;
    first = gap[((m ? 3 : 1) + q) % 4];
    second = gap[((m ? 1 : 3) + q) % 4];
    third = gap[(q + 2) % 4];
    fourth = gap[q % 4];
}

void NInst::MoveToTarget()
{
    NTransform t;
    t.Translate(0, targetBottom_ - box_.miny);
    ApplyTransform(t);
}

void NInst::Translate(double dx, double dy)
{
    NTransform t;
    t.Translate(dx, dy);
    ApplyTransform(t);
}

}  // namespace laymor
