#pragma once
// One step of the trace segments tool: the stretch of another contour round the clicked
// point, between the two places where it crosses the piece, replaces the piece's own
// stretch between those places. Belongs to the piece (Celement); the two range tests
// belong to the contour (Ccont).

class Ccont;
class Celement;
class CContourPoint;

// Keeps the side of the piece that holds `reference`. `clicked` is a point of `other`;
// afterwards it designates its copy in the piece when that point was copied. Crossings
// that give the same place at both ends are refused (the piece is left as it was).
void SpliceTracedStretch(Celement& piece, CContourPoint* reference, Ccont& other, CContourPoint*& clicked);

// Whether P's index lies on the circular range from K forward to U, both ends included;
// every point when K is U.
bool IsPointBetween(const Ccont& contour, const CContourPoint* k, const CContourPoint* u,
                    const CContourPoint* p);
// The same on indices k, u, p of a ring of n points.
bool IsIndexBetween(int k, int u, int p, int n);
