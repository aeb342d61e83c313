// Construction lines derived from a contour: a line through one or two points,
// tied to them by coincidence dimensions and kept parallel to a main axis, and the
// lines through aligned grade points with the contour's centre lines.

#include <cmath>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/DimensionArray.h"
#include "datrix/LineArray.h"

// Turns point positions into construction lines and registers each with the line array, the
// document's map and its dimensions. AddLinesAuto looks for pairs of grade points that share an x
// or a y and passes each pair to AddLine, noting whether such a line already runs along the middle
// of the contour's extent. A centre line is added afterwards only where a grade point lies on that
// middle and no pair has covered it. AddLine places the line from the points it is given, so a
// centre line's final base and direction are set after the call.
void CContour::AddLine(CAllData* doc, CLineArray* lines, CLine* line, CPointType* p1, CPointType* p2)
{
    if (!line || !lines)
        return;
    if (p1)
        line->SetBasePoint(*p1);
    if (p1 && p2)
        line->SetDirection(*p2 - *p1);
    line->ExtendLineSymetric(4.0);
    line->SetInfinite(0);
    if (doc)
        doc->AddQRObjectToMap(line);
    line->SetIndex(lines->Add(line));
    // Without a document or its dimension array the line stays in the list, but nothing ties it to
    // the points.
    CDimensionArray* dims = doc ? doc->GetDimensionArray() : nullptr;
    if (!dims)
        return;
    // Each point present gets its own coincidence dimension, so a pair makes two and a centre line
    // one.
    for (CPointType* p : {p1, p2}) {
        if (!p)
            continue;
        if (CDimension* d = dims->AddNewDimension(OBJ_DIMCOINCIDENT)) {
            d->set_ends(p, line);
            d->SetGeomIds();
        }
    }
    dims->AddParallelDim(line);
}

// Returns 0 in every case, so the result says nothing about how many lines were added.
int CContour::AddLinesAuto(CAllData* doc, CLineArray* lines)
{
    if (!lines || !HoldsContourPoints())
        return 0;
    CDblRect r = GetMinMax();
    const double cx = (r.xmin + r.xmax) / 2.0;
    const double cy = (r.ymin + r.ymax) / 2.0;
    // The margin makes centre lines reach past the outline by kAlignment at either end; the centre
    // was taken before and is unaffected.
    r.xmin -= kAlignment;
    r.ymin -= kAlignment;
    r.xmax += kAlignment;
    r.ymax += kAlignment;
    bool verticalCentre = false, horizontalCentre = false;
    CPointInfo* onVertical = nullptr;    // last grade point on the vertical centre
    CPointInfo* onHorizontal = nullptr;  // and on the horizontal one
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        CPointInfo* P = GetP(i);
        if (!P || !P->IsGrade())
            continue;
        if (std::fabs(P->x - cx) < kAlignment)
            onVertical = P;
        if (std::fabs(P->y - cy) < kAlignment)
            onHorizontal = P;
        // Each pair is visited once, so three grade points sharing an x give three vertical lines:
        // 0-1, 0-2 and 1-2.
        for (int j = i + 1; j < n; ++j) {
            CPointInfo* Q = GetP(j);
            // Points very close together would count as aligned whatever their direction, so they
            // are skipped.
            if (!Q || !Q->IsGrade() || P->DistToPointSq(*Q) < kMinAlignedDistSq)
                continue;
            CLine* line = nullptr;
            // x is tested first and the tests exclude each other, so a pair yields at most one
            // line.
            if (std::fabs(P->x - Q->x) < kAlignment) {
                line = lines->CreateNewLine(nullptr);
                line->SetType(LINE_VERTICAL);
                if (std::fabs(P->x - cx) < kAlignment)
                    verticalCentre = true;
            } else if (std::fabs(P->y - Q->y) < kAlignment) {
                line = lines->CreateNewLine(nullptr);
                line->SetType(LINE_HORIZONTAL);
                if (std::fabs(P->y - cy) < kAlignment)
                    horizontalCentre = true;
            }
            if (line)
                AddLine(doc, lines, line, P, Q);
        }
    }
    if (onVertical && !verticalCentre) {
        CLine* line = lines->CreateNewLine(nullptr);
        line->SetType(LINE_VERTICAL);
        AddLine(doc, lines, line, onVertical, nullptr);
        // Replaces the base AddLine took from the grade point, so the line starts at the lower
        // edge of the widened extent and its direction spans the full height.
        line->SetBasePoint(CPointType(cx, r.ymin, 0.0));
        line->SetDirection(CPointType(0.0, r.ymax - r.ymin, 0.0));
    }
    if (onHorizontal && !horizontalCentre) {
        CLine* line = lines->CreateNewLine(nullptr);
        line->SetType(LINE_HORIZONTAL);
        AddLine(doc, lines, line, onHorizontal, nullptr);
        line->SetBasePoint(CPointType(r.xmin, cy, 0.0));
        line->SetDirection(CPointType(r.xmax - r.xmin, 0.0, 0.0));
    }
    return 0;
}
