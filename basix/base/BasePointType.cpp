/*
 * Implements the arithmetic of a coordinate pair component by component; the compound operators
 * change the point in place and return it, so calls can be chained.
 */
#include "basix/base/BasePointType.h"

CBasePointType::CBasePointType() : x(0.0), y(0.0) {}
CBasePointType::CBasePointType(double px, double py) : x(px), y(py) {}
CBasePointType::CBasePointType(const CBasePointType& other) = default;
CBasePointType& CBasePointType::operator=(const CBasePointType& other) = default;

CBasePointType& CBasePointType::operator*=(double f)
{
    x *= f;
    y *= f;
    return *this;
}

// Leaves this point as it is and returns a scaled copy: (2, 3) * 0.5 gives (1, 1.5).
CBasePointType CBasePointType::operator*(double f) { return CBasePointType(x * f, y * f); }

CBasePointType& CBasePointType::operator+=(CBasePointType& p)
{
    x += p.x;
    y += p.y;
    return *this;
}

CBasePointType& CBasePointType::operator-=(CBasePointType& p)
{
    x -= p.x;
    y -= p.y;
    return *this;
}

CBasePointType CBasePointType::operator+(CBasePointType& p) { return CBasePointType(x + p.x, y + p.y); }
CBasePointType CBasePointType::operator-(CBasePointType& p) { return CBasePointType(x - p.x, y - p.y); }
