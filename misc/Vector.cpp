/*
 * Gives CVector access by index, its length and its scaled copy; an index other than 0, 1 or 2
 * reaches w.
 */
#include "misc/Vector.h"

#include <cmath>

double& CVector::operator[](int i)
{
    switch (i) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: return w;
    }
}

double CVector::operator[](int i) const
{
    switch (i) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: return w;
    }
}

// The product includes w: (3, 4, 0) measures 5 with w 0, but the root of 26 with w 1.
double CVector::GetSize() const { return std::sqrt(*this * *this); }

CVector CVector::GetNormal() const { return *this / GetSize(); }
