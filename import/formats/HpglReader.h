#pragma once
// The HP-GL reader: a plot file in the plotting subset of HP-GL into lines, arcs, circles,
// texts, drill points and notch lines of the import's store, in centimetres (1/400 cm per
// plotter unit; 1/1000 cm in the files of the Zund and Wild cutters, named by the extensions
// "hpz" and "wil" the plot gives them, which keep that step whatever unit the import was
// given). Besides the standard commands it knows PV (a notch), "!A" and "!G" (an x
// offset), a syllable divider of wrapped files and escape sequences to skip; single-character
// centred labels listed in the settings stand for drill holes.
//
// Settings of its own, [Import] of velmora.ini, read at the start and on every IN and DF:
// "HPGLDrillSymbols" (at most 31 characters), "DivSyllabSymb" and "EscSeqBreak" (character
// codes, 0 none).

#include <cstdio>

#include "import/pipeline/ImportContext.h"

// Reads the whole stream into the store. Malformed commands end silently; what was read stays.
void hpgl_read_file(ImportContext& ctx, FILE* in);

// The largest x of what the store holds from primitive `first` on (end points, and the
// vertices of joined chains), from 0 up, doubled when any x lies below -0.001: the extent
// of a page drawn since `first`.
double drawn_page_extent(const ImportStore& store, size_t first);

// True for the extension (with or without its dot) of a Zund or Wild cutter's plot file,
// whose steps are 1/1000 cm: the import reads it at 1000 steps a centimetre and scales it by
// 1 whatever unit it was given.
bool hpgl_cutter_file(std::string extension);
