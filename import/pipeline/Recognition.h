#pragma once
// Piece recognition: the items found inside one piece outline (texts, lines, circles, drawn
// notches, drill marks) and the passes that turn them into what the design stream carries.
// The item table of the piece being recognised lives in the store (ImportStore::items); it is
// rebuilt for every piece.

#include <vector>

#include "import/pipeline/ImportContext.h"

class ImportContour;

// Item kinds, shared with the kind of an ImportFeature.
enum RecognitionKind : int {
    ItemPoint = 1,        // drill or button mark: centre, (radius, 0), point code 0/10/20/30
    ItemLine = 2,         // start, end, length where a pass set it
    ItemText = 3,         // insertion point, (angle in degrees, second real), height
    ItemCircle = 4,       // centre, -, radius
    ItemArc = 5,          // centre, (start angle, end angle) in degrees, radius
    ItemBaseLine = 6,     // start, end
    ItemPolylineRef = 9,  // its polyline's start and end where line chaining set them
    ItemTNotch = 10,      // end on the outline, junction of stem and crossbar, crossbar length
    ItemVNotch = 11,      // midpoint of the mouth, tip, mouth width
    ItemSlitNotch = 12,   // end on the outline (or mouth midpoint), inner end, 0 or length
    ItemNotchPoint = 14,  // as the collection fills it
    ItemUNotch = 15,      // midpoint of the mouth, bottom point, mouth width
    ItemBoxNotch = 16,    // midpoint of the mouth, midpoint of the bottom, mouth width
};

struct ImportFeature;

struct RecognitionItem {
    // Notches and slits attached to an internal line, polyline or circle; in order.
    std::vector<ImportFeature> features;
    int onOutline = 0;  // 1 for a notch cut out of the outline's own points
    int kind = 0;
    double x1 = 0, y1 = 0;
    double x2 = 0, y2 = 0;
    double size = 0;
    // Text items: the text primitive (its text is the item's); polyline items: the polyline
    // primitive; otherwise null.
    ImportPrimitive* source = nullptr;
    // The writer's output layer code: the AAMA item code for AAMA input, else the source's
    // layer; -2 for a notch recognised from a drawn shape; the outline's layer for a notch cut
    // out of the outline.
    int layer = 0;
    int pen = -1;
};

// A feature of a contour or of an item: a recognised item attached to what it marks, so an
// item copies into a feature unchanged.
struct ImportFeature : RecognitionItem {};

// The item table holds at most this many items (collection stops there; the outline-notch
// passes add only while one more still stays below it).
constexpr int MaxRecognitionItems = 1000;

// Resets an item to a new one: no features, not on the outline, pen -1, the rest 0.
void InitRecognitionItem(RecognitionItem& item);
// Removes item i of the store's table: later items move down keeping their order; the store's
// item count and the context's feature count drop by one.
void RemoveRecognitionItem(ImportContext& ctx, int i);
// Appends an item to the store's table (null when the table is full); both counts rise by one.
RecognitionItem* AppendRecognitionItem(ImportContext& ctx);
// Destroys the store's item table (with every feature list) and sets the item count to 0.
void DeleteRecognitionItems(ImportContext& ctx);

// The recognition passes over the store's item table and the outline's points, in the order
// the recognition driver (ImportContour::RecognizePieceItems) runs them. R is the piece's notch
// reference length; each pass checks the cancel test and its own switches.
//
// Notches drawn as shapes: short polylines, then lines (first and second pass).
void NotchesFromShortPolylines(ImportContext& ctx, ImportContour& outline, double R, int secondPass);
void NotchesFromLines(ImportContext& ctx, ImportContour& outline, double R, int secondPass);
// Touching strokes chained into joined polylines; notches on internal lines, polylines and
// circles (the outline is flattened again afterwards by the driver).
void ChainTouchingLines(ImportContext& ctx, ImportContour& outline);
void NotchesOnInternalItems(ImportContext& ctx, ImportContour& outline, double R);
// Drill marks: circles drawn as four quarter arcs; duplicate points and the cross lines of
// drill marks; the base line.
void CirclesFromQuarterArcs(ImportContext& ctx, ImportContour& outline);
void MergeDuplicatePoints(ImportContext& ctx, ImportContour& outline, double R);
void SelectBaseLine(ImportContext& ctx, ImportContour& outline);
// Notches cut into the outline's own points: slits, box and U notches, V and slit notches.
void OutlineSlitNotches(ImportContext& ctx, ImportContour& outline, double R);
void OutlineBoxAndUNotches(ImportContext& ctx, ImportContour& outline, double R);
void OutlineVAndSlitNotches(ImportContext& ctx, ImportContour& outline, double R);
