#pragma once
// The import library's settings dialogs: each exported function runs one modal dialog and
// returns 1 when it was closed with OK, else 0 (Cancel, or an exception of the dialog,
// which is caught). Each dialog reads its keys of velmora.ini when it opens and writes them
// when OK is pressed; Cancel writes nothing. Lengths are stored in centimetres whatever
// unit the dialog shows. Caller kinds: 1 and 2 the marker program, 3 the pattern program,
// 6 plot-file output, 7 the made-to-measure program.

#include "platform/ui.h"

// The tolerances and sizes of the recognition ([Import]); unit is the unit code shown;
// formatFlag 1 AAMA, 2 ASTM, 0 neither (no Layers button), other values: unspecified.
extern "C" int setup_import_dialog(int callerKind, int unit, platform::Window* owner, int formatFlag);

// The yes/no and small-number choices of the conversion ([Import]).
int import_option_dialog(int callerKind, platform::Window* owner);

// How the export writers write pieces ([Export] and [Import] AlignDXFText). format: 1 DXF,
// 2 CADL, 3 NST, 4 IGES, 5 AAMA, 6 DXF for the nester, 8 ASTM, -1 none given.
int export_setup_dialog(int format, int callerKind, int sizeCount, int unit, platform::Window* owner);

// The attribute titles of the AAMA and ASTM exchange files ([Dictionary]).
extern "C" int setup_dictionary_dialog(int callerKind, platform::Window* owner);

// The layer of each kind of item per standard (0 AAMA, 1 DXF, 2 IGES, 3 ASTM; 4 or more
// counts as 0; a negative standard lets the user choose) in [AAMA], [DXF], [IGES], [ASTM].
extern "C" int setup_layers_dialog(int callerKind, int standard, platform::Window* owner);
