/*
 * Keeps the corner list, the anchor and the centre in step while a rectangle is moved, scaled,
 * turned or rebuilt. Moves shift the corners and derive centre and anchor from them again; scaling
 * and turning use a transform that touches corners only, so each caller refreshes what it changed.
 * Rebuilding lays corners around the origin, turns them and carries them to the stored centre.
 */
#include "laymor/internals/GlobalRect.h"

#include <algorithm>
#include <cmath>

#include "misc/Vector.h"

namespace laymor {

namespace {

void TurnAbout(CTransform& t, const CDoublePt& about, double angle)
{
    t.Translate(CVector(-about.x, -about.y, 0.0));
    t.Rotate(CVector(0.0, 0.0, angle));
    t.Translate(CVector(about.x, about.y, 0.0));
}

}  // namespace

void CGlobalRect::AddCorner(const CDoublePt& point)
{
    m_corners.push_back(point);
    if (m_corners.size() == 4) {
        RecomputeCentre();
        ResetAnchor();
    }
}

void CGlobalRect::ResetAnchor()
{
    if (!m_corners.empty())
        m_anchor = m_corners[0];
}

void CGlobalRect::RecomputeCentre()
{
    if (m_corners.empty())
        return;
    double x0 = m_corners[0].x, x1 = x0, y0 = m_corners[0].y, y1 = y0;
    for (const CDoublePt& c : m_corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    m_centre = {x0 + (x1 - x0) / 2.0, y0 + (y1 - y0) / 2.0};
}

void CGlobalRect::Translate(double dx, double dy)
{
    for (CDoublePt& c : m_corners) {
        c.x += dx;
        c.y += dy;
    }
    RecomputeCentre();
    ResetAnchor();
}

void CGlobalRect::MoveCentreTo(const CDoublePt& point)
{
    Translate(point.x - m_centre.x, point.y - m_centre.y);
    // Stores the requested point itself, since the centre recomputed from shifted corners can
    // differ by rounding.
    m_centre = point;
}

void CGlobalRect::MoveAnchorXTo(double x)
{
    if (!m_corners.empty())
        Translate(x - m_corners[0].x, 0.0);
}

void CGlobalRect::MoveAnchorYTo(double y)
{
    if (!m_corners.empty())
        Translate(0.0, y - m_corners[0].y);
}

void CGlobalRect::Transform(CTransform& transform)
{
    for (CDoublePt& c : m_corners) {
        CVector v(c.x, c.y, 0.0, 1.0);
        transform.TransformVec(v);
        c = {v.x, v.y};
    }
}

void CGlobalRect::ScaleAboutCentre(double factor)
{
    CTransform t;
    t.Translate(CVector(-m_centre.x, -m_centre.y, 0.0));
    t.Scale(CVector(factor, factor, 1.0));
    t.Translate(CVector(m_centre.x, m_centre.y, 0.0));
    Transform(t);
    RecomputeCentre();
    ResetAnchor();
}

void CGlobalRect::RotateAboutAnchor(double angle)
{
    CTransform t;
    // The anchor is the fixed point of the turn, so only the centre needs recomputing afterwards.
    TurnAbout(t, m_anchor, -angle);
    Transform(t);
    RecomputeCentre();
}

void CGlobalRect::Rebuilt(const std::vector<CDoublePt>& local, double angle, const CDoublePt& centre)
{
    m_corners.clear();
    CTransform t;
    t.Rotate(CVector(0.0, 0.0, angle));
    t.Translate(CVector(centre.x, centre.y, 0.0));
    for (const CDoublePt& p : local) {
        CVector v(p.x, p.y, 0.0, 1.0);
        t.TransformVec(v);
        m_corners.push_back({v.x, v.y});
    }
}

void CGlobalRect::Rebuild(double width, double height, double angle)
{
    const double w = width / 2.0, h = height / 2.0;
    // The box is first built on the old centre, then slid until corner 0 meets the anchor. For 4
    // by 2, angle 0 and centre and anchor at (0, 0), corner 0 starts at (-2, 1), so the shift is
    // (2, -1) and the centre ends there.
    const CDoublePt anchor = m_anchor;
    Rebuilt({{-w, h}, {w, h}, {w, -h}, {-w, -h}}, angle, m_centre);
    Translate(anchor.x - m_corners[0].x, anchor.y - m_corners[0].y);
}

void CGlobalRect::RebuildCentred(double width, double height, double angle)
{
    const double w = width / 2.0, h = height / 2.0;
    Rebuilt({{-w, h}, {w, h}, {w, -h}, {-w, -h}}, angle, m_centre);
    RecomputeCentre();
    ResetAnchor();
}

}  // namespace laymor
