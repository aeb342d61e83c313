#pragma once
// Blocks of the DXF family: each piece a block definition in the BLOCKS section (the
// output file), placed by an INSERT in the ENTITIES section (the work file). The
// nester variant numbers its blocks, keeps their nesting settings as texts on the
// layer "NESTER_SETTINGS" and places them with position, angle and mirroring.

#include "plotter/export/ExportJob.h"

void export_block(ExportBlock* job);
void export_block_nester_start(ExportBlock* job, int block);
void export_block_nester_end(ExportBlock* job, int rotation, int horizontalFlip, double tilt, int preFlip,
                             int preRotate180);
void export_insert(ExportBlock* job, int block, double x, double y, double unused, double angle, int mirrored,
                   int placeholder);
void export_global_nester(ExportBlock* job, double width);
