#pragma once
// The import's entry: one foreign CAD or plot file in, a design stream out.

#include "import/pipeline/ImportContext.h"

// Reads the file at inPath in the given ImportFormat and writes what it recognises as
// pattern pieces into the design stream at outPath, which the caller then opens with its
// design reader. scale multiplies the input file's units into the program's. 1 when the run
// completed; 0 when the files cannot be opened, when the run was cancelled, when memory
// failed or when the stream could not be written (ctx.failure says why). A failed run
// leaves whatever stood at outPath before as it was.
extern "C" int switch_read(double scale, int format, const char* inPath, const char* outPath,
                           ImportContext* ctx);

// The scale of a conversion (cm per drawing unit) from the ImportFormat and the unit the
// import dialog answered (1 mm, 2 cm, 3 inch, 4 foot, 5 yard, 6 metre).
double ImportUnitScale(int format, int unit);
// The same under a plain C name, for a program that binds the library by name.
extern "C" double import_unit_scale(int format, int unit);

// The settings file the import reads at the start of every run.
inline constexpr const char* ImportSettingsFile = "velmora.ini";
