#include "drapix/testing/DrapeDocuments.h"

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Dart.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/PointType.h"
#include "datrix/Segment.h"
#include "datrix/Stitch.h"

namespace drapix_testing {

namespace {

CContour* Outline(CAllData& doc, CElement* piece, std::initializer_list<std::pair<float, float>> points)
{
    auto* c = static_cast<CContour*>(piece->CreateGeomArray(OBJ_CONTOUR_OUTER));
    for (auto [x, y] : points) {
        CPointInfo p(x, y);
        c->AddPoint(&p);
    }
    c->SetClosed(1);
    c->SetDataPtr(&doc);
    c->SetAllIds(&doc);
    return c;
}

CContour* Rectangle(CAllData& doc, CElement* piece, float w, float h)
{
    // Clockwise (y up): top-left, top-right, bottom-right, bottom-left.
    return Outline(doc, piece, {{-w, h / 2}, {w, h / 2}, {w, -h / 2}, {-w, -h / 2}});
}

CSegment* Side(CAllData& doc, CContour* c, int from, int to)
{
    CSegment s(c->GetID(), c->GetP(from)->GetID(), c->GetP(to)->GetID(), -1);
    CSegment* t = c->AddSegment(s);
    doc.AddQRObjectToMap(t);
    t->SetPtrsByIds(&doc);
    return t;
}

// A document of two pieces, "Front" and "Back", meshed at the resolution.
std::unique_ptr<CAllData> NewFrontAndBack(double resolution, CElement*& front, CElement*& back)
{
    auto doc = std::make_unique<CAllData>();
    doc->CreateObjects();
    CElementArray* pieces = doc->GetElementArray();
    front = pieces->AddNewElem();
    back = pieces->AddNewElem();
    front->SetText(1, CGenString("Front"));
    back->SetText(1, CGenString("Back"));
    front->SetPlacement(412);
    back->SetPlacement(413);
    for (CElement* e : {front, back})
        e->GetSimParams().SetReal(11, resolution);
    return doc;
}

// In 3D: the front faces +z in front of the body, the back is turned about y (a new
// piece's transform holds a placement of its own: set afresh).
void PlaceFrontAndBack(CElement* front, CElement* back, float centreY, float distance)
{
    front->GetTrns().Reset();
    back->GetTrns().Reset();
    front->GetTrns().Translate(CVectorT(0, centreY, distance, 0));
    back->GetTrns().Rotate(CVectorT(0, 3.14159265358979, 0, 0)).Translate(CVectorT(0, centreY, -distance, 0));
}

// The "Left" and "Right" stitches, each of a front and a back side.
void SewSides(CAllData& doc, std::pair<CSegment*, CSegment*> leftSides,
              std::pair<CSegment*, CSegment*> rightSides)
{
    CStitchArr* stitches = doc.GetStitchArr();
    CStitch* left = stitches->AddStitch();
    CStitch* right = stitches->AddStitch();
    left->SetTitle(CGenString("Left"));
    right->SetTitle(CGenString("Right"));
    for (auto [st, sides] : {std::pair{left, leftSides}, std::pair{right, rightSides}}) {
        for (CSegment* s : {sides.first, sides.second}) {
            s->SetStitch(st);
            st->Add(s);
        }
        st->SetIdsByPtrs();
    }
    stitches->SetAllIDs();
    doc.SetAllIDs();
}

}  // namespace

std::unique_ptr<CAllData> MakeTubeDocument(const TubeDocument& o)
{
    CElement* front = nullptr;
    CElement* back = nullptr;
    std::unique_ptr<CAllData> doc = NewFrontAndBack(o.resolution, front, back);
    CContour* f = Rectangle(*doc, front, o.halfWidth, o.height);
    CContour* b = Rectangle(*doc, back, o.halfWidth, o.height);
    PlaceFrontAndBack(front, back, o.centreY, o.distance);
    // Front left (bottom-left to top-left) with back right (top-right to bottom-right).
    SewSides(*doc, {Side(*doc, f, 3, 0), Side(*doc, b, 1, 2)}, {Side(*doc, f, 1, 2), Side(*doc, b, 3, 0)});
    return doc;
}

std::unique_ptr<CAllData> MakeSkirtDocument(const SkirtDocument& o)
{
    CElement* front = nullptr;
    CElement* back = nullptr;
    std::unique_ptr<CAllData> doc = NewFrontAndBack(o.resolution, front, back);
    const float w = o.waistHalfWidth, hem = o.hemHalfWidth, top = o.height / 2, d = o.dartHalfWidth;
    // Clockwise from the top-left corner; the front's waist holds the dart's legs.
    CContour* f = Outline(*doc, front, {{-w, top}, {-d, top}, {d, top}, {w, top}, {hem, -top}, {-hem, -top}});
    CContour* b = Outline(*doc, back, {{-w, top}, {w, top}, {hem, -top}, {-hem, -top}});
    auto* darts = static_cast<CDartArray*>(front->CreateGeomArray(OBJ_DARTARRAY));
    doc->AddQRObjectToMap(darts);
    CDart dart;
    dart.x = 0;
    dart.y = top - o.dartLength;
    dart.SetLeg1(f->GetP(1));
    dart.SetLeg2(f->GetP(2));
    dart.SetGeomIds();
    CDart* sewn = darts->AddDart(&dart);
    doc->AddQRObjectToMap(sewn);
    PlaceFrontAndBack(front, back, o.centreY, o.distance);
    SewSides(*doc, {Side(*doc, f, 5, 0), Side(*doc, b, 1, 2)}, {Side(*doc, f, 3, 4), Side(*doc, b, 3, 0)});
    sewn->SetGeomIds();
    return doc;
}

}  // namespace drapix_testing
