#pragma once
// A shared-model document of rectangular pieces as the made-to-measure programs hand it
// over (header and object stream), for the paste, drop and open tests.

#include <vector>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/GenFile.h"

struct SharedModelRect {
    double x0, y0, x1, y1;
};

inline void AddSharedModelRect(CAllData& doc, const SharedModelRect& r)
{
    CElement* e = doc.GetElementArray()->AddNewElem();
    auto* c = static_cast<CContour*>(e->CreateGeomArray(OBJ_CONTOUR_OUTER));
    c->SetClosed(1);
    for (auto [x, y] : {std::pair{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}}) {
        CPointInfo p(x, y);
        p.SetGradePoint(1);
        c->AddPoint(&p);
    }
    doc.AddElementToMap(e);
}

inline std::vector<unsigned char> SharedModelBytes(const std::vector<SharedModelRect>& rects)
{
    CAllData doc;
    doc.CreateObjects();
    for (const SharedModelRect& r : rects)
        AddSharedModelRect(doc, r);
    doc.GetElementArray()->SetAbsVals();
    CGenFileMem m;
    m.SetFrmt(CGenFile::kMagicFull);
    m.Open(nullptr, 2);
    doc.Store(m);
    return {m.GetBuffer(), m.GetBuffer() + m.GetLength()};
}
