#pragma once
// The exchange export: the pieces of the open style written into a CAD export job (DXF,
// CADL, NST, IGES, AAMA, ASTM) that the caller has opened, one block per piece and size.
// AAMA and ASTM add the file-wide texts, turn and curve points, grade rule references with
// the rows of the grade rule table side file, notch points and the half pieces of
// symmetric pieces closed by their mirror line.

#include <string>

class CExportBlock;
class CPointPosition;
class Ccont;
class CContourPoint;
class Cnotch;

// The pieces the export takes: the current piece (its group head), the pieces on the
// board (both keep their board places), all pieces, the pieces selected in the piece list
// (both laid out side by side from x = 0).
enum ExchangeScope {
    ExchangeScopeCurrent = 1,
    ExchangeScopeOnBoard = 2,
    ExchangeScopeAll = 3,
    ExchangeScopeListed = 4
};

constexpr int ExchangeScopeTitleStringId = 57519;

// Asks for the scope (not when the style has one group) and writes the pieces; 1 when
// written, 0 when the question was cancelled. linesOnly writes contours as single lines
// (always for CADL and NST); sampleSizeOnly writes only the sample size, the grading then
// travelling as grade rules.
int ExportPatternPieces(CExportBlock& job, int format, int linesOnly, int unused, const int* sampleSizeOnly);
// The same without the question.
int ExportPatternPiecesInScope(CExportBlock& job, int format, int scope, int linesOnly, bool sampleSizeOnly);

// ---- the grade rule table (ExchangeRules.cpp) -------------------------------------------
// The size's name cut to 8 characters, a blank, tab, line end or comma in it written as
// an underscore; empty outside the size table.
std::string GetExportSizeName(int size);
// The table's name: the drawing file's name without folder and extension, its letters,
// digits, '_' and '-' only, at most RuleTableNameMax of them (the table's readers take a
// name of up to 48 characters).
constexpr size_t RuleTableNameMax = 48;
std::string RuleTableName(const std::string& drawingPath);
// The grade rule table's file: the job's side file, else one beside the drawing under its name.
std::string RuleTableFile(const CExportBlock& job);
// The side file's head (version, date, author, units, name, sizes); sets the rule unit.
void WriteRuleTableHeader(CExportBlock& job);
void WriteRuleTableEnd(CExportBlock& job);
// A rule reference "# n" at the point's sample-size position on the layer, and the rule's
// row of deltas in the side file.
void WritePointRule(CExportBlock& job, const CPointPosition& point, const char* layer, double dx, double dy);
// The same for a notch at its base point, when notch rules are on (always for ASTM).
void WriteNotchRule(CExportBlock& job, const Cnotch& notch, const char* layer, double dx, double dy);

// ---- notches (NotchExport.cpp) ----------------------------------------------------------
// One notch of a contour point at a size: a notch point with its rule (AAMA, ASTM), else
// its symbol as lines and arcs.
void ExportNotch(CExportBlock& job, const Ccont& owner, const CContourPoint& point, const Cnotch& notch,
                 int size, double dx, double dy, const char* layer);
// A contour point at every notch of the piece's outline (copies of pieces only).
class Celement;
void InsertNotchContourPoints(Celement& piece);

// The layer of an element with a layer number of its own: IGES the number, DXF the
// number's name in [Layers].
std::string OwnLayerName(int format, int layer);

// ---- labels (ExchangeLabels.cpp) --------------------------------------------------------
// The piece's name trimmed, at most 79 characters; empty outside the piece array.
std::string GetExportPieceName(int index);

// The label placement of a block: anchor, text height and angle (radians).
struct CExchangeLabelPlace {
    double x = 0.0, y = 0.0, height = 1.0, angle = 0.0;
};
// The file-wide texts (style, table, sample size, units, dates, author) into the entity
// stream on the layer "1".
void WriteFileWideTexts(CExportBlock& job, bool sampleSizeOnly);
// The piece's label block in the block of a size; the sample size's block carries every
// line, the others the piece and size names only.
void WriteLabelBlock(CExportBlock& job, const Celement& piece, int pieceIndex, int size, bool sampleSizeOnly,
                     const CExchangeLabelPlace& place, const char* layer);
// One text of a title from the dictionary and a value; 1 when written.
int WriteLabelText(CExportBlock& job, const char* key, const char* defaultTitle, const char* value, double x,
                   double y, double height, double angle, const char* layer, int entityStream);
