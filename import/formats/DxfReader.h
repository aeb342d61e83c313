#pragma once
// The DXF reader: an ASCII drawing exchange file into primitives of the import's store.
// It reads the entities LINE, POINT, ARC, CIRCLE, TEXT, POLYLINE (with its VERTEX and
// SEQEND records) and LWPOLYLINE, in the ENTITIES section and inside every BLOCK of the
// BLOCKS section; each of them is converted as one pass of the pipeline. Inserts of blocks
// are not expanded; every other section, table and entity is passed over.
//
// The machinery below (lines, groups, records, polylines and bulges) is shared by the
// DXF-based readers (AAMA, ASTM, CADL, DFT). Its state lives in the context's store:
// the group last read (readerCode, readerValue), the pushed-back character and the
// record of the entity last read (ImportStore::record).

#include <cstdio>
#include <string>

#include "import/pipeline/ImportContext.h"

// The entry for import format 1: walks the file's sections.
void read_dxf_file(ImportContext& ctx, double scale, FILE* in, FILE* out);
// Fills the store from the current position up to the end of the section or block.
void read_dxf_entities(ImportContext& ctx, FILE* in);
// Reads one BLOCKS section: each BLOCK's entities are converted as a pass of their own.
// Bit 1 of ctx.runFlags is set while it runs.
void read_dxf_blocks(ImportContext& ctx, double scale, FILE* in, FILE* out);
// The units a text of the file names after the dictionary word Units: 1 metric, 2 English,
// 0 none found (or the file cannot be opened). The word found stays in the store.
int detect_dxf_units(ImportContext& ctx, const char* path);
// The centimetres of one drawing unit that the header's $INSUNITS names (inches, feet, mm,
// cm, m, yards and the like); 0 when the drawing names none, names no length (unitless) or
// the file cannot be read. Reads the file on its own, up to the end of the HEADER section.
double dxf_header_unit_scale(const char* path);

// Counts an entity of a kind no DXF reader takes when it draws something (a spline, an
// ellipse, a multi-line text, a face...); entities that draw nothing of their own (block
// inserts, attributes, viewports, dimensions, whose lines are a block of their own) are not.
void note_unread_dxf_entity(ImportContext& ctx, const std::string& name);
// The notice of the run's unread drawing entities ("" when there were none).
std::string unread_dxf_entities_notice(const ImportContext& ctx);

// The names the pipeline calls the readers by.
inline void ReadDxfFile(ImportContext& ctx, double scale, FILE* in, FILE* out)
{
    read_dxf_file(ctx, scale, in, out);
}
inline void ReadDxfEntities(ImportContext& ctx, FILE* in) { read_dxf_entities(ctx, in); }

// The length of the line buffer everywhere in the DXF readers.
inline constexpr int DxfLineSize = 256;

// One line without its line end (a blank put in its place), at most size - 2 characters,
// cut at the first "//"; false at the end of the file.
bool read_text_line(ImportContext& ctx, std::string& line, int size, FILE* in);
// The next group code and value line into the store; 1, or 0 when a line could not be read.
int read_group_pair(ImportContext& ctx, FILE* in);
// Advances line by line to the next group 0 and reads its value (the name of the record
// there); at the end of the file the value is empty.
void skip_to_next_entity(ImportContext& ctx, FILE* in);
// Reads the groups of one record into the store's record up to the next group 0 (1), or
// to the end of the file or a group that cannot be read (0). Header variables ($TEXTSIZE,
// $PDSIZE, $CLAYER, $LIMMIN, $LIMMAX) change the context for the rest of the import.
int read_group_values(ImportContext& ctx, FILE* in);
// Entity records: 1 when the record was read to the next group 0 and holds the groups the
// entity needs, else 0.
int read_text_entity(ImportContext& ctx, FILE* in);    // 10, 20 and a non-empty text
int read_point_entity(ImportContext& ctx, FILE* in);   // 10, 20
int read_line_entity(ImportContext& ctx, FILE* in);    // 10, 20, 11, 21
int read_arc_entity(ImportContext& ctx, FILE* in);     // 10, 20, 40, 50, 51
int read_circle_entity(ImportContext& ctx, FILE* in);  // 10, 20, 40
int read_vertex_entity(ImportContext& ctx, FILE* in);  // 10, 20

// Bulge arithmetic: the arc from point 1 to point 2 of the given bulge; 1, or 0 when the
// arc is degenerate (chord or half angle below 0.001). Angles in degrees, the end above
// the start; the radius is positive, the caller turns a negative bulge clockwise.
int bulge_to_arc(double x1, double y1, double x2, double y2, double bulge, double* radius, double* cx,
                 double* cy, double* startAngle, double* endAngle);

// The end points of an arc (and its middle, when it sweeps more than 0.9 pi).
struct DxfArcPoints {
    double radius = 0;  // signed: negative is clockwise
    double startX = 0, startY = 0, endX = 0, endY = 0, midX = 0, midY = 0;
};
// Normalises the angles (degrees, in and out: both not negative, the end above the start
// for a positive radius, the start above the end for a radius of 0 or less) and computes
// the points; *split is 1 when the arc sweeps more than 0.9 pi (the middle point is then
// set).
void arc_points_from_angles(double cx, double cy, double* startAngle, double* endAngle, double radius,
                            DxfArcPoints* points, int* split);

// An arc as one kind-2 primitive, or as two halves split at the mean angle when it sweeps
// more than 0.9 pi; angles in degrees as read, a negative radius clockwise. Item code -1,
// no text.
void add_arc_or_halves(ImportContext& ctx, double cx, double cy, double radius, double startAngle,
                       double endAngle, int colour, int layerCode);

// The value of a number group (0 for a text that is none). A value the drawing cannot mean
// was refused already when its group was read (read_group_pair stops there), so it reads as 0.
double dxf_real(const std::string& value);
// The same for a whole number (flags, counts), cut towards zero.
int dxf_whole(const std::string& value);

// What tells that the drawing read so far is no whole text drawing: a number it cannot
// mean, bytes that are no text,
// an end before its end marker (EOF) or inside a group pair, a section without its ENDSEC.
// Empty when the drawing is whole, or when the reader stopped before the end of the file.
std::string dxf_damage(const ImportContext& ctx, FILE* in);

// A record or section name equal to `name`, case aside.
bool dxf_name_is(const std::string& value, const char* name);
// The end of the file, a pushed-back character counting as not at the end.
bool dxf_at_end(const ImportContext& ctx, FILE* in);

// One polyline segment of the given bulge and vertex flags (8 spline-fit vertex, 16 frame
// control point, 64 mesh vertex): a line, a marked line, or an arc (split in two halves
// beyond 0.9 pi). 1 when it was added. The DXF reader's segments carry no item code; the
// AAMA reader's carry the polyline's.
int add_bulge_segment(ImportContext& ctx, double x1, double y1, double x2, double y2, double bulge,
                      unsigned vertexFlags, int colour, int layerCode, int itemCode = -1);
