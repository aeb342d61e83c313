#pragma once
// Affine placement transforms and the eight orientation codes (0 to 3 quarter turns
// counter-clockwise, 4 to 7 the same after mirroring y to -y).

#include "geomcore/shared/TransMatrix.h"
#include "laymoralgo/geometry/NSegment.h"
#include "laymoralgo/geometry/NValues.h"

#include <stdexcept>

// Thrown for a transform outside the eight orientations or a mirror axis other than
// 0 and 1; carries the int 1.
struct OrientError : std::runtime_error {
    int code = 1;
    OrientError() : std::runtime_error("not an orientation") {}
};

// (x, y) -> (a x + b y + e, c x + d y + f): the engine's name and field names for the
// plane's six-double map, whose one arithmetic (TransMatrix's) it uses. Building
// operations act after the present mapping: T becomes (T then operation).
class NTransform {
public:
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    NTransform() = default;
    NTransform(double a_, double b_, double c_, double d_, double e_, double f_)
        : a(a_), b(b_), c(c_), d(d_), e(e_), f(f_)
    {}
    explicit NTransform(const TransMatrix& m) : NTransform(m.a, m.b, m.c, m.d, m.tx, m.ty) {}
    TransMatrix Matrix() const { return {a, b, c, d, e, f}; }
    void SetIdentity() { *this = NTransform(); }
    void Set(double a_, double b_, double c_, double d_, double e_, double f_)
    {
        *this = NTransform(a_, b_, c_, d_, e_, f_);
    }

    NPos Apply(const NPos& p) const
    {
        const InterfacePoint q = MapPoint(Matrix(), p);
        return {q.x, q.y};
    }
    NSegment ApplyToSegment(const NSegment& s) const { return {Apply(s.start), Apply(s.end)}; }
    // this becomes (t then this).
    void Compose(const NTransform& t) { *this = Composed(t); }
    NTransform Composed(const NTransform& t) const { return NTransform(ChainMaps(Matrix(), t.Matrix())); }
    // this becomes (this then t).
    void Then(const NTransform& t) { *this = t.Composed(*this); }
    bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
    bool IsMirrored() const { return b * c >= a * d; }
    double Determinant() const { return ::Determinant(Matrix()); }
    // The inverse; a singular transform (|det| < 1e-5) has none: the identity comes back
    // and the fault is reported (ok, when given, says whether an inverse exists).
    NTransform Inverse(bool* ok = nullptr) const;
    bool SameLinearPart(const NTransform& t) const;
    void RotateAbout(double angle, const NPos& centre);
    void RotateAboutDegrees(double degrees, const NPos& centre);
    void QuarterTurn(int kind, const NPos& centre);
    void Scale(double sx, double sy);
    void FlipY() { Scale(1, -1); }
    void FlipX() { Scale(-1, 1); }
    void Translate(double dx, double dy)
    {
        e += dx;
        f += dy;
    }
};

NBox TransformBox(const NBox& box, const NTransform& t);
double RotationAngle(const NTransform& t);
int OrientCodeOf(const NTransform& t);
int OrientOfMatrix(const NTransform& t);  // throws OrientError
void OrientTransform(const NPos& centre, int code, NTransform& out);
NTransform OrientTransform(const NPos& centre, int code);
int MirroredOrient(int code, int axis);  // throws OrientError
int OrientQuarter(int code);
int SplitOrient(int code, int& q, int& m);
int MakeOrient(int q, int m);
int ComposeOrient(int c1, int c2);
int InverseOrient(int code);
inline int OrientSame(int code) { return code; }
int OrientTurnBack(int code);
int OrientFromIndex(int i);
int IndexFromOrient(int code);
int OrientFromNumber(double x);
double NormaliseAngle2Pi(double a);
double AngleDistance(double a, double b);
double LineAngleDistance(double a, double b);
