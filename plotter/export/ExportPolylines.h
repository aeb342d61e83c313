#pragma once
// Polylines of an export job: a POLYLINE with VERTEX entities in the DXF family, a
// composite curve of line and arc members in IGES. CADL and NST get nothing.

#include "plotter/export/ExportJob.h"

void exp_polyline(ExportBlock* job, const char* layer, int closed);
void exp_polyline_line(ExportBlock* job, double x, double y, const char* layer);
void exp_polyline_spline(ExportBlock* job, double x, double y, const char* layer);
// The arc from the start to the end point; a positive radius turns clockwise.
void exp_polyline_arc(ExportBlock* job, double startX, double startY, double endX, double endY, double radius,
                      const char* layer);
void exp_polyline_end(ExportBlock* job);

// The DXF bulge of the smaller arc over a chord; 0 when the radius does not reach.
double ArcBulge(double chord, double radius);

struct ChordArc {
    double cx = 0.0, cy = 0.0;
    double startAngle = 0.0, endAngle = 0.0;
    bool reaches = false;
};
ChordArc ArcFromChord(double startX, double startY, double endX, double endY, double radius);

void FreeCompositeMembers(ExportBlock* job);
