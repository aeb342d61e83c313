/*
 * Declares a pair of public doubles with in-place and value-returning arithmetic.
 */
#pragma once
// The plain point value every geometry query returns.

#include "basix/base/BasixExport.h"

class BASIX_API CBasePointType {
public:
    CBasePointType();
    CBasePointType(double x, double y);
    CBasePointType(const CBasePointType& other);
    CBasePointType& operator=(const CBasePointType& other);

    CBasePointType& operator*=(double f);
    CBasePointType operator*(double f);
    // The operand is a non-const reference, so a temporary can't be passed: store it in a variable
    // first.
    CBasePointType& operator+=(CBasePointType& p);
    CBasePointType& operator-=(CBasePointType& p);
    CBasePointType operator+(CBasePointType& p);
    CBasePointType operator-(CBasePointType& p);

    double x;
    double y;
};
