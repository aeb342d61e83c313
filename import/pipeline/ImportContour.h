#pragma once
// A closed contour of the import: a cyclic list of points whose segments are straight or
// circular, with what recognition later attaches to it when it becomes a piece outline
// or an inner item. The store keeps every contour of a run in building order.

#include <cstdio>
#include <string>
#include <vector>

#include "import/pipeline/ImportContext.h"
#include "import/pipeline/Recognition.h"

// Limits of a contour and of a joined polyline.
constexpr int MaxContourPoints = 2500;
constexpr int MaxJoinedSegments = 2498;
constexpr int MaxInnerItems = 2500;

// The radius bands of a segment: below StraightRadius straight for every purpose, from
// ArcRadius on an arc for every purpose.
constexpr double StraightRadius = 0.001;
constexpr double ArcRadius = 0.003;

// Point flags beside bit value 1 (a marked point, kept: a turn point, a grade point): our
// own drawing's mark of the design's corner or curve point standing there.
constexpr int PointFlagDesignCorner = 4;
constexpr int PointFlagDesignCurve = 8;

struct ImportContourPoint {
    double x = 0, y = 0;
    // Signed radius of the segment to the next point; positive: the centre lies to the
    // right of the direction of travel (a clockwise arc). Arcs never exceed half a circle.
    double radius = 0;
    int flags = 0;
    int startMark = 0;
};

// Text flags of a contour (dictionary texts taken into it).
enum : unsigned {
    TextBaseSizeName = 0x1,
    TextMaterial = 0x2,
    TextQuantity = 0x4,
    TextPieceName = 0x8,
    TextSizeName = 0x10,
    TextPieceCode = 0x20,
    TextAnnotation = 0x40,
    TextStyle = 0x80,
    TextBestQuality = 0x100,
    TextOrientation = 0x200,
};

class ImportContour {
public:
    int pointCount = 0;
    int layer = 0;
    int pen = -1;
    int kindMark = 0;  // the kind mark of its primitives when they share one, else 0
    int isOutline = 0;
    int innerCount = 0;
    int sizeIndex = 0;
    int quantity = 1;
    int minXIndex = 0, maxXIndex = 0, minYIndex = 0, maxYIndex = 0;
    int entityCode = -1;
    unsigned textFlags = 0;
    int orientation = 0;
    double area = 0;
    double nameX = 0, nameY = 0, nameAngle = 0, nameHeight = 0;
    std::string pieceName, annotation, quality, pieceCode, sizeName, material;
    std::vector<ImportContourPoint> points;
    // Notches and marks attached to the contour, in the order found.
    std::vector<ImportFeature> features;
    int used = 0;
    int rejected = 0;
    int enclosed = 0;
    // The primitives this contour took while it was built, in the order taken; a
    // primitive counts as the contour's while its owner is this contour.
    std::vector<ImportPrimitive*> taken;

    // The contour's points flattened into the store's work polygon (arcs as chords within
    // the tolerance); the work box gets the polygon's bounds. The number of polygon points.
    int Flatten(ImportContext& ctx) const;
    // The signed area of the flattened contour (positive counter-clockwise); it replaces
    // the work polygon.
    double Area(ImportContext& ctx) const;
    // Extreme point indices and the absolute area.
    void UpdateExtents(ImportContext& ctx);
    // Drops the room beyond pointCount.
    void ShrinkPoints();
    // 1 when every point of `inner` lies inside this contour (its flattened polygon, made
    // here); with quickBox the extents are compared first.
    int Contains(ImportContext& ctx, const ImportContour& inner, int quickBox) const;
    // Perimeter of the straight chords, the last point joined to the first.
    double ChordPerimeter() const;
    double MinX() const { return points.empty() ? 0 : points[minXIndex].x; }
    double MaxX() const { return points.empty() ? 0 : points[maxXIndex].x; }
    double MinY() const { return points.empty() ? 0 : points[minYIndex].y; }
    double MaxY() const { return points.empty() ? 0 : points[maxYIndex].y; }

    // Point editing for output.
    // Drops the points of straight runs that lie within the bulge of the run (more than 8
    // points only).
    void DropCollinearPoints(ImportContext& ctx);
    // Thins to at most `budget` points (12 at least), dropping the flattest corners first:
    // a corner stays when its direction changes by `angleLimit` or more or an arc meets it.
    void ThinPoints(ImportContext& ctx, int budget, double angleLimit);
    // The total signed turning (about 2 pi counter-clockwise, -2 pi clockwise) and the
    // points of the most clockwise and the most counter-clockwise corner.
    double TurnAngles(ImportContext& ctx, int* mostClockwise, int* mostCounterClockwise) const;
    // Makes point k the first (k may be negative: -1 is the last point).
    void Rotate(int k);
    // 1 when the whole contour is one circle, with its centre and radius.
    int IsCircle(double* cx, double* cy, double* radius) const;

    // A new feature at the end of the contour's feature list (valid until the next append).
    ImportFeature* AppendFeature();
    // Collects the free primitives that belong to this piece outline into the store's item
    // table and runs the recognition passes over them; *table gets the table (null when no
    // item remained).
    void RecognizePieceItems(ImportContext& ctx, RecognitionItem** table);
    // Notches marked next to this contour by free primitives, and notches cut into its own
    // points (taken out of them); with `restoreFlag` the work polygon of `restore` is made
    // again at the end.
    void FindOutlineNotches(ImportContext& ctx, const ImportContour* restore, int restoreFlag);

    // Writes the contour as one piece of the design stream, with its inner contours.
    void WritePiece(ImportContext& ctx, double scale, FILE* out);
    // The quantity, code and annotation of the piece's set, shared with the piece's other
    // sizes (AAMA files give them in one size's block).
    void ShareSetTexts(ImportStore& store);
    // Writes an inner contour as an element record of the piece being written.
    void WriteAsElement(ImportContext& ctx, double scale, FILE* out);
};

// Appends an empty contour to the store's list (null when it cannot be made).
ImportContour* NewImportContour(ImportContext& ctx);
// Removes the last contour of the list.
void RemoveLastContour(ImportContext& ctx);
void FreeContours(ImportContext& ctx);

// Appends point p and the points of the arc from p to q (p's radius, q not included) to xs
// and ys, within the context's tolerance.
void AppendSegment(const ImportContext& ctx, const ImportContourPoint& p, const ImportContourPoint& q,
                   std::vector<double>& xs, std::vector<double>& ys);

// Centre of the circle of signed radius a through both points, a in the sign of a
// primitive's arc (positive: the centre lies to the left of the direction from point 1 to
// point 2); a contour segment passes minus its radius. When no such circle exists (the
// chord is longer than the diameter or shorter than 0.001) the centre is point 1 and the
// result false.
bool ArcCenter(double a, double x1, double y1, double x2, double y2, double* cx, double* cy);
// The absolute difference of the directions of two vectors, 0 .. 2 pi (not folded).
double DirectionDifference(double ux, double uy, double vx, double vy);
// 1 when (x, y) lies inside the polygon of n points (even-odd rule).
int PointInPolygon(const double* xs, const double* ys, int n, double x, double y);
