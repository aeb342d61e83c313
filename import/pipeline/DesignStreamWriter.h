#pragma once
// The design stream the import writes: the stream primitives (the records' tags are those
// of import/designtags/DesignTags.h, shared with Patrona's design file). Every write is
// checked: a failed write marks the run as failed (status ImportFailed with the reason),
// and the entry then reports the run as failed.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "import/pipeline/ImportContext.h"

class ImportContour;

// The turn angle at point i of a contour: pi a straight passage, small a sharp turn (arcs
// count by their tangents).
double PointTurnAngle(const ImportContour& c, int i);

// Fewer points for the stream (collinear runs dropped, thinned to 990), and the start at the
// contour's most telling corner.
void PrepareContourForOutput(ImportContext& ctx, ImportContour& c);

// The inner section of the piece being written: the recognition items of the store's table,
// then the first innerCount inner contours; outlinePen is the outline's pen.
void WriteInnerRecords(ImportContext& ctx, double scale, FILE* out, int innerCount, int outlinePen);

// A tag byte; 1, or 0 on a write error.
int WriteStreamTag(ImportContext& ctx, int tag, FILE* out);
// The low 16 bits of the value, little-endian; 1, or 0 on a write error.
int WriteStreamInt(ImportContext& ctx, int value, FILE* out);
// The value rounded to a single-precision float, little-endian; 1, or 0 on a write error.
int WriteStreamReal(ImportContext& ctx, double value, FILE* out);
// The characters and a terminating 0 byte; 1, or 0 on a write error.
int WriteStreamText(ImportContext& ctx, const std::string& text, FILE* out);

// The bytes of one record set, collected before any of them reaches the stream, so that a
// record refused on the way leaves nothing behind.
struct StreamBytes {
    std::string b;
    bool overflow = false;  // a count did not fit its 16 bits
    void Tag(int t) { b.push_back(static_cast<char>(t)); }
    // The low 16 bits of the value, little-endian.
    void Int(int v);
    // A count of the record format: 0 to MaxStreamCount, else nothing is added and the
    // overflow mark is set.
    bool Count(int n);
    void Real(double v);
    void Text(const std::string& s)
    {
        b.append(s);
        b.push_back('\0');
    }
};
constexpr int MaxStreamCount = 32767;
// The bytes into the stream; 1, or 0 on a write error (the run then fails).
int PutStreamBytes(ImportContext& ctx, const std::string& bytes, FILE* out);

// The grading-rule text of an AAMA drawing at a point: a text on the rule layer that begins
// with '#' and is anchored there (at its insertion point with atStart, else at its second
// point); null outside an AAMA run or when there is none.
const std::string* FindRuleText(const ImportContext& ctx, double x, double y, int atStart);
// The rule link record of a rule text ("#name", perhaps "$angle" after it, which flips the
// link of one axis); the empty record (Int 0) for none.
void PutRuleLink(StreamBytes& b, const std::string* ruleText);

// The code written with an inner element that is no point (a line, contour, circle or arc)
// from the code the import keeps for it. The import keeps an element's kind in the tens digit
// (0 cut, 1 line, 2 and 3 drill hole, 6 sew line, 8 quality line) and its plot pass in the
// ten-thousands; the design keeps the kind in the last digit, so that an internal line is
// drawn on the piece and only an internal cut is cut out. Negative codes stay as they are.
// Points (buttons) keep their kind in the tens digit.
int DesignElementCode(int importCode);

// The layer number to write for an object of the given layer code and pen; -1 no layer.
int StreamLayerNumber(const ImportContext& ctx, int code, int pen);

// Whether the run reads a plain DXF or IGES drawing of our own export (one that says it
// carries kind marks).
bool OwnPlainDrawing(const ImportContext& ctx);

// The piece record's version.
constexpr double ImportPieceVersion = 8.4;
