#pragma once
// Slash and spread: a share of one dart's opening moved to another contour point by
// turning the contour section between the two darts about the dart point.

class Celement;
class CContourPoint;
class Cmatper;

// Moves share percent (clamped to 0..100) of the two darts' total opening from the dart b
// on a to the dart on c (d, or a new one copied from b when d is null). The section between
// a and c that holds p turns about b's dart point in every size of both sets. Returns the
// dart at c: d or the new dart; d unchanged when an argument is missing or nothing moves;
// null when that dart was closed completely and removed.
Cmatper* TransferDart(Celement* piece, CContourPoint* a, Cmatper* b, CContourPoint* c, Cmatper* d,
                      double share, CContourPoint* p);
