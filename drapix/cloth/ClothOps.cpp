// The cloth's operations through which the user moves its pieces in 3D.
#include <cmath>

#include "datrix/Element.h"
#include "drapix/cloth/Mesh3d.h"

namespace {

// Turns t about the piece: without its translation (and the turned reference point when
// the document piece has a fixed object), the rotation, then the same offsets back.
void RotateAbout(CTransformT& t, const CVectorT& rotation, const CVectorT& pivot)
{
    CVectorT offset = t.GetTrnsV();
    offset.x += pivot.x;
    offset.y += pivot.y;
    offset.z += pivot.z;
    t.Translate(CVectorT(-offset.x, -offset.y, -offset.z, 0.0));
    t.Rotate(rotation);
    t.Translate(CVectorT(offset.x, offset.y, offset.z, 0.0));
}

}  // namespace

void CCloth3d::RotateSelected(CVectorT& drag)
{
    const double ax = std::fabs(drag.x), ay = std::fabs(drag.y), az = std::fabs(drag.z);
    int axis = 0;
    if (ax >= ay && az <= ax)
        axis = 0;
    else if (ay >= ax && ay >= az)
        axis = 1;
    else if (az >= ax && az >= ay)
        axis = 2;
    const double angle = (axis == 0 ? drag.x : axis == 1 ? drag.y : drag.z) * 0.03;
    CVectorT rotation(axis == 1 ? angle : 0.0, axis == 0 ? angle : 0.0, axis == 2 ? angle : 0.0, 0.0);
    drag = rotation;
    for (CMesh3d* p : pieces) {
        if (!p->IsSelected())
            continue;
        CElement* e = p->GetElement();
        CVectorT pivot(0.0, 0.0, 0.0, 0.0);
        if (e && e->FirstFixedObj()) {
            CVectorT r(p->referencePoint.x, p->referencePoint.y, p->referencePoint.z, 0.0);
            p->placement.TransformVec(r);
            pivot = r;
        }
        RotateAbout(p->placement, rotation, pivot);
        if (e)
            RotateAbout(e->GetTrns(), rotation, pivot);
    }
}

void CCloth3d::TranslateSelected(const CVectorT& move)
{
    for (CMesh3d* p : pieces) {
        if (!p->IsSelected())
            continue;
        p->placement.Translate(move);
        if (CElement* e = p->GetElement())
            e->GetTrns().Translate(move);
    }
}

void CCloth3d::ResetSelectedRotation()
{
    for (CMesh3d* p : pieces) {
        if (!p->IsSelected())
            continue;
        CElement* e = p->GetElement();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                p->placement(r, c) = p->pieceTransform(r, c);
                if (e)
                    e->GetTrns()(r, c) = p->pieceTransform(r, c);
            }
    }
}

void CCloth3d::DeselectAll()
{
    for (CMesh3d* p : pieces) {
        p->CObject3d::SetSelected(0);
        p->ClearVertexSelection();
    }
}
