/*
 * Finds on which side of a line or circle a point lies, trying plain doubles first and exact
 * arithmetic only where rounding could have changed the sign. InCircleSign holds that filter and
 * hands close cases to InCircleExact, which builds the determinant from expansions: arrays of
 * doubles, smallest part first, whose unrounded sum is the value. The orientation test is passed
 * on whole to the exact namespace.
 */
#include "drapix/cloth/ExactPredicates.h"

#include <cmath>

#include "geomcore/shared/ExactSign.h"

namespace drapix {

namespace {

using exact::SignOf;
using exact::Sum;
using exact::TwoDiff;
using exact::TwoProduct;
using exact::TwoSum;

// h = e * b; h has room for 2 * elen parts.
int Scale(int elen, const double* e, double b, double* h)
{
    int hi = 0;
    double q, err;
    TwoProduct(e[0], b, q, err);
    if (err != 0.0)
        h[hi++] = err;
    for (int i = 1; i < elen; ++i) {
        double p1, p0, s;
        TwoProduct(e[i], b, p1, p0);
        TwoSum(q, p0, s, err);
        if (err != 0.0)
            h[hi++] = err;
        TwoSum(p1, s, q, err);
        if (err != 0.0)
            h[hi++] = err;
    }
    // A zero product still yields one part, so the length is at least 1 and a last part can be
    // read.
    if (q != 0.0 || hi == 0)
        h[hi++] = q;
    return hi;
}

// h = e * f; h has room for 2 * elen * flen parts.
int Product(int elen, const double* e, int flen, const double* f, double* h)
{
    double part[2 * 16 * 32];
    double acc[2][2 * 16 * 32];
    int len = Scale(elen, e, f[0], acc[0]);
    int cur = 0;
    for (int i = 1; i < flen; ++i) {
        // Each part of f scales the whole of e. The two buffers swap roles each time, so Sum reads
        // one while it writes the other.
        const int plen = Scale(elen, e, f[i], part);
        len = Sum(len, acc[cur], plen, part, acc[1 - cur]);
        cur = 1 - cur;
    }
    for (int i = 0; i < len; ++i)
        h[i] = acc[cur][i];
    return len;
}

int Negate(int len, double* e)
{
    for (int i = 0; i < len; ++i)
        e[i] = -e[i];
    return len;
}

int InCircleExact(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    double adx[2], ady[2], bdx[2], bdy[2], cdx[2], cdy[2];
    // Index 1 takes the rounded difference and index 0 its roundoff, the smaller-first order that
    // Scale works from.
    TwoDiff(ax, dx, adx[1], adx[0]);
    TwoDiff(ay, dy, ady[1], ady[0]);
    TwoDiff(bx, dx, bdx[1], bdx[0]);
    TwoDiff(by, dy, bdy[1], bdy[0]);
    TwoDiff(cx, dx, cdx[1], cdx[0]);
    TwoDiff(cy, dy, cdy[1], cdy[0]);

    // u * v - w * z, up to 16 parts.
    auto cross = [](const double* u, const double* v, const double* w, const double* z, double* out) {
        double p[8], q[8];
        const int pl = Product(2, u, 2, v, p);
        const int ql = Negate(Product(2, w, 2, z, q), q);
        return Sum(pl, p, ql, q, out);
    };
    auto lift = [](const double* u, const double* v, double* out) {
        double p[8], q[8];
        const int pl = Product(2, u, 2, u, p);
        const int ql = Product(2, v, 2, v, q);
        return Sum(pl, p, ql, q, out);
    };
    double bc[16], ca[16], ab[16], al[16], bl[16], cl[16];
    const int bcl = cross(bdx, cdy, cdx, bdy, bc);
    const int cal = cross(cdx, ady, adx, cdy, ca);
    const int abl = cross(adx, bdy, bdx, ady, ab);
    const int all = lift(adx, ady, al);
    const int bll = lift(bdx, bdy, bl);
    const int cll = lift(cdx, cdy, cl);

    // Worst-case sizes: a lift and a cross term have up to 16 parts each, so their product needs 2
    // * 16 * 16 = 512, and the sum of three products 1536.
    double ta[512], tb[512], tc[512], tab[1024], det[1536];
    const int tal = Product(all, al, bcl, bc, ta);
    const int tbl = Product(bll, bl, cal, ca, tb);
    const int tcl = Product(cll, cl, abl, ab, tc);
    const int tabl = Sum(tal, ta, tbl, tb, tab);
    const int detl = Sum(tabl, tab, tcl, tc, det);
    // The last part is the largest and outweighs the rest together, so its sign is that of the
    // determinant.
    return SignOf(det[detl - 1]);
}

}  // namespace

int OrientSign(double ax, double ay, double bx, double by, double cx, double cy)
{
    return exact::OrientSign(ax, ay, bx, by, cx, cy);
}

int InCircleSign(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    const double adx = ax - dx, ady = ay - dy;
    const double bdx = bx - dx, bdy = by - dy;
    const double cdx = cx - dx, cdy = cy - dy;
    const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
    const double cdxady = cdx * ady, adxcdy = adx * cdy;
    const double adxbdy = adx * bdy, bdxady = bdx * ady;
    const double alift = adx * adx + ady * ady;
    const double blift = bdx * bdx + bdy * bdy;
    const double clift = cdx * cdx + cdy * cdy;
    const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
    const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                             (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                             (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
    // For a, b, c at (1,0), (0,1), (-1,0), d at the origin gives det 2, far above the bound. With
    // d at (0,-1), det is 0 and permanent 16, so the exact path decides.
    const double bound = 1.1102230246251577e-15 * permanent;
    if (det > bound || -det > bound)
        return SignOf(det);
    if (permanent == 0.0)
        return 0;
    return InCircleExact(ax, ay, bx, by, cx, cy, dx, dy);
}

}  // namespace drapix
