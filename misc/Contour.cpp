#include "misc/Contour.h"

#include <cmath>
#include <new>
#include <stdexcept>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
}

myContour::myContour(const InterfacePoint* points, int count, int closed, const tagCutNode* cuts,
                     int cutCount)
    : m_closed(closed ? 1 : 0)
{
    Assign(points, count, cuts, cutCount);
    updateParameters();
}

myContour::myContour(const InterfacePoint* points, int count, int closed, const std::vector<tagCutNode>& cuts)
    : myContour(points, count, closed, cuts.data(), int(cuts.size()))
{}

myContour::myContour() : m_points(1, InterfacePoint{0.0, 0.0}), m_closed(1) { updateParameters(); }

myContour::myContour(const myContour& other)
    : m_points(other.m_points), m_closed(other.m_closed), m_cutNodes(other.m_cutNodes)
{
    updateParameters();
}

myContour& myContour::operator=(const myContour& other)
{
    if (this != &other) {
        m_points = other.m_points;
        m_closed = other.m_closed;
        m_cutNodes = other.m_cutNodes;
        updateParameters();
    }
    return *this;
}

myContour::~myContour() = default;

void myContour::Assign(const InterfacePoint* points, int count, const tagCutNode* cuts, int cutCount)
{
    if (!points || count < 1)
        m_points.assign(1, InterfacePoint{0.0, 0.0});
    else
        m_points.assign(points, points + count);
    m_cutNodes.clear();
    if (m_points.size() >= 2 && cuts && cutCount >= 1)
        m_cutNodes.assign(cuts, cuts + cutCount);
}

void myContour::updateParameters()
{
    if (m_points.empty())
        m_points.assign(1, InterfacePoint{0.0, 0.0});
    const int n = int(m_points.size());
    m_perimeter = 0.0;
    double sum = 0.0;
    m_iXmin = m_iYmin = m_iXmax = m_iYmax = 0;
    for (int i = 0; i < n; ++i) {
        const InterfacePoint& p = m_points[std::size_t(i)];
        if (p.x < m_points[std::size_t(m_iXmin)].x)
            m_iXmin = i;
        else if (p.x > m_points[std::size_t(m_iXmax)].x)
            m_iXmax = i;
        if (p.y < m_points[std::size_t(m_iYmin)].y)
            m_iYmin = i;
        else if (p.y > m_points[std::size_t(m_iYmax)].y)
            m_iYmax = i;
        if (!m_closed && i == n - 1)
            break;
        const InterfacePoint& q = m_points[std::size_t((i + 1) % n)];
        m_perimeter += Distance(p, q);
        if (m_closed)
            sum += (q.x - p.x) * (q.y + p.y);
    }
    m_orientation = m_closed ? (sum >= 0.0 ? 1 : -1) : 0;
    m_area = std::fabs(sum) / 2.0;
}

double myContour::getEdgeLength(int index, int backwards) const
{
    const int n = int(m_points.size());
    if (n == 0 || index < 0 || index >= n)
        return 0.0;
    const int j = backwards ? (index + n - 1) % n : (index + 1) % n;
    const InterfacePoint& p = m_points[std::size_t(index)];
    const InterfacePoint& q = m_points[std::size_t(j)];
    return Distance(p, q);
}

double myContour::anglePoint(int index) const
{
    const int n = int(m_points.size());
    if (index < 0 || n == 0)
        return kPi;
    const int i = index % n;
    const int prev = (i + n - 1) % n;
    const int next = (i + 1) % n;
    const InterfacePoint& p = m_points[std::size_t(i)];
    const InterfacePoint& pp = m_points[std::size_t(prev)];
    const InterfacePoint& pn = m_points[std::size_t(next)];
    const double a1 = myArctan2(pn.y - p.y, pn.x - p.x) + kPi;
    const double a2 = myArctan2(p.y - pp.y, p.x - pp.x);
    double a = a1 - a2;
    if (a > 2.0 * kPi)
        a -= 2.0 * kPi;
    else if (a < 0.0)
        a += 2.0 * kPi;
    return a;
}

int myContour::isBreakPoint(int index) const
{
    const int n = int(m_points.size());
    if (index < 0 || index >= n)
        return 0;
    if (index == 0 || n < 4 || (!m_closed && index == n - 1))
        return 1;
    const double a = anglePoint(index);
    if (a < 0.9 * kPi)
        return 1;
    if (!m_closed && a > 1.1 * kPi)
        return 1;
    const double a0 = anglePoint(0);
    if (a0 > kPi)
        return 1;
    if (a - a0 < 0.001)
        return 1;
    return 0;
}

int myContour::findNearestPoint(const InterfacePoint& p, int all) const
{
    int best = 0;
    double bestDist = -1.0;
    for (int i = 0; i < int(m_points.size()); ++i) {
        if (!all && !isBreakPoint(i))
            continue;
        const InterfacePoint& q = m_points[std::size_t(i)];
        const double d = Distance(p, q);
        if (bestDist <= -0.001 || d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    return best;
}

myContour* miscGetContour(const InterfacePoint* points, int count, int closed, const tagCutNode* cuts,
                          int cutCount)
{
    try {
        return new myContour(points, count, closed, cuts, cutCount);
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

myContour* miscGetContour(const InterfacePoint* points, int count, int closed,
                          const std::vector<tagCutNode>& cuts)
{
    return miscGetContour(points, count, closed, cuts.data(), int(cuts.size()));
}

void miscFreeContour(myContour*& contour)
{
    delete contour;
    contour = nullptr;
}
