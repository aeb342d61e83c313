#include "laymoralgo/core/NScores.h"

#include "laymoralgo/core/EngineServices.h"

namespace laymor {

double RandomFraction() { return EngineRand() / 32767.0; }

int RandomInt(int n)
{
    const int r = static_cast<int>(EngineRand() / 32767.0 * n);
    return (r == n && n != 0) ? n - 1 : r;
}

namespace {
int CompareDesc(double va, double vb, const NComp* a, const NComp* b)
{
    if (va - vb > 0.001)
        return -1;
    if (vb - va > 0.001)
        return 1;
    if (a->itsID > b->itsID)
        return -1;
    if (a->itsID < b->itsID)
        return 1;
    return 0;
}
} // namespace

int CompareHeightDesc(const NComp* a, const NComp* b)
{
    return CompareDesc(a->GetRect().Height(), b->GetRect().Height(), a, b);
}

int CompareAreaDesc(const NComp* a, const NComp* b) { return CompareDesc(a->GetArea(), b->GetArea(), a, b); }

} // namespace laymor
