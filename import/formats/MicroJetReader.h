#pragma once
// The MicroJet reader: the binary plot files of MicroJet plotters, a sequence of records of
// a type byte, a length byte and that many bytes. Line records become lines in centimetres
// at the resolution that the mode record sets; every other record is skipped.

#include <cstdio>

#include "import/pipeline/ImportContext.h"

// Reads records until the file ends (a record cut short ends it too) or the run is cancelled.
void read_microjet_file(ImportContext& ctx, FILE* in);
