#pragma once
// A pattern of two pieces as the pattern program exports it: each piece a closed
// boundary polyline (straight, spline and arc vertices), an internal line, a drill
// hole, a notch and a label. Callers open the job; the fixture writes the pieces.

#include "plotter/export/ExportBlocks.h"
#include "plotter/export/ExportEntities.h"
#include "plotter/export/ExportJob.h"
#include "plotter/export/ExportPolylines.h"

namespace export_fixture {

inline ExportBlock* Open(const std::string& path, int format, int gradeTable = 0, double unitScale = 10.0)
{
    return export_start("Export", path.c_str(), format, 1.0, 1.0, 0, 0, unitScale, 0.1, 36, 0.015, 0.5, 0.5,
                        5000.0, gradeTable);
}

// Piece 1: a 10 by 5 rectangle whose top right corner is rounded (an arc vertex) and
// whose top edge has a half-round bite.
// Piece 2: a triangle with a curved side of spline vertices, set 20 cm to the right.
inline void WritePieces(ExportBlock* job)
{
    const bool aama = job->format == EXPORT_AAMA, astm = job->format == EXPORT_ASTM;
    for (int piece = 0; piece < 2; ++piece) {
        export_block(job);
        const double dx = piece * 20.0;
        exp_polyline(job, "1", 1);
        if (piece == 0) {
            exp_polyline_line(job, dx + 0, 0, "1");
            exp_polyline_line(job, dx + 10, 0, "1");
            exp_polyline_arc(job, dx + 10, 4, dx + 9, 5, -1.0, "1");
            exp_polyline_line(job, dx + 9, 5, "1");
            exp_polyline_arc(job, dx + 6, 5, dx + 4, 5, 1.0, "1");  // clockwise: a bite out of the top
            exp_polyline_line(job, dx + 4, 5, "1");
            exp_polyline_line(job, dx + 0, 5, "1");
        } else {
            exp_polyline_line(job, dx + 0, 0, "1");
            exp_polyline_line(job, dx + 8, 0, "1");
            exp_polyline_spline(job, dx + 6, 3, "1");
            exp_polyline_spline(job, dx + 3, 5, "1");
            exp_polyline_line(job, dx + 0, 6, "1");
        }
        exp_polyline_end(job);
        exp_line(job, dx + 2, 1, dx + 2, 4, "8", 0);
        exp_circle(job, dx + 4, 2, 0.25, "13", 1);
        exp_text(job, dx + 1, 1, 0.5, 0.0, 0.0, 0, piece == 0 ? "FRONT" : "BACK", "25", 0);
        if (aama)
            exp_notch_aama(job, 1, dx + 5, 0, dx + 5, 0.5, 0.0, "4", 0);
        if (astm)
            exp_notch_astm(job, dx + 5, -1, dx + 5, 0, dx + 5, 0.5, 0.0, "4", "15", 0);
        if (job->gradeTable)
            write_exp_text_str(job, piece == 0 ? "RULE 1 FRONT\n" : "RULE 2 BACK\n");
    }
}

}  // namespace export_fixture
