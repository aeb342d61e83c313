#pragma once
// The ASTM reader: a graded pattern exchange drawing (import format 13) read into pieces
// of its own model, one AstmPiece per piece block and size, prepared (validation curves,
// centimetres, bulges, boundary joining, half pieces unfolded), graded into every size
// of the drawing's grade rule table and written straight into the design stream.
//
// Lists are vectors that own their records; a piece's sizes are linked by the size chain
// (pointers into the reader's piece list).

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "geomcore/shared/InterfacePoint.h"
#include "plotter/exchange/ExchangeLayers.h"
#include "import/pipeline/ImportContext.h"

struct AstmNotch {
    int kind = 4;               // 4 V or slit, 80 T, 81 box, 82 L, 83 U
    int ownerLayer = 0;         // layer index of the line it is tied to; 0 while free
    double x = 0, y = 0;        // the mouth, on the line
    double endX = 0, endY = 0;  // the bottom
    std::string referenceName;
    double gradeDirection = 0;
    int hasGradeDirection = 0;
    double width = 0, depth = 0;
    int hasRule = 0, rule = 0;
};

struct AstmVertex {
    double x = 0, y = 0;
    double bulge = 0;
    int curve = 0;
    std::string referenceName;
    double gradeDirection = 0;
    int hasGradeDirection = 0;
    int hasRule = 0, rule = 0;
    std::vector<AstmNotch> notches;
    int layer = 0;
};

struct AstmLine {
    int layer = 0;
    int closed = 0;
    int noMirror = 0;
    std::vector<AstmVertex> vertices;
};

struct AstmPoint {
    double x = 0, y = 0;
    double radius = 0;
    int circle = 0;
    std::string referenceName;
    double gradeDirection = 0;
    int hasGradeDirection = 0;
    int hasRule = 0, rule = 0;
    int noMirror = 0;
    int layer = 0;
};

struct AstmText {
    std::string text;
    double x = 0, y = 0;    // insertion point
    double x2 = 0, y2 = 0;  // alignment point
    double rotation = 0;    // degrees
    double height = 0;
    double gradeDirection = 0;
    int hasGradeDirection = 0;
    std::string referenceName;
    int hasRule = 0, rule = 0;
    int layer = 0;
};

struct AstmGradeRefLine {
    std::string name;
    double direction = 0;  // radians, first to second end point
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A stripe or plaid reference point: the plain point record.
struct AstmRefPoint : InterfacePoint {};
struct AstmRefLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct AstmPiece {
    AstmPiece* nextSize = nullptr;
    AstmPiece* previousSize = nullptr;
    std::string sizeName, pieceName, category, annotation, blockName;
    std::string material;  // from a "Material" label; empty: the import request's
    // The block carries the piece's own labels (category to fold), which exchange drawings
    // often give in the sample size's block only.
    int pieceLabels = 0;
    int quantity = 1, secondQuantity = 0;
    int rotation = 0;  // 0 to 359
    int flip = 0;      // 1 about x, 2 about y
    int tilt = 0;      // degrees
    int fold = 0;
    int hasMirror = 0;
    double mirror[4] = {0, 0, 0, 0};
    int hasGrain = 0;
    double grain[4] = {0, 0, 0, 0};
    std::vector<AstmGradeRefLine> gradeLines;
    std::vector<AstmText> texts;
    std::vector<AstmLine> lines;
    std::vector<AstmPoint> points;
    std::vector<AstmRefPoint> stripePoints, plaidPoints;
    std::vector<AstmNotch> freeNotches;
    int sample = 0;
    int sizeIndex = 0;

