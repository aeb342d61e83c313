#pragma once
// The records of one import run: the caller's ImportContext, the run's ImportStore and the
// primitives the format readers collect into it. Lengths are in the input file's units
// while a run lasts; angles of settings are radians, angles of primitives degrees.
//
// Results of the import's functions are integers (1 success, 0 failure); the details stay
// in the context. Nothing of these records is persisted in binary form, so texts are
// std::string (their length limits enforced where they are filled) and lists own their
// records.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "plotter/exchange/ExchangeDictionary.h"

class ImportContour;
struct ImportContext;
struct ImportModelTarget;
struct RecognitionItem;

// The format code that the import dialog stores and switch_read receives.
enum ImportFormat : int {
    ImportFormatDes = 0,
    ImportFormatDxf = 1,
    ImportFormatCadl = 2,
    ImportFormatDft = 3,
    ImportFormatGerber = 4,
    ImportFormatAama = 5,
    ImportFormatHpgl = 6,
    ImportFormatDmpl = 7,
    ImportFormatEia = 8,
    ImportFormatPolaris = 9,
    ImportFormatIges = 10,
    ImportFormatMicroJet = 11,
    ImportFormatDxfIet = 12,
    ImportFormatAstm = 13,
};

// Primitive kinds.
enum : int {
    PrimLine = 1,
    PrimArc = 2,
    PrimPointMarker = 3,  // line-like; arcValue holds its marker value
    PrimCircle = 4,
    PrimPoint = 5,  // drill, button or mark
    PrimText = 6,
    PrimNotchSegment = 7,  // a segment from a point on the outline into the piece
    PrimNotchMark = 12,    // a point on the outline with a size and an angle
    PrimCurve = 15,        // IGES curve polyline
    PrimMarkerStart = 16,  // argument only: a point marker of value 0.0015
    PrimMarkerEnd = 17,    // argument only: a point marker of value 0.0025
    PrimPolyline = 18,     // IGES polyline
    PrimJoined = 19,       // joined polyline
};

// The status bit of a cancelled run.
constexpr int ImportCancelled = 0x1;
// The status bit of a run that failed for want of memory or on a write error of its stream.
constexpr int ImportFailed = 0x2;

