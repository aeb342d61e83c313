/*
 * Builds and inverts placement transforms, and converts between matrices and the eight orientation
 * codes. A code means mirror first, then turn; OrientTransform builds matrices in that order, and
 * ComposeOrient and InverseOrient do the same algebra on the codes alone. OrientOfMatrix accepts
 * just the eight exact orientations within tolerance, while OrientCodeOf assigns a code to other
 * angles as well. The angle helpers at the end reduce differences to a full turn, a half turn or a
 * quarter turn.
 */
#include "laymoralgo/geometry/NTransform.h"

#include "laymoralgo/core/EngineServices.h"

#include <cmath>

namespace {
const double kPi = 4 * std::atan(1.0);

struct Linear {
    double a, b, c, d;
};
// The linear parts of the eight orientation codes.
constexpr Linear kOrientMatrix[8] = {
    {1, 0, 0, 1},  {0, -1, 1, 0}, {-1, 0, 0, -1}, {0, 1, -1, 0},
    {1, 0, 0, -1}, {0, 1, 1, 0},  {-1, 0, 0, 1},  {0, -1, -1, 0},
};
}  // namespace

NTransform NTransform::Inverse(bool* ok) const
{
    const double det = Determinant();
    // Written as a negated comparison so that a NaN determinant also takes the failure path.
    if (!(std::fabs(det) >= 1e-5)) {
        if (ok)
            *ok = false;
        EngineFaultAt(1, "inverse of a singular transform");
        return {};
    }
    if (ok)
        *ok = true;
    return NTransform(InverseMap(Matrix(), det));
}

bool NTransform::SameLinearPart(const NTransform& t) const
{
    return std::fabs(a - t.a) < 0.001 && std::fabs(b - t.b) < 0.001 && std::fabs(c - t.c) < 0.001 &&
           std::fabs(d - t.d) < 0.001;
}

void NTransform::RotateAbout(double t, const NPos& p)
{
    const double cs = std::cos(t), sn = std::sin(t);
    // The offsets cancel the turn at p itself, so p maps to p.
    Then(NTransform(cs, -sn, sn, cs, p.x - p.x * cs + p.y * sn, p.y - p.x * sn - p.y * cs));
}

void NTransform::RotateAboutDegrees(double degrees, const NPos& centre)
{
    RotateAbout(degrees * kPi / 180, centre);
}

void NTransform::QuarterTurn(int kind, const NPos& p)
{
    // Kind 0 turns counter-clockwise, 1 clockwise and 2 by half a turn; other kinds change
    // nothing. The whole-number entries avoid the rounding of cos and sin.
    switch (kind) {
    case 0: Then(NTransform(0, -1, 1, 0, p.x + p.y, p.y - p.x)); break;
    case 1: Then(NTransform(0, 1, -1, 0, p.x - p.y, p.x + p.y)); break;
    case 2: Then(NTransform(-1, 0, 0, -1, 2 * p.x, 2 * p.y)); break;
    default: break;
    }
}

void NTransform::Scale(double sx, double sy)
{
    a *= sx;
    b *= sx;
    // The offset scales with its row because the scaling acts after the present mapping.
    e *= sx;
    c *= sy;
    d *= sy;
    f *= sy;
}

NBox TransformBox(const NBox& box, const NTransform& t)
{
    const double xs[4] = {box.minx, box.maxx, box.minx, box.maxx};
    const double ys[4] = {box.miny, box.maxy, box.maxy, box.miny};
    double ix[4], iy[4];
    for (int i = 0; i < 4; ++i) {
        ix[i] = t.a * xs[i] + t.b * ys[i];
        iy[i] = t.c * xs[i] + t.d * ys[i];
    }
    // The result bounds the turned corners, so it grows at oblique angles: a unit box turned by 45
    // degrees becomes about 1.414 wide.
    return {t.e + Min4D(ix[0], ix[1], ix[2], ix[3]), t.f + Min4D(iy[0], iy[1], iy[2], iy[3]),
            t.e + Max4D(ix[0], ix[1], ix[2], ix[3]), t.f + Max4D(iy[0], iy[1], iy[2], iy[3])};
}

double RotationAngle(const NTransform& t)
{
    // Subtracting the image of the origin removes the translation from the angle.
    const NPos o = t.Apply({0, 0}), x = t.Apply({1, 0});
    return std::atan2(x.y - o.y, x.x - o.x);
}

