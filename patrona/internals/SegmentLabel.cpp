#include "patrona/internals/SegmentLabel.h"

#include <algorithm>
#include <memory>
#include <string>

#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"

CSegmentLabel::CSegmentLabel(Celement* piece) : m_piece(piece) {}

CSegmentLabel::CSegmentLabel(CspContour* contour, Celement* piece) : m_piece(piece), m_contour(contour) {}

bool CSegmentLabel::Layout()
{
    const int base = Design().BaseSizeIndex;
    if (m_contour) {
        const int n = m_contour->GetPointCount();
        CContourPath* path = m_contour->Contour().GetSizePath(base);
        if (!path || n == 0 || m_index < 0 || m_index >= n)
            return false;
        int j = -1;
        for (int k = m_index + 1; k < n && j < 0; ++k)
            if (m_contour->IsGradePoint(k))
                j = k;
        const bool found = j >= 0;
        if (!found) {
            if (!m_contour->IsClosed())
                return false;
            j = m_index;
            for (int k = 0; k < m_index; ++k)
                if (m_contour->IsGradePoint(k)) {
                    j = k;
                    break;
                }
        }
        m_halfLength = path->LengthBetween(m_index, j) / 2.0;
        m_position = path->MidPointBetween(m_index, j);
        return found;
    }
    if (!m_piece || !m_point)
        return false;
    CContourPoint* q = m_piece->NextGradePoint(m_point);
    if (!q) {
        // The walk came round: the only grade point labels the whole outline.
        if (!m_point->IsGradePoint())
            return false;
        q = m_point;
    }
    m_nextPoint = q;
    CContourPath* path = m_piece->GetSizePath(base);
    if (!path)
        return false;
    m_halfLength = m_piece->LengthBetweenPoints(base, m_point, q, Design().WalkingSkipDart) / 2.0;
    m_position = path->MidPointBetween(m_point->GetIndex(), q->GetIndex());
    return true;
}

template <class F>
void CSegmentLabel::ForEachLabel(F&& f)
{
    if (m_contour) {
        for (int i = 0; i < m_contour->GetPointCount(); ++i) {
            if (!m_contour->IsGradePoint(i))
                continue;
            m_index = i;
            // An open contour's last grade point would only repeat the previous label.
            if (Layout() || m_contour->IsClosed())
                f();
        }
        return;
    }
    if (!m_piece)
        return;
    for (int i = 0; i < m_piece->GetPointCount(); ++i) {
        CContourPoint* p = m_piece->GetPointAt(i);
        if (!p->IsGradePoint())
            continue;
        m_point = p;
        if (Layout())
            f();
    }
}

bool CSegmentLabel::Place(const CTextMeasure& measure, const CDeviceMapping& view, std::string& text,
                          platform::Rect& rect) const
{
    if (m_halfLength < 1.0 / 30.0)
        return false;
    const int x = view.WorldToDeviceX(m_position.x), y = view.WorldToDeviceY(m_position.y);
    text = FormatLength(2.0 * m_halfLength);
    const platform::Size extent = MeasureText(measure, text);
    rect.left = x - extent.cx / 2;
    rect.top = y - extent.cy / 2;
    rect.right = rect.left + extent.cx;
    rect.bottom = rect.top + extent.cy;
    return true;
}

std::vector<CSegmentLabelText> CSegmentLabel::Labels(const CTextMeasure& measure, const CDeviceMapping& view)
{
    std::vector<CSegmentLabelText> labels;
    ForEachLabel([&] {
        CSegmentLabelText label;
        if (Place(measure, view, label.text, label.rect))
            labels.push_back(std::move(label));
    });
    return labels;
}

std::vector<CSegmentLabelText> CSegmentLabel::ListLabels(const CTextMeasure& measure,
                                                         const CDeviceMapping& view)
{
    std::vector<CSegmentLabelText> labels;
    for (const CSegmentLabelPoint& entry : m_list) {
        m_position = entry.position;
        m_halfLength = entry.halfLength;
        CSegmentLabelText label;
        if (Place(measure, view, label.text, label.rect))
            labels.push_back(std::move(label));
    }
    return labels;
}

void CSegmentLabel::AddExtents(CViewTransform& view, double& left, double& bottom, double& right, double& top)
{
    CDrawSurface surface;
    if (!GetViewSurface(view, surface) || !surface.screen)
        return;
    const CDeviceMapping& mapping = *surface.view;
    for (const CSegmentLabelText& label : Labels(surface.measure, mapping)) {
        const platform::Rect& r = label.rect;
        const double x0 = mapping.DeviceToWorldX(r.left), x1 = mapping.DeviceToWorldX(r.right);
        const double y0 = mapping.DeviceToWorldY(r.bottom), y1 = mapping.DeviceToWorldY(r.top);
        left = std::min(left, std::min(x0, x1));
        right = std::max(right, std::max(x0, x1));
        bottom = std::min(bottom, std::min(y0, y1));
        top = std::max(top, std::max(y0, y1));
    }
}

void CSegmentLabel::BuildList()
{
    m_list.clear();
    if (!m_piece)
        return;
    CContourPath* path = m_piece->GetSizePath(Design().BaseSizeIndex);
    for (int i = 0; i < m_piece->GetPointCount(); ++i) {
        CContourPoint* p = m_piece->GetPointAt(i);
        if (!p->IsGradePoint())
            continue;
        CContourPoint* q = m_piece->NextGradePoint(p);
        if (!q)
            continue;
        CSegmentLabelPoint entry;
        if (path && path->GetCount() > 1)
            entry.position = path->MidPointBetween(p->GetIndex(), q->GetIndex());
        entry.start = p;
        entry.end = q;
        m_list.push_back(entry);
    }
}

void CSegmentLabel::MapListPositions(const Cpoint_type& from, const Cpoint_type& to, double fx, double fy)
{
    CContourPath* path = m_piece ? m_piece->GetSizePath(Design().BaseSizeIndex) : nullptr;
    if (!path || path->GetCount() < 2)
        return;
    for (CSegmentLabelPoint& entry : m_list) {
        const Cpoint_type m = path->MidPointBetween(entry.start->GetIndex(), entry.end->GetIndex());
        entry.position.x = to.x + (m.x - from.x) * fx;
        entry.position.y = to.y + (m.y - from.y) * fy;
    }
}

void CSegmentLabel::UpdateListLengths(double percentX, double percentY)
{
    if (!m_piece)
        return;
    CContourPath* base = m_piece->GetSizePath(Design().BaseSizeIndex);
    if (!base || base->GetCount() < 2)
        return;
    std::vector<double> xs, ys;
    std::vector<int> curves;
    for (int i = 0; i < base->GetCount(); ++i) {
        xs.push_back(base->GetX(i) * (1.0 + percentX / 100.0));
        ys.push_back(base->GetY(i) * (1.0 + percentY / 100.0));
        curves.push_back(base->IsCurveAt(i));
    }
    std::unique_ptr<CContourPath> stretched =
        CContourPath::FromWorld(xs, ys, base->IsClosed(), curves.data());
    for (CSegmentLabelPoint& entry : m_list)
        entry.halfLength = stretched->LengthBetween(entry.start->GetIndex(), entry.end->GetIndex()) / 2.0;
}
