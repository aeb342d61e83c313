#pragma once
// A shared-model document of rectangular pieces (each a CDblRect) as the made-to-measure programs hand it
// over (header and object stream), for the paste, drop and open tests.

#include <vector>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/DblRect.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/GenFile.h"

inline void AddSharedModelRect(CAllData& doc, const CDblRect& r)
{
    CElement* e = doc.GetElementArray()->AddNewElem();
    auto* c = static_cast<CContour*>(e->CreateGeomArray(OBJ_CONTOUR_OUTER));
    c->SetClosed(1);
    for (auto [x, y] : {std::pair{r.xmin, r.ymin}, {r.xmax, r.ymin}, {r.xmax, r.ymax}, {r.xmin, r.ymax}}) {
        CPointInfo p(x, y);
        p.SetGradePoint(1);
        c->AddPoint(&p);
    }
    doc.AddElementToMap(e);
}

inline std::vector<unsigned char> SharedModelBytes(const std::vector<CDblRect>& rects)
{
    CAllData doc;
    doc.CreateObjects();
    for (const CDblRect& r : rects)
        AddSharedModelRect(doc, r);
    doc.GetElementArray()->SetAbsVals();
    CGenFileMem m;
    m.SetFrmt(CGenFile::kMagicFull);
    m.Open(nullptr, 2);
    doc.Store(m);
    return {m.GetBuffer(), m.GetBuffer() + m.GetLength()};
}
