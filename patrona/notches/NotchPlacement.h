#pragma once
// Putting notches back onto their contours: after an edit every notch is placed again at
// every size from its stored distances, or regraded from the base size by its grading
// modes; plus the range test for local changes, the normalisation of distances on closed
// contours and two lengths along a contour.

#include <vector>

class Ccont;
class Celement;
class CContourPoint;
class Cnotch;
class CContourPath;
class CContourSizePositions;
class CNotchShape;

// The Import switch NotchAngleDirection: a notch on a contour point points along the
// bisector of the two segments meeting there.
bool NotchAngleDirectionOn();

// Every notch of the contour placed again at every size of both sets from its distances;
// resetStripe clears the stripe digit of the mode codes.
void UpdateContourNotches(Ccont& contour, int resetStripe);
// UpdateContourNotches of the first set (no stripe cleared) with the contour's points where
// `positions`, filled for it, holds them at every size (the points themselves are not
// read for their places). False, nothing placed, while the second size set is on or where
// the table does not fit the contour.
bool UpdateContourNotchesAt(Ccont& contour, const CContourSizePositions& positions);
// One notch hung on the contour's point placed at every size of both sets from its
// distances along the straight segments.
void PlaceNotchAtAllSizes(Cnotch& notch, Ccont& contour, int pointIndex, int bisector);
// The same on a piece, its internal contours and (withPartner) its cut-line piece.
void ReplacePieceNotches(Celement& piece, int withPartner, int resetStripe);
// ReplacePieceNotches (with the cut-line pieces) on every piece of the design, or on those on
// the board only.
void ReplaceDesignNotches(bool onBoardOnly);
// What the model runs after an edit: ReplacePieceNotches with the cut-line piece, or (while
// a notch placement batch is open) a note of the piece for the batch.
void ReplaceNotchesAfterEdit(Celement& piece);
// Notes the piece in the open batch; false (nothing noted) while none is open.
bool DeferNotchPlacement(Celement& piece);

// Notches placed once per piece after a run of edits instead of after each edit: placing
// them builds the paths of every size. While the batch is open (the innermost of nested
// ones), the edits only note their pieces; Place() closes it and places the notches of each
// piece noted (into the enclosing batch, if any). A batch closed without Place() (an error
// on the way) places nothing.
class CNotchPlacementBatch {
public:
    CNotchPlacementBatch();
    ~CNotchPlacementBatch();
    CNotchPlacementBatch(const CNotchPlacementBatch&) = delete;
    CNotchPlacementBatch& operator=(const CNotchPlacementBatch&) = delete;

    void Place();
    // The pieces noted so far, each once, and how many placements were asked for.
    const std::vector<Celement*>& Pending() const { return touched; }
    int Requests() const { return requests; }

private:
    friend bool DeferNotchPlacement(Celement& piece);
    void Close();
    CNotchPlacementBatch* outer = nullptr;
    bool open = true;
    std::vector<Celement*> touched;
    int requests = 0;
};
// Walks a size's path from the notch's point by a length along the contour: the place
// reached, its straight distance and the notch's symbol at that size.
void PlaceNotchAtLength(Cnotch& notch, CContourPath& path, int pointIndex, int size, double length,
                        int bisector);
// The point after `prev` leaves its contour: before (old paths) the notches of prev
// measure from the far end of the two segments across the point; after (new paths) they
// are placed again from the far end of prev's new segment, so they keep their distance
// from the point after the removed one.
void NotchesBeforePointRemoval(Ccont& contour, CContourPoint& prev);
void NotchesAfterPointRemoval(Ccont& contour, CContourPoint& prev);
// Drops the cached paths of a piece, its internal contours and its cut-line piece.
void InvalidatePiecePaths(Celement& piece);

// The first-set sizes of one notch regraded from its base-size place relative to its
// own segment. Contour null: the current piece (nothing without one).
void RegradeNotchFromBase(Cnotch& notch, CContourPoint& point, int skipBase, Ccont* contour);
// The notches touched by a change of the points from `from` (null: the first) up to `to`
// (null: once round) regraded relative to their grade points; keepOwn keeps each size's
// own distance, keepMarked the sizes whose grade parameter is marked below -0.5.
void RegradeNotches(Ccont& contour, CContourPoint* from, CContourPoint* to, int keepOwn, int keepMarked);

// 0 when the notch (hung on `point`) reaches into the run from..to at some size.
int IsNotchOutsideRange(Ccont& contour, CContourPoint* from, CContourPoint* to, const Cnotch& notch,
                        CContourPoint& point);
int IsNotchOutsideRangeAtSize(Ccont& contour, CContourPoint* from, CContourPoint* to,
                              const CNotchShape& block, CContourPoint& point, int size);
// Distances brought within half the perimeter either way; 1 when any changed.
int NormaliseNotchDistances(Ccont& contour);
// The length along the contour from the point to the notch (fromPoint), or from the notch
// to the next point; subPath measures on a path built from the point.
double GetNotchCurveDistance(CContourPoint& point, const Cnotch& notch, Ccont& contour, int size,
                             int fromPoint, int subPath);
// Sum of the straight distances from `from` forward to `to` at a size.
double GetPolylineLength(const Ccont* contour, const CContourPoint* from, const CContourPoint* to, int size,
                         int secondSet);
