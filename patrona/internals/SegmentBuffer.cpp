// The segment buffer and the copy of a run of contour points into it.

#include "patrona/internals/SegmentBuffer.h"

#include <cmath>

#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"

namespace {
CSegmentBuffer& Buffer()
{
    static CSegmentBuffer buffer;
    return buffer;
}
}  // namespace

CSegmentBuffer& SegmentBuffer() { return Buffer(); }

void CSegmentBuffer::Clear()
{
    x.clear();
    y.clear();
    curve.clear();
    grade.clear();
    points.DeleteAll();
    points.InvalidatePaths();
    chord = dx0 = dy0 = 0.0;
    graded = notches = false;
}

void ResetSegmentBuffer()
{
    CSegmentBuffer& buffer = Buffer();
    buffer.Clear();
    buffer.pasteGrading = true;
    buffer.pasteNotches = true;
}

void CopyContourSegment(Ccont* contour, CContourPoint* first, CContourPoint* last)
{
    CSegmentBuffer& buffer = Buffer();
    buffer.Clear();
    if (!contour || !first || !last)
        return;
    std::vector<const CContourPoint*> run;
    const int n = contour->GetPointCount();
    for (const CContourPoint* p = first; p && static_cast<int>(run.size()) <= n;) {
        run.push_back(p);
        if (p == last && run.size() > 1)
            break;
        p = contour->GetNextPoint(p);
        if (!p)
            break;
        if (p == first && first != last)
            break;  // last is not on the contour
    }
    if (run.size() < 2 || run.back() != last)
        return;
    for (size_t i = 0; i < run.size(); ++i) {
        const CContourPoint* p = run[i];
        buffer.x.push_back(p->GetX());
        buffer.y.push_back(p->GetY());
        buffer.curve.push_back(p->IsCurvePoint() ? 1 : 0);
        buffer.grade.push_back(p->IsGradePoint() ? 1 : 0);
        buffer.points.AppendPointCopy(*p, 1);
        if (i + 1 < run.size() && p->GetNotches().GetSize() > 0)
            buffer.notches = true;
    }
    buffer.dx0 = buffer.x.back() - buffer.x.front();
    buffer.dy0 = buffer.y.back() - buffer.y.front();
    buffer.chord = std::hypot(buffer.dx0, buffer.dy0);
    buffer.graded = Design().SizeCount > 1 && run.front()->IsGradePoint() && run.back()->IsGradePoint();
}
