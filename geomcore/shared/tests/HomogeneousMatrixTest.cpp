#include <gtest/gtest.h>

#include <cstring>

#include "geomcore/shared/HomogeneousMatrix.h"

namespace {

// Two families as the libraries have them: a point-like vector (w 1) and a
// direction-like one (w 0), each with its own matrix and transform.
struct PointVec {
    double x = 0, y = 0, z = 0, w = 1;
};
struct DirVec {
    double x = 0, y = 0, z = 0, w = 0;
};
struct PointMatrix : HomogeneousMatrix<PointMatrix, PointVec> {};
struct DirMatrix : HomogeneousMatrix<DirMatrix, DirVec> {};
struct PointTransform : PointMatrix {
    PointTransform() { Reset(); }
    void Steps(const PointVec& move, const PointVec& turn, const PointVec& scale)
    {
        ThenTranslate(move);
        ThenRotate(turn);
        ThenScale(scale);
    }
    void Perspective(double d) { ThenPerspective(d); }
};
struct DirTransform : DirMatrix {
    DirTransform() { Reset(); }
    void Steps(const DirVec& move, const DirVec& turn, const DirVec& scale)
    {
        ThenTranslate(move);
        ThenRotate(turn);
        ThenScale(scale);
    }
    void Perspective(double d) { ThenPerspective(d); }
};

template <class A, class B>
bool SameBits(const A& a, const B& b)
{
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

// Both families run the one arithmetic: the same steps give the same bits, the
// inverse undoes them, and each vector keeps its own default for what GetVec leaves.
TEST(HomogeneousMatrix, BothFamiliesGiveTheSameBits)
{
    PointTransform p;
    DirTransform d;
    p.Steps({1.5, -2.25, 0.5, 1}, {0.3, -1.1, 2.7, 1}, {2, 0, -3, 1});
    d.Steps({1.5, -2.25, 0.5, 0}, {0.3, -1.1, 2.7, 0}, {2, 0, -3, 0});
    EXPECT_TRUE(SameBits(p, d));
    EXPECT_TRUE(SameBits(p.Reverse(), d.Reverse()));
    EXPECT_EQ(p.Determinant(), d.Determinant());

    const PointMatrix id = p * p.Reverse();  // a perspective would make it singular
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(id.m[i][j], i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;

    PointTransform pp(p);
    DirTransform dp(d);
    pp.Perspective(40.0);
    dp.Perspective(40.0);
    EXPECT_TRUE(SameBits(pp, dp));
    EXPECT_TRUE(SameBits(pp.Reverse(), PointMatrix()));  // flattened: singular

    PointVec pv;
    DirVec dv;
    p.GetVec(pv, 0, 3, 2, 3);  // the translation column, rows 0 to 2
    d.GetVec(dv, 0, 3, 2, 3);
    EXPECT_EQ(pv.x, dv.x);
    EXPECT_EQ(pv.z, dv.z);
    EXPECT_EQ(pv.w, 1.0);
    EXPECT_EQ(dv.w, 0.0);
}

// A row or column outside the matrix leaves nothing out: the minor is the first three
// of that index, and nothing is read or written beyond the elements.
TEST(HomogeneousMatrix, MinorOutsideTheMatrixTakesTheFirstThree)
{
    PointMatrix m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = (i * 7 + j * 3) % 5 + (i == j ? 4 : 0);
    for (int outside : {-1, 4, 99}) {
        EXPECT_EQ(m.GetMinor(outside, 3), m.GetMinor(3, 3)) << outside;
        EXPECT_EQ(m.GetMinor(3, outside), m.GetMinor(3, 3)) << outside;
    }
}

}  // namespace
