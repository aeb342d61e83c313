// The cloth's operations through which the user moves its pieces in 3D.
#include <cmath>

#include "datrix/Element.h"
#include "drapix/cloth/Mesh3d.h"

namespace {

// Turns t by the rotation (about the scene's axes) about the point centre: what t places
// moves as if turned about that point.
void TurnAbout(CTransformT& t, const CVectorT& rotation, const CVectorT& centre)
{
    t.Translate(CVectorT(-centre.x, -centre.y, -centre.z, 0.0));
    t.Rotate(rotation);
    t.Translate(CVectorT(centre.x, centre.y, centre.z, 0.0));
}

// The point a piece placed by t turns about: the origin t places it at, or, for a document
// piece with a fixed object, its outline's centre (the reference point turned with it).
CVectorT TurnCentre(const CTransformT& t, const CMesh3d& piece, bool fixedObject)
{
    CVectorT centre = t.GetTrnsV();
    if (fixedObject) {
        CVectorT r(piece.referencePoint.x, piece.referencePoint.y, piece.referencePoint.z, 0.0);
        t.TransformVec(r);
        centre.x += r.x;
        centre.y += r.y;
        centre.z += r.z;
    }
    return centre;
}

}  // namespace

// The piece turns about the same point of itself in the view and in the document: the view
// turns the piece as it stands drawn (its vertices hold the placements baked in before),
// the document its piece's own 3D transform; made again from the document, the cloth
// stands as the view showed it.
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
        const bool fixedObject = e && e->FirstFixedObj();
        TurnAbout(p->placement, rotation, TurnCentre(p->ShownTransform(), *p, fixedObject));
        if (e)
            TurnAbout(e->GetTrns(), rotation, TurnCentre(e->GetTrns(), *p, fixedObject));
        p->listDirty = 1;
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
        p->listDirty = 1;
    }
}

void CCloth3d::ResetSelectedRotation()
{
    // The piece takes its own turn again where it stands, in the document and as drawn: the
    // placement still pending is what brings the drawn piece there from what its vertices hold.
    for (CMesh3d* p : pieces) {
        if (!p->IsSelected())
            continue;
        CTransformT shown = p->ShownTransform();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                shown(r, c) = p->pieceTransform(r, c);
        if (p->held.Determinant() != 0.0)
            p->placement = p->held.Reverse() * shown;
        if (CElement* e = p->GetElement())
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    e->GetTrns()(r, c) = p->pieceTransform(r, c);
        p->listDirty = 1;
    }
}

void CCloth3d::DeselectAll()
{
    for (CMesh3d* p : pieces) {
        p->CObject3d::SetSelected(0);
        p->ClearVertexSelection();
    }
}
