#include "drapix/testing/DrapeDocuments.h"

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/PointType.h"
#include "datrix/Segment.h"
#include "datrix/Stitch.h"

namespace drapix_testing {

namespace {

CContour* Rectangle(CAllData& doc, CElement* piece, float w, float h)
{
    auto* c = static_cast<CContour*>(piece->CreateGeomArray(OBJ_CONTOUR_OUTER));
    // Clockwise (y up): top-left, top-right, bottom-right, bottom-left.
    for (auto [x, y] : {std::pair{-w, h / 2}, {w, h / 2}, {w, -h / 2}, {-w, -h / 2}}) {
        CPointInfo p(x, y);
        c->AddPoint(&p);
    }
    c->SetClosed(1);
    c->SetDataPtr(&doc);
    c->SetAllIds(&doc);
    return c;
}

CSegment* Side(CAllData& doc, CContour* c, int from, int to)
{
    CSegment s(c->GetID(), c->GetP(from)->GetID(), c->GetP(to)->GetID(), -1);
    CSegment* t = c->AddSegment(s);
    doc.AddQRObjectToMap(t);
    t->SetPtrsByIds(&doc);
    return t;
}

}  // namespace

std::unique_ptr<CAllData> MakeTubeDocument(const TubeDocument& o)
{
    auto doc = std::make_unique<CAllData>();
    doc->CreateObjects();
    CElementArray* pieces = doc->GetElementArray();
    CElement* front = pieces->AddNewElem();
    CElement* back = pieces->AddNewElem();
    front->SetText(1, CGenString("Front"));
    back->SetText(1, CGenString("Back"));
    front->SetPlacement(412);
    back->SetPlacement(413);
    for (CElement* e : {front, back})
        e->GetSimParams().SetReal(11, o.resolution);
    CContour* f = Rectangle(*doc, front, o.halfWidth, o.height);
    CContour* b = Rectangle(*doc, back, o.halfWidth, o.height);
    // In 3D: the front faces +z in front of the body, the back is turned about y (a new
    // piece's transform holds a placement of its own: set afresh).
    front->GetTrns().Reset();
    back->GetTrns().Reset();
    front->GetTrns().Translate(CVectorT(0, o.centreY, o.distance, 0));
    back->GetTrns()
        .Rotate(CVectorT(0, 3.14159265358979, 0, 0))
        .Translate(CVectorT(0, o.centreY, -o.distance, 0));
    CStitchArr* stitches = doc->GetStitchArr();
    // Front left (bottom-left to top-left) with back right (top-right to bottom-right).
    CStitch* left = stitches->AddStitch();
    CStitch* right = stitches->AddStitch();
    left->SetTitle(CGenString("Left"));
    right->SetTitle(CGenString("Right"));
    for (auto [st, a, b] : {std::tuple{left, Side(*doc, f, 3, 0), Side(*doc, b, 1, 2)},
                            std::tuple{right, Side(*doc, f, 1, 2), Side(*doc, b, 3, 0)}}) {
        for (CSegment* s : {a, b}) {
            s->SetStitch(st);
            st->Add(s);
        }
        st->SetIdsByPtrs();
    }
    stitches->SetAllIDs();
    doc->SetAllIDs();
    return doc;
}

}  // namespace drapix_testing