int OrientCodeOf(const NTransform& t)
{
    NTransform copy = t;
    const bool m = copy.IsMirrored();
    if (m)
        copy.FlipY();
    double a = RotationAngle(copy);
    if (a < 0)
        a += 2 * kPi;
    // The 0.001 lifts angles that rounding left just below a quarter turn, and % 4 brings a full
    // turn back to 0. Other angles round down, so 45 degrees gives 0.
    const int q = static_cast<int>((a + 0.001) / (kPi / 2)) % 4;
    // Flipping after the turn reversed its sense, which composing with 4 undoes. Code 5 flips to a
    // clockwise quarter, so q is 3, and the result is 5 again.
    return m ? ComposeOrient(q, 4) : q;
}

int OrientOfMatrix(const NTransform& t)
{
    for (int k = 0; k < 8; ++k) {
        const Linear& l = kOrientMatrix[k];
        if (t.SameLinearPart(NTransform(l.a, l.b, l.c, l.d, 0, 0)))
            return k;
    }
    throw OrientError();
}

void OrientTransform(const NPos& centre, int code, NTransform& out)
{
    out.SetIdentity();
    out.Translate(-centre.x, -centre.y);
    const NPos origin(0, 0);
    // The shortcuts for 6 and 2 give the same matrices as the general path.
    if (code == 6) {
        out.Scale(-1, 1);
    } else if (code == 2) {
        out.QuarterTurn(2, origin);
    } else {
        int q, m;
        SplitOrient(code, q, m);
        // The mirror must come before the turn; the other order would swap codes 5 and 7.
        if (m)
            out.FlipY();
        if (q == 1)
            out.QuarterTurn(0, origin);
        else if (q == 2)
            out.QuarterTurn(2, origin);
        else if (q == 3)
            out.QuarterTurn(1, origin);
    }
    out.Translate(centre.x, centre.y);
}

NTransform OrientTransform(const NPos& centre, int code)
{
    NTransform t;
    OrientTransform(centre, code, t);
    return t;
}

int MirroredOrient(int code, int axis)
{
    NTransform t = OrientTransform(NPos(0, 0), code);
    // The mirror acts after the orientation: code 1 with axis 0 gives 7.
    if (axis == 0)
        t.FlipY();
    else if (axis == 1)
        t.FlipX();
    else
        throw OrientError();
    return OrientOfMatrix(t);
}

int OrientQuarter(int code) { return code % 4; }

int SplitOrient(int code, int& q, int& m)
{
    q = code % 4;
    m = code >= 4 ? 1 : 0;
    return q;
}

int MakeOrient(int q, int m) { return m ? q + 4 : q; }

int ComposeOrient(int c1, int c2)
{
    int q1, m1, q2, m2;
    SplitOrient(c1, q1, m1);
    SplitOrient(c2, q2, m2);
    if (m2) {
        m1 = !m1;
        // c1 acts first. Moving a later mirror ahead of c1's turn reverses that turn: c1 = 1 and
        // c2 = 4 give q1 = 3, hence 7.
        q1 = 4 - q1;
    }
    return MakeOrient((q1 + q2) % 4, m1);
}

int InverseOrient(int code)
{
    int q, m;
    SplitOrient(code, q, m);
    // A mirrored orientation is a reflection and undoes itself; % 4 keeps the inverse of 0 at 0.
    return m ? code : (4 - q) % 4;
}

int OrientTurnBack(int code)
{
    // Takes one quarter turn off and keeps the mirror, so 0 becomes 3 and 4 becomes 7.
    static constexpr int kTable[8] = {3, 0, 1, 2, 7, 4, 5, 6};
    return kTable[code & 7];
}

int OrientFromIndex(int i)
{
    static constexpr int kTable[8] = {0, 6, 4, 2, 1, 7, 5, 3};
    return kTable[i & 7];
}

int IndexFromOrient(int code)
{
    // Exact inverse of the table in OrientFromIndex; change both together.
    static constexpr int kTable[8] = {0, 4, 3, 7, 2, 6, 1, 5};
    return kTable[code & 7];
}

int OrientFromNumber(double x) { return static_cast<int>(x); }

double NormaliseAngle2Pi(double a)
{
    // An infinite angle would never leave the loops below.
    if (!std::isfinite(a))
        return a;
    if (std::fabs(a) > 64 * kPi)  // keeps the loops below short for absurd angles
        a = std::fmod(a, 2 * kPi);
    while (a < 0)
        a += 2 * kPi;
    // Exactly 2 pi stays as it is, so the result range is closed at both ends.
    while (a > 2 * kPi)
        a -= 2 * kPi;
    return a;
}

double AngleDistance(double a, double b)
{
    const double d = NormaliseAngle2Pi(a - b);
    return d > kPi ? 2 * kPi - d : d;
}

double LineAngleDistance(double a, double b)
{
    const double d = AngleDistance(a, b);
    // Lines have no direction, so angles of 0 and 3 are about 0.14 apart.
    return d > kPi / 2 ? kPi - d : d;
}
