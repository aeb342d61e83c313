#pragma once
// Work containers of the rectangle and irregular strategies: a vector and a matrix of
// doubles (-1.1 until measured), a matrix used as a mixed-radix counter, the further
// operations on plane vectors that the strategies use, and the decomposition of a
// length into rows of two pitches.

#include "laymoralgo/geometry/NValues.h"

#include <cstddef>
#include <vector>

inline constexpr double kUnmeasured = -1.1;

class NVector {
public:
    NVector() = default;
    NVector(int id, int count) : m_id(id), m_v(static_cast<std::size_t>(count > 0 ? count : 0), kUnmeasured)
    {}
    NVector(const NVector& o) { *this = o; }
    NVector& operator=(const NVector& o);
    void Release() { m_v.clear(); }
    int Id() const { return m_id; }
    int Count() const { return static_cast<int>(m_v.size()); }
    double Get(int i) const { return m_v[static_cast<std::size_t>(i)]; }
    double& operator[](int i) { return m_v[static_cast<std::size_t>(i)]; }
    void SetFirst(double a, double b);
    void SetFirst(double a, double b, double c);

private:
    int m_id = 17;
    std::vector<double> m_v;
};

class NMatrix {
public:
    NMatrix() = default;
    NMatrix(int id, int rows, int cols);
    NMatrix* Clone() const { return new NMatrix(*this); }
    void Release() { m_v.clear(); }
    int Id() const { return m_id; }
    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    double Get(int r, int c) const { return m_v[static_cast<std::size_t>(r * m_cols + c)]; }
    void Set(int r, int c, double v);
    NVector Row(int r) const;
    NVector Column(int k) const;
    void SetRow(int r, const NVector& v);
    void SetColumn(int k, const NVector& v);
    // Row 1 holds the limits (and 1.0 last), row 0 the digits, digit 0 first.
    void CounterReset(double limit0, double limit1, double limit2);
    void CounterAdvance();

private:
    int m_id = 0;
    int m_rows = 0;
    int m_cols = 0;
    std::vector<double> m_v;
};

// Further operations on plane vectors (sizes, counts, offsets).
inline double SumOf(const NVec2& v) { return v.x + v.y; }
inline NVec2 Minus(const NVec2& a, const NVec2& b) { return {a.x - b.x, a.y - b.y}; }
// Component-wise; a divisor with a component within the tolerance of 0 is reported
// (engine fault 1) and gives (-17, -19).
NVec2 Divided(const NVec2& a, const NVec2& b);
inline NVec2 Times(const NVec2& a, const NVec2& b) { return {a.x * b.x, a.y * b.y}; }
inline double ProductOf(const NVec2& v) { return v.x * v.y; }
bool SameVec(const NVec2& a, const NVec2& b);
bool HasZero(const NVec2& v);
bool XIsZero(const NVec2& v);
bool YIsZero(const NVec2& v);
NVec2 Truncated(const NVec2& v);
NVec2 Snapped(const NVec2& v);
inline double Larger(const NVec2& v) { return v.x > v.y ? v.x : v.y; }
inline double Smaller(const NVec2& v) { return v.x < v.y ? v.x : v.y; }
inline bool YAtLeastX(const NVec2& v) { return v.y >= v.x; }
inline bool YBelowX(const NVec2& v) { return v.y < v.x; }
inline double Pick(const NVec2& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : 17.0; }
inline NVec2 OneAxis(const NVec2& v, int flag) { return flag == 0 ? NVec2(v.x, 0) : NVec2(0, v.y); }
bool Differs(const NVec2& a, const NVec2& b);
bool NotAbove(const NVec2& a, const NVec2& b);
bool BothAtMost(const NVec2& v, double value);
bool BothBelow(const NVec2& v, double value);
bool Between(const NVec2& v, double value);
bool XBelow(const NVec2& a, const NVec2& b);

// (i, j): i rows of pitch size.y and j of pitch size.x that fill length best.
NVec2 DecomposeLength(double length, const NVec2& size);