    // Everything but the list links, size chain and sample mark.
    std::unique_ptr<AstmPiece> Copy() const;
    // Multiplies every coordinate (not bulges, not directions).
    void Scale(double f);
    // Takes the rule marks of every vertex from the other piece's lines, pair by pair.
    void CopyRuleMarks(const AstmPiece& from);
};

struct AstmRule {
    std::string name;  // '@' and the rule number as written
    int number = 0;
    std::vector<double> dx, dy;  // centimetres, per size in size list order
};

// The size table's capacity: a table naming more sizes is refused.
constexpr int AstmMaxSizes = 600;

struct AstmRuleTable {
    int units = 0;  // 0 ENGLISH (inches), 1 METRIC (millimetres)
    int sizeCount = 0;
    int ruleCount = 0;
    int sampleIndex = 0;
    std::vector<AstmRule> rules;  // ascending rule numbers, equal numbers in file order
    std::vector<std::string> sizeNames;
    // The table named more sizes than the size table holds (and was refused for it).
    bool tooManySizes = false;
    // The first number the table cannot mean (it was refused for it) and its line.
    std::string refusedNumber;
    int refusedLine = 0;
};

struct AstmReaderState {
    std::vector<std::string> layers;  // layer index - 1
    int millimetres = 1;
    std::string styleName, sampleSizeName;
    std::vector<std::unique_ptr<AstmPiece>> pieces;
    AstmPiece* lastNameless = nullptr;  // the last piece kept that had no name
    std::vector<AstmRefLine> stripeLines, plaidLines;
    std::unique_ptr<AstmRuleTable> ruleTable;
    // Whether an entity of a piece block stood on a layer of the layer table, and whether
    // one stood on a named layer that is none of them.
    bool knownLayerSeen = false, unknownLayerSeen = false;
};

// The entry for import format 13. The unit scale of switch_read is not used; lengths are
// scaled by the context's user scale (unitFactor).
void astm_read_file(ImportContext& ctx, double unitScale, FILE* in, FILE* out, const std::string& inPath);

// The reading of the drawing into the state (sections, blocks, texts, piece checks).
void astm_read_drawing(ImportContext& ctx, AstmReaderState& st, FILE* in);
// Marks the pieces read so far as a "Sample Size" text does.
void astm_mark_sample_pieces(AstmReaderState& st);

// The grade rule table (RuleTableReader.cpp). load_rule_table warns (not when quiet) of a
// missing file, a name that leads out of the drawing's folder and a table of more sizes
// than the size table holds; the name "*" stands for no table. The table is kept on the
// state when it can be used.
constexpr int IdsRuleTableMissing = 25;
constexpr int IdsRuleTableTooManySizes = 26;
constexpr int IdsRuleTableNameInvalid = 27;
// The notice of a drawing none of whose layers is an ASTM layer.
constexpr int IdsAstmLayersUnknown = 29;
void load_rule_table(ImportContext& ctx, AstmReaderState& st, const std::string& drawingPath);
int read_rule_table(ImportContext& ctx, FILE* f, AstmRuleTable& table, AstmReaderState& st);
// A table name that names a file beside the drawing: no folder, no "..".
bool is_bare_table_name(const std::string& name);

// Preparation (AstmPrepare.cpp).
void astm_merge_validation_curves(AstmReaderState& st);
void astm_scale_to_cm(ImportContext& ctx, AstmReaderState& st);
void astm_arcs_from_bulges(AstmReaderState& st);
void astm_join_boundaries(AstmReaderState& st);
void astm_unfold_mirrors(AstmReaderState& st);

// Size expansion and grading (AstmGrading.cpp). Without a rule table the sizes of a piece
// that carry no piece labels of their own take those of its sample size.
void astm_expand_sizes(ImportContext& ctx, AstmReaderState& st);
bool rule_delta_for_size(int size, const AstmRuleTable& table, const std::vector<AstmGradeRefLine>& refs,
                         int rule, int hasRule, const std::string& referenceName, int* hasGradeDirection,
                         double* gradeDirection, double* dx, double* dy);
void astm_grade_copy(AstmPiece& copy, const AstmPiece& sample, int size, const AstmRuleTable& table);
// Without a rule table, a piece drawn block by block often draws its notches, labels and drill
// holes in the sample size's block only: every other size takes them, moved as its drawing
// lies from the sample's there, so that each size's record holds the items of the piece.
void astm_share_sample_items(const AstmReaderState& st);

// Writing the design stream (AstmWriter.cpp); 1, or 0 when the stream could not take it.
int astm_write_design(ImportContext& ctx, AstmReaderState& st, FILE* out);

// All steps after reading, in order, then the writing.
void astm_finish_and_write(ImportContext& ctx, AstmReaderState& st, FILE* out);
