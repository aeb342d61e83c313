#pragma once
// Builders for the contour tests: contours from coordinate lists (alone or in a
// piece), documents with a size table, graded points.

#include <initializer_list>
#include <memory>
#include <utility>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/GradeVal.h"
#include "datrix/PointType.h"

struct PtDef {
    double x, y;
    int curve = 0;
    int grade = 0;
};

// A contour of the kind holding points at the given places.
inline std::unique_ptr<CContour> MakeContour(std::initializer_list<PtDef> pts, int closed = 0,
                                             ObjectType kind = OBJ_CONTOUR_INTERNAL)
{
    auto c = std::make_unique<CContour>(kind);
    c->SetClosed(closed);
    for (const PtDef& s : pts) {
        CPointInfo p(s.x, s.y);
        p.SetCurvePoint(s.curve);
        p.SetGradePoint(s.grade);
        c->AddPoint(&p);
    }
    return c;
}

// A contour of the kind made in the piece, its points graded at the given places.
inline CContour* AddContour(CElement& piece, ObjectType kind,
                            std::initializer_list<std::pair<double, double>> pts, int closed = 1)
{
    auto* c = static_cast<CContour*>(piece.CreateGeomArray(kind));
    c->SetClosed(closed);
    for (auto [x, y] : pts) {
        CPointInfo p(x, y);
        p.SetGradePoint(1);
        c->AddPoint(&p);
    }
    return c;
}

// A document whose size table holds `count` visible sizes with the base at `base`.
inline std::unique_ptr<CAllData> MakeDoc(int count, int base, int listVisible = 1)
{
    auto doc = std::make_unique<CAllData>();
    CSizeList* list = doc->GetSizeList();
    for (int i = 0; i < count; ++i)
        list->AddSize(CGenString("S"), 0, 0, 1);
    list->SetBaseSize(list->GetAt(base));
    list->SetVisible(listVisible);
    if (!listVisible)
        for (int i = 0; i < count; ++i)
            list->GetAt(i)->SetVisible(1);
    return doc;
}

// Grades p on the document's sizes with the given steps (one per size).
inline void GradePoint(CAllData* doc, CPointType* p, std::initializer_list<std::pair<double, double>> steps)
{
    auto* g = new CGradeArray(doc->GetSizeList());
    int i = 0;
    for (auto [dx, dy] : steps) {
        g->Val(i)->Dx(dx);
        g->Val(i)->Dy(dy);
        ++i;
    }
    p->SetGradeArray(g);
    p->SetAbsVals();
}
