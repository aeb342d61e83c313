#pragma once
// Inserting points into a piece's outline or an internal contour so that they follow their
// neighbours in every size and the notches around them keep their places, the points at a
// distance along the outline, removal of a run of points, and the in-place mirror of the
// selection.

class Ccont;
class CDeviceMapping;
class Celement;
class CContourPoint;
struct Cpoint_type;

// How a point goes in.
struct PointInsertOptions {
    bool project = false;         // onto the base-size segment after `after`
    bool keepNotches = false;     // notch places kept through the insertion
    bool reuseExisting = false;   // a point within the tolerance of after or its follower is returned
    bool nearestSegment = false;  // after becomes the start of the segment nearest (x, y)
    bool exactPosition = false;   // with project: (x, y) itself, not its projection
    bool noRegrade = false;       // the points between the grade points around stay as they are
    bool fromRangeEnd = false;    // flags from the selection range's last point
    bool curve = false;
    bool gradePoint = false;
};

// A copy of after (no attached objects, name, rule numbers or notches) put after it at
// (x, y); piece null: the current piece. Returns the new point (or a reused one).
CContourPoint* InsertPiecePoint(CContourPoint* after, double x, double y, Celement* piece,
                                const PointInsertOptions& options);
// The same into an internal contour's points (null: null); axes grow, notches are placed.
CContourPoint* InsertInternalContourPoint(CContourPoint* after, double x, double y, Ccont* contour,
                                          const PointInsertOptions& options);
// A point in the base-size segment nearest (x, y); null without a piece or points.
CContourPoint* AddPointAtCursor(double x, double y, bool project, Celement* piece, bool fromRangeEnd,
                                bool curve, bool gradePoint);

// The same at a device point of view (a click on the board): the world point under the
// pixel. The two insertions put the point there exactly (with project, the pixel is not
// moved onto the contour); the cursor form finds its segment and projects as above.
CContourPoint* InsertPiecePoint(const CDeviceMapping& view, CContourPoint* after, int x, int y,
                                Celement* piece, PointInsertOptions options);
CContourPoint* InsertInternalContourPoint(const CDeviceMapping& view, CContourPoint* after, int x, int y,
                                          Ccont* contour, PointInsertOptions options);
CContourPoint* AddPointAtCursor(const CDeviceMapping& view, int x, int y, bool project, Celement* piece,
                                bool fromRangeEnd, bool curve, bool gradePoint);
// The position `distance` along the base-size outline from `from`.
Cpoint_type PositionAtDistance(Celement* piece, CContourPoint* from, double distance);
// The point there: an existing one when the walk ends on it, else a new one.
CContourPoint* InsertPointAtDistance(Celement* piece, CContourPoint* from, double distance);
// A new point relative to the selection of the current piece: its selected internal
// contour's selected point or notch, else its first selected point, else its selected
// notch; at the signed distance a along the contour (nothing when that ends on a point) or
// at the offset (a, b). True when a point was made.
bool AddPointRelativeToSelection(bool alongContour, double a, double b);
// Removes every point after a up to (not including) b, then a's notches. A piece is
// re-seamed and its bounds recomputed afterwards unless the caller's own recalculation
// follows (recalcAfter false).
void RemovePointsBetween(CContourPoint* a, CContourPoint* b, Ccont* contour, bool recalcAfter = true);
// Mirrors the current piece's selected internal contours about their own centres, or the
// piece itself when none is selected (axis 0: x mirrored, 1: y).
void MirrorSelectionInPlace(int axis);