struct ImportPrimitive {
    std::string text;      // texts: the owned text
    int contourIndex = 0;  // other kinds: the index given by the contour builders
    int kind = 0;
    int attribute = 0;  // reader value; texts: the dictionary flags
    int layer = 0;
    int pen = 0;
    int kindMark = 0;   // the kind mark our own plain export gave the entity, 0 for none
    int code = 0;       // reader's item code
    int savedKind = 0;  // contour kind saved when taken, restored when the chaining backtracks
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double arcValue = 0;  // arcs, circles: radius; points: size; markers: marker value; texts: height
    double cx = 0, cy = 0;
    double startAngle = 0, endAngle = 0;
    double reader[4] = {0, 0, 0, 0};
    // Polylines own their segments (records of the same layout), in order.
    std::vector<std::unique_ptr<ImportPrimitive>> segments;
    ImportContour* owner = nullptr;  // the contour that took the primitive
    int used = 0;                    // 1 = taken or excluded
    int splitPolyline = 0, partlyTaken = 0;
    int joinMarks[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int crossingMark = 0;
    int startFlags = 0, endFlags = 0;  // per-end flag words (bit value 1: marked point)
    int segmentCount = 0;              // polylines: number of segments (negative once a contour)
    int lastPointIndex = 0;

    bool IsPolyline() const { return kind == PrimCurve || kind == PrimPolyline || kind == PrimJoined; }
    bool IsLineLike() const { return kind == PrimLine || kind == PrimArc || kind == PrimPointMarker; }
};

// The contours by the cell of their smallest corner in a grid over the drawing, so that
// the contours that may lie inside a box are found without a walk over all of them.
struct ContourBoxIndex {
    struct Entry {
        long long cell;
        double minX, minY;
        size_t position;  // in ImportStore::contours
    };
    double x0 = 0, y0 = 0, cellX = 1, cellY = 1;
    long long nx = 0, ny = 0;
    std::vector<Entry> entries;  // by cell, then position
    void clear()
    {
        entries.clear();
        nx = ny = 0;
    }
};

// The free primitives of the recognition list by the cells of a grid that their boxes
// cover, so that a walk that only cares for what lies near an outline is not a walk over
// the whole drawing. Primitives are filed by their reading order (their place in
// ImportStore::primitives); one too large for the cells is looked at by every query.
struct FreePrimitiveGrid {
    double x0 = 0, y0 = 0, cell = 1;
    long long nx = 0, ny = 0;
    std::vector<std::vector<uint32_t>> cells;  // reading-order places, ascending
    std::vector<uint32_t> wide;
    std::vector<uint32_t> stamps;  // by reading-order place: the query that last met it
    uint32_t stamp = 0;
    size_t filed = 0;  // primitives of the store looked at
    unsigned generation = 0;
    bool made = false;
    void clear() { *this = FreePrimitiveGrid(); }
};

// The edges of the work polygon (edge k runs from point k to point k + 1, the last one back
// to the first) by the cells of a grid that their neighbourhoods of `reach` cover, so that
// the edges near a point are found without a walk round the whole polygon. Made for one
// work polygon (its generation and point count), once it has been asked often enough.
struct WorkEdgeGrid {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, cell = 1, reach = 0;
    long long nx = 0, ny = 0;
    std::vector<std::vector<int>> cells;  // edge numbers, ascending
    unsigned generation = 0;
    int points = 0;
    int asked = 0;         // queries on this polygon so far
    bool made = false;     // the cells answer for this polygon
    bool refused = false;  // the polygon holds no grid (too small, or a value no number)
};

// The fields of the DXF record being read: reset at the start of every record (numbers 0,
// present flags clear, the entity layer code the current layer code, the group-8 layer
// code -1).
struct DxfRecord {
    std::string text;               // group 1, at most 255 characters
    unsigned flags = 0;             // group 70
    int layer = -1;                 // entity layer code: the colour of the primitives
    int groupLayer = -1;            // group-8 layer code: the layer code of the primitives
    int itemCode = -1;              // AAMA item code
    double x = 0, y = 0;            // 10, 20
    double x2 = 0, y2 = 0;          // 11, 21
    double value = 0;               // 40: radius or height
    double angle1 = 0, angle2 = 0;  // 50, 51 (degrees)
    double bulge = 0;               // 42
    double thickness = 0;           // 39
    double z = 0;                   // |30|
    double extrusionZ = 0;          // 230
    int kindMark = 0;               // 62 when it is our own export's kind mark
    bool hasX = false, hasY = false, hasX2 = false, hasY2 = false, hasValue = false, hasAngle1 = false,
         hasAngle2 = false, hasBulge = false, hasThickness = false, hasZ = false, hasExtrusionZ = false;
    // The LWPOLYLINE vertex table (made by a group 90 of 2 or more) and the vertex that the
    // next 10, 20 or 42 fills.
    struct Vertex {
        double x = 0, y = 0, bulge = 0;
    };
    std::vector<Vertex> vertices;
    int vertexIndex = 0;
    bool seenX = false, seenY = false, seenBulge = false;
};

struct RuleTextIndex;

struct ImportStore {
    int currentLayer = -1;
    // The kind mark of the entity being added (plotter/exchange/KindMarks.h), 0 for none.
    int kindMark = 0;
    bool readsKindMarks = false;  // the drawing says it carries kind marks
    int lastOutlineLayer = -1;
    int baseSizeIndex = -1;  // -1 none; -(i + 2) while size i is only known from a text
    int itemCount = 0;
    // The recognition items of the piece being recognised (itemCount of them).
    std::vector<RecognitionItem> items;
    int textRecordOpen = 1;  // cleared with the first piece written (and the frame record)
    // Style texts, at most 31 characters each.
    std::string styleName, creationDate, creationTime, author, unitsText, toleranceText, gradeRuleName;
    std::string styleNameWritten;  // the style name of the stream's style record
    double readerScale = 1.0;
    double offsetX = 0, offsetY = 0;
    double frameBox[4] = {0, 0, 0, 0};  // min x, min y, max x, max y
    double workBox[4] = {0, 0, 0, 0};
    int igesRetryGate = 0;
    int aamaMarkedPoints = 0;
    int frameFound = 0;
    int workOpen = 0;
    int format = 0;
    // The contour work polygon (flattened) and two scratch arrays; they grow as needed.
    std::vector<double> workX, workY, scratchA, scratchB;
    bool workBuffersReady = false;
    unsigned workGeneration = 0;  // raised whenever the work polygon is made anew
    WorkEdgeGrid workEdges;
    std::vector<std::unique_ptr<ImportPrimitive>> primitives;  // in reading order
    // The primitives recognition may still take, in reading order: made at its first walk,
    // joined by every primitive added afterwards, dropped when their marks are reset.
    std::vector<ImportPrimitive*> freeForRecognition;
    size_t freeForRecognitionSeen = 0;  // primitives of the list above that it has looked at
    bool freeForRecognitionMade = false;
    unsigned freeForRecognitionGeneration = 0;  // counts the times the list was made anew
    FreePrimitiveGrid freeGrid;
    std::unique_ptr<RuleTextIndex> ruleTexts;  // the design writer's, made when it first asks
    size_t freeOutlineCursor = 0;              // where the search for a free outline starts
    // The stop code of stripe and stop marks (OpStop, StripeAdjust, the code), read once a run.
    int stopCode[3] = {0, 0, 0};
    bool stopCodeRead = false;
    std::vector<std::string> sizeNames, pieceNames, gradingMatrix;
    int namelessPiece = -1;  // the slot of pieceNames the last piece without a name went to
    // The texts of a piece's set that an AAMA file gives in one size's block only, by the
    // piece's name (trimmed, lower case): its other sizes take them.
    struct SetTexts {
        unsigned flags = 0;  // of TextQuantity, TextPieceCode, TextAnnotation
        int quantity = 1;
        std::string code, annotation;
    };
    std::map<std::string, SetTexts> setTexts;
    // An AAMA block as read ahead: its piece and whether it is the sample size's, its
    // boundary vertices in drawing order, and its point marks and item texts, which a graded
    // file often draws in the sample size's block only: each its entity's name and groups and
    // the count of the block's drawn entities (lines, polylines, arcs, circles) before it.
    struct AamaMark {
        std::string entity;
        std::vector<std::pair<int, std::string>> groups;
        size_t after = 0;
    };
    struct AamaBlockMarks {
        std::string piece;
        bool sample = false;
        std::vector<std::pair<double, double>> boundary;
        std::vector<AamaMark> marks;
    };
    std::map<std::string, AamaBlockMarks> aamaBlocks;  // by block name
    ImportContour* frameContour = nullptr;
    ImportContour* currentContour = nullptr;
    std::vector<std::unique_ptr<ImportContour>> contours;  // in building order
    std::vector<ImportContour*> innerItems;                // of the outline being written
    // The outline selection's order of candidates (best first) with its cursor, and the
    // contours by their smallest x; made at the first choice after the contours are built.
    std::vector<ImportContour*> outlineOrder;
    size_t outlineCursor = 0;
    ContourBoxIndex contoursByBox;
    bool outlineOrderMade = false;
    // The contours by layer (places in contours), for the recognition's look at other
    // layers' outlines; made when first asked and again when the contours changed.
    struct LayerContours {
        bool made = false;
        size_t contourCount = 0;
        std::map<int, std::vector<size_t>> lists;
    } contoursByLayer;
    // Closed contours of the run left out for being smaller than the smallest piece.
    int smallOutlinesLeft = 0;
    // The primitives of each chain that grew to the most points a contour holds without
    // closing, one list per outline (a chain meeting primitives of one listed before joins
    // its list): an outline none of whose primitives made a contour was left out.
    std::vector<std::vector<ImportPrimitive*>> overlongChains;
    int overlongOutlinesLeft = 0;
    // Entities that draw (curves, faces, texts) of kinds the DXF readers do not take, by
    // kind: what they draw is not imported, and the run says so.
    std::map<std::string, int> unreadDrawingEntities;
    int recognizeNotchesAama = 0;
    // The joined polyline that the next AddJoinedSegment continues (null: none).
    ImportPrimitive* currentJoined = nullptr;
    double chainEndX = 0, chainEndY = 0;
    // The chaining: every primitive before the cursor is out of the chaining for good, and
    // the primitives set aside by earlier searches.
    size_t chainCursor = 0;
    std::vector<ImportPrimitive*> chainSetAside;
    // The DXF machinery's state: the group last read (its code and value line), the
    // pushed-back character, and the record of the entity last read.
    int readerCode = 0;
    std::string readerValue;
    int readerPushed = 0;  // a pushed-back character is pending
    int readerChar = 0;    // that character
    DxfRecord record;
    // The lines a line reader (DFT) has read, for its messages.
    long readerLine = 0;
    // What the DXF group reading met that tells a whole text drawing from a cut or damaged
    // one: the lines read, the line of the first byte that is no text (0: none), whether the
    // end marker (EOF) and the last section's ENDSEC were read, and whether the file ended
    // between a code line and its value.
    struct DxfIntegrity {
        long lines = 0;
        long foreignLine = 0;
        long badCodeLine = 0;  // the first code line that holds no integer (0: none)
        bool endMarker = false;
        bool sectionOpen = false;
        bool sectionNamePending = false;
        bool cutPair = false;
        std::string section;  // the name of the section read last
        // The first number refused: its line (0 while none was) and its text.
        long numberLine = 0;
        std::string numberText;
    } dxfIntegrity;
    // The AAMA reader's layer lookup: set while it runs, the record reader then keeps item
    // codes instead of layer codes (the entity layer code 0, group 8 the item code).
    int (*aamaLayerIndex)(ImportContext& ctx, const std::string& name) = nullptr;
    // The units word that the unit detection found (at most 31 characters).
    std::string unitsWord;
    // Layer names numbered during this run (upper case) with their numbers, so that a name
    // met again costs no look-up in the settings file.
    std::unordered_map<std::string, int> layerNumbers;
    // The AAMA reader: the configured layer names by item code - 1, and whether the file's
    // LAYER table was passed over.
    std::vector<std::string> aamaLayers;
    bool aamaLayerTableRead = false;

