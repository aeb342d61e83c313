/*
 * Fills, compares and streams a fixed set of simulation values. Storing and loading walk the same
 * order table, so each real read back lands in the slot it came from. Loading expects its caller
 * to have consumed the opening tag that storing writes.
 */
#include "datrix/SimParams.h"

#include <algorithm>

#include "datrix/GenFile.h"
#include "datrix/PointType.h"

namespace {

constexpr int kDefaultInts[CSimParams::kInts] = {1, 1, 1, 12};
// Three defaults are the single-precision values the simulation was tuned with.
constexpr double kDefaultReals[CSimParams::kReals] = {
    0.30000001192092896, 0.5, -0.699999988079071, 0.15, 6.0, 1.15, 0.1, 4.0, 3.0, 0.03, 3.0, 3.0, 1.0,
    -0.05999999865889549};

// Reals in record order: real 1, real 14, then reals 2 to 13.
constexpr int kRecordOrder[CSimParams::kReals] = {1, 14, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

}  // namespace

CSimParams::CSimParams()
{
    std::copy(std::begin(kDefaultInts), std::end(kDefaultInts), m_ints);
    std::copy(std::begin(kDefaultReals), std::end(kDefaultReals), m_reals);
}

CSimParams& CSimParams::operator=(const CSimParams& src)
{
    std::copy(std::begin(src.m_ints), std::end(src.m_ints), m_ints);
    std::copy(std::begin(src.m_reals), std::end(src.m_reals), m_reals);
    return *this;
}

bool CSimParams::SameValues(const CSimParams& o) const
{
    // Exact comparison without a tolerance, and the id plays no part. A NaN real makes even an
    // object differ from itself.
    return std::equal(std::begin(m_ints), std::end(m_ints), o.m_ints) &&
           std::equal(std::begin(m_reals), std::end(m_reals), o.m_reals);
}

CGenFile& CSimParams::Store(CGenFile& f)
{
    f << OBJ_SIMPARAMS;
    f << m_id;
    for (int v : m_ints)
        f << v;
    for (int n : kRecordOrder)
        f << m_reals[n - 1];
    f << OBJ_END;
    return f;
}

CGenFile& CSimParams::Load(CGenFile& f)
{
    int id = -1;
    f >> id;
    // Everything is read into locals first, so a failed read or a wrong end tag leaves the id and
    // values as they were.
    int ints[kInts];
    double reals[kReals];
    for (int& v : ints)
        f >> v;
    for (int n : kRecordOrder)
        f >> reals[n - 1];
    int end = 0;
    f >> end;
    if (f.Failed() || end != OBJ_END)
        ThrowStreamError(kGeometryReadError);
    m_id = id;
    std::copy(std::begin(ints), std::end(ints), m_ints);
    std::copy(std::begin(reals), std::end(reals), m_reals);
    return f;
}
