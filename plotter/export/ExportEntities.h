#pragma once
// The single entities of an export job: lines, points, circles, arcs, texts and the
// notch points of AAMA and ASTM. Coordinates are centimetres; layers are the caller's
// texts. The DXF family writes group codes, CADL one line per entity, IGES a directory
// entry and its parameters; NST gets nothing.

#include "plotter/export/ExportJob.h"

void exp_line(ExportBlock* job, double x1, double y1, double x2, double y2, const char* layer, int target);
void exp_point(ExportBlock* job, double x, double y, const char* layer, double size);
void exp_circle(ExportBlock* job, double cx, double cy, double radius, const char* layer, int kind);
void exp_arc(ExportBlock* job, double cx, double cy, double radius, double startAngle, double endAngle,
             const char* layer);
void exp_text(ExportBlock* job, double x, double y, double height, double angle, double slant, int mirrored,
              const char* text, const char* layer, int target);
void exp_notch_aama(ExportBlock* job, int kind, double x, double y, double dirX, double dirY, double depth,
                    const char* layer, int negative);
void exp_notch_astm(ExportBlock* job, double attX, double attY, double x, double y, double dirX, double dirY,
                    double depth, const char* layer, const char* attLayer, int unused);

// The angle step of circles and arcs written as segments: pi over the sections of a
// half turn, which are a multiple of 4 and at least 4.
double ExportSegmentStep(const ExportBlock* job, double radius);

// A coordinate in file units (DXF family and CADL).
double ExportX(const ExportBlock* job, double x);
double ExportY(const ExportBlock* job, double y);
// A caller's text as one line of the file: line breaks become blanks.
std::string ExportLineText(const char* text);