    // Both out of line: the records the store holds are complete only there.
    ImportStore();
    ~ImportStore();
};

struct ImportContext {
    int callerKind =
        0;  // 1 marker, 2 marker with size names, 3 pattern program, 6 plot file, 7 made-to-measure
    int entered = 0;
    int piecesWritten = 0;
    int detectPass = 0;
    int writtenPieceCount = 0;
    int sizeRecordCount = 0;
    int pieceQuantity = 1;
    int layersMerged = 0;
    int noFindFrame = 1;
    int multiPiece = 0;
    int unplacedPrimitives = 0;
    std::string callerExtension;
    std::string dictionary[DictionaryWordCount];
    std::string callerText;  // material of pieces without a Material text (15 characters)
    std::string lastLayerName;
    std::string gradeUnitsText;
    double tolerance = 0.05;
    double minHoleArea = 1.0;
    double minElemArea = 0.01;
    double textSize = 0.5;
    double drillRadius = 0.5;
    double buttonRadius = 0.5;
    double notchSize = 1.0;
    double notchWidth = 0.6;
    double maxVNotchRatio = 0.08;
    double maxVNotchAngle = 0;
    double maxVNotchNearAngle = 0;
    double maxGradeAngle = 0;
    double frameBox[4] = {0, 0, 0, 0};  // min x, max x, min y, max y
    double minCircleRadius = 0.2;
    double splineAngle = 0;
    double bulge = 0.02;
    int fixedPieceKind = 0;
    int useFixedPieceKind = 0;
    std::string fixedPieceName;
    std::string layerSection;
    uint32_t stageStart = 0;
    uint32_t runStart = 0;
    int readMs = 0;
    int assembleMs = 0;
    int totalMs = 0;
    int primitiveCount = 0;
    int contourCount = 0;
    int innerItemCount = 0;
    int featureCount = 0;
    int pieceCount = 0;
    int lastLayerNumber = 0;
    double maxNotchLength = 3.0;
    double textTolerance = -1;
    double unitFactor = 1.0;
    uint32_t runFlags = 0;     // 1 IgnoreLineEnd, 2 no end byte after the style record, 4 unit detection
    uint32_t callerFlags = 0;  // 1 no notch marks, 2 no texts, 4 no lines and no inner items
    int status = 0;            // ImportCancelled, ImportFailed
    int stage = 0;             // 1 reading, 2 joining, 3 recognising and writing, 4 finished
    std::string inputPath;
    ImportStore* store = nullptr;
    // The state record of the running reader (the CADL view table, ...): the reader owns it
    // and clears the slot before it returns.
    void* readerState = nullptr;
    int noCreateNotchesFromPoints = 1;
    int noChangeStartPoints = 1;
    int isAama = 0;
    int selectBaseLine = 0;
    int pointsWithoutRadius = 0;
    int vertexPoints = 0;
    int selectNumberSizeName = 0;
    int namesFromLongTexts = 1;
    int detectedUnits = 0;
    // 1 after a run on a drawing of our own export (a plain DXF or IGES drawing that says it
    // carries kind marks): its points are the design's own, none to smooth away.
    int ownDrawing = 0;
    int secondRun = 0;
    int alignDxfText = 0;
    // NoSizes of the import request: every size of an exchange drawing a piece of its own.
    int separateSizes = 0;
    // What went wrong when status has ImportFailed (empty otherwise).
    std::string failure;
    // What the user should hear of the run (parts of the drawing left out, layers not
    // known), each text once, in the order met; emptied at the start of every run. Shown at
    // the end of the run unless the caller shows them itself (keepNotices set), as the
    // pattern program does for the one run whose pieces it takes.
    std::vector<std::string> notices;
    int keepNotices = 0;
    // The caller's document that receives the pieces as well (ImportModelTarget.h); the
    // caller owns it. Null: the run writes the design stream only.
    ImportModelTarget* modelTarget = nullptr;
};

// Marks the run as failed (out of memory, a write error) with the reason; the first reason stays.
void FailImport(ImportContext& ctx, const std::string& why);
// Adds a text for the user to the run's notices unless it is there already.
void ImportNotice(ImportContext& ctx, const std::string& text);
// Tests: after this many more records of primitives and contours, allocation fails as if
// memory had run out (a negative count: never).
void SetImportAllocationFailureAfter(int records);
// False when the next record must fail (counting it).
bool ImportAllocationAllowed();

// The primitive store. Every operation takes the context first; coordinates in input units.
int AddPrimitive(ImportContext& ctx, int kind, double x1, double y1, double x2, double y2, double arcValue,
                 double cx, double cy, double startAngle, double endAngle, int layer, const char* text,
                 int code, int attribute, int pen, int force);
int AddJoinedSegment(ImportContext& ctx, int kind, double x1, double y1, double x2, double y2,
                     double arcValue, double cx, double cy, double startAngle, double endAngle, int layer,
                     const char* text, int code, int attribute, int pen);
void AddCircle(ImportContext& ctx, double cx, double cy, double radius, int layer, int code, int pen);
// Ends the current joined polyline: the next segment starts a new one.
void ClearJoinedPolyline(ImportContext& ctx);
void FreePrimitives(ImportContext& ctx);
void ResetUsedMarks(ImportContext& ctx, int keepTaken);
void MarkContourPrimitives(ImportContext& ctx, const ImportContour* contour);

// The sum of the absolute coordinate differences, with which the import decides that two
// points coincide.
double ManhattanDistance(double x1, double y1, double x2, double y2);
