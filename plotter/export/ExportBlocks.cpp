/*
 * Writes the pieces of a drawing as numbered blocks: definitions go to target 0, the output file,
 * and the INSERTs that place them to target 1, the work file, so both can grow side by side until
 * export_end joins them. Starting a block also closes the one before it, and in the DXF family
 * export_end closes the last. blockCount carries this between calls, so the settings texts of
 * export_block_nester_end belong between one start and the next.
 */
#include "plotter/export/ExportBlocks.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "plotter/export/ExportEntities.h"

namespace {

bool Writable(const ExportBlock* job) { return job && job->workFile; }

// The nester's DXF lines go into every file but those with a syntax of their own.
bool TakesDxfLines(const ExportBlock* job)
{
    return job->format != EXPORT_IGES && job->format != EXPORT_CADL;
}

void NesterText(ExportBlock* job, const char* text)
{
    exp_text(job, 0.0, 0.0, 1.0, 0.0, 0.0, 0, text, "NESTER_SETTINGS", 0);
}

const char* TrueFalse(int flag) { return flag ? "TRUE" : "FALSE"; }

}  // namespace

void export_block(ExportBlock* job)
{
    if (!Writable(job))
        return;
    const std::string n = std::to_string(++job->blockCount);
    const int format = job->format;
    // The strings below name layer 1 literally, past DxfLayer, so it is registered here; without
    // this the head's layer table would lack it.
    ExportLayerText(job, "1");  // the layer of the block and its insert
    if ((format == EXPORT_DXF && job->useBlocks) || format == EXPORT_AAMA || format == EXPORT_ASTM) {
        // The first block has none before it to close, so ENDBLK starts with the second call.
        if (job->blockCount != 1)
            exp_str(job, "  0\nENDBLK\n", 0);
        exp_str(job, ("  0\nBLOCK\n  8\n1\n  2\n" + n + "\n 70\n64\n 10\n0.0\n 20\n0.0\n").c_str(), 0);
        exp_str(job, ("  0\nINSERT\n  8\n1\n  2\n" + n + "\n 10\n0.0\n 20\n0.0\n").c_str(), 1);
    } else if (format == EXPORT_DXF_NESTER) {
        if (job->blockCount != 1)
            exp_str(job, "  0\nENDBLK\n", 0);
        exp_str(job, "  0\nBLOCK\n  8\n1\n", 0);
        exp_str(job, " 70\n64\n 10\n0.0\n 20\n0.0\n", 0);
    }
}

void export_block_nester_start(ExportBlock* job, int block)
{
    if (!Writable(job))
        return;
    // The caller's number names the block here, and export_insert has to repeat it; blockCount
    // only tells whether an earlier block still needs its ENDBLK.
    if (job->blockCount++ != 0 && TakesDxfLines(job))
        exp_str(job, "  0\nENDBLK\n", 0);
    if (!TakesDxfLines(job))
        return;
    ExportLayerText(job, "1");
    exp_str(job, "  0\nBLOCK\n  8\n1\n", 0);
    exp_str(job, ("  2\n" + std::to_string(block) + "\n").c_str(), 0);
    exp_str(job, " 70\n0\n 10\n0.0\n 20\n0.0\n", 0);
}

void export_block_nester_end(ExportBlock* job, int rotation, int horizontalFlip, double tilt, int preFlip,
                             int preRotate180)
{
    if (!Writable(job))
        return;
    char text[255];
    std::snprintf(text, sizeof text, "ROT:%d", rotation);
    NesterText(job, text);
    std::snprintf(text, sizeof text, "HFLIP:%s", TrueFalse(horizontalFlip));
    NesterText(job, text);
    std::snprintf(text, sizeof text, "LTILT:%f", tilt);
    NesterText(job, text);
    // One tilt fills both texts: 2.5 gives LTILT:2.500000 and RTILT:2.500000.
    std::snprintf(text, sizeof text, "RTILT:%f", tilt);
    NesterText(job, text);
    std::snprintf(text, sizeof text, "PREFLIP:%s", TrueFalse(preFlip));
    NesterText(job, text);
    std::snprintf(text, sizeof text, "PREROT:%s", preRotate180 ? "180" : "0");
    NesterText(job, text);
}

void export_insert(ExportBlock* job, int block, double x, double y, double /*unused*/, double angle,
                   int mirrored, int placeholder)
{
    if (!Writable(job) || !TakesDxfLines(job))
        return;
    ExportLayerText(job, "1");
    exp_str(job, "  0\nINSERT\n", 1);
    exp_str(job, "  8\n1\n", 1);
    exp_str(job, ("  2\n" + std::to_string(block) + "\n").c_str(), 1);
    exp_str(job, " 50\n", 1);
    // DXF takes the rotation in degrees, so π/2 is written as 90.
    exp_float(job, angle * 180.0 / std::numbers::pi, 1);
    exp_str(job, "\n", 1);
    // Group 42 is the insert's y scale: -1 mirrors the block across its own x axis, and without
    // the group the scale is 1.
    if (mirrored)
        exp_str(job, " 42\n -1\n", 1);
    char text[255];
    std::snprintf(text, sizeof text, " 10\n%f\n 20\n%f\n", x, y);
    exp_str(job, text, 1);
    std::snprintf(text, sizeof text, "  3\nPLACEHOLDER:%s\n", TrueFalse(placeholder));
    exp_str(job, text, 1);
}

void export_global_nester(ExportBlock* job, double width)
{
    if (!Writable(job))
        return;
    char text[255];
    std::snprintf(text, sizeof text, "WIDTH:%f", width);
    NesterText(job, text);
}
