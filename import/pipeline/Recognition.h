#pragma once
// Piece recognition: the items found inside one piece outline (texts, lines, circles, drawn
// notches, drill marks) and the passes that turn them into what the design stream carries.
// The item table of the piece being recognised lives in the store (ImportStore::items); it is
// rebuilt for every piece.

#include <string>
#include <vector>

#include "import/pipeline/ImportContext.h"
#include "import/pipeline/ImportGeometry.h"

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
    ItemLNotch = 13,      // the mouth's end at the notch, the inner end beside it, mouth width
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
    int kindMark = 0;  // the source's kind mark, 0 for none
};

// A feature of a contour or of an item: a recognised item attached to what it marks, so an
// item copies into a feature unchanged.
struct ImportFeature : RecognitionItem {};

// The item table holds at most this many items (collection stops there; the outline-notch
// passes add only while one more still stays below it).
constexpr int MaxRecognitionItems = 1000;

// The item table keeps this much room while a piece is recognised, so pointers to its items
// stay valid while items are appended.
constexpr int RecognitionTableRoom = MaxRecognitionItems + 1;

// Resets an item to a new one: no features, not on the outline, pen -1, the rest 0.
void InitRecognitionItem(RecognitionItem& item);
// Removes item i of the store's table: later items move down keeping their order; the store's
// item count and the context's feature count drop by one.
void RemoveRecognitionItem(ImportContext& ctx, int i);
// Appends an item to the store's table (null when the table is full); both counts rise by one.
RecognitionItem* AppendRecognitionItem(ImportContext& ctx);
// Destroys the store's item table (with every feature list) and sets the item count to 0.
void DeleteRecognitionItems(ImportContext& ctx);

// The store's primitives not marked used, in reading order. Used marks only grow while pieces
// are recognised, so the list shrinks as they are taken; it is valid until the next primitive
// is added, and a walk over it checks each mark again.
const std::vector<ImportPrimitive*>& FreePrimitivesInOrder(ImportContext& ctx);
// The places (in ImportStore::primitives, ascending) of the free primitives that a placement
// test could find within the box (min x, min y, max x, max y): every one that lies there,
// perhaps some more.
std::vector<uint32_t> FreePrimitivesNear(ImportContext& ctx, const double box[4]);

// Flattens an item into the work polygon: a line (2 points), a circle of radius above 3T, a
// polyline reference (open when its ends differ); `leaveOut` a vertex to leave out (-1 none).
// The number of work points; 0 for other kinds.
int FlattenItem(const RecognitionItem& item, ImportContext& ctx, int leaveOut);

// Placement of a free primitive against the outline (or item) flattened last into the work
// polygon of n points. Codes: 0 not this outline's; 1 inside (notch segments: the start lies on
// the outline, 2 the end); points on edge k: k + 2; notch marks on edge k: k + 1 with the inside
// on the left, -(k + 1) on the right, 4n + k + 1 neither; 4n + 1 touching or crossing. `strict`
// asks for 0 in place of most crossing codes.

// Dictionary texts near an outline but inside no other outline, set aside by the text test.
struct CandidateTexts {
    int capacity = 0;
    std::vector<ImportPrimitive*> texts;
};
constexpr int CandidateTextRoom = 30;

int ClassifyPrimitive(ImportContext& ctx, const ImportContour& outline, ImportPrimitive& p, int n, int strict,
                      CandidateTexts* candidates);
int TestLine(ImportContext& ctx, const ImportContour& outline, ImportPrimitive& p, int n, int strict);
int TestArc(ImportContext& ctx, const ImportContour& outline, ImportPrimitive& p, int n, int strict);
int TestCircle(ImportContext& ctx, const ImportContour& outline, ImportPrimitive& p, int n, int strict);
int TestPolyline(ImportContext& ctx, const ImportContour& outline, ImportPrimitive& p, int n, int strict);
int TestPoint(ImportContext& ctx, const ImportContour& outline, ImportPrimitive& p, int n, int strict);
int TestText(ImportContext& ctx, const ImportContour& outline, ImportPrimitive& p, int n, int strict,
             CandidateTexts* candidates);
int TestNotchSegment(ImportContext& ctx, const ImportContour& outline, ImportPrimitive& p, int n, int strict);
int TestNotchPoint(ImportContext& ctx, const ImportContour& outline, ImportPrimitive& p, int n, int strict);
// The item forms, against an item flattened with FlattenItem: an open polyline reference has
// no closing edge.
int ItemTestPoint(ImportContext& ctx, const RecognitionItem& item, ImportPrimitive& p, int n, int strict);
int ItemTestNotchSegment(ImportContext& ctx, const RecognitionItem& item, ImportPrimitive& p, int n,
                         int strict);
int ItemTestNotchPoint(ImportContext& ctx, const RecognitionItem& item, ImportPrimitive& p, int n,
                       int strict);

// Features from primitives: for a placement code c other than 0 the primitive becomes a
// feature of the outline or item (marked used, its layer and pen set, the context's feature
// count raised); null for c = 0. The pointer stays valid until the next feature is appended to
// the same list.
ImportFeature* AttachContourFeature(ImportContext& ctx, ImportContour& outline, ImportPrimitive& p, int n,
                                    int c);
ImportFeature* AttachItemFeature(ImportContext& ctx, RecognitionItem& item, ImportPrimitive& p, int n, int c);
// A new feature at the end of an item's feature list.
ImportFeature* AppendItemFeature(RecognitionItem& item);

// Collection: a primitive placed with code c becomes the next item of the store's table (it is
// marked used even when the table is full). bestIndex and bestScore follow the best piece-name
// candidate among the free texts (both -1 at the start).
void AddRecognitionItem(ImportContext& ctx, ImportContour& outline, ImportPrimitive& p, int n, int c,
                        int* bestIndex, int* bestScore);
// A text: its dictionary bits are taken into the outline; 1 when it fills `item` as a free text.
int ItemFromText(ImportContext& ctx, ImportContour& outline, ImportPrimitive& p, RecognitionItem& item,
                 int* bestIndex, int* bestScore);
// The dictionary bits of a text that lies inside the outline but belongs to another outline
// (another size of the piece), taken where the outline has none of its own; never the size.
void BorrowPieceAttributes(ImportContour& outline, const ImportPrimitive& p);
// The text of a text item (empty for other items).
const std::string& TextOfItem(const RecognitionItem& item);
// Size name, piece name, piece code and annotation from the free texts of the table.
void SelectPieceTexts(ImportContext& ctx, ImportContour& outline);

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
