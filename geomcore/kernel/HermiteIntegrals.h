#pragma once
// Closed-form integrals of the cubic Hermite basis on an interval [0, L], for assembling
// the normal equations of least-squares curve fitting.
//
// Basis codes: 0 start value, 1 end value, 2 start tangent, 3 end tangent. On the unit
// interval h0 = 2u^3 - 3u^2 + 1, h1 = -2u^3 + 3u^2, h2 = u^3 - 2u^2 + u, h3 = u^3 - u^2;
// on [0, L] H0 = h0(s/L), H1 = h1(s/L), H2 = L h2(s/L), H3 = L h3(s/L).
// An invalid basis code is AlgoException 4; an interval length below 1e-12 or a position
// outside its range (by more than 1e-9) is AlgoException 3.

double HermiteBasis(short type, double u);  // u within 1e-9 of [0, 1], else 4
double HermiteBasisScaled(short type, double L, double s);
double HermiteIntegral(short type, double L, double a, double b);    // of H over [a, b]
double HermiteMoment(short type, double L, double a, double b);      // of s H(s) over [a, b]
double HermiteProductIntegral(short i, short j, double L);           // of Hi Hj over [0, L]
double HermiteProductPartial(short i, short j, double L, double x);  // of Hi Hj over [0, x]
double HermiteBendingIntegral(short i, short j, double L);           // of Hi'' Hj'' over [0, L]
// Antiderivatives of H(s) cos(k s + c) and H(s) sin(k s + c) at x; callers take
// differences. k must not be 0.
double HermiteCosineAntiderivative(short type, double L, double k, double c, double x);
double HermiteSineAntiderivative(short type, double L, double k, double c, double x);
// Integral over [a, b] of H(s) times the cubic Bernstein weight `kind` of (s - a)/(b - a).
double HermiteBernsteinIntegral(short type, short kind, double L, double a, double b);
